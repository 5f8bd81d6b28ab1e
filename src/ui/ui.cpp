// Building the interface object and its frame: the hooks it lends the game,
// the fixed order in which the screens, the HUD and the windows are drawn,
// the slide scopes, the transforms and the clip of the chat area.
#include "ui/ui.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <span>
#include <utility>

#include "ui/widgets/text_layout.h"
#include "ui/windows/item_window_rules.h"

namespace ovira::client {

namespace {

// Text size the game's text-width hook measures at.
constexpr float kHookTextSize = 13.0f;
// Pixels a character counts while there is no font to measure with.
constexpr float kFallbackCharWidth = 6.0f;

int truncToInt(float v) { return static_cast<int>(std::trunc(v)); }

}  // namespace

const Item* containerItem(const WorldState& world, int sourceKind, int slot) {
    const auto in = [slot](const std::map<int32_t, Item>& items) -> const Item* {
        const auto it = items.find(slot);
        return it == items.end() || it->second.index < 0 ? nullptr : &it->second;
    };
    switch (sourceKind) {
        case kMoveInventory:
        case kMoveOwnShop: return in(world.inventory);
        case kMoveTradeOffer: return in(world.trade.ownItems);
        case kMoveChaosBox: return in(world.chaosBox);
        case kMoveTrainerBox: return in(world.trainerBox);
        case kMoveVault:
            // The vault lists a slot more than once while items move; the
            // last entry with an item is the one that holds it.
            for (auto it = world.npcList.rbegin(); it != world.npcList.rend(); ++it) {
                if (it->slot == slot && it->item.index >= 0) return &it->item;
            }
            return nullptr;
        default: return nullptr;
    }
}

Ui::Ui(Game& game_, Font& font_) : game(game_), font(font_) {
    game.openWindows = [this] { return openWindowMask(); };
    game.canStartWalk = [this] { return closeNpcWindows(); };
    game.textWidth = [this](const std::string& text) { return hookTextWidth(text); };
    game.chatLift = [this] { return chatLift(); };
    game.wrapByCharacters = [](const std::string& text, int maxLines, int width) {
        return client::wrapByCharacters(text, maxLines, width);
    };
    // The first frame must not take the counters as news.
    seenWindowResets = game.worldResets;
    worldLife.seen.npcWindowCount = game.session.world.windowCount;
    entry.lastConnectionEnd = preGame.boxLastConnectionEnd = game.session.lastEnd.count;
}

Ui::~Ui() {
    game.openWindows = nullptr;
    game.canStartWalk = nullptr;
    game.textWidth = nullptr;
    game.chatLift = nullptr;
    game.wrapByCharacters = nullptr;
}

float Ui::hookTextWidth(const std::string& text) const {
    const float fallback = kFallbackCharWidth * static_cast<float>(text.size());
    if (font.atlasPixels().empty()) return fallback;
    const float width = font.textWidth(text, kHookTextSize) / scaleX();
    return width > 0.0f ? width : fallback;
}

std::string Ui::tableText(int number, const std::string& fallback, std::initializer_list<int64_t> values) const {
    const TextLookup lookup = [this](int n, const std::string& f) { return game.text(n, f); };
    return client::tableText(lookup, number, fallback, std::span<const int64_t>(values.begin(), values.size()));
}

float Ui::extraWidth() const {
    const gfx::UiLayout l = layout();
    return (l.virtualWidth - 640.0f) * l.scaleX;
}

bool Ui::coversScreen(float x, float y, float width, float height) const {
    return x <= 0.0f && y <= 0.0f && width >= static_cast<float>(screenWidth) &&
           height >= static_cast<float>(screenHeight);
}

// ---- the frame

void Ui::build(gfx::DrawList& list, int width, int height, int pointerX, int pointerY) {
    beginFrame(list, width, height, pointerX, pointerY);
    if (keyboardLift > 0.5f) {
        withTransform(list, 1.0f, 0.0f, -keyboardLift, [&] { buildCorpo(list); });
    } else {
        buildCorpo(list);
    }
    // The touch "Usar" button floats over every window, under the pointer.
    if (seams.usarToqueDesenhar) seams.usarToqueDesenhar(*this, list);
    endFrame(list);
}

void Ui::beginFrame(gfx::DrawList& list, int width, int height, int pointerX, int pointerY) {
    screenWidth = width;
    screenHeight = height;
    mouseX = pointerX;
    mouseY = pointerY;
    font.setScale(fontScaleFor(layout()));

    // The regions and rectangles keep their storage from build to build.
    UiFrameLife fresh;
    fresh.hitRegions = std::move(frameLife.hitRegions);
    fresh.windowRects = std::move(frameLife.windowRects);
    fresh.hitRegions.clear();
    fresh.windowRects.clear();
    frameLife = std::move(fresh);
    // Repair mode 2 says a repair price is under the pointer: the tooltip
    // sets it again in each frame that shows one, so that the hammer jumps
    // over the priced item and not over the ground the pointer moves to.
    if (game.worldLife.repairMode == 2) game.worldLife.repairMode = 1;
    list.clear();
}

void Ui::endFrame(gfx::DrawList& list) {
    drawCursor(list);

    if (frameLife.focusedFieldQuad >= 0 && static_cast<size_t>(frameLife.focusedFieldQuad) < list.count()) {
        const gfx::Quad& q = list.quads()[static_cast<size_t>(frameLife.focusedFieldQuad)];
        frameLife.focusedField = WindowRect{q.x0, q.y0, q.x1 - q.x0, q.y1 - q.y0};
        frameLife.focusedFieldValid = frameLife.focusedField.width > 0.0f && frameLife.focusedField.height > 0.0f;
    }

    // A box that was not drawn this frame (its window closed while the
    // button was held) cannot see its release: let go of it here, drag and
    // repeat counts alike, so no press outlives the button.
    if (!leftButtonHeld) {
        if (lbox::Box* box = activeListBox.get()) box->handleMouse(0.0f, 0.0f, false);
        activeListBox.reset();
    }
}

void Ui::buildCorpo(gfx::DrawList& list) {
    if (game.session.state == ConnState::InWorld) {
        buildWorld(list);
    } else if (!game.session.movingServers()) {
        buildPreGame(list);
    }
    // A move to another game server keeps the player in the game: the
    // loading screen covers it, and neither the screens before the world
    // nor their reset of the chat fields come between the two worlds.
}

void Ui::buildPreGame(gfx::DrawList& list) {
    titleBoxSync();
    buildMenu(list);
    {
        DrawScope centre(*this, list, extraWidth() / 2.0f);
        titleBoxWindow(list);
        gameMenuWindow(list);
    }
    configWindow(list);
}

void Ui::buildWorld(gfx::DrawList& list) {
    const float extra = extraWidth();
    worldSync();
    worldOverlay(list);
    miniMap(list);

    // The chat group is what the right-hand windows may cut.
    DrawRange chatQuads{list.count(), 0}, chatRegions{frameLife.hitRegions.size(), 0},
        chatRects{frameLife.windowRects.size(), 0};
    {
        DrawScope centre(*this, list, extra / 2.0f);
        withGothicLift(list, [&] { chatWindow(list); });
    }
    chatQuads.end = list.count();
    chatRegions.end = frameLife.hitRegions.size();
    chatRects.end = frameLife.windowRects.size();

    worldHud(list);
    const float rightEdge = rightHandWindows(list);
    if (rightEdge < static_cast<float>(screenWidth)) {
        clipWorldArea(list, chatQuads, chatRegions, chatRects, rightEdge);
    }

    withGothicLift(list, [&] { messengerWindows(list); });
    {
        DrawScope right(*this, list, extra);
        withGothicTransform(list, gothicInterface, [&] {
            questWindow(list);
            questButton(list);
        });
    }
    masterWindow(list);
    centreBoxes(list);
    configWindow(list);
    if (huntPanelClaimHook) huntPanelClaimHook();
    petContextSync();
    drawHoverTips(list);
    drawHeldItem(list);
}

void Ui::worldSync() {
    syncWindows();
    const bool inventoryOpen = (openWindowMask() & kInventoryBit) != 0;
    if (worldLife.inventoryWasOpen && !inventoryOpen) {
        game.worldLife.repairMode = 0;
        game.worldLife.shopCursorMode = 0;
    }
    // The bag's own repairs end where its button is gone: whatever window
    // came over the bag, no click on an item is a repair the player can no
    // longer switch off there.
    if (game.worldLife.repairBySelf &&
        (!inventoryOpen || inventoryFooter(openWindowMask(), game.session.world.dialogMode) != InventoryFooter::Free)) {
        game.worldLife.repairMode = 0;
        game.worldLife.repairBySelf = false;
    }
    worldLife.inventoryWasOpen = inventoryOpen;
    deliverModalRequests();
    guildSync();
    serverTriggers();
}

void Ui::withGothicLift(gfx::DrawList& list, const std::function<void()>& group) {
    if (gothicInterface) {
        withTransform(list, 1.0f, 0.0f, -12.0f * scaleY(), group);
    } else {
        group();
    }
}

void Ui::worldHud(gfx::DrawList& list) {
    const float extra = extraWidth();
    timedNotice(list);
    {
        DrawScope centre(*this, list, extra / 2.0f);
        systemMessages(list);
    }
    tickers(list);
    eventOverlay(list);
    warScoreboard(list);
    macroTimeBar(list);
    hud(list);
    {
        DrawScope right(*this, list, extra);
        messengerSwitcher(list);
    }
    botaoCacaPc(list);
    {
        DrawScope centre(*this, list, extra / 2.0f);
        skillBar(list);
    }
    {
        DrawScope centre(*this, list, extra / 2.0f);
        petCommandBar(list);
    }
    siegeHud(list);
    // The help box lies under the windows: one opened over it covers it. It
    // takes no clicks, so drawn over a window it would hide the rows that a
    // click still reaches (the teleport list shares its corner).
    helpWindow(list);
}

float Ui::rightHandWindows(gfx::DrawList& list) {
    const float extra = extraWidth();
    const auto gothicShrink = [&](const std::function<void()>& group) {
        withGothicTransform(list, gothicInterface, group);
    };
    // The leftmost edge of the window rectangles added since `first`.
    const auto leftEdge = [&](size_t first, float edge) {
        for (size_t i = first; i < frameLife.windowRects.size(); ++i) edge = std::min(edge, frameLife.windowRects[i].x);
        return edge;
    };
    float rightEdge = static_cast<float>(screenWidth);

    size_t firstRect = frameLife.windowRects.size();
    {
        DrawScope right(*this, list, extra);
        gothicShrink([&] {
            characterWindow(list);
            petWindow(list);
            shopWindow(list);
            tradeWindow(list);
            personalShopWindow(list);
            chaosWindow(list);
            trainerWindow(list);
            eventEntryWindow(list);
            ticketWindow(list);
            splitWindow(list);
            catapultWindow(list);
            leverWindow(list);
            siegeGuardWindow(list);
            seniorWindow(list);
            huntWindow(list);
            inventoryWindow(list);
        });
    }
    rightEdge = leftEdge(firstRect, rightEdge);
    // The trainer's greeting and recovery pages are a box in the middle of
    // the screen, in the right-hand group's turn: it slides by half, as the
    // other middle boxes do, and leaves the chat uncut.
    {
        DrawScope centre(*this, list, extra / 2.0f);
        trainerTalkBox(list);
    }

    teleportWindow(list);

    // Closed, the party window keeps its place: only the open one slides.
    const bool partyOpen = (openWindowMask() & kPartyWindowBit) != 0;
    firstRect = frameLife.windowRects.size();
    {
        DrawScope right(*this, list, partyOpen ? extra : 0.0f);
        if (partyOpen) {
            gothicShrink([&] { partyWindow(list); });
        } else {
            partyWindow(list);
        }
    }
    if (partyOpen) rightEdge = leftEdge(firstRect, rightEdge);

    firstRect = frameLife.windowRects.size();
    {
        DrawScope right(*this, list, extra);
        gothicShrink([&] {
            guildWindow(list);
            createGuildWindow(list);
            commandWindow(list);
        });
    }
    return leftEdge(firstRect, rightEdge);
}

void Ui::centreBoxes(gfx::DrawList& list) {
    DrawScope centre(*this, list, extraWidth() / 2.0f);
    vaultKeypadWindow(list);
    game.session.world.duelRequestsBlocked = worldLife.modalBoxes.currentId == kModalTicketBox ? 1 : 0;
    duelAskBox(list);
    jewelWindow(list);
    if (game.session.world.windowKind == kWindowChaos) chaosProgramBox(list);
    npcModalWindow(list);
    drawModalItem(list);
    popupWindow(list);
    shopMsgBox(list);
    gameMenuWindow(list);
}

void Ui::drawModalItem(gfx::DrawList& list) {
    // The item the shown box asks about (the one to sell, to drink, to buy).
    Item item;
    if (worldLife.modalBoxes.currentId == 0 ||
        !game.modalItem(worldLife.modalBoxes.currentId, worldLife.modalBoxes.currentValue, item))
        return;
    const float sx = scaleX(), sy = scaleY();
    drawItemIcon(list, item, 245.0f * sx, 115.0f * sy, 40.0f * sx, 60.0f * sy, false, 0xFFFFFFFFu, true);
    const float mx = static_cast<float>(mouseX), my = static_cast<float>(mouseY);
    if (mx >= 245.0f * sx && mx < 285.0f * sx && my >= 115.0f * sy && my < 175.0f * sy) {
        frameLife.hoveredItem =
            HoveredItem{item, 265.0f * sx, 120.0f * sy, 60.0f * sy, frameLife.slideOffset, frameLife.inTransform};
    }
}

void Ui::drawHoverTips(gfx::DrawList& list) {
    // The settings panel covers the whole screen and takes every press: the
    // windows and bars under it still saw the pointer over their cells and
    // buttons, but what they would tell about lies out of sight.
    if (fullScreenMenuOpen()) return;
    // Each tip is drawn in the frame it was hovered in.
    // The skill's tip goes under an item's: a held or hovered item's tip
    // is the one the player is reading.
    if (frameLife.buttonTip) {
        const ButtonTip tip = *frameLife.buttonTip;
        DrawScope scope(*this, list, static_cast<float>(tip.slide));
        withGothicTransform(list, tip.gothic, [&] { textTip(list, tip.x, tip.y, tip.text); });
    }
    if (frameLife.hoveredSkill.slot >= 0) {
        const SkillTip tip = frameLife.hoveredSkill;
        DrawScope scope(*this, list, static_cast<float>(tip.slide));
        skillTip(list, tip.slot, tip.x, tip.y);
    }
    if (frameLife.hoveredItem) {
        const HoveredItem hovered = *frameLife.hoveredItem;
        DrawScope scope(*this, list, static_cast<float>(hovered.slide));
        withGothicTransform(list, hovered.gothic, [&] { tooltip(list, hovered); });
    }
    if (frameLife.setOptionsPlace) {
        const SetOptionsPlace place = *frameLife.setOptionsPlace;
        DrawScope scope(*this, list, static_cast<float>(place.slide));
        withGothicTransform(list, place.gothic, [&] { setOptionsTip(list); });
    }
}

void Ui::drawHeldItem(gfx::DrawList& list) {
    const WorldState& world = game.session.world;
    // The first container that holds a slot decides, in this order.
    const std::pair<int, int> order[] = {
        {kMoveInventory, mapLife.heldInventory.slot}, {kMoveOwnShop, worldLife.heldShop.slot},
        {kMoveTradeOffer, mapLife.heldTrade.slot},    {kMoveChaosBox, worldLife.npcVisit.heldChaos.slot},
        {kMoveTrainerBox, worldLife.npcVisit.heldTrainer.slot},  {kMoveVault, mapLife.heldVault.slot}};
    const Item* item = nullptr;
    for (const auto& [kind, slot] : order) {
        if (slot < 0) continue;
        item = containerItem(world, kind, slot);
        break;
    }
    if (!item) return;
    const ItemCells cells = game.itemCells(item->index);
    const float w = static_cast<float>(cells.width) * 20.0f * scaleX();
    const float h = static_cast<float>(cells.height) * 20.0f * scaleY();
    drawItemIcon(list, *item, static_cast<float>(mouseX) - w / 2.0f, static_cast<float>(mouseY) - h / 2.0f, w, h, false,
                 0xFFFFFFFFu, true);
}

// ---- transforms and clipping

void Ui::withTransform(gfx::DrawList& list, float s, float offsetX, float offsetY,
                       const std::function<void()>& draw) {
    if (!(s > 0.0f)) s = 1.0f;
    const size_t firstQuad = list.count();
    const size_t firstRegion = frameLife.hitRegions.size();
    const size_t firstRect = frameLife.windowRects.size();
    const int outerX = mouseX, outerY = mouseY;
    mouseX = truncToInt((static_cast<float>(outerX) - offsetX) / s);
    mouseY = truncToInt((static_cast<float>(outerY) - offsetY) / s);
    const float outerScale = font.drawScale();
    const float innerScale = outerScale * s;
    font.setDrawScale(innerScale > 0.0f ? innerScale : 1.0f);

    draw();

    mouseX = outerX;
    mouseY = outerY;
    font.setDrawScale(outerScale > 0.0f ? outerScale : 1.0f);

    const float width = static_cast<float>(screenWidth), height = static_cast<float>(screenHeight);
    for (gfx::Quad& q : list.quadsFrom(firstQuad)) {
        if (q.x0 <= 0.0f && q.x1 >= width && q.y0 <= 0.0f && q.y1 >= height) continue;
        q.x0 = q.x0 * s + offsetX;
        q.x1 = q.x1 * s + offsetX;
        q.y0 = q.y0 * s + offsetY;
        q.y1 = q.y1 * s + offsetY;
    }
    for (size_t i = firstRegion; i < frameLife.hitRegions.size(); ++i) {
        HitRegion& r = frameLife.hitRegions[i];
        if (coversScreen(r.x, r.y, r.width, r.height)) continue;
        r.x = r.x * s + offsetX;
        r.y = r.y * s + offsetY;
        r.width *= s;
        r.height *= s;
        r.scale *= s;
        r.originX = r.originX * s + offsetX;
        r.originY = r.originY * s + offsetY;
    }
    for (size_t i = firstRect; i < frameLife.windowRects.size(); ++i) {
        WindowRect& w = frameLife.windowRects[i];
        w.x = w.x * s + offsetX;
        w.y = w.y * s + offsetY;
        w.width *= s;
        w.height *= s;
    }
}

void Ui::withGothicTransform(gfx::DrawList& list, bool transformed, const std::function<void()>& draw) {
    if (!transformed) {
        draw();
        return;
    }
    const bool outer = frameLife.inTransform;
    frameLife.inTransform = true;
    withTransform(list, kGothicShrink, kGothicShift * scaleX(), 0.0f, draw);
    frameLife.inTransform = outer;
}

void Ui::clipWorldArea(gfx::DrawList& list, DrawRange quads, DrawRange regions, DrawRange rects, float rightEdge) {
    const float width = static_cast<float>(screenWidth), height = static_cast<float>(screenHeight);
    std::span<gfx::Quad> all = list.quadsFrom(0);
    for (size_t i = quads.begin; i < std::min(quads.end, all.size()); ++i) {
        gfx::Quad& q = all[i];
        if (q.x0 <= 0.0f && q.x1 >= width && q.y0 <= 0.0f && q.y1 >= height) continue;
        if (q.x1 <= rightEdge) continue;
        if (q.x0 >= rightEdge) {
            q.x1 = q.x0;
        } else {
            q.u1 = q.u0 + (rightEdge - q.x0) * (q.u1 - q.u0) / (q.x1 - q.x0);
            q.x1 = rightEdge;
        }
    }
    for (size_t i = regions.begin; i < std::min(regions.end, frameLife.hitRegions.size()); ++i) {
        HitRegion& r = frameLife.hitRegions[i];
        if (coversScreen(r.x, r.y, r.width, r.height)) continue;
        r.width = std::max(0.0f, std::min(r.width, rightEdge - r.x));
    }
    for (size_t i = rects.begin; i < std::min(rects.end, frameLife.windowRects.size()); ++i) {
        WindowRect& w = frameLife.windowRects[i];
        w.width = std::max(0.0f, std::min(w.width, rightEdge - w.x));
    }
}

bool Ui::focusedFieldRect(int& x, int& y, int& width, int& height) const {
    if (!frameLife.focusedFieldValid) return false;
    x = truncToInt(frameLife.focusedField.x);
    y = truncToInt(frameLife.focusedField.y);
    width = truncToInt(frameLife.focusedField.width);
    height = truncToInt(frameLife.focusedField.height);
    return true;
}

void Ui::fieldBackground(gfx::DrawList& list, float x, float y, float width, float height) {
    list.rect(x, y, width, height, 0u);
    frameLife.focusedFieldQuad = static_cast<int>(list.count()) - 1;
}

// ---- slide scopes

DrawScope::DrawScope(Ui& ui, gfx::DrawList& list, float offset)
    : ui_(ui),
      list_(list),
      offset_(static_cast<int>(std::lround(offset))),
      firstQuad_(list.count()),
      firstRegion_(ui.frameLife.hitRegions.size()),
      firstRect_(ui.frameLife.windowRects.size()) {
    ui_.mouseX -= offset_;
    ui_.frameLife.slideOffset += offset_;
}

DrawScope::~DrawScope() {
    ui_.mouseX += offset_;
    ui_.frameLife.slideOffset -= offset_;
    if (offset_ == 0) return;
    const float shift = static_cast<float>(offset_);
    const float width = static_cast<float>(ui_.screenWidth);
    // What spans the whole width (a dimming backdrop) stays put.
    for (gfx::Quad& q : list_.quadsFrom(firstQuad_)) {
        if (q.x0 <= 0.0f && q.x1 >= width) continue;
        q.x0 += shift;
        q.x1 += shift;
    }
    for (size_t i = firstRegion_; i < ui_.frameLife.hitRegions.size(); ++i) {
        HitRegion& r = ui_.frameLife.hitRegions[i];
        if (r.x <= 0.0f && r.width >= width) continue;
        r.x += shift;
        r.slide += shift;
    }
    for (size_t i = firstRect_; i < ui_.frameLife.windowRects.size(); ++i) {
        WindowRect& w = ui_.frameLife.windowRects[i];
        if (w.x <= 0.0f && w.width >= width) continue;
        w.x += shift;
    }
}

}  // namespace ovira::client
