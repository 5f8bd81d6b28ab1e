/*
 * Computes what an item demands of its wearer and what it is worth, from its definition and level.
 * porRequirements works out every slot, then lets one item group override the result and some
 * groups add strength for the option. extItemValue takes the first price source that applies: a
 * listed price, a non-zero BuyMoney, or a formula whose sell price falls with lost durability. Buy
 * and sell prices are rounded last, since each integer division before that truncates too.
 */
#include "data/item_rules.h"

#include "data/saturate.h"

#include <algorithm>
#include <limits>

namespace ovira::data {

namespace {

constexpr int64_t kI32Max = std::numeric_limits<int32_t>::max();
constexpr int64_t kPriceCap = 3000000000LL;

// Extension records come from a text table, so sums and products of their
// numbers saturate instead of overflowing; every operand is taken as 64-bit.
int64_t add64(int64_t a, int64_t b) { return data::satAdd<int64_t>(a, b); }
int64_t mul64(int64_t a, int64_t b) { return data::satMul<int64_t>(a, b); }

bool inList(int v, std::initializer_list<int> list) { return std::find(list.begin(), list.end(), v) != list.end(); }

}  // namespace

std::array<int32_t, 6> porRequirements(const ItemProfile& p, uint32_t level, bool excellent, bool ancient,
                                       int option) {
    const bool x = excellent || ancient || p.KindA == 121;
    const bool small = level < 16;
    const int64_t L = small ? (level & 15) : level;
    // Below level 16 a result keeps only its low 16 bits, so 70000 becomes 4464; from 16 up it is
    // held between 0 and the 32-bit maximum instead.
    auto K = [small](int64_t v) -> int32_t {
        if (small) return static_cast<int32_t>(static_cast<uint16_t>(static_cast<uint64_t>(v)));
        return static_cast<int32_t>(std::clamp<int64_t>(v, 0, kI32Max));
    };
    const int64_t E = p.Level;
    const int64_t O = E + (x ? 25 : 0) + 3 * L;
    const int64_t RL = p.RequireLevel;

    std::array<int32_t, 6> r{};
    // The first match decides, so the order of these tests matters. KindA 24 at level 9 with
    // RequireLevel 100 gives 5 * 9 + 100 = 145.
    if (p.KindA == 24) r[kReqLevel] = K(5 * L + RL);
    else if (inList(p.KindA, {23, 26, 27, 28})) r[kReqLevel] = K(4 * L + RL);
    else if (p.code == 6666) r[kReqLevel] = L < 3 ? 20 : 50;
    else if (p.ItemGroup == 2 || p.ItemGroup == 4) r[kReqLevel] = K(4 * L + (x ? 20 : 0) + RL);
    else if (p.KindA == 43 && p.Unk696 <= 0) r[kReqLevel] = K(4 * L + RL);
    else r[kReqLevel] = static_cast<int32_t>(RL);

    // Zero means no requirement and skips the added 20. With E 100, level 9 and x false, O is 127,
    // so a base of 80 gives 80 * 127 * 3 / 100 + 20 = 324. From E 220 up, 2% of the base is added
    // per level instead, and x raises the base itself to 1.75 times.
    auto physical = [&](int64_t b) -> int32_t {
        if (b == 0) return 0;
        if (E < 220) return K(mul64(mul64(b, O), 3) / 100 + 20);
        return K(static_cast<int64_t>(static_cast<double>(b) * 0.02 * static_cast<double>(L) +
                                      (x ? 1.75 * static_cast<double>(b) : static_cast<double>(b))));
    };
    r[kReqStrength] = physical(p.RequireStrength);
    r[kReqDexterity] = physical(p.RequireDexterity);
    r[kReqVitality] = physical(p.RequireVitality);

    const int64_t b = p.RequireEnergy;
    if (b == 0) r[kReqEnergy] = 0;
    else if (E >= 220)
        r[kReqEnergy] = K(static_cast<int64_t>(static_cast<double>(x ? 2 * b : b) +
                                               static_cast<double>(b) * 0.035 * static_cast<double>(L)));
    else if (p.KindA == 14) r[kReqEnergy] = K(mul64(mul64(b, L + E + (x ? 25 : 0)), 3) / 100 + 20);
    else if (RL > 0 && (p.KindA == 36 || p.KindA == 37)) r[kReqEnergy] = K(mul64(mul64(b, RL), 4) / 100 + 20);
    else r[kReqEnergy] = K(mul64(mul64(O, b), 4) / 100 + 20);

    const int64_t D = p.RequireLeadership;
    r[kReqLeadership] = (D != 0 && p.code == 9453) ? K(15 * D + 185) : static_cast<int32_t>(D);

    // Here the stored requirements replace the computed ones, except the level, which stays as
    // worked out above; the option adds nothing.
    if (p.ItemGroup == 10) {
        r[kReqStrength] = p.RequireStrength;
        r[kReqDexterity] = p.RequireDexterity;
        r[kReqEnergy] = p.RequireEnergy;
        r[kReqVitality] = p.RequireVitality;
        r[kReqLeadership] = p.RequireLeadership;
        if (p.code == 6155) {
            static constexpr int32_t kEnergy[7] = {30, 60, 90, 130, 170, 210, 300};
            r[kReqEnergy] = L <= 6 ? kEnergy[L] : 0;
        }
        return r;
    }

    const bool always = inList(p.ItemGroup, {1, 3, 14, 15, 18, 27, 33, 55});
    const bool notAncient = (p.ItemGroup >= 45 && p.ItemGroup <= 49) || p.ItemGroup == 56;
    if (!always && !(notAncient && !ancient)) return r;
    // Five strength per option step, so option 3 adds 15, but an item that needs no strength keeps
    // needing none.
    if (option > 0 && p.KindB != 4 && r[kReqStrength] != 0) {
        r[kReqStrength] = K(int64_t{r[kReqStrength]} + 5 * int64_t{option});
    }
    return r;
}

int64_t addPercent(int64_t value, int64_t percent) { return value + value * percent / 100; }

int64_t roundPrice(int64_t value) {
    if (value >= 1000) return value / 100 * 100;
    if (value >= 100) return value / 10 * 10;
    return value;
}

// A ruleCode of 0 or more stands in for the item's own code. At level 5, wings[1] = 12 and
// wings[2] = 2 give first = 22. On false neither output is written.
bool ExtItemDef::wingValues(int64_t level, int64_t& first, int64_t& second) const {
    if (!hasWings) return false;
    const int32_t r = ruleCode >= 0 ? ruleCode : code;
    if (r < 384 || r > 390) return false;
    first = add64(mul64(level, wings[2]), wings[1]);
    second = add64(mul64(level, wings[4]), wings[3]);
    return true;
}

int64_t extItemValue(const ItemFacts& item, const ExtItemDef& def, const std::vector<ItemOption>& options, int mode) {
    const int64_t L = static_cast<uint16_t>(item.level);
    const int64_t R = def.ruleCode >= 0 ? def.ruleCode : item.index;
    const int optionLevel = item.option & 7;
    // A mode other than buy or sell gives a third of the rounded buy price, with no durability
    // loss and no second rounding: 1000 gives 333.
    auto byMode = [mode](int64_t buy, int64_t sell) { return mode == kValueBuy ? buy : mode == kValueSell ? sell : buy / 3; };

    auto price = def.prices.find(static_cast<int>(L));
    // An entry for -1 serves every level that has no price of its own.
    if (price == def.prices.end()) price = def.prices.find(-1);
    if (price != def.prices.end()) {
        int64_t buy = std::min(price->second, kPriceCap);
        int64_t sell = buy / 3;
        if (sell >= 1000) sell = buy / 300 * 100;
        else if (sell >= 100) sell = buy / 30 * 10;
        buy = roundPrice(buy);
        return byMode(buy, sell);
    }

    if (def.BuyMoney != 0) return byMode(roundPrice(def.BuyMoney), roundPrice(def.BuyMoney / 3));

    int64_t h = add64(3 * L, def.Level);
    for (const ItemOption& o : options) {
        if (o.code >= 86 && o.code <= 99) {
            h = add64(h, 25);
            break;
        }
    }

    int64_t m = 0;
    if (def.Value != 0) {
        m = mul64(mul64(def.Value, def.Value), 10) / 12;
    } else {
        const int64_t G = R / 32;
        if ((G != 12 && G != 13 && G != 15) || (G == 12 && R <= 390)) {
            static constexpr int64_t kLevelAdd[9] = {4, 10, 25, 45, 65, 95, 135, 185, 245};
            if (L >= 5 && L <= 13) h = add64(h, kLevelAdd[L - 5]);
            else if (L > 15) h = add64(h, 60 * L - 535);
            // An h of 50 becomes 50 * 50 * 90 = 225000; outside group 12 that makes m 28225, or
            // 22580 when R is under 224 and TwoHand is 0.
            h = mul64(mul64(h, h), add64(h, 40));
            if (G == 12) {
                m = add64(mul64(11, h), 40000000);
            } else {
                m = add64(h / 8, 100);
                if (R < 224 && def.TwoHand == 0) m = mul64(m, 80) / 100;
            }
            // Options act in turn on the running price, so they compound: two of the first kind
            // take 100 to 250, then to 625.
            for (const ItemOption& o : options) {
                const int c = o.code;
                if ((c >= 18 && c <= 24) || c == 56) {
                    m = add64(m, mul64(m, 3) / 2);
                } else if ((c >= 80 && c <= 83) || c == 85) {
                    static constexpr int64_t kTenths[5] = {0, 6, 14, 28, 56};
                    if (optionLevel >= 1 && optionLevel <= 4) m = add64(m, mul64(m, kTenths[optionLevel]) / 10);
                } else if (c == 84 || (c >= 100 && c <= 104)) {
                    m = add64(m, mul64(m, 25) / 100);
                } else if (c >= 86 && c <= 99) {
                    m = mul64(m, 2);
                }
            }
        } else {
            m = add64(mul64(mul64(h, h), h), 100);
            for (const ItemOption& o : options) {
                if (o.code == 85) m = mul64(m, optionLevel + 1);
            }
        }
    }

    const int64_t D = def.Durability;
    // t is the durability that counts as undamaged in the sell price below; with Durability 50 it
    // starts as 54 at level 4, 64 at level 9 and 67 at level 10.
    int64_t t = 0;
    if (L <= 4) t = D + L;
    else if (L <= 9) t = D + 2 * L - 4;
    else if (L == 10) t = D + 17;
    else if (L == 11) t = D + 21;
    else if (L == 12) t = D + 26;
    else if (L == 13) t = D + 32;
    else if (L == 14) t = D + 35;
    else if (L == 15) t = D + 38;
    else t = D + L + 23;
    if (R < 387 || R > 390) {
        const int kind = item.set & 3;
        const int ancientFlags = (item.set >> 2) & 3;
        const bool ancient = (kind == 1 || kind == 2) && (ancientFlags == 1 || ancientFlags == 2) &&
                             def.setNumbers[static_cast<size_t>(kind - 1)] != 0;
        if (ancient) t += 20;
        else if ((item.excellent & 63) != 0 && def.Option != 0) t += 15;
    }

    int64_t buy = std::min(m, kPriceCap);
    int64_t sell = buy / 3;
    if (R < 448 || R > 456) {
        // The item's durability is read as one byte, so from level 16 t is held to 255; otherwise
        // a full item would still count as worn.
        const int64_t u = (L < 16 || t < 256) ? t : 255;
        if (u != 0) {
            const double durability = static_cast<double>(item.durability & 0xFF);
            // The factor is negative, so loss is added: a sell price of 1000 at half of u drops by
            // 300, and at durability 0 it keeps 40%.
            const double loss = static_cast<double>(sell) * -0.6 * (1.0 - durability / static_cast<double>(u));
            sell += static_cast<int64_t>(loss);
        }
    }
    sell = roundPrice(sell);
    buy = roundPrice(buy);
    return byMode(buy, sell);
}

}  // namespace ovira::data
