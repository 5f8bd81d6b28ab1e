// The character select screen's rules: the slide animation of its bar,
// buttons and creation panel, what a press at a point does, whether a
// character may be deleted and whether a new name is acceptable.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace ovira::client {

// The select screen's moving pieces, stepped 25 times a second.
struct SelectScreenState {
    // What step returns when the screen should play the slide sound.
    static constexpr int kSlideSound = 27;

    int mode = 21;       // 20 still, 21/22 create bar in/out, 23-26 side buttons, 27/28 panel in/out
    int nextMode = 0;    // taken when a slide-out ends
    int slideY = -130;   // create bar or panel, virtual units
    int slideX = -200;   // delete and OK buttons, virtual units
    int newSlot = -1;    // slot a new character takes; -1 panel closed
    int newClass = 1;    // 0 Mago .. 4 Lorde
    bool enterPending = false;

    // One step; kSlideSound when a slide-out ended with the sound, else 0.
    int step(bool canCreate);

private:
    // The create bar is hidden where the panel's slide-out left it, when no
    // slot was free then; it waits there for a free slot.
    bool barWaitsForSlot() const;
    // The create bar goes on with its own slide while the side buttons
    // move (a figure pressed while it slides in): on toward its rest, or
    // back in from hiding once a slot is free (with the sound).
    int stepBarUnderSideButtons(bool canCreate);
};

// Actions of a press on the select screen.
enum SelectAction : int {
    kSelectNone = 0,
    kSelectOpenCreate = 1,
    kSelectDelete = 2,
    kSelectEnter = 3,
    kSelectPrevClass = 4,
    kSelectNextClass = 5,
    kSelectCancelCreate = 6,
    kSelectCreate = 7,
};

// A sprite of the select screen in 640x480 units, with the part of its
// texture it shows (u, v extents).
struct SpriteRect {
    float x, y, w, h, u, v;
};

// The select screen's sprites. The create bar, its create button and the
// creation panel slide with slideY; the delete and OK pieces with slideX.
SpriteRect selectCreateBarRect(int slideY);
SpriteRect selectCreateButtonRect(int slideY);
SpriteRect selectDeleteRect(int slideX);
SpriteRect selectDeleteHoverRect(int slideX);
SpriteRect selectOkRect(int slideX);
SpriteRect selectOkHoverRect(int slideX);
SpriteRect newCharacterPanelRect(int slideY);
SpriteRect newCharacterFooterRect(int slideY);
SpriteRect newCharacterPrevRect(int slideY);
SpriteRect newCharacterNextRect(int slideY);
SpriteRect newCharacterCancelRect(int slideY);
SpriteRect newCharacterOkRect(int slideY);

// The action under (x, y) in 640x480 units.
int selectScreenHitTest(const SelectScreenState& state, int x, int y, bool hasSelection, bool canCreate);

// The message a deletion request opens: 146 a marked character, 131 too high
// a level outside the test servers, 25 refused by its flags, else 113 (the
// confirmation box).
int characterDeleteCheck(int markByte, int level, int flags, bool testServer);

// 0 when a new character may take the name, else the message to show: 121
// too short, 114 a forbidden word, 122 a byte names may not hold.
int checkCharacterName(std::string_view name, const std::vector<std::string>& nameWords,
                       const std::vector<std::string>& chatWords, std::string_view word1, std::string_view word2);

// The window pixels of a slot's figure head (190 units up) and feet under
// the select camera; false when either lies behind the eye.
bool selectSlotScreenPoints(int slot, int width, int height, float& headX, float& headY, float& feetX, float& feetY);

// "Mago", "Cavaleiro", "Elfa", "Gladiador", "Lorde"; "?" for any other.
const char* classNameFallback(int cls);

}  // namespace ovira::client
