/*
 * Loads a folder of text tables into a ContentCatalog and checks lookups, error texts, warnings
 * and the load report, then tests the item, glow and model-set rules on catalogs filled by hand. A
 * load needs the renderer's services set on the catalog first. The damage cases copy the sample
 * folder to a temporary place and replace or remove files there, so the sample itself stays as it
 * is. The item mesh, cloth and pet tables are reached through global functions and outlive a
 * catalog, so what one load or test leaves there can be seen by the next.
 */
#include "data/content_catalog.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "data/pacote.h"
#include "data/pets.h"
#include "gfx/item_tables_y14.h"
#include "support/package_writer.h"
#include "support/temp_dir.h"

namespace ovira::client {
namespace {

const std::string kSample = std::string(OVIRA_TEST_DATA_DIR) + "/sample_tables";

// The services must be in place before the load, which refuses to run without them. A failed load
// is recorded with EXPECT and the catalog is returned anyway, since ASSERT cannot be used in a
// function that returns a value.
ContentCatalog loaded(const std::string& folder) {
    ContentCatalog c;
    c.services = ovira::gfx::catalogServices();
    std::string error;
    EXPECT_TRUE(loadContentCatalog(c, folder, &error)) << error;
    return c;
}

// A copy of the sample folder with one file replaced (or removed when the
// content is null).
std::string sampleWith(const test::TempDir& dir, const char* name, const char* content) {
    // Copying over files that already exist fails, so a TempDir can serve one call; the tests that
    // loop make a new one in each round.
    const std::filesystem::path folder = dir.path() / "tabelas";
    std::filesystem::copy(kSample, folder);
    if (content) dir.write(std::string("tabelas/") + name, content);
    else std::filesystem::remove(folder / name);
    return folder.string();
}

// Shared by the folder and the package test, so both routes must give the same catalog. A failed
// ASSERT leaves this function but not the calling test.
void expectSample(const ContentCatalog& c) {
    const ActorModel* m10 = c.findActorModel(10);
    ASSERT_NE(m10, nullptr);
    EXPECT_EQ(m10->path, "");
    EXPECT_FLOAT_EQ(m10->scale, 1.2f);
    EXPECT_EQ(m10->classicModel, 330);
    const ActorModel* m12 = c.findActorModel(12);
    ASSERT_NE(m12, nullptr);
    EXPECT_EQ(m12->wr, 543);
    EXPECT_EQ(m12->wrLevel, 7);
    EXPECT_EQ(m12->eq, (std::vector<int32_t>{545, 546}));
    EXPECT_EQ(m12->lv, 9);
    EXPECT_TRUE(m12->playerLike);
    const ActorModel* m13 = c.findActorModel(13);
    ASSERT_NE(m13, nullptr);
    EXPECT_EQ(m13->parts, (std::vector<std::string>{"capa", "elmo"}));
    EXPECT_FLOAT_EQ(m13->scaleForMap(7), 0.5f);
    EXPECT_FLOAT_EQ(m13->scaleForMap(8), 0.9f);
    // The extension row replaces the classic one whole.
    const ActorModel* m11 = c.findActorModel(11);
    ASSERT_NE(m11, nullptr);
    EXPECT_EQ(m11->path, "MonsterY14/Corvo.bmd");
    EXPECT_EQ(m11->classicModel, -1);
    EXPECT_EQ(m11->fromExtension, 1);
    EXPECT_EQ(m11->st, 7);
    EXPECT_EQ(m11->bm, -1);
    EXPECT_EQ(c.findActorModel(99), nullptr);

    EXPECT_EQ(c.modelPath(525), "Item/Espada21.bmd");  // slot_models wins over item_models_rv
    EXPECT_EQ(c.modelPath(526), "Item/Espada22.bmd");
    EXPECT_EQ(c.modelPath(4), "");
    std::string path, second;
    EXPECT_TRUE(c.skillModel(210, path, second));
    EXPECT_EQ(second, "Skill/Gelo2.bmd");
    // The string second still holds the path from skill 210, so this also shows that a skill with
    // a single model empties it.
    EXPECT_TRUE(c.skillModel(209, path, second));
    EXPECT_EQ(second, "");
    EXPECT_FALSE(c.skillModel(211, path, second));

    const ItemIdEntry* bow = c.findItemIdEntry(3000);
    ASSERT_NE(bow, nullptr);
    EXPECT_EQ(bow->width, 1);
    EXPECT_EQ(bow->height, 3);
    EXPECT_EQ(bow->bowKind, 1);
    EXPECT_EQ(c.findItemIdEntry(-5), nullptr);
    EXPECT_EQ(c.findItemIdEntry(3002)->modelPath, "");

    EXPECT_EQ(c.glowRules.size(), 2u);
    EXPECT_EQ(c.monsterSkillFx.units.size(), 2u);
    EXPECT_EQ(petOptionLines(3100, 0), std::vector<std::string>{"Aumenta o ataque em +12"});
    EXPECT_TRUE(isExtNpcClass(40));
    EXPECT_TRUE(ovira::gfx::hasItemMeshRow("ItemY14/Lanca.bmd"));
    // Rows are keyed by the lower-cased file name without its folder, so ItemY14/Lanca.bmd is
    // found as lanca.bmd.
    EXPECT_EQ(ovira::gfx::itemMeshTable().count("lanca.bmd"), 1u);

    // item_stats_ext.txt: two items, a set, two set types, prices.
    const ovira::data::ItemStatsExt& ext = c.itemStatsExt;
    ASSERT_EQ(ext.items.size(), 2u);
    const ovira::data::ExtItemDef& mantle = ext.items.at(3000);
    EXPECT_EQ(mantle.Level, 30);
    EXPECT_EQ(mantle.Durability, 60);
    // This price does not fit a signed 32-bit number, so it has to stay 64-bit from the text to
    // the field.
    EXPECT_EQ(mantle.BuyMoney, 3000000000LL);
    EXPECT_EQ(mantle.setNumbers, (std::array<int32_t, 2>{90, 0}));
    EXPECT_EQ(mantle.hasWings, 0);
    const ovira::data::ExtItemDef& wing = ext.items.at(3001);
    EXPECT_EQ(wing.ruleCode, 385);
    EXPECT_EQ(wing.DK, 2);
    EXPECT_EQ(wing.Slot, 7);
    EXPECT_EQ(wing.wings, (std::array<int32_t, 6>{1, 2, 3, 4, 5, 6}));
    EXPECT_EQ(wing.prices, (std::map<int, int64_t>{{-1, 5000}, {9, 120000}}));
    ASSERT_EQ(ext.sets.size(), 1u);
    EXPECT_EQ(ext.sets.at(90).name, "Conjunto Aurora");
    EXPECT_EQ(ext.sets.at(90).numbers[0], 1);
    EXPECT_EQ(ext.sets.at(90).numbers[42], 43);
    EXPECT_EQ(ext.setTypes, (std::map<int32_t, std::pair<int32_t, int32_t>>{{20, {12, 0}}, {21, {0, 90}}}));

    // item_cloths_y14.txt: two pieces of item 8/40 in file order, one of 7/41.
    const auto& cloths = ovira::gfx::clothTable();
    ASSERT_EQ(cloths.size(), 2u);
    // The key is the pair of section and index, and the pieces of one item stay in file order in
    // its vector. The cells keep the columns as text, which is why the hexadecimal value below is
    // compared as a string.
    const auto& robe = cloths.at({8, 40});
    ASSERT_EQ(robe.size(), 2u);
    EXPECT_EQ(robe[0].cells[1], "Manto Aurora");
    EXPECT_EQ(robe[0].cells[10], "ItemY14/manto.tga");
    EXPECT_EQ(robe[0].cells[18], "linear");
    EXPECT_EQ(robe[1].cells[1], "Faixa Aurora");
    const auto& hood = cloths.at({7, 41});
    ASSERT_EQ(hood.size(), 1u);
    EXPECT_EQ(hood[0].section, 7);
    EXPECT_EQ(hood[0].index, 41);
    EXPECT_EQ(hood[0].cells[12], "0x1100");
}

TEST(ContentCatalog, LoadsTheSampleFolder) { expectSample(loaded(kSample)); }

TEST(ContentCatalog, SameResultFromAPackage) {
    test::TempDir dir;
    test::PackageWriter writer;
    for (const auto& entry : std::filesystem::directory_iterator(kSample))
        writer.add(entry.path().filename().string(), test::readFile(entry.path()));
    // This test writes no folder named montado. The package is mounted at that path, and the
    // loader is then given the path as if it were a plain folder, so the mount has to come before
    // the load.
    const std::string root = (dir.path() / "montado").string();
    std::string error;
    ASSERT_TRUE(qo::pacote::montar(root, writer.writeTo(dir.path() / "tabelas.mpk").string(), &error)) << error;
    expectSample(loaded(root));
}

TEST(ContentCatalog, FailuresNameTheFileAndLine) {
    // Null content removes the file, other content replaces it. An @ in the expected error stands
    // for the temporary folder, whose path is known only at run time; errors without one name the
    // file alone.
    struct Case {
        const char* file;
        const char* content;
        std::string error;  // behind the folder when it starts with "/"
    } cases[] = {
        {"actor_models.txt", nullptr, "missing @/actor_models.txt"},
        {"slot_models.txt", nullptr, "missing @/slot_models.txt"},
        {"item_glow_ext.txt", "3000\t16/0\tsim\tsim\tsim\n",
         "item_glow_ext.txt:1: regra invalida '16/0' (secao/indice do 42.17, 0..15 / 0..31, ou -)"},
        {"monster_skill_fx.txt", "unidade\t1\tataque\t0\tX\n", "monster_skill_fx.txt linha 0: unidade 1 sem nenhum passo (use 'sem' com o motivo)"},
        {"pets_y14.txt", "0\n600 0 80 1 0\n", "pets_y14.txt linha 2: secao sem end"},
        {"npc_classes_ext.txt", "x\n", "@/npc_classes_ext.txt:1: esperado 'classe<TAB>nome'"},
        {"item_meshes_y14.txt", "# malhas\nsem-tab\n", "@/item_meshes_y14.txt:2: linha sem malhas"},
        {"item_cloths_y14.txt", "1/2\tx\n", "@/item_cloths_y14.txt:1: esperava 19 colunas"},
    };
    for (const Case& c : cases) {
        test::TempDir dir;
        const std::string folder = sampleWith(dir, c.file, c.content);
        ContentCatalog catalog;
        catalog.services = ovira::gfx::catalogServices();
        std::string error;
        EXPECT_FALSE(loadContentCatalog(catalog, folder, &error)) << c.file;
        std::string expected = c.error;
        if (size_t at = expected.find('@'); at != std::string::npos) expected.replace(at, 1, folder);
        EXPECT_EQ(error, expected) << c.file;
    }
    // The pet table outlives the catalogs, so it is emptied to keep rows from these loads out of
    // later tests.
    petTable().clear();
}

TEST(ContentCatalog, OptionalFilesMayBeMissing) {
    // These eleven tables are optional. The other two, actor_models.txt and slot_models.txt,
    // refuse the load when they are absent.
    for (const char* name : {"skill_models.txt", "actor_models_ext.txt", "item_ids_ext.txt", "item_glow_ext.txt",
                             "monster_skill_fx.txt", "pets_y14.txt", "item_models_rv.txt", "npc_classes_ext.txt",
                             "item_meshes_y14.txt", "item_stats_ext.txt", "item_cloths_y14.txt"}) {
        test::TempDir dir;
        ContentCatalog c;
        c.services = ovira::gfx::catalogServices();
        std::string error;
        EXPECT_TRUE(loadContentCatalog(c, sampleWith(dir, name, nullptr), &error)) << name << ": " << error;
    }
}

TEST(ContentCatalog, TablesOfAnEarlierLoadDoNotSurviveAMissingFile) {
    // Plants a row in both global tables. The load below finds neither file, so the rows go away
    // only if the loader clears the tables whether or not there is a file to read.
    ovira::gfx::clothTable()[{1, 1}].emplace_back();
    ovira::gfx::itemMeshTable()["velho.bmd"] = "aa";
    test::TempDir dir;
    const std::string folder = sampleWith(dir, "item_cloths_y14.txt", nullptr);
    std::filesystem::remove(std::filesystem::path(folder) / "item_meshes_y14.txt");
    std::filesystem::remove(std::filesystem::path(folder) / "item_stats_ext.txt");
    const ContentCatalog c = loaded(folder);
    EXPECT_TRUE(ovira::gfx::clothTable().empty());
    EXPECT_TRUE(ovira::gfx::itemMeshTable().empty());
    EXPECT_TRUE(c.itemStatsExt.items.empty());
}

TEST(ContentCatalog, RefusedWithoutItsRendererServices) {
    using Services = CatalogServices;
    // The clear member is a plain function pointer, which a lambda converts to because it captures
    // nothing. The first case drops the whole set and the others one service apiece, so a single
    // gap must be enough to refuse the load.
    struct Case {
        const char* what;
        void (*clear)(Services&);
    } cases[] = {
        {"all", [](Services& s) { s = Services{}; }},
        {"clearItemMeshTable", [](Services& s) { s.clearItemMeshTable = nullptr; }},
        {"readItemMeshTable", [](Services& s) { s.readItemMeshTable = nullptr; }},
        {"clearItemClothTable", [](Services& s) { s.clearItemClothTable = nullptr; }},
        {"readItemClothTable", [](Services& s) { s.readItemClothTable = nullptr; }},
        {"itemMeshRows", [](Services& s) { s.itemMeshRows = nullptr; }},
        {"itemClothItems", [](Services& s) { s.itemClothItems = nullptr; }},
        {"wingGeneration", [](Services& s) { s.wingGeneration = nullptr; }},
        {"trailBones", [](Services& s) { s.trailBones = nullptr; }},
    };
    for (const Case& k : cases) {
        // Planted again in each round, because a load that cleared the tables before checking its
        // services would lose this row.
        ovira::gfx::itemMeshTable()["antes.bmd"] = "aa";
        ContentCatalog c;
        c.services = ovira::gfx::catalogServices();
        k.clear(c.services);
        std::string error;
        EXPECT_FALSE(loadContentCatalog(c, kSample, &error)) << k.what;
        EXPECT_EQ(error, "renderer services not set (ovira::gfx::catalogServices)") << k.what;
        // Nothing was read or cleared.
        EXPECT_TRUE(c.actorModels.empty()) << k.what;
        EXPECT_EQ(ovira::gfx::itemMeshTable().count("antes.bmd"), 1u) << k.what;
    }
    ovira::gfx::clearMeshModeTable();
}

// The load report: one line per table file read, with the counts of what
// it gave (the sample folder's rows, counted by hand: the short actor row
// and the extension id with a negative code add nothing, and item 600 of
// the model table is out of range); an optional file that is missing gets
// no line.
TEST(ContentCatalog, TheReportNamesEachTableReadWithItsCounts) {
    // The vectors are compared whole, so the order of the lines counts too. That order is not one
    // of precedence: item_models_rv.txt comes last, yet slot_models.txt wins over it.
    const std::vector<std::string> whole = {
        "actor_models.txt: 5 modelos",
        "slot_models.txt: 7 modelos",
        "skill_models.txt: 2 modelos",
        "npc_classes_ext.txt: 1 classes",
        "actor_models_ext.txt: 2 modelos",
        "item_ids_ext.txt: 5 itens",
        "item_cloths_y14.txt: 2 itens",
        "item_meshes_y14.txt: 1 modelos",
        "item_stats_ext.txt: 2 itens, 1 conjuntos, 2 tipos de conjunto",
        "pets_y14.txt: 1 itens",
        "item_glow_ext.txt: 2 itens",
        "monster_skill_fx.txt: 2 unidades",
        "item_models_rv.txt: 2 modelos",
    };
    EXPECT_EQ(loaded(kSample).report, whole);

    test::TempDir dir;
    const std::string folder = sampleWith(dir, "item_meshes_y14.txt", nullptr);
    for (const char* name : {"skill_models.txt", "actor_models_ext.txt", "item_ids_ext.txt", "item_cloths_y14.txt",
                             "item_stats_ext.txt", "pets_y14.txt", "item_glow_ext.txt", "monster_skill_fx.txt",
                             "item_models_rv.txt", "npc_classes_ext.txt"})
        std::filesystem::remove(std::filesystem::path(folder) / name);
    EXPECT_EQ(loaded(folder).report, (std::vector<std::string>{"actor_models.txt: 5 modelos", "slot_models.txt: 7 modelos"}));
}

// A damaged extension item table is neither an error nor a count: the load
// goes on without its items and the report has no line for it.
TEST(ContentCatalog, ADamagedExtensionItemTableGetsNoReportLine) {
    test::TempDir dir;
    const ContentCatalog c = loaded(sampleWith(dir, "item_stats_ext.txt", "item\t3000\t1\n"));
    EXPECT_TRUE(c.itemStatsExt.items.empty());
    for (const std::string& line : c.report) EXPECT_EQ(line.find("item_stats_ext.txt"), std::string::npos) << line;
    // A full load of the sample reports 13 lines, so one table without a line leaves 12.
    EXPECT_EQ(c.report.size(), 12u);
}

TEST(ContentCatalog, ByteOrderMarkIsNotSkipped) {
    test::TempDir dir;
    ContentCatalog c;
    c.services = ovira::gfx::catalogServices();
    // The literal is split after the mark because a hexadecimal escape takes in all the hex digits
    // that follow, so \xBF10 would be read as one value. With the mark in front, the first field
    // is not a number, and the row lands under id 0 instead of 10. The null error pointer is
    // accepted.
    ASSERT_TRUE(loadContentCatalog(c, sampleWith(dir, "actor_models.txt", "\xEF\xBB\xBF" "10\t-\t1\t5\n"), nullptr));
    EXPECT_EQ(c.findActorModel(10), nullptr);
    EXPECT_NE(c.findActorModel(0), nullptr);
}

// The extension actor rows: '-' in the path column means no path of its own,
// and the options column says whether the body is player-like, either way.
TEST(ContentCatalog, ExtensionActorRowsReadPathAndPlayerLikeness) {
    test::TempDir dir;
    // The last row has no options column at all and the middle one has options without
    // player-like; both must read as false.
    const ContentCatalog c = loaded(sampleWith(dir, "actor_models_ext.txt",
                                               "30\t-\t1.0\t0\tst=2 player-like\n"
                                               "31\tMonsterY14/Urso.bmd\t1.0\t0\tst=3\n"
                                               "32\t-\t1.0\t0\n"));
    struct Case {
        int32_t id;
        const char* path;
        bool playerLike;
    } cases[] = {{30, "", true}, {31, "MonsterY14/Urso.bmd", false}, {32, "", false}};
    for (const Case& k : cases) {
        const ActorModel* m = c.findActorModel(k.id);
        ASSERT_NE(m, nullptr) << k.id;
        EXPECT_EQ(m->path, k.path) << k.id;
        EXPECT_EQ(m->playerLike, k.playerLike) << k.id;
    }
}

// Every monster and NPC takes its model from the actor table: its damaged
// rows are said with their line, and a table with no model at all refuses
// the load instead of starting a world without monsters.
TEST(ContentCatalog, ADamagedActorTableIsSaid) {
    struct Case {
        const char* what;
        const char* content;
        bool loads;
        std::vector<std::string> warnings;
    } cases[] = {
        {"short row", "# c\ncurto\n10\t-\t1\t5\n", true,
         {"actor_models.txt linha 2: 1 campo(s) separados por tab, s\xC3\xA3o precisos 4; linha ignorada"}},
        {"byte-order mark", "\xEF\xBB\xBF" "10\t-\t1\t5\n", true,
         {"actor_models.txt linha 1: id ou modelo cl\xC3\xA1ssico n\xC3\xA3o \xC3\xA9 n\xC3\xBAmero"}},
        {"blanks for tabs", "10 - 1 5\n11 - 1 6\n", false,
         {"actor_models.txt linha 1: 1 campo(s) separados por tab, s\xC3\xA3o precisos 4; linha ignorada",
          "actor_models.txt linha 2: 1 campo(s) separados por tab, s\xC3\xA3o precisos 4; linha ignorada"}},
        {"empty", "", false, {}},
        {"sound", "10\t-\t1\t5\n-3\tM.bmd\t1\t-1\tbm=2\n", true, {}},
    };
    for (const Case& k : cases) {
        test::TempDir dir;
        ContentCatalog c;
        c.services = ovira::gfx::catalogServices();
        std::string error;
        const std::string folder = sampleWith(dir, "actor_models.txt", k.content);
        EXPECT_EQ(loadContentCatalog(c, folder, &error), k.loads) << k.what;
        EXPECT_EQ(c.warnings, k.warnings) << k.what;
        if (!k.loads) EXPECT_EQ(error, folder + "/actor_models.txt sem nenhum modelo v\xC3\xA1lido") << k.what;
    }
}

TEST(ContentCatalog, ItemModels) {
    ContentCatalog c;
    c.modelTable = {{525, "Item/Espada21.bmd"}, {545, "Item/Machado.bmd"}};
    EXPECT_EQ(c.itemModelId(20), 525);
    EXPECT_EQ(c.itemModelPath(20), "Item/Espada21.bmd");
    // A code without an entry maps to 505 + code, so 20 gave 525 above. 600 is out of range for
    // that and gets 953.
    EXPECT_EQ(c.itemModelId(600), 953);
    // Most results are the first slot of a 32-wide group. Group 0 gives 505, 16 gives 505 + 13*32
    // = 921, 21 gives 505 + 12*32 = 889, and 30 or -1 give 505 + 14*32 = 953. Code 40 gets its own
    // slot, 505 + 40 = 545, while 41 with the same group and index gets the start of group 1, 505
    // + 32 = 537.
    struct Case {
        int32_t code, group, index, model;
    } cases[] = {{3000, 0, 5, 505}, {3001, 16, 0, 921}, {3002, 21, 0, 889}, {3003, 30, 0, 953},
                 {3004, -1, 0, 953}, {40, 1, 8, 545},   {41, 1, 8, 537}};
    for (const Case& k : cases) {
        ItemIdEntry e;
        e.code = k.code;
        e.group = k.group;
        e.index = k.index;
        c.itemIds[k.code] = e;
        EXPECT_EQ(c.itemModelId(k.code), k.model) << k.code;
    }
    EXPECT_EQ(c.itemModelIdByPath(20, "whatever"), 525);
    // The path is matched against the model table without regard to letter case, and a backslash
    // counts as a slash. It must match whole: the next path lacks its last letter and gives -1.
    // For code 20 above, the path made no difference.
    EXPECT_EQ(c.itemModelIdByPath(3000, "ITEM\\espada21.BMD"), 525);
    EXPECT_EQ(c.itemModelIdByPath(3000, "Item/Espada21.bm"), -1);
    EXPECT_EQ(c.itemModelIdByPath(3000, ""), -1);

    // Merge: absent codes added, present ones replaced whole.
    ItemIdEntry merged;
    merged.code = 3000;
    merged.group = 1;
    merged.index = 1;
    merged.modelPath = "Item/Nova.bmd";
    ItemIdEntry added = merged;
    added.code = 3100;
    // The old entry for 3000 had group 0, index 5 and no path. Being replaced whole means none of
    // those values are mixed into the new one.
    c.mergeItemIds({{3000, merged}, {3100, added}});
    EXPECT_EQ(c.findItemIdEntry(3000)->modelPath, "Item/Nova.bmd");
    EXPECT_EQ(c.findItemIdEntry(3100)->group, 1);
}

TEST(ContentCatalog, GlowTableAndDrawSpecs) {
    ContentCatalog c;
    std::string error;
    // The columns are id, rule, level, exc and anc. In the last three, sim passes the item's own
    // value through and nao turns it off, while a number fixes the level. A trailing column may be
    // empty or start with #.
    ASSERT_TRUE(parseItemGlowTable("3000\t4/15\tsim\tsim\tsim\n3001\t-\tnao\tnao\tsim\t\n"
                                   "3002\t0/0\t13\tsim\tnao\t# comment\tx\n",
                                   c.glowRules, &error))
        << error;
    // Rule 4/15 names slot 505 + 4*32 + 15 = 648.
    EXPECT_EQ(c.glowRules.at(3000).glowModelId, 648);
    EXPECT_EQ(c.itemDrawSpec(3000, 7, true, true), (ItemDrawSpec{953, 7, true, true, 648}));
    EXPECT_EQ(c.itemDrawSpec(3001, 7, true, true), (ItemDrawSpec{953, 0, false, true, -1}));
    // The level is 13 whatever the item has, sim leaves the false flag false, and nao turns the
    // true one off. Rule 0/0 is a real source, slot 505, unlike '-', which gives -1.
    EXPECT_EQ(c.itemDrawSpec(3002, 7, false, true), (ItemDrawSpec{953, 13, false, false, 505}));
    // Classic codes without an entry never look at the glow rules.
    c.glowRules[20] = GlowRule{600, 1, false, false};
    EXPECT_EQ(c.itemDrawSpec(20, 5, true, false), (ItemDrawSpec{525, 5, true, false, -1}));
    ItemIdEntry bow;
    bow.code = 3500;
    bow.group = 4;
    bow.index = 3;
    bow.bowKind = 1;
    c.itemIds[3500] = bow;
    // No glow rule exists for 3500, yet this bow still gets 648, the slot that rule 4/15 names.
    EXPECT_EQ(c.itemDrawSpec(3500, 2, false, false).glowModelId, 648);

    struct Case {
        const char* text;
        const char* error;
    } cases[] = {
        {"3000\t4/15\tsim\tsim\n", "item_glow_ext.txt:1: esperado id, regra, nivel, exc, anc separados por TAB"},
        {"# c\n30a\t-\tsim\tsim\tsim\n", "item_glow_ext.txt:2: id invalido '30a'"},
        {"3000\t3\tsim\tsim\tsim\n",
         "item_glow_ext.txt:1: regra invalida '3' (secao/indice do 42.17, 0..15 / 0..31, ou -)"},
        {"3000\t1/32\tsim\tsim\tsim\n",
         "item_glow_ext.txt:1: regra invalida '1/32' (secao/indice do 42.17, 0..15 / 0..31, ou -)"},
        {"3000\t-\t16\tsim\tsim\n", "item_glow_ext.txt:1: nivel invalido '16' (sim, nao ou 0..15)"},
        {"3000\t-\tsim\ttalvez\tsim\n", "item_glow_ext.txt:1: exc invalido 'talvez' (sim ou nao)"},
        {"3000\t-\tsim\tsim\t\n", "item_glow_ext.txt:1: anc invalido '' (sim ou nao)"},
        {"3000\t-\tsim\tsim\tsim\tx\n", "item_glow_ext.txt:1: coluna extra (comentario comeca com #)"},
        {"3000\t-\tsim\tsim\tsim\r\n\n3000\t-\tnao\tsim\tsim\n", "item_glow_ext.txt:3: id 3000 repetido"},
    };
    for (const Case& k : cases) {
        std::map<int32_t, GlowRule> rules = {{1, GlowRule{}}};
        EXPECT_FALSE(parseItemGlowTable(k.text, rules, &error)) << k.text;
        EXPECT_EQ(error, k.error);
        EXPECT_EQ(rules.size(), 1u);
    }
}

TEST(ContentCatalog, PlayerModelSets) {
    ContentCatalog c;
    c.services = ovira::gfx::catalogServices();
    // Item slots are 505 + section*32 + index, so the helm is section 7, index 2, and the armour
    // section 8, index 1. The bare parts start at 1017, with 8 slots to a body part.
    c.modelTable = {{505 + 7 * 32 + 2, "Item/Elmo03.bmd"}, {505 + 8 * 32 + 1, "Item/Armadura02.bmd"},
                    {1024, "Player/CabecaEvoluida.bmd"}, {1017 + 8 + 2, "Player/ArmaduraMaga.bmd"},
                    {1017 + 16, "Player/CalcaBase.bmd"}, {505 + 3, "Item/Espada04.bmd"},
                    {505 + 384, "Item/Asa01.bmd"}, {505 + 417, "Item/Pet.bmd"}};
    // For cls 2 the bare armour is 1017 + 8 + 2 = 1027 and its evolved form lies 5 higher, at
    // 1032. The helm's evolved form is 1017 + 2 + 5 = 1024.
    Appearance a;
    a.cls = 2;
    a.evolved = 1;
    ModelSet bare = c.playerModelSet(a);
    EXPECT_EQ(bare.bodyPath, "Player/Player.bmd");
    EXPECT_EQ(bare.skin, 5);
    // Helm: the bare helm part of 1024; armour: the evolved 1032 missing,
    // so 1027; pants: the first bare pants part.
    EXPECT_EQ(bare.parts, (std::vector<std::string>{"Player/CabecaEvoluida.bmd", "Player/ArmaduraMaga.bmd",
                                                    "Player/CalcaBase.bmd"}));
    a.helm = 2;
    a.helmLevel = 9;
    a.armour = 1;
    // Index 1 is the armour, so its spec is excellent while the helm's at index 0 is not.
    a.pieceExcellent[1] = 1;
    a.rightHand = 3;
    a.rightLevel = 4;
    a.wings = 384;
    a.wingsLevel = 12;
    a.pet = 417;
    ModelSet set = c.playerModelSet(a);
    // The pants slot is still bare, and the fourth part is the head, added after the body parts.
    ASSERT_EQ(set.parts.size(), 4u);
    EXPECT_EQ(set.parts[0], "Item/Elmo03.bmd");
    EXPECT_EQ(set.partSpecs[0], (ItemDrawSpec{505 + 226, 9, false, false, -1}));
    EXPECT_EQ(set.parts[1], "Item/Armadura02.bmd");
    EXPECT_TRUE(set.partSpecs[1].excellent);
    EXPECT_EQ(set.parts[3], "Player/CabecaEvoluida.bmd");  // the head shows under helm 2
    ASSERT_EQ(set.attachments.size(), 3u);
    EXPECT_EQ(set.attachments[0].bone, 33);
    EXPECT_EQ(set.attachments[0].spec.level, 4);
    EXPECT_EQ(set.attachments[0].classicModelId, 508);
    EXPECT_EQ(set.attachments[1].kind, 7);
    EXPECT_EQ(set.attachments[1].wingGeneration, 1);
    EXPECT_EQ(set.attachments[1].wingsLevel, 12);
    EXPECT_EQ(set.attachments[1].offset, (std::array<float, 3>{0, 0, 15}));
    EXPECT_EQ(set.attachments[2].name, "Item");
    EXPECT_EQ(set.attachments[2].bone, 34);

    // The raven is never attached as a weapon.
    Appearance dl;
    dl.cls = 4;
    dl.leftHand = kRavenCode;
    EXPECT_TRUE(c.playerModelSet(dl).attachments.empty());

    ActorModel m;
    // This is a model slot and not an item code: 508 is 505 + 3, the sword's row in the table.
    m.wr = 508;
    m.wrLevel = 2;
    m.classicModel = 319;
    c.skillModels[209] = {"Skill/Rocha.bmd", ""};
    // Skill 209 has an entry in skillModels, so its path takes the place of the actor's own model
    // 319, and the spec carries 209 and level 3.
    ModelSet rock = c.actorModelSet(m, 209, 3);
    EXPECT_EQ(rock.parts, std::vector<std::string>{"Skill/Rocha.bmd"});
    EXPECT_EQ(rock.partSpecs, std::vector<ItemDrawSpec>{(ItemDrawSpec{209, 3, false, false, -1})});
    EXPECT_EQ(rock.skin, -1);
    std::vector<ModelAttachment> held = c.actorModelPaths(m);
    ASSERT_EQ(held.size(), 1u);
    EXPECT_EQ(held[0].bone, 42);
    EXPECT_EQ(held[0].path, "Item/Espada04.bmd");
    EXPECT_EQ(held[0].spec, (ItemDrawSpec{508, 2, false, false, -1}));
}

}  // namespace
}  // namespace ovira::client
