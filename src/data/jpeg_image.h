// JPEG decoding through libjpeg-turbo into RGBA8, behind the same guards as
// the stb path (segment walk, size limit, scans that cannot hold their
// frame), all before anything is allocated for the picture.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "data/stb_image_decoder.h"

namespace ovira::data {

// The decoder of every picture the program loads: JPEG through libjpeg-turbo
// (which is faster; CMYK pictures, which it cannot turn into RGB, through
// stb_image), PNG through stb_image. False, with the reason, for a picture
// that fails; the output is then empty.
bool decodePicture(const uint8_t* bytes, size_t length, RgbaImage& out, std::string* error = nullptr);

// Starts with the JPEG start marker (possibly behind fill bytes).
bool looksLikeJpeg(const uint8_t* bytes, size_t length);

}  // namespace ovira::data
