#include "input/hunt_panel.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using namespace ovira::client;

const HuntPanelRow& row(const char* key) {
    const HuntPanelRow* found = findHuntPanelRow(key);
    EXPECT_NE(found, nullptr) << key;
    return *found;
}

size_t indexOf(const char* key) { return static_cast<size_t>(&row(key) - huntPanelRows().data()); }

TEST(HuntPanelTable, RowsInOrderWithTheirSlotsLimitsAndPages) {
    const std::vector<HuntPanelRow>& rows = huntPanelRows();
    ASSERT_EQ(rows.size(), 26u);
    const char* keys[] = {"AutoPocao", "AutoPocaoHP", "AutoPocaoMP", "Alcance", "VoltarInicio", "Coleta",
                          "ColetaTudo", "ColetaZen", "ColetaJoias", "ColetaExcelentes", "ColetaAncient", "Joystick",
                          "ToqueOpacidade", "Skills", "SkillBasica", "Skill1", "Skill1Condicao", "Skill1Minimo",
                          "Skill1Atraso", "Skill2", "Skill2Condicao", "Skill2Minimo", "Skill2Atraso", "Buff1",
                          "Buff2", "BuffIntervalo"};
    const int32_t slots[] = {0, 1, 2, 3, 4, 5, 10, 6, 7, 8, 9, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20, 21, 22, 23, 24, 25};
    for (size_t i = 0; i < rows.size(); ++i) {
        EXPECT_EQ(rows[i].key, keys[i]);
        EXPECT_EQ(rows[i].slot, slots[i]) << keys[i];
        EXPECT_EQ(rows[i].page, i < 14 ? 0 : 1) << keys[i];
        EXPECT_EQ(rows[i].touchOnly, i >= 11 && i <= 13) << keys[i];
    }
    EXPECT_EQ(row("Skill1Condicao").label, "  Condi\xC3\xA7\xC3\xA3o 1");
    EXPECT_EQ(row("Skill2Atraso").parent, "Skill2");
    EXPECT_EQ(row("ColetaZen").parent, "Coleta");
    EXPECT_EQ(row("Skill1").choices.size(), 11u);
    EXPECT_EQ(row("Skill1").choices.back(), "0");
    EXPECT_EQ(row("Skill1").max, 10);
    EXPECT_EQ(row("SkillBasica").choices.front(), "Ataque normal");
    EXPECT_EQ(row("BuffIntervalo").min, 10);
    EXPECT_EQ(row("BuffIntervalo").step, 10);
    EXPECT_EQ(findHuntPanelRow("alcance"), nullptr);
    EXPECT_EQ(findHuntPanelRow("Alcance"), &rows[3]);
}

TEST(HuntPanelTable, ValueTexts) {
    struct Case {
        const char* key;
        int32_t value;
        const char* text;
    };
    const std::vector<Case> cases = {
        {"AutoPocaoHP", 0, "Nunca"},  {"AutoPocaoHP", 45, "45 %"},    {"Alcance", 0, "0"},
        {"Joystick", 7, "Desligado"}, {"Joystick", -3, "Fixo"},       {"AutoPocao", 1, "Ligado"},
        {"Coleta", 0, "Desligado"},   {"Skill1Atraso", 0, "0 s"},     {"Buff1", 10, "0"},
        {"Buff2", 0, "Nenhuma"},      {"ToqueOpacidade", 30, "30 %"},
    };
    for (const Case& c : cases) EXPECT_EQ(huntRowValueText(row(c.key), c.value), c.text) << c.key << " " << c.value;
}

