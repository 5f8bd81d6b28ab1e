/*
 * Moves settings from text files into the preferences store, and keeps the hunt settings there.
 * The appearance keys are first checked and gathered in a scratch Settings object, then saved one
 * by one where the store has no value. The hunt lines are stored as plain texts under prefixed
 * keys without checking their values. Migration leaves stored values alone, whereas saving
 * replaces those that differ.
 */
#include "config/migration.h"

#include <algorithm>

#include "config/hunt_config.h"
#include "config/ini_text.h"
#include "config/setting_options.h"
#include "config/settings.h"
#include "data/integers.h"

namespace ovira::client {

namespace {

// The older file's size: number, one character, number ("%d%c%d") on the
// lower-cased value; the character must be an x and both numbers valid.
bool readLegacySize(std::string_view value, int32_t& width, int32_t& height) {
    const std::string lower = toLower(value);
    size_t pos = 0;
    // The position check guards the read of the separator. Nothing checks what follows the second
    // number, so "1024x768 abc" is read like "1024x768", provided both sizes are valid.
    if (!scanInt32(lower, pos, width) || pos >= lower.size()) return false;
    const char separator = lower[pos++];
    if (!scanInt32(lower, pos, height)) return false;
    const SettingOption* w = findSettingOption("Largura");
    const SettingOption* h = findSettingOption("Altura");
    return separator == 'x' && w && h && w->isValid(width) && h->isValid(height);
}

bool contains(const std::vector<std::string>& list, std::string_view item) {
    return std::find(list.begin(), list.end(), item) != list.end();
}

}  // namespace

LegacyMigrationResult migrateLegacySettings(prefs::Store& store, const std::map<std::string, std::string>& legacyIni,
                                            int32_t profile) {
    LegacyMigrationResult result;
    Settings scratch(profile);
    std::vector<std::string> changed;

    for (const SettingOption& option : settingOptions()) {
        if (option.legacyKey.empty()) continue;
        const auto found = legacyIni.find(option.legacyKey);
        if (found == legacyIni.end()) continue;
        const std::string& value = found->second;
        // Two options can share one older key, as "tamanho" serves both width and height, so the
        // key is listed only at its first option.
        if (!contains(result.legacyKeysFound, option.legacyKey)) result.legacyKeysFound.push_back(option.legacyKey);

        // Runs once for each option with this key. Each run sets both sizes in the scratch
        // settings but marks only its own key as changed.
        if (option.legacyKey == "tamanho") {
            int32_t width = 0;
            int32_t height = 0;
            if (readLegacySize(value, width, height)) {
                scratch.set("Largura", width);
                scratch.set("Altura", height);
                changed.push_back(option.key);
            } else if (option.key == "Largura") {
                // The key serves two records; one complaint is enough.
                result.rejected.push_back("Tamanho=" + value);
            }
            continue;
        }
        if (const auto parsed = option.parse(value); parsed && scratch.set(option.key, *parsed)) {
            changed.push_back(option.key);
        } else {
            result.rejected.push_back(option.legacyKey + "=" + value);
        }
    }

    if (contains(changed, "Qualidade")) {
        // The preset is applied to a copy, so values that the file gave itself are not overwritten
        // in the scratch settings; only the keys missing from the file are taken over.
        Settings preset = scratch;
        applyQualityPreset(preset, scratch.get("Qualidade"));
        for (const std::string& key : qualityPresetKeys()) {
            if (key == "Texturas" || contains(changed, key)) continue;
            scratch.set(key, preset.get(key));  // refuses an invalid value by itself
            changed.push_back(key);
        }
    }

    for (const std::string& key : changed) {
        // "Largura" writes the height too, so "Altura" never goes on its own.
        if (key == "Altura" || store.getInt(key).has_value()) continue;
        if (saveSetting(store, scratch, key)) ++result.migrated;
    }
    return result;
}

// Taken from the formatted defaults, so the list follows whatever the formatter writes.
std::vector<std::string> huntSettingKeys() { return iniKeys(formatHuntConfig(HuntConfig{})); }

int migrateHuntFile(prefs::Store& store, std::string_view fileText) {
    const std::vector<std::string> known = huntSettingKeys();
    // Stored under the name the loader asks for; a key of no setting keeps
    // its spelling. In the file's order, the last value of each.
    std::vector<std::pair<std::string, std::string>> pairs;
    for (const auto& [key, value] : iniPairs(fileText)) {
        std::string name = key;
        for (const std::string& own : known) {
            if (toLower(own) == toLower(key)) name = own;
        }
        // Compares the final names, so two spellings of a known key merge: the pair keeps its
        // first position and takes the later value. Unknown keys merge only when spelled alike.
        const auto same = std::find_if(pairs.begin(), pairs.end(), [&](const auto& p) { return p.first == name; });
        if (same != pairs.end())
            same->second = value;
        else
            pairs.emplace_back(name, value);
    }
    int written = 0;
    for (const auto& [key, value] : pairs) {
        const std::string storeKey = kHuntKeyPrefix + key;
        // A stored empty text counts as present too and is kept.
        if (store.getString(storeKey).has_value()) continue;
        if (store.setString(storeKey, value)) ++written;
    }
    return written;
}

int saveHuntSettings(prefs::Store& store, std::string_view text) {
    int written = 0;
    for (const auto& [key, value] : iniPairs(text)) {
        const std::string storeKey = kHuntKeyPrefix + key;
        const auto stored = store.getString(storeKey);
        // Equal texts are skipped because a write can be costly: IniStore rewrites its whole file
        // for each one.
        if (stored && *stored == value) continue;
        if (store.setString(storeKey, value)) ++written;
    }
    return written;
}

// A key with no stored text gets no line, which leaves its default in place when parseHuntConfig
// reads the result.
std::string loadHuntSettings(prefs::Store& store, const std::vector<std::string>& keys) {
    std::string text;
    for (const std::string& key : keys) {
        const auto stored = store.getString(kHuntKeyPrefix + key);
        if (!stored) continue;
        text += key;
        text += '=';
        text += *stored;
        text += '\n';
    }
    return text;
}

}  // namespace ovira::client
