/*
 * Prices an item in zen and answers the questions that selling, dropping and repairing ask about
 * it. itemValue takes the first price source that applies: the base record's fixed price, a rule
 * for the item's index, a value factor, or else a cubic curve over drop level, level and options.
 * Cap, division by three, pet value and sell wear then follow in that order, and finishPrice
 * rounds the result. The stacked items 448 to 456 leave early with a rounding of their own. The
 * index lists further down overlap without being equal, so a new item may belong in several.
 */
#include "game/items/item_value.h"

#include <algorithm>
#include <limits>
#include <optional>

#include "data/saturate.h"
#include "game/items/ext_items.h"

namespace ovira::calc {

using data::Sat64;

namespace {


// A value the rules hold in a signed word: a negative one is read back as
// the unsigned word it was, then rounded as a price.
int64_t finishPrice(Sat64 v) {
    int64_t value = v.get();
    // Only the low 32 bits survive: -1294967296 becomes 3000000000.
    if (value < 0) value = static_cast<uint32_t>(static_cast<uint64_t>(value));
    return roundPrice(value);
}

Sat64 plusFraction(Sat64 v, double fraction) {
    return v + data::satTrunc<int64_t>(static_cast<double>(v.get()) * fraction);
}

// The additional option's price step: one to four times the option's step.
Sat64 optionStep(Sat64 v, int64_t value, int64_t step) {
    // Only exact multiples of the step count. With step 4, a value of 8 adds 140 percent, so 1000
    // becomes 2400, while 0 or 6 leaves the price alone.
    if (value == step) return plusFraction(v, 0.6000000000000001);
    if (value == 2 * step) return plusFraction(v, 1.4000000000000001);
    if (value == 3 * step) return plusFraction(v, 2.8000000000000003);
    if (value == 4 * step) return plusFraction(v, 5.6000000000000005);
    return v;
}

int64_t byLevel(int64_t level, std::initializer_list<int64_t> values) {
    // A level beyond the list is priced 0 rather than read out of bounds, so a short list also
    // says which levels are worth nothing.
    return level >= 0 && static_cast<size_t>(level) < values.size() ? values.begin()[level] : 0;
}

// Items priced by a rule of their own; nothing for the others.
std::optional<Sat64> specialValue(const Item& item, const ItemBase& base, const ItemInfo& info, int64_t L) {
    // An engaged result, even one of 0, ends the search for a price, while nullopt hands the item
    // on to the general formulas of itemValue. Cap, third and wear still apply to what is returned
    // here.
    const Sat64 dur = item.durability;
    const bool noFactor = base.valueFactor == 0;
    switch (item.index) {
        case 135:
        case 143: {
            if (L >= 3 || base.durability == 0) return Sat64(0);
            const int64_t price = item.index == 135 ? byLevel(L, {100, 1400, 2200}) : byLevel(L, {70, 1200, 2000});
            // Multiplying first keeps the share of a partly used stack: 100 * 128 / 255 gives 50,
            // while 100 / 255 would already be 0.
            return Sat64(price) * dur / base.durability;
        }
        case 414: return Sat64(90000000) * (L + 1);
        case 415: return Sat64(60000000) * (L + 1);
        case 399: return Sat64(810000);
        case 431: return Sat64(33000000);
        case 445: return Sat64(5000);
        case 458: return Sat64(750);
        case 461: return Sat64(9000000);
        case 462: return Sat64(6000000);
        case 464: return Sat64(45000000);
        case 468: return Sat64(900);
        case 470: return Sat64(36000000);
        case 476: return Sat64(600000);
        case 479: return Sat64(60000000);
        case 419: {
            Sat64 v = 960000;
            for (const ItemOption& o : info.options) {
                if (o.code == 97 || o.code == 103 || o.code == 104) v += 300000;
            }
            return v;
        }
        case 423: return Sat64(byLevel(L, {1500000, 1200000}));
        case 427: return Sat64(byLevel(L, {100000, 2400000}));
        case 430: return Sat64(byLevel(L, {180000, 7500000}));
        case 447:
            // With a value factor the item is left to the factor formula in itemValue.
            if (noFactor) return Sat64(byLevel(L, {30000000, 15000000}));
            return std::nullopt;
        case 436:
            if (noFactor) return Sat64(byLevel(L, {30000}));
            return std::nullopt;
        case 432:
        // The table holds a third of the buying price: level 1 costs 15000, and the modes that
        // take a third get back to 5000. Level 0 and levels above 7 are worth 0.
        case 433: return Sat64(3) * byLevel(L, {0, 5000, 7000, 10000, 13000, 16000, 20000, 25000});
        // Level 1 stands outside the formula, which gives 540000 at level 0 and 660000 at level 2.
        case 434: return L == 1 ? Sat64(150000) : (Sat64(L) + 9) * 5 * 12000;
        case 455: return dur * byLevel(L, {2100000, 1500000});
        case 457:
            if (L == 1) return Sat64(1000);
            return std::nullopt;
        case 465:
        // Levels above 4 keep the price of level 4; without the min, byLevel would make them 0.
        case 466: return Sat64(byLevel(std::min<int64_t>(L, 4), {30000, 15000, 21000, 30000, 45000}));
        case 467: return Sat64(byLevel(std::min<int64_t>(L, 4), {120000, 60000, 84000, 120000, 180000}));
        case 469:
            if (L == 3) return dur * 3900;
            return Sat64(L <= 1 ? 9000 : 0);
        case 477: return dur * 30000;
        default: return std::nullopt;
    }
}

// No wear reduction for ammunition, scrolls, some pets and jewels and
// everything from 447 on.
bool keepsSellValue(int32_t index) {
    // This is not the repair-all list: 416 to 421 do lose sell value with wear, while 423, 427 and
    // 445 do not.
    return index == 135 || index == 143 || inRange(index, 391, 403) || index == 423 || index == 426 ||
           index == 427 || inRange(index, 430, 436) || index == 445 || index >= 447;
}

}  // namespace

int64_t itemValue(const Item& item, const ItemBase& base, const ItemInfo& info, int32_t mode, int64_t petValue,
                  int32_t featureLevel) {
    const int32_t index = item.index;
    if (index < 0) return 0;
    const bool third = mode == kSellPrice || mode == kRepairBase;
    // A fixed price overrides everything below, including the cap, the pet value and the wear
    // reduction.
    if (base.price != 0) return finishPrice(third ? Sat64(base.price) / 3 : Sat64(base.price));

    const int64_t L = itemLevel(item);
    const bool hasExcellent = std::any_of(info.options.begin(), info.options.end(),
                                          [](const ItemOption& o) { return o.code >= 86 && o.code <= 99; });
    // The 25 is added once, however many options fall in 86 to 99. Drop level 50 at level 3 with
    // such an option gives 50 + 9 + 25 = 84.
    Sat64 h = Sat64(base.dropLevel) + Sat64(3) * L + (hasExcellent ? 25 : 0);

    Sat64 v;
    if (const std::optional<Sat64> special = specialValue(item, base, info, L)) {
        v = *special;
    } else if (base.valueFactor != 0) {
        const Sat64 m = base.valueFactor;
        // A factor of 30 gives 900 * 10 / 12 = 750. Outside 448 to 456 this is the whole price,
        // and only the common steps at the end follow.
        v = m * m * 10 / 12;
        if (inRange(index, 448, 456)) {
            // Potions: per piece of the stack, growing threefold a level.
            const Sat64 most = std::numeric_limits<int64_t>::max();
            // Once the price is 0 or at the saturation limit, further tripling changes nothing, so
            // the loop can stop.
            for (int64_t i = 0; i < L && v != 0 && v != most; ++i) v *= 3;
            v *= item.durability;
            if (third) v /= 3;
            // This return skips the cap, the wear and finishPrice, and cuts to whole tens after
            // the third is taken. A factor of 20 gives 333 a piece, so three level 0 pieces cost
            // 999, cut to 990, and sell for 333, cut to 330.
            return (v / 10 * 10).get();
        }
    } else if (inRange(index, 391, 447) || inRange(index, 480, 511)) {
        v = h * h * h + 100;
        for (const ItemOption& o : info.options) {
            // The option multiplies the price by its value plus one, so a value of 0 changes
            // nothing and 4 makes it five times as high.
            if (o.code == 85) v *= Sat64(o.value) + 1;
        }
    } else {
        if (L < 14) {
            static constexpr int32_t kLevelAdd[14] = {0, 0, 0, 0, 0, 4, 10, 25, 45, 65, 95, 135, 185, 245};
            // The test L < 14 keeps the index inside the table's 14 entries. At level 9 the table
            // adds 65 to the 27 that h already holds for the level.
            h += kLevelAdd[L];
        }
        Sat64 t = h;
        // The steep curve replaces the table: level 14 adds 305 to h and level 15 adds 365. Levels
        // from 16 on use it whatever the feature level is.
        if ((featureLevel > 15 && L > 13) || L >= 16) t = Sat64(60) * L - 535 + h;
        t = (t + 40) * t * t;
        const bool wings = inRange(index, 384, 390) || index == 446;
        // For t = 60 before the cubic line, the product is 100 * 60 * 60 = 360000. That prices
        // ordinary gear at 45100 and wings at 43960000.
        v = wings ? t * 11 + 40000000 : t / 8 + 100;
        if (index < 224 && base.twoHanded == 0) v = v * 80 / 100;
        // Options compound in list order, each working on the price the previous one left: 1000
        // with code 18 becomes 2500, and code 86 then doubles it to 5000. For code 85 on 384 to
        // 390 the value is first multiplied by 4, so values 1 to 4 meet the four steps; 446 is
        // priced as wings above but does not get this scaling.
        for (const ItemOption& o : info.options) {
            const int32_t c = o.code;
            if (inRange(c, 18, 24) || c == 56) v = plusFraction(v, 1.5);
            else if (c == 80 || c == 81 || c == 83) v = optionStep(v, o.value, 4);
            else if (c == 85) v = optionStep(v, inRange(index, 384, 390) ? int64_t{o.value} * 4 : o.value, 4);
            else if (c == 82) v = optionStep(v, o.value, 5);
            else if (c == 84 || inRange(c, 100, 104)) v = plusFraction(v, 0.25);
            else if (inRange(c, 86, 99) || c == 110) v *= 2;
        }
    }

    // Capping before the third limits a sale to 1000000000, a third of the highest buying price.
    v = std::min(v, Sat64(kMaxItemValue));
    if (third) v /= 3;
    // Set after the third, so the caller's pet value is not divided; 0 counts as a value and only
    // a negative one is ignored. Wear still lowers it on a sale.
    if ((index == 420 || index == 421) && petValue >= 0) v = petValue;

    if (mode == kSellPrice && !keepsSellValue(index)) {
        int64_t m = uncappedMaxDurability(item, base);
        m = (L > 15 && m > 255) ? 255 : (m & 0xFFFF);
        // A maximum of 0 would divide by zero below, so such an item sells without a wear
        // reduction.
        if (m != 0) {
            // The result is negative for a worn item, and adding it takes off up to 60 percent. A
            // price of 1000 at 50 of 100 durability falls to 700, and at 0 durability to 400.
            const double worn = (1.0 - static_cast<double>(item.durability) / static_cast<double>(m)) *
                                static_cast<double>(v.get()) * -0.6000000238418579;
            v += data::satTrunc<int64_t>(worn);
        }
    }
    return finishPrice(v);
}

}  // namespace ovira::calc

