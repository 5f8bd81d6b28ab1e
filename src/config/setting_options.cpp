/*
 * Holds the table of the player's settings and the rules that turn their text into 32-bit values
 * and back. buildSettingOptions fills the table through the small toggle, choice and number
 * helpers; settingOptions builds it on first use and shares it from then on. Text goes through
 * foldText, then through the parser for the option's kind, and numbers must also pass isValid.
 * Formatting, stepping and parsing of choices all depend on whether a choice stores its position
 * or a value from its own list. Grouping by settingApplyGroup works on key names alone and does
 * not consult the table.
 */
#include "config/setting_options.h"

#include <charconv>
#include <initializer_list>
#include <cmath>
#include <limits>

#include "config/controller_names.h"
#include "data/text.h"

namespace ovira::client {

namespace {

SettingOption toggle(const char* key, int32_t def, const char* legacy = "") {
    SettingOption o;
    o.key = key;
    o.kind = SettingKind::Toggle;
    o.defaultValue = o.defaultValueEs = def;
    o.minValue = 0;
    o.maxValue = 1;
    o.legacyKey = legacy;
    return o;
}

// Without `values` the stored value is the position in `names`. With `values` the two lists must
// have the same length, because parse uses the position of the matching name as an index into
// choiceValues.
SettingOption choice(const char* key, int32_t def, int32_t defEs, std::vector<std::string> names,
                     const char* legacy = "", std::vector<int32_t> values = {}) {
    SettingOption o;
    o.key = key;
    o.kind = SettingKind::Choice;
    o.defaultValue = def;
    o.defaultValueEs = defEs;
    o.minValue = 0;
    // The last position, not the largest stored value: for "Antiserrilhado" it is 3 although 8 can
    // be stored. isValid and step go by the lists and ignore these limits for choices.
    o.maxValue = static_cast<int32_t>(names.size()) - 1;
    o.choiceNames = std::move(names);
    o.choiceValues = std::move(values);
    o.legacyKey = legacy;
    return o;
}

// zeroAllowed admits 0 as an extra value outside min..max; "FrameRate" thus takes 0 or 5..1000,
// but not 3.
SettingOption number(SettingKind kind, const char* key, int32_t def, int32_t min, int32_t max,
                     const char* legacy = "", bool zeroAllowed = false) {
    SettingOption o;
    o.key = key;
    o.kind = kind;
    o.defaultValue = o.defaultValueEs = def;
    o.minValue = min;
    o.maxValue = max;
    o.legacyKey = legacy;
    o.zeroAllowed = zeroAllowed;
    return o;
}

SettingOption integer(const char* key, int32_t def, int32_t min, int32_t max, const char* legacy = "",
                      bool zeroAllowed = false) {
    return number(SettingKind::Integer, key, def, min, max, legacy, zeroAllowed);
}

SettingOption hundredths(const char* key, int32_t def, int32_t min, int32_t max, const char* legacy = "",
                         bool zeroAllowed = false) {
    return number(SettingKind::Hundredths, key, def, min, max, legacy, zeroAllowed);
}

// Trimmed, ASCII lower case, and the small Portuguese accented letters made
// plain so "Média" and "Não" read as "media" and "nao". Capital accented
// letters stay as they are.
std::string foldText(std::string_view text) {
    text = trimAscii(text);
    std::string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c >= 'A' && c <= 'Z') {
            out += static_cast<char>(c - 'A' + 'a');
            continue;
        }
        // These letters are two bytes in UTF-8, the first being 0xC3. The cast is needed because a
        // signed char would never equal 0xC3. When the second byte is not listed, the first is
        // copied below and the second in the next round.
        if (static_cast<unsigned char>(c) == 0xC3 && i + 1 < text.size()) {
            char plain = 0;
            switch (static_cast<unsigned char>(text[i + 1])) {
                case 0xA1: case 0xA2: case 0xA3: plain = 'a'; break;
                case 0xA9: case 0xAA: plain = 'e'; break;
                case 0xAD: plain = 'i'; break;
                case 0xB3: case 0xB4: case 0xB5: plain = 'o'; break;
                case 0xBA: plain = 'u'; break;
                case 0xA7: plain = 'c'; break;
                default: break;
            }
            if (plain) {
                out += plain;
                // Steps over the second byte of the letter, which would otherwise be copied after
                // the plain one.
                ++i;
                continue;
            }
        }
        out += c;
    }
    return out;
}

