// Attaching the siege state to the world state.
#include "game/siege_estado.h"

namespace ovira::siege {

namespace {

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

const State& of(const WorldState& world) {
    static const State kStart;
    return world.siege ? *world.siege.get() : kStart;
}

}  // namespace ovira::siege
