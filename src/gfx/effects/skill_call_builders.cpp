/*
 * Appends filled-in Call records to the caller's list, most of them through pushEffectAt and
 * addJoint, which set the shared fields in one place. Several builders return the new call so that
 * the caller can set more fields on it. That reference is good only until the next append, because
 * a growing vector may move its elements. Calls stay in the order they were added.
 */
#include "gfx/effects/skill_call_builders.h"

namespace ovira::gfx::skillfx {

namespace {

constexpr int32_t kStormJoint = 1555;
constexpr int32_t kStepJoint = 1551;
constexpr int32_t kStepJointSub = 23;
constexpr int32_t kBoneParticle = 1497;
constexpr int32_t kRingEffect = 200;

}  // namespace

int drawBelow(const Random& random, int n) {
    // The draw is taken even when n is 0 or less, so the source advances once per call either way.
    // A draw of 32767 with n = 360 gives 7.
    const int value = random ? random() : 0;
    return n > 0 ? value % n : 0;
}

V3 offsetPosition(const CallFrame& frame, V3 offset) {
    return frame.casterPos + rotate(anglesToMatrix(frame.casterAngle), offset);
}

Call& pushEffectAt(std::vector<Call>& out, int32_t id, int32_t sub, V3 point, V3 angle, V3 light,
                   int32_t ownerMode) {
    Call& c = out.emplace_back();
    c.kind = kCallEffect;
    c.id = id;
    c.sub = sub;
    c.pos = point;
    c.angle = angle;
    c.light = light;
    c.ownerMode = ownerMode;
    c.targetSlot = -1;
    return c;
}

Call& addEffect(std::vector<Call>& out, const CallFrame& frame, int32_t id, int32_t sub, V3 point,
                int32_t ownerMode, int32_t skillTag) {
    Call& c = pushEffectAt(out, id, sub, point, frame.casterAngle, frame.casterLight, ownerMode);
    // The tag and the aim go together; 0 means no tag, so skill 0 cannot be named this way.
    if (skillTag != 0) {
        c.skillTag = skillTag;
        c.aimAtCasterTarget = true;
    }
    return c;
}

Call& addJoint(std::vector<Call>& out, int32_t id, int32_t sub, V3 start, V3 end, V3 angle,
               int32_t ownerMode, float width) {
    Call& c = out.emplace_back();
    c.kind = kCallJoint;
    c.id = id;
    c.sub = sub;
    c.pos = start;
    c.pos2 = end;
    c.angle = angle;
    c.ownerMode = ownerMode;
    c.width = width;
    // For a joint the target is in value, not targetSlot, and a fresh call starts with 0 there; -1
    // marks no target, and callers that need another value overwrite it.
    c.value = -1;
    return c;
}

Call& pushSound(std::vector<Call>& out, int32_t id, bool atCaster) {
    Call& c = out.emplace_back();
    c.kind = kCallSound;
    c.id = id;
    c.soundAtCaster = atCaster;
    return c;
}

void addEffectFan(std::vector<Call>& out, const CallFrame& frame, int32_t id, int32_t count, int32_t ownerMode,
                  int32_t sub, bool followActor) {
    for (int32_t i = 0; i < count; ++i) {
        // Five effects stand at 0, 20, 40, 60 and 80 degrees; 18 close the circle and more would
        // overlap. Without followActor these are world angles, whatever way the caster faces.
        V3 angle{0, 0, 20.0f * static_cast<float>(i)};
        if (followActor) angle = frame.casterAngle + angle;
        pushEffectAt(out, id, sub, frame.casterPos, angle, frame.casterLight, ownerMode);
    }
}

void addActorEffect(std::vector<Call>& out, const CallFrame& frame, int32_t id, int32_t sub, int32_t value) {
    pushEffectAt(out, id, sub, frame.casterPos, frame.casterAngle, frame.casterLight, kOwnerActor).extra = value;
}

void addRandomJoints(std::vector<Call>& out, const CallFrame& frame, int32_t count, int32_t sub, float width,
                     const Random& random) {
    const V3 above = frame.casterPos + V3{0, 0, 100};
    for (int32_t i = 0; i < count; ++i) {
        // Three draws per joint, in the order x, y, z; changing their number or order changes
        // everything drawn later from the same source.
        const float x = static_cast<float>(drawBelow(random, 360));
        const float y = static_cast<float>(drawBelow(random, 360));
        const float z = static_cast<float>(drawBelow(random, 360));
        addJoint(out, kStormJoint, sub, above, above, {x, y, z}, kOwnerNone, width).value = 0;
    }
}

void addActorJoint(std::vector<Call>& out, const CallFrame& frame, int32_t value) {
    addJoint(out, kStepJoint, kStepJointSub, frame.casterPos, frame.casterPos, frame.casterAngle, kOwnerNone,
             40.0f)
        .value = value;
}

Call& addTargetJoint(std::vector<Call>& out, const CallFrame& frame, int32_t id, int32_t sub, V3 start,
                     V3 angle, float width) {
    return addJoint(out, id, sub, start, frame.targetPos, angle, kOwnerTarget, width);
}

void addSparkParticle(std::vector<Call>& out, const CallFrame& frame, V3 point) {
    Call& c = out.emplace_back();
    c.kind = kCallParticle;
    c.id = kBoneParticle;
    c.pos = point;
    c.angle = frame.casterAngle;
    c.light = frame.casterLight;
}

void burstRing(V3 centre, const Random& random, std::vector<Call>& out) {
    for (int i = 0; i < 8; ++i) {
        const V3 angle{0, 0, 45.0f * static_cast<float>(i)};
        const V3 point = centre + rotate(anglesToMatrix(angle), V3{0, -220, 0});
        // Finish this call before the effects are pushed, as they may move the list. Each effect
        // draws its own id, 200 or 201, so a ring takes 16 draws.
        Call& sparks = out.emplace_back();
        sparks.kind = kCallSparks;
        sparks.pos = point;
        const int32_t first = kRingEffect + drawBelow(random, 2);
        pushEffectAt(out, first, 1, point, angle, {1, 1, 1}, kOwnerNone);
        const int32_t second = kRingEffect + drawBelow(random, 2);
        pushEffectAt(out, second, 0, point, angle, {1, 1, 1}, kOwnerNone);
    }
}

}  // namespace ovira::gfx::skillfx
