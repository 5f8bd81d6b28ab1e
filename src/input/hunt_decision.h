// The auto-hunt's rule engine: from a flat snapshot of what the hero sees,
// its settings and its own timers, at most one thing for the hero to do.
// Also the small rules the touch and controller layers share with it (the
// context button, the next target) and the pause and toggle-key rules.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "gfx/math/math3d.h"
#include "input/hunt_state.h"

namespace ovira::client {

struct HuntViewActor {
    int32_t id = 0;
    int32_t x = 0, y = 0;
    bool isMonster = false;
    bool isNpc = false;
    bool attackable = false;  // the hero may attack it without forcing
    bool dead = false;
    bool near = false;  // a monster at most 2 cells from the hero
};

struct HuntViewItem {
    int32_t id = 0;
    int32_t x = 0, y = 0;
    bool isZen = false;
    bool isJewel = false;
    bool excellent = false;
    bool ancient = false;
    int32_t level = 0;
    std::string name;  // empty for money
};

// One consultation's world; outside the world (or without a hero) only now
// and inWorld are set.
struct HuntView {
    double now = 0;
    bool inWorld = false;
    bool safeZone = false;
    bool uiBusy = false;  // the interface holds the keyboard
    int64_t hp = 0, maxHp = 0, mp = 0, maxMp = 0;
    int32_t heroX = 0, heroY = 0;
    // Counts every map the game loaded (a new map, or any map of a new
    // world): the hero's tiles of two entries are on different ground.
    int32_t mapEntry = 0;
    // Counts the worlds the hero left (the returns to the character list
    // and the server moves): the hero of two counts may be another one.
    int32_t worldEntry = 0;
    int32_t hpPotions = 0, mpPotions = 0;
    bool busy = false;  // the hero has a task
    bool pickingUp = false;
    int32_t attackingId = 0;
    std::vector<HuntViewActor> actors;  // ascending id, the hero left out
    std::vector<HuntViewItem> items;    // ascending id
};

struct HuntAction {
    enum Kind : uint8_t { None = 0, Potion = 1, Attack = 2, Skill = 3, Buff = 4, PickUp = 5, WalkBack = 6, Talk = 7 };
    uint8_t kind = None;
    int32_t potionSlot = -1;
    int32_t key = 0;  // character code of a digit key
    int32_t id = 0;   // actor or ground item
    int32_t x = 0, y = 0;

    friend bool operator==(const HuntAction&, const HuntAction&) = default;
};

// One manual input, for whether it pauses the hunt.
struct HuntInputProbe {
    bool isKey = false;
    int32_t button = 0;  // 1 left, 2 middle, 3 right
    int32_t keyCode = 0;
    bool onUi = false;
    bool uiCaptures = false;
    bool inWorld = false;
    bool fromTouch = false;
};

// The hunt key choices of "TeclaCaca": Home, End, Insert, F7, F8, F9, none.
inline constexpr int kHuntKeyChoiceNone = 6;

using gfx::chebyshevDistance;
bool isJewelCode(int32_t itemCode);

HuntAction decideHunt(HuntState& state, const HuntView& view);
void setHuntEnabled(HuntState& state, bool on, const HuntView& view);
int32_t cycleTarget(HuntState& state, const HuntView& view);
// Attackable living monsters within range, nearest first (lower id first
// among equals); the pointers go into the view.
std::vector<const HuntViewActor*> nearestHuntTargets(const HuntView& view, int32_t range);
// Null when nothing on the ground is wanted; remembers when each chosen item
// was first chosen and gives up on one after 6 s.
const HuntViewItem* chooseHuntItem(HuntState& state, const HuntView& view);
bool huntItemWanted(const HuntConfig& config, const HuntViewItem& item);
HuntAction contextAction(const HuntView& view);
std::string touchActionName(const HuntAction& action);
bool huntInputPauses(const HuntInputProbe& probe);
bool isHuntToggleKey(int chosenIndex, int pressedIndex, bool repeat, bool inWorld, bool uiCaptures);
std::string teclaCacaName(int index);

}  // namespace ovira::client
