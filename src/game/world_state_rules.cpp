#include "game/world_state_rules.h"

namespace ovira::client {

namespace {

constexpr int32_t kGridSide = 256;

void changeTile(std::vector<uint16_t>& grid, int32_t index, uint8_t mask, bool clear) {
    if (index < 0 || static_cast<size_t>(index) >= grid.size()) return;
    uint16_t& cell = grid[static_cast<size_t>(index)];
    cell = clear ? static_cast<uint16_t>(cell & ~mask) : static_cast<uint16_t>(cell | mask);
}

}  // namespace

bool tileAttributeChange(const uint8_t* body, size_t length, int32_t map, std::vector<uint16_t>* grid,
                         MapGateFx& gateFx) {
    // Frame bytes head + 1 .. head + 4 are body bytes 3 .. 6.
    if (!body || length <= 6) return false;
    const uint8_t mode = body[3];
    const uint8_t mask = body[4];
    const uint8_t clearFlag = body[5];
    const size_t count = body[6];
    constexpr size_t kFirst = 7;  // frame byte head + 5
    if (grid && grid->size() != static_cast<size_t>(kGridSide * kGridSide)) grid = nullptr;

    if (mode == 1) {
        // Any non-zero clear flag clears single tiles.
        for (size_t i = 0; i < count; ++i) {
            const size_t at = kFirst + i * 2;
            if (at + 2 > length) break;
            if (!grid) continue;
            changeTile(*grid, body[at] | (body[at + 1] << 8), mask, clearFlag != 0);
        }
    } else if (mode == 0) {
        if (map >= 11 && map <= 17 && mask == 8) gateFx = {map, 36, 0, 1.0f};
        // Only a clear flag of exactly 1 clears rectangles.
        for (size_t i = 0; i < count; ++i) {
            const size_t at = kFirst + i * 4;
            if (at + 4 > length) break;
            if (!grid) continue;
            const int32_t x1 = body[at], y1 = body[at + 1], x2 = body[at + 2], y2 = body[at + 3];
            for (int32_t y = y1; y <= y2 && y < kGridSide; ++y)
                for (int32_t x = x1; x <= x2 && x < kGridSide; ++x) changeTile(*grid, y * kGridSide + x, mask, clearFlag == 1);
        }
    }
    return true;
}

void hotkeysFromConfig(const proto::KeyConfig& config, const std::array<int32_t, 64>& skills,
                       std::array<uint8_t, 256>& hotkeys) {
    hotkeys.fill(255);
    for (size_t key = 0; key < config.skillKeys.size(); ++key) {
        const uint8_t skill = config.skillKeys[key];
        if (skill == 0xFF) continue;
        for (size_t slot = 0; slot < skills.size(); ++slot) {
            // The save writes 0 for a key without a skill: that byte must not
            // bind an empty slot, or the next skill learned there would come
            // with the key.
            if (skills[slot] == 0 || (skills[slot] & 0xFF) != skill) continue;
            hotkeys[slot] = static_cast<uint8_t>(key);
            break;
        }
    }
}

}  // namespace ovira::client
