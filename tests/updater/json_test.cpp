/*
 * Checks the JSON reader by giving json::parse short texts and comparing either the exact error
 * message or the decoded value. parse fills a json::Valor and, when asked, reports the offset
 * where the value ended or an error that closes with a position. Success means that one value was
 * read, so text left after it is for the caller to notice through the end offset. The last test
 * drives json::Analisador directly to show which error is kept.
 */
#include "updater/json.h"

#include <gtest/gtest.h>

#include <string>

namespace json = ovira::client::atualizador::json;

namespace {

std::string repeat(const std::string& s, int n) {
    std::string r;
    for (int i = 0; i < n; ++i) r += s;
    return r;
}

TEST(Json, ErrorMessagesAndPositions) {
    struct Case {
        std::string text;
        std::string error;
    };
    const Case cases[] = {
        {"", "fim inesperado (posição 0)"},
        {"   ", "fim inesperado (posição 3)"},
        {"[", "fim inesperado (posição 1)"},
        {"{\"a\":", "fim inesperado (posição 5)"},
        {"\"abc", "texto sem fim (posição 4)"},
        {"\"ab\\", "texto sem fim (posição 4)"},
        {"[1,]", "valor inválido (posição 3)"},
        {"{\"a\":}", "valor inválido (posição 5)"},
        {"x", "valor inválido (posição 0)"},
        {"  }", "valor inválido (posição 2)"},
        // Literals are matched only while their whole length is there.
        {"t", "valor inválido (posição 0)"},
        {"tru", "valor inválido (posição 0)"},
        {"fals", "valor inválido (posição 0)"},
        {"nul", "valor inválido (posição 0)"},
        {"[tru", "valor inválido (posição 1)"},
        {"{\"a\":1,}", "texto esperado (posição 7)"},
        {"{ 1:2}", "texto esperado (posição 2)"},
        {"{\"a\" 1}", "':' esperado (posição 5)"},
        {"{\"a\":1 2}", "',' ou '}' esperado (posição 7)"},
        {"{\"a\":1", "',' ou '}' esperado (posição 6)"},
        {"[1 2]", "',' ou ']' esperado (posição 3)"},
        {"[1", "',' ou ']' esperado (posição 2)"},
        // \u takes exactly four hexadecimal digits.
        {"\"\\u12\"", "\\u incompleto (posição 3)"},
        {"\"\\u", "\\u incompleto (posição 3)"},
        {"\"\\u12g4\"", "\\u incompleto (posição 3)"},
        {"\"\\u-001\"", "\\u incompleto (posição 3)"},
        {"\"\\u 123\"", "\\u incompleto (posição 3)"},
        {"[\"\\u0041\",\"\\u00\"]", "\\u incompleto (posição 13)"},
        // Depth: the top value is depth 0, a value at depth 33 is refused at
        // the position right after the bracket, colon or comma before it.
        {repeat("[", 34), "aninhado demais (posição 33)"},
        {repeat("[", 33) + " [", "aninhado demais (posição 33)"},
        {repeat("[", 33) + "1", "aninhado demais (posição 33)"},
        {repeat("[", 32) + "1,[", "aninhado demais (posição 35)"},
        {repeat("{\"a\":", 33) + "1" + repeat("}", 33), "aninhado demais (posição 165)"},
    };
    // The depth check comes before blanks are skipped and before the end of the text is noticed:
    // 33 brackets followed by " [" fail at 33, which is the blank itself. Each {"a": takes five
    // bytes, so the refused 1 sits at 33 * 5 = 165.
    for (const auto& c : cases) {
        json::Valor v;
        std::string error;
        EXPECT_FALSE(json::parse(c.text, v, nullptr, &error)) << c.text;
        EXPECT_EQ(error, c.error) << c.text;
    }
}

// Thirty-three nested lists reach depth 32, and the innermost is empty, so no value is read at
// depth 33. The objects each hold a value, so 32 of them already put the 1 at depth 32.
TEST(Json, DepthLimitBoundaryParses) {
    for (const std::string& text : {repeat("[", 33) + repeat("]", 33),
                                     repeat("{\"a\":", 32) + "1" + repeat("}", 32)}) {
        json::Valor v;
        std::string error;
        EXPECT_TRUE(json::parse(text, v, nullptr, &error)) << error;
    }
}

TEST(Json, ValuesAndPositions) {
    json::Valor v;
    size_t end = 0;
    ASSERT_TRUE(json::parse("{}", v, &end));
    EXPECT_EQ(v.tipo, json::Tipo::Objeto);
    EXPECT_TRUE(v.membros.empty());

    // Starting from a fresh value keeps the earlier result from satisfying the next checks.
    v = {};
    ASSERT_TRUE(json::parse("[ ]", v, &end));
    EXPECT_EQ(v.tipo, json::Tipo::Lista);
    EXPECT_TRUE(v.itens.empty());
    EXPECT_EQ(end, 3u);

    v = {};
    ASSERT_TRUE(json::parse("  7 ", v, &end));
    EXPECT_EQ(v.tipo, json::Tipo::Numero);
    EXPECT_EQ(v.texto, "7");
    EXPECT_EQ(v.numero, 7);
    // The two leading blanks are skipped and the one after the 7 is left unread, so the end is 2 +
    // 1 = 3.
    EXPECT_EQ(end, 3u);

    v = {};
    ASSERT_TRUE(json::parse("truex", v, &end));
    EXPECT_EQ(v.tipo, json::Tipo::Booleano);
    EXPECT_TRUE(v.booleano);
    // A literal ends after its own letters. The x behind it is no error here and shows only in the
    // end offset.
    EXPECT_EQ(end, 4u);

    v = {};
    ASSERT_TRUE(json::parse("[false,null,\"x\",-2.5]", v));
    ASSERT_EQ(v.itens.size(), 4u);
    EXPECT_EQ(v.itens[0].tipo, json::Tipo::Booleano);
    EXPECT_FALSE(v.itens[0].booleano);
    EXPECT_EQ(v.itens[1].tipo, json::Tipo::Nulo);
    EXPECT_EQ(v.itens[2].texto, "x");
    EXPECT_EQ(v.itens[3].numero, -2.5);
}

// texto holds the number as written, while numero holds what its leading part converts to: "1.2.3"
// gives 1.2, and "-" gives 0 without failing the parse.
TEST(Json, NumbersKeepTheirSourceText) {
    struct Case {
        const char* text;
        double number;
    };
    const Case cases[] = {{"-", 0}, {"1e3", 1000}, {"1.2.3", 1.2}, {"--1", 0}, {"0.5", 0.5}, {"12e", 12}};
    for (const auto& c : cases) {
        json::Valor v;
        ASSERT_TRUE(json::parse(c.text, v)) << c.text;
        EXPECT_EQ(v.tipo, json::Tipo::Numero);
        EXPECT_EQ(v.texto, c.text);
        EXPECT_DOUBLE_EQ(v.numero, c.number) << c.text;
    }
}

TEST(Json, StringEscapes) {
    struct Case {
        std::string text;
        std::string decoded;
    };
    const Case cases[] = {
        {"\"\\u00e9\"", "\xC3\xA9"},
        {"\"\\u0041\"", "A"},
        {"\"\\u20AC\"", "\xE2\x82\xAC"},
        // The last code point of each length and the first of the next.
        {"\"\\u007F\"", "\x7F"},
        {"\"\\u0080\"", "\xC2\x80"},
        {"\"\\u07FF\"", "\xDF\xBF"},
        {"\"\\u0800\"", "\xE0\xA0\x80"},
        {"\"\\uFFFF\"", "\xEF\xBF\xBF"},
        // Surrogate halves are not combined: each becomes three bytes.
        {"\"\\ud83d\"", "\xED\xA0\xBD"},
        {"\"\\q\\\"\\\\\\/\"", "q\"\\/"},
        {"\"\\b\\f\\n\\r\\t\"", "\b\f\n\r\t"},
        {std::string("\"a\x01\xFF\""), std::string("a\x01\xFF")},
    };
    for (const auto& c : cases) {
        json::Valor v;
        ASSERT_TRUE(json::parse(c.text, v)) << c.text;
        EXPECT_EQ(v.tipo, json::Tipo::Texto);
        EXPECT_EQ(v.texto, c.decoded) << c.text;
    }
}

TEST(Json, RepeatedKeysKeepEveryMemberAndLookupTakesTheFirst) {
    json::Valor v;
    ASSERT_TRUE(json::parse("{\"a\":1,\"a\":2,\"ab\":3}", v));
    ASSERT_EQ(v.membros.size(), 3u);
    // Stops the test on null, because the next line dereferences the result of the same lookup.
    ASSERT_NE(v.membro("a"), nullptr);
    EXPECT_EQ(v.membro("a")->numero, 1);
    EXPECT_EQ(v.membro("ab")->numero, 3);
    EXPECT_EQ(v.membro("b"), nullptr);
    json::Valor array;
    ASSERT_TRUE(json::parse("[1]", array));
    EXPECT_EQ(array.membro("a"), nullptr);
}

TEST(Json, FirstErrorStays) {
    const std::string text = "xyz";
    json::Analisador a(text);
    EXPECT_FALSE(a.falhar("primeiro"));
    // Moving the position would change the message if the second call rewrote it, so the text and
    // the 0 both show that the first error stayed.
    a.pos = 2;
    EXPECT_FALSE(a.falhar("segundo"));
    EXPECT_EQ(a.erro, "primeiro (posição 0)");
}

}  // namespace
