#include "ui/hunt_button.h"

#include <algorithm>
#include <string>

#include "gfx/draw_list.h"
#include "net/session.h"
#include "ui/ui.h"
#include "ui/widgets/font.h"
#include "ui/widgets/frames.h"

namespace ovira::client {

namespace {

constexpr uint32_t kLabelActive = 0xFF78D2F0u;
constexpr uint32_t kLabelIdle = 0xFFC3D7E1u;
constexpr float kLabelSize = 12.0f;
constexpr float kLabelDrop = 7.0f;  // units from the button's rim to the label's middle
// The ticker band's top line lies this many units above the band's top.
constexpr float kTickerLineAbove = 3.0f;

}  // namespace

HuntButtonPlace huntButtonPlacement(float edge, float sx, float sy, bool gothic) {
    HuntButtonPlace place;
    place.radius = 17.0f * sy;
    place.x = (std::max(edge, 100.0f) - 40.0f - 17.0f) * sx;
    place.y = (gothic ? 380.0f : 387.0f) * sy - 33.0f * sy;
    return place;
}

HuntButtonPlace Ui::huntButtonPlace() const {
    const float sy = scaleY();
    HuntButtonPlace place = huntButtonPlacement(static_cast<float>(windowsLeftEdge()), scaleX(), sy, gothicInterface);
    // Where the ticker band would cross the button's label (a passing text
    // would run under it), the button rises until its outlined label clears
    // the band's top line by a pixel.
    const float labelBottom = place.y + place.radius + kLabelDrop * sy + font.lineHeight(kLabelSize) / 2.0f + 1.0f;
    const float bandLine = (tickerBand().top - kTickerLineAbove) * sy - 1.0f;
    if (labelBottom > bandLine) place.y -= labelBottom - bandLine;
    return place;
}

// The round "Auto" button of the desktop layout; a press flips the hunt.
void Ui::botaoCacaPc(gfx::DrawList& list) {
    if (!huntButtonShown || game.session.state != ConnState::InWorld || menuState == kSettingsPanelMenu) return;
    const float sy = scaleY();
    const HuntButtonPlace place = huntButtonPlace();
    const float r = place.radius;
    const float dx = static_cast<float>(mouseX) - place.x;
    const float dy = static_cast<float>(mouseY) - place.y;
    const bool hovered = dx * dx + dy * dy <= r * r;
    const bool pressed = hovered && leftButtonHeld;
    drawTouchButton(list, place.x, place.y, r, 1.0f, pressed, huntActive);
    const float side = r * 0.8f * 1.1f * 1.6f;
    list.quad(touchIconKey("auto"), place.x - side / 2, place.y - side / 2, side, side,
              hovered ? 0xFFFFFFFFu : 0xFFEBEBEBu, 0, 0, 1, 1);
    const std::string label =
        huntKeyName.empty() || huntKeyName == "Nenhuma" ? std::string("Auto") : "Auto (" + huntKeyName + ")";
    font.drawOutlinedCentered(list, place.x, place.y + r + kLabelDrop * sy, label, kLabelSize,
                              huntActive ? kLabelActive : kLabelIdle, true);
    const float height = 2 * r + 14.0f * sy;
    frameLife.windowRects.push_back({place.x - r, place.y - r, 2 * r, height});
    addHitRegion(place.x - r, place.y - r, 2 * r, height, [this] {
        if (huntToggleHook) huntToggleHook();
    }, 1);
    // The hunt's settings, until the settings screen carries them.
    addHitRegion(place.x - r, place.y - r, 2 * r, height, [this] {
        if (huntPanelOpenHook) huntPanelOpenHook();
    }, 3);
}

}  // namespace ovira::client
