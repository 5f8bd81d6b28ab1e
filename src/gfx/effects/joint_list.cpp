#include "gfx/effects/joint_list.h"

#include <algorithm>

namespace ovira::gfx::effects {

namespace {

bool subIn(int32_t sub, std::initializer_list<int32_t> accepted) {
    return std::find(accepted.begin(), accepted.end(), sub) != accepted.end();
}

// The sub-types of the blue flare (and of the plain flare besides its own).
bool flareSub(int32_t sub) { return subIn(sub, {0, 2, 4, 6, 7, 10, 11, 12, 14, 15, 16, 18, 19, 22, 24, 41, 42}); }

// Unsigned range test: a negative sub-type is never in range.
bool subUpTo(int32_t sub, uint32_t last) { return static_cast<uint32_t>(sub) <= last; }

// Kinds and sub-types that move forward by their speed before their rule.
bool movesForward(const Joint& j) {
    switch (j.kind) {
        case 1452: case 1580: case 1703: return false;
        case 1564: return j.sub != 0;
        case 1556: return j.sub != 15;
        case 268: return j.sub < 5 || j.sub > 8;
        case 1551: return j.sub != 42;
        default: return true;
    }
}

// Kinds whose tail is drawn many times per step: they tick again until their
// life reaches a multiple of 12.
bool repeatsTick(const Joint& j) { return (j.kind == 1551 || j.kind == 1579) && (j.sub == 4 || j.sub == 12); }

}  // namespace

JointPoint crossSection(V3 point, float width, const M4& rotation) {
    const float h = width * 0.5f;
    JointPoint p;
    p.corner[0] = point + rotate(rotation, {-h, 0, 0});
    p.corner[1] = point + rotate(rotation, {h, 0, 0});
    p.corner[2] = point + rotate(rotation, {0, 0, -h});
    p.corner[3] = point + rotate(rotation, {0, 0, h});
    return p;
}

bool jointAccepted(int32_t kind, int32_t sub) {
    switch (kind) {
        case 268: case 1452: case 1468: case 1478: case 1522: case 1557: case 1558: case 1559: case 1560:
        case 1561: case 1562: case 1563: case 1564: case 1580:
            return true;
        case 1551: return sub == 23 || flareSub(sub);
        case 1579: return flareSub(sub);
        case 1552: return subUpTo(sub, 9) || sub == 12;
        case 1555: case 1709: return subUpTo(sub, 19) || sub == 21;
        case 1556: return subIn(sub, {0, 1, 2, 3, 6, 7, 10, 15});
        case 1586: return subUpTo(sub, 7) && sub != 6;
        case 1703: return subUpTo(sub, 1);
        default: return false;
    }
}

int JointList::next() {
    seed = seed * 214013u + 2531011u;
    return static_cast<int>((seed >> 16) & 0x7FFF);
}

int JointList::create(const JointSpec& request) {
    if (!jointAccepted(request.kind, request.sub)) return -1;
    const auto free = std::find_if(slots.begin(), slots.end(), [](const Joint& j) { return !j.live; });
    if (free == slots.end()) return -1;
    // A new joint starts from a clean slot: whatever its kind's start does
    // not set must not come from the joint that ran here before.
    Joint& j = *free;
    j = Joint{};
    j.live = true;
    j.kind = j.texture = request.kind;
    j.sub = request.sub;
    j.param = static_cast<int16_t>(request.param1);
    j.variant = static_cast<uint8_t>(request.param2);
    j.extra = static_cast<uint8_t>(request.param3);
    j.head = request.pos;
    j.angle = request.angle;
    j.ownerIsEffect = request.ownerIsEffect && request.owner >= 0;
    if (request.owner < 0) {
        j.targetPos = request.targetPos;
    } else {
        j.target = request.owner;
        j.targetGeneration = request.ownerGeneration;
        if (request.kind == 268 && request.sub == 2) j.targetPos = request.targetPos;
    }
    const bool noSection = (request.kind == 1552 && request.sub == 8) ||
                           (request.kind == 1560 && subIn(request.sub, {10, 11, 14, 15}));
    const bool laterSection = (request.kind == 268 || request.kind == 1580) && subIn(request.sub, {5, 6, 7});
    if (noSection) {
        j.segments = -1;
    } else if (!laterSection) {
        j.points[0] = crossSection(j.head, j.width, anglesToMatrix(j.angle));
    }
    initKind(j, request);
    j.maxPoints = std::min(j.maxPoints, kJointTailMax);
    if (!j.live) return -1;
    return static_cast<int>(free - slots.begin());
}

int JointList::liveCount() const {
    return static_cast<int>(std::count_if(slots.begin(), slots.end(), [](const Joint& j) { return j.live; }));
}

void JointList::clear() {
    for (Joint& j : slots) j.live = false;
}

void JointList::kill(int32_t kind, int32_t target, int32_t sub) {
    for (Joint& j : slots) {
        if (j.live && j.kind == kind && j.target == target && (sub == -1 || j.sub == sub)) j.live = false;
    }
}

void JointList::advanceTail(Joint& joint, const M4& rotation) {
    const int32_t n = std::min(joint.maxPoints - 1, joint.segments + 1);
    joint.segments = n;
    for (int32_t i = std::min(n, kJointTailMax - 1); i > 0; --i) joint.points[size_t(i)] = joint.points[size_t(i - 1)];
    joint.points[0] = crossSection(joint.head, joint.width, rotation);
}

void JointList::tick(const joints::JointEnv& env) {
    for (size_t i = 0; i < slots.size(); ++i) {
        if (slots[i].live) tickJoint(static_cast<int>(i), env);
    }
}

void JointList::tickJoint(int slot, const joints::JointEnv& env) {
    Joint& j = slots[size_t(slot)];
    do {
        // Once another effect has taken the slot of the effect a joint is
        // bound to, its effect has gone: the joint lets go of the slot.
        if (j.ownerIsEffect && j.target >= 0 && env.effectGeneration &&
            env.effectGeneration(j.target) != j.targetGeneration) {
            j.target = -1;
        }
        const M4 facing = anglesToMatrix(j.angle);
        if (j.speed != 0 && movesForward(j)) j.head += rotate(facing, {0, -j.speed, 0});
        tickKind(slot, j, env);
        if (!j.live) return;
        if (j.advance) advanceTail(j, facing);
        j.life -= 1;
        if (j.life < 0) {
            j.live = false;
            return;
        }
    } while (repeatsTick(j) && j.life % 12 != 0);
}

}  // namespace ovira::gfx::effects
