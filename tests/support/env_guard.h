// Environment variables a test changes: unset on construction, given back
// their old values (or unset again) when the guard goes away.
#pragma once

#include <initializer_list>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace ovira::test {

class EnvGuard {
public:
    EnvGuard(std::initializer_list<const char*> names);
    ~EnvGuard();
    EnvGuard(const EnvGuard&) = delete;
    EnvGuard& operator=(const EnvGuard&) = delete;

    // Sets a variable for the rest of the test; it need not be one of the
    // names given at construction, but only those are given back.
    static void set(const char* name, const std::string& value);

private:
    std::vector<std::pair<std::string, std::optional<std::string>>> saved_;
};

}  // namespace ovira::test
