/*
 * Checks the hunt settings in their two forms: the text of the settings file, read by
 * parseHuntConfig and written by formatHuntConfig, and the panel, whose rows each own a numbered
 * slot in HuntPanelValues. A successful parse replaces the whole record, starting from the
 * defaults, and a failed one leaves it untouched. The panel tests find slots by row name, fill the
 * values from a config, and write them back with applyTo. Keys are held as character codes, so the
 * key '0' differs from 0, which means no key.
 */
#include "config/hunt_config.h"
#include "config/hunt_panel_table.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

using namespace ovira::client;

TEST(HuntConfig, EmptyTextGivesDefaults) {
    HuntConfig c;
    // Set away from the default, so the 6 below shows that parsing resets fields the text does not
    // name.
    c.alcance = 2;
    ASSERT_TRUE(parseHuntConfig("", c));
    EXPECT_EQ(c.alcance, 6);
    EXPECT_FALSE(c.enabled);
    EXPECT_DOUBLE_EQ(c.manualPause, 3.0);
}

TEST(HuntConfig, DefaultsFormatAndParseBack) {
    const HuntConfig defaults;
    const std::string text = formatHuntConfig(defaults);
    // The line feeds on both sides make each search match a whole line, so a value after the
    // equals sign would fail it.
    EXPECT_NE(text.find("\nBuffs=\n"), std::string::npos);
    EXPECT_NE(text.find("\nSkill1=\n"), std::string::npos);
    EXPECT_NE(text.find("\nSkill2=\n"), std::string::npos);
    EXPECT_NE(text.find("\nSkillBasica=0\n"), std::string::npos);
    EXPECT_NE(text.find("\nJoystick=fixo\n"), std::string::npos);
    EXPECT_NE(text.find("\nSkills=arco\n"), std::string::npos);
    EXPECT_NE(text.find("\nBuffIntervalo=60\n"), std::string::npos);
    EXPECT_NE(text.find("\nVoltarSegundos=10\n"), std::string::npos);
    EXPECT_EQ(text.find('\r'), std::string::npos);
    // 40 lines, the last ends with a line feed.
    EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 40);
    HuntConfig back;
    back.alcance = 1;
    ASSERT_TRUE(parseHuntConfig(text, back));
    // Comparing the two texts covers every written field at once, without naming them.
    EXPECT_EQ(formatHuntConfig(back), text);
}

TEST(HuntConfig, ValuesRoundTrip) {
    HuntConfig c;
    c.alcance = 8;
    c.skillRules[0] = {'3', true, 2, 1.5};
    c.buffs = {'1', '2'};
    c.voltarSegundos = 7.5;
    c.coletaNomes = {"Pedra", "Asa"};
    c.joystick = 2;
    c.skillsLayout = 0;
    c.toqueOpacidade = 40;
    HuntConfig back;
    ASSERT_TRUE(parseHuntConfig(formatHuntConfig(c), back));
    EXPECT_EQ(back.alcance, 8);
    EXPECT_EQ(back.skillRules[0].key, '3');
    EXPECT_TRUE(back.skillRules[0].condicao);
    EXPECT_DOUBLE_EQ(back.skillRules[0].atraso, 1.5);
    EXPECT_EQ(back.buffs, (std::vector<int32_t>{'1', '2'}));
    EXPECT_EQ(back.coletaNomes, (std::vector<std::string>{"Pedra", "Asa"}));
    EXPECT_EQ(back.joystick, 2);
    EXPECT_EQ(back.skillsLayout, 0);
    // Decimals are written with a comma, which is also what the parser reads back.
    EXPECT_NE(formatHuntConfig(c).find("VoltarSegundos=7,5\n"), std::string::npos);
}

TEST(HuntConfig, LinesTable) {
    struct Case {
        std::string text;
        bool ok;
        std::string error;
    };
    const Case cases[] = {
        {"ALCANCE = 7 # coment\xC3\xA1rio", true, ""},
        {"Alcance=9", false, "caca.ini linha 1: valor inv\xC3\xA1lido para alcance: 9"},
        {"# a\n\nAlcance", false, "caca.ini linha 3: falta '='"},
        {"Skill3Condicao=alcance", false, "caca.ini linha 1: chave desconhecida skill3condicao"},
        {"Skill1Modo=1", false, "caca.ini linha 1: chave desconhecida skill1modo"},
        {"Buffs=1,x", false, "caca.ini linha 1: tecla de buff inv\xC3\xA1lida: x"},
        {"BuffIntervalo=2,5", false, "caca.ini linha 1: valor inv\xC3\xA1lido para buffintervalo: 2,5"},
        {"AutoPocao=yes", false, "caca.ini linha 1: valor inv\xC3\xA1lido para autopocao: yes"},
        {"AutoPocaoHP=5x", false, "caca.ini linha 1: valor inv\xC3\xA1lido para autopocaohp: 5x"},
        {"Alcance=", false, "caca.ini linha 1: valor inv\xC3\xA1lido para alcance: "},
    };
    for (const auto& c : cases) {
        HuntConfig config;
        // Differs from the default of 6 as well as from the values in the rows, so a reset or a
        // half-finished parse would show.
        config.alcance = 3;
        std::string error;
        EXPECT_EQ(parseHuntConfig(c.text, config, &error), c.ok) << c.text;
        EXPECT_EQ(error, c.error) << c.text;
        if (!c.ok) {
            EXPECT_EQ(config.alcance, 3) << "untouched on failure";
        }
    }
}

