/*
 * Turns the relative names used by the program into real files, on disk or in a package, and reads
 * them. Assets keeps an ordered list of data roots; readFile tries each through resolveDataPath,
 * which matches names without regard to case, and prefers the path given by classicFolderVariant.
 * A separate list of HD folders serves only tryHdTexture, which adds a larger copy of the pixels
 * to an image already decoded. The HD step is optional: a missing or refused texture leaves the
 * original pixels in use.
 */
#include "data/data_roots.h"

#include <algorithm>
#include <cstddef>
#include <cstdio>
#include <filesystem>
#include <system_error>

#include "data/pacote.h"
#include "plataforma/ascii.h"

namespace ovira::data {

namespace {

// The entry of folder whose lower-cased name is wanted. An entry spelt exactly
// as asked wins; otherwise the smallest name by bytes, so that the choice
// between names differing only in case does not depend on the file system.
bool findEntry(const std::filesystem::path& folder, const std::string& asked, const std::string& wanted,
               std::string& found) {
    namespace fs = std::filesystem;
    // The error_code overloads keep a missing or unreadable folder from throwing; it simply counts
    // as having no such entry.
    std::error_code ec;
    // An empty path cannot be listed, so an empty base is read as the current folder.
    fs::directory_iterator it(folder.empty() ? fs::path(".") : folder, ec);
    if (ec) return false;
    bool any = false;
    for (fs::directory_iterator end; it != end; it.increment(ec)) {
        if (ec) break;
        std::string name = it->path().filename().string();
        if (name.size() != wanted.size() || toLower(name) != wanted) continue;
        if (name == asked) {
            found = name;
            return true;
        }
        if (!any || name < found) found = name;
        any = true;
    }
    return any;
}

}  // namespace

// Walks relative one component at a time and returns the path as spelt on disk, or an empty text
// as soon as one component is not found. Directory listings leave out "." and "..", so on disk
// those components resolve to nothing.
std::string resolveDataPath(const std::string& base, const std::string& relative) {
    if (qo::pacote::coberto(base)) return qo::pacote::caminhoNoPacote(base, relative);
    std::filesystem::path current(base);
    size_t start = 0;
    while (true) {
        size_t slash = relative.find('/', start);
        std::string component = relative.substr(start, slash == std::string::npos ? std::string::npos : slash - start);
        // An empty component ("//", a leading or trailing "/") names nothing.
        if (component.empty()) return {};
        std::string name;
        if (!findEntry(current, component, toLower(component), name)) return {};
        current /= name;
        if (slash == std::string::npos) break;
        start = slash + 1;
    }
    return current.string();
}

// Accepts a relative path of 1 to 1024 bytes with "/" as its separator. Bytes above 0x7F pass.
bool caminhoAceito(const std::string& caminho) {
    if (caminho.empty() || caminho.size() > 1024) return false;
    if (caminho[0] == '/') return false;
    size_t partStart = 0;
    // The loop runs one step past the end so that the last component is checked like the others;
    // "a/b/" fails there on its empty last part.
    for (size_t i = 0; i <= caminho.size(); ++i) {
        if (i < caminho.size()) {
            const unsigned char c = static_cast<unsigned char>(caminho[i]);
            if (c == '\\' || c == ':' || c < 0x20 || c == 0x7F) return false;
            if (c != '/') continue;
        }
        const std::string_view part(caminho.data() + partStart, i - partStart);
        if (part.empty() || part == "." || part == "..") return false;
        partStart = i + 1;
    }
    return true;
}

}  // namespace ovira::data

