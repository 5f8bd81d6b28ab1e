// Resources carried in an executable's own file, our stand-in for the
// resources a Windows executable holds: a named block of bytes appended
// after the program, found again through a trailer at the very end of the
// file. The program's loader never looks past its own sections, so the
// block costs nothing at start; stripping the file drops it.
//
// Trailer (24 bytes, the file's last): the name (8 bytes, zero-padded), the
// block's size (u64, little-endian) and the mark "OVIRAREC"; the block
// stands right before it.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace ovira::plataforma {

enum class ResourceRead {
    Ok,
    Missing,  // the file ends in no trailer, or in another resource's
    Damaged,  // the trailer names a block the file cannot hold, or it cannot be read
};

// The block of the resource named name (at most 8 bytes) appended to the
// file at filePath.
ResourceRead readAppendedResource(const std::string& filePath, std::string_view name, std::vector<uint8_t>& data);

// Appends the block under name, replacing a block of that name already at
// the end of the file. False with a reason in *error.
bool appendResource(const std::string& filePath, std::string_view name, const std::vector<uint8_t>& data,
                    std::string* error = nullptr);

}  // namespace ovira::plataforma
