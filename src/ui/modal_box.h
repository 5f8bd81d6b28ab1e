// The game's modal boxes as the interface shows them: one box current and
// the others waiting in the order they came (at most kWaitingMax; a box that
// finds no room is handed back to be refused, never dropped unanswered), the
// opener of each box id, the wrapping every box text goes through, and the
// layout answers the modal window asks for.
#pragma once

#include <cstdint>
#include <deque>
#include <optional>
#include <string>
#include <vector>

#include "game/game_records.h"

namespace ovira::client {

// What the game queues for the interface: box id, text lines and value.
using ModalRequest = PopupRequest;

// kind: 1 OK, 3 Cancel (2 and 4 their highlighted forms); 640x480 units
// relative to the box's origin.
struct ModalButton {
    int kind = 1;
    float x = 0, y = 0, width = 0, height = 0;

    friend bool operator==(const ModalButton&, const ModalButton&) = default;
};

// The button kinds that answer: 1 confirms, 3 cancels.
inline constexpr int kModalOkButton = 1;
inline constexpr int kModalCancelButton = 3;

inline constexpr int kModalQuestBox = 141;
// The ticket question; while it is shown the session refuses duel challenges.
inline constexpr int kModalTicketBox = 154;

// The party, guild and alliance invitation boxes (118 to 120, 127).
bool isInvitationBox(int id);

// One box: its id (0 none), text lines, buttons, the numbered answers of the
// quest box, and the value or name its answer carries (-1, empty: none).
struct ModalBox {
    int id = 0;
    std::vector<std::string> lines;
    std::vector<ModalButton> buttons;
    std::vector<std::string> answers;
    int value = -1;
    std::string name;
};

// A box that could not be kept: the caller answers it as refused.
using RefusedBox = std::optional<ModalBox>;

class ModalBoxQueue {
public:
    // Boxes that may wait behind the shown one; a flood of invitations past
    // it is refused rather than left without an answer.
    static constexpr size_t kWaitingMax = 16;

    int currentId = 0;
    std::vector<std::string> currentLines;
    std::vector<ModalButton> currentButtons;
    std::vector<std::string> currentAnswers;
    int currentValue = -1;
    std::string currentName;
    // The boxes behind the shown one, oldest first.
    std::deque<ModalBox> waiting;

    // Current when none is, else it waits behind the others; with the line
    // full the box itself comes back.
    RefusedBox show(ModalBox box);
    // The oldest waiting box (or none) becomes current.
    void close();
    // Whether the shown box asks something (a Cancel button or numbered
    // answers) rather than only telling.
    bool currentAsks() const;
    RefusedBox openNotice(const std::string& text);
    RefusedBox openSingleOk(int id);
    // The first two lines and one OK button: boxes 143 and 144, and the
    // coded messages of the world (the code is the box id).
    RefusedBox openTwoLine(int id, const std::vector<std::string>& lines);
    // value: the box's own value that its answer carries (the inviter of an
    // invitation), -1 none. Id 0 withdraws the box whose id the value names
    // (withdraw).
    // name: the name its answer carries (the member of a private-ID box).
    RefusedBox openRequest(int id, const std::vector<std::string>& lines, int value = -1,
                           const std::string& name = {});
    // Closes the box of that id, shown or else the first waiting, without an
    // answer; a value other than -1 takes only the box that carries it. An
    // id below 1 closes the shown box only if it asks nothing.
    void withdraw(int id, int value = -1);
    // The answer of the quest box under a 640x480 point, -1 none.
    int answerAt(float x, float y) const;

private:
    void takeCurrent(ModalBox box);
    ModalBox releaseCurrent();
};

// Box 141: the NPC's text and its numbered answers.
RefusedBox openQuestBox(ModalBoxQueue& queue, int dialogId, const std::string& npcText,
                        const std::vector<std::string>& answers, const std::string& closingLine);

// The text cut into at most maxLines lines of fewer than width characters,
// at a space when one lies close enough before the cut.
std::vector<std::string> wrapByCharacters(const std::string& text, int maxLines, int width);

struct ModalBoxGeometry {
    bool framed = false;
    float top = 60;
    int rows = 4;
    float centreX = 320;
    float textTop = 76;
    // Lines and answers stand this far apart in every box.
    static constexpr float lineStep = 18;
    bool itemLayout = false;

    friend bool operator==(const ModalBoxGeometry&, const ModalBoxGeometry&) = default;
};
ModalBoxGeometry modalBoxGeometry(int id, int answerCount, int lineCount);

struct ModalTextLayout {
    float centreX = 350;
    float firstLineY = 0;
    bool hasTitle = false;
    float titleY = 0;

    friend bool operator==(const ModalTextLayout&, const ModalTextLayout&) = default;
};
ModalTextLayout modalTextLayout(int id, int itemMode, float top);

struct ModalLineStyle {
    float red = 1, green = 1, blue = 1;
    bool shadow = false;

    friend bool operator==(const ModalLineStyle&, const ModalLineStyle&) = default;
};
ModalLineStyle modalLineStyle(int itemMode, int lineIndex);

// The title text number of an item box for a chaos-machine mix kind.
int chaosMixTitleText(int mixKind);

// A 640x480 point carried into the left 260 units and back, as window pixels.
void scaleToSideColumn(int x, int y, int widthPx, int heightPx, int& outX, int& outY);
void scaleFromSideColumn(int x, int y, int widthPx, int heightPx, int& outX, int& outY);

}  // namespace ovira::client