// Lists are trimmed, and empty entries and the word nenhuma are skipped, so the four buff entries
// leave two keys. Skill1=0 means the key '0', stored as its character code 48, while
// SkillBasica=Normal is stored as plain 0.
TEST(HuntConfig, ValueRules) {
    HuntConfig c;
    ASSERT_TRUE(parseHuntConfig("Buffs=1, 2 ,nenhuma,\nSkillBasica=Normal\nSkill1=0\nVoltarSegundos=7,5\n"
                                "AutoPocao=N\xC3\xA3o\nColetaNomes= Pedra ; ;Asa\nJoystick=Flutuante\nSkill2Minimo=-0",
                                c));
    EXPECT_EQ(c.buffs, (std::vector<int32_t>{'1', '2'}));
    EXPECT_EQ(c.skillBasica, 0);
    EXPECT_EQ(c.skillRules[0].key, '0');
    EXPECT_DOUBLE_EQ(c.voltarSegundos, 7.5);
    EXPECT_FALSE(c.autoPocao);
    EXPECT_EQ(c.coletaNomes, (std::vector<std::string>{"Pedra", "Asa"}));
    EXPECT_EQ(c.joystick, 1);
    // Parses into the record that was just filled, and the new values must replace the old.
    ASSERT_TRUE(parseHuntConfig("SkillBasica=3\nAutoPocao=desligado", c));
    EXPECT_EQ(c.skillBasica, '3');
    // A fraction gets a comma and no trailing zeros; a whole number gets no comma at all.
    EXPECT_EQ(huntDecimalText(0.25), "0,25");
    EXPECT_EQ(huntDecimalText(0), "0");
    EXPECT_EQ(huntDecimalText(60), "60");
}

}  // namespace

namespace {

using namespace ovira::client;

// The whole text of a record with every kind of value, line by line as the
// settings file lays it out.
TEST(HuntConfig, WritesEveryLineInItsPlace) {
    HuntConfig c;
    c.alcance = 7;
    c.ataqueDistante = true;
    c.alcanceSkill = 4;
    c.skillBasica = '2';
    // This is the second rule, so it fills the Skill2 lines: key '0', the condition alcance for
    // false, a minimum of 3 and a delay written as 0,25.
    c.skillRules[1] = {'0', false, 3, 0.25};
    // The 0 in the middle stands for an empty place and is left out, giving Buffs=5,6.
    c.buffs = {'5', 0, '6'};
    c.buffIntervalo = 90.5;
    c.voltarInicio = false;
    c.autoPocao = true;
    c.autoPocaoHp = 45;
    c.coleta = true;
    c.coletaAlcance = 3;
    c.coletaTudo = true;
    c.coletaZen = false;
    c.coletaNivel = 9;
    c.coletaNomes = {"Pedra", "Asa Leve"};
    c.joystick = 7;  // out of range: written as the first
    c.toqueOpacidade = 60;
    c.skillsLayout = 0;
    // Fields not set above appear with their defaults, such as VoltarSegundos=10 and
    // AutoPocaoMP=30, so changing a default also changes this text.
    const std::string expected =
        "# caca.ini - gravado pelo painel Ajustes do ovira (docs/jogador/caca.md); pode editar \xC3\xA0 m\xC3\xA3o\n"
        "\n"
        "[Caca]\n"
        "Alcance=7\n"
        "AtaqueDistante=1\n"
        "AlcanceSkill=4\n"
        "SkillBasica=2\n"
        "Skill1=\n"
        "Skill1Condicao=alcance\n"
        "Skill1Minimo=0\n"
        "Skill1Atraso=0\n"
        "Skill2=0\n"
        "Skill2Condicao=alcance\n"
        "Skill2Minimo=3\n"
        "Skill2Atraso=0,25\n"
        "Buffs=5,6\n"
        "BuffIntervalo=90,5\n"
        "VoltarInicio=0\n"
        "VoltarSegundos=10\n"
        "\n"
        "[Pocao]\n"
        "AutoPocao=1\n"
        "AutoPocaoHP=45\n"
        "AutoPocaoMP=30\n"
        "\n"
        "[Coleta]\n"
        "Coleta=1\n"
        "ColetaAlcance=3\n"
        "ColetaTudo=1\n"
        "ColetaZen=0\n"
        "ColetaJoias=1\n"
        "ColetaExcelentes=1\n"
        "ColetaAncient=1\n"
        "ColetaNivel=9\n"
        "ColetaNomes=Pedra;Asa Leve\n"
        "\n"
        "[Toque]\n"
        "Joystick=fixo\n"
        "ToqueOpacidade=60\n"
        "Skills=colunas\n";
    EXPECT_EQ(formatHuntConfig(c), expected);
    HuntConfig back;
    ASSERT_TRUE(parseHuntConfig(expected, back));
    EXPECT_EQ(back.skillRules[1].key, '0');
    EXPECT_EQ(back.buffs, (std::vector<int32_t>{'5', '6'}));
    EXPECT_EQ(back.joystick, 0);
    // The empty buff and joystick 7 do not survive writing. The record is first brought to what
    // the file can hold, so that both sides can match.
    c.buffs = {'5', '6'};
    c.joystick = 0;
    EXPECT_EQ(formatHuntConfig(back), formatHuntConfig(c));
}

}  // namespace

