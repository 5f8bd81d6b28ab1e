// The shots a demo run writes: one picture read back by its step name, and
// its pixels counted by a colour test.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace ovira::test {

struct DemoShot {
    int width = 0, height = 0;
    std::vector<uint8_t> rgba;

    // Pixels of [x0, x1) x [y0, y1) whose red, green and blue pass the test.
    int count(int x0, int y0, int x1, int y1, const std::function<bool(int, int, int)>& test) const;
};

// The shot "<n>-<name>.png" of the folder; empty (width 0) when missing or
// unreadable.
DemoShot demoShot(const std::filesystem::path& folder, const std::string& name);

}  // namespace ovira::test