bool isDigit(char c) {
    return c >= '0' && c <= '9';
}

// Optional sign, digits with an optional decimal point (or a point and
// digits), optional exponent; nothing else (no "inf", no "nan", no hex).
bool isPlainDecimal(std::string_view t) {
    size_t i = 0;
    if (i < t.size() && (t[i] == '+' || t[i] == '-')) ++i;
    // Counts the digits on both sides of the point together, so "5." and ".5" pass while "." and a
    // lone sign fail.
    size_t mantissa = 0;
    while (i < t.size() && isDigit(t[i])) ++i, ++mantissa;
    if (i < t.size() && t[i] == '.') {
        ++i;
        while (i < t.size() && isDigit(t[i])) ++i, ++mantissa;
    }
    if (mantissa == 0) return false;
    if (i < t.size() && (t[i] == 'e' || t[i] == 'E')) {
        ++i;
        if (i < t.size() && (t[i] == '+' || t[i] == '-')) ++i;
        size_t exponent = 0;
        while (i < t.size() && isDigit(t[i])) ++i, ++exponent;
        // "1e" and "1e+" are refused: an exponent mark needs at least one digit after it.
        if (exponent == 0) return false;
    }
    return i == t.size();
}

// The whole text must be a number that fits 32 bits: "12a", an empty text and "3000000000" all
// give nothing.
std::optional<int32_t> parseWholeInt(std::string_view t) {
    if (!t.empty() && t.front() == '+') {
        t.remove_prefix(1);
        // from_chars takes a leading "-" but no "+", so the plus is removed by hand. Asking for a
        // digit next keeps "+-5" from being read as -5.
        if (t.empty() || !isDigit(t.front())) return std::nullopt;
    }
    int32_t value = 0;
    const auto [end, ec] = std::from_chars(t.data(), t.data() + t.size(), value);
    if (ec != std::errc() || end != t.data() + t.size()) return std::nullopt;
    return value;
}

// Works on its own copy, so a decimal comma can be turned into a point: "1,5" gives 150. "1,000"
// is therefore 1 and gives 100, and "1,000.5" is refused for its two points.
std::optional<int32_t> parseHundredths(std::string t) {
    for (char& c : t) {
        if (c == ',') c = '.';
    }
    // Must come before from_chars, which would also accept "inf" and "nan". It refuses an empty
    // text too, so front() below has a character to look at.
    if (!isPlainDecimal(t)) return std::nullopt;
    std::string_view digits = t;
    if (digits.front() == '+') digits.remove_prefix(1);
    double number = 0;
    const auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), number);
    if (ec != std::errc() || end != digits.data() + digits.size() || std::isnan(number)) return std::nullopt;
    // Rounding, not cutting off, is needed because most decimals have no exact binary form: 0.29 *
    // 100 comes out just below 29, and a plain cast would make it 28.
    const double scaled = std::round(number * 100.0);
    // A number too large for 32 bits is refused outright: taking it as 0
    // would let "1e12" through wherever 0 is allowed.
    if (!(scaled >= static_cast<double>(std::numeric_limits<int32_t>::min()) &&
          scaled <= static_cast<double>(std::numeric_limits<int32_t>::max()))) {
        return std::nullopt;
    }
    return static_cast<int32_t>(scaled);
}

}  // namespace

bool SettingOption::isValid(int32_t value) const {
    switch (kind) {
        case SettingKind::Toggle:
            return value == 0 || value == 1;
        case SettingKind::Choice:
            // A list of explicit values is the only measure when there is one: "Antiserrilhado"
            // accepts 2 and 4 but not 3, although 3 is a position in its list.
            if (!choiceValues.empty()) {
                for (const int32_t v : choiceValues) {
                    if (v == value) return true;
                }
                return false;
            }
            return value >= 0 && static_cast<size_t>(value) < choiceNames.size();
        case SettingKind::Integer:
        case SettingKind::Hundredths:
            return (zeroAllowed && value == 0) || (value >= minValue && value <= maxValue);
    }
    return false;
}

// Turns a stored value into its position among the choices, or -1 when it is none of them. With
// the values 0, 2, 4, 8 the value 8 gives 3; without a value list the two are the same.
int SettingOption::choiceIndex(int32_t value) const {
    if (!choiceValues.empty()) {
        for (size_t i = 0; i < choiceValues.size(); ++i) {
            if (choiceValues[i] == value) return static_cast<int>(i);
        }
        return -1;
    }
    return value >= 0 && static_cast<size_t>(value) < choiceNames.size() ? value : -1;
}

