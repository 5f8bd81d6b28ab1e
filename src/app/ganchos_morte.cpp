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

DeathStart startDeath(Game& g, Actor& victim, const DeathFacts& facts) {
    gfx::DeathInfo info;
    info.map = facts.map;
    info.cause = facts.skill;
    info.pos = facts.position;
    info.cellAttr = facts.attributes[0];
    info.cellAttrLeft = facts.attributes[1];
    info.cellAttrRight = facts.attributes[2];
    info.killerKnown = facts.killerKnown;
    info.heading = facts.angleToKiller;
    const gfx::DeathStart started = victim.dying.start(info, deathRandom(g));
    return {started.turn, started.facing, started.fall};
}

DeathStepResult stepDeath(Game& g, Actor& a) {
    DeathStepResult r;
    gfx::V3 pos = a.position();
    const gfx::DeathContext context{g.mapNumber, g.isPlayerLike(a) ? kPlayerBody : a.bodyId, a.isHero};
    const gfx::DeathStep step = a.dying.advance(pos, context, deathRandom(g));
    r.position = pos;
    r.sparks = step.sparks;
    r.effectsNow = step.finished;
    // A body that burst stays unseen while its motion runs on.
    r.started = a.dying.fade >= 1 && !a.exploded;
    r.fade = a.dying.vanished ? 0.0f : a.dying.alpha;
    r.gone = a.dying.vanished || gfx::removalCountdown(a.deathCount);
    return r;
}

// The stains of a bleeding body, near its blood bone.
void deathStains(Game& g, int32_t body, const BonePointFn& bonePoint, gfx::V3 light) {
    const int32_t bone = gfx::bloodBone(body);
    const float colour[3] = {light.x, light.y, light.z};
    g.groundMarks.addDeathBlood([&](gfx::V3 offset) { return bonePoint(bone, offset); }, colour, deathRandom(g));
}

// The stains take the ground's light where they lie, the frame's lamps
// included.
void tickStains(Game& g) {
    gfx::GroundLightFn lightAt;
    if (g.world.terrain.lightUsable())
        lightAt = [&g](float x, float y) { return gfx::terrainLightWithLamps(g.world.terrain, x, y, g.frameLights); };
    g.groundMarks.tick(lightAt);
}

float bodyHeadHeight(const Game&, const Actor& a) {
    const bool player = a.kind == kActorPlayer;
    return bubble::headHeight(player ? kPlayerBody : bodyModelNumber(a.modelPath), player ? -1 : a.monsterIndex);
}

}  // namespace

void installDeathHooks(Game& game) {
    EffectSeams& fx = game.seams.fx;
    fx.blood = [](Game& g, gfx::V3 position, gfx::V3 angles) { g.blood.spawn(position, angles, deathRandom(g)); };
    fx.bloodAtBones = deathStains;
    fx.deathStart = startDeath;
    fx.deathStep = stepDeath;
    fx.monsterDeathFx = [](Game& g, Actor& a) { g.monsterDeathFx(a); };
    fx.hitReaction = [](Game& g, Actor& a) { g.hitReaction(a); };
    fx.actorEventFx = [](Game& g, Actor& a, const ViewportObject& entry, bool isNew) {
        g.actorEventFx(a, entry, isNew);
    };
    fx.headHeight = bodyHeadHeight;
    fx.npcSoundFile = gfx::npcSoundFile;
    game.seams.actorSound = [](Game& g, Actor& a, int kind) { g.modelSound(a, kind); };
    game.seams.monsterTickFx = [](Game& g, Actor& a, float light) { g.monsterTickFx(a, light); };
    game.seams.decalTick = [](Game& g) { g.blood.tick(); };
    game.seams.ringTick = tickStains;
}

}  // namespace ovira::client
