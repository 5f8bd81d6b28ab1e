// Player figure actions, speeds, weapon poses and sounds.
#include "data/appearance.h"

namespace ovira::client {

namespace {

bool between(int32_t v, int32_t a, int32_t b) { return v >= a && v <= b; }

// Facts shared by the stand, walk and attack rules, worked out in one place so the three agree on
// what counts as a mount, a bow or a swimming map.
struct Terms {
    bool mounted, swimMap, eventMap, bowLeft, crossbowRight, rightMelee, leftMelee, handsEmpty, wings;
    int32_t idleByWeapon;
};

Terms terms(const Appearance& a, int32_t map) {
    Terms t{};
    t.mounted = a.pet == 418 || a.pet == 419 || gfx::isDeziveModel(a.pet);
    // Pet 420 is not a mount here; the action rules test for it before they look at this flag.
    t.swimMap = map == 7 || between(map, 24, 29);
    t.eventMap = between(map, 11, 23);
    const int32_t l = a.leftHand, r = a.rightHand;
    // Codes 135 and 143 are left out of the bow and crossbow ranges; they are models 640 and 648,
    // which backWeaponPose() treats apart.
    t.bowLeft = between(l, 128, 134) || l == 145 || l == 148;
    t.crossbowRight = between(r, 136, 142) || r == 144 || between(r, 146, 159);
    t.rightMelee = between(r, 0, 95);
    t.leftMelee = between(l, 0, 95);
    t.handsEmpty = r < 0 && l < 0;
    t.wings = a.wings >= 0;
    t.idleByWeapon = t.crossbowRight ? 10 : 9;
    return t;
}

}  // namespace

// The first rule that matches wins, so the order matters: pet and raven, then riding, wings and
// swimming, then the special flag, and the weapon last. Weapon poses show outside safety or on
// event maps; on other maps a safe figure stands plainly.
int32_t Appearance::standAction(bool twoHanded, bool safe, int32_t map, bool special) const {
    const Terms t = terms(*this, map);
    const int32_t plain = cls == 2 ? 2 : 1;
    if (pet == 420 && !safe) return 74;
    if (safe && leftHand == kRavenCode) return 72;
    if (t.mounted && !safe) return t.handsEmpty ? 11 : 12;
    if (!t.mounted && !safe && t.wings) return t.idleByWeapon;
    if (t.swimMap && !safe) return t.idleByWeapon;
    if (special) return t.idleByWeapon;
    if (t.handsEmpty || (safe && !t.eventMap)) return plain;
    const int32_t r = rightHand;
    if (t.rightMelee) return (r == 21 || r == 31) ? 96 : 3 + (twoHanded ? 1 : 0);
    if (r == 97 || r == 98) return 5;
    if (between(r, 96, 127) || between(r, 160, 191)) return twoHanded ? 6 : 3;
    if (t.bowLeft) return 7;
    if (t.crossbowRight) return 8;
    return plain;
}

int32_t Appearance::walkAction(bool twoHanded, bool safe, bool running, int32_t map) const {
    const Terms t = terms(*this, map);
    if (pet == 420 && !safe) return 75;
    if (safe && leftHand == kRavenCode) return 73;
    if (t.mounted && !safe) {
        if (pet == 419 && (map == 8 || map == 10)) return -1;
        return t.handsEmpty ? 32 : 33;
    }
    if (!t.mounted && !safe) {
        // Wings come before the swimming map, so a winged figure there gets 30 or 31 rather than
        // 21 or 29.
        if (t.wings) return t.crossbowRight ? 31 : 30;
        if (t.swimMap) return running ? 29 : 21;
    }
    if (t.handsEmpty || (safe && !t.eventMap)) return running ? 22 : (cls == 2 ? 14 : 13);
    const int32_t r = rightHand;
    if (running) {
        if (t.rightMelee) {
            if (t.leftMelee) return 24;
            if (!twoHanded) return 23;
            return (r == 21 || r == 31) ? 98 : 25;
        }
        if (between(r, 160, 191)) return twoHanded ? 26 : 23;
        if (between(r, 96, 127)) return 26;
        if (t.bowLeft) return 27;
        if (t.crossbowRight) return 28;
        return 22;
    }
    if (t.rightMelee) {
        if (!twoHanded) return 15;
        return (r == 21 || r == 31) ? 97 : 16;
    }
    if (between(r, 160, 191)) return twoHanded ? 18 : 15;
    // Tested before the range below, which would otherwise give 97 action 18. Running has no such
    // exception and gives 97 action 26.
    if (r == 97 || r == 130) return 17;
    if (between(r, 96, 127)) return 18;
    if (t.bowLeft) return 19;
    if (t.crossbowRight) return 20;
    return cls == 2 ? 14 : 13;
}

// n walks through a weapon's swings in a fixed cycle, while r chooses between two swings for
// right-hand codes 160..191 and for a blade in the left hand without one in the right.
int32_t Appearance::attackAction(bool twoHanded, bool safe, int32_t n, int32_t r) const {
    // The map plays no part in attacks; mounted and weapon terms do not use it.
    const Terms t = terms(*this, -1);
    // Counters and random numbers are never negative in play; taking the
    // magnitude keeps the table indices in range whatever a caller passes.
    const int64_t nn = n < 0 ? -int64_t{n} : n;
    const int64_t rr = r < 0 ? -int64_t{r} : r;
    if (pet == 420 && !safe) return 80;
    const int32_t right = rightHand;
    if (t.mounted && !safe) {
        if (between(right, 96, 100)) return 52;
        if (between(right, 101, 127)) return 53;
        if (t.bowLeft) return 54;
        if (t.crossbowRight) return 55;
        if (right >= 0 && twoHanded) return 51;
        return 50;
    }
    if (t.handsEmpty) return 34;
    if (t.rightMelee) {
        if (twoHanded) return (right == 21 || right == 31) ? 99 : 39 + nn % 3;
        if (t.leftMelee) {
            static constexpr int32_t kTwoWeapons[4] = {35, 37, 36, 38};
            // Counters 0, 1, 2, 3 give 35, 37, 36, 38, and 4 starts again at 35.
            return kTwoWeapons[nn % 4];
        }
        return static_cast<int32_t>(35 + nn % 2);
    }
    if (t.leftMelee) return static_cast<int32_t>(37 + rr % 2);
    if (between(right, 160, 191)) return static_cast<int32_t>((twoHanded ? 102 : 35) + rr % 2);
    if (right == 97 || right == 98) return 42;
    if (between(right, 96, 127)) return static_cast<int32_t>(43 + nn % 3);
    if (t.bowLeft) return t.wings ? 48 : 46;
    if (t.crossbowRight) return t.wings ? 49 : 47;
    return 34;
}

// Returns a mode for moveSpeed(), which looks at bit 0: 257 and 1 both give 375, 0 gives 300. Maps
// 18..23 are therefore fast even in safety, and elsewhere a safe figure is slow whatever it wears.
int32_t Appearance::moveMode(bool safe, int32_t map, float seconds) const {
    if (between(map, 18, 23)) return safe ? 1 : 257;
    if (safe) return 0;
    if (wings >= 0 || between(pet, 418, 420) || gfx::isDeziveModel(pet)) return 257;
    const bool swim = map == 7 || between(map, 24, 29);
    bool qualified = cls == 3 || cls == 4;
    if (!qualified) {
        // Gloves count on swimming maps and boots elsewhere, and they need level 5 or more.
        // Classes 3 and 4 need neither. The 1.6 seconds of movement are still required after that,
        // which wings and mounts skip.
        const int32_t piece = swim ? gloves : boots;
        const int32_t level = swim ? glovesLevel : bootsLevel;
        qualified = piece >= 0 && level >= 5;
    }
    if (!qualified) return 0;
    return seconds >= 1.6f ? 257 : 0;
}

float moveSpeed(int32_t mode) { return (mode & 1) ? 375.0f : 300.0f; }

float classModelScale(int32_t cls, bool variant) {
    switch (cls & 7) {
        case 2: return variant ? 0.86f : 0.88f;
        case 3: return 0.95f;
        case 4: return 0.92f;
        case 5: case 6: case 7: return 1.0f;
        default: return variant ? 0.93f : 0.9f;
    }
}

int32_t classSpecialAction(int32_t kind, int32_t cls) {
    switch (kind) {
        case 2: return cls == 2 ? 157 : 155;
        case 3: return cls == 2 ? 162 : 161;
        case 4: return cls == 2 ? 160 : 159;
        default: return -1;
    }
}

// Gives the rate that can grow with attack or magic speed; -1 means the action has no rule here,
// as with 21. With attackSpeed 50, d is 0.2 and action 35 runs at 0.45.
float playerActionSpeed(int32_t a, int32_t attackSpeed, int32_t magicSpeed) {
    const float d = 0.004f * static_cast<float>(attackSpeed);
    const float g = 0.002f * static_cast<float>(magicSpeed);
    auto any = [a](std::initializer_list<int32_t> list) {
        for (int32_t v : list)
            if (v == a) return true;
        return false;
    };
    if (between(a, 13, 20) || a == 73 || a == 75) return 0.33f;
    if (between(a, 22, 33)) return 0.34f;
    if (a == 34) return 0.6f + d;
    if (between(a, 35, 45) || between(a, 50, 53) || any({67, 76, 80, 99})) return 0.25f + d;
    if (between(a, 46, 49) || between(a, 54, 57) || a == 59 || between(a, 64, 66) || between(a, 84, 89) || a == 91)
        return 0.3f + d;
    if (a == 58) return 0.27f + d;
    if (a == 60 || a == 61) return 0.24f + d;
    if (a == 62) return 0.38f;
    if (a == 63) return 0.34f;
    if (a == 68 || a == 108) return 0.5f + g;
    if (any({69, 79, 83})) return 0.3f;
    if (a == 77 || a == 93) return 0.28f;
    if (a == 78 || a == 92) return 0.2f + d;
    if (a == 81 || a == 106) return 0.4f + g;
    if (any({82, 105, 109})) return 0.3f + g;
    if (a == 90) return 0.4f + d;
    if (between(a, 100, 103)) return 0.29f + g;
    if (a == 104) return 0.25f + 0.004f * static_cast<float>(magicSpeed);
    if (a == 107) return 0.6f + g;
    return -1.0f;
}

float playerActionBaseSpeed(int32_t a) {
    // Single actions are settled before the ranges, which contain many of them: 3 gets 0.26
    // although 1..12 is 0.28, and 159 gets 0.2 although 155..162 is 0.4.
    switch (a) {
        case 3: return 0.26f;
        case 64: case 65: case 76: case 83: case 159: case 160: return 0.2f;
        case 67: return 0.45f;
        case 72: case 73: case 74: case 75: case 78: case 79: case 81: case 82: case 95: case 97: case 98:
            return 0.3f;
        case 77: case 80: case 129: case 130: return 0.28f;
        case 96: case 99: return 0.24f;
        case 152: return 0.4f;
        default: break;
    }
    if (between(a, 155, 162)) return 0.4f;
    if (a == 153 || a == 154) return 0.45f;
    if (between(a, 110, 152)) return 0.32f;
    if (a == 21 || a == 29) return 0.35f;
    if (between(a, 13, 33)) return 0.3f;
    if (a == 7 || a == 8) return 0.22f;
    if (a == 4 || a == 5) return 0.24f;
    if (between(a, 1, 12)) return 0.28f;
    return 0.25f;
}

int32_t actionEndRule(int32_t a) {
    if (a == 153 || a == 154) return 2;
    if (a == 68) return 3;
    if (between(a, 13, 33) || a == 70 || a == 71 || a == 73 || a == 75 || a == 97 || a == 98 || a >= 155) return 0;
    return 1;
}

// w is a model id, the item code plus 505, so 926 is the raven and -1 an empty hand; a, b, x and y
// are the action, base speed, attack speed and bow speed. The ids tested first return with
// animates false.
HeldWeaponAnimation heldWeaponAnimation(int32_t w, int32_t a, float b, float x, float y) {
    HeldWeaponAnimation h;
    if (w == 640 || w == 648 || w == 926 || w == -1) return h;
    h.animates = true;
    // Actions 46 to 49 are the unmounted bow and crossbow attacks of attackAction(), and they
    // override the model's own rule.
    if (between(a, 46, 49)) {
        h.speed = y;
    } else if (w == 571) {
        if (a == 35 || a == 36) {
            h.action = 2;
            h.speed = x;
        } else {
            h.action = 1;
            h.speed = b;
        }
    } else if (w == 574) {
        h.speed = 2 * b;
    } else if (w == 671) {
        h.speed = 15 * b;
    } else if (between(w, 505, 536)) {
        h.speed = b;
    } else {
        h.reset = true;
    }
    return h;
}

void backWeaponOffsets(int32_t m, std::array<float, 3>& angles, std::array<float, 3>& offset) {
    if (between(m, 641, 652) && m != 648 && m != 650) {
        angles = {0, 20, 180};
        offset = {-10, 8, 40};
    } else if (between(m, 633, 640) || m == 648 || m == 650 || between(m, 654, 664) || m == 673) {
        angles = {70, 0, 90};
        offset = {-10, 5, 10};
    } else if (m == 653) {
        angles = {-60, 0, -80};
        offset = {-5, 20, 0};
    } else if (m == 674) {
        angles = {110, 180, 90};
        offset = {-10, 5, -10};
    } else {
        angles = {70, 0, 90};
        offset = {-20, 5, 40};
    }
}

BackWeaponPose backWeaponPose(const Appearance& ap, int32_t h, bool safe, int32_t action, int32_t map) {
    BackWeaponPose pose;
    // Codes become model ids so they can go to backWeaponOffsets(): code 135 becomes 640. An empty
    // hand stays -1, which matches none of the ranges below.
    const int32_t d = ap.rightHand >= 0 ? 505 + ap.rightHand : -1;
    const int32_t e = ap.leftHand >= 0 ? 505 + ap.leftHand : -1;
    const int32_t f = h == 0 ? d : e;
    const bool eventMap = between(map, 11, 23);
    const bool swimMap = map == 7 || between(map, 24, 29);
    // Event maps count as fighting even in safety. Elsewhere being safe, actions 111..142 and, on
    // swimming maps, actions 21 and 29 put the weapon away.
    const bool fighting =
        eventMap || (!safe && !between(action, 111, 142) && !(swimMap && (action == 21 || action == 29)));
    bool onBack = false;
    if (fighting) {
        if (f != 640 && f != 648) return pose;
        // 640 in the left hand goes on the back; 648 in the right does so unless the left holds
        // 640, so the two are not drawn there together. In the opposite hand either one is hidden.
        if (h == 1 && f == 640) onBack = true;
        else if (h == 0 && f == 648 && e != 640) onBack = true;
        else {
            pose.visible = false;
            return pose;
        }
    } else {
        const bool dIsHeavy = between(d, 641, 664) && d != 648 && d != 650;
        // At rest one hand is drawn, on the back, and the other is hidden. With right code 8 and
        // left code 135, d is 513 and e is 640, so the left one shows; a heavy right model would
        // win over 640 instead.
        const bool left = between(e, 633, 639) || e == 650 || e == 653 || (e == 640 && !dIsHeavy);
        const int32_t drawn = left ? 1 : 0;
        if (h != drawn) {
            pose.visible = false;
            return pose;
        }
        onBack = true;
    }
    pose.inHand = !onBack;
    if (onBack && f >= 0) {
        backWeaponOffsets(f, pose.angles, pose.offset);
        pose.bone = 47;
    }
    return pose;
}

int32_t actionPropModel(int32_t kind, int32_t map) {
    if (!between(map, 11, 17)) return -1;
    switch (kind) {
        case 1: return 675;
        case 2: return 524;
        case 3: return 651;
        default: return -1;
    }
}

std::string weaponSwingSound(const Appearance& a, int32_t r) {
    const int32_t l = a.leftHand, right = a.rightHand;
    if (between(l, 128, 134) || l == 145 || l == 148) return "Sound/eBow.wav";
    if (between(right, 136, 142) || right == 144 || between(right, 146, 159)) return "Sound/eCrossbow.wav";
    if (right == 10 || right == 96) return "Sound/eSwingLightSword.wav";
    // Both hands must be empty for silence; a blade in the left hand alone still swings.
    if (right < 0 && l < 0) return {};
    return (r & 1) ? "Sound/eSwingWeapon2.wav" : "Sound/eSwingWeapon1.wav";
}

std::string deathSound(int32_t cls) {
    if (cls == 2) return "Sound/pFemaleScream2.wav";
    if (cls == 4) return "Sound/pDarkDeath.wav";
    return "Sound/pMaleDie.wav";
}

std::string painSound(int32_t cls, int32_t random) {
    int64_t r = random < 0 ? -int64_t{random} : random;
    if (cls == 2) return (r & 1) ? "Sound/pFemaleScream2.wav" : "Sound/pFemaleScream1.wav";
    if (cls == 4) {
        // Class 4 uses its own cry unless r is a multiple of 5. Then the quotient picks one of the
        // shared cries, so 10 becomes 2 and gives the third.
        if (r % 5 != 0) return "Sound/pDarkPain.wav";
        r /= 5;
    }
    static const char* const kMale[3] = {"Sound/pMaleScream1.wav", "Sound/pMaleScream2.wav",
                                         "Sound/pMaleScream3.wav"};
    return kMale[r % 3];
}

}  // namespace ovira::client
