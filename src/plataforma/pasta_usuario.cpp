/*
 * Picks the state folder from the first environment variable that is set and not empty, without
 * creating it or checking that it exists.
 */
#include "plataforma/pasta_usuario.h"

#include <cstdlib>

namespace ovira::plataforma {

namespace {
std::string env(const char* name) {
    const char* v = std::getenv(name);
    return v ? std::string(v) : std::string();
}
// "/a//" becomes "/a", but a lone "/" stays.
std::string semBarraFinal(std::string s) {
    while (s.size() > 1 && s.back() == '/') s.pop_back();
    return s;
}
}  // namespace

std::string pastaLocalUsuario() {
    std::string v = env("LOCALAPPDATA");
    if (!v.empty()) return semBarraFinal(v);
    v = env("XDG_STATE_HOME");
    if (!v.empty()) return semBarraFinal(v);
    v = env("HOME");
    if (!v.empty()) return semBarraFinal(v) + "/.local/state";
    return {};
}

}  // namespace ovira::plataforma
