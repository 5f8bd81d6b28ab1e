// The current values of all settings during a run, built from four layers
// (lowest first): the table's defaults for the profile, the compiled default
// overrides, the preferences store, and this run's command-line values, which
// are never saved. A value that is not valid for its setting leaves the lower
// layer's value. Also the quality presets and the classic window sizes.
#pragma once

#include <array>
#include <functional>
#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "config/preferences.h"
#include "config/setting_options.h"

namespace ovira::client {

// The compiled default overrides, in the override text form (reported as
// "OVIRA_PADROES" when a piece of it is bad).
inline constexpr const char* kCompiledSettingOverrides = "Interface=gotica,BrilhoArmas=melhorado,Tamanho=1280x720";

class Settings {
public:
    // Every table key with its default for the profile (1 = OpenGL ES, any
    // other = desktop); a choice's default position becomes its value.
    explicit Settings(int32_t profile = 0);

    int32_t profile() const { return profile_; }
    // One entry per table key, nothing else.
    const std::map<std::string, int32_t, std::less<>>& values() const { return values_; }

    // 0 for a key that is not in the map.
    int32_t get(std::string_view key) const;
    bool getBool(std::string_view key) const { return get(key) != 0; }

    // False, changing nothing, for an unknown key or an invalid value.
    bool set(std::string_view key, int32_t value);

    // A player's text for a setting. A blank text changes nothing and is true.
    // An unknown key gives "chave desconhecida <key>"; a text that does not
    // parse or is not valid gives "<key>=<text> inválido; usando <current>".
    bool setText(std::string_view key, std::string_view text, std::string* error = nullptr);

    friend bool operator==(const Settings& a, const Settings& b) { return a.values_ == b.values_; }

private:
    int32_t profile_ = 0;
    std::map<std::string, int32_t, std::less<>> values_;
};

// Takes every valid stored value (except "Resolution") and returns how many.
// When the store has neither "Largura" nor "Altura", a stored classic
// "Resolution" index 0..4 gives the size (not counted).
int loadSettings(prefs::Store& store, Settings& settings);

// Writes one key. "Largura"/"Altura" write both (and "Resolution" when the
// size is a classic one); "Resolution" itself is never written. False for an
// unknown key or a failed write.
bool saveSetting(prefs::Store& store, const Settings& settings, std::string_view key);

// "BrilhoQualidade", "BrilhoOutros", "Grama", "Sombras", "Texturas".
const std::vector<std::string>& qualityPresetKeys();

// Sets the five preset keys for preset 0 "baixa", 1 "media" or 2 "alta";
// anything else does nothing. "Qualidade" itself is the caller's.
void applyQualityPreset(Settings& settings, int32_t preset);

// After the panel changed `changedKey`: when it is a preset key and the
// values no longer match the current preset, "Qualidade" becomes 3
// ("personalizada") and the result is true.
bool updateQualityPreset(Settings& settings, std::string_view changedKey);

// Applies "Key=value" pieces separated by ","; "Tamanho=WxH" sets both
// "Largura" and "Altura" (counting 2). Returns the number of values set;
// pieces that fail are added, trimmed, to `rejected`.
int applySettingOverrides(Settings& settings, std::string_view text, std::vector<std::string>* rejected = nullptr);

// The classic window sizes by the index kept under "Resolution".
const std::array<std::pair<int32_t, int32_t>, 5>& classicResolutions();

// The eleven window sizes the settings panel offers, smallest first.
const std::vector<std::pair<int32_t, int32_t>>& screenSizePresets();

// 0 for n <= 0, 5 for 1..4, n for 5..1000, 1000 above.
int32_t sanitizeFrameRate(int64_t n);

// The start-up line "configuracoes: WxH janela|tela cheia, texturas T, RT r,
// bloom b, interface I" (without a line end).
std::string describeSettings(const Settings& settings);

}  // namespace ovira::client
