// The screens before the world: what each code of the coded message box
// shows (its game text lines, flags and buttons), which codes the login and
// character results open, and the server list's groups and names.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace ovira::client {

class Game;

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
