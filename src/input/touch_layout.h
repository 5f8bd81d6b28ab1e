// The on-screen joystick and round buttons of touch play: the layout
// records, the "toque.txt" text a player may write, the two built-in
// layouts (the column of skills, and the arc around an attack button) and
// the left-handed mirror. Positions are fractions of the usable area, radii
// in dp; the touch controls place and run a layout.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace ovira::client {

// What a button does.
enum TouchButtonKind : uint8_t {
    kTouchKey = 0,        // sends its key
    kTouchChat = 1,
    kTouchHunt = 2,       // automatic hunt on or off
    kTouchTarget = 3,     // next target
    kTouchContext = 4,    // pick up or talk; hidden when there is nothing
    kTouchMenu = 5,       // the menu row
    kTouchSettings = 6,   // the hunt settings panel
    kTouchAttack = 7,
    kTouchSkill = 8,      // a skill slot: tap uses, drag aims, long press repeats
    kTouchPicker = 9,
    kTouchTeleport = 10,
    kTouchTargetMode = 11,
    kTouchCollapse = 12,
    kTouchPage = 13,
    kTouchGroundNames = 14,
};

struct TouchButton {
    std::string id;
    uint8_t kind = kTouchKey;
    int key = 0;  // kTouchKey: input key code; kTouchSkill: the digit character
    float x = 0, y = 0;
    float radius = 0;
    std::string label;
    bool menu = false;
    bool combat = false;
    bool safeOnly = false;

    friend bool operator==(const TouchButton&, const TouchButton&) = default;
};

struct TouchLayout {
    float joystickX = 0, joystickY = 0;
    float joystickRadius = 0;
    bool joystickEnabled = true;
    std::vector<TouchButton> buttons;  // drawing and hit-test order

    // Left-handed play: every x becomes 1 - x.
    void mirror();

    friend bool operator==(const TouchLayout&, const TouchLayout&) = default;
};

void addTouchButton(TouchLayout& layout, const std::string& id, uint8_t kind, int key, float x, float y, float radius,
                    const std::string& label, bool combat, bool safeOnly, bool menu);
// The key text decides kind and key: "usar" and one character is a skill
// slot, an action name its kind, anything else a key.
void addTouchButtonByKey(TouchLayout& layout, const std::string& id, const std::string& keyText, float x, float y,
                         float radius, const std::string& label);
// The kind of an action name ("chat", "auto" ...), exact and case-sensitive.
bool touchActionKind(const std::string& text, uint8_t& kind);
// The input key code of a key text (lower-cased first), 0 when unknown.
int touchKeyCode(const std::string& text);

// Reads the text of "toque.txt". On the first bad line, or without a
// joystick line, answers false with the reason and leaves layout untouched.
bool parseTouchLayout(const std::string& text, TouchLayout& layout, std::string* error);

TouchLayout defaultTouchLayout();
// aspect: usable width / height. Offsets are lengths of the short side; a
// tall screen (aspect below 1) keeps the cluster's size at its right and
// wraps the menu rows at five.
TouchLayout attackTouchLayout(float aspect);

// The layout of the run as "toque.txt" decides it: when the file exists and
// reads, its layout (fixed set) replaces the built-in choice for the whole
// run; a file that does not read leaves fixed clear, with the reason in
// warning, and the built-in choice stays. Without the file the built-in
// choice stays, without a word.
struct TouchLayoutChoice {
    TouchLayout layout;
    bool fixed = false;
    std::string warning;
};
TouchLayoutChoice loadTouchLayoutFile(const std::string& path);

// The layout to place: the file's when it decided, else the arc (skill
// layout 1) or the column layout (0) of the hunt settings, mirrored for
// left hands.
TouchLayout chooseTouchLayout(const TouchLayoutChoice& loaded, int skillsLayout, float aspect, bool leftHanded);

}  // namespace ovira::client
