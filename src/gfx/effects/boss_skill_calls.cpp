/*
 * Turns one step of a boss's action and frame into a list of effect, particle, joint and sound
 * calls. bossSkillCalls copies the saved once flag into the result, then the model type picks the
 * routine, which appends calls and may set or clear that flag. The caller has to store the flag
 * back before the next step, or a one-time attack would repeat on each step it covers. Both
 * routines build their calls through the add functions near the end.
 */
#include "gfx/effects/boss_skill_calls.h"

#include <cmath>

#include "gfx/effects/monster_steps.h"
#include "gfx/effects/skill_call_builders.h"

namespace ovira::gfx::monsterfx {

namespace {

constexpr int32_t kWingedBoss = 401;
constexpr int32_t kHornedBoss = 406;

// Folds a negative draw to its positive value, because % keeps the sign: -7 % 2 + 517 would give
// sound 516, while 7 gives 518. Without a source the draw is 0, which passes the 1 in 20 test.
int32_t bossDraw(const RandomSource& random) {
    const int32_t r = random ? random() : 0;
    return r < 0 ? -r : r;
}

At bossBone(const char* name, V3 offset = {}) {
    At at;
    at.boneName = name;
    at.offset = offset;
    return at;
}

// A glowing pair at one point of the winged boss: the owned glow (when the
// scale is given) and the plain sparkle.
void wingedGlow(const BossInput& in, BossResult& out, const At& at, int32_t sub, float glowScale, int32_t glowOwner,
                float sparkleScale) {
    const V3 p = in.pointOf(at);
    addParticleCall(in, out, 1707, sub, p, {1, 1, 1}, glowScale, glowOwner);
    addParticleCall(in, out, 1522, 21, p, {1, 1, 1}, sparkleScale, skillfx::kOwnerNone);
}

void wingedBoss(const BossInput& in, const RandomSource& random, BossResult& out) {
    // Action 6 ends the step here, so the hand, eye and back glows stop and the once flag stays as
    // it came. The flag isn't tested either, so the sparks and sound 521 are added on each step of
    // this action.
    if (in.action == 6) {
        skillfx::Call sparks;
        sparks.kind = skillfx::kCallMeshSparks;
        sparks.id = 313;
        sparks.sub = 0;
        out.calls.push_back(sparks);
        out.vanish = true;
        addSoundCall(out, 521);
        return;
    }
    wingedGlow(in, out, bossBone("Monster82_LHand", {5, 10, 5}), 3, 3.4f, skillfx::kOwnerActor, 2.5f);
    wingedGlow(in, out, bossBone("Monster82_RHand"), 4, 3.4f, skillfx::kOwnerActor, 2.5f);
    wingedGlow(in, out, bossBone("Monster82_Eye", {-20, -2, -10}), 0, 0.8f, skillfx::kOwnerNone, 0.8f);
    addParticleCall(in, out, 1522, 21, in.pointOf(bossBone("Monster82_Back")), {1, 1, 1}, 0.8f, skillfx::kOwnerNone);

    // The cry is picked by a draw of its own: the draw that lets it sound is
    // a multiple of 20, so it would always pick the first.
    if (bossDraw(random) % 20 == 0) addSoundCall(out, bossDraw(random) % 2 + 517);

    // Both attacks share one flag, so whichever fires first blocks the other until action 0 or 1
    // clears it.
    if (in.action == 3 && in.frame >= 8.4f && in.frame <= 10.2f && out.once == 0) {
        out.once = 1;
        const V3 hand = in.pointOf(bossBone("Monster82_RHand"));
        const V3 strikeAngle{-90, 0, in.angle.z};
        const V3 white{1, 1, 1};
        thunderCalls(out, strikeAngle, white, hand, in.angle, in.light);
        // The distance is measured flat from the right hand, not the body, and both limits are
        // exclusive: a player 300 and 400 away along the axes is at 500 and gets struck, one at
        // exactly 200 does not.
        for (const BossPlayer& p : in.nearbyPlayers) {
            const float d = std::hypot(p.position.x - hand.x, p.position.y - hand.y);
            if (d > 200.0f && d < 1100.0f) thunderCalls(out, strikeAngle, white, p.position, p.angle, white);
        }
        addSoundCall(out, 519);
    }
    if (in.action == 4 && in.frame >= 5.0f && in.frame <= 5.7f && out.once == 0) {
        out.once = 1;
        skillfx::Call sparks;
        sparks.kind = skillfx::kCallSparks;
        sparks.pos = in.pointOf(bossBone("Monster82_LHand", {80, 40, -25}));
        out.calls.push_back(sparks);
        addSoundCall(out, 520);
    }
    if (in.action == 0 || in.action == 1) out.once = 0;
}

void hornedBoss(const BossInput& in, const RandomSource& random, BossResult& out) {
    if (in.action == 3 && out.once == 0) {
        out.once = 1;
        addSoundCall(out, bossDraw(random) % 2 + 523);
    }
    if (in.action == 6 && out.once == 0) {
        out.once = 1;
        addSoundCall(out, 526);
    }
    if (in.action == 4) {
        if (out.once == 0) {
            out.once = 1;
            addEffectCall(out, 316, 0, in.position, in.angle, in.light, skillfx::kOwnerActor);
            addSoundCall(out, 525);
        }
        // These two lie outside the once test, so the hand glows on each step of action 4 while
        // effect 316 and its sound come once.
        const V3 p = in.pointOf(bossBone("Monster87_LeftHand", {0, 0, -10}));
        const V3 ember{0.9f, 0.2f, 0.1f};
        addParticleCall(in, out, 1707, 3, p, ember, 3.0f, skillfx::kOwnerActor);
        addParticleCall(in, out, 1522, 21, p, ember, 2.0f, skillfx::kOwnerNone);
    }
    if (in.action == 0 || in.action == 1) out.once = 0;
}

}  // namespace

// Without a resolver the bone name is ignored and the offset is added along the world axes, not
// turned by the boss's heading.
V3 BossInput::pointOf(const At& at) const { return pointResolver ? pointResolver(at) : position + at.offset; }

void addParticleCall(const BossInput& in, BossResult& out, int32_t id, int32_t sub, V3 point, V3 light, float scale,
                     int32_t ownerMode) {
    skillfx::Call c = skillfx::particleCall(id, sub, point, in.angle, light);
    c.ownerMode = ownerMode;
    c.scale = scale;
    out.calls.push_back(c);
}

void addEffectCall(BossResult& out, int32_t id, int32_t sub, V3 point, V3 angle, V3 light, int32_t ownerMode) {
    skillfx::pushEffectAt(out.calls, id, sub, point, angle, light, ownerMode);
}

void addSoundCall(BossResult& out, int32_t id) { skillfx::pushSound(out.calls, id); }

void thunderCalls(BossResult& out, V3 strikeAngle, V3 strikeLight, V3 point, V3 angle, V3 light) {
    addEffectCall(out, 1590, 2, point, strikeAngle, strikeLight, skillfx::kOwnerNone);
    skillfx::addJoint(out.calls, 1564, 6, point, point, strikeAngle, skillfx::kOwnerNone, 200);
    addEffectCall(out, 1502, 3, point, angle, light, skillfx::kOwnerNone);
}

void bossSkillCalls(const BossInput& in, const RandomSource& random, BossResult& out) {
    // Set before the routines run, since they test out.once and not in.once; other model types
    // hand the flag back unchanged.
    out.once = in.once;
    if (in.modelType == kWingedBoss) wingedBoss(in, random, out);
    else if (in.modelType == kHornedBoss) hornedBoss(in, random, out);
}

}  // namespace ovira::gfx::monsterfx
