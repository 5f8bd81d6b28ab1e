// A siege weapon's window: the side's targets to choose from and the fire
// button. One region over the whole column turns a press into the weapon
// rule's choice, shot or close.
#include <string>

#include "game/social/siege/siege_windows.h"
#include "ui/ui.h"
#include "ui/widgets/scaled_text.h"

namespace ovira::client {

namespace catapultwin {

// Units of the 640-wide layout: the column runs from 450 to 450 + 190 = 640, the right edge, and
// its middle is 450 + 95 = 545.
constexpr float kColumnX = 450.0f, kColumnWidth = 190.0f, kColumnHeight = 433.0f;
constexpr float kMiddle = 545.0f;
constexpr uint32_t kWhite = 0xFFFFFFFFu;
constexpr uint32_t kPale = 0xFFD7E6EBu;
constexpr uint32_t kChosen = 0xFF5AD7FFu;
constexpr uint32_t kGrey = 0xFF808080u;

}  // namespace catapultwin

void Ui::siegeCloseBox(gfx::DrawList& list, float x) { closeSquare(list, x, 395.0f, game.text(1002, "Fechar")); }

// Mode 0 means no weapon is open, so nothing is drawn and no press region is added. The record is
// filled when the server's weapon counter grows and emptied when the map or the world ends.
void Ui::catapultWindow(gfx::DrawList& list) {
    const int32_t mode = mapLife.catapultRecord.mode;
    if (mode == 0) return;
    const float sx = scaleX(), sy = scaleY();
    const ScaledText centred{font, list, sx, sy};

    frame640(list, catapultwin::kColumnX,
             game.text(siegewin::catapultTitle(mode),
                       mode == 2 ? "Catapulta do time defensor" : "Catapulta do time atacante"),
             catapultwin::kWhite, 0, 12.0f);
    // Four lines of text, 1409 to 1412, at heights 50, 65, 80 and 95.
    for (int i = 0; i < 4; ++i) {
        centred.centered(catapultwin::kMiddle, 50.0f + 15.0f * static_cast<float>(i), game.text(1409 + i, ""),
                         catapultwin::kPale);
    }

    const int32_t count = siegewin::targetCount(mode);
    // The loop runs one step past the targets on purpose: with a count of 4, steps 0 to 3 draw the
    // targets and step 4 draws the area box.
    for (int32_t i = 0; i <= count; ++i) {
        const siegewin::Rect r = i < count ? siegewin::targetRect(mode, i) : siegewin::areaRect();
        // The selection counts from 1 so that 0 can mean none: the box at index 2 is lit when
        // selected is 3.
        const bool chosen = mapLife.catapultRecord.selected == i + 1;
        list.quad(chosen ? "tex:Interface/InventoryBox2.jpg" : "tex:Interface/Item_box.jpg",
                  static_cast<float>(r.x) * sx, static_cast<float>(r.y) * sy, static_cast<float>(r.w) * sx,
                  static_cast<float>(r.h) * sy, catapultwin::kWhite, 0.0f, 0.0f, 1.0f, 1.0f);
        centred.centered(static_cast<float>(r.x) + static_cast<float>(r.w) / 2.0f, static_cast<float>(r.y + r.h + 2),
                         game.text(siegewin::targetText(mode, i), ""),
                         chosen ? catapultwin::kChosen : catapultwin::kPale);
    }

    const siegewin::Rect fire = siegewin::fireRect();
    // Grey until something is selected. The colour blocks nothing by itself, since a press here
    // still reaches the weapon rule.
    list.quad("ptex:Interface/Message_box.jpg", static_cast<float>(fire.x) * sx, static_cast<float>(fire.y) * sy,
              static_cast<float>(fire.w) * sx, static_cast<float>(fire.h) * sy,
              mapLife.catapultRecord.selected != 0 ? catapultwin::kWhite : catapultwin::kGrey, 0.0f, 0.0f, 0.832f,
              1.0f);
    const std::string label = game.text(1499, "Disparar");
    // Drawn in screen pixels, unlike the centred helper's lines: the button's middle is scaled
    // first, then half the label's width is taken off unscaled.
    font.drawText(list, (static_cast<float>(fire.x) + static_cast<float>(fire.w) / 2.0f) * sx -
                            font.textWidth(label, 12.0f) / 2.0f,
                  static_cast<float>(fire.y + fire.h / 2 - 7) * sy, label, catapultwin::kPale, 12.0f, true);

    siegeCloseBox(list, static_cast<float>(siegewin::closeRect().x));

    // The handler reads the record when the press comes, not as it was when drawn, and passes the
    // position in 640 by 480 units, the same units as the siegewin rectangles drawn above.
    addHitRegion(
        catapultwin::kColumnX * sx, 0.0f, catapultwin::kColumnWidth * sx, catapultwin::kColumnHeight * sy,
        [this] { sendPackets(siegewin::catapultClick(mapLife.catapultRecord, pressX640(), pressY640())); }, 1);
}

}  // namespace ovira::client
