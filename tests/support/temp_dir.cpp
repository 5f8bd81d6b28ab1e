#include "support/temp_dir.h"

#include <cstdlib>
#include <fstream>
#include <stdexcept>

#include "support/file_writer.h"

namespace ovira::test {

TempDir::TempDir() {
    std::string pattern = (std::filesystem::temp_directory_path() / "ovira-test-XXXXXX").string();
    if (::mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
    path_ = pattern;
}

TempDir::~TempDir() {
    std::error_code ec;
    std::filesystem::permissions(path_, std::filesystem::perms::owner_all, std::filesystem::perm_options::add, ec);
    std::filesystem::remove_all(path_, ec);
}

std::filesystem::path TempDir::write(std::string_view relative, std::string_view bytes) const {
    writeFileBelow(path_, relative, bytes);
    return path_ / std::filesystem::path(std::string(relative));
}

std::filesystem::path TempDir::write(std::string_view relative, const std::vector<uint8_t>& bytes) const {
    return write(relative, std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
}

std::string readFile(const std::filesystem::path& path) {
    // In blocks: a character at a time through stream iterators, unoptimised
    // and watched by the sanitizers, reading a run's shots and traces took
    // the test process longer than the run took to write them.
    std::ifstream in(path, std::ios::binary);
    std::string bytes;
    char block[1 << 16];
    while (in.read(block, sizeof block) || in.gcount() > 0) bytes.append(block, static_cast<size_t>(in.gcount()));
    return bytes;
}

}  // namespace ovira::test
