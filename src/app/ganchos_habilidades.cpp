/*
 * Fills the skill seams of the game with the skill rules, which return their calls instead of
 * carrying them out.
 */
#include "app/ganchos_habilidades.h"

#include "game/game.h"
#include "gfx/effects/skill_cast_calls.h"
#include "gfx/effects/skill_steps.h"

namespace ovira::client {

namespace {

// Draws from the game's own random sequence. The source holds a reference to the game, so it is
// made anew for each call.
gfx::skillfx::Random skillRandom(Game& g) {
    return [&g] { return g.random(); };
}

}  // namespace

void installSkillEffects(Game& game) {
    EffectSeams& fx = game.seams.fx;
    fx.skillSoundFile = [](int32_t id) { return std::string(gfx::skillfx::soundFile(id)); };
    fx.castCalls = [](Game& g, const gfx::skillfx::CastInput& in) {
        return gfx::skillfx::castCalls(in, skillRandom(g));
    };
    fx.hitCalls = [](Game& g, const gfx::skillfx::CastInput& in) {
        return gfx::skillfx::hitCalls(in, skillRandom(g));
    };
    fx.skillStepRule = [](Game& g, const gfx::skillfx::SkillStep& in) {
        return gfx::skillfx::stepCalls(in, skillRandom(g));
    };
}

}  // namespace ovira::client
