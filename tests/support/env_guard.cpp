/*
 * Keeps each old value as an optional, so that a variable that was unset is told apart from an
 * empty one.
 */
#include "support/env_guard.h"

#include <cstdlib>

namespace ovira::test {

EnvGuard::EnvGuard(std::initializer_list<const char*> names) {
    for (const char* name : names) {
        const char* old = std::getenv(name);
        // The value is copied first, since unsetenv may invalidate getenv's pointer.
        saved_.emplace_back(name, old ? std::optional<std::string>(old) : std::nullopt);
        ::unsetenv(name);
    }
}

EnvGuard::~EnvGuard() {
    for (const auto& [name, value] : saved_) {
        if (value) {
            ::setenv(name.c_str(), value->c_str(), 1);
        } else {
            ::unsetenv(name.c_str());
        }
    }
}

void EnvGuard::set(const char* name, const std::string& value) { ::setenv(name, value.c_str(), 1); }

}  // namespace ovira::test
