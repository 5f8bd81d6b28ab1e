// The touch panels a finger works: the potion picker of a quick slot, the
// teleport list and the skill-key panel (the hunt settings panel is the
// hunt's own, routed here). While one is open it owns the new fingers.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>

#include "app/hunt_shell.h"
#include "app/touch_shell.h"
#include "game/game.h"
#include "game/items/item_rules.h"
#include "gfx/draw_list.h"
#include "net/session.h"
#include "ui/ui.h"
#include "ui/widgets/font.h"
#include "ui/widgets/frames.h"
#include "ui/windows/teleport_rules.h"

namespace ovira::client {

namespace {

// Opens, draws and works the touch panels, whose state lives in worldLife apart from the hunt
// panel's. Each opening starts from a fresh record, fills it, lays it out and only then marks it
// open. panelTouch takes the touches while a panel is open and passes a choice on to the game, and
// the drawing methods use the same rectangles that the taps are tested against. A panel closes by
// its open flag going false; endClosedPanels then wipes what it left behind, while closePanels
// drops everything at once.
constexpr size_t kMaxPotionEntries = 8;
constexpr uint32_t kTouchTitle = 0xFF78D2F0u;

// The codes are not one unbroken span: 455 is refused although 454 and 456 are accepted.
bool quickSlotPotion(int32_t code) { return (code >= 448 && code <= 454) || code == 456; }

}  // namespace

void drawPanelBackdrop(gfx::DrawList& list, const PanelRect& r, int width, int height) {
    // The dimming covers the whole screen and must come first, or it would darken the panel as
    // well.
    list.rect(0, 0, static_cast<float>(width), static_cast<float>(height), 0x6E000000u);
    // The frame is drawn larger than the panel's rectangle, by 14 pixels on each side at a height
    // of 1000, so the contents keep clear of its border while the layout still works with r.
    const float m = static_cast<float>(height) * 0.014f;
    drawMessagePanel(list, r.x - m, r.y - m, r.w + 2 * m, r.h + 2 * m, 0.6f * uiScaleForHeight(height), 0xFFFFFFFFu);
}

// Bold as the regular face struck twice a pixel apart: the bold face is
// baked into the glyph atlas apart from the regular one, and at a tall
// phone's sizes the atlas fills up before it, which left the titles out.
void drawPanelTitle(const Font& font, gfx::DrawList& list, float x, float y, std::string_view text, uint32_t colour,
                    float size, float maxWidth) {
    // Cut once, before both strikes, so that they carry the same text.
    const std::string shown = font.truncated(text, size, maxWidth);
    font.drawText(list, x, y, shown, colour, size);
    font.drawText(list, x + 1.0f / std::max(font.drawScale(), 0.01f), y, shown, colour, size);
}

// Four cells to a row, 1.15 cells apart, with one cell's height left above them for the title.
// With a cell of 56, entry 5 is column 1 of row 1: 92.4 right of and 120.4 below the panel's
// corner. Drawing, taps and panelTargets share this, so they cannot drift apart.
PanelRect PotionPicker::cellRect(size_t i) const {
    return {panel.x + cell * 0.5f + static_cast<float>(i % 4) * cell * 1.15f,
            panel.y + cell + static_cast<float>(i / 4) * cell * 1.15f, cell, cell};
}

// Adds up stacks of the same potion and level into one entry, in the order in which the bag first
// shows them. Different levels stay apart, because a quick slot is set by index and level.
std::vector<PotionPicker::Entry> bagPotions(const std::vector<std::pair<int, Item>>& bag) {
    std::vector<PotionPicker::Entry> entries;
    for (const auto& bagEntry : bag) {
        const int slot = bagEntry.first;
        const Item& item = bagEntry.second;
        if (!inBag(slot) || !quickSlotPotion(item.index)) continue;
        const auto same = std::find_if(entries.begin(), entries.end(), [&](const PotionPicker::Entry& e) {
            return e.item.index == item.index && e.item.level == item.level;
        });
        // For these items the durability serves as the stack's count, and a stack of 0 still
        // counts as one potion: stacks of 5 and 0 add up to 6.
        const int count = std::max(item.durability, 1);
        if (same != entries.end()) {
            same->count += count;
        } else {
            entries.push_back({item, count});
        }
    }
    // Cut only after the whole bag is counted, so that late stacks of a kept potion are still in
    // its total. Eight entries make two full rows.
    if (entries.size() > kMaxPotionEntries) entries.resize(kMaxPotionEntries);
    return entries;
}

// The entries must be filled in already, since their number sets the height.
void placePotionPicker(PotionPicker& picker, float buttonX, float buttonY, int width, int height, float dp) {
    const float cell = 56 * dp;
    const float w = 5.6f * cell;
    // Rounded up, so five entries take two rows; at a scale of 1 the panel is then 313.6 by 218.4.
    const float rows = std::ceil(static_cast<float>(picker.entries.size()) / 4.0f);
    const float h = (rows * 1.15f + 1.6f) * cell;
    // Centred on the button but kept 8 pixels inside the screen. On a width of 800 a button at 780
    // would put the left edge at 623.2, and it is held at 478.4. The inner max keeps the upper
    // bound from falling below 8 on a tiny screen, which std::clamp does not allow.
    const float x = std::clamp(buttonX - w / 2, 8.0f, std::max(static_cast<float>(width) - w - 8, 8.0f));
    const float y = std::clamp(buttonY + cell, 8.0f, std::max(static_cast<float>(height) - h - 8, 8.0f));
    picker.cell = cell;
    picker.panel = {x, y, w, h};
    picker.close = {x + w - 0.75f * cell, y + 0.2f * cell, 0.5f * cell, 0.5f * cell};
}

// hunt_ can be null, so it is tested before its panel is read, here and in the other methods.
bool TouchShell::panelOpen() const {
    const TouchWorldLife& life = worldLife;
    return life.potions.open || life.teleports.open || life.skillPicker.open || (hunt_ && hunt_->panel.open);
}

// Lists the places that can be tapped on one panel only, chosen in the order in which panelTouch
// serves them, so the targets belong to the panel that would get the tap. With no panel open the
// list is empty.
std::vector<PanelRect> TouchShell::panelTargets() const {
    const TouchWorldLife& life = worldLife;
    std::vector<PanelRect> targets;
    if (life.potions.open) {
        for (size_t i = 0; i < life.potions.entries.size(); ++i) targets.push_back(life.potions.cellRect(i));
        targets.push_back(life.potions.close);
    } else if (life.teleports.open) {
        for (size_t i = 0; i < life.teleports.rows.size(); ++i) {
            // Rows scrolled out of view cannot be tapped, so they are no targets.
            if (life.teleports.rowShown(i)) targets.push_back(life.teleports.rowRect(i));
        }
        targets.push_back(life.teleports.closeRect);
    } else if (life.skillPicker.open) {
        targets.insert(targets.end(), life.skillPicker.slotRects.begin(), life.skillPicker.slotRects.end());
        targets.insert(targets.end(), life.skillPicker.skillRects.begin(), life.skillPicker.skillRects.end());
        targets.push_back(life.skillPicker.closeRect);
    } else if (hunt_ && hunt_->panel.open) {
        const TouchHuntPanel& panel = hunt_->panel;
        const std::vector<HuntPanelRow>& table = huntPanelRows();
        for (size_t i = 0; i < panel.rows.size(); ++i) {
            // A row without width has no place on the panel at the moment. The rectangles, the
            // panel's rows and the table are matched by index, so their order must agree.
            if (panel.rowRects[i].w <= 0) continue;
            // Number rows have a second target, the minus box, besides the value itself.
            if (table[i].kind == HuntPanelRow::Number) targets.push_back(panel.minusRects[i]);
            targets.push_back(panel.valueRects[i]);
        }
        targets.push_back(panel.pageRect);
        targets.push_back(panel.closeRect);
    }
    return targets;
}

void TouchShell::closePanels() {
    // The fingers that were on them go too: one still down must not lift as
    // a tap on a panel opened again meanwhile.
    worldLife = {};
    if (hunt_) hunt_->closePanel();
}

void TouchShell::endWorld() {
    closePanels();
    // The use button belongs to the interface's own record, which closePanels does not touch.
    env_.ui.worldLife.useButton.shown = false;
}

// Replaces the record of each panel that is no longer open, so no finger, scroll or selection is
// left for its next opening. Panels still open are not disturbed.
void TouchShell::endClosedPanels() {
    TouchWorldLife& life = worldLife;
    if (!life.potions.open) life.potions = {};
    if (!life.teleports.open) life.teleports = {};
    if (!life.skillPicker.open) life.skillPicker = {};
    // Three panels share this set, so it is emptied only when all of them are closed. Clearing it
    // earlier would make an open panel ignore the lift of a finger that went down on it.
    if (!life.teleports.open && !life.skillPicker.open && !(hunt_ && hunt_->panel.open)) life.panelFingers = {};
}

void TouchShell::openPotionPicker(int slot, float x, float y) {
    PotionPicker& potions = worldLife.potions;
    potions = PotionPicker{};
    // The slot later indexes the letters "QWE", so it is held to 0 to 2 here, once for all later
    // uses.
    potions.slot = std::clamp(slot, 0, 2);
    std::vector<std::pair<int, Item>> bag(env_.session.world.inventory.begin(), env_.session.world.inventory.end());
    potions.entries = bagPotions(bag);
    // With nothing to choose from the player gets a chat line and the panel stays shut; the record
    // is reset so that no slot number remains in it.
    if (potions.entries.empty()) {
        env_.game.chatLine("Nenhuma po\xC3\xA7\xC3\xA3o na bolsa.", 1);
        potions = PotionPicker{};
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
    // Only the low three bits of the class are used, so 0x12 counts as 2. Without a hero the class
    // is 0.
    const int heroClass = hero ? (hero->appearance.cls & 7) : 0;
    TouchMenuList& teleports = worldLife.teleports;
    teleports = TouchMenuList{};
    // One row per destination, in the table's order. panelTouch hands the touched row's number
    // straight to teleportTo, so skipping or sorting rows here would send the hero to the wrong
    // place.
    for (const data::MoveDest& d : game.moveTable.destinations) {
        const TeleportAccess a = teleportAccess(d.requiredLevel, d.cost, heroClass, game.charLevel(),
                                                env_.session.world.money, env_.session.world.pkLevel);
        // Destinations the hero cannot use are listed too, and drawn greyed by this flag.
        teleports.rows.push_back({d.name, a.minLevel, static_cast<int64_t>(d.cost), a.usable});
    }
    teleports.layout(placement.width, placement.height, placement.scale);
    teleports.open = true;
    std::printf("teleporte: lista com %zu destinos\n", teleports.rows.size());
    std::fflush(stdout);
}

void TouchShell::openSkillKeyPanel() {
    Game& game = env_.game;
    TouchSkillPicker& picker = worldLife.skillPicker;
    picker = TouchSkillPicker{};
    for (const SkillEntry& entry : env_.session.world.skills) {
        // Slots without a skill give no row.
        if (entry.skill <= 0) continue;
        picker.skills.push_back({entry.slot, game.skillName(entry.skill, "Skill " + std::to_string(entry.skill)),
                                 entry.skill});
    }
    // Each skill button offers the digit it shows on the page it is on; its
    // cell shows the skill that digit holds as it is drawn.
    const std::vector<TouchButton>& buttons = world.layout().buttons;
    for (size_t i = 0; i < buttons.size(); ++i) {
        // buttonKey wants the index in the whole layout, not the count of skill buttons found so
        // far.
        if (buttons[i].kind == kTouchSkill) picker.slotKeys.push_back(world.buttonKey(static_cast<int>(i)));
    }
    // Comes after both lists are filled, so that the layout knows all the skills and keys it has
    // to place.
    picker.layout(placement.width, placement.height, placement.scale);
    picker.open = true;
    std::printf("toque: escolha de skills com %zu skills\n", picker.skills.size());
    std::fflush(stdout);
}

// The panel's list is a copy made at opening, and the slots may have changed since. An entry for
// slot 5 with skill 41 gets slot -1 once slot 5 holds another skill, so it no longer points at a
// skill the player did not pick.
void TouchShell::dropStaleSkills() {
    for (TouchSkillEntry& entry : worldLife.skillPicker.skills) {
        if (entry.slot >= 0 && env_.game.skillAt(entry.slot) != entry.skill) entry.slot = -1;
    }
}

// A finger on an open panel: a tap on a potion, a teleport row, a skill
// key or a hunt setting. False when no panel is open.
bool TouchShell::panelTouch(const TouchPoint& point) {
    Game& game = env_.game;
    TouchWorldLife& life = worldLife;
    if (life.potions.open) {
        PotionPicker& potions = life.potions;
        // Phase 0 is a finger going down and phase 2 one lifting. A finger already down when the
        // panel opened, such as the one on its button, is not in the set, so its lift chooses
        // nothing and does not close the panel.
        if (point.phase == 0) potions.fingers.insert(point.finger);
        if (point.phase == 2 && potions.fingers.erase(point.finger) > 0) {
            for (size_t i = 0; i < potions.entries.size(); ++i) {
                if (!potions.cellRect(i).contains(point.x, point.y)) continue;
                const Item& item = potions.entries[i].item;
                game.setQuickSlot(potions.slot, item.index, item.level);
                std::printf("pocao: espaco %c = item %d +%d\n", "QWE"[potions.slot], item.index, item.level);
                std::fflush(stdout);
                break;
            }
            // The first valid lift closes the panel wherever it lands: on a potion, on the close
            // box or outside.
            potions.open = false;
        }
        // Every touch is taken while the picker is open, even those it ignores, so none reaches
        // the controls beneath.
        return true;
    }
    if (life.teleports.open) {
        // This list also follows movement, for scrolling, so fingers that did not go down on it
        // are dropped in every phase, not only at the lift.
        if (point.phase == 0) life.panelFingers.insert(point.finger);
        else if (life.panelFingers.count(point.finger) == 0) return true;
        if (point.phase == 2) life.panelFingers.erase(point.finger);
        const int row = life.teleports.touch(point.phase, point.x, point.y);
        // A negative row means that this touch chose no destination.
        if (row >= 0) {
            std::printf("teleporte: %s\n", life.teleports.rows[static_cast<size_t>(row)].text.c_str());
            std::fflush(stdout);
            game.teleportTo(row);
        }
        return true;
    }
    const bool huntPanel = hunt_ && hunt_->panel.open;
    if (life.skillPicker.open || huntPanel) {
        if (point.phase == 0) life.panelFingers.insert(point.finger);
        // These two panels work by taps alone: movement is taken but has no effect.
        if (point.phase != 2) return true;
        // erase returns 0 for a finger that did not go down here, whose lift must not count as a
        // tap.
        if (life.panelFingers.erase(point.finger) == 0) return true;
        if (life.skillPicker.open) {
            // Must run before tap, so that the binding is made from slots checked just now.
            dropStaleSkills();
            const TouchSkillBinding binding = life.skillPicker.tap(point.x, point.y);
            if (binding.bound) {
                game.setSkillKey(binding.skillSlot, binding.digit);
                // Follows setSkillKey so that the new binding is among the keys sent.
                game.sendHotkeys();
                std::printf("toque: skill %d na tecla %d\n", binding.skillSlot, binding.digit);
                std::fflush(stdout);
            }
        } else {
            hunt_->panelTap(point.x, point.y);
        }
        return true;
    }
    return false;
}

void TouchShell::drawPanels(gfx::DrawList& list) {
    if (!env_.font.loaded()) return;
    const TouchWorldLife& life = worldLife;
    // Later calls draw on top. The potion picker comes last and is also the first that panelTouch
    // serves, so the panel in front is the one that gets the finger.
    if (life.teleports.open) drawTeleportList(list);
    if (life.skillPicker.open) drawSkillPicker(list);
    if (hunt_ && hunt_->panel.open) {
        hunt_->drawPanel(list);
        // The desktop's pointer works this panel too: it stays over it.
        env_.ui.drawCursor(list);
    }
    if (life.potions.open) drawPotionPicker(list);
}

void TouchShell::drawTeleportList(gfx::DrawList& list) {
    const TouchMenuList& teleports = worldLife.teleports;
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
    // The close box may be wider than it is high: the button is a square of the shorter side,
    // centred across. A box of 60 by 40 gets a square of 40 starting 10 pixels in.
    drawCloseButton(list, c.x + (c.w - std::min(c.w, c.h)) / 2, c.y, std::min(c.w, c.h), false);
    // Each column's text is cut where the next one begins: on a narrow
    // list a header or a number never runs into its neighbour.
    const float headY = l.y - h * 0.55f;
    const float gap = 8;
    // The columns begin at 0, 0.58 and 0.76 of the list's width. On a list 500 wide the level
    // starts at 290 and may take 82 pixels, ending 8 before the cost at 380.
    font.drawTruncated(list, l.x + 12, headY, "Mapa", 0xFF7FB2FFu, v * 0.85f, 0.58f * l.w - 12 - gap);
    font.drawTruncated(list, l.x + 0.58f * l.w, headY, "N\xC3\xADvel", 0xFF7FB2FFu, v * 0.85f, 0.18f * l.w - gap);
    font.drawTruncated(list, l.x + 0.76f * l.w, headY, "Custo", 0xFF7FB2FFu, v * 0.85f, 0.24f * l.w - gap);
    for (size_t i = 0; i < teleports.rows.size(); ++i) {
        if (!teleports.rowShown(i)) continue;
        const PanelRect row = teleports.rowRect(i);
        const TouchMenuRow& entry = teleports.rows[i];
        // Drawn 2 pixels short at the top and bottom, which leaves a gap of 4 between rows while
        // the touch areas still meet.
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
    // No scroll bar when everything fits; this also keeps the division by max below from being by
    // zero.
    if (max > 0) {
        touchQuad(list, "tex:Interface/nis_back.jpg", l.x + l.w + 2, l.y, 8, l.h, 0xFFFFFFFFu);
        // The thumb takes the visible share of the whole list: a view of 400 with 400 more to
        // scroll gives 200. It never gets shorter than 24, so it stays visible in long lists.
        const float t = std::max(24.0f, l.h * l.h / (l.h + max));
        // Only the track left over by the thumb is travelled: in that example a scroll of 200 puts
        // it 100 down, and the full 400 brings it exactly to the bottom.
        touchQuad(list, "tex:Interface/nis_bar.jpg", l.x + l.w + 3, l.y + (l.h - t) * teleports.scroll / max, 6, t,
                  0xFFFFFFFFu);
    }
}

void TouchShell::drawSkillPicker(gfx::DrawList& list) {
    const TouchSkillPicker& skillPicker = worldLife.skillPicker;
    const Font& font = env_.font;
    const float c = skillPicker.rowHeight;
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
        // The key is a character code, so it becomes a string of one letter; slotKeys and
        // slotRects share their index.
        const std::string key(1, static_cast<char>(skillPicker.slotKeys[i]));
        drawPanelTitle(font, list, r.x + r.w * 0.1f + 6, r.y + r.h * 0.16f, key, selected ? 0xFF001828u : 0xFFDCF0FAu, w);
        // The skill the key holds now, as the HUD's button shows it.
        const int skill = boundSkill(skillPicker.slotKeys[i] - '0');
        if (skill > 0) {
            font.drawTruncated(list, r.x + r.w * 0.1f + 6, r.y + r.h / 2,
                               env_.game.skillName(skill, "Skill " + std::to_string(skill)),
                               selected ? 0xFF001828u : 0xFFC8DCE6u, w * 0.8f, r.w - 14);
        }
    }
    for (size_t i = 0; i < skillPicker.skillRects.size(); ++i) {
        const PanelRect& r = skillPicker.skillRects[i];
        drawPanel9(list, r.x, r.y, r.w, r.h, 0, 0xFFFFFFFFu);
        float textX = r.x + 12;
        rules::SkillIcon icon;
        const int skill = env_.game.skillAt(skillPicker.skills[i].slot);
        if (skill > 0 && rules::skillIcon(skill, icon, false)) {
            // The icon keeps its 32 to 36 proportion: a row 50 high gives 39 by about 34.7. The
            // name then starts 8 pixels after it, and its room shrinks by as much.
            const float ih = 0.78f * r.h, iw = ih * 32.0f / 36.0f;
            list.quad("tex:" + icon.texture, r.x + 8, r.y + (r.h - ih) / 2, iw, ih, 0xFFFFFFFFu, icon.left, icon.top,
                      icon.right, icon.bottom);
            textX = r.x + 16 + iw;
        }
        font.drawTruncated(list, textX, r.y + (r.h - font.lineHeight(w)) / 2, skillPicker.skills[i].name,
                           0xFFDCEEF5u, w, r.x + r.w - 8 - textX);
    }
}

void TouchShell::drawPotionPicker(gfx::DrawList& list) {
    const PotionPicker& potions = worldLife.potions;
    const Font& font = env_.font;
    const float e = potions.cell;
    const PanelRect& p = potions.panel;
    // Unlike the larger panels, this one does not dim the world around it.
    drawMessagePanel(list, p.x, p.y, p.w, p.h, 0.7f * uiScaleForHeight(placement.height), 0xFFFFFFFFu);
    const float size = labelSize(e * 0.3f);
    const std::string title = std::string("Po\xC3\xA7\xC3\xA3o do espa\xC3\xA7o ") + "QWE"[potions.slot];
    const PanelRect& close = potions.close;
    // The title is centred in a band from 0.15 to 0.75 of a cell, whose middle, 0.45, is also that
    // of the close box.
    drawPanelTitle(font, list, p.x + e / 2, p.y + 0.15f * e + (0.6f * e - font.lineHeight(size)) / 2, title,
                   kTouchTitle, size, close.x - 8 - p.x - e / 2);
    drawCloseButton(list, close.x, close.y, std::min(close.w, close.h), false);
    for (size_t i = 0; i < potions.entries.size(); ++i) {
        // The same rectangle that panelTouch tests, so the finger hits what is seen.
        const PanelRect cell = potions.cellRect(i);
        touchQuad(list, "tex:hud/slot.png", cell.x, cell.y, e, e, 0xFFFFFFFFu);
        env_.ui.drawItemIcon(list, potions.entries[i].item, cell.x + 0.12f * e, cell.y + 0.1f * e, 0.76f * e, 0.76f * e,
                             false, 0xFFFFFFFFu, true);
        font.drawOutlinedCentered(list, cell.x + 0.72f * e, cell.y + 0.24f * e, std::to_string(potions.entries[i].count),
                                  labelSize(e * 0.26f), 0xFFFFFFFFu);
    }
}

}  // namespace ovira::client
