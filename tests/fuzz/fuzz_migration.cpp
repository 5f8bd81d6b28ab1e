// The older settings file and the hunt settings file are hand-kept text
// beside the program: any bytes must migrate without harm, only valid values
// may reach the store, and a second migration writes nothing.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "config/settings.h"
#include "config/ini_text.h"
#include "config/migration.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace ovira::client;
    const std::string_view text(reinterpret_cast<const char*>(data), size);

    prefs::MemoryStore store;
    migrateLegacySettings(store, parseIniMap(text), 0);
    for (const SettingOption& option : settingOptions()) {
        const auto stored = store.getInt(option.key);
        if (stored && !option.isValid(*stored)) std::abort();
    }
    if (migrateLegacySettings(store, parseIniMap(text), 0).migrated != 0) std::abort();

    prefs::MemoryStore hunt;
    migrateHuntFile(hunt, text);
    if (migrateHuntFile(hunt, text) != 0) std::abort();
    // What the store now holds saves as unchanged.
    std::vector<std::string> keys;
    for (const auto& [key, value] : iniPairs(text)) keys.push_back(key);
    const std::string loaded = loadHuntSettings(hunt, keys);
    if (saveHuntSettings(hunt, loaded) != 0) std::abort();
    return 0;
}
