// A temporary folder that removes itself, for tests that need files.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace ovira::test {

class TempDir {
public:
    TempDir();
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    const std::filesystem::path& path() const { return path_; }
    // The writers of the sample-data tool take the folder they write below.
    operator const std::filesystem::path&() const { return path_; }
    // The folder as text, with a trailing "/".
    std::string withSlash() const { return path_.string() + "/"; }

    // Writes a file below the folder (parent folders are made) and returns its path.
    std::filesystem::path write(std::string_view relative, std::string_view bytes) const;
    std::filesystem::path write(std::string_view relative, const std::vector<uint8_t>& bytes) const;

private:
    std::filesystem::path path_;
};

// The whole content of a file; empty when it cannot be read.
std::string readFile(const std::filesystem::path& path);

}  // namespace ovira::test
