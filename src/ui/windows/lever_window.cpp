// A castle gate's lever: whether the gate stands open, and a press on the
// door picture that asks for the other state. One region over the whole
// column; a press that sends anything closes the window.
#include <string>

#include "game/social/siege/siege_windows.h"
#include "ui/ui.h"

namespace ovira::client {

namespace leverwin {

constexpr float kColumnX = 450.0f, kColumnWidth = 190.0f, kColumnHeight = 433.0f;
constexpr float kMiddle = 545.0f;
constexpr uint32_t kWhite = 0xFFFFFFFFu;
constexpr uint32_t kPale = 0xFFD7E6EBu;
constexpr uint32_t kLit = 0xFF5AD7FFu;
constexpr uint32_t kBand = 0xFF0000A0u;
// Must stay equal to the text number that leverStateText gives for an open gate, since leverWindow
// reads the gate's state by comparing the two.
constexpr int kOpenStateText = 1638;

}  // namespace leverwin

// Draws the column from the lever record and registers one region for it. The press is not judged
// here: leverClick turns its position into packets, if there are any to send.
void Ui::leverWindow(gfx::DrawList& list) {
    if (!worldLife.leverRecord.open) return;
    const float sx = scaleX(), sy = scaleY();
    frame640(list, leverwin::kColumnX, game.text(1475, "Alavanca do port\xC3\xA3o do castelo"), leverwin::kWhite, 0,
             12.0f);
    for (int i = 0; i < 3; ++i) {
        const std::string line = game.text(1476 + i, "");
        const float width = font.textWidth(line, 12.0f);
        const float x = leverwin::kMiddle * sx - width / 2.0f;
        const float y = (60.0f + 18.0f * static_cast<float>(i)) * sy;
        // The third line gets a band two pixels wider than its text on each side, drawn first so
        // that the text lies over it.
        if (i == 2) list.quad("white", x - 2.0f, y, width + 4.0f, 14.0f * sy, leverwin::kBand, 0.0f, 0.0f, 1.0f, 1.0f);
        font.drawText(list, x, y, line, leverwin::kPale, 12.0f, false);
    }

    const siegewin::Rect door = siegewin::leverRect();
    // The picture shows the present state while the label below names the opposite action: an open
    // gate offers "Fechar".
    const bool gateOpen = siegewin::leverStateText(worldLife.leverRecord) == leverwin::kOpenStateText;
    list.quad(gateOpen ? "tex:Interface/DoorOP.jpg" : "tex:Interface/DoorCL.jpg", static_cast<float>(door.x) * sx,
              static_cast<float>(door.y) * sy, 64.0f * sx, 64.0f * sy, leverwin::kWhite, 0.0f, 0.0f, 1.0f, 1.0f);
    const int mx = static_cast<int>(static_cast<float>(mouseX) / sx);
    const int my = static_cast<int>(static_cast<float>(mouseY) / sy);
    font.drawText(list, 544.0f * sx, 350.0f * sy,
                  game.text(siegewin::leverButtonText(worldLife.leverRecord), gateOpen ? "Fechar" : "Abrir"),
                  door.contains(mx, my) ? leverwin::kLit : leverwin::kPale, 12.0f, true);

    siegeCloseBox(list, static_cast<float>(siegewin::closeRect().x));

    addHitRegion(
        leverwin::kColumnX * sx, 0.0f, leverwin::kColumnWidth * sx, leverwin::kColumnHeight * sy,
        [this] {
            // The press position and the record are read when the press happens, not when the
            // window was drawn, so the packets follow the gate's latest known state.
            const siegewin::Frames frames = siegewin::leverClick(worldLife.leverRecord, pressX640(), pressY640());
            sendPackets(frames);
            // A press that yields no packets leaves the window open.
            if (!frames.empty()) closeWindow(kOpenLever);
        },
        1);
}

}  // namespace ovira::client
