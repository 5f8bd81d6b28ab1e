/*
 * Builds the list of effect, joint, particle and sound calls for one step of a monster's attack.
 * MonsterStep::calls wraps the input, the random source and the result in a StepList, then picks
 * one route: the slot rules of maps 24 to 29, two special monsters on map 30, or the table by
 * monster index, which a twin beam can follow. The routes append to the same result and may also
 * set a step override or actor flags. They keep no state between steps, so timing rests on the
 * step counter passed in, and the order of random draws must stay as written. The lines along a
 * shocked body's bones are built separately from a bone list.
 */
#include "gfx/effects/monster_steps.h"

#include <initializer_list>

#include "gfx/effects/skill_call_builders.h"

namespace ovira::gfx::skillfx {

namespace {

// A particle call with this id is a blood drop.
constexpr int32_t kStepBlood = 1508;

bool stepAmong(int32_t v, std::initializer_list<int32_t> list) {
    for (const int32_t x : list)
        if (x == v) return true;
    return false;
}

// Folds a negative draw to positive before the remainder, so results run from 0 to modulus - 1: -7
// with modulus 5 gives 2. Without a source the result is 0, which puts a centred draw such as
// draw(200) - 100 at its low end, -100. The modulus must be above zero.
int32_t stepDraw(const RandomSource& random, int32_t modulus) {
    const int32_t r = random ? random() : 0;
    return (r < 0 ? -r : r) % modulus;
}

// The point `offset` turned about z by `degrees`, around the origin.
V3 turnedZ(V3 offset, float degrees) { return rotate(anglesToMatrix({0, 0, degrees}), offset); }

// The hand point of a bone-table entry: the bone's world point with the
// offset, or the caster's position moved by it without a bone query.
V3 stepHandPoint(const MonsterStep& in, int32_t bone, V3 offset = {}) {
    // The query receives the offset in the bone's frame; the fallback adds it along the world
    // axes, without turning it by the caster's angle.
    return in.bonePoint ? in.bonePoint(bone, offset) : in.casterPos + offset;
}

// The frame the appenders build around: the caster and its target.
CallFrame stepFrame(const MonsterStep& in) { return {in.casterPos, in.casterAngle, in.casterLight, in.targetPos}; }

// Builds one step's list; every call starts fresh and takes only the
// fields its row names.
struct StepList {
    // References, not copies: a list must not outlive the step, random source and result it was
    // built from. MonsterStep::calls keeps it as a local.
    const MonsterStep& in;
    const RandomSource& random;
    MonsterStepResult& out;

    int32_t draw(int32_t modulus) const { return stepDraw(random, modulus); }

    V3 bone(int32_t n, V3 offset = {}) const { return stepHandPoint(in, n, offset); }
    // Falls back twice: to the monster's own model when the second query is empty, then through
    // bone() to the caster's position.
    V3 otherBone(int32_t n) const { return in.otherBonePoint ? in.otherBonePoint(n, {}) : bone(n); }

    Call& effect(int32_t id, int32_t sub, V3 at, V3 angle, V3 light, int32_t owner = kOwnerNone) {
        return pushEffectAt(out.calls, id, sub, at, angle, light, owner);
    }
    // At the caster, with its angle and light.
    Call& casterEffect(int32_t id, int32_t sub, int32_t owner = kOwnerNone) {
        return effect(id, sub, in.casterPos, in.casterAngle, in.casterLight, owner);
    }
    void joint(int32_t id, int32_t sub, V3 from, V3 to, V3 angle, float width, int32_t owner = kOwnerNone,
               int32_t value = -1) {
        // The value is written on every joint, so -1 replaces whatever addJoint left there unless
        // the caller passes one, as slot 5 does with 50.
        addJoint(out.calls, id, sub, from, to, angle, owner, width).value = value;
    }
    void sound(int32_t id) { pushSound(out.calls, id); }
    void particle(int32_t id, int32_t sub, V3 at, V3 angle, V3 light = {1, 1, 1}) {
        out.calls.push_back(particleCall(id, sub, at, angle, light));
    }

