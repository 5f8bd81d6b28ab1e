// Readers of the connection-level frames and of the extended item form.
#include "net/readers.h"

#include <algorithm>
#include <limits>
#include <string_view>

#include "data/text.h"
#include "net/frame_cursor.h"
#include "net/pacote.h"

namespace ovira::proto {
namespace {

// The size test comes first so that the indexing stays inside the frame. The length byte of a C1
// frame is not compared with the real size; readers rely on frame.size() instead.
bool isC1(const Frame& f, uint8_t head, uint8_t sub) {
    return f.size() >= 4 && f[0] == 0xC1 && f[2] == head && f[3] == sub;
}

// The length of a C2 frame takes two bytes, so head and sub sit one byte later than in C1.
bool isC2(const Frame& f, uint8_t head, uint8_t sub) {
    return f.size() >= 5 && f[0] == 0xC2 && f[3] == head && f[4] == sub;
}

// The declared length is big-endian and counts the header too: C2 00 1F must be a frame of 31
// bytes.
bool declaredLengthMatches(const Frame& f) {
    return f.size() >= 3 && readU16be(f.data() + 1) == f.size();
}

int16_t clampToInt16(uint16_t v) {
    // The record keeps level and option in 16 signed bits; a wider wire value
    // is held at the largest level rather than wrapping to a negative one.
    return static_cast<int16_t>(std::min<uint16_t>(v, std::numeric_limits<int16_t>::max()));
}

}  // namespace

// Success also means at least five bytes, so the extension readers can start their payload at
// offset 5.
bool isExtFrame(const Frame& frame, uint8_t sub) {
    return isC2(frame, 0xF9, sub) && declaredLengthMatches(frame);
}

// The 24 bytes are index 4, level 2, option 2, flags 1, three skipped, then excellent, set and
// durability at 4 each. A caller cannot tell an empty slot from a form that did not fit, so list
// readers check the size beforehand.
Item readExtendedItem(const Frame& frame, size_t offset) {
    Item item;
    FrameCursor c(frame);
    if (!c.seek(offset).has(kExtendedItemSize)) return item;
    const uint32_t index = c.u32();
    if (index == 0xFFFFFFFFu) return item;
    // An index from 80000000 to FFFFFFFE would turn negative in the signed field; it is held at
    // 7FFFFFFF.
    item.index = static_cast<int32_t>(std::min<uint32_t>(index, 0x7FFFFFFFu));
    item.level = clampToInt16(c.u16());
    item.option = clampToInt16(c.u16());
    const uint8_t flags = c.u8();
    item.skill = flags & 1;
    item.luck = (flags >> 1) & 1;
    c.skip(3);
    item.excellent = static_cast<int32_t>(c.u32());
    item.set = static_cast<int32_t>(c.u32());
    item.durability = static_cast<int32_t>(c.u32());
    return item;
}

// Zero length passes before the pointer is looked at, because the data() of an empty vector may be
// null. Tab, newline and 7F are refused along with the other control characters.
bool isCleanUtf8(const uint8_t* bytes, size_t length) {
    if (length == 0) return true;
    if (bytes == nullptr) return false;
    const std::string_view text(reinterpret_cast<const char*>(bytes), length);
    size_t i = 0;
    while (i < length) {
        if (bytes[i] < 0x80) {
            if (bytes[i] < 0x20 || bytes[i] > 0x7E) return false;
            ++i;
            continue;
        }
        uint32_t codePoint = 0;
        const size_t sequence = decodeSequence(text, i, codePoint);
        if (sequence == 0) return false;
        i += sequence;
    }
    return true;
}

// The base message is 12 bytes: 4 of header, result, a two-byte index and five of version text.
// The "RV" block needs 19; a frame that has the letters but ends sooner is still accepted, with
// extension left false.
bool readHello(const Frame& frame, Hello& out) {
    if (!isC1(frame, 0xF1, 0x00) || frame.size() < 12) return false;
    Hello h;
    FrameCursor c(frame, 4);
    h.result = c.u8();
    h.ownIndex = c.u16be();
    h.version = c.text(5);
    if (frame.size() >= 19 && frame[12] == 'R' && frame[13] == 'V') {
        c.seek(14);
        h.extension = true;
        h.extensionVersion = c.u8();
        h.extensionFlags = c.u32();
    }
    if (!c.ok()) return false;
    out = std::move(h);
    return true;
}

bool readLoginResult(const Frame& frame, uint8_t& result) {
    if (!isC1(frame, 0xF1, 0x01) || frame.size() < 5) return false;
    result = frame[4];
    return true;
}

// Byte 4 must be 1, otherwise nothing was created and the frame is refused. The 19 bytes are 5 up
// to the name, 10 of name, then slot, a two-byte level and class.
bool readCharacterCreated(const Frame& frame, CharacterEntry& out) {
    if (!isC1(frame, 0xF3, 0x01) || frame.size() < 19 || frame[4] != 1) return false;
    FrameCursor c(frame, 5);
    CharacterEntry e;
    e.name = c.text(10);
    e.slot = c.u8();
    e.level = c.u16();
    const uint8_t cls = c.u8();
    if (!c.ok()) return false;
    e.code = 0;
    // A new character wears nothing: the appearance of empty equipment.
    e.appearance = {cls, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x00, 0x00, 0x00, 0xF8, 0x00, 0x00, 0x00, 0xFF, 0x00};
    out = std::move(e);
    return true;
}

bool readCharacterSelected(const Frame& frame, uint8_t (&out)[4]) {
    if (!isC1(frame, 0xF3, 0x03) || frame.size() < 8) return false;
    std::copy(frame.begin() + 4, frame.begin() + 8, out);
    return true;
}

// Bytes 4 to 13 are the skill keys, 14 the options, 15 to 17 the quick items and 18 the chat
// window.
bool readKeyConfig(const Frame& frame, KeyConfig& out) {
    if (!isC1(frame, 0xF3, 0x30) || frame.size() < 19) return false;
    KeyConfig k;
    std::copy(frame.begin() + 4, frame.begin() + 14, k.skillKeys.begin());
    const uint8_t options = frame[14];
    k.autoAttack = (options & 0x01) != 0;
    k.whisperSound = (options & 0x04) != 0;
    // This bit works the other way round from the two above: set means the bar is hidden.
    k.helpBarShown = (options & 0x10) == 0;
    for (int i = 0; i < 3; ++i) k.quickItems[i] = frame[15 + i] + 448;
    uint8_t chat = frame[18];
    if (chat == 0xFF) chat = 0x24;  // an unset byte means the default window
    // The high half counts lines in threes and the low half is tenths of opacity: 0x24 gives 6
    // lines and 0.4. A high half of zero hides the chat.
    k.chatLines = (chat >> 4) * 3;
    k.chatShown = k.chatLines != 0;
    k.chatAlpha = static_cast<float>(chat & 0x0F) * 0.1f;
    out = k;
    return true;
}

// Both forms carry the same 36 bytes after the header: host 16, port 2, two skipped and four codes
// of 4. That makes 40 bytes for C1 and 41 for C2. TraceRecorder::rx masks the codes by this
// layout, so a change here must be made there too.
bool readMapServerMove(const Frame& frame, MapServerMove& out) {
    size_t at = 0;
    if (isC1(frame, 0xB1, 0x00) && frame.size() >= 40) {
        at = 4;
    } else if (isC2(frame, 0xB1, 0x00) && declaredLengthMatches(frame) && frame.size() >= 41) {
        at = 5;
    } else {
        return false;
    }
    FrameCursor c(frame, at);
    MapServerMove m;
    m.host = c.text(16);
    m.port = c.u16();
    c.skip(2);
    for (auto& code : m.codes) code = c.u32();
    if (!c.ok()) return false;
    out = std::move(m);
    return true;
}

bool readServerAddress(const Frame& frame, ServerAddress& out) {
    if (!isC1(frame, 0xF4, 0x03) || frame.size() < 22) return false;
    FrameCursor c(frame, 4);
    ServerAddress a;
    a.host = c.text(16);
    a.port = c.u16();
    if (!c.ok()) return false;
    out = std::move(a);
    return true;
}

bool readServerList(const Frame& frame, std::vector<ServerListEntry>& out) {
    // Servers in the field send a length here that does not always match, so
    // only the entries themselves must fit.
    if (!isC2(frame, 0xF4, 0x06) || frame.size() < 7) return false;
    FrameCursor c(frame, 5);
    const size_t count = c.u16be();
    // The size test above keeps the subtraction from wrapping. Three entries need 7 + 12 = 19
    // bytes; extra bytes at the end are tolerated.
    if (frame.size() - 7 < 4 * count) return false;
    out.clear();
    out.reserve(count);
    for (size_t i = 0; i < count; ++i) {
        ServerListEntry e;
        e.serverId = c.u16();
        e.load = c.u8();
        c.skip(1);
        out.push_back(e);
    }
    return c.ok();
}

// Entries are gathered in local maps and reach out only after the whole frame has passed, which
// keeps a frame with one bad entry from updating half the names.
bool readServerNames(const Frame& frame, ServerNames& out) {
    if (!isC2(frame, 0xF4, 0x20) || !declaredLengthMatches(frame) || frame.size() < 9 || frame[5] != 1)
        return false;
    FrameCursor c(frame, 6);
    const uint8_t flags = c.u8();
    const size_t count = c.u16();
    ServerNames::Texts groups;
    ServerNames::Texts servers;
    for (size_t i = 0; i < count; ++i) {
        const uint8_t kind = c.u8();
        const size_t bodyLength = c.u16();
        // Must precede the body cursor, which is built from a raw pointer and trusts the length it
        // is given.
        if (!c.has(bodyLength)) return false;
        const size_t bodyStart = c.pos();
        // Entries of an unknown kind are stepped over by their length, so they do not spoil the
        // rest of the frame.
        if (kind != 1 && kind != 2) {
            c.skip(bodyLength);
            continue;
        }
        // Four bytes is the smallest body: a two-byte key and two length bytes, both texts empty.
        if (bodyLength < 4) return false;
        // The entry's texts must end inside its own body, not merely inside
        // the frame: a cursor limited to the body enforces that.
        FrameCursor body(frame.data() + bodyStart, bodyLength);
        const uint16_t key = body.u16();
        const size_t nameLength = body.u8();
        const std::vector<uint8_t> name = body.bytes(nameLength);
        const size_t textLength = body.u8();
        const std::vector<uint8_t> text = body.bytes(textLength);
        if (!body.ok() || !isCleanUtf8(name.data(), name.size()) || !isCleanUtf8(text.data(), text.size()))
            return false;
        auto& target = kind == 1 ? groups : servers;
        // When a key occurs twice in one frame, the later entry wins.
        target[key] = {std::string(name.begin(), name.end()), std::string(text.begin(), text.end())};
        c.skip(bodyLength);
    }
    if (!c.ok()) return false;
    // With bit 0 the frame replaces everything known so far; without it the entries are merged and
    // names it does not mention stay. Bit 0 with a count of zero empties both maps.
    if (flags & 1) {
        out.groups.clear();
        out.servers.clear();
    }
    for (auto& [key, texts] : groups) out.groups[key] = std::move(texts);
    for (auto& [key, texts] : servers) out.servers[key] = std::move(texts);
    out.received = true;
    out.secondFlag = (flags & 2) != 0;
    return true;
}

bool readCapabilities(const Frame& frame, Capabilities& out) {
    if (!isC1(frame, 0xF8, 0x00) || frame.size() < 8) return false;
    FrameCursor c(frame, 4);
    Capabilities caps;
    caps.flags = c.u32();
    // A frame of exactly 8 bytes has no version byte and counts as version 1.
    caps.version = frame.size() > 8 ? c.u8() : 1;
    if (frame.size() >= 13) {
        c.seek(12);
        const size_t count = c.u8();
        // An overstated count does not refuse the frame: reading stops when no whole 9-byte entry
        // is left. A frame of 31 bytes that announces 5 values yields (31 - 13) / 9 = 2.
        for (size_t i = 0; i < count && c.has(9); ++i) {
            CapabilityValue v;
            v.key = c.u8();
            v.value = c.u64();
            caps.values.push_back(v);
        }
    }
    if (!c.ok()) return false;
    out = std::move(caps);
    return true;
}

}  // namespace ovira::proto
