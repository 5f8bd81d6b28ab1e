// The start state of each effect type: life, scale, speeds, colours, start
// offsets and random spread, then the spawn-time extras (the joints that
// belong to the effect, the hit reports of the local player's own effects,
// sounds, the cast serial and follow-up effects). Every random value comes
// from the list's one sequence, in the order the rules below draw it: the
// order of the calls is part of the behaviour, so each draw is a statement
// of its own.
#include <cmath>
#include <cstdint>
#include <initializer_list>
#include <optional>
#include <utility>

#include "gfx/effects/effect_list.h"
#include "gfx/effects/effect_motion.h"

namespace ovira::gfx::effects {

namespace {

bool among(int32_t type, std::initializer_list<int32_t> types) {
    for (int32_t t : types) {
        if (t == type) return true;
    }
    return false;
}

// The matrix is built from the effect's angle at the moment of the call, so a rule that draws or
// changes the angle first gets a different vector from one that changes it afterwards. The shard
// rules depend on this.
V3 turned(const Effect& e, V3 v) { return transformPoint(anglesToMatrix(e.angle), v); }

// Moves the effect in its own frame, so the offset swings round with the angle. Rules that add to
// position directly move it along the world axes instead.
void offsetBy(Effect& e, V3 v) { e.position += turned(e, v); }

// Keeps 0 to 255: 300 becomes 44, and -1 becomes 255.
int32_t lowByte(int32_t v) { return v & 0xFF; }

using tick::fl;
using tick::jointAt;
using tick::ownerId;
using tick::particle;

// The request's arg0 as the signed 16-bit value it carries.
int32_t requestArg0(const Spawn& q) { return static_cast<int16_t>(q.arg0); }

void gray(Effect& e, float v) { e.colour = {v, v, v}; }

// The cast serial of the types that record it.
void takeSerial(Effect& e, const Spawn& q) { e.serial = lowByte(q.serial); }

// The bright mesh by type, before the per-type rules (which may set it again).
void brightMeshByType(Effect& e) {
    // createRules calls this for table types too, and what it sets stays unless a row or a rule
    // sets brightMesh itself. The rows of 193 name none, so 193 keeps this 0, while 248 gets its 0
    // from both places.
    if (among(e.type, {187, 193, 199, 202, 203, 204, 205, 206, 207, 226, 228, 240, 248, 249, 251, 254, 255, 256, 262,
                       305, 312})) {
        e.brightMesh = 0;
    } else if (e.type == 194 || e.type == 195) {
        e.brightMesh = 1;
    } else if (e.type == 197 && e.subType == 0) {
        // Other sub-types of 197 match no branch here and keep the slot's value, as does a type in
        // none of the lists.
        e.brightMesh = -3;
    } else if (among(e.type, {236, 245, 246, 257, 260, 261, 267, 270, 274, 279, 292})) {
        e.brightMesh = -2;
    }
}


// The types whose start is plain numbers. The first row of the type whose
// sub-type matches gives it (kAnySub matches every one); a type with rows
// but none that matches keeps the slot's defaults.
constexpr int kAnySub = -1;

// Every member has an initialiser, so a row names only what it sets (GCC 12
// warns about the members a designated row leaves out unless they have one).
struct StartRow {
    int32_t type = 0;
    int sub = kAnySub;
    // An empty optional means the field is left alone, which differs from a row that writes zero:
    // the rows of 1452 set animSpeed to 0, while a row without animSpeed keeps the slot's value.
    std::optional<int32_t> life{};
    std::optional<float> scale{};
    bool scaleFromArg0 = false;  // the request's arg0 in percent
    std::optional<float> animSpeed{};
    std::optional<V3> velocity{};
    std::optional<int32_t> brightMesh{};
    std::optional<uint32_t> flags{};
};

// Rows are tried from top to bottom, so within a type the rows with a sub-type must stand above
// the one without. For 193, sub-type 0 finds life 50 and scale 0.8 and any other finds life 20;
// with the two rows swapped, the general row would answer for sub-type 0 as well.
const StartRow kStartRows[] = {
    {.type = 61, .life = 2},
    {.type = 62, .life = 2},
    {.type = 63, .life = 2},
    {.type = 64, .life = 2},
    {.type = 189, .sub = 0, .life = 50},
    {.type = 193, .sub = 0, .life = 50, .scale = 0.8f},
    {.type = 193, .life = 20},
    {.type = 195, .life = 40, .scale = 1},
    {.type = 197, .life = 50},
    {.type = 199, .life = 10},
    {.type = 203, .sub = 0, .life = 45},
    {.type = 203, .sub = 3, .life = 250},
    {.type = 203, .life = 30},
    {.type = 204, .sub = 0, .life = 40},
    {.type = 204, .sub = 3, .life = 250},
    {.type = 204, .life = 20},
    {.type = 205, .life = 20},
    {.type = 206, .life = 20, .velocity = V3{0, -60, 0}},
    {.type = 207, .sub = 1, .life = 30},
    {.type = 207, .life = 59},
    {.type = 212, .life = 10},
    {.type = 215, .life = 20, .scale = 1.2f},
    {.type = 228, .life = 10000},
    {.type = 236, .sub = 0, .life = 30},
    {.type = 236, .sub = 2, .life = 15},
    {.type = 236, .life = 20},
    {.type = 240, .life = 50, .scale = 0.8f},
    {.type = 241, .life = 5},
    {.type = 242, .life = 25},
    {.type = 248, .sub = 0, .life = 35, .scaleFromArg0 = true, .brightMesh = 0},
    {.type = 248, .sub = 1, .life = 60, .scaleFromArg0 = true, .brightMesh = 0},
    {.type = 249, .sub = 0, .life = 20, .scaleFromArg0 = true, .brightMesh = 0},
    {.type = 249, .sub = 1, .life = 20, .scaleFromArg0 = true, .brightMesh = 0, .flags = 128},
    {.type = 249, .sub = 2, .life = 50, .scaleFromArg0 = true, .brightMesh = 0},
    {.type = 250, .life = 35, .scaleFromArg0 = true},
    {.type = 251, .life = 35, .scaleFromArg0 = true, .brightMesh = 0},
    {.type = 252, .sub = 1, .life = 40, .scaleFromArg0 = true, .brightMesh = 0, .flags = 128},
    {.type = 252, .life = 40, .scaleFromArg0 = true, .brightMesh = 0},
    {.type = 253, .life = 35, .scaleFromArg0 = true},
    {.type = 254, .life = 40, .scaleFromArg0 = true, .brightMesh = 0},
    {.type = 255, .sub = 1, .life = 40, .scaleFromArg0 = true, .brightMesh = 0, .flags = 128},
    {.type = 255, .life = 40, .scaleFromArg0 = true, .brightMesh = 0},
    {.type = 256, .life = 15, .scale = 0.5f},
    {.type = 257, .life = 6, .scale = 1},
    {.type = 260, .life = 30, .scale = 0.8f},
    {.type = 261, .life = 12},
    {.type = 268, .life = 20, .scale = 1.5f},
    {.type = 272, .sub = 0, .life = 15, .scale = 0.6f},
    {.type = 272, .life = 20, .scale = 1.2f},
    {.type = 292, .life = 200, .scale = 1.8f},
    {.type = 314, .life = 120, .scale = 0.8f},
    {.type = 315, .life = 120, .scale = 0.8f},
    {.type = 316, .life = 20},
    {.type = 317, .life = 130, .scale = 3.2f},
    {.type = 383, .sub = 0, .life = 100},
    {.type = 383, .sub = 2, .life = 500, .scale = 2},
    {.type = 383, .sub = 4, .life = 170, .scale = 2},
    {.type = 601, .life = 10},
    {.type = 1452, .sub = 1, .life = 1000, .animSpeed = 0},
    {.type = 1452, .sub = 2, .life = 1000, .animSpeed = 0},
    {.type = 1478, .life = 10},
    {.type = 1493, .life = 10, .scale = 1.5f},
    {.type = 1497, .life = 1000},
    {.type = 1550, .life = 75},
    {.type = 1551, .life = 30},
    {.type = 1564, .life = 20},
    {.type = 1565, .sub = 0, .life = 15, .scale = 0.5f},
    {.type = 1565, .life = 20, .scale = 0.5f},
    {.type = 1576, .sub = 0, .life = 1000},
    {.type = 1576, .sub = 1, .life = 940},
    {.type = 1576, .life = 20},
    {.type = 1695, .life = 10, .animSpeed = 1},
};

// Whether the table holds the type: its start is then the table's alone.
bool plainStart(Effect& e) {
    // Remembers that the type was seen even if none of its rows fits the sub-type.
    bool listed = false;
    for (const StartRow& row : kStartRows) {
        if (row.type != e.type) continue;
        listed = true;
        if (row.sub != kAnySub && row.sub != e.subType) continue;
        if (row.life) e.life = *row.life;
        if (row.scale) e.scale = *row.scale;
        // Read from the effect, not the request, so arg0 must already be in the slot when the
        // rules run. An arg0 of 80 gives a scale of 0.8. Standing after the scale line, it wins if
        // a row names both.
        if (row.scaleFromArg0) e.scale = static_cast<float>(e.arg0) * 0.01f;
        if (row.animSpeed) e.animSpeed = *row.animSpeed;
        // Replaces the whole vector: the row of 206 also sets x and z to 0.
        if (row.velocity) e.velocity = *row.velocity;
        if (row.brightMesh) e.brightMesh = *row.brightMesh;
        if (row.flags) e.flags = *row.flags;
        return true;
    }
    // True here means the type is listed but no row matched, as for 189 with sub-type 1. Nothing
    // has been written, and createRules still skips its switch.
    return listed;
}

// A spinning shard thrown at speed s.
void shardSpray(EffectList& list, Effect& e, float s) {
    // The masks give a life of 32 to 47 ticks, and below a scale of 0.8 to 1.1 and a fallSpeed of
    // 8 to 23. That makes four draws in all; the callers draw the speed s before they come here.
    e.life = (list.nextRandom() & 15) + 32;
    e.scale = static_cast<float>((list.nextRandom() & 3) + 8) * 0.1f;
    e.angle.z = static_cast<float>(list.nextRandom() % 360);
    // Must follow the draw of angle.z, which picks the direction the shard flies in.
    e.velocity = turned(e, V3{0, s, 0});
    e.fallSpeed = static_cast<float>((list.nextRandom() & 15) + 8);
}

}  // namespace

// Spawns a type 258 child with sub-type 0 at the effect's current place and angle, so callers must
// finish moving the effect first. The child's own rule in startFollowUpPair starts no further
// follow-up, which ends the chain after one step.
void EffectList::startFollowUp(int slot, const V3& light) {
    const Effect& e = slots[static_cast<size_t>(slot)];
    Spawn s;
    s.type = 258;
    s.pos = e.position;
    s.angle = e.angle;
    s.light = light;
    s.subType = 0;
    // The slot marks an absent owner with 0 but the request with a negative id; ownerId translates
    // between the two.
    s.owner = ownerId(e);
    s.arg0 = -1;
    // The parent effect's position goes in as ownerPos, not the position of its owner. The rule of
    // 258 with sub-type 0 copies it into point.
    s.ownerPos = e.position;
    s.parent = slot;
    spawn(s);
}

// Runs in three stages: the bright mesh by type, then the start table, then one rule method per
// family. The slot must already hold the request's type, sub-type, place, angle, colour and
// arguments, because the rules read and adjust them there.
void EffectList::createRules(int slot, const Spawn& q) {
    Effect& e = slots[static_cast<size_t>(slot)];
    brightMeshByType(e);
    // A type with a row in the table leaves here, so a case added for it in the switch below would
    // not be reached. Move a type out of the table when it needs a rule of its own.
    if (plainStart(e)) return;
    switch (e.type) {
        case 9: case 174: case 231: case 232: case 233: case 265: case 266: case 1549:
            startRandomPiece(slot, q);
            break;
        case 187: case 280: case 305: case 306: case 602:
            startPlaced(slot);
            break;
        case 194: case 243:
            startFallingRock(slot, q);
            break;
        case 213: case 214: case 229: case 230: case 200: case 201: case 202: case 263: case 264: case 313:
            startThrownShard(slot);
            break;
        case 219: case 220: case 221: case 222: case 223: case 224: case 225: case 226: case 227: case 281:
        case 246: case 311: case 1482: case 1512: case 1513: case 1514:
            startHandShot(slot, q);
            break;
        case 245: case 259: case 262: case 267: case 270: case 258:
            startFollowUpPair(slot, q);
            break;
        case 247: case 275: case 310:
            startSeekingStrike(slot, q);
            break;
        case 271: case 273: case 276: case 279: case 290: case 291:
            startGlowRing(slot, q);
            break;
        case 296: case 297: case 396:
            startFallingStar(slot, q);
            break;
        case 244:
            startBlastWave(slot, q);
            break;
        case 208: case 1470: case 1502: case 1557: case 1566: case 1567: case 1569: case 1590: case 1706:
            startSkillFlash(slot, q);
            break;
        case 1573:
            startFallingStone(slot);
            break;
        case 1580:
            startWeaponSparks(slot, q);
            break;
        default:
            // No rule: life 0, the first tick ends it.
            break;
    }
}

// Small pieces whose size, life, drift or look is drawn at random.
void EffectList::startRandomPiece(int slot, const Spawn& q) {
    Effect& e = slots[static_cast<size_t>(slot)];
    switch (e.type) {
        case 9:
            e.life = 30;
            // A draw of 5 leaves 2 and gives a scale of 0.8; the three possible steps are 0.6, 0.7
            // and 0.8.
            e.scale = fl(nextRandom() % 3) * 0.1f + 0.6f;
            e.animSpeed = 10;
            e.velocity = {-0.1f, -0.1f, -0.5f};
            break;
        case 174:
            e.life = 250;
            e.scale = 0.25f;
            e.arg2 = nextRandom() & 1;
            // The pace follows the owner's size: an ownerScale of 0.9 gives -4.5. The x and z
            // parts stay as they are in the slot.
            e.velocity.y = q.ownerScale * -5.0f;
            break;
        case 231: case 232: case 233:
            e.life = 100;
            e.scale = fl(nextRandom() % 10 + 4) * 0.1f;
            break;
        case 265: case 266:
            // Gives 32 to 63 ticks.
            e.life = (nextRandom() & 31) + 32;
            // The size comes from the request in tenths, so an arg2 of 8 means 0.8.
            e.scale = fl(q.arg2) * 0.1f;
            break;
        case 1549:
            e.life = 12;
            e.colour = {1, 1, 1};
            // Taking 4 off centres the drift on zero: a draw of 0 gives -4, a draw of 8 gives 4.
            // The x draw comes before the y draw.
            e.velocity.x = fl(nextRandom() % 9 - 4);
            e.velocity.y = fl(nextRandom() % 9 - 4);
            e.velocity.z = 26;
            break;
        default:
            break;
    }
}

// The types whose start only places them: a fixed offset, the anchor
// point or a level pose, and their lives.
void EffectList::startPlaced(int slot) {
    Effect& e = slots[static_cast<size_t>(slot)];
    const int sub = e.subType;
    switch (e.type) {
        case 187:
            e.life = 2;
            e.scale = 10;
            // A shift along the world axes, whatever the effect's angle is.
            e.position.y += 200;
            e.position.z -= 190;
            break;
        case 280:
            // Sub-type 1 falls between the two branches and keeps the life and scale of the slot.
            if (sub == 0) {
                e.life = 1;
            } else if (sub > 1) {
                e.life = 49;
                e.scale = 2;
            }
            break;
        case 305: case 306:
            e.life = 100;
            // Records where the effect started, so the place is still known if position changes
            // later.
            e.point = e.position;
            break;
        case 602:
            // Drops the angle that came with the request.
            e.angle = {};
            e.life = 5;
            break;
        default:
            break;
    }
}

// Rocks and blocks dropped from high above their target, and the other
// looks of the rock's model.
void EffectList::startFallingRock(int slot, const Spawn& q) {
    Effect& e = slots[static_cast<size_t>(slot)];
    const int sub = e.subType;
    const int32_t arg0 = requestArg0(q);
    switch (e.type) {
        case 194:
            if (sub == 3) {
                e.life = 80;
                e.scale = 0.3f;
                e.velocity = {0, -12, 0};
            } else if (sub == 5) {
                e.life = 40;
                e.fallSpeed = 5;
                e.velocity = {0, -30, 0};
            } else if (sub >= 6 && sub <= 8) {
                // A falling rock.
                e.life = 40;
                e.variant = -2;
                // Gives a scale of 1.5 to 2.2.
                e.scale = fl((nextRandom() & 7) + 15) * 0.1f;
                e.arg0 = -1;
                // The request's arg0 is used as animSpeed here, taken from the request because the
                // line above has just set the slot's own arg0 to -1.
                e.animSpeed = fl(arg0);
                // Sub-type 8 comes down straight over its place. It also makes two draws fewer
                // here, so every value drawn after it shifts in the sequence.
                if (sub != 8) {
                    e.position.x += fl(nextRandom() % 100 + 200);
                    e.position.y += fl(nextRandom() % 100 - 50);
                }
                e.position.z += fl(nextRandom() % 300 + 500);
                // A draw of 30 gives -80; the draw is subtracted, so a larger one means a faster
                // drop.
                e.velocity = {0, 0, fl(-50 - nextRandom() % 50)};
                e.dir = {0, sub == 8 ? fl(nextRandom() % 5 + 5) : 20.0f, 0};
                // The joint is handed the position and dir by value, so it has to come after both
                // are final. Sub-type 7 gets none; the width is 100 for sub-type 6 and 60 for
                // sub-type 8.
                if (sub != 7) jointAt(*this, 1522, 0, e.position, e.dir, slot, sub == 6 ? 100.0f : 60.0f, -1, 0, -1);
            } else {
                // Takes the sub-types not named above, such as 0, 1, 2 and 4. All of them draw a
                // scale of 1.0 to 1.7; sub-types 1 and 4 get nothing more and stay without a
                // velocity of their own.
                e.life = 40;
                e.scale = fl((nextRandom() & 7) + 10) * 0.1f;
                if (sub == 0) {
                    // Starts 130 to 161 to the side and 400 up, tilted by 20 degrees, while
                    // sub-type 2 falls at the same speed from its own place.
                    e.position.x += fl((nextRandom() & 31) + 130);
                    e.position.z += 400;
                    e.velocity = {0, 0, -50};
                    e.angle = {0, 20, 0};
                } else if (sub == 2) {
                    e.velocity = {0, 0, -50};
                }
            }
            break;
        case 243:
            e.life = 30;
            e.brightMesh = 0;
            // Five draws follow in a fixed order: scale, x, y, height, speed. A height draw of 250
            // adds 550.
            e.scale = fl((nextRandom() & 7) + 10) * 0.1f;
            e.position.x += fl(nextRandom() % 100 + 200);
            e.position.y += fl(nextRandom() % 100 - 50);
            e.position.z += fl(nextRandom() % 500 + 300);
            e.velocity = {0, 0, fl(-50 - nextRandom() % 50)};
            e.angle = {0, 20, 0};
            // Recorded for every caster, not just the local player; the joint for this type is
            // added later by spawnExtras.
            e.serial = lowByte(q.serial);
            break;
        default:
            break;
    }
}

// Shards thrown spinning from a blow: the shard spray and the variants
// that draw their speed first.
void EffectList::startThrownShard(int slot) {
    Effect& e = slots[static_cast<size_t>(slot)];
    const int sub = e.subType;
    switch (e.type) {
        case 213: case 214: case 229: case 230: case 200: case 201:
            if (e.type == 213) e.position.z += 150;
            if (e.type == 214) e.position.z += 100;
            if (e.type == 229 || e.type == 230) {
                // Scatters the start by -64 to 63 on x and y. These three draws come before the
                // speed and are made even for the sub-types that skip the spray below.
                e.position.x += fl((nextRandom() & 127) - 64);
                e.position.y += fl((nextRandom() & 127) - 64);
                e.position.z += fl(nextRandom() % 180);
            }
            // Sub-types 5, 11 and 12 keep the slot's life, scale and speed and make none of the
            // spray's draws.
            if (sub != 5 && sub != 11 && sub != 12) {
                // Sub-type 1 gets speed 0 without a draw, so it uses up one random value fewer
                // than the others. The rest get 6.4 to 31.9.
                const float s = sub == 1 ? 0.0f : fl((nextRandom() & 255) + 64) * 0.1f;
                shardSpray(*this, e, s);
            }
            break;
        case 202: {
            e.brightMesh = 0;
            e.brightness = 0.3f;
            // The speed is drawn ahead of the four draws inside shardSpray, and held until then.
            const int r1 = nextRandom();
            e.position.z += 50;
            shardSpray(*this, e, fl((r1 & 255) + 64) * 0.1f);
            break;
        }
        case 263: case 264: {
            // Drawn first but used last, once the heading is known. Moving this draw down to its
            // use would give each value below a different number from the sequence.
            const int r1 = nextRandom();
            e.position.z += 50;
            e.life = (nextRandom() & 15) + 32;
            e.scale = fl((nextRandom() & 3) + 8) * 0.1f;
            e.angle.z = fl(nextRandom() % 360);
            // Flies at 3.2 to 15.9 along the heading drawn just above.
            e.velocity = turned(e, {0, fl((r1 & 127) + 32) * 0.1f, 0});
            e.fallSpeed = fl(nextRandom() % 5 + 2);
            // Sub-type 0 of 264 is turned into sub-type 1 with up to 4 more fallSpeed, at the cost
            // of one extra draw. The test reads the local copy, which still holds the requested
            // sub-type.
            if (e.type == 264 && sub == 0) {
                e.subType = 1;
                e.fallSpeed += fl(nextRandom() % 5);
            }
            // The angle is drawn again after the velocity is fixed, so the tumbling pose does not
            // steer the flight. With a first z of 90 and a second of 200, the shard flies along 90
            // and is shown turned to 200.
            e.angle.x = fl(nextRandom() % 360);
            e.angle.y = fl(nextRandom() % 360);
            e.angle.z = fl(nextRandom() % 360);
            break;
        }
        case 313: {
            // Both values are drawn before anything else, though r1 is used only for the speed
            // further down; r2 picks a scale of 2.5 or 2.75.
            const int r1 = nextRandom();
            const int r2 = nextRandom();
            e.scale = fl((r2 & 1) + 10) * 0.25f;
            e.fallSpeed = fl(nextRandom() % 5 + 2);
            e.life = (nextRandom() & 15) + 32;
            e.angle.z = fl(nextRandom() % 360);
            e.velocity = turned(e, {0, fl((r1 & 127) + 32) * 0.1f, 0});
            e.angle.x = fl(nextRandom() % 360);
            e.angle.y = fl(nextRandom() % 360);
            e.angle.z = fl(nextRandom() % 360);
            e.position.z += 50;
            break;
        }
        default:
            break;
    }
}

// Shots and beams that start at the caster and fly ahead of it.
void EffectList::startHandShot(int slot, const Spawn& q) {
    Effect& e = slots[static_cast<size_t>(slot)];
    const int sub = e.subType;
    switch (e.type) {
        case 219: case 220: case 221: case 222: case 223: case 224: case 225: case 226: case 227: case 281:
            // Types 220 and 224 match no branch and keep the slot's value, and 226 keeps the 0
            // that brightMeshByType gave it.
            if (e.type == 219 || e.type == 281) e.brightMesh = 1;
            else if (e.type == 225) e.brightMesh = -2;
            else if (among(e.type, {221, 222, 223, 227})) e.brightMesh = 0;
            e.animSpeed = 1;
            e.life = 30;
            // With all angles at zero this lands at x -10, y -60 and 135 up; with a heading the x
            // and y parts turn with the effect.
            offsetBy(e, {-10, -60, 135});
            if (e.type == 227) {
                e.fallSpeed = -10;
                e.velocity.y = -50;
                e.scale = 1.8f;
            } else {
                e.velocity.y = -70;
                e.scale = 0.8f;
            }
            // Comes after the offset, so the follow-up begins at the moved place. The reference e
            // is used again after the nested spawn, so the slots must not move in memory while a
            // spawn runs.
            if (sub == 2) {
                startFollowUp(slot, e.colour);
                e.arg2 = 1;
            }
            // Overrides the life and scale set above for these two sub-types. Sub-type 3 makes
            // three draws and sub-type 4 makes two, since its pitch is fixed at -10.
            if (e.type == 219 && (sub == 3 || sub == 4)) {
                e.life = 40;
                e.scale = 1.5f;
                // The factor is one fifteenth: a draw of 40 gives 90 / 15 = 6.
                e.fallSpeed = fl(nextRandom() % 100 + 50) * 0.06666667f;
                e.point = q.heroPos;
                if (sub == 3) {
                    // Negated because these shots move along negative y: a draw of 10 gives -60.
                    // The pitch on the next line works the same way, where a draw of 5 gives -50.
                    e.velocity.y = -fl(nextRandom() % 30 + 50);
                    e.angle.x = -fl(nextRandom() % 20 + 45);
                } else {
                    e.velocity.y = -fl(nextRandom() % 15 + 55);
                    e.angle.x = -10;
                }
            }
            break;
        case 246:
            e.life = 30;
            e.brightMesh = -2;
            e.scale = 1;
            e.position.z += 130;
            e.velocity = {0, -30, 0};
            // Measured from the raised position, so with zero angles the point lies 145 above the
            // spawn place. spawnExtras starts its four joints there.
            e.point = e.position + turned(e, {-10, -100, 15});
            break;
        case 311:
            e.animSpeed = 1;
            e.life = 20;
            e.scale = 1.8f;
            e.brightMesh = -2;
            e.velocity.y = -30;
            e.colour = {0.3f, 0.8f, 1};
            // Uses the angle of the request; the pitch of -30 set on the next line would tilt the
            // offset if it came first.
            offsetBy(e, {-10, -80, 200});
            e.angle.x = -30;
            break;
        case 1482:
            e.life = 20;
            e.velocity = {0, -60, 0};
            e.position.z += 100;
            if (sub == 1) e.scale = 1.5f;
            break;
        case 1512: case 1513: case 1514:
            e.life = 20;
            e.colour = e.type == 1512 ? V3{0.5f, 0.7f, 1} : V3{1, 0.4f, 0.2f};
            e.scale = e.type == 1514 ? 5.0f : 16.0f;
            // Turned into world directions once, here, so a later change of angle leaves it alone.
            // The other rules of this method store the velocity unturned.
            e.velocity = turned(e, {0, e.type == 1514 ? -15.0f : -50.0f, 0});
            break;
        default:
            break;
    }
}

// The types that start a follow-up effect at spawn whatever their
// sub-type, and the follow-up itself.
void EffectList::startFollowUpPair(int slot, const Spawn& q) {
    Effect& e = slots[static_cast<size_t>(slot)];
    const int sub = e.subType;
    switch (e.type) {
        case 245: case 259: case 262: case 267: case 270:
            e.life = 30;
            e.scale = 1;
            // The follow-up gets plain white rather than the effect's own colour, which
            // startHandShot passes for its sub-type 2.
            if (sub != 0) startFollowUp(slot, {1, 1, 1});
            break;
        case 258:
            e.life = 100;
            e.brightMesh = 0;
            e.brightness = 1;
            e.fallSpeed = 0;
            if (sub == 0) {
                // This scale is a width in passing: spawnExtras hands it to the four joints and
                // then sets the scale to 1. Sub-type 1 asks for joints twice as wide.
                e.scale = 12;
                e.point = q.ownerPos;
            } else if (sub == 1) {
                e.variant = 0;
                e.scale = 24;
            } else if (sub == 2) {
                e.variant = 0;
                e.scale = 12;
                e.life = 10;
            }
            break;
        default:
            break;
    }
}

// Strikes that run toward a goal: the crawling strike, the homing blades
// and their trail pieces, the bolts that circle their target.
void EffectList::startSeekingStrike(int slot, const Spawn& q) {
    Effect& e = slots[static_cast<size_t>(slot)];
    const int sub = e.subType;
    switch (e.type) {
        case 247:
            // Copied before the turns below, so dir and angle part from the same heading. A
            // heading of 40 ends as 370 in angle.z and 220 in dir.z; neither is wrapped to 360.
            e.dir = e.angle;
            e.point = e.position;
            e.life = 20;
            // The requested sub-type is replaced by a random number, so code that runs after this
            // rule cannot tell which one was asked for.
            e.subType = nextRandom() % 100;
            e.angle.z += 330;
            e.dir.x += 80;
            e.dir.z += 180;
            e.fallSpeed = 50;
            e.serial = lowByte(q.serial);
            break;
        case 275: {
            // Sub-types 0 and 2 share the closing step that splits the angle; the others clear
            // this flag and keep the angle as requested.
            bool tail = true;
            if (sub == 0) {
                e.life = 20;
                e.fallSpeed = 2;
                e.animSpeed = 10;
                e.variant = 1;
                e.scale = 1.2f;
                // For this sub-type the request's light carries a point, not a colour, which is
                // why the colour is set to white on the next line.
                e.point = q.light;
                e.colour = {1, 1, 1};
                e.velocity = {0, -26, 0};
            } else if (sub == 1) {
                tail = false;
                // The caller chooses the life, and the alpha follows from it: a life of 18 gives
                // 0.4 and a life of 15 gives 1. A life above 20 would make it negative.
                e.life = q.lifeArg;
                e.variant = 0;
                e.scale = 0.5f;
                e.alpha = fl(20 - e.life) * 0.2f;
                e.velocity = {};
                particle(*this, 1498, e.position, e.angle, e.colour, 0, 1.0f, -1);
            } else if (sub == 2) {
                e.life = 20;
                e.animSpeed = 50;
                e.brightMesh = -2;
                e.position.z -= 20;
                e.velocity = {0, -40, 0};
            } else {
                tail = false;
                e.life = q.lifeArg;
                e.scale = 0.5f;
            }
            if (tail) {
                e.velocity.z = 0;
                // The full launch angle is kept in dir before angle is levelled to its heading. An
                // angle of -20, 0, 90 stays whole in dir while angle becomes 0, 0, 90.
                e.dir = e.angle;
                e.angle = {0, 0, q.angle.z};
            }
            break;
        }
        case 310:
            e.life = 35;
            e.fallSpeed = 2;
            e.animSpeed = 10;
            e.scale = 1.2f;
            e.velocity = {0, -5, 0};
            e.dir = e.angle;
            e.point = q.ownerPos;
            e.position.z += 150;
            // The factor sub - 1 sends sub-type 0 to one side, leaves sub-type 1 straight and
            // sends sub-type 2 to the other. A draw of 30 gives -40, 0 and 40. The draw is made in
            // all three cases.
            e.dir.z += fl((nextRandom() % 80 + 10) * (sub - 1));
            break;
        default:
            break;
    }
}

// Rings, discs and glows laid level around a point, the hand glows among
// them; they grow and fade where they start.
void EffectList::startGlowRing(int slot, const Spawn& q) {
    Effect& e = slots[static_cast<size_t>(slot)];
    const int sub = e.subType;
    const int32_t arg0 = requestArg0(q);
    switch (e.type) {
        case 271:
            e.life = 20;
            e.brightMesh = -2;
            e.fallSpeed = 0.1f;
            e.angle = {};
            // Taken before the lift, so point stays 50 below the glow.
            e.point = e.position;
            e.position.z += 50;
            break;
        case 273: {
            // Read from the request because the effect's own angle is cleared below; the sub-types
            // that stand upright put this heading back.
            const float z0 = q.angle.z;
            e.life = 20;
            e.fallSpeed = 0.1f;
            e.brightMesh = -2;
            e.brightness = 1;
            e.angle = {};
            e.point = e.position;
            e.position.z += 50;
            if (sub == 1) {
                e.life = 15;
                e.flags = 8192;
                // Adds to the 50 above, so sub-type 1 sits 130 over its start.
                e.position.z += 80;
                e.scale = fl(nextRandom() % 50) * 0.01f + 0.1f;
                e.fallSpeed = 0.01f;
                e.angle = {90, 0, z0};
            } else if (sub >= 2 && sub <= 6) {
                e.life = sub < 5 ? 15 : 10;
                e.arg0 = -1;
                // A size of 20 in arg0 gives a scale of 1. The slot's arg0 has been set to -1, so
                // the value comes from the request.
                e.scale = fl(arg0) * 0.05f;
                // Takes back the common lift; these sub-types stay at the height they were spawned
                // at.
                e.position.z -= 50;
                e.fallSpeed = sub < 5 ? 0.01f : 0.08f;
                e.angle = {sub < 5 ? 90.0f : -90.0f, 0, z0};
            }
            break;
        }
        case 276:
            e.life = 10;
            e.scale = 0.2f;
            e.animSpeed = 0.1f;
            if (sub == 2) {
                e.life = 12;
                e.animSpeed = 0.4f;
            } else if (sub == 0 || sub == 1) {
                nextRandom();  // drawn and not used: later effects see the sequence move on
                e.angle = {45, sub == 0 ? 45.0f : -45.0f, 0};
            }
            break;
        case 279:
            e.brightMesh = -2;
            e.brightness = 0.2f;
            e.scale = 0.4f;
            e.life = 20;
            e.fallSpeed = 120;
            e.animSpeed = -40;
            e.velocity = {0, -40, 0};
            e.colour = {1, 1, 1};
            e.point = e.position;
            break;
        case 290:
            e.life = 30;
            e.brightMesh = -2;
            e.scale = 1;
            gray(e, 0.5f);
            // Starts fully transparent. The lift on the next line also raises the place that
            // spawnExtras measures the joint's goal from.
            e.alpha = 0;
            e.position.z += 100;
            break;
        case 291:
            e.animSpeed = 0.34f;
            e.life = 20;
            e.brightMesh = -2;
            e.scale = 0.7f;
            gray(e, 0.5f);
            e.alpha = 0;
            break;
        default:
            break;
    }
}

// Falling stars, their shards, and the shower that sheds the shards.
void EffectList::startFallingStar(int slot, const Spawn& q) {
    Effect& e = slots[static_cast<size_t>(slot)];
    const int sub = e.subType;
    switch (e.type) {
        case 296: case 297:
            if (sub <= 1) {
                // A falling star.
                e.life = 300;
                // A draw of 150 gives 29.5. The draw is made even when the branch below replaces
                // the result with 29, so both kinds of star use up this value.
                e.animSpeed = fl(nextRandom() % 200) * 0.01f + 28;
                e.fallSpeed = 2;
                e.scale = 2;
                if (e.arg0 == 1) {
                    e.animSpeed = 29;
                    // With arg0 at 1 the request's angle carries the landing point as a position,
                    // and no target is drawn.
                    e.dest = q.angle;
                } else {
                    // The target lies between 800 below and 700 above the hero's x, in steps of
                    // 100.
                    e.dest.x = fl(((nextRandom() & 15) - 8) * 100) + q.heroPos.x;
                    if (e.type == 296) {
                        // A draw divisible by 5 gives 11400 and makes no second draw; otherwise a
                        // second draw of 10 gives 10800. The number of values used therefore
                        // varies from star to star.
                        e.dest.y = nextRandom() % 5 != 0 ? fl((nextRandom() % 33 + 98) * 100) : 11400.0f;
                    } else {
                        e.dest.y = fl((nextRandom() % 30 + 80) * 100);
                    }
                    e.dest.z = 100;
                }
                e.angle = {};
                e.colour = {1, 1, 1};
                e.point = e.position;
                // Needs dest to be final. The x and y parts are a thousandth of the way to the
                // target, so a target 2000 away on x gives 2; the z part is fixed.
                e.velocity = {(e.dest.x - e.position.x) * 0.001f, (e.dest.y - e.position.y) * 0.001f, 5};
            } else if (e.type == 296 && sub == 2) {
                e.life = 50;
                e.scale = fl(nextRandom() & 7) * 0.05f + 0.7f;
                e.fallSpeed = 10;
                e.angle.x = fl(nextRandom() % 360);
                e.velocity = {};
                e.dir = {0, 0, fl(nextRandom() % 360)};
            } else {
                // Reached by type 297 from sub-type 2 up and by type 296 from sub-type 3 up.
                e.life = 300;
                e.scale = 2;
            }
            break;
        case 396:
            if (sub == 0) {
                e.life = 20;
                e.variant = 3;
                e.animSpeed = 0.33f;
                e.action = 2;
                e.angle = {};
            }
            break;
        default:
            break;
    }
}

// The blast around its caster, whose hits the spawn reports, and the
// other looks of its model: the pool a burning rock leaves where it lands,
// small marks and flashes.
void EffectList::startBlastWave(int slot, const Spawn& q) {
    Effect& e = slots[static_cast<size_t>(slot)];
    const int sub = e.subType;
    const int32_t arg0 = requestArg0(q);
    const float q0 = fl(arg0) * 0.01f;
    // These three values apply to every sub-type. One above 6 gets nothing else and keeps the
    // slot's life.
    e.brightMesh = -2;
    e.scale = 0.9f;
    e.animSpeed = 0.5f;
    if (sub == 0 || sub == 5) {
        gray(e, 0.8f);
        e.life = 15;
    } else if (sub == 1) {
        e.colour = {1, 0.5f, 0.2f};
        e.life = 35;
    } else if (sub == 2 || sub == 6) {
        e.life = sub == 2 ? 12 : 5;
        // The low byte of arg1 becomes the variant, after which both arguments are reset in the
        // slot. The size keeps arg0 whole and the scale takes it in percent: 150 gives a size of
        // 150 and a scale of 1.5.
        e.variant = q.arg1 & 0xFF;
        e.arg1 = 0;
        e.arg0 = -1;
        e.size = fl(arg0);
        e.scale = q0;
        e.brightness = 0.1f;
        if (sub == 6) e.animSpeed = 0.1f;
    } else if (sub == 3) {
        gray(e, 0.8f);
        e.life = 4;
        e.variant = 1;
        e.scale = 0.02f;
        e.animSpeed = 1;
        e.angle = {90, 0, 0};
    } else if (sub == 4) {
        gray(e, 0.8f);
        e.life = 35;
        e.variant = 1;
        e.scale = 0.1f;
        e.fallSpeed = 0;
    }
}

// The flashes, orbs, marks and glows a skill leaves at a place.
void EffectList::startSkillFlash(int slot, const Spawn& q) {
    Effect& e = slots[static_cast<size_t>(slot)];
    const int sub = e.subType;
    switch (e.type) {
        case 208:
            e.scale = 1.3f;
            e.brightMesh = 0;
            e.flags = 128;
            if (sub == 0 || sub == 3) {
                e.life = 1;
                // The red part of the requested light serves as the brightness for this one-tick
                // flash.
                e.brightness = e.colour.x;
            } else {
                e.life = 30;
                e.animSpeed = 1;
                e.brightness = 1;
                e.position.z += 150;
                e.velocity = {0, -1, 0};
                e.colour = {1, 0, 0};
                e.angle = {30, 0, q.angle.z};
                // Comes after the lift and the new angle, since the joint starts from the values
                // passed here. Its slot number ties it to this effect.
                jointAt(*this, 1564, 1, e.position, e.angle, slot, 180, -1, 0, -1);
            }
            break;
        case 1470:
            e.life = 30;
            gray(e, 0.8f);
            e.dir = {0, 0, q.angle.z + 45};
            e.point = e.position;
            break;
        case 1502:
            if (sub == 0) {
                e.life = 40;
                e.serial = lowByte(q.serial);
            } else if (sub == 1 || sub == 2) {
                e.life = 10;
            } else if (sub == 3) {
                e.life = 15;
            }
            break;
        case 1557:
            e.life = 10;
            // Steps aside in the owner's frame, not the effect's own, so a request without an
            // owner is left where it is.
            if (q.owner >= 0 && sub == 0) e.position += transformPoint(anglesToMatrix(q.ownerAngle), {-25, -80, 0});
            break;
        case 1566: case 1567:
            e.life = 20;
            if (sub == 4 || sub == 10 || sub == 6) {
                e.life = sub == 6 ? 60 : 40;
                // A draw of 25 gives a scale of 3. Sub-types 4, 6 and 10 differ just in life, 60
                // for sub-type 6 and 40 for the others.
                e.scale = fl(nextRandom() % 50 + 50) * 0.04f;
            } else if (sub == 7) {
                e.life = 40;
                e.angle.z = fl(nextRandom() % 360);
            } else if (sub == 9) {
                e.scale = 0.1f;
                e.life = 10;
            }
            break;
        case 1569:
            if (sub == 0) {
                e.life = 10;
                // The step of 100 follows the effect's angle, while the lift after it is straight
                // up in the world.
                offsetBy(e, {0, -100, 0});
                e.position.z += 150;
            } else if (sub == 1 || sub == 2) {
                e.life = 20;
                e.point = e.position;
            }
            break;
        case 1590: {
            const int lives[] = {60, 30, 40};
            const float spans[] = {4.5f, 2.5f, 3.0f};
            // Guards the two arrays against a sub-type outside 0 to 2, which gets life 0 and a
            // span of 0.
            const bool known = sub >= 0 && sub <= 2;
            e.life = known ? lives[sub] : 0;
            // For this type point holds a span in x and y, not a place.
            e.point.x = known ? spans[sub] : 0.0f;
            e.point.y = e.point.x;
            e.colour = {1, 1, 1};
            break;
        }
        case 1706:
            switch (sub) {
                case 0: e.life = 30; e.scale = 20; break;
                // A draw of 7 gives a scale of 1.7.
                case 1: case 2: e.life = 20; e.scale = fl(nextRandom() % 10 + 10) * 0.1f; break;
                case 3: e.life = 15; e.scale = 1; break;
                case 4: e.life = 10; break;
                case 5: e.life = 20; e.scale = 9; break;
                case 6: e.life = 50; e.scale = 9; break;
                case 7: e.scale = 1; e.life = 10; break;
                default: break;
            }
            break;
        default:
            break;
    }
}

// A falling stone: it drops from above with a sound.
void EffectList::startFallingStone(int slot) {
    Effect& e = slots[static_cast<size_t>(slot)];
    const int sub = e.subType;
    e.life = nextRandom() % 15 + 15;
    e.fallSpeed = -20;
    e.animSpeed = fl(nextRandom() % 360);
    e.colour = {0, 0, 0};
    int spread = 200;
    if (sub == 1) {
        e.scale = 0.5f;
        // Adds to the -20 above: a draw of 5 gives -35. It is drawn for sub-type 1 alone, ahead of
        // the x and y draws, so those take later values of the sequence there.
        e.fallSpeed -= fl(nextRandom() % 20 + 10);
        spread = 300;
    } else {
        e.scale = 0;
    }
    // Half the spread is taken off to centre the scatter. With a spread of 200, a draw of 50 moves
    // x by -50, and the fixed 100 added further down makes it 50.
    e.position.x += fl(nextRandom() % spread - spread / 2);
    e.position.y += fl(nextRandom() % spread - spread / 2);
    e.position.z += 500;
    e.position.x += 100;
    // Set after every shift, so it marks the spot the stone really drops from.
    e.point = e.position;
    if (playSound) playSound(66);
}

// Only starts its joints; it ends at its first tick.
void EffectList::startWeaponSparks(int slot, const Spawn& q) {
    Effect& e = slots[static_cast<size_t>(slot)];
    const int sub = e.subType;
    e.life = 0;
    if (sub == 0 && e.owner != 0) {
        // The order of the pairs is the order in which the joints are created, and sub-type 1
        // comes before 0. They get slot -1 and the owner's id, because the effect itself is over
        // at its first tick.
        const std::pair<int, float> parts[] = {{1, 100}, {0, 250}, {2, 100}, {3, 100}, {4, 100}};
        for (const auto& [s, w] : parts) {
            jointAt(*this, 1580, s, e.position, e.angle, -1, w, -1, 0, static_cast<int>(e.owner));
        }
    } else if (sub == 1) {
        // The rings turn round a bone of the owner: without it they have
        // nothing to follow and end at their first step.
        for (int s = 5; s <= 7; ++s)
            jointAt(*this, 1580, s, e.position, e.angle, -1, 20, q.arg0, q.arg1, static_cast<int>(e.owner));
    }
}

// The local player's own effects report their hits at spawn; false when
// the general extras do not follow.
bool EffectList::reportOwnHits(int slot, const Spawn& q) {
    Effect& e = slots[static_cast<size_t>(slot)];
    // Returns true so that the effects of other players, and a run without the hook, still get
    // their extras. The test for a negative owner matters when heroId is negative too: two absent
    // ids would otherwise count as a match.
    if (q.owner < 0 || q.owner != q.heroId || !areaHit) return true;
    if (e.type == 203) {
        if (e.subType == 0) {
            // The serial has to be in the effect before areaHit is given it. nextSerial then moves
            // the counter on, and the effect keeps the serial of its request.
            takeSerial(e, q);
            if (nextSerial) nextSerial();
            areaHit(e, e.position, 300);
        }
        return false;
    }
    if (e.type == 244) {
        if (e.subType == 0 || e.subType == 1) {
            takeSerial(e, q);
            areaHit(e, e.position, 400);
        }
        return false;
    }
    // Leaves 1512 to 1514 for the test below. The extras have no case above 1514, so false costs
    // these types nothing.
    if (e.type > 1514) return false;
    if (e.type >= 1512) {
        // The beam's reports go out with the serial of its cast.
        takeSerial(e, q);
        V3 c = e.position;
        // Worked out once, as the angle does not change in the loop. The point moves before each
        // report, so the four fall 150, 300, 450 and 600 ahead and none at the effect's own place.
        const V3 step = turned(e, {0, -150, 0});
        for (int i = 0; i < 4; ++i) {
            c += step;
            areaHit(e, c, 150);
        }
    }
    return true;
}

// Must run after createRules, because the extras use the point, scale and raised position that the
// rules leave in the slot.
void EffectList::spawnExtras(int slot, const Spawn& q) {
    Effect& e = slots[static_cast<size_t>(slot)];
    // A joint tied to this effect's slot, with no owner actor.
    auto follow = [&](int kind, int jsub, V3 at, V3 angle, float width, int p1, int p2) {
        jointAt(*this, kind, jsub, at, angle, slot, width, p1, p2, -1);
    };
    // Joints with slot -1, so they are not tied to the effect. Each width is drawn before its
    // joint, hook or no hook; a draw of 15 gives 85.
    auto loose = [&](int kind, int count) {
        for (int i = 0; i < count; ++i) {
            const float width = fl(nextRandom() % 40 + 70);
            jointAt(*this, kind, 0, e.position, e.angle, -1, width, -1, 0, -1);
        }
    };

    if (!reportOwnHits(slot, q)) return;
    switch (e.type) {
        case 189:
            if (e.subType != 0) break;
            // Ten joints in a diagonal row, all 300 below the effect: the first is shifted by -90
            // and -30 on x and y, the last by 18 and 78.
            for (int o = -60; o <= 48; o += 12) {
                const V3 at{e.position.x + fl(o - 30), e.position.y + fl(o + 30), e.position.z - 300};
                jointAt(*this, 1551, 16, at, e.angle, -1, 120, -1, 0, ownerId(e));
            }
            break;
        case 243:
            follow(1560, 5, e.position, e.angle, 100, -1, 0);
            break;
        case 245: case 270:
            takeSerial(e, q);
            break;
        case 246:
            // They start at the point set by startHandShot and take the heading without the pitch.
            // Just the second one has 1 as its last parameter.
            for (int j = 0; j < 4; ++j) follow(1551, 11, e.point, {0, 0, e.angle.z}, 50, -1, j == 1 ? 1 : 0);
            takeSerial(e, q);
            break;
        case 258:
            for (int j = 0; j < 4; ++j) follow(1552, j, e.position, e.angle, e.scale, 30, q.subType);
            if (playSound) playSound(122);
            // Reset after the loop, since the scale was the joints' width until now.
            e.scale = 1;
            break;
        case 271:
            if (e.subType == 0) loose(1452, 60);
            break;
        case 273:
            if (e.subType == 0) {
                loose(1452, 60);
            } else if (e.subType == 1) {
                // Both joints start at the old place; the effect moves afterwards, by -30 for a
                // draw of 20.
                loose(1703, 2);
                e.position.x += fl(nextRandom() % 100 - 50);
                e.position.y += fl(nextRandom() % 100 - 50);
            }
            break;
        case 290: {
            // Degrees to radians. The angle is counted from the y axis, as x takes the sine: 90
            // degrees leads along positive x. A distance draw of 100 gives 300, and the goal's
            // height is 0 in the world, not relative to the effect.
            const float a = fl(nextRandom() % 360) * 0.017453292f;
            const float d = fl(nextRandom() % 600 + 200);
            const V3 goal{e.position.x + std::sin(a) * d, e.position.y + std::cos(a) * d, 0};
            jointAt(*this, 1709, 18, goal, e.angle, slot, 100, 0, 0, -1);
            // Replaced after the joint is made, so the joint has the angle of the request and the
            // effect a new random heading.
            e.angle = {-30, 0, fl(nextRandom() % 360)};
            break;
        }
        case 291:
            follow(1555, 15, e.position, {0, 0, e.angle.z * 0.017453292f}, 100, 0, 0);
            // Starts at one of five frames, so a draw of 13 gives frame 3.
            e.frame = fl(nextRandom() % 5);
            break;
        case 311:
            follow(1586, 4, e.position, e.angle, 40, 50, 0);
            takeSerial(e, q);
            break;
        default:
            break;
    }
}

}  // namespace ovira::gfx::effects
