/*
 * Runs a pool of sprite particles held in reusable slots. A request is first mapped to a type and
 * sub-type the pool can start, then checked, placed in the first slot that is not live, reset, and
 * given its starting state by type. Each tick ages a particle, moves it by its velocity turned
 * through its angle, and passes it to the step rule. Drawing reads the live slots without changing
 * them. Type numbers tie the parts together: the same number selects the accepted sub-types, the
 * starting state, the texture and the sprite layout, so a new type needs an entry in several
 * switches.
 */
#include "gfx/effects/particle_pool.h"

#include <algorithm>
#include <cmath>

namespace ovira::gfx {

namespace {

V3 turned(V3 angles, V3 v) { return rotate(anglesToMatrix(angles), v); }

// A slow drift sideways and up from where it started.
void floatAway(PoolParticle& p, const RandomSource& random) {
    // Draws of 0 and 9 give sideways speeds of -2 and 1.6, and upward speeds of 1 and 2.8. The two
    // locals keep the sideways draw first.
    const float vx = (randomBelowF(random, 10) - 5) * 0.4f;
    const float vz = (randomBelowF(random, 10) + 5) * 0.2f;
    p.velocity = {vx, 0, vz};
    p.origin = p.pos;
}

// The starting state by type, after the common reset; s is the scale the
// caller asked for.
void startState(ParticlePool& pool, PoolParticle& p, float s, float givenRed, const RandomSource& random,
                const V3* target) {
    const int sub = p.subType;
    // A helper rather than a value drawn up front: the rotation takes its draw at the point of
    // each call, so moving a call changes which draw the other fields receive.
    auto randRotation = [&] { p.rotation = randomBelowF(random, 360); };
    // Whatever a case leaves alone keeps the value from create: the caller's scale, angle and
    // light, and a life of 2 steps.
    switch (p.type) {
        case 103:
        case 104:
            p.life = 20;
            p.scale = (randomBelowF(random, 6) + 8) * 0.1f;
            // Type 104 is scattered whatever its sub-type, type 103 only as sub-type 1.
            if (p.type == 104 || sub == 1) {
                p.pos.x += randomBelowF(random, 10) - 5;
                p.pos.y += randomBelowF(random, 10) - 5;
                p.pos.z += randomBelowF(random, 10) - 5;
            }
            if (sub == 1) {
                // This replaces the scale drawn above, but that draw has still been used.
                p.scale = s;
                p.velocity.y = 1;
                p.param = randomBelowF(random, 100) * 0.001f;
            }
            break;
        case 1452:
            switch (sub) {
                case 0: case 2: case 6: case 7: case 8:
                    // Sub-type 7 lives longer and is smaller than its neighbours: a draw of 4
                    // gives 34 steps against 14, and its scale starts at 0.30 of s where theirs
                    // starts at 0.50.
                    p.life = randomBelow(random, 10) + (sub == 7 ? 30 : 10);
                    p.scale = (sub == 7 ? randomBelowF(random, 15) + 30 : randomBelowF(random, 50) + 50) * s * 0.01f;
                    break;
                case 1: p.life = 50; break;
                case 3: p.life = 10; break;
                case 4:
                    p.life = 10;
                    // The scale argument carries a bone number for this sub-type, so the size
                    // cannot come from it and is fixed at 2.
                    p.rotation = s;  // the bone it follows
                    p.param = 0;
                    p.scale = 2;
                    break;
                case 5: p.life = 25; break;
                default: break;
            }
            break;
        case 1477: {
            p.scale = (randomBelowF(random, 4) + 4) * 0.1f;
            // These three leave early, so they keep the caller's angle and take no drawn speed.
            // Sub-type 7 adds s to the drawn scale, while 1 and 5 ignore s.
            if (sub == 1 || sub == 5 || sub == 7) {
                p.life = randomBelow(random, 8) + 8;
                if (sub == 7) p.scale += s;
                break;
            }
            p.life = randomBelow(random, 16) + 24;
            p.angle.z = randomBelowF(random, 360);
            p.param = randomBelowF(random, 16) + 6;
            float speed = (randomBelowF(random, 20) + 20) * 0.1f;
            // The drawn speed runs from 2 up to 3.9 for draws 0 to 19. Sub-type 2 triples it, and
            // sub-type 4 multiplies it by ten.
            if (sub == 2) {
                p.scale *= 2;
                speed *= 3;
            } else if (sub == 4) {
                p.scale *= 3;
                speed *= 10;
            } else if (sub == 6) {
                // Sub-type 6 overwrites the life, scale, param and speed set above with values of
                // its own, yet the earlier draws stay used. It is drawn with the texture of type
                // 1478 but keeps the rules of type 1477.
                p.life = randomBelow(random, 4) + 4;
                p.scale = s;
                p.param = 0;
                p.texType = 1478;
                speed = (randomBelowF(random, 20) + 20) * 0.2f;
            }
            p.velocity = turned(p.angle, {0, speed, 0});
            break;
        }
        case 1478:
            // Sub-types 0 and 1 set no life here and so keep the 2 steps from create.
            if (sub == 1) {
                p.angle.x = randomBelowF(random, 360);
                p.angle.y = randomBelowF(random, 360);
                p.angle.z = randomBelowF(random, 360);
                p.velocity = turned(p.angle, {0, -50, 0});
            } else if (sub == 2) {
                // The angle is cleared because tick turns the velocity through it, which would
                // send the particle away from the target.
                p.angle = {};
                p.life = 15;
                // One tenth of the way to the target per step: a target 100 units off gives a
                // speed of 10. Without a target the reset velocity stays.
                if (target) p.velocity = (*target - p.pos) * 0.1f;
            } else if (sub == 3) {
                p.life = 5;
            } else if (sub == 5) {
                p.life = 10;
                p.angle = {0, 0, p.angle.z};
                p.velocity = turned(p.angle, {-(randomBelowF(random, 2) + 2), 0, 0});
            }
            break;
        case 1482:
            p.param = 20;
            // The drawn factor runs from 0.6 to 1.3 and multiplies the caller's scale, for both
            // sub-types.
            p.scale = (randomBelowF(random, 8) + 6) * s * 0.1f;
            randRotation();
            if (sub == 1) {
                p.life = 10;
                p.setLight(0.5f, 0.5f, 0.5f);
            }
            break;
        case 1493:
            // Sub-type 4 leaves before the light is raised, so it keeps the caller's colour and
            // the default life.
            if (sub == 4) {
                p.scale = 0.25f;
                break;
            }
            // The sum may pass 1, as 0.8 becomes 1.3. The stored value is kept, and collectSprites
            // limits it to 1 only for drawing.
            for (float& c : p.light) c += 0.5f;
            if (sub == 0) p.scale = 0.15f;
            if (sub == 1) {
                p.life = 10;
                p.scale = 0;
            }
            if (sub == 2) {
                p.life = 20;
                p.scale = 1;
            }
            // With one step of life the particle ends in the very next tick, so it can be drawn
            // only before that tick.
            if (sub == 3) p.life = 1;
            break;
        case 1497:
            p.life = 24;
            p.velocity = {0, -(randomBelowF(random, 16) + 32) * 0.1f, 0};
            // The four scale lines cover exactly the sub-types that accepts lets through. Sub-type
            // 0 ignores s and draws 1.28 to 1.91, 5 multiplies that by s, 8 takes s as it is, and
            // 1 is tiny at 0.10 to 0.13.
            if (sub == 0) p.scale = (randomBelowF(random, 64) + 128) * 0.01f;
            if (sub == 5) p.scale = (randomBelowF(random, 64) + 128) * s * 0.01f;
            if (sub == 8) p.scale = s;
            if (sub == 1) p.scale = (randomBelowF(random, 4) + 10) * 0.01f;
            randRotation();
            break;
        case 1498:
            switch (sub) {
                case 0:
                    p.life = 12;
                    p.scale = 0.8f;
                    p.velocity = {0, -(randomBelowF(random, 8) + 32) * 0.3f, 0};
                    break;
                case 1:
                    p.life = 3;
                    p.velocity = {0, -(randomBelowF(random, 8) + 32) * 0.3f, 0};
                    break;
                case 2:
                case 3:
                    p.life = sub == 2 ? 5 : 7;
                    p.velocity = {0, -(randomBelowF(random, 8) + 32) * 0.1f, 0};
                    break;
                case 4:
                    p.life = 100;
                    // For draws 0 to 99, param runs from 1 to 4.96.
                    p.param = randomBelowF(random, 100) * 0.04f + 1;
                    p.velocity.x = randomBelowF(random, 300) - 150;
                    p.scale = randomBelowF(random, 6) * 0.15f + s;
                    p.angle = {};
                    p.origin = p.pos;
                    break;
                case 5:
                    p.life = 6;
                    // The caller's angle.x serves as a number here, scaled by 1.2 into param, as
                    // well as staying in the angle.
                    p.param = p.angle.x * 1.2f + randomBelowF(random, 100) * 0.04f;
                    p.scale = randomBelowF(random, 6) * 0.2f + s;
                    p.origin = p.pos;
                    break;
                case 6:
                    p.life = 6;
                    p.param = 5 + randomBelowF(random, 100) * 0.04f;
                    p.scale = randomBelowF(random, 6) * 0.1f + s;
                    p.origin = p.pos;
                    break;
                case 7: p.life = 10; break;
                default: break;
            }
            // The rotation is drawn after the switch, so it comes last in the sequence for each
            // sub-type, including those that draw nothing else.
            randRotation();
            break;
        case 1499:
            p.life = 24;
            // The speed can go either way: a draw of 0 gives 1.6 and a draw of 31 gives -1.5.
            p.velocity = {0, (16 - randomBelowF(random, 32)) * 0.1f, 0};
            p.scale = (randomBelowF(random, 64) + 128) * 0.008f + s;
            randRotation();
            break;
        case 1502: {
            // The brightness follows the pool's clock between 0.4 and 1.0, so particles of
            // sub-types 2 and 3 started at the same time share one tint.
            const float k = 0.7f + 0.3f * static_cast<float>(std::sin(static_cast<double>(pool.clockMs) * 0.002));
            if (sub == 0 || sub == 6) {
                p.life = sub == 0 ? 20 : 10;
                p.velocity.z = sub == 0 ? (randomBelowF(random, 128) + 128) * 0.15f : (randomBelowF(random, 128) + 256) * 0.12f;
                p.scale = (randomBelowF(random, 64) + 64) * s * 0.01f;
            } else if (sub == 1) {
                p.life = 15;
                // The drawn part, 0.32 to 0.63, is added to the caller's scale that create has
                // already stored.
                p.scale += (randomBelowF(random, 32) + 32) * 0.01f;
                p.velocity.y = (randomBelowF(random, 4) + 4) * 0.15f;
            } else if (sub == 5) {
                p.life = 4;
                p.velocity.y = (randomBelowF(random, 4) + 4) * 0.15f;
            } else if (sub == 2) {
                p.life = 10;
                p.scale += (randomBelowF(random, 32) + 32) * 0.01f;
                // The red channel of the caller's light carries a length for this sub-type. With a
                // length of 150 and a draw of 40, h is 60: the particle starts 60 along its own y
                // axis and moves at (150 - 60) / 15 = 6 per step.
                const float h = randomBelowF(random, 80) * givenRed * 0.01f;
                p.pos = p.pos + turned(p.angle, {0, h, 0});
                p.velocity = {0, (givenRed - h) / 15, 0};
                // The incoming light held a length, so a real colour has to replace it.
                p.setLight(k, k / 2, k / 2);
            } else if (sub == 3) {
                p.life = 10;
                p.scale += (randomBelowF(random, 32) + 32) * 0.01f;
                p.setLight(k, k / 2, k / 2);
            }
            break;
        }
        case 1517:
            p.life = 20;
            // The sound goes out once, when the particle is created, and is skipped when no
            // handler is set.
            if (pool.soundEvent) pool.soundEvent(64);
            break;
        case 1522:
            switch (sub) {
                case 11:
                    p.life = 50;
                    p.pos.x += randomBelowF(random, 64) - 32;
                    p.pos.y += randomBelowF(random, 64) - 32;
                    // Unlike x and y, which spread around the point, z starts 32 or more above it.
                    p.pos.z += randomBelowF(random, 64) + 32;
                    p.angle.x = randomBelowF(random, 90) - 45;
                    p.angle.z = randomBelowF(random, 360);
                    // The starting light is kept apart, so it is still known if the working light
                    // changes later.
                    std::copy(p.light, p.light + 3, p.baseLight);
                    randRotation();
                    p.velocity = {0, -(randomBelowF(random, 8) + 40), 0};
                    break;
                case 3:
                    p.life = 10;
                    p.scale = (randomBelowF(random, 32) + 80) * 0.01f;
                    p.angle.x = randomBelowF(random, 90) - 45;
                    p.angle.z = randomBelowF(random, 360);
                    p.velocity = {0, -(randomBelowF(random, 8) + 40), 0};
                    break;
                case 8:
                    p.life = 24;
                    p.velocity = {0, -(randomBelowF(random, 8) + 32) * 0.3f, 0};
                    p.scale = s * 0.8f;
                    randRotation();
                    break;
                case 21:
                    p.life = 80;
                    // The factor 0.005 makes this half the usual 0.01 scale: 0.32 to 0.635 of s
                    // for draws 0 to 63.
                    p.scale = (randomBelowF(random, 64) + 64) * s * 0.005f;
                    randRotation();
                    p.param = (randomBelowF(random, 32) + 60) * 0.1f;
                    break;
                case 0:
                case 4:
                    p.life = 16;
                    p.scale = (randomBelowF(random, 32) + 48) * 0.01f;
                    p.angle.x = randomBelowF(random, 360);
                    // The rotation comes from the clock, not from a draw, so particles created in
                    // the same millisecond share it.
                    p.rotation = static_cast<float>(pool.clockMs % 360);
                    break;
                default: break;
            }
            break;
        case 1523:
        case 1526: {
            p.life = 32;
            p.pos.x += randomBelowF(random, 16) - 8;
            p.pos.y += randomBelowF(random, 16) - 8;
            p.scale = (randomBelowF(random, 32) + 32) * s * 0.01f;
            float speed = 3;
            // Sub-type 0 keeps the caller's heading at speed 3. Any other sub-type picks a random
            // heading around z and leaves at 15.
            if (sub != 0) {
                p.angle.z = randomBelowF(random, 360);
                speed = 15;
            }
            p.velocity = turned(p.angle, {0, speed, 0});
            // angle.x is drawn only after the velocity has been turned. Moving this line up would
            // bend the starting velocity by it.
            p.angle.x = randomBelowF(random, 360);
            break;
        }
        case 1533:
        case 1534: {
            p.life = p.type == 1533 ? 36 : 18;
            if (p.type == 1533) p.angle.x = 45;
            // Sub-type 99 of type 1533 stays where the caller put it instead of moving to a hand.
            if (p.type == 1533 && sub == 99) break;
            const V3 offset = p.type == 1533 ? V3{0, 0, 0} : V3{0, -120, 0};
            V3 hand;
            // The low bit of the sub-type chooses the hand. Without an owner or a lookup function,
            // or when the lookup fails, the position given to create stays.
            if (p.owner >= 0 && pool.handPosition && pool.handPosition(p.owner, sub & 1, offset, hand)) p.pos = hand;
            break;
        }
        case 1536:
            p.life = 15;
            p.param = 0;
            randRotation();
            break;
        case 1543:
            p.life = randomBelow(random, 10) + 30;
            // Only sub-type 3 takes the caller's scale into account. The others draw 0.12 to 0.27
            // and ignore it.
            if (sub == 3) {
                p.scale = (randomBelowF(random, 6) + 4) * 0.03f + s;
                p.param = (randomBelowF(random, 6) + 4) * 0.03f;
            } else {
                p.scale = (randomBelowF(random, 6) + 4) * 0.03f;
            }
            p.setLight(1, 1, 1);
            break;
        case 1551:
            // collectSprites compares life with this same 60 to recognise a flare that has not
            // moved, so the two numbers must change together. Sub-types 4 and 5 are cut to 40
            // below.
            p.life = 60;
            if (sub == 0 || sub == 3 || sub == 6) p.param = randomBelowF(random, 100) * 0.04f + 1;
            if (sub == 2) p.param = (randomBelowF(random, 100) * 0.01f + 1) * 5;
            if (sub == 4 || sub == 5) {
                p.life = 40;
                p.param = randomBelowF(random, 100) * 0.05f + 1;
            }
            p.velocity.x = randomBelowF(random, 300) - 150;
            p.scale = randomBelowF(random, 6) * 0.01f + s;
            randRotation();
            p.angle = {};
            break;
        case 1570: {
            p.life = randomBelow(random, 5) + 25;
            p.scale = 0.2f;
            randRotation();
            // Each component gets its own local so that the sideways draw comes before the upward
            // one.
            const float vx = (randomBelowF(random, 10) + 5) * 0.4f;
            const float vz = (randomBelowF(random, 10) + 5) * 0.2f;
            p.velocity = {vx, 0, vz};
            break;
        }
        case 1694: {
            p.rotation = 0;
            p.life = randomBelow(random, 5) + 20;
            const bool first = sub == 0;
            // Sub-type 0 is small, 0.5 to 0.68 for draws 0 to 9, and the other is 1.0 to 1.9.
            // Neither uses the caller's scale.
            p.scale = randomBelowF(random, 10) * (first ? 0.02f : 0.1f) + (first ? 0.5f : 1.0f);
            const float m = first ? 0.4f : 0.2f, n = first ? 0.2f : 0.1f;
            const float vx = (randomBelowF(random, 10) + 5) * m;
            const float vy = (randomBelowF(random, 10) - 5) * m;
            const float vz = (randomBelowF(random, 10) + 5) * n;
            p.velocity = {vx, vy, vz};
            break;
        }
        case 1695: {
            p.scale = 0.5f;
            randRotation();
            // Sub-type 0 is always 0.5, while sub-type 1 takes half the caller's scale.
            if (sub == 1) p.scale = s * 0.5f;
            p.life = 24;
            floatAway(p, random);
            break;
        }
        case 1696:
            p.life = sub == 0 ? 24 : 15;
            p.velocity = {0, -(randomBelowF(random, 16) + 32) * 0.1f, 0};
            p.scale = (randomBelowF(random, 128) + 128) * 0.01f;
            p.setLight(0.5f, 0.5f, 0.5f);
            randRotation();
            break;
        case 1707: {
            // Scale, rotation and light are left as create stored them. Only the life depends on
            // the sub-type.
            p.life = sub == 5 ? 20 : 24;
            floatAway(p, random);
            break;
        }
        case 1715:
            switch (sub) {
                case 0:
                case 3:
                    p.life = sub == 0 ? 30 : 20;
                    p.scale = 1.6f;
                    randRotation();
                    p.velocity.z = -(randomBelowF(random, 5) + 7);
                    if (sub == 0) p.setLight(0.2f, 0.2f, 0.2f);
                    break;
                case 1:
                    p.life = 20;
                    p.scale = 1;
                    // create has already saved the origin, so it stays at the caller's point, 50
                    // below where the particle begins.
                    p.pos.z += 50;
                    randRotation();
                    break;
                case 2:
                    p.life = 20;
                    p.scale = 0.5f;
                    p.pos.z += 50;
                    randRotation();
                    p.velocity.z = randomBelowF(random, 5) + 10;
                    break;
                case 5:
                case 6:
                    p.life = 30;
                    // One multiplies and the other adds: both give 1.6 for a scale of 1, but for a
                    // scale of 2 they give 3.2 and 2.6.
                    p.scale = sub == 5 ? s * 1.6f : s + 0.6f;
                    randRotation();
                    p.velocity.z = -(randomBelowF(random, 5) + (sub == 5 ? 10 : 12));
                    p.setLight(0.2f, 0.2f, 0.2f);
                    break;
                default: break;
            }
            break;
        default: break;
    }
}

// Both ends are included.
bool inRange(int v, int low, int high) { return v >= low && v <= high; }

}  // namespace

// The gate ahead of slot allocation. It is checked against the mapped type and sub-type, so a pair
// refused here can still be asked for if startedAs turns it into an accepted one.
bool ParticlePool::accepts(int type, int sub) {
    switch (type) {
        case 103: case 104: case 1482: case 1694: case 1695: case 1696: return sub == 0 || sub == 1;
        case 1452: return inRange(sub, 0, 8);
        case 1477: case 1498: return inRange(sub, 0, 7);
        case 1478: return inRange(sub, 0, 3) || sub == 5;
        case 1493: case 1543: return inRange(sub, 0, 4);
        case 1497: return sub == 0 || sub == 1 || sub == 5 || sub == 8;
        case 1499: return sub == 7 || sub == 11;
        // Sub-type 4 is a gap in both ranges. For type 1715 the request still works, because
        // startedAs has already turned it into 3.
        case 1502: case 1715: return inRange(sub, 0, 6) && sub != 4;
        case 1517: case 1523: case 1526: case 1533: case 1534: return true;
        case 1522: return sub == 0 || sub == 3 || sub == 4 || sub == 8 || sub == 11 || sub == 21;
        case 1536: return sub == 1;
        case 1551: return inRange(sub, 0, 6) && sub != 1;
        case 1570: return sub == 6;
        case 1707: return sub == 0 || inRange(sub, 3, 5);
        default: return false;
    }
}

// The file extension matters beyond loading, since collectSprites looks for .jpg in the name to
// decide on alpha blending. Unknown types give an empty name.
std::string ParticlePool::textureName(int type) {
    switch (type) {
        case 103: case 104: return "Object8/light01.jpg";
        case 1452: return "Effect/flare01.jpg";
        case 1477: return "Effect/Spark02.jpg";
        case 1478: return "Effect/Spark03.jpg";
        case 1482: return "Effect/Thunder01.jpg";
        case 1493: return "Effect/lightning2.jpg";
        case 1497: return "Effect/Fire01.jpg";
        case 1498: return "Effect/Fire02.jpg";
        case 1499: return "Effect/Fire03.jpg";
        case 1502: return "Effect/Flame01.jpg";
        case 1517: return "Effect/Explotion01.jpg";
        case 1522: return "Effect/smoke01.jpg";
        case 1523: return "Effect/smoke02.tga";
        case 1526: return "Effect/smoke05.tga";
        case 1533: return "Effect/Shiny02.jpg";
        case 1534: return "Effect/Shiny03.jpg";
        case 1536: return "Effect/ring.jpg";
        case 1543: return "Object8/drop01.jpg";
        case 1551: return "Effect/Flare.jpg";
        case 1570: return "Effect/clouds.jpg";
        case 1694: return "Effect/fi01.jpg";
        case 1695: return "Effect/fi02.tga";
        case 1696: return "Effect/PoundingBall.jpg";
        case 1707: return "Effect/fantaF.jpg";
        case 1715: return "Effect/WATERFALL5.jpg";
        default: return {};
    }
}

std::pair<int, int> ParticlePool::startedAs(int type, int subType) {
    // The spirits' trails ask for these; each starts as its nearest kin:
    // the next smoke type, the falling water's spray, or the nearest
    // sub-type its own type starts.
    if (type == 1525 && subType == 0) return {1526, 0};
    // Only sub-type 2 of these two types is mapped. Other sub-types pass through unchanged, and
    // accepts then refuses them.
    if ((type == 1713 || type == 1714) && subType == 2) return {1715, 2};
    if (type == 1715 && subType == 4) return {1715, 3};
    // Sub-type 8 uses the caller's scale exactly as given.
    if (type == 1497 && subType == 7) return {1497, 8};
    if (type == 1522 && subType == 19) return {1522, 21};
    return {type, subType};
}

// Returns the slot index, or -1 when the pair is refused or no slot is free. The index is not a
// lasting handle, because the slot is reused once its particle has ended.
int ParticlePool::create(int askedType, V3 pos, V3 angle, const float* light, int askedSubType, float scale,
                         const RandomSource& random, int owner, const V3* target) {
    const auto [type, subType] = startedAs(askedType, askedSubType);
    if (!accepts(type, subType)) return -1;
    const auto free = std::find_if(slots.begin(), slots.end(), [](const PoolParticle& p) { return !p.live; });
    // A full pool drops the request; no running particle is ended to make room.
    if (free == slots.end()) return -1;
    PoolParticle& p = *free;
    // The full reset keeps velocity, frame and other leftovers of the slot's last particle out of
    // the new one. It must come before any field is set.
    p = PoolParticle{};
    p.live = 1;
    p.type = p.texType = type;
    p.subType = subType;
    p.pos = p.origin = pos;
    p.angle = angle;
    if (light) std::copy(light, light + 3, p.light);
    p.scale = scale;
    // A short default for types and sub-types that set no life of their own.
    p.life = 2;
    p.owner = owner;
    // The red value goes in separately because one sub-type of type 1502 reads it as a length. It
    // is 0 when no light is given.
    startState(*this, p, scale, light ? light[0] : 0.0f, random, target);
    return static_cast<int>(free - slots.begin());
}

void ParticlePool::tick(const ParticleEnv& env, const RandomSource& random) {
    for (PoolParticle& p : slots) {
        if (!p.live) continue;
        // Life falls before the move, so a particle with life 2 moves in two ticks and is marked
        // dead in the second.
        p.life -= 1;
        // A particle that ran out still finishes this step; it is not drawn
        // again.
        if (p.life < 1) p.live = 0;
        // Velocity is in the particle's own frame and is turned by the current angle on each step,
        // so a change of angle bends the path without touching the velocity.
        p.pos = p.pos + turned(p.angle, p.velocity);
        particleStepRule(*this, p, env, random);
    }
}

void ParticlePool::driftWind(const RandomSource& random) {
    // Each drift takes a random step between -0.6 and 0.6 and is held to that same range: a draw
    // of 0 subtracts 0.6, 1000 changes nothing and 2000 adds 0.6.
    for (float& d : windDrift) d = std::clamp(d + (randomBelowF(random, 2001) - 1000) * 0.0006f, -0.6f, 0.6f);
    // The drift is added to the wind, not used as the wind, so the wind changes gradually. From 0
    // at full drift it goes 0.6, 1.2 and then stops at 1.7.
    for (int i = 0; i < 2; ++i) wind[i] = std::clamp(wind[i] + windDrift[i], -1.7f, 1.7f);
}

// Sprites are appended in slot order, which is not the order of creation once slots have been
// reused. What the caller already has in the list stays.
void ParticlePool::collectSprites(std::vector<SpriteDraw>& out) const {
    for (const PoolParticle& p : slots) {
        if (!p.live) continue;
        // A flare made after the last step has not moved yet.
        if (p.type == 1551 && p.subType != 4 && p.life == 60) continue;
        SpriteDraw s;
        // texType can differ from type, as for sub-type 6 of type 1477, so it has priority. A
        // texType of 0 falls back to the type.
        s.texture = textureName(p.texType != 0 ? p.texType : p.type);
        s.position = p.pos;
        s.size = p.scale;
        for (int i = 0; i < 3; ++i) s.colour[i] = std::clamp(p.light[i], 0.0f, 1.0f);
        s.rotation = p.rotation;
        bool checkJpeg = true;
        switch (p.type) {
            case 1543: {
                // The frames use three columns and three rows of a texture divided in quarters.
                // Frame 5 is column 2, row 1, so u starts at 0.505 and v at 0.255. The 0.005 inset
                // and 0.24 size keep the window inside its cell.
                const int cell = p.frame % 9;
                s.uMin = static_cast<float>(cell % 3) * 0.25f + 0.005f;
                s.vMin = static_cast<float>(cell / 3) * 0.25f + 0.005f;
                s.uSize = s.vSize = 0.24f;
                s.rotation = 0;
                break;
            }
            case 1517:
                s.uMin = static_cast<float>(p.frame % 4) * 0.25f + 0.005f;
                // The row is not wrapped, so only frames 0 to 15 stay inside the four rows.
                s.vMin = static_cast<float>(p.frame / 4) * 0.25f + 0.005f;
                s.uSize = s.vSize = 0.24f;
                s.rotation = 0;
                break;
            case 1497:
            case 1499: {
                // Four frames lie side by side, so only u moves: frame 6 wraps to column 2 and
                // starts at 0.5.
                s.uMin = static_cast<float>(p.frame % 4) * 0.25f;
                s.uSize = 0.25f;
                s.widthFactor = 0.25f;
                // Type 1499 and sub-types 5 and 8 of type 1497 show their own rotation. The others
                // show angle.x, so the caller's angle decides how they are turned.
                const bool ownRotation = p.type == 1499 || p.subType == 5 || p.subType == 8;
                s.rotation = ownRotation ? p.rotation : p.angle.x;
                break;
            }
            case 1522:
                // A request for sub-type 19 also ends up here, since startedAs turns it into 21.
                if (p.subType == 2 || p.subType == 5 || p.subType == 12 || p.subType == 14 || p.subType == 15 ||
                    p.subType == 20 || p.subType == 21) {
                    s.blendMode = 4;
                }
                break;
            case 1523:
            case 1526:
            case 1695:
                s.blendMode = 6;
                // These types use .tga textures and already have a blend mode, so the extension
                // test below must not switch on alpha blending as well.
                checkJpeg = false;
                break;
            default: break;
        }
        // The test uses the type and not texType, so a borrowed texture does not alter the
        // blending.
        if (checkJpeg && textureName(p.type).find(".jpg") == std::string::npos) s.alphaBlend = 1;
        out.push_back(std::move(s));
    }
}

// Every slot is reset in place and the number of slots stays the same, so indexes returned earlier
// remain in range but no longer refer to a live particle.
void ParticlePool::clear() { std::fill(slots.begin(), slots.end(), PoolParticle{}); }

// Counted afresh on each call by scanning all slots, as no running total is kept.
int ParticlePool::liveCount() const {
    return static_cast<int>(std::count_if(slots.begin(), slots.end(), [](const PoolParticle& p) { return p.live; }));
}

}  // namespace ovira::gfx
