// The set-options tip's lines: titles before each set's options, spacers,
// and the colour of an option by its code and class mark.
#include <gtest/gtest.h>

#include <string>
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
    view.names = {"Alvorada", "Brasa"};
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

TEST(SetOptionsTipLines, TextNumbersOfTheOptionTypes) {
    const int table[][2] = {{0, 950}, {6, 956}, {7, 632}, {8, 957}, {20, 969}, {21, 970},
                            {22, 984}, {23, 983}, {24, 971}, {35, 982}, {36, -1}, {-1, -1}};
    for (const auto& [type, number] : table) EXPECT_EQ(ovira::client::itemtip::setOptionTextId(type), number) << type;
}

}  // namespace
