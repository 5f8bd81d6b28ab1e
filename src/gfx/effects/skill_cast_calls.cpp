/*
 * Turns the end of an attack or skill into a list of calls, castCalls for the cast itself and
 * hitCalls for its landing on a target. On the cast side castCase appends the visuals and returns
 * one sound id, which castCalls adds last. On the hit side hitCase adds its sounds along with its
 * effects, and hitCalls then appends the kill joints and a random blow sound. Both sides read the
 * same CastInput, and a skill without a case adds nothing in either switch. soundFile maps the
 * sound ids to file names.
 */
#include "gfx/effects/skill_cast_calls.h"

#include <algorithm>
#include <cmath>
#include <initializer_list>
#include <utility>

namespace ovira::gfx::skillfx {

namespace {

constexpr V3 kWhite{1, 1, 1};
constexpr V3 kEmberLight{0.8f, 0.5f, 0.1f};
constexpr V3 kHandGlow{1, 0.6f, 0.3f};
constexpr int32_t kNoSound = -1;

bool castAmong(int32_t value, std::initializer_list<int32_t> values) {
    return std::find(values.begin(), values.end(), value) != values.end();
}

// Filled by position, and all four fields are V3, so reordering the members of CallFrame would
// still compile and silently mix up position, angle and light.
CallFrame frameOf(const CastInput& in) { return {in.casterPos, in.casterAngle, in.casterLight, in.targetPos}; }

// The ring of joints of skills 48 and 69: 36 spokes ten degrees apart,
// with the flash of skill 48 after the first and the 21st.
void spokeRing(std::vector<Call>& out, const CallFrame& f, int32_t sub, bool flashes) {
    const V3 above = f.casterPos + V3{0, 0, 100};
    for (int k = 0; k < 36; ++k) {
        // The spokes share one point and differ only in yaw, 0 to 350 degrees, all pitched by -10.
        // The flash at k = 20 therefore faces 200 degrees.
        const V3 angle{-10, 0, 10.0f * static_cast<float>(k)};
        addJoint(out, 1555, sub, above, above, angle, kOwnerActor, 60).value = 0;
        if (flashes && (k == 0 || k == 20))
            pushEffectAt(out, 1566, 4, f.casterPos, angle, f.casterLight, kOwnerActor);
    }
}

// The glows in the hands of skills 64 and 75, but not for the hand items
// that carry their own.
void handGlows(std::vector<Call>& out, const CastInput& in) {
    if (in.weaponRight != 648) pushEffectAt(out, 276, 0, in.handRight, in.casterAngle, kHandGlow, kOwnerNone);
    // The codes are hand item + 505, so these are item 135 and items 192 to 223 on the left, and
    // item 143 on the right. An empty hand is -1, matches none of them and gets its glow.
    const bool leftHasOwn = in.weaponLeft == 640 || (in.weaponLeft >= 697 && in.weaponLeft <= 728);
    if (!leftHasOwn) pushEffectAt(out, 276, 1, in.handLeft, in.casterAngle, kHandGlow, kOwnerNone);
}

// A joint whose two ends are one point.
Call& pointJoint(std::vector<Call>& out, int32_t id, int32_t sub, V3 at, V3 angle, int32_t owner, float width) {
    return addJoint(out, id, sub, at, at, angle, owner, width);
}

// The case of one skill; returns the sound that closes the list, or
// kNoSound.
int32_t castCase(const CastInput& in, const Random& random, std::vector<Call>& out) {
    const CallFrame f = frameOf(in);
    const V3 C = in.casterPos;
    // The height comes from groundHeight; the z of groundPoint is not used here.
    const V3 G{in.groundPoint.x, in.groundPoint.y, in.groundHeight};
    const V3 CA = in.casterAngle;
    switch (in.skill) {
        case 5: addEffect(out, f, 1502, 0, G, kOwnerActor, 5); return 121;
        case 8: addEffect(out, f, 207, 0, C, kOwnerActor, 8); return 116;
        case 9:
            for (int i = 0; i < 4; ++i) {
                const V3 angle{0, 0, 90.0f * static_cast<float>(i)};
                // Each of the four directions gets a wide joint and a narrow one along the same
                // line. Only the wide one carries the skill tag, the caster's target and the area
                // serial. Its fields must be set before the next addJoint, which may move the list
                // and leave the reference dangling.
                Call& tagged = addJoint(out, 1555, 0, C + V3{0, 0, 100}, C, angle, kOwnerActor, 80);
                tagged.aimAtCasterTarget = true;
                tagged.skillTag = 9;
                tagged.useAreaSerial = true;
                addJoint(out, 1555, 0, C + V3{0, 0, 100}, C, angle, kOwnerActor, 20);
            }
            return 117;
        case 10: {
            addEffect(out, f, 203, 0, C, kOwnerActor, 10);
            addEffect(out, f, 204, 0, C, kOwnerNone);
            // The mark's position is in tiles, not world units, its width is a radius, and
            // targetSlot holds its kind instead of a target.
            Call& mark = out.emplace_back();
            mark.kind = kCallQueued;
            mark.pos = {static_cast<float>(in.tileX), static_cast<float>(in.tileY), 0};
            mark.width = 2;
            mark.targetSlot = -1500;
            return 119;
        }
        case 12: addEffect(out, f, 1512, 0, offsetPosition(f, {-20, -90, 100}), kOwnerActor, 12); return 122;
        case 13:
            addEffect(out, f, 243, 0, G, kOwnerActor, 13);
            addEffect(out, f, 243, 0, G, kOwnerActor, 13);
            return kNoSound;
        case 14:
            burstRing(C, random, out);
            addEffect(out, f, 244, 0, C, kOwnerActor, 14);
            return kNoSound;
        case 38:
            for (int i = 0; i < 2; ++i) pushEffectAt(out, 194, 6, G, CA, kEmberLight, kOwnerNone).targetSlot = 0;
            return 142;
        case 39:
            for (int i = 1; i <= 10; ++i) {
                // The draw of 0 to 49 is multiplied by i - 1, so the first effect stays on the
                // ground and the tenth can rise to 441. A draw is taken for the first one too.
                // targetSlot carries the number 1 to 10.
                const float rise = static_cast<float>(i - 1) * static_cast<float>(drawBelow(random, 50));
                addEffect(out, f, 261, 0, G + V3{0, 0, rise}, kOwnerNone).targetSlot = i;
            }
            return 144;
        case 40: {
            addEffect(out, f, 203, 1, C, kOwnerActor);
            // This call takes a place in the list but does nothing when the list is run; the sound
            // that is heard is the 147 returned below.
            Call& idle = out.emplace_back();
            idle.kind = kCallNone;
            idle.id = 146;
            return 147;
        }
        case 41: addEffect(out, f, 241, 0, C, kOwnerActor, 41); return 115;
        case 42: addEffect(out, f, 247, 0, C, kOwnerActor, 42); return 149;
        case 44: addEffect(out, f, 312, 0, C, kOwnerActor); return 533;
        case 48: spokeRing(out, f, 2, true); return 127;
        case 49: addEffect(out, f, 1695, 0, C, kOwnerActor, 49); return 114;
        case 53: {
            // Two points 80 from the caster's axis, high above it.
            const V3 first = C + V3{-78.2024f, -16.8637f, 300};
            const V3 second = C + V3{-69.8644f, -38.974f, 300};
            // The offsets are not turned by the caster's angle, so the two points lie on the same
            // world side of the caster however it faces. Each point sends out two beams; 405 is 45
            // plus a full turn, and 450 is 90 plus one.
            const std::pair<V3, float> beams[] = {{first, 45}, {first, 405}, {second, 225}, {second, 450}};
            for (const auto& [at, turn] : beams) pointJoint(out, 1561, 10, at, {-45, 0, turn}, kOwnerActor, 15);
            return 127;
        }
        case 63:
            addEffect(out, f, 203, 2, C, kOwnerActor);
            addEffect(out, f, 204, 3, C, kOwnerNone);
            return 459;
        case 64: handGlows(out, in); return 463;
        case 65: {
            V3 at = offsetPosition(f, {0, -90, -50});
            // Added after the offset is turned, so it lifts the point straight up: from 50 below
            // the caster's position to 30 above it.
            if (in.casterAction == 81) at += V3{0, 0, 80};
            addEffect(out, f, 1580, 0, at, kOwnerActor);
            return 461;
        }
        case 67: pointJoint(out, 1586, 7, C, CA, kOwnerNone, 10); return 527;
        case 68: pointJoint(out, 1586, 0, C + V3{0, 0, 1200}, CA, kOwnerActor, 120); return 528;
        case 69:
            spokeRing(out, f, 21, false);
            addEffect(out, f, 1566, 10, C, kOwnerActor);
            return 529;
        case 70: addEffect(out, f, 1566, 6, C, kOwnerActor); return 530;
        case 71: pointJoint(out, 1586, 1, C + V3{0, 0, 1200}, CA, kOwnerActor, 120); return 528;
        case 72: {
            struct Blade {
                int32_t sub;
                float height, turn;
            };
            // Two sets of three blades with subs 5, 6 and 7, each set stepping down by 10 from
            // blade to blade. They meet at height 80, where the turns are 225 and 90.
            static constexpr Blade kBlades[] = {{5, 100, 45}, {6, 90, 135}, {7, 80, 225},
                                                {5, 80, 90},  {6, 70, 180}, {7, 60, 270}};
            for (const Blade& b : kBlades)
                pointJoint(out, 268, b.sub, C + V3{0, 0, b.height}, {0, 0, b.turn}, kOwnerActor, 170);
            return 532;
        }
        case 75:
            handGlows(out, in);
            addEffect(out, f, 309, 0, C, kOwnerNone);
            return 539;
        default: return kNoSound;
    }
}

// Skills whose hit plays no blow sound of its own.
bool silentHit(const CastInput& in) {
    // These monsters are quiet with any skill; players have index 0 and so never fall in this
    // range. Sounds that hitCase adds are not affected.
    if (in.monsterIndex >= 68 && in.monsterIndex <= 75) return true;
    if (in.skill >= 30 && in.skill <= 36) return true;
    return castAmong(in.skill, {16, 26, 27, 28, 40, 43, 47, 48, 53, 63, 64, 67, 68, 69, 70, 72, 75});
}

void hitCase(const CastInput& in, std::vector<Call>& out) {
    const CallFrame f = frameOf(in);
    const V3 C = in.casterPos, T = in.targetPos, H = in.weaponPoint;
    const V3 CA = in.casterAngle, TA = in.targetAngle, L = in.casterLight, TL = in.targetLight;
    // The yaw from the caster to the target, for effects that start at the caster and head for the
    // target. It can differ from CA, the way the caster faces. A target straight along -y gives 0.
    const V3 D{0, 0, in.toTarget};
    switch (in.skill) {
        case 1:
            pushEffectAt(out, 195, 0, T, CA, L, kOwnerNone).targetSlot = 0;
            pushSound(out, 34);
            break;
        case 2:
            pushEffectAt(out, 194, 0, T, TA, L, kOwnerNone).targetSlot = 0;
            pushSound(out, 66);
            break;
        case 4:
            pushEffectAt(out, 194, 1, C, D, L, kOwnerTarget);
            pushSound(out, 66);
            break;
        case 7:
            pushEffectAt(out, 193, 0, T, CA, kWhite, kOwnerNone);
            pushEffectAt(out, 202, 0, T, CA, L, kOwnerNone).targetSlot = 0;
            pushSound(out, 120);
            break;
        case 11:
            for (int i = 0; i < 3; ++i) pushEffectAt(out, 206, 0, C, D, L, kOwnerNone);
            pushSound(out, 118);
            break;
        case 16:
            pushSound(out, 132);
            pointJoint(out, 268, 0, T, TA, kOwnerTarget, 20);
            break;
        case 17:
            // Model 331 is monster 12, as monster models are the number + 319. It gets its own
            // effect and no sound 118, though the blow sound in hitCalls can still follow.
            if (in.model == 331) {
                pushEffectAt(out, 215, 0, C, D, L, kOwnerTarget);
            } else {
                pushEffectAt(out, 1482, 0, C, D, L, kOwnerTarget);
                pushSound(out, 118);
            }
            break;
        case 26: pushEffectAt(out, 1566, 1, T, TA, TL, kOwnerTarget); break;
        case 27:
            pushEffectAt(out, 1566, 2, T, TA, TL, kOwnerTarget);
            pointJoint(out, 268, 4, T, TA, kOwnerTarget, 20);
            pointJoint(out, 268, 4, T, TA, kOwnerTarget, 20);
            break;
        case 28: pushEffectAt(out, 1566, 3, T, TA, TL, kOwnerTarget); break;
        case 45:
            for (int32_t sub = 0; sub < 3; ++sub) addEffect(out, f, 310, sub, C, kOwnerTarget);
            pushSound(out, 534);
            break;
        case 60:
            addEffect(out, f, 273, 1, C, kOwnerNone);
            addEffect(out, f, 273, 1, C, kOwnerNone);
            addEffect(out, f, 274, 0, C, kOwnerNone);
            pushSound(out, 456);
            break;
        case 61: {
            // A cross of three blades at the weapon, as tall as the target's
            // head, then the two hand glows.
            const float turn = CA.z, head = in.targetHeadHeight;
            // The light argument carries a height in its z here, not a colour. With a head height
            // of 120 the blades get 120, 60 and 60, and they stand at the caster's facing plus 90,
            // the facing itself and the facing minus 90.
            pushEffectAt(out, 275, 0, H, {0, 0, turn + 90}, {0, 0, head}, kOwnerTarget);
            pushEffectAt(out, 275, 0, H, {0, 0, turn}, {0, 0, head / 2}, kOwnerTarget);
            pushEffectAt(out, 275, 0, H, {0, 0, turn - 90}, {0, 0, head / 2}, kOwnerTarget);
            pushEffectAt(out, 276, 0, H, CA, kHandGlow, kOwnerTarget);
            pushEffectAt(out, 276, 1, H, CA, kHandGlow, kOwnerTarget);
            break;
        }
        case 73:
            pointJoint(out, 1564, 4, C, D, kOwnerNone, 40);
            pushSound(out, 536);
            break;
        case 74:
            addEffect(out, f, 275, 2, C, kOwnerActor);
            pushSound(out, 538);
            break;
        default: break;
    }
}

}  // namespace

std::vector<Call> castCalls(const CastInput& in, const Random& random) {
    std::vector<Call> out;
    // These skills share one effect and leave before castCase, so a case added there for 30 to 36
    // would not be reached.
    if (in.skill >= 30 && in.skill <= 36) {
        addEffect(out, frameOf(in), 1566, 3, in.casterPos, kOwnerActor);
        return out;
    }
    const int32_t sound = castCase(in, random, out);
    // The sound goes in after all visuals of the skill. Only 63, 64 and 65 have it placed at the
    // caster.
    if (sound != kNoSound) pushSound(out, sound, castAmong(in.skill, {63, 64, 65}));
    return out;
}

std::vector<Call> hitCalls(const CastInput& in, const Random& random) {
    std::vector<Call> out;
    // Without a target the target fields hold only their defaults, so nothing may be built from
    // them, not even the blow sound.
    if (!in.hasTarget) return out;
    hitCase(in, out);
    if (in.killMark == 2) {
        pointJoint(out, 1560, 0, in.targetPos, in.casterAngle, kOwnerActor, 20);
        pointJoint(out, 1560, 1, in.targetPos, in.casterAngle, kOwnerActor, 20);
    }
    if (!silentHit(in)) {
        // Ids 75 to 78 with the hero's hand flag, 70 to 74 without: a draw of 7 gives 78 or 72.
        // The draw is taken only for hits that are not silent, so the skill decides whether the
        // random source advances here.
        const int32_t id = in.heroHandFlag ? 75 + drawBelow(random, 4) : 70 + drawBelow(random, 5);
        pushSound(out, id, true);
    }
    return out;
}

const char* soundFile(int32_t id) {
    static constexpr std::pair<int32_t, const char*> kFiles[] = {
        {34, "Sound/pHeartBeat.wav"},
        {66, "Sound/eMeteorite.wav"},
        {70, "Sound/eShortBlow1.wav"},
        {71, "Sound/eShortBlow2.wav"},
        {72, "Sound/eShortBlow3.wav"},
        {73, "Sound/eBlow1.wav"},
        {74, "Sound/eBlow2.wav"},
        {75, "Sound/eBlow3.wav"},
        {76, "Sound/eBlow4.wav"},
        {77, "Sound/eMissileHit3.wav"},
        {78, "Sound/eMissileHit4.wav"},
        {80, "Sound/eThunder.wav"},
        {113, "Sound/sKnightSkill2.wav"},
        {114, "Sound/sKnightSkill3.wav"},
        {115, "Sound/sKnightSkill4.wav"},
        {116, "Sound/sTornado.wav"},
        {117, "Sound/sEvil.wav"},
        {118, "Sound/sMagic.wav"},
        {119, "Sound/sHellFire.wav"},
        {120, "Sound/sIce.wav"},
        {121, "Sound/sFlame.wav"},
        {122, "Sound/sAquaFlash.wav"},
        {125, "Sound/eRidingSpear.wav"},
        {127, "Sound/eSwellLife.wav"},
        {129, "Sound/ePiercing.wav"},
        {132, "Sound/eSoulBarrier.wav"},
        {142, "Sound/eBlastPoison_1.wav"},
        {143, "Sound/eBlastPoison_2.wav"},
        {144, "Sound/eSuddenIce_1.wav"},
        {146, "Sound/eHellFire2_1.wav"},
        {147, "Sound/eHellFire2_2.wav"},
        {149, "Sound/eRageBlow_1.wav"},
        {150, "Sound/eRageBlow_2.wav"},
        {151, "Sound/eRageBlow_3.wav"},
        {456, "Sound/sDarkSpear.wav"},
        {458, "Sound/eFirebustBoom.wav"},
        {459, "Sound/eSummon.wav"},
        {461, "Sound/sDarkElecSpike.wav"},
        {462, "Sound/sDarkEarthQuake.wav"},
        {463, "Sound/sDarkCritical.wav"},
        {479, "Sound/eSkull.wav"},
        {480, "Sound/eGreatPoison.wav"},
        {481, "Sound/eGreatShield.wav"},
        {527, "Sound/BattleCastle/sDStun.wav"},
        {528, "Sound/BattleCastle/sDStunCancel.wav"},
        {529, "Sound/BattleCastle/sDSwllMana.wav"},
        {530, "Sound/BattleCastle/sDTrans.wav"},
        {532, "Sound/BattleCastle/sDMagicCancel.wav"},
        {533, "Sound/BattleCastle/sCHaveyBlow.wav"},
        {534, "Sound/BattleCastle/sCShockWave.wav"},
        {536, "Sound/BattleCastle/sCMW.wav"},
        {537, "Sound/BattleCastle/sCColdAttack.wav"},
        {538, "Sound/BattleCastle/sCDarkAttack.wav"},
    };
    // A plain search from the top, so the first entry of a repeated id would win, and an id
    // without an entry reaches the last return. The names are string literals, so callers may keep
    // the pointer and must not free it.
    for (const auto& [key, file] : kFiles)
        if (key == id) return file;
    return "";
}

}  // namespace ovira::gfx::skillfx
