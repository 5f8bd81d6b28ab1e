#include "app/ganchos_efeitos.h"

#include "game/game.h"

namespace ovira::client {

void installEffectList(Game& game) {
    game.seams.spawnEffect = [](Game& g, int32_t type, int32_t subType, gfx::V3 position, uint32_t owner,
                                gfx::V3 angle, const EffectValues& values) {
        EffectRequest r;
        r.type = type;
        r.subType = subType;
        r.position = position;
        r.angles = angle;
        r.owner = owner == 0 ? -1 : static_cast<int32_t>(owner);
        r.target = values[0];
        r.value = values[1];
        r.value2 = values[2];
        r.swingCounter = g.swingCounter;
        r.heroId = -1;  // the game's own starts report no hits of their own
        return g.startEffect(r);
    };
    game.seams.fx.spawn = [](Game& g, const EffectRequest& r) { return g.startEffect(r); };
    game.seams.effectListTick = [](Game& g) { g.effects.tickAll(g.effectTickEnv()); };
    game.seams.fx.hookEffects = [](Game& g) { g.hookEffects(); };
    // A joint request: from its position to its end point, with its width;
    // the target, value and flag are the start's three further values.
    game.seams.fx.createJoint = [](Game& g, const EffectRequest& r) {
        const uint32_t owner = r.owner > 0 ? static_cast<uint32_t>(r.owner) : 0;
        return g.createJoint(r.type, r.subType, r.position, r.endPoint, owner, r.width, r.angles, r.target, r.value,
                             r.flag);
    };
    game.seams.jointListTick = [](Game& g) { g.joints.tick(g.jointEnv()); };
}

}  // namespace ovira::client
