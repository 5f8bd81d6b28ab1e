// The item tooltip's lines: the one entry point every window that shows an
// item goes through (buildItemTooltip, or the pet and repair tooltips in
// their cases), and the small rules and line groups its sections share.
// Pure functions: each call builds a new list from its arguments.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "game/items/item_info.h"
#include "net/item.h"
#include "ui/widgets/itemtip_layout.h"
#include "ui/widgets/itemtip_lines.h"
#include "ui/widgets/itemtip_sets.h"

namespace ovira::client::itemtip {

// The hero as the tooltip reads it: each statistic is the character's
// value plus its set bonus.
struct HeroStats {
    int32_t cls = 0;      // class code 0..7
    int32_t evolved = 0;  // second stage: 1
    int64_t strength = 0, agility = 0, energy = 0, command = 0, level = 0, vitality = 0;
};

struct TipOption {
    uint8_t code = 0;
    uint16_t value = 0;
};

// What the window knows of the hovered item. Defaults first; the window
// fills what it knows.
struct Input {
    Item item;
    calc::ItemBase base;
    int32_t damageMin = 0, damageMax = 0, evasion = 0, defence = 0, magicResistance = 0, damagePercent = 0;
    uint32_t strengthReq = 0, agilityReq = 0, energyReq = 0, commandReq = 0, levelReq = 0, vitalityReq = 0;
    std::vector<TipOption> options;
    std::array<uint8_t, 5> classRules{};  // per class 0..4: 0 never, n usable from stage n - 1
    std::array<uint8_t, 7> resistances{};
    bool known = true;
    std::string name;   // display name at level 0
    std::string title;  // a caption first; then no price lines
    uint64_t durability = 0;
    HeroStats hero;
    std::function<int(int)> optionValue;  // by the first option's code
    std::function<int(int)> skillDamage;  // by skill number (scrolls)
    int32_t priceType = 0;                // personal-shop price mode
    bool hasPrice = false;
    int64_t price = 0;
    int64_t money = 0;
    std::string setPrefix;  // the set's name and a blank
    int32_t setStatKind = 0;
    std::vector<SetOption> setOptions;
    int32_t baseIndex = -1;  // extension items: the classic index whose rules they follow
    int32_t maxDurability = -1;
    bool hasWingValues = false;
    bool definitionsLoaded = false;
    int32_t wingDamage = 0, wingAbsorb = 0;
};

// The whole tooltip of an ordinary item.
std::vector<Line> buildItemTooltip(const Input& input, const TextFn& text);

// What the window knows of a horse (420) or raven (421) whose statistics the
// server sent.
struct PetInput {
    int32_t index = 0;
    uint32_t experience = 0, nextExperience = 0;
    uint16_t level = 0, life = 0, damageMin = 0, damageMax = 0, attackSpeed = 0, damageRate = 0;
    int64_t heroLevel = 0, heroCommand = 0;
    std::string caption;
    int32_t priceMode = 0;
    bool hasPrice = false;
    int64_t price = 0, money = 0;
    std::vector<TipOption> options;
    std::function<int(int)> optionValue;
};
std::vector<Line> petLines(const PetInput& input, const TextFn& text);

// The short tooltip while the hero repairs; a negative cost reads "0".
std::vector<Line> repairLines(const Item& item, const std::string& name, int32_t optionCount, int64_t cost,
                              int64_t maxDurability, const TextFn& text);

// ---- the sections and rules the builders share
// Text 71 in its one shape, the durability out of its maximum, for the full
// tooltip and the repair box alike.
std::string durabilityText(int64_t durability, int64_t maximum, const TextFn& text);
int nameKind(const Item& item, bool hasOptions, int32_t baseIndex);
bool priceLinesAllowed(const Item& item);
int scrollSkill(int32_t index);
void addRequirement(std::vector<Line>& lines, const TextFn& text, int textId, const std::string& fallback,
                    int64_t required, int64_t current, bool always);
std::vector<Line> classRuleLines(const std::array<uint8_t, 5>& classRules, int32_t heroClass, int32_t evolved,
                                 const TextFn& text);
int classTextId(int32_t cls, const std::array<uint8_t, 5>& classRules);
void addWingLines(std::vector<Line>& lines, const TextFn& text, int64_t damagePercent, int64_t absorbPercent,
                  bool withRun);
void addTradeRestrictions(std::vector<Line>& lines, const TextFn& text);
struct LevelRange {
    int32_t low = 0, high = 0;
};
// One row of an event ticket's table; cost < 0 leaves the cost column out.
std::string ticketRow(int32_t number, LevelRange range, int32_t cost);
int jewelKind(int32_t index);
int bundleCount(const Item& item);

// Event-entry items: hero level ranges (rows 0..5 for most classes, 6..11
// for classes 3 and 4) and the labyrinth's entry costs in thousands.
extern const std::array<LevelRange, 12> eventLevelRanges;
extern const std::array<int32_t, 6> labirintoCosts;

std::vector<Line> specialItemLines(const Item& item, const HeroStats& hero, uint64_t durability, const TextFn& text);
std::vector<Line> questTicketLines(const Input& input, const TextFn& text);
// Personal-shop price lines: mode 1 the hero's own shop, 2 a shop where the
// hero buys.
std::vector<Line> shopPriceLines(int32_t mode, bool hasPrice, int64_t price, int64_t money, const TextFn& text);
std::vector<Line> setOptionListLines(const std::vector<SetOption>& options, const TextFn& text);
// Option lines: codes 18-24, 49, 54, 56, 60, 62 and 66 show the shared
// value (computed for the first option's code), the others their own; an
// option without a text number gives an empty text.
int sharedOptionValue(const std::vector<TipOption>& options, const std::function<int(int)>& optionValue);
std::string optionLine(int code, int value, int shared, const TextFn& text);

// The set statistic bonus of the item itself.
int setStatTextId(int kind);
bool isSetJewellery(int32_t index);
std::vector<Line> setStatLines(const Input& input, int32_t setStatKind, const TextFn& text);

}  // namespace ovira::client::itemtip