// The panel's key slots: '1'..'9' are 1..9, '0' is 10 and every other key 0,
// each end with its neighbour outside; the basic skill takes '1'..'9' only.
TEST(HuntPanelTable, KeySlotsAndBasicSkillAtTheirLimits) {
    const size_t buff1 = static_cast<size_t>(findHuntPanelRow("Buff1")->slot);
    const size_t basic = static_cast<size_t>(findHuntPanelRow("SkillBasica")->slot);
    struct Case {
        // '/' and ':' are the characters just before '0' and just after '9', so they catch a range
        // check that is off by one.
        int32_t key, buffSlot, basicSlot;
    } cases[] = {{'0', 10, 0}, {'1', 1, 1}, {'9', 9, 9}, {'/', 0, 0}, {':', 0, 0}, {'a', 0, 0}};
    for (const Case& c : cases) {
        HuntConfig config;
        config.buffs = {c.key};
        config.skillBasica = c.key;
        const HuntPanelValues v = huntPanelValuesFromConfig(config, 0, 50);
        EXPECT_EQ(v[buff1], c.buffSlot) << c.key;
        EXPECT_EQ(v[basic], c.basicSlot) << c.key;
        // And back: a slot gives its key, the empty slot no key at all.
        HuntConfig back;
        v.applyTo(back);
        // The trip back is not exact for every key: '0' has slot 10 as a buff and returns as '0',
        // but as basic skill it falls to slot 0 and comes back as no key.
        EXPECT_EQ(back.buffs, c.buffSlot ? std::vector<int32_t>{c.key} : std::vector<int32_t>{}) << c.key;
        EXPECT_EQ(back.skillBasica, c.basicSlot ? c.key : 0) << c.key;
    }
}

