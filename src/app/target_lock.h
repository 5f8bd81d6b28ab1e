// The target of touch and controller play: the locked monster and how a
// button or a stick flick locks one, the marker drawn over it, and the
// switch of the ground items' name labels.
#pragma once

#include <cstdint>
#include <vector>

#include "game/actor_mark.h"

namespace ovira::gfx {
class DrawList;
}

namespace ovira::client {

struct Actor;
class Game;
class HuntShell;
class Settings;
namespace prefs {
class Store;
}

inline constexpr int kLockRange = 8;  // tiles (Chebyshev) a lock holds

// Attackable living monsters within range tiles of the hero, nearest first,
// ties by the lower id.
std::vector<uint32_t> targetCandidates(const Game& game, int range);

// The touch controls' monster mode that keeps to the chosen target only.
inline constexpr int kOnlyChosenTarget = 1;

class TargetLock {
public:
    // The cycling pick moves the hunt's own target: the hunt then goes on
    // with the monster the player chose.
    TargetLock(Game& game, Settings& settings, prefs::Store& store, bool persist, HuntShell& hunt);

    // The touch controls' monster mode, read by every path that asks for
    // the current target (touch, controller and skill keys alike).
    void followMonsterMode(const int& mode) { monsterMode_ = &mode; }

    // The lock while its monster lives, is not dying and stands within 8
    // tiles of the hero, as the object locked on (on the map it was locked
    // on); otherwise the lock is dropped and 0 answered.
    uint32_t lockedTarget();
    // The lock, else the hero's attack target, else (unless the monster mode
    // is "only the chosen target") the nearest candidate within 8 tiles.
    uint32_t currentTarget();
    // Locks the best monster in the screen direction (dx, dy) of the hero;
    // without a direction, or with nobody that way, the hunt's target moves
    // to the next monster within the hunt's range. Attacks what it locked.
    void lockTarget(float dx, float dy, int width, int height);
    // The marker over the locked (or attacked) monster, bobbing with the clock.
    void drawTargetMarker(gfx::DrawList& list, int height, double clockSeconds, int width, bool inWorld);
    // Flips the names of ground items and keeps the choice in the settings.
    void toggleGroundNames();

    // Locks on the monster with that id as it is now; 0 (or an id nobody
    // has) lets go.
    void lockOn(uint32_t id);

    // Lives until lockedTarget finds it stale, "Travar o alvo" lets go or
    // another lock replaces it; a map change or a world reset makes it stale.
    ActorMark lock;

private:
    Game& game_;
    Settings& settings_;
    prefs::Store& store_;
    bool persist_;
    HuntShell& hunt_;
    const int* monsterMode_ = nullptr;
};

}  // namespace ovira::client
