// The pet and transformation-ring table (pets_y14.txt): option bonuses of
// later-edition pets and rings that the item tooltip lists. One process-wide
// table, filled while the content catalog loads.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace ovira::client {

struct PetOption {
    int32_t mask = 0;  // excellent bits that must all be set; 0 always applies
    int32_t kind = 0;
    int32_t value = 0;
    bool monster = false;  // only kind 89's wording depends on it
};

using PetTable = std::map<int32_t, std::vector<PetOption>>;

// The process-wide table, created empty on first use.
PetTable& petTable();

bool isPetOptionKind(int32_t kind);

// A missing file empties the table and is no error.
bool loadPetTable(const std::string& path, std::string* error);
// All or nothing: success replaces the table; the first error writes
// "pets_y14.txt linha N: message" and leaves the table empty.
bool parsePetTable(std::string_view text, std::string* error);

// The tooltip lines of an item's rows whose mask the excellent bits cover.
std::vector<std::string> petOptionLines(int32_t itemIndex, int32_t excellentBits);

}  // namespace ovira::client
