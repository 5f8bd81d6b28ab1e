// The monster sound table read from monster_sounds.txt: for each monster
// number (its model file's number minus 1) two idle sounds, two attack
// sounds and a death sound, as data paths under "Sound/".
#pragma once

#include <array>
#include <map>
#include <string>
#include <string_view>

namespace ovira::client {

// "-" is no sound (the empty name); any other word is "Sound/" + word.
std::string soundPath(std::string_view word);

struct MonsterSounds {
    enum Column { kIdle1 = 0, kIdle2, kAttack1, kAttack2, kDeath, kColumns };
    using Row = std::array<std::string, kColumns>;

    // Reads the file's lines into the table: a monster number and five
    // sound words, blank- or tab-separated; "#" lines, empty lines and lines
    // without all six fields are skipped, and a later line with the same
    // number replaces the earlier one. False when the file cannot be opened
    // or the table is still empty afterwards.
    bool load(const std::string& path);
    // Reads a file's text the same way.
    void loadText(std::string_view text);
    // The monster's row, or null.
    const Row* find(int monster) const;

    std::map<int, Row> rows;
};

}  // namespace ovira::client
