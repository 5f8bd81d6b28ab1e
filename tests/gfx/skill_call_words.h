// Call lists of the skill-effect rules as short words, for table tests:
// E effect, J joint, S sound (a trailing @ when at the caster), K sparks,
// Q a record for the next frame, N the idle kind.
#pragma once

#include <string>
#include <vector>

#include "gfx/effects/skill_call_builders.h"
#include "gfx/effects/skill_calls.h"
#include "support/scripted_draws.h"

namespace ovira::gfx::skillfx {

inline Random scripted(std::vector<int> values) { return test::scriptedDraws(std::move(values)); }

inline std::string word(const Call& c) {
    switch (c.kind) {
        case kCallEffect: return "E" + std::to_string(c.id) + "/" + std::to_string(c.sub);
        case kCallJoint: return "J" + std::to_string(c.id) + "/" + std::to_string(c.sub);
        case kCallSound: return "S" + std::to_string(c.id) + (c.soundAtCaster ? "@" : "");
        case kCallSparks: return "K";
        case kCallQueued: return "Q";
        case kCallNone: return "N" + std::to_string(c.id);
        default: return "?" + std::to_string(c.kind);
    }
}

inline std::vector<std::string> words(const std::vector<Call>& calls) {
    std::vector<std::string> out;
    for (const Call& c : calls) out.push_back(word(c));
    return out;
}

}  // namespace ovira::gfx::skillfx
