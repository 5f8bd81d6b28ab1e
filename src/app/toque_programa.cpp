/*
 * Joins the touch controls to the game: it places the layouts, sends fingers to a panel or to the
 * controls, and draws buttons, aim and panels. Touches enter through route, which gives an open
 * panel precedence; what the controls make of the rest goes through pushAll into the step's input
 * queue, while direct actions come back through the callbacks bound on world. Two control sets
 * exist, world and outside, chosen by the session's state. place must run before drawing, since
 * sizes and margins come from placement, and again whenever the screen or a layout setting
 * changes.
 */
#include "app/toque_programa.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <string>

#include "app/ajustes_mudados.h"
#include "app/alvo_travado.h"
#include "app/caca_programa.h"
#include "app/estado_laco.h"
#include "app/teclas_skill.h"
#include "config/configuracoes.h"
#include "data/imagem.h"
#include "game/game.h"
#include "game/items/item_rules.h"
#include "game/items/item_use.h"
#include "gfx/draw_list.h"
#include "gfx/render/renderer.h"
#include "input/step_input.h"
#include "net/sessao.h"
#include "plataforma/processo.h"
#include "ui/ui.h"
#include "ui/widgets/font.h"
#include "ui/widgets/frames.h"
#include "ui/windows/teleport_rules.h"

