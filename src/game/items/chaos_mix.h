// What the items in the chaos box make: the mix kind (or the refusal), the
// size its result needs, its success rate and its zen; the title a mix
// shows; and the sparkles of a result being shown. Pure functions over one
// copy of the 8 x 4 box, run whenever the chaos machine builds its view.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "game/chaos.h"
#include "game/items/item_info.h"
#include "net/item.h"

namespace ovira::chaos {

// What the machine knows of one box item beyond the item itself.
struct CellInfo {
    std::vector<calc::ItemOption> options;
    int64_t value = 0;  // buy value
    int32_t width = 1, height = 1;
    int32_t baseIndex = -1;  // the extension record's base index, else its own; -1 without a record
};
using CellInfoFn = std::function<CellInfo(const Item&)>;
using ItemValueFn = std::function<int64_t(const Item&)>;
using Box = std::map<int32_t, Item>;

// Kinds the server mixes, with the refusals the classification can give.
inline constexpr int32_t kMixNone = 0;
inline constexpr int32_t kMixChaosWeapon = 1;
inline constexpr int32_t kMixAbismoTicket = 2;
inline constexpr int32_t kMixPlus10 = 3;
inline constexpr int32_t kMixPlus11 = 4;
inline constexpr int32_t kMixPegasia = 5;
inline constexpr int32_t kMixCircle = 6;
inline constexpr int32_t kMixWings = 7;
inline constexpr int32_t kMixCidadelaTicket = 8;
inline constexpr int32_t kMixFirstChaosWeapon = 11;
inline constexpr int32_t kMixBlessBundle = 15;
inline constexpr int32_t kMixSoulBundle = 16;
inline constexpr int32_t kMixGuardianJewels = 17;
inline constexpr int32_t kMixPlus12 = 22;
inline constexpr int32_t kMixPlus13 = 23;
inline constexpr int32_t kMixCape = 24;
inline constexpr int32_t kMixGreatPlume = 38;
// The plume that mix 38 makes, by name (its title and the recipe guide).
inline constexpr const char* kGreatPlumeName = "Pena do Grifo Rubro";
inline constexpr int32_t kMixThirdWings = 39;
inline constexpr int32_t kMixPlus14 = 49;
inline constexpr int32_t kMixPlus15 = 50;
inline constexpr int32_t kMixBeyond15 = 51;
inline constexpr int32_t kMixTicketLevelsDiffer = -2;
inline constexpr int32_t kMixCidadelaLevelsDiffer = -8;
inline constexpr int32_t kMixCapeHeroTooLow = -24;

// The item levels beyond which the server runs the later edition's rules.
inline constexpr int32_t kClassicFeatureLevel = 15;

// The chaos machine's view of its box.
struct ChaosView {
    int32_t kind = kMixNone;
    int32_t ticketLevel = 0;
    int32_t wingRate = 0;
    uint8_t luck = 0;
    int32_t resultWidth = 1, resultHeight = 1;
    int32_t plusLevel = -1;
    int32_t plumeRate = 0;
    int64_t boxValue = 0;
    uint8_t rateShown = 0;
    int32_t rate = 0;
    int64_t zen = 0;
    int32_t recipe = -1;
    int32_t protectionCount = 0;

    // The free bag place the result needs.
    void resultSize(int32_t& width, int32_t& height) const;

    friend bool operator==(const ChaosView&, const ChaosView&) = default;
};

// Sum of the box's values when it holds a mixing gem, else 0.
int64_t boxValue(const Box& box, const ItemValueFn& value);

// The classification's eight fields (kind, ticketLevel, wingRate, luck,
// resultWidth, resultHeight, plusLevel, plumeRate); the rest stay fresh.
ChaosView classifyBox(const Box& box, const CellInfoFn& cellInfo, int64_t heroLevel, int32_t featureLevel);
// The later edition's own mixes (38, 39 or 0); writes view.plumeRate for 38.
int32_t classifyLaterBox(const Box& box, const CellInfoFn& cellInfo, ChaosView& view);

bool isMixKind(int32_t kind);
// Program 0 never offers kind 1; program 1 offers only kind 1.
int32_t applyProgram(int32_t kind, int32_t program);

struct MixRates {
    uint8_t rateShown = 0;
    int32_t rate = 0;
    int64_t zen = 0;

    friend bool operator==(const MixRates&, const MixRates&) = default;
};
// vadarRates: the server's rates of the Vadar Uzarid ticket levels 2..7.
MixRates mixRates(const ChaosView& view, int64_t boxValue, const std::array<int32_t, 6>& vadarRates, int32_t mixState,
                  int32_t featureLevel, const Rates& rates);

// The raise of an item beyond +15.
int64_t plusMixZen(int32_t level);
int32_t plusMixRate(int32_t level, bool luck);

// How a mix's title is put together from game texts.
struct TitleSpec {
    int32_t text = -1;
    int32_t text2 = -1;
    int32_t number = -1;
    uint32_t colour = 0;
    const char* literal = nullptr;
};
TitleSpec titleSpec(int32_t kind, int32_t plusLevel);
std::string composeTitle(const TitleSpec& spec, const std::function<std::string(int32_t)>& lookup);

// One sparkle over a box item while a result animates.
struct Sparkle {
    float offsetX = 0, offsetY = 0, size = 0, turn = 0;
    float red = 0, green = 0, blue = 0;
};
Sparkle sparkle(const std::function<int()>& random);

}  // namespace ovira::chaos
