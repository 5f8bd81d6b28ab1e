// A disk that takes only so many more bytes per file, for tests of writes
// that must fail cleanly: while the guard lives, the process may not grow
// any file past the given size (a write past it fails with EFBIG, as a full
// disk fails with ENOSPC), and the signal that would end the process for it
// is ignored. Pipes and terminals are not files: test output goes on.
#pragma once

#include <sys/resource.h>

#include <cstddef>

namespace ovira::test {

class FullDisk {
public:
    explicit FullDisk(size_t bytesPerFile);
    ~FullDisk();
    FullDisk(const FullDisk&) = delete;
    FullDisk& operator=(const FullDisk&) = delete;

private:
    rlimit saved_{};
    void (*savedSignal_)(int) = nullptr;
};

}  // namespace ovira::test
