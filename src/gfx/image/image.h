// Image routines of the renderer around the decoded RGBA8 image (the record
// and its decoder live with the data roots): the HD layer test, the edge-wrap
// test, two resizers and the PNG writer.
#pragma once

#include <string>
#include <vector>

#include "data/image.h"

namespace ovira::gfx {

// The HD layer counts only with a scale of 2 or more and the exact size.
bool hasValidHd(const Image& image);
// Whether the image should wrap on each axis: an edge pair wraps when both
// edges are solid or both are clear (largest alpha against the threshold).
// Both true for an inconsistent image.
void edgeWrapFlags(const Image& image, int threshold, bool& horizontal, bool& vertical);

Image resizeBilinear(const Image& src, unsigned newWidth, unsigned newHeight);
Image resizeNearest(const Image& src, unsigned newWidth, unsigned newHeight);

// Screenshots and diagnostics.
bool savePng(const std::string& path, int width, int height, const std::vector<uint8_t>& rgba);
// The photo key's pictures: RGBA rows, top first; quality 1..100.
bool saveJpeg(const std::string& path, int width, int height, const std::vector<uint8_t>& rgba, int quality);

}  // namespace ovira::gfx
