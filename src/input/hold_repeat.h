// Hold-to-repeat: a skill or attack button held on a touch screen or a
// controller keeps acting on the monsters around the hero. The record is
// pure state; the shell holds one, calls hold and release from the button
// handlers and tick once per frame, and carries out what the tick reports.
// Main thread only.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

namespace ovira::client {

inline constexpr uint8_t kRepeatTouch = 0;
inline constexpr uint8_t kRepeatController = 1;

// The world as one tick sees it. Ids of 0 mean none; the lists and ids are
// filled only while a hold is active.
struct HoldRepeatContext {
    bool valid = false;  // in the world with a hero
    std::vector<uint32_t> candidates;  // living attackable monsters within 8 tiles
    // The generation of the object under each candidate's id, in the same
    // order (the game raises it each time an object comes into view under
    // the id); a candidate without one reads 0.
    std::vector<int32_t> generations;
    uint32_t preferred = 0;
    uint32_t locked = 0;
    uint32_t heroAttack = 0;
    // Counts every map the game loaded: the ids of two entries name
    // different monsters.
    int32_t mapEntry = 0;
};

// What a tick asks the shell to do.
struct HoldRepeatTick {
    bool start = false;     // press the skill button (first tick of a skill hold)
    bool released = false;  // release the skill button
    int key = 0;
    bool holdKey = false;   // keep the skill selected and aimed at target
    uint32_t target = 0;
    uint32_t attackTarget = 0;  // attack this actor
    bool switched = false;      // the target changed from one monster to another
};

// The monster a hold acts on and the last attack order it gave: ids of one
// map entry (HoldRepeatContext::mapEntry). A tick of another entry starts a
// fresh record, so a monster of the next map that took the id is no target
// the hold kept. Each id carries the generation of the object it named: a
// monster that came into view under the id since is another one.
struct HoldTarget {
    int32_t mapEntry = 0;
    uint32_t target = 0;
    int32_t targetGeneration = 0;
    uint32_t lastSentTarget = 0;
    int32_t lastSentGeneration = 0;
    double lastSentTime = -1e9;
};

struct HoldRepeat {
    enum Mode : uint8_t { None = 0, Skill = 1, Attack = 2 };

    std::array<bool, 2> enabled{true, true};  // touch, controller
    double retargetInterval = 0.25;
    uint8_t mode = None;
    uint8_t source = 0;
    int key = 0;  // '1'..'9', '0' in skill mode
    bool started = false;
    bool ended = false;
    HoldTarget onMap;

    // False for mode 0 or a disabled source; a new key or mode of a started
    // skill hold ends the old one first.
    bool hold(uint8_t fromSource, uint8_t newMode, int newKey);
    // Only the source that holds can release.
    void release(uint8_t fromSource);
    // A button let go (its digit key, 0 for the attack button) ends only
    // the hold it made: another button of the source may have taken the
    // hold over since and still be down.
    void releaseButton(uint8_t fromSource, int buttonKey);
    void cancel();
    HoldRepeatTick tick(double now, const HoldRepeatContext& context);
};

}  // namespace ovira::client
