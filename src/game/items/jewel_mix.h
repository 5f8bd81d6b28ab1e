// The jewel mixer's small records: the pending request (combine loose
// Bless or Soul jewels into a bundle, or dissolve a bundle), its check, its
// cost and its one-time request; the list of bundles in the bag; the
// server's answers as chat texts; and the plain "%s"/"%d" filler of its
// questions.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "net/item.h"
#include "net/pacote.h"

namespace ovira::client {

// Items of the jewel mixer.
inline constexpr int32_t kItemBless = 461;
inline constexpr int32_t kItemSoul = 462;
inline constexpr int32_t kItemBlessBundle = 414;
inline constexpr int32_t kItemSoulBundle = 415;

// The jewel-mix window's states.
inline constexpr int32_t kJewelClosed = 0;
inline constexpr int32_t kJewelChooseMode = 161;
inline constexpr int32_t kJewelCombine = 162;
inline constexpr int32_t kJewelDissolve = 164;
inline constexpr int32_t kJewelSent = 165;
inline constexpr int32_t kJewelAnswerShown = 166;
// The jewel mixer's question box.
inline constexpr int32_t kBoxJewelMix = 163;

// Game texts of the jewel mixer.
inline constexpr int kTextJewelMissing = 1817;
inline constexpr int kTextJewelNoBundle = 1818;

struct JewelMixRequest {
    int32_t mode = 0;    // 0 combine, 1 dissolve
    int32_t kind = -1;   // 0 Bless, 1 Soul
    int32_t count = -1;  // combine: 10, 20 or 30
    int32_t cell = -1;   // dissolve: bag cell, the inventory slot once built
    int32_t level = -1;  // dissolve: the bundle's level
    bool sent = false;
    int32_t error = 0;  // 2 too few jewels, 4 no such bundle, 5 unknown mode
    int32_t found = 0;
    int64_t cost = -1;
    int32_t rate = 0;
    // The last check passed: only such a request is ever built.
    bool checked = false;

    void reset() { *this = JewelMixRequest{}; }
    // The state to go back to: 162 combine, 164 dissolve, 0 closed.
    int32_t stepBack();
    bool validate(const std::map<int32_t, Item>& bag);
    // 0 when the check passes, else the text of the failure (-1 none).
    int32_t errorText(const std::map<int32_t, Item>& bag);
    // Once per request, and only after a passed check: a request that was
    // never checked (reset, or its check failed) builds nothing.
    bool build(TxPacket& out);

    friend bool operator==(const JewelMixRequest&, const JewelMixRequest&) = default;
};

struct JewelBundle {
    int32_t cell = 0;
    int32_t level = 0;

    // The jewels a bundle of this level holds: 10 at level 0, 20, 30.
    static int32_t jewelsAt(int32_t level) { return level * 10 + 10; }

    friend bool operator==(const JewelBundle&, const JewelBundle&) = default;
};

// The bundles of one kind in the bag, shown eight rows at a time.
struct JewelMixList {
    static constexpr int32_t kRows = 8;
    std::vector<JewelBundle> pairs;  // by cell
    int32_t scroll = 0;
    int32_t selection = 0;  // row from 1, 0 none

    void fill(const std::map<int32_t, Item>& bag, int32_t kind);
    bool add(int32_t cell, int32_t level);
    void clear();
    // Moves the view by rows (negative: toward the first bundles), kept
    // where eight rows stay filled.
    void scrollBy(int32_t rows);
};

// Copies format, giving each "%s" or "%d" the next text while there is one.
std::string fillPlainFormatArgs(const std::string& format, const std::vector<std::string>& args);

// What a jewel-mix answer of the server shows and does.
struct JewelAnswer {
    std::vector<int> textIds;  // one text, or three joined
    int32_t chatKind = 1;
    bool showResult = false;
    bool step = false;

    friend bool operator==(const JewelAnswer&, const JewelAnswer&) = default;
};
JewelAnswer jewelAnswer(int32_t mode, int32_t result);

}  // namespace ovira::client

namespace ovira::rules {

// The item of bag cell (slot cell + 12), or null.
const Item* bagItemAt(const std::map<int32_t, Item>& bag, int32_t cell);

}  // namespace ovira::rules
