// The skill button and the skill keys: the cast state that turns presses of
// the button into skill uses (the charged skill 40, held buttons and the
// repetition on a locked monster), and the pure rules that find the skill
// slot of a number key and pack the key bindings for the server.
#pragma once

#include <array>
#include <cstdint>

namespace ovira::client {

// What the skill button step knows when it steps the cast state.
struct CastInput {
    bool pressed = false;
    bool held = false;
    bool released = false;
    int32_t skill = 0;  // of the selected slot; a pet command slot stands for itself
    int32_t fadePhase = 0;
    bool autoAttack = false;
    int32_t map = 0;
    int32_t repeatMode = -1;
    bool locked = false;  // a monster is locked
    int64_t now = 0;      // gate time, ms
};

struct CastOutput {
    bool fire = false;
    int32_t skill = 0;
    bool stop = false;         // the button's flags are cleared
    bool chargeStart = false;  // skill 40 started its charge as skill 58
    bool capped = false;       // an hour went by without a fresh start
};

struct CastState {
    int32_t count = 0;    // 0 no charge runs, else the steps it ran + 1
    int64_t startMs = 0;  // gate time of the last step without press, charge or repetition
    float elapsed = 0;    // seconds from startMs to the fire

    CastOutput step(const CastInput& in);
};

// The slot a number key selects (-1 none), and whether selecting it ends the
// automatic attack's lock.
struct SkillSlotChoice {
    int32_t slot = -1;
    bool clearLock = false;

    friend bool operator==(const SkillSlotChoice&, const SkillSlotChoice&) = default;
};

using SkillHotkeys = std::array<uint8_t, 256>;
using SkillSlots = std::array<int32_t, 64>;  // skill number by skill-list slot, 0 none

}  // namespace ovira::client

namespace ovira::rules {

client::SkillSlotChoice findSkillSlot(const client::SkillHotkeys& hotkeys, const client::SkillSlots& skills,
                                      int32_t key, int32_t currentSkill, bool autoAttack, int32_t map);
// The ten key bytes of the key configuration: the low byte of the skill each
// number key is bound to, 0 for a key without one.
void hotkeySlots(const client::SkillHotkeys& hotkeys, const client::SkillSlots& skills,
                 std::array<uint8_t, 10>& keys);

}  // namespace ovira::rules
