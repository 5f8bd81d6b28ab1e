// The sample content set of the demo: every file is made here from the
// formats' own layouts, with shapes, colours and names of our own. The same
// run always writes the same bytes: nothing depends on the clock, the machine
// or the order of a hash table.
#pragma once

#include <array>
#include <cstdint>
#include <filesystem>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "gfx/weaponaura/table.h"

namespace ovira::demo_data {

using Rgba = std::array<uint8_t, 4>;

// Where the set goes: "Data/..." (the client-data folder) and "tabelas/..."
// (the program's own tables) below one root, and beside them the tables
// package "tabelas.mpk" holding the same tables. Counts the files and
// remembers the first failure.
class Output {
public:
    explicit Output(std::filesystem::path root) : root_(std::move(root)) {}
    void data(std::string_view relative, const std::vector<uint8_t>& bytes);
    void table(std::string_view relative, std::string_view text);
    void table(std::string_view relative, const std::vector<uint8_t>& bytes);
    // A file directly below the root.
    void atRoot(std::string_view relative, const std::vector<uint8_t>& bytes);
    // Every table written so far, by its path below "tabelas/".
    const std::map<std::string, std::string>& tables() const { return tables_; }
    bool ok() const { return error_.empty(); }
    const std::string& error() const { return error_; }
    int files() const { return files_; }

private:
    void write(const std::string& relative, std::string_view bytes);
    std::filesystem::path root_;
    std::map<std::string, std::string> tables_;
    std::string error_;
    int files_ = 0;
};

// A small deterministic generator (a 32-bit LCG), for noise in pictures and
// terrain.
class Noise {
public:
    explicit Noise(uint32_t seed) : state_(seed) {}
    uint32_t next() {
        state_ = state_ * 1664525u + 1013904223u;
        return state_ >> 8;
    }
    // -amplitude..amplitude
    int jitter(int amplitude) {
        return static_cast<int>(next() % static_cast<uint32_t>(2 * amplitude + 1)) - amplitude;
    }

private:
    uint32_t state_;
};

// Pictures in the classic wrappers: ".jpg" names become ".OZJ" (JPEG behind
// its prefix), ".tga" names ".OZT" (TGA behind its prefix).
std::vector<uint8_t> wrappedPicture(std::string_view name, int width, int height, const std::vector<uint8_t>& rgba);
// The data path a picture named path is stored under (".jpg" -> ".OZJ").
std::string wrappedPath(std::string_view path);
// A cloth-like texture of a base colour with a little noise and a stripe.
std::vector<uint8_t> clothPixels(int side, Rgba base, uint32_t seed);

// A flat map of one ground tile (tile 0) at one height byte under one
// light colour, with its placed objects: the terrain, attribute, object,
// height and light files of "<folder>/...<fileNumber>".
struct FlatMap {
    int map = 0;
    std::string folder;
    int fileNumber = 0;
    uint8_t height = 0;
    Rgba light{255, 255, 255, 255};
};
struct PlacedObject {
    int type;
    float x, y, z, turn, scale;  // world units; the turn in degrees
};
void writeFlatMap(Output& out, const FlatMap& map, const std::vector<PlacedObject>& placed);

// The hero's skills, in the classic skill table and in the later edition's
// one: number, name (UTF-8), damage, mana and range.
struct SampleSkill {
    int number;
    const char* name;
    int damage, mana, range;
    int delay = 0;  // recharge in milliseconds
};
const std::vector<SampleSkill>& sampleSkills();

// A synthesised WAV file: its kind comes from the name's first letter (a
// ambient, e effect, i interface, m monster, p player, s skill), its grain
// from the seed.
std::vector<uint8_t> soundFile(const std::string& name, uint32_t seed);

// The writers of each part of the set.
void writeKeys(Output& out);
void writeTables(Output& out);
// The weapon-glow table "brilho_armas.txt" and the table it holds.
void writeGlow(Output& out);
gfx::weaponaura::Tabela sampleGlowTable();
void writeWorld(Output& out);
void writeSea(Output& out);
void writeGrove(Output& out);
// The castle map (map 30) and its tactical map's overview picture.
void writeCastle(Output& out);
// The siege windows' texts, the table grown to hold them.
void addSiegeTexts(std::vector<std::string>& texts);
// The storm keep (map 18), the rain's pictures and the summoned wall.
void writeStorm(Output& out);
// The texts of the windows and boxes the demo's runs open.
void addWindowTexts(std::vector<std::string>& texts);
void writeModels(Output& out);
// The ember-handed boss's model and pictures.
void writeBasaltTyrant(Output& out);
// The effect models with their pictures and the explosion's sound; the
// skill-model table "skill_models.txt" that names each effect's model.
void writeEffectModels(Output& out);
std::string skillModelTable();
void writeInterface(Output& out);
// The classic bar's frames, orbs and shoulders, and the NPC shop's buttons.
void writeBarPictures(Output& out);
// The touch controls' knob and button icons (tabelas/hud/toque/).
void writeTouchPictures(Output& out);
void writeSounds(Output& out);
// What the program reads besides the rest of the set: the later edition's
// tables, the extension and item model tables, the capes, the pets, the map
// titles and the map of plain terrain files; and, last, the tables package.
void writeReaderTables(Output& out);
void writeTablesPackage(Output& out);
// The titles of the sample maps among the game's texts.
void addMapTitles(std::vector<std::string>& texts);

// The whole set.
bool writeContent(const std::filesystem::path& root, std::string* error);

}  // namespace ovira::demo_data
