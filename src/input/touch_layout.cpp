/*
 * Makes the table of on-screen buttons and the joystick place that the touch controls work from. A
 * layout comes from a text file through parseTouchLayout or from one of two built-in builders, and
 * the button-adding helpers append to its button list. loadTouchLayoutFile runs first and records
 * whether a file decided the layout; chooseTouchLayout then takes that result, or builds one from
 * the style and the aspect, and mirrors it for the left hand. Positions are fractions with y
 * growing downward, so mirroring is 1 - x. The code keeps no state between calls.
 */
#include "input/touch_layout.h"

#include <cmath>
#include <numbers>
#include <sstream>
#include <vector>

#include "data/pacote.h"
#include "plataforma/ascii.h"

namespace ovira::client {

namespace {

constexpr const char* kFileName = "toque.txt";

struct ActionName {
    const char* name;
    uint8_t kind;
};

// Matched exactly by touchActionKind, so a word has to be in lower case before the lookup. A word
// put here also wins over a key name of the same spelling, because the key names are tried second.
constexpr ActionName kTouchActionNames[] = {
    {"chat", kTouchChat},         {"auto", kTouchHunt},          {"alvo", kTouchTarget},
    {"contexto", kTouchContext},  {"menu", kTouchMenu},          {"ajustes", kTouchSettings},
    {"ataque", kTouchAttack},     {"seletor", kTouchPicker},     {"teleporte", kTouchTeleport},
    {"modo", kTouchTargetMode},   {"recolher", kTouchCollapse},  {"pagina", kTouchPage},
    {"nomes", kTouchGroundNames},
};

// Returns false whatever happens, so a parser branch can report and leave in one return statement.
// A null error drops the text.
bool failAt(int line, const std::string& what, std::string* error) {
    if (error) *error = std::string(kFileName) + " linha " + std::to_string(line) + ": " + what;
    return false;
}

// The rest of a line after the stream's position, without leading blanks
// and tabs.
std::string restOfLine(std::istringstream& in, const std::string& line) {
    const std::streampos at = in.tellg();
    // When the last number ran up to the end of the line, the stream is at its end and tellg gives
    // -1. That counts as the line's end, so substr yields an empty label instead of failing on a
    // huge index.
    size_t pos = at < 0 ? line.size() : static_cast<size_t>(at);
    while (pos < line.size() && isSpaceOrTab(line[pos])) ++pos;
    return line.substr(pos);
}

// A button line's key word as kind and key; false when it names nothing.
bool buttonKind(const std::string& keyWord, uint8_t& kind, int& key) {
    const std::string lowered = toLower(keyWord);
    // The digit's character code becomes the key: "usar3" gives kTouchSkill with key '3' (51).
    // "usarx" fails this test, names no action and no key, and so ends as unknown.
    if (lowered.size() == 5 && lowered.compare(0, 4, "usar") == 0 && lowered[4] >= '0' && lowered[4] <= '9') {
        kind = kTouchSkill;
        key = lowered[4];
        return true;
    }
    // Actions carry key 0. For plain keys 0 means not recognised, which is what the last line
    // tests.
    key = 0;
    if (touchActionKind(lowered, kind)) return true;
    kind = kTouchKey;
    key = touchKeyCode(lowered);
    return key != 0;
}

}  // namespace

// Buttons and joystick change sides while heights stay: a button at x 0.955 goes to 0.045. A
// second call turns the layout back, so call it once per fresh copy.
void TouchLayout::mirror() {
    joystickX = 1 - joystickX;
    for (TouchButton& b : buttons) b.x = 1 - b.x;
}

void addTouchButton(TouchLayout& layout, const std::string& id, uint8_t kind, int key, float x, float y, float radius,
                    const std::string& label, bool combat, bool safeOnly, bool menu) {
    TouchButton b;
    b.id = id;
    b.kind = kind;
    b.key = key;
    b.x = x;
    b.y = y;
    b.radius = radius;
    b.label = label;
    b.combat = combat;
    b.safeOnly = safeOnly;
    b.menu = menu;
    layout.buttons.push_back(std::move(b));
}

// For built-in tables: unlike buttonKind it reports no error, and an unknown word ends as a
// kTouchKey button with key 0. Action words must be in lower case here, since they are looked up
// as given. The three flags start false, so a caller that needs one sets it afterwards.
void addTouchButtonByKey(TouchLayout& layout, const std::string& id, const std::string& keyText, float x, float y,
                         float radius, const std::string& label) {
    uint8_t kind = kTouchKey;
    int key = 0;
    if (keyText.size() == 5 && keyText.compare(0, 4, "usar") == 0) {
        kind = kTouchSkill;
        key = static_cast<unsigned char>(keyText[4]);
    } else if (!touchActionKind(keyText, kind)) {
        kind = kTouchKey;
        key = touchKeyCode(keyText);
    }
    addTouchButton(layout, id, kind, key, x, y, radius, label, false, false, false);
}

// Writes kind on a match and leaves it alone otherwise, so callers can go on to try the word as a
// key.
bool touchActionKind(const std::string& text, uint8_t& kind) {
    for (const ActionName& a : kTouchActionNames) {
        if (text == a.name) {
            kind = a.kind;
            return true;
        }
    }
    return false;
}

// Letters and digits give their lower-case character code ("T" gives 116), named keys the codes
// listed here, and 0 means unknown. The menu table in attackTouchLayout writes the same codes as
// numbers, so a change here has to be made there too.
int touchKeyCode(const std::string& text) {
    const std::string t = toLower(text);
    if (t.size() == 1 && ((t[0] >= 'a' && t[0] <= 'z') || (t[0] >= '0' && t[0] <= '9'))) return t[0];
    if (t == "enter") return 256;
    if (t == "tab") return 259;
    if (t == "esc") return 257;
    if (t == "espaco" || t == "espa\xC3\xA7o") return 32;
    if (t == "f1") return 260;
    if (t == "f2") return 261;
    if (t == "f3") return 262;
    return 0;
}

// Reads into a local layout and moves it out at the very end, so on failure the caller's layout is
// untouched. The first bad line stops the reading.
bool parseTouchLayout(const std::string& text, TouchLayout& layout, std::string* error) {
    TouchLayout read;
    bool joystick = false;
    int number = 0;
    for (std::string_view raw : splitLines(withoutByteOrderMark(text))) {
        // Counted before blank and comment lines are skipped, so the number in an error matches
        // the line in the file, from 1.
        ++number;
        std::string line(raw);
        // Cuts at the first # anywhere in the line, so a label cannot contain one.
        if (const size_t hash = line.find('#'); hash != std::string::npos) line.resize(hash);
        std::istringstream in(line);
        std::string type;
        if (!(in >> type)) continue;
        type = toLower(type);
        // A later joystick line replaces an earlier one, and words after the radius are ignored.
        if (type == "joystick") {
            float x = 0, y = 0, radius = 0;
            if (!(in >> x >> y >> radius)) return failAt(number, "joystick X Y RAIO", error);
            read.joystickX = x;
            read.joystickY = y;
            read.joystickRadius = radius;
            read.joystickEnabled = true;
            joystick = true;
        } else if (type == "botao" || type == "bot\xC3\xA3o" || type == "menu" || type == "combate") {
            std::string id, keyWord;
            float x = 0, y = 0, radius = 0;
            if (!(in >> id >> keyWord >> x >> y >> radius)) {
                return failAt(number, type + " ID TECLA X Y RAIO [ROTULO]", error);
            }
            uint8_t kind = kTouchKey;
            int key = 0;
            if (!buttonKind(keyWord, kind, key)) return failAt(number, "tecla desconhecida " + keyWord, error);
            // The label is the whole rest of the line and may hold spaces. "combate a1 usar1 0.8
            // 0.7 27 Golpe forte" gives a kTouchSkill button with key '1', label "Golpe forte" and
            // the combat flag. Without a label the id is shown.
            std::string label = restOfLine(in, line);
            if (label.empty()) label = id;
            addTouchButton(read, id, kind, key, x, y, radius, label, type == "combate", false, type == "menu");
        } else {
            return failAt(number, "tipo desconhecido " + type, error);
        }
    }
    // The joystick line is required even when all buttons parsed; there is no line to blame, so
    // the message has no number.
    if (!joystick) {
        if (error) *error = std::string(kFileName) + ": sem a linha joystick";
        return false;
    }
    layout = std::move(read);
    return true;
}

TouchLayout defaultTouchLayout() {
    TouchLayout layout;
    layout.joystickX = 0.11f;
    layout.joystickY = 0.66f;
    layout.joystickRadius = 70;
    // Two columns of five, y from 0.25 to 0.77. The outer one holds 1 to 5 and the inner one 6 to
    // 9 and then 0, as (4 + 6) % 10 is 0. The bare digits resolve through touchKeyCode, so these
    // are kTouchKey buttons, not the kTouchSkill ones attackTouchLayout makes.
    for (int i = 0; i < 5; ++i) {
        const float y = 0.25f + 0.13f * static_cast<float>(i);
        const std::string first(1, static_cast<char>('1' + i));
        const std::string second(1, static_cast<char>('0' + (i + 6) % 10));
        addTouchButtonByKey(layout, "skill" + first, first, 0.955f, y, 25, first);
        addTouchButtonByKey(layout, "skill" + second, second, 0.885f, y, 25, second);
    }
    struct Row {
        const char* id;
        const char* key;
        float x, y, radius;
        const char* label;
    };
    static constexpr Row kRows[] = {
        {"auto", "auto", 0.815f, 0.25f, 25, "Auto"},
        {"pocaoQ", "q", 0.815f, 0.38f, 25, "Q"},
        {"pocaoW", "w", 0.815f, 0.51f, 25, "W"},
        {"pocaoE", "e", 0.815f, 0.64f, 25, "E"},
        {"pocaoR", "r", 0.815f, 0.77f, 25, "R"},
        {"alvo", "alvo", 0.745f, 0.64f, 25, "Alvo"},
        {"teleporte", "teleporte", 0.745f, 0.38f, 25, "Teleporte"},
        {"contexto", "contexto", 0.745f, 0.78f, 30, ""},
        {"nomes", "nomes", 0.745f, 0.25f, 25, "Nomes"},
        {"menu", "menu", 0.04f, 0.10f, 25, "Menu"},
        {"chat", "chat", 0.04f, 0.235f, 24, "Chat"},
        {"modo", "modo", 0.04f, 0.37f, 24, "Monstros"},
        {"recolher", "recolher", 0.115f, 0.235f, 20, "Ocultar"},
    };
    for (const Row& r : kRows) addTouchButtonByKey(layout, r.id, r.key, r.x, r.y, r.radius, r.label);
    struct MenuRow {
        const char* id;
        const char* key;
        const char* label;
    };
    // Some labels are split into two literals because a hex escape swallows every hex digit after
    // it: without the break, the "e" of "es" would join \xB5.
    static constexpr MenuRow kMenu[] = {
        {"personagem", "c", "C"},      {"inventario", "v", "V"},         {"mapa", "tab", "Mapa"},
        {"missoes", "t", "T"},         {"grupo", "p", "P"},              {"guilda", "g", "G"},
        {"amigos", "f", "F"},          {"opcoes", "esc", "Op\xC3\xA7\xC3\xB5""es"},
        {"ajustes", "ajustes", "Ajustes"}, {"teleporteMenu", "teleporte", "Teleporte"},
    };
    int j = 0;
    for (const MenuRow& r : kMenu) {
        addTouchButtonByKey(layout, r.id, r.key, 0.11f + 0.07f * static_cast<float>(j++), 0.10f, 24, r.label);
        // The helper adds buttons with menu false, so the flag is set on the button just appended,
        // before the next one is added. The ten buttons run from x 0.11 to 0.74.
        layout.buttons.back().menu = true;
    }
    return layout;
}

TouchLayout attackTouchLayout(float aspect) {
    // Offsets are lengths of the screen's short side, so that the arc stays
    // round and the buttons keep apart whichever way the screen stands. A
    // wide screen's short side is its height: an offset is that length in
    // width fractions (1 / aspect), the rows sit at fixed heights and the
    // menu row runs along the top. A tall screen's short side is its width:
    // the cluster keeps its size at the right, its rows sit lower between
    // the menu rows and the joystick, and the menu rows wrap at five.
    const bool tall = aspect > 0 && aspect < 1;
    // Written as a negation so that NaN is caught along with zero and negative values. Since tall
    // is already false for these, they get the wide 20:9 layout.
    if (!(aspect > 0)) aspect = 20.0f / 9.0f;
    const float across = tall ? 1.0f : 1.0f / aspect;  // a short-side length as a width fraction
    const float down = tall ? aspect : 1.0f;           // ... and as a height fraction
    // The x of the attack button, from which the cluster's other offsets are measured. At 20:9
    // across is 0.45 and a is about 0.903; on a tall screen a is 0.785.
    const float a = 1 - 0.215f * across;
    const float topRow = tall ? 0.35f : 0.24f, potionRow = tall ? 0.47f : 0.4f;
    const float contextX = a - (tall ? 0.40f : 0.45f) * across, contextY = tall ? 0.56f : 0.6f;
    // The left edge's buttons stand where a 20:9 screen would show them.
    const float left = tall ? 20.0f / 9.0f : 1.0f;
    TouchLayout layout;
    layout.joystickX = 0.11f;
    layout.joystickY = 0.66f;
    layout.joystickRadius = 70;
    addTouchButton(layout, "menu", kTouchMenu, 0, 0.04f * left, 0.10f, 25, "Menu", false, false, false);
    addTouchButton(layout, "ataque", kTouchAttack, 0, a, 0.74f, 44, "Atacar", true, false, false);
    for (int i = 0; i < 5; ++i) {
        // The skills lie on an arc of radius 0.24 short sides around the attack button, from 195
        // degrees (left, slightly below it) in steps of 33.75 to 60 degrees (upper right). The
        // sine is subtracted because y grows downward: on a wide screen the first sits at y 0.80
        // and the last at 0.53.
        const double t = (195.0 - 33.75 * i) * std::numbers::pi / 180.0;
        const std::string digit(1, static_cast<char>('1' + i));
        const float x = a + 0.24f * static_cast<float>(std::cos(t)) * across;
        const float y = 0.74f - 0.24f * static_cast<float>(std::sin(t)) * down;
        addTouchButton(layout, "usar" + digit, kTouchSkill, '1' + i, x, y, 27, digit, true, false, false);
    }
    // Shares its spot with "teleporte" below; this one has the combat flag, the other safeOnly.
    // Move both together to keep them on one place.
    addTouchButton(layout, "auto", kTouchHunt, 0, a - 0.2f * across, topRow, 25, "Auto", true, false, false);
    addTouchButton(layout, "alvo", kTouchTarget, 0, a - 0.36f * across, topRow, 25, "Alvo", true, false, false);
    addTouchButton(layout, "teleporte", kTouchTeleport, 0, a - 0.2f * across, topRow, 25, "Teleporte", false, true,
                   false);
    addTouchButton(layout, "pocaoQ", kTouchKey, 'q', a - 0.56f * across, potionRow, 25, "Q", false, false, false);
    addTouchButton(layout, "pocaoW", kTouchKey, 'w', a - 0.4f * across, potionRow, 25, "W", false, false, false);
    addTouchButton(layout, "nomes", kTouchGroundNames, 0, a - 0.2f * across, potionRow, 25, "Nomes", false, false,
                   false);
    addTouchButton(layout, "contexto", kTouchContext, 0, contextX, contextY, 34, "", false, false, false);
    struct MenuRow {
        const char* id;
        uint8_t kind;
        int key;
        const char* label;
    };
    static constexpr MenuRow kMenu[] = {
        {"personagem", kTouchKey, 99, "Personagem"},
        {"inventario", kTouchKey, 118, "Invent\xC3\xA1rio"},
        {"mapa", kTouchKey, 259, "Mapa"},
        {"missoes", kTouchKey, 116, "Miss\xC3\xB5""es"},
        {"grupo", kTouchKey, 112, "Grupo"},
        {"guilda", kTouchKey, 103, "Guilda"},
        {"amigos", kTouchKey, 102, "Amigos"},
        {"opcoes", kTouchKey, 257, "Op\xC3\xA7\xC3\xB5""es"},
        {"ajustes", kTouchSettings, 0, "Ajustes"},
        {"chat", kTouchChat, 0, "Chat"},
        {"teleporteMenu", kTouchTeleport, 0, "Teleporte"},
        {"seletor", kTouchPicker, 0, "Skills"},
        {"pocaoE", kTouchKey, 101, "E"},
        {"modo", kTouchTargetMode, 0, "Monstros"},
        {"recolher", kTouchCollapse, 0, "Ocultar"},
        {"mestre", kTouchKey, 97, "Master"},
    };
    // Five is what fits a tall screen: with left at 2.22 the fifth button is at x 0.87 and a sixth
    // would be at 1.02, off the edge. The sixteen entries then fill four rows, the last at y 0.30
    // for aspect 0.45, still above topRow at 0.35. Wide screens use two rows.
    const int perRow = tall ? 5 : 9;
    int j = 0;
    for (const MenuRow& r : kMenu) {
        addTouchButton(layout, r.id, r.kind, r.key, (0.11f + 0.07f * static_cast<float>(j % perRow)) * left,
                       0.10f + 0.15f * static_cast<float>(j / perRow) * down, 24, r.label, false, false, true);
        ++j;
    }
    return layout;
}

TouchLayoutChoice loadTouchLayoutFile(const std::string& path) {
    TouchLayoutChoice choice;
    // A missing file is a normal case and gives no warning.
    if (!qo::pacote::existe(path)) return choice;
    std::vector<uint8_t> bytes;
    std::string error;
    // A file that cannot be read or parsed decides nothing: the layout is
    // then rebuilt from the built-in ones at every placement.
    if (!qo::pacote::lerArquivo(path, bytes, &error)) {
        choice.warning = error.empty() ? std::string(kFileName) + ": n\xC3\xA3o p\xC3\xB4" "de ser lido" : error;
        return choice;
    }
    const std::string text(bytes.begin(), bytes.end());
    if (parseTouchLayout(text, choice.layout, &error)) {
        // Makes chooseTouchLayout use this layout whatever the style setting or the aspect.
        choice.fixed = true;
        return choice;
    }
    choice.warning = error;
    return choice;
}

// Mirrors a copy, so the loaded layout keeps its own orientation and repeated calls give the same
// result. Left-handed mirroring applies to a file's layout as well as the built-in ones.
TouchLayout chooseTouchLayout(const TouchLayoutChoice& loaded, int skillsLayout, float aspect, bool leftHanded) {
    TouchLayout layout = loaded.fixed ? loaded.layout
                         : skillsLayout != 0 ? attackTouchLayout(aspect)
                                             : defaultTouchLayout();
    if (leftHanded) layout.mirror();
    return layout;
}

}  // namespace ovira::client
