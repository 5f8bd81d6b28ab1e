#include "plataforma/atomic_file.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <functional>
#include <vector>

namespace ovira::plataforma {

namespace {

void setError(std::string* error, const std::string& what, int code) {
    if (error) *error = what + ": " + std::strerror(code);
}

bool writeAll(int fd, std::string_view bytes) {
    size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        if (n == 0) {
            errno = EIO;
            return false;
        }
        done += static_cast<size_t>(n);
    }
    return true;
}

// Writes go to the file a link points at, so that a settings file kept
// elsewhere through a link stays a link.
std::string resolveTarget(const std::string& path) {
    std::error_code ec;
    const std::filesystem::path p(path);
    if (!std::filesystem::is_symlink(p, ec)) return path;
    const std::filesystem::path target = std::filesystem::weakly_canonical(p, ec);
    return ec ? path : target.string();
}

// The directory that holds a file, as open() takes it: "." for a bare file
// name, "/" for a file at the root.
std::string directoryOf(const std::string& path) {
    const size_t slash = path.rfind('/');
    if (slash == std::string::npos) return ".";
    if (slash == 0) return "/";
    return path.substr(0, slash);
}

}  // namespace

ReadResult readEntireFile(const std::string& path, std::string& content, std::string* error) {
    content.clear();
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        const int code = errno;
        setError(error, path, code);
        return code == ENOENT ? ReadResult::Missing : ReadResult::Failed;
    }
    char buffer[8192];
    for (;;) {
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n < 0) {
            if (errno == EINTR) continue;
            const int code = errno;
            ::close(fd);
            content.clear();
            setError(error, path, code);
            return ReadResult::Failed;
        }
        if (n == 0) break;
        content.append(buffer, static_cast<size_t>(n));
    }
    ::close(fd);
    return ReadResult::Ok;
}

namespace {

// The atomic write. With ownerOnly the new file is readable and writable by
// its owner only; otherwise an existing file's permission bits carry over.
bool replaceFile(const std::string& path, std::string_view bytes, bool ownerOnly, std::string* error,
                 const std::function<void()>& beforeSwap) {
    if (path.empty()) {
        if (error) *error = "caminho vazio";
        return false;
    }
    const std::string target = resolveTarget(path);

    struct stat old {};
    const bool hadFile = ::stat(target.c_str(), &old) == 0;
    if (hadFile && S_ISDIR(old.st_mode)) {
        setError(error, target, EISDIR);
        return false;
    }

    // A name of our own beside the target: the rename must not cross file
    // systems, and O_EXCL keeps us off anybody else's file.
    static std::atomic<unsigned> counter{0};
    std::string temp;
    int fd = -1;
    for (int attempt = 0; attempt < 16 && fd < 0; ++attempt) {
        temp = target + ".tmp." + std::to_string(::getpid()) + "." + std::to_string(counter++);
        fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, ownerOnly ? 0600 : 0666);
        if (fd < 0 && errno != EEXIST) break;
    }
    if (fd < 0) {
        setError(error, temp, errno);
        return false;
    }

    const auto fail = [&](const std::string& what) {
        const int code = errno;
        if (fd >= 0) ::close(fd);
        ::unlink(temp.c_str());
        setError(error, what, code);
        return false;
    };
    if (ownerOnly ? ::fchmod(fd, 0600) != 0 : hadFile && ::fchmod(fd, old.st_mode & 07777) != 0) return fail(temp);
    if (!writeAll(fd, bytes)) return fail(temp);
    if (::fsync(fd) != 0) return fail(temp);
    const int closed = ::close(fd);
    fd = -1;
    if (closed != 0) return fail(temp);
    if (beforeSwap) beforeSwap();
    if (::rename(temp.c_str(), target.c_str()) != 0) return fail(target);

    // Make the rename itself durable; a failure here no longer risks the data.
    const int dir = ::open(directoryOf(target).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dir >= 0) {
        ::fsync(dir);
        ::close(dir);
    }
    return true;
}

}  // namespace

bool writeFileAtomically(const std::string& path, std::string_view bytes, std::string* error,
                         const std::function<void()>& beforeSwap) {
    return replaceFile(path, bytes, false, error, beforeSwap);
}

FileLock::FileLock(const std::string& path) {
    if (path.empty()) {
        error_ = "caminho vazio";
        return;
    }
    const std::string lockPath = resolveTarget(path) + ".lock";
    const int fd = ::open(lockPath.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    if (fd < 0) {
        setError(&error_, lockPath, errno);
        return;
    }
    while (::flock(fd, LOCK_EX) != 0) {
        if (errno == EINTR) continue;
        setError(&error_, lockPath, errno);
        ::close(fd);
        return;
    }
    fd_ = fd;
}

FileLock::~FileLock() {
    if (fd_ < 0) return;
    // Unlocked before closing: a child started meanwhile shares the open file
    // and would otherwise keep the lock held after we close our descriptor.
    ::flock(fd_, LOCK_UN);
    ::close(fd_);
}

namespace {

// The temporary files of atomic writes of target whose process is gone.
std::vector<std::filesystem::path> abandonedTemporaries(const std::filesystem::path& target) {
    std::vector<std::filesystem::path> found;
    const std::string prefix = target.filename().string() + ".tmp.";
    std::error_code ec;
    std::filesystem::directory_iterator entries(target.has_parent_path() ? target.parent_path() : ".", ec);
    if (ec) return found;
    for (const auto& entry : entries) {
        const std::string name = entry.path().filename().string();
        if (name.compare(0, prefix.size(), prefix) != 0) continue;
        // "<pid>.<n>", both decimal, and nothing else.
        const std::string rest = name.substr(prefix.size());
        const size_t dot = rest.find('.');
        if (dot == 0 || dot == std::string::npos || dot > 9 || dot + 1 == rest.size() ||
            rest.find_first_not_of("0123456789.") != std::string::npos || rest.find('.', dot + 1) != std::string::npos) {
            continue;
        }
        const pid_t pid = static_cast<pid_t>(std::stol(rest.substr(0, dot)));
        // A living process may still be writing it.
        if (pid == ::getpid() || ::kill(pid, 0) == 0 || errno != ESRCH) continue;
        std::error_code typeError;
        if (entry.is_regular_file(typeError)) found.push_back(entry.path());
    }
    return found;
}

}  // namespace

int removeAbandonedTemporaries(const std::string& path) {
    if (path.empty()) return 0;
    const std::filesystem::path target(resolveTarget(path));
    // Nothing to clear is the usual case: no lock file is made for it.
    if (abandonedTemporaries(target).empty()) return 0;
    const FileLock lock(path);
    if (!lock.isLocked()) return 0;
    int removed = 0;
    for (const std::filesystem::path& file : abandonedTemporaries(target)) {
        std::error_code ec;
        if (std::filesystem::remove(file, ec)) ++removed;
    }
    return removed;
}

bool writeFilePrivately(const std::string& path, std::string_view bytes, std::string* error) {
    return replaceFile(path, bytes, true, error, {});
}

}  // namespace ovira::plataforma
