/*
 * Parses sections of numeric rows into options grouped by item index, and turns an item's options
 * into tooltip lines. loadPetTable fetches the text and passes it to parsePetTable, which fills a
 * local table and moves it into the shared one after the last line has passed. Its errors leave
 * through fail, which empties the shared table. petOptionLines reads that shared table, so it
 * gives no lines before a successful load. Nothing here locks the table, so loading and reading
 * must not overlap.
 */
#include "data/pets.h"

#include <climits>

#include "data/read_file.h"
#include "plataforma/ascii.h"
#include "data/integers.h"

namespace ovira::client {

namespace {

// The tokens are views into line, so the text behind it must outlive them.
std::vector<std::string_view> tokens(std::string_view line) {
    std::vector<std::string_view> out;
    auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\v' || c == '\f'; };
    size_t i = 0;
    while (i < line.size()) {
        while (i < line.size() && blank(line[i])) ++i;
        size_t start = i;
        while (i < line.size() && !blank(line[i])) ++i;
        if (i > start) out.push_back(line.substr(start, i - start));
    }
    return out;
}

// A base-10 number clamped to 32 bits; true when it used the whole token.
bool wholeNumber(std::string_view token, int32_t& value) {
    size_t pos = 0;
    int64_t v = 0;
    if (!scanInt(token, pos, INT32_MIN, INT32_MAX, IntOverflow::Saturate, v)) return false;
    value = static_cast<int32_t>(v);
    // For "12x" the scan stops at 2 of 3 characters, so the result is false although value already
    // holds 12.
    return pos == token.size();
}

// Clears the shared table even when error is null, and returns false so a parser can return the
// call directly.
bool fail(std::string* error, int line, const std::string& message) {
    if (error) *error = "pets_y14.txt linha " + std::to_string(line) + ": " + message;
    petTable().clear();
    return false;
}

}  // namespace

PetTable& petTable() {
    static PetTable table;
    return table;
}

// Keep this list in step with the switch in petOptionLines: a kind accepted here without a wording
// there would load and then show nothing.
bool isPetOptionKind(int32_t kind) {
    switch (kind) {
        case 80: case 81: case 83: case 86: case 89: case 97: case 106:
        case 107: case 117: case 118: case 119: case 120: case 125:
            return true;
        default:
            return false;
    }
}

bool loadPetTable(const std::string& path, std::string* error) {
    std::string text;
    if (!data::readText(path, text)) {
        petTable().clear();
        return true;
    }
    return parsePetTable(text, error);
}

bool parsePetTable(std::string_view text, std::string* error) {
    PetTable table;
    // -1 means outside a section, where the next non-blank line must be a lone 0 or 1. "end"
    // returns to that state, so sections can repeat and come in either order.
    int section = -1;
    int number = 0;
    for (std::string_view line : splitLines(text, false)) {
        ++number;
        size_t comment = line.find("//");
        if (comment != std::string_view::npos) line = line.substr(0, comment);
        std::vector<std::string_view> words = tokens(line);
        if (words.empty()) continue;
        if (section < 0) {
            int32_t value = 0;
            if (words.size() != 1 || !wholeNumber(words[0], value) || (value != 0 && value != 1))
                return fail(error, number, "esperado o numero da secao (0 ou 1)");
            section = value;
            continue;
        }
        if (words.size() == 1 && words[0] == "end") {
            section = -1;
            continue;
        }
        std::vector<int32_t> values(words.size());
        for (size_t i = 0; i < words.size(); ++i)
            if (!wholeNumber(words[i], values[i]))
                return fail(error, number, "token '" + std::string(words[i]) + "' nao e numero");
        // Section 1 rows are checked for a single number and store nothing in the table.
        if (section == 1) {
            if (values.size() != 1) return fail(error, number, "secao 1: Id do anel");
            continue;
        }
        // The count is tested first so the indexing after it stays in range. "512 1 80 40 0" gives
        // item 512 an option with mask 1, kind 80, value 40 and monster false.
        if (values.size() != 5 || values[0] < 512 || values[1] < 0 || !isPetOptionKind(values[2]) ||
            values[3] < 0)
            return fail(error, number, "secao 0: Id(>=512) Bit Opcao Valor Monstro");
        // Rows with the same id add up rather than replace each other, and their file order
        // becomes the tooltip order.
        table[values[0]].push_back(PetOption{values[1], values[2], values[3], values[4] != 0});
    }
    if (section >= 0) return fail(error, number, "secao sem end");
    petTable() = std::move(table);
    return true;
}

std::vector<std::string> petOptionLines(int32_t itemIndex, int32_t excellentBits) {
    std::vector<std::string> lines;
    auto found = petTable().find(itemIndex);
    if (found == petTable().end()) return lines;
    for (const PetOption& row : found->second) {
        // Every bit of the mask is needed: with mask 5, bits 4 skip the row and bits 7 let it
        // through.
        if (row.mask != 0 && (excellentBits & row.mask) != row.mask) continue;
        const std::string v = std::to_string(row.value);
        std::string line;
        switch (row.kind) {
            case 80: line = "Aumenta o ataque em +" + v; break;
            case 81: line = "Aumenta a magia em +" + v; break;
            case 83: line = "Aumenta a defesa em +" + v; break;
            case 86: line = "Aumenta o zen dos monstros em " + v + "%"; break;
            case 89:
                line = row.monster ? "Reduz o dano dos monstros em " + v + "%"
                                   : "Reduz o dano recebido em " + v + "%";
                break;
            case 97: line = "Aumenta a velocidade de ataque em +" + v; break;
            case 106: line = "Aumenta o dano final em " + v + "%"; break;
            case 107: line = "Absorve " + v + "% do dano"; break;
            case 117: line = "Aumenta a experiência em " + v + "%"; break;
            case 118: line = "Experiência +" + v + "% com o Anel de Transformação"; break;
            case 119: line = "Aumenta o HP máximo em +" + v; break;
            case 120: line = "Aumenta a mana máxima em +" + v; break;
            case 125: line = "Aumenta o dano, a magia e a maldição em " + v + "%"; break;
            // This continues the row loop, not the switch, so a kind without wording adds no empty
            // line.
            default: continue;
        }
        lines.push_back(std::move(line));
    }
    return lines;
}

}  // namespace ovira::client
