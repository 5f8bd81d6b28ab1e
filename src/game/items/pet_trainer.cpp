// The pet trainer's rules: box items, pet mixes and recovery prices.
#include "game/items/pet_trainer.h"

#include "data/item_rules.h"

namespace ovira::client {

namespace {

constexpr int32_t kChaosJewel = 399;
constexpr int32_t kPetSpirit = 447;
constexpr int32_t kBlessJewel = 461;
constexpr int32_t kSoulJewel = 462;
constexpr int32_t kLifeJewel = 464;
constexpr int32_t kCreationJewel = 470;

}  // namespace

bool isTrainerItem(int32_t index) {
    switch (index) {
        case kChaosJewel: case kPetSpirit: case kBlessJewel: case kSoulJewel: case kLifeJewel: case kCreationJewel:
            return true;
        default: return false;
    }
}

// Each box entry counts as one, and a recipe's own counts must match exactly: six Bless with the
// level-0 spirit give no mix. Entries a recipe does not look at, such as kLifeJewel or a spirit of
// another level, change nothing.
int32_t petMixKind(const std::map<int32_t, Item>& box) {
    int32_t chaos = 0, spiritLow = 0, spiritHigh = 0, bless = 0, soul = 0, creation = 0;
    for (const auto& [slot, item] : box) {
        switch (item.index) {
            case kChaosJewel: ++chaos; break;
            case kPetSpirit:
                if (item.level == 0) ++spiritLow;
                else if (item.level == 1) ++spiritHigh;
                break;
            case kBlessJewel: ++bless; break;
            case kSoulJewel: ++soul; break;
            case kCreationJewel: ++creation; break;
            default: break;
        }
    }
    if (spiritLow == 1 && bless == 5 && soul == 5 && creation == 1 && chaos == 1) return kPetMixSpiritLow;
    if (spiritHigh == 1 && bless == 2 && soul == 2 && creation == 1 && chaos == 1) return kPetMixSpiritHigh;
    return kPetMixNone;
}

int64_t petMixPrice(int32_t kind) {
    if (kind == kPetMixSpiritLow) return 5000000;
    if (kind == kPetMixSpiritHigh) return 1000000;
    return 0;
}

int64_t petHealPrice(bool worn, int32_t durability, int32_t maxDurability, int64_t value) {
    // Being worn is checked first, so an unworn pet gives -1 even at full durability.
    if (!worn) return -1;
    if (durability >= maxDurability) return 0;
    const int64_t rounded = data::roundPrice(value);
    // Doubling comes after the rounding, so a pet at 0 costs exactly twice what the same value
    // costs at durability 1.
    return durability == 0 ? 2 * rounded : rounded;
}

int32_t petHealText(int64_t price, int64_t zen) {
    // The two marks of petHealPrice must be caught before zen is compared: with -1, a hero with no
    // zen at all would otherwise pass as able to pay. Zen equal to the price is enough.
    if (price == -1) return 1229;
    if (price == 0) return 1230;
    return zen >= price ? 1232 : 1231;
}

}  // namespace ovira::client
