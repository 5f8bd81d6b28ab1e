// How each particle type moves, grows, fades and follows its owner in one
// step, after the pool has counted its life down and moved it by its
// turned velocity. A rule may end the particle early.
#include <cmath>

#include "gfx/effects/particle_pool.h"

namespace ovira::gfx {

namespace {

// Holds the per-step behaviour of each particle type. particleStepRule switches on the type,
// handles the short cases in place and passes the larger families to a helper that switches again
// on the subtype. A rule works directly on the slot, taking wind, clock and bone lookups from the
// pool, and ground height, actor positions and added light from the environment. Many fades are
// recomputed from the remaining life, while others multiply the last value, so the life must
// already be counted down when a rule runs. Pairs without a case are left as they are.
constexpr float kDegrees = 3.14159265358979f / 180.0f;

void setLight(PoolParticle& p, float v) { p.setLight(v, v, v); }
// Neither this nor addLight clamps: a channel may pass 1 or fall below 0 here and is limited only
// when drawn.
void scaleLight(PoolParticle& p, float k) {
    for (float& c : p.light) c *= k;
}
void addLight(PoolParticle& p, float d) {
    for (float& c : p.light) c += d;
}

// A particle that ends here; the flare's life is marked spent as well.
void die(PoolParticle& p) {
    // Clearing `live` leaves the other fields in place and does not leave the calling rule, so
    // statements after die still run on the slot.
    p.live = 0;
    if (p.type == 1452) p.life = -1;
}

// Adds the velocity as it stands, without turning it by `angle`, on top of the move the pool has
// already made this step.
void secondMove(PoolParticle& p) { p.pos = p.pos + p.velocity; }

// The flares that drift with the wind and rise.
void drift(const ParticlePool& pool, PoolParticle& p, const RandomSource& random, float f) {
    // A draw of 0..2000 becomes a jitter of -0.4..0.4, to which the wind adds at most 1.7 either
    // way. With f = 4 the sideways step is thus at most 8.4 and the rise is 20; with f = 0.5 they
    // are 1.05 and 2.5. An empty random source gives a constant -0.4, not zero.
    p.pos.x += ((randomBelowF(random, 2001) - 1000) * 0.0004f + pool.wind[0]) * f;
    p.pos.y += ((randomBelowF(random, 2001) - 1000) * 0.0004f + pool.wind[1]) * f;
    p.pos.z += 5 * f;
}

bool ownerAt(const ParticleEnv& env, const PoolParticle& p, V3& out) {
    // The tests run left to right, so an empty callback is not called. `out` may be used only when
    // this returns true.
    return p.owner >= 0 && env.actorPosition && env.actorPosition(p.owner, out);
}

bool handAt(const ParticlePool& pool, const PoolParticle& p, V3 offset, V3& out) {
    // The lowest bit of the subtype picks the hand: subtypes 0 and 2 use hand 0, subtypes 1 and 3
    // use hand 1.
    return p.owner >= 0 && pool.handPosition && pool.handPosition(p.owner, p.subType & 1, offset, out);
}

// The circling flares and flames: around their origin on a phase kept in
// velocity.x.
void circle(PoolParticle& p, float radius) {
    // Life drops by one a step, so the angle falls 0.1 radian and a full turn takes about 63
    // steps. Particles with different velocity.x sit at different points of the same circle. x and
    // y are rebuilt from the origin, which discards any earlier move on those axes; the height is
    // left to the caller.
    const float t = (static_cast<float>(p.life) + p.velocity.x) * 0.1f;
    p.pos.x = p.origin.x + radius * std::sin(t);
    p.pos.y = p.origin.y - radius * std::cos(t);
}

void flareRule(const ParticlePool& pool, PoolParticle& p, const ParticleEnv& env, const RandomSource& random) {
    switch (p.subType) {
        case 0:
        case 8:
            drift(pool, p, random, 0.5f);
            // Size doubles as brightness, so the flare shrinks and dims together. Starting at 0.52
            // it reaches 0.12 after eight steps and 0.07 after the ninth, which ends it.
            p.scale -= 0.05f;
            setLight(p, p.scale);
            if (p.scale <= 0.1f) die(p);
            // Has to follow the grey setLight above, which would otherwise wipe out the warm tint.
            if (p.subType == 8) p.setLight(p.scale, p.scale * 0.5f, p.scale * 0.3f);
            break;
        case 2:
            drift(pool, p, random, 4);
            // Shrinks by a share instead of a fixed amount: from scale 1 the limit of 0.3 is
            // passed on the 24th step.
            p.scale *= 0.95f;
            setLight(p, p.scale);
            if (p.scale <= 0.3f) die(p);
            break;
        case 1:
        case 5:
            scaleLight(p, 0.9f);
            p.scale *= 0.95f;
            break;
        case 3: {
            scaleLight(p, 0.9f);
            p.scale *= 0.85f;
            // The height offset grows even while the owner cannot be found. The position is then
            // rebuilt from the owner, so ten steps lift the flare by 50 relative to the actor,
            // wherever the actor has gone.
            p.param += 5;
            V3 at;
            if (ownerAt(env, p, at)) p.pos = {at.x + 2, at.y - 2, at.z + p.param};
            break;
        }
        case 4: {
            V3 at;
            // `rotation` is the bone index here, so it must not be turned like an angle. Each step
            // starts again from the bone, and `param` carries the height gained so far, growing by
            // 5.7 to about 9.4 a step. Without an owner, a callback or a found bone the flare ends
            // at once.
            if (p.owner >= 0 && pool.bonePosition && pool.bonePosition(p.owner, static_cast<int>(p.rotation), at)) {
                p.pos = at;
                p.param += (randomBelowF(random, 40) + 60) * 0.095f;
                p.scale -= (randomBelowF(random, 400) + 400) * 0.0001f;
                p.pos.z += p.param;
                scaleLight(p, 0.7407407f);
            } else {
                die(p);
            }
            break;
        }
        case 6:
            p.pos.x += (randomBelowF(random, 2001) - 1000) * 0.0002f;
            p.pos.y += (randomBelowF(random, 2001) - 1000) * 0.0002f;
            p.pos.z += 2.5f;
            p.scale *= 0.95f;
            scaleLight(p, 0.95f);
            if (p.scale <= 0.1f) die(p);
            break;
        case 7:
            // The sine swings the rise between 5 and 15 a step, so the flare climbs unevenly but
            // does not sink through this line.
            p.pos.z += 10 + 5 * std::sin(static_cast<float>(pool.clockMs + p.life));
            p.rotation += 30;
            if (p.life < 10) scaleLight(p, 0.8333333f);
            if (p.scale <= 0.1f) die(p);
            break;
        default: break;
    }
}

void sparkRule(PoolParticle& p, const ParticleEnv& env) {
    // Full brightness at life 16, half at 8. Subtype 6 replaces this below with a constant 0.9.
    setLight(p, static_cast<float>(p.life) * 0.0625f);
    p.pos.z += p.param;
    // `param` is the vertical speed and this is its gravity, applied after the height has used the
    // old value. Subtypes 5 and 6 fall much more gently.
    p.param -= (p.subType == 5 || p.subType == 6) ? 0.3f : 2.0f;
    if (p.subType == 6) setLight(p, 0.9f);
    if (env.groundHeight) {
        const float ground = env.groundHeight(p.pos.x, p.pos.y);
        if (ground > p.pos.z) {
            // A bounce costs four extra steps of life, puts the spark on the ground and turns its
            // speed round at 60 percent. A speed of -8 becomes -10 through gravity above and then
            // +6 here.
            p.life -= 4;
            p.pos.z = ground;
            p.param *= -0.6f;
        }
    }
    secondMove(p);
    V3 at;
    if ((p.subType == 5 || p.subType == 6) && ownerAt(env, p, at)) {
        // Carries the spark along with its owner by adding what the actor moved since the last
        // step. With origin x 100 and the actor now at 103, the spark shifts by 3. The origin must
        // then be renewed, or the same distance would be added again next step.
        p.pos = p.pos - (p.origin - at);
        p.origin = at;
    }
}

void fireRule(PoolParticle& p) {
    const int sub = p.subType;
    switch (sub) {
        case 0:
        case 3:
            // Growth speeds up: `param` gains 0.02 a step and feeds both the size and, times 20,
            // the rise. Subtype 1 leaves `param` alone, so it climbs evenly and keeps its size.
            p.param += 0.02f;
            p.velocity = p.velocity * 1.05f;
            p.scale += p.param;
            p.pos.z += p.param * 20;
            setLight(p, static_cast<float>(p.life) * 0.2f);
            break;
        case 1:
            p.velocity = p.velocity * 1.05f;
            p.pos.z += p.param * 20;
            setLight(p, static_cast<float>(p.life) * 0.2f);
            break;
        case 2: setLight(p, static_cast<float>(p.life) * 0.2f); break;
        case 4:
            circle(p, 120);
            p.pos.z += p.param;
            p.scale -= 0.002f;
            break;
        case 5:
            p.pos.x += 20 * std::cos(p.angle.z);
            p.pos.y += 20 * std::sin(p.angle.z);
            p.pos.z += p.param;
            p.rotation += 1;
            break;
        case 6:
            p.rotation += 4;
            p.pos.z += p.param;
            break;
        case 7:
            p.velocity = p.velocity * 1.05f;
            setLight(p, static_cast<float>(p.life) * 0.2f);
            break;
        default: break;
    }
}

void smokeRule(PoolParticle& p) {
    const float life = static_cast<float>(p.life);
    switch (p.subType) {
        case 11:
            p.pos.z -= 1;
            // Computed from baseLight, not from the last light, so the colour stays true while it
            // fades: at life 50 it equals baseLight, at 25 it is half of it.
            for (int i = 0; i < 3; ++i) p.light[i] = p.baseLight[i] * life * 0.02f;
            p.velocity = p.velocity * 0.4f;
            p.scale += 0.05f;
            break;
        case 3: {
            const float k = life * 0.125f;
            p.setLight(0.8f * k, 0.8f * k, k);
            p.velocity = p.velocity * 0.4f;
            p.scale += 0.1f;
            break;
        }
        case 8:
            p.param += 0.02f;
            // For the last steps the smoke stops growing and moving and halves its light each
            // time. Light is life / 24 before that, so 0.25 at life 6 is followed by 0.125 at life
            // 5.
            if (p.life < 6) {
                scaleLight(p, 0.5f);
                p.velocity = {};
            } else {
                p.scale += p.param;
                p.pos.z += p.param * 20;
                setLight(p, life * 0.0416667f);
                p.velocity = p.velocity * 0.42f;
            }
            break;
        case 4: {
            const float k = life * 0.125f;
            p.setLight(0.4705882f * k, 0.3949020f * k, 0.3137255f * k);
            p.param += 0.2f;
            p.scale += 0.05f;
            p.pos.z += p.param;
            break;
        }
        case 21:
            setLight(p, life * 0.02f);
            // A falling `param` bends the path: while it is positive the smoke rises and moves
            // toward smaller x, and once it turns negative both directions reverse.
            p.param -= 0.1f;
            p.scale -= 0.01f;
            p.pos.x -= p.param * 0.2f;
            p.pos.z += p.param;
            break;
        case 0:
            setLight(p, life * 0.125f);
            p.param += 0.2f;
            p.scale += 0.05f;
            p.pos.z += p.param;
            break;
        default: break;
    }
}

void waterFlareRule(PoolParticle& p) {
    switch (p.subType) {
        case 0: case 3: case 6: case 4: {
            circle(p, 40);
            p.pos.z += p.param;
            const bool slow = p.subType == 4;
            p.scale -= slow ? 0.004f : 0.002f;
            // 0.909 is 1 / 1.1. Over the last 20 steps it brings the light down to about 15
            // percent, and over the 30 steps of subtype 4 to about 6 percent.
            if (p.life < (slow ? 31 : 21)) scaleLight(p, 0.9090909f);
            break;
        }
        case 5:
            circle(p, 40);
            p.pos.z -= p.param;
            // The centre itself travels. circle has already run, so this shift shows in the
            // position on the next step.
            p.origin.x += 2.5f;
            p.scale -= 0.002f;
            if (p.life < 21) scaleLight(p, 0.9090909f);
            break;
        case 2:
            p.pos.x = p.origin.x;
            p.pos.y = p.origin.y;
            // The integer division makes the climb go up in stages of ten steps: nothing from life
            // 60 to 51, one `param` a step from 50 to 41, two from 40 to 31. x and y are pinned to
            // the origin, so only the height changes.
            p.pos.z += static_cast<float>((60 - p.life) / 10) * p.param;
            p.scale -= 0.002f;
            if (p.life < 21) scaleLight(p, 0.9090909f);
            break;
        default: break;
    }
}

void dropRule(PoolParticle& p, const RandomSource& random) {
    switch (p.subType) {
        case 0:
        case 3: {
            p.frame += 1;
            // The two subtypes differ only in what sizes the jitter. With d = 1 a step moves x and
            // y by -25 to 22.5 and lifts z by 25 to 72.5, so the drop wanders sideways but keeps
            // rising.
            const float d = p.subType == 0 ? p.scale : p.param;
            p.pos.x += (randomBelowF(random, 20) - 10) * d * 2.5f;
            p.pos.y += (randomBelowF(random, 20) - 10) * d * 2.5f;
            p.pos.z += (randomBelowF(random, 20) + 10) * d * 2.5f;
            break;
        }
        case 1:
            p.frame += 1;
            p.pos.x += (randomBelowF(random, 30) - 15) * p.scale;
            p.pos.y += (randomBelowF(random, 30) - 15) * p.scale;
            p.pos.z += (randomBelowF(random, 20) + 10) * p.scale * 0.3f;
            p.scale += 0.002f;
            break;
        case 2:
            p.pos.z += (randomBelowF(random, 20) + 10) * 0.3f;
            p.scale += 0.005f;
            break;
        case 4:
            p.scale += 0.005f;
            p.pos.z += (randomBelowF(random, 20) + 10) * 0.3f;
            // 350 is an absolute height, not a distance from the start. The particle is held there
            // and its life is spent; `live` is not touched here.
            if (p.pos.z > 350) {
                p.pos.z = 350;
                p.life = 0;
            }
            break;
        default: break;
    }
}

void waterfallRule(PoolParticle& p, const RandomSource& random) {
    switch (p.subType) {
        case 0:
        case 5:
            p.scale -= 0.005f;
            // A change of velocity made here first counts in the next step's move, since this
            // step's move is already done.
            p.velocity.z += 0.1f;
            break;
        case 3:
            p.scale -= 0.005f;
            p.rotation += 4;
            p.velocity.z += 0.1f;
            break;
        case 2:
            if (p.scale < 1) p.scale += 0.1f;
            p.pos.x += randomBelowF(random, 10) - 5;
            p.pos.y += randomBelowF(random, 10) - 5;
            p.velocity.z -= 1;
            break;
        case 1:
            p.scale += 0.1f;
            p.pos.x += randomBelowF(random, 10) - 5;
            p.pos.y += randomBelowF(random, 10) - 5;
            break;
        default: break;
    }
    // Shared by all subtypes, including those without a case above. The light swells by a tenth
    // per step while life is over 20, holds from 20 down to 8 and fades after that. A light of 0.5
    // at life 25 reaches about 0.73 once life 21 is done.
    if (p.life < 8) scaleLight(p, 0.8333333f);
    if (p.life > 20) scaleLight(p, 1.1f);
}

}  // namespace

// Expects a live slot whose life and position are already updated for this step. It may clear
// `live` or lower `life`, so the caller has to look at both again afterwards.
void particleStepRule(ParticlePool& pool, PoolParticle& p, const ParticleEnv& env, const RandomSource& random) {
    const float life = static_cast<float>(p.life);
    const int sub = p.subType;
    switch (p.type) {
        case 103:
        case 104:
            p.scale += sub == 1 ? p.param : 0.03f;
            // A light of 1 is black after 20 steps and goes negative from there, which the clamp
            // at drawing hides.
            addLight(p, -0.05f);
            break;
        case 1452: flareRule(pool, p, env, random); break;
        case 1477: sparkRule(p, env); break;
        case 1478:
            if (sub == 0) {
                p.scale -= 0.5f;
                if (p.scale < 0.2f) die(p);
            } else if (sub == 1) {
                p.scale -= 2;
                if (p.scale < 0.2f) die(p);
            } else if (sub == 2) {
                setLight(p, life * 0.2f);
                p.scale += 0.05f;
                // Advances the origin by the unturned velocity and puts the particle on it, so the
                // turned move already made by the pool has no effect on this subtype.
                p.origin = p.origin + p.velocity;
                p.pos = p.origin;
            } else if (sub == 3) {
                p.scale *= 0.8f;
            } else if (sub == 5) {
                p.scale *= 0.9f;
                scaleLight(p, 0.9708738f);
            }
            break;
        case 1482:
            p.rotation += p.param;
            if (sub == 1) {
                setLight(p, life * 0.06666667f);
                p.scale += 0.1f;
            }
            break;
        case 1493: {
            const float k = life * 0.1f;
            p.rotation = static_cast<float>(pool.clockMs % 1000) * 0.001f;
            const float rgb[3] = {0.5f * k, k, 0.8f * k};
            // Every subtype lights its surroundings, with (0.5, 1, 0.8) at life 10 and dimming in
            // step with life. Only subtype 2 also takes that colour for its own sprite.
            if (env.addLight) env.addLight(p.pos, rgb, 3);
            if (sub == 2) {
                p.scale += 0.1f;
                p.setLight(rgb[0], rgb[1], rgb[2]);
                V3 at;
                if (ownerAt(env, p, at)) p.pos = {at.x, at.y, at.z + 80};
            }
            break;
        }
        case 1497:
            p.param += 0.004f;
            if (sub == 0) p.scale -= 0.04f;
            if (sub == 8) {
                p.rotation += 5;
                p.scale *= 0.95f;
            }
            if (sub == 5) {
                p.scale -= 0.04f;
                p.rotation += 5;
            }
            if (sub == 1) {
                p.scale += p.param;
                p.velocity = p.velocity * 0.98f;
            }
            p.pos.z += p.param * 10;
            // Six steps per animation cell: life 23 to 18 shows cell 0, 17 to 12 cell 1, 11 to 6
            // cell 2 and the rest cell 3.
            p.frame = (23 - p.life) / 6;
            break;
        case 1498: fireRule(p); break;
        case 1499:
            p.param += 0.004f;
            p.scale += sub == 11 ? 0.04f : -0.04f;
            p.pos.z += p.param * 10;
            p.frame = (23 - p.life) / 6;
            break;
        case 1502:
            if (sub == 1 || sub == 2 || sub == 3 || sub == 5) {
                // The equality makes this a single push in the particle's lifetime, as life passes
                // 10. velocity.y is in the particle's own frame, so the kick follows its angle.
                if (p.life == 10 && (sub == 1 || sub == 5)) {
                    p.velocity.y += 6.4f;
                    if (sub == 1) {
                        p.scale -= 0.15f;
                    } else {
                        p.scale *= 0.8f;
                    }
                }
                // A fresh random angle each step makes the sprite flicker instead of spin.
                p.rotation = randomBelowF(random, 360);
                if (sub != 3) addLight(p, -0.05f);
            }
            break;
        case 1517:
            // Two steps per cell, from cell 0 at life 20 to cell 9 at life 2 and 1.
            p.frame = (20 - p.life) / 2;
            if (sub != 1 && env.addLight) {
                const float k = life * 0.05f;
                const float rgb[3] = {0.5f * k, 0.3f * k, 0.1f * k};
                env.addLight(p.pos, rgb, 4);
            }
            break;
        case 1522: smokeRule(p); break;
        case 1523:
        case 1526:
            setLight(p, life * 0.03125f);
            p.scale += 0.08f;
            secondMove(p);
            p.velocity = p.velocity * 0.9f;
            if (sub != 5 && env.groundHeight) {
                const float h = env.spriteHeight ? env.spriteHeight(p.type) : 0.0f;
                // Raises the centre by half the drawn height so the lower edge rests on the
                // ground: a 64 pixel texture at scale 0.5 sits 16 up. Growth and move come first
                // because both the size and the ground point are read here. With no known height
                // the centre itself lies on the ground.
                p.pos.z = env.groundHeight(p.pos.x, p.pos.y) + h * p.scale * 0.5f;
            }
            break;
        case 1533: {
            V3 at;
            if (sub == 99) {
                if (ownerAt(env, p, at)) p.pos = {at.x, at.y, at.z + 50};
                p.rotation -= 1;
                break;
            }
            // Half a sine wave over life: zero at 36, the peak of 5 at 18, zero again at the end.
            // Subtypes from 2 up replace it with a lower peak of 3.75 and spin.
            p.scale = 5 * std::sin(life * 5 * kDegrees);
            if (sub >= 2) {
                p.rotation -= 12;
                p.scale = 3.75f * std::sin(life * 5 * kDegrees);
            }
            if (handAt(pool, p, {0, 0, 0}, at)) p.pos = at;
            break;
        }
        case 1534: {
            p.scale = 3 * std::sin(life * 10 * kDegrees);
            V3 at;
            // The offset is given in the bone's frame, so the sprite swings with the hand. If the
            // lookup fails it stays where the pool moved it.
            if (handAt(pool, p, {0, -120, 0}, at)) p.pos = at;
            break;
        }
        case 1536:
            // Uses `param` before it advances. From 0 at life 15 it gains 0, 6, 12, 18, 24 and 30
            // degrees and so reaches the cap of 90 at life 10; the scale goes from 1.5 to 4.5 and
            // stays there.
            p.scale = 1.5f + 3 * std::sin(p.param * kDegrees);
            p.param = std::min(90.0f, p.param + (15 - life) * 6);
            if (p.life < 6) scaleLight(p, 0.5f);
            break;
        case 1543: dropRule(p, random); break;
        case 1551: waterFlareRule(p); break;
        case 1570:
        case 1695:
            secondMove(p);
            p.velocity.x *= 0.95f;
            p.velocity.y *= 0.95f;
            p.velocity.z += 0.6f;
            // The draw of 0..3 less 2 gives -2..1, a shake with a slight lean toward the negative
            // side.
            p.pos.x += randomBelowF(random, 4) - 2;
            p.pos.y += randomBelowF(random, 4) - 2;
            p.pos.z += (randomBelowF(random, 4) - 2) * 0.8f;
            p.scale += 0.05f;
            setLight(p, life * (p.type == 1570 ? 0.02f : 0.04f));
            p.rotation += randomBelowF(random, 2) + 1;
            break;
        case 1694:
            secondMove(p);
            p.velocity.x *= 0.95f;
            p.velocity.y *= 0.95f;
            setLight(p, life * 0.1f);
            p.velocity.z += 0.3f;
            p.scale += sub == 0 ? 0.07f : 0.09f;
            break;
        case 1696:
            p.param += 0.004f;
            p.scale -= 0.02f;
            p.pos.z += p.param * 10;
            p.frame = (23 - p.life) / 6;
            if (sub == 1) setLight(p, life * 0.1f);
            break;
        case 1707: {
            V3 at;
            if ((sub == 3 || sub == 4) && p.owner >= 0 && pool.namedBonePosition &&
                pool.namedBonePosition(p.owner, sub == 3 ? "Monster82_LHand" : "Monster82_RHand", at)) {
                // Shrinks faster the farther the particle is from the hand bone: at a distance of
                // 100 it loses 0.3 on top of the usual 0.02. The max below keeps the size from
                // going negative.
                p.scale -= length(p.pos - at) * 0.003f;
            }
            p.scale = std::max(p.scale - 0.02f, 0.0f);
            p.velocity.x *= 0.95f;
            p.velocity.y *= 0.95f;
            p.pos.z += 1;
            setLight(p, life * 0.04f);
            break;
        }
        case 1715: waterfallRule(p, random); break;
        default: break;
    }
}

}  // namespace ovira::gfx
