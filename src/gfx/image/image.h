// A decoded RGBA8 image with its flags and optional HD layer, the in-memory
// decoder, the HD folder of a data folder, two resizers and the PNG writer.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace ovira::gfx {

struct Image {
    int width = 0;
    int height = 0;
    std::vector<uint8_t> rgba;      // width * height * 4, rows top first
    bool translucent = false;       // some alpha is not 255
    bool fromTga = false;           // TGA payload: its alpha is for alpha testing
    int hdScale = 1;                // k when hdRgba is k times wider and higher
    std::vector<uint8_t> hdRgba;

    // Usable: non-zero size and exactly width * height * 4 bytes.
    bool valid() const;
    // The HD layer counts only with a scale of 2 or more and the exact size.
    bool hasValidHd() const;
    // Whether the image should wrap on each axis: an edge pair wraps when
    // both edges are solid or both are clear (largest alpha against the
    // threshold). Both true for an invalid image.
    void edgeWrapFlags(int threshold, bool& horizontal, bool& vertical) const;
};

// JPEG or PNG bytes to RGBA8 (16-bit data reduced to 8 bits). Clears both
// flags and leaves the HD fields alone; false when the data cannot be decoded.
bool decodeImage(const uint8_t* data, size_t length, Image& out);

// "Data" -> "Data-HD"; empty for an empty root, "/", "\" or a bare drive.
std::string hdRootFor(const std::string& dataRoot);

Image resizeBilinear(const Image& src, unsigned newWidth, unsigned newHeight);
Image resizeNearest(const Image& src, unsigned newWidth, unsigned newHeight);

// Screenshots and diagnostics.
bool savePng(const std::string& path, int width, int height, const std::vector<uint8_t>& rgba);

}  // namespace ovira::gfx
