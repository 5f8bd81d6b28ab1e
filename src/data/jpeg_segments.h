// The checks every JPEG passes before a decoder allocates anything for it:
// a walk over its segments that refuses Huffman tables the stb decoder would
// overrun, pictures without image data, and scans too short to hold the
// blocks their frame claims.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

namespace ovira::data {

enum class JpegCheck { kPasses, kBadHuffmanTable, kNoScan, kScanTooShort };

// kPasses also for bytes that do not start like a JPEG: not ours to judge.
JpegCheck checkJpegSegments(const uint8_t* bytes, size_t length);

// The refusal text of a failed check ("image: ..."); empty for kPasses.
std::string jpegRefusal(JpegCheck check);

}  // namespace ovira::data
