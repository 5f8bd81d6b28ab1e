// The target of touch and controller play: the locked monster and how a
// button or a stick flick locks one, the marker drawn over it, and the
// switch of the ground items' name labels.
#pragma once

#include <cstdint>
#include <vector>

namespace ovira::gfx {
class DrawList;
}

namespace ovira::client {

struct Actor;
class Game;
class Settings;
namespace prefs {
class Store;
}

inline constexpr int kLockRange = 8;  // tiles (Chebyshev) a lock holds

// Attackable living monsters within range tiles of the hero, nearest first,
// ties by the lower id.
std::vector<uint32_t> targetCandidates(const Game& game, int range);

// The candidate after the last one picked (wrapping), or the nearest when
// the last one is no longer a candidate; 0 when there is none.
uint32_t cycleTarget(const std::vector<uint32_t>& candidates, uint32_t lastPicked);

class TargetLock {
public:
    TargetLock(Game& game, Settings& settings, prefs::Store& store, bool persist);

    // The lock while its monster lives, is not dying and stands within 8
    // tiles of the hero; otherwise the lock is dropped and 0 answered.
    uint32_t lockedTarget();
    // The lock, else the hero's attack target, else (unless the monster mode
    // is 1, "only the chosen target") the nearest candidate within 8 tiles.
    uint32_t currentTarget(int monsterMode);
    // Locks the best monster in the screen direction (dx, dy) of the hero;
    // without a direction, or with nobody that way, the next one of the
    // cycling pick within cycleRange tiles. Attacks what it locked.
    void lockTarget(float dx, float dy, int width, int height, int cycleRange);
    // The marker over the locked (or attacked) monster, bobbing with the clock.
    void drawTargetMarker(gfx::DrawList& list, int height, double clockSeconds, int width, bool inWorld);
    // Flips the names of ground items and keeps the choice in the settings.
    void toggleGroundNames();

    uint32_t lock = 0;
    uint32_t lastCycled = 0;  // the cycling pick's memory

private:
    Game& game_;
    Settings& settings_;
    prefs::Store& store_;
    bool persist_;
};

}  // namespace ovira::client
