/*
 * Feeds small texts to the gate and move-destination readers and checks what is kept, refused or
 * cleared. Both readers drop a line that does not parse and go on with the next; a read that
 * accepts no line fails and leaves its output empty. Gates are placed at the index they carry,
 * while destinations are appended in file order. The scanner for quoted names is also tested
 * alone, because its position argument links one call to the next.
 */
#include <gtest/gtest.h>

#include "data/gates_y14.h"

namespace ovira::data {
namespace {

TEST(GateText, LinesNumbersAndRefusals) {
    const std::string text =
        "// gates of the later edition\n"
        "0 1 2 10 11 12 13 5 0 20\n"
        "1 0 2 10 11 12 13 5 0 20 99 extra\r\n"
        "2 1 2 10 11 12 13 5 0\n"            // nine numbers: refused
        "3 1 -2 10 11 12 13 5 0 20\n"        // negative: refused
        "4 1 2 10 11 12 13 5 0 4294967296\n" // too large: refused
        "65536 1 2 10 11 12 13 5 0 20\n"     // index too large: refused
        "   \t\r\n"
        "7 1 3 1 1 2 2 0 0 4294967295 // a comment\n"
        "7 1 9 9 9 9 9 9 9 9\n"              // repeated: ignored, not refused
        "\n";
    std::vector<GateDef> gates(3);
    // Starts at 99 so that the 4 below shows the call sets the count and does not add to it.
    size_t refused = 99;
    const LoadResult r = readGateText(text, gates, &refused);
    ASSERT_TRUE(r.ok) << r.error;
    EXPECT_EQ(refused, 4u);
    // The size is the highest accepted index plus one, 7 + 1; the refused line with index 65536
    // does not stretch the table.
    ASSERT_EQ(gates.size(), 8u);
    EXPECT_EQ(gates[0].flag, 1);
    EXPECT_EQ(gates[0].map, 2);
    EXPECT_EQ(gates[0].level, 20);
    EXPECT_EQ(gates[1].x1, 10);
    EXPECT_EQ(gates[1].target, 5);
    // Rows 2 to 4 were refused and 5 and 6 are absent from the text, yet their slots exist, zeroed
    // and carrying their own row number.
    for (int i = 2; i <= 6; ++i) {
        EXPECT_EQ(gates[static_cast<size_t>(i)].row, i);
        EXPECT_EQ(gates[static_cast<size_t>(i)].flag, 0);
        EXPECT_EQ(gates[static_cast<size_t>(i)].map, 0);
    }
    EXPECT_EQ(gates[7].row, 7);
    EXPECT_EQ(gates[7].map, 3);
    EXPECT_EQ(gates[7].level, -1);  // 4294967295 kept in 32 bits
}

TEST(GateText, HighIndexGrowsTheTable) {
    std::string text;
    for (int i = 0; i < 10; ++i) text += std::to_string(i) + " 1 0 0 0 1 1 0 0 0\n";
    text += "100 1 0 0 0 1 1 0 0 0\n";
    std::vector<GateDef> gates;
    // The refusal count is optional: null is accepted for it.
    ASSERT_TRUE(readGateText(text, gates, nullptr).ok);
    ASSERT_EQ(gates.size(), 101u);
    // Indexes 10 to 99 have no line; the gap is filled with flag 0 so that position and index stay
    // equal.
    for (size_t i = 10; i < 100; ++i) EXPECT_EQ(gates[i].flag, 0) << i;
    EXPECT_EQ(gates[100].flag, 1);
}

TEST(GateText, NothingReadIsAnError) {
    // Empty text, a comment alone, too few numbers and no number at all end the same way, and the
    // two gates put in beforehand must be gone.
    for (const std::string text : {"", "// only a comment\n", "1 2 3\n", "x\n"}) {
        std::vector<GateDef> gates(2);
        size_t refused = 0;
        const LoadResult r = readGateText(text, gates, &refused);
        EXPECT_FALSE(r.ok);
        EXPECT_EQ(r.error, "gate.txt: nenhum portão");
        EXPECT_TRUE(gates.empty());
    }
}

TEST(MoveReqText, DestinationsKeepFileOrderAndSwapCostAndLevel) {
    // Just the lines with index 12 and 3 are kept. Index 0, a letter before the index, an unclosed
    // quote, a negative level, a missing third number and a commented-out line each lose their
    // line without failing the read.
    const std::string text =
        "// index \"name\" \"second\" cost level third\n"
        "12 \"Vermilha\" \"Vermilha // centro\" 2000 10 1\r\n"
        "  3\t\"Orvas\" \"Orvas\" 500 5 0 // comment after\n"
        "0 \"Zero\" \"Zero\" 1 1 1\n"
        "x1 \"Letra\" \"Letra\" 1 1 1\n"
        "4 \"Sem segundo\n"
        "5 \"A\" \"B\" 1 -2 3\n"
        "6 \"A\" \"B\" 1 2\n"
        "// 7 \"Comentado\" \"C\" 1 1 1\n";
    MoveTable table;
    table.header = 77;
    const LoadResult r = readMoveReqText(text, table);
    ASSERT_TRUE(r.ok) << r.error;
    // The 77 set above is replaced by the number of destinations kept.
    EXPECT_EQ(table.header, 2u);
    ASSERT_EQ(table.destinations.size(), 2u);
    const MoveDest& a = table.destinations[0];
    EXPECT_EQ(a.index, 12);
    EXPECT_EQ(a.name, "Vermilha");
    // Slashes between quotes belong to the name; outside them they open a comment.
    EXPECT_EQ(a.secondName, "Vermilha // centro");
    EXPECT_EQ(a.cost, 2000);
    EXPECT_EQ(a.requiredLevel, 10);
    EXPECT_EQ(a.third, 1);
    EXPECT_EQ(table.destinations[1].index, 3);
    EXPECT_EQ(table.destinations[1].name, "Orvas");
}

// Costs and levels are unsigned numbers up to 4294967295: above 2147483647
// they stay large, as the table wrote them.
TEST(MoveReqText, NumbersAboveTheSignedRangeStayLarge) {
    MoveTable table;
    ASSERT_TRUE(readMoveReqText("1 \"Cara\" \"Cara\" 4294967295 1 0\n"
                                "2 \"Alta\" \"Alta\" 0 3000000000 2147483648\n"
                                "3 \"Demais\" \"Demais\" 4294967296 1 0\n",
                                table)
                    .ok);
    // 4294967296 is one past the unsigned 32-bit limit, so the third line is dropped, not clamped.
    ASSERT_EQ(table.destinations.size(), 2u);
    EXPECT_EQ(table.destinations[0].cost, 4294967295u);
    EXPECT_EQ(table.destinations[1].requiredLevel, 3000000000u);
    EXPECT_EQ(table.destinations[1].third, 2147483648u);
    std::vector<GateDef> gates;
    ASSERT_TRUE(readGateText("1 1 0 10 10 12 12 2 0 3000000000\n", gates, nullptr).ok);
    EXPECT_EQ(gates.at(1).level, 3000000000u);
}

TEST(MoveReqText, Cp1252AndUtf8GiveTheSameNames) {
    // An accented letter takes two bytes in UTF-8 and one in CP1252 (C3 A7 against E7); the reader
    // accepts either and hands out UTF-8.
    const std::string utf8 = "1 \"Ara\xC3\xA7\xC3\xA1\" \"Cora\xC3\xA7\xC3\xA3o\" 10 20 0\n";
    const std::string cp1252 = "1 \"Ara\xE7\xE1\" \"Cora\xE7\xE3o\" 10 20 0\n";
    MoveTable a;
    MoveTable b;
    ASSERT_TRUE(readMoveReqText(utf8, a).ok);
    ASSERT_TRUE(readMoveReqText(cp1252, b).ok);
    EXPECT_EQ(a.destinations.at(0).name, "Ara\xC3\xA7\xC3\xA1");
    EXPECT_EQ(b.destinations.at(0).name, a.destinations.at(0).name);
    EXPECT_EQ(b.destinations.at(0).secondName, a.destinations.at(0).secondName);
}

TEST(MoveReqText, NothingReadIsAnError) {
    MoveTable table;
    table.destinations.resize(3);
    const LoadResult r = readMoveReqText("0 \"a\" \"b\" 1 1 1\n", table);
    EXPECT_FALSE(r.ok);
    EXPECT_EQ(r.error, "movereq: nenhum destino");
    EXPECT_TRUE(table.destinations.empty());
    EXPECT_EQ(table.header, 0u);
}

TEST(MoveReqText, TakeQuoted) {
    std::string text;
    size_t pos = 0;
    ASSERT_TRUE(takeQuoted("1 \"ab\" \"\"", pos, text));
    EXPECT_EQ(text, "ab");
    // The scan passes over the opening quote at 2 and stops just after the closing one at 5, ready
    // for the next call. That call finds an empty name, which still counts as a success.
    EXPECT_EQ(pos, 6u);
    ASSERT_TRUE(takeQuoted("1 \"ab\" \"\"", pos, text));
    EXPECT_EQ(text, "");
    EXPECT_FALSE(takeQuoted("1 \"ab\" \"\"", pos, text));
    pos = 0;
    EXPECT_FALSE(takeQuoted("\"open", pos, text));
    pos = 0;
    EXPECT_FALSE(takeQuoted("none", pos, text));
}

}  // namespace
}  // namespace ovira::data
