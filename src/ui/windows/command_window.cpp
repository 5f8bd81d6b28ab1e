// The player command window: eleven commands to aim at another player. The
// player picks a row, then right-clicks the player in the world; the right
// click carries the chosen command out on the picked player. The window
// draws the rows, the name of the player under the pointer (red when the
// command cannot reach him) and the reason a command is not offered.
#include <cmath>
#include <string>

#include "ui/command_rules.h"
#include "ui/ui.h"
#include "ui/widgets/text_layout.h"

namespace ovira::client {

// Named, so that a unity batch keeps these apart from other windows' own.
namespace commandwin {

constexpr float kCommandWindowX = 450.0f;
constexpr float kLabelCentre = 545.0f;
constexpr uint32_t kWhite = 0xFFFFFFFFu;
constexpr uint32_t kChosenRow = 0xFF808080u;
constexpr uint32_t kLitLabel = 0xFF33CCFFu;
constexpr uint32_t kTargetTitle = 0xFF67BFDFu;
constexpr uint32_t kTargetOutOfReach = 0xFF3333FFu;
constexpr uint32_t kHintColour = 0xFF000000u;

}  // namespace commandwin

void Ui::commandWindow(gfx::DrawList& list) {
    if (!worldLife.windows.command) return;
    const float sx = scaleX(), sy = scaleY();
    const float mx = static_cast<float>(mouseX) / sx, my = static_cast<float>(mouseY) / sy;
    const size_t rectsBefore = frameLife.windowRects.size();
    frame640(list, commandwin::kCommandWindowX, game.text(938, "Janela de Comandos"), commandwin::kWhite, 0xFF141414u,
             12.0f);

    const auto centred = [&](float centreX, float y, const std::string& text, uint32_t colour, bool shadow) {
        font.drawText(list, centreX - font.textWidth(text, 12.0f) / 2.0f, y, text, colour, 12.0f, shadow);
    };
    const float wx = commandwin::kCommandWindowX, wy = 0.0f;
    const int hovered = commandRowAt(mx, my, wx, wy);
    for (int row = 1; row <= kCommandCount; ++row) {
        const bool chosen = row == worldLife.selectedCommand;
        const CommandRect r = commandRowRect(row, wx, wy);
        const float top = r.y;
        list.quad("ptex:Interface/Message_box.jpg", r.x * sx, r.y * sy, r.width * sx, r.height * sy,
                  chosen ? commandwin::kChosenRow : commandwin::kWhite, 0.0f, 0.0f, 1.0f, 1.0f);
        const uint32_t labelColour = (chosen || row == hovered)
                                         ? (leftButtonHeld ? commandwin::kChosenRow : commandwin::kLitLabel)
                                         : commandwin::kWhite;
        centred(commandwin::kLabelCentre * sx, (top + 8.0f) * sy - 2.0f,
                game.text(commandLabelText(row), std::string()), labelColour, true);
        checkBox(list, 475.0f, top + 8.0f, chosen);
    }
    // One region over the rows: the press picks the row the row test finds
    // (its band is not the drawn row's shape).
    const CommandRect first = commandRowRect(1, wx, wy);
    addHitRegion(
        first.x * sx, first.y * sy, (first.width + 8.0f) * sx, 28.0f * static_cast<float>(kCommandCount) * sy,
        [this, wx, wy] {
            const int row = commandRowAt(pressX640F(), pressY640F(), wx, wy);
            if (row != 0) worldLife.selectedCommand = row;
        },
        1);

    const CommandRect close = commandCloseRect(wx, wy);
    closeSquare(list, close.x, close.y, substituteStrings(game.text(927, "Fechar (%s)"), {"D"}),
                {.press = ClosePress::WhileHeld});
    addHitRegion(
        close.x * sx, close.y * sy, close.width * sx, close.height * sy,
        [this, wx, wy] {
            if (overCommandClose(pressX640F(), pressY640F(), wx, wy)) closeWindow(kOpenCommand);
        },
        1);

    // A right press carries the command out on the player it lands on: the
    // window names the player under the pointer, not one picked before.
    const CommandContext context = game.commandContext(openWindowMask(), game.mapLife.hoveredActor);
    if (context.hasLiveTarget()) {
        // The pointer over a window points at no player: the rectangles
        // drawn before this window are in screen pixels, its own frame is
        // still in the window's frame. The pointer goes back through the
        // gothic shrink and the slide to meet them.
        bool overWindow = static_cast<float>(mouseX) >= commandwin::kCommandWindowX * sx;
        float screenX = static_cast<float>(mouseX), screenY = static_cast<float>(mouseY);
        if (frameLife.inTransform) {
            screenX = screenX * kGothicShrink + kGothicShift * sx;
            screenY *= kGothicShrink;
        }
        screenX += static_cast<float>(frameLife.slideOffset);
        for (size_t i = 0; i < rectsBefore && !overWindow; ++i) {
            const WindowRect& w = frameLife.windowRects[i];
            overWindow = screenX >= w.x && screenX < w.x + w.width && screenY >= w.y && screenY < w.y + w.height;
        }
        if (!overWindow) {
            const float px = static_cast<float>(mouseX), py = static_cast<float>(mouseY);
            list.quad("tex:Interface/CursorID_Wnd.jpg", px + 5.0f * sx, py + 5.0f * sy, 128.0f * sx, 32.0f * sy,
                      commandwin::kWhite, 0.0f, 0.0f, 1.0f, 1.0f);
            centred(commandwin::kLabelCentre * sx, 45.0f * sy, context.target.name, commandwin::kTargetTitle, true);
            const CommandAvailability bytes = commandAvailability(worldLife.selectedCommand, context);
            const bool allowed = worldLife.selectedCommand < 1 ||
                                 bytes[static_cast<size_t>(worldLife.selectedCommand)] == kCommandOffered;
            const bool reachable = bytes[kCommandReachByte] != 0 && allowed;
            centred(px + 69.0f * sx, py + 12.0f * sy, context.target.name,
                    reachable ? commandwin::kWhite : commandwin::kTargetOutOfReach, false);
        }
    }
    if (worldLife.selectedCommand >= 1 && worldLife.selectedCommand <= kCommandCount) {
        const CommandAvailability bytes = commandAvailability(worldLife.selectedCommand, context);
        const int hint =
            commandRefusalText(worldLife.selectedCommand, bytes[static_cast<size_t>(worldLife.selectedCommand)]);
        if (hint != 0)
            centred(commandwin::kLabelCentre * sx, 68.0f * sy, game.text(hint, std::string()), commandwin::kHintColour,
                    true);
    }
}

bool Ui::commandRightClick() {
    if (!worldLife.windows.command || worldLife.selectedCommand < 1 || game.session.state != ConnState::InWorld)
        return false;
    const CommandContext context = game.commandContext(openWindowMask());
    const CommandTextLookup lookup = [this](int number, const std::string& fallback) {
        return game.text(number, fallback);
    };
    const CommandEffects fx = buildCommandEffects(worldLife.selectedCommand, context, lookup);
    if (!fx.handled) return false;
    game.applyCommandEffects(fx);
    if (fx.refused) worldLife.selectedCommand = -1;
    if (fx.closesWindow) {
        closeWindow(kOpenCommand);
        worldLife.selectedCommand = -1;
    }
    if (fx.whisper) {
        worldLife.chatLine.whisperTarget = clipNameBytes(fx.whisperName);
        worldLife.chatLine.chatFocus = 0;
        // Opened, not sent: a text typed before goes nowhere yet.
        if (!worldLife.chatLine.chatInputOpen) keyPress(UiKey::OpenChat);
    }
    return true;
}

}  // namespace ovira::client
