// The key=value text form shared by the older settings files and the hunt
// settings: a leading byte-order mark dropped, LF lines, trimmed, ";" "#" "["
// lines skipped, split at the first "=".
#pragma once

#include <map>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "plataforma/ascii.h"

namespace ovira::client {

// Ordered key -> value map; keys are lower-cased and a later pair replaces an
// earlier one.
std::map<std::string, std::string> parseIniMap(std::string_view text);

// Keys of the text in order, duplicates kept.
std::vector<std::string> iniKeys(std::string_view text);

// Pairs of the text in order, duplicates kept; a trailing " #" comment is cut.
std::vector<std::pair<std::string, std::string>> iniPairs(std::string_view text);

}  // namespace ovira::client
