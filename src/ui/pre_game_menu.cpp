// The frame before the world: which screen the session's state shows (a
// connecting line, the server list, the classic login box, the failure
// screen), the server list with its groups and load bars, and the classic
// login box that slides up from the bottom.
#include <algorithm>
#include <array>
#include <cmath>
#include <map>
#include <string>

#include "ui/pre_game.h"
#include "ui/ui.h"

namespace ovira::client {

namespace {

constexpr uint32_t kPlainWhite = 0xFFFFFFFFu;
constexpr char kBoxTexture[] = "tex:Logo/0Box.jpg";
// Ends the texture at 29/30 of its height, leaving its last strip undrawn.
constexpr float kBoxV = 0.9666667f;
// Where the login box comes to rest as it slides up: its 216 units end a
// few units above the screen's bottom edge (the slide stops within two
// units of this top, so a box resting at 264 would run off the screen).
constexpr int kLoginBoxRest = 480 - 216 - 8;

// Where each server group stands in the list, 0..24.
constexpr std::array<int, 25> serverGroupRank = {0,  1,  2,  3,  4,  5,  6,  7,  8,  9,  10, 14, 20,
                                                  15, 16, 17, 18, 11, 12, 13, 19, 21, 22, 23, 24};
constexpr int kGroupCount = 20;  // servers per group number

// Packs opaque 0xAABBGGRR. Channels are cut to whole numbers and masked, not clamped, so values
// above 1 wrap round: 1.1 becomes 280 and then 24. Callers must cap them first.
uint32_t rgb(float r, float g, float b) {
    const auto channel = [](float v) { return static_cast<uint32_t>(static_cast<int>(v * 255.0f)) & 0xFFu; };
    return 0xFF000000u | channel(b) << 16 | channel(g) << 8 | channel(r);
}

// The pair is the name and then the note. The pointer leads into the table itself and holds only
// while that entry stays there.
const std::pair<std::string, std::string>* nameEntry(const proto::ServerNames::Texts& texts, int id) {
    const auto it = texts.find(static_cast<uint32_t>(id));
    return it == texts.end() ? nullptr : &it->second;
}

// The name the connect server gave the group; empty when it sent none.
std::string groupNameOverride(const Game& game, int group) {
    const auto* entry = nameEntry(game.session.serverNames.groups, group);
    return entry ? entry->first : std::string();
}

std::string noteOf(const proto::ServerNames::Texts& texts, int id) {
    const auto* entry = nameEntry(texts, id);
    return entry ? entry->second : std::string();
}

std::string groupNote(const Game& game, int group) { return noteOf(game.session.serverNames.groups, group); }
std::string serverNote(const Game& game, int code) { return noteOf(game.session.serverNames.servers, code); }

}  // namespace

// The order key of a server group in the list (24 last), -1 when hidden.
int serverGroupKey(int group) {
    // Group 12 skips the table and takes the highest key. The others get 23 minus their rank, so
    // the list runs from high rank to low: group 23 has key 0 and comes first, group 0 has key 23,
    // and group 24 falls to -1 and is hidden. The ranks are all different, so no two groups share
    // a key.
    if (group == 12) return 24;
    if (group < 0 || group > 24) return -1;
    const int key = 23 - serverGroupRank[static_cast<size_t>(group)];
    return key < 0 ? -1 : key;
}

std::string groupDisplayName(const Game& game, int group) {
    std::string name;
    // Groups 12 and 19 are crossed in the game texts: 540 + 12 is 552, which names group 19, and
    // 540 + 19 is 559, which names group 12. The plain sum would swap their names.
    if (group == 12) {
        name = game.text(559, "Teste");
    } else if (group == 19) {
        name = game.text(552, "Server");
    } else {
        name = game.text(540 + group, "Servidor " + std::to_string(group + 1));
    }
    // The connect server's name replaces the game text only when it is not empty.
    if (std::string own = groupNameOverride(game, group); !own.empty()) name = std::move(own);
    return name;
}

std::string serverDisplayName(const Game& game, int code, const std::string& groupName) {
    if (const auto* entry = nameEntry(game.session.serverNames.servers, code); entry && !entry->first.empty()) {
        return entry->first;
    }
    // Numbers restart in each group: code 45 lies in group 2 and is its server 6, since 45 % 20 +
    // 1 = 6.
    return groupName + "-" + std::to_string(code % kGroupCount + 1);
}

namespace {

// The first of 12, 11 and 10 at which the bold label fits the width
// (pixels), else 9.
float fittedSize(const Font& font, const std::string& text, float width) {
    for (const float size : {12.0f, 11.0f, 10.0f}) {
        if (font.textWidth(text, size, true) <= width) return size;
    }
    // 9 is returned without measuring, so a very long label may still overrun the width.
    return 9.0f;
}

}  // namespace

void Ui::buildMenu(gfx::DrawList& list) {
    const ConnState state = game.session.state;
    // Lives until the function returns, so all the screens drawn below fall within it.
    DrawScope slide(*this, list, extraWidth() / 2.0f);
    const float sx = scaleX(), sy = scaleY();
    const float centre = 320.0f * sx;
    // When this returns true it has taken over the frame, and neither the state's screen nor the
    // status line is drawn.
    if (entradaDesenhar(list)) return;

    const std::string stateName = Session::stateName(state);
    switch (state) {
    case ConnState::Idle:
    case ConnState::CsConnected:
    case ConnState::GsConnecting: menuMessage(list, "conectando... (" + stateName + ")", 200 * sy); break;
    case ConnState::CsList: serverList(list); break;
    case ConnState::GsHello:
    case ConnState::LoginSent: classicLoginBox(list); break;
    case ConnState::Closed:
    case ConnState::Failed: {
        std::string text = "conex\xC3\xA3o: " + stateName;
        if (const std::string error = game.session.errorText(); !error.empty()) text += ": " + error;
        menuMessage(list, text, 200 * sy);
        textButton(list, centre - 80 * sx, 240 * sy, 160 * sx, 26 * sy, game.text(382, "Servidores"),
                   [this] {
                       if (backToServersHook) backToServersHook();
                   },
                   true);
        break;
    }
    case ConnState::LoggedIn:
    case ConnState::CharList: selectScreenDraw(list); break;
    default: break;
    }
    // Drawn after the switch, so it appears with any of the states, even those that draw nothing
    // themselves. The 60 is in real pixels, not scaled units.
    if (!preGame.preGameStatus.empty()) menuMessage(list, preGame.preGameStatus, static_cast<float>(screenHeight - 60));
}

// A waiting or failure line at the pixel row y, centred on the 640-wide
// design's middle.
void Ui::menuMessage(gfx::DrawList& list, const std::string& text, float y) {
    const float centre = 320.0f * scaleX();
    font.drawText(list, centre - font.textWidth(text, 14) / 2, y, text, kPreGameGrey, 14);
}

// Servers are first gathered by group, and the map's key order gives the order of the left column.
// Only the selected group's servers are then laid out on the right. Clicking a group just stores
// its number, and the next frame built shows its servers.
void Ui::serverList(gfx::DrawList& list) {
    const float sx = scaleX(), sy = scaleY();
    const float mx = static_cast<float>(mouseX), my = static_cast<float>(mouseY);
    // Order key -> (group, its servers in list order).
    std::map<int, std::pair<int, std::vector<proto::ServerListEntry>>> groups;
    for (const proto::ServerListEntry& e : game.session.serverList) {
        const int g = e.serverId / kGroupCount;
        const int key = serverGroupKey(g);
        // Servers of a hidden group vanish with it, so they cannot be chosen either.
        if (key < 0) continue;
        auto& slot = groups[key];
        slot.first = g;
        slot.second.push_back(e);
    }

    float y = 220;
    for (const auto& [key, group] : groups) {
        const int g = group.first;
        const bool selected = g == preGame.selectedGroup;
        // The selected group moves 10 units towards the server column.
        const float x = selected ? 295.0f : 285.0f;
        list.quad(kBoxTexture, x * sx, y * sy, 70 * sx, 16 * sy, selected ? kPlainWhite : 0xFFCCCCCCu, 0, 0, 1, kBoxV);
        const std::string label = groupDisplayName(game, g);
        // 66 of the box's 70 units leave a margin of 2 on each side. A smaller font is then
        // lowered by half of what it lost, so size 10 sits 1 unit lower and stays centred.
        const float size = fittedSize(font, label, 66 * sx);
        font.drawText(list, (x + 35) * sx - font.textWidth(label, size) / 2, (y + 2 + (12 - size) / 2) * sy, label,
                      kPreGameLabelColour, size, true);
        if (const std::string note = groupNote(game, g); !note.empty()) {
            font.drawText(list, (x - 4) * sx - font.textWidth(note, 11), (y + 3) * sy, note, kPreGameNoteColour, 11);
        }
        addHitRegion(x * sx, y * sy, 70 * sx, 16 * sy, [this, g] { preGame.selectedGroup = g; }, 1);
        y += 16;
    }

    const auto chosen = std::find_if(groups.begin(), groups.end(),
                                     [&](const auto& kv) { return kv.second.first == preGame.selectedGroup; });
    // Reached with no group selected, and also when the selected group is no longer in the list.
    if (chosen == groups.end()) return;
    const std::vector<proto::ServerListEntry>& servers = chosen->second.second;
    const int n = static_cast<int>(servers.size());
    const std::string groupName = groupDisplayName(game, preGame.selectedGroup);
    // The rows are centred on y 228: five of them start at 178 and end at 278. The second bound
    // ends the list at the screen's bottom edge and takes over only from 26 rows on.
    int rowY = std::min(228 - 10 * n, 480 - 20 * n);
    for (const proto::ServerListEntry& e : servers) {
        const float top = static_cast<float>(rowY);
        // The right and bottom edges are excluded, so two neighbouring rows are never both lit.
        const bool hover = mx >= 365 * sx && mx < 499 * sx && my >= top * sy && my < (top + 20) * sy;
        const float j = hover ? 1.0f : 0.8f;
        // The low seven bits hold the load, capped at 100. Bit 0x80 is a state of its own and is
        // tested before the full one: 0xE4 takes the first colour and text, yet its bar shows a
        // load of 100.
        const int load = std::min(e.load & 0x7F, 100);
        uint32_t colour;
        std::string status;
        if (e.load & 0x80) {
            colour = rgb(j, 0.7f * j, 0.5f * j);
            status = game.text(560, "");
        } else if (load >= 100) {
            colour = rgb(j, 0.4f * j, 0.4f * j);
            status = game.text(561, "(Cheio)");
        } else {
            colour = rgb(j, j, j);
            status = game.text(562, "");
        }
        list.quad(kBoxTexture, 365 * sx, top * sy, 134 * sx, 20 * sy, colour, 0, 0, 1, kBoxV);
        const std::string name = serverDisplayName(game, e.serverId, groupName);
        const std::string label = name + " " + status;
        const float size = fittedSize(font, label, 130 * sx);
        font.drawText(list, 432 * sx - font.textWidth(label, size) / 2, (top + 1) * sy, label, kPreGameLabelColour, size,
                      true);
        if (const std::string note = serverNote(game, e.serverId); !note.empty()) {
            font.drawText(list, 503 * sx, (top + 4) * sy, note, kPreGameNoteColour, 11);
        }
        // Each of the 20 segments stands for 5 points, rounded down: a load of 37 lights 7.
        const int lit = load / 5;
        for (int i = 0; i < 20; ++i) {
            const float fi = static_cast<float>(i);
            // Lit segments run from cyan through white to red: on a hovered row segment 0 is (0,
            // 1, 1), segment 10 (1, 1, 1) and segment 19 (1, 0.1, 0.1). The caps are needed
            // because rgb() wraps above 1; segment 0 would otherwise ask for 2.0.
            const uint32_t segment =
                i < lit ? rgb(std::min(0.1f * fi * j, 1.0f), std::min(0.1f * (20 - fi) * j, 1.0f),
                              std::min(0.1f * (20 - fi) * j, 1.0f))
                        : rgb(0.1f * j, 0.1f * j, 0.1f * j);
            list.quad("tex:Interface/level01.jpg", (383 + 5 * fi) * sx, (top + 14) * sy, 3 * sx, 3 * sy, segment, 0,
                      0, 1, 1);
        }
        const int code = e.serverId;
        addHitRegion(365 * sx, top * sy, 134 * sx, 20 * sy,
                     [this, code, name] {
                         // Stored before the hook runs, so the hook already finds the chosen
                         // server's name.
                         game.currentServerName = name;
                         if (serverChosenHook) serverChosenHook(code);
                     },
                     1);
        rowY += 20;
    }
}

// ---- the classic login box

void Ui::loginBoxSlide() {
    // The box's position is kept between frames and moved here, while classicLoginBox() only reads
    // it. With the account screens on, the box belongs to their login mode; otherwise to the two
    // game-server login states.
    const ConnState state = game.session.state;
    const bool showing = preGame.accountScreensOn
                             ? entryScreenActive() && entry.mode == 0
                             : state == ConnState::GsHello || state == ConnState::LoginSent;
    if (!showing) {
        // Back below the screen with its clock cleared, so the next showing slides in from the
        // start.
        preGame.loginBoxY = 480.0f;
        preGame.loginBoxStepTime = -1.0;
        return;
    }
    const double now = game.stepClock;
    // -1 marks a slide not yet begun; its clock starts at the first frame shown, so time spent
    // hidden does not count.
    if (preGame.loginBoxStepTime < 0) preGame.loginBoxStepTime = now;
    // Steps have a fixed length of 0.04 seconds, and a slow frame makes several of them, so the
    // speed does not depend on the frame rate.
    while (now >= preGame.loginBoxStepTime + 0.04) {
        preGame.loginBoxStepTime += 0.04;
        // Each step covers a third of the way left, in whole units: 480 goes to 406, 356, 323 and
        // so on. At 258 the remaining -2 / 3 truncates to 0 and the box stops, its lower edge at
        // 474.
        preGame.loginBoxY +=
            static_cast<float>((kLoginBoxRest - static_cast<int>(std::trunc(preGame.loginBoxY))) / 3);
    }
}

// All rows, buttons and hit regions are measured from the sliding top, so they move with the box
// and can be clicked during the slide. Once the login is sent the box stays, but OK turns into
// grey dots.
void Ui::classicLoginBox(gfx::DrawList& list) {
    const float sx = scaleX(), sy = scaleY();
    const float top = preGame.loginBoxY;
    const bool open = game.session.state == ConnState::GsHello;
    const float mx = static_cast<float>(mouseX), my = static_cast<float>(mouseY);
    const auto inside = [&](float x, float y, float w, float h) {
        return mx >= x * sx && mx < (x + w) * sx && my >= y * sy && my < (y + h) * sy;
    };
    const char* boxTexture = "tex:Logo/0Account_new.tga";
    list.quad(boxTexture, 195 * sx, top * sy, 250 * sx, 216 * sy, kPlainWhite, 0, 0, 1, 1);
    // The same piece of the box texture is laid over four spots of the box, before the labels and
    // fields so that these stay on top.
    for (const auto& [x, y, w, h] : {std::array<float, 4>{47, 91, 80, 25}, std::array<float, 4>{47, 116, 80, 24},
                                     std::array<float, 4>{126, 116, 79, 24}, std::array<float, 4>{88, 137, 80, 28}}) {
        list.quad(boxTexture, (195 + x) * sx, (top + y) * sy, w * sx, h * sy, kPlainWhite, 0.096f, 0.287037f, 0.384f,
                  0.416667f);
    }
    frameLife.windowRects.push_back({195 * sx, top * sy, 250 * sx, 216 * sy});
    for (int i = 0; i < 2; ++i) {
        const float y = top + 50 + 22.0f * static_cast<float>(i);
        const std::string label = i == 0 ? game.text(450, "Conta") : game.text(451, "Senha");
        font.drawText(list, 227 * sx, y * sy, label, kPreGameNoteColour, 12, true);
        // Neither field is drawn as focused while a coded message box is up, though loginFocus
        // keeps its value for afterwards.
        inputBox(list, 298, y, i == 0 ? preGame.loginAccount : preGame.loginPassword, i == 0 ? 0 : 1,
                 preGame.loginFocus == i && preGame.messageCode == 0);
        addHitRegion(295 * sx, (y - 1) * sy, 125 * sx, 16 * sy, [this, i] { preGame.loginFocus = i; }, 1);
    }

    if (open && inside(323, top + 95, 70, 19)) {
        list.quad("tex:Logo/0On_Botton.jpg", 323 * sx, (top + 95) * sy, 70 * sx, 19 * sy, kPlainWhite, 0, 0, 1, 1);
    }
    const std::string ok = open ? game.text(452, "OK") : "...";
    font.drawText(list, 357 * sx - font.textWidth(ok, 12) / 2, (top + 100) * sy, ok, open ? kPreGameLabelColour : kPreGameGrey,
                  12, true);
    // The region exists only while the server waits for a login, so a second click cannot send
    // another one while the first is out.
    if (open) {
        addHitRegion(323 * sx, (top + 95) * sy, 70 * sx, 19 * sy,
                     [this] {
                         if (gameLoginHook) gameLoginHook();
                     },
                     1);
    }

    if (inside(285, top + 180, 70, 20)) {
        list.quad("tex:Logo/0On_Botton2.jpg", 285 * sx, (top + 180) * sy, 70 * sx, 20 * sy, kPlainWhite, 0, 0, 1, 1);
    }
    const std::string leave = game.text(453, "Sair");
    font.drawText(list, 319 * sx - font.textWidth(leave, 12) / 2, (top + 185) * sy, leave, kPreGameLabelColour, 12, true);
    // Leaving, unlike OK, works in both states, so the player can still go back while a login is
    // unanswered.
    addHitRegion(285 * sx, (top + 180) * sy, 70 * sx, 20 * sy,
                 [this] {
                     if (backToServersHook) backToServersHook();
                 },
                 1);
}

}  // namespace ovira::client
