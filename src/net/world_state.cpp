// World state construction, reset, send bookkeeping and lookups.
#include "net/world_state.h"

#include <algorithm>
#include <utility>

#include "data/bounded_list.h"
#include "net/readers_world.h"

namespace ovira {
namespace {

constexpr NameColour kRed{1.0f, 0.2f, 0.0f};
constexpr NameColour kBlue{0.0f, 0.2f, 1.0f};

}  // namespace

const char* npcWindowName(int32_t kind) { return WorldState::kindName(kind); }

// The guild table has its full size from the start, so entries can be reached by index without
// growing it.
WorldState::WorldState() : guilds(kGuildTableSize) {}

// Takes over a table that is already sized and cleared, which lets reset reuse the storage.
WorldState::WorldState(GuildTable clearedTable) : guilds(std::move(clearedTable)) {}

// Builds a fresh state and moves it over this one. A field that must survive has to be carried
// over by name below; everything else, newly added members included, falls back to its default.
void WorldState::reset() {
    // The guild table is by far the largest part of the state: it is
    // cleared in place, not allocated again on every hello.
    GuildTable table = std::move(guilds);
    // Sizing comes before the fill, so that every entry of the full table is blanked.
    table.resize(kGuildTableSize);
    std::fill(table.begin(), table.end(), GuildEntry{});
    WorldState fresh(std::move(table));
    fresh.heroId = heroId;
    fresh.heroName = std::move(heroName);
    fresh.itemLevelCap = itemLevelCap;
    // Chat records wait here only until the game takes them after the pump:
    // a whisper that came just before a server move or the return to the
    // character list belongs to the player, not to the world left.
    fresh.messages = std::move(messages);
    fresh.hooks = std::move(hooks);
    *this = std::move(fresh);
}

// Remembers what the client asked for, because the answers handled in applyItems leave parts of it
// out. It must see a frame before the answer to it is applied. A frame too short for its case
// leaves the earlier values in place.
void WorldState::noteSent(const std::vector<uint8_t>& frame) {
    const size_t h = proto::frameHeaderSize(frame);
    // Here h is the offset of the head byte, and a size of 0 means there is no header to go by.
    if (h == 0) return;
    const size_t size = frame.size();
    switch (frame[h]) {
        case 0x24:  // item move
            if (size >= h + 10) {
                pendingMoveSourceKind = frame[h + 1];
                pendingMoveSlot = frame[h + 2];
                pendingMoveTargetKind = frame[h + 8];
            }
            break;
        case 0x33:  // sell
            if (size >= h + 2) pendingSellSlot = frame[h + 1];
            break;
        case 0x3C:  // trade ready
            // Set as soon as the frame is sent, without waiting for the server; applyTrade takes
            // it back when a 0x3C with value 2 arrives.
            if (size >= h + 2) trade.ownReady = frame[h + 1] != 0;
            break;
        case 0x3A:  // trade money
            if (size >= h + 6) trade.moneyAsked = proto::readU32Le(frame, h + 2);
            // Only the request is stored. The amount becomes ownMoney when the server accepts it
            // in applyTrade.
            break;
        case 0x3F:  // personal shop buy
            if (size >= h + 15 && frame[h + 1] == 0x06) pendingBuySlot = frame[h + 14];
            break;
        default:
            break;
    }
}

ObjectGuildState* WorldState::findObject(int32_t id) {
    // Both overloads share one lookup. Removing const is allowed because this overload is only
    // called on a state that is not const.
    return const_cast<ObjectGuildState*>(std::as_const(*this).findObject(id));
}

const ObjectGuildState* WorldState::findObject(int32_t id) const {
    // The hero's guild state lives outside the viewport and is found even when the viewport is
    // empty. The id is compared as given, so it must already be cut to 15 bits.
    if (id == (heroId & 0x7FFF)) return &heroGuild;
    auto it = viewport.find(id);
    return it == viewport.end() ? nullptr : &it->second.guild;
}

bool WorldState::hasRaven() const {
    auto it = inventory.find(1);
    return it != inventory.end() && it->second.index == kItemRaven;
}

int32_t WorldState::guildIndexOf(int32_t number) const {
    // A negative count is raised to 0 before the cast, since -1 would turn into a huge unsigned
    // number, and the table size caps the search.
    const size_t registered = std::min<size_t>(static_cast<size_t>(std::max(registeredGuilds, 0)), guilds.size());
    for (size_t i = 0; i < registered; ++i)
        if (guilds[i].number == number) return static_cast<int32_t>(i);
    return -1;
}

const GuildEntry* WorldState::heroGuildEntry() const {
    const int32_t index = heroGuild.guildIndex;
    return index >= 0 && static_cast<size_t>(index) < guilds.size() ? &guilds[static_cast<size_t>(index)] : nullptr;
}

// Later rules override earlier ones: war, then guild pair, then duel. When no rule applies, the
// answer is false and out holds the default colour.
bool WorldState::nameColour(int32_t id, const std::string& name, int32_t guildIndex, NameColour& out) const {
    bool chosen = false;
    NameColour colour;
    auto pick = [&](const NameColour& c) {
        colour = c;
        chosen = true;
    };
    auto guildAt = [&](int32_t index) -> const GuildEntry* {
        return index >= 0 && static_cast<size_t>(index) < guilds.size() ? &guilds[static_cast<size_t>(index)] : nullptr;
    };
    if (const GuildEntry* entry = guildAt(guildIndex)) {
        if (warColours) {
            const GuildEntry* own = guildAt(heroGuild.guildIndex);
            // On side 0 the own guild is red and the opponent blue; on any other side the two are
            // swapped.
            if (own && own->name == entry->name) pick(warSide == 0 ? kRed : kBlue);
            if (entry->name == warOpponentName) pick(warSide == 0 ? kBlue : kRed);
        }
        if (guildPairActive) {
            if (entry->name == guildPairNames[0]) pick(kRed);
            if (entry->name == guildPairNames[1]) pick(kBlue);
        }
    }
    if (duelActive) {
        const int32_t shortId = id & 0x7FFF;
        // Both id and name must match, so another object under the same id does not take the duel
        // colour.
        if (shortId == duelOpponentId && name == duelOpponentName) pick(kRed);
        // The hero's blue in a duel is final, whatever the guild rules picked.
        if (shortId == (heroId & 0x7FFF) && name == heroName) {
            out = kBlue;
            return true;
        }
    }
    out = chosen ? colour : NameColour{};
    return chosen;
}

void WorldState::closeViewedShop() {
    if (shopMode != kShopViewing) return;
    // The own shop's name as it stood: the open shop's title, or the name
    // typed for a shop still being prepared.
    auto own = shopTitles.find(heroId & 0x7FFF);
    // Must run before ownShopTitle is cleared on the next line, as it may be the source.
    shopTitle = own == shopTitles.end() ? std::move(ownShopTitle) : own->second;
    ownShopTitle.clear();
    shopMode = kShopNone;
    sellerId = 0;
    sellerName.clear();
    viewedItems.clear();
    viewedPrices.clear();
    // A different window opened in the meantime stays open.
    if (windowKind == kWindowPersonalShop) windowKind = kWindowNone;
}

// Sets 0 for no relation, 1 for the hero's own guild and 2 for the war opponent. The test against
// -1 keeps two objects without a guild from counting as members of the same one.
void WorldState::relateGuild(ObjectGuildState& g) {
    g.relation = heroGuild.guildIndex != -1 && heroGuild.guildIndex == g.guildIndex ? 1 : 0;
    if (!warActive) return;
    // The opponent may be known by name before its guild entry is. The index is looked up until it
    // is found and then kept.
    if (warOpponentIndex == -1 && !warOpponentName.empty()) warOpponentIndex = guildIndexByName(warOpponentName);
    // Runs last, so being the opponent outweighs the same-guild result.
    if (warOpponentIndex >= 0 && warOpponentIndex == g.guildIndex) g.relation = 2;
}

int32_t WorldState::guildIndexByName(const std::string& name) const {
    // Free entries and guilds whose information has not come yet have no
    // name: an empty name names none of them.
    if (name.empty()) return -1;
    // Searches the full table, while guildIndexOf stops at the registered count.
    for (size_t i = 0; i < guilds.size(); ++i)
        if (guilds[i].name == name) return static_cast<int32_t>(i);
    return -1;
}

// Relations are stored with each object and not worked out on reading, so this has to run after
// the hero's guild or the war changes.
void WorldState::refreshRelations() {
    relateGuild(heroGuild);
    for (auto& [id, object] : viewport) relateGuild(object.guild);
}

// The hero's own equipment and shop title are kept, as they do not depend on who is in view. Stuns
// are dropped for everyone, the hero included.
void WorldState::clearObjectsInView() {
    const int32_t hero = heroId & 0x7FFF;
    viewport.clear();
    groundItems.clear();
    stuns.clear();
    std::erase_if(equipmentLevels, [hero](const auto& e) { return e.first != hero; });
    std::erase_if(extendedEquipment, [hero](const auto& e) { return e.first != hero; });
    std::erase_if(shopTitles, [hero](const auto& e) { return e.first != hero; });
}

void WorldState::forgetObject(int32_t id) {
    id &= 0x7FFF;
    shopTitles.erase(id);
    // For the hero only the shop title goes; the other tables keep his rows. The viewport entry
    // itself is not removed here for any id.
    if (id == (heroId & 0x7FFF)) return;
    stuns.erase(static_cast<uint16_t>(id));
    equipmentLevels.erase(id);
    extendedEquipment.erase(id);
}

void WorldState::trimObjectTables(int32_t newest) {
    const int32_t hero = heroId & 0x7FFF;
    // The newest id is spared even when it is not in the viewport, so a row just added cannot be
    // trimmed away at once.
    const auto stray = [&](int32_t id) { return id != newest && id != hero && !viewport.count(id); };
    // Each table is trimmed only once it exceeds the limit, and then all its stray rows go
    // together. Rows of objects in view stay, so a table can remain above the limit.
    if (stuns.size() > kObjectTablesKept) std::erase_if(stuns, [&](const auto& e) { return stray(e.first); });
    if (equipmentLevels.size() > kObjectTablesKept)
        std::erase_if(equipmentLevels, [&](const auto& e) { return stray(e.first); });
    if (extendedEquipment.size() > kObjectTablesKept)
        std::erase_if(extendedEquipment, [&](const auto& e) { return stray(e.first); });
}

void WorldState::addReward(const QuestReward& reward) { appendNewest(rewards, reward, kRewardListMax); }

void WorldState::addDidavEntry(const DidavEntry& entry) { appendNewest(didavList, entry, kDidavListMax); }

void WorldState::addPetAttack(const PetAttack& attack) { appendNewest(petAttacks, attack, kPetAttackMax); }

// Returns string literals, so the pointer stays valid and must not be freed; an unknown kind gives
// "none".
const char* WorldState::kindName(int32_t kind) {
    switch (kind) {
        case kWindowShop: return "shop";
        case kWindowVault: return "vault";
        case kWindowTrade: return "trade";
        case kWindowChaos: return "chaos";
        case kWindowAbismo: return "abismo";
        case kWindowSplit: return "split";
        case kWindowCidadela: return "cidadela";
        case kWindowPetTrainer: return "pettrainer";
        case kWindowVeteran: return "veteran";
        case kWindowPersonalShop: return "personalshop";
        default: return "none";
    }
}

}  // namespace ovira
