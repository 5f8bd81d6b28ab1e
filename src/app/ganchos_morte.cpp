/*
 * Fills the game's seams for blood, death and monster sounds. Blood has two stores: the drops in
 * g.blood, stepped by decalTick, and the stains in g.groundMarks, stepped by ringTick. The random
 * draws made here come from the game's own source.
 */
#include "app/ganchos_morte.h"

#include "game/bubbles.h"
#include "game/game.h"
#include "game/game_rules.h"
#include "gfx/effects/body_rules.h"
#include "gfx/effects/monster_fx.h"
#include "gfx/world/terrain_queries.h"

namespace ovira::client {

namespace {

gfx::RandomSource deathRandom(Game& g) {
    return [&g] { return g.random(); };
}

// The stains of a bleeding body, near its blood bone.
void deathStains(Game& g, int32_t body, const BonePointFn& bonePoint, gfx::V3 light) {
    const int32_t bone = gfx::bloodBone(body);
    const float colour[3] = {light.x, light.y, light.z};
    // The lambda refers to locals and parameters of this call, so it must not be kept after
    // addDeathBlood returns.
    g.groundMarks.addDeathBlood([&](gfx::V3 offset) { return bonePoint(bone, offset); }, colour, deathRandom(g));
}

// The stains take the ground's light where they lie, the frame's lamps
// included.
void tickStains(Game& g) {
    // Stays empty when the terrain has no usable light; the stains are still ticked then.
    gfx::GroundLightFn lightAt;
    if (g.world.terrain.lightUsable())
        lightAt = [&g](float x, float y) { return gfx::terrainLightWithLamps(g.world.terrain, x, y, g.frameLights); };
    g.groundMarks.tick(lightAt);
}

float bodyHeadHeight(const Game&, const Actor& a) {
    const bool player = a.kind == kActorPlayer;
    // A player is measured as the fixed player body with monster index -1, any other actor by its
    // model's number and its own index.
    return bubble::headHeight(player ? kPlayerBody : bodyModelNumber(a.modelPath), player ? -1 : a.monsterIndex);
}

}  // namespace

void installDeathHooks(Game& game) {
    EffectSeams& fx = game.seams.fx;
    fx.blood = [](Game& g, gfx::V3 position, gfx::V3 angles) { g.blood.spawn(position, angles, deathRandom(g)); };
    fx.bloodAtBones = deathStains;
    fx.monsterDeathFx = [](Game& g, Actor& a) { g.monsterDeathFx(a); };
    fx.hitReaction = [](Game& g, Actor& a) { g.hitReaction(a); };
    fx.headHeight = bodyHeadHeight;
    fx.npcSoundFile = gfx::npcSoundFile;
    game.seams.actorSound = [](Game& g, Actor& a, int kind) { g.modelSound(a, kind); };
    game.seams.monsterTickFx = [](Game& g, Actor& a, float light) { g.monsterTickFx(a, light); };
    game.seams.decalTick = [](Game& g) { g.blood.tick(); };
    game.seams.ringTick = tickStains;
}

}  // namespace ovira::client
