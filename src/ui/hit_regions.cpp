// Click regions and what the pointer asks of the interface: which region
// takes a press, whether a point lies on a window, the rectangles the
// controller moves between, the HUD's potion slots and the right press on a
// player.
#include <algorithm>
#include <cmath>

#include "game/social.h"
#include "ui/ui.h"

namespace ovira::client {

namespace {

bool regionHolds(const HitRegion& r, float x, float y) {
    return x >= r.x && x < r.x + r.width && y >= r.y && y < r.y + r.height;
}

int mapBack(float p, float origin, float scale) { return static_cast<int>(std::trunc((p - origin) / scale)); }

// The classic HUD's potion slots, in 640-unit coordinates of the centred HUD.
constexpr int kQuickSlots = 3;
constexpr float kQuickSlotLeft = 208.0f;
constexpr float kQuickSlotStride = 31.0f;
constexpr float kQuickSlotSize = 20.0f;
constexpr float kQuickSlotTop = 452.0f;

// Maps where the names over players are hidden.
constexpr int kFirstHiddenNameMap = 18;
constexpr int kLastHiddenNameMap = 23;

}  // namespace

void Ui::addHitRegion(float x, float y, float width, float height, std::function<void()> callback, int button) {
    HitRegion r;
    r.x = x;
    r.y = y;
    r.width = width;
    r.height = height;
    r.callback = std::move(callback);
    r.button = button;
    frameLife.hitRegions.push_back(std::move(r));
}

bool Ui::click(int x, int y, int button) {
    const float px = static_cast<float>(x), py = static_cast<float>(y);
    if (worldLife.useButton.shown &&
        (px < worldLife.useButton.x || px >= worldLife.useButton.x + worldLife.useButton.width ||
         py < worldLife.useButton.y || py >= worldLife.useButton.y + worldLife.useButton.height)) {
        worldLife.useButton.shown = false;
    }
    clickX = x;
    clickY = y;
    // The world may have changed since the build that laid out these
    // regions: no action may act on an item its slot no longer holds.
    dropStaleHolds();

    // What was drawn last lies on top.
    bool refused = false;
    const HitRegion* taker = nullptr;
    for (size_t i = frameLife.hitRegions.size(); i-- > 0;) {
        const HitRegion& r = frameLife.hitRegions[i];
        if (!regionHolds(r, px, py)) continue;
        if (r.button == 0 || r.button == button) {
            taker = &r;
            break;
        }
        refused = true;
    }
    if (!taker) return refused;

    // The callback may rebuild the frame, which replaces the regions: it runs
    // from a copy.
    const HitRegion region = *taker;
    const float scale = region.scale > 0.0f ? region.scale : 1.0f;
    const int outerX = mouseX, outerY = mouseY;
    clickX = mapBack(px - std::trunc(region.slide), region.originX, scale);
    clickY = mapBack(py, region.originY, scale);
    mouseX = mapBack(static_cast<float>(outerX), region.originX, scale);
    mouseY = mapBack(static_cast<float>(outerY), region.originY, scale);
    if (region.callback) region.callback();
    mouseX = outerX;
    mouseY = outerY;
    return true;
}

bool Ui::insideWindowRect(int x, int y) const {
    const float px = static_cast<float>(x), py = static_cast<float>(y);
    for (const WindowRect& w : frameLife.windowRects) {
        if (px >= w.x && px < w.x + w.width && py >= w.y && py < w.y + w.height) return true;
    }
    return false;
}

std::vector<WindowRect> Ui::clickableRects() const {
    std::vector<WindowRect> out;
    for (const HitRegion& r : frameLife.hitRegions) {
        // A dialog's dimming region hides everything under it.
        if (coversScreen(r.x, r.y, r.width, r.height)) {
            out.clear();
        } else if (r.width > 1.0f && r.height > 1.0f) {
            out.push_back(WindowRect{r.x, r.y, r.width, r.height});
        }
    }
    return out;
}

bool Ui::rightRegionAt(int x, int y) const {
    const float px = static_cast<float>(x), py = static_cast<float>(y);
    for (const HitRegion& r : frameLife.hitRegions) {
        if (r.button == 3 && !coversScreen(r.x, r.y, r.width, r.height) && regionHolds(r, px, py)) return true;
    }
    return false;
}

bool Ui::quickSlotClick(int x, int y) {
    if (gothicInterface) return false;
    const gfx::UiLayout l = layout();
    const float hx = (static_cast<float>(x) - extraWidth() / 2.0f) / l.scaleX;
    const float hy = static_cast<float>(y) / l.scaleY;
    int slot = -1;
    for (int i = 0; i < kQuickSlots && slot < 0; ++i) {
        const float left = kQuickSlotLeft + kQuickSlotStride * static_cast<float>(i);
        if (hx >= left && hx < left + kQuickSlotSize && hy >= kQuickSlotTop && hy < kQuickSlotTop + kQuickSlotSize) {
            slot = i;
        }
    }
    if (slot < 0) return false;
    const Actor* hero = game.heroActor();
    if (!hero || hero->dead || hero->state == 4 || hero->state == kStateDead) return false;
    game.quickSlotUse(slot);
    return true;
}

bool Ui::rightClickPlayer(int actorId) {
    if (game.mapNumber >= kFirstHiddenNameMap && game.mapNumber <= kLastHiddenNameMap) return false;
    if (actorId < 0) return false;
    const Actor* actor = game.findActor(static_cast<uint32_t>(actorId));
    if (!actor) return false;
    // The messenger's add-friend box, while it is open, takes the player's
    // name, whether or not the whisper target changes; not while a window
    // one types into (a room, a letter) stands in front of it: the name
    // would wait there unseen for that window's Enter.
    if (actor->kind == kActorPlayer && !actor->isHero) {
        Messenger& messenger = game.messenger;
        const MessengerWindow* front = messenger.window(messenger.topWindow());
        const bool typingInFront = front && front->state == 0 && front->hasInput && front->id != messenger.inputBox;
        if (MessengerWindow* box = messenger.window(messenger.inputBox); box && box->kind == 4 && !typingInFront) {
            box->input = clipNameBytes(actor->name);
            box->inputReady = true;
        }
    }
    if (actor->isHero || actor->kind != kActorPlayer || !worldLife.chatLine.chatInputOpen || !game.heroInSafeZone())
        return false;
    worldLife.chatLine.whisperTarget = clipNameBytes(actor->name);
    // The shown slot of the remembered targets keeps it.
    WhisperSlots& whispers = whisperHistory;
    whispers.names[static_cast<size_t>(std::clamp(whispers.index, 0, WhisperSlots::kSlots - 1))] =
        worldLife.chatLine.whisperTarget;
    return true;
}

}  // namespace ovira::client