    // A wide and a thin joint from the point to the target at one angle.
    void boltPair(int32_t id, int32_t sub, V3 from, V3 angle) {
        joint(id, sub, from, in.targetPos, angle, 50, kOwnerTarget);
        joint(id, sub, from, in.targetPos, angle, 10, kOwnerTarget);
    }
    void randomBoltPair(int32_t id, int32_t sub, V3 from) {
        // One draw serves both joints, so the thin one runs at the same angle as the wide one.
        // Drawing per joint would part them and shift every later draw.
        const float spin = static_cast<float>(draw(360));
        boltPair(id, sub, from, {0, 0, spin});
    }
    // The weapon bones in the order the bolts leave them: the first twice
    // (or `each` times), then the second as often.
    std::vector<V3> trailPoints(int each) const {
        // With the default bones and each = 2 the order is 33, 33, 42, 42. Callers that draw a
        // spin per point depend on this order for which hand gets which draw.
        std::vector<V3> points;
        for (const int32_t n : {in.trailBone1, in.trailBone2})
            for (int i = 0; i < each; ++i) points.push_back(bone(n));
        return points;
    }
    // Eighteen effects fanned around the caster, 20 degrees apart.
    void fan(int32_t id, int32_t sub, bool relative, int32_t owner) {
        addEffectFan(out.calls, stepFrame(in), id, 18, owner, sub, relative);
    }
    void ring() { burstRing(in.casterPos, random, out.calls); }

    // The spinning bolts from both weapon bones, opened by a flash at the
    // caster when the step starts skill 50.
    void spinningBolts() {
        if (in.skill == 50 && in.step == 1) casterEffect(244, 1);
        spiralJoints(in, out.calls);
    }

    void fireStrike() {
        const V3 at = bone(11, {-50, 100, 0});
        const V3 tilt = in.casterAngle + V3{45, 0, 0};
        effect(259, 1, at, tilt, {1, 0.5f, 0});
        joint(1556, 2, at, in.targetPos, tilt, 50, kOwnerTarget);
    }

