// The hunt settings' panel rows and the value slots they edit, shared by the
// settings screen's hunt tab and the on-screen hunt panel.
#include "config/hunt_panel_table.h"

#include <algorithm>

namespace ovira::client {

namespace {

// Slots of the values that the conversions name.
enum Slot : size_t {
    // These numbers are positions in HuntPanelValues and also stand as plain literals in
    // buildHuntPanelRows, so inserting or moving a name here means changing those literals too.
    // Counting from 0, kBasicSkill is 14 and the first rule takes 15 to 18. The second rule has no
    // names and takes 19 to 22, which is why kBuff1 is set to 23 by hand.
    kAutoPotion, kAutoPotionHp, kAutoPotionMp, kRange, kReturnToStart, kPickUp, kPickUpZen, kPickUpJewels,
    kPickUpExcellent, kPickUpAncient, kPickUpAll, kJoystick, kOpacity, kSkills, kBasicSkill,
    kRule1Key, kRule1Condition, kRule1Minimum, kRule1Delay,  // the second rule's four follow
    kBuff1 = 23, kBuff2, kBuffInterval
};
// Distance between the same value of the two rules: the second rule's key sits at 15 + 1 * 4 = 19.
constexpr size_t kRuleSlots = 4;

// The position in this list is the slot value that keySlot and keyOfSlot translate: 0 is no key, 1
// to 9 are the digits in order, 10 is the "0" key. The order here and in those two functions must
// stay the same.
std::vector<std::string> keyChoices() {
    std::vector<std::string> out{"Nenhuma"};
    for (char c = '1'; c <= '9'; ++c) out.emplace_back(1, c);
    out.emplace_back("0");
    return out;
}

void addHuntPanelRow(std::vector<HuntPanelRow>& rows, uint8_t kind, const char* key, const char* label, int32_t slot,
                     int32_t min, int32_t max, int32_t step, const char* suffix, std::vector<std::string> choices,
                     int32_t page, bool touchOnly, const char* parent) {
    HuntPanelRow row;
    row.kind = kind;
    row.key = key;
    row.label = label;
    row.slot = slot;
    row.min = min;
    row.max = max;
    row.step = step;
    row.suffix = suffix;
    row.choices = std::move(choices);
    // A choice row takes its range from its list, so the min and max passed in have no effect on
    // it: the eleven key choices give 0 to 10.
    if (kind == HuntPanelRow::Choice) {
        row.min = 0;
        row.max = static_cast<int32_t>(row.choices.size()) - 1;
    }
    row.page = page;
    row.touchOnly = touchOnly;
    row.parent = parent;
    rows.push_back(std::move(row));
}

// The order of the calls is the display order, which differs from the slot order: "ColetaTudo"
// comes right after "Coleta" yet uses slot 10. A parent is named by its row key, so renaming a key
// means renaming it in the rows that depend on it.
std::vector<HuntPanelRow> buildHuntPanelRows() {
    constexpr uint8_t T = HuntPanelRow::Toggle, N = HuntPanelRow::Number, C = HuntPanelRow::Choice;
    const std::vector<std::string> keys = keyChoices();
    // Unlike the key list this one has no "0" entry: index 0 is the normal attack and 1 to 9 are
    // the digits, the same range the conversions accept for the basic skill.
    std::vector<std::string> basic{"Ataque normal"};
    for (char c = '1'; c <= '9'; ++c) basic.emplace_back(1, c);
    const std::vector<std::string> condition{"Monstros no alcance", "Monstros me atacando"};
    std::vector<HuntPanelRow> r;
    addHuntPanelRow(r, T, "AutoPocao", "Po\xC3\xA7\xC3\xA3o autom\xC3\xA1tica", 0, 0, 1, 1, "", {}, 0, false, "");
    addHuntPanelRow(r, N, "AutoPocaoHP", "Beber vida abaixo de", 1, 0, 95, 5, " %", {}, 0, false, "AutoPocao");
    addHuntPanelRow(r, N, "AutoPocaoMP", "Beber mana abaixo de", 2, 0, 95, 5, " %", {}, 0, false, "AutoPocao");
    // A hex escape takes in every hex digit that follows it, so the literal is split to keep the
    // letter "a" out of the escape before it. The next row does the same before its "c".
    addHuntPanelRow(r, N, "Alcance", "Alcance da ca\xC3\xA7" "a (c\xC3\xA9lulas)", 3, 1, 8, 1, "", {}, 0, false, "");
    addHuntPanelRow(r, T, "VoltarInicio", "Voltar ao ponto de in\xC3\xAD" "cio", 4, 0, 1, 1, "", {}, 0, false, "");
    addHuntPanelRow(r, T, "Coleta", "Coleta autom\xC3\xA1tica", 5, 0, 1, 1, "", {}, 0, false, "");
    addHuntPanelRow(r, T, "ColetaTudo", "Coletar tudo", 10, 0, 1, 1, "", {}, 0, false, "Coleta");
    addHuntPanelRow(r, T, "ColetaZen", "Coletar zen", 6, 0, 1, 1, "", {}, 0, false, "Coleta");
    addHuntPanelRow(r, T, "ColetaJoias", "Coletar joias", 7, 0, 1, 1, "", {}, 0, false, "Coleta");
    addHuntPanelRow(r, T, "ColetaExcelentes", "Coletar excelentes", 8, 0, 1, 1, "", {}, 0, false, "Coleta");
    addHuntPanelRow(r, T, "ColetaAncient", "Coletar ancient", 9, 0, 1, 1, "", {}, 0, false, "Coleta");
    addHuntPanelRow(r, C, "Joystick", "Joystick", 11, 0, 2, 1, "", {"Fixo", "Flutuante", "Desligado"}, 0, true, "");
    addHuntPanelRow(r, N, "ToqueOpacidade", "Opacidade dos controles", 12, 30, 100, 10, " %", {}, 0, true, "");
    addHuntPanelRow(r, C, "Skills", "Skills na tela", 13, 0, 1, 1, "", {"Colunas 1..0", "Arco"}, 0, true, "");
    addHuntPanelRow(r, C, "SkillBasica", "Skill b\xC3\xA1sica", 14, 0, 9, 1, "", basic, 1, false, "");
    for (int rule = 1; rule <= 2; ++rule) {
        const std::string n = std::to_string(rule);
        // Must agree with kRule1Key + rule * kRuleSlots in the conversions, which count the rules
        // from 0.
        const int32_t slot = rule == 1 ? 15 : 19;
        const std::string key = "Skill" + n;
        addHuntPanelRow(r, C, key.c_str(), ("Skill de ativa\xC3\xA7\xC3\xA3o " + n).c_str(), slot, 0, 10, 1, "", keys, 1,
                        false, "");
        addHuntPanelRow(r, C, (key + "Condicao").c_str(), ("  Condi\xC3\xA7\xC3\xA3o " + n).c_str(), slot + 1, 0, 1, 1,
                        "", condition, 1, false, key.c_str());
        addHuntPanelRow(r, N, (key + "Minimo").c_str(), ("  Monstros m\xC3\xADnimos " + n).c_str(), slot + 2, 0, 5, 1,
                        "", {}, 1, false, key.c_str());
        addHuntPanelRow(r, N, (key + "Atraso").c_str(), ("  Intervalo " + n).c_str(), slot + 3, 0, 60, 1, " s", {}, 1,
                        false, key.c_str());
    }
    addHuntPanelRow(r, C, "Buff1", "Buff 1", 23, 0, 10, 1, "", keys, 1, false, "");
    addHuntPanelRow(r, C, "Buff2", "Buff 2", 24, 0, 10, 1, "", keys, 1, false, "");
    addHuntPanelRow(r, N, "BuffIntervalo", "Buffs a cada", 25, 10, 600, 10, " s", {}, 1, false, "");
    return r;
}

// A key code as a choice index: 1..9 for '1'..'9', 10 for '0', else 0.
int32_t keySlot(int32_t key) {
    if (key >= '1' && key <= '9') return key - '0';
    return key == '0' ? 10 : 0;
}

// Reverse of keySlot: 3 gives '3' and 10 gives '0'. Any other number gives 0, the code for no key.
int32_t keyOfSlot(int32_t slot) {
    if (slot >= 1 && slot <= 9) return '0' + slot;
    return slot == 10 ? '0' : 0;
}

}  // namespace

// The table is built on the first call and then kept, so the pointers that findHuntPanelRow hands
// out stay valid.
const std::vector<HuntPanelRow>& huntPanelRows() {
    static const std::vector<HuntPanelRow> rows = buildHuntPanelRows();
    return rows;
}

const HuntPanelRow* findHuntPanelRow(const std::string& key) {
    for (const HuntPanelRow& row : huntPanelRows()) {
        if (row.key == key) return &row;
    }
    return nullptr;
}

std::string huntRowValueText(const HuntPanelRow& row, int32_t value) {
    switch (row.kind) {
        case HuntPanelRow::Toggle: return value != 0 ? "Ligado" : "Desligado";
        case HuntPanelRow::Choice:
            // With an empty list the upper bound below would be -1, under the lower one, and there
            // would be no element to return.
            if (row.choices.empty()) return {};
            // A value outside the list shows the nearest choice: 12 in the eleven key choices
            // shows the last one, "0".
            return row.choices[static_cast<size_t>(std::clamp(value, 0, static_cast<int32_t>(row.choices.size()) - 1))];
        default:
            // Zero reads "Nunca" only in a percent row whose range starts at 0, as the two potion
            // thresholds do; the opacity row starts at 30. The suffix is compared with its leading
            // space.
            if (row.min == 0 && value == 0 && row.suffix == " %") return "Nunca";
            return std::to_string(value) + row.suffix;
    }
}

int32_t steppedHuntNumber(int32_t value, int32_t min, int32_t max, int32_t step, int direction) {
    const int32_t d = direction > 0 ? 1 : -1;
    // The inner limits keep a step of 0 or less from standing still or turning round, and give
    // clamp an upper bound that is not below the lower one.
    const int32_t next = std::clamp(value + d * std::max(step, 1), min, std::max(min, max));
    // With a range of 10 to 600 and a step of 10, a value of 3600 stepped up clamps to 600, which
    // is against the direction, so 3600 is kept. Stepped down it clamps to 600 as well, and that
    // is returned.
    return (next - value) * d < 0 ? value : next;
}

// Joystick and opacity come from the arguments, not from the record's own fields. Both are clamped
// here, as is the buff interval, while the potion thresholds, the range and the rules' minimum are
// copied as they are, even outside their rows' limits.
HuntPanelValues huntPanelValuesFromConfig(const HuntConfig& config, int32_t joystick, int32_t opacity) {
    HuntPanelValues v;
    v[kAutoPotion] = config.autoPocao ? 1 : 0;
    v[kAutoPotionHp] = config.autoPocaoHp;
    v[kAutoPotionMp] = config.autoPocaoMp;
    v[kRange] = config.alcance;
    v[kReturnToStart] = config.voltarInicio ? 1 : 0;
    v[kPickUp] = config.coleta ? 1 : 0;
    v[kPickUpZen] = config.coletaZen ? 1 : 0;
    v[kPickUpJewels] = config.coletaJoias ? 1 : 0;
    v[kPickUpExcellent] = config.coletaExcelentes ? 1 : 0;
    v[kPickUpAncient] = config.coletaAncient ? 1 : 0;
    v[kPickUpAll] = config.coletaTudo ? 1 : 0;
    v[kJoystick] = std::clamp(joystick, 0, 2);
    v[kOpacity] = std::clamp(opacity, 30, 100);
    v[kSkills] = config.skillsLayout != 0 ? 1 : 0;
    // The code '3' gives 3; the code '0', like any code outside '1' to '9', shows as 0, the normal
    // attack.
    v[kBasicSkill] = config.skillBasica >= '1' && config.skillBasica <= '9' ? config.skillBasica - '0' : 0;
    for (size_t rule = 0; rule < 2; ++rule) {
        const HuntSkillRule& r = config.skillRules[rule];
        const size_t at = kRule1Key + rule * kRuleSlots;
        v[at] = keySlot(r.key);
        v[at + 1] = r.condicao ? 1 : 0;
        v[at + 2] = r.minimo;
        // The fraction is dropped, so 2.9 seconds shows as 2.
        v[at + 3] = static_cast<int32_t>(r.atraso);
    }
    v[kBuff1] = config.buffs.size() >= 1 ? keySlot(config.buffs[0]) : 0;
    v[kBuff2] = config.buffs.size() >= 2 ? keySlot(config.buffs[1]) : 0;
    v[kBuffInterval] = std::clamp(static_cast<int32_t>(config.buffIntervalo), 10, 600);
    return v;
}

void HuntPanelValues::applyTo(HuntConfig& config) const {
    // Only the slots that differ from what the settings show are written:
    // a slot holds a whole, clamped or shortened copy of what a hand-edited
    // caca.ini may hold (3600 s between buffs, a delay of 2,5 s, a third
    // buff), and a change of one row must not rewrite the others with it.
    const HuntPanelValues shown = huntPanelValuesFromConfig(config, config.joystick, config.toqueOpacidade);
    const HuntPanelValues& v = *this;
    // The comparison is with a copy taken before the first write, so no write below affects a
    // later test. A skillsLayout of 2, for example, shows as 1 and stays 2 as long as its slot is
    // still 1.
    const auto changed = [&](size_t slot) { return v[slot] != shown[slot]; };
    const auto setFlag = [&](size_t slot, bool& field) {
        if (changed(slot)) field = v[slot] != 0;
    };
    const auto setNumber = [&](size_t slot, int32_t& field) {
        if (changed(slot)) field = v[slot];
    };
    setFlag(kAutoPotion, config.autoPocao);
    setNumber(kAutoPotionHp, config.autoPocaoHp);
    setNumber(kAutoPotionMp, config.autoPocaoMp);
    setNumber(kRange, config.alcance);
    setFlag(kReturnToStart, config.voltarInicio);
    setFlag(kPickUp, config.coleta);
    setFlag(kPickUpZen, config.coletaZen);
    setFlag(kPickUpJewels, config.coletaJoias);
    setFlag(kPickUpExcellent, config.coletaExcelentes);
    setFlag(kPickUpAncient, config.coletaAncient);
    setFlag(kPickUpAll, config.coletaTudo);
    setNumber(kJoystick, config.joystick);
    setNumber(kOpacity, config.toqueOpacidade);
    setNumber(kSkills, config.skillsLayout);
    if (changed(kBasicSkill)) {
        config.skillBasica = v[kBasicSkill] >= 1 && v[kBasicSkill] <= 9 ? '0' + v[kBasicSkill] : 0;
    }
    for (size_t rule = 0; rule < 2; ++rule) {
        HuntSkillRule& r = config.skillRules[rule];
        const size_t at = kRule1Key + rule * kRuleSlots;
        if (changed(at)) r.key = keyOfSlot(v[at]);
        setFlag(at + 1, r.condicao);
        setNumber(at + 2, r.minimo);
        if (changed(at + 3)) r.atraso = v[at + 3];
    }
    if (changed(kBuffInterval)) config.buffIntervalo = v[kBuffInterval];
    // The panel shows the first two buffs; those after them stay behind the
    // ones it gives.
    if (changed(kBuff1) || changed(kBuff2)) {
        // Both slots are rebuilt together and an empty one leaves no gap. With buffs '1', '2', '3'
        // and the first slot set to 0, the second slot gives '2' and the kept tail adds '3', so
        // the list becomes '2', '3'.
        std::vector<int32_t> buffs;
        for (const size_t at : {size_t{kBuff1}, size_t{kBuff2}}) {
            if (v[at] != 0) buffs.push_back(keyOfSlot(v[at]));
        }
        if (config.buffs.size() > 2) buffs.insert(buffs.end(), config.buffs.begin() + 2, config.buffs.end());
        config.buffs = std::move(buffs);
    }
}

}  // namespace ovira::client
