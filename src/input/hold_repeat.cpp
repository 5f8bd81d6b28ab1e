/*
 * Picks the monster a held button acts on and reports the presses, releases and attack orders that
 * follow. hold, release and cancel only change the record; a skill release they cause waits in
 * ended for the next tick. tick settles that first, then drops the hold if the context is invalid,
 * renews the target record on a new map entry, chooses a target and acts by mode.
 */
#include "input/hold_repeat.h"

#include <algorithm>

namespace ovira::client {

namespace {

bool member(const std::vector<uint32_t>& ids, uint32_t id) {
    return id != 0 && std::find(ids.begin(), ids.end(), id) != ids.end();
}

int32_t generationOf(const HoldRepeatContext& context, uint32_t id) {
    const auto at = std::find(context.candidates.begin(), context.candidates.end(), id);
    const size_t index = static_cast<size_t>(at - context.candidates.begin());
    return index < context.generations.size() ? context.generations[index] : 0;
}

}  // namespace

bool HoldRepeat::hold(uint8_t fromSource, uint8_t newMode, int newKey) {
    if (newMode == None || fromSource > 1 || !enabled[fromSource]) return false;
    // started stays set here, so when another skill key takes over, the next tick reports released
    // and start together.
    if (mode == Skill && started && (newMode != Skill || newKey != key)) ended = true;
    if (newMode != mode) {
        onMap.lastSentTarget = 0;
        onMap.lastSentGeneration = 0;
        onMap.lastSentTime = -1e9;
    }
    mode = newMode;
    key = newMode == Skill ? newKey : 0;
    source = fromSource;
    return true;
}

void HoldRepeat::release(uint8_t fromSource) {
    if (mode == None || source != fromSource) return;
    cancel();
}

void HoldRepeat::releaseButton(uint8_t fromSource, int buttonKey) {
    if (buttonKey != key) return;
    release(fromSource);
}

void HoldRepeat::cancel() {
    // key is left alone so that the tick reporting the release can still name it.
    if (started) ended = true;
    mode = None;
    onMap = HoldTarget{onMap.mapEntry};
}

HoldRepeatTick HoldRepeat::tick(double now, const HoldRepeatContext& context) {
    HoldRepeatTick out;
    if (ended) {
        out.released = started;
        out.key = key;
        started = false;
        ended = false;
    }
    if (mode == None) return out;
    if (!context.valid) {
        out.released = out.released || started;
        started = false;
        mode = None;
        onMap = HoldTarget{onMap.mapEntry};
        return out;
    }
    if (onMap.mapEntry != context.mapEntry) onMap = HoldTarget{context.mapEntry};
    uint32_t& target = onMap.target;
    const std::vector<uint32_t>& candidates = context.candidates;
    uint32_t chosen = 0;
    // A locked monster outside the candidates is passed over. The target already held goes before
    // the preferred one, so the hold does not hop when the preference changes.
    if (member(candidates, context.locked)) {
        chosen = context.locked;
    } else if (mode == Attack && member(candidates, context.heroAttack)) {
        chosen = context.heroAttack;
    } else if (member(candidates, target) && generationOf(context, target) == onMap.targetGeneration) {
        chosen = target;
    } else if (member(candidates, context.preferred)) {
        chosen = context.preferred;
    }
    const int32_t generation = chosen != 0 ? generationOf(context, chosen) : 0;
    // Losing the target, or finding another object under its id, counts as a switch; gaining a
    // first one does not.
    if (target != 0 && (chosen != target || generation != onMap.targetGeneration)) out.switched = true;
    target = chosen;
    onMap.targetGeneration = generation;
    if (mode == Skill) {
        if (!started) {
            out.start = true;
            started = true;
        }
        out.key = key;
        out.holdKey = true;
    } else if (chosen != 0 && chosen != context.heroAttack &&
               (chosen != onMap.lastSentTarget || generation != onMap.lastSentGeneration ||
                now - onMap.lastSentTime >= retargetInterval)) {
        // At the default interval, an order sent at 10.0 is repeated at 10.25 if the hero is still
        // not attacking that monster.
        out.attackTarget = chosen;
        onMap.lastSentTarget = chosen;
        onMap.lastSentGeneration = generation;
        onMap.lastSentTime = now;
    }
    out.target = chosen;
    return out;
}

}  // namespace ovira::client
