// The gothic bottom bar: PNG pictures under "tex:hud/" scaled by one factor,
// the life and mana orbs, the AG gauge, the experience bar with the level
// medallion, the map title, its own potion slots, the active-skill slot,
// the number-key skill slots with their picker and six window buttons. The
// part both looks share is drawn after it by the heads-up display.
#include <algorithm>
#include <cmath>
#include <string>

#include "game/hud_rules.h"
#include "game/items/item_rules.h"
#include "ui/hud/gothic_layout.h"
#include "ui/ui.h"

namespace ovira::client {

namespace {

constexpr uint32_t kGothicWhite = 0xFFFFFFFFu;
constexpr uint32_t kGothicText = 0xFFE9E4DAu;
constexpr uint32_t kGothicSlotHover = 0xFFC2EFFFu;
constexpr uint32_t kGothicSlotActive = 0xFF69CFFFu;
constexpr uint32_t kGothicCaption = 0xFF96D6F0u;
// Size of the two tables handed to findHotkey and the limit for skill slots shown in the picker.
// Entries outside 0 to 63 are skipped, which keeps the array writes in range.
constexpr int kGothicSkillSlots = 64;
// One slot for each digit key, from 1 to 9 and then 0.
constexpr int kMaxNumberSlots = 10;

// Turns a bare picture name into its texture key: "slot" becomes "tex:hud/slot.png".
std::string hudPicture(const std::string& name) { return "tex:hud/" + name + ".png"; }

// Centred in a pixel box with a dark one-pixel outline, fitted to it.
void fittedOutlineText(gfx::DrawList& list, Font& font, float s, const GothicRect& box, const std::string& text,
                       float nominal, uint32_t colour) {
    // Sizes are chosen in real pixels and divided by the font's scale before they reach the font.
    // A scale of zero or less is replaced by 1, so the division stays valid.
    const float fontScale = font.pixelScale() > 0 ? font.pixelScale() : 1.0f;
    // The callback tells whether a pixel size fits: the text must leave 4 units of the box's width
    // free and be no taller than the box.
    const int size = fittedTextSize(nominal, s, [&](int p) {
        const float z = static_cast<float>(p) / fontScale;
        return font.textWidth(text, z) <= box.w - 4 * s && font.lineHeight(z) <= box.h;
    });
    const float z = static_cast<float>(size) / fontScale;
    // The position is rounded to whole pixels, so that the copies one pixel away form an even
    // outline.
    const float x = std::round(box.x + box.w / 2 - font.textWidth(text, z) / 2);
    const float y = std::round(box.y + box.h / 2 - font.lineHeight(z) / 2);
    // Eight dark copies around the centre make the outline. The coloured text has to come after
    // them, or they would cover it.
    for (int j = -1; j <= 1; ++j) {
        for (int i = -1; i <= 1; ++i) {
            if (i != 0 || j != 0) font.drawText(list, x + i, y + j, text, 0xF0000000u, z);
        }
    }
    font.drawText(list, x, y, text, colour, z);
}

// The dark band along a slot's foot with its letter or digit.
void slotCaption(gfx::DrawList& list, Font& font, float s, const GothicRect& slot, const std::string& text) {
    // In a slot of 32 units the band runs from 18 to 29. The icon reaches down to 24, so callers
    // draw the icon first and the caption over its foot.
    const GothicRect band{slot.x + 3 * s, slot.y + slot.h - 14 * s, slot.w - 6 * s, 11 * s};
    list.rect(band.x, band.y, band.w, band.h, 0x96000000u);
    fittedOutlineText(list, font, s, band, text, 14, kGothicCaption);
}

// The icon of a skill slot in a slot (pixels); nothing without a skill.
void gothicSkillIcon(gfx::DrawList& list, const Game& game, float s, const GothicRect& slot, int skillSlot) {
    rules::SkillIcon icon;
    if (skillSlot < 0 || !rules::skillIcon(game.skillAt(skillSlot), icon, false)) return;
    // The icon keeps a ratio of 32 to 36 within the space left: in a 32-unit slot it is 22 high
    // and about 19.6 wide, centred across.
    const float h = slot.h - 10 * s;
    const float w = std::min(slot.w - 4 * s, h * 32.0f / 36.0f);
    list.quad("tex:" + icon.texture, slot.x + (slot.w - w) / 2, slot.y + 2 * s, w, h, kGothicWhite, icon.left,
              icon.top, icon.right, icon.bottom);
}

// A life or mana orb over its rectangle (units of s): the empty liquid,
// then the share of current in maximum filled from below. The orb keeps
// clicks out of the world.
void gothicOrb(gfx::DrawList& list, std::vector<WindowRect>& rects, float s, const std::string& name,
               const GothicRect& r640, int64_t current, int64_t maximum) {
    const GothicRect r = r640.scaled(s);
    const GothicRect inner{r.x + 9 * s, r.y + 9 * s, r.w - 18 * s, r.h - 18 * s};
    const std::string liquid = hudPicture("orbe_" + name + "_liquido");
    list.quad(liquid, inner.x, inner.y, inner.w, inner.h, 0xFF1A1616u, 0, 0, 1, 1);
    // A maximum of zero gives an empty orb instead of a division by zero, and a value above the
    // maximum gives a full one.
    const float f = maximum > 0 ? std::clamp(static_cast<float>(static_cast<double>(current) /
                                                                static_cast<double>(maximum)),
                                             0.0f, 1.0f)
                                : 0.0f;
    if (f > 0) {
        // The picture is cropped together with its rectangle, so the liquid is not squeezed: at a
        // quarter, the lowest quarter of the texture is drawn over the lowest quarter of the orb.
        list.quad(liquid, inner.x, inner.y + (1 - f) * inner.h, inner.w, f * inner.h, kGothicWhite, 0, 1 - f, 1, 1);
    }
    rects.push_back(WindowRect{r.x, r.y, r.w, r.h});
}

}  // namespace

// Works out the bar's rectangles from the window size alone, in units that the caller multiplies
// by s. hudGotico draws with them and gothicDrop tests clicks against them, so a change here moves
// both together.
GothicLayout gothicLayout(int width, int height) {
    GothicLayout l;
    // On a window narrower than 4:3 the height's factor would leave the bar
    // wider than the window, its right orb over the left one and the orb
    // numbers under the slots: there the whole 640-unit bar fits the width,
    // and its rows move down by `top` so that it stays on the bottom edge.
    const int w = std::max(width, 1), h = std::max(height, 1);
    float top = 0;
    // The ratio is compared by cross-multiplying in 64 bits, without rounding or overflow. A
    // window of 600 by 800 gives 288000 < 512000, so s is 0.9375 and top about 373.3.
    if (int64_t{w} * 480 < int64_t{h} * 640) {
        l.s = static_cast<float>(w) / 640.0f;
        top = static_cast<float>(h) / l.s - 480.0f;
    } else {
        // On a window of 4:3 or wider the height sets the factor: 1920 by 1080 gives s = 2.25 and
        // top = 0.
        l.s = static_cast<float>(h) / 480.0f;
    }
    // The window's width in bar units, 640 at 4:3 and about 853.3 at 1920 by 1080. What hangs on
    // the right side is placed back from it.
    l.e = static_cast<float>(width) / l.s;
    const float e = l.e;
    // Number slots take 36 units apiece in what the fixed parts leave over. A width of 640 gives
    // 144 / 36 - 1 = 3 slots, 853.3 gives 8, and from 892 on there are all ten.
    l.numberSlots = std::clamp(static_cast<int>(std::floor((e - 170.0f - 330.0f + 4.0f) / 36.0f)) - 1, 0,
                               kMaxNumberSlots);
    // Centres the row from the first potion slot to the last number slot. With 8 slots at 853.3
    // units, 29.3 are left over and the row moves by about 14.7. At 640 the result would be
    // negative, so the row stays where it is.
    l.shift = std::max(0.0f, (e - (36.0f * static_cast<float>(l.numberSlots) + 536.0f)) / 2.0f);
    const float d = l.shift;
    l.strip = {170, 420 + top, e - 340, 60};
    l.leftOrb = {90, 397 + top, 80, 80};
    l.rightOrb = {e - 170, 397 + top, 80, 80};
    l.agGauge = {e - 88, 454 + top, 74, 12};
    l.experience = {180, 423 + top, e - 360, 11};
    l.medallion = {e / 2 - 20, 413 + top, 40, 24};
    l.logo = {286 + d, 436 + top, 36, 36};
    l.mapTitle = {14, 453 + top, 74, 14};
    l.mapTitleWide = {4, 453 + top, 84, 14};
    l.leftWing = {0, 380 + top, 170, 100};
    l.rightWing = {e - 170, 380 + top, 170, 100};
    // The row's fixed places, before the shift: potions at 174, 210 and 246, the logo at 286, the
    // active slot at 330 and the numbers from 366 on. Slots are 32 wide with a gap of 4.
    for (int i = 0; i < 3; ++i) l.potions[size_t(i)] = {174 + 36.0f * static_cast<float>(i) + d, 438 + top, 32, 32};
    l.activeSlot = {330 + d, 438 + top, 32, 32};
    for (int j = 0; j < l.numberSlots; ++j) {
        l.numbers.push_back({366 + 36.0f * static_cast<float>(j) + d, 438 + top, 32, 32});
    }
    // The order must match kGothicButtons, kGothicButtonLabels and the switch in hudGotico, which
    // all go by the same index. The first rectangle is the map title's.
    l.buttons = {GothicRect{14, 453 + top, 74, 14}, GothicRect{14, 431 + top, 22, 16},
                 GothicRect{38, 431 + top, 22, 16}, GothicRect{62, 431 + top, 22, 16},
                 GothicRect{e - 84, 431 + top, 33, 16}, GothicRect{e - 49, 431 + top, 35, 16}};
    l.messenger = {e - 75, 411 + top, 52, 18};
    return l;
}

// Cuts a rectangle into nine pieces, row by row, so that the corners keep their size while the
// edges and the middle stretch. A width of 100 with corners of 16 is cut at 0, 16, 84 and 100. A
// corner larger than half the side would give the middle a negative size, so callers cap it.
std::vector<SlicePiece> nineSlice(const GothicRect& r, float cw, float ch, const std::array<float, 4>& us,
                                  const std::array<float, 4>& vs) {
    const float xs[4] = {r.x, r.x + cw, r.x + r.w - cw, r.x + r.w};
    const float ys[4] = {r.y, r.y + ch, r.y + r.h - ch, r.y + r.h};
    std::vector<SlicePiece> pieces;
    for (int m = 0; m < 3; ++m) {
        for (int k = 0; k < 3; ++k) {
            pieces.push_back({xs[k], ys[m], xs[k + 1] - xs[k], ys[m + 1] - ys[m], us[size_t(k)], vs[size_t(m)],
                              us[size_t(k) + 1], vs[size_t(m) + 1]});
        }
    }
    return pieces;
}

// Draws from back to front and registers window rectangles and click regions along the way, so
// they follow what is on screen in this frame. The order matters: wings go over the orbs, numbers
// over the wings, and the skill picker comes last.
void Ui::hudGotico(gfx::DrawList& list) {
    const GothicLayout g = gothicLayout(screenWidth, screenHeight);
    const float s = g.s;
    const WorldState& world = game.session.world;
    const float mx = static_cast<float>(mouseX), my = static_cast<float>(mouseY);
    // The tip is cleared before the slots are looked at, otherwise it would stay after the mouse
    // has left. If several places report one, the last wins, which lets the picker override the
    // bar.
    frameLife.hoveredSkill = SkillTip{};
    const auto px = [s](const GothicRect& r) { return r.scaled(s); };
    const auto picture = [&](const std::string& name, const GothicRect& r, uint32_t colour, float u0 = 0,
                             float v0 = 0, float u1 = 1, float v1 = 1) {
        list.quad(hudPicture(name), r.x, r.y, r.w, r.h, colour, u0, v0, u1, v1);
    };
    const float fontScale = font.pixelScale() > 0 ? font.pixelScale() : 1.0f;
    // The tip stands in 640 units over the slot's top middle; the bar's own
    // factor is not the interface's on a window narrower than 4:3.
    const auto hoverSkill = [&](const GothicRect& slot, int skillSlot, bool inPicker) {
        frameLife.hoveredSkill = SkillTip{skillSlot, inPicker, (slot.x + slot.w / 2) / scaleX(), slot.y / scaleY(), 0};
    };

    // The strip, and the bar's window rectangle unless touch controls cover it.
    const GothicRect strip = px(g.strip);
    for (const SlicePiece& p : nineSlice(strip, std::min(strip.w / 2, 16 * s), std::min(strip.h / 2, 7 * s),
                                         {0, 0.15f, 0.85f, 1}, {0, 0.32f, 0.74f, 1})) {
        list.quad(hudPicture("centro_integrado"), p.x, p.y, p.w, p.h, kGothicWhite, p.u0, p.v0, p.u1, p.v1);
    }
    if (!touchMode) frameLife.windowRects.push_back(WindowRect{0, strip.y, static_cast<float>(screenWidth), strip.h});

    gothicOrb(list, frameLife.windowRects, s, "vida", g.leftOrb, world.life, world.maxLife);
    gothicOrb(list, frameLife.windowRects, s, "mana", g.rightOrb, world.mana, world.maxMana);
    picture("lateral_integrada", px(g.leftWing), kGothicWhite);
    // Swapping the left and right texture edges mirrors the one wing picture for the right side.
    picture("lateral_integrada", px(g.rightWing), kGothicWhite, 1, 0, 0, 1);
    fittedOutlineText(list, font, s, px(g.leftOrb), std::to_string(world.life) + " / " + std::to_string(world.maxLife),
                      20, kGothicText);
    fittedOutlineText(list, font, s, px(g.rightOrb), std::to_string(world.mana) + " / " + std::to_string(world.maxMana),
                      20, kGothicText);

    {  // AG
        const GothicRect gauge = px(g.agGauge);
        const GothicRect inner{gauge.x + 2 * s, gauge.y + 2 * s, gauge.w - 4 * s, gauge.h - 4 * s};
        list.rect(inner.x, inner.y, inner.w, inner.h, 0xFF1E0914u);
        picture("exp_preenchimento", inner, 0xFF642D50u);
        const float f = world.maxAg > 0 ? std::clamp(static_cast<float>(static_cast<double>(world.ag) /
                                                                        static_cast<double>(world.maxAg)),
                                                     0.0f, 1.0f)
                                        : 0.0f;
        // The right texture edge moves with the fill, so the gauge uncovers the picture from the
        // left instead of squeezing it.
        if (f > 0) picture("exp_preenchimento", {inner.x, inner.y, f * inner.w, inner.h}, kGothicWhite, 0, 0, f, 1);
        fittedOutlineText(list, font, s, gauge, "AG " + std::to_string(world.ag) + " / " + std::to_string(world.maxAg),
                          12, kGothicText);
    }

    {  // experience and level
        const GothicRect bar = px(g.experience);
        for (const SlicePiece& p : nineSlice(bar, std::min(bar.w / 2, 5.4f * s), std::min(bar.h / 2, 1.8f * s),
                                             {0, 0.15f, 0.85f, 1}, {0, 0.15f, 0.85f, 1})) {
            list.quad(hudPicture("exp_moldura"), p.x, p.y, p.w, p.h, kGothicWhite, p.u0, p.v0, p.u1, p.v1);
        }
        // The hero's level from the world, or the character's own while the world still has none.
        int64_t level = world.level > 0 ? world.level : game.charLevel();
        float fill = 0;
        const MasterBlock& master = world.master;
        if (master.received && master.flags[0]) {
            const auto c = static_cast<uint64_t>(master.values[0]);
            const auto n = static_cast<uint64_t>(master.values[1]);
            const auto st = static_cast<uint64_t>(master.values[2]);
            // The share of the way from st to n: with c = 150, st = 100 and n = 300 the bar is at
            // 0.25. The values are unsigned, so taking the smaller of st and c keeps the
            // subtraction from wrapping when c lies below st. Where st is not below n the bar is
            // full.
            fill = st < n ? std::clamp(static_cast<float>(static_cast<double>(c - std::min(st, c)) /
                                                          static_cast<double>(n - st)),
                                       0.0f, 1.0f)
                          : 1.0f;
            // The medallion shows both levels as one sum: 400 with a master level of 25 reads 425.
            level += master.level;
        } else if (level > 0) {
            // The level is capped before the cast to 32 bits. Without a master block and without a
            // level the bar stays empty.
            const calc::ExperienceBar progress = calc::experienceBar(
                static_cast<int32_t>(std::min<int64_t>(level, INT32_MAX)), world.experience, world.nextExperience);
            fill = std::clamp(progress.tenths / 10.0f, 0.0f, 1.0f);
        }
        const GothicRect box{bar.x + 5 * s, bar.y + 3 * s, bar.w - 10 * s, 5 * s};
        picture("exp_preenchimento", box, 0xFF6E4155u);
        if (fill > 0) picture("exp_preenchimento", {box.x, box.y, fill * box.w, box.h}, kGothicWhite, 0, 0, fill, 1);
        picture("medalhao_nivel", px(g.medallion), kGothicWhite);
        fittedOutlineText(list, font, s, px(g.medallion), std::to_string(level), 15, kGothicText);
    }

    if (!touchMode) {  // the logo opens the picker
        const GothicRect logo = px(g.logo);
        // The picture is 1.3 times as wide as high and centred vertically, while the click region
        // keeps the full square of 36 units.
        const float h = logo.w / 1.3f;
        picture("logo_qo", {logo.x, logo.y + (logo.h - h) / 2, logo.w, h}, kGothicWhite);
        addHitRegion(logo.x, logo.y, logo.w, logo.h, [this] {
            if (!capturesKeys()) worldLife.skillPickerOpen = !worldLife.skillPickerOpen;
        }, 1);
    }

    {  // map title and tile
        // A negative map number is raised to 0 before the cast, which would otherwise turn it into
        // a huge one.
        const std::string name = game.mapTitle(static_cast<unsigned>(std::max(game.mapNumber, 0)));
        std::string tile;
        if (const Actor* hero = game.heroActor()) {
            tile = " (" + std::to_string(hero->tileX) + ", " + std::to_string(hero->tileY) + ")";
        }
        // A title too wide for its box even at the smallest size takes the
        // wing's free width up to the orb; too wide there as well, it would
        // run under the orb and lose its tile: the name gives way, cut with
        // "..", and the tile stays whole.
        GothicRect box = px(g.mapTitle);
        // The smallest pixel size converted to the font's own measure, so the widths tested here
        // are those fittedOutlineText would reach at its lower limit.
        const float smallest = static_cast<float>(kGothicSmallestText) / fontScale;
        std::string title = name + tile;
        if (font.textWidth(title, smallest) > box.w - 4 * s) {
            box = px(g.mapTitleWide);
            const float room = box.w - 4 * s;
            if (font.textWidth(title, smallest) > room) {
                title = font.truncated(name, smallest, room - font.textWidth(tile, smallest)) + tile;
            }
        }
        fittedOutlineText(list, font, s, box, title, 12, kGothicText);
    }

    if (!touchMode) {
        static constexpr const char* kLetters[] = {"Q", "W", "E"};
        for (int i = 0; i < 3; ++i) {
            const GothicRect slot = px(g.potions[size_t(i)]);
            picture("slot", slot, slot.holds(mx, my) ? kGothicSlotHover : kGothicWhite);
            const int32_t index = game.quickSlots[size_t(i)];
            const int32_t count = game.quickSlotCount(i);
            // A slot whose item has run out shows no icon or count, but its assignment is left
            // alone, so it fills again once the count rises.
            if (index >= 0 && count > 0) {
                // The quick slot stores an index and a level, not an inventory entry, so an item
                // is put together from these two for the icon.
                Item item;
                item.index = index;
                item.level = game.quickSlotLevels[size_t(i)];
                drawItemIcon(list, item, slot.x + 2 * s, slot.y + 2 * s, slot.w - 4 * s, slot.h - 10 * s, false,
                             kGothicWhite, false);
                fittedOutlineText(list, font, s, {slot.x + 3 * s, slot.y + 3 * s, slot.w - 6 * s, 10 * s},
                                  std::to_string(count), 13, kGothicText);
            }
            slotCaption(list, font, s, slot, kLetters[i]);
            // With nothing held the click uses the slot like its key; with an item on the mouse it
            // tries to assign that item. The index is captured by value because the click comes
            // after the loop has ended.
            addHitRegion(slot.x, slot.y, slot.w, slot.h, [this, i] {
                if (mapLife.heldInventory.slot < 0) {
                    quickSlotKey(i, false);
                } else {
                    gothicDrop(clickX, clickY);
                }
            }, 1);
        }

        const int selected = game.worldLife.selectedSkillSlot;
        const GothicRect active = px(g.activeSlot);
        picture("slot", active, kGothicSlotActive);
        gothicSkillIcon(list, game, s, active, selected);
        slotCaption(list, font, s, active, "Ativa");
        if (active.holds(mx, my) && selected >= 0 && game.skillAt(selected) > 0) hoverSkill(active, selected, false);
        addHitRegion(active.x, active.y, active.w, active.h, [this] {
            if (!capturesKeys()) worldLife.skillPickerOpen = !worldLife.skillPickerOpen;
        }, 1);

        // Marks the skill slots that hold a skill, so findHotkey can tell them from bindings to
        // empty ones.
        std::array<int32_t, kGothicSkillSlots> known{};
        for (const SkillEntry& entry : world.skills) {
            if (entry.slot >= 0 && entry.slot < kGothicSkillSlots && entry.skill != 0) known[size_t(entry.slot)] = 1;
        }
        std::array<uint8_t, kGothicSkillSlots> bindings{};
        // Copies a fixed 64 entries, so the hotkey table must hold at least that many.
        std::copy_n(game.combat.skillHotkeys.begin(), kGothicSkillSlots, bindings.begin());
        for (int j = 0; j < g.numberSlots; ++j) {
            // Slots 0 to 8 stand for the digits 1 to 9 and slot 9 for 0. gothicDrop uses the same
            // formula, and both must agree or a skill would be bound to another digit than the one
            // shown.
            const int digit = (j + 1) % 10;
            const GothicRect slot = px(g.numbers[size_t(j)]);
            const int bound = rules::findHotkey(bindings, known, digit);
            const bool hovered = slot.holds(mx, my);
            // The selected skill's colour goes before the hover colour, so it stays recognisable
            // under the mouse.
            picture("slot", slot,
                    bound >= 0 && bound == selected ? kGothicSlotActive : hovered ? kGothicSlotHover : kGothicWhite);
            if (bound >= 0) gothicSkillIcon(list, game, s, slot, bound);
            slotCaption(list, font, s, slot, std::to_string(digit));
            if (bound >= 0 && hovered) hoverSkill(slot, bound, false);
            addHitRegion(slot.x, slot.y, slot.w, slot.h, [this, digit] {
                // The order of the tests matters. A held item blocks the click, then gothicDrop
                // gets the chance to bind a skill just picked, and only if it did not is the
                // digit's skill selected. A digit that selects nothing opens the picker.
                if (mapLife.heldInventory.slot >= 0 || gothicDrop(clickX, clickY) || capturesKeys()) return;
                if (!game.selectSkillKey(digit)) worldLife.skillPickerOpen = true;
            }, 1);
        }
    }

    {  // the messenger's icons, pressed as the classic bar's friends button
        const GothicRect& r = g.messenger;
        const std::vector<HudButtonPiece> pieces = game.messenger.hudButtonQuads(r.x, r.y, r.w, r.h);
        drawMessengerButton(list, pieces, s, s);
        // The band is the world's where nothing stands on it.
        if (!pieces.empty()) {
            const GothicRect at = px(r);
            frameLife.windowRects.push_back(WindowRect{at.x, at.y, at.w, at.h});
            addHitRegion(at.x, at.y, at.w, at.h, [this] { hudButtonKey(UiKey::F); }, 1);
        }
    }

    for (size_t b = 0; b < kGothicButtons.size(); ++b) {
        const GothicRect r = px(g.buttons[b]);
        const bool hovered = r.holds(mx, my);
        const std::string name = kGothicButtons[b];
        if (hovered) list.rect(r.x, r.y, r.w, r.h, 0x1E8CDCFFu);
        // The first button lies over the map title drawn earlier, so it gets no picture of its
        // own, just the hover tint.
        if (b != 0) {
            const bool pressed = hovered && leftButtonHeld;
            // The picture is a square of the shorter side, centred: a button of 33 by 16 units
            // shows it 16 by 16, but the full width takes clicks.
            const float side = std::min(r.w, r.h);
            picture("botao_" + name + (pressed ? "_pressionado" : hovered ? "_hover" : "_normal"),
                    {r.x + (r.w - side) / 2, r.y + (r.h - side) / 2, side, side},
                    pressed ? 0xFF91AFBEu : hovered ? kGothicWhite : 0xFFD4E1E6u);
        }
        std::function<void()> action;
        switch (b) {
            case 0: action = [this] { hudButtonKey(UiKey::Tab); }; break;
            case 1: action = [this] { hudButtonKey(UiKey::C); }; break;
            case 2: action = [this] { hudButtonKey(UiKey::I); }; break;
            case 3: action = [this] { menuState = 147; }; break;
            case 4: action = [this] { hudButtonKey(UiKey::P); }; break;
            default: action = [this] { hudButtonKey(UiKey::D); }; break;
        }
        addHitRegion(r.x, r.y, r.w, r.h, std::move(action), 1);
        if (hovered) {
            const GothicButtonLabel& label = kGothicButtonLabels[b];
            // A negative text id marks a label that has no entry in the text table and uses its
            // fixed wording.
            const std::string text = label.textId >= 0 ? game.text(label.textId, label.fallback) : label.fallback;
            const float tw = font.textWidth(text, 12);
            const float lh = font.lineHeight(12);
            // The label starts at the button's left edge and moves left if it would leave the
            // window, with 8 pixels for its margins. The second limit keeps it from starting left
            // of 0.
            float x = std::min(r.x, std::max(0.0f, static_cast<float>(screenWidth) - tw - 8));
            x = std::max(x, 0.0f);
            const float y = strip.y - lh - 6 * s;
            list.rect(x, y, tw + 8, lh + 4 * s, 0xE1000000u);
            font.drawText(list, x + 4, y + 2 * s, text, kGothicWhite, 12, true);
        }
    }

    if (worldLife.skillPickerOpen && !capturesKeys() && !touchMode) {
        // Counts the skills shown, so empty skill slots leave no holes. Ten stand in a row and
        // further rows go upwards: the thirteenth, k = 12, is 42 units right of the first column
        // and 59 above the strip.
        int k = 0;
        for (const SkillEntry& entry : world.skills) {
            if (entry.slot < 0 || entry.slot >= kGothicSkillSlots || entry.skill == 0) continue;
            const GothicRect box{static_cast<float>(k % 10) * 21 * s + (static_cast<float>(screenWidth) / 2 - 104 * s),
                                 strip.y - 30 * s - static_cast<float>(k / 10) * 29 * s, 20 * s, 27 * s};
            picture("slot", box, kGothicWhite);
            rules::SkillIcon icon;
            if (rules::skillIcon(game.skillAt(entry.slot), icon, false)) {
                list.quad("tex:" + icon.texture, box.x + 2 * s, box.y + 2 * s, 16 * s, 23 * s, kGothicWhite,
                          icon.left, icon.top, icon.right, icon.bottom);
            }
            frameLife.windowRects.push_back(WindowRect{box.x, box.y, box.w, box.h});
            const int slot = entry.slot;
            addHitRegion(box.x, box.y, box.w, box.h, [this, slot] {
                if (capturesKeys()) return;
                // Choosing a skill selects it, closes the picker and remembers it in pickedSkill,
                // so that the next click on a number slot binds it there through gothicDrop.
                game.setCurrentSkill(slot);
                worldLife.skillPickerOpen = false;
                worldLife.pickedSkill = slot;
            }, 1);
            if (box.holds(mx, my)) hoverSkill(box, slot, true);
            ++k;
        }
    }
}

// Returns true once the bar has taken the digit, even if no skill was selected by it. With assign
// set, binding the hovered skill is tried first, and the digit selects as usual when that fails.
bool Ui::gothicSkillKey(int digit, bool assign) {
    if (!gothicInterface || digit < 0 || digit > 9 || capturesKeys()) return false;
    if (!(assign && assignHoveredSkillKey(digit))) game.selectSkillKey(digit);
    return true;
}

// Finishes one of two actions at the given window pixel: binding a picked skill to a number slot,
// or putting a held item on a potion slot. It returns true only if something was assigned, so
// callers can go on with their own handling otherwise.
bool Ui::gothicDrop(int x, int y) {
    if (!gothicInterface || capturesKeys()) return false;
    const int picked = worldLife.pickedSkill;
    // The pick is used up here whether or not a slot is hit, so a click elsewhere cancels it. The
    // early return above leaves it in place.
    worldLife.pickedSkill = -1;
    const GothicLayout g = gothicLayout(screenWidth, screenHeight);
    const float fx = static_cast<float>(x), fy = static_cast<float>(y);
    if (picked >= 0) {
        for (int j = 0; j < g.numberSlots; ++j) {
            if (g.numbers[size_t(j)].scaled(g.s).holds(fx, fy)) {
                game.setSkillKey(picked, (j + 1) % 10);
                return true;
            }
        }
        return false;
    }
    const int slot = mapLife.heldInventory.slot;
    // Slots up to 11 are worn equipment and cannot be assigned; the test also covers a negative
    // slot, when nothing is held.
    if (slot <= 11) return false;
    const auto item = game.session.world.inventory.find(slot);
    // The entry is looked up again, since the held slot is just a number and its item may be gone
    // by now.
    if (item == game.session.world.inventory.end() || item->second.index < 0) return false;
    for (int i = 0; i < 3; ++i) {
        if (!g.potions[size_t(i)].scaled(g.s).holds(fx, fy)) continue;
        // Only the index and level are stored. The item itself stays in its inventory slot, and
        // clearing the held slot lets go of it.
        game.setQuickSlot(i, item->second.index, item->second.level);
        mapLife.heldInventory.slot = -1;
        return true;
    }
    return false;
}

}  // namespace ovira::client
