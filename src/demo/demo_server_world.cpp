// What the demo server answers inside the world (walking, skills, combat,
// items, shop, chat, quests) and the hooks through which the action script
// makes the world act.
#include "demo/demo_server.h"

#include <algorithm>
#include <iterator>
#include <utility>
#include <vector>

#include "net/pacote.h"

namespace ovira::client {

namespace {

constexpr int kDirDx[8] = {-1, 0, 1, 1, 1, 0, -1, -1};
constexpr int kDirDy[8] = {-1, -1, -1, 0, 1, 1, 1, 0};

uint8_t hi(int v) { return static_cast<uint8_t>(v >> 8); }
uint8_t lo(int v) { return static_cast<uint8_t>(v); }

// Effect number that removes each buff bit, 0 for bits without one.
int buffEffect(uint32_t bit) {
    switch (bit) {
    case 0x1: return 1;
    case 0x2: return 7;
    case 0x4: return 28;
    case 0x8: return 27;
    case 0x10: return 48;
    case 0x20: return 51;
    case 0x40: return 55;
    case 0x100: return 16;
    case 0x200: return 75;
    case 0x400: return 53;
    case 0x800: return 64;
    case 0x1000: return 67;
    case 0x4000: return 70;
    default: return 0;
    }
}

constexpr int kDemoRepairAll = 255;
// The container kinds of an item move.
constexpr int kDemoKindBag = 0, kDemoKindTrade = 1, kDemoKindChaos = 3, kDemoKindOwnShop = 4, kDemoKindTrainer = 5;
// Equipment 0..11 and the bag 12..75; the hero's own shop lies beyond.
constexpr int kFirstBagSlot = 12;
constexpr int kLastCarriedSlot = 75;

constexpr int kShopSlots[6][2] = {{0, 448}, {1, 449}, {2, 450}, {3, 1}, {4, 257}, {6, 193}};
// What a purchase costs, and what a sale pays, when the client's item rules
// are not installed.
constexpr int64_t kUnknownShopPrice = 1200;
constexpr int64_t kUnknownSalePrice = 300;

}  // namespace

void DemoServer::walk(const std::vector<uint8_t>& p, size_t h) {
    int x = p[3 + h];
    int y = p[4 + h];
    const uint8_t head = p[5 + h];
    const int count = head & 0x0F;
    for (int i = 1; i <= count; ++i) {
        const size_t at = 5 + h + static_cast<size_t>((i + 1) / 2);
        if (at >= p.size()) break;
        const int step = (i % 2 == 1) ? (p[at] >> 4) : (p[at] & 0x0F);
        if (step >= 8) continue;
        x += kDirDx[step];
        y += kDirDy[step];
    }
    heroX_ = x;
    heroY_ = y;
    sendToClient(makeC1(0xD7, {hi(ownIndex_), lo(ownIndex_), lo(x), lo(y),
                               static_cast<uint8_t>(head & 0xF0)}));
}

void DemoServer::attack(int target) {
    DemoMonster* monster = nullptr;
    DemoMapRecord& map = here();
    for (DemoMonster& m : map.monsters) {
        if (m.id == target && !m.dead) {
            monster = &m;
            break;
        }
    }
    if (!monster) return;
    const int damage = static_cast<int>((rng_ >> 8) % 25) + 30;
    monster->life -= damage;
    sendToClient(makeC1(0xD9, {hi(target), lo(target), 0x00, lo(damage), 0x01}));
    if (monster->life >= 1) return;

    monster->dead = true;
    sendToClient(makeC1(0x17, {hi(target), lo(target), 0x00, hi(ownIndex_), lo(ownIndex_)}));
    if (negotiatedFlags_ & 0x4000u) {
        std::vector<uint8_t> body{0x53};
        ovira::putU32(body, static_cast<uint32_t>(target));
        ovira::putU32(body, static_cast<uint32_t>(config_.killExperience));
        ovira::putU32(body, static_cast<uint32_t>(config_.killExperience >> 32));
        ovira::putU32(body, static_cast<uint32_t>(damage));
        body.push_back(0x00);
        sendToClient(makeC2(0xF9, body));
        experience_ += config_.killExperience;
    } else {
        const uint64_t exp = config_.killExperience > 65535 ? 65535 : config_.killExperience;
        experience_ += exp;
        std::vector<uint8_t> body{hi(target), lo(target)};
        putU16BE(body, static_cast<uint16_t>(exp));
        putU16BE(body, static_cast<uint16_t>(damage));
        sendToClient(makeC1(0x16, body));
    }
    sendToClient(makeC2(0x14, {0x01, hi(target), lo(target)}));

    DemoGroundItem drop;
    drop.id = nextObjectId_++;
    drop.x = monster->x;
    drop.y = monster->y;
    drop.item.index = 451;
    drop.item.durability = fullDurability(451, 0);
    map.groundItems.push_back(std::move(drop));
    sendGroundItems({&map.groundItems.back()});
}

void DemoServer::useItem(int slot) {
    auto it = items_.find(slot);
    if (it == items_.end()) return;
    ovira::Item& item = it->second;
    // Only potions are used up in the demo world, one of the stack per use.
    if (item.index < 448 || item.index > 457) return;
    if (item.durability > 1) {
        --item.durability;
        sendToClient(makeC1(0x2A, {lo(slot), lo(item.durability), 0x01}));
    } else {
        items_.erase(it);
        sendToClient(makeC1(0x28, {lo(slot), 0x01}));
    }
    heroLife_ = std::min(heroLife_ + kDemoPotionHeal, kDemoMaxLife);
    sendToClient(makeC1(0x26, {0xFF, hi(heroLife_), lo(heroLife_), 0x00}));
}

void DemoServer::addStatPoint(int stat) {
    // Refused (no high bits) without points or for an unknown statistic.
    if (levelPoints_ <= 0 || stat < 0 || stat > 4) {
        sendToClient(makeC1(0xF3, {0x06, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00}));
        return;
    }
    --levelPoints_;
    ++stats_[static_cast<size_t>(stat)];
    const int maximum = stat == 3 ? kDemoMaxMana : kDemoMaxLife;
    sendToClient(makeC1(0xF3, {0x06, static_cast<uint8_t>(0x10 | stat), 0x00, lo(maximum), hi(maximum), 140, 0x00,
                               0x00}));
}

void DemoServer::dropItem(int x, int y, int slot) {
    auto it = items_.find(slot);
    if (it == items_.end()) {
        sendToClient(makeC1(0x23, {0x00, lo(slot)}));
        return;
    }
    DemoGroundItem drop;
    drop.id = nextObjectId_++;
    drop.x = x;
    drop.y = y;
    drop.item = it->second;
    items_.erase(it);
    sendToClient(makeC1(0x23, {0x01, lo(slot)}));
    // It lies on the map the hero dropped it on, and nowhere else.
    DemoMapRecord& map = here();
    map.groundItems.push_back(std::move(drop));
    sendGroundItems({&map.groundItems.back()});
}

std::map<int, ovira::Item>* DemoServer::container(int kind) {
    // The hero's own shop lies in the inventory's slots 76 on.
    if (kind == kDemoKindBag || kind == kDemoKindOwnShop) return &items_;
    if (kind == kDemoKindTrade || kind == kDemoKindChaos || kind == kDemoKindTrainer) return &boxes_[kind];
    return nullptr;
}

void DemoServer::moveItem(int fromKind, int fromSlot, int toKind, int toSlot) {
    std::map<int, ovira::Item>* from = container(fromKind);
    std::map<int, ovira::Item>* to = container(toKind);
    if (!to || !from || from->count(fromSlot) == 0 || to->count(toSlot) != 0) {
        sendToClient(makeC1(0x24, {0xFF, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00}));
        return;
    }
    // The item goes whole, wherever it goes.
    const ovira::Item item = from->at(fromSlot);
    from->erase(fromSlot);
    (*to)[toSlot] = item;
    std::vector<uint8_t> body{lo(toKind), lo(toSlot)};
    const std::vector<uint8_t> bytes = bagForm(item);
    body.insert(body.end(), bytes.begin(), bytes.end());
    sendToClient(makeC1(0x24, body));
    if (bagFormHolds(item)) return;
    // What the answer's five bytes cannot hold (a code above 511, a level
    // above 15, a set) follows in the extension's frame for that place:
    // one inventory slot, or the box's list of the trade offer (5) or of the
    // chaos machine and the trainer (4).
    std::vector<uint8_t> whole;
    if (to == &items_) {
        whole = {0x13};
    } else {
        whole = {0x24, static_cast<uint8_t>(toKind == kDemoKindTrade ? 5 : 4)};
        ovira::putU16(whole, 1);
    }
    ovira::putU16(whole, static_cast<uint16_t>(toSlot));
    appendExtendedItem(whole, item);
    sendToClient(makeC2(0xF9, whole));
}

void DemoServer::chaosMix() {
    // The demo's machine mixes nothing: a mix of what its box holds fails,
    // costs nothing and leaves every item where it lay, for the hero to take
    // back into the bag (the client keeps its box as it is on a failure).
    // A mix with the machine's box empty is the pet trainer's, which waits
    // for no answer and gets none.
    constexpr uint8_t kMixFailed = 0;
    if (box(kDemoKindChaos).empty()) return;
    sendToClient(makeC1(0x86, {kMixFailed}));
}

void DemoServer::returnBoxedItems() {
    for (auto& [kind, slots] : boxes_) {
        for (auto it = slots.begin(); it != slots.end();) {
            const int slot = freeBagSlot(it->second);
            // With the bag full the item waits in the box for a later entry.
            if (slot < 0) return;
            items_[slot] = it->second;
            it = slots.erase(it);
        }
    }
}

int DemoServer::freeBagSlot(const ovira::Item& item) const {
    // From the first slot every time: sales, potions and drops free slots
    // anywhere in the bag, and the slots past it are the personal shop's.
    for (int slot = kFirstBagSlot; slot <= kLastCarriedSlot; ++slot) {
        if (itemRules_.fitsBag ? itemRules_.fitsBag(items_, item, slot) : items_.count(slot) == 0) return slot;
    }
    return -1;
}

void DemoServer::pickUp(const std::vector<uint8_t>& p, size_t h) {
    const int id = readU16be(p.data() + 3 + h);
    // Only what lies on the hero's map can be picked up.
    std::vector<DemoGroundItem>& ground = here().groundItems;
    auto it = ground.begin();
    while (it != ground.end() && it->id != id) ++it;
    if (it == ground.end()) {
        if (config_.pickupFailAnswer) sendToClient({0xC1, 0x04, 0x22, 0xFF});
        return;
    }
    const int slot = freeBagSlot(it->item);
    if (slot < 0) {
        // A bag without room for it leaves the item on the ground.
        sendToClient({0xC1, 0x04, 0x22, 0xFF});
        return;
    }
    const ovira::Item item = it->item;
    items_[slot] = item;
    if (bagFormHolds(item)) {
        std::vector<uint8_t> body{lo(slot)};
        const std::vector<uint8_t> bytes = bagForm(item);
        body.insert(body.end(), bytes.begin(), bytes.end());
        sendToClient(makeC1(0x22, body));
    } else {
        // The item obtained, whole: the extension's answer to a pick-up.
        std::vector<uint8_t> body{0x23};
        ovira::putU16(body, static_cast<uint16_t>(slot));
        appendExtendedItem(body, item);
        sendToClient(makeC2(0xF9, body));
    }
    sendToClient(makeC2(0x21, {0x01, p[3 + h], p[4 + h]}));
    ground.erase(it);
}

void DemoServer::shop() {
    sendToClient(makeC1(0x30, std::vector<uint8_t>(7, 0x00)));
    std::vector<uint8_t> body{0x00, 0x06};
    for (const auto& row : kShopSlots) {
        body.push_back(static_cast<uint8_t>(row[0]));
        appendItem(body, row[1], 0, fullDurability(row[1], 0), 0);
    }
    sendToClient(makeC2(0x31, body));
}

void DemoServer::buy(int shopSlot) {
    const auto* row = std::find_if(std::begin(kShopSlots), std::end(kShopSlots),
                                   [shopSlot](const auto& r) { return r[0] == shopSlot; });
    // The item the list showed at that cell, as the list sent it.
    ovira::Item item;
    if (row != std::end(kShopSlots)) {
        item.index = (*row)[1];
        item.durability = fullDurability(item.index, 0);
    }
    const int slot = row == std::end(kShopSlots) ? -1 : freeBagSlot(item);
    if (slot < 0) {
        // A cell the shop's list left empty, or no room in the bag: nothing
        // bought, nothing paid.
        sendToClient(makeC1(0x32, {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF}));
        return;
    }
    items_[slot] = item;
    const std::vector<uint8_t> bytes = bagForm(item);
    std::vector<uint8_t> body{lo(slot)};
    body.insert(body.end(), bytes.begin(), bytes.end());
    sendToClient(makeC1(0x32, body));
    const int64_t price = itemRules_.buyPrice ? itemRules_.buyPrice(item) : kUnknownShopPrice;
    zen_ = static_cast<int32_t>(static_cast<uint32_t>(zen_) - static_cast<uint32_t>(price));
    sendZen();
}

void DemoServer::sendZen() {
    std::vector<uint8_t> money{0xFE};
    const uint32_t z = static_cast<uint32_t>(zen_);
    money.insert(money.end(), {static_cast<uint8_t>(z >> 24), static_cast<uint8_t>(z >> 16),
                               static_cast<uint8_t>(z >> 8), static_cast<uint8_t>(z)});
    sendToClient(makeC1(0x22, money));
}

void DemoServer::repair(int slot) {
    if (!itemRules_.repairPrice || !itemRules_.maxDurability) return;
    const bool all = slot == kDemoRepairAll;
    std::vector<std::pair<int, int>> mended;  // slot, restored durability
    int64_t cost = 0;
    for (const auto& [at, item] : items_) {
        if (all ? at > kLastCarriedSlot : at != slot) continue;
        if (item.index < 0) continue;
        const int most = std::min(itemRules_.maxDurability(item), 255);
        if ((item.durability & 0xFF) >= most) continue;
        const int64_t price = itemRules_.repairPrice(item, at, all);
        if (price < 0) continue;
        cost += price;
        mended.emplace_back(at, most);
    }
    // Nothing worn out, or more than the hero can pay: no repair, no charge.
    if (mended.empty() || cost > zen_) return;
    for (const auto& [at, most] : mended) {
        items_[at].durability = most;
        sendToClient(makeC1(0x2A, {lo(at), lo(most), 0x00}));
    }
    zen_ = static_cast<int32_t>(zen_ - cost);
    sendZen();
}

void DemoServer::sell(int slot) {
    const auto held = items_.find(slot);
    const int64_t price = held != items_.end() && itemRules_.sellPrice ? itemRules_.sellPrice(held->second)
                                                                       : kUnknownSalePrice;
    items_.erase(slot);
    zen_ = static_cast<int32_t>(static_cast<uint32_t>(zen_) + static_cast<uint32_t>(price));
    std::vector<uint8_t> body{0x01};
    ovira::putU32(body, static_cast<uint32_t>(zen_));
    sendToClient(makeC1(0x33, body));
}

void DemoServer::questDialogue() {
    int q = 0;
    while (q < 3 && ((questBits_ >> (2 * q)) & 3) == 2) ++q;
    sendToClient(makeC1(0xA1, {lo(q), lo(static_cast<int>(questBits_))}));
}

void DemoServer::questStep(int q) {
    const uint32_t shift = static_cast<uint32_t>(2 * q);
    const uint32_t s = (questBits_ >> shift) & 3;
    uint8_t result = 0;
    if (s == 0 || s == 3) {
        questBits_ = (questBits_ & ~(3u << shift)) | (1u << shift);
    } else if (s == 1) {
        questBits_ = (questBits_ & ~(3u << shift)) | (2u << shift);
        sendToClient(makeC1(0xA3, {hi(ownIndex_), lo(ownIndex_), 0xC8, 0x0A}));
    } else {
        result = 0xFF;
    }
    sendToClient(makeC1(0xA2, {lo(q), result, lo(static_cast<int>(questBits_))}));
}

// ---- Script hooks ----

int DemoServer::bossInView() const {
    for (const DemoMonster& m : mapRecord(map_).monsters)
        if (m.id == bossId_ && !m.dead) return bossId_;
    return -1;
}

int DemoServer::spawnBoss(int monsterClass) {
    // The boss comes to the hero: one standing on another map is replaced.
    if (bossId_ >= 0) {
        for (const DemoMonster& m : here().monsters)
            if (m.id == bossId_ && !m.dead && m.monsterClass == monsterClass) return bossId_;
        const bool seen = bossInView() >= 0;
        for (auto& [map, record] : maps_)
            for (DemoMonster& m : record.monsters)
                if (m.id == bossId_) m.dead = true;
        if (seen) sendToClient(makeC2(0x14, {0x01, hi(bossId_), lo(bossId_)}));
    }
    DemoMonster boss;
    boss.id = nextObjectId_++;
    boss.monsterClass = monsterClass;
    boss.x = heroX_ + 3;
    boss.y = heroY_ - 1;
    boss.life = boss.maxLife = 1000000;
    here().monsters.push_back(boss);
    bossId_ = boss.id;
    viewport();
    return bossId_;
}

void DemoServer::bossSkill(uint32_t extSkill, int classicSkill, int extraByte, int v, int w) {
    const int bossId = bossInView();
    const DemoMonster* boss = nullptr;
    for (const DemoMonster& m : mapRecord(map_).monsters)
        if (m.id == bossId) boss = &m;
    if (!boss) return;
    const uint8_t d = heroX_ < boss->x ? 7 : 3;
    if (!(negotiatedFlags_ & 0x2000u)) {
        if (classicSkill > 0)
            sendToClient(makeC1(0x19, {lo(classicSkill), hi(boss->id), lo(boss->id),
                                       static_cast<uint8_t>(hi(ownIndex_) | 0x80), lo(ownIndex_)}));
        else if (classicSkill == 0)
            sendToClient(makeC1(0x18, {hi(boss->id), lo(boss->id), d, 0x78}));
        return;
    }
    std::vector<uint8_t> body{0x52};
    ovira::putU32(body, static_cast<uint32_t>(boss->id));
    ovira::putU32(body, static_cast<uint32_t>(boss->monsterClass));
    ovira::putU32(body, extSkill);
    ovira::putU32(body, static_cast<uint32_t>(ownIndex_));
    for (int value : {boss->x, boss->y, heroX_, heroY_}) ovira::putU16(body, static_cast<uint16_t>(value));
    body.push_back(d);
    body.push_back(0x01);
    body.push_back(lo(extraByte));
    ovira::putU16(body, static_cast<uint16_t>(v));
    ovira::putU16(body, static_cast<uint16_t>(w));
    sendToClient(makeC2(0xF9, body));
}

void DemoServer::setEffectState(int target, uint64_t bits) {
    const int id = target == -1 ? ownIndex_ : target == -2 ? bossInView() : target;
    if (id < 0) return;
    uint64_t& slot = effectStates_[id];
    const uint64_t old = slot;
    slot = bits;
    if (negotiatedFlags_ & 0x200u) {
        std::vector<uint8_t> body{0x41};
        ovira::putU32(body, static_cast<uint32_t>(id));
        ovira::putU32(body, static_cast<uint32_t>(bits));
        ovira::putU32(body, static_cast<uint32_t>(bits >> 32));
        sendToClient(makeC2(0xF9, body));
    }
    if (id != ownIndex_) return;
    const uint32_t added = static_cast<uint32_t>(bits & ~old & 3);
    if (added) {
        std::vector<uint8_t> body{0x01};
        ovira::putU32(body, added);
        putU16BE(body, static_cast<uint16_t>(id));
        sendToClient(makeC1(0x07, body));
    }
    const uint64_t removed = old & ~bits;
    if (removed & 1) sendToClient(makeC1(0x1B, {1, hi(id), lo(id)}));
    if (removed & 2) sendToClient(makeC1(0x1B, {7, hi(id), lo(id)}));
}

void DemoServer::setBuffs(int target, uint32_t bits) {
    const int id = target == -1 ? ownIndex_ : target == -3 ? kSecondPlayerId : target;
    uint32_t& slot = buffs_[id];
    const uint32_t old = slot;
    slot = bits;
    const uint32_t added = bits & ~old;
    if (added) {
        std::vector<uint8_t> body{0x01};
        ovira::putU32(body, added);
        putU16BE(body, static_cast<uint16_t>(id));
        sendToClient(makeC1(0x07, body));
    }
    const uint32_t removed = old & ~bits;
    for (int b = 0; b < 32; ++b) {
        const uint32_t bit = 1u << b;
        if (!(removed & bit)) continue;
        if (const int effect = buffEffect(bit)) {
            sendToClient(makeC1(0x1B, {lo(effect), hi(id), lo(id)}));
        } else {
            std::vector<uint8_t> body{0x00};
            ovira::putU32(body, bit);
            putU16BE(body, static_cast<uint16_t>(id));
            sendToClient(makeC1(0x07, body));
        }
    }
}

void DemoServer::showSkill(int target, int skill) {
    const int id = target == -1 ? ownIndex_ : target == -3 ? kSecondPlayerId : target;
    sendToClient(makeC1(0x19, {lo(skill), hi(id), lo(id), static_cast<uint8_t>(hi(id) | 0x80), lo(id)}));
}

void DemoServer::openNpcWindow(int type) {
    sendToClient(makeC1(0x30, {lo(type), 0x4B, 0x46, 0x41, 0x3C, 0x37, 0x32}));
}

}  // namespace ovira::client
