/*
 * Maps wire actions and skill numbers to animation codes, sounds, effects and flag bits through
 * fixed tables and switches. Nothing is kept between calls: the answers come from the arguments,
 * and the one value changed in place is the attack count given to nextAttackVariant. skillHitRule
 * starts from a default outcome, works out the pet and body facts, then lets one switch case fill
 * the outcome, mostly through small shared lambdas. What a case leaves alone keeps its default, so
 * the caller can tell "no effect" by -1.
 */
#include "game/skill_hit_rules.h"

#include <algorithm>
#include <initializer_list>

namespace ovira::rules {

namespace {

bool among(int32_t value, std::initializer_list<int32_t> values) {
    return std::find(values.begin(), values.end(), value) != values.end();
}

// Wire actions 129..145: the action for classes other than 2 (class 2 plays
// the next one).
constexpr int32_t kPairedEmotes[] = {161, 159, 111, 113, 115, 121, 119, 123, 125,
                                     117, 127, 129, 131, 133, 135, 137, 139};
// Wire actions 146..155, the same for every class.
constexpr int32_t kSingleEmotes[] = {141, 142, 150, 143, 144, 145, 146, 147, 148, 149};

}  // namespace

client::EmoteResult emoteAction(int32_t wire, int32_t cls) {
    client::EmoteResult r;
    // The wire number stays the action unless a branch below replaces it; kinds 1 and 2 leave it
    // as it is.
    r.action = wire;
    const bool second = cls == 2;
    if (wire == 18) {
        r.action = 110;
        r.sound = "Sound/sKnightDefense.wav";
    } else if (wire == 120 || wire == 121) {
        r.kind = 1;
    } else if (wire == 122 || wire == 123) {
        r.kind = 2;
    } else if (wire == 126) {
        r.action = 5;
    } else if (wire == 128) {
        // These two codes lie two apart, so the paired table with its +1 for class 2 cannot hold
        // them.
        r.action = second ? 157 : 155;
    } else if (wire >= 129 && wire <= 145) {
        // Wire 131 gives index 2 and so action 111, or 112 for class 2. The range test keeps the
        // index within the 17 entries; a longer range needs a longer table.
        r.action = kPairedEmotes[wire - 129] + (second ? 1 : 0);
    } else if (wire >= 146 && wire <= 155) {
        r.action = kSingleEmotes[wire - 146];
    }
    return r;
}

int32_t areaSkillCode(int32_t skill, bool playerBody) {
    // The body is tested first, so the codes below are for the player body alone; a skill without
    // a case gives -1.
    if (!playerBody) return -2;
    switch (skill) {
        case 10: return 108;
        case 12: case 65: return 106;
        case 14: return 107;
        case 24: case 52: case 54: return -2;
        case 41: case 55: return 61;
        case 42: return 62;
        case 43: return 67;
        case 47: return 66;
        case 56: return 99;
        case 62: return 83;
        case 67: case 70: return 63;
        default: return -1;
    }
}

client::SkillHitOutcome skillHitRule(const client::SkillHitInput& in) {
    client::SkillHitOutcome o;
    const int32_t skill = in.skill;
    o.faceTarget = !among(skill, {59, 6, 15}) && !in.casterIsHero && in.targetAlive;
    // Riding pets change the caster's animation outside a safe zone only.
    const bool m418 = !in.casterSafe && in.casterPet == 418;
    const bool m419 = !in.casterSafe && in.casterPet == 419;
    const bool m420 = !in.casterSafe && in.casterPet == 420;
    // Outside a safe zone pets 420, 418 and 419 replace the given code with 82, 64 and 65.
    // Otherwise the code passes through, so ridden(93) stays 93.
    const auto ridden = [&](int32_t code) { return m420 ? 82 : m418 ? 64 : m419 ? 65 : code; };
    const bool otherPlayerBody = !in.casterIsHero && in.casterPlayerBody;
    // For the hero this only starts the step and leaves code at -3. Others restart with -1 for a
    // player body and -2 for the rest.
    const auto plain = [&] {
        o.startStep = true;
        if (in.casterIsHero) return;
        o.code = in.casterPlayerBody ? -1 : -2;
        o.restart = true;
    };
    // Differs from plain in one point: casters without a player body get -1 too.
    const auto generic = [&] {
        o.startStep = true;
        if (in.casterIsHero) return;
        o.code = -1;
        o.restart = true;
    };
    // Unlike the two above, this sets the code for the hero as well and does not touch restart. A
    // null sound keeps an earlier sound2, which skill 55 needs.
    const auto coded = [&](int32_t code, const char* sound) {
        o.code = code;
        if (sound) o.sound2 = sound;
        o.startStep = true;
    };

    switch (skill) {
        case 1: case 2: case 4: case 7: case 11: case 17: case 76: plain(); break;
        case 3:
            if (in.casterBody != 402) o.sound1 = "Sound/eThunder.wav";
            // These are the actions emoteAction gives for wires 128 and 129, in both class forms.
            o.restandTarget = among(in.targetAction, {155, 157, 161, 162});
            plain();
            break;
        case 6: o.special = 6; break;
        case 15:
            o.special = 15;
            o.sound2 = "Sound/eTelekinesis.wav";
            break;
        case 16: generic(); break;
        case 19: coded(56, "Sound/sKnightSkill1.wav"); break;
        case 20: coded(57, "Sound/sKnightSkill2.wav"); break;
        case 21: coded(58, "Sound/sKnightSkill3.wav"); break;
        case 22: coded(59, "Sound/sKnightSkill4.wav"); break;
        case 23:
            // An even attack count gives 60, an odd one 41. The input is const, so countAttack
            // only reports that this attack counts.
            coded((in.casterAttackCount & 1) != 0 ? 41 : 60, "Sound/sKnightSkill4.wav");
            o.countAttack = true;
            break;
        case 24: case 52: case 54: coded(-2, nullptr); break;
        case 26: case 27: case 28: case 30: case 31: case 32: case 33: case 34: case 35: case 36:
            if (in.casterMonster != 77) o.sound2 = "Sound/sKnightDefense.wav";
            generic();
            break;
        case 40: coded(69, nullptr); break;
        case 43:
            coded(67, nullptr);
            o.restart = otherPlayerBody;
            break;
        case 44: coded(91, "Sound/sKnightSkill2.wav"); break;
        case 45:
            coded(otherPlayerBody ? -1 : -3, nullptr);
            o.restart = true;
            break;
        case 46: case 50: o.startStep = true; break;
        case 47: coded(66, nullptr); break;
        case 48:
            // The effect is asked for only while the target lacks the bit, but the bit is set on
            // each hit. Once the caller has stored it, further hits bring no new effect. Skill 53
            // does the same with 0x400.
            if ((in.targetFlags & 0x10) == 0) {
                o.effectA = 1452;
                o.effectASub = 1;
            }
            o.targetOr = 0x10;
            coded(63, nullptr);
            break;
        case 49: coded(in.map == 8 || in.map == 10 ? 65 : 64, nullptr); break;
        case 51:
            coded(-2, nullptr);
            if (in.targetFlag) {
                o.effectA = 193;
                o.effectASub = 1;
                o.mirror = true;
                o.restandTarget = true;
                o.targetOr = 0x20;
            }
            break;
        case 53:
            if ((in.targetFlags & 0x400) == 0) {
                o.effectA = 1452;
                o.effectASub = 2;
            }
            o.targetOr = 0x400;
            generic();
            break;
        case 55:
            if (in.targetFlag) {
                o.effectA = 1576;
                o.sound2 = "Sound/eBloodAttack.wav";
                o.sound2AtTarget = true;
                o.targetOr = 0x40;
            }
            // A caster with a player body skips this, so its code stays -3 and no step starts.
            if (!in.casterPlayerBody) {
                o.restart = true;
                coded(-2, nullptr);
            }
            break;
        case 56: coded(99, "Sound/sKnightSkill4.wav"); break;
        case 57: coded(90, "Sound/sKnightSkill2.wav"); break;
        case 58:
            // Set directly and not through coded, so startStep stays false.
            o.code = 68;
            o.sound2 = "Sound/eHellFire2_1.wav";
            break;
        case 59:
            o.effectB = 271;
            o.sound2 = "Sound/eCombo.wav";
            break;
        case 60: coded(m420 ? 78 : 76, "Sound/sKnightSkill1.wav"); break;
        case 61: case 74: coded(m420 ? 78 : 76, "Sound/eFirebust.wav"); break;
        case 63:
            if (in.casterPlayerBody) {
                o.code = m420 ? 79 : 77;
            } else {
                o.code = -2;
                o.restart = true;
            }
            o.startStep = true;
            break;
        case 64:
            o.targetOr = 0x800;
            coded(m420 ? 82 : 100, nullptr);
            break;
        case 67: case 70: coded(ridden(63), nullptr); break;
        case 68:
            coded(ridden(93), nullptr);
            if (in.targetFlag) o.targetClear = 0x1000;
            break;
        case 69:
            if (in.targetFlag) o.effectA = 309;
            coded(ridden(63), nullptr);
            break;
        case 71:
            coded(ridden(93), nullptr);
            if (in.targetFlag) o.targetClear = 0x4000;
            break;
        case 72:
            // Clears six bits at once, among them the 0x10 that skill 48 sets and the 0x800 of
            // skill 64; the 0x400 of skill 53 is not among them.
            if (in.targetFlag) o.targetClear = 0x291C;
            coded(ridden(63), nullptr);
            break;
        case 73:
            coded(92, nullptr);
            o.restart = true;
            break;
        case 75:
            o.targetOr = 0x200;
            coded(m420 ? 82 : 100, nullptr);
            break;
        case 200: o.code = -2; break;
        case 201:
            o.casterOr = 0x100;
            coded(-2, nullptr);
            break;
        case 202:
            o.casterOr = 0x8;
            coded(-2, nullptr);
            break;
        // A skill without a case still returns faceTarget as computed at the top.
        default: break;
    }
    return o;
}

int32_t nextAttackVariant(int32_t& attackCount) {
    // The variant comes from the count before the advance: counts 0, 1, 2, 3 give 3, 4, 4, 3. At
    // the wrap 255 and 0 both divide by three, so two 3s follow each other.
    const int32_t old = attackCount & 0xFF;
    attackCount = (old + 1) & 0xFF;
    return old % 3 == 0 ? 3 : 4;
}

}  // namespace ovira::rules
