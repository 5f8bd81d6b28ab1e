// Encodes RGBA pixels as PNG or JPEG bytes, for tests that need real image
// files.
#pragma once

#include <cstdint>
#include <vector>

namespace ovira::test {

std::vector<uint8_t> encodePng(int width, int height, const std::vector<uint8_t>& rgba);
// One byte a pixel, as grey.
std::vector<uint8_t> encodeGreyPng(int width, int height, const std::vector<uint8_t>& grey);
// Quality 95.
std::vector<uint8_t> encodeJpeg(int width, int height, const std::vector<uint8_t>& rgba);

// width x height pixels whose bytes follow a simple pattern of the pixel
// position, with the alpha given.
std::vector<uint8_t> patternPixels(int width, int height, uint8_t alpha = 255);

}  // namespace ovira::test
