// Carrying the older text files beside the executable into the preferences
// store: the appearance keys of the older "ovira.ini" become settings, and
// the lines of the hunt settings file "caca.ini" become "Caca"-prefixed texts.
// The files are only read; a value the store already holds always wins, so
// each key migrates once. Also the saving and loading of the hunt settings,
// which live in the store for good.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "config/preferences.h"

namespace ovira::client {

struct LegacyMigrationResult {
    int32_t migrated = 0;                      // settings written to the store
    std::vector<std::string> rejected;         // "key=value" per unusable value of the file
    std::vector<std::string> legacyKeysFound;  // legacy keys the file holds, once each, table order
};

// The older file's appearance keys (as parseIniMap gives them) into the store,
// only where the store has no value yet. A quality preset from the file also
// brings the values it implies for the preset keys the file left out, except
// the texture quality.
LegacyMigrationResult migrateLegacySettings(prefs::Store& store, const std::map<std::string, std::string>& legacyIni,
                                            int32_t profile);

// Prefix of the hunt settings' keys in the store.
inline constexpr const char* kHuntKeyPrefix = "Caca";

// The keys of the hunt settings, as the default hunt text lists them.
std::vector<std::string> huntSettingKeys();

// Every pair of the hunt settings text (known key or not) whose "Caca" key
// has no text yet; returns the number of values written. The file's reader
// takes its keys in any letter case and a later line over an earlier one: a
// known key is stored under the program's own spelling, with the file's last
// value.
int migrateHuntFile(prefs::Store& store, std::string_view fileText);

// The pairs whose stored text is absent or different; returns the number of
// values written.
int saveHuntSettings(prefs::Store& store, std::string_view text);

// "K=V\n" for each key in order that has a stored text; may be empty.
std::string loadHuntSettings(prefs::Store& store, const std::vector<std::string>& keys);

}  // namespace ovira::client
