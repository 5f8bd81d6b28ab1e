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
#include "ui/ui.h"

namespace ovira::client {

namespace {

constexpr uint32_t kHudWhite = 0xFFFFFFFFu;
constexpr uint32_t kHudNumberColour = 0xFFBFF2FFu;
constexpr float kBarTop = 432.0f;
constexpr float kBarHeight = 48.0f;
constexpr float kOrbWidth = 53.0f;
constexpr float kButtonTop = 452.0f;
constexpr float kButtonSize = 24.0f;

// What the bar draws in the 640-unit frame of its group.
struct HudFrame {
    gfx::DrawList& list;
    float sx, sy;
    float mouseX, mouseY;  // 640 units, in the group's own frame

    // A picture of the interface folder over a rectangle; a negative du
    // mirrors it.
    void quad(std::string_view name, float x, float y, float w, float h, float u, float v, float du, float dv,
              uint32_t colour = kHudWhite) const {
        list.quad(std::string("tex:Interface/").append(name), x * sx, y * sy, w * sx, h * sy, colour, u, v, u + du,
                  v + dv);
    }
    bool over(float x, float y, float w, float h) const {
        return mouseX >= x && mouseX < x + w && mouseY >= y && mouseY < y + h;
    }
};

}  // namespace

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

void Ui::hudClassicBar(gfx::DrawList& list) {
    const gfx::UiLayout l = layout();
    const float sx = l.scaleX, sy = l.scaleY;
    const float extra = extraWidth();
    const WorldState& world = game.session.world;
    const auto frame = [&] {
        return HudFrame{list, sx, sy, static_cast<float>(mouseX) / sx, static_cast<float>(mouseY) / sy};
    };
    // A number centred on x with its top 2 pixels above the row y.
    const auto number = [&](float x, float y, int64_t value, uint32_t colour) {
        const std::string text = std::to_string(value);
        font.drawText(list, x * sx - font.textWidth(text, 12.0f) / 2.0f, y * sy - 2.0f, text, colour, 12.0f, true);
    };
    const auto orb = [&](const HudFrame& f, std::string_view picture, float x, int64_t current, int64_t maximum) {
        if (maximum <= 0) return;
        const float empty = std::clamp(static_cast<float>(static_cast<double>(maximum - current) /
                                                          static_cast<double>(maximum)),
                                       0.0f, 1.0f);
        if (empty >= 1.0f) return;
        f.quad(picture, x, kBarTop + kBarHeight * empty, kOrbWidth, kBarHeight * (1.0f - empty), 0.0f, empty, 1.0f,
               1.0f - empty);
    };
    const auto windowKey = [this](UiKey key) { return [this, key] { keyPress(key); }; };

    // The strips that fill the gaps between the groups on a wide screen.
    if (l.virtualWidth > 640.0f) {
        const float gap = (l.virtualWidth - 640.0f) / 2.0f;
        for (const float start : {200.0f, 440.0f + gap}) {
            for (float c = start; c < start + gap - 0.01f; c += 16.0f) {
                const float s = std::min(16.0f, start + gap - c);
                frame().quad("Menu02.jpg", c, kBarTop, s, kBarHeight, 0.4375f, 0.0f, s / 128.0f, 1.0f);
            }
        }
    }
    windowRects.push_back(WindowRect{0.0f, kBarTop * sy, static_cast<float>(screenWidth), kBarHeight * sy});

    {  // left: shoulder, life orb, command button, coordinates
        DrawScope left(*this, list, 0.0f);
        const HudFrame f = frame();
        f.quad("Menu04.tga", 0.0f, 387.0f, 108.0f, 45.0f, 0.0f, 0.0f, 1.0f, 1.0f);
        f.quad("Menu01_new.jpg", 0.0f, kBarTop, 200.0f, kBarHeight, 0.0f, 0.0f, 0.78125f, 1.0f);
        windowRects.push_back(WindowRect{0.0f, 387.0f * sy, 108.0f * sx, 45.0f * sy});
        orb(f, "Menu_Red.jpg", 97.0f, world.life, world.maxLife);
        number(100.0f, 467.0f, world.life, kHudNumberColour);
        if (f.over(97.0f, kBarTop, kOrbWidth, kBarHeight)) {
            textTip(list, 103.0f, 419.0f, tableText(358, "Vida: %d/%d", {world.life, world.maxLife}));
        }
        addHitRegion(6.0f * sx, 434.0f * sy, 52.0f * sx, 18.0f * sy, windowKey(UiKey::D), 1);
        if (openWindowMask() & kOpenCommand) {
            list.quad("ptex:Interface/menu01_new2.jpg", 6.0f * sx, 435.0f * sy, 53.0f * sx, 19.0f * sy, kHudWhite,
                      0.0f, 0.0f, 0.828125f, 0.59375f);
        }
        if (f.over(6.0f, 435.0f, 53.0f, 19.0f)) textTip(list, 6.0f, 420.0f, game.text(939, "Comandos(D)"));
        if (const Actor* hero = game.heroActor()) {
            const std::string text = std::to_string(hero->tileX) + " " + std::to_string(hero->tileY);
            font.drawText(list, 33.0f * sx - font.textWidth(text, 12.0f) / 2.0f,
                          467.0f * sy - static_cast<float>(font.lineHeightRounded(12.0f)) / 2.0f, text, 0xFFD7E6EBu,
                          12.0f, true);
        }
    }
    {  // centre: the middle of the bar, the window buttons, experience, potions
        DrawScope centre(*this, list, extra / 2.0f);
        const HudFrame f = frame();
        f.quad("Menu01_new.jpg", 200.0f, kBarTop, 56.0f, kBarHeight, 0.78125f, 0.0f, 0.21875f, 1.0f);
        f.quad("Menu02.jpg", 256.0f, kBarTop, 128.0f, kBarHeight, 0.0f, 0.0f, 1.0f, 1.0f);
        f.quad("Menu03_new.jpg", 384.0f, kBarTop, 56.0f, kBarHeight, 0.0f, 0.0f, 0.21875f, 1.0f);
        struct Button {
            float x;
            const char* picture;
            UiKey key;
            uint32_t bit;
            int text;
            const char* fallback;
        };
        static constexpr Button kButtons[] = {
            {348.0f, "Menu_Party.jpg", UiKey::P, kOpenParty, 361, "Party(P)"},
            {379.0f, "Menu_Character.jpg", UiKey::C, kOpenCharacter, 362, "Status do personagem(C)"},
            {410.0f, "Menu_Inventory.jpg", UiKey::I, kOpenInventory, 363, "Invent\xC3\xA1rio(I,V)"},
        };
        const uint32_t mask = openWindowMask();
        for (const Button& b : kButtons) {
            const bool hovered = f.over(b.x, kButtonTop, kButtonSize, kButtonSize);
            if ((mask & b.bit) || hovered) {
                f.quad(b.picture, b.x, kButtonTop, kButtonSize, kButtonSize, 0.0f, 0.0f, 1.0f, 1.0f);
            }
            addHitRegion(b.x * sx, kButtonTop * sy, kButtonSize * sx, kButtonSize * sy, windowKey(b.key), 1);
            if (hovered) textTip(list, b.x, 437.0f, game.text(b.text, b.fallback));
        }
        hudExperienceBar(list);
        for (int slot = 0; slot < 3; ++slot) {
            const int32_t count = game.quickSlotCount(slot);
            if (count > 0) number(226.0f + 31.0f * static_cast<float>(slot), 447.0f, count, kHudNumberColour);
        }
    }
    {  // right: shoulder, mana orb, AG gauge, guild and friends, messenger
        DrawScope right(*this, list, extra);
        const HudFrame f = frame();
        f.quad("Menu04.tga", 532.0f, 387.0f, 108.0f, 45.0f, 1.0f, 0.0f, -1.0f, 1.0f);
        f.quad("Menu03_new.jpg", 440.0f, kBarTop, 200.0f, kBarHeight, 0.21875f, 0.0f, 0.78125f, 1.0f);
        windowRects.push_back(WindowRect{532.0f * sx, 387.0f * sy, 108.0f * sx, 45.0f * sy});
        orb(f, "Menu_Blue.jpg", 489.0f, world.mana, world.maxMana);
        number(540.0f, 467.0f, world.mana, kHudNumberColour);
        drawAgGauge(list, world.ag, world.maxAg);
        const int64_t agMaximum = world.maxAg == 0 ? 1 : world.maxAg;
        const int64_t agShown = std::min(world.ag, agMaximum);
        if (f.over(489.0f, kBarTop, kOrbWidth, kBarHeight)) {
            textTip(list, 495.0f, 419.0f, tableText(359, "Mana: %d/%d", {world.mana, world.maxMana}));
        } else if (f.mouseX >= 551.0f && f.mouseX < 566.0f && f.mouseY > 436.0f && f.mouseY < 473.0f) {
            textTip(list, 546.0f, 419.0f, tableText(214, "A G: %d / %d", {agShown, agMaximum}));
        } else if (f.over(582.0f, 459.0f, 52.0f, 18.0f)) {
            textTip(list, 582.0f, 444.0f, game.text(364, "Guild(G)"));
        }
        addHitRegion(582.0f * sx, 459.0f * sy, 52.0f * sx, 18.0f * sy, windowKey(UiKey::G), 1);
        addHitRegion(582.0f * sx, 435.0f * sy, 52.0f * sx, 18.0f * sy, windowKey(UiKey::F), 1);
        drawMessengerButton(list, game.messenger.hudButtonQuads(582.0f, 435.0f, 52.0f, 18.0f));
    }
}

void Ui::hudExperienceBar(gfx::DrawList& list) {
    const float sx = scaleX(), sy = scaleY();
    const WorldState& world = game.session.world;
    const MasterBlock& master = world.master;
    const bool masterMode = master.received && master.flags[0];
    const auto digit = [&](int64_t value, uint32_t colour) {
        const std::string text = std::to_string(value);
        font.drawText(list, 425.0f * sx - font.textWidth(text, 12.0f) / 2.0f, 434.0f * sy - 2.0f, text, colour, 12.0f,
                      true);
    };
    const auto bar = [&](float fraction, uint32_t colour) {
        if (fraction > 0.0f) list.rect(221.0f * sx, 439.0f * sy, 198.0f * fraction * sx, 4.0f * sy, colour);
    };
    const auto current = static_cast<uint64_t>(master.values[0]);
    const auto next = static_cast<uint64_t>(master.values[1]);
    const auto start = static_cast<uint64_t>(master.values[2]);
    if (masterMode) {
        float fraction = 1.0f;
        if (next > start) {
            const double done = static_cast<double>(current - std::min(start, current));
            fraction = std::clamp(static_cast<float>(done / static_cast<double>(next - start)), 0.0f, 1.0f);
        }
        bar(fraction, 0xFFFFC878u);
        digit(std::min(static_cast<int>(10.0f * fraction), 9), 0xFFFFD7AAu);
    } else {
        const int64_t level = world.level > 0 ? world.level : game.charLevel();
        if (level > 0) {
            const calc::ExperienceBar progress =
                calc::experienceBar(static_cast<int32_t>(std::min<int64_t>(level, INT32_MAX)), world.experience,
                                    world.nextExperience);
            bar(progress.partial, 0xFF57CCEBu);
            digit(progress.wholeTenths, 0xFF99CFE8u);
        }
    }
    const float mx = static_cast<float>(mouseX) / sx, my = static_cast<float>(mouseY) / sy;
    if (mx >= 219.0f && mx < 421.0f && my >= 439.0f && my < 445.0f) {
        const std::string tip = masterMode ? "Exp master : " + std::to_string(current) + "/" + std::to_string(next)
                                           : tableText(201, "Exp : %u/%u", {world.experience, world.nextExperience});
        textTip(list, 223.0f, 424.0f, tip);
    }
}

}  // namespace ovira::client
