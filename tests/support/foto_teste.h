// A shot a program run wrote, read back as pixels.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace ovira::test {

struct ShotPixels {
    int width = 0, height = 0;
    std::vector<uint8_t> rgba;  // rows top first

    const uint8_t* at(int x, int y) const { return &rgba[(static_cast<size_t>(y) * size_t(width) + size_t(x)) * 4]; }
};

// The shot in the folder whose file name ends in "-<name>.png"; empty (width
// 0) when there is none or it cannot be read.
ShotPixels readNamedShot(const std::filesystem::path& folder, const std::string& name);

}  // namespace ovira::test
