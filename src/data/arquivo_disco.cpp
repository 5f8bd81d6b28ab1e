/*
 * Owns a read-only descriptor and fills buffers from absolute file positions. Whole-file reading
 * opens the path, rejects what is not a regular file, measures it, allocates, and reads once. The
 * caller's vector is emptied first and receives bytes only after the full read succeeds, so a
 * failure leaves it empty.
 */
#include "data/arquivo_disco.h"

#include <cerrno>
#include <cstdint>
#include <new>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace ovira::data {

ArquivoDisco::ArquivoDisco(const std::string& path) {
    do {
        fd_ = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    } while (fd_ < 0 && errno == EINTR);
}

ArquivoDisco::~ArquivoDisco() {
    if (fd_ >= 0) ::close(fd_);
}

// Asks the open descriptor rather than the path, so the answer concerns the very file that will be
// read, even if the path is replaced meanwhile.
bool ArquivoDisco::isRegular() const {
    struct stat st {};
    return fd_ >= 0 && ::fstat(fd_, &st) == 0 && S_ISREG(st.st_mode);
}

std::optional<uint64_t> ArquivoDisco::size() const {
    if (fd_ < 0) return std::nullopt;
    // This moves the descriptor's own offset to the end; readAt is unaffected because pread takes
    // its position as an argument.
    off_t end = ::lseek(fd_, 0, SEEK_END);
    if (end < 0) return std::nullopt;
    return static_cast<uint64_t>(end);
}

bool ArquivoDisco::readAt(uint64_t offset, uint8_t* out, size_t count) const {
    if (fd_ < 0) return false;
    while (count > 0) {
        if (offset > static_cast<uint64_t>(INT64_MAX)) return false;
        // Linux moves at most about 2 GB per call; ask for less and loop.
        size_t ask = count < (size_t{1} << 30) ? count : (size_t{1} << 30);
        ssize_t got = ::pread(fd_, out, ask, static_cast<off_t>(offset));
        if (got < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        if (got == 0) return false;  // the file is shorter than promised
        out += got;
        offset += static_cast<uint64_t>(got);
        count -= static_cast<size_t>(got);
    }
    return true;
}

bool readWholeDiskFile(const std::string& path, std::vector<uint8_t>& out) {
    out.clear();
    ArquivoDisco file(path);
    // Opening a folder read-only succeeds on POSIX, so isOpen alone would let it through.
    if (!file.isOpen() || !file.isRegular()) return false;
    auto size = file.size();
    if (!size || *size > SIZE_MAX / 2) return false;
    // A file that grows while it is read keeps what it had when opened.
    std::vector<uint8_t> bytes;
    try {
        bytes.resize(static_cast<size_t>(*size));
    } catch (const std::bad_alloc&) {
        return false;
    }
    // An empty file skips the read and succeeds with an empty vector.
    if (!bytes.empty() && !file.readAt(0, bytes.data(), bytes.size())) return false;
    out = std::move(bytes);
    return true;
}

}  // namespace ovira::data
