// The duel challenge box in the middle of the screen: the challenger's name,
// the question and the accept and refuse buttons. It shows while the world
// state holds a challenge and leaves with the answer.
#include <string>
#include <string_view>

#include "ui/ui.h"

namespace ovira::client {

namespace duelbox {

// Positions are in a 640-wide design space and are multiplied by scaleX and scaleY when drawn.
constexpr float kLeft = 213.0f, kWidth = 213.0f;
constexpr float kTop = 110.0f, kEdge = 5.0f, kRow = 40.0f;
// Two edges of 5 and four rows of 40 make the box 170 high, the figure used for its window
// rectangle below; changing the rows means changing that too.
constexpr int kRows = 4;
constexpr float kButtonY = 250.0f, kButtonWidth = 70.0f, kButtonHeight = 21.0f;
constexpr float kAcceptX = 237.0f, kRefuseX = 332.0f;
constexpr uint32_t kWhite = 0xFFFFFFFFu;
constexpr uint32_t kNameColour = 0xFF18CFFFu;
constexpr uint32_t kTextColour = 0xFFDCDCDCu;
constexpr uint32_t kShadowColour = 0xFF000000u;

}  // namespace duelbox

// Drawing multiplies by the scale, while the pointer is divided by it for the hover tests. At a
// scale of 2, a pointer at pixel 500 counts as 250, which lies within the accept button's width.
void Ui::duelAskBox(gfx::DrawList& list) {
    const WorldState& world = game.session.world;
    if (!world.duelChallenge) return;
    const float sx = scaleX(), sy = scaleY();
    const float mx = static_cast<float>(mouseX) / sx, my = static_cast<float>(mouseY) / sy;
    const auto strip = [&](const char* texture, float y, float h) {
        list.quad(texture, duelbox::kLeft * sx, y * sy, duelbox::kWidth * sx, h * sy, duelbox::kWhite, 0.0f, 0.0f,
                  0.832f, 0.625f);
    };
    strip("ptex:Interface/Message_box2.jpg", duelbox::kTop, duelbox::kEdge);
    // The rows start at 115, 155, 195 and 235, so the bottom edge follows at 275 without a gap.
    for (int r = 0; r < duelbox::kRows; ++r)
        strip("ptex:Interface/Message_box1.jpg", duelbox::kTop + duelbox::kEdge + duelbox::kRow * r, duelbox::kRow);
    strip("ptex:Interface/Message_box2.jpg", duelbox::kTop + duelbox::kEdge + duelbox::kRow * duelbox::kRows,
          duelbox::kEdge);
    list.quad("tex:Interface/DuelWindow.jpg", 256.0f * sx, 120.0f * sy, 128.0f * sx, 128.0f * sy, duelbox::kWhite, 0.0f,
              0.0f, 1.0f, 1.0f);
    // Hover only picks the button pictures. A press is judged separately, from its own position,
    // in duelBoxPress.
    const bool onAccept = overDuelOk(mx, my), onRefuse = overDuelCancel(mx, my);
    list.quad(onAccept ? "ptex:Interface/ok2.jpg" : "ptex:Interface/ok.jpg", duelbox::kAcceptX * sx,
              duelbox::kButtonY * sy, duelbox::kButtonWidth * sx, duelbox::kButtonHeight * sy, duelbox::kWhite, 0.0f,
              0.0f, 0.547f, 0.656f);
    list.quad(onRefuse ? "ptex:Interface/cancel2.jpg" : "ptex:Interface/cancel.jpg", duelbox::kRefuseX * sx,
              duelbox::kButtonY * sy, duelbox::kButtonWidth * sx, duelbox::kButtonHeight * sy, duelbox::kWhite, 0.0f,
              0.0f, 0.547f, 0.656f);

    duelShadowText(list, 140.0f, "[" + world.duelChallenge->name + "]", duelbox::kNameColour, 16.0f, true);
    duelShadowText(list, 180.0f, game.text(910, "Voc\xC3\xAA foi desafiado para um duelo."), duelbox::kTextColour,
                   12.0f, false);
    duelShadowText(list, 200.0f, game.text(911, "Voc\xC3\xAA aceita o desafio?"), duelbox::kTextColour, 12.0f,
                   false);

    // The window rectangle matches the drawn box exactly. The hit region after it starts one unit
    // further left and up but ends at the same right and bottom edges.
    frameLife.windowRects.push_back(
        WindowRect{duelbox::kLeft * sx, duelbox::kTop * sy, duelbox::kWidth * sx, 170.0f * sy});
    // The whole box takes the press, so nothing behind it hears it.
    // The game sorts the press into accept, refuse or the box itself.
    addHitRegion(212.0f * sx, 109.0f * sy, 214.0f * sx, 171.0f * sy, [this] { duelBoxPress(); }, 1);
}

// Centres one line on x 320. The text width is already in screen pixels, so half of it is
// subtracted after scaling: at a scale of 2, a text 100 wide starts at 640 - 50 = 590. The dark
// copy goes first, one unit right and down, so the coloured one lies on top.
void Ui::duelShadowText(gfx::DrawList& list, float y, std::string_view text, uint32_t colour, float size,
                        bool shadow) {
    const float sx = scaleX(), sy = scaleY();
    const float half = font.textWidth(text, size) / 2.0f;
    font.drawText(list, 321.0f * sx - half, (y + 1.0f) * sy, text, duelbox::kShadowColour, size, shadow);
    font.drawText(list, 320.0f * sx - half, y * sy, text, colour, size, shadow);
}

// Uses where the button was pressed, converted to the 640-wide space, and not where the pointer is
// while drawing.
void Ui::duelBoxPress() { game.duelBoxClick(pressX640(), pressY640()); }

}  // namespace ovira::client
