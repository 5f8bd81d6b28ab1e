// The state-bit rules: which bits a change sets or clears and which aura,
// ring and sound commands go with it.
#include "game/buff_state.h"

namespace ovira::client {

namespace {

// Bits that are only stored, with no visual of their own.
constexpr uint32_t kPlainStartBits = 0x1 | 0x2 | 0x4 | 0x8 | 0x1000 | 0x4000 | 0x200 | 0x20000;
// Excludes kFreezeBit: stateStarted drops one of the two whenever it sets the other.
constexpr uint32_t kSlowBit = 0x40000;
constexpr uint32_t kFreezeBit = 0x80000;
// In stateEnded this value works as an order: kClearAllMask comes off the word, not this bit.
constexpr uint32_t kClearAllBit = 0x100000;
constexpr uint32_t kBlessingBit = 0x2000000;
// What the clear-all bit takes off: everything below bit 16 except 0x80,
// 0x2000 and 0x8000.
constexpr uint32_t kClearAllMask = 0x5F7F;

// Bits 0x10 (sub-type 1) and 0x400 (sub-type 2) share this effect, so a removal has to name the
// sub-type or it would take down the other aura too.
constexpr int32_t kAuraEffect = 1452;
constexpr int32_t kTwinAuraEffect = 193;
constexpr int32_t kBloodAuraEffect = 1576;
constexpr int32_t kBlessingEffect = 1566;
// One joint type serves separate rings: sub-type 0 goes with bit 0x100, sub-type 4 with the
// blessing and with the end of 0x8.
constexpr int32_t kRingJoint = 268;
constexpr int32_t kBlessingText = 1828;

// These helpers fill BuffCommand by position: op, id, sub, angle, param, count, positional.
// Swapping two struct fields of the same type would still compile and mix up their values.
BuffCommand removeEffects(int32_t id, int32_t sub) { return {kBuffRemoveEffects, id, sub, 0, 0, 1, 0}; }
BuffCommand startEffect(int32_t id, int32_t sub, float angle = 0) { return {kBuffStartEffect, id, sub, angle, 0, 1, 0}; }
BuffCommand removeJoints(int32_t id, int32_t sub) { return {kBuffRemoveJoints, id, sub, 0, 0, 1, 0}; }
BuffCommand createJoints(int32_t id, int32_t sub, float param, int32_t count) {
    return {kBuffCreateJoints, id, sub, 0, param, count, 0};
}
BuffCommand soundCommand(int32_t id, bool positional) { return {kBuffSound, id, 0, 0, 0, 1, uint8_t(positional ? 1 : 0)}; }

// The word with one bit cleared and the commands that go with it.
BuffState withBitCleared(uint32_t state, uint32_t bit, std::vector<BuffCommand> commands = {}) {
    // The bit argument may be a whole mask, as in the clear-all case. The commands are handed on
    // even when the bit was already off.
    return {state & ~bit, std::move(commands)};
}

}  // namespace

// Builds the new word in out.state; s refers to it, so a test on s sees the old word plus what
// earlier steps added. A bit with no step here, such as 0x800, is dropped.
BuffState stateStarted(uint32_t state, uint32_t bits, bool playerBody, bool isHero) {
    BuffState out;
    uint32_t& s = out.state;
    auto& cmds = out.commands;
    s = state | (bits & kPlainStartBits);
    // Slowed and frozen exclude each other; frozen wins when both come.
    if (bits & kSlowBit) s = (s & ~kFreezeBit) | kSlowBit;
    // Has to run after the slow step: 0xC0000 on an empty word first gives 0x40000, then this line
    // turns it into 0x80000.
    if (bits & kFreezeBit) s = (s & ~kSlowBit) | kFreezeBit;
    s |= bits & (0x8000 | 0x10000);
    if (bits & 0x400) {
        // The aura restarts even if 0x400 is already on; removing it first keeps a second copy
        // from piling up.
        cmds.push_back(removeEffects(kAuraEffect, 2));
        cmds.push_back(startEffect(kAuraEffect, 2));
        s |= 0x400;
    }
    if (bits & 0x10) {
        cmds.push_back(removeEffects(kAuraEffect, 1));
        cmds.push_back(startEffect(kAuraEffect, 1));
        s |= 0x10;
    }
    if (bits & 0x20) {
        // Starts only when the bit was off. The test still sees the old bit because no earlier
        // step puts 0x20 into s.
        if (!(s & 0x20)) {
            cmds.push_back(removeEffects(kTwinAuraEffect, 1));
            cmds.push_back(startEffect(kTwinAuraEffect, 1));
            // The second effect of the pair starts half a turn away from the actor's facing.
            cmds.push_back(startEffect(kTwinAuraEffect, 2, 180.0f));
        }
        s |= 0x20;
    }
    if (bits & 0x40) {
        if (!(s & 0x40)) {
            cmds.push_back(removeEffects(kBloodAuraEffect, 0));
            cmds.push_back(startEffect(kBloodAuraEffect, 0));
            cmds.push_back(soundCommand(kBuffSoundBlood, true));
        }
        s |= 0x40;
    }
    if (bits & 0x100) {
        // The bit is stored for any body, but the sound and the ring need a player body that did
        // not have it yet.
        if (!(s & 0x100) && playerBody) {
            cmds.push_back(soundCommand(kBuffSoundBarrier, false));
            cmds.push_back(removeJoints(kRingJoint, 0));
            cmds.push_back(createJoints(kRingJoint, 0, 50.0f, 5));
        }
        s |= 0x100;
    }
    s |= bits & (0x80 | 0x1000000);
    if (bits & kBlessingBit) {
        s |= kBlessingBit;
        if (isHero) cmds.push_back({kBuffTellHero, kBlessingText, 0, 0, 0, 1, 0});
        cmds.push_back(startEffect(kBlessingEffect, 2));
        cmds.push_back(startEffect(kBlessingEffect, 3));
        // Without this removal a repeated blessing would add five more joints to the five already
        // there.
        cmds.push_back(removeJoints(kRingJoint, 4));
        cmds.push_back(createJoints(kRingJoint, 4, 20.0f, 5));
    }
    return out;
}

// Here playerBody matters only for 0x100, whose ring stateStarted creates for player bodies alone.
BuffState stateEnded(uint32_t state, uint32_t bit, bool playerBody) {
    switch (bit) {
        case 0x1: case 0x2: case 0x4: case 0x20: case 0x80: case 0x200: case 0x800: case 0x1000:
        case 0x4000: case 0x8000: case 0x10000: case 0x1000000:
            return withBitCleared(state, bit);
        case 0x8:
            return withBitCleared(state, bit, {removeJoints(kRingJoint, 4)});
        case 0x10:
            return withBitCleared(state, bit, {removeEffects(kAuraEffect, 1)});
        case 0x40:
            return withBitCleared(state, bit, {removeEffects(kBloodAuraEffect, 0)});
        case 0x100:
            if (playerBody) return withBitCleared(state, bit, {removeJoints(kRingJoint, 0)});
            return withBitCleared(state, bit);
        case 0x400:
            return withBitCleared(state, bit, {removeEffects(kAuraEffect, 2)});
        case kClearAllBit:
            // For example 0x10FFFF becomes 0x10A080.
            return withBitCleared(state, kClearAllMask,
                           {removeEffects(kAuraEffect, 2), removeEffects(kAuraEffect, 1), removeEffects(kBloodAuraEffect, 0),
                            removeJoints(kRingJoint, 4), removeJoints(kRingJoint, 0)});
        case kBlessingBit:
            // Tests the bit first, so no ring removal is ordered when the blessing was not on.
            if (state & kBlessingBit) return withBitCleared(state, bit, {removeJoints(kRingJoint, 4)});
            return {state, {}};
        default:
            // Several bits at once, or bits that only a start may change.
            return {state, {}};
    }
}

// Translates an effect number into its state bit, then clears it directly or through stateEnded.
// An unlisted number returns the word unchanged with no commands.
BuffState effectEnded(uint32_t state, int32_t effect, bool playerBody) {
    switch (effect) {
        case 1: case 38: return withBitCleared(state, 0x1);
        case 7: case 39: return withBitCleared(state, 0x2);
        case 16:
            if (playerBody) return withBitCleared(state, 0x100, {removeJoints(kRingJoint, 0)});
            return withBitCleared(state, 0x100);
        case 27: return withBitCleared(state, 0x8, {removeJoints(kRingJoint, 4)});
        case 28: return withBitCleared(state, 0x4);
        case 48: return withBitCleared(state, 0x10, {removeEffects(kAuraEffect, 1)});
        case 51: return withBitCleared(state, 0x20);
        case 53: return withBitCleared(state, 0x400, {removeEffects(kAuraEffect, 2)});
        case 55: return withBitCleared(state, 0x40, {removeEffects(kBloodAuraEffect, 0)});
        case 64: return withBitCleared(state, 0x800);
        case 67: return stateEnded(state, 0x1000, playerBody);
        case 69: return stateEnded(state, 0x2000, playerBody);
        case 70: return stateEnded(state, 0x4000, playerBody);
        case 75: return stateEnded(state, 0x200, playerBody);
        case 201:
        case 202: {
            uint32_t s = state;
            // Other bodies show either shield with the same bit; take off the
            // one that is on, the barrier first.
            if (!playerBody) {
                // With word 0x8 and effect 202 the else branch takes 0x8 off, and the stateEnded
                // call for 0x100 then has nothing left to clear.
                if (s & 0x100)
                    s &= ~0x100u;
                else if (s & 0x8)
                    s &= ~0x8u;
            }
            return stateEnded(s, effect == 201 ? 0x8 : 0x100, playerBody);
        }
        default:
            return {state, {}};
    }
}

// Writes out only when it returns true; after false the caller must not read a result from it.
bool stateChange(uint32_t state, uint8_t mode, uint32_t bits, bool playerBody, bool isHero, BuffState& out) {
    // Bits of 0 count as all on, so mode 1 returns false for them. Word 0x1 with bits 0x3 is not
    // all on, so mode 1 goes ahead.
    const bool all = (state & bits) == bits;
    if (mode == 1) {
        if (all) return false;
        out = stateStarted(state, bits, playerBody, isHero);
        return true;
    }
    if (!all) return false;
    out = stateEnded(state, bits, playerBody);
    return true;
}

// Either 0x4 or the blessing lights the hands, but 0x4000 puts the glow out whichever of them is
// on.
bool handGlow(uint32_t state) { return (state & (0x4 | kBlessingBit)) != 0 && (state & 0x4000) == 0; }

gfx::V3 timedEffectTint(uint8_t timedFlags) {
    gfx::V3 c{1, 1, 1};
    const gfx::V3 reddish{0.9f, 0.5f, 0.5f};
    const gfx::V3 greenish{0.5f, 0.9f, 0.5f};
    const gfx::V3 tints[4] = {reddish, greenish, reddish, reddish};
    for (int bit = 0; bit < 4; ++bit) {
        if (!(timedFlags & (1u << bit))) continue;
        // Tints multiply, so several effects darken the light: flags 0x03 give 0.45, 0.45, 0.25,
        // while no flags leave white.
        c = {c.x * tints[bit].x, c.y * tints[bit].y, c.z * tints[bit].z};
    }
    return c;
}

// The times and kTimedEffectBits are paired by index, so record.remaining must not be longer than
// that table's three entries.
uint8_t timedEffectsTick(TimedEffects& record) {
    uint8_t clearedBits = 0;
    for (size_t i = 0; i < record.remaining.size(); ++i) {
        int32_t& time = record.remaining[i];
        // A time of 2 falls to 1 on one call and runs out on the next; a time already at 0 stays
        // there.
        if (time > 1) {
            --time;
            continue;
        }
        time = 0;
        const uint8_t bit = kTimedEffectBits[i];
        // The test makes a bit come back once, in the step that clears it, and not in later steps
        // at time 0.
        if (record.flags & bit) {
            record.flags = uint8_t(record.flags & ~bit);
            clearedBits = uint8_t(clearedBits | bit);
        }
    }
    return clearedBits;
}

}  // namespace ovira::client