// Every row of the panel, each field, in display order: key, kind, slot,
// limits and step, suffix, choices, page, touch-only mark and parent.
TEST(HuntPanelTable, EveryRowOfThePanel) {
    // All rows are joined into one text, so a missing, extra or moved row fails as surely as a
    // wrong field. The AutoPocaoHP line reads as kind 1, slot 1, 0 to 95 in steps of 5, suffix "
    // %", no choices, page 0, under AutoPocao.
    std::string got;
    for (const HuntPanelRow& r : huntPanelRows()) {
        got += r.key + " " + std::to_string(r.kind) + " " + std::to_string(r.slot) + " " + std::to_string(r.min) +
               ".." + std::to_string(r.max) + "/" + std::to_string(r.step) + " [" + r.suffix + "] {";
        for (size_t i = 0; i < r.choices.size(); ++i) got += (i ? "," : "") + r.choices[i];
        got += "} " + std::to_string(r.page) + (r.touchOnly ? " toque" : "") + (r.parent.empty() ? "" : " <" + r.parent) +
               "\n";
    }
    // Display order is not slot order: ColetaTudo has slot 10 but stands before ColetaZen with
    // slot 6. In rows with choices the upper limit is the index of the last one, so Skill1 with
    // its eleven choices ends at 10. Adding a choice means raising the limit with it.
    EXPECT_EQ(got,
              "AutoPocao 0 0 0..1/1 [] {} 0\n"
              "AutoPocaoHP 1 1 0..95/5 [ %] {} 0 <AutoPocao\n"
              "AutoPocaoMP 1 2 0..95/5 [ %] {} 0 <AutoPocao\n"
              "Alcance 1 3 1..8/1 [] {} 0\n"
              "VoltarInicio 0 4 0..1/1 [] {} 0\n"
              "Coleta 0 5 0..1/1 [] {} 0\n"
              "ColetaTudo 0 10 0..1/1 [] {} 0 <Coleta\n"
              "ColetaZen 0 6 0..1/1 [] {} 0 <Coleta\n"
              "ColetaJoias 0 7 0..1/1 [] {} 0 <Coleta\n"
              "ColetaExcelentes 0 8 0..1/1 [] {} 0 <Coleta\n"
              "ColetaAncient 0 9 0..1/1 [] {} 0 <Coleta\n"
              "Joystick 2 11 0..2/1 [] {Fixo,Flutuante,Desligado} 0 toque\n"
              "ToqueOpacidade 1 12 30..100/10 [ %] {} 0 toque\n"
              "Skills 2 13 0..1/1 [] {Colunas 1..0,Arco} 0 toque\n"
              "SkillBasica 2 14 0..9/1 [] {Ataque normal,1,2,3,4,5,6,7,8,9} 1\n"
              "Skill1 2 15 0..10/1 [] {Nenhuma,1,2,3,4,5,6,7,8,9,0} 1\n"
              "Skill1Condicao 2 16 0..1/1 [] {Monstros no alcance,Monstros me atacando} 1 <Skill1\n"
              "Skill1Minimo 1 17 0..5/1 [] {} 1 <Skill1\n"
              "Skill1Atraso 1 18 0..60/1 [ s] {} 1 <Skill1\n"
              "Skill2 2 19 0..10/1 [] {Nenhuma,1,2,3,4,5,6,7,8,9,0} 1\n"
              "Skill2Condicao 2 20 0..1/1 [] {Monstros no alcance,Monstros me atacando} 1 <Skill2\n"
              "Skill2Minimo 1 21 0..5/1 [] {} 1 <Skill2\n"
              "Skill2Atraso 1 22 0..60/1 [ s] {} 1 <Skill2\n"
              "Buff1 2 23 0..10/1 [] {Nenhuma,1,2,3,4,5,6,7,8,9,0} 1\n"
              "Buff2 2 24 0..10/1 [] {Nenhuma,1,2,3,4,5,6,7,8,9,0} 1\n"
              "BuffIntervalo 1 25 10..600/10 [ s] {} 1\n");
}

// The touch opacity and the buff interval reach the panel inside their
// limits, each end on both sides.
TEST(HuntPanelTable, OpacityAndBuffIntervalAreKeptInTheirLimits) {
    const size_t opacity = static_cast<size_t>(findHuntPanelRow("ToqueOpacidade")->slot);
    const size_t interval = static_cast<size_t>(findHuntPanelRow("BuffIntervalo")->slot);
    struct Case {
        int32_t given, shown;
    };
    for (const Case c : {Case{29, 30}, Case{30, 30}, Case{70, 70}, Case{100, 100}, Case{101, 100}}) {
        // The opacity comes from the third argument here and not from the config, which stays at
        // its defaults.
        EXPECT_EQ(huntPanelValuesFromConfig(HuntConfig{}, 0, c.given)[opacity], c.shown) << c.given;
    }
    for (const Case c : {Case{9, 10}, Case{10, 10}, Case{300, 300}, Case{600, 600}, Case{601, 600}}) {
        HuntConfig config;
        config.buffIntervalo = c.given;
        // Values outside are moved to the nearest limit: 9 seconds shows as 10 and 601 as 600.
        EXPECT_EQ(huntPanelValuesFromConfig(config, 0, 50)[interval], c.shown) << c.given;
    }
}

// Each slot the panel writes back lands in its own field: neighbouring slots
// given different values show a field read from the slot beside its own.
TEST(HuntPanelTable, NeighbouringSlotsLandInTheirOwnFields) {
    // The braces set every slot to zero. The four filled below are slots 11 to 14, side by side,
    // each with its own value, so reading one place off gives a wrong number.
    HuntPanelValues v{};
    v[static_cast<size_t>(findHuntPanelRow("ToqueOpacidade")->slot)] = 70;
    v[static_cast<size_t>(findHuntPanelRow("Skills")->slot)] = 1;
    v[static_cast<size_t>(findHuntPanelRow("SkillBasica")->slot)] = 4;
    v[static_cast<size_t>(findHuntPanelRow("Joystick")->slot)] = 2;
    HuntConfig config;
    // Starts at the other layout, so the 1 checked below can only have come from the panel.
    config.skillsLayout = 0;
    v.applyTo(config);
    EXPECT_EQ(config.toqueOpacidade, 70);
    EXPECT_EQ(config.skillsLayout, 1);
    EXPECT_EQ(config.skillBasica, '4');
    EXPECT_EQ(config.joystick, 2);
}
