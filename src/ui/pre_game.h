// The screens before the world: the texts and states of their forms, what
// each code of the coded message box shows (its game text lines, flags and
// buttons), which codes the login and character results open, and the
// server list's groups and names.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace ovira::client {

class Game;

// The text fields and states of the screens before the world that keys and
// typed text reach.
struct PreGameText {
    int messageCode = 0;  // the coded message box shown, 0 none
    std::string messageInput;
    bool accountScreensOn = false;  // the shell turns the account-entry screens on at start
    bool creatingCharacter = false;
    std::string newCharacterName;
    int selectedSlot = -1;
    int loginFocus = 0;  // classic login box: 0 account, 1 password
    std::string loginAccount;
    std::string loginPassword;
    // The coded message box: the code waiting behind the shown one, the
    // value some codes print, the character a deletion asks about, and the
    // session state, connection-end count and character-result count the
    // box last saw.
    int queuedMessageCode = 0;
    int messageArgument = 0;
    std::string deleteCandidateName;
    int boxLastState = 0;
    int boxLastConnectionEnd = 0;
    int boxLastCharacterOp = 0;
    // The server list's group (-1 none) and the status line under the screens.
    int selectedGroup = -1;
    std::string preGameStatus;
    // The login box's slide: its top (virtual) and the clock of its last step.
    float loginBoxY = 480.0f;
    double loginBoxStepTime = -1.0;
};

// The account-entry screens: the login and registration forms, the account
// line over the server list and the texts while a game server is entered.
struct AccountEntry {
    int mode = 0;   // 0 login, 1 registration, 2 account accepted, 3 entering a game server
    int focus = 0;  // the focused field of the form shown
    std::string user;  // the registration form's fields
    std::string email;
    std::string password;
    std::string repeated;
    std::string status;
    bool statusError = true;
    bool busy = false;  // an account request is out
    double requestTime = 0;
    bool keyboardShift = false;  // an on-screen keyboard covers the lower screen
    bool wantsText = false;
    bool gameLoginSent = false;
    int lastAnswerCount = 0;
    int lastState = 0;
    int lastConnectionEnd = 0;  // the session's connection-end count seen
};

// The colours the screens before the world share (0xAABBGGRR).
inline constexpr uint32_t kPreGameGrey = 0xFF969696u;        // waiting and disabled texts
inline constexpr uint32_t kPreGameLabelColour = 0xFFD7E6EBu;  // button labels
inline constexpr uint32_t kPreGameNoteColour = 0xFFA0E6FFu;   // field labels and notes

struct TitleBoxContent {
    bool valid = false;        // false: the box shows the code itself
    std::vector<int> textIds;  // game text numbers, one line each
    bool namePrefix = false;   // the first line starts with the character's name
    bool redFirstLine = false;
    bool quitOnOk = false;     // OK ends the program
    bool codeEntry = false;    // a masked text field with OK and Cancel
};

// argument is the character deletion result (code 58).
TitleBoxContent titleBoxContent(int code, int argument);
// The lines the box shows for a code: its texts (the first one after the
// character's name with the name-prefix flag), or the code in hexadecimal
// when it has no content.
std::vector<std::string> titleBoxLines(const Game& game, int code, int argument, const std::string& name);
// The code a login result opens; 0 none.
int loginResultMessage(int result);
int createResultMessage(int result);
int deleteResultMessage(int result);

// The server list's order key of a group (12 last at 24), -1 when hidden.
int serverGroupKey(int group);
// A group's and a server's names: the connect server's when it sent one,
// else the game text or the numbering ("Servidor 5-8").
std::string groupDisplayName(const Game& game, int group);
std::string serverDisplayName(const Game& game, int code, const std::string& groupName);

}  // namespace ovira::client
