/*
 * Turns in-memory records into the bytes of the classic tables. Each writer lays out its fields in
 * plain form in a byte builder, then scrambles them either record by record or in one pass over
 * the file. Because the scrambling is an XOR that undoes itself, the decoding routine also does
 * the encoding, and each record must go through it exactly once.
 */
#include "support/table_writer.h"

#include <algorithm>

#include "data/classic_keys.h"
#include "data/decoding.h"
#include "data/text.h"
#include "support/bytes.h"

namespace ovira::test {
namespace {

using namespace ovira::data;

// Converted before it is fitted to width, because the width counts stored bytes: an é takes two
// bytes in UTF-8 but one in CP1252.
Bytes& text(Bytes& b, const std::string& utf8, size_t width) { return b.fixed(ovira::utf8ToCp1252(utf8), width); }

// One pass over everything, so the key does not restart at record boundaries.
std::vector<uint8_t> scrambleWhole(std::vector<uint8_t> plain) {
    decodeRecordsInPlace(plain.data(), plain.size(), 0);
    return plain;
}

}  // namespace

std::vector<uint8_t> scrambleRecords(std::vector<uint8_t> plain, size_t recordSize, size_t firstRecord) {
    // With 25 bytes and records of 10, the passes cover 10, 10 and 5 bytes. Bytes before
    // firstRecord stay plain, and recordSize must not be zero or the loop would not advance.
    for (size_t o = firstRecord; o < plain.size(); o += recordSize)
        decodeRecordsInPlace(plain.data() + o, std::min(recordSize, plain.size() - o), 0);
    return plain;
}

std::vector<uint8_t> writeTextBmd(const std::vector<std::string>& texts) {
    Bytes b;
    for (const auto& t : texts) text(b, t, kTextRecordSize);
    return scrambleWhole(b.data());
}

std::vector<uint8_t> writeFilterBmd(const std::vector<std::string>& words, FilterKind which) {
    Bytes b;
    for (const auto& w : words) text(b, w, kFilterRecordSize);
    std::vector<uint8_t> out = scrambleRecords(b.data(), kFilterRecordSize);
    const auto& k = which == FilterKind::kName ? keys::kFilterNameChecksum : keys::kFilterChecksum;
    // Computed over the words after scrambling and appended unscrambled, so the order of these
    // steps matters.
    const uint32_t sum = keyedChecksum(out.data(), out.size(), k.start, k.key, k.parity);
    Bytes tail;
    tail.u32(sum);
    out.insert(out.end(), tail.data().begin(), tail.data().end());
    return out;
}

std::vector<uint8_t> writeGateBmd(const std::vector<GateDef>& gates) {
    Bytes b;
    for (const auto& g : gates) {
        // The order of this list is the order of the bytes in the record.
        for (int32_t v : {g.flag, g.map, g.x1, g.y1, g.x2, g.y2, g.target, g.extra, static_cast<int32_t>(g.level)})
            b.u8(static_cast<uint32_t>(v));
    }
    return scrambleRecords(b.data(), kGateRecordSize);
}

std::vector<uint8_t> writeMoveReqRecord(const MoveDest& d) {
    Bytes b;
    b.u32(static_cast<uint32_t>(d.index));
    text(b, d.name, 32);
    text(b, d.secondName, 32);
    b.u32(static_cast<uint32_t>(d.requiredLevel)).u32(static_cast<uint32_t>(d.cost)).u32(static_cast<uint32_t>(d.third));
    return scrambleRecords(b.data(), kMoveReqRecordSize);
}

std::vector<uint8_t> writeMoveReqBmd(const MoveTable& table) {
    Bytes b;
    b.u32(table.header);
    // Each record arrives already scrambled and the header stays plain; another pass over the
    // result would undo the records.
    for (const auto& d : table.destinations) b.raw(writeMoveReqRecord(d));
    return b.data();
}

std::vector<uint8_t> writeSlideBmd(const SlideTable& table) {
    Bytes b;
    b.u32(table.interval).f32(table.showTime);
    for (const auto& g : table.groups) {
        const size_t start = b.size();
        // tipCount is written as given, even if it differs from the number of tips held.
        b.u32(static_cast<uint32_t>(g.highestLevel)).u32(static_cast<uint32_t>(g.tipCount));
        for (size_t k = 0; k < g.tips.size() && k < 32; ++k) text(b, g.tips[k], kSlideTipSize);
        // Fills the group to its fixed size, so the next group starts at the right place whatever
        // the number of tips.
        b.zeros(kSlideGroupSize - (b.size() - start));
    }
    return scrambleWhole(b.data());
}

std::vector<uint8_t> writeQuestRecord(const QuestDef& q) {
    Bytes b;
    b.u16(q.requirementCount).u16(q.conditionCount).u8(q.third);
    text(b, q.name, 33).zeros(1);
    // Every requirement held is written, whatever requirementCount says; the conditions below are
    // treated the same way.
    for (const auto& e : q.requirements) {
        b.u8(e.kind).u8(e.itemGroup).u8(e.itemNumber).u8(e.itemLevel).u8(e.itemCount).u8(e.link);
        for (uint8_t f : e.classFlags) b.u8(f);
        for (uint16_t d : e.dialogue) b.u16(d);
        b.zeros(1);
    }
    b.zeros(2);
    for (const auto& c : q.conditions) {
        b.u8(c.link).u16(c.requiredQuest).u16(c.minLevel).u16(c.maxLevel).zeros(4).u32(c.zen).u16(c.failDialogue);
        b.zeros(2 + 1);  // two unused bytes, then the gap to the next 20-byte slot
    }
    // The last condition's gap byte lies beyond the record.
    std::vector<uint8_t> out = b.data();
    // Cuts that extra byte, or fills with zeros when the fields come out shorter than a record.
    out.resize(kQuestRecordSize);
    return out;
}

std::vector<uint8_t> writeQuestBmd(const std::vector<QuestDef>& quests) {
    Bytes b;
    for (const auto& q : quests) b.raw(writeQuestRecord(q));
    // writeQuestRecord returns plain bytes, so this is their only scrambling.
    return scrambleRecords(b.data(), kQuestRecordSize);
}

DialogEntry dialogPage(const std::string& text, const std::vector<std::string>& answers,
                       const std::vector<int32_t>& actions) {
    DialogEntry d;
    d.text = text;
    // Counts all answers given, even those beyond the slots that the loop below can fill.
    d.answerCount = static_cast<int32_t>(answers.size());
    for (size_t i = 0; i < answers.size() && i < d.answers.size(); ++i) {
        d.answers[i] = answers[i];
        // An answer without a matching action gets 0.
        d.action[i] = i < actions.size() ? actions[i] : 0;
    }
    return d;
}

std::vector<uint8_t> writeDialogBmd(const std::vector<DialogEntry>& entries) {
    Bytes b;
    for (const auto& e : entries) {
        text(b, e.text, 300);
        // The count does not limit what follows: all the next, action and answer slots are
        // written, to keep the record's size fixed.
        b.u32(static_cast<uint32_t>(e.answerCount));
        for (int32_t n : e.next) b.u32(static_cast<uint32_t>(n));
        for (int32_t a : e.action) b.u32(static_cast<uint32_t>(a));
        for (const auto& a : e.answers) text(b, a, 64);
    }
    return scrambleRecords(b.data(), kDialogRecordSize);
}

}  // namespace ovira::test
