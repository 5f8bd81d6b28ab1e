// The screenshots of a program run: the picture a "shot:NAME" step wrote
// into the shots folder, decoded for pixel checks.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace ovira::test {

struct DemoShot {
    int width = 0, height = 0;  // 0 when no such shot was written
    std::vector<uint8_t> rgba;
    const uint8_t* at(int x, int y) const { return &rgba[(static_cast<size_t>(y) * width + x) * 4]; }
};

// The shot whose file name ends in "-NAME.png".
DemoShot demoShot(const std::filesystem::path& folder, const std::string& name);

}  // namespace ovira::test
