// Small POSIX file helpers for the package layer: a descriptor that closes
// itself, positioned reads that retry short reads, and whole-file reads.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace ovira::data {

class ArquivoDisco {
public:
    // Opens for binary reading; isOpen() tells whether it worked.
    explicit ArquivoDisco(const std::string& path);
    ~ArquivoDisco();
    ArquivoDisco(const ArquivoDisco&) = delete;
    ArquivoDisco& operator=(const ArquivoDisco&) = delete;

    bool isOpen() const { return fd_ >= 0; }
    bool isRegular() const;
    // Size of the file from its end, or nothing when it cannot be told.
    std::optional<uint64_t> size() const;
    // Reads exactly count bytes at offset; false on any error or a short file.
    bool readAt(uint64_t offset, uint8_t* out, size_t count) const;

private:
    int fd_ = -1;
};

// The whole file; false when it cannot be opened or read (a folder, say).
bool readWholeDiskFile(const std::string& path, std::vector<uint8_t>& out);

}  // namespace ovira::data
