#include "plataforma/library.h"

#include <dlfcn.h>
#include <link.h>

namespace ovira::plataforma {

bool Library::open(const std::string& path, std::string* error) {
    // RTLD_LOCAL keeps the library's symbols out of the global namespace, so
    // two copies of a name never shadow each other. Dependencies beside the
    // library are found through the library's own RUNPATH ($ORIGIN).
    void* h = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!h) {
        if (error) {
            const char* why = dlerror();
            *error = why ? why : "dlopen failed";
        }
        return false;
    }
    handle_ = h;
    return true;
}

void* Library::symbol(const char* name) const {
    if (!handle_ || !name) return nullptr;
    return dlsym(handle_, name);
}

void keepLoadedLibraries() {
    dl_iterate_phdr(
        [](dl_phdr_info* info, size_t, void*) {
            if (info->dlpi_name && info->dlpi_name[0]) {
                if (void* handle = dlopen(info->dlpi_name, RTLD_NOW | RTLD_NOLOAD | RTLD_NODELETE)) {
                    dlclose(handle);
                }
            }
            return 0;
        },
        nullptr);
}

}  // namespace ovira::plataforma
