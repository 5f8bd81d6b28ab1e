/*
 * Checks the table of settings and the code that works on one setting value. A hand-written copy
 * of the table is compared record by record with the real one; the other option tests look a
 * record up by key and run it through validity, choice lookup, parsing, formatting and stepping.
 * Those share one value form, an int32_t: a switch, a choice's number, a plain integer or
 * hundredths. Most tests loop over small case tables, so a new rule usually means a new row. The
 * last test maps keys to numbered apply groups, including keys the table does not hold.
 */
#include "config/setting_options.h"

#include <gtest/gtest.h>

#include <climits>

namespace {

using namespace ovira::client;

// One expected record. For choices, min and max bound the position in the list of names, not the
// value: Antiserrilhado has max 3 because it has four names, yet its highest value is 8.
struct Row {
    const char* key;
    SettingKind kind;
    int32_t def;
    // The default that Settings(1) starts from; Settings(0) takes def. Texturas, for example,
    // starts at 2 in one and 1 in the other.
    int32_t defEs;
    int32_t min;
    int32_t max;
    // Empty where the record has no older key. The older key need not be unique: Largura and
    // Altura both carry "tamanho".
    const char* legacy;
    // True where 0 is valid although it lies below min, as with FrameRate (min 5) and EscalaUi
    // (min 50). A record whose min is already 0 leaves this false.
    bool zero;
};

constexpr auto T = SettingKind::Toggle;
constexpr auto C = SettingKind::Choice;
constexpr auto I = SettingKind::Integer;
// Values of this kind are the real number times 100, limits included: RtForca's default 70 reads
// as 0.7 and its range 0 to 100 as 0 to 1.
constexpr auto H = SettingKind::Hundredths;

// The whole table as a player and the older files see it, in order.
const Row kRows[] = {
    {"Largura", I, 1024, 1024, 640, 7680, "tamanho", false},
    {"Altura", I, 768, 768, 480, 4320, "tamanho", false},
    {"Resolution", I, 2, 2, 0, 4, "", false},
    {"WindowMode", T, 1, 1, 0, 1, "", false},
    {"FrameRate", I, 30, 30, 5, 1000, "", true},
    {"VSync", T, 1, 1, 0, 1, "", false},
    {"Texturas", C, 2, 1, 0, 2, "", false},
    {"Qualidade", C, 3, 1, 0, 3, "qualidade", false},
    {"Grama", T, 1, 1, 0, 1, "", false},
    {"Sombras", T, 1, 1, 0, 1, "", false},
    {"BrilhoArmas", C, 0, 1, 0, 1, "brilhoarmas", false},
    {"BrilhoQualidade", C, 2, 1, 0, 2, "brilhoqualidade", false},
    {"BrilhoOutros", C, 0, 0, 0, 1, "brilhooutros", false},
    {"RastroArma", C, 1, 1, 0, 1, "rastroarma", false},
    {"BrilhoArmaduras", C, 1, 1, 0, 1, "brilhoarmaduras", false},
    {"BrilhoAsas", C, 1, 1, 0, 1, "brilhoasas", false},
    {"Bloom", T, 0, 0, 0, 1, "bloom", false},
    {"BloomIntensidade", H, 100, 100, 0, 400, "bloomintensidade", false},
    {"BloomRaio", H, 100, 100, 50, 200, "bloomraio", false},
    {"BloomQualidade", C, 1, 1, 0, 1, "bloomqualidade", false},
    {"DistorcaoCalor", T, 0, 0, 0, 1, "distorcaocalor", false},
    {"Antiserrilhado", C, 0, 0, 0, 3, "antiserrilhado", false},
    {"RayTracing", T, 0, 0, 0, 1, "raytracing", false},
    {"RtSombras", T, 1, 1, 0, 1, "rtsombras", false},
    {"RtOclusao", T, 1, 1, 0, 1, "rtoclusao", false},
    {"RtQualidade", C, 1, 1, 0, 2, "rtqualidade", false},
    {"RtResolucao", C, 0, 0, 0, 1, "rtresolucao", false},
    {"RtForca", H, 70, 70, 0, 100, "rtforca", false},
    {"RtRaioAo", I, 250, 250, 50, 800, "rtraioao", false},
    {"Interface", C, 0, 1, 0, 1, "interface", false},
    {"EscalaUi", H, 0, 0, 50, 300, "escalaui", true},
    {"TripulacaoIntro", T, 1, 1, 0, 1, "tripulacaointro", false},
    {"SoundOnOff", T, 1, 1, 0, 1, "", false},
    {"MusicOnOff", T, 1, 1, 0, 1, "", false},
    {"ToqueMira", T, 1, 1, 0, 1, "", false},
    {"ToqueVibrar", T, 1, 1, 0, 1, "", false},
    {"ToqueCanhoto", T, 0, 0, 0, 1, "", false},
    {"ToqueMarcaAlvo", T, 1, 1, 0, 1, "", false},
    {"ToqueRepetir", T, 1, 1, 0, 1, "", false},
    {"ToqueNomesChao", T, 0, 0, 0, 1, "", false},
    {"Controle", T, 1, 1, 0, 1, "", false},
    {"ControleVibrar", T, 1, 1, 0, 1, "", false},
    {"ControleZonaMorta", I, 20, 20, 5, 50, "", false},
    {"ControleDicas", T, 1, 1, 0, 1, "", false},
    {"ControleRepetir", T, 1, 1, 0, 1, "", false},
    {"TeclaCaca", C, 0, 0, 0, 6, "", false},
    {"ControleA", C, 1, 1, 0, 26, "", false},
    {"ControleB", C, 4, 4, 0, 26, "", false},
    {"ControleX", C, 2, 2, 0, 26, "", false},
    {"ControleY", C, 3, 3, 0, 26, "", false},
    {"ControleLB", C, 17, 17, 0, 26, "", false},
    {"ControleRB", C, 5, 5, 0, 26, "", false},
    {"ControleLT", C, 25, 25, 0, 26, "", false},
    {"ControleRT", C, 6, 6, 0, 26, "", false},
    {"ControleSelect", C, 19, 19, 0, 26, "", false},
    {"ControleStart", C, 18, 18, 0, 26, "", false},
    {"ControleL3", C, 22, 22, 0, 26, "", false},
    {"ControleR3", C, 16, 16, 0, 26, "", false},
    {"ControleCima", C, 12, 12, 0, 26, "", false},
    {"ControleBaixo", C, 14, 14, 0, 26, "", false},
    {"ControleEsquerda", C, 15, 15, 0, 26, "", false},
    {"ControleDireita", C, 13, 13, 0, 26, "", false},
};

// Looks up a record that a test takes for granted. The reference points into the shared table, so
// a test that wants to alter a record has to copy it first.
const SettingOption& opt(const char* key) {
    const SettingOption* o = findSettingOption(key);
    EXPECT_NE(o, nullptr) << key;
    // EXPECT_NE records the failure but does not stop, so a mistyped key still needs a record to
    // return; the first one stands in and avoids a null dereference.
    return o ? *o : settingOptions().front();
}

TEST(SettingOptions, SixtyTwoRecordsInOrderWithDefaultsOfEachProfile) {
    const auto& table = settingOptions();
    // Both sizes are asserted, not just expected, because the loop indexes kRows with the table's
    // length and would read past its end if the table had grown alone.
    ASSERT_EQ(table.size(), 62u);
    ASSERT_EQ(std::size(kRows), 62u);
    for (size_t i = 0; i < table.size(); ++i) {
        const Row& r = kRows[i];
        const SettingOption& o = table[i];
        // Adds the key to each failure below, which would otherwise show only two differing
        // numbers.
        SCOPED_TRACE(r.key);
        EXPECT_EQ(o.key, r.key);
        EXPECT_EQ(o.kind, r.kind);
        EXPECT_EQ(o.defaultValue, r.def);
        EXPECT_EQ(o.defaultValueEs, r.defEs);
        EXPECT_EQ(o.minValue, r.min);
        EXPECT_EQ(o.maxValue, r.max);
        EXPECT_EQ(o.legacyKey, r.legacy);
        EXPECT_EQ(o.zeroAllowed, r.zero);
        // Every position from 0 to maxValue needs a name: TeclaCaca has max 6 and so seven names.
        if (o.kind == SettingKind::Choice) {
            EXPECT_EQ(o.choiceNames.size(), static_cast<size_t>(o.maxValue) + 1);
        }
    }
    EXPECT_EQ(&settingOptions(), &table);  // built once
}

// The order of the names matters as much as their spelling, since a choice without its own value
// list uses the position as its value. Moving a name would give values already saved another
// meaning.
TEST(SettingOptions, ChoiceNamesAndValues) {
    EXPECT_EQ(opt("Qualidade").choiceNames, (std::vector<std::string>{"baixa", "media", "alta", "personalizada"}));
    EXPECT_EQ(opt("BrilhoArmas").choiceNames, (std::vector<std::string>{"4217", "melhorado"}));
    EXPECT_EQ(opt("BrilhoOutros").choiceNames, (std::vector<std::string>{"reduzido", "completo"}));
    EXPECT_EQ(opt("RtResolucao").choiceNames, (std::vector<std::string>{"meia", "cheia"}));
    EXPECT_EQ(opt("Interface").choiceNames, (std::vector<std::string>{"classica", "gotica"}));
    // Here "nenhuma" comes last and has the value 6; in the button actions below it comes first
    // and has the value 0.
    EXPECT_EQ(opt("TeclaCaca").choiceNames,
              (std::vector<std::string>{"home", "end", "insert", "f7", "f8", "f9", "nenhuma"}));
    EXPECT_EQ(opt("Antiserrilhado").choiceNames, (std::vector<std::string>{"0", "2", "4", "8"}));
    // The one choice checked here with separate values: position 3 stands for 8, so position and
    // value must not be mixed up.
    EXPECT_EQ(opt("Antiserrilhado").choiceValues, (std::vector<int32_t>{0, 2, 4, 8}));
    // All 27 actions, numbered 0 to 26 by position. The button defaults in kRows refer to these
    // numbers: ControleLB's 17 is "pegar" and ControleStart's 18 is "menu".
    const std::vector<std::string> actions = {
        "nenhuma", "contexto", "skill1",     "skill2",     "skill3", "skill4", "skill5",     "skill6",    "skill7",
        "skill8",  "skill9",   "skill10",    "pocaoq",     "pocaow", "pocaoe", "trocaralvo", "travaralvo", "pegar",
        "menu",    "inventario", "personagem", "mapa",     "autocaca", "teleporte", "chat",  "modificador", "nomeschao"};
    EXPECT_EQ(opt("ControleDireita").choiceNames, actions);
    EXPECT_TRUE(opt("ControleA").choiceValues.empty());
}

TEST(SettingOptions, FindIsCaseSensitive) {
    EXPECT_EQ(findSettingOption("largura"), nullptr);
    EXPECT_EQ(findSettingOption(""), nullptr);
    ASSERT_NE(findSettingOption("Largura"), nullptr);
    // The result is the table's own record, not a copy.
    EXPECT_EQ(findSettingOption("Largura"), &settingOptions()[0]);
}

// Limits are inclusive, and the zero exception admits 0 alone: FrameRate takes 0 and 5 to 1000,
// but not 4. Choices with a value list are checked against that list, so Antiserrilhado takes 8
// despite its max of 3.
TEST(SettingOptions, Validity) {
    struct Case {
        const char* key;
        int32_t value;
        bool valid;
    };
    const Case cases[] = {
        {"VSync", 0, true},         {"VSync", 1, true},          {"VSync", 2, false},     {"VSync", -1, false},
        {"Texturas", 2, true},      {"Texturas", 3, false},      {"Texturas", -1, false}, {"Antiserrilhado", 4, true},
        {"Antiserrilhado", 3, false}, {"Antiserrilhado", 8, true}, {"FrameRate", 0, true}, {"FrameRate", 4, false},
        {"FrameRate", 1000, true},  {"FrameRate", 1001, false},  {"Largura", 0, false},   {"Largura", 640, true},
        {"EscalaUi", 0, true},      {"EscalaUi", 49, false},     {"BloomRaio", 0, false}, {"BloomIntensidade", 0, true},
    };
    for (const Case& c : cases) EXPECT_EQ(opt(c.key).isValid(c.value), c.valid) << c.key << " " << c.value;
    // A copy, so that the broken kind set next does not reach the shared table and the other
    // tests.
    SettingOption odd = opt("VSync");
    // A number outside the four kinds used above. Each operation has to fall back without harm:
    // not valid, no parse, a step that returns its input (7 stays 7) and empty text.
    odd.kind = static_cast<SettingKind>(9);
    EXPECT_FALSE(odd.isValid(0));
    EXPECT_FALSE(odd.parse("1").has_value());
    EXPECT_EQ(odd.step(7, 1), 7);
    EXPECT_EQ(formatSettingValue(odd, 1), "");
}

// Turns a value into its position in the list, or -1. With the values 0, 2, 4 and 8, the value 8
// is at 3 and the value 3 is nowhere; without a list the value is its own position, if it is in
// range.
TEST(SettingOptions, ChoiceIndex) {
    EXPECT_EQ(opt("Antiserrilhado").choiceIndex(8), 3);
    EXPECT_EQ(opt("Antiserrilhado").choiceIndex(3), -1);
    EXPECT_EQ(opt("Texturas").choiceIndex(2), 2);
    EXPECT_EQ(opt("Texturas").choiceIndex(3), -1);
    EXPECT_EQ(opt("Texturas").choiceIndex(-1), -1);
}

// Marks a row whose parse must fail. It lies below every min in kRows, so it cannot be confused
// with a value that a parse may return.
constexpr int32_t kFails = INT32_MIN;

TEST(SettingOptions, ParseEveryKind) {
    struct Case {
        const char* key;
        const char* text;
        int32_t expected;  // kFails: the parse fails
    };
    // Hundredths are scaled and rounded before the limits are checked: "0.005" gives 0.5 and
    // rounds to 1, "-0.001" rounds to 0 and passes, "2.01" gives 201 and exceeds BloomRaio's 200.
    // A number such as "1e12" has to be refused before it is narrowed to 32 bits. "21474836.47"
    // just fits as INT32_MAX but is far over 400. For EscalaUi, "auto" means 0, while "0,49" gives
    // 49, which is under 50 and not allowed.
    const Case cases[] = {
        // Toggles: words, accents folded only in lower case, blanks trimmed.
        {"VSync", "1", 1},
        {"VSync", " Ligado ", 1},
        {"VSync", "ligada", 1},
        {"VSync", "SIM", 1},
        {"VSync", "true", 1},
        {"VSync", "0", 0},
        {"VSync", "desligado", 0},
        {"VSync", "Desligada", 0},
        {"VSync", "N\xC3\xA3o", 0},
        {"VSync", "N\xC3\x83O", kFails},
        {"VSync", "FALSE", 0},
        {"VSync", "nenhuma", 0},
        {"VSync", "2", kFails},
        {"VSync", "yes", kFails},
        {"VSync", "   ", kFails},
        {"VSync", "", kFails},
        // Choices: names, their folded forms, older words.
        {"Qualidade", " M\xC3\xA9" "dia ", 1},
        {"Qualidade", "personalizada", 3},
        {"Texturas", "ALTA", 2},
        {"Texturas", "altas", kFails},
        {"Antiserrilhado", "2", 2},
        {"Antiserrilhado", "8", 8},
        {"Antiserrilhado", "3", kFails},
        {"BrilhoArmas", "original", 0},
        {"BrilhoArmas", "Melhorado", 1},
        {"RastroArma", "original", 0},
        {"BrilhoArmaduras", "original", 0},
        {"BrilhoAsas", "original", 0},
        {"BrilhoQualidade", "original", kFails},
        {"Interface", "original", 0},
        {"Interface", "4217", 0},
        {"Interface", "G\xC3\xB3tica", 1},
        {"Interface", "cl\xC3\xA1ssica", 0},
        {"TeclaCaca", "F7", 3},
        {"ControleA", "skill10", 11},
        {"ControleA", "nomeschao", 26},
        // Integers: the whole text, within limits (or 0 where allowed).
        {"FrameRate", "0", 0},
        {"FrameRate", "3", kFails},
        {"FrameRate", "30abc", kFails},
        {"FrameRate", " +60 ", 60},
        {"FrameRate", "+-60", kFails},
        {"FrameRate", "-5", kFails},
        {"FrameRate", "1000", 1000},
        {"FrameRate", "1001", kFails},
        {"Largura", "99999999999", kFails},
        {"Largura", "1.5", kFails},
        {"RtRaioAo", "800", 800},
        // Hundredths: commas or points, rounding half away from zero.
        {"BloomRaio", "1,5", 150},
        {"BloomRaio", "1.5", 150},
        {"BloomRaio", "2", 200},
        {"BloomRaio", "2.01", kFails},
        {"BloomRaio", ".5", 50},
        {"BloomRaio", "5e-1", 50},
        {"BloomRaio", "1.", 100},
        {"RtForca", "0.005", 1},
        {"RtForca", "0,004", 0},
        {"RtForca", "-0.001", 0},
        {"RtForca", "+0.7", 70},
        {"BloomIntensidade", "4.01", kFails},
        {"BloomIntensidade", "4", 400},
        {"BloomIntensidade", "1e12", kFails},
        {"BloomIntensidade", "-1e12", kFails},
        {"BloomIntensidade", "1e400", kFails},
        {"BloomIntensidade", "21474836.47", kFails},
        {"BloomIntensidade", "nan", kFails},
        {"BloomIntensidade", "inf", kFails},
        {"BloomIntensidade", "1,5,0", kFails},
        {"BloomIntensidade", "0x10", kFails},
        {"BloomIntensidade", "1e", kFails},
        {"BloomIntensidade", "e5", kFails},
        {"BloomIntensidade", ".", kFails},
        {"EscalaUi", "auto", 0},
        {"EscalaUi", " AUTO ", 0},
        {"EscalaUi", "0", 0},
        {"EscalaUi", "1e12", kFails},
        {"EscalaUi", "0,49", kFails},
        {"EscalaUi", "3", 300},
        {"BloomRaio", "auto", kFails},
    };
    for (const Case& c : cases) {
        const auto value = opt(c.key).parse(c.text);
        if (c.expected == kFails) {
            EXPECT_FALSE(value.has_value()) << c.key << " '" << c.text << "' gave " << value.value_or(0);
        } else {
            // Asserted so that the next line does not read an empty optional; a failure here also
            // ends the test, and later rows do not run.
            ASSERT_TRUE(value.has_value()) << c.key << " '" << c.text << "'";
            EXPECT_EQ(*value, c.expected) << c.key << " '" << c.text << "'";
        }
    }
}

// Formatting does not check numeric limits: BloomRaio 250 gives "2.5" although its max is 200. A
// choice value without a name gives empty text instead. Trailing zeros of hundredths are dropped,
// so 70 becomes "0.7" and 400 becomes "4". INT32_MIN is there because its magnitude does not fit
// in an int32_t, so plain negation would overflow.
TEST(SettingOptions, FormatEveryKind) {
    struct Case {
        const char* key;
        int32_t value;
        const char* text;
    };
    const Case cases[] = {
        {"VSync", 0, "0"},
        {"VSync", 1, "1"},
        {"VSync", 7, "1"},
        {"Texturas", 1, "media"},
        {"Texturas", 3, ""},
        {"Antiserrilhado", 4, "4"},
        {"Antiserrilhado", 3, ""},
        {"TeclaCaca", 6, "nenhuma"},
        {"Largura", 1280, "1280"},
        {"Largura", -3, "-3"},
        {"BloomIntensidade", 400, "4"},
        {"BloomIntensidade", 100, "1"},
        {"RtForca", 70, "0.7"},
        {"BloomRaio", 250, "2.5"},
        {"BloomRaio", 105, "1.05"},
        {"RtForca", 0, "0"},
        {"RtForca", 1, "0.01"},
        {"RtForca", -150, "-1.5"},
        {"RtForca", INT32_MIN, "-21474836.48"},
    };
    for (const Case& c : cases) EXPECT_EQ(formatSettingValue(opt(c.key), c.value), c.text) << c.key << " " << c.value;
}

// A toggle flips, with any nonzero value counting as on. A choice moves one place by the sign of
// delta, whatever its size: Texturas 1 with delta 5 gives 2, not (1 + 5) % 3 = 0. Numbers add the
// delta and stop at the limits, but where 0 is allowed it sits between max and min: EscalaUi goes
// from 300 to 0, then to 50. The last two rows need a sum wider than 32 bits.
TEST(SettingOptions, StepEveryKind) {
    struct Case {
        const char* key;
        int32_t value;
        int32_t delta;
        int32_t expected;
    };
    const Case cases[] = {
        {"VSync", 0, 1, 1},
        {"VSync", 1, -1, 0},
        {"VSync", 5, 1, 0},
        // Choices wrap both ways; an unknown value counts as the first.
        {"Texturas", 2, 1, 0},
        {"Texturas", 0, -1, 2},
        {"Texturas", 1, 5, 2},
        {"Texturas", 9, 1, 1},
        {"TeclaCaca", 6, 1, 0},
        {"TeclaCaca", 0, -1, 6},
        {"Antiserrilhado", 8, 1, 0},
        {"Antiserrilhado", 0, -1, 8},
        {"Antiserrilhado", 2, 1, 4},
        {"Antiserrilhado", 3, 1, 2},
        // Numbers stop at their limits, or pass through 0 where it is allowed.
        {"FrameRate", 0, 1, 5},
        {"FrameRate", 0, -1, 1000},
        {"FrameRate", 1000, 1, 0},
        {"FrameRate", 5, -1, 0},
        {"FrameRate", 6, -1, 5},
        {"FrameRate", 999, 1, 1000},
        {"FrameRate", 30, 10, 40},
        {"RtRaioAo", 800, 1, 800},
        {"RtRaioAo", 50, -10, 50},
        {"RtRaioAo", 250, 50, 300},
        {"EscalaUi", 0, 10, 50},
        {"EscalaUi", 300, 10, 0},
        {"BloomRaio", 195, 10, 200},
        {"Largura", INT32_MAX, INT32_MAX, 7680},
        {"Largura", INT32_MIN, INT32_MIN, 640},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(opt(c.key).step(c.value, c.delta), c.expected) << c.key << " " << c.value << " " << c.delta;
    }
}

// Group 0 means that no group matches. Matching is case-sensitive and partly by prefix: "Toque" is
// no key of the table yet lands in 10, while "XToque" gives 0 because the prefix must start the
// key. "#caca:alcance" is in 13, but "#caca" alone is not.
TEST(SettingGroupTest, KeysFallIntoTheirGroups) {
    struct Case {
        const char* key;
        int group;
    } cases[] = {
        {"Largura", 1}, {"WindowMode", 1}, {"FrameRate", 2}, {"VSync", 2}, {"Antiserrilhado", 3},
        {"RtRaioAo", 4}, {"BrilhoAsas", 5}, {"Grama", 6}, {"Sombras", 6}, {"Texturas", 7},
        {"TripulacaoIntro", 8}, {"#volume", 9}, {"MusicOnOff", 9}, {"EscalaUi", 10}, {"ToqueNomesChao", 10},
        {"Toque", 10}, {"ControleA", 11}, {"Controle", 11}, {"#limitacao", 12}, {"#caca:alcance", 13},
        {"#caca", 0}, {"largura", 0}, {"Qualidade", 0}, {"", 0}, {"XToque", 0},
        // Every other key of a group the renderer or the shell applies: one
        // left out would change nothing until the next start.
        {"Altura", 1}, {"Bloom", 3}, {"BloomIntensidade", 3}, {"BloomRaio", 3}, {"BloomQualidade", 3},
        {"DistorcaoCalor", 3}, {"RayTracing", 4}, {"RtSombras", 4}, {"RtOclusao", 4}, {"RtQualidade", 4},
        {"RtResolucao", 4}, {"RtForca", 4}, {"BrilhoArmas", 5}, {"BrilhoQualidade", 5}, {"BrilhoOutros", 5},
        {"RastroArma", 5}, {"BrilhoArmaduras", 5}, {"Interface", 8}, {"SoundOnOff", 9}, {"#auto-ataque", 12},
        {"#sussurro", 12}, {"#ajuda", 12},
    };
    for (const Case& c : cases) EXPECT_EQ(settingApplyGroup(c.key), c.group) << c.key;
}

}  // namespace
