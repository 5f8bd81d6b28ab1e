// What the end of an attack or a skill shows: the calls on the caster's
// side (run without a target), the calls on the target's side (run with
// it), and the skill sound table those calls play from.
#pragma once

#include <vector>

#include "gfx/effects/skill_call_builders.h"
#include "gfx/effects/skill_calls.h"

namespace ovira::gfx::skillfx {

std::vector<Call> castCalls(const CastInput& in, const Random& random);
// Empty without a target.
std::vector<Call> hitCalls(const CastInput& in, const Random& random);
// The file of a skill sound id; "" for ids the table lacks (never null).
const char* soundFile(int32_t id);

}  // namespace ovira::gfx::skillfx
