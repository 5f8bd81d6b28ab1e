// The duel challenge box in the middle of the screen: the challenger's name,
// the question and the accept and refuse buttons. It shows while the world
// state holds a challenge and leaves with the answer.
#include <string>

#include "ui/ui.h"

namespace ovira::client {

namespace duelbox {

constexpr float kLeft = 213.0f, kWidth = 213.0f;
constexpr float kTop = 110.0f, kEdge = 5.0f, kRow = 40.0f;
constexpr int kRows = 4;
constexpr float kButtonY = 250.0f, kButtonWidth = 70.0f, kButtonHeight = 21.0f;
constexpr float kAcceptX = 237.0f, kRefuseX = 332.0f;
constexpr uint32_t kWhite = 0xFFFFFFFFu;
constexpr uint32_t kNameColour = 0xFF18CFFFu;
constexpr uint32_t kTextColour = 0xFFDCDCDCu;
constexpr uint32_t kShadowColour = 0xFF000000u;

// Closed bounds: the right and bottom edges count.
bool onButton(float left, float x, float y) {
    return x >= left && x <= left + kButtonWidth - 1.0f && y >= kButtonY && y <= kButtonY + kButtonHeight - 1.0f;
}

}  // namespace duelbox

void Ui::duelAskBox(gfx::DrawList& list) {
    const WorldState& world = game.session.world;
    if (world.duelRequestPending == 0) return;
    const float sx = scaleX(), sy = scaleY();
    const float mx = static_cast<float>(mouseX) / sx, my = static_cast<float>(mouseY) / sy;
    const auto strip = [&](const char* texture, float y, float h) {
        list.quad(texture, duelbox::kLeft * sx, y * sy, duelbox::kWidth * sx, h * sy, duelbox::kWhite, 0.0f, 0.0f,
                  0.832f, 0.625f);
    };
    strip("ptex:Interface/Message_box2.jpg", duelbox::kTop, duelbox::kEdge);
    for (int r = 0; r < duelbox::kRows; ++r)
        strip("ptex:Interface/Message_box1.jpg", duelbox::kTop + duelbox::kEdge + duelbox::kRow * r, duelbox::kRow);
    strip("ptex:Interface/Message_box2.jpg", duelbox::kTop + duelbox::kEdge + duelbox::kRow * duelbox::kRows,
          duelbox::kEdge);
    list.quad("tex:Interface/DuelWindow.jpg", 256.0f * sx, 120.0f * sy, 128.0f * sx, 128.0f * sy, duelbox::kWhite, 0.0f,
              0.0f, 1.0f, 1.0f);
    const bool onAccept = duelbox::onButton(duelbox::kAcceptX, mx, my),
               onRefuse = duelbox::onButton(duelbox::kRefuseX, mx, my);
    list.quad(onAccept ? "ptex:Interface/ok2.jpg" : "ptex:Interface/ok.jpg", duelbox::kAcceptX * sx,
              duelbox::kButtonY * sy, duelbox::kButtonWidth * sx, duelbox::kButtonHeight * sy, duelbox::kWhite, 0.0f,
              0.0f, 0.547f, 0.656f);
    list.quad(onRefuse ? "ptex:Interface/cancel2.jpg" : "ptex:Interface/cancel.jpg", duelbox::kRefuseX * sx,
              duelbox::kButtonY * sy, duelbox::kButtonWidth * sx, duelbox::kButtonHeight * sy, duelbox::kWhite, 0.0f,
              0.0f, 0.547f, 0.656f);

    // Each text twice: a black copy one unit right and down, then its colour.
    const auto text = [&](const std::string& line, float y, uint32_t colour, float size, bool shadow) {
        const float half = font.textWidth(line, size) / 2.0f;
        font.drawText(list, 321.0f * sx - half, (y + 1.0f) * sy, line, duelbox::kShadowColour, size, shadow);
        font.drawText(list, 320.0f * sx - half, y * sy, line, colour, size, shadow);
    };
    text("[" + world.duelOpponentName + "]", 140.0f, duelbox::kNameColour, 16.0f, true);
    text(game.text(910, "Voc\xC3\xAA foi desafiado para um duelo."), 180.0f, duelbox::kTextColour, 12.0f, false);
    text(game.text(911, "Voc\xC3\xAA aceita o desafio?"), 200.0f, duelbox::kTextColour, 12.0f, false);

    windowRects.push_back(WindowRect{duelbox::kLeft * sx, duelbox::kTop * sy, duelbox::kWidth * sx, 170.0f * sy});
    // The whole box takes the press, so nothing behind it hears it.
    // The game sorts the press into accept, refuse or the box itself.
    addHitRegion(
        212.0f * sx, 109.0f * sy, 214.0f * sx, 171.0f * sy,
        [this] {
            game.duelBoxClick(static_cast<int32_t>(static_cast<float>(lastClickX) / scaleX()),
                              static_cast<int32_t>(static_cast<float>(lastClickY) / scaleY()));
        },
        1);
}

}  // namespace ovira::client
