// The process-wide mesh-mode table of the later edition's item models: per
// model, how each mesh is drawn below item level 11 and from 11 on. The
// content catalog fills it; the renderer asks it per mesh.
#pragma once

#include <map>
#include <string>
#include <string_view>

namespace ovira::gfx {

// Key of the mesh table: the model's file name (after the last "/" or "\")
// lower-cased, so a row matches whatever folder and spelling the model file
// is found under.
std::string itemMeshKey(std::string_view modelPath);

// Model key -> per-mesh letters, two per mesh in mesh order: the mesh's look
// below item level 11, then from level 11 on (a additive, h hidden,
// n normal).
std::map<std::string, std::string>& itemMeshTable();
// Empties the table of per-model mesh modes; the content loader calls it
// before it reads the table again.
void clearMeshModeTable();
// Keeps only a, h and n of the letters; an empty or odd result is ignored.
// A later row for the same model replaces the earlier one.
void addItemMeshRow(std::string_view name, std::string_view letters);
bool hasItemMeshRow(std::string_view modelPath);
// "sem <path>" when unreadable; "<path>:<line>: linha sem malhas" for a line
// without a tab (the rows before it stay).
bool loadItemMeshes(const std::string& path, std::string* error = nullptr);
// The same over a text already read; `path` only names it in the message.
bool readItemMeshes(std::string_view text, const std::string& path, std::string* error);
// How a mesh of an item model is drawn at an item level: 0 normal,
// 1 additive, 2 bright by its texture name, 3 hidden. A model whose every
// mesh hides below level 11 shows its level-11 look at every level.
int itemMeshModeAt(std::string_view modelPath, std::string_view textureName, int mesh, int brightMesh, int level);

}  // namespace ovira::gfx
