/*
 * Lowers only the soft limit, so that the destructor can raise it again without privileges, and
 * restores the signal handler last.
 */
#include "support/full_disk.h"

#include <csignal>

namespace ovira::test {

FullDisk::FullDisk(size_t bytesPerFile) {
    ::getrlimit(RLIMIT_FSIZE, &saved_);
    savedSignal_ = std::signal(SIGXFSZ, SIG_IGN);
    rlimit small = saved_;
    small.rlim_cur = static_cast<rlim_t>(bytesPerFile);
    ::setrlimit(RLIMIT_FSIZE, &small);
}

FullDisk::~FullDisk() {
    ::setrlimit(RLIMIT_FSIZE, &saved_);
    std::signal(SIGXFSZ, savedSignal_);
}

}  // namespace ovira::test