    void revavo(int32_t slot);
    void byMonster();
};

// Slots come from revavoIndex. The cast extras run before the slot's own row, so their calls and
// draws come first, and a step override set in the row replaces theirs. Slot 8 has no row and gets
// the extras alone.
void StepList::revavo(int32_t slot) {
    const int32_t step = in.step, action = in.casterAction;
    if (slot == 1 || slot == 7 || slot == 8) castExtras(in, random, out);
    switch (slot) {
        case 0:
        case 2:
            // The particle appears 150 above the target, or above the hero when the step has no
            // target.
            if (step == 14)
                particle(1536, 1, (in.hasTarget ? in.targetPos : in.heroPos) + V3{0, 0, 150}, in.casterAngle);
            break;
        case 1:
            if (action == 4 && step == 14) {
                addActorEffect(out.calls, stepFrame(in), 247, 0, 1);
                addActorEffect(out.calls, stepFrame(in), 1557, 0, 1);
                out.stepOverride = 15;
            }
            break;
        case 3:
            if (action == 4 && step == 14) casterEffect(279, 0);
            break;
        case 4:
            if (in.skill == 17 && step == 14) addActorEffect(out.calls, stepFrame(in), 247, 1, 1);
            break;
        case 5:
            if (step != 14) break;
            if (in.skill == 1) {
                // Each offset runs from -100 to 99 around the hero, not the target. x is drawn
                // before y in its own statement, which fixes their places in the random sequence.
                for (int i = 0; i < 3; ++i) {
                    const float x = static_cast<float>(draw(200) - 100);
                    const float y = static_cast<float>(draw(200) - 100);
                    effect(194, 7, in.heroPos + V3{x, y, 0}, in.casterAngle, {0.8f, 0.5f, 0.1f});
                }
            } else if (in.skill == 17) {
                const V3 from = bone(60);
                for (const float z : {0.0f, -30.0f, -15.0f})
                    joint(1552, 6, from, in.targetPos, in.casterAngle + V3{0, 0, z}, 30, kOwnerTarget, 50);
            }
            break;
        case 6:
            // Tests for 13 or more rather than equality, so a counter that jumps over 13 still
            // triggers the effects. The override then puts the counter at 15.
            if (action == 3 && step >= 13) {
                casterEffect(244, 5, kOwnerActor);
                casterEffect(1502, 2, kOwnerActor);
                out.stepOverride = 15;
            }
            break;
        case 7:
            if (action != 3) break;
            if (step == 7) {
                casterEffect(247, 0, kOwnerActor);
            } else if (step >= 13) {
                casterEffect(244, 0, kOwnerActor);
                casterEffect(1502, 1, kOwnerActor);
                out.stepOverride = 15;
            }
            break;
        default: break;
    }
}

// Monsters without a row append nothing. Rows guarded by a step number fire at that step only,
// while unguarded ones, such as those of 34 or 37, append again on every step. When adding to a
// row, place new random draws with care, since they move all the draws after them.
void StepList::byMonster() {
    const int32_t m = in.monsterIndex, step = in.step, action = in.casterAction;
    const bool skill50 = in.skill == 50;
    const V3 C = in.casterPos, CA = in.casterAngle, L = in.casterLight;
    switch (m) {
        case 34:
            // Two points per hand make four, so each step adds eight joints and four particles and
            // takes four draws.
            for (const V3 p : trailPoints(2)) {
                randomBoltPair(1556, 0, p);
                particle(1482, 0, p, CA);
            }
            break;
        case 35:
            if (skill50 && step == 1) {
                fan(194, 1, false, kOwnerActor);
                sound(66);
            }
            break;
        case 37: randomSpiralJoints(in, random, out.calls); break;
        case 38:
        case 67:
            if (!skill50) break;
            if (step == 1) {
                casterEffect(203, 0);
                casterEffect(204, 0);
                sound(119);
            }
            scatterEffect(in, random, out.calls);
            break;
        case 49:
            // Fires at steps 1, 6, 11 and so on, with any skill.
            if (step % 5 == 1) effect(1513, 0, bone(63), CA, L);
            // Monster 49 goes on into the row of 42, where the skill 50 test applies; its own
            // effect above must stay before that test.
            [[fallthrough]];
        case 42:
            if (!skill50) break;
            if (step == 1) fanOfThree(in, out.calls);
            scatterEffect(in, random, out.calls);
            break;
        case 45:
            // The offsets, -16 to 15 on each axis, are in the frame of bone 2, so the cloud
            // follows the bone. Both particles of a pass share one point.
            for (int i = 0; i < 4; ++i) {
                const float x = static_cast<float>(draw(32) - 16);
                const float y = static_cast<float>(draw(32) - 16);
                const float z = static_cast<float>(draw(32) - 16);
                const V3 p = bone(2, {x, y, z});
                particle(1543, 0, p, CA);
                particle(kStepBlood, 0, p, CA);
            }
            break;
        case 46:
            if (step == 1) sound(117);
            for (const V3 p : trailPoints(2)) boltPair(1468, 1, p, {0, 0, 0});
            break;
        case 48:
            for (const V3 p : trailPoints(3)) randomBoltPair(1556, 2, p);
            break;
        case 53:
        case 58:
            if (step == 1) ring();
            break;
        case 54:
        case 151:
            if (step == 1) casterEffect(226, 0, kOwnerActor);
            break;
        case 57:
            if (step == 1)
                for (const float z : {0.0f, 20.0f, -20.0f}) effect(226, 0, C, CA + V3{0, 0, z}, L, kOwnerActor);
            break;
        case 59:
            if (step == 1) ring();
            if (skill50 && step == 14) fan(673, 0, true, kOwnerNone);
            break;
        case 61:
            if (step == 1) casterEffect(244, 0);
            // The six bolt spins are drawn before the four of randomSpiralJoints; swapping the two
            // calls would hand each the other's draws.
            for (const V3 p : trailPoints(3)) randomBoltPair(1556, 2, p);
            randomSpiralJoints(in, random, out.calls);
            break;
        case 63:
            if (step == 1) {
                ring();
                casterEffect(244, 0);
            }
            if (skill50) {
                // With skill 50 a new spot is drawn every step, from -400 to 399 on each axis, so
                // the area is a square around the caster. At step 1 the ring above comes first and
                // is given the same random source.
                const float x = static_cast<float>(draw(800) - 400);
                const float y = static_cast<float>(draw(800) - 400);
                effect(243, 0, C + V3{x, y, 0}, CA, L);
                if (step == 14) fan(673, 0, true, kOwnerNone);
            }
            break;
        case 66: spinningBolts(); break;
        case 69:
            if (step == 1)
                for (int i = 0; i < 8; ++i) joint(1551, 7, C, C, CA, 50, kOwnerTarget);
            break;
        case 70:
            if (step == 5)
                for (int i = 0; i < 20; ++i) effect(1573, 0, in.targetPos, in.targetAngle, {1, 1, 1});
            break;
        case 71:
        case 74:
        case 301:
            if (step == 5 && (action == 3 || action == 4)) {
                ring();
                casterEffect(244, 0);
            }
            break;
        case 72:
            if (skill50 && step == 14) addRandomJoints(out.calls, stepFrame(in), 36, 1, 60, random);
            break;
        case 73:
        case 75: {
            const V3 tilt = CA + V3{45, 0, 0};
            if (action == 3 && step == 11) {
                ring();
                casterEffect(244, 0);
                // A modulus of 1001 makes the range symmetric, -500 to 500 inclusive. The five
                // effects start 500 above the caster's height.
                for (int i = 0; i < 5; ++i) {
                    const float x = static_cast<float>(draw(1001) - 500);
                    const float y = static_cast<float>(draw(1001) - 500);
                    effect(259, 1, C + V3{x, y, 500}, tilt, {1, 0.5f, 0}, kOwnerActor);
                }
            } else if (action != 3 && step == 13) {
                const V3 at = bone(11, {-50, 100, 0});
                effect(259, 1, at, tilt, {1, 0.5f, 0}, kOwnerActor);
                sound(66);
                // Action 4 adds a second effect at the same point, this one without an owner, and
                // a joint to the target. Other actions except 3 get only the owned effect and the
                // sound.
                if (action == 4) {
                    effect(259, 1, at, tilt, {1, 0.5f, 0});
                    joint(1556, 2, at, in.targetPos, tilt, 50, kOwnerTarget);
                }
            }
            break;
        }
        case 77:
            if (skill50 && (step == 2 || step == 6)) {
                // Each joint takes three draws, so steps 2 and 6 use 120 draws each. Both ends are
                // the same point 100 above the caster, and only the random angles tell the joints
                // apart.
                for (int i = 0; i < 40; ++i) {
                    const float x = static_cast<float>(draw(360));
                    const float y = static_cast<float>(draw(360));
                    const float z = static_cast<float>(draw(360));
                    joint(1555, 3, C + V3{0, 0, 100}, C + V3{0, 0, 100}, {x, y, z}, 50);
                }
            }
            // Runs on every step from 8 on, so step 14 gets these four joints as well as the
            // effect and joint below.
            if (step >= 8) {
                for (int i = 0; i < 4; ++i) {
                    const V3 from = otherBone(23);
                    const float spin = static_cast<float>(draw(360));
                    joint(1556, 0, from, in.targetPos, {0, 0, spin}, 80, kOwnerTarget);
                }
            }
            if (step == 14) {
                const V3 at = bone(24);
                effect(259, 1, at, CA, {1, 1, 1});
                joint(1556, 2, at, at, CA, 50, kOwnerTarget);
            }
            break;
        case 87: case 93: case 99: case 116: case 122: case 128: case 141:
            if (step == 13) effect(194, 5, bone(6, {60, 30, 0}), CA, L);
            break;
        case 89: case 95: case 112: case 118: case 124: case 130: case 143:
            spinningBolts();
            if (step == 14) fireStrike();
            break;
        case 103:
            if (skill50) scatterEffect(in, random, out.calls);
            break;
        case 163: case 165: case 167: case 169: case 171: case 173:
            // Weapon model 652 replaces the action rows entirely: the swing comes at step 8
            // whatever the action is.
            if (in.weaponModel == 652) {
                if (step == 8) {
                    Call swing;
                    swing.kind = kCallSwing;
                    swing.ownerMode = kOwnerActor;
                    out.calls.push_back(swing);
                }
            } else if (action == 3 && step == 15) {
                // The offset is turned by the caster's angle, so the effect keeps its place
                // relative to the body whichever way it faces.
                effect(1512, 0, C + rotate(anglesToMatrix(CA), {-20, -90, 100}), CA, {1, 1, 1}, kOwnerActor);
            } else if (action == 4 && step == 8) {
                for (int i = 0; i < 2; ++i) effect(243, 0, in.targetPos, CA, L, kOwnerActor);
            }
            break;
        default: break;
    }
}

}  // namespace

void spiralJoints(const MonsterStep& in, std::vector<Call>& out) {
    if (in.step == 1) pushSound(out, 80);
    const CallFrame frame = stepFrame(in);
    // The remainder is taken in 64-bit integers before the conversion to float, so a large clock
    // value loses no precision. At 1000 ms and step 2 the phase is (100 + 6) % 90 = 16, and the
    // first angle is 225 - 16 = 209.
    const int64_t phase = (in.timeMs / 10 + 3 * static_cast<int64_t>(in.step)) % 90;
    float angle = 225.0f - static_cast<float>(phase);
    for (const int32_t n : {in.trailBone1, in.trailBone2, in.trailBone1, in.trailBone2}) {
        const V3 p = stepHandPoint(in, n);
        addTargetJoint(out, frame, 1563, 1, p, {0, 0, angle}, 50);
        addSparkParticle(out, frame, p);
        // Adding 270 is a quarter turn back: from 209 the joints stand at 209, 119, 29 and 299
        // once reduced to one turn. With four quarter turns, the phase's wrap from 89 to 0 causes
        // no visible jump in the set of angles.
        angle += 270.0f;
    }
}

void randomSpiralJoints(const MonsterStep& in, const RandomSource& random, std::vector<Call>& out) {
    if (in.step == 1) pushSound(out, 117);
    const CallFrame frame = stepFrame(in);
    // Both joints of a hand come together here, unlike the alternating order of spiralJoints; the
    // order decides which hand gets which draw.
    for (const int32_t n : {in.trailBone1, in.trailBone1, in.trailBone2, in.trailBone2}) {
        const V3 p = stepHandPoint(in, n);
        const float spin = static_cast<float>(stepDraw(random, 360));
        addTargetJoint(out, frame, 1563, 0, p, {0, 0, spin}, 50);
        addSparkParticle(out, frame, p);
    }
}

void twinBeamJoints(const CallFrame& frame, V3 hand, std::vector<Call>& out) {
    // Only the facing is taken from the caster; the pitch is fixed at -60 and any tilt of the
    // caster is ignored.
    const V3 angle{-60, 0, frame.casterAngle.z};
    addTargetJoint(out, frame, 1556, 0, hand, angle, 50);
    addTargetJoint(out, frame, 1556, 0, hand, angle, 10);
    out.push_back(particleCall(1482, 0, hand, frame.casterAngle, {1, 1, 1}));
}

void scatterEffect(const MonsterStep& in, const RandomSource& random, std::vector<Call>& out) {
    // The 512 limit holds for each axis, -512 to 511, so a corner of the square lies farther away
    // than that.
    const float x = static_cast<float>(stepDraw(random, 1024) - 512);
    const float y = static_cast<float>(stepDraw(random, 1024) - 512);
    pushEffectAt(out, 194, 0, in.casterPos + V3{x, y, 0}, in.casterAngle, in.casterLight, kOwnerNone);
    pushSound(out, 66);
}

void fanOfThree(const MonsterStep& in, std::vector<Call>& out) {
    const V3 at = stepHandPoint(in, 11);
    // The turns are added to the caster's angle: the outer two swing 30 degrees to either side,
    // and the middle one is pitched 10 degrees more than they are.
    for (const V3 turn : {V3{-20, 0, -30}, V3{-30, 0, 0}, V3{-20, 0, 30}})
        pushEffectAt(out, 194, 2, at, in.casterAngle + turn, in.casterLight, kOwnerNone);
    pushSound(out, 66);
}

void castExtras(const MonsterStep& in, const RandomSource& random, MonsterStepResult& out) {
    // Returns before any draw, so earlier steps leave the random sequence untouched.
    if (in.step < 13) return;
    std::vector<Call>& calls = out.calls;
    switch (in.skill) {
        case 1: {
            // One draw turns the whole five-point ring of radius 300. With a = 10 the points stand
            // at 82, 154, 226, 298 and 370 degrees, the last being 10 again.
            const float a = static_cast<float>(stepDraw(random, 360));
            for (int k = 1; k <= 5; ++k)
                pushEffectAt(calls, 194, 8, in.casterPos + turnedZ({0, 300, 0}, a + 72.0f * static_cast<float>(k)),
                             in.casterAngle, {0.8f, 0.5f, 0.1f}, kOwnerNone);
            pushSound(calls, 480);
            break;
        }
        case 55:
            for (const float z : {0.0f, 120.0f, 240.0f})
                pushEffectAt(calls, 280, 1, in.casterPos + V3{0, 0, 200}, {0, 0, z}, {0, 0, 0}, kOwnerActor);
            pushSound(calls, 479);
            break;
        case 200:
            pushEffectAt(calls, 203, 3, in.casterPos, in.casterAngle, in.casterLight, kOwnerActor);
            pushEffectAt(calls, 204, 4, in.casterPos, in.casterAngle, in.casterLight, kOwnerNone);
            break;
        case 201:
        case 202:
            pushSound(calls, 481);
            out.stepOverride = 15;
            // OR keeps flags already set in the result; skill 201 adds 256 and skill 202 adds 8.
            out.actorFlags |= in.skill == 201 ? 256u : 8u;
            break;
        default: break;
    }
}

// Fields not set here, such as the owner mode, keep the defaults of Call.
Call particleCall(int32_t id, int32_t sub, V3 at, V3 angle, V3 light) {
    Call c;
    c.kind = kCallParticle;
    c.id = id;
    c.sub = sub;
    c.pos = at;
    c.angle = angle;
    c.light = light;
    return c;
}

// The seven ranges of six do not overlap, so the first match is the only one: 184 lies in the
// range from 182 and gives 2. The map is not checked here; MonsterStep::calls does that first.
int32_t revavoIndex(int32_t monsterIndex) {
    for (const int32_t base : {144, 174, 182, 190, 260, 268, 276})
        if (monsterIndex >= base && monsterIndex <= base + 5) return monsterIndex - base;
    if (stepAmong(monsterIndex, {160, 180, 188, 196, 266, 274})) return 6;
    if (stepAmong(monsterIndex, {161, 181, 189, 197, 267})) return 7;
    // Stands at base 268 + 7, where other groups have slot 7, but gets a slot of its own, for
    // which revavo adds only the cast extras.
    if (monsterIndex == 275) return 8;
    return -1;
}

std::vector<Call> shockCalls(const std::vector<Bone>& bones, V3 angle, const RandomSource& random) {
    std::vector<Call> out;
    const auto jitter = [&random] {
        const float x = static_cast<float>(stepDraw(random, 41) - 20);
        const float y = static_cast<float>(stepDraw(random, 41) - 20);
        const float z = static_cast<float>(stepDraw(random, 41) - 20);
        return V3{x, y, z};
    };
    for (const Bone& b : bones) {
        // The parent index is checked against the list before it is used below. A skipped bone
        // takes no draws, and each kept one takes six. Only the bone's own flag counts, so a line
        // may still end at a flagged parent.
        if (b.flag != 0 || b.parent < 0 || static_cast<size_t>(b.parent) >= bones.size()) continue;
        const V3 from = b.position + jitter();
        const V3 to = bones[static_cast<size_t>(b.parent)].position + jitter();
        addJoint(out, 1556, 7, from, to, angle, kOwnerNone, 20);
    }
    return out;
}

void MonsterStep::calls(const RandomSource& random, MonsterStepResult& out) const {
    StepList list{*this, random, out};
    if (map >= 24 && map <= 29) {
        // Monsters with a slot return here and never reach the table or the twin beam; others on
        // these maps carry on below.
        if (const int32_t slot = revavoIndex(monsterIndex); slot >= 0) {
            list.revavo(slot);
            return;
        }
    }
    if (map == 30 && (monsterIndex == 288 || monsterIndex == 104)) {
        // Added on every step, while monster 104 acts only at step 5. Both return without the
        // general rules.
        if (monsterIndex == 288) list.casterEffect(1564, 0);
        if (monsterIndex == 104 && step == 5)
            list.effect(396, 0, casterPos + V3{0, 0, 500}, casterAngle, casterLight);
        return;
    }
    list.byMonster();
    // Comes after the table and applies even to monsters without a row there. A model with fewer
    // bones than the number of the first weapon bone gets no beam.
    if (hasTarget && skill == 3 && boneCount >= trailBone1)
        twinBeamJoints(stepFrame(*this), stepHandPoint(*this, trailBone1, {0, -130, 0}), out.calls);
}

}  // namespace ovira::gfx::skillfx
