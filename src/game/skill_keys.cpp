/*
 * Decides when the skill button fires and which slot a number key means. CastState::step is fed
 * the button's flags and the time; between steps, count remembers a running charge and startMs the
 * moment from which elapsed is measured. The key functions keep no state and search the hotkey
 * array.
 */
#include "game/skill_keys.h"

#include "game/skill_use.h"

namespace ovira::client {

namespace {

constexpr int32_t kChargeSkill = 40;
constexpr int32_t kChargeStartSkill = 58;
constexpr int32_t kRepeatOnLock = 2;
// A state that went an hour without a fresh start stops firing.
constexpr float kCastCapSeconds = 3600.0f;

}  // namespace

CastOutput CastState::step(const CastInput& in) {
    CastOutput out;
    out.skill = in.skill;
    const auto fire = [&] {
        elapsed = static_cast<float>(in.now - startMs) * 0.001f;
        // With startMs 0, a fire at 3,600,000 ms gives 3600 seconds and so reports stop and capped
        // instead of fire.
        if (elapsed >= kCastCapSeconds) {
            out.stop = true;
            out.capped = true;
        } else {
            out.fire = true;
        }
    };
    const auto repetition = [&] {
        // While this holds startMs stays put and elapsed grows toward the cap; otherwise startMs
        // moves up to now.
        if (in.autoAttack && rules::locksTargets(in.map) && in.repeatMode == kRepeatOnLock && in.locked) {
            fire();
            return;
        }
        startMs = in.now;
        elapsed = 0;
    };

    // A running charge is handled first, so a press during it cannot open a second one.
    if (count != 0) {
        if (in.released) {
            out.stop = true;
            count = 0;
            fire();
        } else {
            count += 1;
            repetition();
        }
        return out;
    }
    if (in.pressed || in.held) {
        if (in.skill != kChargeSkill) {
            fire();
        } else if (in.fadePhase == 0 || in.fadePhase == 3) {
            // The charge opens with its own skill and fires 40 on release.
            out.skill = kChargeStartSkill;
            count = 1;
            out.chargeStart = true;
            fire();
        }
        return out;
    }
    repetition();
    return out;
}

}  // namespace ovira::client

namespace ovira::rules {

client::SkillSlotChoice findSkillSlot(const client::SkillHotkeys& hotkeys, const client::SkillSlots& skills,
                                      int32_t key, int32_t currentSkill, bool autoAttack, int32_t map) {
    // Leaving a teleport skill for another ends the lock of the automatic
    // attack.
    const bool switching = autoAttack && locksTargets(map) && (currentSkill == 6 || currentSkill == 15);
    client::SkillSlotChoice choice;
    for (size_t slot = 0; slot < skills.size(); ++slot) {
        if (skills[slot] != 0 && hotkeys[slot] == key) {
            choice.slot = static_cast<int32_t>(slot);
            return choice;
        }
        choice.clearLock = switching;
    }
    // These slots lie past the 64 skill slots and are the ones petCommandSlot accepts, so no skill
    // number is checked.
    for (int32_t slot = 120; slot <= 123; ++slot) {
        if (hotkeys[size_t(slot)] == key) {
            choice.slot = slot;
            return choice;
        }
    }
    return choice;
}

void hotkeySlots(const client::SkillHotkeys& hotkeys, const client::SkillSlots& skills, std::array<uint8_t, 10>& keys) {
    keys.fill(0);
    for (size_t slot = 0; slot < skills.size(); ++slot) {
        const uint8_t key = hotkeys[slot];
        // Other key values have no byte here; the test keeps the index within the ten entries.
        if (key <= 9) keys[key] = static_cast<uint8_t>(skills[slot] & 0xFF);
    }
}

}  // namespace ovira::rules
