// The chaos box's classification, rates, titles and sparkles.
#include "game/items/chaos_mix.h"

#include <algorithm>

#include "data/text.h"

namespace ovira::chaos {

namespace {

// Works out which mix a chaos box holds and what to show for it: success rate, zen, result size,
// title and sparkles. classifyBox counts the items in one pass and then tests the mixes in a fixed
// order, where the first fit wins; at later feature levels a box that fits none goes on to
// classifyLaterBox. The ChaosView it returns carries the kind with the levels, luck and wing rates
// that mixRates reads, so classification has to come first. mixRates also takes the box's value,
// and titles are made in two steps, a spec and then its text.
constexpr int32_t kChaosBoxSlots = 32;

// Items with a role of their own in the mixes.
constexpr int32_t kMixingGem = 399;
constexpr int32_t kHorn = 418;
constexpr int32_t kFeather = 430;
constexpr int32_t kCidadelaPieceA = 432;
constexpr int32_t kCidadelaPieceB = 433;
constexpr int32_t kWingLike = 446;
constexpr int32_t kBless = 461;
constexpr int32_t kSoul = 462;
constexpr int32_t kLife = 464;
constexpr int32_t kAbismoPieceA = 465;
constexpr int32_t kAbismoPieceB = 466;
constexpr int32_t kCreation = 470;
constexpr int32_t kGuardian = 479;
constexpr int32_t kAscension = 4790;
constexpr int32_t kPlumePartA = 3148;
constexpr int32_t kPlumePartB = 3147;
// Options: the additional options and luck.
constexpr int32_t kFirstAddOption = 80;
constexpr int32_t kLastAddOption = 83;
constexpr int32_t kLuckOption = 84;

constexpr uint32_t kRefusalColour = 0xFF3030FFu;
constexpr uint32_t kMixColour = 0xFF30FFFFu;

// True if at least one option code lies within the bounds, both included; passing the same code
// twice asks for that one option.
bool carriesOption(const CellInfo& info, int32_t low, int32_t high) {
    return std::any_of(info.options.begin(), info.options.end(),
                       [&](const calc::ItemOption& o) { return calc::inRange(o.code, low, high); });
}

// Without a lookup function each item gets a default CellInfo, so classification still runs on the
// item's own fields.
CellInfo infoOf(const CellInfoFn& fn, const Item& item) { return fn ? fn(item) : CellInfo{}; }

// Passes on items in slots 0 to 31 with an index of 0 or more. Both classifiers walk the box
// through here, so their counts cover the same items.
template <class Visit>
void eachConsidered(const Box& box, Visit visit) {
    for (const auto& [slot, item] : box)
        if (slot >= 0 && slot < kChaosBoxSlots && item.index >= 0) visit(item);
}

int32_t levelOf(const Item& item) { return static_cast<int32_t>(calc::itemLevel(item)); }

// Tells ordinary items from those with a counter or role of their own. kLife is not listed and so
// counts as ordinary; kAscension loses that status only at later feature levels.
bool isGeneral(int32_t index, bool later) {
    switch (index) {
        case 384: case 385: case 386: case kMixingGem: case kHorn: case kFeather: case kCidadelaPieceA:
        case kCidadelaPieceB: case kWingLike: case kBless: case kSoul: case kAbismoPieceA: case kAbismoPieceB:
        case kCreation: case kGuardian:
            return false;
        default: return !(later && index == kAscension);
    }
}

// One point per 40'000 of excellent value plus one per 4'000'000 of wing value, each rounded down
// by itself. Values of 400'000 and 40'000'000 give 10 + 10 = 20. The minimum is taken in 64 bits,
// before the narrowing.
int32_t wingRateOf(int64_t excValue, int64_t wingValue, int32_t cap) {
    return static_cast<int32_t>(std::min<int64_t>(cap, excValue / 40'000 + wingValue / 4'000'000));
}

// The tallies of the classic classification.
struct Tally {
    // Most fields are counters. The level fields, highLuck and wingValue hold the last item seen
    // of their sort, so they mean something only where the matching counter is 1, which the tests
    // require before using them.
    int32_t items = 0, chaos = 0;
    int32_t plus9 = 0, plus10 = 0, plus11 = 0, plus12 = 0;
    int32_t high = 0, highLevel = 0;
    uint8_t highLuck = 0;
    int32_t wings1 = 0;
    int64_t wingValue = 0;
    int32_t feather = 0, featherLevel = 0;
    int32_t bc1 = 0, bc2 = 0, bc1Level = 0, bc2Level = 0;
    int32_t ds1 = 0, ds2 = 0, ds1Level = 0, ds2Level = 0;
    int32_t horns = 0, bless = 0, soul = 0, creation = 0, guardian = 0, ascension = 0;
    int32_t addOpt = 0, chaosWeapons = 0, plain = 0, excWings = 0, excItems = 0;
    int64_t excValue = 0;
};

}  // namespace

// A few kinds have a fixed size. The others use the largest width and the largest height found in
// the box, taken separately, so items of 1x4 and 2x2 give 2x4.
void ChaosView::resultSize(int32_t& width, int32_t& height) const {
    switch (kind) {
        case kMixChaosWeapon: case kMixWings: case kMixFirstChaosWeapon: case kMixThirdWings:
            width = 5, height = 4;
            return;
        case kMixCidadelaTicket: width = 2, height = 2; return;
        case kMixCape: width = 3, height = 3; return;
        default: width = resultWidth, height = resultHeight; return;
    }
}

// Adds fixed prices for the jewels and asks the value function for the rest, which count 0 if
// there is no function.
int64_t boxValue(const Box& box, const ItemValueFn& value) {
    int64_t sum = 0;
    bool chaos = false;
    for (const auto& [slot, item] : box) {
        if (item.index < 0) continue;
        switch (item.index) {
            case kMixingGem: sum += 40'000; chaos = true; break;
            case kBless: sum += 100'000; break;
            case kSoul: sum += 70'000; break;
            case kLife: case kCreation: sum += 450'000; break;
            default: sum += value ? value(item) : 0; break;
        }
    }
    // Without a mixing gem the value is 0, whatever else lies in the box, and mixRates then starts
    // from a rate of 0.
    return chaos ? sum : 0;
}

ChaosView classifyBox(const Box& box, const CellInfoFn& cellInfo, int64_t heroLevel, int32_t featureLevel) {
    const bool later = featureLevel > kClassicFeatureLevel;
    ChaosView view;
    Tally t;
    eachConsidered(box, [&](const Item& item) {
        const CellInfo info = infoOf(cellInfo, item);
        const int32_t index = item.index;
        const int32_t level = levelOf(item);
        ++t.items;
        // Width and height are gathered for every considered item, before its role is known, as
        // the fallback for resultSize.
        view.resultWidth = std::max(view.resultWidth, info.width);
        view.resultHeight = std::max(view.resultHeight, info.height);
        // Items of this family can be raised: levels 9 to 12 go to a counter each, and 13 and
        // above share one counter that keeps the level.
        const bool raiseFamily = index < 391 || index == kWingLike;
        const bool raiseTarget = raiseFamily && calc::inRange(level, 9, 12);
        if (raiseTarget) {
            if (level == 9) ++t.plus9;
            else if (level == 10) ++t.plus10;
            else if (level == 11) ++t.plus11;
            else ++t.plus12;
        } else if (raiseFamily && level >= 13) {
            ++t.high;
            t.highLevel = level;
            t.highLuck = item.luck;
        }
        switch (index) {
            case kMixingGem: ++t.chaos; break;
            case kFeather: ++t.feather; t.featherLevel = level; break;
            case kCidadelaPieceA: ++t.bc1; t.bc1Level = level; break;
            case kCidadelaPieceB: ++t.bc2; t.bc2Level = level; break;
            case kAbismoPieceA: ++t.ds1; t.ds1Level = level; break;
            case kAbismoPieceB: ++t.ds2; t.ds2Level = level; break;
            // A horn counts only when the low byte of its durability is 255; other horns still add
            // to the item total and so spoil the exact counts below.
            case kHorn: if ((item.durability & 0xFF) == 255) ++t.horns; break;
            case kBless: ++t.bless; break;
            case kSoul: ++t.soul; break;
            case kCreation: ++t.creation; break;
            case kGuardian: ++t.guardian; break;
            default: break;
        }
        if (calc::inRange(index, 384, 386)) {
            ++t.wings1;
            t.wingValue = info.value;
        }
        const bool ascension = later && index == kAscension;
        if (ascension) ++t.ascension;
        const bool general = isGeneral(index, later);
        const bool addOption = carriesOption(info, kFirstAddOption, kLastAddOption);
        // An additional option counts from level 4 up. The same item is then not plain, which is
        // what allows it into the chaos weapon mix.
        if (general && index < 384 && level >= 4 && addOption) {
            ++t.addOpt;
            if (index == 70 || index == 134 || index == 167) ++t.chaosWeapons;
        }
        // Plain items block the chaos weapon mix: ordinary items without an additional option, and
        // kAscension at later levels.
        if ((general && !addOption) || ascension) ++t.plain;
        // Looks at the low six excellent bits. Wings 387 to 390 are counted apart because they
        // rule out the wing and cape mixes, while other excellent items raise the rate of those
        // mixes by their value.
        if ((general || ascension) && level >= 4 && (item.excellent & 0x3F) != 0) {
            if (calc::inRange(index, 387, 390)) {
                ++t.excWings;
            } else {
                ++t.excItems;
                t.excValue += info.value;
            }
        }
        // The luck of the last item a raise or a chaos weapon would use.
        if (raiseTarget || (general && index < 384 && level >= 4))
            view.luck = carriesOption(info, kLuckOption, kLuckOption) ? 1 : 0;
    });

    // 1: the ticket pieces, two of one level.
    const auto ticket = [&](int32_t countA, int32_t countB, int32_t levelA, int32_t levelB, int32_t kind,
                            int32_t refusal) {
        // Without exactly one of each piece it returns false and leaves the view alone, so the
        // next pair can be tried. With both it returns true even if their levels differ, and the
        // kind then becomes the refusal.
        if (countA != 1 || countB != 1) return false;
        view.kind = levelA == levelB ? kind : refusal;
        // Two pieces of level 3 give ticket level 4; mixRates counts tickets from 1.
        if (levelA == levelB) view.ticketLevel = levelA + 1;
        return true;
    };
    if (t.items == 3 && t.chaos == 1 &&
        (ticket(t.ds1, t.ds2, t.ds1Level, t.ds2Level, kMixAbismoTicket, kMixTicketLevelsDiffer) ||
         ticket(t.bc1, t.bc2, t.bc1Level, t.bc2Level, kMixCidadelaTicket, kMixCidadelaLevelsDiffer)))
        return view;
    // 2 and 3: a first-level wing with the feather.
    const bool wingBase = t.wings1 == 1 && t.excWings == 0 && t.feather == 1;
    // The three are the gem, the wing and the feather, none of which counts as an excellent item.
    // Everything else has to be excellent, or the totals differ.
    const bool wingItems = t.chaos == 1 && t.items == t.excItems + 3;
    // The feather's level separates the two mixes: level 1 makes a cape, level 0 makes wings.
    if (wingBase && t.featherLevel == 1) {
        if (wingItems) {
            // A hero below level 10 gets a kind of its own, so the box is recognised and refused
            // rather than left unknown.
            view.kind = heroLevel >= 10 ? kMixCape : kMixCapeHeroTooLow;
            view.wingRate = wingRateOf(t.excValue, t.wingValue, 90);
            return view;
        }
    } else if (wingBase && t.featherLevel == 0 && wingItems) {
        view.kind = kMixWings;
        view.wingRate = wingRateOf(t.excValue, t.wingValue, 90);
        return view;
    }
    // 4: the later raises from +13 up.
    if (later && t.chaos == 1 && t.high == 1 && t.bless == t.soul && t.guardian == 0 &&
        t.items == t.ascension + t.soul + t.bless + 2) {
        // The luck set during the pass looks at option codes, so for these raises it is replaced
        // by the item's own luck field.
        view.luck = t.highLuck;
        view.plusLevel = t.highLevel;
        // bless stands for both jewels here, since the condition above already made it equal to
        // soul. Level 13 takes five of each and level 14 six of each, without kAscension.
        if (t.highLevel == 13 && t.bless == 5 && t.ascension == 0) {
            view.kind = kMixPlus14;
            return view;
        }
        if (t.highLevel == 14 && t.bless == 6 && t.ascension == 0) {
            view.kind = kMixPlus15;
            return view;
        }
        // From level 15 each jewel count is 7 plus one per ten levels, at most 10: level 15 takes
        // 7, level 25 takes 8, and level 45 or more takes 10. The target must be below the feature
        // level, and exactly one kAscension is needed.
        if (t.highLevel >= 15 && t.highLevel < featureLevel &&
            t.bless == std::min(10, 7 + (t.highLevel - 15) / 10) && t.ascension == 1) {
            view.kind = kMixBeyond15;
            return view;
        }
        // Takes the level back, so a box that goes on to the tests below does not carry a raise
        // level into its title or rate.
        view.plusLevel = -1;
    }
    // 5: by the number of items.
    if (t.chaos == 1) {
        // The item total is the target, the gem and both jewel sets: for a +12 target 1 + 1 + 4 +
        // 4 = 10. Fixing the total is what keeps anything extra out.
        const auto raise = [&](int32_t items, int32_t targets, int32_t jewels) {
            return t.items == items && targets == 1 && t.bless == jewels && t.soul == jewels;
        };
        int32_t kind = kMixNone;
        if (raise(4, t.plus9, 1)) kind = kMixPlus10;
        else if (raise(6, t.plus10, 2)) kind = kMixPlus11;
        else if (raise(8, t.plus11, 3)) kind = kMixPlus12;
        else if (raise(10, t.plus12, 4)) kind = kMixPlus13;
        else if (t.items == 11 && t.horns == 10) kind = kMixPegasia;
        else if (t.items == 2 && t.creation == 1) kind = kMixCircle;
        // Only a hit returns here; a box with one gem that fits none of these still has the chaos
        // weapon and jewel tests ahead.
        if (kind != kMixNone) {
            view.kind = kind;
            return view;
        }
    }
    // 6: a chaos weapon.
    if (t.chaos >= 1 && t.addOpt > 0 && t.ds1 == 0 && t.ds2 == 0 && t.horns == 0 && t.plain == 0 &&
        t.creation == 0 && t.feather == 0 && t.wings1 == 0 && t.excWings == 0 && t.bc1 == 0 && t.bc2 == 0 &&
        t.guardian == 0) {
        // One of the items 70, 134 or 167 with level and option high enough is enough to select
        // the first-weapon kind. Bless and soul jewels may lie in the box too, as the condition
        // does not mention them.
        view.kind = t.chaosWeapons >= 1 ? kMixFirstChaosWeapon : kMixChaosWeapon;
        return view;
    }
    // 7: jewels alone.
    if (t.items != 0) {
        // Holds only if every item is a bless, so a gem in the box already rules the bundle out;
        // the soul test works the same way.
        if (t.items == t.bless) {
            view.kind = kMixBlessBundle;
            return view;
        }
        if (t.items == t.soul) {
            view.kind = kMixSoulBundle;
            return view;
        }
        // The twelve items are five bless, five soul, one gem and one guardian, so nothing else
        // can be present.
        if (t.items == 12 && t.bless == 5 && t.soul == 5 && t.chaos == 1 && t.guardian == 1) {
            view.kind = kMixGuardianJewels;
            return view;
        }
    }
    // Last resort: a classic box that got this far is no mix, a later one has two more to try.
    view.kind = later ? classifyLaterBox(box, cellInfo, view) : kMixNone;
    return view;
}

// Counts the box anew by its own rules, as wings are judged differently here. It writes only
// plumeRate into the view and returns the kind for the caller to store.
int32_t classifyLaterBox(const Box& box, const CellInfoFn& cellInfo, ChaosView& view) {
    int32_t wing2 = 0, chaos = 0, creation = 0, soul = 0, other = 0;
    int32_t plumeA = 0, plumeB = 0, bless = 0, rest = 0;
    int64_t wingValue = 0, excValue = 0;
    eachConsidered(box, [&](const Item& item) {
        const CellInfo info = infoOf(cellInfo, item);
        const int32_t index = item.index;
        // An item with a base index is judged by that index, so one based on 387 to 390 counts as
        // such a wing; the indexes 2799 to 2803 are kept out by the next test.
        const int32_t classIndex = info.baseIndex >= 0 ? info.baseIndex : index;
        bool strongWing = false, weakWing = false;
        if (!calc::inRange(index, 2799, 2803) && (calc::inRange(classIndex, 387, 390) || index == kWingLike)) {
            // A wing needs level 9 and an option of at least 1. A weaker one falls under other
            // below, which rules out the plume mix.
            if (levelOf(item) >= 9 && item.option >= 1) {
                strongWing = true;
                ++wing2;
                wingValue = info.value;
            } else {
                weakWing = true;
            }
        }
        // A strong wing skips this block, so its value is not added to excValue as well. The
        // returns inside it keep gem, creation and soul out of rest.
        if (!strongWing) {
            // The jewels of the plume mix end here.
            if (index == kMixingGem) {
                ++chaos;
                return;
            }
            if (index == kCreation) {
                ++creation;
                return;
            }
            if (index == kSoul) {
                ++soul;
                return;
            }
            // Excellent items of level 4 and up only add value; all else, including bless and the
            // two plume parts, counts as other. Seven excellent bits are read here, against six in
            // classifyBox.
            if (!weakWing && (item.excellent & 0x7F) != 0 && levelOf(item) >= 4) excValue += info.value;
            else ++other;
        }
        if (index == kPlumePartA) ++plumeA;
        else if (index == kPlumePartB) ++plumeB;
        else if (index == kBless) ++bless;
        else ++rest;
    });
    // Beyond the wing and the three jewels, only excellent items may be present, in any number;
    // they raise the rate up to its cap of 60.
    if (wing2 == 1 && chaos == 1 && creation == 1 && soul == 1 && other == 0) {
        view.plumeRate = wingRateOf(excValue, wingValue, 60);
        return kMixGreatPlume;
    }
    if (plumeA == 1 && plumeB == 1 && chaos == 1 && bless == 5 && soul == 5 && creation == 5 && rest == 0)
        return kMixThirdWings;
    return kMixNone;
}

// Knows the kinds by number and has to be kept in step with the kinds used here. isReservedButton
// in chaos_files.cpp holds these numbers and also 13 and 14.
bool isMixKind(int32_t kind) {
    switch (kind) {
        case 1: case 2: case 3: case 4: case 5: case 6: case 7: case 8: case 11: case 15: case 16: case 17:
        case 22: case 23: case 24: case 38: case 39: case 49: case 50: case 51:
            return true;
        default: return false;
    }
}

// Program 0 lets everything but the chaos weapon mix through, program 1 lets only that mix
// through, and other programs change nothing.
int32_t applyProgram(int32_t kind, int32_t program) {
    if (program == 0) return kind == kMixChaosWeapon ? kMixNone : kind;
    if (program == 1) return kind == kMixChaosWeapon ? kind : kMixNone;
    return kind;
}

// Level 15 costs 7 x 2'000'000 = 14'000'000, and each level above adds 2'000'000. Lower levels
// cost the same as 15.
int64_t plusMixZen(int32_t level) {
    const int64_t e = std::max(0, level - 15);
    return (e + 7) * 2'000'000;
}

// Starts at 40 for level 15 and loses 5 per level, down to 5 from level 22 on; luck adds 20
// afterwards. Level 17 gives 30, or 50 with luck.
int32_t plusMixRate(int32_t level, bool luck) {
    const int32_t e = std::max(0, level - 15);
    return std::min(75, std::max(5, 40 - 5 * e) + (luck ? 20 : 0));
}

MixRates mixRates(const ChaosView& view, int64_t boxValue, const std::array<int32_t, 6>& vadarRates, int32_t mixState,
                  int32_t featureLevel, const Rates& rates) {
    MixRates out;
    // A mix state above 1 returns the default result, with no rate worked out.
    if (mixState > 1) return out;
    const bool later = featureLevel > kClassicFeatureLevel;
    const bool luck = view.luck != 0;
    out.rateShown = 1;
    // The starting rate is one point per 20'000 of box value, at most 100, and 10'000 zen per
    // point. A value of 140'000 gives 7 and 70'000 zen; kinds the switch does not set keep these
    // numbers.
    out.rate = static_cast<int32_t>(std::min<int64_t>(100, boxValue / 20'000));
    out.zen = static_cast<int64_t>(out.rate) * 10'000;
    const auto luckRate = [&](int32_t with, int32_t without) { return luck ? with : without; };

    if (later) {
        struct Raise {
            int32_t kind;
            int64_t zen;
            int32_t Rates::*rate;
        };
        // At later feature levels the raises take their rate from the rates table, while the zen
        // is fixed here.
        static constexpr Raise kRaises[] = {
            {kMixPlus10, 2'000'000, &Rates::plus10},  {kMixPlus11, 4'000'000, &Rates::plus11},
            {kMixPlus12, 6'000'000, &Rates::plus12},  {kMixPlus13, 8'000'000, &Rates::plus13},
            {kMixPlus14, 10'000'000, &Rates::plus14}, {kMixPlus15, 12'000'000, &Rates::plus15},
        };
        for (const Raise& r : kRaises) {
            if (view.kind != r.kind) continue;
            out.zen = r.zen;
            // Luck is added before the cap, so a rate of 60 with luck gives 75, not 80.
            out.rate = std::min(75, rates.*(r.rate) + (luck ? 20 : 0));
            // Leaves before the switch, whose entries for the same kinds hold other rates and, for
            // some, another price.
            return out;
        }
    }

    const int32_t ticket = view.ticketLevel;
    switch (view.kind) {
        case kMixNone: case kMixTicketLevelsDiffer: case kMixCidadelaLevelsDiffer:
            out.rate = 0;
            out.zen = 0;
            break;
        case kMixAbismoTicket: {
            static constexpr int64_t kZen[] = {100'000, 100'000, 200'000, 400'000, 700'000, 1'100'000, 1'600'000};
            if (ticket == 1) out.rate = 60;
            else if (ticket >= 2 && ticket <= 7) out.rate = vadarRates[static_cast<size_t>(ticket - 2)];
            else out.rate = 0;
            // The clamp keeps the index within the seven prices, even for a ticket level that got
            // rate 0.
            out.zen = kZen[static_cast<size_t>(std::clamp(ticket, 1, 7) - 1)];
            break;
        }
        case kMixPlus10: out.rate = luckRate(75, 50), out.zen = 2'000'000; break;
        case kMixPlus11: out.rate = luckRate(70, 45), out.zen = 4'000'000; break;
        case kMixPegasia: out.rate = 70, out.zen = 500'000; break;
        case kMixCircle: out.rate = 90, out.zen = 3'000'000; break;
        // The rate was worked out by classifyBox while it had the item values at hand; here it is
        // only passed on.
        case kMixWings: case kMixCape: out.rate = view.wingRate, out.zen = 5'000'000; break;
        case kMixCidadelaTicket: {
            static constexpr int64_t kZen[] = {50'000, 50'000, 80'000, 150'000, 250'000, 400'000, 600'000, 850'000};
            out.rate = 80;
            out.zen = kZen[static_cast<size_t>(std::clamp(ticket, 1, 8) - 1)];
            break;
        }
        case kMixBlessBundle: out.rate = 100, out.zen = 100'000; break;
        case kMixSoulBundle: out.rate = 100, out.zen = 50'000; break;
        case kMixGuardianJewels: out.rate = 100, out.zen = 5'000'000; break;
        case kMixPlus12: out.rate = luckRate(70, 45), out.zen = 8'000'000; break;
        case kMixPlus13: out.rate = luckRate(70, 45), out.zen = 16'000'000; break;
        case kMixGreatPlume: out.rate = view.plumeRate, out.zen = 5'000'000; break;
        case kMixThirdWings: out.rate = 40, out.zen = 15'000'000; break;
        case kMixPlus14: out.rate = luckRate(60, 40), out.zen = 10'000'000; break;
        case kMixPlus15: out.rate = luckRate(60, 40), out.zen = 12'000'000; break;
        case kMixBeyond15:
            out.rate = plusMixRate(view.plusLevel, luck);
            out.zen = plusMixZen(view.plusLevel);
            break;
        // Only the rate is cleared; the zen from the box value stays.
        case kMixCapeHeroTooLow: out.rate = 0; break;
        default: break;
    }

    if (later) {
        // Runs after the switch to replace its rates while keeping its zen. For this ticket only
        // level 1 is replaced, so levels 2 to 7 keep the rates passed in by the caller.
        if (view.kind == kMixAbismoTicket && ticket == 1) out.rate = rates.abismo;
        else if (view.kind == kMixCidadelaTicket && ticket >= 1) out.rate = rates.cidadela;
        else if (view.kind == kMixPegasia) out.rate = rates.pegasia;
        else if (view.kind == kMixCircle) out.rate = rates.circle;
    }
    return out;
}

TitleSpec titleSpec(int32_t kind, int32_t plusLevel) {
    TitleSpec spec;
    // Kinds of 0 and below are no mix or a refusal, and get the refusal colour.
    spec.colour = kind <= 0 ? kRefusalColour : kMixColour;
    if (kind == kMixGreatPlume) {
        // A literal bypasses the text table: composeTitle returns it as it is.
        spec.literal = kGreatPlumeName;
        return spec;
    }
    if (kind == kMixThirdWings) {
        spec.literal = "Asas de 3ª";
        return spec;
    }
    if (kind == kMixCape) {
        spec.text = 1172;
        return spec;
    }
    // Folds the first-weapon kind into 7 and the negative kinds into 0, so the refusals share text
    // 601.
    const int32_t c = kind == kMixFirstChaosWeapon ? 7 : std::max(kind, 0);
    switch (c) {
        case 15: case 16: case 17:
            // These titles join two texts: 1413, 1414 or 1415 for the kind, followed by 1412.
            spec.text = 1413 + (c - 15);
            spec.text2 = 1412;
            break;
        case 22: case 23:
            spec.text = 664;
            spec.number = c == 22 ? 12 : 13;
            break;
        case 49: case 50: case 51:
            spec.text = 664;
            // The title names the level the item will reach, so an item at 13 shows 14. With no
            // level known, kind 49 shows 14 and the other two show 15.
            spec.number = plusLevel >= 0 ? plusLevel + 1 : (c == 49 ? 14 : 15);
            break;
        // The text numbers have a gap after the first five: kind 4 gives 605, kind 5 gives 612 and
        // kind 8 gives 615.
        default: spec.text = c < 5 ? 601 + c : 607 + c; break;
    }
    return spec;
}

std::string composeTitle(const TitleSpec& spec, const std::function<std::string(int32_t)>& lookup) {
    if (spec.literal) return spec.literal;
    // Without a lookup function or a text number the title starts empty instead of failing.
    std::string title = lookup && spec.text >= 0 ? lookup(spec.text) : std::string();
    // Has to come before the second text is added, so that only the first text's placeholder is
    // filled.
    if (spec.number >= 0) title = fillPlaceholders(title, {std::to_string(spec.number)}, kNumberPlaceholder);
    if (spec.text2 >= 0) title += " " + (lookup ? lookup(spec.text2) : std::string());
    return title;
}

Sparkle sparkle(const std::function<int()>& random) {
    // Without a random source each draw is 0, which gives the same sparkle every time.
    const auto draw = [&] { return random ? random() : 0; };
    Sparkle s;
    // The bits give 4 to 7, so green lies between 0.4 and 0.7. The six draws follow a fixed order,
    // so moving one changes the sparkles that a seeded source yields.
    s.green = static_cast<float>((draw() & 3) | 4) * 0.1f;
    // The mask clears the sign, so the remainder cannot be negative. The sum is 6 to 11, which
    // makes red 0.6 to 1.1.
    s.red = static_cast<float>((draw() & 0x7FFF) % 6 + 6) * 0.1f;
    // Gives 0 to 1980 in steps of 20.
    s.turn = static_cast<float>(((draw() & 0x7FFF) % 100) * 20);
    // Sizes run from 5 to 14, and the two offsets below from 0 to 19.
    s.size = static_cast<float>((draw() & 0x7FFF) % 10 + 5);
    s.offsetX = static_cast<float>((draw() & 0x7FFF) % 20);
    s.offsetY = static_cast<float>((draw() & 0x7FFF) % 20);
    s.blue = 0.2f;
    return s;
}

}  // namespace ovira::chaos
