// The character window: the hero's name, class, level and experience, the
// five statistics with what they give (damage, defence, speeds, life, mana,
// magic and skill damage), the master level when the tree is open, and the
// buttons that spend level-up points.
#include <cstdint>
#include <cstdio>
#include <string>

#include "game/items/character_lines.h"
#include "game/items/character_stats.h"
#include "game/items/item_info.h"
#include "ui/ui.h"
#include "ui/ui_sounds.h"

namespace ovira::client {

namespace charwin {

constexpr float kWindowX = 450.0f;
// The bands run from 474 to 604, and the master row further down repeats these edges as plain
// numbers.
constexpr float kBandX = 474.0f, kBandWidth = 130.0f, kBandHeight = 13.0f;
constexpr uint32_t kBand = 0x80000000u;
constexpr uint32_t kPlain = 0xFFD7E6EBu;
// With red in the lowest byte this is a light blue, against the sand colour of a statistic without
// a bonus.
constexpr uint32_t kBonus = 0xFFFF9664u;
constexpr uint32_t kStat = 0xFF67BFDFu;
constexpr float kButtonX = 575.0f, kButton = 24.0f;
constexpr float kCloseX = 475.0f, kCloseY = 395.0f;
// The same number is the last index in the table of names below.
constexpr int kLordClass = 4;

const char* className(int cls) {
    static const char* const kNames[] = {"Mago", "Cavaleiro", "Elfa", "Gladiador", "Lorde"};
    // The caller masks the class to 0..7, so 5, 6 and 7 can arrive here and must not index the
    // table.
    return cls >= 0 && cls <= 4 ? kNames[cls] : "?";
}

}  // namespace charwin

void Ui::charStatLabel(gfx::DrawList& list, float y, float w, const std::string& text, uint32_t colour) {
    const float sx = scaleX(), sy = scaleY();
    // The text is centred in a span of w units that begins 14 units into the window: a width of 70
    // puts the centre at 499, one of 82 at 505. The width only places the text and does not clip
    // it.
    font.drawText(list, (charwin::kWindowX + 14.0f + w / 2.0f) * sx - font.textWidth(text, 12.0f) / 2.0f, y * sy,
                  text, colour, 12.0f, true);
}

void Ui::charInfoRow(gfx::DrawList& list, float y, const std::string& text, uint32_t colour) {
    const float sx = scaleX(), sy = scaleY();
    // The band goes first so that the text lies on top of it.
    list.rect(charwin::kBandX * sx, y * sy, charwin::kBandWidth * sx, charwin::kBandHeight * sy, charwin::kBand);
    font.drawText(list, charwin::kBandX * sx, y * sy, text, colour, 12.0f, false);
}

// Reads the world and the computed statistics anew on each call and draws from top to bottom. The
// groups stand 60 units apart, and the boxes, labels and point buttons must keep that same step to
// stay aligned.
void Ui::characterWindow(gfx::DrawList& list) {
    const uint32_t mask = openWindowMask();
    const WorldState& world = game.session.world;
    const int kind = world.windowKind;
    // The shop, the vault and the trade suppress this window even while its open bit is set.
    if ((mask & kOpenCharacter) == 0 || kind == kWindowShop || kind == kWindowVault || kind == kWindowTrade) return;
    const float sx = scaleX(), sy = scaleY();
    const float mx = static_cast<float>(mouseX), my = static_cast<float>(mouseY);
    const auto pointerIn = [&](float x, float y, float w, float h) {
        return mx >= x * sx && mx < (x + w) * sx && my >= y * sy && my < (y + h) * sy;
    };

    const Actor* hero = game.heroActor();
    // The class is the low three bits of the field. Without a hero it falls back to 0, which then
    // also chooses the rows shown below.
    const int cls = hero ? hero->appearance.cls & 7 : 0;
    if (hero) {
        frame640(list, charwin::kWindowX, game.actorName(*hero), Game::pkColor(world.pkLevel), 0xFF141414u, 12.0f);
    } else {
        frame640(list, charwin::kWindowX, game.text(362, "Character"), 0xFFFFFFFFu, 0, 12.0f);
    }
    font.drawText(list, 472.0f * sx, 24.0f * sy, charwin::className(cls), 0xFF5AD7FFu, 12.0f, true);
    // The sixth box, at 56 + 5 * 60 = 356, holds the command statistic, which class 4 alone has
    // here.
    const int boxes = cls == charwin::kLordClass ? 6 : 5;
    for (int i = 0; i < boxes; ++i) {
        list.quad("tex:Interface/Level_box.jpg", 463.0f * sx, (56.0f + 60.0f * static_cast<float>(i)) * sy, 75.0f * sx,
                  21.0f * sy, 0xFFFFFFFFu, 0.0f, 0.0f, 1.0f, 1.0f);
    }

    // ---- level and experience
    const MasterBlock& master = world.master;
    // Both are needed: the master block has arrived and its first flag is set. Otherwise the
    // ordinary level and experience are drawn.
    const bool masterLayout = master.received && master.flags[0];
    const int64_t level = game.charLevel();
    if (masterLayout) {
        // The two levels are shown as one sum: level 400 with master level 20 reads 420. The
        // master level alone stands in the row below.
        charStatLabel(list, 60.0f, 82.0f, "N\xC3\xADvel: " + std::to_string(level + master.level), 0xFFFFC878u);
        char line[64];
        std::snprintf(line, sizeof line, "Exp master: %.1f%%",
                      calc::masterPercent(static_cast<uint64_t>(master.values[0]),
                                          static_cast<uint64_t>(master.values[1]),
                                          static_cast<uint64_t>(master.values[2])));
        charInfoRow(list, 80.0f, line, charwin::kPlain);
        list.rect(474.0f * sx, 96.0f * sy, 130.0f * sx, 17.0f * sy, 0xDC46281Eu);
        const std::string text =
            "Master " + std::to_string(master.level) + " (" + std::to_string(master.points) + " pts)";
        font.drawText(list, 539.0f * sx - font.textWidth(text, 11.0f) / 2.0f, 100.0f * sy, text, 0xFFFFD7AAu, 11.0f,
                      false);
        // The region covers the master row's rectangle, which thereby works as the switch that
        // opens and closes the tree.
        addHitRegion(
            474.0f * sx, 96.0f * sy, 130.0f * sx, 17.0f * sy, [this] { worldLife.masterTree = !worldLife.masterTree; },
            1);
    } else {
        charStatLabel(list, 60.0f, 82.0f, tableText(200, "N\xC3\xADvel: %d", {level}), 0xFFE6E6E6u);
        charInfoRow(list, 80.0f, tableText(201, "Exp: %u/%u", {world.experience, world.nextExperience}), charwin::kPlain);
    }

    // ---- statistics
    const calc::StatInput input = game.statInput();
    const calc::Stats stats = calc::characterStats(input);
    const calc::SetStatTotals bonus = game.setBonus();
    // The totals are indexed in the order strength, agility, vitality, energy, command; a total
    // other than zero turns its label to the bonus colour.
    const auto statColour = [&](int i) { return bonus[static_cast<size_t>(i)] != 0 ? charwin::kBonus : charwin::kStat; };
    // The literal is split because a hex escape takes in all hex digits that follow, and the "a"
    // would be read as one. The sum is widened to 64 bits before the bonus is added.
    charStatLabel(list, 120.0f, 70.0f, tableText(202, "For\xC3\xA7" "a: %d", {int64_t{world.strength} + bonus[0]}), statColour(0));
    const calc::ShownDamage damage = calc::shownDamage(input, stats);
    const uint32_t damageColour = damage.flagged ? charwin::kBonus : charwin::kPlain;
    // An attack rate below 1 is left out of the text rather than shown as zero.
    if (stats.attackRate >= 1) {
        charInfoRow(list, 140.0f, tableText(203, "Dano(taxa): %d~%d (%d)", {damage.min, damage.max, stats.attackRate}),
               damageColour);
    } else {
        charInfoRow(list, 140.0f, tableText(204, "Dano: %d~%d", {damage.min, damage.max}), damageColour);
    }
    charStatLabel(list, 180.0f, 70.0f, tableText(205, "Agilidade: %d", {int64_t{world.agility} + bonus[1]}), statColour(1));
    // Two conditions give four texts: a full set adds a bonus figure, and a rate other than zero
    // adds the rate.
    const bool fullSet = calc::fullSetWorn(input, cls);
    const int64_t defence = stats.defence, rate = stats.defenceRate;
    std::string defenceLine;
    if (fullSet && rate != 0) {
        // The set's figure is a tenth of the defence, rounded down, and stands beside it without
        // being added: 257 shows +25.
        defenceLine = tableText(206, "Defesa (Esquiva):%d (%d +%d)", {defence, rate, defence / 10});
    } else if (fullSet) {
        defenceLine = tableText(207, "Defesa : %d (+%d)", {defence, defence / 10});
    } else if (rate != 0) {
        defenceLine = tableText(208, "Defesa (Esquiva):%d (%d)", {defence, rate});
    } else {
        defenceLine = tableText(209, "Defesa : %d", {defence});
    }
    charInfoRow(list, 200.0f, defenceLine, charwin::kPlain);
    // Class 0 shows its magic speed, the others their attack speed.
    charInfoRow(list, 215.0f, tableText(64, "Velocidade de ataque: %d", {cls == 0 ? stats.magicSpeed : stats.attackSpeed}),
           charwin::kPlain);
    charStatLabel(list, 240.0f, 70.0f, tableText(210, "Vitalidade: %d", {int64_t{world.vitality} + bonus[2]}), statColour(2));
    charInfoRow(list, 260.0f, tableText(211, "Vida: %d / %d", {world.life, world.maxLife}), charwin::kPlain);
    charStatLabel(list, 300.0f, 70.0f, tableText(212, "Energia: %d", {int64_t{world.energy} + bonus[3]}), statColour(3));
    charInfoRow(list, 320.0f, tableText(213, "Mana: %d / %d", {world.mana, world.maxMana}), charwin::kPlain);
    if (cls == 0 || cls == 3) {
        // The magic range depends on the skill selected at the moment, so this row changes with
        // the selection.
        const SkillInfo skill = game.skillInfo(game.skillAt(game.worldLife.selectedSkillSlot));
        const calc::MagicRange magic = calc::skillMagicDamage(stats, static_cast<int32_t>(skill.damage),
                                                              game.skillDamageBonus(skill.fourth));
        // Kept from before the raise below, because the staff's bonus is reckoned from the
        // unraised maximum.
        const int32_t plainMax = magic.max;
        calc::MagicRange shown = magic;
        // This state bit lifts both ends by 10: 100~150 is shown as 110~160, while the staff still
        // works from 150.
        if (input.stateBits & 2) {
            shown.min += 10;
            shown.max += 10;
        }
        // Minus one stands for no staff. A staff whose bonus comes to 0 still gets its figure,
        // since the test below is for 0 or more.
        int32_t staff = -1;
        // Slot 0 is looked up with find, as the world is const here and an empty slot has no
        // entry.
        const auto right = world.inventory.find(0);
        if (right != world.inventory.end() && right->second.index >= 0 && calc::isStaffIndex(right->second.index)) {
            // An item without a definition leaves the bonus out, because its full durability is
            // needed for the wear.
            if (const data::ItemDef* def = game.itemDef(right->second.index)) {
                const Item& item = right->second;
                const calc::ItemInfo info =
                    calc::itemInfo(item, game.itemBase(item.index), static_cast<int32_t>(level));
                const float wear = calc::wearFactor(item.durability, static_cast<int32_t>(def->Durability & 0xFF),
                                                    item.level, item.excellent, item.set);
                // The staff's magic power, its wear and the plain maximum together give the bonus,
                // which is displayed apart from the range and not added to it.
                staff = calc::staffBonus(info.magicPower, wear, plainMax);
            }
        }
        charInfoRow(list, 335.0f,
               staff >= 0 ? tableText(215, "Dano m\xC3\xA1gico: %d~%d (+%d)", {shown.min, shown.max, staff})
                          : tableText(216, "Dano m\xC3\xA1gico: %d~%d", {shown.min, shown.max}),
               charwin::kPlain);
    }
    if (cls == 1 || cls == charwin::kLordClass) {
        // Integer division drops the rest: energy 155 gives 215% for class 1 and 207% for class 4.
        const int64_t skillDamage = 200 + world.energy / (cls == 1 ? 10 : 20);
        charInfoRow(list, 335.0f, tableText(582, "Dano com habilidade: %d%%", {skillDamage}), charwin::kPlain);
    }
    // Class 3 already has its magic damage at 335, so this row goes one step lower, with a fixed
    // 200%.
    if (cls == 3) charInfoRow(list, 350.0f, tableText(582, "Dano com habilidade: %d%%", {200}), charwin::kPlain);
    if (cls == charwin::kLordClass) {
        charStatLabel(list, 360.0f, 70.0f, tableText(1170, "Comando: %d", {int64_t{world.command} + bonus[4]}), statColour(4));
    }

    // ---- points
    if (world.levelUpPoints != 0) {
        // The points and their buttons appear together, and both vanish once no points are left.
        list.rect(545.0f * sx, 50.0f * sy, 80.0f * sx, 13.0f * sy, 0xFFC86E1Eu);
        const std::string points = tableText(217, "Pontos: %d", {world.levelUpPoints});
        font.drawText(list, 585.0f * sx - font.textWidth(points, 12.0f) / 2.0f, 50.0f * sy, points, 0xFF000000u,
                      12.0f, false);
        // The fifth button belongs to command, so the other classes must not get it.
        const int buttons = cls == charwin::kLordClass ? 5 : 4;
        for (int i = 0; i < buttons; ++i) {
            // The buttons start at 115, five units above the strength label at 120, and follow the
            // labels in steps of 60.
            const float y = 115.0f + 60.0f * static_cast<float>(i);
            // The pressed picture needs the button held and the pointer still over it, so sliding
            // off shows the raised one again.
            const bool pressed = leftButtonHeld && pointerIn(charwin::kButtonX, y, charwin::kButton, charwin::kButton);
            list.quad(pressed ? "tex:Interface/level_02.jpg" : "tex:Interface/level_01.jpg", charwin::kButtonX * sx,
                      y * sy, charwin::kButton * sx, charwin::kButton * sy, 0xFFFFFFFFu, 0.0f, 0.0f, 1.0f, 1.0f);
            addHitRegion(charwin::kButtonX * sx, y * sy, charwin::kButton * sx, charwin::kButton * sy,
                         [this, i] {
                             // The index follows the order of the labels: 0 strength, 1 agility, 2
                             // vitality, 3 energy, 4 command. It is captured by value, as the loop
                             // moves on.
                             game.addPoint(i);
                             game.playSound(uisound::kClick, nullptr, 1.0f);
                         },
                         1);
        }
    }

    // Closing goes through closeWindow with the same bit that is tested at the top of this method.
    closeSquare(list, charwin::kCloseX, charwin::kCloseY, {},
                {.padded = false, .press = ClosePress::WhileOver, .tip = false},
                [this] { closeWindow(kOpenCharacter); });
}

}  // namespace ovira::client
