/*
 * Derives the behaviour of bodies from their numbers: frame stepping, blood, death motion, removal
 * and surface changes. DeathMotion holds the lasting state: start picks a fall, a throw or a push
 * from the map, cell bits and cause, and advance carries it on step by step, calling fly while the
 * body is in the air. These motions share the same members with different meanings, so start and
 * advance must be changed together. The other functions work on their arguments and fixed tables.
 */
#include "gfx/effects/body_rules.h"

#include <algorithm>
#include <cmath>

#include "gfx/effects/effect_motion.h"
#include "gfx/effects/particle_pool.h"

namespace ovira::gfx {

// Returns false when the action wrapped or reached its end, true otherwise. outEvent and outFrame
// are written only when the whole key changes, and outFrame is then the key being left; otherwise
// the caller's values stay.
bool advanceAnimFrame(float& frame, float step, const effects::AnimInfo& info, int32_t event, int32_t& outEvent,
                      float& outFrame) {
    if (info.keys <= 1) return true;
    const float oldKey = std::trunc(frame);
    frame += step;
    if (std::trunc(frame) != oldKey) {
        outEvent = event;
        outFrame = oldKey;
    }
    // Playing backwards enters from the far end: with 10 keys, -0.5 becomes 8.5.
    if (frame <= 0) frame += static_cast<float>(info.keys - 1);
    if (info.loop) {
        const int32_t span = info.skipLast ? info.keys - 1 : info.keys;
        if (span <= 0) return true;
        if (frame < static_cast<float>(span)) return true;
        // The fraction survives the wrap, so the motion stays even: with 10 keys and skipLast, the
        // span is 9 and 9.3 becomes 0.3.
        const float whole = std::floor(frame);
        frame = std::fmod(whole, static_cast<float>(span)) + (frame - whole);
        return false;
    }
    if (frame >= static_cast<float>(info.keys)) {
        // Just under the key count, so 10 keys hold at 9.99 and the whole part stays on the last
        // key, 9.
        frame = static_cast<float>(info.keys) - 0.01f;
        return false;
    }
    return true;
}

// A player body is judged by its action alone. Other bodies outside 319 to 438 never count as
// dying here.
bool isDeathAction(bool playerBody, int32_t body, int32_t action) {
    if (playerBody) return action == 153 || action == 154;
    return body >= 319 && body <= 438 && action == 6;
}

int32_t bleedKind(int32_t body) {
    if (body == 334) return 2;
    switch (body) {
        case 320: case 321: case 322: case 323: case 324: case 327: case 329: case 330: case 331: case 332:
        case 338: case 340: case 341: case 342: case 343: case 344: case 345: case 346: case 347: case 348:
        case 351: case 353: case 354: case 355: case 360: case 361: case 362: case 363: case 364: case 365:
        case 366: case 367: case 391: case 497:
            return 1;
        default:
            return 0;
    }
}

// Each body with a bleed kind other than 0 has a bone here, so a new bleeding body needs an entry
// in both tables. The reverse does not hold: 326, 333 and 337 have a bone but bleed kind 0.
int32_t bloodBone(int32_t body) {
    switch (body) {
        case 360: return 3;
        case 320: case 340: case 344: case 347: return 5;
        case 338: case 341: case 342: case 345: case 346: case 351: case 363: case 364: return 6;
        case 321: case 362: case 365: return 7;
        case 322: case 327: case 337: case 343: return 16;
        case 334: case 354: case 355: return 19;
        case 323: case 324: case 326: case 329: case 330: case 331: case 332: case 333: case 348: case 353:
        case 361: case 366: case 367: case 391: case 497:
            return 20;
        default: return -1;
    }
}

namespace {

constexpr int32_t kNoDropBody = 326;
constexpr int32_t kSprayBody = 379;
constexpr int kHitDrops = 10;
constexpr int kSprayTries = 5;

}  // namespace

HitPoints hitBloodPoints(int32_t body, bool bleeds, V3 pos, const RandomSource& random,
                         const std::function<void(V3)>& spawnDrop) {
    HitPoints out;
    // Body 326 gets no drops even when the caller says it bleeds.
    if (bleeds && body != kNoDropBody) {
        for (int i = 0; i < kHitDrops; ++i) {
            const float dx = randomBelowF(random, 64) - 32;
            const float dy = randomBelowF(random, 64) - 32;
            const float dz = randomBelowF(random, 64) + 90;
            if (spawnDrop) spawnDrop({pos.x + dx, pos.y + dy, pos.z + dz});
            // Counts the drops asked for, not those that found a slot: the callback returns
            // nothing.
            ++out.count;
        }
    }
    if (body == kSprayBody) {
        for (int i = 0; i < kSprayTries; ++i) {
            const int draw = random ? random() : 0;
            // Odd draws are skipped, so the five tries leave none to five points. The flag below
            // is set even when none is left.
            if (draw & 1) continue;
            out.points.push_back({pos.x, pos.y, pos.z + 50 + randomBelowF(random, 30)});
        }
        out.flag = true;
    }
    return out;
}

DeathStart DeathMotion::start(const DeathInfo& info, const RandomSource& random) {
    DeathStart out;
    // Step 0 means idle and makes advance return at once, so 1 starts the motion. Fade, alpha and
    // tilt are not reset here and go on from what they hold.
    step = 1;
    cause = info.cause;
    flying = false;
    // On these maps the cell bits alone decide; the return at the end of this block keeps causes
    // 40 and 59 from pushing the body.
    if (throwMapA(info.map) || throwMapB(info.map)) {
        if (throwMapB(info.map) && (info.cellAttr & 0x08)) {
            // Over an edge: the body drops away.
            flying = true;
            height = randomBelowF(random, 10) + 10;
            flyStep = 0;
            distance = 0;
            gravity = 1;
            base = info.pos;
            // Lowers the climb it finds instead of setting it. From 0 with a draw of 0 it becomes
            // -3, so a height of 10 goes to 7, 3 and -2. With distance and flyStep at 0 the body
            // does not move sideways.
            climb -= randomBelowF(random, 3) + 3;
            out.fall = true;
        } else if (info.cellAttr & 0x20) {
            // Thrown, away from a neighbouring edge when there is one.
            flying = true;
            height = randomBelowF(random, 10) + 10;
            climb = randomBelowF(random, 20) + 20;
            // The right neighbour is tested first and wins when both have the bit. With neither,
            // flyAngle keeps its earlier value, which also becomes the facing.
            const float c = randomBelowF(random, 10) + 85;
            if (info.cellAttrRight & 0x08)
                flyAngle = {0, 0, -c};
            else if (info.cellAttrLeft & 0x08)
                flyAngle = {0, 0, c};
            out.turn = true;
            out.facing = flyAngle.z;
            flyStep = randomBelowF(random, 6) + 8;
            gravity = 5;
            base = info.pos;
            distance = 13 - randomBelowF(random, 2);
        }
        return out;
    }
    if (info.cause == 40 || info.cause == 59) {
        // A strong blow pushes the body back.
        flying = true;
        // For a push, flyStep and gravity serve as the x and z of the vector in advance, so both
        // must be 0 to keep it straight and level.
        flyStep = 0;
        climb = (randomBelowF(random, 5) + 10) * 0.1f;
        gravity = 0;
        base = info.pos;
        distance = randomBelowF(random, 15) + 40;
        // Without a known killer the body keeps its facing, and pushAngle stays as it was.
        if (info.killerKnown) {
            out.turn = true;
            out.facing = info.heading;
            pushAngle = {tilt, 0, info.heading};
        }
    }
    return out;
}

// Places the body from base, not from its last position, so other changes to pos are overwritten.
// Height takes the climb before gravity lowers it: height 10, climb 20 and gravity 5 give 30, 45,
// 55, 60, 60, 55.
void DeathMotion::fly(V3& pos) {
    const V3 ahead = effects::tick::turnedBy(flyAngle, {0, distance, 0});
    distance += flyStep;
    height += climb;
    climb -= gravity;
    tilt -= 5;
    pos.x = base.x + ahead.x;
    pos.y = base.y + ahead.y;
    pos.z = base.z + height;
}

DeathStep DeathMotion::advance(V3& pos, const DeathContext& context, const RandomSource& random) {
    DeathStep out;
    if (step == 0) return out;
    // From a fade of 0, the body lies for about 50 steps and then fades for about 50 more. Body
    // 351 on map 7 needs about 20 for each.
    fade += context.body == 351 && context.map == 7 ? 0.05f : 0.02f;
    if (fade >= 1) {
        alpha = 2 - fade;
        if (alpha < 0.01f) {
            // The hero is never marked as vanished here.
            if (!context.isHero) {
                vanished = true;
                cause = 0;
                flying = false;
            }
        } else {
            pos.z -= 0.4f;  // the body sinks
        }
    }
    if (throwMapA(context.map) && flying) fly(pos);
    if (throwMapB(context.map)) {
        int32_t limit = 25;
        if (flying) {
            fly(pos);
            limit = 15;
        }
        // The odd steps of the window give six sparks: 5 to 15 for a flying body, 15 to 25 for one
        // that lies.
        if (step >= limit - 10 && step <= limit && (step & 1)) {
            const float dx = randomBelowF(random, 160) - 80;
            const float dy = randomBelowF(random, 160) - 80;
            const float dz = randomBelowF(random, 160) - 80 + 50;
            out.sparks.push_back({pos.x + dx, pos.y + dy, pos.z + dz});
        }
    } else if (!throwMapA(context.map) && (cause == 40 || cause == 59) && step < 15) {
        // The distance is the length of this step's move and shrinks ever faster: 40 with a climb
        // of 1 gives 39, 37, 34, 30, 25, 19, 12, 4 and then 0.
        distance = std::max(distance - climb, 0.0f);
        climb += 1;
        pos = pos + effects::tick::turnedBy(pushAngle, {flyStep, distance, gravity});
    }
    // Step 255 wraps to 0, the idle value, so the motion stops by itself until start runs again.
    step = (step + 1) % 256;
    out.finished = step >= 15 || (throwMapA(context.map) && flying);
    return out;
}

// Fires once: a counter of 3 gives false, false, then true. The -128 left behind keeps later calls
// at false until the caller sets a positive count.
bool removalCountdown(int32_t& counter) {
    if (counter <= 0) return false;
    if (--counter > 0) return false;
    counter = -128;
    return true;
}

void monsterMaterialStep(int32_t body, int32_t action, int64_t ms, int32_t random, float intensity,
                         MaterialState& state) {
    // The clock is cut to a short period so that the float stays exact. Each period times its
    // factor is a whole number, such as 2000 x 0.0005 = 1 or 10000 x 0.0004 = 4, so a repeating
    // texture shows no jump when the clock wraps.
    const float t = static_cast<float>(ms % 10000);
    switch (body) {
        case 330: state.value = static_cast<float>(random % 10) * 0.1f; break;
        case 334: state.vShift = static_cast<float>(ms % 2000) * -0.0005f; break;
        case 345: state.uShift = t * -0.0001f; break;
        case 346: state.vShift = static_cast<float>(ms % 1000) * -0.001f; break;
        case 348:
            state.mode = 3;
            state.vShift = static_cast<float>(ms % 1000) * -0.001f;
            break;
        case 356:
            // Moves by 0.1 a step, so a change between the actions takes about ten steps instead
            // of a jump. This needs the same state passed in again each step.
            state.value = (action == 3 || action == 4) ? std::min(state.value + 0.1f, 1.0f)
                                                       : std::max(state.value - 0.1f, 0.0f);
            break;
        case 371:
        case 408: state.uShift = t * -0.0004f; break;
        case 374: state.vShift = t * 0.0001f; break;
        case 443:
            state.value = intensity;
            state.mode = 4;
            break;
        default: break;
    }
}

namespace monsterfx {

// Bodies are listed singly because neighbours differ: 319 is in the table, 320 is not.
bool hasFlicker(int32_t body) {
    switch (body) {
        case 319: case 321: case 322: case 324: case 325: case 331: case 332: case 339: case 348: case 351:
        case 352: case 360: case 361: case 362: case 363: case 364: case 367: case 370: case 407: case 443:
        case 448: case 453: case 482:
            return true;
        default:
            return false;
    }
}

}  // namespace monsterfx

}  // namespace ovira::gfx
