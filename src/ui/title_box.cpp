// The coded message box before the world: one small box in the middle of
// the screen, chosen by a numeric code, that reports connection, login and
// character results; one code waits behind the shown one.
#include <cstdio>

#include "net/requests.h"
#include "ui/pre_game.h"
#include "ui/ui.h"

namespace ovira::client {

namespace {

// The one code whose box has a typed field and a cancel button; the sync, the answer and
// endDeleteQuestion all single it out.
constexpr int kDeleteCode = 113;
constexpr uint32_t kBoxRedColour = 0xFF0000FFu;

// Sets valid, which titleBoxLines tests to choose between the table texts and the bare code
// number.
TitleBoxContent boxContent(std::vector<int> ids, bool quit = false, bool red = false) {
    TitleBoxContent c;
    c.valid = true;
    c.textIds = std::move(ids);
    c.quitOnOk = quit;
    c.redFirstLine = red;
    return c;
}

}  // namespace

// Maps a box code to its text numbers and behaviour. The argument matters to code 58 alone, so
// other callers may pass 0.
TitleBoxContent titleBoxContent(int code, int argument) {
    switch (code) {
    case 21: case 71: return boxContent({407});
    case 22: case 63: case 65: case 69: return boxContent({414});
    case 23: return boxContent({415});
    case 24: return boxContent({416});
    case 25: return boxContent({417});
    case 26: case 111: return boxContent({405, 406}, true);
    case 27: return boxContent({408});
    case 28: return boxContent({409}, true);
    // The text numbers run parallel to the codes: 29 gives 410 and 32 gives 413.
    case 29: case 30: case 31: case 32: return boxContent({code + 381});
    // Same scheme with another offset: 34 gives 597 and 36 gives 599.
    case 34: case 35: case 36: return boxContent({code + 563});
    case 37: return boxContent({433});
    case 38: return boxContent({435});
    case 54: return boxContent({394, 395});
    case 55: return boxContent({396});
    // The argument is the delete result that titleBoxSync stored: 0 and 3 have their own texts,
    // other values share 401.
    case 58: return boxContent({argument == 0 ? 438 : argument == 3 ? 439 : 401});
    case 100: return boxContent({403});
    case 101: return boxContent({404});
    case 112: return boxContent({402}, true);
    case kDeleteCode: {
        TitleBoxContent c = boxContent({397, 398}, false, true);
        c.namePrefix = true;
        c.codeEntry = true;
        return c;
    }
    case 114: return boxContent({392, 393});
    case 121: return boxContent({390});
    case 122: return boxContent({391});
    case 126: return boxContent({426});
    case 131: return boxContent({399, 400}, false, true);
    case 132: return boxContent({434});
    case 146: return boxContent({1654}, false, true);
    default: return TitleBoxContent{};
    }
}

// Gives the box's texts in order, or one line with the code in hexadecimal when the code has no
// content: 200 shows as "(C8)".
std::vector<std::string> titleBoxLines(const Game& game, int code, int argument, const std::string& name) {
    const TitleBoxContent c = titleBoxContent(code, argument);
    std::vector<std::string> lines;
    if (!c.valid) {
        // Room enough for any int: at most eight hexadecimal digits, two brackets and the
        // terminator make 11.
        char text[16];
        std::snprintf(text, sizeof text, "(%02X)", code);
        lines.emplace_back(text);
        return lines;
    }
    for (const int id : c.textIds) lines.push_back(game.text(id, ""));
    if (c.namePrefix && !lines.empty()) lines[0] = name + lines[0];
    return lines;
}

// Turns a login result into a box code, where 0 means no box. The result is not a text number yet:
// 192 becomes code 34, which titleBoxContent turns into text 597. Results without a case, such as
// 7, end up as code 27.
int loginResultMessage(int result) {
    switch (result) {
    case 0: return 21;
    case 1: return 0;
    case 2: return 22;
    case 3: return 23;
    case 4: return 24;
    case 5: return 25;
    case 6: return 26;
    case 8: return 28;
    case 9: return 37;
    case 10: return 29;
    case 11: return 30;
    case 12: return 31;
    case 13: return 32;
    case 17: return 38;
    case 192: case 208: return 34;
    case 193: case 209: return 35;
    case 194: case 210: return 36;
    default: return 27;
    }
}

int createResultMessage(int result) {
    if (result == 0) return 54;
    if (result == 2) return 55;
    return 0;
}

// Only 1 passes without a box; the rest share code 58, which tells them apart through
// messageArgument.
int deleteResultMessage(int result) { return result == 1 ? 0 : 58; }

// In the world the code goes to the modal boxes with argument 0 and no name. Before the world it
// is shown at once if no box is open, else it waits in a single slot, so a third code replaces the
// one waiting.
void Ui::showMessageCode(int code) {
    if (game.session.state == ConnState::InWorld) {
        worldLife.modalBoxes.openTwoLine(code, titleBoxLines(game, code, 0, {}));
        return;
    }
    if (preGame.messageCode == 0) {
        preGame.messageCode = code;
    } else {
        preGame.queuedMessageCode = code;
    }
    if (code == 113) preGame.messageInput.clear();
}

// Compares the session with the values remembered from the previous call and raises a box only for
// what changed. buildPreGame calls it ahead of titleBoxWindow, so a new box appears in the same
// frame.
void Ui::titleBoxSync() {
    const Session& session = game.session;
    const int s = static_cast<int>(session.state);
    const int last = preGame.boxLastState;
    const auto show = [&](int code) {
        showMessageCode(code);
        if (code == kDeleteCode) preGame.messageInput.clear();
    };
    if (s != last) {
        const bool entryOn = preGame.accountScreensOn;
        // A login reply is recognised by the step from LoginSent to GsHello. While the account
        // screens are on this branch is skipped, and the login result raises no box here.
        if (!entryOn && last == static_cast<int>(ConnState::LoginSent)) {
            if (s == static_cast<int>(ConnState::GsHello)) {
                const int c = loginResultMessage(session.loginResult);
                if (c != 0) show(c);
            }
        } else if (s == static_cast<int>(ConnState::GsHello) &&
                   session.config.identity.version != session.connectionLife.hello.version) {
            // Entering GsHello with a configured version other than the one in the server's hello;
            // the box of code 111 quits on OK.
            show(111);
        }
        preGame.boxLastState = s;
    }
    // A game server that could not be reached: told by the session's record
    // of the end, as the connect fails inside the poll that began it.
    if (session.lastEnd.count != preGame.boxLastConnectionEnd) {
        // Stored before the tests, so an end that raises no box is not looked at again in the next
        // frame.
        preGame.boxLastConnectionEnd = session.lastEnd.count;
        if (!preGame.accountScreensOn && session.lastEnd.failed && session.lastEnd.stage == ConnState::GsConnecting) {
            show(112);
        }
    }
    if (session.characterOpCount != preGame.boxLastCharacterOp) {
        preGame.boxLastCharacterOp = session.characterOpCount;
        int c = 0;
        if (session.characterOpKind == 1) {
            c = createResultMessage(session.createResult);
        } else {
            // Must be set before the box is drawn, as the argument is not queued with the code but
            // read when the texts are built.
            preGame.messageArgument = session.deleteResult;
            c = deleteResultMessage(session.deleteResult);
        }
        if (c != 0) show(c);
    }
}

// Draws the shown box in 640-wide layout units scaled to the window. The caller's DrawScope slides
// it to the middle of wider screens; the click blocker spans the whole width and so stays put.
void Ui::titleBoxWindow(gfx::DrawList& list) {
    if (preGame.messageCode == 0) return;
    const float sx = scaleX(), sy = scaleY();
    const TitleBoxContent c = titleBoxContent(preGame.messageCode, preGame.messageArgument);
    list.quad("ptex:Interface/Message_box.jpg", 213 * sx, 60 * sy, 213 * sx, 64 * sy, 0xFFFFFFFFu, 0, 0,
              0.83203125f, 1);
    frameLife.windowRects.push_back({213 * sx, 60 * sy, 213 * sx, 64 * sy});
    // Nothing under the box takes a click while it is open.
    addHitRegion(0, 0, static_cast<float>(screenWidth), static_cast<float>(screenHeight), [] {}, 0);

    const std::vector<std::string> lines =
        titleBoxLines(game, preGame.messageCode, preGame.messageArgument, preGame.deleteCandidateName);
    for (size_t i = 0; i < lines.size() && i < 2; ++i) {
        // A single line sits at 75; two lines sit 6 above and 6 below that, at 69 and 81.
        const float y = i == 1 ? 81.0f : (lines.size() == 1 ? 75.0f : 69.0f);
        const uint32_t colour = i == 0 && c.redFirstLine ? kBoxRedColour : kPreGameLabelColour;
        // The text width is already in window pixels, so only the centre at 320 is scaled.
        const float x = 320 * sx - font.textWidth(lines[i], 12) / 2;
        font.drawText(list, x, y * sy, lines[i], colour, 12, true);
    }

    const auto button = [&](float x, float w, const char* image, const char* hover, bool ok) {
        const float px = x * sx, py = 98 * sy, pw = w * sx, ph = 21 * sy;
        // The scope has moved mouseX back by the slide, so the pointer compares directly with the
        // unslid button.
        const bool inside = static_cast<float>(mouseX) >= px && static_cast<float>(mouseX) < px + pw &&
                            static_cast<float>(mouseY) >= py && static_cast<float>(mouseY) < py + ph;
        list.quad(std::string("ptex:Interface/") + (inside ? hover : image) + ".jpg", px, py, pw, ph, 0xFFFFFFFFu, 0,
                  0, 0.547f, 0.656f);
        // ok is captured by value because the click runs after this lambda's parameters are gone.
        addHitRegion(px, py, pw, ph, [this, ok] { titleBoxAnswer(ok); }, 1);
    };
    if (c.codeEntry) {
        inputBox(list, 243, 98, preGame.messageInput, 1, true);
        button(323, 40, "ok", "ok2", true);
        button(373, 40, "cancel", "cancel2", false);
    } else {
        button(284, 70, "ok", "ok2", true);
    }
}

// The waiting question is dropped first, or it could be brought up as the next box. With 113 shown
// and 21 waiting, 21 is shown and the slot is emptied; if another box is shown, it stays.
void Ui::endDeleteQuestion() {
    // The question is about a character of the list left behind: its typed
    // code goes with it, and whatever waited behind the box comes up.
    if (preGame.queuedMessageCode == kDeleteCode) preGame.queuedMessageCode = 0;
    if (preGame.messageCode != kDeleteCode) return;
    preGame.messageInput.clear();
    preGame.deleteCandidateName.clear();
    preGame.messageCode = preGame.queuedMessageCode;
    preGame.queuedMessageCode = 0;
}

// Closes the shown box and brings up the waiting one, whichever button was pressed.
void Ui::titleBoxAnswer(bool ok) {
    if (preGame.messageCode == 0) return;
    // Read before messageCode changes, since quitOnOk has to be that of the answered box and not
    // of the next one.
    const TitleBoxContent c = titleBoxContent(preGame.messageCode, preGame.messageArgument);
    if (preGame.messageCode == kDeleteCode) {
        if (ok) {
            game.session.pendingDeleteName = preGame.deleteCandidateName;
            // A send that fails is not reported; the box closes all the same.
            game.session.send(proto::buildCharacterDelete(preGame.deleteCandidateName, preGame.messageInput));
        } else {
            game.playSound("Sound/iButtonMove.wav", nullptr, 1.0f);
        }
        // Cleared on OK and cancel alike, but only after the request has been built from it.
        preGame.messageInput.clear();
    }
    preGame.messageCode = preGame.queuedMessageCode;
    preGame.queuedMessageCode = 0;
    // Runs last, when the box state is already settled, and only if a hook is set.
    if (ok && c.quitOnOk && quitHook) quitHook();
}

}  // namespace ovira::client
