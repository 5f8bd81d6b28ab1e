// Attaching the siege state to the world state, and the owner's banner.
#include "game/siege_state.h"

#include <algorithm>
#include <cmath>

#include "game/game_rules.h"

namespace ovira::siege {

namespace {

// Null stands for the start values, so a world whose state was created but not changed still
// equals one without it.
bool sameState(const State* a, const State* b) {
    static const State kStart;
    return (a ? *a : kStart) == (b ? *b : kStart);
}

}  // namespace

State& of(WorldState& world) {
    if (!world.siege) {
        // The slot receives the functions to copy, delete and compare along with the state,
        // because the world state's layer does not know this type.
        world.siege.adopt(
            new State(), [](const State& s) { return new State(s); }, [](State* s) { delete s; }, &sameState);
    }
    return *world.siege.get();
}

bool designatedSkill(State& state, bool siegeOn, uint8_t rank, int32_t requirement, bool apply, int32_t slot,
                     int32_t& selected) {
    // Leaving here changes neither selected nor savedSkill.
    if (!siegeOn || rank == 0 || state.skillLevel < requirement) return false;
    if (apply) {
        selected = slot;
        return true;
    }
    if (selected < 67 || selected > 72) state.savedSkill = static_cast<uint8_t>(selected);
    return false;
}

const State& of(const WorldState& world) {
    static const State kStart;
    return world.siege ? *world.siege.get() : kStart;
}

std::vector<uint32_t> ownerMarkImage(const std::array<uint8_t, 64>& mark, int width, int height, bool emptyIsClear) {
    if (width <= 0 || height <= 0) return {};
    std::vector<uint32_t> out(static_cast<size_t>(width) * static_cast<size_t>(height));
    // Centres the 32 pixel mark: a 64 pixel side puts it at 16..47.
    const int left = width / 2 - 16;
    const int top = height / 2 - 16;
    for (int j = 0; j < height; ++j) {
        for (int k = 0; k < width; ++k) {
            uint32_t colour = 0;
            if (k >= left && k < left + 32 && j >= top && j < top + 32) {
                // Integer division maps each 4 x 4 block to one mark entry: in a 64 x 64 picture,
                // row 21 and column 26 give 1 * 8 + 2 = entry 10.
                const size_t cell = static_cast<size_t>((j - top) / 4 * 8 + (k - left) / 4);
                colour = rules::guildMarkColor(mark[cell], emptyIsClear);
            } else if (k >= 3 && k <= width - 4 && j >= 11 && j <= height - 10) {
                // The grey level is the row number, so it starts again at 0 from row 256.
                const uint32_t grey = static_cast<uint32_t>(j) & 0xFF;
                colour = 0xFF000000u | grey << 16 | grey << 8 | grey;
            } else {
                // The ramp's factors are 1.6 and 2.55 as single-precision
                // values.
                const auto green = static_cast<uint32_t>(std::min(std::floor(j * 1.600000023841858 + 50.0), 255.0));
                // Both ramps start at 50 in row 0 and stop at 255, which keeps each in its own
                // byte; row 63 gives green 150 and red 211.
                const auto red = static_cast<uint32_t>(std::min(std::ceil(j * 2.549999952316284 + 50.0), 255.0));
                colour = 0xFF000000u | green << 8 | red;
            }
            out[static_cast<size_t>(j) * static_cast<size_t>(width) + static_cast<size_t>(k)] = colour;
        }
    }
    return out;
}

std::vector<uint32_t> bannerImage(const std::array<uint8_t, 64>& mark) {
    return ownerMarkImage(mark, kBannerSide, kBannerSide, true);
}

}  // namespace ovira::siege
