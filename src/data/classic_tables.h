// Readers of the classic record tables under "Local/" (numbered texts, word
// filters, gates, teleport destinations, tips, quests, NPC dialogues) and of
// the NPC name text. Each takes a whole file's bytes, clears its output, and
// fills it; none opens a file.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "data/byte_cursor.h"

namespace ovira::data {

// Record sizes of the tables.
inline constexpr size_t kTextRecordSize = 300;
inline constexpr size_t kFilterRecordSize = 20;
inline constexpr size_t kGateRecordSize = 9;
inline constexpr size_t kMoveReqRecordSize = 80;
inline constexpr size_t kSlideGroupSize = 8200;
inline constexpr size_t kSlideTipSize = 256;
inline constexpr int kSlideGroupCount = 5;
inline constexpr size_t kQuestRecordSize = 680;
inline constexpr size_t kDialogRecordSize = 1024;
inline constexpr size_t kMaxNpcNames = 512;

struct FilterTable {
    std::vector<std::string> words;
    uint32_t storedChecksum = 0;
    uint32_t computedChecksum = 0;
};

enum class FilterKind : int { kChat = 0, kName = 1 };  // Filter.bmd, FilterName.bmd

struct GateDef {
    int32_t row = 0;  // position in the file
    int32_t flag = 0;  // 1 marks an entrance
    int32_t map = 0;
    int32_t x1 = 0;
    int32_t y1 = 0;
    int32_t x2 = 0;
    int32_t y2 = 0;
    int32_t target = 0;
    int32_t extra = 0;  // the eighth value, kept as read
    uint32_t level = 0;  // unsigned as the later edition's table writes it
};

struct MoveDest {
    int32_t index = 0;
    // Unsigned in both tables: a level or a cost above 2147483647 stays a
    // large number, never a negative one that every hero passes.
    uint32_t requiredLevel = 0;
    uint32_t cost = 0;
    uint32_t third = 0;  // kept as read
    std::string name;   // argument of the teleport command
    std::string secondName;
};

struct MoveTable {
    uint32_t header = 0;
    std::vector<MoveDest> destinations;
};

struct SlideGroup {
    int32_t highestLevel = 0;
    int32_t tipCount = 0;
    std::vector<std::string> tips;
};

struct SlideTable {
    uint32_t interval = 10;  // seconds
    float showTime = 2.5f;
    std::array<SlideGroup, kSlideGroupCount> groups;
};

struct QuestRequirement {  // first list
    uint8_t kind = 0;
    uint8_t itemGroup = 0;
    uint8_t itemNumber = 0;
    uint8_t itemLevel = 0;
    uint8_t itemCount = 0;
    uint8_t link = 0;
    std::array<uint8_t, 5> classFlags{};
    std::array<uint16_t, 4> dialogue{};  // by quest state 0..3
};

struct QuestCondition {  // second list
    uint8_t link = 0;  // 255 = all
    uint16_t requiredQuest = 0xFFFF;  // 0xFFFF = none
    uint16_t minLevel = 0;
    uint16_t maxLevel = 0;
    uint32_t zen = 0;
    uint16_t failDialogue = 0;
};

struct QuestDef {
    uint16_t requirementCount = 0;
    uint16_t conditionCount = 0;
    uint8_t third = 0;  // kept as read
    std::string name;
    std::array<QuestRequirement, 16> requirements;
    std::array<QuestCondition, 16> conditions;
};

struct DialogEntry {
    std::string text;
    int32_t answerCount = 0;
    std::array<int32_t, 10> next{};
    std::array<int32_t, 10> action{};
    std::array<std::string, 10> answers;
};

struct NpcNameEntry {
    int16_t npcClass = 0;
    std::string name;
};

LoadResult readTextBmd(const std::vector<uint8_t>& bytes, std::vector<std::string>& texts);
LoadResult readFilterBmd(const std::vector<uint8_t>& bytes, FilterKind which, FilterTable& table);
LoadResult readGateBmd(const std::vector<uint8_t>& bytes, std::vector<GateDef>& gates);
LoadResult readMoveReqBmd(const std::vector<uint8_t>& bytes, MoveTable& table);
LoadResult readSlideBmd(const std::vector<uint8_t>& bytes, SlideTable& table);
LoadResult readQuestBmd(const std::vector<uint8_t>& bytes, std::vector<QuestDef>& quests);
LoadResult readDialogBmd(const std::vector<uint8_t>& bytes, std::vector<DialogEntry>& entries);

// One record already decoded by the record XOR; a record shorter than the
// record size leaves the fresh QuestDef as it is.
QuestDef decodeQuestRecord(const uint8_t* record, size_t length);

// Tokens of the NPC name text: blanks, line ends and commas separate them,
// "//" starts a comment up to the line end, a double-quoted token runs to its
// closing quote or the line end.
class NpcNameScanner {
public:
    explicit NpcNameScanner(std::string_view text) : text_(text) {}
    bool next(std::string& token, bool& quoted);

private:
    std::string_view text_;
    size_t pos_ = 0;
};

std::vector<NpcNameEntry> parseNpcNames(std::string_view text);

}  // namespace ovira::data
