// The start values of the spirit streaks, sky bolts, lasers, energy lines,
// storms and ground trails, arcs and flame rings, flashes and piercing
// streaks. Random values come from the list's one sequence, in the order
// each kind takes them.
#include <cmath>

#include "gfx/effects/joint_rules.h"

namespace ovira::gfx::effects::jointrules {

namespace {

// The bound itself is not reached: 10 gives 0 to 9. Each call spends one number of the list, and n
// must not be 0, which would divide by zero.
float randUpTo(JointList& list, int n) { return static_cast<float>(list.next() % n); }

// A tail laid at once from the head to the goal in equal steps, flat; the
// head ends on the goal.
void layStraight(Joint& j, const JointSpec& request) {
    j.angle = {};
    // The step is a fixed tenth, so the caller has to set maxPoints to 10 first: for a goal 500
    // units off, nine steps of 50 lay the tail up to 450 and the last line puts the head on 500.
    j.origin = (request.targetPos - j.head) * 0.1f;
    const M4 flat = anglesToMatrix({});
    for (int32_t k = 0; k < j.maxPoints - 1; ++k) {
        j.head += j.origin;
        JointList::advanceTail(j, flat);
    }
    j.head = j.targetPos;
}

}  // namespace

void startSpirit(JointList& list, Joint& j, const JointSpec& request) {
    // The two kinds share all lives, tail lengths and speeds; they part only in the blend mode of
    // sub-types 3, 13, 18 and 19 and in the colour of 3.
    const bool first = j.kind == 1555;
    j.width = request.width;
    j.blendMode = 3;
    const auto set = [&j](int32_t life, int32_t points, float speed) {
        j.life = life;
        j.maxPoints = points;
        j.speed = speed;
    };
    // The blue or grey of the spirits that hang on the start's second value.
    const auto byVariant = [&j] {
        if (j.variant == 0) paint(j, 0.3f, 0.3f, 1);
        else if (j.variant == 1) paint(j, 0.5f, 0.5f, 0.5f);
    };
    switch (j.sub) {
        case 0:
            set(49, 6, 70);
            takeSerial(j, request);
            break;
        case 1:
            set(49, 6, 70);
            if (list.playSound) list.playSound(62);
            break;
        case 2: case 21:
            set(20, 3, 50); paint(j, 0.5f, 0.5f, 0.5f);
            j.blendMode = 1; j.faces = 2;
            j.origin = j.head;
            break;
        case 3:
            set(49, 10, 140);
            if (first) {
                paint(j, 1, 0.5f, 0.1f);
                j.blendMode = 1;
            }
            break;
        case 4:
            j.life = 0; j.maxPoints = 10; paint(j, 0.3f, 0.3f, 1);
            j.blendMode = 1;
            layStraight(j, request);
            break;
        case 5:
            set(49, 12, 30);
            j.blendMode = 1;
            takeSerial(j, request);
            break;
        case 6:
            set(20, 5, j.variant == 1 ? 10.0f : 50.0f);
            byVariant();
            j.blendMode = 1; j.faces = 2;
            // Only a 0, one result in five, leaves advance as it was; 1 to 4 switch it off. The
            // number itself stays in param.
            j.param = list.next() % 5;
            if (j.param != 0) j.advance = false;
            j.origin = j.head;
            break;
        case 7:
            set(20, 5, 10);
            byVariant();
            j.faces = 0;
            j.origin = j.head;
            break;
        case 8: j.life = 49; j.maxPoints = 15; break;
        case 9:
            set(20, 15, 10); paint(j, 1, 1, 1);
            j.faces = 2;
            j.angle = {-90, 0, 0};
            j.spin = {};
            j.origin = j.head;
            break;
        case 10: j.life = 20; j.maxPoints = 6; break;
        case 11: case 16: set(50, 1, 0); break;
        case 12: set(30, 1, 0); break;
        case 13:
            set(20, 10, 40); paint(j, 1, 0.6f, 0.4f);
            if (first) j.blendMode = 1;
            break;
        case 14: set(10, 1, 0); j.angle.x = 20; break;
        case 15: set(20, 1, 0); break;
        case 17: set(100, 1, 0); break;
        case 18:
            set(39, 15, 50); paint(j, 0.7f, 0.7f, 0.7f);
            if (!first) j.blendMode = 1;
            break;
        case 19:
            set(49, 9, 70); paint(j, 0.1f, 0.5f, 0.2f);
            if (first) j.blendMode = 1;
            // It reports its hits like sub-types 0 and 5, so it carries the
            // serial of its own cast too.
            takeSerial(j, request);
            break;
        default: break;
    }
}

void startSkyBolt(JointList& list, Joint& j, const JointSpec& request) {
    j.width = request.width;
    j.texture = 1556;
    // Sub-types outside 0 to 5 get only the width and the texture and keep the life and tail
    // length they came with.
    if (j.sub < 0 || j.sub > 5) return;
    j.life = 20;
    j.maxPoints = 50;
    switch (j.sub) {
        case 0:
            j.speed = randUpTo(list, 20) + 80;
            j.origin = j.head;
            break;
        case 1: case 2: case 3: case 5:
            if (j.sub == 5) paint(j, 1, 0.5f, 0.2f);
            // The start is scattered by -5 to 4, first in x and then in y, and lifted by 800:
            // (100, 100, 0) with 9 and 0 drawn becomes (104, 95, 800). origin copies the head only
            // after that, so it holds the point in the sky.
            j.head.x += randUpTo(list, 10) - 5;
            j.head.z += 800;
            j.head.y += randUpTo(list, 10) - 5;
            j.angle = {};
            j.targetPos = request.targetPos;
            if (j.sub == 1) j.advance = false;
            j.origin = j.head;
            break;
        case 4:
            paint(j, 1, 0.8f, 1);
            j.advance = false;
            j.angle = {};
            // For this sub-type origin is no place: two small numbers go into x and y, and z keeps
            // what it had.
            j.origin.x = 0.02f;
            j.origin.y = 0.0625f;
            j.targetPos = request.targetPos + V3{0, 0, 100};
            break;
        default: break;
    }
}

void startLaser(JointList& list, Joint& j, const JointSpec& request) {
    j.width = request.width;
    switch (j.sub) {
        case 0: case 1: case 6: case 7: case 9:
            j.life = 120; j.maxPoints = 8; j.speed = 3;
            if (j.sub == 0 || j.sub == 6) paint(j, 0.4f, 0.3f, 0.2f);
            else if (j.sub == 1) paint(j, 0.1f, 0.1f, 0.5f);
            else if (j.sub == 7) paint(j, 1, 1, 1);
            else paint(j, 0.2f, 0.2f, 0.2f);
            break;
        case 12: case 13:
            j.life = 120; j.maxPoints = 8; j.speed = 10; paint(j, 0.7f, 0.3f, 1);
            // The low bit of one draw picks the sign; two more draws then tilt the laser by 0 to
            // 44 in x and in y.
            j.counter = (list.next() & 1) != 0 ? 1 : -1;
            j.angle.x = randUpTo(list, 45);
            j.angle.y = randUpTo(list, 45);
            break;
        case 2: case 3: case 4: case 5: case 8: case 10: case 11: case 14: case 15:
            // The lasting lasers follow their actor (the tick moves them).
            j.life = 999999999;
            // Sub-type 5 gets 10 points, 10 and 11 get 5, 14 and 15 get 15, and the rest, 2, 3, 4
            // and 8, get 20.
            j.maxPoints = j.sub == 5 ? 10 : (j.sub == 10 || j.sub == 11) ? 5 : (j.sub == 14 || j.sub == 15) ? 15 : 20;
            j.speed = 0;
            if (j.sub == 4) paint(j, 0.3f, 0.15f, 0.1f);
            else if (j.sub == 8) paint(j, 1, 0, 0.5f);
            else if (j.sub == 10 || j.sub == 11) paint(j, 1, 0.3f, 0.1f);
            else if (j.sub == 14 || j.sub == 15) paint(j, 1, 0.1f, 0.1f);
            else paint(j, 0.5f, 0.1f, 1);
            j.head = request.ownerPos;
            break;
        default: break;
    }
}

void startEnergy(JointList& list, Joint& j, const JointSpec& request) {
    j.width = request.width;
    j.speed = 0;
    j.life = 12;
    j.maxPoints = 2;
    switch (j.sub) {
        case 4:
            j.life = 30;
            j.targetPos = {static_cast<float>((list.next() & 63) - 32), -10, 0};
            break;
        case 5:
            j.life = (list.next() & 7) + 8;
            j.maxPoints = 8;
            paint(j, 1, 1, 1);
            // The width moves by -5 to 4 around the requested one. It is the second of three
            // draws, after life and before speed.
            j.width += randUpTo(list, 10) - 5;
            j.speed = randUpTo(list, 20) + 6;
            break;
        case 6: j.maxPoints = 4; paint(j, 1, 1, 0.5f); break;
        case 7: j.maxPoints = 4; paint(j, 1, 1, 0); break;
        case 8:
            j.life = 17; j.maxPoints = 3;
            // Red and green stay at 0.5 while blue runs from 0.5 to about 0.998, which is 127 /
            // 255 + 0.5.
            paint(j, 0.5f, 0.5f, static_cast<float>(list.next() & 127) / 255.0f + 0.5f);
            j.targetPos = request.targetPos + V3{0, 0, 100};
            break;
        case 9: case 10:
            j.life = j.sub == 9 ? 90 : 80;
            j.maxPoints = 20;
            paint(j, 0.0909091f, 0.0454545f, 0.0909091f);
            j.segments = 0;
            j.spin.x = j.sub == 9 ? 50.0f : 80.0f;
            j.targetPos = j.head = request.ownerPos;
            break;
        default: break;
    }
}

void startStorm(Joint& j, const JointSpec& request) {
    const float w = request.width;
    switch (j.sub) {
        case 0:
            // The storm sweeps around its start point; the local player's
            // own storm reports its hits with the serial of its cast.
            j.life = 20; j.maxPoints = 18; paint(j, 1, 1, 1);
            // The centre is kept before the head moves 180 units out below; taken later, the goal
            // would lie on the rim.
            j.targetPos = j.head;
            // The 30 is added here by hand because angle.z is raised only on the next line: from
            // 45 both end at 75. In the other order spin.z would become 105.
            j.spin = {j.angle.x, j.angle.y, j.angle.z + 30};
            j.angle.z += 30;
            j.width = w;
            j.advance = false;
            j.speed = 0;
            j.segments = -1;
            j.head += rotate(anglesToMatrix(j.angle), {0, -180, 0});
            takeSerial(j, request);
            break;
        case 1:
            // The aura on its owner; nothing to stand on without one.
            j.life = 30; j.maxPoints = 15; paint(j, 1, 1, 1);
            j.width = w; j.speed = 0; j.spin = {};
            // The result can be ignored here, unlike in startFlareRing, as no later step depends
            // on an owner.
            standOnOwner(j, request);
            break;
        case 2: case 3: case 4: case 5: case 6: {
            // Ground trails: a texture and a wobble of their own.
            j.life = 20; j.maxPoints = 12;
            j.width = w;
            j.speed = 8;
            j.spin.x = 3.5f;
            j.spin.z = 1;
            j.segments = -1;
            j.counter = 5;
            // Only the turn about z is kept, so a tilt in angle does not reach angle2.
            j.angle2 = {0, 0, j.angle.z};
            switch (j.sub) {
                case 2: j.texture = 1587; j.life = 15; j.spin.x = 5; j.spin.z = 5; j.head.z += 10; break;
                case 3: j.texture = 1551; j.speed = 10; j.uvMode = 0; j.spin.x = 10.5f; j.spin.z = 2; j.counter = 10; break;
                case 4: j.texture = 1697; j.spin.x = 15.5f; j.maxPoints = 13; j.spin.z = 3; j.counter = 10; break;
                case 5: j.texture = 1588; break;
                default: j.texture = 1588; j.speed = 20; j.life = 16; break;
            }
            // Taken after the inner switch, so that the 10 units sub-type 2 adds are included.
            j.origin = j.head;
            break;
        }
        default: break;
    }
}

void startArc(JointList& list, Joint& j, const JointSpec& request) {
    j.width = request.width;
    j.advance = false;
    j.speed = -3;
    j.life = 20;
    j.head.z += 150;
    j.maxPoints = 30;
    paint(j, 1, 0.8f, 1);
    j.origin = j.head;
    j.counter = 1;
    j.spin = {};
    j.targetPos = {};
    j.aux = 0;
    switch (j.sub) {
        case 0: j.texture = 1556; break;
        case 1: case 2: case 3: case 4: {
            // An arc swung from the owner: it waits a few steps (sub-types 1
            // and 2), then bends one way or the other.
            j.texture = 1556;
            // targetPos holds angles here and not a place. Its x of 80 serves twice, as the tilt
            // and as the distance of the head from origin. Even sub-types get -180, odd ones 180.
            j.targetPos = {80, (j.sub == 2 || j.sub == 4) ? -180.0f : 180.0f, 0};
            j.aux = list.next() % 3 + 2;
            // The draw above is taken for all four, so sub-types 3 and 4 move the list's sequence
            // on too, though their wait is 0. For 1 and 2 the wait of 2 to 4 is added to the life,
            // making it 22 to 24.
            if (j.sub >= 3) j.aux = 0;
            j.life += j.aux;
            j.head = j.origin + rotate(anglesToMatrix(j.targetPos), {0, 0, j.targetPos.x});
            break;
        }
        case 5: case 6: case 7:
            // A flame ring turning on one bone of the actor.
            j.variant = 0;
            j.speed = 0;
            j.counter = static_cast<uint8_t>(request.param2);
            j.life = 15;
            j.maxPoints = 1;
            j.aux = 30;
            // The turns come out as 450, 540 and 630, which is 90, 180 and 270 past a full circle.
            j.targetPos = {30, 0, static_cast<float>(j.sub) * 90};
            j.texture = 1549;
            j.spin.y = j.param == -1 ? -4.0f : 0.0f;
            break;
        default: break;
    }
}

void startFlash(JointList& list, Joint& j, const JointSpec& request) {
    switch (j.sub) {
        case 0: case 1: case 2: case 3: case 5:
            j.width = request.width;
            j.maxPoints = 10;
            j.life = 40;
            j.speed = 70;
            // Sub-type 5 overwrites this with 2 further down, but the draw is spent all the same,
            // and its speed comes from the number after it.
            j.uvMode = list.next() & 1;
            // tickFlash sets param to 1 when sub-type 5 lands and gives no burst after that, so it
            // has to start at 0.
            j.param = 0;
            // How far below the ground the fall is stopped: tickFlash subtracts it from the ground
            // height, so ground at 200 with 150 here holds the head at 50.
            j.counter = 150;
            if (j.sub == 2 || j.sub == 3) {
                j.speed = 30;
                j.counter = 300;
                j.texture = j.sub == 2 ? 1580 : 1579;
            } else if (j.sub == 5) {
                j.texture = 1551;
                j.maxPoints = 15;
                j.uvMode = 2;
                j.speed = randUpTo(list, 20) + 10;
            }
            if (j.sub != 5) j.angle = {90, 0, 0};
            // tickFlash moves the head along angle2 while it turns angle.z for sub-type 2, so this
            // copy keeps the path straight. It has to follow the line that sets the angle.
            j.angle2 = j.angle;
            break;
        case 4:
            j.width = request.width; j.speed = 0; j.texture = 1579; paint(j, 1, 1, 1); j.spin = {};
            j.maxPoints = 20; j.life = 30; j.aux = 0;
            // tickFlash puts the head on the owner again at each step and ends the flash when no
            // position is found for it.
            standOnOwner(j, request);
            break;
        default: break;
    }
}

void startPiercing(JointList& list, Joint& j, const JointSpec& request) {
    j.advance = false;
    if (j.sub == 1) j.tileUv = true;
    j.speed = 20;
    j.angle = {-90, 0, request.angle.z};
    j.width = request.width;
    j.life = 10;
    j.maxPoints = 30;
    j.spin = {};
    // One draw decides the colour: an odd number gives white, an even one a pale orange.
    if ((list.next() & 1) != 0) paint(j, 1, 1, 1);
    else paint(j, 1, 0.8f, 0.6f);
    j.origin = j.head;
}

}  // namespace ovira::gfx::effects::jointrules
