// Writes the classic record tables (Text, Filter/FilterName, Gate, movereq,
// Slide, Quest, Dialog) from their in-memory records: little-endian numbers,
// CP1252 text fields, the record XOR per record (or per file for Text and
// Slide) and the keyed checksum where the table has one.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "data/classic_tables.h"

namespace ovira::test {

// Record XOR applied to each record on its own (the key restarting at every
// record's first byte); a trailing partial record is scrambled the same way.
std::vector<uint8_t> scrambleRecords(std::vector<uint8_t> plain, size_t recordSize, size_t firstRecord = 0);

std::vector<uint8_t> writeTextBmd(const std::vector<std::string>& texts);
// Words followed by the keyed checksum of the filter kind.
std::vector<uint8_t> writeFilterBmd(const std::vector<std::string>& words, ovira::data::FilterKind which);
std::vector<uint8_t> writeGateBmd(const std::vector<ovira::data::GateDef>& gates);
// Destinations in order; add an index-0 record with writeMoveReqRecord.
std::vector<uint8_t> writeMoveReqRecord(const ovira::data::MoveDest& dest);
std::vector<uint8_t> writeMoveReqBmd(const ovira::data::MoveTable& table);
// Writes as many tips per group as the group holds (at most 32 fit).
std::vector<uint8_t> writeSlideBmd(const ovira::data::SlideTable& table);
std::vector<uint8_t> writeQuestRecord(const ovira::data::QuestDef& quest);  // plain, not scrambled
std::vector<uint8_t> writeQuestBmd(const std::vector<ovira::data::QuestDef>& quests);
std::vector<uint8_t> writeDialogBmd(const std::vector<ovira::data::DialogEntry>& entries);
// One dialogue page: its text and numbered answers with their actions (1
// take the quest, 2 end the talk).
ovira::data::DialogEntry dialogPage(const std::string& text, const std::vector<std::string>& answers,
                                    const std::vector<int32_t>& actions);

}  // namespace ovira::test
