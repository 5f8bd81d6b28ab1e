// Item definitions: the record the game keeps per item index, the classic
// item table, the later edition's item rows (Local/Por/item_por.bmd) and the
// turning of one such row into a definition and into a requirement profile.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace ovira::data {

inline constexpr int kClassicItemCount = 512;  // index = group x 32 + number
inline constexpr int kLastClassicItem = 511;

struct ItemDef {
    int32_t index = 0;
    int32_t group = 0;
    int32_t number = 0;
    std::string name;  // empty: no definition
    int32_t TwoHand = 0;
    // The fields a later-edition row may fill with up to 4294967295 are held
    // in 64 bits, so such a value stays positive.
    int64_t Level = 0;
    int32_t Slot = 0;  // 255 = no slot
    int64_t Skill = 0;
    int32_t Width = 0;
    int32_t Height = 0;
    int64_t DamageMin = 0;
    int64_t DamageMax = 0;
    int64_t DefenseSuccessRate = 0;
    int64_t Defense = 0;
    int64_t MagicDefense = 0;
    int32_t AttackSpeed = 0;
    int32_t WalkSpeed = 0;
    int64_t Durability = 0;
    int64_t MagicDurability = 0;
    int32_t MagicDamageRate = 0;
    int32_t RequireStrength = 0;
    int32_t RequireDexterity = 0;
    int32_t RequireEnergy = 0;
    int32_t RequireLeadership = 0;
    int32_t RequireLevel = 0;
    int32_t Value = 0;
    uint32_t BuyMoney = 0;
    uint8_t SetOptionStatType = 0;
    uint8_t DW = 0, DK = 0, FE = 0, MG = 0, DL = 0;
    std::vector<uint8_t> extra;   // Resistance0..Resistance6, then further bytes
    std::vector<uint8_t> record;  // the whole decoded classic record
};

struct ItemTable {
    uint32_t recordSize = 0;  // 76, 108, or 0 before any file
    bool loaded = false;
    std::vector<ItemDef> defs;  // position = index
    uint32_t storedChecksum = 0;
    uint32_t computedChecksum = 0;
};

// The later-edition requirement profile of one item.
struct ItemProfile {
    int32_t code = 0;  // row group x 512 + row number
    int32_t ItemGroup = 0;
    int32_t KindA = 0;
    int32_t KindB = 0;
    int32_t Level = 0;
    int32_t Unk696 = 0;
    int32_t RequireStrength = 0;
    int32_t RequireDexterity = 0;
    int32_t RequireEnergy = 0;
    int32_t RequireVitality = 0;
    int32_t RequireLeadership = 0;
    int32_t RequireLevel = 0;
    // The row's own name: the game names the item by it, over the classic
    // table's and the Portuguese overrides (an item past 511 has no other).
    std::string name;
};

// ---- Local/Por/item_por.bmd -------------------------------------------------

inline constexpr size_t kPorRowSize = 708;
inline constexpr int kPorNumberCount = 74;

// Positions of the 74 numbers of a row.
enum PorField : int {
    kPfItemGroup, kPfKindA, kPfKindB, kPfTwoHand, kPfLevel, kPfSlot, kPfSkill, kPfWidth,
    kPfHeight, kPfDamageMin, kPfDamageMax, kPfDefenseSuccessRate, kPfDefense, kPfMagicDefense,
    kPfAttackSpeed, kPfWalkSpeed, kPfDurability, kPfLegendaryDefense, kPfMagicDurability,
    kPfMagicDamageRate, kPfCombatPowerRate, kPfLegendaryOption, kPfRequireStrength,
    kPfRequireDexterity, kPfRequireEnergy, kPfRequireVitality, kPfRequireLeadership,
    kPfRequireLevel, kPfValue, kPfBuyMoney, kPfSetOptionStatType, kPfDW, kPfDK, kPfFE, kPfMG,
    kPfDL, kPfSU, kPfRF, kPfGL, kPfRW, kPfSL, kPfGC, kPfKM, kPfLM, kPfIK, kPfAL, kPfCS,
    kPfResistance0, kPfResistance1, kPfResistance2, kPfResistance3, kPfResistance4,
    kPfResistance5, kPfResistance6, kPfDump, kPfTransaction, kPfPersonalStore,
    kPfStoreWarehouse, kPfSellToNPC, kPfExpensive, kPfRepair, kPfItemOverlap, kPfPCRoom,
    kPfNonValue, kPfProxy, kPfOption, kPfUnk696, kPfUnk697, kPfUnk698, kPfElementalAttack,
    kPfElementalDefense, kPfShieldElementalDefense, kPfSerial, kPfDrop,
};

// One entry of the row's field table: name, position in the row (-1: not in
// the file) and type letter (b, B, H, s, I, i).
struct PorFieldSpec {
    const char* name;
    int position;
    char type;
};
extern const std::array<PorFieldSpec, kPorNumberCount> kPorFields;

struct PorItemRow {
    int32_t code = 0;
    int32_t group = 0;
    int32_t number = 0;
    std::array<int64_t, kPorNumberCount> numbers{};
    std::string inert;   // "inerte" or empty
    std::string origin;  // "y14-conflito" or "bmd"
    std::string firstText;   // model folder
    std::string secondText;  // model file
    std::string thirdText;   // item name
    std::string fourthText;  // always empty as read
};

inline constexpr const char* kOriginConflict = "y14-conflito";

// The number at position pos of a decoded row (length bytes) by its type
// letter; 0 when the field does not fit.
int64_t porNumber(const uint8_t* row, size_t length, int pos, char type);

// The rows replace rows on success. Errors: the size rule, and a row whose
// code does not fit a signed 32-bit item index.
bool readItemPor(const std::vector<uint8_t>& bytes, std::vector<PorItemRow>& rows, std::string* error);

// ---- From a row to a definition --------------------------------------------

bool isRequirementKind(const PorItemRow& row);

// The requirement base b whose requirement b x level x factor / 100 + 20 is a.
int32_t requirementBase(int64_t a, int64_t level, int64_t factor);

// classic may be null.
ItemDef itemDefFromPor(const PorItemRow& row, const ItemDef* classic);

ItemProfile itemProfileFromPor(const PorItemRow& row);

}  // namespace ovira::data
