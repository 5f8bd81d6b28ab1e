/*
 * Hands a monster's attack steps and the shock calls to the step rules, with the game's random
 * source.
 */
#include "app/ganchos_passos_monstro.h"

#include "game/game.h"
#include "gfx/effects/monster_steps.h"

namespace ovira::client {

void installMonsterStepHooks(Game& game) {
    game.seams.fx.monsterSkillStep = [](Game& g, Actor& actor, Actor* target) {
        // The rules first collect their calls here; the game applies them afterwards, with the
        // same actor and target.
        gfx::skillfx::MonsterStepResult result;
        g.monsterStepInput(actor, target).calls([&g] { return g.random(); }, result);
        g.applyMonsterStep(actor, result, target);
    };
    game.seams.fx.shockCalls = [](Game& g, const std::vector<gfx::skillfx::Bone>& bones, gfx::V3 angles) {
        return gfx::skillfx::shockCalls(bones, angles, [&g] { return g.random(); });
    };
}

}  // namespace ovira::client
