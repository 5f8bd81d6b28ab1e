// What one build of the interface leaves behind: its click regions and
// window rectangles, the focused field, the scopes open while it runs and
// what the pointer hovers. It lives from one build to the next; a second
// build in the same frame (a press, a controller's cursor) replaces it, so
// nothing here may count frames.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "net/item.h"

namespace ovira::client {

// A window's screen rectangle, in pixels.
struct WindowRect {
    float x = 0, y = 0, width = 0, height = 0;

    friend bool operator==(const WindowRect&, const WindowRect&) = default;
};

// One clickable area of the latest build. Scale and origin describe the
// frame its callback was laid out in: a screen point p maps back to it as
// (p - origin) / scale.
struct HitRegion {
    float x = 0, y = 0;
    float width = 0, height = 0;
    std::function<void()> callback;
    int button = 0;  // 0 any; else 1 left, 2 middle, 3 right
    float slide = 0;
    float scale = 1;
    float originX = 0, originY = 0;
};

// The item whose tooltip ends the frame, with where it was hovered.
struct HoveredItem {
    Item item;
    float anchorX = 0, anchorY = 0, height = 0;  // pixels
    int slide = 0;
    bool gothic = false;
    // An item of the NPC shop's list (its buy price shows).
    bool fromShop = false;
};

// The skill cell under the pointer this frame, whose tooltip ends the
// frame: its skill slot (-1 none), whether it is an entry of the skill
// picker, the tooltip's anchor (the cell's top centre, 640 units) and the
// slide offset the cell was drawn with.
struct SkillTip {
    int slot = -1;
    bool inPicker = false;
    float x = 0, y = 0;
    int slide = 0;
};

// Where the inventory asked for the set-options tip this frame: the slide
// and look it was drawn with and its left edge (640 units).
struct SetOptionsPlace {
    int slide = 0;
    bool gothic = false;
    float anchor = 450.0f;
};

// The hint of a window's or the bar's button that the windows drawn after
// the button would cover: its text and place (640 units), with the slide
// and look it was hovered in. It is drawn with the frame's tooltips.
struct ButtonTip {
    std::string text;
    float x = 0, y = 0;
    int slide = 0;
    bool gothic = false;
};

// A pointer as a window saw it, in that window's own 640 units (after its
// slide and the gothic shrink); far away while the window was not drawn.
struct WindowPoint {
    float x = -1.0e9f, y = -1.0e9f;
};

struct UiFrameLife {
    // ---- output: what presses and the shell test against until the next
    // build
    std::vector<HitRegion> hitRegions;
    std::vector<WindowRect> windowRects;
    // The focused text field: its quad while the build runs, its rectangle
    // once it ended (valid when both sizes are positive).
    int focusedFieldQuad = -1;
    WindowRect focusedField;
    bool focusedFieldValid = false;

    // ---- layout while the build runs: the open slide scopes' offset and
    // whether a gothic window transform is open
    int slideOffset = 0;
    bool inTransform = false;

    // ---- hover
    std::optional<HoveredItem> hoveredItem;
    // Index and level of the item hovered in any grid: what Ctrl+Q/W/E
    // bind to their potion keys; -1 none.
    int hoverIndex = -1;
    int hoverLevel = 0;
    int shopHoverMode = 0;  // 0 none, 1 the hero's own shop, 2 another player's
    // The hovered personal-shop item's price, when its shop names one.
    bool shopHoverHasPrice = false;
    int64_t shopHoverPrice = 0;
    SkillTip hoveredSkill;
    // Where the hovered item lies, for the riding pets' statistics request:
    // location code and slot (-1 none). The hover of this build sets it
    // beside the item, so a pet hovered where the request has no place for
    // it (a shop's goods) is asked about nowhere, never as the pet hovered
    // before it.
    int hoveredPetPlace = -1;
    int hoveredPetSlot = 0;
    std::optional<SetOptionsPlace> setOptionsPlace;
    std::optional<ButtonTip> buttonTip;

    // ---- what windows drew that their presses and the wheel read
    // The inventory's left edge (640 units).
    float inventoryLeft = 450.0f;
    // The pointer as the guild and siege-guard windows saw it: the wheel
    // finds their lists by it.
    WindowPoint guildPointer, siegeGuardPointer;
    // The chat box's arrow under the pointer (1 up, 2 down, 0 none): the
    // frame's step repeats it while the left button stays down.
    int32_t chatArrowPart = 0;
    // The pointer as the held list box saw it, in its units (far off when
    // the build drew none): the frame's step repeats its arrow or track there.
    WindowPoint heldListBoxPointer;
};

}  // namespace ovira::client
