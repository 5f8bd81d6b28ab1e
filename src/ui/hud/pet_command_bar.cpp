// The raven's four commands: a row of skill cells above the bottom bar while
// the hero carries the raven, each selecting its command as the hero's
// skill, and the command's tooltip (its name and what it makes the raven
// do).
#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "ui/ui.h"
#include "ui/widgets/itemtip_layout.h"

namespace ovira::client {

namespace {

// Draws the raven's command cells, takes their clicks and hover, and draws the tooltip of a
// command. The bar is rebuilt on each call: every cell is painted by the shared skillCell, gets a
// click region and may record itself in frameLife.hoveredSkill. The tooltip is laid out in
// 640-wide units and scaled to pixels only when drawn. Its text goes through tipBoxLines, which
// works on any laid-out box, and tipFrameAndFill gives a plain framed background.
constexpr int kFirstCommandSlot = 120;
constexpr int kCommands = 4;
constexpr float kCommandBarLeft = 256.0f;
constexpr float kCommandBarTop = 330.0f;
constexpr float kCommandCell = 32.0f;
constexpr float kCommandCellHeight = 36.0f;

struct CommandTexts {
    const char* name;
    const char* description;
};

// The order is that of the slots from 120 on, as petCommandTip indexes by slot - 120. The first
// name is split into two literals because the e after \xB5 would otherwise be read as another hex
// digit.
constexpr CommandTexts kCommandTexts[kCommands] = {
    {"A\xC3\xA7\xC3\xB5" "es b\xC3\xA1sicas", "Seguir ao redor do personagem"},
    {"Ataque aleat\xC3\xB3rio", "Atacar monstros ao redor do personagem"},
    {"Atacar junto com o Lorde", "Atacar o monstro junto com o personagem"},
    {"Atacar objeto", "Atacar o monstro escolhido pelo Lorde"},
};

}  // namespace

uint32_t petCommandColor(bool selected) { return selected ? 0xFFCCE6FFu : 0xFFCCB399u; }

void Ui::petCommandBar(gfx::DrawList& list) {
    if (game.session.state != ConnState::InWorld || !game.session.world.hasRaven()) return;
    const float sx = scaleX(), sy = scaleY();
    // The mouse is brought into interface units so that it can be compared with the unscaled cell
    // positions.
    const float mx = static_cast<float>(mouseX) / sx, my = static_cast<float>(mouseY) / sy;
    const int selected = game.worldLife.selectedSkillSlot;
    for (int k = 0; k < kCommands; ++k) {
        const int slot = kFirstCommandSlot + k;
        const float x = kCommandBarLeft + kCommandCell * static_cast<float>(k);
        skillCell(list, slot, x, kCommandBarTop, petCommandColor(slot == selected));
        // The region is in pixels, unlike the hover test below. The handler holds its own copy of
        // the slot, a local of this loop pass.
        addHitRegion(x * sx, kCommandBarTop * sy, kCommandCell * sx, kCommandCellHeight * sy,
                     [this, slot] {
                         game.setCurrentSkill(slot);
                         game.playSound("Sound/iButtonClick.wav", nullptr, 1.0f);
                     },
                     1);
        // The right edge is excluded, so x = 288 belongs to the second cell only and two
        // neighbours are never both hovered.
        if (my > 329.0f && my < 366.0f && mx >= x && mx < x + kCommandCell) {
            frameLife.hoveredSkill =
                SkillTip{slot, false, x + kCommandCell / 2.0f, kCommandBarTop, frameLife.slideOffset};
        }
    }
    frameLife.windowRects.push_back(WindowRect{kCommandBarLeft * sx, kCommandBarTop * sy, kCommandCell * kCommands * sx,
                                     kCommandCellHeight * sy});
}

void Ui::petCommandTip(gfx::DrawList& list, int slot, float anchorX, float bottomY) {
    // The check also guards the table index below: only 120 to 123 pass.
    if (slot < kFirstCommandSlot || slot >= kFirstCommandSlot + kCommands) return;
    const float sx = scaleX(), sy = scaleY();
    const CommandTexts& texts = kCommandTexts[slot - kFirstCommandSlot];
    // Text numbers follow the slot: 120 takes name 1219 and description 1223, 123 takes 1222 and
    // 1226. The built-in texts are handed over as the second argument.
    const std::vector<itemtip::Line> lines = {
        {game.text(slot + 1099, texts.name), 1, true},
        {"\n", 0, false},
        {"\n", 0, false},
        {game.text(slot + 1103, texts.description), 0, false},
    };
    // The layout counts in interface units, so the font's pixel width is divided by the scale.
    const itemtip::Measure measure = [&](const itemtip::Line& line) {
        return font.textWidth(line.text, 12.0f, line.bold) / sx;
    };
    const float lineHeight = static_cast<float>(font.lineHeightRounded(12.0f)) / sy;
    // The tip keeps inside the screen's right edge as seen from the frame it
    // is drawn in: the gothic bar's slots stand in the widened space of a
    // window wider than 4:3, where 640 units would pull the tip away from
    // its slot.
    const float right = (static_cast<float>(screenWidth) - static_cast<float>(frameLife.slideOffset)) / sx;
    // Laid out twice: the first pass serves only to learn the height, the second places the box so
    // that it ends at bottomY. A height of 60 over 330 starts at 270; a box too tall for the room
    // above starts at 0.
    const float height = itemtip::layout(lines, measure, lineHeight, anchorX, 0.0f, right).height;
    const itemtip::Box box =
        itemtip::layout(lines, measure, lineHeight, anchorX, std::max(0.0f, bottomY - height), right);
    list.rect(box.x * sx, box.y * sy, box.width * sx, box.height * sy, 0xCC000000u);
    tipBoxLines(list, lines, box);
}

// The box must come from a layout of these same lines, since its tops and heights are read by the
// same index.
void Ui::tipBoxLines(gfx::DrawList& list, const std::vector<itemtip::Line>& lines, const itemtip::Box& box,
                     bool bars) {
    const float sx = scaleX(), sy = scaleY();
    for (size_t i = 0; i < box.count && i < lines.size(); ++i) {
        const itemtip::Line& line = lines[i];
        if (itemtip::isSpacer(line)) continue;
        const uint32_t band = bars ? itemtip::bandColor(line.kind) : 0u;
        if (band != 0) {
            list.rect((box.x + 1.0f) * sx, box.lineTops[i] * sy, (box.width - 2.0f) * sx, box.lineHeights[i] * sy,
                      band);
        }
        const float width = font.textWidth(line.text, 12.0f, line.bold);
        // Centred between margins of one unit: a box 102 wide at scale 2 leaves 200 pixels, so a
        // text of 80 starts 60 pixels in.
        const float x = (box.x + 1.0f) * sx + ((box.width - 2.0f) * sx - width) / 2.0f;
        font.drawTextBold(list, x, box.lineTops[i] * sy, line.text, itemtip::lineColor(line.kind), 12.0f, line.bold);
    }
}

// The given rectangle is the inside; the border adds one unit on each side, outside the
// translucent fill.
void Ui::tipFrameAndFill(gfx::DrawList& list, float x, float y, float w, float h) {
    const float sx = scaleX(), sy = scaleY();
    constexpr uint32_t kEdge = 0xFF000000u;
    list.rect((x - 1.0f) * sx, (y - 1.0f) * sy, (w + 1.0f) * sx, 1.0f * sy, kEdge);
    list.rect((x - 1.0f) * sx, (y - 1.0f) * sy, 1.0f * sx, (h + 1.0f) * sy, kEdge);
    list.rect((x + w) * sx, (y - 1.0f) * sy, 1.0f * sx, (h + 1.0f) * sy, kEdge);
    list.rect((x - 1.0f) * sx, (y + h) * sy, (w + 2.0f) * sx, 1.0f * sy, kEdge);
    list.rect(x * sx, y * sy, w * sx, h * sy, 0xCC000000u);
}

}  // namespace ovira::client
