// Character list, connect-server hello and master-tree frames.
#include "net/server_frames.h"

#include <algorithm>

#include "net/frame_cursor.h"
#include "net/pacote.h"

namespace ovira::proto {
namespace {

// Smallest character entry: slot, name (10), one unread byte, level (2), code.
constexpr size_t kMinCharacterEntry = 15;
// The 26 bytes readMasterTree takes before the name (4 + 4 * 1 + 4 + 4 + 2 * 1 + 4 + 4), plus the
// name's length byte.
constexpr size_t kMasterNodeFixed = 27;

// The length test must stay first, since it guards the indexing after it. The big-endian size in
// bytes 1 and 2 must equal the received length, so a cut or padded frame is refused; minimum is
// only a lower bound.
bool isMasterFrame(const Frame& f, uint8_t sub, size_t minimum) {
    return f.size() >= 5 && f[0] == 0xC2 && f[3] == 0xF9 && f[4] == sub &&
           readU16be(f.data() + 1) == f.size() && f.size() >= minimum;
}

}  // namespace

bool isConnectServerHello(const Frame& frame) {
    return frame.size() == 4 && frame[0] == 0xC1 && frame[1] == 0x04 && frame[2] == 0x00 && frame[3] == 0x01;
}

bool readCharacterList(const Frame& frame, CharacterList& out) {
    if (frame.size() < 7 || frame[0] != 0xC1 || frame[2] != 0xF3 || frame[3] != 0x00) return false;
    // Cleared only once the head matches: another kind of frame leaves out as it was.
    out.entries.clear();
    out.classLimit = frame[4];
    out.secondByte = frame[5];
    const size_t count = frame[6];
    // An empty list is a valid answer, and returning here keeps the division below from dividing
    // by zero.
    if (count == 0) return true;
    // The entry size is not sent but derived from the frame length: 2 entries in 75 bytes give (75
    // - 7) / 2 = 34, of which 34 - 15 = 19 are appearance bytes. A remainder stays unread at the
    // end.
    const size_t entrySize = (frame.size() - 7) / count;
    // Also keeps the appearance length below from wrapping under zero.
    if (entrySize < kMinCharacterEntry) return false;
    out.entries.reserve(count);
    for (size_t i = 0; i < count; ++i) {
        const size_t at = 7 + i * entrySize;
        FrameCursor c(frame, at);
        CharacterEntry e;
        e.slot = c.u8();
        e.name = c.text(10);
        c.skip(1);
        e.level = c.u16();
        e.code = c.u8();
        e.appearance = c.bytes(entrySize - kMinCharacterEntry);
        if (!c.ok()) return false;  // cannot happen: count * entrySize fits the frame
        out.entries.push_back(std::move(e));
    }
    return true;
}

bool readMasterLevel(const Frame& frame, MasterLevel& out) {
    if (!isMasterFrame(frame, 0x38, kMasterLevelFrameSize)) return false;
    FrameCursor c(frame, 5);
    MasterLevel m;
    m.level = c.u32();
    for (auto& v : m.values) v = c.u64();
    m.points = c.u32();
    m.levelLimit = c.u32();
    m.shownLevel = c.u32();
    m.flags = c.u8();
    if (!c.ok()) return false;
    // Copied only after the reads succeeded, so a refused frame leaves the caller's record
    // untouched.
    out = m;
    return true;
}

bool readMasterPointResult(const Frame& frame, MasterPointResult& out) {
    // 15 is the 5 header bytes plus 1 + 4 + 1 + 4.
    if (!isMasterFrame(frame, 0x3B, 15)) return false;
    FrameCursor c(frame, 5);
    MasterPointResult r;
    r.result = c.u8();
    r.node = c.u32();
    r.extra = c.u8();
    r.points = c.u32();
    if (!c.ok()) return false;
    out = r;
    return true;
}

bool readMasterTree(const Frame& frame, uint8_t& listKey, std::vector<MasterNode>& nodes) {
    nodes.clear();
    if (!isMasterFrame(frame, 0x39, 8)) return false;
    FrameCursor c(frame, 5);
    listKey = c.u8();
    const size_t count = c.u16();
    for (size_t i = 0; i < count; ++i) {
        // The count is only the sender's claim, so each node's fixed part is measured before it is
        // read, and the name again once its length is known.
        if (!c.has(kMasterNodeFixed)) return false;
        MasterNode n;
        n.number = c.u32();
        n.tree = c.u8();
        n.position = c.u8();
        n.firstCost = c.u8();
        n.maxLevel = c.u8();
        n.requiredNode = c.u32();
        n.currentLevel = c.u32();
        n.effectByte1 = c.u8();
        n.effectByte2 = c.u8();
        n.effectValue1 = c.u32();
        n.effectValue2 = c.u32();
        const size_t nameLength = c.u8();
        if (!c.has(nameLength)) return false;
        const std::vector<uint8_t> name = c.bytes(nameLength);
        n.name.assign(name.begin(), name.end());
        nodes.push_back(std::move(n));
    }
    return c.ok();
}

std::vector<uint8_t> writeMasterLevel(const MasterLevel& level) {
    std::vector<uint8_t> f = beginExtFrame(0x38);
    putU32(f, level.level);
    for (uint64_t v : level.values) putU64(f, v);
    putU32(f, level.points);
    putU32(f, level.levelLimit);
    putU32(f, level.shownLevel);
    f.push_back(level.flags);
    // Fills the frame to kMasterLevelFrameSize: 5 + 4 + 3 * 8 + 3 * 4 + 1 = 46, plus these 4.
    // readMasterLevel does not read them but refuses a frame without them.
    putU32(f, 0);
    return finishC2Frame(std::move(f));
}

std::vector<uint8_t> writeMasterTree(uint8_t listKey, const std::vector<MasterNode>& nodes) {
    std::vector<uint8_t> f = beginExtFrame(0x39);
    f.push_back(listKey);
    // With both caps the largest tree is 8 + 600 * (27 + 63) = 54008 bytes, which the 16-bit frame
    // size can still hold.
    const size_t count = std::min(nodes.size(), kMasterTreeMaxNodes);
    putU16(f, static_cast<uint16_t>(count));
    for (size_t i = 0; i < count; ++i) {
        const MasterNode& n = nodes[i];
        putU32(f, n.number);
        f.push_back(n.tree);
        f.push_back(n.position);
        f.push_back(n.firstCost);
        f.push_back(n.maxLevel);
        putU32(f, n.requiredNode);
        putU32(f, n.currentLevel);
        f.push_back(n.effectByte1);
        f.push_back(n.effectByte2);
        putU32(f, n.effectValue1);
        putU32(f, n.effectValue2);
        // The cap counts bytes, not characters, and keeps the length within its one byte.
        const size_t nameLength = std::min(n.name.size(), kMasterNameMax);
        f.push_back(static_cast<uint8_t>(nameLength));
        f.insert(f.end(), n.name.begin(), n.name.begin() + static_cast<std::ptrdiff_t>(nameLength));
    }
    return finishC2Frame(std::move(f));
}

}  // namespace ovira::proto
