// The tooltip of a skill cell: the skill's name, the damage it would do
// with the hero's equipment and statistics now, its costs and reach, its
// element and the conditions it comes with, in a dark box above the cell.
#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include "game/hud_rules.h"
#include "game/items/character_stats.h"
#include "ui/ui.h"
#include "ui/widgets/text_layout.h"

namespace ovira::client {

namespace {

// Builds and draws the tooltip for the skill in a slot. skillTip looks up the skill, hands a
// Lord's raven commands to petCommandTip, and otherwise lets skillTipContent gather the numbers
// from skill data, equipment and world state. The rules turn these into lines of text numbers and
// values, which are then resolved to words, measured and painted. Measuring has to be finished
// before painting, since the box's size and place depend on all the lines. Sizes here are in
// pixels; only the anchor is scaled.
constexpr int32_t kLordClass = 4;
constexpr int32_t kForceWaveSkill = 60;
constexpr uint8_t kForceWaveOption = 66;
// The bonus-flags bit that adds to a weapon skill's damage.
constexpr uint8_t kWeaponBonusBit = 0x02;

// Keyed by text number and built once, on first use. Each pattern is passed on with the line's two
// values, so a new entry must fit them in kind and order; a literal percent sign is doubled.
const std::map<int32_t, std::string>& skillTipFallbacks() {
    static const std::map<int32_t, std::string> kFallbacks = {
        {96, "Pode ser usado em grifo ou chifre"},
        {99, "Combo"},
        {170, "Dano m\xC3\xA1gico: %d~%d"},
        {171, "Vida: %d"},
        {172, "Aumento da capacidade de defesa %d"},
        {173, "Aumento do poder de ataque: %d"},
        {174, "Alcance: %d"},
        {175, "Mana: %d"},
        {360, "Uso de AG: %d"},
        {578, "Absorve %d%% do dano"},
        {879, "Dano da habilidade: %d~%d"},
        {880, "Consumo de mana: %d"},
        {881, "Dura\xC3\xA7\xC3\xA3o: %d segundos"},
        {1080, "Atributo Gelo"},
        {1081, "Atributo Veneno"},
        {1082, "Atributo Raio"},
        {1083, "Atributo Fogo"},
        {1084, "Atributo Terra"},
        {1085, "Atributo Vento"},
        {1086, "Atributo \xC3\x81gua"},
        {1185, "S\xC3\xB3 pode ser usado em party"},
        {1237, "Veja os detalhes na janela de informa\xC3\xA7\xC3\xB5" "es do mascote"},
        {1481, "S\xC3\xB3 pode ser usado por %d segundos"},
        {1482, "Habilidade de mestre em Batalha de Guilda e Cerco ao Castelo"},
        {1483, "Pode ser usado ao completar %d KillCount"},
    };
    return kFallbacks;
}

}  // namespace

// Equipment, agility and energy come from the stats given, and the derived values are computed
// from the same input, so they agree with each other. Maximum mana, the combo flag and the bonus
// flags are read from the world, the level from the game.
rules::SkillTipInput Ui::skillTipContent(int32_t skill, int32_t cls, const calc::StatInput& stats) const {
    const WorldState& world = game.session.world;
    const calc::Stats derived = calc::characterStats(stats);
    const SkillInfo info = game.skillInfo(skill);
    rules::SkillTipInput in;
    in.skill = skill;
    in.cls = cls;
    in.damage = info.damage;
    in.mana = info.mana;
    in.ag = info.ag;
    in.range = info.range;
    in.element = info.fourth;
    in.kind = info.need;
    in.linkedSkill = info.linked;
    in.killCount = info.need2;
    in.linkedValue = info.linkedFirst;
    in.magicMin = derived.magicMin;
    in.magicMax = derived.magicMax;
    // Both worn weapon places are passed along with their own damage ranges, and the rule picks or
    // joins them by class and item.
    const rules::DamageRange weapon = rules::weaponSkillDamage(
        cls, stats.worn[0].index, stats.worn[1].index, {derived.damageMin, derived.damageMax},
        {derived.damageMin2, derived.damageMax2}, (world.bonusFlags & kWeaponBonusBit) != 0);
    in.weaponMin = weapon.min;
    in.weaponMax = weapon.max;
    // The same field that fills in.element also selects the bonus.
    in.setBonus = game.skillDamageBonus(info.fourth);
    in.agility = stats.agility;
    in.energy = stats.energy;
    in.maxMana = world.maxMana;
    in.level = game.charLevel();
    in.combo = world.comboFlag != 0;
    return in;
}

void Ui::skillTip(gfx::DrawList& list, int slot, float anchorX, float anchorY) {
    const int32_t skill = game.skillAt(slot);
    // Skill 0 marks an empty slot, which has no tip.
    if (skill == 0) return;
    const Actor* hero = game.heroActor();
    // Only the low three bits hold the class here: a value of 20 gives 4, the Lord. Without a hero
    // the class is 0 and the tip is still drawn.
    const int32_t cls = hero ? (hero->appearance.cls & 7) : 0;
    if (hero && skill >= 120 && skill <= 123 && cls == kLordClass) {
        // Passes the skill number and not the slot, as petCommandTip picks its texts by 120 to
        // 123. Its box will end at anchorY.
        petCommandTip(list, skill, anchorX, anchorY);
        return;
    }
    // Gives an empty name for a number outside the table, so a linked skill taken from data can't
    // read past its end.
    const auto tableName = [this](int32_t number) {
        const auto& skills = game.skillTable.skills;
        return number >= 0 && static_cast<size_t>(number) < skills.size() ? skills[static_cast<size_t>(number)].name
                                                                            : std::string();
    };
    const calc::StatInput stats = game.statInput();
    std::string title = game.skillName(skill, tableName(skill));
    const auto& rightOptions = stats.worn[0].options;
    // The option on the first worn item changes only the title; the numbers below are still
    // gathered for the same skill.
    if (skill == kForceWaveSkill && stats.worn[0].index >= 0 &&
        std::any_of(rightOptions.begin(), rightOptions.end(),
                    [](const calc::ItemOption& o) { return o.code == kForceWaveOption; })) {
        title = game.text(1200, "Force Wave");
    }

    const rules::SkillTipInput in = skillTipContent(skill, cls, stats);

    struct Line {
        std::string text;
        uint32_t colour;
        bool bold;
        bool band;
        float height;
    };
    std::vector<Line> lines;
    const auto& fallbacks = skillTipFallbacks();
    for (const rules::SkillTipLine& line : rules::skillTipLines(in)) {
        // Kind 1 has its own text colour and all others are white; kind 5 is told apart by the
        // band behind it.
        const uint32_t colour = line.colourKind == 1 ? 0xFFFFC88Cu : 0xFFFFFFFFu;
        const bool band = line.colourKind == 5;
        switch (line.textId) {
            // The empty text is what makes the drawing loop skip a spacer while its six pixels
            // still count.
            case rules::kTipSpacer: lines.push_back({"", colour, false, false, 6.0f}); break;
            case rules::kTipTitle: lines.push_back({title, colour, true, band, 16.0f}); break;
            case rules::kTipGrantedSkill: {
                // For this line the first value is a skill number, to be shown as a name and not
                // as a figure.
                const auto linked = static_cast<int32_t>(line.first);
                const std::string text = substituteStrings(game.text(1480, "Receber habilidade de %s"),
                                                           {game.skillName(linked, tableName(linked))});
                lines.push_back({text, colour, false, band, 16.0f});
                break;
            }
            default: {
                // A text number without a fallback passes an empty string instead of failing.
                const auto fallback = fallbacks.find(line.textId);
                lines.push_back({tableText(line.textId, fallback == fallbacks.end() ? std::string() : fallback->second,
                                           {line.first, line.second}),
                                 colour, false, band, 16.0f});
            }
        }
    }

    // Starts at 4 for two pixels above and two below the text: a title, a spacer and two lines
    // make 4 + 16 + 6 + 32 = 58.
    float widest = 0.0f, height = 4.0f;
    for (const Line& line : lines) {
        widest = std::max(widest, font.textWidth(line.text, 12.0f));
        height += line.height;
    }
    const float w = widest + 16.0f;
    float x = anchorX * scaleX() - w / 2.0f;
    // Kept on the screen, whose edges lie the scope's slide away from this
    // frame's: a tip of the centred bar would otherwise be kept inside a
    // screen shifted right by half the widened space.
    const float slide = static_cast<float>(frameLife.slideOffset);
    // With a screen of 1000, a slide of 100 and a tip of 200, x stays between -100 and 700. The
    // left limit is applied last, so a tip wider than the screen loses its right end and not its
    // start.
    x = std::max(-slide, std::min(x, static_cast<float>(screenWidth) - slide - w));
    // The box ends at the anchor and grows upwards, but never starts above the screen's top.
    const float y = std::max(0.0f, anchorY * scaleY() - height);
    list.rect(x, y, w, height, 0xC8000000u);
    float lineY = y + 2.0f;
    for (const Line& line : lines) {
        if (!line.text.empty()) {
            if (line.band) list.rect(x + 2.0f, lineY, w - 4.0f, line.height, 0xDC1414A0u);
            const float lineWidth = font.textWidth(line.text, 12.0f, line.bold);
            font.drawTextBold(list, x + (w - lineWidth) / 2.0f, lineY, line.text, line.colour, 12.0f, line.bold);
        }
        // Advances for empty lines too, which is what leaves the gap.
        lineY += line.height;
    }
}

}  // namespace ovira::client
