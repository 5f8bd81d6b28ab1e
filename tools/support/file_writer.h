// Writes a file below a root folder, making its parent folders: the one
// file writer of the test fixtures and the sample-data tool.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string_view>
#include <vector>

namespace ovira::test {

// Writes root/relative whole; false when a folder or the file could not be
// made or written.
bool writeFileBelow(const std::filesystem::path& root, std::string_view relative, std::string_view bytes);
bool writeFileBelow(const std::filesystem::path& root, std::string_view relative, const std::vector<uint8_t>& bytes);

}  // namespace ovira::test
