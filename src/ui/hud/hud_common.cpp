// The part of the heads-up display that both looks share: the life bars of
// the riding pet and of a summoned creature, the list of worn-out equipment
// (which also tells the inventory how to tint the worn items), the panel of
// the creature the hero fights, the ammunition counter and the row of
// active buffs with its tooltip.
#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include "game/hud_rules.h"
#include "game/items/item_rules.h"
#include "game/items/pet_bars.h"
#include "ui/ui.h"
#include "ui/widgets/frames.h"

namespace ovira::client {

namespace {

constexpr int32_t kArrowsItem = 143;  // in the right hand
constexpr int32_t kBoltsItem = 135;   // in the left hand
// Inventory slot of the riding pet. petStatus takes the gauge's life from this item's durability,
// and equipmentStatus moves its list down when a pet is worn here.
constexpr int32_t kPetSlot = 8;
constexpr int32_t kFirstPet = 416;
constexpr int32_t kLastPet = 420;
// Slots 0 to 11 are worn equipment. The number bounds the loop in equipmentStatus, which also uses
// the slot as index into worldLife.durabilityWarn, so that array needs at least this many entries.
constexpr int kEquipmentSlots = 12;
constexpr uint32_t kCommonWhite = 0xFFFFFFFFu;
// The target panel's band, in window pixels.
constexpr float kTargetPanelTop = 8.0f;
constexpr float kTargetPanelFoot = 42.0f;

// Gives null both for a slot without an entry and for an entry with a negative index, so callers
// need a single test. The pointer leads into the world's inventory and holds only as long as that
// entry stays there.
const Item* itemIn(const WorldState& world, int slot) {
    const auto it = world.inventory.find(slot);
    return it == world.inventory.end() || it->second.index < 0 ? nullptr : &it->second;
}

// The fallbacks of the buff tooltip's texts, built once.
const std::map<int32_t, std::string>& buffTextFallbacks() {
    // Accented letters are written as UTF-8 bytes. A hex escape swallows the hex digits that
    // follow it, so a text with a letter from a to f right after an escape would have to be split
    // into two literals.
    static const std::map<int32_t, std::string> kFallbacks = {
        {1466, "Aumenta a taxa de dano cr\xC3\xADtico"},
        {1467, "Pode usar habilidade adicional"},
        {1468, "N\xC3\xA3o pode se mover"},
        {1469, "O mana m\xC3\xA1ximo aumentar\xC3\xA1"},
        {1470, "Aparecer\xC3\xA1 em modo transparente"},
        {1471, "Aumenta o dano da habilidade em +20%"},
        {1472, "Aumenta a velocidade de ataque em +20"},
        {1638, "Aumenta em +8 a velocidade de recupera\xC3\xA7\xC3\xA3o de AG"},
        {1639, "Aumenta a resist\xC3\xAAncia a raio e gelo"},
    };
    return kFallbacks;
}

}  // namespace

// Repeats the conditions under which ammoCounter draws a line, and the two must stay in step,
// because petStatus and equipmentStatus make room by this answer. Arrows at durability 0 with 3 in
// stock still count as shown; bolts at durability 0 do not, whatever the stock.
bool Ui::ammoCounterShown() const {
    const WorldState& world = game.session.world;
    const Item* right = itemIn(world, 0);
    const Item* left = itemIn(world, 1);
    const bool arrows = right && right->index == kArrowsItem && (right->durability != 0 || game.ammoCount() > 0);
    const bool bolts = left && left->index == kBoltsItem && left->durability != 0;
    return arrows || bolts;
}

// One pet's gauge: its name ending at the bar's right edge (the riding pets'
// own texts, any other an item's name) and the framed life bar below it.
void Ui::petGaugeEntry(gfx::DrawList& list, const PetBarLayout& bar) {
    if (!bar.shown) return;
    const float sx = scaleX(), sy = scaleY();
    std::string caption;
    switch (bar.caption) {
        case 355: caption = game.text(355, "Cavalinho"); break;
        case 354: caption = game.text(354, "Diabinho"); break;
        case 1187: caption = game.text(1187, "Zari Reduv"); break;
        default:
            // A negative caption means there is no text id. The name then comes from an item that
            // has nothing but its index set, so no level or option of a real item enters it.
            if (bar.caption < 0) {
                Item bare;
                bare.index = bar.itemIndex;
                caption = game.itemName(bare);
            } else {
                caption = game.text(bar.caption, "Vida da criatura invocada");
            }
    }
    font.drawText(list, bar.right * sx - font.textWidth(caption, 12.0f), bar.top * sy, caption, kCommonWhite, 12.0f,
                  false);
    // The bar is placed from the windows' left edge, which on a window wider
    // than 4:3 lies in the widened space: it keeps inside that width, under
    // its name.
    const FramedBar frame =
        tooltipFrame(bar.left, bar.top + 12.0f, 50.0f, 2.0f, bar.fillWidth, false, true, layout().virtualWidth);
    // The rectangles come in interface units and are scaled here. The additive flag is set on the
    // list's last entry, so it has to follow its own rectangle before anything else is drawn.
    for (const BarRect& r : frame.rects) {
        list.rect(r.x * sx, r.y * sy, r.w * sx, r.h * sy, r.colour);
        list.last().additive = r.additive ? 1 : 0;
    }
}

void Ui::petStatus(gfx::DrawList& list) {
    const WorldState& world = game.session.world;
    const int edge = windowsLeftEdge();
    // The party counts as shown beside the bars when it has members and its own window is closed.
    const bool partyShown = game.worldLife.partyList.size() > 0 && (openWindowMask() & kOpenParty) == 0;
    const Item* pet = itemIn(world, kPetSlot);
    PetBarLayout riding;
    // An empty pet slot is passed as index -1 with life 0. Just the low byte of the durability is
    // the life, so a stored 0x1FF is read as 255.
    petLifeBar(pet ? pet->index : -1, pet ? static_cast<uint8_t>(pet->durability & 0xFF) : 0, edge, partyShown,
               ammoCounterShown(), riding);
    petGaugeEntry(list, riding);
    petGaugeEntry(list, ravenLifeBar(world.summonLife, edge));
}

// The right limit, in interface units, for the wear lines and the ammunition text. With a party it
// moves left by 60 units, or by 10 while the party window is open: an edge of 640 becomes 580 or
// 630.
int Ui::statusRightEdge() const {
    int rightEdge = hudRightEdge();
    if (game.worldLife.partyList.size() > 0) rightEdge -= (openWindowMask() & kOpenParty) ? 10 : 60;
    return rightEdge;
}

// One pass over the slots does two jobs: it draws a line for a worn-out item and stores the slot's
// tint in worldLife.durabilityWarn. Leaving a slot out of the loop would therefore also leave an
// old tint standing in the inventory.
void Ui::equipmentStatus(gfx::DrawList& list) {
    // A trade hides the list; the inventory keeps the last tints.
    if (openWindowMask() & kOpenTrade) return;
    const float sx = scaleX(), sy = scaleY();
    const WorldState& world = game.session.world;
    const Item* pet = itemIn(world, kPetSlot);
    int top = 15;
    // The list starts at 15, or lower to clear what stands above it: at 27 under the pet's gauge
    // and at 47 when the ammunition counter is there too.
    if (pet && pet->index >= kFirstPet && pet->index <= kLastPet) top = ammoCounterShown() ? 47 : 27;
    const int rightEdge = statusRightEdge();
    const float lineHeight = static_cast<float>(font.lineHeightRounded(12.0f));

    // Counts the lines drawn, not the slots passed, so intact items leave no gaps in the list.
    int line = 0;
    for (int slot = 0; slot < kEquipmentSlots; ++slot) {
        int& warning = worldLife.durabilityWarn[static_cast<size_t>(slot)];
        const Item* item = itemIn(world, slot);
        if (!item) {
            warning = 0;
            continue;
        }
        // For ammunition the durability is the number of shots left and for these pets it is life,
        // so neither is judged as wear. Their level stays 0, but the requirement test below still
        // applies to them.
        const bool ammunitionOrPet = item->index == kArrowsItem || item->index == kBoltsItem ||
                                     (item->index >= kFirstPet && item->index <= 419);
        int level = 0;
        if (!ammunitionOrPet) {
            // Item 426 has a fixed maximum of 200; the others have theirs computed from the item.
            const int32_t maximum = item->index == 426 ? 200 : game.itemMaxDurability(*item);
            const int32_t durability = item->durability & 0xFF;
            level = rules::durabilityLevel(durability, maximum);
            if (level != 0) {
                // The name is asked for on a copy with level 0, so the world's item stays
                // untouched. The line then reads like "name (12/50)".
                Item plain = *item;
                plain.level = 0;
                const std::string text = game.itemName(plain) + " (" + std::to_string(durability) + "/" +
                                         std::to_string(maximum) + ")";
                const float w = font.textWidth(text, 12.0f);
                // Lines end at the right edge, so a longer text starts further left. They follow
                // each other 12 interface units apart: with a top of 27 the third one stands at
                // 51.
                const float x = static_cast<float>(rightEdge) * sx - w;
                const float y = static_cast<float>(top + 12 * line) * sy;
                // Level 8 is marked by its tinted background and keeps white text, while levels 5
                // to 7 have a dark background and a coloured text.
                list.rect(x, y, w, lineHeight, level == 8 ? 0x800A0AFFu : 0x80000000u);
                const uint32_t colour = level == 5   ? 0xFF00E4FFu
                                        : level == 6 ? 0xFF009CFFu
                                        : level == 7 ? 0xFF0A0AFFu
                                                     : kCommonWhite;
                font.drawText(list, x, y, text, colour, 12.0f, false);
                ++line;
            }
        }
        const calc::ItemInfo info = game.computeItemInfo(*item, game.itemBase(item->index));
        const auto u16 = [](int64_t v) { return static_cast<uint16_t>(v); };
        // Agility and energy count double against their requirements, so 300 agility meets one of
        // 600. The doubling is done in 64 bits to keep it from overflowing, and both sides are
        // compared by their low 16 bits.
        const bool short_ = u16(world.strength) < u16(info.reqStrength) ||
                            u16(2 * int64_t{world.agility}) < u16(info.reqAgility) ||
                            u16(2 * int64_t{world.energy}) < u16(info.reqEnergy);
        // A missed requirement outranks wear: an item at level 7 that the hero is too weak for is
        // stored as 3, although its line above was drawn in the colour of level 7.
        warning = short_ ? 3 : level;
    }
}

// targetPanel and buffIcons both ask here, so the buff row steps down exactly when the panel is
// drawn. A dead target counts as none.
const Actor* Ui::shownTarget() const {
    const Actor* target = game.attackTarget();
    return target && actorAlive(*target) ? target : nullptr;
}

void Ui::targetPanel(gfx::DrawList& list) {
    const Actor* target = shownTarget();
    if (!target) return;
    // The panel is laid out in window pixels, without the interface scale: on a window 1024 wide
    // it runs from 392 to 632.
    const float x0 = static_cast<float>(screenWidth) / 2.0f - 120.0f;
    list.rect(x0, kTargetPanelTop, 240.0f, kTargetPanelFoot - kTargetPanelTop, 0xC80E0A0Au);
    list.outlineRect(x0, kTargetPanelTop, 240.0f, kTargetPanelFoot - kTargetPanelTop, 0xFF3C7896u, 1.0f);
    // A monster without a name of its own takes the one of its index. For other kinds an empty
    // name stays empty.
    const std::string name =
        target->kind == kActorMonster && target->name.empty() ? game.monsterName(target->monsterIndex) : target->name;
    font.drawText(list, x0 + 8.0f, 10.0f, name, 0xFFD7E6EBu, 14.0f, false);
    list.rect(x0 + 8.0f, 28.0f, 224.0f, 8.0f, 0xE60C0A0Au);
    // The fill lies one pixel inside the 224-pixel frame, so half life is 111 pixels wide. The
    // clamp keeps a fraction outside 0 to 1 from drawing past the frame.
    list.rect(x0 + 9.0f, 29.0f, 222.0f * std::clamp(target->lifeFraction, 0.0f, 1.0f), 6.0f, 0xFF2828D2u);
    list.outlineRect(x0 + 8.0f, 28.0f, 224.0f, 8.0f, 0xFF50646Eu, 1.0f);
}

void Ui::ammoCounter(gfx::DrawList& list) {
    const WorldState& world = game.session.world;
    static constexpr int kOffsets[] = {90, 75, 65, 58, 10};
    const int width = screenWidth;
    // The limits are inclusive: a width of 1024 takes the offset 65 and 1025 already takes 58.
    // With an edge of 640 the text then starts at 575 or 582.
    const int widthClass = width <= 640 ? 0 : width <= 800 ? 1 : width <= 1024 ? 2 : width <= 1280 ? 3 : 4;
    const float start = static_cast<float>(hudRightEdge() - kOffsets[widthClass]) * scaleX();
    const float y = 4.0f * scaleY();
    // The offsets are 640-space while the text grows with the window: a line
    // that would run past the edge ends there instead, as the wear lines do.
    const float edge = static_cast<float>(statusRightEdge()) * scaleX();
    const auto line = [&](const std::string& text) {
        font.drawText(list, std::min(start, edge - font.textWidth(text, 12.0f)), y, text, kCommonWhite, 12.0f, true);
    };
    const Item* right = itemIn(world, 0);
    const Item* left = itemIn(world, 1);
    const int32_t stock = game.ammoCount();
    // The same test as in ammoCounterShown. An emptied stack with 3 in stock reads "Flechas: 0
    // (3)".
    if (right && right->index == kArrowsItem && (right->durability != 0 || stock > 0)) {
        line(tableText(351, "Flechas: %d (%d)", {right->durability & 0xFF, stock}));
    }
    if (left && left->index == kBoltsItem && left->durability != 0) {
        line(tableText(352, "Virotes: %d (%d)", {left->durability & 0xFF, stock}));
    }
}

void Ui::buffIcons(gfx::DrawList& list) {
    const Actor* hero = game.heroActor();
    if (!hero) return;
    const float sx = scaleX(), sy = scaleY();
    // The mouse is brought into interface units because the icon positions and the row's top are
    // in them.
    const float mx = static_cast<float>(mouseX) / sx, my = static_cast<float>(mouseY) / sy;
    const rules::BuffIcon* hovered = nullptr;
    // The row and the target panel share the top strip: while a panel shows,
    // the row steps below it so the creature's name stays readable.
    const float top = shownTarget() ? (kTargetPanelFoot + 2.0f) / sy : 1.0f;
    const std::vector<rules::BuffIcon> icons = rules::buffIcons(hero->flags);
    for (const rules::BuffIcon& icon : icons) {
        rules::SkillIcon picture;
        if (rules::skillIcon(icon.skill, picture, true)) {
            list.quad("tex:" + picture.texture, icon.x * sx, top * sy, 20.0f * sx, 24.0f * sy, kCommonWhite,
                      picture.left, picture.top, picture.right, picture.bottom);
        }
        // The hit test does not depend on the picture, so a buff without an icon still has its
        // tooltip. The pointer leads into the icons vector, which must stay unchanged until the
        // tooltip is drawn.
        if (mx > icon.x && mx < icon.x + 20.0f && my > top && my < top + 24.0f) hovered = &icon;
    }
    // The tooltip waits until the whole row is drawn; drawn inside the loop, it would be covered
    // by later icons.
    if (!hovered) return;

    struct TipLine {
        std::string text;
        uint32_t colour;
        bool bold;
        float height;
    };
    const int32_t skill = hovered->skill;
    const auto& table = game.skillTable.skills;
    // The skill number is checked against both ends of the table before it is used as index;
    // outside it the table name is empty.
    const std::string tableName = skill >= 0 && static_cast<size_t>(skill) < table.size()
                                      ? table[static_cast<size_t>(skill)].name
                                      : std::string();
    // The lines without text are spacers of 6 pixels. With one effect text the box is 6 + 16 + 6 +
    // 16 + 6 = 50 pixels high.
    std::vector<TipLine> lines = {{"", 0, false, 6.0f},
                                  {game.skillName(skill, tableName), 0xFFFFB380u, true, 16.0f},
                                  {"", 0, false, 6.0f}};
    const auto& fallbacks = buffTextFallbacks();
    for (const int32_t id : rules::buffTextIds(skill)) {
        const auto fallback = fallbacks.find(id);
        lines.push_back({game.text(id, fallback == fallbacks.end() ? std::string() : fallback->second), kCommonWhite,
                         false, 16.0f});
    }
    lines.push_back({"", 0, false, 6.0f});

    float widest = 0.0f, height = 0.0f;
    for (const TipLine& line : lines) {
        widest = std::max(widest, font.textWidth(line.text, 12.0f));
        height += line.height;
    }
    const float w = 4.0f * sx + widest;
    float x = (hovered->x + 10.0f) * sx - w / 2.0f;
    // The box is centred under the icon and then pushed back into the window. The left limit is
    // applied last, so a box wider than the window starts at 0 and runs over on the right.
    x = std::max(0.0f, std::min(x, static_cast<float>(screenWidth) - w));
    float y = (top + 28.0f) * sy;
    list.rect(x, y, w, height, 0xCC000000u);
    list.outlineRect(x, y, w, height, 0xFF000000u, 1.0f);
    for (const TipLine& line : lines) {
        if (!line.text.empty()) {
            const float lineWidth = font.textWidth(line.text, 12.0f, line.bold);
            font.drawTextBold(list, x + (w - lineWidth) / 2.0f, y, line.text, line.colour, 12.0f, line.bold);
        }
        // Spacers move the position too, which keeps the text in step with the height summed up
        // above.
        y += line.height;
    }
}

}  // namespace ovira::client
