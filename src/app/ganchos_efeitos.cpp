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
}

}  // namespace ovira::client
