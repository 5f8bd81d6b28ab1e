// What the character select screen does with presses, keys and the clock:
// selection and the double press, entering, the deletion check, the
// creation panel and its request, and the slide steps.
#include <algorithm>
#include <cstddef>
#include <string>

#include "net/requests.h"
#include "ui/ui.h"
#include "ui/ui_sounds.h"

namespace ovira::client {

namespace {

constexpr const char* kSlideSoundPath = "Sound/iButtonMove.wav";
constexpr const char* kErrorSoundPath = "Sound/iButtonError.wav";
constexpr int kMostCharacters = 5;
// Seconds of game.stepClock. The gap must be strictly shorter: presses at 10.0 and 10.4 make a
// pair, presses at 10.0 and 10.5 do not.
constexpr double kDoublePress = 0.5;
// Seconds per slide step, so the slides advance 25 times a second whatever the frame rate.
constexpr double kSelectStep = 0.04;
constexpr int kCannotEnterMessage = 132;
constexpr int kTestServerText = 559;
constexpr size_t kMarkByte = 13;

// Returns a pointer into the session's own list, so use it at once and do not keep it past a
// change to that list. Null means no character holds the slot.
const proto::CharacterEntry* entryInSlot(const Session& session, int slot) {
    for (const proto::CharacterEntry& e : session.characterList.entries) {
        if (e.slot == slot) return &e;
    }
    return nullptr;
}

}  // namespace

// Takes a press in 640x480 units. The result tells the caller whether a button used it; the figure
// regions in selectScreenDraw select a character only on false.
bool Ui::selectScreenClick(int x, int y) {
    const bool canCreate = game.session.characterList.entries.size() < kMostCharacters;
    const int action = selectScreenHitTest(selectScreen, x, y, preGame.selectedSlot >= 0, canCreate);
    if (action == kSelectNone) return false;
    selectScreenAction(action);
    return true;
}

void Ui::selectScreenAction(int action) {
    const auto sound = [&](const char* path) { game.playSound(path, nullptr, 1.0f); };
    SelectScreenState& s = selectScreen;
    switch (action) {
        case kSelectOpenCreate: {
            preGame.messageCode = preGame.queuedMessageCode;
            preGame.queuedMessageCode = 0;
            s.newSlot = -1;
            // Finds the lowest free slot: with 0, 1 and 3 taken, newSlot becomes 2. If all are
            // taken it stays -1 and creatingCharacter stays false.
            for (int slot = 0; slot < kMostCharacters && s.newSlot < 0; ++slot) {
                if (!entryInSlot(game.session, slot)) s.newSlot = slot;
            }
            preGame.creatingCharacter = s.newSlot >= 0;
            preGame.newCharacterName.clear();
            // The panel shows a class the server creates: the one chosen
            // last, or the highest below the server's limit (the first class
            // when the limit leaves none).
            s.newClass = std::clamp(s.newClass, 0, std::max(0, game.session.characterList.classLimit - 1));
            // Mode 22 first slides up out of view, then step() moves on to nextMode, where 27
            // brings the creation panel down.
            s.mode = 22;
            s.nextMode = 27;
            sound(uisound::kClick);
            sound(kSlideSoundPath);
            break;
        }
        case kSelectDelete:
            deleteCharacter();
            sound(uisound::kClick);
            break;
        case kSelectEnter:
            sound(uisound::kClick);
            enterWorld();
            break;
        case kSelectPrevClass:
            if (s.newClass > 0) {
                --s.newClass;
                sound(uisound::kClick);
            } else {
                sound(kErrorSoundPath);
            }
            break;
        case kSelectNextClass:
            // The server creates only classes below its limit.
            if (s.newClass + 1 < game.session.characterList.classLimit) {
                ++s.newClass;
                sound(uisound::kClick);
            } else {
                sound(kErrorSoundPath);
            }
            break;
        case kSelectCancelCreate:
        case kSelectCreate:
            if (action == kSelectCancelCreate) {
                preGame.messageCode = preGame.queuedMessageCode;
                preGame.queuedMessageCode = 0;
            }
            // Clearing newSlot at once turns off the panel's buttons in the hit test, while mode
            // 28 keeps the panel drawn until it has slid out.
            s.newSlot = -1;
            preGame.creatingCharacter = false;
            s.mode = 28;
            s.nextMode = 21;
            sound(kSlideSoundPath);
            if (action == kSelectCreate) {
                // The class goes out as a multiple of 16, so class 2 is sent as 32. The panel is
                // already closing here, so a refused name shows its message without reopening it.
                createCharacter(preGame.newCharacterName, static_cast<uint8_t>(s.newClass * 16));
            }
            break;
        default: break;
    }
}

void Ui::selectCharacterSlot(int slot) {
    const double now = game.stepClock;
    // The second press on the same slot enters the world. Resetting lastPressTime to -1 makes a
    // third quick press start a new pair instead of entering again.
    if (slot == lastPressedSlot && lastPressTime >= 0 && now - lastPressTime < kDoublePress) {
        preGame.selectedSlot = slot;
        lastPressTime = -1;
        enterWorld();
        return;
    }
    lastPressedSlot = preGame.selectedSlot = slot;
    lastPressTime = now;
    game.playSound(uisound::kClick, nullptr, 1.0f);
    if (selectScreen.mode != 23 && selectScreen.mode != 21) game.playSound(kSlideSoundPath, nullptr, 1.0f);
    // The side buttons slide out in mode 24 and come back in mode 23 for the new selection.
    selectScreen.mode = 24;
    selectScreen.nextMode = 23;
}

// Only starts the exit slide. When mode 25 ends, step() sets enterPending and selectScreenTick
// calls the hook, so the world is entered after the buttons have left.
void Ui::enterWorld() {
    const proto::CharacterEntry* e = entryInSlot(game.session, preGame.selectedSlot);
    if (!e) return;
    if ((e->code & 1) != 0) {
        showMessageCode(kCannotEnterMessage);
        return;
    }
    game.playSound(kSlideSoundPath, nullptr, 1.0f);
    selectScreen.mode = 25;
}

// Deletes nothing itself: it stores the name as the candidate and shows the code chosen by
// characterDeleteCheck. A message already on screen blocks it, so that message's candidate is not
// replaced.
void Ui::deleteCharacter() {
    if (preGame.messageCode != 0 || preGame.selectedSlot < 0) return;
    const proto::CharacterEntry* e = entryInSlot(game.session, preGame.selectedSlot);
    if (!e) return;
    // An appearance too short to hold the byte counts as 255, the value characterDeleteCheck lets
    // through.
    const int mark = e->appearance.size() > kMarkByte ? e->appearance[kMarkByte] : 255;
    const std::string& server = game.currentServerName;
    // Cuts the name at the first hyphen, so "Teste-2" compares as "Teste". Without a hyphen, find
    // returns npos and substr keeps the whole name.
    const std::string serverBase = server.substr(0, server.find('-'));
    const bool testServer = serverBase == game.text(kTestServerText, "Teste");
    preGame.deleteCandidateName = e->name;
    showMessageCode(characterDeleteCheck(mark, e->level, e->code, testServer));
}

// Returns false both when the name is refused, after showing the reason, and when the send itself
// reports failure.
bool Ui::createCharacter(const std::string& name, uint8_t classCode) {
    const int code = checkCharacterName(name, game.filterNameWords, game.filterWords, game.text(457, ""),
                                        game.text(458, ""));
    if (code != 0) {
        showMessageCode(code);
        return false;
    }
    return game.session.send(proto::buildCharacterCreate(name, classCode));
}

void Ui::selectScreenTick() {
    if (atCharacterSelect()) {
        const double now = game.stepClock;
        // Starting from the current time keeps the first tick from running a backlog of steps.
        if (selectStepTime < 0) selectStepTime = now;
        // A deleted character takes its selection with it: the Delete and
        // OK buttons grey out, and a character made later in that slot
        // comes up unselected.
        if (preGame.selectedSlot >= 0 && !entryInSlot(game.session, preGame.selectedSlot)) preGame.selectedSlot = -1;
        // Catches up in whole steps and keeps the remainder: a gap of 0.1 s runs two steps and
        // leaves 0.02 s for the next tick.
        while (now >= selectStepTime + kSelectStep) {
            selectStepTime += kSelectStep;
            const bool canCreate = game.session.characterList.entries.size() < kMostCharacters;
            if (selectScreen.step(canCreate) == SelectScreenState::kSlideSound) {
                game.playSound(kSlideSoundPath, nullptr, 1.0f);
            }
            // The flag is cleared before the hook runs, so one exit slide gives one call. The slot
            // is looked up again because its entry may have gone during the slide.
            if (selectScreen.enterPending) {
                selectScreen.enterPending = false;
                const proto::CharacterEntry* e = entryInSlot(game.session, preGame.selectedSlot);
                if (e && enterWorldHook) enterWorldHook(e->name);
            }
        }
        return;
    }
    // A selectStepTime of 0 or more means the screen was active until now, so this reset runs once
    // on leaving. Clearing lastPressedSlot stops a press from the last visit from pairing with one
    // in the next.
    if (selectStepTime >= 0) {
        endDeleteQuestion();
        selectScreen = SelectScreenState{};
        preGame.creatingCharacter = false;
        preGame.selectedSlot = -1;
        lastPressedSlot = -1;
    }
    selectStepTime = -1;
}

}  // namespace ovira::client
