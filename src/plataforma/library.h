// Run-time library loading: a shared library opened by path, its exported
// functions looked up by name, kept loaded until the process ends.
#pragma once

#include <string>

namespace ovira::plataforma {

class Library {
public:
    Library() = default;
    // Loads path (UTF-8). Libraries it needs are searched beside it first,
    // then where the system looks. False with the reason in *error.
    bool open(const std::string& path, std::string* error = nullptr);
    bool isOpen() const { return handle_ != nullptr; }
    // The exported symbol, or null when the library has none.
    void* symbol(const char* name) const;
    // The handle is never closed: what the library started (threads, hooks)
    // may outlive every caller, so it stays mapped for the whole process.
    ~Library() = default;

private:
    void* handle_ = nullptr;
};

// Keeps every library the process has loaded so far mapped until it ends,
// even when its loader later closes it. SDL unloads the GL driver when video
// shuts down; the driver's own allocations would then belong to no known
// module, and leak reports could not say whose they are.
void keepLoadedLibraries();

}  // namespace ovira::plataforma
