#include "data/text.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace {

using ovira::cp1252ToUtf8;
using ovira::formatString;
using ovira::fromWireText;
using ovira::isValidUtf8;
using ovira::toWireText;
using ovira::utf8ToCp1252;

std::string cp(uint32_t codePoint) {
    std::string out;
    ovira::appendUtf8(out, codePoint);
    return out;
}

TEST(Text, AppendUtf8UsesOneToFourBytes) {
    EXPECT_EQ(cp(0x41), "A");
    EXPECT_EQ(cp(0xE9), "\xC3\xA9");
    EXPECT_EQ(cp(0x20AC), "\xE2\x82\xAC");
    EXPECT_EQ(cp(0x1F600), "\xF0\x9F\x98\x80");
    // Each length's last code point and the next one's first.
    const std::pair<uint32_t, std::string> ends[] = {
        {0x7F, "\x7F"},
        {0x80, "\xC2\x80"},
        {0x7FF, "\xDF\xBF"},
        {0x800, "\xE0\xA0\x80"},
        {0xFFFF, "\xEF\xBF\xBF"},
        {0x10000, "\xF0\x90\x80\x80"},
        {0x10FFFF, "\xF4\x8F\xBF\xBF"},
    };
    for (const auto& [codePoint, bytes] : ends) EXPECT_EQ(cp(codePoint), bytes) << codePoint;
}

TEST(Text, EveryCp1252ByteRoundTrips) {
    const int undefined[] = {0x81, 0x8D, 0x8F, 0x90, 0x9D};
    for (int b = 0; b < 256; ++b) {
        const std::string one(1, static_cast<char>(b));
        const std::string utf8 = cp1252ToUtf8(one);
        bool isUndefined = false;
        for (int u : undefined) isUndefined |= (u == b);
        if (isUndefined) {
            // Kept as the C1 control of the same value, which has no byte back.
            EXPECT_EQ(utf8, cp(static_cast<uint32_t>(b))) << b;
            EXPECT_EQ(utf8ToCp1252(utf8), "?") << b;
        } else {
            EXPECT_EQ(utf8ToCp1252(utf8), one) << b;
        }
    }
}

// The code page's upper control range row by row, each code point written
// out in UTF-8 by hand: a round trip alone cannot see two rows swapped.
TEST(Text, EveryRowOfTheCp1252UpperControlRange) {
    struct Row {
        unsigned char byte;
        const char* utf8;  // nullptr: undefined in the code page
    };
    const Row rows[] = {
        {0x80, "\xE2\x82\xAC"}, {0x81, nullptr},        {0x82, "\xE2\x80\x9A"}, {0x83, "\xC6\x92"},
        {0x84, "\xE2\x80\x9E"}, {0x85, "\xE2\x80\xA6"}, {0x86, "\xE2\x80\xA0"}, {0x87, "\xE2\x80\xA1"},
        {0x88, "\xCB\x86"},     {0x89, "\xE2\x80\xB0"}, {0x8A, "\xC5\xA0"},     {0x8B, "\xE2\x80\xB9"},
        {0x8C, "\xC5\x92"},     {0x8D, nullptr},        {0x8E, "\xC5\xBD"},     {0x8F, nullptr},
        {0x90, nullptr},        {0x91, "\xE2\x80\x98"}, {0x92, "\xE2\x80\x99"}, {0x93, "\xE2\x80\x9C"},
        {0x94, "\xE2\x80\x9D"}, {0x95, "\xE2\x80\xA2"}, {0x96, "\xE2\x80\x93"}, {0x97, "\xE2\x80\x94"},
        {0x98, "\xCB\x9C"},     {0x99, "\xE2\x84\xA2"}, {0x9A, "\xC5\xA1"},     {0x9B, "\xE2\x80\xBA"},
        {0x9C, "\xC5\x93"},     {0x9D, nullptr},        {0x9E, "\xC5\xBE"},     {0x9F, "\xC5\xB8"},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(static_cast<int>(r.byte));
        const std::string one(1, static_cast<char>(r.byte));
        if (r.utf8) {
            EXPECT_EQ(cp1252ToUtf8(one), r.utf8);
            EXPECT_EQ(ovira::data::classicToUtf8(one.data(), 1), r.utf8);
            EXPECT_EQ(utf8ToCp1252(r.utf8), one);
        } else {
            // The wire keeps the C1 control of the same value (two bytes,
            // 0xC2 then the byte itself), which has no byte back; classic
            // data shows the replacement character.
            const std::string control = std::string("\xC2") + one;
            EXPECT_EQ(cp1252ToUtf8(one), control);
            EXPECT_EQ(ovira::data::classicToUtf8(one.data(), 1), "\xEF\xBF\xBD");
            EXPECT_EQ(utf8ToCp1252(control), "?");
        }
    }
}

