/*
 * Finds the folder by trying XDG_CONFIG_HOME, then HOME, then the password database; an empty HOME
 * counts as unset, and an empty result means none of them gave a folder.
 */
#include "plataforma/user_folder.h"

#include <pwd.h>
#include <unistd.h>

#include <cstdlib>

namespace ovira::plataforma {

namespace {

std::string homeFolder() {
    if (const char* home = std::getenv("HOME"); home && *home) return home;
    if (const passwd* pw = ::getpwuid(::getuid()); pw && pw->pw_dir && *pw->pw_dir) return pw->pw_dir;
    return {};
}

std::string withoutTrailingSlash(std::string s) {
    while (s.size() > 1 && s.back() == '/') s.pop_back();
    return s;
}

}  // namespace

std::string userFolder() {
    // Relative values of the variable are ignored, as the convention asks.
    if (const char* xdg = std::getenv("XDG_CONFIG_HOME"); xdg && xdg[0] == '/') return withoutTrailingSlash(xdg);
    const std::string home = homeFolder();
    if (home.empty()) return {};
    const std::string base = withoutTrailingSlash(home);
    // A home of "/" gives "/.config" rather than "//.config", since withoutTrailingSlash keeps a
    // lone slash.
    return (base == "/" ? std::string() : base) + "/.config";
}

}  // namespace ovira::plataforma
