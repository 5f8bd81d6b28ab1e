// The classic skill bar: one cell with the selected skill above the bottom
// bar, and on a click the picker with every skill the hero knows, where a
// click selects a skill and Ctrl with a digit binds the pointed one to that
// number key. The skill cell is shared with the raven's command bar and the
// pet window.
#include <array>
#include <string>
#include <vector>

#include "game/hud_rules.h"
#include "game/items/item_rules.h"
#include "ui/ui.h"

namespace ovira::client {

namespace {

// Draws the classic skill cell and its picker, and keeps track of the skill under the mouse. On
// each call skillBar clears the hover record, gathers the known slots, draws the selected skill
// and, while the picker is open, lays out the rest. assignHoveredSkillKey relies on the hover that
// the picker left behind, so it has to run after skillBar has recorded it. skillCell turns a slot
// into its picture with tint, cooldown shade and key digit, and it works for slots beyond the list
// too.
constexpr float kCellWidth = 32.0f;
constexpr float kCellHeight = 36.0f;
constexpr int kListSlots = 64;
constexpr uint32_t kUnusableTint = 0xFF8080FFu;
constexpr uint32_t kSelectedTint = 0xFFCCE6FFu;
constexpr uint32_t kOtherTint = 0xFFCCB399u;
constexpr float kBarCellX = 304.0f;
constexpr float kBarCellY = 444.0f;

}  // namespace

void Ui::skillCell(gfx::DrawList& list, int slot, float x, float y, uint32_t colour) {
    const int32_t skill = game.skillAt(slot);
    rules::SkillIcon icon;
    // A skill without an icon draws nothing at all, neither shade nor digit.
    if (!rules::skillIcon(skill, icon, false)) return;
    const float sx = scaleX(), sy = scaleY();
    const WorldState& world = game.session.world;
    // Null when the skill number lies outside the table; the requirement and cooldown code below
    // tests for that.
    const auto table = [&]() -> const data::SkillDef* {
        const auto& skills = game.skillTable.skills;
        return skill >= 0 && static_cast<size_t>(skill) < skills.size() ? &skills[static_cast<size_t>(skill)] : nullptr;
    }();

    // An absent entry and one with a negative index both count as no pet.
    const auto petSlot = world.inventory.find(8);
    const Item* pet = petSlot == world.inventory.end() || petSlot->second.index < 0 ? nullptr : &petSlot->second;
    rules::SkillUsability usability;
    usability.skill = skill;
    const Actor* hero = game.heroActor();
    usability.enablingState = hero && (hero->flags & 0x200u) != 0;
    usability.kind = game.skillInfo(skill).need;
    usability.mountWorn = pet && (pet->index == 418 || pet->index == 419);
    if (table) {
        // A stored energy requirement of 0 or more is checked together with the level. A negative
        // one means the requirement is worked out by the rules, and only energy is compared here.
        if (table->RequireEnergy >= 0) {
            usability.requirementShort =
                world.energy < table->RequireEnergy || game.charLevel() < table->levelRequirement;
        } else {
            usability.requirementShort =
                world.energy < rules::skillEnergyRequirement(skill, table->RequireLevel, table->eighth);
        }
    }
    usability.partyCount = game.worldLife.partyList.size();
    // Only the low byte counts: a durability of 0x0100 is not alive.
    usability.petAlive = pet && (pet->durability & 0xFF) != 0;
    // Replaces the caller's tint, so an unusable skill looks the same whether selected or not.
    if (rules::skillUnusable(usability)) colour = kUnusableTint;

    list.quad("tex:" + icon.texture, x * sx, y * sy, kCellWidth * sx, kCellHeight * sy, colour, icon.left, icon.top,
              icon.right, icon.bottom);
    if (skill < 114) {
        const int32_t cooldownTime = table ? table->Delay : 0;
        const auto& counters = game.combat.skillCooldowns;
        // The counter belongs to the slot while the full delay belongs to the skill. A slot beyond
        // the counters reads as 0.
        const int32_t counter = slot >= 0 && static_cast<size_t>(slot) < counters.size()
                                    ? counters[static_cast<size_t>(slot)]
                                    : 0;
        const auto shade = static_cast<float>(rules::cooldownHeight(cooldownTime, counter));
        if (shade > 0.0f) {
            // The shade stands on the cell's bottom edge: a height of 9 starts at y + 27 and ends
            // at y + 36.
            list.rect(x * sx, (y + kCellHeight - shade) * sy, kCellWidth * sx, shade * sy, 0x808080FFu);
        }
    }
    // Slots outside the list, such as the raven's 120 to 123, have no entry in the key table and
    // pass 255 instead.
    const int binding = slot >= 0 && slot < kListSlots ? game.combat.skillHotkeys[static_cast<size_t>(slot)] : 255;
    const int digit = rules::cellDigit(skill, binding);
    if (digit >= 0) {
        font.drawText(list, (x + 4.0f) * sx, (y + 26.0f) * sy - 2.0f, std::to_string(digit), kSelectedTint, 10.0f,
                      true);
    }
}

void Ui::skillBar(gfx::DrawList& list) {
    // The gothic bar has slots of its own.
    if (gothicInterface) return;
    // Wipes any hover recorded earlier in the frame, so code that sets one, such as petCommandBar,
    // has to run after this to be seen.
    frameLife.hoveredSkill = SkillTip{};
    const WorldState& world = game.session.world;
    std::array<bool, kListSlots> known{};
    std::array<bool, kListSlots> guildBattleOnly{};
    bool any = false;
    for (const SkillEntry& entry : world.skills) {
        if (entry.slot < 0 || entry.slot >= kListSlots || entry.skill == 0) continue;
        known[static_cast<size_t>(entry.slot)] = true;
        // These skills still count as known, so the bar shows, but the picker leaves them out.
        guildBattleOnly[static_cast<size_t>(entry.slot)] = game.skillInfo(entry.skill).need == 1;
        any = true;
    }
    if (!any) {
        // Closed here so that the picker does not spring open by itself once skills are there
        // again.
        worldLife.skillPickerOpen = false;
        return;
    }
    const float sx = scaleX(), sy = scaleY();
    const float mx = static_cast<float>(mouseX) / sx, my = static_cast<float>(mouseY) / sy;
    const int selected = game.worldLife.selectedSkillSlot;

    skillCell(list, selected, kBarCellX, kBarCellY, kSelectedTint);
    if (mx >= kBarCellX && mx < kBarCellX + kCellWidth && my >= kBarCellY && my < 480.0f) {
        frameLife.hoveredSkill =
            SkillTip{selected, false, kBarCellX + kCellWidth / 2.0f, kBarCellY, frameLife.slideOffset};
    }
    addHitRegion(kBarCellX * sx, kBarCellY * sy, kCellWidth * sx, kCellHeight * sy,
                 [this] { worldLife.skillPickerOpen = !worldLife.skillPickerOpen; }, 1);
    if (!worldLife.skillPickerOpen) return;

    std::vector<int32_t> slots;
    for (int slot = 0; slot < kListSlots; ++slot) {
        if (known[static_cast<size_t>(slot)] && !guildBattleOnly[static_cast<size_t>(slot)]) slots.push_back(slot);
    }
    // Taller than the 36-unit picture; clicks and hover use this region, not the picture.
    constexpr float kRegionHeight = 42.0f;
    for (const rules::PickerEntry& entry : rules::skillPickerLayout(slots)) {
        skillCell(list, entry.slot, entry.x, entry.pictureY, entry.slot == selected ? kSelectedTint : kOtherTint);
        const WindowRect rect{entry.x * sx, entry.regionY * sy, kCellWidth * sx, kRegionHeight * sy};
        frameLife.windowRects.push_back(rect);
        // The handler needs a copy, because the layout's entries are gone once the loop ends.
        const int slot = entry.slot;
        addHitRegion(rect.x, rect.y, rect.width, rect.height,
                     [this, slot] {
                         game.setCurrentSkill(slot);
                         worldLife.skillPickerOpen = false;
                     },
                     1);
        if (mx >= entry.x && mx < entry.x + kCellWidth && my >= entry.regionY && my < entry.regionY + kRegionHeight) {
            // Overwrites a hover set by the bar's own cell. The true flag marks it as coming from
            // the picker, which assignHoveredSkillKey demands.
            frameLife.hoveredSkill =
                SkillTip{slot, true, entry.x + kCellWidth / 2.0f, entry.regionY, frameLife.slideOffset};
        }
    }
}

// Binds only while the picker is open with one of its entries hovered and the digit is 0 to 9.
// False means that nothing was changed.
bool Ui::assignHoveredSkillKey(int digit) {
    if (!worldLife.skillPickerOpen || !frameLife.hoveredSkill.inPicker || frameLife.hoveredSkill.slot < 0 ||
        digit < 0 || digit > 9)
        return false;
    game.setSkillKey(frameLife.hoveredSkill.slot, digit);
    return true;
}

}  // namespace ovira::client
