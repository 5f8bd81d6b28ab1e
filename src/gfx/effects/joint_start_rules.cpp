// The start values of each joint kind: its life, tail length, width,
// colour, texture, speed and working fields, the head placed or the tail
// pre-built where the kind does that. A kind without a rule here keeps the
// clean values create gave it (life 0: it shows for one step and ends).
#include <cmath>

#include "gfx/effects/joint_rules.h"

namespace ovira::gfx::effects {

namespace {

using jointrules::paint;
using jointrules::standOnOwner;

// The orbiting and wandering flares around an actor, and the fire wheels.
void startFlareOrbit(JointList& list, Joint& j, const JointSpec& request) {
    j.targetPos = request.ownerPos;
    const float w = request.width;
    switch (j.sub) {
        case 0: j.life = 999999; j.maxPoints = 30; j.width = w; paint(j, 1, 1, 1); j.texture = 1579; break;
        case 1: j.life = 999999; j.maxPoints = 30; j.width = w; paint(j, 0.2f, 0.2f, 0.2f); j.texture = 1555; break;
        case 2:
            j.life = 20; j.maxPoints = 5; j.width = w; paint(j, 1, 0.3f, 0.3f); j.texture = 1580;
            j.targetPos = request.targetPos;
            break;
        case 3:
            j.life = 999999; j.maxPoints = 30; j.width = w;
            if (request.owner < 0) paint(j, 0.5f, 0, 0);
            else j.color = request.ownerColor;
            j.texture = 1555;
            j.angle = {-90, 0, 0};
            // Two draws in a fixed order, first 0 to 499 for spin.y, then 5 to 9 for speed. The
            // list has one shared sequence, so swapping them or adding a draw changes the values
            // both get.
            j.spin = {0, static_cast<float>(list.next() % 500), 0};
            j.speed = static_cast<float>(list.next() % 5 + 5);
            break;
        case 4: j.life = 10000; j.maxPoints = 30; j.width = w; paint(j, 0.4f, 0.8f, 0.2f); j.texture = 1579; break;
        case 5: case 6: case 7: {
            j.life = 60; j.maxPoints = 30;
            if (j.sub == 5) paint(j, 1, 1, 0.8f);
            else if (j.sub == 6) paint(j, 1, 0.8f, 1);
            else paint(j, 0.8f, 1, 1);
            j.texture = 1552;
            j.faces = 1; j.advance = false; j.aux = 0;
            j.spin = {0, 800, 0};
            // These three start 800 units out from the goal. origin and spin have to be filled
            // first, since the head is computed from both: with no rotation it stands at origin +
            // (0, 800, 0).
            j.origin = request.targetPos;
            j.segments = -1;
            const M4 r = anglesToMatrix(j.angle);
            j.head = j.origin + rotate(r, j.spin);
            JointList::advanceTail(j, r);
            j.width = w;
            break;
        }
        case 8:
            j.life = 40; j.maxPoints = 30; j.width = w; paint(j, 0.5f, 0.5f, 0.5f); j.texture = 1452;
            j.faces = 1; j.advance = false;
            j.spin = {0, -40, 0};
            j.origin = request.targetPos;
            j.head = j.origin + rotate(anglesToMatrix(j.angle), {0, -40, 0});
            break;
        default: j.width = w; break;
    }
}

void startFlareStreak(JointList& list, Joint& j, const JointSpec& request) {
    j.advance = false;
    if (j.sub == 0) {
        j.life = 20; j.maxPoints = 30; j.width = request.width; paint(j, 0.1f, 0.5f, 1);
        j.speed = static_cast<float>(list.next() % 10 + 10);
        j.angle.y = 0;
        // The tilt runs from 30 down to -9: a draw that leaves 0 gives 30, one that leaves 39
        // gives -9.
        j.angle.x = static_cast<float>(30 - list.next() % 40);
        j.angle.z = static_cast<float>(list.next() % 360);
        j.origin = j.head;
    } else if (j.sub == 1) {
        j.life = 10; j.maxPoints = 20; j.width = request.width; paint(j, 1, 0.8f, 0.6f);
        j.variant = list.next() % 5;
        j.angle.x = 30;
        j.angle.y = 0;
        j.speed = static_cast<float>(list.next() % 5 + 1);
        j.angle.z = static_cast<float>(list.next() % 360);
        j.origin = j.head;
    }
}

// The drift of a flare spun off its owner's facing.
void flareDrift(Joint& j, float factor) {
    // Degrees to radians with the sign turned. The pair (y, z) has the length of factor: with
    // factor -2, angle.z 0 gives (0, -2) and angle.z 90 gives (2, 0) up to rounding. spin.x is
    // left alone, so a caller may set it before.
    const float a = -j.angle.z * 0.017453292f;
    j.spin.y = factor * std::sin(a);
    j.spin.z = factor * std::cos(a);
}

// Kinds 1551 and 1579 share these rules. Life 100, maxPoints 20 and width 10 are written first and
// each case overrides what it needs, so a case without its own maxPoints relies on the 20. No case
// returns early, so the goal at the end is set for all of them.
void startFlare(JointList& list, Joint& j, const JointSpec& request) {
    const float w = request.width;
    const bool plain = j.kind == 1551;
    j.life = 100; j.maxPoints = 20; j.width = 10;
    switch (j.sub) {
        case 0: case 10: case 18:
            if (w > 10) j.life = 50;
            j.width = w;
            j.color = request.ownerColor;
            if (plain && j.sub == 18) j.blendMode = 4;
            // Every spiral has its radius (speed), its own start on the
            // circle (spin.y) and its climb (spin.z): without them it stays
            // on its goal, a ribbon of no area.
            j.spin.z = static_cast<float>(list.next() % 150) * 0.01f;
            j.speed = 40;
            j.spin.y = static_cast<float>(list.next() % 500 - 250);
            // The climb is drawn anew for a wide ribbon, 2.00 to 4.49 in place of 0 to 1.49. The
            // first draw is spent all the same, so a wide flare takes three numbers from the list
            // and a narrow one two.
            if (w > 10) j.spin.z = static_cast<float>(list.next() % 250 + 200) * 0.01f;
            break;
        case 6:
            j.life = plain ? 20 : 15; j.maxPoints = plain ? 30 : 15; j.width = w; paint(j, 1, 1, 1);
            j.spin.x = static_cast<float>(list.next() % 360);
            flareDrift(j, -2);
            break;
        case 7:
            // The 0 to 9 in counter also stretches the life: a draw leaving 7 gives counter 7 and
            // life 37, so life always starts 30 above counter.
            j.counter = list.next() % 10;
            j.life = j.counter + 30; j.maxPoints = 15; j.width = 30; paint(j, 0.2f, 0.2f, 1);
            j.spin.x = static_cast<float>(list.next() % 3000);
            break;
        case 11:
            j.life = 30; j.maxPoints = 15; j.width = 30; paint(j, 0.2f, 0.2f, 1);
            j.counter = 0;
            j.spin.x = static_cast<float>(list.next() % 3000);
            break;
        case 2: case 19: case 24:
            j.width = w; paint(j, 1, 1, 1);
            if (j.sub == 24) j.texture = 1581;
            j.spin.z = static_cast<float>(list.next() % 20 + 35);
            if (j.sub == 19) j.spin.z = -j.spin.z;
            j.life = list.next() % 50 + 25;
            break;
        case 14: case 15:
            j.life = 20; j.width = w; paint(j, 0.2f, 0.4f, 0.8f);
            j.blendMode = 4; j.texture = 1555;
            j.spin.z = static_cast<float>(list.next() % 150) * 0.01f;
            j.speed = 30;
            j.spin.y = static_cast<float>(list.next() % 500 - 250);
            if (w > 10) j.spin.z = static_cast<float>(list.next() % 250 + 150) * 0.01f;
            j.head.z += static_cast<float>(list.next() % 25);
            break;
        case 16: {
            j.life = 60; j.width = w; paint(j, 0.1f, 0.1f, 0.1f);
            j.advance = false;
            const M4 r = anglesToMatrix(j.angle);
            // The whole tail is laid now, as advance is off. maxPoints is still the 20 from the
            // top, so the head climbs 20 * 50 = 1000 units with one tail step after each climb.
            // The angles do not change on the way, so one matrix serves them all.
            for (int32_t k = 0; k < j.maxPoints; ++k) {
                j.head.z += 50;
                JointList::advanceTail(j, r);
            }
            break;
        }
        case 4: case 12:
            j.life = j.sub == 4 ? 110 : 70;
            j.maxPoints = j.sub == 4 ? 200 : 50;
            j.width = w;
            if (j.sub == 4) j.color = request.ownerColor;
            else paint(j, 0.1f, 0.1f, 1);
            j.spin.x = static_cast<float>(list.next() % 360);
            flareDrift(j, j.sub == 4 ? -2.0f : -4.0f);
            break;
        case 41: {
            j.life = 40; j.maxPoints = 50; j.width = w;
            // Red and green each fall between 0.701 and 1 while blue stays 1. Separate statements
            // fix the order of the two draws; as arguments of one call, C++ would leave it open.
            const float r = 1 - static_cast<float>(list.next() % 300) * 0.001f;
            const float g = 1 - static_cast<float>(list.next() % 300) * 0.001f;
            paint(j, r, g, 1);
            j.spin.z = static_cast<float>(list.next() % 5 + 5);
            break;
        }
        case 42:
            j.width = w; paint(j, 1, 1, 1);
            j.spin.y = -50;
            j.head += rotate(anglesToMatrix(j.angle), {0, -15, 0});
            j.origin = j.head;
            j.advance = false;
            break;
        case 22: j.advance = false; break;
        case 23: {
            const int32_t p = static_cast<int16_t>(request.param1);
            j.life = 24 - p; j.maxPoints = 50; j.width = w;
            j.angle2 = j.angle;
            j.speed = 0;
            j.spin = {1, 5, 1};
            j.advance = false;
            j.segments = -1;
            j.counter = p;
            // p picks side and height: 0 and 1 turn angle2 by 90 one way, 2 and 3 the other, each
            // once high and once low. With angle.z 30, p 2 gives angle2.z -60, a head raised by
            // 200 and a life of 22. A p outside 0 to 5 keeps heading and height.
            switch (p) {
                case 0: j.angle2.z = j.angle.z + 90; j.head.z += 200; break;
                case 1: j.angle2.z = j.angle.z + 90; j.head.z += 10; break;
                case 2: j.angle2.z = j.angle.z - 90; j.head.z += 200; break;
                case 3: j.angle2.z = j.angle.z - 90; j.head.z += 10; break;
                case 4: j.angle2.z = j.angle.z + 180; j.head.z += 100; break;
                case 5: j.angle2.x = 90; j.life = 10; j.maxPoints = 20; j.faces = 2; j.head.z += 100; break;
                default: break;
            }
            // Taken after the switch, so that origin includes the raise of the chosen placement.
            j.origin = j.head;
            break;
        }
        default: break;
    }
    j.targetPos = request.targetPos;
}

// A chain candidate is a live, listed actor other than the owner.
bool chainCandidate(const JointTarget& t, int32_t owner) {
    return t.flags[0] != 0 && t.flags[1] == 0 && t.flags[2] != 0 && t.flags[3] != 0 && t.id != owner;
}

void startThunder(JointList& list, Joint& j, const JointSpec& request) {
    // tickThunder divides its sideways kicks by this width, and boltArrived compares it with
    // exactly 50 before it throws sparks, so the request's value is passed on unchanged.
    j.width = request.width;
    // tickThunder walks at most maxPoints steps of this length on each rebuild, so the defaults
    // reach 50 * 50 = 2500 units. life has no default: an unlisted sub-type keeps the one it came
    // with.
    j.speed = 50;
    j.maxPoints = 50;
    switch (j.sub) {
        case 0: j.life = 2; break;
        case 1:
            j.speed = static_cast<float>(list.next() % 10 + 20);
            j.life = (list.next() & 7) + 8;
            break;
        case 2:
            j.life = 2; paint(j, 1, 0.1f, 0);
            if (request.hasBonePos) j.targetPos = request.bonePos;
            break;
        case 3:
            j.life = static_cast<int16_t>(request.param1);
            // The low byte of param2 gives both the number of steps and their length, so 20 walks
            // at most 20 * 20 = 400 units. tickThunder sets life to 0 once the goal is more than
            // 150 away.
            j.maxPoints = static_cast<uint8_t>(request.param2);
            paint(j, 0.5f, 0.5f, 1);
            j.param = -1;
            j.speed = static_cast<float>(static_cast<uint8_t>(request.param2));
            j.origin = j.head;
            break;
        case 6: {
            // Life is 6 to 25, but tickThunder leaves sub-type 6 alone while life is above 4, so
            // the draw works as a random wait before the bolt is walked.
            j.life = list.next() % 20 + 6;
            const float c = static_cast<float>(list.next() % 10) * 0.06666667f + 0.1f;
            paint(j, c, c, c);
            j.advance = false;
            j.speed = static_cast<float>(list.next() % 10 + 15);
            // tickThunder puts the head of sub-types 6 and 7 back on origin before each walk, so
            // origin has to hold the start point here.
            j.origin = j.head;
            break;
        }
        case 7:
            j.life = 1; j.maxPoints = 3; paint(j, 0.5f, 0.5f, 1);
            j.tileUv = true;
            j.speed = 5;
            j.origin = j.head;
            turnTowards(j.head, j.angle, j.targetPos, 360);
            break;
        case 10: {
            j.life = 0; j.maxPoints = 10; paint(j, 0.3f, 0.3f, 1);
            j.tileUv = true;
            j.angle = {};
            // origin is no place here but a tenth of the way, used as a step: a goal 1000 units
            // off gives steps of 100.
            j.origin = (request.targetPos - j.head) * 0.1f;
            const M4 flat = anglesToMatrix({});
            for (int32_t k = 0; k < j.maxPoints - 1; ++k) {
                // Both draws are taken before the branch on target, so the wide and the narrow
                // bolt use up the same 18 numbers over nine steps.
                const int r1 = list.next();
                const int r2 = list.next();
                const bool wide = j.target >= 0;
                const float dx = static_cast<float>(wide ? (r1 & 15) - 8 : (r1 & 7) - 4);
                const float dy = static_cast<float>(wide ? (r2 & 15) - 8 : (r2 & 7) - 4);
                j.head += V3{dx, dy, j.origin.z};
                JointList::advanceTail(j, flat);
                // Takes the sideways kick back and adds the step in x and y; z has moved already.
                // Each round so moves the head by one plain step and the kicks do not add up.
                // After nine rounds a tenth is left, which the jump to the goal closes.
                j.head += V3{j.origin.x - dx, j.origin.y - dy, 0};
            }
            j.head = j.targetPos;
            break;
        }
        case 15: {
            // This joint needs no tail of its own: tickThunder hands sub-type 15 to chainBolts,
            // which creates separate bolts between the actors.
            j.life = 80; j.maxPoints = 0;
            j.faces = 0;
            int32_t found = 0;
            for (const JointTarget& t : request.targets) {
                // The first six that qualify are taken, in the order of the list and not by
                // distance; chainBolts reads slots 0 to 5 and no further.
                if (found == 6) break;
                if (!chainCandidate(t, request.owner)) continue;
                // Height does not count in this distance, and an actor at exactly 400 is still
                // taken.
                if (std::hypot(t.x - j.head.x, t.y - j.head.y) > 400.0f) continue;
                j.chain[size_t(found++)] = t.id;
            }
            j.counter = 0;
            // The ceiling that counter climbs to in chainBolts, 15 for each actor found: 3 actors
            // give 45, which lets its loop reach slots 0, 1 and 2. The most is 6 * 15 = 90, which
            // the byte mask leaves whole.
            j.chainInfo = (found * 15) & 0xFF;
            // chainBolts ends the caster's bolt here and begins the chain 100 units higher.
            j.origin = request.targetPos + V3{0, 0, 150};
            break;
        }
        default: break;
    }
}

void startSpark(JointList& list, Joint& j) {
    switch (j.sub) {
        case 0: case 3:
            j.speed = static_cast<float>(list.next() % 20 + 6);
            j.life = (list.next() & 7) + 8; j.maxPoints = 2; j.width = 2; paint(j, 1, 1, 1);
            break;
        case 1:
            j.speed = static_cast<float>(list.next() % 20 + 16);
            j.life = (list.next() & 3) + 4; j.maxPoints = 2; j.width = 2; paint(j, 1, 1, 1);
            break;
        case 2:
            j.life = (list.next() & 3) + 4; j.maxPoints = 2; j.width = 4; j.speed = 30; paint(j, 0.3f, 0.3f, 1);
            break;
        default: break;
    }
}

// The straight motion streaks and laser lines.
void startStreak(Joint& j) {
    if (j.kind == 1563) j.tileUv = true;
    j.speed = 40; j.width = 60; j.maxPoints = 50; j.life = 2;
    // Sub-types 0 and 3 are white for either kind; the kind picks the colour only for the rest.
    if (j.sub == 0) {
        paint(j, 1, 1, 1);
    } else if (j.sub == 3) {
        j.speed = 0; j.life = 20; paint(j, 1, 1, 1);
    } else if (j.kind == 1563) {
        paint(j, 0.35f, 0.1f, 1);
    } else {
        paint(j, 0, 0.3f, 1);
    }
}

// The flare rings around a moving effect, the straight flash line, the
// homing fireballs, the rising swirl and the columns standing on an actor.
// Every sub-type first lives by the start's first value.
void startFlareRing(JointList& list, Joint& j, const JointSpec& request) {
    const float w = request.width;
    j.param = 0;
    // Sub-types 4, 5, 8 and 9 replace this life; 0 to 3, 6, 7 and 12 keep it.
    j.life = static_cast<int16_t>(request.param1);
    j.maxPoints = 50;
    // Width and colour set here both last only for sub-types 0 to 3; 5 keeps just the width, and
    // the other listed ones overwrite both. A variant other than 0 or 1 changes neither.
    if (j.variant == 0) {
        j.width = 20;
        paint(j, 0.5f, 0.5f, 0.5f);
    } else if (j.variant == 1) {
        j.width = 40;
        paint(j, 1, 0.5f, 0);
    }
    switch (j.sub) {
        case 8: case 9:
            j.life = 100; j.maxPoints = 20; j.width = w; paint(j, 1, 1, 1);
            j.faces = 2; j.blendMode = 4; j.speed = 0;
            j.counter = static_cast<uint8_t>(request.param2);
            j.spin = {};
            // Leaving here also skips the goal at the end of the function, so targetPos stays as
            // it came when there is no owner to stand on.
            if (!standOnOwner(j, request)) return;
            if (j.sub == 8) j.head.z = 300;
            else j.head.z += static_cast<float>(j.counter);
            break;
        case 4: {
            // A straight ten-segment line from start to goal, shown for one step.
            j.life = 0; j.maxPoints = 10; j.width = w; paint(j, 1, 1, 1);
            j.blendMode = 3;
            j.angle = {};
            j.origin = (request.targetPos - j.head) * 0.1f;
            const M4 flat = anglesToMatrix({});
            for (int32_t k = 0; k < j.maxPoints; ++k) {
                j.head += j.origin;
                JointList::advanceTail(j, flat);
            }
            break;
        }
        case 7: {
            j.maxPoints = 16; j.width = w; paint(j, 1, 1, 1);
            j.blendMode = 4; j.speed = 10; j.texture = 1551;
            j.spin = {15, 0, 0};
            // Whole degrees taken as radians, as the swirl always did.
            const float along = static_cast<float>(list.next() % 360);
            // x and y use draws of their own, so the start lies somewhere in a square reaching 40
            // units either way from the goal and not on a circle. The height is left as it is.
            j.head.x = request.targetPos.x + 40 * std::cos(along);
            const float across = static_cast<float>(list.next() % 360);
            j.head.y = request.targetPos.y - 40 * std::sin(across);
            j.origin = j.head;
            break;
        }
        case 0: case 1: case 2: case 3: {
            // The case labels keep the index within these four entries, so another ring sub-type
            // needs another entry. The distance in spin.x grows with the requested width, 20
            // giving 30.
            constexpr float kRingTurn[] = {0, 90, 180, 240};
            j.spin = {1.5f * w, 0, 0};
            j.speed = kRingTurn[j.sub];
            break;
        }
        case 5:
            j.life = 50; j.maxPoints = 8; paint(j, 1, 1, 1);
            j.blendMode = 4; j.faces = 2; j.speed = 3;
            break;
        case 6: j.maxPoints = 16; j.width = w; paint(j, 1, 1, 1); j.blendMode = 4; j.speed = 5; break;
        case 12: j.maxPoints = 16; j.width = w; paint(j, 0.6f, 0.2f, 0.8f); j.blendMode = 4; j.speed = 70; break;
        default: break;
    }
    j.targetPos = request.targetPos;
}

}  // namespace

// Helpers that get the list draw from its one sequence. startStreak and startStorm are not given
// it, so starting those kinds leaves the sequence where it was and does not alter the joints
// started after them.
void JointList::initKind(Joint& j, const JointSpec& request) {
    switch (j.kind) {
        case 268: startFlareOrbit(*this, j, request); break;
        case 1452: startFlareStreak(*this, j, request); break;
        case 1468: case 1563: startStreak(j); break;
        case 1478:
            j.life = 100; j.maxPoints = 20; j.width = 10;
            if (j.sub == 0) {
                j.spin.z = static_cast<float>(next() % 20 + 35);
                j.life = 25;
                j.width = static_cast<float>(next() % 20 + 20);
            }
            paint(j, 1, 1, 1);
            j.targetPos = j.head;
            break;
        case 1522:
            j.width = request.width;
            if (j.sub == 0) {
                j.texture = 1551; j.maxPoints = 20; j.life = 20; j.speed = 0;
            } else if (j.sub == 1) {
                j.maxPoints = 15; j.life = 15; j.speed = 0;
            }
            paint(j, 1, 1, 1);
            break;
        case 1551: case 1579: startFlare(*this, j, request); break;
        case 1552: startFlareRing(*this, j, request); break;
        case 1556: startThunder(*this, j, request); break;
        case 1558:
            j.width = 70; j.speed = 50; j.maxPoints = 8; j.life = 20;
            // Adds to the goal that j already holds, so targetPos has to be filled before this
            // function runs.
            j.targetPos.z += 130;
            break;
        case 1559: startSpark(*this, j); break;
        case 1562: j.width = request.width; j.tileUv = true; j.speed = 70; j.life = 49; j.maxPoints = 6; break;
        case 1555: case 1709: jointrules::startSpirit(*this, j, request); break;
        case 1557: jointrules::startSkyBolt(*this, j, request); break;
        case 1560: jointrules::startLaser(*this, j, request); break;
        case 1561: jointrules::startEnergy(*this, j, request); break;
        case 1564: jointrules::startStorm(j, request); break;
        case 1580: jointrules::startArc(*this, j, request); break;
        case 1586: jointrules::startFlash(*this, j, request); break;
        case 1703: jointrules::startPiercing(*this, j, request); break;
        default: break;
    }
}

}  // namespace ovira::gfx::effects