TEST(HuntPanelTable, ValuesComeFromTheSettingsAndGoBack) {
    HuntConfig config;
    config.autoPocao = true;
    config.autoPocaoHp = 35;
    config.skillBasica = '4';
    config.skillRules[0] = HuntSkillRule{'0', true, 3, 600.0};
    config.skillRules[1] = HuntSkillRule{'7', false, 0, 2.9};
    config.buffs = {'3', '5', '7'};
    config.buffIntervalo = 4000;
    config.coletaNivel = 9;  // no slot: kept
    const HuntPanelValues values = huntPanelValuesFromConfig(config, 5, 10);
    EXPECT_EQ(values[0], 1);
    EXPECT_EQ(values[1], 35);
    EXPECT_EQ(values[11], 2);    // the joystick clamped
    EXPECT_EQ(values[12], 30);   // the opacity clamped
    EXPECT_EQ(values[14], 4);
    EXPECT_EQ(values[15], 10);   // the key '0'
    EXPECT_EQ(values[16], 1);
    EXPECT_EQ(values[18], 600);  // no clamp on a rule's delay
    EXPECT_EQ(values[22], 2);    // truncated
    EXPECT_EQ(values[23], 3);
    EXPECT_EQ(values[24], 5);
    EXPECT_EQ(values[25], 600);

    HuntConfig back;
    back.coletaNivel = 9;
    values.applyTo(back);
    EXPECT_TRUE(back.autoPocao);
    EXPECT_EQ(back.autoPocaoHp, 35);
    EXPECT_EQ(back.skillBasica, '4');
    EXPECT_EQ(back.skillRules[0].key, '0');
    EXPECT_TRUE(back.skillRules[0].condicao);
    EXPECT_EQ(back.skillRules[0].minimo, 3);
    EXPECT_EQ(back.skillRules[1].key, '7');
    EXPECT_EQ(back.buffs, (std::vector<int32_t>{'3', '5'}));  // the two the panel shows
    EXPECT_EQ(back.joystick, 2);
    EXPECT_EQ(back.toqueOpacidade, 30);
    EXPECT_EQ(back.coletaNivel, 9);

    // Zero slots give no key at all; of the buffs only the third, which the
    // panel never showed, is left.
    HuntPanelValues none;
    HuntConfig cleared = config;
    none.applyTo(cleared);
    EXPECT_EQ(cleared.skillBasica, 0);
    EXPECT_EQ(cleared.skillRules[0].key, 0);
    EXPECT_EQ(cleared.buffs, std::vector<int32_t>{'7'});
}

// Lays the panel out at 1280x720 and taps the centre of a rectangle.
struct PanelRig {
    TouchHuntPanel panel;
    PanelRig() {
        panel.layout(1280, 720, 1.0f);
        panel.open = true;
    }
    static float cx(const PanelRect& r) { return r.x + r.w / 2; }
    static float cy(const PanelRect& r) { return r.y + r.h / 2; }
    bool tapValue(const char* key) {
        const size_t i = indexOf(key);
        return panel.tap(cx(panel.valueRects[i]), cy(panel.valueRects[i]));
    }
    bool tapMinus(const char* key) {
        const size_t i = indexOf(key);
        return panel.tap(cx(panel.minusRects[i]), cy(panel.minusRects[i]));
    }
    int32_t value(const char* key) { return panel.values[static_cast<size_t>(row(key).slot)]; }
    void set(const char* key, int32_t v) { panel.values[static_cast<size_t>(row(key).slot)] = v; }
};

// Settings set by hand that the slots hold only clamped, truncated or cut
// short: a tap on one row of the panel writes that row's field and leaves
// them as they were; a tap on their own row writes its value.
// One step of a number row, both panels': within the range up and down;
// from a value set by hand beyond either end only back toward the range,
// never away from the sign of the step.
TEST(HuntPanelTable, ANumberStepsTowardItsRangeOnly) {
    struct Case {
        int32_t value, min, max, step;
        int direction;
        int32_t next;
    };
    const Case cases[] = {
        {30, 0, 60, 1, 1, 31},   {30, 0, 60, 1, -1, 29},
        {60, 0, 60, 1, 1, 60},   {60, 0, 60, 1, -1, 59},  // the top: plus stays
        {0, 0, 60, 1, -1, 0},    {0, 0, 60, 1, 1, 1},     // the bottom: minus stays
        {120, 0, 60, 1, 1, 120}, {120, 0, 60, 1, -1, 60}, // above the row
        {61, 0, 60, 1, 1, 61},   {61, 0, 60, 1, -1, 60},
        {5, 10, 600, 10, -1, 5}, {5, 10, 600, 10, 1, 15}, // below the row
        {93, 0, 95, 5, 1, 95},   {3, 0, 95, 5, -1, 0},    // a step larger than what is left
        {40, 0, 95, 0, 1, 41},                            // a step below 1 counts 1
    };
    for (const Case& c : cases) {
        EXPECT_EQ(steppedHuntNumber(c.value, c.min, c.max, c.step, c.direction), c.next)
            << c.value << " in " << c.min << ".." << c.max << " step " << c.step << " dir " << c.direction;
    }
}

