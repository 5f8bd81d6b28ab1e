// The classic heads-up display: the bottom bar with the life and mana orbs,
// the AG gauge, the experience bar, the potion counts, the coordinates and
// the window buttons with their tips. It is built in three groups anchored
// left, centre and right, so that on a wide screen the orbs keep to the
// corners and the buttons to the middle; the gaps are filled with strips.
#include <algorithm>
#include <cmath>
#include <string>
#include <string_view>

#include "game/items/item_rules.h"
#include "ui/command_rules.h"
#include "ui/ui.h"

namespace ovira::client {

namespace {

constexpr uint32_t kHudWhite = 0xFFFFFFFFu;
constexpr uint32_t kHudNumberColour = 0xFFBFF2FFu;
// Positions here are in units of a 640 by 480 screen, before the shift of their group: the bar's
// top and height add up to 480, the bottom edge.
constexpr float kBarTop = 432.0f;
constexpr float kBarHeight = 48.0f;
constexpr float kOrbWidth = 53.0f;
constexpr float kButtonTop = 452.0f;
constexpr float kButtonSize = 24.0f;
constexpr float kLifeOrbX = 97.0f;
constexpr float kManaOrbX = 489.0f;

}  // namespace

// Draws one of the two bars, then the panels that go with both. Later calls paint over earlier
// ones, so the panels have to follow the bar.
void Ui::hud(gfx::DrawList& list) {
    if (gothicInterface) {
        hudGotico(list);
    } else {
        hudClassicBar(list);
    }
    // The part below is shared by both looks.
    petStatus(list);
    equipmentStatus(list);
    targetPanel(list);
    ammoCounter(list);
    buffIcons(list);
}

// Takes the place in 640 by 480 units and the texture cut as a start and an extent, not as two
// corners. A negative extent mirrors the picture: u = 1 with du = -1 runs from 1 back to 0.
void Ui::hudQuad(gfx::DrawList& list, std::string_view name, float x, float y, float w, float h, float u, float v,
                 float du, float dv) {
    const float sx = scaleX(), sy = scaleY();
    list.quad(std::string("tex:Interface/").append(name), x * sx, y * sy, w * sx, h * sy, kHudWhite, u, v, u + du,
              v + dv);
}

// x is the middle of the number. The text width is already in pixels, so half of it is taken off
// after x has been scaled; the lift of 2 is in pixels too.
void Ui::hudNumber(gfx::DrawList& list, float x, float y, int64_t value, uint32_t colour) {
    const std::string text = std::to_string(value);
    font.drawText(list, x * scaleX() - font.textWidth(text, 12.0f) / 2.0f, y * scaleY() - 2.0f, text, colour, 12.0f,
                  true);
}

// Lays 16-unit tiles side by side and cuts the last one to what is left, in width and in texture
// alike, so it is not squeezed. A width of 40 gives tiles of 16, 16 and 8, the last with a texture
// extent of 8/128. The 0.01 keeps float rounding from adding a sliver at the end.
void Ui::hudFiller(gfx::DrawList& list, float x, float width) {
    for (float c = x; c < x + width - 0.01f; c += 16.0f) {
        const float s = std::min(16.0f, x + width - c);
        hudQuad(list, "Menu02.jpg", c, kBarTop, s, kBarHeight, 0.4375f, 0.0f, s / 128.0f, 1.0f);
    }
}

// Drains the orb from the top by moving the quad's top edge and its texture start together, so the
// picture stays in place. With 30 of 120 the empty part is 0.75: the quad starts at 432 + 36 =
// 468, is 12 high and shows the lowest quarter of the texture.
void Ui::hudOrbFill(gfx::DrawList& list, std::string_view name, float x, int64_t current, int64_t maximum) {
    if (maximum <= 0) return;
    // The clamp keeps a value above the maximum at a full orb and a negative one at an empty orb.
    const float empty = std::clamp(
        static_cast<float>(static_cast<double>(maximum - current) / static_cast<double>(maximum)), 0.0f, 1.0f);
    if (empty >= 1.0f) return;
    hudQuad(list, name, x, kBarTop + kBarHeight * empty, kOrbWidth, kBarHeight * (1.0f - empty), 0.0f, empty, 1.0f,
            1.0f - empty);
}

// Brings the pointer into bar units and tests it without adding a group's shift, so it has to be
// called inside the DrawScope of the group the rectangle belongs to. The right and bottom edges
// are outside, so touching rectangles never both match.
bool Ui::hudMouseOver(float x, float y, float w, float h) const {
    const float mx = static_cast<float>(mouseX) / scaleX(), my = static_cast<float>(mouseY) / scaleY();
    return mx >= x && mx < x + w && my >= y && my < y + h;
}

// The region outlives this call, so the key is captured by value. It answers to button 1; another
// button over it runs nothing here, though click still reports the press as taken.
void Ui::hudKeyRegion(float x, float y, float w, float h, UiKey key) {
    addHitRegion(x * scaleX(), y * scaleY(), w * scaleX(), h * scaleY(), [this, key] { hudButtonKey(key); }, 1);
}

void Ui::hudMenuButtons(gfx::DrawList& list) {
    struct Button {
        float x;
        const char* picture;
        UiKey key;
        uint32_t bit;
        int text;
        const char* fallback;
    };
    // Each row ties a picture to the key its press stands for, the bit of its window in
    // openWindowMask, and the text id of its tip with the words to fall back on.
    static constexpr Button kButtons[] = {
        {348.0f, "Menu_Party.jpg", UiKey::P, kOpenParty, 361, "Party(P)"},
        {379.0f, "Menu_Character.jpg", UiKey::C, kOpenCharacter, 362, "Status do personagem(C)"},
        {410.0f, "Menu_Inventory.jpg", UiKey::I, kOpenInventory, 363, "Invent\xC3\xA1rio(I,V)"},
    };
    const uint32_t mask = openWindowMask();
    for (const Button& b : kButtons) {
        const bool hovered = hudMouseOver(b.x, kButtonTop, kButtonSize, kButtonSize);
        // The picture is drawn just while the window is open or the pointer is on the button;
        // otherwise the bar's own picture shows there.
        if ((mask & b.bit) || hovered) hudQuad(list, b.picture, b.x, kButtonTop, kButtonSize, kButtonSize, 0, 0, 1, 1);
        hudKeyRegion(b.x, kButtonTop, kButtonSize, kButtonSize, b.key);
        if (hovered) textTip(list, b.x, 437.0f, game.text(b.text, b.fallback));
    }
}

void Ui::hudLifeTip(gfx::DrawList& list) {
    const WorldState& world = game.session.world;
    if (hudMouseOver(kLifeOrbX, kBarTop, kOrbWidth, kBarHeight)) {
        textTip(list, 103.0f, 419.0f, tableText(358, "Vida: %d/%d", {world.life, world.maxLife}));
    }
}

void Ui::hudRightTips(gfx::DrawList& list) {
    const WorldState& world = game.session.world;
    // A maximum of zero counts as 1, so the tip reads 0 / 1, and an amount above the maximum is
    // shown as the maximum.
    const int64_t agMaximum = world.maxAg == 0 ? 1 : world.maxAg;
    const int64_t agShown = std::min(world.ag, agMaximum);
    const float mx = static_cast<float>(mouseX) / scaleX(), my = static_cast<float>(mouseY) / scaleY();
    // The mana and AG tips stand over the bar, where the right-hand windows
    // end: they wait for the frame's tooltips, over those windows.
    if (hudMouseOver(kManaOrbX, kBarTop, kOrbWidth, kBarHeight)) {
        textTipOverWindows(495.0f, 419.0f, tableText(359, "Mana: %d/%d", {world.mana, world.maxMana}));
    } else if (mx >= 551.0f && mx < 566.0f && my > 436.0f && my < 473.0f) {
        textTipOverWindows(546.0f, 419.0f, tableText(214, "A G: %d / %d", {agShown, agMaximum}));
    } else if (hudMouseOver(582.0f, 459.0f, 52.0f, 18.0f)) {
        textTip(list, 582.0f, 444.0f, game.text(364, "Guild(G)"));
    }
}

void Ui::hudCommandButton(gfx::DrawList& list) {
    const float sx = scaleX(), sy = scaleY();
    hudKeyRegion(6.0f, 434.0f, 52.0f, 18.0f, UiKey::D);
    // The open window is marked by a picture over the bar. The texture cuts are 53/64 and 19/32,
    // in step with the quad's 53 by 19 units.
    if (openWindowMask() & kOpenCommand) {
        list.quad("ptex:Interface/menu01_new2.jpg", 6.0f * sx, 435.0f * sy, 53.0f * sx, 19.0f * sy, kHudWhite, 0.0f,
                  0.0f, 0.828125f, 0.59375f);
    }
    const float mx = static_cast<float>(mouseX) / sx, my = static_cast<float>(mouseY) / sy;
    if (overCommandButton(mx, my)) textTip(list, 6.0f, 420.0f, game.text(939, "Comandos(D)"));
}

void Ui::hudCoordinates(gfx::DrawList& list) {
    const Actor* hero = game.heroActor();
    if (!hero) return;
    const std::string text = std::to_string(hero->tileX) + " " + std::to_string(hero->tileY);
    font.drawText(list, 33.0f * scaleX() - font.textWidth(text, 12.0f) / 2.0f,
                  467.0f * scaleY() - static_cast<float>(font.lineHeightRounded(12.0f)) / 2.0f, text, 0xFFD7E6EBu,
                  12.0f, true);
}

// Builds the bar in passes. Each block opens a DrawScope that shifts its group by nothing, half or
// all of the extra width, and the shift ends with the block, so the groups are opened again for
// each layer: pictures, orbs, buttons and tips, then experience, counts and coordinates.
void Ui::hudClassicBar(gfx::DrawList& list) {
    const gfx::UiLayout l = layout();
    const float sx = l.scaleX, sy = l.scaleY;
    const float extra = extraWidth();
    const WorldState& world = game.session.world;

    // The strips that fill the gaps between the groups on a wide screen.
    if (l.virtualWidth > 640.0f) {
        // With a virtual width of 840 the gap is 100: the strips cover 200 to 300 and 540 to 640,
        // and the centre group stands between them.
        const float gap = (l.virtualWidth - 640.0f) / 2.0f;
        hudFiller(list, 200.0f, gap);
        hudFiller(list, 440.0f + gap, gap);
    }
    // Makes insideWindowRect hold over the whole width of the bar, strips included. It spans the
    // screen, so it is added outside the shifted groups.
    frameLife.windowRects.push_back(WindowRect{0.0f, kBarTop * sy, static_cast<float>(screenWidth), kBarHeight * sy});

    // Every picture of the bar goes down first, so that no tip of a group
    // (the window buttons' tips run to the right of the middle) lies under
    // a picture of the next one.
    {
        DrawScope left(*this, list, 0.0f);
        hudQuad(list, "Menu04.tga", 0.0f, 387.0f, 108.0f, 45.0f, 0.0f, 0.0f, 1.0f, 1.0f);
        hudQuad(list, "Menu01_new.jpg", 0.0f, kBarTop, 200.0f, kBarHeight, 0.0f, 0.0f, 0.78125f, 1.0f);
        frameLife.windowRects.push_back(WindowRect{0.0f, 387.0f * sy, 108.0f * sx, 45.0f * sy});
    }
    {
        DrawScope centre(*this, list, extra / 2.0f);
        // The remaining 56 of the 256 units of the picture whose first 200 the left group drew:
        // 200/256 is 0.78125. Without extra width the two cuts meet with no seam; Menu03_new.jpg
        // is divided the same way between centre and right.
        hudQuad(list, "Menu01_new.jpg", 200.0f, kBarTop, 56.0f, kBarHeight, 0.78125f, 0.0f, 0.21875f, 1.0f);
        hudQuad(list, "Menu02.jpg", 256.0f, kBarTop, 128.0f, kBarHeight, 0.0f, 0.0f, 1.0f, 1.0f);
        hudQuad(list, "Menu03_new.jpg", 384.0f, kBarTop, 56.0f, kBarHeight, 0.0f, 0.0f, 0.21875f, 1.0f);
    }
    {
        DrawScope right(*this, list, extra);
        // The left corner piece again, mirrored by the negative extent.
        hudQuad(list, "Menu04.tga", 532.0f, 387.0f, 108.0f, 45.0f, 1.0f, 0.0f, -1.0f, 1.0f);
        hudQuad(list, "Menu03_new.jpg", 440.0f, kBarTop, 200.0f, kBarHeight, 0.21875f, 0.0f, 0.78125f, 1.0f);
        frameLife.windowRects.push_back(WindowRect{532.0f * sx, 387.0f * sy, 108.0f * sx, 45.0f * sy});
    }
    {  // the orbs with their numbers, and the AG gauge
        DrawScope left(*this, list, 0.0f);
        hudOrbFill(list, "Menu_Red.jpg", kLifeOrbX, world.life, world.maxLife);
        hudNumber(list, 100.0f, 467.0f, world.life, kHudNumberColour);
    }
    {
        DrawScope right(*this, list, extra);
        hudOrbFill(list, "Menu_Blue.jpg", kManaOrbX, world.mana, world.maxMana);
        hudNumber(list, 540.0f, 467.0f, world.mana, kHudNumberColour);
        drawAgGauge(list, world.ag, world.maxAg);
    }
    {
        DrawScope centre(*this, list, extra / 2.0f);
        hudMenuButtons(list);
    }
    {
        DrawScope left(*this, list, 0.0f);
        hudLifeTip(list);
    }
    {  // the tips and regions of guild and friends, then the messenger's icons
        DrawScope right(*this, list, extra);
        hudRightTips(list);
        // The same rectangle as the guild tip in hudRightTips; the two have to move together.
        hudKeyRegion(582.0f, 459.0f, 52.0f, 18.0f, UiKey::G);
        hudKeyRegion(582.0f, 435.0f, 52.0f, 18.0f, UiKey::F);
    }
    {
        DrawScope left(*this, list, 0.0f);
        hudCommandButton(list);
    }
    {
        DrawScope right(*this, list, extra);
        drawMessengerButton(list, game.messenger.hudButtonQuads(582.0f, 435.0f, 52.0f, 18.0f), scaleX(), scaleY());
    }
    {  // experience and the potion counts
        DrawScope centre(*this, list, extra / 2.0f);
        hudExperienceBar(list);
        for (int slot = 0; slot < 3; ++slot) {
            // Three counts, 31 units apart, in step with the slots that quickSlotClick tests. An
            // empty slot shows no number.
            const int32_t count = game.quickSlotCount(slot);
            if (count > 0) hudNumber(list, 226.0f + 31.0f * static_cast<float>(slot), 447.0f, count, kHudNumberColour);
        }
    }
    {
        DrawScope left(*this, list, 0.0f);
        hudCoordinates(list);
    }
}

// Draws a bar and one digit beside it, from the master values once they have been received and
// their first flag is set, else from the normal level's experience.
void Ui::hudExperienceBar(gfx::DrawList& list) {
    const float sx = scaleX(), sy = scaleY();
    const WorldState& world = game.session.world;
    const MasterBlock& master = world.master;
    const bool masterMode = master.received && master.flags[0];
    const auto bar = [&](float fraction, uint32_t colour) {
        if (fraction > 0.0f) list.rect(221.0f * sx, 439.0f * sy, 198.0f * fraction * sx, 4.0f * sy, colour);
    };
    const auto current = static_cast<uint64_t>(master.values[0]);
    const auto next = static_cast<uint64_t>(master.values[1]);
    const auto start = static_cast<uint64_t>(master.values[2]);
    if (masterMode) {
        float fraction = 1.0f;
        // Guards the division and the unsigned subtraction: when next is not above start, the bar
        // stays full. Likewise a current below start counts as no progress instead of wrapping to
        // a huge number. With start 1000, next 3000 and current 1500 the fraction is 500 / 2000 =
        // 0.25.
        if (next > start) {
            const double done = static_cast<double>(current - std::min(start, current));
            fraction = std::clamp(static_cast<float>(done / static_cast<double>(next - start)), 0.0f, 1.0f);
        }
        bar(fraction, 0xFFFFC878u);
        // The digit counts whole tenths: 0.25 shows 2. A full bar would give 10, so it is held at
        // 9.
        hudNumber(list, 425.0f, 434.0f, std::min(static_cast<int>(10.0f * fraction), 9), 0xFFFFD7AAu);
    } else {
        // Until the world state holds a level, the character's level from the game stands in; if
        // that is not positive either, neither bar nor digit is drawn.
        const int64_t level = world.level > 0 ? world.level : game.charLevel();
        if (level > 0) {
            const calc::ExperienceBar progress =
                calc::experienceBar(static_cast<int32_t>(std::min<int64_t>(level, INT32_MAX)), world.experience,
                                    world.nextExperience);
            bar(progress.partial, 0xFF57CCEBu);
            hudNumber(list, 425.0f, 434.0f, progress.wholeTenths, 0xFF99CFE8u);
        }
    }
    // Two units wider than the bar at each side and two taller below, which makes the thin bar
    // easier to point at.
    if (hudMouseOver(219.0f, 439.0f, 202.0f, 6.0f)) {
        // The master tip shows the raw totals, without taking off the start value as the bar does.
        const std::string tip = masterMode ? "Exp master : " + std::to_string(current) + "/" + std::to_string(next)
                                           : tableText(201, "Exp : %u/%u", {world.experience, world.nextExperience});
        // Its tip runs under the windows of the middle column: it waits for
        // the frame's tooltips.
        textTipOverWindows(223.0f, 424.0f, tip);
    }
}

}  // namespace ovira::client