// Gives the value to store, or nothing when the text is empty or does not suit the option. The
// comparisons below run on the folded text, so "Não" matches "nao".
std::optional<int32_t> SettingOption::parse(std::string_view text) const {
    const std::string t = foldText(text);
    if (t.empty()) return std::nullopt;
    switch (kind) {
        case SettingKind::Toggle:
            if (t == "1" || t == "ligado" || t == "ligada" || t == "sim" || t == "true") return 1;
            if (t == "0" || t == "desligado" || t == "desligada" || t == "nao" || t == "false" || t == "nenhuma") {
                return 0;
            }
            return std::nullopt;
        case SettingKind::Choice: {
            // Names are compared with folded text, so they have to be written in the table in
            // lower case and without accents to be found. A bare position is not accepted: "1"
            // does not select "media".
            for (size_t i = 0; i < choiceNames.size(); ++i) {
                if (choiceNames[i] == t) {
                    return choiceValues.empty() ? static_cast<int32_t>(i) : choiceValues[i];
                }
            }
            // Older words for the reference-edition look.
            if (t == "original" && (key == "BrilhoArmas" || key == "RastroArma" || key == "BrilhoArmaduras" ||
                                    key == "BrilhoAsas" || key == "Interface")) {
                return 0;
            }
            // The look options already have "4217" as a name at position 0. "Interface" has other
            // names, so it needs the word handled here.
            if (t == "4217" && key == "Interface") return 0;
            return std::nullopt;
        }
        case SettingKind::Integer: {
            const auto value = parseWholeInt(t);
            // An out-of-range number is refused, not moved to the nearest limit: "FrameRate" gives
            // nothing for "3", yet takes "0".
            if (!value || !isValid(*value)) return std::nullopt;
            return value;
        }
        case SettingKind::Hundredths: {
            // 0 is otherwise outside this option's range of 50 to 300 and is valid only through
            // zeroAllowed.
            if (key == "EscalaUi" && t == "auto") return 0;
            const auto value = parseHundredths(t);
            if (!value || !isValid(*value)) return std::nullopt;
            return value;
        }
    }
    return std::nullopt;
}

// Gives the neighbouring value and changes nothing itself. Toggles flip whatever the delta,
// choices wrap around and use only its sign, and numbers add it in full.
int32_t SettingOption::step(int32_t value, int32_t delta) const {
    switch (kind) {
        case SettingKind::Toggle:
            return value == 0 ? 1 : 0;
        case SettingKind::Choice: {
            const int n = static_cast<int>(choiceValues.empty() ? choiceNames.size() : choiceValues.size());
            if (n <= 0) return value;
            int p = choiceIndex(value);
            // A value that is not among the choices is treated as the first one, so a step forward
            // leads to the second and a step back to the last.
            if (p < 0) p = 0;
            const int s = delta < 0 ? -1 : 1;
            // The remainder of a negative number is negative in C++, hence the added n. With n =
            // 4, going back from 0 gives -1, then 3; going on from 3 gives 0.
            const int next = (n + (p + s) % n) % n;
            return choiceValues.empty() ? next : choiceValues[static_cast<size_t>(next)];
        }
        case SettingKind::Integer:
        case SettingKind::Hundredths: {
            // The extra 0 sits between the two ends and closes the ring: "FrameRate" goes from 0
            // up to 5 or down to 1000.
            if (zeroAllowed && value == 0) return delta <= 0 ? maxValue : minValue;
            // Added in 64 bits, since a large value and delta could overflow 32.
            const int64_t v = int64_t{value} + delta;
            // Leaving the range on either side lands on 0 first: 7 with delta -5 would be 2, below
            // 5, so the result is 0. Options without zeroAllowed stop at the limit instead.
            if (zeroAllowed && (v < minValue || v > maxValue)) return 0;
            if (v < minValue) return minValue;
            if (v > maxValue) return maxValue;
            return static_cast<int32_t>(v);
        }
    }
    return value;
}

