/*
 * Builds the rows of each settings tab and reads, edits and words their values. A row is tied to
 * its value by its key alone: plain keys go to the settings table, keys starting with "#" to
 * PanelValues or to special handling, and "#caca:" keys to a hunt row's slot. buildSettingsRows
 * decides which rows exist and which are disabled; the kind, range, step and text functions then
 * look the key up again, so a new special key must be handled in each of them. Editing functions
 * return the keys that changed, and an empty list means nothing happened.
 */
#include "ui/settings/settings_panel_model.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <tuple>
#include <utility>

#include "config/settings.h"
#include "config/setting_options.h"

namespace ovira::client {

namespace {

constexpr std::string_view kPanelOn = "Ligado";
constexpr std::string_view kPanelOff = "Desligado";
constexpr const char* kPanelNoCard = "indispon\xC3\xADvel nesta placa";
constexpr int kPanelVolumeMax = 9;
constexpr int kPanelEffectLimitMax = 4;
// In the order the arrows go through them; 0 stands for no limit and comes after 144.
constexpr int kPanelFrameRates[] = {30, 60, 120, 144, 0};
// Must equal the number of entries above, as the wrap-around in stepSettingsRow divides by it.
constexpr int kPanelFrameRateCount = 5;
// The number of bytes cut from a binding's key to leave the button's own name.
constexpr size_t kPanelControllerPrefix = 8;  // "Controle"
constexpr std::string_view kPanelHuntPrefix = "#caca:";

// A hunt row's label as this panel shows it: the on-screen hunt panel marks
// its dependent rows with leading blanks, where this panel indents them.
std::string huntRowLabel(std::string_view label) {
    // A label of blanks alone finds no start and becomes empty.
    const size_t start = label.find_first_not_of(' ');
    return start == std::string_view::npos ? std::string() : std::string(label.substr(start));
}

// The same three keys are listed in the two functions below. A flag missing from one of them would
// show as a toggle that can't be flipped or reads as off.
bool isPanelFlagKey(std::string_view key) { return key == "#auto-ataque" || key == "#sussurro" || key == "#ajuda"; }

// Points into the caller's values, so a write through it takes effect at once; null tells the
// caller that the key is no flag.
bool* panelFlagOf(std::string_view key, PanelValues& values) {
    if (key == "#auto-ataque") return &values.autoAttack;
    if (key == "#sussurro") return &values.whisperSound;
    if (key == "#ajuda") return &values.helpBar;
    return nullptr;
}

bool panelFlagValue(std::string_view key, const PanelValues& values) {
    if (key == "#auto-ataque") return values.autoAttack;
    if (key == "#sussurro") return values.whisperSound;
    return key == "#ajuda" && values.helpBar;
}

// The controller's button bindings, in button order, as the settings table
// lists them: every choice whose key begins with "Controle".
std::vector<const SettingOption*> controllerBindingOptions() {
    // The result points into the table settingOptions() gives, so that table must outlive it. Tabs
    // 9 and 10 pick buttons by position, which makes the table's order matter.
    std::vector<const SettingOption*> out;
    for (const SettingOption& option : settingOptions()) {
        if (option.kind == SettingKind::Choice && option.key.starts_with("Controle")) out.push_back(&option);
    }
    return out;
}

void disableRow(SettingsRow& row, std::string reason) {
    row.enabled = false;
    row.disabledReason = std::move(reason);
}

// Hands the same row back so that the call can wrap add.
SettingsRow& subRow(SettingsRow& row) {
    row.isSubRow = true;
    return row;
}

// Settings keys changed by "Qualidade" and the preset's own keys.
void reportPresetKeys(Settings& settings, const std::string& key, int32_t value, std::vector<std::string>& changed) {
    // Choosing a preset rewrites several settings at once. Their values are copied first, in the
    // order of qualityPresetKeys(), so that just those that really differ afterwards are reported.
    if (key == "Qualidade") {
        std::vector<int32_t> before;
        for (const std::string& k : qualityPresetKeys()) before.push_back(settings.get(k));
        applyQualityPreset(settings, value);
        for (size_t i = 0; i < qualityPresetKeys().size(); ++i) {
            if (settings.get(qualityPresetKeys()[i]) != before[i]) changed.push_back(qualityPresetKeys()[i]);
        }
    } else if (updateQualityPreset(settings, key)) {
        changed.push_back("Qualidade");
    }
}

}  // namespace

// The colon belongs to the prefix, so the button row "#caca" is not taken for a hunt row.
const HuntPanelRow* SettingsRow::huntRow() const {
    if (!key.starts_with(kPanelHuntPrefix)) return nullptr;
    return findHuntPanelRow(key.substr(kPanelHuntPrefix.size()));
}

// The special keys are tested before the settings table. A number whose zeroAllowed is set is not
// a slider but a choice, and so is any key nothing else claims, such as "#resolucao".
RowKind SettingsRow::kind() const {
    if (isButton) return RowKind::Button;
    if (isPanelFlagKey(key)) return RowKind::Toggle;
    if (key == "#volume" || key == "#limitacao") return RowKind::Slider;
    if (const HuntPanelRow* hunt = huntRow()) {
        if (hunt->kind == HuntPanelRow::Toggle) return RowKind::Toggle;
        return hunt->kind == HuntPanelRow::Number ? RowKind::Slider : RowKind::Choice;
    }
    if (const SettingOption* option = findSettingOption(key)) {
        if (option->kind == SettingKind::Toggle) return RowKind::Toggle;
        if ((option->kind == SettingKind::Integer || option->kind == SettingKind::Hundredths) && !option->zeroAllowed) {
            return RowKind::Slider;
        }
    }
    return RowKind::Choice;
}

// Gives tab ids in display order. The panel's state holds an index into this list and not an id:
// without touch, id 9 sits at index 8.
std::vector<int> settingsTabs(const SettingsPanelEnv& env) {
    std::vector<int> tabs = {0, 1, 2, 3, 4, 5, 6, 7};
    if (env.touchDevice || env.touchControls) tabs.push_back(8);
    tabs.push_back(9);
    tabs.push_back(10);
    return tabs;
}

std::string settingsTabName(int tabId) {
    // Indexed by tab id. Some literals are split in two because a hex escape takes in each hex
    // digit that follows it, so the "d" of "Vídeo" would otherwise be read as part of the byte.
    static const std::array<const char*, 11> kNames = {
        "Jogo", "V\xC3\xAD" "deo", "Gr\xC3\xA1" "ficos", "Efeitos", "Ray tracing", "Interface", "Som",
        "Ca\xC3\xA7" "a", "Toque", "Controle", "Bot\xC3\xB5" "es"};
    if (tabId < 0 || tabId >= static_cast<int>(kNames.size())) return {};
    return kNames[static_cast<size_t>(tabId)];
}

// Both names are folded to lower case without the accents listed, so "video" finds "Vídeo". The
// result is a position for this environment, and -1 also for a tab it doesn't offer, such as
// "Toque" without touch.
int settingsTabIndexNamed(const SettingsPanelEnv& env, std::string_view name) {
    const auto fold = [](std::string_view text) {
        // Just these lower-case letters lose their accent; bytes of any other accented letter are
        // copied as they are and must match exactly.
        static const std::pair<std::string_view, char> kFolds[] = {
            {"\xC3\xA7", 'c'}, {"\xC3\xA1", 'a'}, {"\xC3\xAD", 'i'}, {"\xC3\xB5", 'o'}, {"\xC3\xA9", 'e'}};
        std::string out;
        for (size_t i = 0; i < text.size();) {
            bool folded = false;
            for (const auto& [from, to] : kFolds) {
                if (text.substr(i, from.size()) == from) {
                    out += to;
                    // Steps over both bytes of the accented letter; the plain path below goes one
                    // byte at a time.
                    i += from.size();
                    folded = true;
                    break;
                }
            }
            if (folded) continue;
            const char c = text[i++];
            out += c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
        }
        return out;
    };
    const std::string wanted = fold(name);
    const std::vector<int> tabs = settingsTabs(env);
    for (size_t i = 0; i < tabs.size(); ++i) {
        if (fold(settingsTabName(tabs[i])) == wanted) return static_cast<int>(i);
    }
    return -1;
}

// The reference points into the vector and may dangle after the next row is added, so a caller
// must finish with a row before adding another.
SettingsRow& addSettingsRow(std::vector<SettingsRow>& rows, std::string key, std::string label, int step) {
    SettingsRow row;
    row.key = std::move(key);
    row.label = std::move(label);
    row.step = step;
    rows.push_back(std::move(row));
    return rows.back();
}

// Made anew on each call, so enabled flags and reasons follow the current settings. The number of
// rows depends on the tab and the environment, not on the settings or values: a row that doesn't
// apply is disabled rather than left out. An unknown id gives an empty list.
std::vector<SettingsRow> buildSettingsRows(int tabId, const SettingsPanelEnv& env, const Settings& settings,
                                           const PanelValues& values) {
    std::vector<SettingsRow> rows;
    const auto add = [&rows](std::string key, std::string label, int step = 1) -> SettingsRow& {
        return addSettingsRow(rows, std::move(key), std::move(label), step);
    };
    switch (tabId) {
        case 0:
            add("#auto-ataque", "Ataque autom\xC3\xA1tico");
            add("#sussurro", "Som de sussurro");
            add("#ajuda", "Barra de ajuda");
            add("#limitacao", "Limita\xC3\xA7\xC3\xA3o de efeito");
            break;
        case 1:
            // A touch device gets neither a window size nor a window mode to choose.
            if (!env.touchDevice) {
                add("#resolucao", "Resolu\xC3\xA7\xC3\xA3o");
                add("WindowMode", "Modo");
            }
            add("FrameRate", "Limite de quadros");
            add("VSync", "Sincronia vertical");
            break;
        case 2: {
            add("Qualidade", "Predefini\xC3\xA7\xC3\xA3o");
            add("Texturas", "Texturas");
            add("Grama", "Grama");
            add("Sombras", "Sombras");
            SettingsRow& aa = add("Antiserrilhado", "Antisserrilhado");
            // Sample counts above this are passed over by stepSettingsRow. Below 2 there is
            // nothing left to choose and the row is disabled.
            aa.stepCeiling = env.maxAaSamples;
            if (!env.postFxAvailable || env.maxAaSamples < 2) disableRow(aa, kPanelNoCard);
            break;
        }
        case 3: {
            const bool improved = settings.get("BrilhoArmas") == 1;
            const bool bloom = settings.getBool("Bloom");
            add("BrilhoArmas", "Brilho das armas");
            const std::pair<const char*, const char*> glow[] = {{"BrilhoQualidade", "Qualidade do brilho"},
                                                                {"BrilhoOutros", "Brilho dos outros"},
                                                                {"RastroArma", "Rastro do golpe"},
                                                                {"BrilhoArmaduras", "Brilho das armaduras"},
                                                                {"BrilhoAsas", "Brilho das asas"}};
            for (const auto& [key, label] : glow) {
                SettingsRow& row = subRow(add(key, label));
                // The glow rows stay visible under the original look, with the reason in place of
                // their value.
                if (!improved) disableRow(row, "s\xC3\xB3 com o melhorado");
            }
            SettingsRow& bloomRow = add("Bloom", "Bloom");
            if (!env.postFxAvailable) disableRow(bloomRow, kPanelNoCard);
            const std::tuple<const char*, const char*, int> bloomRows[] = {
                {"BloomIntensidade", "Intensidade", 25},
                {"BloomRaio", "Raio", 10},
                {"BloomQualidade", "Qualidade do bloom", 1},
                {"DistorcaoCalor", "Distor\xC3\xA7\xC3\xA3o de calor", 1}};
            for (const auto& [key, label, step] : bloomRows) {
                SettingsRow& row = subRow(add(key, label, step));
                // The missing effect support is named first: telling the user to turn bloom on
                // would not help there.
                if (!env.postFxAvailable) {
                    disableRow(row, kPanelNoCard);
                } else if (!bloom) {
                    disableRow(row, "s\xC3\xB3 com o bloom");
                }
            }
            break;
        }
        case 4: {
            const bool on = settings.getBool("RayTracing");
            const std::tuple<const char*, const char*, int> rt[] = {
                {"RayTracing", "Ray tracing", 1},       {"RtQualidade", "Qualidade", 1},
                {"RtResolucao", "Resolu\xC3\xA7\xC3\xA3o do tra\xC3\xA7o", 1},
                {"RtSombras", "Sombras", 1},           {"RtOclusao", "Oclus\xC3\xA3o de ambiente", 1},
                {"RtForca", "For\xC3\xA7" "a", 5},     {"RtRaioAo", "Raio da oclus\xC3\xA3o", 50}};
            // The first entry is the main switch. It must not depend on its own value, or it could
            // never be turned on again; the rows after it are indented and need it on.
            bool first = true;
            for (const auto& [key, label, step] : rt) {
                SettingsRow& row = add(key, label, step);
                row.isSubRow = !first;
                if (!env.rtAvailable) {
                    disableRow(row, kPanelNoCard);
                } else if (!first && !on) {
                    disableRow(row, "s\xC3\xB3 com o ray tracing");
                }
                first = false;
            }
            // A row just for reading: being disabled, it can't be stepped, and settingValueText
            // shows its reason as the value.
            if (!env.rtFailure.empty()) disableRow(add("#queda-rt", "\xC3\x9Altima falha"), "desligado: " + env.rtFailure);
            break;
        }
        case 5:
            add("Interface", "Interface");
            add("TripulacaoIntro", "Tripula\xC3\xA7\xC3\xA3o do navio (intro)");
            if (env.touchDevice) add("EscalaUi", "Tamanho dos controles", 25);
            break;
        case 6:
            add("SoundOnOff", "Efeitos sonoros");
            add("MusicOnOff", "M\xC3\xBAsica");
            add("#volume", "Volume");
            break;
        case 7:
            if (!env.touchDevice) add("TeclaCaca", "Tecla da ca\xC3\xA7" "a");
            // The hunt panel's own rows; the touch controls' three stay in
            // the on-screen panel.
            for (const HuntPanelRow& hunt : huntPanelRows()) {
                if (hunt.touchOnly) continue;
                SettingsRow& row = add(std::string(kPanelHuntPrefix) + hunt.key, huntRowLabel(hunt.label), hunt.step);
                // A row whose parent isn't found is treated as a top-level row. Otherwise it hangs
                // on its direct parent and is disabled while that one's value is 0.
                const HuntPanelRow* parent = hunt.parent.empty() ? nullptr : findHuntPanelRow(hunt.parent);
                if (!parent) continue;
                subRow(row);
                if (values.hunt[static_cast<size_t>(parent->slot)] == 0) {
                    disableRow(row, "s\xC3\xB3 com " + huntRowLabel(parent->label));
                }
            }
            break;
        case 8: {
            SettingsRow& hunt = add("#caca", "Ca\xC3\xA7" "a autom\xC3\xA1tica e controles");
            // A press on it reports the key as an action and leaves the values alone.
            hunt.isButton = true;
            // The panel sets the controls over the world and lives with it;
            // before it, the hunt's own values are on the "Caça" tab.
            if (!env.inWorld) disableRow(hunt, "s\xC3\xB3 dentro do jogo");
            add("ToqueMira", "Mirar arrastando a skill");
            add("ToqueRepetir", "Repetir ao segurar");
            add("ToqueNomesChao", "Mostrar nomes dos itens no ch\xC3\xA3o");
            add("ToqueMarcaAlvo", "Seta sobre o alvo");
            add("ToqueVibrar", "Vibra\xC3\xA7\xC3\xA3o");
            add("ToqueCanhoto", "Canhoto (espelhar)");
            break;
        }
        case 9: {
            add("Controle", "Controle");
            add("ControleVibrar", "Vibra\xC3\xA7\xC3\xA3o");
            add("ControleZonaMorta", "Zona morta", 5);
            add("ControleDicas", "Dicas na tela");
            add("ControleRepetir", "Repetir ao segurar");
            const std::vector<const SettingOption*> buttons = controllerBindingOptions();
            // The first eight bindings go here, the next eight on tab 10; both loops also stop
            // early if the table has fewer.
            for (size_t b = 0; b < buttons.size() && b < 8; ++b) {
                add(buttons[b]->key, "Bot\xC3\xA3o " + buttons[b]->key.substr(kPanelControllerPrefix));
            }
            break;
        }
        case 10: {
            const std::vector<const SettingOption*> buttons = controllerBindingOptions();
            for (size_t b = 8; b < buttons.size() && b < 16; ++b) {
                const std::string name = buttons[b]->key.substr(kPanelControllerPrefix);
                // Positions 12 to 15 are the directional pad's by their place in the table, so
                // reordering the bindings would mislabel them.
                add(buttons[b]->key, (b >= 12 ? "Direcional " : "Bot\xC3\xA3o ") + name);
            }
            add("#padrao-controle", "Bot\xC3\xB5" "es do padr\xC3\xA3o").isButton = true;
            break;
        }
        default: break;
    }
    return rows;
}

// The value is the current one, read from PanelValues for the special and hunt rows and from the
// settings for the rest. The steps set here are at least 1, because setSliderValue divides by
// them. A key with no number behind it gets a default RowRange.
RowRange rowRange(const SettingsRow& row, const Settings& settings, const PanelValues& values) {
    RowRange range;
    const int step = std::max(row.step, 1);
    if (row.key == "#volume") return {0, kPanelVolumeMax, values.volume, 1};
    if (row.key == "#limitacao") return {0, kPanelEffectLimitMax, values.effectLimit, 1};
    if (const HuntPanelRow* hunt = row.huntRow()) {
        return {hunt->min, hunt->max, values.hunt[static_cast<size_t>(hunt->slot)], std::max(hunt->step, 1)};
    }
    if (const SettingOption* option = findSettingOption(row.key)) {
        return {option->minValue, option->maxValue, settings.get(row.key), step};
    }
    return range;
}

// Flags are kept outside the ranges and are asked first; for the rest any value but 0 counts as
// on.
bool settingsRowOn(const SettingsRow& row, const Settings& settings, const PanelValues& values) {
    if (isPanelFlagKey(row.key)) return panelFlagValue(row.key, values);
    return rowRange(row, settings, values).value != 0;
}

// One press of an arrow. Levels stop at their ends, while the hunt's choices, screen sizes and
// frame rates go round. Disabled rows and buttons change nothing.
std::vector<std::string> stepSettingsRow(const SettingsRow& row, Settings& settings, int direction,
                                         PanelValues& values) {
    std::vector<std::string> changed;
    if (!row.enabled || row.isButton) return changed;
    // Reduces the direction to one step; 0 counts as forward.
    const int d = direction < 0 ? -1 : 1;
    // A flag flips whichever way the arrow points.
    if (bool* flag = panelFlagOf(row.key, values)) {
        *flag = !*flag;
        changed.push_back(row.key);
        return changed;
    }
    if (row.key == "#volume" || row.key == "#limitacao") {
        // A reference to the level chosen, so the write below lands in the caller's values.
        int& level = row.key == "#volume" ? values.volume : values.effectLimit;
        const int next = std::clamp(level + d, 0, row.key == "#volume" ? kPanelVolumeMax : kPanelEffectLimitMax);
        if (next != level) {
            level = next;
            changed.push_back(row.key);
        }
        return changed;
    }
    if (const HuntPanelRow* hunt = row.huntRow()) {
        int32_t& value = values.hunt[static_cast<size_t>(hunt->slot)];
        int32_t next = value;
        if (hunt->kind == HuntPanelRow::Toggle) {
            next = value == 0 ? 1 : 0;
        } else if (hunt->kind == HuntPanelRow::Choice) {
            const int32_t span = hunt->max + 1;
            // Choices count from 0 to max. The remainder of a negative number is negative, so max
            // + 1 is added before the second one: with max 3, going back from 0 gives (3 - 1 + 1)
            // % 4 = 3. A span of 0 or less would break the division and leaves the value alone.
            next = span > 0 ? (hunt->max + ((value + d) % span) + 1) % span : value;
        } else {
            next = steppedHuntNumber(value, hunt->min, hunt->max, hunt->step, d);
        }
        if (next != value) {
            value = next;
            changed.push_back(row.key);
        }
        return changed;
    }
    if (row.key == "#resolucao") {
        const auto& presets = screenSizePresets();
        const int count = static_cast<int>(presets.size());
        // Held in 64 bits so that the products compared below can't overflow.
        const int64_t w = settings.get("Largura"), h = settings.get("Altura");
        int exact = -1;
        for (int i = 0; i < count; ++i) {
            if (presets[size_t(i)].first == w && presets[size_t(i)].second == h) exact = i;
        }
        int target = exact + d;
        if (exact < 0) {
            // The window has a size that is no preset. This finds the first preset with at least
            // the same area; forward goes to it and back to the one before. That gives the
            // neighbours in size if the presets are in rising order of area.
            int i = count;
            for (int k = 0; k < count; ++k) {
                if (int64_t{presets[size_t(k)].first} * presets[size_t(k)].second >= w * h) {
                    i = k;
                    break;
                }
            }
            target = d > 0 ? i : i - 1;
        }
        // Brings -1 to the last preset and count to the first. The list must not be empty, or this
        // divides by zero.
        target = ((target % count) + count) % count;
        settings.set("Largura", presets[size_t(target)].first);
        settings.set("Altura", presets[size_t(target)].second);
        // Both keys are reported together, even if one of them keeps its value.
        changed.push_back("Largura");
        changed.push_back("Altura");
        return changed;
    }
    const SettingOption* option = findSettingOption(row.key);
    if (!option) return changed;
    const int32_t v = settings.get(row.key);
    int32_t next = v;
    if (row.key == "FrameRate") {
        const int* at = std::find(std::begin(kPanelFrameRates), std::end(kPanelFrameRates), v);
        // A rate that isn't in the list goes to 30 in either direction.
        if (at == std::end(kPanelFrameRates)) {
            next = kPanelFrameRates[0];
        } else {
            const int i = static_cast<int>(at - std::begin(kPanelFrameRates));
            // Adding the count keeps the index from going negative: back from 30 gives (-1 + 5) %
            // 5 = 4, which is no limit.
            next = kPanelFrameRates[((i + d) % kPanelFrameRateCount + kPanelFrameRateCount) % kPanelFrameRateCount];
        }
    } else {
        next = option->step(v, d * std::max(row.step, 1));
        // Past the ceiling the choices go on round to the first one below it.
        for (int i = 0; row.stepCeiling > 0 && next > row.stepCeiling && next != v && i < 64; ++i) {
            // Goes on from the value just refused, in the same direction. The loop ends if it
            // comes back to the starting value, which then counts as no change, and 64 tries bound
            // it in any case.
            next = option->step(next, d * std::max(row.step, 1));
        }
    }
    // The key is reported once the settings accept the value. The preset is dealt with after that,
    // because it looks at the values as they now stand.
    if (next != v && settings.set(row.key, next)) {
        changed.push_back(row.key);
        reportPresetKeys(settings, row.key, next, changed);
    }
    return changed;
}

// Takes a raw value from a press or drag, brings it into the range and onto a step, and writes it
// where the row's key belongs.
std::vector<std::string> setSliderValue(const SettingsRow& row, Settings& settings, int value, PanelValues& values) {
    std::vector<std::string> changed;
    if (!row.enabled || row.kind() != RowKind::Slider) return changed;
    const RowRange r = rowRange(row, settings, values);
    // std::clamp needs its lower bound not above the upper one, which the inner max makes sure of.
    const int c = std::clamp(value, r.min, std::max(r.min, r.max));
    // Adding half a step before cutting off the remainder rounds to the nearest step counted from
    // min. With min 0 and step 25, 40 gives 52 and then 50, while 37 gives 49 and then 25.
    const int offset = c - r.min + r.step / 2;
    // The upper limit counts even off the step grid: with max 90 and step 25, 89 rounds to 100 and
    // is cut to 90.
    const int snapped = std::min(r.min + offset - offset % r.step, r.max);
    // While a drag stays within the same step nothing is written or reported.
    if (snapped == r.value) return changed;
    if (row.key == "#volume") {
        values.volume = snapped;
        changed.push_back(row.key);
    } else if (row.key == "#limitacao") {
        values.effectLimit = snapped;
        changed.push_back(row.key);
    } else if (const HuntPanelRow* hunt = row.huntRow()) {
        values.hunt[static_cast<size_t>(hunt->slot)] = snapped;
        changed.push_back(row.key);
    } else if (settings.set(row.key, snapped)) {
        changed.push_back(row.key);
        // A slider can belong to a quality preset too, so the preset's key may have to follow it.
        if (updateQualityPreset(settings, row.key)) changed.push_back("Qualidade");
    }
    return changed;
}

// Gives no value for keys without names of their own, which tells settingValueText to go on with
// its general forms.
std::optional<std::string> choiceDisplayName(std::string_view key, int value) {
    const auto pick = [value](std::initializer_list<const char*> names, const char* other) -> std::string {
        // The value is an index into the names; one outside the list gives the fallback text
        // instead of reading past the end.
        if (value >= 0 && static_cast<size_t>(value) < names.size()) return *(names.begin() + value);
        return other;
    };
    if (key == "Texturas" || key == "BrilhoQualidade" || key == "RtQualidade") {
        return pick({"Baixa", "M\xC3\xA9" "dia", "Alta"}, "?");
    }
    if (key == "Qualidade") return pick({"Baixa", "M\xC3\xA9" "dia", "Alta", "Personalizada"}, "?");
    if (key == "BrilhoArmas" || key == "RastroArma" || key == "BrilhoArmaduras" || key == "BrilhoAsas") {
        // With just two names, anything but 0 gets the second one.
        return value == 0 ? "Original" : "Melhorado";
    }
    if (key == "BrilhoOutros") return value == 0 ? "Reduzido" : "Completo";
    if (key == "BloomQualidade") return value == 0 ? "Baixa" : "Alta";
    if (key == "RtResolucao") return value == 0 ? "Meia" : "Cheia";
    if (key == "Interface") return value == 0 ? "Cl\xC3\xA1ssica" : "G\xC3\xB3tica";
    if (key == "WindowMode") return value == 0 ? "Tela cheia" : "Janela";
    if (key == "TeclaCaca") return pick({"Home", "End", "Insert", "F7", "F8", "F9", "Nenhuma"}, "?");
    return std::nullopt;
}

// The order of the tests matters: special keys come before the settings table, and particular
// wordings before the general form of each kind. The environment may be null.
std::string settingValueText(const SettingsRow& row, const Settings& settings, const PanelValues& values,
                             const SettingsPanelEnv* env) {
    // Comes before the test for disabled rows, so a disabled button keeps its caption and doesn't
    // show its reason here.
    if (row.isButton) return row.key == "#padrao-controle" ? "Restaurar" : "Abrir";
    if (!row.enabled) return row.disabledReason;
    if (row.key == "#resolucao") {
        return std::to_string(settings.get("Largura")) + " x " + std::to_string(settings.get("Altura"));
    }
    if (row.key == "#volume") return std::to_string(values.volume);
    if (isPanelFlagKey(row.key)) return std::string(panelFlagValue(row.key, values) ? kPanelOn : kPanelOff);
    // The levels 0 to 4 read as 5, 7, 9, 11 and 13; level 3 gives 5 + 2 * 3 = 11.
    if (row.key == "#limitacao") return std::to_string(5 + 2 * std::clamp(values.effectLimit, 0, kPanelEffectLimitMax));
    if (const HuntPanelRow* hunt = row.huntRow()) return huntRowValueText(*hunt, values.hunt[size_t(hunt->slot)]);
    const SettingOption* option = findSettingOption(row.key);
    if (!option) return {};
    const int32_t v = settings.get(row.key);
    if (auto name = choiceDisplayName(row.key, v)) return *name;
    if (row.key == "FrameRate") return v == 0 ? "Sem limite" : std::to_string(v);
    if (row.key == "Antiserrilhado") return v == 0 ? std::string(kPanelOff) : std::to_string(v) + "x";
    if (row.key == "EscalaUi" && v == 0) return "Autom\xC3\xA1tico";
    if (row.key == "ControleZonaMorta") return std::to_string(v) + " %";
    if (row.key.starts_with("Controle") && option->kind == SettingKind::Choice) {
        // The caller's own wording of the action is preferred; without it the table's choice name
        // is used, and "?" for a value that is no choice.
        if (env && env->controllerActionLabel) return env->controllerActionLabel(v);
        const int index = option->choiceIndex(v);
        return index >= 0 ? option->choiceNames[size_t(index)] : std::string("?");
    }
    if (option->kind == SettingKind::Toggle) return std::string(v != 0 ? kPanelOn : kPanelOff);
    if (option->kind == SettingKind::Hundredths) {
        char text[32];
        // Written with a decimal comma and two digits: 125 reads "1,25" and 5 reads "0,05".
        std::snprintf(text, sizeof text, "%d,%02d", v / 100, v % 100);
        return text;
    }
    return std::to_string(v);
}

}  // namespace ovira::client
