// The event NPC's window in the right-hand column: the registration of
// event chips (two kinds), the entry of a ticket code typed into the chat's
// text field, and the stone exchange. The dialogue's mode comes from the
// server; the close button ends it.
#include <cmath>
#include <initializer_list>
#include <string>

#include "game/items/item_rules.h"
#include "ui/ui.h"
#include "ui/widgets/scaled_text.h"

namespace ovira::client {

namespace ticketwin {

// Draws the event dialogue for modes 1 to 4 and wires its buttons to the game's requests.
// ticketWindow picks a branch by the world's dialogue mode: 1 and 2 share the chip layout with
// different texts and chip levels, 3 takes a code, and 4 offers the exchange. The helpers work in
// unscaled layout units and scale just before drawing. Button actions are stored as hit regions
// and run after the draw, so they go through the window object to read the state at the time of
// the press.
constexpr int kChipsLow = 1, kChipsHigh = 2, kCodeEntry = 3, kStoneExchange = 4;
// One item index serves both chip kinds; the item level tells them apart, 0 in mode 1 and 1 in
// mode 2.
constexpr int kEventChip = 469;
constexpr float kCentre = 545.0f;
constexpr float kCloseX = 475.0f, kCloseY = 395.0f;
constexpr uint32_t kWhite = 0xFFFFFFFFu;
constexpr uint32_t kLine = 0xFFD7E6EBu;
constexpr uint32_t kEnabled = 0xFFE6E6E6u;
constexpr uint32_t kDisabled = 0xFF666666u;
constexpr uint32_t kDisabledLabel = 0xFF969696u;
constexpr uint32_t kCount = 0xFF0096D4u;

}  // namespace ticketwin

// Takes position and size in layout units and divides the mouse position by the scale to compare
// in the same units. Hover needs an enabled button, so a disabled one keeps its dim colour under
// the pointer.
void Ui::ticketButton(gfx::DrawList& list, float x, float y, float w, float h, const std::string& label, bool enabled,
                      std::function<void()> action) {
    const float sx = scaleX(), sy = scaleY();
    const float mx = static_cast<float>(mouseX) / sx, my = static_cast<float>(mouseY) / sy;
    const bool hovered = enabled && mx >= x && mx < x + w && my >= y && my < y + h;
    list.quad("ptex:Interface/Message_box.jpg", x * sx, y * sy, w * sx, h * sy,
              hovered ? ticketwin::kWhite : enabled ? ticketwin::kEnabled : ticketwin::kDisabled, 0.0f, 0.0f, 0.832f,
              1.0f);
    ScaledText{font, list, sx, sy}.centered(x + w / 2.0f, y + 5.0f, label,
                                            enabled ? ticketwin::kLine : ticketwin::kDisabledLabel);
    // A disabled button still registers its region, but with an action that does nothing. The
    // caller's action is dropped here and cannot run from a greyed button.
    if (!enabled) action = [] {};
    addHitRegion(x * sx, y * sy, w * sx, h * sy, std::move(action), 1);
}

// Lines start at 100 and step by 15, so four ids end at 145. The step is taken even for an empty
// text, which keeps the later lines in place.
void Ui::ticketLines(gfx::DrawList& list, std::initializer_list<int> ids) {
    const ScaledText text{font, list, scaleX(), scaleY()};
    float y = 100.0f;
    for (const int id : ids) {
        text.centered(ticketwin::kCentre, y, game.text(id, ""), ticketwin::kLine);
        y += 15.0f;
    }
}

// The close request goes first, and the mode is read after it, so followTicketMode gets whatever
// mode the world holds once the request was made.
void Ui::ticketClose() {
    game.eventChipClose();
    followTicketMode(game.session.world.dialogMode);
}

// A range test, which works because the four mode constants are consecutive. A new mode outside 1
// to 4 would need this test widened, or ticketWindow would return before drawing it.
bool Ui::ticketDialogShown() const {
    const int mode = game.session.world.dialogMode;
    return mode >= ticketwin::kChipsLow && mode <= ticketwin::kStoneExchange;
}

void Ui::ticketWindow(gfx::DrawList& list) {
    WorldState& world = game.session.world;
    const int mode = world.dialogMode;
    if (!ticketDialogShown()) return;
    const float sx = scaleX(), sy = scaleY();
    const ScaledText text{font, list, sx, sy};
    // Draws the chip beside the registered count at 333, and with both set also beside the carried
    // count at 298. The icon measures 20 units per grid cell of the item; both sides start at one
    // cell before itemSize is asked.
    const auto chipIcons = [&](int level, bool both) {
        const Item chip{.index = ticketwin::kEventChip, .level = static_cast<int16_t>(level)};
        int32_t w = 1, h = 1;
        game.itemSize(chip.index, w, h);
        const float cw = 20.0f * static_cast<float>(w), ch = 20.0f * static_cast<float>(h);
        if (both) drawItemIcon(list, chip, 540.0f * sx, 298.0f * sy, cw * sx, ch * sy, false, ticketwin::kWhite, false);
        drawItemIcon(list, chip, 540.0f * sx, 333.0f * sy, cw * sx, ch * sy, false, ticketwin::kWhite, false);
    };

    frame640(list, 450.0f, "", ticketwin::kWhite, 0, 12.0f);
    std::string npcName = game.dialogText(236);
    if (npcName.empty()) npcName = "Guardi\xC3\xA3 Dourada";
    font.drawText(list, 485.0f * sx, 12.0f * sy, npcName, 0xFFF0FF96u, 12.0f, true);

    if (mode == ticketwin::kChipsLow || mode == ticketwin::kChipsHigh) {
        const bool low = mode == ticketwin::kChipsLow;
        const int level = low ? 0 : 1;
        // Counted afresh on each draw from the inventory at the level of this mode, so the button
        // greys out once no matching chip is left.
        const int carried = rules::countBagItems(world.inventory, ticketwin::kEventChip, level);
        if (low) {
            ticketLines(list, {700, 701, 702, 703});
        } else {
            ticketLines(list, {882, 883, 884, 885});
        }
        // The request names no chip kind; the level chosen above affects just the count and the
        // icons.
        ticketButton(list, 485.0f, 231.0f, 120.0f, 22.0f, game.text(low ? 243 : 818, ""), carried > 0,
                     [this] { game.eventChipRegister(); });
        font.drawText(list, 485.0f * sx, 290.0f * sy, game.text(low ? 245 : 819, ""), ticketwin::kLine, 12.0f, false);
        font.drawText(list, 485.0f * sx, 325.0f * sy, game.text(low ? 246 : 820, ""), ticketwin::kLine, 12.0f, false);
        font.drawText(list, 560.0f * sx, 290.0f * sy, "x" + std::to_string(carried), ticketwin::kCount, 12.0f, false);
        font.drawText(list, 560.0f * sx, 325.0f * sy, "x" + std::to_string(world.eventRegisteredCount),
                      ticketwin::kCount, 12.0f, false);
        chipIcons(level, true);
    } else if (mode == ticketwin::kCodeEntry) {
        ticketLines(list, {891, 892, 897, 898});
        text.centered(ticketwin::kCentre, 175.0f, game.text(893, ""), 0xFF5AD7FFu);
        text.centered(ticketwin::kCentre, 190.0f, game.text(916, ""), ticketwin::kLine);
        text.centered(ticketwin::kCentre, 205.0f, game.text(917, ""), ticketwin::kLine);
        text.centered(ticketwin::kCentre, 230.0f, game.text(894, ""), ticketwin::kDisabledLabel);
        list.quad("tex:Interface/Item_Money.jpg", 488.0f * sx, 260.0f * sy, 113.0f * sx, 18.0f * sy,
                  ticketwin::kWhite, 0.0f, 0.0f, 1.0f, 1.0f);
        // A new code entry starts with an empty field.
        if (world.codeEntrySerial != worldLife.seen.codeEntrySerial) {
            // Remembering the serial makes the clearing happen once per entry. Without this line
            // the field would be emptied on each draw and nothing typed would stay.
            worldLife.seen.codeEntrySerial = world.codeEntrySerial;
            worldLife.chatLine.chatText.clear();
            worldLife.chatLine.chatFocus = 0;
        }
        // The code shares its buffer with the chat line, so text typed here is the chat text. The
        // last argument is true while typing is directed at the ticket code.
        inputBox(list, 495.0f, 265.0f, worldLife.chatLine.chatText, 0, textTarget() == TextTarget::TicketCode);
        // Reads the buffer when pressed, not when drawn, so the latest typed text is sent.
        ticketButton(list, 485.0f, 290.0f, 120.0f, 22.0f, game.text(895, ""), true,
                     [this] { game.ticketExchange(worldLife.chatLine.chatText); });
        if (!world.codeResultText.empty()) {
            const std::string& result = world.codeResultText;
            const float half = font.textWidth(result, 12.0f) / 2.0f;
            // A black copy one unit right and down goes first and the coloured text over it, which
            // gives an outline-like shadow. The half width is already in pixels, so it is
            // subtracted after scaling.
            font.drawText(list, 546.0f * sx - half, 361.0f * sy, result, 0xFF000000u, 12.0f, true);
            // The sine's sign switches between two colours; a full cycle takes about 0.63 of
            // stepClock.
            const bool bright = std::sin(10.0 * game.stepClock) < 0.0;
            font.drawText(list, 545.0f * sx - half, 360.0f * sy, result, bright ? 0xFF67D2FFu : 0xFF3D7E99u, 12.0f,
                          true);
        }
    } else {
        // Mode 4 by elimination, since the range test at the top let in nothing else. The button
        // is enabled without a check here, and one icon is drawn, with no counts.
        ticketLines(list, {900, 706, 901, 902});
        ticketButton(list, 485.0f, 220.0f, 120.0f, 24.0f, game.text(903, "Troca de Pedras"), true,
                     [this] { game.luckyNumberSubmit(); });
        chipIcons(1, false);
    }

    // This window's tip sits a little right of and higher than the others'.
    closeSquare(list, ticketwin::kCloseX, ticketwin::kCloseY, game.text(1002, "Fechar"),
                {.press = ClosePress::WhileOver, .tipDx = 12.0f, .tipDy = -15.0f}, [this] { ticketClose(); });
}

}  // namespace ovira::client