namespace ovira::client {

namespace {

using calc::inRange;

bool isJewelSound(int32_t index) {
    return index == 461 || index == 462 || index == 464 || index == 470 || index == 479 || index == 399;
}

}  // namespace

bool skippedByRepairAll(int32_t index) {
    // These are the items notRepairable refuses for kinds 1 and 2. For a kind outside 1 to 3,
    // items 421 and 447 can be repaired singly though repair-all passes them over.
    return index == 135 || index == 143 || inRange(index, 391, 403) || inRange(index, 416, 421) || index == 426 ||
           inRange(index, 430, 436) || index >= 447;
}

bool isValuableItem(const Item& item) {
    const int32_t i = item.index;
    if (inRange(i, 384, 390) || inRange(i, 416, 419)) return true;
    for (const int32_t listed : {461, 462, 464, 470, 420, 421, 446, 19, 170, 146, 399, 430, 431, 435, 479, 414, 415}) {
        if (i == listed) return true;
    }
    // A set or excellent item counts at any level; otherwise an item below 384 needs level 5.
    if (calc::isSetItem(item.set) || item.excellent != 0) return true;
    return calc::itemLevel(item) >= 5 && i < 384;
}

bool notRepairable(int32_t index, int32_t kind) {
    if (index == 135 || index == 143 || index >= 448 || inRange(index, 391, 403) || inRange(index, 416, 420) ||
        index == 426 || inRange(index, 430, 436)) {
        return true;
    }
    if ((kind == 1 || kind == 2) && (index == 421 || index == 447)) return true;
    if (kind == 3 && (index == 421 || index == 423 || index == 427 || index == 445)) return true;
    return false;
}

int64_t repairAllSum(const std::map<int32_t, Item>& bag, const std::function<int64_t(const Item&)>& repairValue,
                     const std::function<int32_t(const Item&)>& maxDurability) {
    data::Sat64 sum;
    for (auto it = bag.lower_bound(0); it != bag.end() && it->first <= 75; ++it) {
        const Item& item = it->second;
        if (item.index < 0 || skippedByRepairAll(item.index)) continue;
        // Without both callbacks nothing is added and the sum stays 0.
        if (!maxDurability || !repairValue || item.durability >= maxDurability(item)) continue;
        // Rounding each item before adding keeps the total equal to the sum of the single prices;
        // rounding only the total could differ.
        sum += calc::roundPrice(repairValue(item));
    }
    return sum.get();
}

std::string pickupSound(int32_t index) { return isJewelSound(index) ? "Sound/eGem.wav" : "Sound/pGetItem.wav"; }

std::string dropSound(int32_t index) {
    if (index == kItemMoney) return "Sound/pDropMoney.wav";
    return isJewelSound(index) ? "Sound/eGem.wav" : "Sound/pDropItem.wav";
}

}  // namespace ovira::client
