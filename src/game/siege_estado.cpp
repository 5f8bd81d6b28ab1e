// Attaching the siege state to the world state.
#include "game/siege_estado.h"

namespace ovira::siege {

namespace {

// A missing state equals one with start values, so merely creating the state does not make two
// worlds differ.
bool sameState(const State* a, const State* b) {
    static const State kStart;
    return (a ? *a : kStart) == (b ? *b : kStart);
}

}  // namespace

State& of(WorldState& world) {
    if (!world.siege) {
        world.siege.adopt(
            new State(), [](const State& s) { return new State(s); }, [](State* s) { delete s; }, &sameState);
    }
    return *world.siege.get();
}

bool autoSkill(State& state, bool siegeOn, bool flag, int32_t requirement, bool select, int32_t slot,
               int32_t& selected) {
    if (!siegeOn || !flag || state.skillLevel < requirement) return false;
    if (select) {
        selected = slot;
        return true;
    }
    // With 41 selected, 41 is saved; a later 70 leaves it there. A selection of -1 is stored as
    // 255, the value for none.
    if (selected < 67 || selected > 72) state.savedSkill = static_cast<uint8_t>(selected);
    return false;
}

const State& of(const WorldState& world) {
    // A const world cannot be given a state, so callers without one share this.
    static const State kStart;
    return world.siege ? *world.siege.get() : kStart;
}

}  // namespace ovira::siege
