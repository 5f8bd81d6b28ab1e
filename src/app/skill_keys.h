// The shell's side of skill keys pressed on a touch screen or a game
// controller: a number key that uses its skill on the current target, a
// skill aimed by a drag, and a skill or attack button held so that it
// repeats on the monsters around the hero, driven once per frame.
#pragma once

#include <cstdint>
#include <functional>

#include "game/picking.h"
#include "input/hold_repeat.h"

namespace ovira {
class Session;
}

namespace ovira::client {

class Game;
class Settings;
class StepInput;
class TargetLock;
struct LoopState;

struct SkillKeyEnv {
    Game& game;
    Session& session;
    Settings& settings;
    StepInput& input;
    TargetLock& targetLock;
    LoopState& loop;
    // Manual play pauses the auto-hunt; may be empty.
    std::function<void()> pauseHunt;
};

// The log's statistics of the current hold (a fresh record at each hold's
// start): launches and target changes, the game's skill-use and attack
// counters as last seen, the game clock at the start and at the last
// launch, and the hold's mode of the previous frame.
struct RepeatStats {
    uint32_t launches = 0;
    uint32_t targetChanges = 0;
    int64_t skillUsesAtStart = 0;
    int64_t attacksAtStart = 0;
    double startTime = 0;
    double lastLaunch = 0;
    uint8_t previousMode = HoldRepeat::None;
};

class SkillKeys {
public:
    explicit SkillKeys(const SkillKeyEnv& env) : env_(env) {}

    // A number key ('1'..'9', '0'): selects its skill and uses it on the
    // current target, else on the hero's own tile.
    void useSkillKey(int key);
    // The screen point a drag from the hero aims at; false without a hero
    // on screen.
    bool aimPoint(float dx, float dy, float strength, float& x, float& y) const;
    void castAimedSkill(int key, float dx, float dy, float strength);
    // A skill key or (key 0) the attack button held or let go by a source
    // (kRepeatTouch, kRepeatController). False when the hold cannot start:
    // the caller then acts once. Letting go ends the hold only while it is
    // this key's.
    bool holdPress(uint8_t source, int key, bool pressed);
    // Once per frame.
    void driveHoldRepeat(double now);
    // Ends the hold of a source (a controller came or went, its settings changed).
    void releaseSource(uint8_t source) { repeat_.release(source); }

    const HoldRepeat& repeat() const { return repeat_; }

private:
    // An actor target when the id names one, else the hero's tile (kind 0
    // without a hero).
    PickTarget targetOf(uint32_t id) const;
    void noSkillLine() const;

    SkillKeyEnv env_;
    HoldRepeat repeat_;
    RepeatStats stats_;
};

}  // namespace ovira::client
