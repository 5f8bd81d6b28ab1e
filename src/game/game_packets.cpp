// Packet application: the head code (and sub code) of each received frame
// chooses its handler; the frames of extensions the server did not grant are
// only counted.
#include <algorithm>

#include "game/game.h"
#include "net/readers.h"

namespace ovira::client {

namespace {

// The byte k places after the head code, or -1 when the frame is shorter.
int byteAfterHead(const std::vector<uint8_t>& frame, size_t h, size_t k) {
    // With the head at offset 2 and k at 3, the frame needs at least 6 bytes and the result is its
    // byte 5. The -1 of a short frame matches no sub code and fails the tests for a value above
    // zero.
    return frame.size() > h + k ? frame[h + k] : -1;
}

}  // namespace

// Handlers that take h find their fields relative to the head code, so they do not depend on how
// long the frame's header is. Each frame is counted, including those that no case handles.
void Game::applyPacket(const RxPacket& packet) {
    ++statistics.packetsApplied;
    const std::vector<uint8_t>& f = packet.bytes;
    const size_t h = packet.headOffset();
    const int head = packet.headCode();
    const int sub = packet.subCode();

    switch (head) {
        case 0x07: stateBitsPacket(f, h); break;
        case 0x0D: noticePacket(f, h); break;
        case 0x16:
        case 0x9C: {
            // The two heads differ only in the reader used; both records end in the same notice. A
            // frame that its reader refuses shows nothing.
            proto::KillExperience record;
            const bool read =
                head == 0x16 ? proto::readKillExperience(f, record) : proto::readKillExperienceLong(f, record);
            if (read) killNotice(record);
            break;
        }
        case 0x14: viewLeftPacket(f, h); break;
        case 0x17: killPacket(f); break;
        case 0x18: actionPacket(f); break;
        case 0x19: skillHitPacket(f, h); break;
        case 0x1A: multiHitPacket(f, h); break;
        case 0x1B: stateEffectEndPacket(f, h); break;
        case 0x1C: warpPacket(f, h); break;
        case 0x1E: areaSkillPacket(f, h); break;
        case 0x20: groundItemsPacket(f, h); break;
        case 0x21: groundItemsGonePacket(f, h); break;
        case 0x22: pickupAnswerPacket(f, h); break;
        // The item-use answers only release the lock on using items.
        case 0x26:
            // Other sub codes leave the lock as it is.
            if (sub == 0xFD) itemUseLock = 0;
            break;
        case 0x29: itemUseLock = 0; break;
        case 0x2A:
            // A short frame gives -1 here, so it does not release the lock.
            if (byteAfterHead(f, h, 3) > 0) itemUseLock = 0;
            break;
        case 0x28: itemRemovedPacket(f, h); break;
        case 0x2C: fruitResultPacket(f, h); break;
        case 0x30:
            npcWindowPacket(f, h);
            break;
        case 0x31:
            mixAnswerPacket(f, h);
            break;
        case 0x36: case 0x37: case 0x38: case 0x39: case 0x3D: tradePacket(head, f, h); break;
        case 0x3F: shopPacket(f, h); break;
        case 0x40: partyInvitationFrame(f, h); break;
        case 0x42: case 0x43: case 0x44: partyPacket(head, f, h); break;
        case 0x46: tileAttributesPacket(f, h); break;
        case 0x48: levelUpPacket(f, h); break;
        case 0x50: case 0x51: case 0x52: case 0x53: case 0x54: case 0x56:
        case 0xE1: case 0xE5: case 0xE6: case 0xE9: case 0xEB:
            guildPacket(head, f, h);
            break;
        case 0x60: case 0x62: case 0x63: case 0xAA: case 0xAB: case 0xAC: pvpPacket(head, f, h); break;
        case 0x61: guildChallengeFrame(f, h); break;
        case 0x65: figureMarksPacket(f, h); break;
        case 0x83:
            if (sub >= 0x0A && sub <= 0x0D) vaultLockAnswer(f, h);
            break;
        case 0x86:
            chaosResultPacket(f, h);
            break;
        case 0x90: case 0x91: case 0x93: case 0x94: case 0x9A: case 0x9D: case 0xAF:
            eventPacket(head, f, h);
            break;
        case 0x99:
            serverSplitPacket(f, h);
            break;
        case 0x9B: mapStatePacket(f, h); break;
        case 0xB2:
            siegeAnswerPacket(f, h);
            break;
        case 0xBA:
            if (byteAfterHead(f, h, 3) == 0x28) castMarkerPacket(f, h);
            break;
        case 0xBC: jewelPacket(f, h); break;
        case 0xC0: case 0xC1: case 0xC2: case 0xC3: case 0xC4:
        case 0xC5: case 0xC6: case 0xC7: case 0xC8:
        case 0xCA: case 0xCB:
            messengerPacket(head, f);
            break;
        case 0xD0: slidePacket(f, h); break;
        case 0xD9: damagePacket(f, h); break;
        case 0xF3: f3Packet(f, h); break;
        case 0xF9: extensionPacket(packet, h); break;
        default: break;  // no head code, or one the game does not handle
    }
    // Runs after each frame, handled or not, so that it sees the state the handler has just left.
    vaultGoneCheck();
}

// Second level of the dispatch: the byte after the head chooses the case. A frame that ends at its
// head gives -1 and falls to the default.
void Game::f3Packet(const std::vector<uint8_t>& f, size_t h) {
    switch (byteAfterHead(f, h, 1)) {
        case 0x03: case 0x04: worldJoinedPacket(f, h); break;
        case 0x05:
            if (Actor* hero = heroActor()) levelUpFx(*hero);
            break;
        case 0x08: pkLinePacket(f); break;
        case 0x23: guildPairPacket(); break;
        case 0x30: {
            proto::KeyConfig config;
            if (proto::readKeyConfig(f, config)) applyKeyConfig(config);
            break;
        }
        case 0x40:
            // The last byte read is at h + 4, hence the minimum size of h + 5.
            if (f.size() >= h + 5) eventPopup(f[h + 2], f[h + 3], f[h + 4]);
            break;
        default: break;
    }
}

void Game::extensionPacket(const RxPacket& packet, size_t /*h*/) {
    const std::vector<uint8_t>& f = packet.bytes;
    const int sub = packet.subCode();
    // Stops a frame without a sub code before it could be used as an index into the counters of
    // refused frames.
    if (sub < 0) return;
    // Frames of an extension the server did not grant are counted, never
    // applied.
    auto granted = [&](Capability bit) {
        // The grant is tested before the record is read, so a refused frame is not even parsed.
        // The count is kept per sub code.
        if (hasCapability(session.world.capabilityFlags, bit)) return true;
        ++statistics.ungrantedExtFrames[sub];
        return false;
    };
    switch (sub) {
        case 0x23: itemObtainedPacket(f); break;
        // A list of extended items may be the partner's offer: the guard
        // looks at what the trade window now shows.
        case 0x24:
            if (session.world.windowKind == kWindowTrade) tradeItemsChanged();
            break;
        case 0x52:
            if (granted(Capability::MonsterSkill)) {
                proto::SkillUse record;
                if (proto::readSkillUse(f, record)) startMonsterSkill(record);
            }
            break;
        case 0x53:
            if (granted(Capability::KillExp64)) {
                proto::KillExperience record;
                // Ends in the same notice as heads 0x16 and 0x9C; only the record's layout
                // differs.
                if (proto::readExtKillExperience(f, record)) killNotice(record);
            }
            break;
        case 0x41:
            if (granted(Capability::Buffs64)) {
                proto::StunState stun;
                if (proto::readStun(f, stun)) statusPacket(stun.objectId, stun.value);
            }
            break;
        default: break;
    }
}

// Goes through queueBox like any other box, so a notice also needs a free place in the queue.
void Game::noticeBox(const std::string& line) { queueBox({kNoticeBox, {line}, -1}); }

// A box of kind 0 is not a question but a withdrawal: its value names the kind to withdraw, and
// withdrawnValue the one box meant, with -1 for any. So kind 0 with value 5 and withdrawnValue -1
// removes the first waiting box of kind 5. If none is waiting, the withdrawal itself is queued for
// the interface.
void Game::queueBox(PopupRequest box) {
    if (box.kind == 0) {
        // Withdrawing a question the interface has not taken yet: its box
        // simply never opens.
        const auto asked = std::find_if(
            worldLife.popupQueue.begin(), worldLife.popupQueue.end(), [&box](const PopupRequest& r) {
                return r.kind == box.value && (box.withdrawnValue == -1 || r.value == box.withdrawnValue);
            });
        // The test for a value above zero keeps a withdrawal from matching another withdrawal,
        // whose kind is 0. Only the first match is erased.
        if (box.value > 0 && asked != worldLife.popupQueue.end()) {
            worldLife.popupQueue.erase(asked);
            return;
        }
    }
    // Tested after the withdrawal, so taking back a waiting box works, and frees a place, even
    // when the queue is full.
    if (worldLife.popupQueue.size() >= kPopupQueueMax) {
        // No room: the question is refused, never left without an answer.
        modalAnswer(box.kind, false, box.value, box.name);
        return;
    }
    // The box is moved only here, once nothing more has to be read from it.
    worldLife.popupQueue.push_back(std::move(box));
}

}  // namespace ovira::client
