// The siege state's hooks in the world state.
#include "game/siege_world.h"

namespace ovira::siege {

namespace {
constexpr int32_t kGuildIndexLimit = 2000;
}

// Only the low 15 bits of the id form the viewport key, so 0x8005 and 5 find the same object. The
// pointer refers to the viewport's own entry and must not be kept past that entry's removal.
const ViewportObject* WorldObjects::find(uint32_t id) const {
    const auto it = world_.viewport.find(static_cast<int32_t>(id & 0x7FFF));
    return it == world_.viewport.end() ? nullptr : &it->second;
}

int WorldObjects::kind(uint32_t id) const {
    if ((id & 0x7FFF) == ownId_) return 0;
    const ViewportObject* o = find(id);
    return o ? o->cls : -1;
}

// On false, x and y keep what the caller had in them.
bool WorldObjects::position(uint32_t id, int32_t& x, int32_t& y) const {
    if ((id & 0x7FFF) == ownId_) {
        x = world_.x;
        y = world_.y;
        return true;
    }
    const ViewportObject* o = find(id);
    if (!o) return false;
    x = o->x;
    y = o->y;
    return true;
}

std::string WorldObjects::name(uint32_t id) const {
    if ((id & 0x7FFF) == ownId_) return ownName_;
    const ViewportObject* o = find(id);
    return o ? o->name : std::string();
}

// The hero has no branch of its own here, so its mark is written only if the viewport holds an
// entry under its id. An id out of view is ignored.
void WorldObjects::setMark(uint32_t id, uint8_t value) {
    const auto it = world_.viewport.find(static_cast<int32_t>(id & 0x7FFF));
    if (it != world_.viewport.end()) it->second.siegeMark = value;
}

bool applyWorldPacket(WorldState& world, const std::vector<uint8_t>& frame) {
    WorldObjects objects(world, static_cast<uint32_t>(world.heroId), world.heroName);
    return of(world).applyPacket(frame.data(), frame.size(), world.map, objects);
}

void syncOwnGuild(WorldState& world) {
    State& s = of(world);
    // The copies follow the hero's guild wherever it changed: a guilds-in-
    // view frame, a leave or a dissolved guild, a map entry that clears it.
    s.ownGuildIndex = world.heroGuild.guildIndex;
    s.ownGuildStatus = world.heroGuild.status;
    static const std::string kNone;
    // An index outside the guild table, such as -1, leaves entry null; the role then gets two
    // empty names instead of an out-of-range read.
    const bool known = s.ownGuildIndex >= 0 && s.ownGuildIndex < kGuildIndexLimit &&
                       static_cast<size_t>(s.ownGuildIndex) < world.guilds.size();
    const GuildEntry* entry = known ? &world.guilds[static_cast<size_t>(s.ownGuildIndex)] : nullptr;
    s.setOwnGuild(world.map, entry ? entry->allianceName : kNone, entry ? entry->name : kNone);
}

void installWorldHooks(WorldState& world) {
    world.hooks.siegeFrame = applyWorldPacket;
    // The earlier hook is copied into the new one before the assignment, so both run. The sync
    // comes last and sees guild changes the earlier hook made.
    world.hooks.afterFrame = [earlier = world.hooks.afterFrame](WorldState& w) {
        if (earlier) earlier(w);
        syncOwnGuild(w);
    };
}

}  // namespace ovira::siege
