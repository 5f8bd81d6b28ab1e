#include "data/disk_file.h"

#include <algorithm>
#include <cerrno>
#include <csetjmp>
#include <csignal>
#include <cstdint>
#include <mutex>
#include <new>
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#ifndef MADV_POPULATE_READ
#define MADV_POPULATE_READ 22
#endif

namespace ovira::data {

namespace {

// A guarded read in progress on this thread: the mapping it reads and where
// to land when the file turns out to be shorter than the mapping.
struct GuardedRead {
    const uint8_t* begin;
    const uint8_t* end;
    sigjmp_buf landing;
};
thread_local GuardedRead* activeRead = nullptr;
struct sigaction previousBusAction {};
std::once_flag busHandlerInstalled;

// Prefetch windows: 2 MB, a multiple of every page size.
constexpr uint64_t kWindow = uint64_t{2} << 20;

void onBusError(int signal, siginfo_t* info, void* context) {
    GuardedRead* read = activeRead;
    const auto* address = static_cast<const uint8_t*>(info->si_addr);
    // Only a fault the system raised inside the mapping being read is ours;
    // a bus error sent by another process or from elsewhere goes on.
    if (read != nullptr && info->si_code > 0 && address >= read->begin && address < read->end) {
        activeRead = nullptr;
        siglongjmp(read->landing, 1);
    }
    if (previousBusAction.sa_flags & SA_SIGINFO) {
        previousBusAction.sa_sigaction(signal, info, context);
        return;
    }
    if (previousBusAction.sa_handler != SIG_DFL && previousBusAction.sa_handler != SIG_IGN) {
        previousBusAction.sa_handler(signal);
        return;
    }
    // Nobody else handles it: the default action ends the program, as it
    // would have without us.
    struct sigaction fallback {};
    fallback.sa_handler = SIG_DFL;
    sigemptyset(&fallback.sa_mask);
    sigaction(signal, &fallback, nullptr);
    raise(signal);
}

// Once per process, before the first mapping. SA_NODEFER leaves the signal
// unblocked in the handler, so jumping out of it needs no mask restored and
// the guarded read no system call to save the mask.
void installBusHandler() {
    std::call_once(busHandlerInstalled, [] {
        struct sigaction action {};
        action.sa_sigaction = &onBusError;
        action.sa_flags = SA_SIGINFO | SA_NODEFER | SA_ONSTACK;
        sigemptyset(&action.sa_mask);
        sigaction(SIGBUS, &action, &previousBusAction);
    });
}

}  // namespace

DiskFile::DiskFile(const std::string& path) {
    do {
        fd_ = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    } while (fd_ < 0 && errno == EINTR);
}

DiskFile::~DiskFile() {
    if (fd_ >= 0) ::close(fd_);
}

bool DiskFile::isRegular() const {
    struct stat st {};
    return fd_ >= 0 && ::fstat(fd_, &st) == 0 && S_ISREG(st.st_mode);
}

std::optional<uint64_t> DiskFile::size() const {
    if (fd_ < 0) return std::nullopt;
    off_t end = ::lseek(fd_, 0, SEEK_END);
    if (end < 0) return std::nullopt;
    return static_cast<uint64_t>(end);
}

bool DiskFile::readAt(uint64_t offset, uint8_t* out, size_t count) const {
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

MappedFile::MappedFile(const DiskFile& file, uint64_t size) {
    if (!file.isOpen() || size == 0 || size > SIZE_MAX / 2) return;
    installBusHandler();
    void* base = ::mmap(nullptr, static_cast<size_t>(size), PROT_READ, MAP_SHARED, file.descriptor(), 0);
    if (base == MAP_FAILED) return;
    base_ = static_cast<const uint8_t*>(base);
    size_ = size;
    prefetched_ = std::make_unique<std::atomic<uint64_t>[]>(static_cast<size_t>((size / kWindow + 64) / 64));
}

MappedFile::~MappedFile() {
    if (base_ != nullptr) ::munmap(const_cast<uint8_t*>(base_), static_cast<size_t>(size_));
}

bool MappedFile::readGuarded(uint64_t offset, size_t count, SliceReader read, void* context) const {
    if (base_ == nullptr || offset > size_ || count > size_ - offset) return false;
    GuardedRead guard{base_, base_ + size_, {}};
    GuardedRead* const outer = activeRead;
    if (sigsetjmp(guard.landing, 0) != 0) {
        activeRead = outer;
        return false;
    }
    activeRead = &guard;
    read(base_ + offset, count, context);
    activeRead = outer;
    return true;
}

void MappedFile::prefetch(uint64_t offset, size_t count) const {
    if (base_ == nullptr || offset >= size_ || count == 0) return;
    const uint64_t last = (offset + std::min<uint64_t>(count, size_ - offset) - 1) / kWindow;
    for (uint64_t window = offset / kWindow; window <= last; ++window) {
        const uint64_t bit = uint64_t{1} << (window % 64);
        if (prefetched_[window / 64].fetch_or(bit, std::memory_order_relaxed) & bit) continue;
        const uint64_t begin = window * kWindow;
        // Past the file's end this fails quietly instead of raising a bus error.
        ::madvise(const_cast<uint8_t*>(base_) + begin, static_cast<size_t>(std::min(kWindow, size_ - begin)),
                  MADV_POPULATE_READ);
    }
}

bool readWholeDiskFile(const std::string& path, std::vector<uint8_t>& out) {
    out.clear();
    DiskFile file(path);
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
    if (!bytes.empty() && !file.readAt(0, bytes.data(), bytes.size())) return false;
    out = std::move(bytes);
    return true;
}

}  // namespace ovira::data
