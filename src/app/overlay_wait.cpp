/*
 * Polls the overlay network until its state is final, the time runs out or the player closes the
 * window. A pass prints a report when one is due, handles events and draws if there is a screen,
 * then sleeps out its 33 ms before the state is read again. Program::waitForOverlay supplies the
 * screen and turns the result into an exit code: none to go on, 0 for a closed window, 3 for
 * failure. Drawing uses the renderer and font directly, so both must be ready before the wait.
 */
#include "app/overlay_wait.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <thread>

#include "app/loop_state.h"
#include "app/program_phases.h"
#include "app/touch_shell.h"
#include "gfx/draw_list.h"
#include "gfx/render/renderer.h"
#include "net/rede.h"
#include "ui/widgets/font.h"
#include "ui/widgets/frames.h"

namespace ovira::client {

namespace {

// Colours with red in the low byte.
constexpr uint32_t kTitleColour = 0xFF78D2F0u;   // (240, 210, 120)
constexpr uint32_t kDetailColour = 0xFFCDDCE6u;  // (230, 220, 205)
constexpr uint32_t kBlack = 0xFF000000u;

// True when the player closed the window.
bool drainEvents() {
    bool closed = false;
    SDL_Event event;
    // Polling also pumps the window system, so the window keeps responding during the wait; events
    // other than a close are dropped.
    while (SDL_PollEvent(&event)) {
        if (event.type == SDL_QUIT) closed = true;
        if (event.type == SDL_WINDOWEVENT && event.window.event == SDL_WINDOWEVENT_CLOSE) closed = true;
    }
    return closed;
}

// The state's text on a black screen: its first line as the title over a
// message panel, the rest below it.
void drawState(const OverlayWaitScreen& screen, gfx::DrawList& list, const std::string& text) {
    int w = 0, h = 0;
    SDL_GL_GetDrawableSize(screen.window, &w, &h);
    // Without a drawable area this pass skips its drawing and swap; the wait itself goes on.
    if (w <= 0 || h <= 0) return;
    const Font& font = *screen.font;
    gfx::Renderer& renderer = *screen.renderer;
    const float width = static_cast<float>(w), height = static_cast<float>(h);
    const size_t lineEnd = text.find('\n');
    const std::string title = text.substr(0, lineEnd);
    // Without a line break the whole text is the title and the detail stays empty; d is then 0 and
    // the panel shrinks to 2.2 title lines.
    const std::string detail = lineEnd == std::string::npos ? std::string() : text.substr(lineEnd + 1);
    const float titleSize = font.sizeForPixels(0.03f * height);
    const float detailSize = font.sizeForPixels(0.02f * height);
    const float l = font.lineHeight(titleSize);
    const float d = detail.empty() ? 0.0f : font.lineHeight(detailSize);
    const float t = std::max({font.textWidth(title, titleSize, true), font.textWidth(detail, detailSize), 0.3f * width});
    const float top = 0.42f * height;

    list.clear();
    list.rect(0, 0, width, height, kBlack);
    drawMessagePanel(list, (width - t) / 2 - 1.6f * l, top - 0.6f * l, t + 3.2f * l, 1.2f * d + 2.2f * l,
                     0.45f * uiScaleForHeight(h), 0xFFFFFFFFu);
    font.drawOutlinedCentered(list, width / 2, top + 0.5f * l, title, titleSize, kTitleColour, true);
    if (!detail.empty())
        font.drawOutlinedCentered(list, width / 2, top + 1.15f * l + 0.5f * d, detail, detailSize, kDetailColour);
    renderer.setFrameSize(w, h);
    if (font.atlasWidth() > 0) renderer.setFontAtlas(font.atlasWidth(), font.atlasHeight(), font.atlasPixels().data());
    renderer.drawToScreen = true;
    renderer.drawUi(list);
    SDL_GL_SwapWindow(screen.window);
}

}  // namespace

OverlayWait waitForOverlayNetwork(const OverlayWaitScreen& screen) {
    OverlayWait wait;
    const double start = monotonicSeconds();
    std::string libraryText;
    wait.state = rede::estado(&libraryText);
    double nextReport = start;
    gfx::DrawList list;
    const bool drawn = screen.window && screen.renderer && screen.font;
    while (!rede::estadoFinal(wait.state) && monotonicSeconds() - start < kOverlayWaitSeconds) {
        const double passStart = monotonicSeconds();
        const std::string text = rede::descricao(wait.state, libraryText);
        if (passStart >= nextReport) {
            std::printf("rede: %s\n", text.c_str());
            std::fflush(stdout);
            // Counted from the schedule, not from the current time, so delays don't add up: a
            // report made at 5.02 s still puts the next at 10 s.
            nextReport += kOverlayWaitReportSeconds;
        }
        if (drawn) {
            if (drainEvents()) {
                wait.windowClosed = true;
                break;
            }
            drawState(screen, list, text);
        }
        // A pass that took 10 ms sleeps 23 ms; one that ran past 33 ms doesn't sleep.
        const double left = passStart + kOverlayWaitPassSeconds - monotonicSeconds();
        if (left > 0) std::this_thread::sleep_for(std::chrono::duration<double>(left));
        wait.state = rede::estado(&libraryText);
    }
    // The state was read again after the loop last built its text, so the text is made anew to
    // match.
    wait.text = rede::descricao(wait.state, libraryText);
    wait.seconds = monotonicSeconds() - start;
    return wait;
}

std::string overlayWaitFailureText(int state, const std::string& stateText) {
    // These states are still joining, so the time ran out; any other state is explained by its own
    // text.
    if (state == 1 || state == 4)
        return "N\xC3\xA3o foi poss\xC3\xADvel entrar na rede do jogo.\n\nVerifique a internet deste aparelho e abra o jogo "
               "de novo.";
    return stateText;
}

}  // namespace ovira::client

namespace ovira::client {

Program::ExitCode Program::waitForOverlay() {
    if (!overlayStarted) return std::nullopt;
    OverlayWaitScreen screen;
    if (!options.headless) screen = {windowSystem.window, &renderer, &font};
    const OverlayWait wait = waitForOverlayNetwork(screen);
    const std::string node = rede::meuIp();
    std::printf("rede: %s (%.1f s, n\xC3\xB3 %s)\n", wait.text.c_str(), wait.seconds, node.empty() ? "-" : node.c_str());
    std::fflush(stdout);
    // Tested before the state: a close can leave the network still joining, which would otherwise
    // bring up the error box.
    if (wait.windowClosed) return 0;
    if (wait.state == 2) return std::nullopt;
    showErrorBox("QO", overlayWaitFailureText(wait.state, wait.text));
    return 3;
}

}  // namespace ovira::client
