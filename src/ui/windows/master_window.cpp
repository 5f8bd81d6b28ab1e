// The master tree window: the hero's master level and points, the class's
// tree as three panels of nodes joined by their prerequisite lines, the
// effect and requirements of the node shown, the server's answer to the
// last request, and the buttons that learn a node and reset the tree. It
// shows what the server sent; the server's answers change the tree.
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <map>
#include <string>

#include "data/text.h"
#include "net/requests.h"
#include "ui/ui.h"
#include "ui/widgets/frames.h"

namespace ovira::client {

namespace {

constexpr uint32_t kMasterText = 0xFFE6E6E6u;
constexpr uint32_t kMasterAccent = 0xFF67BFDFu;
constexpr uint32_t kMasterGrey = 0xFF8C8C8Cu;
constexpr uint32_t kMasterGood = 0xFF78DC78u;
constexpr uint32_t kMasterWarn = 0xFF7896FFu;
constexpr float kCentre = 320.0f;

// The low two bits of the position are the column and the next four the row. For tree 2 and
// position 6 the column is 2, so x is 42 + 196 + 88 = 326. The clamp puts a tree number outside 1
// to 3 into the nearest panel.
float cellX(const MasterSkillEntry& n) {
    const int tree = std::clamp<int>(n.tree, 1, 3);
    return 42.0f + 196.0f * static_cast<float>(tree - 1) + 44.0f * static_cast<float>(n.position & 3);
}
// Position 6 is in row 1, which gives y = 70 + 34 = 104.
float cellY(const MasterSkillEntry& n) { return 70.0f + 34.0f * static_cast<float>((n.position >> 2) & 15); }

// The points a prerequisite must hold before the nodes after it open.
int64_t neededLevel(const MasterSkillEntry& n) { return std::min<int64_t>(n.maxLevel, 10); }

}  // namespace

// Effect kinds count from 1, so kind 1 is the first name; 0 and anything above 22 give an empty
// string.
std::string masterEffectName(int kind) {
    // The order is the numbering of the kinds, so a name can only be added at the end, together
    // with the range check below. The first name is split in two literals because its final "a"
    // would otherwise be read as another hex digit of the escape.
    static const char* const kNames[] = {
        ("For\xC3\xA7" "a"), "Agilidade", "Vitalidade", "Energia", "Comando", "Defesa", "Vida m\xC3\xA1xima",
        "Mana m\xC3\xA1xima", "AG m\xC3\xA1ximo", "Taxa de defesa", "Taxa de ataque", "Dano f\xC3\xADsico m\xC3\xADnimo",
        "Dano f\xC3\xADsico m\xC3\xA1ximo", "Dano m\xC3\xA1gico m\xC3\xADnimo", "Dano m\xC3\xA1gico m\xC3\xA1ximo",
        "Dano f\xC3\xADsico", "Dano m\xC3\xA1gico", "Chance de cr\xC3\xADtico", "Chance de excelente",
        "Chance de dano duplo", "Chance de ignorar defesa", "Refletir dano"};
    if (kind < 1 || kind > 22) return {};
    return kNames[kind - 1];
}

// The plus sign is added for zero and above, while a negative number brings its own minus. Kinds
// 18 to 22 are percentages: kind 18 with 5 gives "+5%", kind 1 with 5 gives "+5".
std::string masterEffectValue(int kind, int64_t value) {
    std::string text = (value >= 0 ? "+" : "") + std::to_string(value);
    if (kind >= 18 && kind <= 22) text += "%";
    return text;
}

// The code is the index into the table, and an unknown code gives an empty string. Codes 0 and 7
// report success, and masterWindow colours them so; a change in the order has to be made there
// too.
std::string masterStatusText(int code) {
    static const char* const kTexts[] = {
        "Ponto aplicado.",
        "A \xC3\xA1rvore abre no n\xC3\xADvel m\xC3\xA1ximo normal.",
        "Este n\xC3\xB3 n\xC3\xA3o \xC3\xA9 da sua classe.",
        "Pontos de master insuficientes.",
        "Este n\xC3\xB3 j\xC3\xA1 est\xC3\xA1 no m\xC3\xA1ximo.",
        "Coloque mais pontos no n\xC3\xB3 anterior.",
        "Aguardando os dados do servidor.",
        "\xC3\x81rvore zerada: os pontos voltaram.",
        "Precisa do item \"Master Skill Reset\".",
    };
    if (code < 0 || code > 8) return {};
    return kTexts[code];
}

// Draws the window from the master block and returns early where data is missing. The panel and
// close button come first, so the window can be closed even before the block arrives. Then come
// the nodes, which also settle the node to describe, and last the details and buttons that depend
// on it. Presses only change the selection, close the window or send a request; levels and points
// are not touched here.
void Ui::masterWindow(gfx::DrawList& list) {
    if (!worldLife.masterTree || game.session.state != ConnState::InWorld) return;
    const float sx = scaleX(), sy = scaleY();
    const float mx = static_cast<float>(mouseX) / sx, my = static_cast<float>(mouseY) / sy;
    const auto at = [&](float x, float y, const std::string& s, uint32_t colour, float size, bool bold = false) {
        font.drawText(list, x * sx, y * sy, s, colour, size, false, bold);
    };
    const auto centred = [&](float y, const std::string& s, uint32_t colour, float size, bool bold = false) {
        font.drawText(list, kCentre * sx - font.textWidth(s, size, bold) / 2.0f, y * sy, s, colour, size, false, bold);
    };
    const auto inside = [&](float x, float y, float w, float h) { return mx >= x && mx < x + w && my >= y && my < y + h; };

    drawMessagePanel(list, 16.0f * sx, 8.0f * sy, 608.0f * sx, 464.0f * sy, uiScaleForHeight(screenHeight), 0xFFFFFFFFu);
    frameLife.windowRects.push_back(WindowRect{16.0f * sx, 8.0f * sy, 608.0f * sx, 464.0f * sy});
    addHitRegion(16.0f * sx, 8.0f * sy, 608.0f * sx, 464.0f * sy, [] {}, 0);
    centred(18.0f, "\xC3\x81rvore Master", kMasterAccent, 14.0f, true);
    // The button is square in screen pixels, so both sides use sx. The hover test works in layout
    // units, where its height is 16 * sx / sy: with sx 2 and sy 1.5 the 32 pixels are about 21.3
    // units.
    const float closeSize = 16.0f * sx;
    drawCloseButton(list, 594.0f * sx, 18.0f * sy, closeSize, inside(594.0f, 18.0f, 16.0f, 16.0f * sx / sy));
    addHitRegion(594.0f * sx, 18.0f * sy, closeSize, closeSize, [this] { worldLife.masterTree = false; }, 1);

    const MasterBlock& master = game.session.world.master;
    if (!master.received) {
        centred(208.0f, "O servidor n\xC3\xA3o enviou o n\xC3\xADvel master (perfil y14, modo estendido).", kMasterText,
                12.0f);
        return;
    }
    const bool treeOpen = master.flags[0];
    const bool resetOffered = master.flags[2];
    // A world level of 0 or less counts as not known yet and falls back on the character's level.
    // The header adds the master level to it, so 400 and 12 show as 412.
    const int64_t heroLevel = game.session.world.level > 0 ? game.session.world.level : game.charLevel();
    char header[160];
    // Even four numbers of 20 characters each fit in the buffer with the fixed text.
    std::snprintf(header, sizeof header, "N\xC3\xADvel %lld  (master %lld / %lld)     Pontos de master: %lld",
                  static_cast<long long>(heroLevel + master.level), static_cast<long long>(master.level),
                  static_cast<long long>(master.levelLimit), static_cast<long long>(master.points));
    centred(38.0f, header, kMasterText, 12.0f);
    // Only a notice: the nodes are still drawn and can be looked at, while both buttons stay
    // disabled.
    if (!treeOpen) {
        centred(54.0f, "A \xC3\xA1rvore abre no n\xC3\xADvel " + std::to_string(master.shownLevel) + ".", kMasterWarn,
                12.0f);
    }
    if (master.skills.empty()) {
        centred(208.0f, "Sem \xC3\xA1rvore master para esta classe.", kMasterText, 12.0f);
        return;
    }

    // Finds nodes by number for the lines, the requirements and the selection. The pointers lead
    // into master.skills and must not outlive this call; if two nodes share a number, the later
    // one is found.
    std::map<uint32_t, const MasterSkillEntry*> byId;
    for (const MasterSkillEntry& node : master.skills) byId[node.number] = &node;
    // Returns null both for a node without a prerequisite (0) and for one whose prerequisite is
    // not in the list, so either counts as open.
    const auto prerequisite = [&](const MasterSkillEntry& node) -> const MasterSkillEntry* {
        if (node.requiredNode == 0) return nullptr;
        const auto found = byId.find(node.requiredNode);
        return found == byId.end() ? nullptr : found->second;
    };
    // A prerequisite with a maximum of 20 opens the next node at 10 points, one with a maximum of
    // 5 only when it is full.
    const auto prerequisitesMet = [&](const MasterSkillEntry& node) {
        const MasterSkillEntry* before = prerequisite(node);
        return !before || static_cast<int64_t>(before->currentLevel) >= neededLevel(*before);
    };

    for (int i = 0; i < 3; ++i) {
        list.rect((28.0f + 196.0f * static_cast<float>(i)) * sx, 64.0f * sy, 188.0f * sx, 310.0f * sy, 0x5A000000u);
    }
    // The lines first, so that every node lies over them.
    for (const MasterSkillEntry& node : master.skills) {
        const MasterSkillEntry* before = prerequisite(node);
        if (!before) continue;
        // The line lights up with the first point in the prerequisite, which may be sooner than
        // the node after it opens.
        const uint32_t colour = before->currentLevel >= 1 ? 0xC867BFDFu : 0xA05A6E78u;
        const float p = cellX(*before) + 15.0f, n = cellX(node) + 15.0f;
        // This is the lower edge of the prerequisite's cell: 70 for the top, 30 for the cell and
        // 34 for each row.
        const float bottom = 100.0f + 34.0f * static_cast<float>(before->position >> 2);
        // The path goes down to three units above the node, across, then down into it. From row 0
        // to row 2 it leaves at 100, turns at 135 and meets the node at 138.
        const float k = cellY(node) - 3.0f;
        list.rect((p - 1.0f) * sx, bottom * sy, 2.0f * sx, (k - bottom) * sy, colour);
        // Taking the smaller x and the absolute distance lets the line run either way; the two
        // extra units cover the thickness of the upright lines at both corners.
        list.rect((std::min(p, n) - 1.0f) * sx, (k - 1.0f) * sy, (std::abs(n - p) + 2.0f) * sx, 2.0f * sy, colour);
        list.rect((n - 1.0f) * sx, (k - 1.0f) * sy, 2.0f * sx, 4.0f * sy, colour);
    }
    const MasterSkillEntry* hovered = nullptr;
    for (const MasterSkillEntry& node : master.skills) {
        const float x = cellX(node), y = cellY(node);
        const bool met = prerequisitesMet(node);
        if (node.number == worldLife.masterSelectedNode) {
            // Drawn before the slot and two units larger on each side, so that only a border stays
            // visible around it.
            list.rect((x - 2.0f) * sx, (y - 2.0f) * sy, 34.0f * sx, 34.0f * sy, 0xDC5AD2FFu);
        }
        const uint32_t slot = node.currentLevel >= 1 ? 0xFFFFFFFFu : (met ? 0xFFBEBEBEu : 0xFF5A5A5Au);
        list.quad("tex:hud/slot.png", x * sx, y * sy, 30.0f * sx, 30.0f * sy, slot, 0.0f, 0.0f, 1.0f, 1.0f);
        if (node.effectByte2 != 0) {
            // A maximum of 0 or 1 counts as 1, which keeps the division below away from zero.
            const float maxLevel = node.maxLevel < 2 ? 1.0f : static_cast<float>(node.maxLevel);
            // Capped so that a level above the maximum cannot push the bar out of the cell; level
            // 5 of 20 fills 7.5 of its 30 units.
            const float fill = std::min(1.0f, static_cast<float>(node.currentLevel) / maxLevel);
            list.rect(x * sx, (y + 26.0f) * sy, 30.0f * fill * sx, 4.0f * sy, kMasterAccent);
        } else {
            list.rect(x * sx, (y + 26.0f) * sy, 30.0f * sx, 4.0f * sy, 0xC83C3C3Cu);
        }
        const std::string level = std::to_string(node.currentLevel);
        font.drawText(list, (x + 15.0f) * sx - font.textWidth(level, 12.0f, true) / 2.0f, (y + 8.0f) * sy, level,
                      node.currentLevel >= 1 ? kMasterAccent : (met ? kMasterText : kMasterGrey), 12.0f, false, true);
        // The number is copied into the action rather than the node captured, because the list may
        // have been replaced by the time of the press.
        addHitRegion(
            x * sx, y * sy, 30.0f * sx, 30.0f * sy, [this, id = node.number] { worldLife.masterSelectedNode = id; }, 1);
        if (inside(x, y, 30.0f, 30.0f)) hovered = &node;
    }
    // The node under the pointer is shown ahead of the selected one. A selection that is not in
    // this tree finds nothing, and the prompt to choose a node appears instead.
    const MasterSkillEntry* shown = hovered;
    if (!shown) {
        if (const auto found = byId.find(worldLife.masterSelectedNode); found != byId.end()) shown = found->second;
    }

    list.rect(28.0f * sx, 380.0f * sy, 584.0f * sx, 78.0f * sy, 0x78000000u);
    if (shown) {
        const int kind = shown->effectByte2;
        at(38.0f, 384.0f, cp1252ToUtf8(shown->name), kMasterAccent, 13.0f, true);
        at(38.0f, 402.0f,
           "N\xC3\xADvel " + std::to_string(shown->currentLevel) + " / " + std::to_string(shown->maxLevel), kMasterText,
           12.0f);
        if (kind == 0) {
            at(156.0f, 402.0f, "Efeito ainda n\xC3\xA3o aplicado neste servidor.", kMasterGrey, 12.0f);
        } else {
            std::string effect = masterEffectName(kind) + " " +
                                 masterEffectValue(kind, static_cast<int32_t>(shown->effectValue1));
            // A full node has no next level, so only its current effect is given.
            if (shown->currentLevel < shown->maxLevel) {
                effect += "   (pr\xC3\xB3ximo: " + masterEffectValue(kind, static_cast<int32_t>(shown->effectValue2)) + ")";
            }
            at(156.0f, 402.0f, effect, kMasterGood, 12.0f);
        }
        std::string needs;
        if (const MasterSkillEntry* before = prerequisite(*shown)) {
            needs = "Requer: " + cp1252ToUtf8(before->name) + " (" + std::to_string(neededLevel(*before)) + " pontos)";
        }
        // The cost is mentioned only before the first point and only when it is more than a single
        // point.
        if (shown->currentLevel == 0 && shown->firstCost > 1) {
            if (!needs.empty()) needs += "   ";
            needs += "O primeiro ponto custa " + std::to_string(shown->firstCost) + ".";
        }
        // The colour follows the prerequisite alone: a line that holds only the cost is grey.
        if (!needs.empty()) at(38.0f, 418.0f, needs, prerequisitesMet(*shown) ? kMasterGrey : kMasterWarn, 11.0f);
    } else {
        at(38.0f, 390.0f, "Escolha um n\xC3\xB3 para ver o efeito.", kMasterGrey, 12.0f);
    }
    // A negative value means that there is no answer to show.
    if (master.extensionByte >= 0) {
        const int code = master.extensionByte;
        at(38.0f, 432.0f, masterStatusText(code), code == 0 || code == 7 ? kMasterGood : kMasterWarn, 11.0f);
    }

    const auto button = [&](float x, const std::string& label, bool enabled, std::function<void()> action) {
        // The panel state is 2 for disabled, 1 under the pointer and 0 otherwise.
        const int state = !enabled ? 2 : (inside(x, 388.0f, 84.0f, 22.0f) ? 1 : 0);
        drawPanel9(list, x * sx, 388.0f * sy, 84.0f * sx, 22.0f * sy, state, 0xFFFFFFFFu);
        font.drawText(list, (x + 42.0f) * sx - font.textWidth(label, 12.0f, true) / 2.0f, 392.0f * sy, label,
                      enabled ? kMasterText : kMasterGrey, 12.0f, false, true);
        // A disabled button registers no region of its own, so a press on it meets only the empty
        // region of the window.
        if (enabled) addHitRegion(x * sx, 388.0f * sy, 84.0f * sx, 22.0f * sy, std::move(action), 1);
    };
    // The null test has to come first, since the later conditions read the shown node.
    const bool learnable = shown && treeOpen && master.points > 0 && shown->currentLevel < shown->maxLevel &&
                           prerequisitesMet(*shown);
    // The number is fixed while drawing, so the press asks for the node that was on show then. The
    // 0 used when no node is shown is never sent, because the button is disabled in that case.
    button(428.0f, "Aprender", learnable, [this, id = shown ? shown->number : 0u] {
        // Selecting the node as well keeps its details on show once the pointer is on no node.
        worldLife.masterSelectedNode = id;
        game.session.send(proto::buildMasterPoint(id));
    });
    // The button is left out altogether when no reset is offered, and greyed while the tree is
    // closed.
    if (resetOffered) {
        button(520.0f, "Zerar", treeOpen, [this] { game.session.send(proto::buildMasterReset()); });
    }
}

}  // namespace ovira::client