namespace ovira::gfx {

namespace {

struct FolderRow {
    const char* prefix;
    const char* replacement;
};
// Each prefix ends in "/", so a folder whose name merely begins the same way does not match.
constexpr FolderRow kLaterEditionFolders[] = {
    {"MonsterY14/", "Monster/"},
    {"EffectY14/", "Effect/"},
    {"NpcY14/", "NPC/"},
};

bool startsWithNoCase(const std::string& text, std::string_view prefix) {
    if (text.size() < prefix.size()) return false;
    for (size_t i = 0; i < prefix.size(); ++i) {
        char a = text[i], b = prefix[i];
        if (a >= 'A' && a <= 'Z') a = static_cast<char>(a - 'A' + 'a');
        if (b >= 'A' && b <= 'Z') b = static_cast<char>(b - 'A' + 'a');
        if (a != b) return false;
    }
    return true;
}

bool isDirectory(const std::string& path) {
    std::error_code ec;
    return !path.empty() && std::filesystem::is_directory(std::filesystem::path(path), ec);
}

}  // namespace

// Names the sibling folder: "Data/" gives "Data-HD". A bare root such as "/" or "C:" has no name
// to extend and gives an empty text.
std::string hdRootFor(const std::string& dataRoot) {
    std::string root = dataRoot;
    while (root.size() >= 2 && (root.back() == '/' || root.back() == '\\')) root.pop_back();
    if (root.empty() || root == "/" || root == "\\") return {};
    if (root.size() == 2 && root[1] == ':') return {};
    return root + "-HD";
}

// Splits the list at ";" and drops empty pieces: "a;;b" gives roots a and b, with b as the primary
// root.
Assets::Assets(const std::string& listText, const HdFolderNamer& hdRootFor) {
    size_t start = 0;
    while (start <= listText.size()) {
        size_t sep = listText.find(';', start);
        size_t end = sep == std::string::npos ? listText.size() : sep;
        if (end > start) roots.push_back(listText.substr(start, end - start));
        if (sep == std::string::npos) break;
        start = sep + 1;
    }
    // Keeps roots from being empty, which the back() call below relies on.
    if (roots.empty()) roots.push_back(listText);
    primaryRoot = roots.back();
    if (!hdRootFor) return;
    for (const std::string& root : roots) {
        std::string hd = hdRootFor(root);
        // HD folders keep the order of their roots; a root without one adds nothing.
        if (isDirectory(hd)) hdRoots.push_back(hd);
    }
}

// The variant path is looked for in every root before the original path is tried in any. The first
// path that resolves settles the result: if reading it fails, later roots are not tried.
bool Assets::readFile(const std::string& relative, std::vector<uint8_t>& out, std::string* error) const {
    out.clear();
    auto fromFirstRoot = [&](const std::string& path, bool& result) {
        for (const std::string& root : roots) {
            std::string real = ovira::data::resolveDataPath(root, path);
            if (!real.empty()) {
                result = qo::pacote::lerArquivo(real, out, error);
                return true;
            }
        }
        return false;
    };
    bool result = false;
    std::string variant = classicFolderVariant(relative);
    if (!variant.empty() && fromFirstRoot(variant, result)) return result;
    if (fromFirstRoot(relative, result)) return result;
    if (error) *error = "not found: " + relative;
    return false;
}

// Replaces all HD folders with the given one. An empty name or "nenhuma", in any case, turns HD
// textures off, and an unknown folder does the same with a warning.
void Assets::setHdFolder(const std::string& folder) {
    hdRoots.clear();
    std::string lower = folder;
    for (char& c : lower)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    if (folder.empty() || lower == "nenhuma") return;
    if (qo::pacote::coberto(folder) || isDirectory(folder)) {
        hdRoots.push_back(folder);
        return;
    }
    std::fprintf(stderr, "aviso: pasta de texturas HD inexistente: %s (usando só os originais)\n", folder.c_str());
}

// "MonsterY14/a.bmd" becomes "Monster/a.bmd". An empty result means no row applies, also when
// nothing follows the folder name.
std::string classicFolderVariant(const std::string& relative) {
    for (const FolderRow& row : kLaterEditionFolders) {
        std::string_view prefix(row.prefix);
        if (relative.size() > prefix.size() && startsWithNoCase(relative, prefix))
            return row.replacement + relative.substr(prefix.size());
    }
    return {};
}

// Returns the whole scale factor, 2 to 16, or 0 with the reason in error. 1024x512 over 256x128
// gives 4; 1024x256 over the same is refused, since the axes give 4 and 2.
int checkHdSize(int width, int height, int hdWidth, int hdHeight, std::string* error) {
    auto refuse = [&](const char* reason) {
        if (error)
            *error = std::string(reason) + " (" + std::to_string(hdWidth) + "x" + std::to_string(hdHeight) + " sobre " +
                     std::to_string(width) + "x" + std::to_string(height) + ")";
        return 0;
    };
    // Negative sizes cannot come from a decoder; treat them as empty all the same.
    if (width <= 0 || height <= 0 || hdWidth <= 0 || hdHeight <= 0) return refuse("dimensões vazias");
    // The zero check above must come first, as these are divisions by width and height.
    if (hdWidth % width != 0 || hdHeight % height != 0)
        return refuse("tamanho HD não é múltiplo inteiro do original");
    int fx = hdWidth / width, fy = hdHeight / height;
    if (fx != fy) return refuse("fator diferente por eixo");
    if (fx < 2) return refuse("fator menor que 2");
    if (fx > 16) return refuse("fator maior que 16");
    return fx;
}

std::string pathFolder(const std::string& path) {
    const size_t slash = path.rfind('/');
    return slash == std::string::npos ? std::string() : path.substr(0, slash);
}

// The suffix is added to the full name, so "a.jpg" becomes "a.jpg.png" and does not clash with
// "a.tga.png".
std::string hdTextureName(const std::string& path) { return path + ".png"; }

void tryHdTexture(bool wanted, const Assets& assets, Image& image, const std::string& path, bool flipRows) {
    if (!wanted) return;
    std::vector<std::string> names;
    std::string variant = classicFolderVariant(path);
    if (!variant.empty()) names.push_back(hdTextureName(variant));
    names.push_back(hdTextureName(path));

    std::string hdPath;
    // Folder order outranks name order: an earlier folder with only the plain name beats a later
    // one with the variant.
    for (const std::string& folder : assets.hdRoots) {
        for (const std::string& name : names) {
            hdPath = ovira::data::resolveDataPath(folder, name);
            if (!hdPath.empty()) break;
        }
        if (!hdPath.empty()) break;
    }
    // Having no HD file is normal, so this return gives no warning.
    if (hdPath.empty()) return;

    auto reject = [&](const std::string& reason) {
        std::fprintf(stderr, "aviso: textura HD rejeitada %s: %s; usando o original\n", hdPath.c_str(), reason.c_str());
    };
    std::vector<uint8_t> bytes;
    Image hd;
    if (!qo::pacote::lerArquivo(hdPath, bytes) || !decodeImage(bytes.data(), bytes.size(), hd))
        return reject("PNG ilegível");

    // Earlier HD data is cleared before the checks, so a refusal from here on leaves the image at
    // scale 1.
    image.hdScale = 1;
    image.hdRgba.clear();
    if (!image.consistent() || !hd.consistent()) return reject("imagem inválida");
    std::string reason;
    int factor = checkHdSize(image.width, image.height, hd.width, hd.height, &reason);
    if (factor == 0) return reject(reason);

    // Row 0 takes the last source row: with 4 rows, row 0 copies row 3. A row is width * 4 bytes.
    if (flipRows) {
        size_t stride = static_cast<size_t>(hd.width) * 4;
        image.hdRgba.resize(hd.rgba.size());
        for (size_t row = 0, rows = static_cast<size_t>(hd.height); row < rows; ++row)
            std::copy_n(hd.rgba.begin() + static_cast<std::ptrdiff_t>((rows - 1 - row) * stride), stride,
                        image.hdRgba.begin() + static_cast<std::ptrdiff_t>(row * stride));
    } else {
        image.hdRgba = std::move(hd.rgba);
    }
    // An opaque image must stay opaque, so the fourth byte of each HD pixel is set to 255 whatever
    // the PNG held.
    if (!image.translucent)
        for (size_t i = 3; i < image.hdRgba.size(); i += 4) image.hdRgba[i] = 255;
    image.hdScale = factor;
}

}  // namespace ovira::gfx
