// The steps of the joints that sweep, orbit or build their tail in the
// rule itself: flares around an actor and the fire wheels, the rings around
// a moving effect and the homing fireballs, the storm and the aura, and the
// arcs and flame rings on an actor's bone.
#include <cmath>

#include "gfx/effects/joint_rules.h"

namespace ovira::gfx::effects::jointrules {

namespace {

// The fire wheel rising from a point: three turns a step, slowing, then
// bursting (sub-types 5 and 6) and climbing.
void wheelPasses(Joint& j, const joints::JointEnv& env) {
    for (int pass = 0; pass < 3; ++pass) {
        j.angle.z += 10;
        const M4 m = anglesToMatrix(j.angle);
        j.head = j.origin + rotate(m, j.spin);
        JointList::advanceTail(j, m);
        // The low byte of aux is the wheel's clock. It stands at 0 while spin.y loses 5% a pass:
        // from 100 that takes 45 passes, or 15 steps, to fall under 10 and flip to -10.
        const int32_t c = j.aux & 0xFF;
        if (c == 0) {
            j.spin.y *= 0.95f;
            if (j.spin.y < 10) j.spin.y = -10;
        } else if (c > 40) {
            j.spin.y -= 20;
            j.angle.z -= 5;
            j.width += 15;
        }
        // While spin.y is not negative the clock holds; after that every pass moves it on. New
        // counts below 20 pin spin.y at -30 and width at 40, later ones lift the origin by 5.
        if (j.spin.y >= 0) continue;
        // The burst comes at count 40, and storing 41 keeps the next pass from bursting again.
        // Sub-type 7 takes the other branch and reaches 41 with the same lift but no burst.
        if (c == 40 && j.sub <= 6 && env.spawnEffect) {
            const float rgb[3] = {j.color.x, j.color.y, j.color.z};
            env.spawnEffect(1706, 3, j.origin, j.angle, rgb);
            j.aux = 41;
            j.origin.z += 5;
        } else {
            j.aux = (c + 1) & 0xFF;
            if (j.aux < 20) {
                j.spin.y = -30;
                j.width = 40;
            } else {
                j.origin.z += 5;
            }
        }
    }
    if (j.life < 10) {
        fade(j, 0.8333333f);
        j.width -= 5;
    }
}

// The flare that wanders around its goal, then strikes the actor.
void wanderThenStrike(int slot, Joint& j, const joints::JointEnv& env) {
    V3 p;
    if (!targetAt(j, env, p)) {
        j.target = -1;
        return;
    }
    if (env.actorAltPos) {
        V3 alt;
        if (env.actorAltPos(j.target, alt)) p = alt;
    }
    j.width = static_cast<float>(j.life) * 3;
    // noiseDir gives unit vectors, so at life 20 or more the head stays 300 from targetPos. At
    // life 15 it is halfway to the actor, and from life 10 down it sits on the actor.
    const float t = std::clamp(static_cast<float>(j.life - 10) * 0.1f, 0.0f, 1.0f);
    const V3 d = noiseDirWide(int64_t{slot} * 17721 + env.step, 1.4);
    j.head = (j.targetPos + d * 300) * t + p * (1 - t);
}

// Heading change between two angles along the shorter arc.
float turnedBy(float before, float after) {
    // Whole turns are taken out first, then the shorter way round is chosen: 350 to 10 differs by
    // 340, which gives min(340, 20) = 20.
    const float d = std::fmod(std::abs(after - before), 360.0f);
    return std::min(d, 360 - d);
}

// The homing fireballs: rise and turn first, then home on the goal, slowing
// for a sharp turn close to it.
void homeIn(Joint& j, const joints::JointEnv& env) {
    const bool onActor = j.sub == 6;
    V3 actor;
    if (onActor && !targetAt(j, env, actor)) {
        j.live = false;
        return;
    }
    // Sub-type 6 already homes while it rises; sub-type 5 just turns and climbs until its life is
    // below 25.
    const int32_t rising = onActor ? 30 : 25;
    bool homing = true;
    if (j.life >= rising) {
        j.angle.z -= 10;
        j.head.z += 2.5f;
        homing = onActor;
    }
    if (homing) {
        j.speed = std::min(j.speed + 5, 30.0f);
        const V3 goal = onActor ? actor + V3{0, 0, 150} : j.targetPos;
        // Read after the fixed turn of 10 above, so that the brake below measures the homing turn
        // alone.
        const float heading = j.angle.z;
        const float distance = turnTowards(j.head, j.angle, goal, j.speed);
        // The brake outweighs the 5 gained each step: at 30, a sharp turn within 70 of the goal
        // leaves 20, and the next step moves on with 25.
        if (distance <= 70 && turnedBy(heading, j.angle.z) > 20 && j.speed >= 20) j.speed -= 10;
    }
    if (j.life < (onActor ? 15 : 10)) greyFade(j, 0.8333333f);
}

// The rings around a moving effect: three turns a step about the line the
// effect travels.
void ringAroundEffect(Joint& j, const joints::JointEnv& env, const M4& facing) {
    V3 p, q;
    if (j.target < 0 || !j.ownerIsEffect || !env.effectPos || !env.effectPos(j.target, p, q)) {
        // The effect is gone: the ring is flung up and ends.
        j.life = -1;
        j.head = j.targetPos + V3{0, 0, 50};
        return;
    }
    j.targetPos = q;
    // Walking from q to p in thirds spreads the three cross-sections over the effect's whole move,
    // with the last pass centred on p.
    const V3 step = (p - q) * (1.0f / 3.0f);
    V3 a;
    if (!env.effectDir || !env.effectDir(j.target, a)) a = {};
    // Here speed is an angle, not a pace: at speed 90, with no turn from the effect, the passes
    // stand at 30, 60 and 90 degrees.
    a.y = j.speed - 90 + a.y + 30;
    for (int pass = 0; pass < 3; ++pass) {
        j.targetPos += step;
        j.head = j.targetPos + rotate(anglesToMatrix(a), j.spin);
        // With variant 0 the tail takes no more cross-sections once it is full; other variants go
        // on feeding it, though the head turns in both cases.
        if (j.segments < j.maxPoints - 1 || j.variant != 0) JointList::advanceTail(j, facing);
        a.y += 30;
    }
    if (j.life < 15) fade(j, 0.6666667f);
}

// The flame ring on one bone of the actor, rebuilt whole every step.
void flameRing(Joint& j, const joints::JointEnv& env) {
    M4 world, bone;
    // A failed bone lookup alone does not end the ring: it keeps its last shape for this step as
    // long as its actor can still be found.
    if (j.target < 0 || j.ownerIsEffect || !env.boneMatrix || !env.boneMatrix(j.target, j.counter, world, bone)) {
        V3 at;
        if (j.target < 0 || j.ownerIsEffect || !targetAt(j, env, at)) j.live = false;
        return;
    }
    j.origin = transformPoint(world, {0, 20, 0});
    j.head = j.origin;
    j.segments = 0;
    // The ring gains one point a step through the increment at the end, and this cap holds it to
    // aux points.
    j.maxPoints = std::min(j.maxPoints, j.aux);
    // targetPos is not a place here: x is the flame's radius, y the running angle and z the angle
    // each rebuild starts from. x is not reset, so it goes on shrinking from step to step.
    j.targetPos.y = j.targetPos.z;
    // A copy, so that the bend added per point when param is -1 starts afresh with each rebuild.
    V3 s = j.spin;
    const float turn = (j.sub & 1) != 0 ? 40.0f : -40.0f;
    for (int32_t k = 0; k < j.maxPoints; ++k) {
        j.origin += rotate(bone, s);
        j.targetPos.y += turn;
        j.head = j.origin + rotate(anglesToMatrix({j.targetPos.y, 0, 0}), {0, 0, j.targetPos.x});
        JointList::advanceTail(j, bone);
        j.targetPos.x -= 0.15f;
        if (j.param == -1) s.y -= 0.1f;
        if (k % 2 == 0 && env.addSprite) {
            joints::SpriteCall sprite;
            sprite.texture = 1551;
            sprite.pos = j.origin;
            sprite.size = 0.5f * j.color.x;
            sprite.color[0] = j.color.x;
            sprite.color[1] = j.color.y;
            sprite.color[2] = j.color.z;
            env.addSprite(sprite);
        }
    }
    j.maxPoints += 1;
    if (j.life < 7) fade(j, 0.6666667f);
}

}  // namespace

// Sub-types 0, 1, 3 and 4 end as soon as their actor cannot be found, and 3 does nothing else
// here. The others take a new head from the noise each step instead of adding to the old one.
void tickOrbit(int slot, Joint& j, const joints::JointEnv& env) {
    switch (j.sub) {
        case 0: case 1: case 3: case 4: break;
        case 2: wanderThenStrike(slot, j, env); return;
        case 5: case 6: case 7: wheelPasses(j, env); return;
        default: return;
    }
    V3 actor;
    if (!targetAt(j, env, actor)) {
        j.life = 0;
        j.live = false;
        return;
    }
    if (j.sub == 3) return;
    const V3 centre = actor + V3{0, 0, 10};
    if (j.sub == 1) {
        j.targetPos = centre;
    } else {
        // The two shifts carry the whole tail along by the actor's move; targetPos has to change
        // between them. Sub-type 1 skips this and leaves its tail behind.
        shiftTail(j, -j.targetPos);
        j.targetPos = centre;
        shiftTail(j, j.targetPos);
    }
    // Odd slots run forwards through the noise and even ones backwards, and the stride keeps
    // neighbours far apart, so flares on one actor do not move as one.
    const int64_t n = ((slot & 1) != 0 ? int64_t{env.step} : -int64_t{env.step}) + int64_t{slot} * 53731;
    if (j.sub == 1) {
        const V3 d = noiseDir(n, 0.024f, 0.03065f, 0.05565f);
        j.head = j.targetPos + V3{70 * d.x, 70 * d.y, 140 * d.z};
        j.color.x = j.color.y = 0.2f;
        j.color.z = 0.4f + 0.2f * static_cast<float>(std::sin(static_cast<double>(n + 11111) * 0.05565f));
    } else {
        const V3 d = noiseDir(n, 0.048f, 0.0613f, 0.1113f);
        // With the 10 in centre, the height stays between 0 and 240 above the actor's position.
        j.head = j.targetPos + V3{80 * d.x, 80 * d.y, 120 * d.z + 110};
    }
}

// Sub-types that break out of the switch (5, 6 and 12) go on to light their surroundings; the rest
// return from their own case.
void tickFlareRing(JointList& list, Joint& j, const joints::JointEnv& env) {
    switch (j.sub) {
        case 0: case 1: case 2: case 3: ringAroundEffect(j, env, anglesToMatrix(j.angle)); return;
        case 5: case 6: homeIn(j, env); break;
        case 7:
            j.head.x = j.origin.x + j.spin.x * std::sin(static_cast<float>(j.life) * 0.4f);
            j.head.y = j.origin.y;
            j.head.z += j.speed;
            j.speed -= 0.1f;
            j.spin.x -= 0.1f;
            if (j.life < 15) fade(j, 0.8333333f);
            return;
        case 8: case 9: {
            V3 at;
            if (!targetAt(j, env, at)) {
                j.live = false;
                return;
            }
            j.head = {at.x, at.y, j.sub == 8 ? 300.0f : at.z + static_cast<float>(j.counter)};
            return;
        }
        case 12: {
            V3 p, q;
            // p and q go unused: the lookup only tells whether the effect is still there.
            if (j.target < 0 || !j.ownerIsEffect || !env.effectPos || !env.effectPos(j.target, p, q)) {
                j.live = false;
                return;
            }
            if (j.life < 15) fade(j, 0.8333333f);
            break;
        }
        default: return;
    }
    // homeIn may just have ended the joint, and an ended one must cast no light.
    if (!j.live) return;
    const float light = static_cast<float>((list.next() & 3) + 8) * 0.03f;
    const float rgb[3] = {0.4f * light, light, 0.8f * light};
    if (env.addLight) env.addLight(j.head, rgb, 2);
}

void tickStorm(JointList& list, Joint& j, const joints::JointEnv& env) {
    if (j.sub == 1) {
        j.width -= 1;
        // An effect's trail starts at the effect and stays on it; an
        // actor's rides a little above its feet.
        V3 at;
        if (followedAt(j, env, at)) j.head = j.ownerIsEffect ? at : at + V3{0, 0, 100};
        if (j.life < 15) fade(j, 0.7692308f);
        return;
    }
    if (j.sub != 0) return;
    const bool ownHit = j.target >= 0 && j.target == env.heroId;
    // Eight passes of 11 degrees sweep 88 degrees a step at radius 180, so a full circle takes a
    // little over four steps.
    for (int pass = 0; pass < 8; ++pass) {
        if (j.segments < j.maxPoints - 1) {
            const V3 before = j.head;
            j.head = j.targetPos + rotate(anglesToMatrix(j.spin), {0, -180, 0});
            JointList::advanceTail(j, anglesToMatrix(j.angle));
            j.spin.z -= 11;
            // Drawn before the hook is tested, so the random sequence does not depend on whether
            // particles are wired up.
            const bool spark = (list.next() & 1) == 0;
            if (spark && env.createParticle) {
                const float rgb[3] = {j.color.x, j.color.y, j.color.z};
                env.createParticle(1497, j.head, j.angle, rgb, 0, 1, -1);
            }
            // Two small bolts from where the sweep was to where it is.
            for (int bolt = 0; bolt < 2; ++bolt) {
                JointSpec child;
                child.kind = 1556;
                child.sub = 3;
                child.owner = -1;
                child.pos = before;
                child.targetPos = j.head;
                child.angle = j.angle;
                child.param1 = 5;
                child.param2 = 10;
                child.timeMs = env.timeMs;
                child.width = static_cast<float>(bolt == 0 ? list.next() % 10 + 5 : (list.next() & 7) + 4);
                list.create(child);
            }
        }
        // Only the local player's own storm reports hits, at most twice a step, and it goes on
        // doing so after the tail is full.
        if (ownHit && j.life > 18 && (pass == 0 || pass == 5)) {
            // Over the siege ground the storm stops and dies down early.
            if (env.attrBit8At && env.attrBit8At(j.head)) {
                j.speed = 0;
                // Life 30 becomes 6, which ends the hits and lets the fade below start in this
                // same step.
                j.life = static_cast<int32_t>(static_cast<float>(j.life) * 0.2f);
                break;
            }
            if (env.areaHit) env.areaHit(j.variant, j.head, 150, j.aux, j.param, 0);
        }
    }
    // Until the last ten steps brightness is life / 30: full at 30, half at 15.
    if (j.life < 10) greyFade(j, 0.6666667f);
    else j.color = V3{1, 1, 1} * (static_cast<float>(j.life) * 0.033333335f);
}

void tickArc(Joint& j, const joints::JointEnv& env) {
    if (j.sub >= 5 && j.sub <= 7) {
        flameRing(j, env);
        return;
    }
    if (j.segments < j.maxPoints - 1 && j.sub >= 0 && j.sub <= 4) {
        // For sub-types 1 to 4 aux is a delay in steps before the arc starts to grow; sub-type 0
        // ignores it.
        if (j.sub != 0 && j.aux >= 1) {
            j.aux -= 1;
        } else {
            const bool down = j.sub == 2 || j.sub == 4;
            const bool inward = j.sub == 3 || j.sub == 4;
            // Growth quickens: a counter of 2 adds one cross-section, then 4 adds three and 6 adds
            // five.
            for (int32_t k = 1; k < j.counter; ++k) {
                const M4 m = anglesToMatrix(j.angle);
                JointList::advanceTail(j, m);
                j.origin += rotate(m, {0, j.speed, 0});
                if (j.sub == 0) {
                    j.head = j.origin;
                } else {
                    j.targetPos.y += down ? -20.0f : 20.0f;
                    const V3 o = rotate(anglesToMatrix({0, j.targetPos.y, j.angle.z}), {0, 0, j.targetPos.x});
                    // Sub-types 3 and 4 take the opposite side of the axis from 1 and 2, and the
                    // shrinking radius winds each strand in towards it.
                    j.head = inward ? j.origin - o : j.origin + o;
                    j.targetPos.x -= 2.5f;
                }
                j.speed -= 2;
            }
            j.counter += 2;
        }
    }
    if (j.life < 10) fade(j, 0.7692308f);
}

}  // namespace ovira::gfx::effects::jointrules
