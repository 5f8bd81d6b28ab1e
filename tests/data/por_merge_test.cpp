/*
 * Checks how rows of the Portuguese item table are merged into the classic item and skill tables.
 * Rows pass through the binary writer and reader before mergePortugueseTables combines them with
 * catalog records. Codes up to 511 update the classic definitions, while higher ones produce
 * separate extension records and ids. A row's own values win over the catalog's, which supplies
 * what the row lacks.
 */
#include <gtest/gtest.h>

#include "data/por_merge.h"
#include "support/item_writer.h"

namespace ovira::data {
namespace {

using test::porRow;
using test::setPorField;

std::vector<PorItemRow> read(const std::vector<std::vector<uint8_t>>& rows) {
    std::vector<PorItemRow> out;
    EXPECT_TRUE(readItemPor(test::writeItemPor(rows), out, nullptr));
    return out;
}

ItemSkillTables classicTables() {
    ItemSkillTables t;
    t.itemTable.recordSize = 108;
    t.itemTable.loaded = true;
    t.itemTableLoaded = true;
    for (int i = 0; i < 512; ++i) {
        ItemDef d;
        d.index = i;
        // The code packs the group above five bits of number: 300 gives group 9 and number 12, as
        // 9 * 32 + 12 = 300.
        d.group = i >> 5;
        d.number = i & 31;
        // Just these two have names, so the merge can be seen to keep one and replace the other.
        if (i == 7 || i == 8) d.name = "Classico " + std::to_string(i);
        t.itemTable.defs.push_back(d);
    }
    return t;
}

TEST(MergePor, ClassicNameKeptReplacedAndExtensionRecordsMade) {
    auto seven = porRow(7, 0, 7, "", "", "Nome Novo 7");
    setPorField(seven, kPfDamageMin, 33);
    auto eight = porRow(8, 0, 8, "Data\\Item\\", "Axe08.bmd", "Nome Novo 8");
    setPorField(eight, kPfWidth, 2);
    // A height of 0 is raised to 1 in the resulting id.
    setPorField(eight, kPfHeight, 0);
    test::setPorFlags(eight, false, true);
    auto ext = porRow(600, 18, 24, "", "", "Asa");
    setPorField(ext, kPfProxy, 385);
    setPorField(ext, kPfDamageMax, 50);
    // This is above the 32-bit signed maximum of 2147483647, so the price must stay 64 bits wide
    // all the way through.
    setPorField(ext, kPfBuyMoney, 3000000000LL);
    setPorField(ext, kPfRequireVitality, 44);
    setPorField(ext, kPfSlot, 7);
    setPorField(ext, kPfWidth, 3);
    setPorField(ext, kPfHeight, 2);
    setPorField(ext, kPfOption, 0);
    auto plain = porRow(601, 18, 25, "", "", "Outra");

    std::map<int32_t, ExtItemDef> catalogItems;
    ExtItemDef known;
    known.code = 600;
    known.hasWings = 1;
    known.wings = {1, 2, 3, 4, 5, 6};
    known.setNumbers = {90, 0};
    known.prices[-1] = 1234;
    // The row's 50 has to replace this, whereas the wings, set numbers and prices carry over.
    known.DamageMax = 999;
    catalogItems[600] = known;
    std::map<int32_t, client::ItemIdEntry> catalogIds;
    client::ItemIdEntry id;
    id.code = 600;
    id.modelPath = "Item/Wing600.bmd";
    id.bowKind = 1;
    catalogIds[600] = id;

    ItemSkillTables t = classicTables();
    t.porExtItems[5000] = ExtItemDef{};  // cleared by the merge
    // A null skill list means no skills to merge, which leaves the skill count at 0.
    mergePortugueseTables(t, read({seven, eight, ext, plain}), nullptr, catalogItems, catalogIds);

    ASSERT_EQ(t.itemTable.defs.size(), 512u);
    EXPECT_EQ(t.itemTable.recordSize, 108u);
    // Row 7 keeps its classic name yet still updates the damage; row 8, flagged as a conflict,
    // replaces the name too.
    EXPECT_EQ(t.itemTable.defs[7].name, "Classico 7");
    EXPECT_EQ(t.itemTable.defs[7].DamageMin, 33);
    EXPECT_EQ(t.itemTable.defs[8].name, "Nome Novo 8");
    EXPECT_EQ(t.porItemCount, 4u);
    EXPECT_EQ(t.porSkillCount, 0u);
    EXPECT_EQ(t.porItemProfiles.size(), 4u);
    // The map key is the row's code, 600, but the profile carries group * 512 + index, here 9240.
    EXPECT_EQ(t.porItemProfiles.at(600).code, 18 * 512 + 24);

    // Conflict rows name themselves and carry a model path.
    EXPECT_EQ(t.porConflictNames.size(), 1u);
    EXPECT_EQ(t.porConflictNames.at(8), "Nome Novo 8");
    const client::ItemIdEntry& c = t.porConflictIds.at(8);
    EXPECT_EQ(c.modelPath, "Item/Axe08.bmd");
    EXPECT_EQ(c.width, 2);
    EXPECT_EQ(c.height, 1);

    // Extension records only for codes beyond 511.
    EXPECT_EQ(t.porExtItems.size(), 2u);
    EXPECT_FALSE(t.porExtItems.count(5000));
    const ExtItemDef& e = t.porExtItems.at(600);
    EXPECT_EQ(e.code, 600);
    EXPECT_EQ(e.ruleCode, 385);
    EXPECT_EQ(e.DamageMax, 50);
    EXPECT_EQ(e.BuyMoney, 3000000000LL);
    EXPECT_EQ(e.RequireVitality, 44);
    EXPECT_EQ(e.Option, 0);
    EXPECT_EQ(e.Slot, 7);
    EXPECT_EQ(e.hasWings, 1);
    EXPECT_EQ(e.wings[5], 6);
    EXPECT_EQ(e.setNumbers[0], 90);
    EXPECT_EQ(e.prices.at(-1), 1234);
    const ExtItemDef& fresh = t.porExtItems.at(601);
    // Without a proxy in the row the rule code is -1, and without a catalog record the wings stay
    // off.
    EXPECT_EQ(fresh.ruleCode, -1);
    EXPECT_EQ(fresh.hasWings, 0);
    EXPECT_EQ(fresh.Slot, 0);

    const client::ItemIdEntry& ei = t.porItemIds.at(600);
    // The row names no model file, so the catalog's path remains, while group, index, size and
    // slot come from the row.
    EXPECT_EQ(ei.modelPath, "Item/Wing600.bmd");
    EXPECT_EQ(ei.bowKind, 1);
    EXPECT_EQ(ei.group, 18);
    EXPECT_EQ(ei.index, 24);
    EXPECT_EQ(ei.width, 3);
    EXPECT_EQ(ei.height, 2);
    EXPECT_EQ(ei.slot, 7);
    EXPECT_EQ(t.porItemIds.at(601).width, 1);
}

TEST(MergePor, EmptyTableGrowsTo512AndSkillsReplaceTheList) {
    ItemSkillTables t;
    std::vector<SkillPorRow> skills(2);
    skills[0].index = 3;
    skills[0].name = "Golpe";
    skills[1].index = 4;
    mergePortugueseTables(t, read({porRow(1, 0, 1, "", "", "Adaga")}), &skills, {}, {});
    ASSERT_EQ(t.itemTable.defs.size(), 512u);
    // An empty table gets record size 76; one already loaded keeps its own, as the 108 above does.
    EXPECT_EQ(t.itemTable.recordSize, 76u);
    EXPECT_TRUE(t.itemTable.loaded);
    EXPECT_TRUE(t.itemTableLoaded);
    EXPECT_EQ(t.itemTable.defs[1].name, "Adaga");
    EXPECT_EQ(t.itemTable.defs[300].index, 300);
    EXPECT_EQ(t.itemTable.defs[300].group, 9);
    EXPECT_EQ(t.itemTable.defs[300].number, 12);
    EXPECT_EQ(t.porSkillCount, 2u);
    // Two rows with indices 3 and 4 still give 256 slots, so skills can be looked up by index.
    ASSERT_EQ(t.skillTable.skills.size(), 256u);
    EXPECT_EQ(t.skillTable.skills[3].name, "Golpe");

    // Skills only: the item list is left alone.
    ItemSkillTables s;
    // With no item rows the item table is neither grown to 512 nor marked as loaded.
    mergePortugueseTables(s, {}, &skills, {}, {});
    EXPECT_TRUE(s.itemTable.defs.empty());
    EXPECT_FALSE(s.itemTableLoaded);
    EXPECT_EQ(s.porSkillCount, 2u);
}

TEST(MergePor, RowWithANegativeCodeIsSkipped) {
    PorItemRow row;
    // The smallest int is written as a subtraction because 2147483648 does not fit an int before
    // the minus sign applies.
    row.code = -2147483647 - 1;
    row.origin = "bmd";
    ItemSkillTables t = classicTables();
    mergePortugueseTables(t, {row}, nullptr, {}, {});
    // Skipped rows are left out of the count as well as the tables.
    EXPECT_EQ(t.porItemCount, 0u);
    EXPECT_TRUE(t.porItemProfiles.empty());
    EXPECT_EQ(t.itemTable.defs.size(), 512u);
}

TEST(MergePor, ModelPath) {
    // The leading "Data" is dropped, in any case, only when the folder itself has a separator
    // after it: "Database\" stays, and so does "Data" when the slash comes from the file name. A
    // file called EMPTY gives no path.
    struct Case {
        std::string folder, file, path;
    };
    const Case cases[] = {
        {"Data\\Item\\", "Sword01.bmd", "Item/Sword01.bmd"},
        {"dAtA/Item/", "x.bmd", "Item/x.bmd"},
        {"Data/", "x", "x"},
        {"Data", "/", "Data/"},
        {"Item\\", "EMPTY", ""},
        {"Item\\", "", ""},
        {"", "Player\\a.bmd", "Player/a.bmd"},
        {"Database\\", "a", "Database/a"},
    };
    for (const Case& c : cases) EXPECT_EQ(porModelPath(c.folder, c.file), c.path) << c.folder << c.file;
}

}  // namespace
}  // namespace ovira::data
