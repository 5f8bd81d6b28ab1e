// Whole-file reads and crash-safe whole-file writes for the small settings
// files: a write goes to a temporary file beside the target and is renamed
// over it, so a crash or a full disk never leaves a half-written file. A
// file lock beside the target lets writers in several processes take turns.
// Also plain writes of files only their owner may read.
#pragma once

#include <functional>
#include <string>
#include <string_view>

namespace ovira::plataforma {

enum class ReadResult {
    Ok,       // the file was read whole
    Missing,  // there is no file at that path
    Failed,   // something is there but could not be read (a folder, no access, I/O error)
};

// Reads the whole file into `content` (cleared first). Paths are UTF-8.
ReadResult readEntireFile(const std::string& path, std::string& content, std::string* error = nullptr);

// Replaces the file with `bytes`: written to a new temporary file in the same
// folder, flushed to disk, then renamed over the target. A symbolic link is
// followed, and an existing file keeps its permission bits. On any failure
// the temporary file is removed, the old file stays byte for byte as it was,
// and the result is false with a short reason in `error`. `beforeSwap`,
// when given, runs once the temporary file is whole on disk, just before the
// rename (a point at which a test may stop the process).
bool writeFileAtomically(const std::string& path, std::string_view bytes, std::string* error = nullptr,
                         const std::function<void()>& beforeSwap = {});

// An exclusive lock (flock) on the lock file beside a file: the file's path
// (after a symbolic link) followed by ".lock", created when missing. The
// constructor waits for any other holder, in this or another process; the
// destructor lets go. A writer that reads, changes and replaces the file
// holds it throughout, so two writers never lose each other's changes. The
// file itself cannot carry the lock: every atomic write replaces it. The lock
// file stays behind, since removing it would let two writers lock two
// different files of one name.
class FileLock {
public:
    explicit FileLock(const std::string& path);
    ~FileLock();
    FileLock(const FileLock&) = delete;
    FileLock& operator=(const FileLock&) = delete;

    bool isLocked() const { return fd_ >= 0; }
    // Why the lock could not be taken; empty while it is held.
    const std::string& error() const { return error_; }

private:
    int fd_ = -1;
    std::string error_;
};

// Removes the temporary files an atomic write of this file left behind when
// its process died between creating and renaming them: the names
// "<file>.tmp.<pid>.<n>" whose process is gone. Done under the file's lock,
// so a write in progress elsewhere is never touched. Answers how many went.
int removeAbandonedTemporaries(const std::string& path);

// Replaces the file with `bytes` as writeFileAtomically does, and leaves it
// readable and writable by its owner only, also when it existed before with
// a wider mode. For files that may hold what others must not read, such as a
// protocol trace. False with a short reason in `error`; the old file stays.
bool writeFilePrivately(const std::string& path, std::string_view bytes, std::string* error = nullptr);

}  // namespace ovira::plataforma
