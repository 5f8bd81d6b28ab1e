/*
 * Turns a path into decoded pixels through the data roots. A ".png" path is read as it stands; for
 * others the extension only decides which of the two classic containers is tried first. Each
 * successful route fills the base picture and its flags before it calls tryHdTexture. The two
 * short loaders at the end differ only in the HD flag they pass on.
 */
#include "gfx/image/image_file.h"

#include <algorithm>
#include <cctype>
#include <utility>
#include <vector>

#include "data/classic_image.h"
#include "data/data_roots.h"
#include "plataforma/ascii.h"

namespace ovira::gfx {

namespace {

bool anyAlphaBelowOpaque(const std::vector<uint8_t>& rgba) {
    for (size_t i = 3; i < rgba.size(); i += 4) {
        if (rgba[i] != 255) return true;
    }
    return false;
}

// One classic container: JPEG or TGA behind its prefix.
bool loadClassic(const Assets& assets, const std::string& file, Image& out, bool hd) {
    std::vector<uint8_t> bytes;
    if (!assets.readFile(file, bytes, nullptr) || bytes.empty()) return false;
    // The name is only a hint for findImagePayload; the kind it returns picks the decoder.
    const bool nameSaysTga = file.size() >= 4 && toLower(file.substr(file.size() - 4)) == ".ozt";
    ImagePayload payload = findImagePayload(bytes.data(), bytes.size(), nameSaysTga);
    // An offset at or past the end leaves nothing to decode, and the subtraction below would give
    // zero or wrap around.
    if (payload.offset >= bytes.size()) return false;
    const uint8_t* data = bytes.data() + payload.offset;
    const size_t length = bytes.size() - payload.offset;
    if (payload.kind == ImagePayload::kJpeg) {
        if (!decodeImage(data, length, out)) return false;
        tryHdTexture(hd, assets, out, file, false);
        return true;
    }
    if (payload.kind == ImagePayload::kTga) {
        TgaImage tga;
        if (!decodeTga(data, length, tga).ok) return false;
        const size_t h = tga.height, row = size_t{tga.width} * 4;
        out.width = static_cast<int>(tga.width);
        out.height = static_cast<int>(tga.height);
        out.translucent = false;
        out.fromTga = true;
        // The textures' coordinates expect the bottom picture row first,
        // whichever order the file stored its rows in: turn the decoded
        // picture over where it lies.
        out.rgba = std::move(tga.pixels);
        // Stopping at h / 2 swaps each pair once: with 5 rows, 0 trades with 4 and 1 with 3, and
        // row 2 stays.
        for (size_t i = 0; i < h / 2; ++i) {
            uint8_t* top = out.rgba.data() + i * row;
            std::swap_ranges(top, top + row, out.rgba.data() + (h - 1 - i) * row);
        }
        if (tga.bitsPerPixel == 32) out.translucent = anyAlphaBelowOpaque(out.rgba);
        // A replacement picture comes top row first; it is turned over the
        // same way so that both layers agree.
        tryHdTexture(hd, assets, out, file, true);
        return true;
    }
    return false;
}

}  // namespace

bool loadImageFile(const Assets& assets, const std::string& path, Image& out, std::string* error, bool hd) {
    // decodeImage leaves the HD fields alone, so a reused Image would otherwise keep the layer of
    // its previous picture.
    out.hdScale = 1;
    out.hdRgba.clear();
    const size_t dot = path.rfind('.');
    const size_t slash = path.find_last_of("/\\");
    // A dot counts only after the last separator: "maps.v2/tile" has no extension.
    const bool hasExtension = dot != std::string::npos && (slash == std::string::npos || dot > slash);
    const std::string extension = hasExtension ? toLower(path.substr(dot + 1)) : std::string();
    if (extension == "png") {
        std::vector<uint8_t> bytes;
        if (!assets.readFile(path, bytes, error)) return false;
        if (!decodeImage(bytes.data(), bytes.size(), out)) return false;
        // This has to follow decodeImage, which clears the flag.
        out.translucent = anyAlphaBelowOpaque(out.rgba);
        tryHdTexture(hd, assets, out, path, false);
        return true;
    }
    const std::string stem = hasExtension ? path.substr(0, dot) : path;
    // "a.tga" tries "a.OZT" and then "a.OZJ"; any other extension, or none, tries them the other
    // way round.
    const char* first = extension == "tga" ? ".OZT" : ".OZJ";
    const char* second = extension == "tga" ? ".OZJ" : ".OZT";
    for (const char* suffix : {first, second}) {
        if (loadClassic(assets, stem + suffix, out, hd)) return true;
    }
    if (error) *error = "texture not found or undecodable: " + path;
    return false;
}

bool loadImage(const Assets& assets, const std::string& path, Image& out, std::string* error) {
    return loadImageFile(assets, path, out, error, false);
}

bool loadImageHd(const Assets& assets, const std::string& path, Image& out, std::string* error) {
    return loadImageFile(assets, path, out, error, !assets.hdRoots.empty());
}

}  // namespace ovira::gfx
