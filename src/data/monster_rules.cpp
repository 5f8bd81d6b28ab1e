/*
 * Answers questions about an actor's action, speed, effect and sound from numeric ids, through
 * chains of special cases that end in a default. Results depend on what is passed in, including
 * random numbers, frame positions and the current action, so equal inputs give equal answers. In
 * most chains the first match returns, which makes the order of the tests part of the rule. Groups
 * 1 to 4 from monsterAttackGroup are the cases monsterAttackAction switches on; its 0 falls to the
 * default there and keeps the current action.
 */
#include "data/monster_rules.h"

#include <cstdlib>
#include <initializer_list>

#include "data/catalog_records.h"

namespace ovira::client {

namespace {

bool oneOf(int32_t v, std::initializer_list<int32_t> list) {
    for (int32_t x : list)
        if (x == v) return true;
    return false;
}

// Random numbers come from the game's generator and are never negative;
// the magnitude keeps a stray negative from giving a negative remainder.
int64_t magnitude(int32_t v) { return v < 0 ? -int64_t{v} : v; }

}  // namespace

// The match is case-sensitive and ignores what follows the digits: "Monster/Monster12" gives 11.
// Number 0 also gives -1.
int32_t monsterNumberFromPath(std::string_view path) {
    constexpr std::string_view kPrefix = "Monster/Monster";
    if (path.size() <= kPrefix.size() || path.substr(0, kPrefix.size()) != kPrefix) return -1;
    const char c = path[kPrefix.size()];
    if (c < '0' || c > '9') return -1;
    // The digits are read as far as they go; a value past 32 bits is not a
    // model any table knows, so it saturates rather than wrapping.
    int64_t n = 0;
    for (size_t i = kPrefix.size(); i < path.size() && path[i] >= '0' && path[i] <= '9'; ++i) {
        // The cap below keeps n within 32 bits before each round, so this product fits in 64 bits
        // however many digits follow.
        n = n * 10 + (path[i] - '0');
        if (n > INT32_MAX) n = INT32_MAX;
    }
    return static_cast<int32_t>(n - 1);
}

// Starts from a base speed per action, scales it for a few monsters, then lets fixed values
// replace the result. Monster 5 in action 2 has no fixed value and gets 0.34 * 0.7 = 0.238.
float monsterActionSpeed(int32_t n, int32_t a) {
    static constexpr float kBase[7] = {0.25f, 0.2f, 0.34f, 0.33f, 0.33f, 0.5f, 0.55f};
    if (a < 0) return 0.25f;
    float s = a >= 7 ? 0.25f : kBase[a];
    if (a <= 5) {
        // Returns at once, so no fixed value below can apply to monster 3.
        if (n == 3) return s * 1.2f;
        if (n == 5 || n == 25) s *= 0.7f;
        else if (n == 37 || n == 42) s *= 0.4f;
    }
    if (a == 2) {
        if (oneOf(n, {2, 8})) return 0.7f;
        if (oneOf(n, {6, 19})) return 0.6f;
        if (n == 9) return 1.2f;
        if (oneOf(n, {10, 13})) return 0.28f;
        if (oneOf(n, {12, 28})) return 0.3f;
        if (oneOf(n, {17, 21})) return 0.5f;
        if (n == 20) return 0.4f;
        if (n == 39) return 0.22f;
        if (n == 41) return 0.18f;
        if (oneOf(n, {70, 71, 72})) return 0.3f;
    }
    // Replaces the speed scaled above, which would be 0.33 * 0.4 = 0.132.
    if (n == 42 && (a == 3 || a == 4)) return 0.35f;
    if (n == 44 && a == 6) return 0.3f;
    if (oneOf(n, {63, 66, 69}) && a == 6) return 0.1f;
    if (n == 64) {
        if (a == 3) return 0.3f;
        if (a == 4) return 0.25f;
        if (a == 5) return 0.15f;
        if (a == 6) return 0.25f;
    }
    if (n == 67) {
        if (a == 3) return 0.2f;
        if (a == 4) return 0.3f;
    }
    if ((n == 70 || n == 71) && (a == 3 || a == 4)) return 0.5f;
    if (n == 72 && (a == 3 || a == 4)) return 0.4f;
    return s;
}

// The factors multiply, so the result is relative to a rate of 1. With p false, monster 64 in
// action 6 past frame 6 gets 4.
float animationRateFactor(bool p, int32_t n, int32_t c, int32_t a, float t, bool g, bool f) {
    float k = (f && (a == 3 || a == 4)) ? 1.5f : 1.0f;
    if (a == 63) {
        if (t > 6) k *= 0.5f;
    } else if ((a == 77 || a == 79) && t > 5.5f) {
        k *= 0.1f;
    }
    // Both bounds are strict: at exactly 1 or 3 the factor stays unchanged.
    if (p && c == 4 && (a == 106 || a == 81) && t > 1 && t < 3) k *= g ? 0.125f : 0.5f;
    if (a == 68) k *= 0.5f;
    if (!p) {
        if (n == 64 && a == 6 && t > 6) k *= 4.0f;
        if (n == 87 && a == 6) k *= 0.5f;
    }
    return k;
}

int32_t monsterAttackGroup(int32_t t) {
    if (oneOf(t, {145, 175, 183, 191, 261, 269})) return 1;
    if (oneOf(t, {147, 148, 177, 178, 185, 186, 193, 194, 263, 264, 271, 272})) return 2;
    if (oneOf(t, {149, 179, 187, 195, 265, 273})) return 3;
    if (oneOf(t, {160, 161, 180, 181, 188, 189, 196, 197, 266, 267, 274, 275})) return 4;
    return 0;
}

int32_t monsterAttackAction(int32_t group, int32_t k, int32_t r, int32_t current) {
    switch (group) {
        case 1: return (oneOf(k, {1, 17, 55}) || (k >= 200 && k <= 202)) ? 4 : 3;
        case 2: return k == 17 ? 4 : 3;
        // Only skills 1 and 17 choose an action here; another skill leaves the current one
        // running.
        case 3: return k == 1 ? 4 : k == 17 ? 3 : current;
        // Even gives 3 and odd gives 4; r = -5 becomes 5 and gives 4.
        case 4: return static_cast<int32_t>(3 + magnitude(r) % 2);
        default: return current;
    }
}

int32_t defaultMonsterAttackAction(int32_t n, int32_t i, int32_t r, int32_t q) {
    if (n == 32) {
        // Of the eight remainders, one gives 9, two give 8, and the other five let the low bit of
        // q choose between 4 and 3.
        const int64_t m = magnitude(r) % 8;
        if (m == 0) return 9;
        if (m == 1 || m == 2) return 8;
        return (q & 1) ? 4 : 3;
    }
    // A rising counter gives 3, 4, 4, 3, and so on.
    return i % 3 == 0 ? 3 : 4;
}

int32_t pickActionVariant(bool x, int32_t type, int32_t a, int32_t r, int32_t q) {
    if (x) return oneOf(a, {1, 3, 4, 5, 8, 9}) ? 0 : a;
    if (type == 251 || type == 254) {
        // Twelve of sixteen remainders give 0; the other four leave the choice between 1 and 2 to
        // the low bit of q, independent of r.
        if (magnitude(r) % 16 < 12) return 0;
        return (q & 1) ? 2 : 1;
    }
    return static_cast<int32_t>(magnitude(r) % 2);
}

int32_t stepWrapCheck(int32_t t, int32_t m, int32_t a, int32_t r) {
    // True on the last frame, t = 9 of m = 10 for example. The sum is made in 64 bits so that the
    // largest t cannot overflow. The remainder is only compared with 0, so a negative r needs no
    // magnitude.
    if (int64_t{m} == int64_t{t} + 1) return r % 32 == 0 ? 1 : 0;
    return a;
}

SpecialActionRule specialActionRule(int32_t map, int32_t type, int32_t a, uint32_t flags) {
    SpecialActionRule rule;
    if (map != 30) return rule;
    if (type == 277) {
        rule.applies = true;
        // The bit is tested first, so it wins whatever other flags are set. Other non-zero flags
        // give -1 with applies still true: the rule holds, yet the action stays.
        rule.action = (flags & 0x20000u) ? 2 : flags == 0 ? 0 : -1;
    } else if (type == 286 || type == 287) {
        // Any other action leaves the default rule, which does not apply.
        if (a == 2 || a == 4 || a == 5) rule = {true, 4, true};
        else if (a == 0) rule = {true, 0, true};
    } else if (type == 221 || type == 222) {
        rule = {true, 0, false};
    }
    return rule;
}

float attachmentAnimationStep(int32_t k, int32_t a) {
    if (k == 7) return (a == 30 || a == 31) ? 1.0f : 0.25f;
    if (k == 8) return 0.5f;
    return 0.0f;
}

int32_t monsterFxKind(int32_t t, bool s, int32_t m) {
    if (s) return 0;
    if (t >= 152 && t <= 157) return t - 151;
    if (m >= 10 && m <= 17 && t >= 84 && t <= 143) return 0;
    if (oneOf(t, {4, 5, 9, 10, 15, 16, 33, 39, 51, 55, 200})) return 1;
    if (t == 8 || t == 35) return 2;
    if (t == 25) return 3;
    if (t == 236) return 8;
    return 0;
}

int32_t actorEffectKind(const ActorModel* m, int32_t t) {
    // A non-negative st overrides the type table; a null model or a negative st falls through to
    // it.
    if (m != nullptr && m->st >= 0) return m->st;
    if (oneOf(t, {14, 55, 56})) return 209;
    if (t == 15 || t == 236) return 210;
    if (t == 16) return 211;
    if (oneOf(t, {145, 161, 175, 181, 183, 189, 191, 197, 261, 267, 269})) return 9;
    return 0;
}

AppearSound monsterAppearSound(int32_t t, bool p) {
    if (t == 21) return {1, "Sound/mAssassin1.wav"};
    if (t == 44) return {1, "Sound/mBullAttack1.wav"};
    if (t == 53 || t == 54) return {1, {}};
    if (oneOf(t, {85, 91, 97, 114, 120, 126})) return {-1, "Sound/mOrcCapAttack1.wav"};
    return {p ? 151 : -1, {}};
}

std::string monsterVoiceSound(int32_t n, int32_t i) {
    static const char* const kNames[5] = {"Idle1", "Idle2", "Attack1", "Attack2", "Death"};
    // Must come before kNames is indexed, which has five entries.
    if (i < 0 || i > 4) return {};
    if (n == 67) return std::string("Sound/mLs") + kNames[i] + ".wav";
    if (n == 69) return std::string("Sound/mLv") + kNames[i] + ".wav";
    return {};
}

bool anyStartsWith(const std::vector<std::string>& list, std::string_view text) {
    // An empty text compares one character (the terminator), so only an
    // empty entry matches it.
    for (const std::string& entry : list) {
        // The entry must begin with the text, not the reverse: text "ab" matches entry "abc" but
        // not entry "a".
        if (text.empty() ? entry.empty() : entry.compare(0, text.size(), text) == 0 && entry.size() >= text.size())
            return true;
    }
    return false;
}

}  // namespace ovira::client