TEST(Text, WireAndClassicConversionsDifferOnUndefinedBytes) {
    const std::string bytes = "\x80\x81\xE9";
    EXPECT_EQ(cp1252ToUtf8(bytes), cp(0x20AC) + cp(0x81) + cp(0xE9));
    EXPECT_EQ(ovira::data::classicToUtf8(bytes.data(), bytes.size()), cp(0x20AC) + cp(0xFFFD) + cp(0xE9));
}

TEST(Text, Cp1252ToUtf8KeepsZeroBytes) {
    const std::string bytes("a\0b", 3);
    EXPECT_EQ(cp1252ToUtf8(bytes), bytes);
}

TEST(Text, Utf8ToCp1252Table) {
    struct Case {
        std::string in;
        std::string out;
    };
    const Case cases[] = {
        {cp(0x20AC), "\x80"},
        {cp(0x81), "?"},
        {cp(0x4E2D), "?"},
        {"\xE9", "\xE9"},                       // not UTF-8: copied
        {cp(0xFEFF) + "ok", "ok"},              // byte-order mark dropped
        {"a" + cp(0xE7) + "o", "a\xE7o"},
        {cp(0x0178), "\x9F"},
        {"\xC0\xAF", "\xC0\xAF"},               // overlong: copied byte by byte
        {"\xE2\x82", "\xE2\x82"},               // cut short
    };
    for (const auto& c : cases) EXPECT_EQ(utf8ToCp1252(c.in), c.out) << c.in;
}

TEST(Text, IsValidUtf8Table) {
    struct Case {
        std::string text;
        bool valid;
    };
    const Case cases[] = {
        {"", false},
        {"abc", false},
        {"\xC3\xA9", true},
        {"\xC0\xAF", false},
        {"\xED\xA0\x80", false},                // surrogate
        {"\xE0\x9F\xBF", false},                // 3 bytes below U+0800
        {"\xF4\x90\x80\x80", false},            // above U+10FFFF
        {"\xF0\x9F\x98\x80", true},
        {"a\xC3", false},                       // cut short
        {"\xC3\x28", false},                    // bad continuation
        {"\xF5\x80\x80\x80", false},
        {"\xC3\xA9\x7F", true},                 // the last one-byte character
        {"\xC3\xA9\x80", false},                // a continuation byte on its own
    };
    for (const auto& c : cases) EXPECT_EQ(isValidUtf8(c.text), c.valid) << c.text;
}

TEST(Text, WireTextTable) {
    EXPECT_EQ(fromWireText("Ol\xE1"), "Ol\xC3\xA1");
    EXPECT_EQ(fromWireText("Ol\xC3\xA1"), "Ol\xC3\xA1");
    EXPECT_EQ(fromWireText("plain"), "plain");
    EXPECT_EQ(toWireText("Ol\xC3\xA1"), "Ol\xE1");
    EXPECT_EQ(toWireText("Ol\xE1"), "Ol\xE1");
    EXPECT_EQ(toWireText("plain"), "plain");
}

