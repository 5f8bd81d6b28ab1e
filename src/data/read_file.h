// The one place where the classic-format readers open a data file: the whole
// file into memory, so every format's logic runs over a byte buffer.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace ovira::data {

// False with "cannot open " + path (or the package layer's text) on failure.
bool readWholeFile(const std::string& path, std::vector<uint8_t>& bytes, std::string* error = nullptr);
// A whole text file the same way; false, with the text untouched, when it
// cannot be read.
bool readText(const std::string& path, std::string& text);

}  // namespace ovira::data
