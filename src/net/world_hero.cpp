// Hero statistics and surroundings: joining and respawning, level-ups,
// statistic points, the skill list, speeds, experience, life and mana with
// potion use, timed effects, fruits, the event effect and the weather.
#include <algorithm>
#include <limits>

#include "net/world_apply.h"

#include "data/saturate.h"
#include "net/readers_world.h"

namespace ovira::worldapply {
namespace {

// F3 03 is read at fixed offsets in either frame form.
constexpr size_t kJoinedSize = 52;

Result applyJoined(WorldState& w, const FrameView& v) {
    // The size covers the furthest read below, the two bytes at 50 and 51, so one check is enough
    // for all the fixed offsets.
    if (!v.has(kJoinedSize)) return Result::Malformed;
    w.x = v.at(4);
    w.y = v.at(5);
    w.map = v.at(6);
    w.direction = v.at(7);
    // Joining ends a sky event; its readers see the change by the count.
    if (w.eventEffect != 0) data::countUp(w.eventEffectCount);
    w.eventEffect = 0;
    w.experience = v.le32(8);
    w.nextExperience = v.le32(12);
    w.levelUpPoints = v.le16(16);
    w.strength = v.le16(18);
    w.agility = v.le16(20);
    w.vitality = v.le16(22);
    w.energy = v.le16(24);
    w.life = v.le16(26);
    w.maxLife = v.le16(28);
    w.mana = v.le16(30);
    w.maxMana = v.le16(32);
    w.ag = v.le16(34);
    w.maxAg = v.le16(36);
    w.money = v.i32(40);
    w.pkLevel = v.at(44);
    w.statusByte = v.at(45);
    w.command = v.le16(50);
    // No level is read from this frame. Without any capability it starts again from 0; otherwise
    // the level already held stays.
    if (w.capabilityFlags == 0) w.level = 0;
    w.joined = 1;
    w.mapMoved = 0;
    w.clearObjectsInView();
    // A fresh table: stale names would let a war opponent match a guild
    // of the last world.
    std::fill(w.guilds.begin(), w.guilds.end(), GuildEntry{});
    // Reset together with the table, so the next unknown guild number is registered at index 0
    // again.
    w.registeredGuilds = 0;
    w.guildsAskedWhileFull.clear();
    w.guildPairActive = 0;
    w.duelActive = 0;
    w.duelChallenge.reset();
    w.duelOwnScore = 0;
    w.duelOpponentScore = 0;
    // The hero's guild state holds an index into the guild table, which was just emptied, so it
    // must not outlive it.
    w.heroGuild = ObjectGuildState{};
    return Result::Done;
}

Result applyRespawn(WorldState& w, const FrameView& v) {
    const size_t s = v.pos;
    // Offsets count from the sub-code at s, and the last field read is the four bytes of money
    // from s + 17. The check comes before the objects in view are cleared, so a short frame
    // changes nothing.
    if (!v.has(s + 21)) return Result::Malformed;
    w.clearObjectsInView();
    w.summonLife = 0;
    data::countUp(w.f304Count);
    w.x = v.at(s + 1);
    w.y = v.at(s + 2);
    w.map = v.at(s + 3);
    w.direction = v.at(s + 4);
    w.life = v.le16(s + 5);
    w.mana = v.le16(s + 7);
    w.ag = v.le16(s + 9);
    w.experience = v.le32(s + 13);
    w.money = v.i32(s + 17);
    return Result::Done;
}

Result applyLevelUp(WorldState& w, const FrameView& v) {
    // The offsets below are absolute and fit only the short header, so the C2 form is refused.
    if (v.c2 || !v.has(18)) return Result::Malformed;
    w.level = v.le16(4);
    w.levelUpPoints = v.le16(6);
    // Life and mana are filled up to their new maximum, while for ag only the maximum changes.
    w.maxLife = w.life = v.le16(8);
    w.maxMana = w.mana = v.le16(10);
    w.maxAg = v.le16(12);
    // The threshold is calculated here, not read from the frame, so w.level has to be set first.
    w.nextExperience = nextLevelExperience(w.level);
    data::countUp(w.f305Count);
    return Result::Done;
}

Result applyStatRaised(WorldState& w, const FrameView& v) {
    const size_t s = v.pos;
    if (!v.has(s + 7)) return Result::Malformed;
    // The upper half of this byte tells whether the point was accepted, the lower half which
    // statistic it went to. 0x12 raises vitality and takes the new maximum life from s + 3; 0x02
    // would be a refusal and leave everything unchanged.
    const uint8_t b = v.at(s + 1);
    if ((b & 0xF0) == 0) return Result::Done;  // refused
    w.levelUpPoints = data::satSub(w.levelUpPoints, 1);
    auto raise = [](int32_t& stat) { stat = data::satAdd(stat, 1); };
    switch (b & 15) {
        case 0: raise(w.strength); break;
        case 1: raise(w.agility); break;
        case 2:
            raise(w.vitality);
            w.maxLife = v.le16(s + 3);
            break;
        case 3:
            raise(w.energy);
            w.maxMana = v.le16(s + 3);
            break;
        case 4: raise(w.command); break;
        default: break;
    }
    w.maxAg = v.le16(s + 5);
    data::countUp(w.f306Count);
    return Result::Done;
}

Result applySkillList(WorldState& w, const FrameView& v) {
    const size_t s = v.pos;
    if (!v.has(s + 3)) return Result::Malformed;
    const size_t n = v.at(s + 1);
    // Entries are three bytes long, and the last value is the third byte without its low three
    // bits: 0x2B gives 5.
    auto entryAt = [&](size_t e) { return SkillEntry{v.at(e), v.at(e + 1), v.at(e + 2) >> 3}; };
    // Two count values are commands for a single entry at s + 3. 0xFE overwrites the skill with
    // the same slot or appends it, and 0xFF removes it, doing nothing if the slot is unknown.
    // Other counts announce a complete list.
    if (n == 0xFE || n == 0xFF) {
        if (!v.has(s + 6)) return Result::Malformed;
        const SkillEntry entry = entryAt(s + 3);
        auto it = std::find_if(w.skills.begin(), w.skills.end(),
                               [&](const SkillEntry& e) { return e.slot == entry.slot; });
        if (n == 0xFE) {
            if (it != w.skills.end())
                *it = entry;
            else
                w.skills.push_back(entry);
        } else if (it != w.skills.end()) {
            w.skills.erase(it);
        }
        return Result::Done;
    }
    // Checked before the old list is cleared, so a truncated frame keeps the known skills. Two
    // entries need s + 9 bytes.
    if (!v.has(s + 3 + 3 * n)) return Result::Malformed;
    w.skills.clear();
    for (size_t i = 0; i < n; ++i) w.skills.push_back(entryAt(s + 3 + 3 * i));
    return Result::Done;
}

Result applyF3(WorldState& w, const FrameView& v) {
    // A frame without a sub-code, or with one not listed here, is passed on as NotMine;
    // applyGuilds, for one, takes 0x23 of the same head.
    if (!v.has(v.pos + 1)) return Result::NotMine;
    switch (v.at(v.pos)) {
        case 0x03: return applyJoined(w, v);
        case 0x04: return applyRespawn(w, v);
        case 0x05: return applyLevelUp(w, v);
        case 0x06: return applyStatRaised(w, v);
        case 0x11: return applySkillList(w, v);
        default: return Result::NotMine;
    }
}

Result applyFruit(WorldState& w, const FrameView& v) {
    if (!v.has(v.pos + 1)) return Result::Malformed;
    const uint8_t b = v.at(v.pos);
    // One byte holds three fields: the amount in bits 0 to 3, the statistic in bits 4 and 5, and
    // the operation in bits 6 and 7. 0x93 takes 3 from vitality, as its operation is 2. Operation
    // 0 adds, and 1 and 3 change nothing. The fruit total moves by the same amount as the
    // statistic.
    const int32_t amount = b & 15;
    int32_t* stat = nullptr;
    switch (b & 0x30) {
        case 0x00: stat = &w.energy; break;
        case 0x10: stat = &w.vitality; break;
        case 0x20: stat = &w.agility; break;
        default: stat = &w.strength; break;
    }
    if ((b >> 6) == 0) {
        *stat = data::satAdd(*stat, amount);
        w.fruitTotal = data::satAdd(w.fruitTotal, amount);
    } else if ((b >> 6) == 2) {
        *stat = data::satSub(*stat, amount);
        w.fruitTotal = data::satSub(w.fruitTotal, amount);
    }
    return Result::Done;
}

}  // namespace

void addExperience(WorldState& w, uint64_t gain) {
    constexpr int64_t kMax = std::numeric_limits<int64_t>::max();
    // The room below the maximum, in the unsigned type: a negative total
    // has room for more than the maximum itself. Both sums are exact
    // modulo 2^64 and land inside the signed range.
    const uint64_t room = static_cast<uint64_t>(kMax) - static_cast<uint64_t>(w.experience);
    w.experience = gain >= room ? kMax : static_cast<int64_t>(static_cast<uint64_t>(w.experience) + gain);
}

int64_t nextLevelExperience(int64_t level) {
    const int64_t l = level;
    // Level 10 gives 10 * 100 * 19 = 19000. Above 255 a second term joins in: level 256 gives
    // 173670400 + 1000 * 1 * 1 * 10 = 173680400.
    int64_t next = 10 * l * l * (l + 9);
    if (l > 255) next += 1000 * (l - 255) * (l - 255) * (l - 246);
    return next;
}

Result applyHero(WorldState& w, const FrameView& v) {
    const size_t p = v.pos;
    switch (v.head) {
        case 0xF3:
            return applyF3(w, v);
        case 0xFE:
            // Another sub-code or a frame too short for these fields is answered with NotMine, so
            // here a truncated frame does not count as malformed.
            if (!v.has(p + 12) || v.at(p) != 0x07) return Result::NotMine;
            w.heroClass = v.at(p + 1);
            w.agility = v.le16(p + 3);
            w.attackSpeed = v.le16(p + 5);
            w.magicSpeed = v.le16(p + 7);
            w.levelUpPoints = v.le16(p + 9);
            return Result::Done;
        case 0x16:
        case 0x9C: {
            proto::KillExperience k;
            const bool ok = v.head == 0x16 ? proto::readKillExperience(v.f, k) : proto::readKillExperienceLong(v.f, k);
            if (!ok) return Result::Malformed;
            addExperience(w, k.experience);
            return Result::Done;
        }
        case 0x26: {
            if (!v.has(p + 4)) return Result::Malformed;
            // The first byte is either a marker or a value for usePotion. 0xFF sets the current
            // life, 0xFE the maximum, and 0xFD changes nothing here.
            const uint8_t b = v.at(p);
            if (b == 0xFF)
                w.life = v.be16(p + 1);
            else if (b == 0xFE)
                w.maxLife = v.be16(p + 1);
            else if (b != 0xFD)
                usePotion(w, b);
            return Result::Done;
        }
        case 0x27: {
            if (!v.has(p + 5)) return Result::Malformed;
            const uint8_t b = v.at(p);
            // Only 0xFE carries the two maximums. Any other value sets the current mana first;
            // then 0xFF also sets ag, and the rest go to usePotion without touching ag from the
            // frame.
            if (b == 0xFE) {
                w.maxMana = v.be16(p + 1);
                w.maxAg = v.be16(p + 3);
            } else {
                w.mana = v.be16(p + 1);
                if (b == 0xFF)
                    w.ag = v.be16(p + 3);
                else
                    usePotion(w, b);
            }
            return Result::Done;
        }
        case 0x29: {
            if (!v.has(p + 3)) return Result::Malformed;
            const uint8_t e = v.at(p);
            // Kinds above 2 have no place in the arrays and are only counted. The flag bits come
            // from a table because they are not consecutive: kind 2 sets 8, not 4. A wire value of
            // 10 is kept as 240.
            if (e <= 2) {
                static constexpr uint8_t kBits[3] = {1, 2, 8};
                w.timedEffects.remaining[e] = v.le16(p + 1) * 24;
                w.timedEffects.flags |= kBits[e];
            }
            data::countUp(w.timedEffects.frames);
            return Result::Done;
        }
        case 0x2C:
            return applyFruit(w, v);
        case 0x0B: {
            if (!v.has(p + 2)) return Result::Malformed;
            const uint8_t sub = v.at(p + 1);
            // Sub-code 1 stores 1 or 0, sub-code 3 stores 3 or 0, so either can end an effect the
            // other began. The count rises even for a sub-code that changes nothing.
            if (sub == 1) w.eventEffect = v.at(p) != 0;
            if (sub == 3) w.eventEffect = v.at(p) != 0 ? 3 : 0;
            data::countUp(w.eventEffectCount);
            return Result::Done;
        }
        case 0x0F: {
            if (!v.has(p + 1)) return Result::Malformed;
            const uint8_t b = v.at(p);
            // The upper half selects the action: 0 stops the rain, 1 sets it to six times the
            // lower half, so 0x1F gives 90. Other values leave the intensity as it is.
            if ((b >> 4) == 0) w.rainIntensity = 0;
            if ((b >> 4) == 1) w.rainIntensity = (b & 15) * 6;
            return Result::Done;
        }
        default:
            return Result::NotMine;
    }
}

}  // namespace ovira::worldapply
