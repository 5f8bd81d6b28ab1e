#include "gfx/image/image_file.h"

#include <cctype>
#include <vector>

#include "data/imagem_classica.h"
#include "data/raizes_dados.h"

namespace ovira::gfx {

namespace {

std::string lowerCase(std::string s) {
    for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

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
    const bool nameSaysTga = file.size() >= 4 && lowerCase(file.substr(file.size() - 4)) == ".ozt";
    ImagePayload payload = findImagePayload(bytes.data(), bytes.size(), nameSaysTga);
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
        const bool topFirst = length > 17 && (data[17] & 0x20) != 0;
        const size_t w = tga.width, h = tga.height, row = w * 4;
        out.width = static_cast<int>(w);
        out.height = static_cast<int>(h);
        out.translucent = false;
        out.fromTga = true;
        // The textures' coordinates expect the bottom picture row first,
        // which is how TGA stores its rows unless told otherwise.
        out.rgba.resize(row * h);
        for (size_t i = 0; i < h; ++i) {
            std::copy_n(&tga.pixels[(h - 1 - i) * row], row, &out.rgba[i * row]);
        }
        if (tga.bitsPerPixel == 32) out.translucent = anyAlphaBelowOpaque(out.rgba);
        tryHdTexture(hd, assets, out, file, topFirst);
        return true;
    }
    return false;
}

}  // namespace

bool loadImageFile(const Assets& assets, const std::string& path, Image& out, std::string* error, bool hd) {
    out.hdScale = 1;
    out.hdRgba.clear();
    const size_t dot = path.rfind('.');
    const size_t slash = path.find_last_of("/\\");
    const bool hasExtension = dot != std::string::npos && (slash == std::string::npos || dot > slash);
    const std::string extension = hasExtension ? lowerCase(path.substr(dot + 1)) : std::string();
    if (extension == "png") {
        std::vector<uint8_t> bytes;
        if (!assets.readFile(path, bytes, error)) return false;
        if (!decodeImage(bytes.data(), bytes.size(), out)) return false;
        out.translucent = anyAlphaBelowOpaque(out.rgba);
        tryHdTexture(hd, assets, out, path, false);
        return true;
    }
    const std::string stem = hasExtension ? path.substr(0, dot) : path;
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
