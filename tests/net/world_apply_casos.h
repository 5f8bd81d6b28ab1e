// A table runner for world-state frame fixtures: each case applies one frame
// to a prepared world state and compares the whole state with a copy taken
// before it plus the changes the case expects (the head's frame count, and
// the malformed counter for a malformed frame, are added by the runner).
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "game/siege_estado.h"
#include "game/social/events.h"
#include "net/world_state.h"
#include "support/bytes.h"
#include "support/test_world.h"
#include "support/server_frames.h"

namespace ovira::test {

struct WorldCase {
    std::string name;
    std::vector<uint8_t> frame;
    std::function<void(WorldState&)> expect;  // the changes the frame makes
    std::function<void(WorldState&)> setup = {};
    bool malformed = false;
    bool handled = true;
    bool counted = true;  // counted in framesByHead
};

// The base of the fixtures: busyWorld with a siege state that is not at its
// start values, so the comparison covers the slot too, and the game's event
// maps as the game installs them.
inline WorldState fixtureWorld() {
    WorldState w = busyWorld();
    w.hooks.eventOfMap = rules::eventOfMap;
    siege::of(w).markCounter = 7;
    siege::of(w).ownGuildIndex = 3;
    return w;
}

inline void runWorldCases(const std::vector<WorldCase>& cases) {
    for (const WorldCase& c : cases) {
        SCOPED_TRACE(c.name);
        WorldState w = fixtureWorld();
        if (c.setup) c.setup(w);
        WorldState want = w;
        if (c.expect) c.expect(want);
        if (c.counted) {
            const size_t h = c.frame[0] == 0xC2 ? 3 : 2;
            ++want.framesByHead[c.frame[h] == 0xF9 ? 0xF9 : c.frame[h]];
        }
        if (c.malformed) ++want.malformedFrames;
        EXPECT_EQ(w.apply(c.frame), c.handled);
        EXPECT_TRUE(w == want) << "differs in: " << worldDiff(w, want);
    }
}

// What the objects in view leave behind: every player's equipment lists and
// shop title, the hero's own included, and a stun value.
inline void viewLeftovers(WorldState& w) {
    w.stuns[0x0200] = 5;
    w.equipmentLevels[0x0101] = {1};
    w.equipmentLevels[0x0200] = {2};
    w.extendedEquipment[0x0101] = {EquipmentSlot{}};
    w.extendedEquipment[0x0200] = {EquipmentSlot{}};
    w.shopTitles[0x0101] = "Minha loja";
}

// Leaving the view forgets the others and keeps what belongs to the hero
// (id 0x0101).
inline void viewForgotten(WorldState& w) {
    w.viewport.clear();
    w.groundItems.clear();
    w.stuns.clear();
    w.equipmentLevels.erase(0x0200);
    w.extendedEquipment.erase(0x0200);
    w.shopTitles.erase(0x0200);
}

inline std::vector<uint8_t> c1(const Bytes& b) { return c1Frame(b); }
inline std::vector<uint8_t> c2(const Bytes& b) { return c2Frame(b); }

}  // namespace ovira::test
