// The hovered item's tooltip, drawn once at the end of the frame next to the
// item: the repair box while the hero repairs over the inventory, the
// riding pets' box from the statistics the server sends for them, else the
// item's full description; with the NPC shop's buy or sell price.
#include <array>
#include <string>
#include <vector>

#include "data/item_rules.h"
#include "game/game.h"
#include "game/items/ext_items.h"
#include "game/items/item_value.h"
#include "net/requests.h"
#include "ui/ui.h"
#include "ui/widgets/item_tooltip.h"

namespace ovira::client {

namespace {

constexpr int32_t kTipHorse = 420;
constexpr int32_t kTipRaven = 421;
constexpr int32_t kTipHorseOption = 150;
// Where the hero wears the two pets, and the bag's first slot, in the
// numbering the pet requests use.
constexpr int kRavenEquipSlot = 1;
constexpr int kHorseEquipSlot = 8;
constexpr int kFirstBagSlot = 12;

// Items the NPC shop shows no price for.
bool tipShowsShopPrice(const Item& item) {
    const int64_t level = calc::itemLevel(item);
    if (item.index == 459 || item.index == 460 || (item.index >= 471 && item.index <= 474)) return false;
    if (item.index == 436 && (level == 1 || level == 2)) return false;
    return !(item.index == 468 && level >= 1 && level <= 6);
}

void tipResistances(const data::ItemDef& def, std::array<uint8_t, 7>& resistances) {
    for (size_t i = 0; i < resistances.size() && i < def.extra.size(); ++i) resistances[i] = def.extra[i];
}

std::vector<itemtip::TipOption> tipOptions(const calc::ItemInfo& info) {
    std::vector<itemtip::TipOption> out;
    for (const calc::ItemOption& o : info.options) {
        out.push_back(itemtip::TipOption{static_cast<uint8_t>(o.code), static_cast<uint16_t>(o.value)});
    }
    return out;
}

}  // namespace

itemtip::TextFn Ui::tipText() const {
    return [this](int number, const std::string& fallback) { return game.text(number, fallback); };
}

std::function<int(int)> Ui::skillValueFn() const {
    return [this](int skill) {
        const std::vector<data::SkillDef>& skills = game.skillTable.skills;
        if (skill < 0 || static_cast<size_t>(skill) >= skills.size()) return 0;
        return static_cast<int>(skills[static_cast<size_t>(skill)].Damage);
    };
}

itemtip::Input Ui::itemTipInput(const HoveredItem& hovered) const {
    const WorldState& world = game.session.world;
    const Item& item = hovered.item;
    itemtip::Input in;
    in.item = item;
    in.base = game.itemBase(item.index);
    const calc::ItemInfo info = game.computeItemInfo(item, in.base);
    in.damageMin = info.minDamage;
    in.damageMax = info.maxDamage;
    in.evasion = info.defenseRate;
    in.defence = info.defense;
    in.magicResistance = info.magicDefense;
    in.damagePercent = info.magicPower;
    in.strengthReq = static_cast<uint32_t>(info.reqStrength);
    in.agilityReq = static_cast<uint32_t>(info.reqAgility);
    in.energyReq = static_cast<uint32_t>(info.reqEnergy);
    in.commandReq = static_cast<uint32_t>(info.reqCommand);
    in.levelReq = static_cast<uint32_t>(info.reqLevel);
    in.vitalityReq = static_cast<uint32_t>(info.reqVitality);
    in.options = tipOptions(info);
    const data::ItemDef* def = game.itemDef(item.index);
    const data::ExtItemDef* ext = def ? nullptr : game.extItem(item.index);
    in.known = def != nullptr || ext != nullptr;
    in.definitionsLoaded = game.itemTableLoaded;
    if (def) {
        in.classRules = {def->DW, def->DK, def->FE, def->MG, def->DL};
        tipResistances(*def, in.resistances);
        in.setStatKind = def->SetOptionStatType;
    } else if (ext) {
        in.classRules = {ext->DW, ext->DK, ext->FE, ext->MG, ext->DL};
        in.baseIndex = ext->ruleCode >= 0 ? ext->ruleCode : item.index;
        // The extension record lists no resistances: an item built on a
        // classic one withstands what that one does.
        if (const data::ItemDef* baseDef = game.itemDef(in.baseIndex)) tipResistances(*baseDef, in.resistances);
        in.maxDurability = game.itemMaxDurability(item);
        int64_t damage = 0, absorb = 0;
        in.hasWingValues = ext->wingValues(calc::itemLevel(item), damage, absorb);
        in.wingDamage = static_cast<int32_t>(damage);
        in.wingAbsorb = static_cast<int32_t>(absorb);
    }
    Item plain = item;
    plain.level = 0;
    in.name = game.itemName(plain);
    in.durability = static_cast<uint8_t>(item.durability);
    const calc::Equipment worn = game.equipmentInfo();
    const calc::SetStatTotals bonus = game.setBonus();
    in.hero.cls = game.heroClass();
    in.hero.evolved = worn.flag;
    in.hero.strength = world.strength + bonus[0];
    in.hero.agility = world.agility + bonus[1];
    in.hero.vitality = world.vitality + bonus[2];
    in.hero.energy = world.energy + bonus[3];
    in.hero.command = world.command + bonus[4];
    in.hero.level = game.charLevel();
    in.optionValue = skillValueFn();
    in.skillDamage = [this](int skill) { return std::max(skillValueFn()(skill), 0); };
    in.priceType = frameLife.shopHoverMode;
    in.hasPrice = frameLife.shopHoverHasPrice;
    in.price = frameLife.shopHoverPrice;
    in.money = world.money;
    in.setPrefix = game.setTable.setName(item.index, item.set);
    if (game.setTable.loaded()) {
        in.setOptions = itemtip::itemSetLines(game.setTable, item.index, item.set,
                                                   calc::setStats(worn, game.setTable));
    }
    if (world.windowKind == kWindowShop && in.known && tipShowsShopPrice(item)) {
        if (hovered.fromShop) {
            const int64_t base = game.itemValue(item, in.base, 0);
            const int64_t taxed = game.shopBuyPrice(item);
            in.title = itemtip::textFormat(tipText(), 1620, "Preço de compra: %s(%s)",
                                           {itemtip::Arg(formatThousands(taxed)), itemtip::Arg(formatThousands(base))});
        } else {
            in.title = itemtip::textFormat(tipText(), 63, "Preço de venda: %s",
                                           {itemtip::Arg(formatThousands(game.shopSellPrice(item)))});
        }
    }
    return in;
}

void Ui::petContextSync() {
    // The server's answer names the pet and the slot asked about but not the
    // pet's life, which is the durability of the item the player is looking
    // at: the one whose pet box is up (it asked), else the raven on the
    // hero's hand (the pet window and the command bar show it). The worn
    // horse's answers read its slot themselves.
    WorldState& world = game.session.world;
    world.petLifeFromSlot = 0;
    world.petLifeFromHud = 0;
    world.petHudBagOnly = 0;
    world.petHudLife = 0;
    const bool petBox = frameLife.hoveredItem && (frameLife.hoveredItem->item.index == kTipHorse ||
                                                  frameLife.hoveredItem->item.index == kTipRaven);
    if (petBox && frameLife.hoveredPetPlace == 0 && frameLife.hoveredPetSlot == kHorseEquipSlot) {
        world.petLifeFromSlot = 1;
    } else if (petBox) {
        world.petLifeFromHud = 1;
        // A pet in the bag lends its life only to answers about bag slots: a
        // late answer about a worn pet must not take it.
        world.petHudBagOnly = frameLife.hoveredPetPlace == 0 && frameLife.hoveredPetSlot >= kFirstBagSlot ? 1 : 0;
        world.petHudLife = frameLife.hoveredItem->item.durability;
    } else if (world.hasRaven()) {
        world.petLifeFromHud = 1;
        world.petHudLife = world.inventory.at(kRavenEquipSlot).durability;
    }
}

bool Ui::petTipLines(const HoveredItem& hovered, std::vector<itemtip::Line>& lines) {
    const Item& item = hovered.item;
    const int kind = item.index == kTipRaven ? 0 : 1;
    if (game.petHealCount != worldLife.petTip.seen) {
        worldLife.petTip.seen = game.petHealCount;
        worldLife.petTip.index = 0;
        worldLife.petTip.level = 0;
    }
    const uint32_t key = (static_cast<uint32_t>(static_cast<int>(hovered.anchorX / scaleX())) & 0xFFFFu) |
                         (static_cast<uint32_t>(static_cast<int>(hovered.anchorY / scaleY())) << 16);
    const WorldState& world = game.session.world;
    // A pet lying where the request names no place cannot be asked about:
    // its statistics are nobody's to show.
    if (frameLife.hoveredPetPlace < 0) return false;
    const auto ask = [&] {
        worldLife.petTip.answersAtRequest = world.petInfoCount;
        game.session.send(proto::buildPetInfoRequest(static_cast<uint8_t>(kind),
                                                     static_cast<uint8_t>(frameLife.hoveredPetPlace),
                                                     static_cast<uint8_t>(frameLife.hoveredPetSlot)));
    };
    if (key != worldLife.petTip.key || item.index != worldLife.petTip.index || item.level != worldLife.petTip.level) {
        worldLife.petTip.key = key;
        worldLife.petTip.index = item.index;
        worldLife.petTip.level = item.level;
        ask();
        return false;
    }
    // Until the answer comes the record is the pet asked for before: its
    // figures are not this pet's.
    if (world.petInfoCount == worldLife.petTip.answersAtRequest) return false;
    const PetState& pet = world.petInfo[static_cast<size_t>(kind)];
    // One record serves every pet of the kind: an answer about another one
    // (the worn pet, asked for by the pet window or on a new map) may have
    // filled it since. Then this pet is asked about again.
    if (pet.slot != frameLife.hoveredPetSlot) {
        ask();
        return false;
    }
    itemtip::PetInput in;
    in.index = item.index;
    in.experience = pet.experience;
    in.nextExperience = pet.nextExperience;
    in.level = pet.level;
    in.life = pet.life;
    in.damageMin = pet.derived[0];
    in.damageMax = pet.derived[1];
    in.attackSpeed = pet.derived[2];
    in.damageRate = pet.derived[3];
    const calc::SetStatTotals bonus = game.setBonus();
    in.heroLevel = game.charLevel();
    in.heroCommand = world.command + bonus[4];
    if (world.windowKind == kWindowShop) {
        const int64_t value = calc::petValue(kind == 0 ? calc::kPetRaven : calc::kPetHorse, pet.level) / 300 * 100;
        in.caption = itemtip::textFormat(tipText(), 63, "Preço de venda: %s", {itemtip::Arg(formatThousands(value))});
    }
    in.priceMode = frameLife.shopHoverMode;
    in.hasPrice = frameLife.shopHoverHasPrice;
    in.price = frameLife.shopHoverPrice;
    in.money = world.money;
    in.options = tipOptions(game.computeItemInfo(item, game.itemBase(item.index)));
    if (item.index == kTipHorse) {
        const auto value = static_cast<uint16_t>(((world.agility + bonus[1]) / 20 + pet.level * 2 + 5) & 0xFF);
        bool replaced = false;
        for (itemtip::TipOption& o : in.options) {
            if (o.code == kTipHorseOption) {
                o.value = value;
                replaced = true;
            }
        }
        if (!replaced) in.options.push_back(itemtip::TipOption{kTipHorseOption, value});
    }
    in.optionValue = skillValueFn();
    lines = itemtip::petLines(in, tipText());
    return true;
}

void Ui::tooltip(gfx::DrawList& list, const HoveredItem& hovered) {
    const Item& item = hovered.item;
    const float sx = scaleX(), sy = scaleY();
    std::vector<itemtip::Line> lines;
    float anchorY = hovered.anchorY / sy;
    const float mx = static_cast<float>(mouseX) / sx, my = static_cast<float>(mouseY) / sy;
    if (itemtip::repairHover(game.worldLife.repairMode != 0, mx, my, frameLife.inventoryLeft)) {
        if (notRepairable(item.index, 3)) return;
        const int64_t price = game.repairPrice(item);
        game.worldLife.repairMode = price >= 0 ? 2 : 1;
        const calc::ItemBase base = game.itemBase(item.index);
        Item plain = item;
        plain.level = 0;
        lines = itemtip::repairLines(item, game.itemName(plain),
                                     static_cast<int32_t>(game.computeItemInfo(item, base).options.size()), price,
                                     game.itemMaxDurability(item), tipText());
        anchorY = my;
    } else if (item.index == kTipHorse || item.index == kTipRaven) {
        if (!petTipLines(hovered, lines)) return;
    } else {
        lines = itemtip::buildItemTooltip(itemTipInput(hovered), tipText());
    }

    const float lineHeight = static_cast<float>(font.lineHeightRounded(12.0f)) / sy;
    const int cells = static_cast<int>(hovered.height / sy / 20.0f + 0.5f);
    const float top = itemtip::tipTop(lines, lineHeight, anchorY, cells);
    const itemtip::Measure measure = [&](const itemtip::Line& line) {
        return font.textWidth(line.text, 12.0f, line.bold) / sx;
    };
    const itemtip::Box box = itemtip::layout(lines, measure, lineHeight, hovered.anchorX / sx, top, 640.0f);
    tipFrameAndFill(list, box.x, box.y, box.width, box.height);
    tipBoxLines(list, lines, box, true);
}

}  // namespace ovira::client