TEST(TouchHuntPanelTest, ATapKeepsTheHandSetValuesOfTheOtherRows) {
    HuntConfig hand;
    hand.buffIntervalo = 3600;
    hand.buffs = {'1', '2', '3'};
    hand.skillRules[0] = HuntSkillRule{'4', false, 2, 2.5};
    hand.skillRules[1] = HuntSkillRule{'5', true, 1, 0.5};
    struct Case {
        const char* key;
        bool page2, minus;
        double interval, delay1;
        std::vector<int32_t> buffs;
        bool potion;
    };
    const Case cases[] = {
        {"AutoPocao", false, false, 3600, 2.5, {'1', '2', '3'}, true},
        {"Alcance", false, false, 3600, 2.5, {'1', '2', '3'}, false},
        {"BuffIntervalo", true, true, 590, 2.5, {'1', '2', '3'}, false},
        {"Skill1Atraso", true, false, 3600, 3, {'1', '2', '3'}, false},
        {"Buff2", true, false, 3600, 2.5, {'1', '3', '3'}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        PanelRig rig;
        HuntConfig config = hand;
        rig.panel.values = huntPanelValuesFromConfig(config, config.joystick, config.toqueOpacidade);
        if (c.page2) rig.panel.tap(PanelRig::cx(rig.panel.pageRect), PanelRig::cy(rig.panel.pageRect));
        ASSERT_TRUE(c.minus ? rig.tapMinus(c.key) : rig.tapValue(c.key));
        ASSERT_TRUE(rig.panel.changed);
        rig.panel.values.applyTo(config);
        EXPECT_EQ(config.buffIntervalo, c.interval);
        EXPECT_EQ(config.skillRules[0].atraso, c.delay1);
        EXPECT_EQ(config.skillRules[1].atraso, 0.5);
        EXPECT_EQ(config.buffs, c.buffs);
        EXPECT_EQ(config.autoPocao, c.potion);
    }
}

TEST(TouchHuntPanelTest, LayoutPlacesTwoColumnsOfTheCurrentPage) {
    PanelRig rig;
    const TouchHuntPanel& p = rig.panel;
    // 14 rows on the first page: 7 a column; 48-pixel rows at scale 1.
    EXPECT_FLOAT_EQ(p.rowHeight, 48);
    EXPECT_FLOAT_EQ(p.panelRect.h, 7 * 48 + 48 + 24);
    EXPECT_FLOAT_EQ(p.panelRect.w, 2 * 420 + 24);
    EXPECT_FLOAT_EQ(p.panelRect.x, (1280 - 864) / 2.0f);
    EXPECT_FLOAT_EQ(p.closeRect.x, p.panelRect.x + p.panelRect.w - 48);
    EXPECT_FLOAT_EQ(p.pageRect.w, 4 * 48);
    EXPECT_FLOAT_EQ(p.rowRects[7].x, p.panelRect.x + 8 + 428);  // row 8 opens the second column
    EXPECT_FLOAT_EQ(p.rowRects[7].y, p.panelRect.y + 48);
    const float b = 0.8f * 48;
    EXPECT_FLOAT_EQ(p.minusRects[1].x, p.rowRects[1].x + 420 - 3.2f * b);
    EXPECT_FLOAT_EQ(p.valueRects[1].x, p.rowRects[1].x + 420 - b);
    EXPECT_FLOAT_EQ(p.valueRects[0].w, 3.2f * b);
    EXPECT_EQ(p.rowRects[14].w, 0);  // the second page's rows have no place yet

    // A short window squeezes the rows to 92 % of its height.
    TouchHuntPanel small;
    small.layout(800, 300, 1.0f);
    EXPECT_FLOAT_EQ(small.panelRect.h, 0.92f * 300);
    EXPECT_NEAR(small.rowHeight, 0.92f * 300 / 408.0f * 48, 1e-3);
    EXPECT_FLOAT_EQ(small.panelRect.w, 2 * 0.44f * 800 + 24);
}

TEST(TouchHuntPanelTest, TapsToggleCycleAndStepWithinTheLimits) {
    PanelRig rig;
    EXPECT_TRUE(rig.tapValue("AutoPocao"));
    EXPECT_EQ(rig.value("AutoPocao"), 1);
    EXPECT_TRUE(rig.panel.changed);

    rig.panel.changed = false;
    rig.set("Joystick", 2);
    rig.tapValue("Joystick");
    EXPECT_EQ(rig.value("Joystick"), 0);
    rig.set("ToqueOpacidade", 30);
    rig.panel.changed = false;
    rig.tapMinus("ToqueOpacidade");
    EXPECT_EQ(rig.value("ToqueOpacidade"), 30);
    EXPECT_FALSE(rig.panel.changed);
    rig.set("AutoPocaoHP", 95);
    rig.tapValue("AutoPocaoHP");
    EXPECT_EQ(rig.value("AutoPocaoHP"), 95);
    EXPECT_FALSE(rig.panel.changed);
    rig.tapMinus("AutoPocaoHP");
    EXPECT_EQ(rig.value("AutoPocaoHP"), 90);
    EXPECT_TRUE(rig.panel.changed);
    // A press on the row beside its buttons changes nothing but is taken.
    const size_t hp = indexOf("AutoPocaoHP");
    rig.panel.changed = false;
    EXPECT_TRUE(rig.panel.tap(rig.panel.rowRects[hp].x + 5, PanelRig::cy(rig.panel.rowRects[hp])));
    EXPECT_EQ(rig.value("AutoPocaoHP"), 90);
    EXPECT_FALSE(rig.panel.changed);

    // The second page: its rows take taps, the first page's do not.
    const PanelRect firstRow = rig.panel.rowRects[0];
    EXPECT_TRUE(rig.panel.tap(PanelRig::cx(rig.panel.pageRect), PanelRig::cy(rig.panel.pageRect)));
    EXPECT_EQ(rig.panel.page, 1);
    EXPECT_EQ(rig.panel.rowRects[0].w, 0);
    rig.set("Skill1", 10);
    rig.tapValue("Skill1");
    EXPECT_EQ(rig.value("Skill1"), 0);
    // A 600 s delay read from the settings: plus leaves it (a "+" that made
    // it 60 would lower it), minus brings it down to the row's 60.
    rig.set("Skill1Atraso", 600);
    rig.panel.changed = false;
    rig.tapValue("Skill1Atraso");
    EXPECT_EQ(rig.value("Skill1Atraso"), 600);
    EXPECT_FALSE(rig.panel.changed);
    rig.tapMinus("Skill1Atraso");
    EXPECT_EQ(rig.value("Skill1Atraso"), 60);
    EXPECT_EQ(rig.panel.valueText(indexOf("Skill1Atraso")), "60 s");
    const int32_t before = rig.value("AutoPocao");
    rig.panel.tap(PanelRig::cx(firstRow) - firstRow.w / 2 + 200, PanelRig::cy(firstRow));
    EXPECT_EQ(rig.value("AutoPocao"), before);

    // The close box and a press outside close it; closed, it takes nothing.
    EXPECT_TRUE(rig.panel.tap(PanelRig::cx(rig.panel.closeRect), PanelRig::cy(rig.panel.closeRect)));
    EXPECT_FALSE(rig.panel.open);
    EXPECT_FALSE(rig.panel.tap(640, 360));
    rig.panel.open = true;
    EXPECT_TRUE(rig.panel.tap(2, 2));
    EXPECT_FALSE(rig.panel.open);
}

}  // namespace
