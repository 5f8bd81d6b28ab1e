/*
 * Parses the monster sound table from text into a map keyed by monster number and looks rows up in
 * it. load reads the file's bytes and hands them to loadText, which merges rows into the map
 * without clearing it, so a second load adds to the first.
 */
#include "data/monster_sounds.h"

#include <cstdint>
#include <limits>
#include <vector>

#include "data/read_file.h"
#include "data/tsv_tables.h"
#include "data/text.h"

namespace ovira::client {

namespace {

// Blank-separated words; a carriage return counts as a blank.
std::vector<std::string_view> blankWords(std::string_view line) {
    std::vector<std::string_view> words;
    size_t i = 0;
    while (i < line.size()) {
        while (i < line.size() && isAsciiSpace(line[i])) ++i;
        const size_t start = i;
        while (i < line.size() && !isAsciiSpace(line[i])) ++i;
        // Trailing blanks leave an empty run here, which must not count as a word.
        if (i > start) words.push_back(line.substr(start, i - start));
    }
    return words;
}

}  // namespace

std::string soundPath(std::string_view word) {
    if (word == "-") return {};
    return "Sound/" + std::string(word);
}

void MonsterSounds::loadText(std::string_view text) {
    for (const data::TsvLine& line : data::splitTsvLines(text, false)) {
        const std::vector<std::string_view> words = blankWords(line.text);
        int64_t number = 0;
        // Words after the sixth are ignored.
        if (words.size() < 1 + kColumns || !data::parseWholeInt(words[0], number)) continue;
        // The number is parsed as 64 bits; without this check the cast below could change it to
        // another monster's key.
        if (number < std::numeric_limits<int>::min() || number > std::numeric_limits<int>::max()) continue;
        Row row;
        for (size_t c = 0; c < kColumns; ++c) row[c] = soundPath(words[1 + c]);
        rows[static_cast<int>(number)] = std::move(row);
    }
}

bool MonsterSounds::load(const std::string& path) {
    std::vector<uint8_t> bytes;
    if (!data::readWholeFile(path, bytes, nullptr)) return false;
    loadText(std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
    // Rows from an earlier load count too.
    return !rows.empty();
}

const MonsterSounds::Row* MonsterSounds::find(int monster) const {
    auto it = rows.find(monster);
    return it == rows.end() ? nullptr : &it->second;
}

}  // namespace ovira::client