TEST(Text, ClassicFieldStopsAtZero) {
    const char field[10] = {'A', 'b', 'c', 0, 0, 0, 0, 0, 0, 0};
    EXPECT_EQ(ovira::data::classicToUtf8(field, sizeof field), "Abc");
    const char full[3] = {'x', 'y', 'z'};
    EXPECT_EQ(ovira::data::classicToUtf8(full, 2), "xy");
}

TEST(Text, Utf16Table) {
    struct Case {
        std::string bytes;
        std::string out;
    };
    const Case cases[] = {
        {std::string("A\0\xE9\0", 4), "A" + cp(0xE9)},
        {std::string("\x3D\xD8\x00\xDE", 4), cp(0x1F600)},              // surrogate pair
        {std::string("\x3D\xD8" "A\0", 4), cp(0xFFFD) + "A"},           // high without low
        {std::string("\x00\xDE" "B\0", 4), cp(0xFFFD) + "B"},           // low alone
        {std::string("\x3D\xD8", 2), cp(0xFFFD)},                       // high at the end
        {std::string("C\0\0\0D\0", 6), "C"},                             // stops at zero
        {std::string("E\0F", 3), "E"},                                   // odd byte ignored
    };
    for (const auto& c : cases) EXPECT_EQ(ovira::data::utf16ToUtf8(c.bytes.data(), c.bytes.size()), c.out);
}

TEST(Text, FormatString) {
    EXPECT_EQ(formatString("%d chave(s) %s", 3, "ok"), "3 chave(s) ok");
    EXPECT_EQ(formatString("%s", ""), "");
    const std::string longText(5000, 'x');
    EXPECT_EQ(formatString("[%s]", longText.c_str()), "[" + longText + "]");
}

// One filler serves the texts that take a name, a number or a list of
// values; the places differed only in which conversions they read.
TEST(Text, FillPlaceholdersTable) {
    using ovira::Placeholders;
    const Placeholders plain{"sd", "", false};
    const Placeholders widths{"sd", "0123456789", false};
    const Placeholders numbers{"du", "l0123456789", true};
    struct Case {
        std::string format;
        std::vector<std::string> values;
        Placeholders rule;
        std::string expected;
    };
    const Case cases[] = {
        {"combinar %s de %d?", {"Joia", "20"}, plain, "combinar Joia de 20?"},
        {"%d e %d", {"5"}, plain, "5 e %d"},                       // values run out: the rest stays
        {"%s", {"um", "dois"}, plain, "um"},                       // surplus values are dropped
        {"%s e %s", {"a%sb", "c"}, plain, "a%sb e c"},             // an inserted value is not read again
        {"100%", {"x"}, plain, "100%"},
        {"%x %s", {"y"}, plain, "%x y"},
        {"%%s", {"z"}, plain, "%z"},                              // no escape: the second "%" starts the place
        {"%02d:%s", {"7", "b"}, plain, "%02d:7"},                 // a width is no place without `skipped`
        {"%02d:%s %x", {"7", "b", "c"}, widths, "7:b %x"},
        {"N\xC3\xADvel %d, %%, %s %lu", {"5", "6"}, numbers, "N\xC3\xADvel 5, %, %s 6"},
        {"%l9x %%", {"1"}, numbers, "%l9x %"},
        {"%d", {}, numbers, "%d"},
        {"%s: %d", {"Ana", "3"}, ovira::kTextPlaceholder, "Ana: %d"},
        {"%d: %s %d", {"3"}, ovira::kNumberPlaceholder, "3: %s %d"},
        {"%", {"x"}, ovira::kTextPlaceholder, "%"},
        {"", {"x"}, plain, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.format);
        EXPECT_EQ(ovira::fillPlaceholders(c.format, c.values, c.rule), c.expected);
    }
}

}  // namespace
