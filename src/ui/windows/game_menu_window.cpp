// The game menu in the middle of the screen: the exit page (leave, another
// server, another character, options, cancel, by the screen it is on) and
// the small options page (auto attack, whisper sound, volume, help bar,
// effect limitation, frame cap and vertical sync). Drawn over the world and
// over the screens before it.
#include <algorithm>
#include <cmath>
#include <string>

#include "config/settings.h"
#include "ui/key_input.h"
#include "ui/ui.h"

namespace ovira::client {

namespace {

// Draws the page that menuState names and registers its press regions along with it. The exit page
// builds its rows from the session's state and passes a pressed row's index on. The options page
// shows the current values, and its press actions change them, so a change appears when the page
// is next drawn. Its close row goes to the page stored in menuReturnPage, and the volume drag is
// carried on from one drawing to the next.
constexpr int kExitPage = 110;
constexpr int kOptionsView = 147;
constexpr std::string_view kMenuPanel = "ptex:Interface/Message_box.jpg";
// The panel quads end at this U, so the right 17 percent of the picture is left out.
constexpr float kMenuPanelU1 = 0.83203125f;
constexpr uint32_t kMenuWhite = 0xFFFFFFFFu;
constexpr uint32_t kRowGlow = 0xFF6699CCu;
constexpr uint32_t kSliderFrame = 0xFF333333u;
constexpr uint32_t kSliderBack = 0xFF000000u;
constexpr uint32_t kEffectLit = 0xFF4C99CCu;
constexpr int kVolumeSliderWidth = 50;


}  // namespace

void Ui::gameMenuWindow(gfx::DrawList& list) {
    if (menuState == kExitPage) exitMenuPage(list);
    if (menuState == kOptionsView) optionsPage(list);
}

void Ui::exitMenuPage(gfx::DrawList& list) {
    const float sx = scaleX(), sy = scaleY();
    const int kind = exitMenuKind(game.session.state);
    const std::vector<int> ids = exitMenuRowIds(kind);
    // The pointer is brought back to whole 640 units, because the row rectangles are in those
    // units.
    const int hovered = exitMenuRowAt(static_cast<int>(static_cast<float>(mouseX) / sx),
                                      static_cast<int>(static_cast<float>(mouseY) / sy), kind);
    for (int i = 0; i < static_cast<int>(ids.size()); ++i) {
        const MenuRect r = exitMenuRowRect(i);
        const float x = static_cast<float>(r.x) * sx, y = static_cast<float>(r.y) * sy;
        const float w = static_cast<float>(r.w) * sx, h = static_cast<float>(r.h) * sy;
        list.quad(kMenuPanel, x, y, w, h, kMenuWhite, 0, 0, kMenuPanelU1, 1);
        if (i == hovered) {
            list.quad(kMenuPanel, x, y, w, h, kRowGlow, 0, 0, kMenuPanelU1, 1);
            // Marks the quad added last, so it must directly follow the glow; a quad in between
            // would be drawn additively instead.
            list.last().additive = 1;
        }
        const std::string text = game.text(ids[size_t(i)], exitMenuFallback(ids[size_t(i)]));
        font.drawText(list, 320.0f * sx - font.textWidth(text, 12) / 2.0f, static_cast<float>(65 + 30 * i) * sy, text,
                      kMenuWhite, 12);
        // The action gets the row's position, not its text id, so it depends on the same row order
        // as the ids drawn here.
        addHitRegion(x, y, w, h, [this, i] { gameMenuChoice(i); }, 1);
        frameLife.windowRects.push_back(WindowRect{x, y, w, h});
    }
}

std::string Ui::yesNoSuffix(bool on) { return on ? "  Sim" : "  N\xC3\xA3o"; }

std::string Ui::optionLabel(int number, const char* fallback, bool on) const {
    return game.text(number, fallback) + yesNoSuffix(on);
}

void Ui::menuText(gfx::DrawList& list, float y, const std::string& text, uint32_t colour) {
    // Only the centre is scaled, as the measured text width is in pixels already.
    font.drawText(list, 320.0f * scaleX() - font.textWidth(text, 12) / 2.0f, y * scaleY(), text, colour, 12);
}

void Ui::optionsPage(gfx::DrawList& list) {
    const float sx = scaleX(), sy = scaleY();
    const auto panel = [&](const MenuRect& r) {
        const WindowRect w{static_cast<float>(r.x) * sx, static_cast<float>(r.y) * sy, static_cast<float>(r.w) * sx,
                           static_cast<float>(r.h) * sy};
        list.quad(kMenuPanel, w.x, w.y, w.width, w.height, kMenuWhite, 0, 0, kMenuPanelU1, 1);
        // Each panel's rectangle is recorded in pixels, the same area as the quad drawn.
        frameLife.windowRects.push_back(w);
    };
    const auto rect = [&](float x, float y, float w, float h, uint32_t colour) {
        list.rect(x * sx, y * sy, w * sx, h * sy, colour);
    };
    const auto region = [&](float x, float y, float w, float h, std::function<void()> action) {
        addHitRegion(x * sx, y * sy, w * sx, h * sy, std::move(action), 1);
    };

    // The seven row panels go first so that the texts, slider and boxes below land on top of them.
    for (int i = 0; i <= 6; ++i) panel(optionsRowRect(i));
    menuText(list, 35, game.text(385, "Op\xC3\xA7\xC3\xB5" "es"), kMenuWhite);
    menuText(list, 65, optionLabel(386, "Ataque autom\xC3\xA1tico", game.autoAttack), kMenuWhite);
    menuText(list, 95, optionLabel(387, "Som de sussurro", game.whisperSound), kMenuWhite);

    // The volume: label, a 4-unit gap and the 50-unit slider centred on 320.
    const std::string volume = game.text(389, "Volume");
    // Back to whole design units, since the slider is laid out in them. A label 40 units wide
    // starts at 320 - 94 / 2 = 273.
    const int labelWidth = static_cast<int>(font.textWidth(volume, 12) / sx);
    font.drawText(list, static_cast<float>(320 - (labelWidth + 54) / 2) * sx, 125.0f * sy, volume, kMenuWhite, 12);
    const int left = volumeSliderLeft(labelWidth);
    // Kept for the press action below, which must test against the slider where it was drawn.
    volumeSliderX = left;
    const float s = static_cast<float>(left);
    rect(s, 127, 50, 8, kSliderFrame);
    rect(s + 1, 128, 48, 6, kSliderBack);
    // Level 0 fills 4.8 units and level 9 the whole 48 of the inner bar; a higher level would run
    // past it.
    rect(s + 1, 128, static_cast<float>(volumeLevel + 1) * 4.8f, 6, kMenuWhite);
    // A press on the slider starts the drag, and it is followed here while the button stays down.
    // Off the slider's ends the level stays as it was, but the drag goes on and picks up again
    // when the pointer returns. The bar is already drawn at this point, so a new level shows the
    // next time.
    if (menuVisit.volumeDrag) {
        const int x = static_cast<int>(static_cast<float>(mouseX) / sx);
        if (!leftButtonHeld) {
            menuVisit.volumeDrag = false;
        } else if (x >= left && x < left + kVolumeSliderWidth) {
            volumeLevel = volumeSliderLevel(x, left);
        }
    }

    menuText(list, 155, optionLabel(919, "Barra de Ajuda", game.helpBarShown), kMenuWhite);
    menuText(list, 185, game.text(1840, "+Limita\xC3\xA7\xC3\xA3o de efeito"), kMenuWhite);
    rect(268, 198, 102, 22, kSliderFrame);
    rect(269, 199, 100, 20, kSliderBack);
    for (int i = 0; i < 5; ++i) {
        const float x = static_cast<float>(270 + 20 * i);
        // The boxes light up to and including the chosen one: a limit of 2 lights 5, 7 and 9 and
        // leaves 11 and 13 dark.
        const bool lit = i <= effectLimit;
        list.quad(gfx::DrawList::kWhite, x * sx, 200.0f * sy, 18.0f * sx, 18.0f * sy, lit ? kEffectLit : kSliderBack,
                  0, 0, 1, 1);
        const std::string label = std::to_string(5 + 2 * i);
        font.drawText(list, (x + 10.0f) * sx - font.textWidth(label, 12) / 2.0f, 202.0f * sy, label,
                      lit ? 0xFF000000u : kMenuWhite, 12);
        // The stored limit is the box's index from 0 to 4, not the number written in it.
        region(x, 200, 19, 19, [this, i] { effectLimit = i; });
    }
    menuText(list, 237, game.text(388, "Fechar"), kMenuWhite);
    panel({260, 262, 120, 22});
    panel({260, 292, 120, 22});
    menuText(list, 267, frameRateLabel(frameRate), kMenuWhite);
    menuText(list, 297, std::string("Sinc. vertical") + yesNoSuffix(vsyncOn), kMenuWhite);

    // With settings attached the frame cap and vertical sync are settings
    // too: they are saved and applied like the panel's.
    const auto setting = [this](const char* key, int value) {
        // Without settings the value changes just in memory. A key is queued only when set reports
        // success.
        if (settings && settings->set(key, value)) pendingSettingKeys.emplace_back(key);
    };
    // The helper is captured by copy, because the action can run after this function has returned
    // and its locals are gone.
    region(260, 262, 120, 22, [this, setting] {
        frameRate = nextFrameRateChoice(frameRate);
        setting("FrameRate", frameRate);
    });
    region(260, 292, 120, 22, [this, setting] {
        vsyncOn = !vsyncOn;
        setting("VSync", vsyncOn ? 1 : 0);
    });
    // A press on the title row does not leave the page. It makes the close row lead to the exit
    // page instead of to 0, which draws neither page.
    region(260, 30, 120, 22, [this] { menuReturnPage = kExitPage; });
    region(260, 60, 120, 22, [this] { game.autoAttack = !game.autoAttack; });
    region(260, 90, 120, 22, [this] { game.whisperSound = !game.whisperSound; });
    // A long label pushes the slider past the row's right end: the row's
    // press area reaches as far as the slider, so all of it answers.
    const float volumeRowWidth = static_cast<float>(std::max(120, left + kVolumeSliderWidth - 260));
    region(260, 120, volumeRowWidth, 22, [this] {
        const int x = pressX640(), y = pressY640();
        // The area also covers the label, where a press must not change the level.
        if (!inVolumeSlider(x, y, volumeSliderX)) return;
        volumeLevel = volumeSliderLevel(x, volumeSliderX);
        menuVisit.volumeDrag = true;
    });
    region(260, 150, 120, 22, [this] { game.helpBarShown = !game.helpBarShown; });
    region(260, 232, 120, 22, [this] {
        // The return page is read before it is cleared. The drag ends too, or it would still be on
        // when the page is next opened.
        menuState = menuReturnPage;
        menuReturnPage = 0;
        menuVisit.volumeDrag = false;
    });
}

}  // namespace ovira::client
