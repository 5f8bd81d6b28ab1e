/*
 * Checks the readers of the scrambled binary tables and of the plain-text NPC name list, using
 * hand-built bytes as well as files from the test writers. The by-hand cases put plain values at
 * fixed offsets and scramble them with decodeRecordsInPlace before reading, so they pin the layout
 * without relying on a writer; the round trips then check that writer and reader agree. How much
 * is scrambled in one go matters, because some tables are scrambled as a whole and others record
 * by record. Several tests reuse one output object, which also shows that a read replaces what an
 * earlier one left.
 */
#include "data/classic_tables.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "data/classic_keys.h"
#include "data/decoding.h"
#include "support/bytes.h"
#include "support/table_writer.h"

namespace {

using namespace ovira::data;
using ovira::test::Bytes;

// Scrambles by running the decode routine over plain bytes, which works because the transform
// undoes itself. The whole buffer goes through as one block, so this does not suit tables whose
// records are scrambled one by one.
std::vector<uint8_t> scrambledWhole(std::vector<uint8_t> plain) {
    decodeRecordsInPlace(plain.data(), plain.size(), 0);
    return plain;
}

void putU16(std::vector<uint8_t>& b, size_t at, uint16_t v) {
    b[at] = uint8_t(v);
    b[at + 1] = uint8_t(v >> 8);
}
// Stores the low byte first, so 123456 (0x0001E240) becomes 40 E2 01 00. The buffer must already
// reach past at + 3.
void putU32(std::vector<uint8_t>& b, size_t at, uint32_t v) {
    for (int i = 0; i < 4; ++i) b[at + size_t(i)] = uint8_t(v >> (8 * i));
}
// Copies no terminator. A field ends in a zero byte because the callers fill the buffer with zeros
// first, and a text as long as its field runs right up to the next one.
void putText(std::vector<uint8_t>& b, size_t at, const char* cp1252) { std::memcpy(&b[at], cp1252, std::strlen(cp1252)); }

// ---- Text.bmd

TEST(ClassicTables, TextByHandAndTrailingBytes) {
    std::vector<uint8_t> plain(650, 0);
    putText(plain, 0, "Ol\xE1");
    // The reader has to stop at the field's 300-byte end, or the text at 600 would be appended.
    // That text lies in the 50 bytes left over after two records, so it must not become a third
    // entry.
    putText(plain, 300, std::string(300, 'x').c_str());  // a field with no zero byte
    putText(plain, 600, "ignorado");
    std::vector<std::string> texts{"velho"};
    const LoadResult r = readTextBmd(scrambledWhole(plain), texts);
    ASSERT_TRUE(r.ok);
    ASSERT_EQ(texts.size(), 2u);
    EXPECT_EQ(texts[0], "Ol\xC3\xA1");
    EXPECT_EQ(texts[1], std::string(300, 'x'));
}

// The empty string in the middle comes back as an entry of its own, so later texts keep their
// positions. A file of no bytes is a successful read that clears the list.
TEST(ClassicTables, TextWriterRoundTrip) {
    const std::vector<std::string> in = {"Ação", "", "última linha"};
    std::vector<std::string> out;
    ASSERT_TRUE(readTextBmd(ovira::test::writeTextBmd(in), out).ok);
    EXPECT_EQ(out, in);
    ASSERT_TRUE(readTextBmd({}, out).ok);
    EXPECT_TRUE(out.empty());
}

// ---- Filter.bmd, FilterName.bmd

TEST(ClassicTables, FilterByHand) {
    // Two 20-byte words, each scrambled on its own, then a stored checksum.
    std::vector<uint8_t> words(40, 0);
    putText(words, 0, "bobo");
    putText(words, 20, "tolo");
    decodeRecordsInPlace(words.data(), 20, 0);
    decodeRecordsInPlace(words.data() + 20, 20, 0);
    Bytes file;
    file.raw(words).u32(0xDEADBEEF);
    FilterTable table;
    const LoadResult r = readFilterBmd(file.data(), FilterKind::kChat, table);
    ASSERT_TRUE(r.ok);
    EXPECT_EQ(table.words, (std::vector<std::string>{"bobo", "tolo"}));
    EXPECT_EQ(table.storedChecksum, 0xDEADBEEFu);
    const auto& k = keys::kFilterChecksum;
    // The checksum covers the 40 bytes as they lie in the file, still scrambled. The words were
    // scrambled in place above, so they can be passed here directly.
    EXPECT_EQ(table.computedChecksum, keyedChecksum(words.data(), words.size(), k.start, k.key, k.parity));
}

TEST(ClassicTables, FilterChecksumsPerKind) {
    const std::vector<std::string> words = {"feio", "chato", "ruim"};
    for (FilterKind kind : {FilterKind::kChat, FilterKind::kName}) {
        const auto file = ovira::test::writeFilterBmd(words, kind);
        FilterTable table;
        ASSERT_TRUE(readFilterBmd(file, kind, table).ok);
        EXPECT_EQ(table.words, words);
        EXPECT_EQ(table.computedChecksum, table.storedChecksum);
        // Read as the other filter, the values differ; that is for the caller to judge.
        const FilterKind other = kind == FilterKind::kChat ? FilterKind::kName : FilterKind::kChat;
        // The words decode the same for either kind; the checksum is what changes. As the table is
        // reused, getting three words again shows that the read replaces them rather than
        // appending.
        const LoadResult r = readFilterBmd(file, other, table);
        EXPECT_TRUE(r.ok);
        EXPECT_NE(table.computedChecksum, table.storedChecksum);
        EXPECT_EQ(table.words, words);
    }
}

TEST(ClassicTables, FilterStopsAtAnEmptyWordAndShortFiles) {
    // The empty third word ends the list, so the one after it is dropped although its record is
    // whole.
    auto file = ovira::test::writeFilterBmd({"um", "dois", "", "quatro"}, FilterKind::kChat);
    FilterTable table;
    ASSERT_TRUE(readFilterBmd(file, FilterKind::kChat, table).ok);
    EXPECT_EQ(table.words, (std::vector<std::string>{"um", "dois"}));

    // Trailing bytes that fill no record shift the stored checksum with them.
    file = ovira::test::writeFilterBmd({"um"}, FilterKind::kChat);
    // The file becomes 20 + 3 + 4 = 27 bytes, and the three strays are too few for a second
    // 20-byte word.
    file.insert(file.end() - 4, {1, 2, 3});
    ASSERT_TRUE(readFilterBmd(file, FilterKind::kChat, table).ok);
    EXPECT_EQ(table.words, (std::vector<std::string>{"um"}));

    EXPECT_EQ(readFilterBmd({1, 2, 3}, FilterKind::kChat, table).error, "Filter: file too short");
    EXPECT_TRUE(table.words.empty());
    // Four bytes are a checksum with no words. Read low byte first they give 0x04030201, and with
    // nothing to run over, the computed value stays at the start value for this kind.
    const LoadResult four = readFilterBmd({1, 2, 3, 4}, FilterKind::kName, table);
    EXPECT_TRUE(four.ok);
    EXPECT_TRUE(table.words.empty());
    EXPECT_EQ(table.storedChecksum, 0x04030201u);
    EXPECT_EQ(table.computedChecksum, keys::kFilterNameChecksum.start);
}

// ---- Gate.bmd

TEST(ClassicTables, GatesByHandAndByWriter) {
    std::vector<uint8_t> file = {1, 2, 10, 20, 15, 25, 7, 99, 50, 0xAA, 0xBB};  // one record, two stray bytes
    decodeRecordsInPlace(file.data(), 9, 0);
    std::vector<GateDef> gates;
    ASSERT_TRUE(readGateBmd(file, gates).ok);
    ASSERT_EQ(gates.size(), 1u);
    const GateDef& g = gates[0];
    EXPECT_EQ(g.row, 0);
    EXPECT_EQ((std::vector<int32_t>{g.flag, g.map, g.x1, g.y1, g.x2, g.y2, g.target, g.extra}),
              (std::vector<int32_t>{1, 2, 10, 20, 15, 25, 7, 99}));
    EXPECT_EQ(g.level, 50u);

    std::vector<GateDef> in(3);
    // The values are row, flag, map, four coordinates, target, extra and level. Maps from 200 and
    // level 250 are above 127, so they come back right only if the bytes are read as unsigned.
    for (int i = 0; i < 3; ++i) in[size_t(i)] = {i, i % 2, 200 + i, 1, 2, 3, 4, i, 255, 250};
    ASSERT_TRUE(readGateBmd(ovira::test::writeGateBmd(in), gates).ok);
    ASSERT_EQ(gates.size(), 3u);
    EXPECT_EQ(gates[2].row, 2);
    EXPECT_EQ(gates[2].map, 202);
    EXPECT_EQ(gates[1].level, 250);
}

// ---- movereq.bmd

TEST(ClassicTables, MoveReqByHand) {
    std::vector<uint8_t> rec(80, 0);
    // The index is at 0, two 32-byte names at 4 and 36, and three 32-bit numbers at 68, 72 and 76,
    // which fills the 80 bytes.
    putU32(rec, 0, 3);
    putText(rec, 4, "Vermilha");
    putText(rec, 36, "Cidade");
    putU32(rec, 68, 10);
    putU32(rec, 72, 2000);
    putU32(rec, 76, 9);
    decodeRecordsInPlace(rec.data(), rec.size(), 0);
    // The numbers are unsigned: above 2147483647 they stay large.
    std::vector<uint8_t> high(80, 0);
    putU32(high, 0, 4);
    putText(high, 4, "Cume");
    putU32(high, 68, 3000000000u);
    putU32(high, 72, 4294967295u);
    putU32(high, 76, 2147483648u);
    decodeRecordsInPlace(high.data(), high.size(), 0);
    Bytes file;
    file.u32(0x01020304).raw(rec).raw(high).zeros(20);  // a partial record at the end
    MoveTable table;
    ASSERT_TRUE(readMoveReqBmd(file.data(), table).ok);
    EXPECT_EQ(table.header, 0x01020304u);
    ASSERT_EQ(table.destinations.size(), 2u);
    EXPECT_EQ(table.destinations[1].requiredLevel, 3000000000u);
    EXPECT_EQ(table.destinations[1].cost, 4294967295u);
    EXPECT_EQ(table.destinations[1].third, 2147483648u);
    const MoveDest& d = table.destinations[0];
    EXPECT_EQ(d.index, 3);
    EXPECT_EQ(d.name, "Vermilha");
    EXPECT_EQ(d.secondName, "Cidade");
    EXPECT_EQ(d.requiredLevel, 10);
    EXPECT_EQ(d.cost, 2000);
    EXPECT_EQ(d.third, 9);
}

TEST(ClassicTables, MoveReqSkipsEmptyRecordsAndKeepsOrder) {
    MoveTable in;
    in.header = 77;
    // Index 0 marks an empty record, so the middle one is skipped even though it has a name.
    // Indexes 5 and 2 show that the result follows file order and is not sorted.
    in.destinations = {{5, 1, 0, 0, "Bosque", "B"}, {0, 0, 0, 0, "vazio", ""}, {2, 80, 15000, 1, "Ruínas", "R"}};
    MoveTable out;
    ASSERT_TRUE(readMoveReqBmd(ovira::test::writeMoveReqBmd(in), out).ok);
    EXPECT_EQ(out.header, 77u);
    ASSERT_EQ(out.destinations.size(), 2u);
    EXPECT_EQ(out.destinations[0].index, 5);
    EXPECT_EQ(out.destinations[1].index, 2);
    EXPECT_EQ(out.destinations[1].name, "Ruínas");

    // Three bytes cannot hold the header. The failed read also resets the header from 77 to 0 and
    // drops the old destinations.
    const LoadResult r = readMoveReqBmd({1, 2, 3}, out);
    EXPECT_EQ(r.error, "movereq.bmd: file too short");
    EXPECT_EQ(out.header, 0u);
    EXPECT_TRUE(out.destinations.empty());
}

// ---- Slide.bmd

TEST(ClassicTables, SlideByHandWithTheKeyRunningOn) {
    // Interval, show time, then group 0 with two tips; scrambled as one block.
    Bytes b;
    b.u32(30).f32(4.0f).u32(15).u32(2);
    std::vector<uint8_t> plain = b.data();
    plain.resize(16 + 2 * 256, 0);
    putText(plain, 16, "Dica um");
    putText(plain, 16 + 256, "Dica dois");
    SlideTable t;
    ASSERT_TRUE(readSlideBmd(scrambledWhole(plain), t).ok);
    EXPECT_EQ(t.interval, 30u);
    EXPECT_FLOAT_EQ(t.showTime, 4.0f);
    EXPECT_EQ(t.groups[0].highestLevel, 15);
    EXPECT_EQ(t.groups[0].tips, (std::vector<std::string>{"Dica um", "Dica dois"}));
    EXPECT_EQ(t.groups[1].tipCount, 0);

    // Scrambling each group on its own would be read differently.
    std::vector<uint8_t> perPart = plain;
    // The first eight bytes decode as before, but the second call starts the key over at byte 8,
    // where the reader carries it on. The level then no longer comes out as 15, though the read
    // still reports success.
    decodeRecordsInPlace(perPart.data(), 8, 0);
    decodeRecordsInPlace(perPart.data() + 8, perPart.size() - 8, 0);
    ASSERT_TRUE(readSlideBmd(perPart, t).ok);
    EXPECT_NE(t.groups[0].highestLevel, 15);
}

TEST(ClassicTables, SlideWriterRoundTrip) {
    SlideTable in;
    in.interval = 12;
    in.showTime = 3.5f;
    for (int g = 0; g < kSlideGroupCount; ++g) {
        in.groups[size_t(g)].highestLevel = 50 * (g + 1);
        in.groups[size_t(g)].tipCount = g;
        for (int k = 0; k < g; ++k) in.groups[size_t(g)].tips.push_back("dica " + std::to_string(g) + "." + std::to_string(k));
    }
    const auto file = ovira::test::writeSlideBmd(in);
    // A group takes 8 bytes plus 32 tip slots of 256, so 8200 whatever its tip count. Five groups
    // and the 8-byte head make 41008.
    ASSERT_EQ(file.size(), 8u + 5 * 8200u);
    SlideTable out;
    ASSERT_TRUE(readSlideBmd(file, out).ok);
    EXPECT_EQ(out.interval, 12u);
    for (int g = 0; g < kSlideGroupCount; ++g) {
        EXPECT_EQ(out.groups[size_t(g)].highestLevel, 50 * (g + 1));
        EXPECT_EQ(out.groups[size_t(g)].tips, in.groups[size_t(g)].tips);
    }
}

TEST(ClassicTables, SlideShortFilesAndOddCounts) {
    SlideTable in;
    in.interval = 20;
    in.groups[0] = {10, 2, {"a", "b"}};
    in.groups[1] = {20, -1, {}};
    in.groups[2] = {30, 0, {}};
    const auto full = ovira::test::writeSlideBmd(in);
    // A prefix of the scrambled file still decodes, because the key runs from the front and does
    // not depend on the length. n must not exceed the full size.
    auto cut = [&](size_t n) { return std::vector<uint8_t>(full.begin(), full.begin() + long(n)); };
    SlideTable t;

    EXPECT_EQ(readSlideBmd(cut(7), t).error, "Slide.bmd: file too short");
    EXPECT_EQ(t.interval, 10u);
    EXPECT_FLOAT_EQ(t.showTime, 2.5f);

    ASSERT_TRUE(readSlideBmd(cut(15), t).ok);
    EXPECT_EQ(t.interval, 20u);
    EXPECT_EQ(t.groups[0].highestLevel, 0);

    // The second tip starts in the file but is cut short; nothing after it.
    ASSERT_TRUE(readSlideBmd(cut(16 + 256 + 1), t).ok);
    EXPECT_EQ(t.groups[0].highestLevel, 10);
    EXPECT_EQ(t.groups[0].tips, (std::vector<std::string>{"a", "b"}));
    ASSERT_TRUE(readSlideBmd(cut(16 + 256), t).ok);
    EXPECT_EQ(t.groups[0].tips, (std::vector<std::string>{"a"}));
    EXPECT_EQ(t.groups[1].highestLevel, 0);

    ASSERT_TRUE(readSlideBmd(full, t).ok);
    EXPECT_EQ(t.groups[1].tipCount, -1);
    EXPECT_TRUE(t.groups[1].tips.empty());
    EXPECT_TRUE(t.groups[2].tips.empty());
}

TEST(ClassicTables, SlideCountAboveThirtyTwoReadsOnToTheFileEnd) {
    SlideTable in;
    // The count is far above the 32 slots of a group, so the tips run on through the bytes of the
    // later groups until the file ends. Of its 41008 bytes, 40992 follow the first tip's offset of
    // 16, which makes 160 full steps and one of 32 bytes: 161 tips.
    in.groups[0] = {10, 0x7FFFFFFF, {}};
    in.groups[1] = {20, 0, {}};
    const auto file = ovira::test::writeSlideBmd(in);
    SlideTable t;
    ASSERT_TRUE(readSlideBmd(file, t).ok);
    // Every 256-byte step from group 0's first tip up to the end of the file.
    EXPECT_EQ(t.groups[0].tips.size(), (file.size() - 16 + 255) / 256);
}

// ---- Quest.bmd

QuestDef sampleQuest() {
    // The counts are 2 and 1, yet the last slots of both arrays are filled too, so a round trip
    // shows that the slots past the counts are carried over.
    QuestDef q;
    q.requirementCount = 2;
    q.conditionCount = 1;
    q.third = 4;
    q.name = "Busca do cálice";
    q.requirements[0] = {1, 14, 17, 0, 3, 5, {1, 0, 1, 0, 1}, {100, 101, 102, 103}};
    q.requirements[15].dialogue[3] = 0xBEEF;
    q.conditions[0] = {255, 0xFFFF, 150, 400, 1000000, 90};
    q.conditions[15] = {7, 3, 0, 0, 0xCAFEBABE, 0x1234};
    return q;
}

void expectSameQuest(const QuestDef& a, const QuestDef& b) {
    EXPECT_EQ(a.requirementCount, b.requirementCount);
    EXPECT_EQ(a.conditionCount, b.conditionCount);
    EXPECT_EQ(a.third, b.third);
    EXPECT_EQ(a.name, b.name);
    for (size_t n = 0; n < 16; ++n) {
        const auto &x = a.requirements[n], &y = b.requirements[n];
        EXPECT_TRUE(x.kind == y.kind && x.itemGroup == y.itemGroup && x.itemNumber == y.itemNumber &&
                    x.itemLevel == y.itemLevel && x.itemCount == y.itemCount && x.link == y.link &&
                    x.classFlags == y.classFlags && x.dialogue == y.dialogue)
            << "requirement " << n;
        const auto &c = a.conditions[n], &d = b.conditions[n];
        EXPECT_TRUE(c.link == d.link && c.requiredQuest == d.requiredQuest && c.minLevel == d.minLevel &&
                    c.maxLevel == d.maxLevel && c.zen == d.zen && c.failDialogue == d.failDialogue)
            << "condition " << n;
    }
}

TEST(ClassicTables, QuestRecordByHand) {
    std::vector<uint8_t> rec(680, 0);
    putU16(rec, 0, 1);
    putU16(rec, 2, 16);
    rec[4] = 9;
    putText(rec, 5, "Miss\xE3o");
    // Requirements start at 39 and are 20 bytes apart, so number 2 starts at 79. Its five class
    // flags begin at +6, which puts the last at +10, and the four 16-bit dialogue numbers begin at
    // +11, which puts state 3 at 11 + 2*3 = 17.
    rec[39 + 20 * 2 + 0] = 1;                   // requirement 2: kind
    rec[39 + 20 * 2 + 10] = 1;                  // last class flag
    putU16(rec, 39 + 20 * 2 + 17, 0x0304);      // dialogue for state 3
    rec[361 + 20 * 5] = 2;                      // condition 5: link
    putU16(rec, 362 + 20 * 5, 11);              // required quest
    putU32(rec, 372 + 20 * 5, 123456);          // zen
    putU16(rec, 376 + 20 * 5, 77);              // failure dialogue
    // This takes plain bytes. Unscrambling belongs to readQuestBmd, so rec stays plain and a copy
    // is scrambled further down.
    const QuestDef q = decodeQuestRecord(rec.data(), rec.size());
    EXPECT_EQ(q.requirementCount, 1);
    EXPECT_EQ(q.conditionCount, 16);
    EXPECT_EQ(q.third, 9);
    EXPECT_EQ(q.name, "Miss\xC3\xA3o");
    EXPECT_EQ(q.requirements[2].kind, 1);
    EXPECT_EQ(q.requirements[2].classFlags[4], 1);
    EXPECT_EQ(q.requirements[2].dialogue[3], 0x0304);
    EXPECT_EQ(q.conditions[5].link, 2);
    EXPECT_EQ(q.conditions[5].requiredQuest, 11);
    EXPECT_EQ(q.conditions[5].zen, 123456u);
    EXPECT_EQ(q.conditions[5].failDialogue, 77);
    EXPECT_EQ(q.conditions[4].requiredQuest, 0);  // decoded, not the fresh 0xFFFF

    std::vector<QuestDef> quests;
    std::vector<uint8_t> file = rec;
    decodeRecordsInPlace(file.data(), file.size(), 0);
    file.resize(680 + 679, 0x55);  // one whole record and a partial one
    ASSERT_TRUE(readQuestBmd(file, quests).ok);
    ASSERT_EQ(quests.size(), 1u);
    expectSameQuest(quests[0], q);
}

TEST(ClassicTables, QuestWriterRoundTripAndShortRecords) {
    const QuestDef in = sampleQuest();
    std::vector<QuestDef> out;
    ASSERT_TRUE(readQuestBmd(ovira::test::writeQuestBmd({in, QuestDef{}}), out).ok);
    ASSERT_EQ(out.size(), 2u);
    expectSameQuest(out[0], in);
    expectSameQuest(out[1], QuestDef{});

    // One byte short of 680, so nothing is decoded and a default QuestDef comes back. The
    // temporary vector lives until the full expression ends, which keeps its data pointer valid
    // during the call.
    const QuestDef fresh = decodeQuestRecord(ovira::test::writeQuestRecord(in).data(), 679);
    EXPECT_TRUE(fresh.name.empty());
    EXPECT_EQ(fresh.conditions[0].requiredQuest, 0xFFFF);
    ASSERT_TRUE(readQuestBmd(std::vector<uint8_t>(679, 1), out).ok);
    EXPECT_TRUE(out.empty());
}

// ---- Dialog.bmd

TEST(ClassicTables, DialogByHandAndByWriter) {
    // The text takes bytes 0 to 299 and the answer count 300. Ten next numbers start at 304, ten
    // actions at 344 and ten 64-byte answers at 384, ending exactly at 1024.
    std::vector<uint8_t> rec(1024, 0);
    putText(rec, 0, "Bem-vindo, viajante.");
    putU32(rec, 300, 2);
    putU32(rec, 304, 5);
    putU32(rec, 304 + 4 * 9, 0xFFFFFFFF);
    putU32(rec, 344 + 4, 3);
    putText(rec, 384, "Sim");
    putText(rec, 384 + 64 * 9, "N\xE3o");
    decodeRecordsInPlace(rec.data(), rec.size(), 0);
    std::vector<DialogEntry> entries;
    ASSERT_TRUE(readDialogBmd(rec, entries).ok);
    ASSERT_EQ(entries.size(), 1u);
    // This must be a copy, because the reads below refill entries and a reference into it would
    // not keep these values.
    const DialogEntry e = entries[0];
    EXPECT_EQ(e.text, "Bem-vindo, viajante.");
    EXPECT_EQ(e.answerCount, 2);
    EXPECT_EQ(e.next[0], 5);
    EXPECT_EQ(e.next[9], -1);
    EXPECT_EQ(e.action[1], 3);
    EXPECT_EQ(e.answers[0], "Sim");
    EXPECT_EQ(e.answers[9], "Não");

    const auto file = ovira::test::writeDialogBmd({e, e});
    ASSERT_TRUE(readDialogBmd(file, entries).ok);
    ASSERT_EQ(entries.size(), 2u);
    EXPECT_EQ(entries[1].answers, e.answers);
    EXPECT_EQ(entries[1].next, e.next);

    ASSERT_TRUE(readDialogBmd(std::vector<uint8_t>(file.begin(), file.begin() + 1023), entries).ok);
    EXPECT_TRUE(entries.empty());
}

// ---- NpcName(Chs).txt

TEST(ClassicTables, NpcNames) {
    // Commas separate tokens as blanks do, // starts a comment, and a quote with no partner ends
    // with its line. A bare end stops the parsing, so class 16 is not reached. The middle number
    // does not filter rows: 13 has 0 there and is kept.
    const std::string text =
        "// nomes\r\n"
        "12 1 \"Ferreiro Tobrin\"\r\n"
        "13,0,\"Vendedora\" // comentario\n"
        "\"end\" 0 Guarda\n"
        "14 1 \"Sem fecho\n"
        "15 1 Pa\xE7o\n"
        "end\n"
        "16 1 \"depois do fim\"\n";
    const auto names = parseNpcNames(text);
    ASSERT_EQ(names.size(), 5u);
    EXPECT_EQ(names[0].npcClass, 12);
    EXPECT_EQ(names[0].name, "Ferreiro Tobrin");
    EXPECT_EQ(names[1].npcClass, 13);
    EXPECT_EQ(names[1].name, "Vendedora");
    EXPECT_EQ(names[2].npcClass, 0);  // a quoted end is an ordinary token
    EXPECT_EQ(names[2].name, "Guarda");
    EXPECT_EQ(names[3].name, "Sem fecho");
    EXPECT_EQ(names[4].name, "Pa\xC3\xA7o");
}

TEST(ClassicTables, NpcNameLimits) {
    const std::string longName(60, 'n');
    auto names = parseNpcNames("1 1 \"" + longName + "\"");
    ASSERT_EQ(names.size(), 1u);
    EXPECT_EQ(names[0].name, std::string(51, 'n'));

    EXPECT_TRUE(parseNpcNames("7 1").empty());  // the name is missing
    EXPECT_TRUE(parseNpcNames("").empty());

    std::string many;
    // Of the 600 rows, those from 0 to 511 are kept, so the limit is 512 names and the rest are
    // dropped without an error.
    for (int i = 0; i < 600; ++i) many += std::to_string(i) + " 0 n\n";
    names = parseNpcNames(many);
    EXPECT_EQ(names.size(), kMaxNpcNames);
    EXPECT_EQ(names.back().npcClass, 511);
}

TEST(ClassicTables, NpcNameScannerTokens) {
    // A quote opens a quoted token at the token's start; inside d"e it is an ordinary character.
    // The last token ends with the text and needs no newline.
    NpcNameScanner s("  a,\"b c\"//x\n\t d\"e");
    std::string token;
    bool quoted = false;
    std::vector<std::pair<std::string, bool>> got;
    while (s.next(token, quoted)) got.emplace_back(token, quoted);
    const std::vector<std::pair<std::string, bool>> expected = {{"a", false}, {"b c", true}, {"d\"e", false}};
    EXPECT_EQ(got, expected);
}

}  // namespace
