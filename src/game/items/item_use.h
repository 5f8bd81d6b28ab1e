// How an item is used: its use kind, the ticket it stands for, the sound of
// eating or drinking it, and whether a jewel takes on a target item.
#pragma once

#include <cstdint>

namespace ovira {
class Session;
}

namespace ovira::client {

// The use kinds of the inventory's right-click.
enum ItemUseKind : int32_t {
    kUseNone = 0,
    kUsePlain = 1,
    kUseTicket = 2,
    kUsePotion = 3,
    kUseLearn = 4,
    kUseFruit = 5,
    kUseSummon = 6,
    kUseVaultOnly = 7,  // offered only while the vault is open
};

// The status byte 0x80 spends the summoning item's second use.
int32_t itemUseKind(int32_t index, int32_t level, int32_t statusByte);
// The ticket kind of the event-entry request: 1, 2, 4, or 0 for none.
int32_t ticketKind(int32_t index);

// The fruit that raises (or lowers) a statistic.
inline constexpr int32_t kStatFruit = 431;
// The text number of the statistic a fruit raises, by the level in bits 3-6
// of its level byte: 0 energy 168, 1 vitality 169, 2 agility 167, 3
// strength 166; -1 for any other item or level. The server's fruit answer
// numbers its statistic the same way.
int32_t statFruitTextId(int32_t itemIndex, int32_t levelByte);
// The word of such a text, for a text table that lacks it; empty for any
// other number.
const char* statFruitWord(int32_t textId);

inline constexpr int32_t kUseSoundNone = 0;
inline constexpr int32_t kUseSoundDrink = 32;
inline constexpr int32_t kUseSoundEat = 33;
int32_t useSoundKind(int32_t index);

// Jewels of bless, soul and life on a weapon, armour piece or wings.
bool jewelApplies(int32_t source, int32_t targetIndex, int32_t targetLevel);

// The use of the item in sourceSlot on the item in targetSlot.
bool sendUseOn(Session& session, int32_t sourceSlot, int32_t targetSlot);

}  // namespace ovira::client
