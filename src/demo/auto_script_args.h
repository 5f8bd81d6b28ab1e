// Reading the action script's arguments the lenient way the scripts were
// written for: leading digits count, the rest is ignored, a text that is no
// number reads as 0, and a missing argument takes the verb's default.
#pragma once

#include <cstdint>
#include <cstdlib>
#include <limits>
#include <string>
#include <vector>

namespace ovira::client {

inline int argInt(const std::vector<std::string>& args, size_t i, int fallback) {
    if (i >= args.size()) return fallback;
    const long long v = std::strtoll(args[i].c_str(), nullptr, 10);
    if (v > std::numeric_limits<int>::max()) return std::numeric_limits<int>::max();
    if (v < std::numeric_limits<int>::min()) return std::numeric_limits<int>::min();
    return static_cast<int>(v);
}

inline uint32_t argUnsigned(const std::vector<std::string>& args, size_t i, uint32_t fallback) {
    if (i >= args.size()) return fallback;
    return static_cast<uint32_t>(std::strtoul(args[i].c_str(), nullptr, 10));
}

inline double argReal(const std::vector<std::string>& args, size_t i, double fallback) {
    if (i >= args.size()) return fallback;
    return std::strtod(args[i].c_str(), nullptr);
}

// Base 16, with or without a "0x" prefix.
inline uint64_t argHex(const std::vector<std::string>& args, size_t i, uint64_t fallback) {
    if (i >= args.size()) return fallback;
    return std::strtoull(args[i].c_str(), nullptr, 16);
}

}  // namespace ovira::client
