// What the game server reports about the timed events, over the world: a
// notice line that lives 30 seconds, the countdown in the lower middle and
// the tournament result panel, each drawn while the world state holds it.
#include <cmath>
#include <string>

#include "game/social/events.h"
#include "ui/ui.h"
#include "ui/windows/event_window_rules.h"

namespace ovira::client {

namespace evoverlay {

// The countdown in the notice text starts from a literal 30, so the two have to be changed
// together.
constexpr double kNoticeMs = 30000.0;
constexpr float kNoticeX = 10.0f, kNoticeY = 372.0f;
constexpr uint32_t kNoticeBack = 0x80000000u;
constexpr uint32_t kNoticeColour = 0xFFFF8080u;
constexpr float kCountdownSize = 14.0f;
constexpr uint32_t kUrgent = 0xFF0AFFFFu;
constexpr uint32_t kCalm = 0xFF0A0AFFu;
constexpr uint32_t kWhite = 0xFFFFFFFFu;
constexpr float kPanelX = 170.0f, kPanelY = 120.0f, kPanelW = 300.0f, kPanelH = 210.0f;
constexpr float kOkX = 285.0f, kOkY = 280.0f, kOkW = 70.0f, kOkH = 20.0f;
constexpr uint32_t kWin = 0xFF0AFFFFu;
constexpr uint32_t kLoss = 0xFF0A0AFFu;

}  // namespace evoverlay

// Draws three independent parts: notice, countdown and result panel. The world is taken as mutable
// because an expired notice clears its code here, and the OK button clears the result.
void Ui::eventOverlay(gfx::DrawList& list) {
    WorldState& world = game.session.world;
    const float sx = scaleX(), sy = scaleY();
    const double now = game.stepClock;

    // A new notice (also with the same code) starts its 30 seconds now.
    if (world.eventEntryCount != worldLife.seen.eventNoticeSeen) {
        worldLife.seen.eventNoticeSeen = world.eventEntryCount;
        worldLife.seen.eventNoticeStart = now;
    }
    const int code = world.eventEntryState;
    // A negative start means no notice has arrived yet. Off the event maps the notice is neither
    // drawn nor expired, but its time runs on: coming back after more than 30 seconds clears it
    // without showing it.
    if (worldLife.seen.eventNoticeStart >= 0.0 && code >= 1 && code <= 14 && rules::eventOfMap(world.map) != 0) {
        const double elapsed = (now - worldLife.seen.eventNoticeStart) * 1000.0;
        if (elapsed > evoverlay::kNoticeMs) {
            // Code 0 falls outside 1 to 14, so this alone ends the notice; the start time may stay
            // as it is.
            world.eventEntryState = 0;
        } else {
            const EventNoticeText notice = eventNoticeText(code);
            // The cast drops the fraction: after 12.7 seconds the text says 30 - 12 = 18.
            const std::string remaining = std::to_string(30 - static_cast<int>(elapsed / 1000.0));
            std::string line;
            // Without a name the text takes the seconds alone. With one, the name has to come
            // first, since the arguments fill the placeholders in order.
            if (notice.nameId == 0) {
                line = fillFormatArgs(game.text(notice.textId, ""), {remaining});
            } else {
                const std::string name =
                    game.text(notice.nameId, notice.nameId == 1146 ? "Didav Erozuv" : "Dedez Avovuv");
                line = fillFormatArgs(game.text(notice.textId, ""), {name, remaining});
            }
            // The backing is 2 pixels wider than the text and the text starts 1 pixel in, which
            // leaves a pixel free at both ends.
            list.rect(evoverlay::kNoticeX * sx, evoverlay::kNoticeY * sy, font.textWidth(line, 12.0f) + 2.0f,
                      13.0f * sy, evoverlay::kNoticeBack);
            font.drawText(list, evoverlay::kNoticeX * sx + 1.0f, evoverlay::kNoticeY * sy, line,
                          evoverlay::kNoticeColour, 12.0f, false);
        }
    }

    const EventCountdown countdown = eventCountdown(world.eventTimerKind, world.eventTimerValue);
    if (countdown.shown) {
        std::string text;
        if (countdown.textId == 1392) {
            text = fillFormatArgs(game.text(1392, "Come\xC3\xA7" "ar\xC3\xA1 em %d segundos"),
                                  {std::to_string(countdown.firstValue)});
        } else {
            // The pattern for 1390 writes a zero before the second number, so 4 and 7 give "4:07";
            // the other pattern adds none.
            text = fillFormatArgs(game.text(countdown.textId, countdown.textId == 1390 ? "%d:0%d" : "%d:%d"),
                                  {std::to_string(countdown.firstValue), std::to_string(countdown.secondValue)});
        }
        // x is in design units, so the pixel width is divided by sx first. At a scale of 2, a text
        // 80 pixels wide starts at 320 - 20 = 300.
        const float x = 320.0f - font.textWidth(text, evoverlay::kCountdownSize) / sx / 2.0f;
        // The coloured copy goes first and the white one covers it one unit right and down, so the
        // colour remains as an edge at the upper left.
        font.drawText(list, x * sx, 350.0f * sy, text, countdown.highlight ? evoverlay::kUrgent : evoverlay::kCalm,
                      evoverlay::kCountdownSize, true);
        font.drawText(list, (x + 1.0f) * sx, 351.0f * sy, text, evoverlay::kWhite, evoverlay::kCountdownSize, true);
    }

    // The first name doubles as the flag for the result panel: while it is empty nothing below is
    // drawn or clickable.
    if (world.eventName1.empty()) return;
    using namespace evoverlay;
    list.quad("ptex:Interface/Message_box2.jpg", kPanelX * sx, kPanelY * sy, kPanelW * sx, 5.0f * sy, kWhite, 0.0f,
              0.0f, 0.586f, 0.625f);
    // Five rows of 40 from 125 reach 325, where the bottom edge of 5 closes the panel at 330,
    // matching kPanelY + kPanelH.
    for (int k = 0; k < 5; ++k) {
        list.quad("ptex:Interface/Message_box1.jpg", kPanelX * sx, (125.0f + 40.0f * static_cast<float>(k)) * sy,
                  kPanelW * sx, 40.0f * sy, kWhite, 0.0f, 0.0f, 0.832f, 0.625f);
    }
    list.quad("ptex:Interface/Message_box2.jpg", kPanelX * sx, 325.0f * sy, kPanelW * sx, 5.0f * sy, kWhite, 0.0f,
              0.0f, 0.586f, 0.625f);
    frameLife.windowRects.push_back(WindowRect{kPanelX * sx, kPanelY * sy, kPanelW * sx, kPanelH * sy});
    // Takes presses on the panel and does nothing with them; the OK button registers its own
    // region over this one further down.
    addHitRegion(kPanelX * sx, kPanelY * sy, kPanelW * sx, kPanelH * sy, [] {}, 0);

    const auto text = [&](float x, float y, const std::string& line, uint32_t colour) {
        font.drawText(list, x * sx, y * sy, line, colour, 12.0f, true);
    };
    const int first = world.eventNameValue1, second = world.eventNameValue2;
    text(270, 140, game.text(1393, "Resultado do torneio"), 0xFFFFF0C8u);
    text(307, 170, game.text(1394, "VS"), kWin);
    // Shifts each name left by 5 units per byte to keep it roughly centred: a name of 8 bytes
    // starts at 190 on the left side and 360 on the right.
    text(230.0f - 5.0f * static_cast<float>(world.eventName1.size()), 170, world.eventName1, kWhite);
    text(400.0f - 5.0f * static_cast<float>(world.eventName2.size()), 170, world.eventName2, kWhite);
    text(215, 195, "(" + std::to_string(first) + ")", kWhite);
    text(385, 195, "(" + std::to_string(second) + ")", kWhite);
    if (first == second) {
        text(285, 235, game.text(1395, "Empate"), kWin);
    } else {
        // Scores of 3 and 1 put the victory text at 217 under the first name and the defeat text
        // at 388 under the second. Equal scores were handled above.
        const bool firstWins = first > second;
        text(firstWins ? 217.0f : 388.0f, 235, game.text(1396, "Vit\xC3\xB3ria"), kWin);
        text(firstWins ? 388.0f : 217.0f, 235, game.text(1397, "Derrota"), kLoss);
    }

    const float mx = static_cast<float>(mouseX) / sx, my = static_cast<float>(mouseY) / sy;
    const bool hovered = mx >= kOkX && mx < kOkX + kOkW && my >= kOkY && my < kOkY + kOkH;
    list.quad(hovered ? "ptex:Interface/ok2.jpg" : "ptex:Interface/ok.jpg", kOkX * sx, kOkY * sy, kOkW * sx,
              kOkH * sy, kWhite, 0.0f, 0.0f, 0.547f, 0.625f);
    // Emptying eventName1 is what closes the panel. The scores and the countdown's kind and value
    // are reset with it, so nothing of this result is left for the next one. The world is looked
    // up again through this because the handler runs later, on the press.
    addHitRegion(
        kOkX * sx, kOkY * sy, kOkW * sx, kOkH * sy,
        [this] {
            WorldState& w = game.session.world;
            w.eventName1.clear();
            w.eventName2.clear();
            w.eventNameValue1 = w.eventNameValue2 = 0;
            w.eventTimerKind = w.eventTimerValue = 0;
        },
        1);
}

}  // namespace ovira::client
