// The later edition's text tables of map gates and teleport destinations
// (gate-y14.txt, movereq-y14.txt). They fill the same tables as the classic
// Gate.bmd and movereq.bmd readers, which they replace when they parse.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "data/byte_cursor.h"
#include "data/classic_tables.h"

namespace ovira::data {

// Gates by gate index (0..65535); positions no line defines hold zero
// numbers. Lines that cannot be read are counted into *refused.
LoadResult readGateText(std::string_view text, std::vector<GateDef>& gates, size_t* refused);

// Destinations in file order; the header number becomes their count. The
// text is read as UTF-8 when it is valid UTF-8, else as CP1252.
LoadResult readMoveReqText(std::string_view text, MoveTable& table);

// From pos, the text between the next double quote and the one after it; pos
// moves past the closing quote. False at the end or when a quote is missing.
bool takeQuoted(std::string_view line, size_t& pos, std::string& text);

}  // namespace ovira::data
