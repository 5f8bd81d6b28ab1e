// The start-up's preferences: the store, the older settings files carried
// into it, the settings map with its layers and the hunt settings, with the
// lines the start-up prints about them.
#pragma once

#include <cstdio>
#include <map>
#include <memory>
#include <string>

#include "config/settings.h"
#include "config/preferences.h"
#include "config/hunt_config.h"

namespace ovira::client {

struct LaunchOptions;

struct StartupPreferences {
    int kind = 0;          // 0 memory, 1 text file, 2 registry
    bool persist = true;   // false for a headless run
    std::string baseFolder;
    std::unique_ptr<prefs::Store> store;
    Settings settings{0};
};

// "ovira-config.ini" (only into the registry store) and the older "ovira.ini"
// into the store, key by key where the store has nothing yet. The files
// beside the program are only read; with no known program folder there are
// none to read.
void migrateOlderSettingsFiles(prefs::Store& store, int kind, const std::string& baseFolder,
                               const std::map<std::string, std::string>& legacyIni, std::FILE* out, std::FILE* err);

// Opens the store for the run, migrates the older files, builds the settings
// from the table's defaults, the compiled overrides, the store and the
// command line, and prints the settings line.
StartupPreferences openStartupPreferences(const LaunchOptions& options, const std::string& baseFolder,
                                          std::FILE* out = stdout, std::FILE* err = stderr);

// Carries "caca.ini" of the program folder into the store, then reads the
// hunt settings from the store over the defaults.
HuntConfig loadStartupHuntSettings(prefs::Store& store, const std::string& baseFolder, std::FILE* out = stdout,
                                   std::FILE* err = stderr);

}  // namespace ovira::client