// Writes the form that parse reads back: "0" or "1", the name of a choice, or a number.
std::string formatSettingValue(const SettingOption& option, int32_t value) {
    switch (option.kind) {
        case SettingKind::Toggle:
            return value != 0 ? "1" : "0";
        case SettingKind::Choice: {
            const int i = option.choiceIndex(value);
            // A value that matches no choice becomes an empty text, which parse refuses.
            if (i < 0 || static_cast<size_t>(i) >= option.choiceNames.size()) return {};
            return option.choiceNames[static_cast<size_t>(i)];
        }
        case SettingKind::Integer:
            return std::to_string(value);
        case SettingKind::Hundredths: {
            // Sign first, then the magnitude, so a negative value reads as one.
            const int64_t v = value;
            // In 64 bits because the smallest 32-bit number has no positive counterpart in 32.
            const int64_t magnitude = v < 0 ? -v : v;
            std::string out = v < 0 ? "-" : "";
            out += std::to_string(magnitude / 100);
            const int64_t cents = magnitude % 100;
            if (cents != 0) {
                out += '.';
                out += static_cast<char>('0' + cents / 10);
                // Drops a trailing zero but keeps a leading one: 150 gives "1.5", 105 gives
                // "1.05", 100 gives "1" and -5 gives "-0.05".
                if (cents % 10 != 0) out += static_cast<char>('0' + cents % 10);
            }
            return out;
        }
    }
    return {};
}

// The order here is the order in which callers walk the table.
std::vector<SettingOption> buildSettingOptions() {
    const std::vector<std::string> quality3 = {"baixa", "media", "alta"};
    const std::vector<std::string> look = {"4217", "melhorado"};
    std::vector<SettingOption> t;
    // Room for the 46 rows written out below plus the controller buttons. It only spares regrowth,
    // so a new row works without changing it.
    t.reserve(62);
    // Video.
    t.push_back(integer("Largura", 1024, 640, 7680, "tamanho"));
    // Width and height share one legacy key, the only non-empty one in the table with two rows.
    t.push_back(integer("Altura", 768, 480, 4320, "tamanho"));
    t.push_back(integer("Resolution", 2, 0, 4));
    t.push_back(toggle("WindowMode", 1));
    t.push_back(integer("FrameRate", 30, 5, 1000, "", true));
    t.push_back(toggle("VSync", 1));
    // Graphics.
    t.push_back(choice("Texturas", 2, 1, quality3));
    t.push_back(choice("Qualidade", 3, 1, {"baixa", "media", "alta", "personalizada"}, "qualidade"));
    t.push_back(toggle("Grama", 1));
    t.push_back(toggle("Sombras", 1));
    t.push_back(choice("BrilhoArmas", 0, 1, look, "brilhoarmas"));
    t.push_back(choice("BrilhoQualidade", 2, 1, quality3, "brilhoqualidade"));
    t.push_back(choice("BrilhoOutros", 0, 0, {"reduzido", "completo"}, "brilhooutros"));
    t.push_back(choice("RastroArma", 1, 1, look, "rastroarma"));
    t.push_back(choice("BrilhoArmaduras", 1, 1, look, "brilhoarmaduras"));
    t.push_back(choice("BrilhoAsas", 1, 1, look, "brilhoasas"));
    t.push_back(toggle("Bloom", 0, "bloom"));
    // Limits and default are in hundredths too: the default is 1 and the range 0 to 4.
    t.push_back(hundredths("BloomIntensidade", 100, 0, 400, "bloomintensidade"));
    t.push_back(hundredths("BloomRaio", 100, 50, 200, "bloomraio"));
    t.push_back(choice("BloomQualidade", 1, 1, {"baixa", "alta"}, "bloomqualidade"));
    t.push_back(toggle("DistorcaoCalor", 0, "distorcaocalor"));
    // The stored value is the number itself, not its position, so the defaults must also come from
    // the value list.
    t.push_back(choice("Antiserrilhado", 0, 0, {"0", "2", "4", "8"}, "antiserrilhado", {0, 2, 4, 8}));
    t.push_back(toggle("RayTracing", 0, "raytracing"));
    t.push_back(toggle("RtSombras", 1, "rtsombras"));
    t.push_back(toggle("RtOclusao", 1, "rtoclusao"));
    t.push_back(choice("RtQualidade", 1, 1, quality3, "rtqualidade"));
    t.push_back(choice("RtResolucao", 0, 0, {"meia", "cheia"}, "rtresolucao"));
    t.push_back(hundredths("RtForca", 70, 0, 100, "rtforca"));
    t.push_back(integer("RtRaioAo", 250, 50, 800, "rtraioao"));
    // Interface.
    t.push_back(choice("Interface", 0, 1, {"classica", "gotica"}, "interface"));
    t.push_back(hundredths("EscalaUi", 0, 50, 300, "escalaui", true));
    t.push_back(toggle("TripulacaoIntro", 1, "tripulacaointro"));
    // Sound.
    t.push_back(toggle("SoundOnOff", 1));
    t.push_back(toggle("MusicOnOff", 1));
    // Touch controls.
    t.push_back(toggle("ToqueMira", 1));
    t.push_back(toggle("ToqueVibrar", 1));
    t.push_back(toggle("ToqueCanhoto", 0));
    t.push_back(toggle("ToqueMarcaAlvo", 1));
    t.push_back(toggle("ToqueRepetir", 1));
    t.push_back(toggle("ToqueNomesChao", 0));
    // Game controller.
    t.push_back(toggle("Controle", 1));
    t.push_back(toggle("ControleVibrar", 1));
    t.push_back(integer("ControleZonaMorta", 20, 5, 50));
    t.push_back(toggle("ControleDicas", 1));
    t.push_back(toggle("ControleRepetir", 1));
    // Auto-hunt key.
    t.push_back(choice("TeclaCaca", 0, 0, {"home", "end", "insert", "f7", "f8", "f9", "nenhuma"}));
    // Controller button bindings.
    std::vector<std::string> actions;
    // Names are added in action order, so the position stored for a button is the action number
    // itself. Reordering the actions would change what stored numbers mean.
    for (int a = 0; a < kControllerActionCount; ++a) actions.emplace_back(controllerActionKey(a));
    ControllerBindings defaults{};
    defaultControllerBindings(defaults);
    for (int b = 0; b < kControllerButtonCount; ++b) {
        // The list of actions is passed by copy because each button needs all of it. choice() also
        // copies the key's characters, so the c_str pointer only has to last for this call.
        t.push_back(choice(controllerBindingKey(b).c_str(), defaults[b], defaults[b], actions));
    }
    return t;
}

