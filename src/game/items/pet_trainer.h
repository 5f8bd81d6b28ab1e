// The pet trainer's rules: which items its box takes, which pet mix the box
// holds and what it costs, and what healing a worn riding pet costs and
// which text its recovery page shows.
#pragma once

#include <cstdint>
#include <map>

#include "net/item.h"

namespace ovira::client {

// The pet mixes of the trainer box.
inline constexpr int32_t kPetMixNone = 0;
inline constexpr int32_t kPetMixSpiritLow = 1;   // the level-0 spirit
inline constexpr int32_t kPetMixSpiritHigh = 2;  // the level-1 spirit

// The recipe the trainer box holds and whether the hero's zen falls short
// of its price.
struct PetMixCheck {
    int32_t kind = kPetMixNone;
    bool zenShort = false;

    friend bool operator==(const PetMixCheck&, const PetMixCheck&) = default;
};

// The jewels and the pet spirit.
bool isTrainerItem(int32_t index);
// Items past a recipe's counts do not spoil it; the level-0 spirit's recipe
// is tried first.
int32_t petMixKind(const std::map<int32_t, Item>& box);
// Zen of a pet mix, 0 for none.
int64_t petMixPrice(int32_t kind);
// -1 when the pet is not worn, 0 when it needs no healing; a pet at
// durability 0 costs twice the rounded value.
int64_t petHealPrice(bool worn, int32_t durability, int32_t maxDurability, int64_t value);
// The game text the recovery page shows for that price and the hero's zen.
int32_t petHealText(int64_t price, int64_t zen);

}  // namespace ovira::client
