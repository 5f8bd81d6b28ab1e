/*
 * Reads two server lists made of a fixed head followed by fixed-size records. The count byte says
 * how many records to expect, but reading stops at the first one that does not fit whole in the
 * frame, so a short frame gives a shorter list and still returns true.
 */
#include "net/guild_lists.h"

#include <algorithm>

namespace ovira::proto {
namespace {

// A name field up to its first zero byte.
std::string zeroEnded(const std::vector<uint8_t>& frame, size_t at, size_t size) {
    // The caller must have checked that the whole field lies inside the frame. Without a zero byte
    // the text takes all size bytes.
    const auto begin = frame.begin() + static_cast<std::ptrdiff_t>(at);
    const auto end = std::find(begin, begin + static_cast<std::ptrdiff_t>(size), uint8_t{0});
    return std::string(begin, end);
}

constexpr size_t kMemberFirst = 24;
// Ten name bytes, then number, server and status.
constexpr size_t kMemberSize = 13;
constexpr size_t kUnionFirst = 8;
// One count byte, 32 mark bytes and 8 name bytes.
constexpr size_t kUnionSize = 41;

}  // namespace

bool readGuildList(const std::vector<uint8_t>& frame, GuildList& out) {
    if (frame.size() < kMemberFirst) return false;
    // Reset only after the size check, so a refused frame leaves out untouched.
    out = {};
    // Kept as sent, so it can exceed members.size(): a 50-byte frame with count 5 holds two
    // members.
    out.count = frame[5];
    // A score with its top bit set is no score.
    if ((frame[11] & 0x80) == 0)
        out.score = static_cast<int32_t>(frame[8] | frame[9] << 8 | frame[10] << 16 | uint32_t{frame[11]} << 24);
    out.hostileGuild = zeroEnded(frame, 13, 8);
    for (int32_t i = 0; i < out.count; ++i) {
        const size_t at = kMemberFirst + static_cast<size_t>(i) * kMemberSize;
        if (at + kMemberSize > frame.size()) break;
        GuildMember m;
        m.name = zeroEnded(frame, at, 10);
        m.number = frame[at + 10];
        const uint8_t server = frame[at + 11];
        // 0x83 gives server 3, while 0x03 gives 255.
        m.server = (server & 0x80) ? static_cast<uint8_t>(server & 0x7F) : uint8_t{255};
        m.status = frame[at + 12];
        out.members.push_back(std::move(m));
    }
    return true;
}

bool readUnionList(const std::vector<uint8_t>& frame, std::vector<UnionEntry>& out) {
    if (frame.size() < 6 || frame[5] != 1) return false;
    const size_t count = frame[4];
    for (size_t i = 0; i < count; ++i) {
        const size_t at = kUnionFirst + i * kUnionSize;
        if (at + kUnionSize > frame.size()) break;
        UnionEntry e;
        e.memberCount = frame[at];
        for (size_t b = 0; b < 32; ++b) {
            // Each byte packs two colour indexes, high half first: 0x3A gives 3, then 10.
            e.mark[b * 2] = frame[at + 1 + b] >> 4;
            e.mark[b * 2 + 1] = frame[at + 1 + b] & 0x0F;
        }
        e.name = zeroEnded(frame, at + 33, 8);
        out.push_back(std::move(e));
    }
    return true;
}

}  // namespace ovira::proto
