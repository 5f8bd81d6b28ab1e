// The game's start-up tables: the classic record tables and their report,
// the later edition's gate and move tables, the Portuguese overrides, the
// monster table, the map titles, the chaos-machine files and the macros.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "data/classic_keys.h"
#include "game/game.h"
#include "game/game_tables.h"
#include "game/items/chaos_files.h"
#include "plataforma/atomic_file.h"
#include "support/bmd_table_writer.h"
#include "support/captured_stream.h"
#include "support/game_rig.h"
#include "support/table_writer.h"

namespace ovira {
namespace {

using test::GameRig;
namespace keys = data::keys;

// The whole report for a root without files: three tables announce that they are missing, while an
// absent gate, move, skill, filter, quest, dialog, slide or NPC file adds no line. Tests compare
// against it exactly, so a new line in the loader's report breaks each of them.
constexpr const char* kEmptyRootReport =
    "item.bmd: not found\n"
    "ItemSetType/ItemSetOption.bmd: not found\n"
    "Text.bmd: not found\n";

// Builds 512 item records with a name in record 1 alone. The key is a parameter so that a caller
// can produce a file whose size and layout are right but whose checksum fails, simply by passing
// another table's key.
std::vector<uint8_t> itemFile(const data::keys::ChecksumKey& key) {
    std::vector<std::vector<uint8_t>> records;
    for (int i = 0; i < 512; ++i) records.push_back(test::itemRecord76(i == 1 ? "Espada" : ""));
    return test::writeRecordTable(records, key);
}

// Builds 512 entries of four bytes. The 1 in the first byte of entry 1 is what makes setOf(1, 1)
// answer 1 once the pair of set files is accepted; the other entries belong to no set.
std::vector<uint8_t> setTypeFile(const data::keys::ChecksumKey& key) {
    std::vector<std::vector<uint8_t>> entries(512, std::vector<uint8_t>(4, 0));
    entries[1] = {1, 0, 0, 0};
    return test::writeRecordTable(entries, key);
}

// Builds two 76-byte records. The zero bytes after the copied name end it, and the second record,
// all zeros, reads back as an empty name, so the expected list is "Conjunto Lua" and "".
std::vector<uint8_t> setOptionFile(const data::keys::ChecksumKey& key) {
    std::vector<uint8_t> first(76, 0), second(76, 0);
    const std::string name = "Conjunto Lua";
    std::copy(name.begin(), name.end(), first.begin());
    return test::writeRecordTable({first, second}, key);
}

// The type file gets its own key in both modes. With whole false the option file is written with
// the type file's key, so the pair fails through one half only.
void writeSets(GameRig& rig, bool whole) {
    rig.root.write("Local/ItemSetType.bmd", setTypeFile(keys::kItemSetTypeChecksum));
    rig.root.write("Local/ItemSetOption.bmd",
                   setOptionFile(whole ? keys::kItemSetOptionChecksum : keys::kItemSetTypeChecksum));
}

// Two of the three destinations share the name "Lago" on purpose: a rename by name has to reach
// both of them, while a rename by position touches one row.
data::MoveTable lakeAndTower() {
    data::MoveTable table;
    table.header = 3;
    table.destinations = {{1, 10, 100, 0, "Lago", "L"}, {2, 20, 200, 0, "Torre", "T"}, {3, 30, 300, 0, "Lago", "L2"}};
    return table;
}

// Every classic table of the primary root, with an item table whose checksum
// does not match.
void writeClassicRoot(GameRig& rig) {
    // The skill key in place of the item key gives 512 well-formed records with a wrong checksum,
    // which the report shows as BAD while the records are still used.
    rig.root.write("Local/item.bmd", itemFile(keys::kSkillChecksum));
    writeSets(rig, true);
    rig.root.write("Local/Text.bmd", test::writeTextBmd({"zero", "um", "dois"}));
    rig.root.write("Local/movereq.bmd", test::writeMoveReqBmd(lakeAndTower()));
    std::vector<data::GateDef> gates(3);
    for (int i = 0; i < 3; ++i) gates[size_t(i)] = {i, 1, 2, 3, 4, 5, 6, 7, 0, 10};
    // This file lies in the root itself and not under Local, because the loader does not find a
    // gate table there.
    rig.root.write("Gate.bmd", test::writeGateBmd(gates));
    // The report counts records, not names: two records of 60 zero bytes still make "2 skills".
    rig.root.write("Local/Skill.bmd",
                   test::writeRecordTable({std::vector<uint8_t>(60, 0), std::vector<uint8_t>(60, 0)},
                                          keys::kSkillChecksum));
    rig.root.write("Local/Filter.bmd", test::writeFilterBmd({"feio", "bobo"}, data::FilterKind::kChat));
    rig.root.write("Local/FilterName.bmd", test::writeFilterBmd({"admin"}, data::FilterKind::kName));
    rig.root.write("Local/Quest.bmd", test::writeQuestBmd({data::QuestDef{}, data::QuestDef{}}));
    data::DialogEntry dialog;
    dialog.text = "Ola";
    dialog.answerCount = 1;
    // Answer 0 leads to 4 with action 2 in all three entries, so a stored override on one of them
    // can be told from the values of the file.
    dialog.next[0] = 4;
    dialog.action[0] = 2;
    rig.root.write("Local/Dialog.bmd", test::writeDialogBmd({dialog, dialog, dialog}));
    data::SlideTable slides;
    slides.interval = 12;
    // Only two groups are filled. The third stays at its default, which gives the last number in
    // "2/1/0 tips".
    slides.groups[0] = {10, 2, {"a", "b"}};
    slides.groups[1] = {20, 1, {"c"}};
    rig.root.write("Local/slide.BMD", test::writeSlideBmd(slides));  // names match in any case
    rig.root.write("Local/NpcName(Chs).txt", std::string("12 1 \"Ferreiro\"\n12 1 \"Outro\"\n13 0 \"Guarda\"\n"));
}

// Runs with the profile flag off and on, since switching it on must not add lines when the
// Portuguese files are absent too.
TEST(GameTables, EmptyRootReportsThreeMissingTables) {
    for (const int extended : {0, 1}) {
        GameRig rig;
        rig.session.config.identity.extended = extended;
        std::string report;
        rig.game.loadBmdTables(&report);
        // The same string goes through both loads. It still equals the three lines of the first
        // one afterwards, so this call neither cleared it nor added to it, and 0 says that no
        // table was replaced.
        EXPECT_EQ(rig.game.loadY14Tables(rig.root.withSlash() + "tables", &report), 0);
        EXPECT_EQ(report, kEmptyRootReport);
        EXPECT_TRUE(rig.game.texts.empty());
        EXPECT_TRUE(rig.game.itemTable.defs.empty());
        EXPECT_FALSE(rig.game.itemTableLoaded);
        EXPECT_TRUE(rig.game.gates.empty());
        EXPECT_TRUE(rig.game.moveTable.destinations.empty());
        EXPECT_TRUE(rig.game.dialogs.empty());
        EXPECT_TRUE(rig.game.npcNames.empty());
        rig.game.loadBmdTables();  // no report asked for
    }
}

// The report is compared as one string, so it fixes the order of the tables as well as their
// numbers. Counts are of what was kept: NpcName has three lines but two names, because class 12
// occurs twice.
TEST(GameTables, ClassicRootReportsEveryTableInOrder) {
    GameRig rig;
    writeClassicRoot(rig);
    // Must be set before the load. The loader reads Dialog.bmd and then lays the stored pairs over
    // it; for entry 2 the pair (9, 3) replaces the file's (4, 2).
    rig.game.dialogActionOverrides[2] = {{9, 3}};
    std::string report;
    rig.game.loadBmdTables(&report);
    EXPECT_EQ(report,
              "item.bmd: 512 records, checksum BAD\n"
              "ItemSetType/ItemSetOption.bmd: 512 / 2 records, checksum ok\n"
              "Text.bmd: 3 texts\n"
              "movereq.bmd: 3 destinations\n"
              "Gate.bmd: 3 gates\n"
              "Skill.bmd: 2 skills, checksum ok\n"
              "Filter.bmd: 2 words\n"
              "FilterName.bmd: 1 words\n"
              "Quest.bmd: 2 quests\n"
              "Dialog.bmd: 3 entries\n"
              "Slide.bmd: 12 s, 2/1/0 tips\n"
              "NpcName(Chs).txt: 2 names\n");
    const client::Game& g = rig.game;
    // A checksum mismatch of the item table is only told; the table is used.
    EXPECT_TRUE(g.itemTableLoaded);
    EXPECT_EQ(g.itemDef(1)->name, "Espada");
    EXPECT_EQ(g.setTable.names, (std::vector<std::string>{"Conjunto Lua", ""}));
    EXPECT_EQ(g.setTable.setOf(1, 1), 1);
    EXPECT_EQ(g.text(2, "?"), "dois");
    // The names are kept apart from the move table, one per destination and with duplicates, so
    // they can still be read after a translation has changed the table.
    EXPECT_EQ(g.moveNamesOriginal, (std::vector<std::string>{"Lago", "Torre", "Lago"}));
    EXPECT_EQ(g.filterWords, (std::vector<std::string>{"feio", "bobo"}));
    EXPECT_EQ(g.filterNameWords, (std::vector<std::string>{"admin"}));
    // The first name of a class wins.
    EXPECT_EQ(g.npcNames.at(12), "Ferreiro");
    EXPECT_EQ(g.npcNames.at(13), "Guarda");
    // Stored answer actions are applied again to the dialogs read.
    EXPECT_EQ(g.dialogs[2].answerCount, 1);
    EXPECT_EQ(g.dialogs[2].next[0], 9);
    EXPECT_EQ(g.dialogs[2].action[0], 3);
    // Entry 1 has no stored override and keeps the 4 it was read with, which shows that the
    // override is applied by dialog number.
    EXPECT_EQ(g.dialogs[1].next[0], 4);
    // The flag stays false for a table read from movereq.bmd. Loading the Portuguese names later
    // depends on it: keys that are positions count only while it is false.
    EXPECT_FALSE(g.moveTableFromY14);
}

// The two set files are used together or not at all. A wrong checksum in one still lets the record
// counts be reported, but the tables end up empty; if one file is missing, the pair is reported as
// not found.
TEST(GameTables, SetFilesThatDoNotMatchSwitchTheSetsOff) {
    struct Case {
        const char* what;
        bool optionFile;
        // Whether the option file is written with its own key. It has no effect in the case that
        // leaves that file out.
        bool whole;
        const char* line;
    };
    const Case cases[] = {
        {"checksum mismatch", true, false, "ItemSetType/ItemSetOption.bmd: 512 / 2 records, checksum BAD (sets off)\n"},
        {"option file missing", false, true, "ItemSetType/ItemSetOption.bmd: not found\n"},
    };
    for (const Case& c : cases) {
        GameRig rig;
        rig.root.write("Local/ItemSetType.bmd", setTypeFile(keys::kItemSetTypeChecksum));
        if (c.optionFile) {
            rig.root.write("Local/ItemSetOption.bmd",
                           setOptionFile(c.whole ? keys::kItemSetOptionChecksum : keys::kItemSetTypeChecksum));
        }
        rig.game.setTable.names = {"de antes"};  // emptied even when filled before
        std::string report;
        rig.game.loadBmdTables(&report);
        EXPECT_EQ(report, std::string("item.bmd: not found\n") + c.line + "Text.bmd: not found\n") << c.what;
        EXPECT_TRUE(rig.game.setTable.names.empty()) << c.what;
        EXPECT_TRUE(rig.game.setTable.typeTable.empty()) << c.what;
        // With both tables empty the lookup still answers, and gives 0 for "no set", so callers
        // need no check of their own before asking.
        EXPECT_EQ(rig.game.setTable.setOf(1, 1), 0) << c.what;
    }
}

// The gate file is placed under Local, where most other tables lie. The report equals that of an
// empty root, as a gate table that is not found adds no line.
TEST(GameTables, GateTableIsReadFromTheRootItselfOnly) {
    GameRig rig;
    rig.root.write("Local/Gate.bmd", test::writeGateBmd(std::vector<data::GateDef>(2)));
    std::string report;
    rig.game.loadBmdTables(&report);
    EXPECT_EQ(report, kEmptyRootReport);
    EXPECT_TRUE(rig.game.gates.empty());
}

// The later tables are read on top of the classic ones, and each is judged alone: a file that
// yields nothing leaves its classic table in place and does not hold back the other file.
TEST(GameTables, LaterEditionTablesReplaceTheClassicOnesOnlyWhenTheyParse) {
    struct Case {
        const char* what;
        std::string gateText, moveText;
        // How many of the two tables the load replaced, which is its return value.
        int replaced;
        std::string report;
        size_t gates;
        std::vector<std::string> moveNames;
    };
    // First case: the third gate line has nine numbers where ten are needed, so it is dropped and
    // two gates replace the three classic ones, while the three classic names stay. Second case:
    // the three classic gates stay, and two destinations replace the three.
    const Case cases[] = {
        {"valid gates, broken moves",
         "0 1 2 10 11 12 13 5 0 20\n1 0 2 10 11 12 13 5 0 20\n2 1 2 10 11 12 13 5 0\n",  // the last: nine numbers
         "// nada aqui\n", 1,
         "gate-y14.txt: 2 portões (1 de entrada), 1 linhas ignoradas\n"
         "movereq-y14.txt: movereq: nenhum destino (fica o movereq.bmd)\n",
         2, {"Lago", "Torre", "Lago"}},
        {"broken gates, valid moves", "x\n", "7 \"Praia\" \"Praia\" 500 15 0\n8 \"Lago\" \"Lago\" 10 1 0\n", 1,
         "gate-y14.txt: gate.txt: nenhum portão (fica o Gate.bmd)\nmovereq-y14.txt: 2 destinos\n", 3,
         {"Praia", "Lago"}},
    };
    for (const Case& c : cases) {
        GameRig rig;
        rig.session.config.identity.extended = 1;
        writeClassicRoot(rig);
        rig.root.write("tables/gate-y14.txt", c.gateText);
        rig.root.write("tables/movereq-y14.txt", c.moveText);
        std::string report;
        rig.game.loadBmdTables(&report);
        // Drops the classic lines, so that the comparison covers just what the second load adds.
        report.clear();
        EXPECT_EQ(rig.game.loadY14Tables(rig.root.withSlash() + "tables", &report), c.replaced) << c.what;
        EXPECT_EQ(report, c.report) << c.what;
        EXPECT_EQ(rig.game.gates.size(), c.gates) << c.what;
        EXPECT_EQ(rig.game.moveNamesOriginal, c.moveNames) << c.what;
        std::vector<std::string> names;
        for (const auto& d : rig.game.moveTable.destinations) names.push_back(d.name);
        EXPECT_EQ(names, c.moveNames) << c.what;
        // A size of 2 stands here for "the later move file was taken", since the classic table has
        // three destinations. A new case with another number of names would need a field of its
        // own for this.
        EXPECT_EQ(rig.game.moveTableFromY14, c.moveNames.size() == 2) << c.what;
    }
}

// Items and skills are merged independently. Five bytes cannot be 8 + N x 708, so the item file is
// told and ignored, and the summary then counts 0 items and 1 skill.
TEST(GameTables, BrokenPortugueseItemsStillMergeTheSkills) {
    GameRig rig;
    rig.session.config.identity.extended = 1;
    rig.root.write("Local/Por/item_por.bmd", std::vector<uint8_t>(5, 0));
    rig.root.write("Local/Por/skill_por.txt", std::string("Index\tName\n3\tLamina\n"));
    std::string report;
    rig.game.loadBmdTables(&report);
    EXPECT_EQ(report,
              "item.bmd: not found\n"
              "ItemSetType/ItemSetOption.bmd: not found\n"
              "Text.bmd: not found\n"
              "item_por.bmd: fora do layout do Y14 (item.bmd: tamanho 5 não é 8 + N x 708), ignorado\n"
              "perfil y14: 0 itens (item_por.bmd), 1 skills (skill_por.txt)\n");
    // There is no Skill.bmd here, so the table grows just to hold row 3, which needs at least four
    // entries. The assertion stops the test before the next line would index past the end.
    ASSERT_GT(rig.game.skillTable.skills.size(), 3u);
    EXPECT_EQ(rig.game.skillTable.skills[3].name, "Lamina");

    // A broken skill file is told and not used; without the profile neither
    // file is read.
    GameRig broken;
    broken.session.config.identity.extended = 1;
    // The index "x" is not a number, which makes this skill file one without a usable row.
    broken.root.write("Local/Por/skill_por.txt", std::string("Index\tName\nx\tA\n"));
    report.clear();
    broken.game.loadBmdTables(&report);
    EXPECT_NE(report.find(" (skill_por.txt ignorado)\n"), std::string::npos) << report;
    // With nothing merged, the summary line is left out as well.
    EXPECT_EQ(report.find("perfil y14"), std::string::npos) << report;
    // The same rig with the same file on disk, and just the flag changed: the report falls back to
    // that of an empty root, so the file is not even mentioned.
    broken.session.config.identity.extended = 0;
    report.clear();
    broken.game.loadBmdTables(&report);
    EXPECT_EQ(report, kEmptyRootReport);
}

// ---- Portuguese overrides

struct PtBrRig : GameRig {
    // Fills the game state by hand instead of loading it. The 3000 texts leave room to test
    // growth, monster 4 has a level and a life that a rename must keep, and each dialog has 5 and
    // 6 in all ten slots, so a test can see exactly which slots were rewritten.
    PtBrRig() {
        game.texts.assign(3000, "classico");
        game.monsters[4] = {"Lobo", 12, 300};
        game.moveTable = lakeAndTower();
        // Set by hand because the move table was assigned directly and did not come through the
        // loader.
        game.moveNamesOriginal = {"Lago", "Torre", "Lago"};
        game.dialogs.resize(3);
        for (auto& d : game.dialogs) {
            d.answerCount = 1;
            d.next.fill(5);
            d.action.fill(6);
            d.answers[0] = "Sim";
        }
    }
    std::string folder() const { return root.withSlash() + "tables/pt-br"; }
    // Writes below the same folder that folder() returns. The two paths must stay in step, or
    // loadPtBr would look where nothing was written.
    void file(const std::string& name, const std::string& text) { root.write("tables/pt-br/" + name, text); }
};

// Five rows, of which three count: 5000, -3 and "sem numero", a key without digits that is read as
// 0. The other two lie above 65535 and are refused, each with the file name and its line number.
TEST(GameTables, PortugueseTextsGrowTheTextListWithinTheCap) {
    PtBrRig rig;
    rig.file("text.tsv",
             "5000\tNovo\\ntexto\n"
             "-3\tnegativo\n"
             "sem numero\tzero\n"
             "70000\tlonge demais\n"
             "2147483648\tchave de 2^31\n");
    test::CapturedStream warnings;
    EXPECT_EQ(rig.game.loadPtBr(rig.folder(), warnings.stream()), 3u);
    // The list grew from 3000 to 5001 rows to hold number 5000. The rows in between, 3000 to 4999,
    // are empty and do not copy the text of the old ones.
    ASSERT_EQ(rig.game.texts.size(), 5001u);
    EXPECT_EQ(rig.game.texts[5000], "Novo\ntexto");
    EXPECT_EQ(rig.game.texts[4999], "");
    EXPECT_EQ(rig.game.texts[3000], "");
    EXPECT_EQ(rig.game.texts[0], "zero");
    EXPECT_EQ(warnings.text(),
              "text.tsv:4: numero 70000 fora de -2147483648..65535; linha ignorada\n"
              "text.tsv:5: numero 2147483648 fora de -2147483648..65535; linha ignorada\n");
}

// A text the table lacks (beyond its end, or an empty row) shows the
// caller's fallback and is remembered once; a text it holds and a negative
// number are not.
TEST(GameTables, TextsThatFallBackAreRemembered) {
    PtBrRig rig;
    // Row 1 exists but is empty and row 3 is one past the end: the two ways in which a text can be
    // lacking.
    rig.game.texts = {"zero", "", "dois"};
    EXPECT_EQ(rig.game.text(0, "x"), "zero");
    EXPECT_EQ(rig.game.text(2, "x"), "dois");
    EXPECT_EQ(rig.game.text(1, "um"), "um");
    EXPECT_EQ(rig.game.text(3, "tres"), "tres");
    // The plain lookup takes no fallback and gives an empty string for a row that is not there.
    EXPECT_EQ(rig.game.textLookup(3), "");
    EXPECT_EQ(rig.game.text(-1, "menos"), "menos");
    EXPECT_EQ(rig.game.textsFallenBack, (std::set<int>{1, 3}));
}

// Each file feeds its own map or table. Number 9 stands in both monster files and ends as "Novo
// Ext", so the ext file is applied after the plain one.
TEST(GameTables, PortugueseNamesGoToTheirOverrideMaps) {
    PtBrRig rig;
    rig.file("monsters.tsv", "4\tLobo Cinza\n9\tNovo\n");
    rig.file("monsters_ext.tsv", "9\tNovo Ext\n");
    rig.file("quests.tsv", "2\tA busca\n");
    rig.file("dialog_answers.tsv", "103\tTalvez\n");
    rig.file("dialog.tsv", "1\tBem-vindo\\n!\n");
    rig.file("items.tsv", "1\tEspada Longa\n");
    rig.file("skills.tsv", "41\tGolpe\n");
    rig.file("slide.tsv", "201\tDica\n");
    test::CapturedStream warnings;
    // The result counts rows of text.tsv alone: it is 0 here although eight other files were read.
    EXPECT_EQ(rig.game.loadPtBr(rig.folder(), warnings.stream()), 0u);  // no text.tsv
    const client::Game& g = rig.game;
    // A rename keeps the monster's level and life.
    EXPECT_EQ(g.monsterName(4), "Lobo Cinza");
    EXPECT_EQ(g.monsters.at(4).level, 12);
    EXPECT_EQ(g.monsters.at(4).life, 300);
    EXPECT_EQ(g.monsterName(9), "Novo Ext");
    // Monster 9 was not in the table before. The rename creates it, and its level is 0.
    EXPECT_EQ(g.monsterLevel(9), 0);
    EXPECT_EQ(g.questNameOverrides.at(2), "A busca");
    EXPECT_EQ(g.dialogAnswerOverrides.at(103), "Talvez");
    EXPECT_EQ(g.dialogTextOverrides.at(1), "Bem-vindo\n!");
    EXPECT_EQ(g.itemNameOverrides.at(1), "Espada Longa");
    // No skill table is loaded, so the name comes from the override, which is found before the
    // fallback "?" is used.
    EXPECT_EQ(g.skillName(41, "?"), "Golpe");
    EXPECT_EQ(g.slideTipOverrides.at(201), "Dica");
    // A missing text.tsv is no reason for a warning either.
    EXPECT_EQ(warnings.text(), "");
}

// A row holds pairs of next:action separated by blanks, one pair for each answer. "3:1 7:2" gives
// two answers, with next 3 and 7 and action 1 and 2. A row with one malformed pair is dropped
// whole.
TEST(GameTables, DialogActionPairs) {
    PtBrRig rig;
    rig.file("dialog_acoes.tsv",
             "0\t3:1 7:2\n"
             "1\t3: 4:1\n"   // no number after a colon: dialog 1 unchanged
             "2\t   \n"      // blanks only: no answers
             "9\t1:1\n");    // no such dialog
    rig.game.loadPtBr(rig.folder(), nullptr);
    const data::DialogEntry& d0 = rig.game.dialogs[0];
    EXPECT_EQ(d0.answerCount, 2);
    // The eight zeros matter: the slots after the last pair are cleared, so none of the 5s set by
    // the rig is left behind.
    EXPECT_EQ(d0.next, (std::array<int32_t, 10>{3, 7, 0, 0, 0, 0, 0, 0, 0, 0}));
    EXPECT_EQ(d0.action, (std::array<int32_t, 10>{1, 2, 0, 0, 0, 0, 0, 0, 0, 0}));
    // The row changes where answers lead, not what they say, so the answer's text survives.
    EXPECT_EQ(d0.answers[0], "Sim");
    EXPECT_EQ(rig.game.dialogs[1].answerCount, 1);
    // The last slot still holds the rig's 5: nothing of the malformed row was applied, not even
    // its good second pair.
    EXPECT_EQ(rig.game.dialogs[1].next[9], 5);
    EXPECT_EQ(rig.game.dialogs[2].answerCount, 0);
    EXPECT_EQ(rig.game.dialogs[2].next[0], 0);
    EXPECT_EQ(rig.game.dialogActionOverrides.count(1), 0u);
    // The pair for dialog 9 is stored although there are just three dialogs. Stored pairs are
    // applied again when dialogs are read, so a dialog file that reaches that number would pick it
    // up.
    EXPECT_EQ(rig.game.dialogActionOverrides.count(9), 1u);
}

// A key is either the original name or a position counted from 0. "Lago" renames the first and
// third rows in both cases; "1" renames the second row to "Torre Alta" in the classic table and
// does nothing once the table comes from the later edition, where it stays "Torre".
TEST(GameTables, MoveNamesByNameAndByPosition) {
    struct Case {
        const char* what;
        bool fromY14;
        std::vector<std::string> names;
    };
    const Case cases[] = {
        {"classic table", false, {"Lago Azul", "Torre Alta", "Lago Azul"}},
        {"later-edition table: positions do not count", true, {"Lago Azul", "Torre", "Lago Azul"}},
    };
    for (const Case& c : cases) {
        PtBrRig rig;
        rig.game.moveTableFromY14 = c.fromY14;
        rig.file("movereq.tsv",
                 "Lago\tLago Azul\n"
                 "1\tTorre Alta\n"
                 "3\tFora\n"         // past the last destination
                 "-1\tNegativo\n"    // a sign is not a digit: a name that matches nothing
                 "Torre\\n\tx\n");   // no backslash sequences in keys or values
        rig.game.loadPtBr(rig.folder(), nullptr);
        std::vector<std::string> names;
        for (const auto& d : rig.game.moveTable.destinations) names.push_back(d.name);
        EXPECT_EQ(names, c.names) << c.what;
        // The translation changes the table and leaves this list as it was.
        EXPECT_EQ(rig.game.moveNamesOriginal, (std::vector<std::string>{"Lago", "Torre", "Lago"})) << c.what;
    }
}

// ---- monster table

TEST(GameTables, MonsterTableSetsItsMonstersAndKeepsTheOthers) {
    // The file is laid over the table entry by entry. For index 4 the later line wins with level
    // 14 and life 400, and index 50, which the file does not name, keeps its values.
    GameRig rig;
    rig.game.monsters[4] = {"Velho", 1, 1};
    rig.game.monsters[50] = {"Fora do arquivo", 7, 70};
    rig.root.write("Data/Monster.txt", std::string("4 \"Lobo\" 12 300\n"
                                                   "4 \"Lobo Alfa\" 14 400\n"
                                                   "6 \"Drag\xE3o\"\n"
                                                   "99999999999 \"Grande\" 1 1\n"));
    test::CapturedStream warnings;
    rig.game.loadMonsterNames(rig.root.withSlash() + "Data/Monster.txt", warnings.stream());
    EXPECT_EQ(rig.game.monsterName(4), "Lobo Alfa");
    EXPECT_EQ(rig.game.monsterLevel(4), 14);
    EXPECT_EQ(rig.game.monsters.at(4).life, 400);
    // The file holds the single byte E3 for the accented letter; the table holds it as the two
    // UTF-8 bytes C3 A3.
    EXPECT_EQ(rig.game.monsterName(6), "Drag\xC3\xA3o");
    // The line for index 6 ends after the name, so the missing life is read as 0.
    EXPECT_EQ(rig.game.monsters.at(6).life, 0);
    EXPECT_EQ(rig.game.monsterName(50), "Fora do arquivo");
    // Indices 4, 6 and 50. The refused line with 99999999999 added no entry, not even under a
    // wrapped index.
    EXPECT_EQ(rig.game.monsters.size(), 3u);
    EXPECT_NE(warnings.text().find("Monster.txt:4: indice 99999999999 acima de 2147483647"), std::string::npos)
        << warnings.text();

    // A file that is not there leaves the table untouched instead of emptying it.
    rig.game.loadMonsterNames(rig.root.withSlash() + "Data/Nada.txt", warnings.stream());
    EXPECT_EQ(rig.game.monsters.size(), 3u);
}

// ---- map titles

TEST(GameTables, MapTitlesUpToThirtyTwoComeFromTheTexts) {
    // The cases sit on the ends of each range. Maps 0 to 9 use text 30 plus the map, and 32 shares
    // text 39 with map 9; 10 uses 55, 11 to 17 use 56, 18 to 23 use 57, 24 to 29 use 58, 30 uses
    // 669 and 31 uses 59.
    GameRig rig;
    // 700 rows, so that row 669 exists.
    rig.game.texts.assign(700, "");
    for (int n = 30; n <= 39; ++n) rig.game.texts[size_t(n)] = "Mapa texto " + std::to_string(n);
    rig.game.texts[55] = "Ilha";
    rig.game.texts[56] = "Deserto";
    rig.game.texts[57] = "Abismo";
    rig.game.texts[58] = "Cidadela";
    rig.game.texts[59] = "Farol";
    rig.game.texts[669] = "Vale";
    struct Case {
        unsigned map;
        std::string title;
    };
    const Case withTexts[] = {
        {0, "Mapa texto 30"}, {9, "Mapa texto 39"}, {32, "Mapa texto 39"}, {10, "Ilha"},  {11, "Deserto"},
        {17, "Deserto"},      {18, "Abismo"},       {23, "Abismo"},        {24, "Cidadela"}, {29, "Cidadela"},
        {30, "Vale"},         {31, "Farol"},
    };
    for (const Case& c : withTexts) EXPECT_EQ(rig.game.mapTitle(c.map), c.title) << c.map;
    // An empty row counts as no title and gives "Mapa" with the number. The title had been asked
    // for once already, so this also shows that titles from the texts are looked up afresh.
    rig.game.texts[59] = "";
    EXPECT_EQ(rig.game.mapTitle(31), "Mapa 31");
}

// Lines count once [MapTitles] has been met, and a later section does not end the search, so 38 is
// found under [Depois]. The key must be directly followed by '=': "35 =" does not match, and 40
// does not match "400=".
TEST(GameTables, MapTitlesAboveThirtyTwoComeFromTheFileReadOnce) {
    GameRig rig;
    struct Case {
        unsigned map;
        std::string title;
    };
    rig.root.write("Customs/MapNames.ini", std::string("34=Antes do titulo\n"
                                                       "[Outra]\n"
                                                       "[MapTitles]\n"
                                                       "35 =Com espaco\n"
                                                       "36=\n"
                                                       "37=Ilha das Brumas\r\n"
                                                       "[Depois]\n"
                                                       "38=Depois\n"
                                                       "400=Longe"));
    // Map 36 has a line with nothing after '=' and gets an empty title, unlike 39, which has no
    // line and gets the default. The CR is cut from 37, and 400 is found although its line has no
    // line feed.
    const Case fromFile[] = {
        {34, "Mapa 34"}, {35, "Mapa 35"}, {36, ""}, {37, "Ilha das Brumas"}, {38, "Depois"}, {40, "Mapa 40"},
        {400, "Longe"},  {39, "Mapa 39"},
    };
    for (const Case& c : fromFile) EXPECT_EQ(rig.game.mapTitle(c.map), c.title) << c.map;

    // Read once: the title asked every frame does not read the file again,
    // so a later change waits for the next run.
    rig.root.write("Customs/MapNames.ini", std::string("[MapTitles]\n37=Outra ilha\n"));
    EXPECT_EQ(rig.game.mapTitle(37), "Ilha das Brumas");

    struct FileCase {
        const char* what;
        std::string text;
    };
    const FileCase fallbacks[] = {
        {"no file", ""},
        {"no section", "[Outra]\n37=Ilha das Brumas\n"},
        {"10 bytes or less", "\n37=Ilha"},
    };
    for (const FileCase& f : fallbacks) {
        // A new rig for each case, because a game that has read the file once keeps what it read
        // and would not see the next one.
        GameRig fresh;
        if (!f.text.empty()) fresh.root.write("Customs/MapNames.ini", f.text);
        EXPECT_EQ(fresh.game.mapTitle(37), "Mapa 37") << f.what;
        EXPECT_EQ(fresh.game.mapTitle(33), "Mapa 33") << f.what;
    }
}

// ---- chaos-machine files

TEST(GameTables, ChaosRatesKeepTheGameRatesUnlessTheFileIsAccepted) {
    // An accepted file is laid over the default rates and not over the current ones: plus10 was
    // set to 77 and comes back as 50. A refused file changes nothing.
    GameRig rig;
    const std::string path = rig.root.withSlash() + "tables/chaos_rates_y14.txt";
    std::string error;
    EXPECT_FALSE(rig.game.loadChaosRates(path, &error));
    EXPECT_EQ(error, path + ": nao encontrado");

    rig.root.write("tables/chaos_rates_y14.txt", std::string("[TaxasY14]\nPlus14Rate=33\n"));
    rig.game.chaosRates.plus10 = 77;  // keys the file leaves out go back to their defaults
    EXPECT_TRUE(rig.game.loadChaosRates(path, &error));
    chaos::Rates expected;
    expected.plus14 = 33;
    EXPECT_EQ(rig.game.chaosRates, expected);
    EXPECT_EQ(rig.game.chaosRates.plus10, 50);
    EXPECT_EQ(rig.game.chaosRates.darkSpirit, 60);

    // The second line is well formed and the third is not. Nothing of the file is taken over, so
    // the rates still equal those of the file accepted before.
    rig.root.write("tables/chaos_rates_y14.txt", std::string("[TaxasY14]\nDsRate=1\nlixo\n"));
    EXPECT_FALSE(rig.game.loadChaosRates(path, &error));
    // An error inside the file gives its bare name and the line, whereas a file that is not found
    // is named by its full path.
    EXPECT_EQ(error, "chaos_rates_y14.txt:3: linha sem '='");
    EXPECT_EQ(rig.game.chaosRates, expected);
}

TEST(GameTables, ChaosRecipesReplaceTheBookOnlyWhenAccepted) {
    GameRig rig;
    const std::string path = rig.root.withSlash() + "tables/chaos_recipes_y14.txt";
    std::string error;
    EXPECT_FALSE(rig.game.loadChaosRecipes(path, &error));
    EXPECT_EQ(error, path + ": nao encontrado");
    EXPECT_EQ(rig.game.chaosRecipes.recipes.size(), 3u);  // the built-in steps alone

    rig.root.write("tables/chaos_recipes_y14.txt", std::string("0\n5 -1 80 1000 0 0 \"Asa\"\nend\n"
                                                               "1\n5 1 7 7 0 0 0 0 1 1 \"x\"\nend\n"
                                                               "2\n5 3200 0 1 0 \"r\"\nend\n3\n7 20\nend\n"));
    ASSERT_TRUE(rig.game.loadChaosRecipes(path, &error)) << error;
    // The file's recipe, then the three built-in steps.
    ASSERT_EQ(rig.game.chaosRecipes.recipes.size(), 4u);
    EXPECT_EQ(rig.game.chaosRecipes.recipes[0].name, "Asa");
    EXPECT_EQ(rig.game.chaosRecipes.recipes[1].id, 6);
    // The stack limit for 7 comes from the file's last section. The one for 3127 on the next line
    // is not in the file and belongs to the built-in steps, so the file adds to the limits.
    EXPECT_EQ(rig.game.chaosRecipes.stacks.at(7), 20);
    EXPECT_EQ(rig.game.chaosRecipes.stacks.at(3127), 20);
    EXPECT_TRUE(rig.game.chaosRecipes.loaded);

    rig.root.write("tables/chaos_recipes_y14.txt", std::string("0\n5 -1 80 1000 0 0 \"Asa\"\n9 24 1 0 0 0 \"B\"\nend\n"));
    EXPECT_FALSE(rig.game.loadChaosRecipes(path, &error));
    EXPECT_EQ(error, "chaos_recipes_y14.txt:3: botao de um tipo do 42.17 / Y09");
    EXPECT_EQ(rig.game.chaosRecipes.recipes.size(), 4u);
}

// The three built-in steps are the program's own: a later server's chaos
// machine knows them without a recipes file and with a refused one, as with
// one accepted. The file's own error is still given, and a book accepted
// before a refused file stays as it was.
TEST(GameTables, TheBuiltInChaosStepsStandWithoutAnAcceptedFile) {
    struct Case {
        const char* what;
        const char* file;  // none: no file at all
        bool accepted;
        const char* error;  // after the path's file name; empty: the file was not found
        std::vector<std::string> names;
    };
    const std::vector<std::string> builtins{"Fragmento do Chifre", "Chifre Quebrado", "Chifre de Dezive"};
    std::vector<std::string> withFile{"Asa"};
    withFile.insert(withFile.end(), builtins.begin(), builtins.end());
    // Holds the sections 0, 1 and 2 without a section 3, and is accepted all the same.
    const char* good = "0\n5 -1 80 1000 0 0 \"Asa\"\nend\n1\n5 1 7 7 0 0 0 0 1 1 \"x\"\nend\n2\n5 3200 0 1 0 \"r\"\nend\n";
    const Case cases[] = {
        {"no file", nullptr, false, "", builtins},
        {"refused file", "0\n9 24 1 0 0 0 \"B\"\nend\n", false, "chaos_recipes_y14.txt:2: botao de um tipo do 42.17 / Y09",
         builtins},
        {"accepted file", good, true, "", withFile},
    };
    // Exactly the first step's materials: 20 and 20 in stacks, one jewel.
    const std::map<int32_t, Item> box{{0, Item{.index = 3127, .level = 0, .durability = 20}},
                                      {1, Item{.index = 3128, .level = 0, .durability = 20}},
                                      {2, Item{.index = 399, .level = 0, .durability = 1}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        GameRig rig;
        const std::string path = rig.root.withSlash() + "tables/chaos_recipes_y14.txt";
        if (c.file) rig.root.write("tables/chaos_recipes_y14.txt", std::string(c.file));
        std::string error;
        EXPECT_EQ(rig.game.loadChaosRecipes(path, &error), c.accepted);
        // The error is compared just for the cases that fail. Without a file, the expected text
        // has to be built from the rig's path, which is not known when the table of cases is
        // written.
        if (!c.accepted) EXPECT_EQ(error, c.file ? std::string(c.error) : path + ": nao encontrado");
        std::vector<std::string> names;
        for (const chaos::Recipe& r : rig.game.chaosRecipes.recipes) names.push_back(r.name);
        EXPECT_EQ(names, c.names);
        // The same box must match in all three cases. The match gives a place in the book, 0 with
        // the built-in steps alone and 1 when "Asa" stands before them, so the recipe is checked
        // by name and not by a fixed place.
        const std::optional<chaos::RecipeMatch> match = chaos::matchRecipe(rig.game.chaosRecipes, box);
        ASSERT_TRUE(match.has_value());
        EXPECT_EQ(match->kind, 25);
        EXPECT_EQ(rig.game.chaosRecipes.recipes[static_cast<size_t>(match->recipe)].name, "Fragmento do Chifre");
    }
    // A refused file after an accepted one leaves the accepted book.
    GameRig rig;
    const std::string path = rig.root.withSlash() + "tables/chaos_recipes_y14.txt";
    rig.root.write("tables/chaos_recipes_y14.txt", std::string(good));
    ASSERT_TRUE(rig.game.loadChaosRecipes(path));
    // A section that is opened and not closed by "end" is enough for a refusal.
    rig.root.write("tables/chaos_recipes_y14.txt", std::string("0\n"));
    EXPECT_FALSE(rig.game.loadChaosRecipes(path));
    EXPECT_EQ(rig.game.chaosRecipes.recipes.size(), 4u);
}

// ---- chat macros

TEST(GameTables, MacroFileFillsTheSlotsItHasLinesFor) {
    // The file has three lines for the slots. The 300-byte line is cut to 255, the empty third
    // line empties slot 2, and from slot 3 on there is no line, so "antes" stays.
    GameRig rig;
    rig.game.macros.fill("antes");
    EXPECT_FALSE(rig.game.loadMacros());  // no file set
    rig.game.setMacroFile(rig.root.withSlash() + "Data/Macro.txt");
    EXPECT_FALSE(rig.game.loadMacros());  // not there
    EXPECT_EQ(rig.game.macros[0], "antes");

    rig.root.write("Data/Macro.txt", "ola a todos\n" + std::string(300, 'x') + "\n\n");
    EXPECT_TRUE(rig.game.loadMacros());
    EXPECT_EQ(rig.game.macros[0], "ola a todos");  // a blank stays inside its macro
    EXPECT_EQ(rig.game.macros[1], std::string(255, 'x'));
    EXPECT_EQ(rig.game.macros[2], "");
    for (size_t i = 3; i < rig.game.macros.size(); ++i) EXPECT_EQ(rig.game.macros[i], "antes") << i;

    // Lines ended by CR LF, as a Windows editor saves them: the CR before
    // each feed goes, one inside a line stays, and a 255-byte line keeps all
    // of its bytes.
    rig.root.write("Data/Macro.txt", "ola\r\nbom\rdia\r\n" + std::string(255, 'z') + "\r\n");
    EXPECT_TRUE(rig.game.loadMacros());
    EXPECT_EQ(rig.game.macros[0], "ola");
    EXPECT_EQ(rig.game.macros[1], "bom\rdia");
    EXPECT_EQ(rig.game.macros[2], std::string(255, 'z'));
    EXPECT_EQ(rig.game.macros[3], "antes");

    // A file an editor saved with the UTF-8 mark: the mark goes into no
    // macro (it would be sent to the chat).
    rig.root.write("Data/Macro.txt", "\xEF\xBB\xBFol\xC3\xA1\n");
    EXPECT_TRUE(rig.game.loadMacros());
    EXPECT_EQ(rig.game.macros[0], "ol\xC3\xA1");
}

// A save writes one line for each of the ten slots, and a load reads them back. In slot 2 the
// two-byte character would end at byte 256, so the cut falls before it, at 254. Its text is joined
// from two literals because the f of "fim" is a hex digit and would become part of the escape
// before it.
TEST(GameTables, MacroFileRoundTripsAndCutsLongLinesOnAWholeCharacter) {
    GameRig rig;
    EXPECT_FALSE(rig.game.saveChatMacros());  // no file set: nothing written
    const std::string path = rig.root.withSlash() + "Macro.txt";
    rig.game.setMacroFile(path);
    rig.game.macros[0] = "bom dia a todos";
    rig.game.macros[1] = std::string(300, 'y');
    // 254 bytes then a two-byte character: the character does not fit.
    rig.game.macros[2] = std::string(254, 'a') + "\xC3\xA7" + "fim";
    // The length is given because the literal holds a zero byte, at which a plain conversion would
    // stop: 5 + 1 + 6 = 12. The save ends the macro there, so "antes" is what reaches the file.
    rig.game.macros[3] = std::string("antes\0depois", 12);
    ASSERT_TRUE(rig.game.saveChatMacros());

    std::string bytes;
    ASSERT_EQ(plataforma::readEntireFile(path, bytes), plataforma::ReadResult::Ok);
    // Four filled slots followed by six empty ones, which still get their line feed; without those
    // lines a later load would leave old macros in place.
    EXPECT_EQ(bytes, "bom dia a todos\n" + std::string(255, 'y') + "\n" + std::string(254, 'a') + "\nantes\n" +
                         std::string(6, '\n'));
    // The atomic write's own temporary file ("Macro.txt.tmp.<pid>.<n>") is
    // gone: nothing but the file itself starts with its name.
    for (const auto& entry : std::filesystem::directory_iterator(rig.root.path())) {
        const std::string name = entry.path().filename().string();
        EXPECT_FALSE(name.starts_with("Macro.txt.tmp")) << name;
    }

    // Overwrites the slots first, so that the values checked below can only come from the file.
    // Slot 9 turns empty through the last blank line.
    rig.game.macros.fill("outro");
    ASSERT_TRUE(rig.game.loadMacros());
    EXPECT_EQ(rig.game.macros[0], "bom dia a todos");
    EXPECT_EQ(rig.game.macros[1].size(), 255u);
    EXPECT_EQ(rig.game.macros[2], std::string(254, 'a'));
    EXPECT_EQ(rig.game.macros[3], "antes");
    EXPECT_EQ(rig.game.macros[9], "");

    // A folder in the way: the save fails and says so.
    rig.game.setMacroFile(rig.root.withSlash());
    EXPECT_FALSE(rig.game.saveChatMacros());
}

// The macros typed in a world are saved when that world ends, however it
// ends: a dropped connection (after which the player may quit from the
// failure screen) as much as a return to the character list.
TEST(GameTables, TheMacrosAreSavedWhenTheWorldEnds) {
    struct Case {
        const char* how;
        // A plain function pointer is enough, since the lambdas below capture nothing and get the
        // rig as their argument.
        void (*end)(GameRig&);
    };
    const Case cases[] = {
        {"the connection drops", [](GameRig& rig) { rig.server.last().close(); }},
        {"a return to the character list",
         [](GameRig& rig) {
             // Sets the state of a player who has asked to leave, and then plays the server's
             // answer to that request.
             rig.game.worldLife.leaveRequested = true;
             rig.serverSends(test::leaveAnswerFrame());
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.how);
        GameRig rig;
        const std::string path = rig.root.withSlash() + "Macro.txt";
        rig.game.setMacroFile(path);
        ASSERT_TRUE(rig.enterWorld());
        rig.game.macros[0] = "ate logo";
        rig.steps(2);
        // Changing a macro does not write the file by itself, so a file found later was written by
        // the ending.
        EXPECT_FALSE(std::filesystem::exists(path)) << "nothing ended yet";
        const int32_t resets = rig.game.worldResets;
        c.end(rig);
        rig.steps(3);
        // Exactly one reset for one ending. It is asserted first, because the file is of interest
        // only if the world really ended.
        ASSERT_EQ(rig.game.worldResets, resets + 1);
        std::string bytes;
        ASSERT_EQ(plataforma::readEntireFile(path, bytes), plataforma::ReadResult::Ok);
        // Only the start is compared, as the other slots follow with lines of their own.
        EXPECT_TRUE(bytes.starts_with("ate logo\n")) << bytes;
    }
}

}  // namespace
}  // namespace ovira
