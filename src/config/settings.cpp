/*
 * Keeps the run's setting values and moves them between text, the preferences store and the
 * quality presets. Construction seeds the map from the table; loading, presets and overrides then
 * go through Settings::set, which checks each value against the table, so they can pass on raw
 * numbers and leave rejection to it. Nothing here records which layer a value came from, so the
 * layers depend on call order: a later call replaces what an earlier one set. Saving works key by
 * key from the current values, except that width and height are written together.
 */
#include "config/settings.h"

#include <cstdlib>

#include "data/integers.h"
#include "data/text.h"

namespace ovira::client {

namespace {

struct PresetRow {
    const char* key;
    int32_t values[3];  // baixa, media, alta
};

// The rows fix both the key order of qualityPresetKeys() and the numbers applyQualityPreset()
// hands to set(). A number outside a setting's limits would be refused there without notice.
constexpr PresetRow qualityPresets[] = {
    {"BrilhoQualidade", {0, 1, 2}},
    {"BrilhoOutros", {0, 0, 1}},
    {"Grama", {0, 1, 1}},
    {"Sombras", {0, 1, 1}},
    {"Texturas", {0, 1, 2}},
};

// "Tamanho" is read as number, one character, number; the character must be
// an x. Whatever follows the second number is ignored.
bool applySize(Settings& settings, std::string_view value) {
    size_t pos = 0;
    int32_t width = 0;
    int32_t height = 0;
    if (!scanInt32(value, pos, width) || pos >= value.size()) return false;
    const char separator = value[pos++];
    if (!scanInt32(value, pos, height)) return false;
    if (separator != 'x' && separator != 'X') return false;
    const SettingOption* w = findSettingOption("Largura");
    const SettingOption* h = findSettingOption("Altura");
    // Both numbers are checked before either is stored, so a bad height cannot leave a new width
    // beside the old height.
    if (!w || !h || !w->isValid(width) || !h->isValid(height)) return false;
    settings.set("Largura", width);
    settings.set("Altura", height);
    return true;
}

}  // namespace

Settings::Settings(int32_t profile) : profile_(profile) {
    for (const SettingOption& option : settingOptions()) {
        int32_t value = profile == 1 ? option.defaultValueEs : option.defaultValue;
        if (option.kind == SettingKind::Choice && !option.choiceValues.empty()) {
            const auto last = static_cast<int32_t>(option.choiceValues.size()) - 1;
            // The default is a position and is clamped to the list: with three values, position 5
            // takes choiceValues[2] and -1 takes choiceValues[0].
            value = option.choiceValues[static_cast<size_t>(value < 0 ? 0 : value > last ? last : value)];
        }
        values_[option.key] = value;
    }
}

int32_t Settings::get(std::string_view key) const {
    const auto it = values_.find(key);
    return it == values_.end() ? 0 : it->second;
}

bool Settings::set(std::string_view key, int32_t value) {
    const SettingOption* option = findSettingOption(key);
    if (!option || !option->isValid(value)) return false;
    const auto it = values_.find(key);
    if (it == values_.end()) return false;
    it->second = value;
    return true;
}

bool Settings::setText(std::string_view key, std::string_view text, std::string* error) {
    // Blank text is accepted before the key is looked up, so it returns true and leaves error
    // alone even for an unknown key.
    if (trimAscii(text).empty()) return true;
    const SettingOption* option = findSettingOption(key);
    if (!option) {
        if (error) *error = "chave desconhecida " + std::string(key);
        return false;
    }
    const auto value = option->parse(text);
    if (value && set(key, *value)) return true;
    if (error) {
        *error = std::string(key) + "=" + std::string(text) + " inv\xC3\xA1lido; usando " +
                 formatSettingValue(*option, get(key));
    }
    return false;
}

int loadSettings(prefs::Store& store, Settings& settings) {
    int count = 0;
    for (const SettingOption& option : settingOptions()) {
        if (option.key == "Resolution") continue;
        const auto stored = store.getInt(option.key);
        if (stored && settings.set(option.key, *stored)) ++count;
    }
    // Older installations kept only the classic size index.
    if (!store.getInt("Largura") && !store.getInt("Altura")) {
        // This is reached when neither size key is stored; a stored but invalid one still rules
        // out the index. Index 2 gives 1024x768.
        const auto index = store.getInt("Resolution");
        if (index && *index >= 0 && *index <= 4) {
            const auto& size = classicResolutions()[static_cast<size_t>(*index)];
            settings.set("Largura", size.first);
            settings.set("Altura", size.second);
        }
    }
    return count;
}

bool saveSetting(prefs::Store& store, const Settings& settings, std::string_view key) {
    if (!findSettingOption(key)) return false;
    if (key == "Largura" || key == "Altura") {
        const int32_t width = settings.get("Largura");
        const int32_t height = settings.get("Altura");
        bool ok = store.setInt("Largura", width) && store.setInt("Altura", height);
        const auto& classic = classicResolutions();
        // For a size outside the classic list the stored index stays as it was; loadSettings()
        // ignores it while a width or height is stored.
        for (size_t i = 0; i < classic.size(); ++i) {
            if (classic[i].first == width && classic[i].second == height) {
                if (!store.setInt("Resolution", static_cast<int32_t>(i))) ok = false;
                break;
            }
        }
        return ok;
    }
    if (key == "Resolution") return true;
    return store.setInt(std::string(key), settings.get(key));
}

const std::vector<std::string>& qualityPresetKeys() {
    static const std::vector<std::string> keys = [] {
        std::vector<std::string> out;
        for (const PresetRow& row : qualityPresets) out.emplace_back(row.key);
        return out;
    }();
    return keys;
}

void applyQualityPreset(Settings& settings, int32_t preset) {
    // The range check also guards the index into row.values, so a Qualidade of 3 leaves the five
    // keys alone.
    if (preset < 0 || preset > 2) return;
    for (const PresetRow& row : qualityPresets) settings.set(row.key, row.values[preset]);
}

bool updateQualityPreset(Settings& settings, std::string_view changedKey) {
    bool presetKey = false;
    for (const PresetRow& row : qualityPresets) presetKey = presetKey || changedKey == row.key;
    if (!presetKey) return false;
    const int32_t quality = settings.get("Qualidade");
    if (quality == 3) return false;
    // The preset is applied to a copy and the whole maps are compared. With Qualidade at 1 and
    // Sombras changed to 0, the copy gets Sombras 1, the maps differ and Qualidade becomes 3; if
    // the change matches the preset, nothing is altered.
    Settings preset = settings;
    applyQualityPreset(preset, quality);
    if (preset == settings) return false;
    settings.set("Qualidade", 3);
    return true;
}

// Pieces are applied from left to right, so a repeated key ends with its last valid value, though
// each success is counted. A bad piece does not undo or stop the others.
int applySettingOverrides(Settings& settings, std::string_view text, std::vector<std::string>* rejected) {
    int count = 0;
    size_t pos = 0;
    while (pos <= text.size()) {
        size_t end = text.find(',', pos);
        if (end == std::string_view::npos) end = text.size();
        const std::string_view piece = trimAscii(text.substr(pos, end - pos));
        pos = end + 1;
        if (!piece.empty()) {
            const size_t eq = piece.find('=');
            // Without an equals sign eq is npos, so the whole piece becomes the key and the empty
            // value gets it rejected.
            const std::string_view key = trimAscii(piece.substr(0, eq));
            const std::string_view value = eq == std::string_view::npos ? std::string_view() : trimAscii(piece.substr(eq + 1));
            bool ok = false;
            if (key == "Tamanho") {
                ok = applySize(settings, value);
                if (ok) count += 2;
            } else if (const SettingOption* option = findSettingOption(key); option && !value.empty()) {
                const auto parsed = option->parse(value);
                ok = parsed && settings.set(key, *parsed);
                if (ok) ++count;
            }
            if (!ok && rejected) rejected->emplace_back(piece);
        }
        if (end == text.size()) break;
    }
    return count;
}

const std::array<std::pair<int32_t, int32_t>, 5>& classicResolutions() {
    static const std::array<std::pair<int32_t, int32_t>, 5> sizes = {
        {{640, 480}, {800, 600}, {1024, 768}, {1280, 1024}, {1600, 1200}}};
    return sizes;
}

const std::vector<std::pair<int32_t, int32_t>>& screenSizePresets() {
    static const std::vector<std::pair<int32_t, int32_t>> sizes = {
        {640, 480},   {800, 600},   {1024, 768},  {1280, 720},  {1280, 1024}, {1366, 768},
        {1600, 900},  {1600, 1200}, {1920, 1080}, {2560, 1440}, {3840, 2160}};
    return sizes;
}

// The input is 64 bits wide so that large numbers are limited before the narrowing cast: 3 gives 5
// and 5000000000 gives 1000.
int32_t sanitizeFrameRate(int64_t n) {
    if (n <= 0) return 0;
    if (n < 5) return 5;
    if (n > 1000) return 1000;
    return static_cast<int32_t>(n);
}

std::string describeSettings(const Settings& settings) {
    const auto name = [&](const char* key) {
        const SettingOption* option = findSettingOption(key);
        return option ? formatSettingValue(*option, settings.get(key)) : std::string();
    };
    return "configuracoes: " + std::to_string(settings.get("Largura")) + "x" + std::to_string(settings.get("Altura")) +
           " " + (settings.getBool("WindowMode") ? "janela" : "tela cheia") + ", texturas " + name("Texturas") +
           ", RT " + std::to_string(settings.get("RayTracing")) + ", bloom " + std::to_string(settings.get("Bloom")) +
           ", interface " + name("Interface");
}

}  // namespace ovira::client
