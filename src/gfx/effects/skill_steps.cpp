/*
 * Works out, for one game step of a running skill, which effects and sounds to show, which flags
 * to raise for the caster and its target, and which step number to hand back. stepCalls runs the
 * per-skill cases first and tests for the end afterwards, so the step that ends a skill still
 * shows its calls. An end is told by the step number alone: it is set to the limit, which
 * advanceStep then turns into a cleared counter. Nothing is kept here between steps.
 */
#include "gfx/effects/skill_steps.h"

#include <cmath>

namespace ovira::gfx::skillfx {

namespace {

constexpr int32_t kPlayerModel = 497;
// Serves both as the limit and as the step an ended skill reports. The cases below use steps up to
// 14, the last value a counter holds before this limit clears it.
constexpr int32_t kEndStep = 15;

bool inSpan(int32_t value, int32_t low, int32_t high) { return value >= low && value <= high; }

// The skills that end once their swing has passed frame 5.
bool defaultEnd(const SkillStep& in) {
    const bool player = in.model == kPlayerModel;
    // Action 62 also lies in the 34 to 109 range below; without this earlier test it would wait
    // for frame 5 instead of frame 1.
    if (player && in.frame >= 1.0f && in.casterAction == 62) return true;
    if (in.frame < 5.0f) return false;
    if (player) return inSpan(in.casterAction, 34, 109);
    if (inSpan(in.model, 319, 438)) return in.casterAction == 3 || in.casterAction == 4;
    return false;
}

// Whether this step ends the skill.
bool endsNow(const SkillStep& in) {
    const bool player = in.model == kPlayerModel;
    const int32_t a = in.casterAction;
    const float fr = in.frame;
    // False only means no early end: except for skill 65, which stepCalls holds back, the counter
    // can still run to the limit. The explicit false of 47, 52, 67 and 69 keeps them away from the
    // frame rules of defaultEnd.
    switch (in.skill) {
        case 40: return player && fr >= 14.0f && a == 69;
        case 43: return inSpan(in.step, 12, 14);
        case 44: return fr > 5.0f;
        case 48: return player && in.step >= 10 && a == 63;
        case 49: return player && fr >= 5.0f && (a == 64 || a == 65);
        case 53: return player && fr >= 5.0f && inSpan(a, 34, 109);
        case 55: return player && a == 61 && fr >= 3.0f;
        case 56: return player && a == 99;
        case 57: return fr > 5.0f;
        case 60:
        case 61:
        case 74: return player && fr >= 3.0f && (a == 76 || a == 78);
        case 62: return player && fr >= 5.0f && a == 83;
        case 63: return player && in.step >= 6 && (a == 77 || a == 79);
        case 65: return player && fr >= 5.5f && (a == 106 || a == 81);
        case 47:
        case 52:
        case 67:
        case 69: return false;
        case 68:
        case 70:
        case 71: return true;
        case 72: return fr >= 3.5f;
        case 73: return player && fr >= 3.0f && a == 92;
        default: return defaultEnd(in);
    }
}

// The draws are separate statements so that x, y and z take them in a fixed order. With n = 601
// and half = 300, a draw of 0 becomes -300 and one of 600 becomes 300.
V3 scatter(const Random& random, int n, int half) {
    const float x = static_cast<float>(drawBelow(random, n) - half);
    const float y = static_cast<float>(drawBelow(random, n) - half);
    const float z = static_cast<float>(drawBelow(random, n) - half);
    return {x, y, z};
}

// The lance charge: it aims ahead of the hand, rains bolts from behind,
// then throws two flashes forward and shakes the target.
void chargeSteps(const SkillStep& in, V3 F, const Random& random, SkillStepResult& r) {
    const int32_t step = in.step;
    // The step ranges here are separate tests, not alternatives: steps 6 to 8 aim, rain bolts and
    // flash all at once.
    if (inSpan(step, 1, 8)) {
        r.aimSet = true;
        r.aimPoint = in.handPoint + F * 300.0f;
    }
    if (inSpan(step, 2, 8)) {
        if (step == 8) pushSound(r.calls, 113);
        for (int i = 0; i < 3; ++i) {
            const V3 at = in.casterPos - F * 1400.0f + V3{0, 0, 120} + scatter(random, 601, 300);
            addJoint(r.calls, 268, 2, at, at, in.casterAngle, kOwnerActor, 40);
        }
    }
    if (inSpan(step, 6, 12)) {
        // The flashes move outward with the step: 80 units ahead of the hand at step 6, 140 at
        // step 12.
        const V3 at = in.handPoint + F * static_cast<float>(10 * step + 20);
        for (int i = 0; i < 2; ++i) pushEffectAt(r.calls, 601, 1, at, in.casterAngle, {1, 1, 1}, kOwnerActor);
    }
    if (inSpan(step, 10, 12) && in.targetAlive) r.shockTarget = true;
}

// The mounted thrust: the weapon's own glow, two flashes, the rush sound
// and a spray of the weapon's shards.
void thrustSteps(const SkillStep& in, V3 F, const Random& random, SkillStepResult& r) {
    const V3 C = in.casterPos, CA = in.casterAngle;
    switch (in.step) {
        case 4: pushEffectAt(r.calls, 602, in.weaponModel, in.handPoint, CA, {1, 1, 0.5f}, kOwnerActor); break;
        case 8:
            for (int i = 0; i < 2; ++i)
                pushEffectAt(r.calls, 601, 0, C + F * 50.0f + V3{0, 0, 110}, CA, {1, 1, 1}, kOwnerActor);
            break;
        case 10: pushSound(r.calls, 125); break;
        case 13:
        case 14:
            for (int i = 0; i < 3; ++i) {
                const V3 at = C + F * 145.0f + V3{0, 0, 110} + scatter(random, 60, 30);
                pushEffectAt(r.calls, 268, in.weaponModel, at, CA, {0.3f, 0.3f, 0.3f}, kOwnerActor);
            }
            break;
        default: break;
    }
}

void stepCases(const SkillStep& in, const Random& random, SkillStepResult& r) {
    const bool player = in.model == kPlayerModel;
    const float f = in.casterAngle.z;
    // Degrees to radians. F is a level vector of length 1, so the factors it is multiplied by are
    // plain distances: a heading of 0 gives (0, -1, 0), one of 90 gives (1, 0, 0).
    const float rad = f * 0.017453292f;
    const V3 F{std::sin(rad), -std::cos(rad), 0};
    const CallFrame frame{in.casterPos, in.casterAngle, in.casterLight, {}};
    const V3 C = in.casterPos;
    switch (in.skill) {
        case 43:
            if (in.active) chargeSteps(in, F, random, r);
            break;
        case 44: {
            // Drawn once, outside the loop, so the four joints share one start and differ only in
            // the angle drawn for each.
            const V3 at = C + V3{static_cast<float>(drawBelow(random, 30) - 15),
                                 static_cast<float>(drawBelow(random, 30) - 15), 20};
            for (int i = 0; i < 4; ++i) {
                const V3 angle{150.0f + static_cast<float>(drawBelow(random, 60)), 0, f};
                addJoint(r.calls, 1559, 0, at, at, angle, kOwnerNone, 10);
            }
            break;
        }
        case 47: thrustSteps(in, F, random, r); break;
        case 52:
            if (!player) break;
            if (in.step == 3) {
                addEffect(r.calls, frame, 1569, 0, C, kOwnerActor);
                pushSound(r.calls, 129, true);
            }
            // Skill 52 has no early end in endsNow; from frame 5 on it raises this flag instead.
            if (inSpan(in.casterAction, 34, 109) && in.frame >= 5.0f) r.frameJump = true;
            break;
        case 55:
            if (!player || in.casterAction != 61) break;
            if (in.step == 1 || in.step == 2) addEffect(r.calls, frame, 1569, 1, C, kOwnerActor);
            // The same condition ends skill 55 in endsNow, so the sound, the effect and the
            // retarget flag go out with its ending step.
            if (in.frame >= 3.0f) {
                pushSound(r.calls, 114);
                addEffect(r.calls, frame, 1470, 0, C, kOwnerActor, 55);
                r.retarget = true;
            }
            break;
        case 56:
            if (!player || in.casterAction != 99) break;
            // A fan of five headings, 20 degrees apart: f - 40, f - 20, f, f + 20 and f + 40.
            for (int k = 0; k < 5; ++k)
                pushEffectAt(r.calls, 206, 2, C, {0, 0, f - 40.0f + 20.0f * static_cast<float>(k)}, in.casterLight,
                             kOwnerActor);
            pushSound(r.calls, 114);
            break;
        case 57:
            if (in.frame > 2.3f && in.frame < 2.6f) {
                for (int32_t value : {2, 3}) addActorJoint(r.calls, frame, value);
                pushSound(r.calls, 537);
            } else if (in.frame > 5.0f) {
                for (int32_t value : {0, 1, 4}) addActorJoint(r.calls, frame, value);
                pushSound(r.calls, 537);
            }
            break;
        default: break;
    }
}

}  // namespace

SkillStepResult stepCalls(const SkillStep& in, const Random& random) {
    SkillStepResult r;
    r.step = in.step;
    r.limit = kEndStep;
    stepCases(in, random, r);
    // The end is tested before the hold of skill 65 and wins over it. Passed through advanceStep,
    // a step of 15 becomes 16 and meets the limit, while a held step of 10 becomes 11 and runs on.
    if (endsNow(in)) {
        r.step = kEndStep;
    } else if (in.skill == 65) {
        // Held until the caster's swing reaches its end.
        r.step = 10;
    }
    return r;
}

bool advanceStep(int32_t& step, int32_t limit) {
    // The wrap comes before the comparison. With a limit of 15, a counter of 14 becomes 15 and
    // ends, while 255 becomes 0, does not end and then stays at 0.
    if (step > 0) step = (step + 1) % 256;
    if (step >= limit) {
        step = 0;
        return true;
    }
    return false;
}

}  // namespace ovira::gfx::skillfx
