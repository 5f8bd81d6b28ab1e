// Skills that play out over several game steps: what each step shows and
// does to the caster and its target, and the counter that ends the skill.
#pragma once

#include "gfx/effects/skill_call_builders.h"
#include "gfx/effects/skill_calls.h"

namespace ovira::gfx::skillfx {

SkillStepResult stepCalls(const SkillStep& in, const Random& random);
// Moves a running counter on by one (wrapping at 256); true, with the
// counter cleared, once it reaches the limit. A counter of 0 or below is
// only compared.
bool advanceStep(int32_t& step, int32_t limit);

}  // namespace ovira::gfx::skillfx
