/*
 * Builds and edits the record of what a player figure visibly wears. A record starts from the
 * server's packed bytes or from an actor-model row; equipment changes, exact levels and the fixed
 * gear of some maps are then written into it. The bytes carry a level as a 3-bit step, so
 * refineAppearanceLevels() has to follow decoding to restore the exact number. The editing
 * functions that return an Appearance change their argument in place and return a copy of it.
 */
#include "data/appearance.h"

#include "data/catalog_records.h"

namespace ovira::client {

// i must be 0..4; the table is indexed without a check.
int32_t& Appearance::piece(int i) {
    int32_t* p[5] = {&helm, &armour, &pants, &gloves, &boots};
    return *p[i];
}
int32_t Appearance::piece(int i) const { return const_cast<Appearance*>(this)->piece(i); }
int32_t& Appearance::pieceLevel(int i) {
    int32_t* p[5] = {&helmLevel, &armourLevel, &pantsLevel, &glovesLevel, &bootsLevel};
    return *p[i];
}
int32_t Appearance::pieceLevel(int i) const { return const_cast<Appearance*>(this)->pieceLevel(i); }

int32_t appearanceLevel(int32_t code) {
    static constexpr int32_t kLevels[8] = {0, 3, 5, 7, 9, 11, 12, 13};
    // The mask lets decodeAppearance() pass shifted values with higher bits still set.
    return kLevels[code & 7];
}

int32_t appearanceLevelCode(int32_t level) {
    int32_t code = 0;
    for (int32_t c = 1; c < 8; ++c) {
        // Level 10 reaches the steps up to 9, so the code is 4.
        if (appearanceLevel(c) <= level) code = c;
    }
    return code;
}

Appearance decodeAppearance(const std::vector<uint8_t>& bytes) { return decodeAppearance(bytes.data(), bytes.size()); }

Appearance decodeAppearance(const uint8_t* b, size_t n) {
    Appearance a;
    if (b == nullptr || n < 10) return a;
    a.cls = b[0] >> 5;
    a.evolved = (b[0] >> 4) & 1;
    a.rightHand = b[1] == 255 ? -1 : b[1];
    a.leftHand = b[2] == 255 ? -1 : b[2];
    // The raven's code 421 does not fit in a byte, so for class 4 the byte 165 stands for it.
    if (a.cls == 4 && b[2] == 165) a.leftHand = kRavenCode;
    // A piece index has five bits, four from a nibble and the top one from byte 9: low 5 with high
    // 1 is 21. With all five set, 31, nothing is worn.
    auto piece = [](int low, int high) { return low | (high << 4); };
    const int32_t pieces[5] = {
        piece(b[3] >> 4, (b[9] >> 7) & 1), piece(b[3] & 15, (b[9] >> 6) & 1), piece(b[4] >> 4, (b[9] >> 5) & 1),
        piece(b[4] & 15, (b[9] >> 4) & 1), piece(b[5] >> 4, (b[9] >> 3) & 1),
    };
    for (int i = 0; i < 5; ++i) a.piece(i) = pieces[i] == 31 ? -1 : pieces[i];
    // Values 0..2 are the wings 384..386; 3 passes the choice to byte 9, where 0 is none, 5 is 446
    // and the rest add to 386, so 1 is 387.
    const int w = (b[5] >> 2) & 3;
    if (w < 3) {
        a.wings = 384 + w;
    } else {
        const int r = b[9] & 7;
        a.wings = r == 0 ? -1 : r == 5 ? 446 : 386 + r;
    }
    const int p = b[5] & 3;
    if (p < 3) a.pet = 416 + p;
    else a.pet = (n > 10 && (b[10] & 1)) ? 419 : -1;
    if (n > 12 && (b[12] & 1)) a.pet = 420;
    // Seven 3-bit codes from the low end: right hand, left hand, then helm to boots from bit 6. A
    // last byte of 0x2C has codes 4 and 5 in its low six bits, so the hands get levels 9 and 11.
    const uint32_t v = (uint32_t{b[6]} << 16) | (uint32_t{b[7]} << 8) | b[8];
    a.rightLevel = appearanceLevel(static_cast<int32_t>(v));
    a.leftLevel = appearanceLevel(static_cast<int32_t>(v >> 3));
    for (int i = 0; i < 5; ++i) a.pieceLevel(i) = appearanceLevel(static_cast<int32_t>(v >> (6 + 3 * i)));
    if (n > 10) {
        for (int i = 0; i < 5; ++i) a.pieceExcellent[static_cast<size_t>(i)] = (b[10] >> (7 - i)) & 1;
        a.rightExcellent = (b[10] >> 2) & 1;
        a.leftExcellent = (b[10] >> 1) & 1;
    }
    if (n > 11) {
        for (int i = 0; i < 5; ++i) a.pieceAncient[static_cast<size_t>(i)] = (b[11] >> (7 - i)) & 1;
        a.rightAncient = (b[11] >> 2) & 1;
        a.leftAncient = (b[11] >> 1) & 1;
        a.fullSet = b[11] & 1;
    }
    if (n > 12 && (b[12] & 2)) a.extraEffect = 4;
    return a;
}

Appearance applyEquipmentChange(Appearance& a, int32_t slot, int32_t code, int32_t level, bool excellent,
                                int32_t setByte) {
    const bool valid = code >= 0;
    if (slot == 0 || slot == 1) {
        int32_t& hand = slot == 0 ? a.rightHand : a.leftHand;
        int32_t& handLevel = slot == 0 ? a.rightLevel : a.leftLevel;
        uint8_t& handExcellent = slot == 0 ? a.rightExcellent : a.leftExcellent;
        uint8_t& handAncient = slot == 0 ? a.rightAncient : a.leftAncient;
        hand = valid ? code : -1;
        if (valid) {
            handLevel = level;
            handExcellent = excellent;
        } else {
            handExcellent = 0;
        }
        // The new weapon brings its own look: an ancient flag left from the
        // one it replaced would draw a plain blade with the set's sheen.
        handAncient = valid && ancientLook(setByte);
    } else if (slot >= 2 && slot <= 6) {
        const int i = slot - 2;
        // A full item code is group times 32 plus index, and the piece keeps just the index: 229
        // becomes 5.
        a.piece(i) = valid ? code % 32 : -1;
        a.pieceLevel(i) = valid ? level : 0;
        a.pieceExcellent[static_cast<size_t>(i)] = valid && excellent;
        a.pieceAncient[static_cast<size_t>(i)] = valid && ancientLook(setByte);
    } else if (slot == 7) {
        a.wings = valid ? code : -1;
    } else if (slot == 8) {
        a.pet = valid ? code : -1;
    }
    return a;
}

void refineAppearanceLevels(Appearance& a, const std::vector<uint16_t>& levels) {
    auto representative = [](int32_t exact) {
        int32_t code = exact >= 13 ? 7 : exact == 12 ? 6 : exact == 11 ? 5 : exact >= 9 ? 4
                     : exact >= 7  ? 3 : exact >= 5  ? 2 : exact >= 3  ? 1 : 0;
        return appearanceLevel(code);
    };
    int32_t* stored[7] = {&a.rightLevel, &a.leftLevel, &a.helmLevel, &a.armourLevel,
                          &a.pantsLevel, &a.glovesLevel, &a.bootsLevel};
    for (size_t i = 0; i < 7 && i < levels.size(); ++i) {
        const int32_t exact = levels[i];
        // The exact level replaces the stored one where both fall on the same step: 10 replaces 9,
        // but 12 leaves 9 alone. A level already refined to 10 no longer equals its step, so this
        // belongs after a fresh decode.
        if (*stored[i] == representative(exact)) *stored[i] = exact;
    }
    if (levels.size() >= 8 && a.wings >= 0) a.wingsLevel = levels[7];
}

Appearance mapAppearance(Appearance& a, int32_t map) {
    if (map < 18 || map > 23) return a;
    a.wings = -1;
    a.pet = -1;
    a.rightHand = a.leftHand = -1;
    a.rightLevel = a.leftLevel = 0;
    a.rightExcellent = a.leftExcellent = 0;
    a.rightAncient = a.leftAncient = 0;
    if (a.cls == 0) a.rightHand = 165;
    else if (a.cls == 2) a.rightHand = 147;
    else if (a.cls == 1 || a.cls == 3 || a.cls == 4) a.rightHand = a.leftHand = 16;
    return a;
}

Appearance appearanceFromModel(const ActorModel& m) {
    Appearance a;
    for (int32_t id : m.eq) {
        // Compared before subtracting: an id near the bottom of the range
        // would overflow.
        if (id < 505) continue;
        const int32_t code = id - 505;
        const int32_t group = code / 32;
        if (group < 7 || group > 11) continue;
        // Model 732 is code 227, group 7, index 3, so it becomes helm 3. A later id of the same
        // group replaces an earlier one.
        a.piece(group - 7) = code % 32;
        a.pieceLevel(group - 7) = m.lv;
    }
    if (m.wr > 504) {
        a.rightHand = m.wr - 505;
        a.rightLevel = m.wrLevel;
    }
    if (m.wl > 504) {
        a.leftHand = m.wl - 505;
        a.leftLevel = m.wlLevel;
    }
    if (m.wg > 504) a.wings = m.wg - 505;
    return a;
}

}  // namespace ovira::client
