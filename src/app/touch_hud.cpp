// The touch HUD over the world: the joystick, every button with its icon,
// skill, recharge or potion, the skill row marker and the aim of a skill
// being dragged.
#include <algorithm>
#include <array>
#include <cmath>
#include <string>

#include "app/loop_state.h"
#include "app/skill_keys.h"
#include "app/target_lock.h"
#include "app/touch_shell.h"
#include "data/image.h"
#include "game/game.h"
#include "game/items/item_rules.h"
#include "gfx/draw_list.h"
#include "gfx/render/renderer.h"
#include "net/session.h"
#include "plataforma/process.h"
#include "ui/ui.h"
#include "ui/widgets/font.h"
#include "ui/widgets/frames.h"

namespace ovira::client {

namespace {

// Draws the touch controls for one frame. drawHud makes the recharge textures if the renderer
// lacks them, then draws the joystick, the buttons and, during a drag, the aim. drawButtons sends
// each visible button down one of three paths: a digit key with its bound skill, a potion key with
// its quick slot, or an icon or label. Positions, labels and pressed states are read from the
// touch world, skills and potions from the game. The opacity is a factor that nearly every part
// multiplies by its own strength out of 255.
constexpr uint32_t kLabelColour = 0x78D2F0;
// The recharge sectors, "toque-recarga-1" to "-24"; the last is made last.
const std::string kCooldownTexture = "toque-recarga-";
// Built from the constant above, so it must stay below it: such globals are initialised in order
// of definition. Its number must match the last pass of makeCooldownTextures, because drawHud
// takes this one texture as proof of the whole set.
const std::string kLastCooldownTexture = kCooldownTexture + "24";

// Alpha is on the 0 to 255 scale, not 0 to 1. It is rounded and clamped, and a top byte already in
// rgb is dropped: 0x78D2F0 with 127.6 gives 0x8078D2F0.
uint32_t withAlpha(uint32_t rgb, float alpha) {
    const auto a = static_cast<uint32_t>(std::clamp(std::lround(alpha), 0L, 255L));
    return (a << 24) | (rgb & 0xFFFFFFu);
}

// The icon of a button kind, or by its id; empty for none.
std::string touchIconName(const TouchButton& b, const std::string& label) {
    // The kind decides first; the id is compared only for kinds that have no case here.
    switch (b.kind) {
        case kTouchHunt: return "auto";
        case kTouchTarget: return "alvo";
        // The context button's icon follows its label text, so rewording "Falar" where the label
        // is made would turn this icon into the pick-up one.
        case kTouchContext: return label == "Falar" ? "falar" : "pegar";
        case kTouchMenu: return "menu";
        case kTouchSettings: return "opcoes";
        case kTouchAttack: return "batalha";
        case kTouchPicker: return "lista";
        case kTouchTeleport: return "teleporte";
        case kTouchGroundNames: return "nomes";
        default: break;
    }
    if (b.id == "personagem") return "personagem";
    if (b.id == "inventario") return "bolsa";
    if (b.id == "mapa") return "mapa";
    if (b.id == "grupo") return "party";
    if (b.id == "opcoes") return "opcoes";
    // An empty name makes drawIconButton show the label in the middle of the button instead.
    return {};
}

// The attack, settings and list buttons, among others, show their icon alone unless they are
// marked as menu buttons.
bool labelUnderIcon(const TouchButton& b) {
    return b.menu || b.kind == kTouchContext || b.kind == kTouchHunt || b.kind == kTouchTarget ||
           b.kind == kTouchTeleport || b.kind == kTouchGroundNames;
}

}  // namespace

void touchQuad(gfx::DrawList& list, std::string_view key, float x, float y, float w, float h, uint32_t colour) {
    list.quad(key, x, y, w, h, colour, 0, 0, 1, 1);
}

// Callers think in screen pixels; the result is in the font's own size unit, the one textWidth,
// truncated and the draw calls are given.
float TouchShell::labelSize(float pixels) const { return env_.font.sizeForPixels(pixels); }

void TouchShell::makeCooldownTextures(gfx::Renderer& renderer) const {
    // The order must stay ascending, so that the texture drawHud tests for exists only once the
    // other 23 do.
    for (int i = 1; i <= 24; ++i) {
        gfx::Image image;
        image.width = image.height = 128;
        // Texture i stands for a share of i/24: number 6 is a quarter, number 24 the full circle.
        image.rgba = cooldownPieMask(128, static_cast<float>(i) / 24.0f);
        image.translucent = true;
        renderer.setTexture(kCooldownTexture + std::to_string(i), image);
    }
}

// Goes from a digit to a slot and from the slot to a skill: findHotkey searches the 64 bindings
// with the slots that hold a skill marked, and the slot it finds is turned into the skill's
// number. 0 means that nothing is bound.
int TouchShell::boundSkill(int digit) const {
    const Game& game = env_.game;
    std::array<int32_t, 64> known{};
    for (const SkillEntry& entry : env_.session.world.skills) {
        // A slot outside 0 to 63 would index past the array, so such an entry is left out.
        if (entry.slot >= 0 && entry.slot < 64 && entry.skill != 0) known[static_cast<size_t>(entry.slot)] = 1;
    }
    std::array<uint8_t, 64> bindings{};
    // Copies no more than both sides hold; bindings beyond the end of a shorter list stay 0.
    std::copy_n(game.combat.skillHotkeys.begin(), std::min<size_t>(64, game.combat.skillHotkeys.size()),
                bindings.begin());
    const int slot = rules::findHotkey(bindings, known, digit);
    return slot >= 0 ? game.skillAt(slot) : 0;
}

void TouchShell::drawHud(gfx::DrawList& list) {
    if (!inWorld() || env_.ui.menuState == Ui::kSettingsPanelMenu) return;
    // A renderer built anew (a texture reload) holds none of them yet.
    if (renderer && !renderer->hasTexture(kLastCooldownTexture)) makeCooldownTextures(*renderer);
    const float alpha = placement.opacity;
    drawJoystick(list, alpha);
    drawButtons(list, alpha);
    if (world.aimDragging()) drawAim(list, alpha);
}

void TouchShell::drawJoystick(gfx::DrawList& list, float alpha) {
    const TouchCircle j = world.joystickPlacement();
    // Mode 2 never shows the joystick and mode 1 only while a finger holds it; any other mode
    // shows it all the time, as long as the layout enables it and nothing covers it.
    const bool shown = world.layout().joystickEnabled && placement.joystickMode != 2 &&
                       !(placement.joystickMode == 1 && !world.joystickHeld()) && !world.joystickCovered();
    if (!shown) return;
    drawTouchButton(list, j.x, j.y, j.radius * 0.92f, alpha * 0.55f, false, world.joystickHeld());
    const float knob = 0.4f * j.radius;
    // The knob's centre travels only as far as its edge stays on the rim. With a radius of 100 the
    // knob is 40, so a vector of 1 moves it by 60 and its edge lands at 100.
    const float kx = j.x + (j.radius - knob) * world.joystickVectorX();
    const float ky = j.y + (j.radius - knob) * world.joystickVectorY();
    touchQuad(list, "tex:hud/toque/manopla.png", kx - knob, ky - knob, 2 * knob, 2 * knob,
              withAlpha(0xFFFFFF, alpha * (world.joystickHeld() ? 255.0f : 215.0f)));
}

void TouchShell::drawButtons(gfx::DrawList& list, float alpha) {
    const Game& game = env_.game;
    const TouchLayout& layout = world.layout();
    const uint32_t locked = env_.targetLock.lockedTarget();
    // The pulse of a held button runs on the frame's clock: every build of
    // one frame (a screenshot's too) draws it alike.
    const double now = env_.loop.runClock;
    for (size_t index = 0; index < layout.buttons.size(); ++index) {
        const int i = static_cast<int>(index);
        // Skipping must not renumber the buttons: i is the index in the layout, and the rectangle,
        // key, label, hold and aim calls below all rely on it.
        if (world.buttonHidden(i)) continue;
        const TouchButton& b = layout.buttons[index];
        const TouchCircle c = world.buttonRect(i);
        const float r = c.radius;
        const int key = world.buttonKey(i);
        const std::string label = world.buttonLabel(i);
        // huntOn may be unset, so it is tested before it is read. The digit test keeps a key that
        // is not a number from lighting up when it equals selectedKey.
        const bool highlight = (b.kind == kTouchHunt && world.huntOn && *world.huntOn) ||
                               (b.kind == kTouchMenu && world.menuOpen) ||
                               ((b.kind == kTouchKey || b.kind == kTouchSkill) && key == world.selectedKey &&
                                key >= '0' && key <= '9') ||
                               (b.kind == kTouchTargetMode && world.targetMode != 0) ||
                               (b.kind == kTouchCollapse && world.collapsed) ||
                               (b.kind == kTouchTarget && locked != 0) ||
                               (b.kind == kTouchGroundNames && game.groundNameLabels);
        // The button an aim is being dragged from stays drawn as pressed, even if the finger has
        // left it.
        const bool pressed = world.buttonPressed(i) || world.aimButton() == i;
        drawTouchButton(list, c.x, c.y, r, alpha, pressed, highlight);
        if (world.holdButton() == i) drawPulseRing(list, c.x, c.y, r, now * 1.6, alpha);
        // A skill button whose key is no digit falls through to the icon path, since drawSkillKey
        // needs a number from 0 to 9.
        const bool digitKey = (b.kind == kTouchKey || b.kind == kTouchSkill) && key >= '0' && key <= '9';
        const bool potionKey = b.kind == kTouchKey && (key == 'q' || key == 'w' || key == 'e');
        if (digitKey) {
            drawSkillKey(list, c, key - '0', label, alpha);
        } else if (potionKey) {
            // q, w and e become quick slots 0, 1 and 2, the same numbering the potion picker uses.
            drawPotionKey(list, c, key == 'q' ? 0 : key == 'w' ? 1 : 2, label, alpha);
        } else {
            drawIconButton(list, b, c, label, alpha);
        }
        // Comes after the button's own drawing so that the coin lies on top of it.
        if (b.kind == kTouchAttack) drawRowMarker(list, c, alpha);
    }
}

// A number key: the bound skill's icon (or a "+"), its recharge and the
// key's coin.
void TouchShell::drawSkillKey(gfx::DrawList& list, const TouchCircle& c, int digit, const std::string& label,
                              float alpha) {
    const Game& game = env_.game;
    const Font& font = env_.font;
    const float r = c.radius, f = r * 0.8f;
    const int skill = boundSkill(digit);
    rules::SkillIcon icon;
    if (skill > 0 && rules::skillIcon(skill, icon, false)) {
        // Keeps the 32 to 36 proportion of the skill icons: a radius of 50 gives f = 40, a height
        // of 52 and a width of about 46.
        const float h = 1.3f * f, w = std::min(1.3f * f * 32.0f / 36.0f, 1.3f * f);
        list.quad("tex:" + icon.texture, c.x - w / 2, c.y - h / 2, w, h, withAlpha(0xFFFFFF, alpha * 255), icon.left,
                  icon.top, icon.right, icon.bottom);
    } else if (font.loaded()) {
        font.drawOutlinedCentered(list, c.x, c.y, "+", labelSize(r * 0.7f), withAlpha(0x8CB4C8, alpha * 110));
    }
    const float recharge = game.keyCooldown(digit);
    if (recharge > 0) {
        // The recharge is a share of 1: 0.5 picks texture 12. The lower bound matters for the last
        // moments, where 0.01 would round down to texture 0, which is never made; the upper one
        // holds values above 1 at 24.
        const int k = std::clamp(static_cast<int>(std::floor(recharge * 24)), 1, 24);
        touchQuad(list, kCooldownTexture + std::to_string(k), c.x - f, c.y - f, 2 * f, 2 * f,
                  withAlpha(0xFFFFFF, alpha * 190));
    }
    // The coin and the key's label share one centre, 0.66 of the radius right of and below the
    // button's.
    const float coin = 0.34f * r;
    touchQuad(list, "tex:hud/toque/moeda.png", c.x + 0.66f * r - coin, c.y + 0.66f * r - coin, 2 * coin, 2 * coin,
              withAlpha(0xFFFFFF, alpha * 255));
    if (font.loaded()) {
        font.drawOutlinedCentered(list, c.x + 0.66f * r, c.y + 0.66f * r, label, labelSize(coin * 1.05f),
                                  withAlpha(kLabelColour, alpha * 255));
    }
}

// A potion key: the quick slot's potion with its count, or the empty
// potion icon.
void TouchShell::drawPotionKey(gfx::DrawList& list, const TouchCircle& c, int slot, const std::string& label,
                               float alpha) {
    const Game& game = env_.game;
    const Font& font = env_.font;
    const float r = c.radius, f = r * 0.8f;
    const int count = game.quickSlotCount(slot);
    if (count > 0) {
        Item item;
        // The item is rebuilt from the index and level kept for the slot, which is enough for the
        // icon; the bag is not searched here.
        item.index = game.quickSlots[static_cast<size_t>(slot)];
        item.level = static_cast<int16_t>(game.quickSlotLevels[static_cast<size_t>(slot)]);
        env_.ui.drawItemIcon(list, item, c.x - 0.62f * f, c.y - 0.72f * f, 1.24f * f, 1.24f * f, false,
                             withAlpha(0xFFFFFF, alpha * 255), true);
        if (font.loaded()) {
            font.drawOutlinedCentered(list, c.x + 0.42f * r, c.y - 0.55f * r, std::to_string(count),
                                      labelSize(r * 0.36f), withAlpha(0xFFFFFF, alpha * 255));
        }
    } else {
        // With none left the generic potion is drawn at under half strength, and the key's label
        // still follows below.
        touchQuad(list, touchIconKey("pocao"), c.x - 0.6f * f, c.y - 0.6f * f, 1.2f * f, 1.2f * f,
                  withAlpha(0xFFFFFF, alpha * 120));
    }
    if (font.loaded()) {
        font.drawOutlinedCentered(list, c.x, c.y + 0.62f * r, label, labelSize(r * 0.4f),
                                  withAlpha(kLabelColour, alpha * 255));
    }
}

// Any other button: its icon with the label under it, or the label alone,
// made smaller until it fits.
void TouchShell::drawIconButton(gfx::DrawList& list, const TouchButton& b, const TouchCircle& c,
                                const std::string& label, float alpha) {
    const Font& font = env_.font;
    const float r = c.radius, f = r * 0.8f;
    const std::string iconName = touchIconName(b, label);
    const float least = labelSize(14);
    // One shrinking step of the label, in font units. The floor keeps a pixel scale of 0 from
    // giving an infinite step.
    const float step = 2.0f / std::max(font.pixelScale(), 0.01f);
    if (!iconName.empty()) {
        // A radius of 50 gives an icon 70.4 wide, or 80 on the attack button.
        const float g = (b.kind == kTouchAttack ? 1.25f : 1.1f) * f;
        const float side = 1.6f * g;
        touchQuad(list, touchIconKey(iconName), c.x - side / 2, c.y - side / 2, side, side,
                  withAlpha(0xFFFFFF, alpha * 255));
        if (labelUnderIcon(b) && font.loaded() && !label.empty()) {
            // With a radius of 50 the label starts at 18 pixels and may be 110 wide. The loop
            // tests before it subtracts, so the final size can lie up to one step below the least.
            float size = labelSize(std::min(30.0f, 0.36f * r));
            while (font.textWidth(label, size) > 2.2f * r && size > least) size -= step;
            // Still too wide at the least size: cut, so that it keeps off
            // its neighbours' labels.
            font.drawOutlinedCentered(list, c.x, c.y + 1.22f * r, font.truncated(label, size, 2.2f * r), size,
                                      withAlpha(kLabelColour, alpha * 255));
        }
    } else if (font.loaded() && !label.empty()) {
        // The length is in bytes, so a single accented letter in UTF-8 already counts as two.
        // Labels of one or two bytes start larger.
        float size = labelSize(std::min(36.0f, label.size() < 3 ? r * 0.8f : r * 0.52f));
        while (font.textWidth(label, size) > 1.55f * r && size > least) size -= step;
        font.drawOutlinedCentered(list, c.x, c.y, font.truncated(label, size, 1.55f * r), size,
                                  withAlpha(0xBEE4F5, alpha * 255));
    }
}

// The attack button's coin with the skill row in use, "I" or "II".
void TouchShell::drawRowMarker(gfx::DrawList& list, const TouchCircle& c, float alpha) {
    const float r = c.radius;
    const float coin = 0.26f * r;
    touchQuad(list, "tex:hud/toque/moeda.png", c.x - 0.78f * r - coin, c.y - 0.78f * r - coin, 2 * coin, 2 * coin,
              withAlpha(0xFFFFFF, alpha * 255));
    if (env_.font.loaded()) {
        env_.font.drawOutlinedCentered(list, c.x - 0.78f * r, c.y - 0.78f * r, world.page == 1 ? "II" : "I",
                                       labelSize(coin * 0.95f), withAlpha(kLabelColour, alpha * 255));
    }
}

// The cancel zone's disc keeps full strength: it must stay findable.
void TouchShell::drawAim(gfx::DrawList& list, float alpha) {
    const TouchAim aim = world.aimVector();
    const float height = static_cast<float>(placement.height);
    float ax = 0, ay = 0;
    // The ring needs both a point on the ground and a finger outside the cancel zone; ax and ay
    // are used only when aimPoint has succeeded.
    if (env_.skills.aimPoint(aim.dx, aim.dy, aim.strength, ax, ay) && !aim.inCancelZone) {
        // A flattened ring, to look as if it lay on the ground: on a screen 1000 high it is 170 by
        // 93.5.
        const float w = 2 * 0.085f * height, h = 0.55f * w;
        list.quad("tex:hud/toque/anel.png", ax - w / 2, ay - h / 2, w, h, withAlpha(0xFFFFFF, alpha * 0xEB), 0, 0, 1,
                  1);
        list.quad("tex:hud/toque/anel.png", ax - w / 2, ay - h / 2, w, h, withAlpha(0x50BEFF, alpha * 0xAA), 0, 0, 1,
                  1);
        // Applies to the quad added last, so nothing may be drawn between the tinted ring and this
        // line.
        list.last().additive = 1;
        const Actor* hero = env_.game.heroActor();
        float hx = 0, hy = 0;
        if (hero && env_.game.toScreen(hero->position(), placement.width, placement.height, hx, hy)) {
            const float dot = 0.006f * height;
            for (int i = 1; i <= 6; ++i) {
                // Divided by 7 rather than 6, so the dots fall at 1/7 to 6/7 of the way and cover
                // neither the hero's point nor the ring's centre.
                const float t = static_cast<float>(i) / 7.0f;
                list.rect(hx + (ax - hx) * t - dot, hy + (ay - hy) * t - dot, 2 * dot, 2 * dot,
                          withAlpha(0x78D2F0, alpha * 0xC8));
            }
        }
    }
    // Drawn for the whole drag, also when there is no aim point; the disc and the caption change
    // when the finger is inside.
    const TouchCircle zone = world.cancelZone();
    drawTouchButton(list, zone.x, zone.y, zone.radius, 1.0f, aim.inCancelZone, false);
    const float side = 1.24f * zone.radius;
    drawCloseButton(list, zone.x - side / 2, zone.y - side / 2, side, aim.inCancelZone);
    if (env_.font.loaded()) {
        env_.font.drawOutlinedCentered(list, zone.x, zone.y + 1.35f * zone.radius, "Cancelar",
                                       labelSize(std::min(28.0f, zone.radius * 0.5f)),
                                       withAlpha(aim.inCancelZone ? 0x5A78FF : 0x78D2F0, alpha * 255));
    }
}

// Gives one point for each button with this id, hidden ones included, and an empty list for an
// unknown id. The offset is in radii downwards: 1 with a radius of 50 is 50 pixels below the
// centre, and a negative one lies above.
std::vector<std::pair<float, float>> TouchShell::buttonPoints(const std::string& id, float offset) const {
    std::vector<std::pair<float, float>> points;
    const TouchLayout& placed = world.layout();
    for (size_t i = 0; i < placed.buttons.size(); ++i) {
        if (placed.buttons[i].id != id) continue;
        const TouchCircle c = world.buttonRect(static_cast<int>(i));
        points.emplace_back(c.x, c.y + offset * c.radius);
    }
    return points;
}

}  // namespace ovira::client
