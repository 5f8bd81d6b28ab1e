// Guilds, guild war and duel: the guilds in view and their registration in
// the guild table, guild information and alliance names, the war and guild
// pair announcements, and the duel frames.
#include <algorithm>

#include "data/saturate.h"
#include "net/pacote.h"
#include "net/world_apply.h"

namespace ovira::worldapply {
namespace {

constexpr size_t kGuildViewEntry = 12;
constexpr size_t kAllianceEntry = 20;
constexpr size_t kGuildInfoSize = 57;

// Index of a guild number in the table, registering an unknown number (and
// queueing it for a guild-information request). -1 when the table is full;
// such a number is still asked for, but only once while it is among the
// latest ones asked for, or every frame naming it would send another request.
int32_t registerGuild(WorldState& w, int32_t number) {
    const int32_t known = w.guildIndexOf(number);
    if (known >= 0) return known;
    const int32_t next = std::max(w.registeredGuilds, 0);
    const bool full = static_cast<size_t>(next) >= w.guilds.size();
    if (full) {
        auto& asked = w.guildsAskedWhileFull;
        if (std::find(asked.begin(), asked.end(), number) != asked.end()) return -1;
        if (asked.size() >= WorldState::kGuildsAskedWhileFullKept) asked.pop_front();
        asked.push_back(number);
    }
    w.guildQueries.push_back(number);
    data::countUp(w.guildQueryCount);
    if (full) return -1;
    w.guilds[static_cast<size_t>(next)].number = number;
    w.registeredGuilds = next + 1;
    return next;
}

Result applyGuildsInView(WorldState& w, const FrameView& v) {
    if (!v.has(5)) return Result::Malformed;
    const size_t n = v.at(4);
    if (!v.has(5 + kGuildViewEntry * n)) return Result::Malformed;
    const int32_t hero = w.heroId & 0x7FFF;
    for (size_t i = 0; i < n; ++i) {
        const size_t e = 5 + i * kGuildViewEntry;
        const int32_t id = v.be16(e + 7) & 0x7FFF;
        ObjectGuildState scratch;
        ObjectGuildState* g = &scratch;
        bool shown = true;
        if (id == hero) {
            g = &w.heroGuild;
        } else if (auto it = w.viewport.find(id); it != w.viewport.end()) {
            g = &it->second.guild;
        } else {
            shown = false;
        }
        g->status = v.at(e + 4);
        g->second = v.at(e + 5);
        g->third = v.at(e + 6);
        g->guildIndex = registerGuild(w, static_cast<int32_t>(v.le32(e)));
        if (shown) w.relateGuild(*g);
    }
    return Result::Done;
}

Result applyGuildInfo(WorldState& w, const FrameView& v) {
    if (!v.has(kGuildInfoSize)) return Result::Malformed;
    const int32_t index = w.guildIndexOf(static_cast<int32_t>(v.le32(4)));
    if (index < 0) return Result::Done;
    GuildEntry& entry = w.guilds[static_cast<size_t>(index)];
    entry.allianceName = readFixedString(v.f, 9, 8);
    entry.name = readFixedString(v.f, 17, 8);
    for (size_t i = 0; i < 32; ++i) {
        entry.mark[2 * i] = v.at(25 + i) >> 4;
        entry.mark[2 * i + 1] = v.at(25 + i) & 15;
    }
    // A war may begin before its opponent was described: the name found
    // only now gives the war its index, or the opponent's members in view
    // would stay unattackable until they are named again.
    if (w.warActive && w.warOpponentIndex < 0 && !entry.name.empty() && entry.name == w.warOpponentName) {
        w.warOpponentIndex = index;
        w.refreshRelations();
    }
    return Result::Done;
}

Result applyAllianceNames(WorldState& w, const FrameView& v) {
    if (!v.has(5)) return Result::Malformed;
    const size_t n = v.at(4);
    if (!v.has(5 + kAllianceEntry * n)) return Result::Malformed;
    for (size_t i = 0; i < n; ++i) {
        const size_t e = 5 + i * kAllianceEntry;
        const int32_t id = v.be16(e);
        const int32_t index = w.guildIndexOf(static_cast<int32_t>(v.le32(e + 4)));
        if (index >= 0) w.guilds[static_cast<size_t>(index)].allianceName = readFixedString(v.f, e + 9, 8);
        if (id == w.heroId) {
            w.heroGuild.third = v.at(e + 8);
        } else if (auto it = w.viewport.find(id); it != w.viewport.end()) {
            it->second.guild.third = v.at(e + 8);
        }
    }
    return Result::Done;
}

}  // namespace

Result applyGuilds(WorldState& w, const FrameView& v) {
    const size_t p = v.pos;
    switch (v.head) {
        case 0x60:
            if (!v.has(p + 1)) return Result::Malformed;
            if (v.at(p) != 1 && !w.warActive) {
                w.warOpponentIndex = -1;
                w.warOpponentName.clear();
                w.refreshRelations();
            }
            return Result::Done;
        case 0x61:
            if (!v.has(p + 9)) return Result::Malformed;
            w.warOpponentName = readFixedString(v.f, p, 8);
            // Each challenge says whether it is soccer: a declined soccer
            // challenge must not colour the next war.
            w.warColours = v.at(p + 8) == 1 ? 1 : 0;
            return Result::Done;
        case 0x62: {
            if (!v.has(p + 10)) return Result::Malformed;
            w.warOpponentName = readFixedString(v.f, p, 8);
            w.warActive = 1;
            w.warColours = v.at(p + 8) != 0 ? 1 : 0;
            w.warSide = v.at(p + 9);
            const int32_t index = w.guildIndexByName(w.warOpponentName);
            if (index >= 0) w.warOpponentIndex = index;
            w.refreshRelations();
            return Result::Done;
        }
        case 0x63:
            if (!v.has(p + 1)) return Result::Malformed;
            w.warActive = 0;
            w.warColours = 0;
            w.warOpponentIndex = -1;
            w.warOpponentName.clear();
            w.eventTimerValue = 0;
            w.refreshRelations();
            return Result::Done;
        case 0x64:
            if (!v.has(p + 2)) return Result::Malformed;
            w.warActive = 1;
            w.guildPairValues[0] = v.at(p);
            w.guildPairValues[1] = v.at(p + 1);
            return Result::Done;
        case 0x65:
            return applyGuildsInView(w, v);
        case 0x66:
            return applyGuildInfo(w, v);
        case 0x67:
            return applyAllianceNames(w, v);
        case 0xF3:
            if (!v.has(p + 1) || v.at(p) != 0x23) return Result::NotMine;
            if (!v.has(p + 19)) return Result::Malformed;
            w.guildPairNames[0] = readFixedString(v.f, p + 1, 8);
            w.guildPairValues[0] = v.at(p + 9);
            w.guildPairNames[1] = readFixedString(v.f, p + 10, 8);
            w.guildPairValues[1] = v.at(p + 18);
            w.guildPairActive = w.guildPairValues[0] != 255;
            return Result::Done;
        case 0xAA:
            if (!v.has(p + 13)) return Result::Malformed;
            if (v.at(p) != 0) {
                w.duelActive = 1;
                w.duelOpponentId = v.be16(p + 1);
                // A duel starts at nothing each: the last one's score
                // would open the panel.
                w.duelOwnScore = w.duelOpponentScore = 0;
            }
            w.duelOpponentName = readFixedString(v.f, p + 3, 10);
            return Result::Done;
        case 0xAB:
            if (!v.has(p + 12)) return Result::Malformed;
            w.duelActive = 0;
            w.duelOwnScore = w.duelOpponentScore = 0;
            // The challenger's cancel ends his challenge: a yes to it would
            // accept a duel nobody offers any more.
            if (w.duelChallenge && w.duelChallenge->id == v.be16(p)) w.duelChallenge.reset();
            w.duelOpponentId = v.be16(p);
            w.duelOpponentName = readFixedString(v.f, p + 2, 10);
            if (w.eventTimerKind == 2) w.eventTimerValue = 0;
            return Result::Done;
        case 0xAC:
            if (!v.has(p + 12)) return Result::Malformed;
            if (w.duelRequestsBlocked) return Result::Done;
            w.duelOpponentId = v.be16(p);
            w.duelOpponentName = readFixedString(v.f, p + 2, 10);
            w.duelChallenge = DuelChallenge{w.duelOpponentId, w.duelOpponentName};
            return Result::Done;
        case 0xAD: {
            if (!v.has(p + 6)) return Result::Malformed;
            const int32_t first = v.be16(p), second = v.be16(p + 2);
            if (w.duelOpponentId == first) {
                w.duelOpponentScore = v.at(p + 4);
                w.duelOwnScore = v.at(p + 5);
            } else if (w.duelOpponentId == second) {
                w.duelOpponentScore = v.at(p + 5);
                w.duelOwnScore = v.at(p + 4);
            }
            return Result::Done;
        }
        default:
            return Result::NotMine;
    }
}

}  // namespace ovira::worldapply
