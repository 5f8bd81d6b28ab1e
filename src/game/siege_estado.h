// The part of the castle-siege state that the world state carries today:
// the hero's guild copy, the castle owner's banner and the object lock of
// the siege map. The world state holds it in a slot; this layer creates it
// there on first use, so a reset world state starts a fresh one.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "net/world_state.h"

namespace ovira::siege {

struct State {
    int32_t ownGuildIndex = -1;  // copy of the hero's guild index
    uint8_t ownGuildStatus = 0;  // copy of the hero's guild status
    int32_t bannerValue = 0;     // 0: no banner to show
    std::array<uint8_t, 64> bannerMark{};  // 8x8 palette indexes of the owner's mark
    bool objectLock = false;     // world objects of the siege map cannot be picked
    uint8_t skillLevel = 0;        // the hero's siege skill level
    uint8_t savedSkill = 255;      // selection to restore, 255 none
    uint8_t designatedSkill = 67;  // the skill selected once the level reaches its requirement
    bool firstVisitAsked = false;  // the castle's standing was asked at the first siege-window visit

    friend bool operator==(const State&, const State&) = default;
};

// The automatic selection of the designated siege skill: with the siege on,
// the hero's guild rank set (flag) and the skill level at the requirement,
// select puts slot into selected (true); otherwise the current selection is
// remembered unless it lies in 67..72 (false). Nothing happens outside those
// conditions.
bool autoSkill(State& state, bool siegeOn, bool flag, int32_t requirement, bool select, int32_t slot,
               int32_t& selected);

// The siege state of this world state, created with its start values when
// the world state has none yet.
State& of(WorldState& world);
// The siege state, or the start values when none was created yet.
const State& of(const WorldState& world);

// A width x height picture of an 8 x 8 owner mark, row-major, red in the low
// byte and alpha in the high one: a warm ramp for a frame, a grey ramp
// inside it, and the mark in the middle 32 x 32 pixels, each mark pixel
// 4 x 4. Empty mark pixels follow guildMarkColor's emptyIsClear.
std::vector<uint32_t> ownerMarkImage(const std::array<uint8_t, 64>& mark, int width, int height, bool emptyIsClear);
inline constexpr int kBannerSide = 64;
// The castle owner's banner that the siege map's flag shows, 64 x 64.
std::vector<uint32_t> bannerImage(const std::array<uint8_t, 64>& mark);

}  // namespace ovira::siege
