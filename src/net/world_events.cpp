// Events, quests and pets: event entry states and rankings, lucky tickets,
// the Didav Erozuv list, event texts and bytes, quest states and rewards,
// the two pets with their derived values, and the F3 20 / 22 / 24 values.
#include <algorithm>

#include "data/saturate.h"
#include "net/pacote.h"
#include "net/world_apply.h"

namespace ovira::worldapply {
namespace {

// Ten name bytes, two that are skipped, then three little-endian 32-bit numbers at 12, 16 and 20.
constexpr size_t kRankingEntry = 24;
constexpr size_t kQuestLimit = 200;
constexpr size_t kEventTextMax = 64;

// The timed event held on the current map (1 Vadar Uzarid, 2 Didav Erozuv,
// 3 Dedez Avovuv): the game's rule, through its hook; without it none.
int32_t eventOfMap(const WorldState& w) { return w.hooks.eventOfMap ? w.hooks.eventOfMap(w.map) : 0; }

// Two bits per quest, four quests per byte, lowest bits first: quest 5 is bits 2 and 3 of byte 1.
// The caller keeps quest / 4 inside questBytes.
int questState(const WorldState& w, size_t quest) { return (w.questBytes[quest / 4] >> (2 * (quest % 4))) & 3; }

// Tests whether quest index 3, the top two bits of byte 0, is in state 2. It has to run after a
// change of questBytes, or the flag goes stale.
void recomputeThirdQuest(WorldState& w) { w.thirdQuestDone = (w.questBytes[0] & 0xC0) == 0x80; }

// The byte replaces the states of all four quests that share it, not only that of q. A q of 200 or
// more leaves the states alone but still becomes the current quest and can raise the highest.
void questStateFrame(WorldState& w, size_t q, uint8_t byte) {
    if (q < kQuestLimit) w.questBytes[q / 4] = byte;
    w.currentQuest = static_cast<int32_t>(q);
    w.highestQuest = std::max(w.highestQuest, static_cast<int32_t>(q));
    recomputeThirdQuest(w);
    data::countUp(w.questStateFrames);
}

// Reads six bytes, whose presence the caller has checked. A single 0xFFFF among the three numbers
// rejects the whole code, and the callers then keep the one they had.
bool noneIsFFFF(const FrameView& v, size_t at) {
    return v.le16(at) != 0xFFFF && v.le16(at + 2) != 0xFFFF && v.le16(at + 4) != 0xFFFF;
}

void setTicketCode(WorldState& w, const FrameView& v, size_t at) {
    for (size_t i = 0; i < 3; ++i) w.ticketCode[i] = v.le16(at + 2 * i);
}

int32_t slot8Durability(const WorldState& w) {
    auto it = w.inventory.find(8);
    return it == w.inventory.end() ? 0 : it->second.durability;
}

// The second byte depends on the map's event: for event 1 it is the number of entries, for events
// 2 and 3 it must be 255 or 254 and one entry follows. Other combinations change nothing and still
// answer Done.
Result applyRanking(WorldState& w, const FrameView& v) {
    const size_t p = v.pos;
    if (!v.has(p + 2)) return Result::Malformed;
    const int32_t r = v.at(p);
    const size_t n = v.at(p + 1);
    const int32_t ev = eventOfMap(w);
    auto entryAt = [&](size_t e) {
        const auto number = [&](size_t at) { return static_cast<int32_t>(v.le32(at)); };
        return RankingEntry{readFixedString(v.f, e, 10), number(e + 12), number(e + 16), number(e + 20)};
    };
    if (ev == 1 && n < 200) {
        w.rankingKind = 139;
        w.eventResultFlag = 0;
        w.eventOwnRank = r;
        w.eventResults.clear();
        // Only entries wholly inside the frame are read: a count of 5 with bytes for two gives
        // two.
        for (size_t i = 0; i < n && v.has(p + 2 + (i + 1) * kRankingEntry); ++i)
            w.eventResults.push_back(entryAt(p + 2 + i * kRankingEntry));
        data::countUp(w.rankingCount);
    } else if ((ev == 2 && n == 255) || (ev == 3 && n == 254)) {
        if (!v.has(p + 26)) return Result::Malformed;
        w.rankingKind = ev == 2 ? 151 : 155;
        w.eventResultFlag = r;
        w.eventOwnRank = 0;
        w.eventResults = {entryAt(p + 2)};
        data::countUp(w.rankingCount);
    }
    return Result::Done;
}

Result applyQuestList(WorldState& w, const FrameView& v) {
    const size_t p = v.pos;
    if (!v.has(p + 1)) return Result::Done;
    if (v.at(p) == 3) data::countUp(w.questListCount);
    w.questBytes.fill(0);
    const size_t n = std::min<size_t>(v.at(p), WorldState::kQuestBytes);
    size_t copied = 0;
    // Copying stops at the room in questBytes or at the frame's end, whichever comes first; states
    // that were not sent stay 0 from the fill.
    for (; copied < n && v.has(p + 2 + copied); ++copied) w.questBytes[copied] = v.at(p + 1 + copied);
    // Leading done quests, bounded by the quests the list holds.
    size_t done = 0;
    while (done < std::min(4 * n, kQuestLimit) && questState(w, done) == 2) ++done;
    // With the bytes AA 02 (hex) quests 0 to 4 are in state 2 and quest 5 is not, so both values
    // become 5, the index of the first quest not done.
    w.currentQuest = w.highestQuest = static_cast<int32_t>(done);
    w.questListReceived = 1;
    data::countUp(w.questListFrames);
    recomputeThirdQuest(w);
    return Result::Done;
}

// Level, experience and slot come from the frame, but life comes from the hero's state: the
// durability in slot 8 or the HUD value, as the flags choose. Once k is known to be 0 or 1, every
// path publishes its PetUpdate through finish.
Result applyPetInfo(WorldState& w, const FrameView& v) {
    const size_t p = v.pos;
    if (!v.has(p + 9)) return Result::Malformed;
    const size_t k = v.at(p);
    const uint8_t a = v.at(p + 1), c = v.at(p + 2), lvl = v.at(p + 3);
    const uint32_t xp = v.le32(p + 5);
    if (k > 1) return Result::Done;
    PetUpdate result;
    auto take = [&](PetState& pet, int32_t life) {
        pet.level = lvl;
        pet.life = static_cast<uint16_t>(life);
        pet.experience = xp;
        pet.slot = c;
    };
    auto finish = [&] {
        w.lastPetUpdate = result;
        data::countUp(w.petInfoCount);
        return Result::Done;
    };
    if (w.petLifeFromSlot) {
        result.firstPetBesideRaven = w.hasRaven() && k == 0;
        take(w.petInfo[k], slot8Durability(w));
        recomputePet(w, k);
        return finish();
    }
    // Slots from 12 up are the bag. When the condition fails the pet keeps its old level and life,
    // yet its derived values are recomputed, since they also follow the hero's command and
    // strength.
    if (w.petLifeFromHud && (c >= 12 || w.petHudBagOnly == 0)) take(w.petInfo[k], w.petHudLife);
    recomputePet(w, k);
    // Only 0, 254 and 255 go on to the cases below, which pass 254 on as 1 and 255 as 2.
    if (a != 0 && a != 254 && a != 255) return finish();
    if (k == 0 && c == 1 && w.hasRaven()) {
        result.firstPetBesideRaven = 1;
        result.firstPetAction = a == 254 ? 1 : a == 255 ? 2 : 0;
    }
    if (k == 1 && c == 8) {
        // Overrides the life the HUD branch may have stored. The derived values are worked out
        // again below because this can change the level.
        take(w.petInfo[1], slot8Durability(w));
        if (a >= 254) result.ravenAction = a - 253;
        recomputePet(w, 1);
        result.ravenRefreshed = 1;
    }
    return finish();
}

}  // namespace

void recomputePet(WorldState& w, size_t which) {
    PetState& pet = w.petInfo[which];
    const int64_t l = pet.level;
    const int32_t c = w.command, s = w.strength;
    // Worked out in 64 bits and narrowed when stored; level 1 gives 100 * 2 * 2 * 2 * 12 = 9600.
    pet.nextExperience = static_cast<uint32_t>(100 * (l + 1) * (l + 1) * (l + 1) * (l + 11));
    int64_t first = 0, second = 0;
    if (which == 0) {
        first = 15 * l + 180 + (c >> 3);
        second = (c >> 2) + 15 * l + 200;
    } else {
        // Command and strength are divided separately, so 15 and 15 add 1 + 1, not 3. Level 10,
        // command 80 and strength 100 give 68, and 102 for the second value.
        const int64_t f = c / 10 + s / 10 + 5 * l;
        first = f;
        second = f + f / 2;
    }
    pet.derived[0] = static_cast<uint16_t>(first);
    pet.derived[1] = static_cast<uint16_t>(second);
    pet.derived[2] = static_cast<uint16_t>((4 * l) / 5 + s / 50 + 20);
    pet.derived[3] = static_cast<uint16_t>(16 * l + 1000);
}

// Lengths are checked before anything is written, so Malformed leaves the state unchanged. Done
// also covers recognised frames that are ignored. mainHandler tries this group last, so NotMine
// from here leaves the frame unhandled.
Result applyEvents(WorldState& w, const FrameView& v) {
    const size_t p = v.pos;
    switch (v.head) {
        case 0x92:
            if (!v.has(p + 1)) return Result::Malformed;
            if (eventOfMap(w) != 0) {
                w.eventEntryState = v.at(p) + 1;
                data::countUp(w.eventEntryCount);
            }
            return Result::Done;
        case 0x93:
            return applyRanking(w, v);
        case 0x94: {
            if (!v.has(p + 3)) return Result::Malformed;
            // Taken as signed, so 0xFFFF is stored as -1 here, while frame 0x95 leaves the count
            // alone for that value.
            w.eventRegisteredCount = static_cast<int16_t>(v.le16(p + 1));
            w.dialogMode = v.at(p) + 1;
            // The code is an optional tail: without its six bytes the frame is still accepted and
            // the old code stays. Mode 1 is a first byte of 0.
            if (w.dialogMode == 1 && v.has(p + 9) && noneIsFFFF(v, p + 3)) setTicketCode(w, v, p + 3);
            if (w.dialogMode == 3) w.codeResultText.clear();
            data::countUp(w.codeEntrySerial);
            return Result::Done;
        }
        case 0x95:
            if (!v.has(p + 3)) return Result::Malformed;
            if (v.le16(p + 1) != 0xFFFF) w.eventRegisteredCount = v.le16(p + 1);
            return Result::Done;
        case 0x96:
            if (!v.has(p + 7)) return Result::Malformed;
            if (noneIsFFFF(v, p + 1)) setTicketCode(w, v, p + 1);
            return Result::Done;
        case 0x9B: {
            if (!v.has(p + 10)) return Result::Malformed;
            if (eventOfMap(w) != 2) return Result::Done;
            const uint8_t b = v.at(p);
            const uint16_t id = v.le16(p + 7);
            const uint8_t value = v.at(p + 9);
            // 0xFFFF is tested before the top bit is masked off; afterwards it would be 0x7FFF and
            // pass for an ordinary id.
            if ((b == 0 || b == 1 || b == 4) && id != 0xFFFF && value != 0 && value != 0xFF) {
                w.addDidavEntry({id & 0x7FFF, value});
                data::countUp(w.didavCount);
            }
            return Result::Done;
        }
        case 0x9D:
            if (!v.has(p + 1)) return Result::Malformed;
            w.eventTextByte = v.at(p);
            // The length check above keeps the subtraction from wrapping. A frame without text
            // clears the previous one.
            w.codeResultText =
                v.has(p + 2) ? readFixedString(v.f, p + 1, std::min(kEventTextMax, v.size() - p - 1)) : "";
            data::countUp(w.eventTextCount);
            return Result::Done;
        case 0x9F:
            if (!v.has(p + 2)) return Result::Malformed;
            if (v.at(p) < 4) w.eventBytes[v.at(p)] = v.at(p + 1);
            return Result::Done;
        case 0xA0:
            return applyQuestList(w, v);
        case 0xA1:
            if (!v.has(p + 2)) return Result::Malformed;
            questStateFrame(w, v.at(p), v.at(p + 1));
            return Result::Done;
        case 0xA2:
            if (!v.has(p + 3)) return Result::Malformed;
            // Unlike 0xA1, this frame changes the quest only when its middle byte is 0.
            if (v.at(p + 1) == 0) questStateFrame(w, v.at(p), v.at(p + 2));
            return Result::Done;
        case 0xA3: {
            if (!v.has(p + 4)) return Result::Malformed;
            const QuestReward reward{v.be16(p) & 0x7FFF, v.at(p + 2), v.at(p + 3)};
            // The top bit is ignored on both sides. While a granted extension owns the hero's
            // statistics, WorldState::apply puts the earlier levelUpPoints back after this frame;
            // the reward is still recorded.
            if (reward.id == (w.heroId & 0x7FFF) && (reward.kind == 200 || reward.kind == 202))
                w.levelUpPoints = data::satAdd(w.levelUpPoints, reward.value);
            w.addReward(reward);
            data::countUp(w.rewardCount);
            return Result::Done;
        }
        case 0xA7:
            if (!v.has(p + 4)) return Result::Malformed;
            if (!w.hasRaven()) return Result::Done;
            w.petCommandState = v.at(p + 1);
            w.petCommandTarget = v.be16(p + 2);
            data::countUp(w.petCommandCount);
            return Result::Done;
        case 0xA8: {
            if (!v.has(p + 6)) return Result::Malformed;
            const int32_t id = v.be16(p + 2);
            // An attack under the hero's own id counts only with the raven; those under other ids
            // are recorded either way.
            if (id == w.heroId && !w.hasRaven()) return Result::Done;
            w.addPetAttack({id, v.be16(p + 4), v.at(p + 1) + 5});
            return Result::Done;
        }
        case 0xA9:
            return applyPetInfo(w, v);
        case 0xF3: {
            // Without a sub code the frame cannot be assigned to this group, hence NotMine rather
            // than Malformed.
            if (!v.has(p + 1)) return Result::NotMine;
            switch (v.at(p)) {
                case 0x20:
                    if (!v.has(p + 2)) return Result::Malformed;
                    w.summonLife = v.at(p + 1);
                    return Result::Done;
                case 0x22:
                    if (!v.has(p + 5)) return Result::Malformed;
                    w.eventTimerKind = v.at(p + 1);
                    w.eventTimerValue = v.le16(p + 3);
                    return Result::Done;
                case 0x24:
                    if (!v.has(p + 27)) return Result::Malformed;
                    if (v.at(p + 1) >= 3) return Result::Done;
                    // The two halves differ: byte p + 12 is skipped before the first value, while
                    // the second value follows its name directly (15 + 10 = 25).
                    w.eventName1 = readFixedString(v.f, p + 2, 10);
                    w.eventNameValue1 = v.le16(p + 13);
                    w.eventName2 = readFixedString(v.f, p + 15, 10);
                    w.eventNameValue2 = v.le16(p + 25);
                    return Result::Done;
                default:
                    return Result::NotMine;
            }
        }
        default:
            return Result::NotMine;
    }
}

}  // namespace ovira::worldapply
