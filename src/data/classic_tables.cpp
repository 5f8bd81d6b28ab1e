/*
 * Turns the scrambled record tables and the NPC name text into structs and strings. Texts and tips
 * are unscrambled as one run over the whole file, while the other tables go record by record
 * through record(), which restarts the key cycle; using the wrong way garbles the data. The fields
 * are then picked from fixed offsets with ByteCursor and field(), and a partial record at the end
 * of a record list is ignored. Names take another path: NpcNameScanner cuts the plain text into
 * tokens and parseNpcNames groups them in threes.
 */
#include "data/classic_tables.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>

#include "data/classic_keys.h"
#include "data/decoding.h"
#include "data/text.h"

namespace ovira::data {
namespace {

// A text field of width bytes at offset; the caller has checked the bounds.
std::string field(const uint8_t* record, size_t offset, size_t width) {
    return classicToUtf8(record + offset, width);
}

// Each record is decoded on its own copy, the key cycle starting at the
// record's first byte whatever its offset in the file.
std::vector<uint8_t> record(const std::vector<uint8_t>& bytes, size_t offset, size_t size) {
    // Does no bounds check; the loops of the callers make sure that offset + size lies within the
    // file.
    return decodeRecords(bytes.data() + offset, size, 0);
}

}  // namespace

LoadResult readTextBmd(const std::vector<uint8_t>& bytes, std::vector<std::string>& texts) {
    texts.clear();
    // The whole file is one block: the key cycle runs on across records.
    const std::vector<uint8_t> data = decodeRecords(bytes.data(), bytes.size(), 0);
    texts.reserve(data.size() / kTextRecordSize);
    // No record is skipped, so a text's place in the list is its record number. A file of 650
    // bytes gives two texts and its last 50 bytes are ignored.
    for (size_t o = 0; o + kTextRecordSize <= data.size(); o += kTextRecordSize)
        texts.push_back(field(data.data(), o, kTextRecordSize));
    return LoadResult::success();
}

LoadResult readFilterBmd(const std::vector<uint8_t>& bytes, FilterKind which, FilterTable& table) {
    table = FilterTable{};
    if (bytes.size() < 4) return LoadResult::failure("Filter: file too short");
    // The last four bytes are the stored checksum, read as they are, without the record XOR.
    const size_t body = bytes.size() - 4;
    ByteCursor tail(bytes.data(), bytes.size());
    tail.seek(body);
    table.storedChecksum = tail.u32();
    for (size_t o = 0; o + kFilterRecordSize <= body; o += kFilterRecordSize) {
        const std::vector<uint8_t> r = record(bytes, o, kFilterRecordSize);
        // The first record that starts with a zero byte ends the list, even if others follow.
        if (r[0] == 0) break;
        table.words.push_back(field(r.data(), 0, kFilterRecordSize));
    }
    const keys::ChecksumKey& k = which == FilterKind::kName ? keys::kFilterNameChecksum : keys::kFilterChecksum;
    // Taken over the bytes as stored, still scrambled, and over the whole body, records after the
    // end of the list included. A mismatch is not a failure here: both sums go to the caller.
    table.computedChecksum = keyedChecksum(bytes.data(), body, k.start, k.key, k.parity);
    return LoadResult::success();
}

LoadResult readGateBmd(const std::vector<uint8_t>& bytes, std::vector<GateDef>& gates) {
    gates.clear();
    gates.reserve(bytes.size() / kGateRecordSize);
    int32_t row = 0;
    for (size_t o = 0; o + kGateRecordSize <= bytes.size(); o += kGateRecordSize, ++row) {
        const std::vector<uint8_t> r = record(bytes, o, kGateRecordSize);
        // Filled by position, so the order of GateDef's fields must match the record's nine bytes.
        // Unused rows are kept too, which makes row equal to the index in gates.
        gates.push_back(GateDef{row, r[0], r[1], r[2], r[3], r[4], r[5], r[6], r[7], r[8]});
    }
    return LoadResult::success();
}

LoadResult readMoveReqBmd(const std::vector<uint8_t>& bytes, MoveTable& table) {
    table = MoveTable{};
    if (bytes.size() < 4) return LoadResult::failure("movereq.bmd: file too short");
    ByteCursor head(bytes.data(), bytes.size());
    table.header = head.u32();
    // The four header bytes are outside the record XOR, so the first record and its key cycle
    // start at byte 4.
    for (size_t o = 4; o + kMoveReqRecordSize <= bytes.size(); o += kMoveReqRecordSize) {
        const std::vector<uint8_t> r = record(bytes, o, kMoveReqRecordSize);
        ByteCursor in(r.data(), r.size());
        MoveDest d;
        d.index = in.i32();
        // An index of 0 marks a gap, not the end: later records are still read.
        if (d.index == 0) continue;
        // Jumps over the index and the two 32-byte names: 4 + 32 + 32 = 68.
        in.seek(68);
        d.requiredLevel = in.u32();
        d.cost = in.u32();
        d.third = in.u32();
        d.name = field(r.data(), 4, 32);
        d.secondName = field(r.data(), 36, 32);
        table.destinations.push_back(std::move(d));
    }
    return LoadResult::success();
}

LoadResult readSlideBmd(const std::vector<uint8_t>& bytes, SlideTable& table) {
    table = SlideTable{};
    if (bytes.size() <= 7) return LoadResult::failure("Slide.bmd: file too short");
    const std::vector<uint8_t> data = decodeRecords(bytes.data(), bytes.size(), 0);
    const size_t size = data.size();
    ByteCursor in(data.data(), size);
    table.interval = in.u32();
    table.showTime = in.f32();
    for (int g = 0; g < kSlideGroupCount; ++g) {
        // A group is two 32-bit values and 32 tips, 8 + 32 * 256 = 8200 bytes, so group 1 starts
        // at 8208. Groups that the file does not reach keep their defaults.
        const size_t o = 8 + kSlideGroupSize * size_t(g);
        if (o + 8 > size) break;
        SlideGroup& group = table.groups[size_t(g)];
        in.seek(o);
        group.highestLevel = in.i32();
        // Kept as read, so it can differ from tips.size(): a negative count gives no tips, and the
        // file's end can cut a large one short.
        group.tipCount = in.i32();
        // A count above the group's 32 slots reads on into the next group's
        // bytes: files written that way show those tips, so only the file's
        // end stops the reading.
        for (int32_t k = 0; k < group.tipCount; ++k) {
            const size_t start = o + 8 + kSlideTipSize * size_t(k);
            if (start >= size) break;
            // A tip cut off by the file's end is read with the bytes that are left.
            group.tips.push_back(field(data.data(), start, std::min(kSlideTipSize, size - start)));
        }
    }
    return LoadResult::success();
}

// The offsets are absolute within one record, so it must already be unscrambled. The two counts
// are stored as read and not held to the 16 slots of each list; code that loops by them needs its
// own bound.
QuestDef decodeQuestRecord(const uint8_t* bytes, size_t length) {
    QuestDef q;
    if (bytes == nullptr || length < kQuestRecordSize) return q;
    ByteCursor in(bytes, kQuestRecordSize);
    q.requirementCount = in.u16();
    q.conditionCount = in.u16();
    q.third = in.u8();
    q.name = field(bytes, 5, 33);
    for (size_t n = 0; n < q.requirements.size(); ++n) {
        QuestRequirement& e = q.requirements[n];
        // An entry fills 19 of its 20 bytes, so each one is sought afresh instead of reading on:
        // entry 1 starts at 59, not at 58.
        in.seek(39 + 20 * n);
        e.kind = in.u8();
        e.itemGroup = in.u8();
        e.itemNumber = in.u8();
        e.itemLevel = in.u8();
        e.itemCount = in.u8();
        e.link = in.u8();
        for (uint8_t& f : e.classFlags) f = in.u8();
        for (uint16_t& d : e.dialogue) d = in.u16();
    }
    for (size_t n = 0; n < q.conditions.size(); ++n) {
        QuestCondition& c = q.conditions[n];
        // Here 17 of 20 bytes are used, the skipped four among them; the last condition ends at
        // 661 + 17 = 678, inside the 680 bytes.
        in.seek(361 + 20 * n);
        c.link = in.u8();
        c.requiredQuest = in.u16();
        c.minLevel = in.u16();
        c.maxLevel = in.u16();
        in.skip(4);
        c.zen = in.u32();
        c.failDialogue = in.u16();
    }
    return q;
}

LoadResult readQuestBmd(const std::vector<uint8_t>& bytes, std::vector<QuestDef>& quests) {
    quests.clear();
    quests.reserve(bytes.size() / kQuestRecordSize);
    for (size_t o = 0; o + kQuestRecordSize <= bytes.size(); o += kQuestRecordSize) {
        const std::vector<uint8_t> r = record(bytes, o, kQuestRecordSize);
        quests.push_back(decodeQuestRecord(r.data(), r.size()));
    }
    return LoadResult::success();
}

LoadResult readDialogBmd(const std::vector<uint8_t>& bytes, std::vector<DialogEntry>& entries) {
    entries.clear();
    entries.reserve(bytes.size() / kDialogRecordSize);
    for (size_t o = 0; o + kDialogRecordSize <= bytes.size(); o += kDialogRecordSize) {
        const std::vector<uint8_t> r = record(bytes, o, kDialogRecordSize);
        ByteCursor in(r.data(), r.size());
        DialogEntry e;
        e.text = field(r.data(), 0, 300);
        in.seek(300);
        e.answerCount = in.i32();
        for (int32_t& n : e.next) n = in.i32();
        for (int32_t& a : e.action) a = in.i32();
        // The text, the count and two lists of ten values take 300 + 4 + 40 + 40 = 384 bytes; ten
        // answers of 64 then fill the record up to 1024.
        for (size_t k = 0; k < e.answers.size(); ++k) e.answers[k] = field(r.data(), 384 + 64 * k, 64);
        entries.push_back(std::move(e));
    }
    return LoadResult::success();
}

// Returns false only when the text is used up. An empty quoted token is still a token, which is
// why callers must go by the result and not by token.empty().
bool NpcNameScanner::next(std::string& token, bool& quoted) {
    token.clear();
    quoted = false;
    const size_t n = text_.size();
    // Loops because a comment may be followed by more blanks or another comment. A "//" counts
    // only where a token would start: a//b is one token.
    for (;;) {
        while (pos_ < n && (text_[pos_] == ' ' || text_[pos_] == '\t' || text_[pos_] == '\r' ||
                            text_[pos_] == '\n' || text_[pos_] == ','))
            ++pos_;
        if (pos_ + 1 < n && text_[pos_] == '/' && text_[pos_ + 1] == '/') {
            while (pos_ < n && text_[pos_] != '\n') ++pos_;
            continue;
        }
        break;
    }
    if (pos_ >= n) return false;
    if (text_[pos_] == '"') {
        quoted = true;
        const size_t start = ++pos_;
        while (pos_ < n && text_[pos_] != '"' && text_[pos_] != '\n') ++pos_;
        token.assign(text_.substr(start, pos_ - start));
        // Steps over a closing quote; a line end that stopped the token stays and is skipped as a
        // separator by the next call.
        if (pos_ < n && text_[pos_] == '"') ++pos_;
        return true;
    }
    const size_t start = pos_;
    while (pos_ < n && !isAsciiSpace(text_[pos_]) && text_[pos_] != ',') ++pos_;
    token.assign(text_.substr(start, pos_ - start));
    return true;
}

std::vector<NpcNameEntry> parseNpcNames(std::string_view text) {
    std::vector<NpcNameEntry> entries;
    NpcNameScanner scanner(text);
    std::string token;
    std::string ignored;
    std::string name;
    bool quoted = false;
    while (entries.size() < kMaxNpcNames) {
        if (!scanner.next(token, quoted)) break;
        // Tested only where a number is due, and only unquoted, so a name may itself be "end".
        if (!quoted && token == "end") break;
        // As the C library reads a decimal integer: leading blanks, a sign,
        // digits up to the first other character; nothing readable is 0.
        const long number = std::strtol(token.c_str(), nullptr, 10);
        bool nameQuoted = false;
        // Entries are a number, a token that is not used, and a name; an incomplete one at the end
        // of the text is dropped.
        if (!scanner.next(ignored, nameQuoted) || !scanner.next(name, nameQuoted)) break;
        NpcNameEntry e;
        // The clamp gives the same result where long has 64 bits as where it has 32. The low 16
        // bits are then kept: 65537 becomes 1.
        e.npcClass = static_cast<int16_t>(static_cast<int32_t>(std::clamp<long>(number, INT32_MIN, INT32_MAX)));
        // The limit of 51 counts bytes of the source text, before the conversion.
        e.name = classicToUtf8(name.data(), std::min<size_t>(name.size(), 51));
        entries.push_back(std::move(e));
    }
    return entries;
}

}  // namespace ovira::data
