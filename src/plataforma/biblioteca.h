// Run-time library loading: a shared library opened by path, its exported
// functions looked up by name, kept loaded until the process ends.
#pragma once

#include <string>

namespace ovira::plataforma {

class Biblioteca {
public:
    Biblioteca() = default;
    // Loads path (UTF-8). Libraries it needs are searched beside it first,
    // then where the system looks. False with the reason in *error.
    bool abrir(const std::string& path, std::string* error = nullptr);
    bool aberta() const { return handle_ != nullptr; }
    // The exported symbol, or null when the library has none.
    void* simbolo(const char* name) const;
    // The handle is never closed: what the library started (threads, hooks)
    // may outlive every caller, so it stays mapped for the whole process.
    ~Biblioteca() = default;

private:
    void* handle_ = nullptr;
};

}  // namespace ovira::plataforma
