// The client's view of its data: the ordered data roots (folders or mounted
// package roots), case-insensitive lookup below them, the later-edition folder
// fallbacks, and the HD texture folders with the HD substitution of textures.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "data/image.h"

namespace ovira::data {

// The real path of the file that relative names below base, or an empty text.
// Below a covered base only the packages are asked; on disk every component
// is matched without regard to ASCII case, splitting at "/" only.
std::string resolveDataPath(const std::string& base, const std::string& relative);

// The rules of a path that names a file below a data or installation folder
// and comes from outside (a table, a manifest): 1 to 1024 bytes, relative,
// no "\" or ":", no control characters, no empty, "." or ".." component.
bool caminhoAceito(const std::string& caminho);

}  // namespace ovira::data

namespace ovira::gfx {

// The HD texture folder that belongs to a data root ("Data" -> "Data-HD"):
// the root without trailing slashes and backslashes (one character is always
// kept), followed by "-HD"; empty for an empty root, "/", "\" or a bare drive
// such as "C:". Pure text work; it never looks at the disk. Every reader that
// looks for a root's HD folder (the renderer's roots, the resources report)
// names it with this.
std::string hdRootFor(const std::string& dataRoot);

// Names the HD folder of a data root: hdRootFor, or none for roots whose HD
// folders are not wanted.
using HdFolderNamer = std::function<std::string(const std::string& dataRoot)>;

class Assets {
public:
    // listText: data roots separated by ";" (empty parts skipped; with no
    // part the whole text is the only root). The HD folder of each root is
    // kept when it is an existing folder on disk.
    Assets(const std::string& listText, const HdFolderNamer& hdRootFor);

    // The file from the first root that has it, trying the classic-folder
    // variant in every root first. False with "not found: " + path when no root
    // has it; a root that has it but cannot read it ends the search.
    bool readFile(const std::string& relative, std::vector<uint8_t>& out, std::string* error = nullptr) const;

    // Replaces hdRoots by the folder, or by none for "" or "nenhuma" (any
    // case). A folder that is neither covered by a package nor on disk is
    // refused with a warning.
    void setHdFolder(const std::string& folder);

    std::string primaryRoot;
    std::vector<std::string> roots;
    std::vector<std::string> hdRoots;
};

// "MonsterY14/x" -> "Monster/x", "EffectY14/x" -> "Effect/x",
// "NpcY14/x" -> "NPC/x" (prefix case ignored); empty when none applies.
std::string classicFolderVariant(const std::string& relative);

// The HD factor (2..16) of a replacement of the original's size, or 0 with the
// reason and the sizes in the error text.
int checkHdSize(int width, int height, int hdWidth, int hdHeight, std::string* error = nullptr);

// The text before the last '/', empty when there is none: the folder a
// model's textures are looked up in, from the model's path.
std::string pathFolder(const std::string& path);

// The file an HD replacement of a texture is looked up under: the same
// relative path with ".png" appended, its own extension kept in front.
std::string hdTextureName(const std::string& path);

// Looks for "<path>.png" in the HD folders and, when it fits, attaches it to
// the image (hdScale, hdRgba; rows reversed when flipRows). Does nothing when
// wanted is false; a rejected file prints one warning and keeps the original.
void tryHdTexture(bool wanted, const Assets& assets, Image& image, const std::string& path, bool flipRows);

}  // namespace ovira::gfx
