// The set-options tip's lines: titles before each set's options, spacers,
// and the colour of an option by its code and class mark.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <utility>
#include <vector>

#include "ui/widgets/itemtip_sets.h"

namespace {

using ovira::calc::SetBonus;
using ovira::calc::SetBonusLine;
using ovira::client::itemtip::Line;

std::string echo(int number, const std::string& fallback) { return "#" + std::to_string(number) + fallback; }

TEST(SetOptionsTipLines, TitlesSpacersAndColours) {
    EXPECT_TRUE(ovira::client::itemtip::setOptionLines(SetBonus{}, echo).empty());

    SetBonus view;
    view.sets = {{"Alvorada", 0, 0, 3}, {"Brasa", 1, 0, 2}};
    view.lines[0] = {{0, 0, 5}, {1, 0, 6}, {170, 1, 7}};
    view.lines[1] = {{166, 0, 8}, {7, 0, 9}};
    const std::vector<Line> lines = ovira::client::itemtip::setOptionLines(view, echo);
    struct Want {
        std::string text;
        int kind;
        bool bold;
    };
    const std::vector<Want> want = {
        {"\n", 0, false},          {"\n", 0, false},         {"\n", 0, false},
        {"Alvorada #1089Set", 3, true},
        {"#950+5", 1, false},      {"#951+6", 1, false},     {"", 1, false},  // 170 names no option
        {"\n", 0, false},          {"Brasa #1089Set", 3, true},
        {"", 2, false},            {"#632+9", 1, false},
    };
    ASSERT_EQ(lines.size(), want.size());
    for (size_t i = 0; i < want.size(); ++i) {
        EXPECT_EQ(lines[i].text, want[i].text) << i;
        EXPECT_EQ(lines[i].kind, want[i].kind) << i;
        EXPECT_EQ(lines[i].bold, want[i].bold) << i;
    }
}

// Three sets. Alvorada: two pieces give strength 10 and defence 5, three
// agility 15, four the whole set (vitality 20). Brasa: two pieces give
// energy 6 and attack rate 11 (255 in a record's count byte would mark it
// empty). Cinza: two pieces give vitality 12 and command 13. Items 100-103
// are Alvorada pieces, 110, 111 Brasa and 140, 141 Cinza pieces of the
// first kind; 130, 131 Alvorada, 120, 121 Brasa and 150, 151 Cinza pieces
// of the second.
ovira::calc::SetTable threeSets() {
    std::vector<ovira::data::SetOptionRecord> records(4);
    for (auto& r : records) {
        r.bytes.fill(0);
        for (size_t i = 32; i <= 43; ++i) r.bytes[i] = 255;
        r.bytes[56] = r.bytes[57] = 255;
        for (size_t i = 61; i <= 65; ++i) r.bytes[i] = 255;
        r.bytes[60] = 255;
        for (size_t i = 71; i <= 75; ++i) r.bytes[i] = 1;
    }
    records[1].name = "Alvorada";
    auto& dawn = records[1].bytes;
    dawn[32] = 0, dawn[44] = 10, dawn[33] = 10, dawn[45] = 5;
    dawn[34] = 1, dawn[46] = 15;
    dawn[60] = 5;
    dawn[61] = 3, dawn[66] = 20;
    records[2].name = "Brasa";
    auto& ember = records[2].bytes;
    ember[32] = 2, ember[44] = 6, ember[33] = 9, ember[45] = 11;
    ember[60] = 6;  // a whole set of five pieces, with no options of its own
    records[3].name = "Cinza";
    auto& ash = records[3].bytes;
    ash[32] = 3, ash[44] = 12, ash[33] = 4, ash[45] = 13;
    ash[60] = 6;
    std::vector<uint8_t> types(512 * 4, 0);
    for (const int index : {100, 101, 102, 103}) types[static_cast<size_t>(index) * 4] = 1;
    for (const int index : {110, 111}) types[static_cast<size_t>(index) * 4] = 2;
    for (const int index : {140, 141}) types[static_cast<size_t>(index) * 4] = 3;
    for (const int index : {150, 151}) types[static_cast<size_t>(index) * 4 + 1] = 3;
    for (const int index : {130, 131}) types[static_cast<size_t>(index) * 4 + 1] = 1;
    for (const int index : {120, 121}) types[static_cast<size_t>(index) * 4 + 1] = 2;
    ovira::calc::SetTable table;
    table.fill(types, records);
    return table;
}

// What the hero wears, through the set rules' two passes, and what both
// tips make of it: the set-options tip's titles and options in order (its
// three leading spacers and the spacers before titles left out), and the
// active marks of each worn set's options in a piece's own tooltip. A
// second set of one tier follows the first in that tier's list; its title
// stands right before its own first option, and its piece shows the
// options the hero has as active; so with three sets worn, every one of
// them under its own title.
TEST(SetOptionsTipLines, TheSetBonusTheTipAndAPiecesListAgree) {
    const ovira::calc::SetTable table = threeSets();
    struct Piece {
        int32_t index;
        int32_t setByte;
        std::vector<bool> active;
    };
    struct Case {
        const char* what;
        std::map<int32_t, std::pair<int32_t, int32_t>> worn;  // slot -> index, set byte
        std::vector<std::string> tip;
        std::vector<Piece> pieces;
    };
    const std::vector<bool> dawnTwo = {true, true, false, false};
    const std::vector<bool> emberTwo = {true, true};
    const std::vector<bool> ashTwo = {true, true};
    const Case cases[] = {
        {"two sets of the first kind",
         {{0, {110, 1}}, {1, {111, 1}}, {2, {100, 1}}, {3, {101, 1}}},
         {"Brasa #1089Set", "#952+6", "#958+11", "Alvorada #1089Set", "#950+10", "#959+5"},
         {{100, 1, dawnTwo}, {110, 1, emberTwo}}},
        {"two sets of the second kind",
         {{0, {120, 2}}, {1, {121, 2}}, {2, {130, 2}}, {3, {131, 2}}},
         {"Brasa #1089Set", "#952+6", "#958+11", "Alvorada #1089Set", "#950+10", "#959+5"},
         {{130, 2, dawnTwo}, {120, 2, emberTwo}}},
        {"one set of the second kind", {{2, {130, 2}}, {3, {131, 2}}},
         {"Alvorada #1089Set", "#950+10", "#959+5"}, {{130, 2, dawnTwo}}},
        {"one set of each kind",
         {{0, {100, 1}}, {1, {101, 1}}, {2, {120, 2}}, {3, {121, 2}}},
         {"Alvorada #1089Set", "#950+10", "#959+5", "Brasa #1089Set", "#952+6", "#958+11"},
         {{100, 1, dawnTwo}, {120, 2, emberTwo}}},
        {"a whole set second in its kind",
         {{0, {110, 1}}, {1, {111, 1}}, {2, {100, 1}}, {3, {101, 1}}, {4, {102, 1}}, {5, {103, 1}}},
         {"Brasa #1089Set", "#952+6", "#958+11", "Alvorada #1089Set", "#950+10", "#959+5", "#951+15", "#953+20"},
         {{100, 1, {true, true, true, true}}, {110, 1, emberTwo}}},
        {"one set of the first kind and two of the second",
         {{0, {100, 1}}, {1, {101, 1}}, {2, {120, 2}}, {3, {121, 2}}, {4, {150, 2}}, {5, {151, 2}}},
         {"Alvorada #1089Set", "#950+10", "#959+5", "Brasa #1089Set", "#952+6", "#958+11", "Cinza #1089Set",
          "#953+12", "#954+13"},
         {{100, 1, dawnTwo}, {120, 2, emberTwo}, {150, 2, ashTwo}}},
        {"two sets of the first kind and one of the second",
         {{0, {110, 1}}, {1, {111, 1}}, {2, {100, 1}}, {3, {101, 1}}, {4, {150, 2}}, {5, {151, 2}}},
         {"Brasa #1089Set", "#952+6", "#958+11", "Alvorada #1089Set", "#950+10", "#959+5", "Cinza #1089Set",
          "#953+12", "#954+13"},
         {{100, 1, dawnTwo}, {110, 1, emberTwo}, {150, 2, ashTwo}}},
        {"three sets of the first kind",
         {{0, {110, 1}}, {1, {111, 1}}, {2, {100, 1}}, {3, {101, 1}}, {4, {140, 1}}, {5, {141, 1}}},
         {"Brasa #1089Set", "#952+6", "#958+11", "Alvorada #1089Set", "#950+10", "#959+5", "Cinza #1089Set",
          "#953+12", "#954+13"},
         {{100, 1, dawnTwo}, {110, 1, emberTwo}, {140, 1, ashTwo}}},
    };
    for (const Case& c : cases) {
        ovira::calc::Equipment hero;
        hero.cls = 1;
        hero.strength = hero.agility = hero.energy = hero.vitality = 100;
        for (const auto& [slot, item] : c.worn) {
            auto& info = hero.slots[static_cast<size_t>(slot)];
            info.index = item.first;
            info.ancient = item.second;
            info.durability = 30;
        }
        const SetBonus view = ovira::calc::setStats(hero, table);
        std::vector<std::string> tip;
        const std::vector<Line> lines = ovira::client::itemtip::setOptionLines(view, echo);
        for (size_t i = 3; i < lines.size(); ++i) {
            if (lines[i].text != "\n") tip.push_back(lines[i].text);
        }
        EXPECT_EQ(tip, c.tip) << c.what;
        for (const Piece& p : c.pieces) {
            std::vector<bool> active;
            for (const auto& option : ovira::client::itemtip::itemSetLines(table, p.index, p.setByte, view))
                active.push_back(option.active);
            EXPECT_EQ(active, p.active) << c.what << ": item " << p.index;
        }
    }
}

TEST(SetOptionsTipLines, TextNumbersOfTheOptionTypes) {
    const int table[][2] = {{0, 950}, {6, 956}, {7, 632}, {8, 957}, {20, 969}, {21, 970},
                            {22, 984}, {23, 983}, {24, 971}, {35, 982}, {36, -1}, {-1, -1}};
    for (const auto& [type, number] : table) EXPECT_EQ(ovira::client::itemtip::setOptionTextId(type), number) << type;
}

}  // namespace
