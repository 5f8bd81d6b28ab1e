// WorldState::apply: routing of every game-server frame to its handler, the
// per-head counts, the malformed-frame counter, the values that granted
// extension frames own, and the chat, whisper and notice messages.
#include <algorithm>
#include <map>
#include <utility>

#include "data/saturate.h"
#include "data/text.h"
#include "net/readers_world.h"
#include "net/pacote.h"
#include "net/session_config.h"
#include "net/world_apply.h"

namespace ovira {
namespace {

using worldapply::FrameView;
using worldapply::Result;

// Capability bits whose extension frames own a group of values: a classic
// frame must not overwrite them.
constexpr Capability kOwnsInventory = Capability::WideItem;
constexpr Capability kOwnsMoney = Capability::WideZen;
constexpr Capability kOwnsVitals = Capability::WideStats;
constexpr Capability kOwnsExperience = Capability::WideExp;
constexpr Capability kOwnsMap = Capability::WideMap;

// The values of the owned groups, taken before a classic frame and put back
// after it.
struct OwnedValues {
    std::map<int32_t, Item> inventory;
    int64_t money = 0;
    int64_t vitals[6] = {};
    int32_t stats[6] = {};
    int64_t experience = 0, nextExperience = 0, level = 0;
    int32_t map = 0;

    void take(const WorldState& w, uint32_t flags) {
        if (hasCapability(flags, kOwnsInventory)) inventory = w.inventory;
        if (hasCapability(flags, kOwnsMoney)) money = w.money;
        if (hasCapability(flags, kOwnsVitals)) {
            const int64_t v[6] = {w.life, w.maxLife, w.mana, w.maxMana, w.ag, w.maxAg};
            std::copy(v, v + 6, vitals);
            const int32_t s[6] = {w.strength, w.agility, w.vitality, w.energy, w.command, w.levelUpPoints};
            std::copy(s, s + 6, stats);
        }
        if (hasCapability(flags, kOwnsExperience)) {
            experience = w.experience;
            nextExperience = w.nextExperience;
            level = w.level;
        }
        if (hasCapability(flags, kOwnsMap)) map = w.map;
    }

    void restore(WorldState& w, uint32_t flags) {
        if (hasCapability(flags, kOwnsInventory)) w.inventory = std::move(inventory);
        if (hasCapability(flags, kOwnsMoney)) w.money = money;
        if (hasCapability(flags, kOwnsVitals)) {
            w.life = vitals[0];
            w.maxLife = vitals[1];
            w.mana = vitals[2];
            w.maxMana = vitals[3];
            w.ag = vitals[4];
            w.maxAg = vitals[5];
            w.strength = stats[0];
            w.agility = stats[1];
            w.vitality = stats[2];
            w.energy = stats[3];
            w.command = stats[4];
            w.levelUpPoints = stats[5];
        }
        if (hasCapability(flags, kOwnsExperience)) {
            w.experience = experience;
            w.nextExperience = nextExperience;
            w.level = level;
        }
        if (hasCapability(flags, kOwnsMap)) w.map = map;
    }
};

// A frame's trailing text; it ends at its first zero byte, which senders
// (this client among them) put after the text.
std::string textFrom(const std::vector<uint8_t>& f, size_t from) {
    if (from >= f.size()) return {};
    const auto begin = f.begin() + static_cast<std::ptrdiff_t>(from);
    return fromWireText(std::string(begin, std::find(begin, f.end(), uint8_t{0})));
}

// Chat, whisper, numbered message and notice (00 02 0C 0D).
Result applyMessage(WorldState& w, const FrameView& v) {
    ServerMessage m;
    switch (v.head) {
        case 0x00:
            if (!v.has(v.pos + 10)) return Result::Malformed;
            m.kind = ServerMessage::Chat;
            m.name = readFixedString(v.f, v.pos, 10);
            m.text = textFrom(v.f, v.pos + 10);
            break;
        case 0x02:
            if (v.c2 || !v.has(13)) return Result::Malformed;
            m.kind = ServerMessage::Whisper;
            m.name = readFixedString(v.f, 3, 10);
            m.text = textFrom(v.f, 13);
            break;
        case 0x0C:
            if (!v.has(v.pos + 1)) return Result::Malformed;
            m.kind = ServerMessage::Numbered;
            m.value = v.at(v.pos);
            break;
        case 0x0D: {
            proto::Notice notice;
            if (!proto::readNotice(v.f, notice)) return Result::Malformed;
            if (notice.type > 3) return Result::Done;  // not a chat notice: left to the game
            m.kind = notice.type == 0 ? ServerMessage::NoticePlain : ServerMessage::Notice;
            m.text = fromWireText(notice.text);
            m.value = notice.type;
            break;
        }
        default:
            return Result::NotMine;
    }
    if (w.chatRecords.size() >= WorldState::kChatRecordsKept) w.chatRecords.erase(w.chatRecords.begin());
    w.chatRecords.push_back(m);
    ++w.chatRecordCount;
    w.messages.push_back(std::move(m));
    return Result::Done;
}

Result mainHandler(WorldState& w, const FrameView& v) {
    data::countUp(w.framesByHead[v.head]);
    switch (v.head) {
        case 0x00: case 0x02: case 0x0C: case 0x0D:
            return applyMessage(w, v);
        case 0x46: case 0x90: case 0x91: case 0x9A:
            return Result::Done;
        case 0xAF:
            // Only its first form is the world state's; nothing of it is kept.
            return v.has(v.pos + 1) && v.at(v.pos) == 1 ? Result::Done : Result::NotMine;
        case 0xB2: case 0xB3: case 0xB4: case 0xB5: case 0xB6: case 0xB7: case 0xB8: case 0xB9: case 0xBB:
            return w.hooks.siegeFrame && w.hooks.siegeFrame(w, v.f) ? Result::Done : Result::NotMine;
        default:
            break;
    }
    for (auto group : {worldapply::applyView, worldapply::applyItems, worldapply::applyHero, worldapply::applyGuilds,
                       worldapply::applyEvents}) {
        const Result r = group(w, v);
        if (r != Result::NotMine) return r;
    }
    return Result::NotMine;
}

bool finish(WorldState& w, Result r) {
    if (r == Result::Malformed) data::countUp(w.malformedFrames);
    return r != Result::NotMine;
}

}  // namespace

bool WorldState::apply(const std::vector<uint8_t>& frame) {
    bool handled = false;
    const size_t h = proto::frameHeaderSize(frame);
    if (h != 0) {
        const FrameView view{frame, h, h + 1, frame[h], h == 3};
        if (view.head == 0xF9) {
            data::countUp(framesByHead[0xF9]);
            handled = finish(*this, worldapply::applyExtension(*this, frame));
        } else if (capabilityFlags == 0) {
            handled = finish(*this, mainHandler(*this, view));
        } else {
            // Copying the inventory costs an allocation per item: only the
            // frames that may change it have it kept aside.
            uint32_t owned = capabilityFlags;
            if (!worldapply::mayChangeInventory(view)) owned &= ~static_cast<uint32_t>(kOwnsInventory);
            OwnedValues kept;
            kept.take(*this, owned);
            handled = finish(*this, mainHandler(*this, view));
            kept.restore(*this, owned);
        }
    }
    if (hooks.afterFrame) hooks.afterFrame(*this);
    return handled;
}

}  // namespace ovira