// Built on the first call and constant afterwards, so references and pointers into it stay good
// while the program runs.
const std::vector<SettingOption>& settingOptions() {
    static const std::vector<SettingOption> table = buildSettingOptions();
    return table;
}

// Compares the exact key, letter case included, and gives null when there is none, so callers must
// check the result.
const SettingOption* findSettingOption(std::string_view key) {
    for (const SettingOption& option : settingOptions()) {
        if (option.key == key) return &option;
    }
    return nullptr;
}

// Tries the exact keys first, then the prefixes, and gives 0 for a key with no group, such as
// "Qualidade" or "TeclaCaca". Keys starting with "#" are accepted here although no row written out
// above has one.
int settingApplyGroup(std::string_view key) {
    struct Group {
        int group;
        std::initializer_list<std::string_view> keys;
    };
    static const Group kGroups[] = {
        {1, {"Largura", "Altura", "WindowMode"}},
        {2, {"FrameRate", "VSync"}},
        {3, {"Bloom", "BloomIntensidade", "BloomRaio", "BloomQualidade", "DistorcaoCalor", "Antiserrilhado"}},
        {4, {"RayTracing", "RtSombras", "RtOclusao", "RtQualidade", "RtResolucao", "RtForca", "RtRaioAo"}},
        {5, {"BrilhoArmas", "BrilhoQualidade", "BrilhoOutros", "RastroArma", "BrilhoArmaduras", "BrilhoAsas"}},
        {6, {"Grama", "Sombras"}},
        {7, {"Texturas"}},
        {8, {"Interface", "TripulacaoIntro"}},
        {9, {"SoundOnOff", "MusicOnOff", "#volume"}},
        {12, {"#auto-ataque", "#sussurro", "#ajuda", "#limitacao"}},
    };
    for (const Group& g : kGroups) {
        for (std::string_view k : g.keys) {
            if (k == key) return g.group;
        }
    }
    if (key.starts_with("#caca:")) return 13;
    // Matching by prefix puts a new "Toque" key in this group without any change here, and
    // likewise "Controle" keys in the next one.
    if (key == "EscalaUi" || key.starts_with("Toque")) return 10;
    if (key.starts_with("Controle")) return 11;
    return 0;
}

}  // namespace ovira::client
