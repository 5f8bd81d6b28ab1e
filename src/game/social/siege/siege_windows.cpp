// The castle-siege windows' records, buttons and click rules.
#include "game/social/siege/siege_windows.h"

#include <algorithm>

#include "net/requests.h"

namespace ovira::siegewin {

namespace {

// Turns openings, closings and clicks of the siege windows into changes of small records and into
// request frames. The caller passes in a record and the siege data; the functions here change that
// record and hand back frames, text ids or a close flag, and send nothing themselves. An open
// function must fill the record first, because the click functions return empty-handed while it is
// marked closed. Rectangles, label ids and enable tests depend only on their arguments, so drawing
// code and click code can share them.
constexpr uint8_t kMasterRank = 0x80;
constexpr int32_t kMarkItem = 469;
constexpr int32_t kMarkLevel = 3;
// Both ends are inclusive, giving 64 cells: slot 12 is cell 0 and slot 75 is cell 63.
constexpr int32_t kFirstBagSlot = 12;
constexpr int32_t kLastBagSlot = 75;
constexpr int64_t kAttackLevel = 200;

bool within(int32_t v, int32_t low, int32_t high) { return low <= v && v <= high; }

}  // namespace


// ---- opening and closing

void catapultOpen(CatapultRecord& record, int32_t weaponId, int32_t weaponKind) {
    // The mode doubles as the open flag, so a kind of 0 leaves the window closed to catapultClick.
    record.mode = weaponKind;
    record.weaponId = weaponId;
    record.selected = 0;
}

void leverOpen(LeverRecord& record, const siege::State& state, uint32_t gateIndex) {
    record.open = 1;
    record.gateIndex = gateIndex;
    const auto it = state.gateStates.find(gateIndex);
    // A gate with no entry in the state counts as closed.
    record.gateOpen = it == state.gateStates.end() ? 0 : it->second;
}

Frames leverClose(LeverRecord& record) {
    // A second close yields no frame, so one opening sends at most one window-close.
    if (!record.open) return {};
    record.open = 0;
    return {proto::buildWindowClose().bytes};
}

Frames guardOpen(RegistrationRecord& record) {
    record.open = 1;
    record.tab = 0;
    // Each opening shows the lists from their first entry: a page kept from
    // before may lie past the end of the list the server sends now.
    record.registrationScroll = 0;
    record.finalScroll = 0;
    // Opening again without a guardClose in between sends no second request; guardClose clears the
    // flag so that the next opening asks afresh.
    if (record.requested) return {};
    record.requested = 1;
    return {proto::buildSiegeRegistrationRequest().bytes};
}

Frames guardClose(RegistrationRecord& record) {
    if (!record.open) return {};
    record.open = 0;
    record.requested = 0;
    record.tab = 0;
    return {proto::buildWindowClose().bytes};
}

Frames feeClose(FeeRecord& record) {
    if (!record.open) return {};
    record.open = 0;
    return {proto::buildWindowClose().bytes};
}

// ---- rectangles

Rect targetRect(int32_t mode, int32_t i) {
    // Mode 1 places its buttons at x 470, 528 and 586; mode 2 places wider ones at 470 and 565.
    return mode == 1 ? Rect{470 + 58 * i, 140, 32, 32} : Rect{470 + 95 * i, 140, 54, 42};
}
Rect areaRect() { return {500, 200, 90, 64}; }
Rect fireRect() { return {470, 330, 150, 48}; }
Rect closeRect() { return {470, 395, 24, 24}; }
Rect leverRect() { return {470, 325, 213, 64}; }
Rect tabRect(int32_t i) { return {465 + 54 * i, 91, 54, 16}; }
Rect registerRect(int32_t castleState) { return {520, castleState == 3 ? 199 : 115, 70, 20}; }
Rect giveUpRect() { return {520, 367, 70, 20}; }
Rect guardListRect() { return {465, 120, 160, 16 * kGuardListRows}; }
Rect enterRect(uint32_t feeMode, bool zoneOpen) {
    // Mode 3 is tested first, since its owner controls fill the upper part. For the rest, the
    // button sits at 95 for a visitor while the zone is open and at 105 otherwise.
    return {520, feeMode == 3 ? 329 : feeVisitor(feeMode) && zoneOpen ? 95 : 105, 70, 20};
}
Rect feeSetRect() { return {520, 228, 70, 20}; }
Rect feeUpRect() { return {570, 183, 16, 16}; }
Rect feeDownRect() { return {570, 203, 16, 16}; }
Rect feeCloseRect() { return {475, 395, 24, 24}; }

// ---- tests and labels

int32_t targetCount(int32_t mode) { return mode == 1 ? 3 : mode == 2 ? 2 : 0; }
int32_t catapultTitle(int32_t mode) { return mode == 2 ? 1401 : 1400; }
int32_t targetText(int32_t mode, int32_t i) { return (mode == 2 ? 1406 : 1402) + i; }
int32_t leverStateText(const LeverRecord& record) { return record.gateOpen ? 1638 : 1637; }
int32_t leverButtonText(const LeverRecord& record) { return record.gateOpen ? 1002 : 1479; }

bool modeActive(int32_t castleState, bool registered) { return registered && castleState >= 1 && castleState <= 3; }

bool mayRegister(int32_t castleState, bool registered, uint8_t guildRank, const std::string& guildName,
                 const std::string& allianceName, const std::string& ownerGuild, uint32_t marks) {
    // The owner's name is tested against the guild's own name and against
    // its alliance's, which carries the name of the alliance's leading
    // guild: the owner and its allies defend and do not announce. Without
    // an owner every master may announce; an empty alliance name is no
    // alliance, not a match.
    const bool defends = !ownerGuild.empty() && (guildName == ownerGuild || allianceName == ownerGuild);
    if (castleState == 1) return guildRank == kMasterRank && !registered && !defends;
    if (castleState == 3) return registered && marks != 0;
    return false;
}

namespace {
// Only the low four bits of the level are compared, so a level value of 0x13 still matches 3.
bool isMark(const Item& item) { return item.index == kMarkItem && (item.level & 0x0F) == kMarkLevel; }
}  // namespace

uint32_t countMarks(const std::map<int32_t, Item>& inventory) {
    uint32_t total = 0;
    // The map is ordered by slot, so the walk starts at the first bag slot present and stops past
    // the last one; items outside that range never count.
    for (auto it = inventory.lower_bound(kFirstBagSlot); it != inventory.end() && it->first <= kLastBagSlot; ++it) {
        // A mark item's durability is its number of marks. A negative one is raised to 0 first, as
        // the cast would otherwise turn it into a huge count.
        if (isMark(it->second)) total += static_cast<uint32_t>(std::max(it->second.durability, 0));
    }
    return total;
}

int32_t markCell(const std::map<int32_t, Item>& inventory) {
    for (auto it = inventory.lower_bound(kFirstBagSlot); it != inventory.end() && it->first <= kLastBagSlot; ++it) {
        // The lowest matching slot wins and is returned as a bag cell, not as a map key: slot 20
        // gives 8.
        if (isMark(it->second)) return it->first - kFirstBagSlot;
    }
    return -1;
}

bool feeShort(int64_t zen, int64_t fee) { return zen < fee; }

// Only the owning guild (3) and the second kind of viewer (2) pass free of
// the entry rule; a mode the server adds later must not let a visitor in.
bool feeVisitor(uint32_t feeMode) { return feeMode != 2 && feeMode != 3; }

int32_t stateText(int32_t castleState) {
    switch (castleState) {
        case 2: return 1548;
        case 4: return 1440;
        case 5: return 1540;
        case 6: return 1541;
        case 7: return 1542;
        case 8: return 1442;
        case 9: return 1544;
        default: return 1535;
    }
}

// States 1 to 9 map to 1536 to 1544; anything else gets the base text.
int32_t stageText(int32_t castleState) { return castleState >= 1 && castleState <= 9 ? 1535 + castleState : 1535; }

int32_t registerText(int32_t flag, int32_t castleState) {
    if (flag == 0) return 1448;
    if (flag != 1) return 1449;
    return castleState == 1 ? 1435 : 1439;
}

// ---- clicks

Frames catapultClick(CatapultRecord& record, int32_t px, int32_t py) {
    if (record.mode == 0) return {};
    const int32_t count = targetCount(record.mode);
    // These bounds repeat targetRect: 140 + 32 = 172 and 140 + 42 = 182. Change both together.
    const int32_t bottom = record.mode == 1 ? 172 : 182;
    for (int32_t i = 0; i < count; ++i) {
        const Rect r = targetRect(record.mode, i);
        if (r.x <= px && px < r.x + r.w && 139 < py && py < bottom) {
            record.selected = i + 1;
            return {};
        }
    }
    if (within(px, 500, 589) && within(py, 200, 263)) {
        // The area target follows the last button, so it is 4 in mode 1 and 3 in mode 2.
        record.selected = count + 1;
        return {};
    }
    if (px < 470) return {};
    if (record.selected != 0 && px < 620 && within(py, 330, 377)) {
        const auto id = static_cast<uint32_t>(record.weaponId);
        // The frames are built before the record is reset, because the reset wipes the weapon id
        // and the selection.
        Frames out{proto::buildSiegeWeaponFire(static_cast<uint16_t>(id), static_cast<uint8_t>(record.selected)).bytes,
                   proto::buildWindowClose().bytes};
        record = CatapultRecord{};
        return out;
    }
    if (px < 494 && within(py, 395, 418)) {
        record = CatapultRecord{};
        return {proto::buildWindowClose().bytes};
    }
    return {};
}

Frames leverClick(LeverRecord& record, int32_t px, int32_t py) {
    if (!record.open) return {};
    if (within(px, 470, 682) && within(py, 325, 388)) {
        // Asks for the opposite of the gate state noted at opening. The lever frame goes ahead of
        // the window-close that leverClose adds.
        Frames out{proto::buildSiegeGateLever(!record.gateOpen, static_cast<uint16_t>(record.gateIndex)).bytes};
        for (std::vector<uint8_t>& f : leverClose(record)) out.push_back(std::move(f));
        return out;
    }
    if (within(px, 470, 493) && within(py, 395, 418)) return leverClose(record);
    return {};
}

Frames selectTab(RegistrationRecord& record, int32_t i, int32_t castleState) {
    // A click on the tab already shown is ignored, so it does not request the list again.
    if (i < 0 || i > 2 || i == record.tab) return {};
    record.tab = i;
    if (i != 2) return {};
    if (castleState == 1 || castleState == 3) return {proto::buildSiegeRegisteredGuilds().bytes};
    if (castleState == 5 || castleState == 6) return {proto::buildSiegeFinalGuilds().bytes};
    return {};
}

ClickResult registerClick(int32_t castleState, uint8_t guildRank, bool registered, int64_t heroLevel,
                          int32_t cell) {
    ClickResult r;
    if (castleState == 1) {
        if (guildRank != kMasterRank || registered) return r;
        // Level 200 itself passes; 199 gets the popup and no frame.
        if (heroLevel < kAttackLevel) r.texts = {1429, 1430};
        else r.frames.push_back(proto::buildSiegeRegister().bytes);
    } else if (castleState == 3 && cell >= 0) {
        r.frames.push_back(proto::buildSiegeMark(static_cast<uint8_t>(cell)).bytes);
    }
    return r;
}

void scrollList(RegistrationRecord& record, int32_t castleState, int32_t count, int32_t step, bool up) {
    int32_t& offset = castleState >= 5 ? record.finalScroll : record.registrationScroll;
    offset += up ? -step : step;
    // The last page stays full: with 23 rows and a step of 10, paging down goes 0, 10, 13. The
    // inner max keeps the upper bound from falling below 0 for short lists, which std::clamp
    // requires.
    offset = std::clamp(offset, 0, std::max(count - step, 0));
}

ClickResult feeClick(FeeRecord& record, const siege::State& state, int64_t zen, int32_t px, int32_t py) {
    ClickResult r;
    if (!record.open) return r;
    const uint32_t mode = state.feeMode;
    const bool zoneOpen = state.zoneOpen != 0;
    // Only mode 3 has the zone switch, the set button and the arrows; clicks that miss them go on
    // to the enter and close tests below.
    if (mode == 3) {
        if (470 <= px && px < 620 && within(py, 115, 138)) {
            r.frames.push_back(proto::buildSiegeHuntZoneOpen(!zoneOpen).bytes);
            return r;
        }
        if (feeSetRect().contains(px, py)) {
            r.frames.push_back(proto::buildSiegeHuntFee(static_cast<uint32_t>(record.fee)).bytes);
            return r;
        }
        if (feeUpRect().contains(px, py)) {
            // The step is cut at the maximum: 950 plus 100 under a maximum of 1000 gives 1000.
            // Only the record changes until the set button sends the fee.
            record.fee = std::min<int64_t>(state.maximumFee, record.fee + state.feeStep);
            return r;
        }
        if (feeDownRect().contains(px, py)) {
            record.fee = std::max<int64_t>(0, record.fee - state.feeStep);
            return r;
        }
    }
    if (enterRect(mode, zoneOpen).contains(px, py)) {
        // Modes 2 and 3 skip both the zone test and the zen test.
        if (!feeVisitor(mode) || (zoneOpen && zen > static_cast<int64_t>(state.entryFee))) {
            r.frames.push_back(proto::buildSiegeHuntEntry(state.entryFee).bytes);
            r.frames.push_back(proto::buildWindowClose().bytes);
            record.open = 0;
            r.close = true;
        } else if (zoneOpen) {
            r.texts = {1627, 1628};
        } else {
            // A closed zone shows the first text alone; the second is added only when the zone is
            // open and the zen test failed.
            r.texts = {1627};
        }
        return r;
    }
    if (feeCloseRect().contains(px, py)) {
        r.frames = feeClose(record);
        r.close = true;
    }
    return r;
}

}  // namespace ovira::siegewin

namespace ovira::client {

void openWindowRecord(siegewin::FeeRecord& record, const siege::State& state) {
    record.open = 1;
    // The arrows edit this copy, so every opening drops an edit that was not sent.
    record.fee = state.entryFee;
}

}  // namespace ovira::client
