// Small POSIX file helpers for the package layer: a descriptor that closes
// itself, positioned reads that retry short reads, whole-file reads, and a
// read-only mapping of a whole file whose reads survive the file shrinking
// under them.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace ovira::data {

class DiskFile {
public:
    // Opens for binary reading; isOpen() tells whether it worked.
    explicit DiskFile(const std::string& path);
    ~DiskFile();
    DiskFile(const DiskFile&) = delete;
    DiskFile& operator=(const DiskFile&) = delete;

    bool isOpen() const { return fd_ >= 0; }
    bool isRegular() const;
    // Size of the file from its end, or nothing when it cannot be told.
    std::optional<uint64_t> size() const;
    // Reads exactly count bytes at offset; false on any error or a short file.
    bool readAt(uint64_t offset, uint8_t* out, size_t count) const;
    int descriptor() const { return fd_; }

private:
    int fd_ = -1;
};

// The first size bytes of an open file mapped read-only and shared. The
// mapping holds the file itself, not its name: a file renamed over it on
// disk leaves these bytes as they were. A file cut short under it is another
// matter: touching a page past the new end raises a bus error, so every
// access goes through readGuarded, which turns that into a failed read.
class MappedFile {
public:
    MappedFile(const DiskFile& file, uint64_t size);
    ~MappedFile();
    MappedFile(const MappedFile&) = delete;
    MappedFile& operator=(const MappedFile&) = delete;

    bool isMapped() const { return base_ != nullptr; }
    uint64_t size() const { return size_; }

    // What readGuarded runs: reads count bytes from source (inside the
    // mapping) and does its work with them. It must not allocate, lock or
    // own anything that needs cleaning up: a bus error abandons it midway.
    using SliceReader = void (*)(const uint8_t* source, size_t count, void* context);
    // Runs read over [offset, offset + count) of the mapping; false when the
    // range lies outside the mapping or the file no longer holds those bytes.
    bool readGuarded(uint64_t offset, size_t count, SliceReader read, void* context) const;
    // Maps the pages of a range ahead of a read, a window of 2 MB at a time
    // and each window once: one system call in place of a page fault every
    // few pages, and no more than a window read ahead of what is asked for
    // when the file is not in memory. A hint only.
    void prefetch(uint64_t offset, size_t count) const;

private:
    const uint8_t* base_ = nullptr;
    uint64_t size_ = 0;
    std::unique_ptr<std::atomic<uint64_t>[]> prefetched_;  // one bit a window
};

// The whole file; false when it cannot be opened or read (a folder, say).
bool readWholeDiskFile(const std::string& path, std::vector<uint8_t>& out);

}  // namespace ovira::data
