// The castle guard's entry-fee window: a visitor reads the fee of the
// hunting zone and enters by paying it; the owning guild sets the fee and
// whether entry is allowed. The window's buttons only draw; one region over
// the whole window turns a press into the rule's requests, popup texts and
// close.
#include <string>

#include "game/items/item_info.h"
#include "game/siege_state.h"
#include "game/social/siege/siege_windows.h"
#include "ui/ui.h"
#include "ui/widgets/text_layout.h"

namespace ovira::client {

// Named, so that a unity batch keeps these apart from other windows' own.
namespace feewin {

// Draws the fee window while its record is open, with the content chosen by the siege state's fee
// mode and by whether the zone is open. The drawn buttons carry empty actions. A press anywhere on
// the window goes to one region, which handles the close square itself and gives the rest to
// siegewin::feeClick. That rule's answer is then carried out in order: packets, popup, close.
constexpr float kWindowX = 450.0f, kWindowWidth = 190.0f, kWindowHeight = 433.0f;
constexpr float kMiddle = 545.0f;
constexpr float kTextSize = 12.0f;
constexpr uint32_t kWhite = 0xFFFFFFFFu;
constexpr uint32_t kShort = 0xFF3264FFu;
constexpr uint32_t kEnough = 0xFF64FFFFu;
constexpr uint32_t kFeeBox = 0x4D000000u;
constexpr int kNotAllowedText = 1627;

}  // namespace feewin

void Ui::huntWindow(gfx::DrawList& list) {
    // The record's flag decides whether anything is drawn, and without it no press region is
    // registered either.
    if (!worldLife.huntRecord.open) return;
    const siege::State& state = siege::of(game.session.world);
    const int64_t zen = game.session.world.money;
    const float sx = scaleX(), sy = scaleY();
    const auto text = [this](int id, const char* fallback = "") { return game.text(id, fallback); };
    const auto centred = [&](float y, const std::string& line, uint32_t colour = feewin::kWhite) {
        // The line is centred on 545, the middle of the window's 450 to 640.
        font.drawText(list, feewin::kMiddle * sx - font.textWidth(line, feewin::kTextSize) / 2.0f, y * sy, line, colour,
                      feewin::kTextSize, false);
    };
    const auto at = [&](float x, float y, const std::string& line) {
        font.drawText(list, x * sx, y * sy, line, feewin::kWhite, feewin::kTextSize, false);
    };
    const auto button = [&](const siegewin::Rect& r, const std::string& label, bool enabled) {
        // The empty action is deliberate: the region at the end decides what a press means from
        // its position.
        textButton(list, static_cast<float>(r.x) * sx, static_cast<float>(r.y) * sy, static_cast<float>(r.w) * sx,
                   static_cast<float>(r.h) * sy, label, [] {}, enabled);
    };
    // The button's place depends on the mode and on the zone being open, so it is worked out once
    // for all the branches below.
    const siegewin::Rect enterButton = siegewin::enterRect(state.feeMode, state.zoneOpen != 0);

    frame640(list, feewin::kWindowX, text(1596, "NPC Guarda"), feewin::kWhite, 0, 12.0f);
    const std::string enter = text(1593, "Entrar");
    // Mode 3 is the page that sets the fee, and mode 2 offers entry without naming one. Any other
    // mode is the visitor's page, which shows the fee or, with the zone closed, the refusal.
    if (state.feeMode == 3) {
        centred(55, text(1597));
        centred(70, text(1624));
        centred(83, text(1625));
        centred(96, text(1626));
        checkBox(list, 485.0f, 115.0f, state.zoneOpen != 0);
        at(497, 115, text(1598));
        at(485, 133, substituteStrings(text(1602, "Taxa de entrada: %s Zen"), {formatThousands(state.entryFee)}));
        centred(163, text(1599));
        list.rect(470.0f * sx, 185.0f * sy, 90.0f * sx, 30.0f * sy, feewin::kFeeBox);
        // This is the amount held in the window's own record. The line above shows the fee in the
        // siege state, so the two can differ while the fee is being changed.
        const std::string fee = formatThousands(worldLife.huntRecord.fee);
        // Right-aligned at 540, so the number grows to the left and the unit after it stays at
        // 543.
        font.drawText(list, 540.0f * sx - font.textWidth(fee, feewin::kTextSize), 195.0f * sy, fee, feewin::kWhite,
                      feewin::kTextSize, false);
        at(543, 195, text(224, "Zen"));
        // The same arrow picture points up (drawn upside down) and down.
        list.quad("tex:Interface/CursorSitDown.tga", 570.0f * sx, 185.0f * sy, 16.0f * sx, 12.0f * sy, feewin::kWhite,
                  0.0f, 1.0f, 1.0f, 0.0f);
        list.quad("tex:Interface/CursorSitDown.tga", 570.0f * sx, 206.0f * sy, 16.0f * sx, 12.0f * sy, feewin::kWhite,
                  0.0f, 0.0f, 1.0f, 1.0f);
        button(siegewin::feeSetRect(), text(1599, "Definir taxa de entrada"), true);
        centred(253, substituteStrings(text(1600, "A taxa de entrada pode ser de 0 ~ %s zen"),
                                       {formatThousands(state.maximumFee)}));
        centred(266, text(1601));
        centred(279, substituteStrings(text(1618, "(Unidade de aumento: %s zen)"), {formatThousands(state.feeStep)}));
        button(enterButton, enter, true);
    } else if (state.feeMode == 2) {
        centred(55, text(1633));
        button(enterButton, enter, true);
    } else if (state.zoneOpen != 0) {
        centred(55, substituteStrings(text(1632, "Taxa de entrada %szen"), {formatThousands(state.entryFee)}),
                siegewin::feeShort(zen, state.entryFee) ? feewin::kShort : feewin::kEnough);
        centred(70, text(1633));
        centred(83, text(1634));
        button(enterButton, enter, true);
    } else {
        centred(55, text(feewin::kNotAllowedText, "Entrada n\xC3\xA3o permitida"));
        centred(70, text(1629));
        centred(83, text(1630));
        centred(96, text(1631));
        // Drawn in its usual place but disabled, as the zone admits nobody in this mode.
        button(enterButton, enter, false);
    }

    const siegewin::Rect close = siegewin::feeCloseRect();
    closeSquare(list, static_cast<float>(close.x), static_cast<float>(close.y), text(1002, "Fechar"));

    addHitRegion(
        feewin::kWindowX * sx, 0.0f, feewin::kWindowWidth * sx, feewin::kWindowHeight * sy,
        [this] {
            // While a popup is open a press here does nothing, not even on the close square.
            if (worldLife.popup.isOpen) return;
            const int x = pressX640(), y = pressY640();
            // The close square is tested first, so a press there never reaches the fee rule.
            if (siegewin::feeCloseRect().contains(x, y)) {
                closeWindow(kOpenHunt);
                return;
            }
            const siegewin::ClickResult result =
                siegewin::feeClick(worldLife.huntRecord, siege::of(game.session.world), game.session.world.money, x, y);
            sendPackets(result.frames);
            if (!result.texts.empty()) {
                // The texts become the lines of a single popup, in the rule's order. Text 1627 has
                // a fallback of its own, and the other ids share the one about too little zen.
                std::vector<std::string> lines;
                for (const int id : result.texts) {
                    lines.push_back(id == feewin::kNotAllowedText ? game.text(id, "Entrada n\xC3\xA3o permitida")
                                                                  : game.text(id, "Zen insuficiente para entrar"));
                }
                worldLife.popup.open(std::move(lines), 1, nullptr, game.stepClock * 1000.0);
            }
            // Comes last, so one press can send its request, leave a message and still close the
            // window.
            if (result.close) closeWindow(kOpenHunt);
        },
        1);
}

}  // namespace ovira::client
