/*
 * Moves the select screen's create bar, side buttons and creation panel one step at a time, and
 * decides what a press hits and which message code a name or a deletion gets. The mode picks which
 * of slideX and slideY moves; the rectangles and the hit test read those same two values, so the
 * picture and the press areas travel together. The caller runs step() at a fixed rate, plays a
 * sound when it returns kSlideSound, and must clear enterPending itself. The create bar and the
 * creation panel share slideY, with newSlot telling which of them owns it.
 */
#include "ui/select_screen.h"

#include "gfx/scene/pregame_scene.h"
#include "ui/widgets/name_checks.h"

namespace ovira::client {

namespace {

// Compared with size(), so it counts bytes: an accented letter in UTF-8 counts as two.
constexpr size_t kShortestName = 4;
constexpr int kNameTooShort = 121;
constexpr int kNameForbidden = 114;
constexpr int kNameBadByte = 122;
// Where the creation panel's slide-out ends; a bar left there is hidden.
constexpr int kPanelGone = -399;

bool within(int v, int low, int high) { return v >= low && v < high; }

}  // namespace

// Each slide covers a fraction of the distance left, so it starts fast and ends slowly. The slides
// out aim a little past the limit they test, since halving the distance to the limit itself would
// not carry them beyond it.
int SelectScreenState::step(bool canCreate) {
    switch (mode) {
        case 20:
            // A bar the panel's slide-out hid for want of a free slot comes
            // back once a slot is free again (a character was deleted).
            if (barWaitsForSlot() && canCreate) {
                mode = 21;
                return kSlideSound;
            }
            break;
        // Division in whole numbers stops the bar once it is within 2 of the target: coming from
        // above the screen it rests at 4, not 6.
        case 21: slideY += (6 - slideY) / 3; break;
        case 22:
            slideY -= (slideY + 258) / 2;
            if (slideY < -255) {
                mode = nextMode;
                return kSlideSound;
            }
            break;
        case 23:
        case 26:
            slideX += (0 - slideX) / 3;
            return stepBarUnderSideButtons(canCreate);
        case 24:
        case 25: {
            const int bar = stepBarUnderSideButtons(canCreate);
            slideX -= (slideX + 202) / 2;
            // From 0 this takes seven steps, about 0.28 s at the caller's rate.
            if (slideX < -199) {
                if (mode == 25) {
                    // Mode 20 then leaves the buttons outside while selectScreenTick picks up the
                    // flag.
                    enterPending = true;
                    mode = 20;
                    return 0;
                }
                mode = nextMode;
                return kSlideSound;
            }
            return bar;
        }
        case 27: slideY += (13 - slideY) / 3; break;
        case 28:
            slideY -= (slideY + 402) / 2;
            if (slideY < kPanelGone) {
                // Picks the next mode from canCreate and not from nextMode: with no free slot the
                // bar stays hidden above the screen.
                mode = canCreate ? 21 : 20;
                return canCreate ? kSlideSound : 0;
            }
            break;
        default: break;
    }
    return 0;
}

// Told from the position alone. Mode 22 aims only for -258, so a bar it moved does not count as
// waiting.
bool SelectScreenState::barWaitsForSlot() const { return newSlot < 0 && slideY < kPanelGone; }

int SelectScreenState::stepBarUnderSideButtons(bool canCreate) {
    if (newSlot >= 0) return 0;
    const bool waiting = barWaitsForSlot();
    if (waiting && !canCreate) return 0;
    // The first step from -400 goes to -265, past the hidden range, so the sound is reported once
    // per return.
    slideY += (6 - slideY) / 3;
    return waiting ? kSlideSound : 0;
}

// The last two values are the used share of the image, which selectSprite takes as its far texture
// edges: 0.672 matches 172 / 256.
SpriteRect selectCreateBarRect(int slideY) { return {234, static_cast<float>(slideY) + 30, 172, 148, 0.672f, 0.578f}; }

SpriteRect selectCreateButtonRect(int slideY) {
    return {264, static_cast<float>(slideY + 136), 112, 23, 0.875f, 0.719f};
}

SpriteRect selectDeleteRect(int slideX) { return {static_cast<float>(slideX) + 20, 132, 179, 61, 0.699f, 0.953f}; }

SpriteRect selectDeleteHoverRect(int slideX) {
    return {static_cast<float>(slideX) + 123, 146, 60, 18, 0.9375f, 0.5625f};
}

// Mirrors the delete button's movement: at slideX -202 this one starts at 642, beyond the right
// edge, and the other ends at -3.
SpriteRect selectOkRect(int slideX) { return {440 - static_cast<float>(slideX), 132, 179, 61, 0.699f, 0.953f}; }

SpriteRect selectOkHoverRect(int slideX) { return {456 - static_cast<float>(slideX), 146, 60, 18, 0.9375f, 0.5625f}; }

SpriteRect newCharacterPanelRect(int slideY) { return {200, static_cast<float>(slideY) + 30, 240, 256, 0.9375f, 1}; }

SpriteRect newCharacterFooterRect(int slideY) {
    return {200, static_cast<float>(slideY) + 286, 240, 35, 0.9375f, 0.547f};
}

SpriteRect newCharacterPrevRect(int slideY) { return {262, static_cast<float>(slideY) + 257, 19, 20, 0.594f, 0.625f}; }

SpriteRect newCharacterNextRect(int slideY) { return {359, static_cast<float>(slideY) + 257, 19, 20, 0.594f, 0.625f}; }

SpriteRect newCharacterCancelRect(int slideY) {
    return {259, static_cast<float>(slideY) + 283, 58, 23, 0.906f, 0.719f};
}

SpriteRect newCharacterOkRect(int slideY) { return {323, static_cast<float>(slideY) + 283, 58, 23, 0.906f, 0.719f}; }

// Expects 640x480 units with the side buttons' movement already undone. newSlot chooses between
// the bar's buttons and the panel's, so the two sets are not active together.
int selectScreenHitTest(const SelectScreenState& s, int x, int y, bool hasSelection, bool canCreate) {
    if (s.newSlot < 0) {
        if (canCreate && within(x, 264, 376) && within(y, s.slideY + 136, s.slideY + 159)) return kSelectOpenCreate;
        if (hasSelection && within(x, s.slideX + 123, s.slideX + 183) && within(y, 146, 164)) return kSelectDelete;
        // Both ends of y count here, giving 19 rows, the height of the press region in
        // selectBarDraw.
        if (hasSelection && within(x, 441 - s.slideX, 511 - s.slideX) && y >= 148 && y <= 166) return kSelectEnter;
        return kSelectNone;
    }
    const bool arrowRow = within(y, s.slideY + 257, s.slideY + 277);
    if (arrowRow && within(x, 262, 281)) return kSelectPrevClass;
    if (arrowRow && within(x, 359, 378)) return kSelectNextClass;
    const bool buttonRow = within(y, s.slideY + 283, s.slideY + 306);
    if (buttonRow && within(x, 259, 317)) return kSelectCancelCreate;
    if (buttonRow && within(x, 323, 381)) return kSelectCreate;
    return kSelectNone;
}

// The first test that applies decides the code. Level 79 passes and 80 gives 131 unless on the
// test server; 0x12 matches either of the bits 0x10 and 0x02.
int characterDeleteCheck(int markByte, int level, int flags, bool testServer) {
    if (markByte != 255) return 146;
    if (level > 79 && !testServer) return 131;
    if ((flags & 0x12) != 0) return 25;
    return 113;
}

// Returns 0 for an accepted name, otherwise the code of the first failed test; an empty name stops
// at the length test.
int checkCharacterName(std::string_view name, const std::vector<std::string>& nameWords,
                       const std::vector<std::string>& chatWords, std::string_view word1, std::string_view word2) {
    if (name.size() < kShortestName) return kNameTooShort;
    if (nameRejected(name, nameWords, chatWords, word1, word2)) return kNameForbidden;
    if (nameHasInvalidCharacters(name)) return kNameBadByte;
    return 0;
}

bool selectSlotScreenPoints(int slot, int width, int height, float& headX, float& headY, float& feetX, float& feetY) {
    constexpr float kHeadHeight = 190.0f;
    const gfx::V3 base = gfx::selectSlotOffset(slot);
    // If the head cannot be projected the feet are not computed, so use the outputs only when this
    // returns true.
    return gfx::selectSceneCamera({base.x, base.y, base.z + kHeadHeight}, width, height, headX, headY) &&
           gfx::selectSceneCamera(base, width, height, feetX, feetY);
}

const char* classNameFallback(int cls) {
    static constexpr const char* kNames[5] = {"Mago", "Cavaleiro", "Elfa", "Gladiador", "Lorde"};
    return cls >= 0 && cls < 5 ? kNames[cls] : "?";
}

}  // namespace ovira::client