namespace ovira::client {

namespace {

// Inventory slots below this are neither listed as potions nor accepted when an item is dropped on
// a potion button.
constexpr int kBagStart = 12;
constexpr size_t kMaxPotionEntries = 8;
constexpr uint32_t kLabelColour = 0x78D2F0;
constexpr uint32_t kTouchTitle = 0xFF78D2F0u;
// The recharge sectors, "toque-recarga-1" to "-24"; the last is made last.
const std::string kCooldownTexture = "toque-recarga-";
const std::string kLastCooldownTexture = kCooldownTexture + "24";

// The range leaves out 455: codes 448 to 454 and 456 pass.
bool quickSlotPotion(int32_t code) { return (code >= 448 && code <= 454) || code == 456; }

// The top byte of rgb is replaced, not blended: 0x78D2F0 with alpha 110 gives 0x6E78D2F0. Alpha is
// rounded and held to 0..255 first, since a larger number would spill out of its byte.
uint32_t withAlpha(uint32_t rgb, float alpha) {
    const auto a = static_cast<uint32_t>(std::clamp(std::lround(alpha), 0L, 255L));
    return (a << 24) | (rgb & 0xFFFFFFu);
}

// The icon of a button kind, or by its id; empty for none.
std::string touchIconName(const TouchButton& b, const std::string& label) {
    // The kind decides first and the id is a fallback for kinds without an icon of their own. The
    // context button tells its two icons apart by the label text, so "Falar" here must stay equal
    // to what contextLabel returns.
    switch (b.kind) {
        case kTouchHunt: return "auto";
        case kTouchTarget: return "alvo";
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
    return {};
}

void applyTouchSizing(Ui& ui, const TouchPlacement& placement, bool touchMode, bool leftHanded) {
    // The settings panel sizes its rows by the touch density and keeps to
    // the insets.
    ui.touchScale = touchMode ? placement.scale : 0.0f;
    ui.insetLeft = placement.marginLeft;
    ui.insetTop = placement.marginTop;
    ui.insetRight = placement.marginRight;
    ui.insetBottom = placement.marginBottom;
    // The joystick's strip along the left edge, unless the controls are
    // mirrored and it sits on the right.
    ui.leftReserve = touchMode && !leftHanded ? static_cast<float>(placement.height) * 0.17f + placement.marginLeft
                                              : 0.0f;
}

// The buttons that show their label below the icon. An icon button left out here, such as the
// attack or the picker, shows no label at all, because drawButtons writes text inside the circle
// only when there is no icon.
bool labelUnderIcon(const TouchButton& b) {
    return b.menu || b.kind == kTouchContext || b.kind == kTouchHunt || b.kind == kTouchTarget ||
           b.kind == kTouchTeleport || b.kind == kTouchGroundNames;
}

// A whole texture stretched over a rectangle.
void touchQuad(gfx::DrawList& list, std::string_view key, float x, float y, float w, float h, uint32_t colour) {
    list.quad(key, x, y, w, h, colour, 0, 0, 1, 1);
}

// The controls time their presses on the finger's own clock, the loop's
// touch clock that their frame update takes too.
TouchEvent touchEventOf(const TouchPoint& point) {
    return TouchEvent{point.phase, point.finger, point.x, point.y, point.time};
}

}  // namespace

float TouchShell::labelSize(float pixels) const { return env_.font.sizeForPixels(pixels); }

void drawPanelBackdrop(gfx::DrawList& list, const PanelRect& r, int width, int height) {
    list.rect(0, 0, static_cast<float>(width), static_cast<float>(height), 0x6E000000u);
    // The frame reaches past the given rectangle by 1.4% of the screen height, about 15 pixels at
    // 1080, so contents laid out to the rectangle's edge do not touch the border.
    const float m = static_cast<float>(height) * 0.014f;
    drawMessagePanel(list, r.x - m, r.y - m, r.w + 2 * m, r.h + 2 * m, 0.6f * uiScaleForHeight(height), 0xFFFFFFFFu);
}

// Bold as the regular face struck twice a pixel apart: the bold face is
// baked into the glyph atlas apart from the regular one, and at a tall
// phone's sizes the atlas fills up before it, which left the titles out.
void drawPanelTitle(const Font& font, gfx::DrawList& list, float x, float y, std::string_view text, uint32_t colour,
                    float size, float maxWidth) {
    // Cut once and drawn twice, so both strikes carry the same text. The shift is divided by the
    // draw scale, 0.5 at a scale of 2, and the floor of 0.01 keeps a zero scale from dividing.
    const std::string shown = font.truncated(text, size, maxWidth);
    font.drawText(list, x, y, shown, colour, size);
    font.drawText(list, x + 1.0f / std::max(font.drawScale(), 0.01f), y, shown, colour, size);
}

// Four cells to a row, 1.15 cells apart, starting half a cell in and one cell down to leave room
// for the title. With cells of 100, entry 5 is in column 1 of row 1, at 165 right and 215 down
// from the panel's corner. Drawing and touch both use this, so they cannot drift apart.
PanelRect PotionPicker::cellRect(size_t i) const {
    return {panel.x + cell * 0.5f + static_cast<float>(i % 4) * cell * 1.15f,
            panel.y + cell + static_cast<float>(i / 4) * cell * 1.15f, cell, cell};
}

std::vector<PotionPicker::Entry> bagPotions(const std::vector<std::pair<int, Item>>& bag) {
    std::vector<PotionPicker::Entry> entries;
    for (const auto& bagEntry : bag) {
        const int slot = bagEntry.first;
        const Item& item = bagEntry.second;
        if (slot < kBagStart || !quickSlotPotion(item.index)) continue;
        // Stacks are merged when both index and level agree, so the same potion at two levels
        // takes two entries. Entries keep the order in which the bag first shows them.
        const auto same = std::find_if(entries.begin(), entries.end(), [&](const PotionPicker::Entry& e) {
            return e.item.index == item.index && e.item.level == item.level;
        });
        // The durability field is read as the size of the stack; zero or less still counts as one
        // potion.
        const int count = std::max(item.durability, 1);
        if (same != entries.end()) {
            same->count += count;
        } else {
            entries.push_back({item, count});
        }
    }
    // Cut after the loop and not inside it: a later stack of a kept potion must still add to its
    // count.
    if (entries.size() > kMaxPotionEntries) entries.resize(kMaxPotionEntries);
    return entries;
}

// Sizes the panel by its entries, so they must be filled in first. Five entries make two rows:
// with dp 2 a cell is 112, the width 5.6 cells or 627.2, and the height (2 * 1.15 + 1.6) cells or
// 436.8.
void placePotionPicker(PotionPicker& picker, float buttonX, float buttonY, int width, int height, float dp) {
    const float cell = 56 * dp;
    const float w = 5.6f * cell;
    const float rows = std::ceil(static_cast<float>(picker.entries.size()) / 4.0f);
    const float h = (rows * 1.15f + 1.6f) * cell;
    // Centred on the button and then pushed inside an 8 pixel border. The inner max matters on a
    // screen narrower than the panel: the upper bound would fall below 8, and std::clamp is
    // undefined for crossed bounds.
    const float x = std::clamp(buttonX - w / 2, 8.0f, std::max(static_cast<float>(width) - w - 8, 8.0f));
    const float y = std::clamp(buttonY + cell, 8.0f, std::max(static_cast<float>(height) - h - 8, 8.0f));
    picker.cell = cell;
    picker.panel = {x, y, w, h};
    picker.close = {x + w - 0.75f * cell, y + 0.2f * cell, 0.5f * cell, 0.5f * cell};
}

// The callbacks capture this object and references taken from env, so the shell must stay at its
// address and the game and interface must outlive it.
TouchShell::TouchShell(const TouchShellEnv& env) : env_(env) {
    bindWorldCallbacks();
    const auto onInterface = [&ui = env_.ui](int x, int y) { return ui.insideWindowRect(x, y); };
    outside.pointOnInterface = onInterface;
    outside.itemCarried = [&ui = env_.ui] { return ui.held.inventory >= 0; };
}

// Hands world a pointer to the hunt's own flag, so the button's highlight follows the hunt without
// a copy; the hunt must therefore outlive the shell's use. Until this is called hunt_ is tested
// before use and the hunt's features do nothing or take defaults.
void TouchShell::attachHunt(HuntShell& hunt) {
    hunt_ = &hunt;
    world.huntOn = &hunt.huntOn;
}

bool TouchShell::inWorld() const { return env_.session.state == ConnState::InWorld; }

void TouchShell::bindWorldCallbacks() {
    Game& game = env_.game;
    Ui& ui = env_.ui;
    // Outside the world every point counts as interface for these controls, so they take no touch
    // there as one on the ground.
    world.pointOnInterface = [this, &ui](int x, int y) { return !inWorld() || ui.insideWindowRect(x, y); };
    world.itemCarried = [&ui] { return ui.held.inventory >= 0; };
    world.nextTarget = [this] {
        // The cycling pick reaches as far as the hunt does.
        const int range = hunt_ ? hunt_->state.config.alcance : 6;
        env_.targetLock.lockTarget(0, 0, env_.loop.drawableWidth, env_.loop.drawableHeight, range);
    };
    // True tells the controls that the tap was used up by an item's name. The slack is 8 times the
    // touch scale: at a scale of 2.5 a finger may miss the name by 20 pixels.
    world.pickLabel = [this, &ui, &game](float x, float y) {
        // A fingertip's slack around the names of the items on the ground.
        const int item = ui.groundLabelPick(static_cast<int>(x), static_cast<int>(y), 8 * placement.scale);
        if (item == 0) return false;
        game.pickUp(item);
        std::printf("nomes: pegar item %u\n", static_cast<unsigned>(item));
        std::fflush(stdout);
        return true;
    };
    // The action is decided from a new snapshot at the moment of the press, not remembered from
    // the label. What happens thus fits the present surroundings even if the label was drawn a
    // moment earlier; an action of another kind is ignored.
    world.contextAction = [this, &game] {
        if (!hunt_) return;
        const HuntAction action = ovira::client::contextAction(hunt_->snapshot(monotonicSeconds()));
        if (action.kind == HuntAction::PickUp) game.pickUp(action.id);
        if (action.kind == HuntAction::Talk) game.talk(static_cast<uint32_t>(action.id));
    };
    world.contextLabel = [this]() -> std::string {
        if (!hunt_ || !inWorld()) return {};
        const HuntAction action = ovira::client::contextAction(hunt_->snapshot(monotonicSeconds()));
        if (action.kind == HuntAction::PickUp) return "Pegar";
        if (action.kind == HuntAction::Talk) return "Falar";
        return {};
    };
    // The pause is counted from the present input, so continued play keeps asking for a later end:
    // with a manualPause of 5, input at second 100 asks for 105 and input at 103 for 108. A hunt
    // that is off is left alone.
    world.manualInput = [this] {
        if (hunt_ && hunt_->huntOn) hunt_->pauseUntil(monotonicSeconds() + hunt_->state.config.manualPause);
    };
    world.openHuntPanel = [this] {
        if (hunt_) hunt_->openPanel();
    };
    // Attacks the current target; 0 means there is none and must not reach attack as an id.
    world.lockTarget = [this, &game] {
        const uint32_t target = env_.targetLock.currentTarget(world.targetMode);
        if (target != 0) game.attack(target);
    };
    world.useSkillKey = [this](int key) { env_.skills.useSkillKey(key); };
    world.openSkillPicker = [this] { openSkillPicker(); };
    world.openTeleportList = [this] { openTeleportList(); };
    world.combatPossible = [this, &game] {
        const Actor* hero = game.heroActor();
        return inWorld() && hero && !game.inSafeZone(*hero);
    };
    world.aimSkill = [this](int key, float dx, float dy, float strength) {
        env_.skills.castAimedSkill(key, dx, dy, strength);
    };
    world.potionPicker = [this](int slot, float x, float y) { openPotionPicker(slot, x, y); };
    world.holdSkill = [this](int key, bool down) { return env_.skills.holdPress(kRepeatTouch, key, down); };
    world.toggleGroundNames = [this] { env_.targetLock.toggleGroundNames(); };
    world.openUse = [this](int x, int y) {
        if (openUseButton(x, y)) std::printf("toque: \"Usar\" aberto no item em %d,%d\n", x, y);
    };
}

// Rebuilds the whole placement from the settings, the system's margins and the hunt's
// configuration, then hands it to both control sets. Nothing here watches for changes, so a caller
// that alters one of these inputs must call it again, as route does after a tap in the hunt panel.
void TouchShell::place(int width, int height) {
    TouchPlacement p;
    p.width = width;
    p.height = height;
    uiScale = static_cast<float>(uiScaleOf(env_.settings.get("EscalaUi")));
    p.scale = touchScaleFor(width, height, uiScale);
    int left = 0, top = 0, right = 0, bottom = 0;
    plataforma::margensSeguras(left, top, right, bottom);
    p.marginLeft = static_cast<float>(left);
    p.marginRight = static_cast<float>(right);
    p.marginTop = static_cast<float>(top);
    p.marginBottom = static_cast<float>(bottom);
    // These hold until a hunt is attached: joystick mode 0, full opacity and skills arrangement 1.
    int joystick = 0, opacity = 100, skillsLayout = 1;
    if (hunt_) {
        joystick = hunt_->state.config.joystick;
        opacity = hunt_->state.config.toqueOpacidade;
        skillsLayout = hunt_->state.config.skillsLayout;
    }
    // Checked before narrowing to a byte, where -1 would turn into 255 and 257 into 1; anything
    // outside 0..2 becomes mode 0.
    p.joystickMode = static_cast<uint8_t>(joystick >= 0 && joystick < 3 ? joystick : 0);
    p.opacity = std::clamp(static_cast<float>(opacity) / 100.0f, 0.0f, 1.0f);
    p.dragAim = env_.settings.get("ToqueMira") != 0;
    p.holdRepeat = env_.settings.get("ToqueRepetir") != 0;
    placement = p;
    // Held to at least 1, so that margins as large as the screen cannot make the ratio below
    // divide by zero. The layout is chosen by the usable area and not by the full screen.
    const float usableW = std::max(p.usableWidth(), 1.0f), usableH = std::max(p.usableHeight(), 1.0f);
    layout = chooseTouchLayout(env_.fileLayout, skillsLayout, usableW / usableH, false);
    // Mirroring works on a copy: layout keeps the right-handed arrangement, while world gets what
    // is really on screen. Code that needs positions must ask world.layout().
    TouchLayout placed = layout;
    if (env_.settings.get("ToqueCanhoto") != 0) placed.mirror();
    world.setLayout(placed, p);
    // Before the world there is no hero to walk, so the outside controls get a disabled joystick,
    // yet with a valid position and radius.
    TouchLayout empty;
    empty.joystickX = 0.11f;
    empty.joystickY = 0.66f;
    empty.joystickRadius = 70;
    empty.joystickEnabled = false;
    outside.setLayout(empty, p);
    applyTouchSizing(env_.ui, p, env_.touchMode, env_.settings.get("ToqueCanhoto") != 0);
    // Both layouts and the interface's sizes are already set here; without touch mode only the
    // report is skipped.
    if (!env_.touchMode) return;
    std::printf("toque: %dx%d, %.2f px/dp (EscalaUi %.2f), margens %d %d %d %d\n", width, height,
                static_cast<double>(p.scale), static_cast<double>(uiScale), static_cast<int>(p.marginLeft),
                static_cast<int>(p.marginTop), static_cast<int>(p.marginRight), static_cast<int>(p.marginBottom));
    std::fflush(stdout);
}

// Stamps the controls' events with game time, because they were timed on the finger's clock, and
// marks them as touch before they enter the queue. The list is taken by value so that its events
// can be moved out.
void TouchShell::pushAll(std::vector<StepEvent> events, double gameTime) {
    for (StepEvent& e : events) {
        e.time = gameTime;
        e.touch = true;
        // Key events must not move the pointer: their coordinates are no place on the screen a
        // finger has touched.
        if (e.type != StepEvent::KeyDown && e.type != StepEvent::KeyUp) {
            env_.loop.pointerX = e.x;
            env_.loop.pointerY = e.y;
        }
        env_.input.push(std::move(e));
    }
}

// Gives a touch to the first taker in a fixed order: a finger that began on the controls, the
// potion picker, the teleport list, the skill picker or hunt panel, and last the controls. Phase 0
// is a finger coming down and 2 one lifting. A finger set records where each press began, so that
// a lift is judged by its own press and not by what happens to be open at that moment.
void TouchShell::route(const TouchPoint& point, double gameTime) {
    Game& game = env_.game;
    TouchControls& controls = inWorld() ? world : outside;
    // A panel owns the fingers that touch the screen while it is open; a
    // finger already on the controls when it opened (the long press that
    // opened the potion picker) stays theirs until it lifts, so that no
    // button is left held by a finger that is gone.
    if (controlFingers_.count(point.finger) != 0 && panelOpen()) {
        if (point.phase == 2) controlFingers_.erase(point.finger);
        pushAll(controls.touch(touchEventOf(point)), gameTime);
        return;
    }
    if (potions.open) {
        if (point.phase == 0) potionFingers_.insert(point.finger);
        // The choice is made on the lift, and only for a finger that came down while the picker
        // was open. The finger whose long press opened it is not in the set and cannot choose a
        // potion by letting go.
        if (point.phase == 2 && potionFingers_.erase(point.finger) > 0) {
            for (size_t i = 0; i < potions.entries.size(); ++i) {
                if (!potions.cellRect(i).contains(point.x, point.y)) continue;
                const Item& item = potions.entries[i].item;
                game.setQuickSlot(potions.slot, item.index, item.level);
                std::printf("pocao: espaco %c = item %d +%d\n", "QWE"[potions.slot], item.index, item.level);
                std::fflush(stdout);
                break;
            }
            // Closed whether or not a cell was hit, so the close button and a tap beside the panel
            // need no test of their own.
            potions.open = false;
        }
        return;
    }
    if (teleports.open) {
        // A move or lift of a finger that did not come down on the open list is swallowed, so the
        // press that opened it can neither scroll nor choose.
        if (point.phase == 0) panelFingers_.insert(point.finger);
        else if (panelFingers_.count(point.finger) == 0) return;
        if (point.phase == 2) panelFingers_.erase(point.finger);
        const int row = teleports.touch(point.phase, point.x, point.y);
        if (row >= 0) {
            std::printf("teleporte: %s\n", teleports.rows[static_cast<size_t>(row)].text.c_str());
            std::fflush(stdout);
            // The row number doubles as the index of the destination; openTeleportList adds a row
            // for each destination in table order to keep this true.
            game.teleportTo(row);
        }
        return;
    }
    const bool huntPanel = hunt_ && hunt_->panel.open;
    if (skillPicker.open || huntPanel) {
        if (point.phase == 0) panelFingers_.insert(point.finger);
        if (point.phase != 2) return;
        // Erasing tells whether the finger came down while a panel was open; 0 means its press
        // began elsewhere and the lift is no tap.
        if (panelFingers_.erase(point.finger) == 0) return;
        // With both panels open the skill picker gets the tap and the hunt panel gets nothing.
        if (skillPicker.open) {
            const TouchSkillBinding binding = skillPicker.tap(point.x, point.y);
            if (binding.bound) {
                game.setSkillKey(binding.skillSlot, binding.digit);
                // Sent right after the change, so the session's side learns of the new key at
                // once.
                game.sendHotkeys();
                std::printf("toque: skill %d na tecla %d\n", binding.skillSlot, binding.digit);
                std::fflush(stdout);
            }
        } else {
            // A changed joystick mode, opacity or skills arrangement places
            // the layout again.
            const HuntConfig& config = hunt_->state.config;
            // config refers to the live settings that panelTap may alter, so the three values are
            // copied first; comparing through the reference afterwards would find no difference.
            const std::array<int32_t, 3> before{config.joystick, config.toqueOpacidade, config.skillsLayout};
            hunt_->panelTap(point.x, point.y);
            const std::array<int32_t, 3> after{config.joystick, config.toqueOpacidade, config.skillsLayout};
            if (before != after) place(placement.width, placement.height);
        }
        return;
    }
    // Reached only with no panel open, which is what makes the set mean "fingers that began on the
    // controls" for the test at the top.
    if (point.phase == 0) controlFingers_.insert(point.finger);
    // The lift is still passed on below; without it the controls would keep the button held.
    if (point.phase == 2) controlFingers_.erase(point.finger);
    pushAll(controls.touch(touchEventOf(point)), gameTime);
}

std::vector<StepEvent> TouchShell::frame(const TouchFrame& f) {
    TouchControls& controls = f.inWorld ? world : outside;
    return controls.update(f.now, f.heroOnScreen, f.heroX, f.heroY);
}

// Makes 24 masks, from 1/24 of the circle to the full one. The full one comes last, and drawHud
// tests for that one alone, so the order of the loop must stay.
void TouchShell::makeCooldownTextures(gfx::Renderer& renderer) const {
    for (int i = 1; i <= 24; ++i) {
        gfx::Image image;
        image.width = image.height = 128;
        image.rgba = cooldownPieMask(128, static_cast<float>(i) / 24.0f);
        image.translucent = true;
        renderer.setTexture(kCooldownTexture + std::to_string(i), image);
    }
}

// Follows a digit to its skill in two steps: the hotkeys give the slot, and the game gives the
// skill in that slot. The answer is 0 when no slot is bound to the digit.
int TouchShell::boundSkill(int digit) const {
    const Game& game = env_.game;
    std::array<int32_t, 64> known{};
    for (const SkillEntry& entry : env_.session.world.skills) {
        // Slots outside 0..63 are passed over, since they would write beyond the array, and so are
        // entries without a skill: a key bound to an emptied slot is then not taken as known.
        if (entry.slot >= 0 && entry.slot < 64 && entry.skill != 0) known[static_cast<size_t>(entry.slot)] = 1;
    }
    std::array<uint8_t, 64> bindings{};
    // Copies at most 64 bindings, whichever side is shorter; slots beyond a shorter source keep 0.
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
    // The joystick.
    const TouchCircle j = world.joystickPlacement();
    // Mode 2 hides the stick, mode 1 shows it only while a finger holds it, and mode 0 keeps it in
    // view. The layout's switch and something covering the stick hide it in all three.
    const bool shown = world.layout().joystickEnabled && placement.joystickMode != 2 &&
                       !(placement.joystickMode == 1 && !world.joystickHeld()) && !world.joystickCovered();
    if (shown) {
        drawTouchButton(list, j.x, j.y, j.radius * 0.92f, alpha * 0.55f, false, world.joystickHeld());
        // The knob travels the radius less its own size, so at full tilt its edge meets the rim:
        // with radius 100 the knob is 40 and moves 60.
        const float knob = 0.4f * j.radius;
        const float kx = j.x + (j.radius - knob) * world.joystickVectorX();
        const float ky = j.y + (j.radius - knob) * world.joystickVectorY();
        touchQuad(list, "tex:hud/toque/manopla.png", kx - knob, ky - knob, 2 * knob, 2 * knob,
                  withAlpha(0xFFFFFF, world.joystickHeld() ? 255.0f : 215.0f));
    }
    drawButtons(list, alpha);
    if (world.aimDragging()) drawAim(list);
}

void TouchShell::drawButtons(gfx::DrawList& list, float alpha) {
    const Game& game = env_.game;
    const Font& font = env_.font;
    const TouchLayout& layout = world.layout();
    // Asked once before the loop, because the question itself can drop a stale lock; the highlight
    // then reflects one answer for the whole pass.
    const uint32_t locked = env_.targetLock.lockedTarget();
    const double now = monotonicSeconds();
    for (size_t index = 0; index < layout.buttons.size(); ++index) {
        const int i = static_cast<int>(index);
        if (world.buttonHidden(i)) continue;
        const TouchButton& b = layout.buttons[index];
        const TouchCircle c = world.buttonRect(i);
        const float r = c.radius;
        // Key and label come from world and not from the layout's button, since they can depend on
        // the controls' state, such as the page shown.
        const int key = world.buttonKey(i);
        const std::string label = world.buttonLabel(i);
        const bool highlight = (b.kind == kTouchHunt && world.huntOn && *world.huntOn) ||
                               (b.kind == kTouchMenu && world.menuOpen) ||
                               ((b.kind == kTouchKey || b.kind == kTouchSkill) && key == world.selectedKey &&
                                key >= '0' && key <= '9') ||
                               (b.kind == kTouchTargetMode && world.targetMode != 0) ||
                               (b.kind == kTouchCollapse && world.collapsed) ||
                               (b.kind == kTouchTarget && locked != 0) ||
                               (b.kind == kTouchGroundNames && game.groundNameLabels);
        // A button whose skill is being aimed stays pressed in the drawing although the finger has
        // been dragged away from it.
        const bool pressed = world.buttonPressed(i) || world.aimButton() == i;
        drawTouchButton(list, c.x, c.y, r, alpha, pressed, highlight);
        if (world.holdButton() == i) drawPulseRing(list, c.x, c.y, r, static_cast<float>(now * 1.6), alpha);
        const float f = r * 0.8f;
        const bool digitKey = (b.kind == kTouchKey || b.kind == kTouchSkill) && key >= '0' && key <= '9';
        const bool potionKey = b.kind == kTouchKey && (key == 'q' || key == 'w' || key == 'e');
        if (digitKey) {
            // The key is a character and the bindings go by number, so '3' becomes 3. A digit
            // without a skill, or with one that has no icon, shows a faint plus sign instead.
            const int skill = boundSkill(key - '0');
            rules::SkillIcon icon;
            if (skill > 0 && rules::skillIcon(skill, icon, false)) {
                const float h = 1.3f * f, w = std::min(1.3f * f * 32.0f / 36.0f, 1.3f * f);
                list.quad("tex:" + icon.texture, c.x - w / 2, c.y - h / 2, w, h, 0xFFFFFFFFu, icon.left, icon.top,
                          icon.right, icon.bottom);
            } else if (font.loaded()) {
                font.drawOutlinedCentered(list, c.x, c.y, "+", labelSize(r * 0.7f), withAlpha(0x8CB4C8, 110));
            }
            const float recharge = game.keyCooldown(key - '0');
            if (recharge > 0) {
                // Picks the mask by 24ths of the recharge left: 0.5 gives 12 and 1.0 gives 24. The
                // lower limit of 1 keeps a sliver in view for the last moments, where 0.01 would
                // round down to a texture that does not exist.
                const int k = std::clamp(static_cast<int>(std::floor(recharge * 24)), 1, 24);
                touchQuad(list, kCooldownTexture + std::to_string(k), c.x - f, c.y - f, 2 * f, 2 * f, withAlpha(0xFFFFFF, 190));
            }
            const float coin = 0.34f * r;
            touchQuad(list, "tex:hud/toque/moeda.png", c.x + 0.66f * r - coin, c.y + 0.66f * r - coin, 2 * coin, 2 * coin,
                      0xFFFFFFFFu);
            if (font.loaded()) {
                font.drawOutlinedCentered(list, c.x + 0.66f * r, c.y + 0.66f * r, label, labelSize(coin * 1.05f),
                                          withAlpha(kLabelColour, 255));
            }
        } else if (potionKey) {
            // Q, W and E are quick slots 0, 1 and 2; release and the "QWE" texts use the same
            // order, so a change must be made in all of them.
            const int slot = key == 'q' ? 0 : key == 'w' ? 1 : 2;
            const int count = game.quickSlotCount(slot);
            // The slot's item is drawn only while some are left. An item used up leaves a dim
            // general potion icon, so the button keeps its place and meaning.
            if (count > 0) {
                Item item;
                item.index = game.quickSlots[static_cast<size_t>(slot)];
                item.level = static_cast<int16_t>(game.quickSlotLevels[static_cast<size_t>(slot)]);
                env_.ui.drawItemIcon(list, item, c.x - 0.62f * f, c.y - 0.72f * f, 1.24f * f, 1.24f * f, false,
                                     0xFFFFFFFFu, true);
                if (font.loaded()) {
                    font.drawOutlinedCentered(list, c.x + 0.42f * r, c.y - 0.55f * r, std::to_string(count),
                                              labelSize(r * 0.36f), 0xFFFFFFFFu);
                }
            } else {
                touchQuad(list, touchIconKey("pocao"), c.x - 0.6f * f, c.y - 0.6f * f, 1.2f * f, 1.2f * f,
                          withAlpha(0xFFFFFF, 120));
            }
            if (font.loaded()) {
                font.drawOutlinedCentered(list, c.x, c.y + 0.62f * r, label, labelSize(r * 0.4f),
                                          withAlpha(kLabelColour, 255));
            }
        } else {
            const std::string iconName = touchIconName(b, label);
            const float least = labelSize(14);
            // The amount by which a label shrinks per try, divided by the font's pixel scale with
            // a floor of 0.01 against a zero scale. It must stay above zero, or the shrinking
            // loops below would never end.
            const float step = 2.0f / std::max(font.pixelScale(), 0.01f);
            if (!iconName.empty()) {
                const float g = (b.kind == kTouchAttack ? 1.25f : 1.1f) * f;
                const float side = 1.6f * g;
                touchQuad(list, touchIconKey(iconName), c.x - side / 2, c.y - side / 2, side, side, 0xFFFFFFFFu);
                if (labelUnderIcon(b) && font.loaded() && !label.empty()) {
                    // Starts at 36% of the radius, at most 30 pixels, and shrinks until the text
                    // fits in 2.2 radii. With a radius of 60 that is 21.6 pixels of height and 132
                    // of room.
                    float size = labelSize(std::min(30.0f, 0.36f * r));
                    while (font.textWidth(label, size) > 2.2f * r && size > least) size -= step;
                    // Still too wide at the least size: cut, so that it keeps
                    // off its neighbours' labels.
                    font.drawOutlinedCentered(list, c.x, c.y + 1.22f * r, font.truncated(label, size, 2.2f * r), size,
                                              withAlpha(kLabelColour, 255));
                }
            } else if (font.loaded() && !label.empty()) {
                // Short labels start larger: with a radius of 50 one or two characters get 36
                // pixels, capped from 40, while longer ones start at 26.
                float size = labelSize(std::min(36.0f, label.size() < 3 ? r * 0.8f : r * 0.52f));
                while (font.textWidth(label, size) > 1.55f * r && size > least) size -= step;
                font.drawOutlinedCentered(list, c.x, c.y, font.truncated(label, size, 1.55f * r), size, 0xFFBEE4F5u);
            }
        }
        if (b.kind == kTouchAttack) {
            const float coin = 0.26f * r;
            touchQuad(list, "tex:hud/toque/moeda.png", c.x - 0.78f * r - coin, c.y - 0.78f * r - coin, 2 * coin, 2 * coin,
                      0xFFFFFFFFu);
            if (font.loaded()) {
                font.drawOutlinedCentered(list, c.x - 0.78f * r, c.y - 0.78f * r, world.page == 1 ? "II" : "I",
                                          labelSize(coin * 0.95f), withAlpha(kLabelColour, 255));
            }
        }
    }
}

// Shows where an aimed skill would land. In the cancel zone, or without a hero on screen, the ring
// and dots are left out, while the cancel button is drawn in either case so that the player can
// still find it.
void TouchShell::drawAim(gfx::DrawList& list) {
    const TouchAim aim = world.aimVector();
    const float height = static_cast<float>(placement.height);
    float ax = 0, ay = 0;
    if (env_.skills.aimPoint(aim.dx, aim.dy, aim.strength, ax, ay) && !aim.inCancelZone) {
        const float w = 2 * 0.085f * height, h = 0.55f * w;
        list.quad("tex:hud/toque/anel.png", ax - w / 2, ay - h / 2, w, h, 0xEBFFFFFFu, 0, 0, 1, 1);
        list.quad("tex:hud/toque/anel.png", ax - w / 2, ay - h / 2, w, h, 0xAA50BEFFu, 0, 0, 1, 1);
        // Applies to the quad just added, so nothing may be drawn between the two lines. The first
        // ring is blended normally and the second adds its colour over it as a glow.
        list.last().additive = 1;
        const Actor* hero = env_.game.heroActor();
        float hx = 0, hy = 0;
        if (hero && env_.game.toScreen(hero->position(), placement.width, placement.height, hx, hy)) {
            const float dot = 0.006f * height;
            // Six dots at 1/7 to 6/7 of the way, so that none falls on the hero or on the ring's
            // centre.
            for (int i = 1; i <= 6; ++i) {
                const float t = static_cast<float>(i) / 7.0f;
                list.rect(hx + (ax - hx) * t - dot, hy + (ay - hy) * t - dot, 2 * dot, 2 * dot, 0xC878D2F0u);
            }
        }
    }
    const TouchCircle zone = world.cancelZone();
    drawTouchButton(list, zone.x, zone.y, zone.radius, 1.0f, aim.inCancelZone, false);
    const float side = 1.24f * zone.radius;
    drawCloseButton(list, zone.x - side / 2, zone.y - side / 2, side, aim.inCancelZone);
    if (env_.font.loaded()) {
        env_.font.drawOutlinedCentered(list, zone.x, zone.y + 1.35f * zone.radius, "Cancelar",
                                       labelSize(std::min(28.0f, zone.radius * 0.5f)),
                                       aim.inCancelZone ? 0xFF5A78FFu : 0xFF78D2F0u);
    }
}

// Gives the centre of each button with that id, moved down by offset radii: an offset of 0.5 on a
// radius of 60 adds 30 pixels. An id that no button carries gives an empty list.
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

// route relies on this to decide whether a finger that began on the controls needs its special
// path, so a new panel must be added here as well.
bool TouchShell::panelOpen() const {
    return potions.open || teleports.open || skillPicker.open || (hunt_ && hunt_->panel.open);
}

// Lists the places that can be tapped in the open panel. Only one panel answers, in the same
// precedence as in route, so a target of a panel that would not get the touch is never offered.
std::vector<PanelRect> TouchShell::panelTargets() const {
    std::vector<PanelRect> targets;
    if (potions.open) {
        for (size_t i = 0; i < potions.entries.size(); ++i) targets.push_back(potions.cellRect(i));
        targets.push_back(potions.close);
    } else if (teleports.open) {
        const PanelRect& list = teleports.listRect;
        for (size_t i = 0; i < teleports.rows.size(); ++i) {
            const PanelRect row = teleports.rowRect(i);
            // Rows scrolled partly out of the list are left out, by the same rule that
            // drawTeleportList uses to skip them.
            if (row.y >= list.y && row.y + row.h <= list.y + list.h) targets.push_back(row);
        }
        targets.push_back(teleports.closeRect);
    } else if (skillPicker.open) {
        targets.insert(targets.end(), skillPicker.slotRects.begin(), skillPicker.slotRects.end());
        targets.insert(targets.end(), skillPicker.skillRects.begin(), skillPicker.skillRects.end());
        targets.push_back(skillPicker.closeRect);
    } else if (hunt_ && hunt_->panel.open) {
        const TouchHuntPanel& panel = hunt_->panel;
        const std::vector<HuntPanelRow>& table = huntPanelRows();
        for (size_t i = 0; i < panel.rows.size(); ++i) {
            // A row without width is not on the page shown. The same index serves panel.rows, its
            // rectangles and the table, so the three must keep one order.
            if (panel.rowRects[i].w <= 0) continue;
            if (table[i].kind == HuntPanelRow::Number) targets.push_back(panel.minusRects[i]);
            targets.push_back(panel.valueRects[i]);
        }
        targets.push_back(panel.pageRect);
        targets.push_back(panel.closeRect);
    }
    return targets;
}

void TouchShell::closePanels() {
    potions.open = teleports.open = skillPicker.open = false;
    if (hunt_) hunt_->panel.open = false;
}

void TouchShell::openPotionPicker(int slot, float x, float y) {
    // Starting from a fresh picker also leaves it closed, so the return for an empty bag below
    // cannot leave an old list open.
    potions = PotionPicker{};
    // The slot later indexes the text "QWE", which has letters for 0 to 2 only.
    potions.slot = std::clamp(slot, 0, 2);
    // Copied into a vector because a map's entries have a constant key and so are another pair
    // type than bagPotions takes.
    std::vector<std::pair<int, Item>> bag(env_.session.world.inventory.begin(), env_.session.world.inventory.end());
    potions.entries = bagPotions(bag);
    if (potions.entries.empty()) {
        env_.game.chatLine("Nenhuma po\xC3\xA7\xC3\xA3o na bolsa.", 1);
        return;
    }
    placePotionPicker(potions, x, y, placement.width, placement.height, placement.scale);
    potions.open = true;
    std::printf("pocao: escolha do espaco %c com %zu itens\n", "QWE"[potions.slot], potions.entries.size());
    std::fflush(stdout);
}

void TouchShell::openTeleportList() {
    Game& game = env_.game;
    const Actor* hero = game.heroActor();
    // Only the low three bits of the class count here, so 17 is treated as 1; without a hero class
    // 0 is assumed.
    const int heroClass = hero ? (hero->appearance.cls & 7) : 0;
    teleports.rows.clear();
    for (const data::MoveDest& d : game.moveTable.destinations) {
        const TeleportAccess a = teleportAccess(d.requiredLevel, d.cost, heroClass, game.charLevel(),
                                                env_.session.world.money, env_.session.world.pkLevel);
        // A destination out of reach is added too, marked unavailable. Skipping it would shift the
        // later rows, and a tap would then travel to the wrong destination.
        teleports.rows.push_back({d.name, a.minLevel, static_cast<int64_t>(d.cost), a.usable});
    }
    teleports.layout(placement.width, placement.height, placement.scale);
    teleports.open = true;
    std::printf("teleporte: lista com %zu destinos\n", teleports.rows.size());
    std::fflush(stdout);
}

void TouchShell::openSkillPicker() {
    Game& game = env_.game;
    skillPicker.skills.clear();
    for (const SkillEntry& entry : env_.session.world.skills) {
        // Empty slots are left out, so positions in this list are not slot numbers; the slot is
        // kept beside the name for that reason.
        if (entry.skill <= 0) continue;
        skillPicker.skills.emplace_back(entry.slot, game.skillName(entry.skill, "Skill " + std::to_string(entry.skill)));
    }
    skillPicker.slotKeys.clear();
    // The slots offered are the skill buttons of the layout on screen, in its order.
    for (const TouchButton& b : world.layout().buttons) {
        if (b.kind == kTouchSkill) skillPicker.slotKeys.push_back(b.key);
    }
    skillPicker.slotLabels.resize(skillPicker.slotKeys.size());
    // The selection survives from one opening to the next, but a layout with fewer skill buttons
    // can leave it past the end: 5 with four slots goes back to 0.
    if (skillPicker.selected >= skillPicker.slotKeys.size()) skillPicker.selected = 0;
    skillPicker.layout(placement.width, placement.height, placement.scale);
    skillPicker.open = true;
    std::printf("toque: escolha de skills com %zu skills\n", skillPicker.skills.size());
    std::fflush(stdout);
}

// Without a font nothing is drawn, since the panels are mostly text. Later panels cover earlier
// ones, so the potion picker ends on top, just as route gives it the touch first.
void TouchShell::drawPanels(gfx::DrawList& list) {
    if (!env_.font.loaded()) return;
    if (teleports.open) drawTeleportList(list);
    if (skillPicker.open) drawSkillPicker(list);
    if (potions.open) drawPotionPicker(list);
}

void TouchShell::drawTeleportList(gfx::DrawList& list) {
    const Font& font = env_.font;
    const float h = teleports.rowHeight;
    const float v = labelSize(h * 0.36f);
    const PanelRect& p = teleports.panelRect;
    const PanelRect& l = teleports.listRect;
    drawPanelBackdrop(list, p, placement.width, placement.height);
    const float s = uiScaleForHeight(placement.height);
    const PanelRect& c = teleports.closeRect;
    const float titleX = p.x + 14.4f * s;
    drawPanelTitle(font, list, titleX, p.y + 8 + (h - font.lineHeight(v)) / 2, "Teleporte  (arraste para rolar)",
                   kTouchTitle, v, c.x - 8 - titleX);
    drawCloseButton(list, c.x + (c.w - std::min(c.w, c.h)) / 2, c.y, std::min(c.w, c.h), false);
    // Each column's text is cut where the next one begins: on a narrow
    // list a header or a number never runs into its neighbour.
    const float headY = l.y - h * 0.55f;
    const float gap = 8;
    font.drawTruncated(list, l.x + 12, headY, "Mapa", 0xFF7FB2FFu, v * 0.85f, 0.58f * l.w - 12 - gap);
    font.drawTruncated(list, l.x + 0.58f * l.w, headY, "N\xC3\xADvel", 0xFF7FB2FFu, v * 0.85f, 0.18f * l.w - gap);
    font.drawTruncated(list, l.x + 0.76f * l.w, headY, "Custo", 0xFF7FB2FFu, v * 0.85f, 0.24f * l.w - gap);
    for (size_t i = 0; i < teleports.rows.size(); ++i) {
        const PanelRect row = teleports.rowRect(i);
        // There is no clipping of the list, so a row that sticks out at either end is skipped
        // whole and would otherwise cover the header or the frame.
        if (row.y < l.y || row.y + row.h > l.y + l.h) continue;
        const TouchMenuRow& entry = teleports.rows[i];
        drawPanel9(list, row.x, row.y + 2, row.w, row.h - 4, entry.available ? 0 : 2, 0xFFFFFFFFu);
        const uint32_t colour = entry.available ? 0xFFE0F2FAu : 0xFF6E7882u;
        const float ty = row.y + (row.h - font.lineHeight(v)) / 2;
        font.drawTruncated(list, row.x + 16, ty, entry.text, colour, v, 0.55f * row.w);
        font.drawTruncated(list, row.x + 0.58f * row.w, ty, std::to_string(entry.status), colour, v,
                           0.18f * row.w - gap);
        font.drawTruncated(list, row.x + 0.76f * row.w, ty, std::to_string(entry.requirement), colour, v,
                           0.24f * row.w - gap);
    }
    const float max = teleports.maxScroll();
    if (max > 0) {
        touchQuad(list, "tex:Interface/nis_back.jpg", l.x + l.w + 2, l.y, 8, l.h, 0xFFFFFFFFu);
        // The bar's length is the visible share of the contents: a list 400 high with 600 left to
        // scroll gives 400 * 400 / 1000 = 160, and at scroll 300 it stands 120 down. It is never
        // shorter than 24, and the test for max above keeps the position from dividing by zero.
        const float t = std::max(24.0f, l.h * l.h / (l.h + max));
        touchQuad(list, "tex:Interface/nis_bar.jpg", l.x + l.w + 3, l.y + (l.h - t) * teleports.scroll / max, 6, t,
                  0xFFFFFFFFu);
    }
}

void TouchShell::drawSkillPicker(gfx::DrawList& list) {
    const Font& font = env_.font;
    const float c = skillPicker.rowHeight;
    // This is the text size for the whole panel, about a third of the row height, and not a width.
    const float w = labelSize(c * 0.34f);
    const PanelRect& p = skillPicker.panelRect;
    drawPanelBackdrop(list, p, placement.width, placement.height);
    const PanelRect& close = skillPicker.closeRect;
    drawPanelTitle(font, list, p.x + 28, p.y + 8 + (c - font.lineHeight(w)) / 2,
                   "Skills do arco: toque no espa\xC3\xA7o e depois na skill", kTouchTitle, w, close.x - 8 - p.x - 28);
    drawCloseButton(list, close.x, close.y, std::min(close.w, close.h), false);
    for (size_t i = 0; i < skillPicker.slotRects.size(); ++i) {
        const PanelRect& r = skillPicker.slotRects[i];
        const bool selected = i == skillPicker.selected;
        drawPanel9(list, r.x, r.y, r.w, r.h, selected ? 3 : 0, 0xFFFFFFFFu);
        // Slot keys are character codes, so one becomes a text of a single character.
        const std::string key(1, static_cast<char>(skillPicker.slotKeys[i]));
        drawPanelTitle(font, list, r.x + r.w * 0.1f + 6, r.y + r.h * 0.16f, key, selected ? 0xFF001828u : 0xFFDCF0FAu, w);
        if (i < skillPicker.slotLabels.size() && !skillPicker.slotLabels[i].empty()) {
            font.drawTruncated(list, r.x + r.w * 0.1f + 6, r.y + r.h / 2, skillPicker.slotLabels[i],
                               selected ? 0xFF001828u : 0xFFC8DCE6u, w * 0.8f, r.w - 14);
        }
    }
    for (size_t i = 0; i < skillPicker.skillRects.size(); ++i) {
        const PanelRect& r = skillPicker.skillRects[i];
        drawPanel9(list, r.x, r.y, r.w, r.h, 0, 0xFFFFFFFFu);
        float textX = r.x + 12;
        rules::SkillIcon icon;
        // The list holds slots, and the icon needs the skill, so it is looked up again. Without an
        // icon the name starts at the left edge, and its room is measured from wherever it starts.
        const int skill = env_.game.skillAt(skillPicker.skills[i].first);
        if (skill > 0 && rules::skillIcon(skill, icon, false)) {
            const float ih = 0.78f * r.h, iw = ih * 32.0f / 36.0f;
            list.quad("tex:" + icon.texture, r.x + 8, r.y + (r.h - ih) / 2, iw, ih, 0xFFFFFFFFu, icon.left, icon.top,
                      icon.right, icon.bottom);
            textX = r.x + 16 + iw;
        }
        font.drawTruncated(list, textX, r.y + (r.h - font.lineHeight(w)) / 2, skillPicker.skills[i].second,
                           0xFFDCEEF5u, w, r.x + r.w - 8 - textX);
    }
}

void TouchShell::drawPotionPicker(gfx::DrawList& list) {
    const Font& font = env_.font;
    const float e = potions.cell;
    const PanelRect& p = potions.panel;
    // Only the panel's own frame is drawn; unlike the other two lists here, the picker leaves the
    // world behind it undimmed.
    drawMessagePanel(list, p.x, p.y, p.w, p.h, 0.7f * uiScaleForHeight(placement.height), 0xFFFFFFFFu);
    const float size = labelSize(e * 0.3f);
    const std::string title = std::string("Po\xC3\xA7\xC3\xA3o do espa\xC3\xA7o ") + "QWE"[potions.slot];
    const PanelRect& close = potions.close;
    drawPanelTitle(font, list, p.x + e / 2, p.y + 0.15f * e + (0.6f * e - font.lineHeight(size)) / 2, title,
                   kTouchTitle, size, close.x - 8 - p.x - e / 2);
    drawCloseButton(list, close.x, close.y, std::min(close.w, close.h), false);
    for (size_t i = 0; i < potions.entries.size(); ++i) {
        const PanelRect cell = potions.cellRect(i);
        touchQuad(list, "tex:hud/slot.png", cell.x, cell.y, e, e, 0xFFFFFFFFu);
        env_.ui.drawItemIcon(list, potions.entries[i].item, cell.x + 0.12f * e, cell.y + 0.1f * e, 0.76f * e, 0.76f * e,
                             false, 0xFFFFFFFFu, true);
        font.drawOutlinedCentered(list, cell.x + 0.72f * e, cell.y + 0.24f * e, std::to_string(potions.entries[i].count),
                                  labelSize(e * 0.26f), 0xFFFFFFFFu);
    }
}

bool TouchShell::digitKey(int digit, bool ctrl) {
    if (!env_.touchMode || env_.ui.capturesKeys()) return false;
    // With Ctrl the skill under the pointer gets the digit first; if there is none to assign, the
    // digit selects its skill as it does without Ctrl.
    if (!ctrl || !env_.ui.assignHoveredSkillKey(digit)) env_.game.selectSkillKey(digit);
    return true;
}

// Drops what the pointer carries on a touch button: a picked skill on a digit, or a bag item on Q,
// W or E. True means the drop was taken and the hand is empty again; false leaves the carried
// thing as it was.
bool TouchShell::release(int x, int y) {
    if (!env_.touchMode) return false;
    Ui& ui = env_.ui;
    const TouchLayout& layout = world.layout();
    for (size_t i = 0; i < layout.buttons.size(); ++i) {
        const int index = static_cast<int>(i);
        if (world.buttonHidden(index)) continue;
        const TouchCircle c = world.buttonRect(index);
        // A release up to 15% outside the circle still counts, 69 pixels for a radius of 60.
        if (std::hypot(static_cast<float>(x) - c.x, static_cast<float>(y) - c.y) > c.radius * 1.15f) continue;
        const int key = world.buttonKey(index);
        const TouchButton& b = layout.buttons[i];
        if (ui.pickedSkill >= 0 && (b.kind == kTouchSkill || b.kind == kTouchKey) && key >= '0' && key <= '9') {
            env_.game.setSkillKey(ui.pickedSkill, key - '0');
            ui.pickedSkill = -1;
            return true;
        }
        const int slot = ui.held.inventory;
        if (slot >= kBagStart && b.kind == kTouchKey && (key == 'q' || key == 'w' || key == 'e')) {
            const auto item = env_.session.world.inventory.find(slot);
            // The held slot may have been emptied since the item was picked up, so it is looked up
            // again before the quick slot is set.
            if (item == env_.session.world.inventory.end() || item->second.index < 0) return false;
            env_.game.setQuickSlot(key == 'q' ? 0 : key == 'w' ? 1 : 2, item->second.index, item->second.level);
            ui.held.inventory = -1;
            return true;
        }
    }
    return false;
}

bool TouchShell::openUseButton(int x, int y) {
    Ui& ui = env_.ui;
    // Hidden first, so that each refusal below also takes away a button left from an earlier
    // press.
    ui.useButton.shown = false;
    if (!inWorld() || ui.held.inventory >= 0 || !ui.rightRegionAt(x, y)) return false;
    // Over an item the button offers only what a right press would do: an
    // item with no use, or one used only at the vault while the vault is
    // closed, gets no button (a shop's item is bought, not used).
    if (ui.hoveredItem && !ui.hoveredItem->fromShop) {
        const int32_t kind = env_.game.itemUseKind(ui.hoveredItem->item);
        if (kind == kUseNone) return false;
        if (kind == kUseVaultOnly && env_.session.world.windowKind != kWindowVault) return false;
    }
    // The point is kept because the button is drawn beside it, and its press is later replayed
    // exactly there.
    useX_ = x;
    useY_ = y;
    ui.useButton.shown = true;
    return true;
}

// Checks the conditions again when drawing, because the window under the point may have closed or
// an item may have been picked up since; the button then goes away by itself.
void TouchShell::drawUseButton(gfx::DrawList& list) {
    Ui& ui = env_.ui;
    TouchUseButton& button = ui.useButton;
    if (!button.shown) return;
    if (!inWorld() || ui.held.inventory >= 0 || !ui.rightRegionAt(useX_, useY_)) {
        button.shown = false;
        return;
    }
    const float H = ui.touchScale > 0 ? ui.touchScale * 48 : ui.scaleY() * 30;
    const float W = 2.6f * H, G = 0.6f * H;
    // Placed to the left of the finger so that the hand does not cover it, or to the right where
    // the left has no room. With a touch scale of 2 the button is 249.6 by 96 with a gap of 57.6:
    // a press at 1000 puts it at 692.8, and one at 300 puts it at 357.6.
    float x = static_cast<float>(useX_) - W - G;
    if (x < 4) x = static_cast<float>(useX_) + G;
    float y = static_cast<float>(useY_) - H / 2;
    x = std::clamp(x, 4.0f, std::max(4.0f, static_cast<float>(placement.width) - W - 4));
    y = std::clamp(y, 4.0f, std::max(4.0f, static_cast<float>(placement.height) - H - 4));
    const bool hovered = ui.mouseX >= x && ui.mouseX < x + W && ui.mouseY >= y && ui.mouseY < y + H;
    drawPanel9(list, x, y, W, H, hovered ? 1 : 3, 0xFFFFFFFFu);
    if (env_.font.loaded()) env_.font.drawOutlinedCentered(list, x + W / 2, y + H / 2, "Usar", 14, 0xFFCDDCE6u, true);
    button.x = x;
    button.y = y;
    button.width = W;
    button.height = H;
    ui.windowRects.push_back({x, y, W, H});
    // The region is added along with the drawing, so it follows the button's place. The button is
    // hidden before the click is replayed, so that a button opened as a result of that click would
    // stay.
    ui.addHitRegion(x, y, W, H, [&ui, this] {
        ui.useButton.shown = false;
        ui.click(useX_, useY_, 3);
    }, 1);
}

// Fills only the hooks that are still empty: one set earlier is kept, and a second call changes
// nothing. The hooks hold a reference to the shell, which must therefore live as long as they can
// be called.
void installTouchSeams(ProgramSeams& seams, StepInput& input, Ui& ui, TouchShell& touch) {
    if (!seams.placeTouchLayout) seams.placeTouchLayout = [&touch](int w, int h) { touch.place(w, h); };
    if (!seams.routeTouch) {
        seams.routeTouch = [&touch](const TouchPoint& point, double gameTime) { touch.route(point, gameTime); };
    }
    if (!seams.touchFrame) seams.touchFrame = [&touch](const TouchFrame& frame) { return touch.frame(frame); };
    if (!seams.drawTouchHud) seams.drawTouchHud = [&touch](gfx::DrawList& list) { touch.drawHud(list); };
    if (!seams.drawTouchPanels) seams.drawTouchPanels = [&touch](gfx::DrawList& list) { touch.drawPanels(list); };
    if (!input.seams.touchDigitKey) {
        input.seams.touchDigitKey = [&touch](int digit, bool ctrl) { return touch.digitKey(digit, ctrl); };
    }
    if (!input.seams.touchRelease) input.seams.touchRelease = [&touch](int x, int y) { return touch.release(x, y); };
    if (!ui.seams.usarToqueDesenhar) {
        ui.seams.usarToqueDesenhar = [&touch](Ui&, gfx::DrawList& list) { touch.drawUseButton(list); };
    }
}

}  // namespace ovira::client
