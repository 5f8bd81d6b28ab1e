// The account-entry screens before a game server is chosen: the login and
// registration forms, the account line over the server list, and the poll
// that follows the connect server's account answers, the game server's
// hello and the login result. They never build packets: they validate the
// forms and fire the shell's hooks.
#include <algorithm>
#include <array>
#include <functional>
#include <string>
#include <vector>

#include "net/account_texts.h"
#include "ui/pre_game.h"
#include "ui/ui.h"
#include "ui/widgets/fields.h"

namespace ovira::client {

namespace {

constexpr uint32_t kTitleColour = 0xFF5AD7FFu;
constexpr uint32_t kErrorColour = 0xFF5060FFu;
// Seconds on game.stepClock, counted from the requestTime that submitForm notes.
constexpr double kAnswerTimeout = 12.0;
constexpr char kNoConnection[] = "Sem conex\xC3\xA3o com o servidor. Tente de novo.";

// Names the states in which the screens step aside, so a state added to ConnState is taken by them
// unless it is listed here.
bool screensTakeState(ConnState s) {
    return s != ConnState::InWorld && s != ConnState::LoggedIn && s != ConnState::CharList;
}

}  // namespace

// True for the two forms alone, mode 0 the login and mode 1 the registration. In modes 2 and 3
// entradaDesenhar may still draw a message, but entradaTecla and entradaTexto take no input.
bool Ui::entryScreenActive() const {
    return preGame.accountScreensOn && screensTakeState(game.session.state) && (entry.mode == 0 || entry.mode == 1);
}

// Returns true when a form or a waiting message was drawn. The account line over the server list
// is the exception: it is drawn, and the result is still false.
bool Ui::entradaDesenhar(gfx::DrawList& list) {
    // Cleared before the first return, so a field focused in the last frame does not linger once
    // the screens step aside.
    frameLife.focusedFieldValid = false;
    const ConnState s = game.session.state;
    if (!preGame.accountScreensOn || !screensTakeState(s)) return false;
    const float sx = scaleX(), sy = scaleY();
    const auto centred = [&](const std::string& text, float x, float y, float size, uint32_t colour) {
        font.drawOutlinedCentered(list, x * sx, y * sy, text, size, colour, true);
    };
    if (entry.mode == 0) {
        entradaLogin(list);
        return true;
    }
    if (entry.mode == 1) {
        entradaCadastro(list);
        return true;
    }
    // The range tests below rest on the numeric order of ConnState; moving or inserting an
    // enumerator changes which message shows.
    const int state = static_cast<int>(s);
    // Entering lasts while a game server is on its way to the hero. A game
    // server lost after the login (at the character list) leaves the session
    // closed or failed: the failure screen says so and offers the way back
    // to the servers.
    const bool accepted = entry.mode == 2 || entry.mode == 3;
    if (accepted && state >= 3 && state <= 5) {
        centred("Entrando no servidor...", 320, 300, 14, kTitleColour);
        return true;
    }
    if (accepted && state <= 1) {
        centred("Carregando a lista de servidores...", 320, 300, 13, kTitleColour);
        return true;
    }
    if (accepted && s == ConnState::CsList) {
        centred("Conta: " + preGame.loginAccount, 320, 428, 12, kPreGameNoteColour);
        const float mx = static_cast<float>(mouseX), my = static_cast<float>(mouseY);
        const bool hover = mx >= 285 * sx && mx < 355 * sx && my >= 440 * sy && my < 456 * sy;
        list.quad("tex:Logo/0Box.jpg", 285 * sx, 440 * sy, 70 * sx, 16 * sy, hover ? 0xFFFFFFFFu : 0xFFCCCCCCu, 0, 0,
                  1, 0.96666664f);
        centred("Trocar conta", 320, 448, 10, kPreGameLabelColour);
        addHitRegion(285 * sx, 440 * sy, 70 * sx, 16 * sy,
                     [this] {
                         // Back to the login form with the account name kept, the password emptied
                         // and the focus on the password field.
                         entry.mode = 0;
                         entry.focus = 1;
                         preGame.loginPassword.clear();
                         entry.status.clear();
                     },
                     1);
        entradaStatus(list, 320, 410, 300);
    }
    return false;
}

namespace {

// x and y count from the form's top left corner in 640 units; the drawing code adds the corner and
// then scales. The action is registered just for an enabled button.
struct FormButton {
    float x, y, w, h;
    std::string label;
    const char* hoverImage;  // null: the registration style
    bool enabled;
    std::function<void()> action;
};

}  // namespace

// Draws from back to front: box, patches, fields, buttons, status. Labels, enabled flags and hit
// regions are built anew on each call, so a change of entry.busy shows at the next draw.
void Ui::entradaLogin(gfx::DrawList& list) {
    const float sx = scaleX(), sy = scaleY();
    // With the keyboard up, the box moves so that the focused field lands at y 34. For the
    // password, focus 1, top is 34 - 70 = -36, and the field lies at -36 + 48 + 22 = 34. The
    // numbers 48 and 22 must match the field positions below.
    const float top = entry.keyboardShift ? 34.0f - (48.0f + 22.0f * static_cast<float>(entry.focus)) : preGame.loginBoxY;
    const char* boxTexture = "tex:Logo/0Account_new.tga";
    list.quad(boxTexture, 195 * sx, top * sy, 250 * sx, 216 * sy, 0xFFFFFFFFu, 0, 0, 1, 1);
    // Lays one piece of the box's own picture over three spots of it. The status text at top + 128
    // falls on these spots, so they have to be drawn before it.
    for (const auto& [x, y, w, h] : {std::array<float, 4>{47, 116, 80, 24}, std::array<float, 4>{126, 116, 79, 24},
                                     std::array<float, 4>{88, 137, 80, 28}}) {
        list.quad(boxTexture, (195 + x) * sx, (top + y) * sy, w * sx, h * sy, 0xFFFFFFFFu, 0.096f, 0.287037f, 0.384f,
                  0.416667f);
    }
    frameLife.windowRects.push_back({195 * sx, top * sy, 250 * sx, 216 * sy});
    // A press on the bare box gives up text input; the fields ask for it again through their own
    // regions.
    addHitRegion(195 * sx, top * sy, 250 * sx, 216 * sy, [this] { entry.wantsText = false; }, 0);
    // The loop index is also the value of entry.focus: 0 the account, 1 the password. No field
    // shows as focused while preGame.messageCode is set, the same condition under which keys and
    // text are turned away.
    for (int i = 0; i < 2; ++i) {
        const float y = top + 48 + 22.0f * static_cast<float>(i);
        font.drawText(list, 227 * sx, (y + 2) * sy, i == 0 ? "Usu\xC3\xA1rio" : "Senha", kPreGameNoteColour, 12, true);
        entradaCampo(list, 295, y, 120, i == 0 ? preGame.loginAccount : preGame.loginPassword, i == 1,
                     i == entry.focus && preGame.messageCode == 0, i);
    }
    // While a request runs, both buttons that could start something else are off and just "Sair"
    // still works.
    const std::vector<FormButton> buttons = {
        {52, 95, 70, 19, "Cadastrar", "0On_Botton.jpg", !entry.busy,
         [this] {
             entry.mode = 1;
             entry.focus = 0;
             entry.status.clear();
             preGame.preGameStatus.clear();
         }},
        {128, 95, 70, 19, entry.busy ? "..." : "Entrar", "0On_Botton.jpg", !entry.busy, [this] { entradaEntrar(); }},
        {90, 180, 70, 20, "Sair", "0On_Botton2.jpg", true,
         [this] {
             if (entryQuitHook) entryQuitHook();
         }},
    };
    const float mx = static_cast<float>(mouseX), my = static_cast<float>(mouseY);
    const auto drawButtons = [&](float ox, float oy, const std::vector<FormButton>& set) {
        // A button's picture appears while the pointer is on it; otherwise its label alone is
        // drawn over the box.
        for (const FormButton& b : set) {
            const float px = (ox + b.x) * sx, py = (oy + b.y) * sy, pw = b.w * sx, ph = b.h * sy;
            if (b.enabled && mx >= px && mx < px + pw && my >= py && my < py + ph) {
                if (b.hoverImage) {
                    list.quad(std::string("tex:Logo/") + b.hoverImage, px, py, pw, ph, 0xFFFFFFFFu, 0, 0, 1, 1);
                } else {
                    list.quad("tex:Logo/0On_Botton2.jpg", px, py, 70 * sx, 20 * sy, 0xFFFFFFFFu, 0, 0, 1, 1);
                }
            }
            font.drawOutlinedCentered(list, px + pw / 2, py + ph / 2, b.label, 12,
                                      b.enabled ? kPreGameLabelColour : kPreGameGrey, true);
            if (b.enabled) addHitRegion(px, py, pw, ph, b.action, 1);
        }
    };
    drawButtons(195, top, buttons);
    entradaStatus(list, 320, top + 128, 220);
}

// The registration form, built like the login form but with four fields 40 units apart and a box
// made of two pictures, 256 + 77 = 333 units high.
void Ui::entradaCadastro(gfx::DrawList& list) {
    const float sx = scaleX(), sy = scaleY();
    // The same rule as in entradaLogin: for the last field, focus 3, top is 34 - 172 = -138, which
    // puts that field at y 34.
    const float top = entry.keyboardShift ? 34.0f - (52.0f + 40.0f * static_cast<float>(entry.focus)) : 73.0f;
    list.quad("tex:Logo/0New_Account01.tga", 192 * sx, top * sy, 256 * sx, 256 * sy, 0xFFFFFFFFu, 0, 0, 1, 1);
    list.quad("tex:Logo/0New_Account02.tga", 192 * sx, (top + 256) * sy, 256 * sx, 77 * sy, 0xFFFFFFFFu, 0, 0, 1, 1);
    frameLife.windowRects.push_back({192 * sx, top * sy, 256 * sx, 333 * sy});
    addHitRegion(192 * sx, top * sy, 256 * sx, 333 * sy, [this] { entry.wantsText = false; }, 0);
    font.drawOutlinedCentered(list, 320 * sx, (top + 15) * sy, "Nova conta", 13, kTitleColour, true);
    const char* labels[4] = {"Usu\xC3\xA1rio", "E-mail", "Senha", "Repetir senha"};
    // The order user, e-mail, password, repeated password is shared with entradaTecla and
    // entradaTexto, which index their own arrays by entry.focus. Masking from index 2 on must
    // agree with entryFieldMasked.
    const std::string* values[4] = {&entry.user, &entry.email, &entry.password, &entry.repeated};
    for (int i = 0; i < 4; ++i) {
        const float y = top + 52 + 40.0f * static_cast<float>(i);
        font.drawText(list, 212 * sx, (y + 2) * sy, labels[i], kPreGameNoteColour, 12, true);
        list.quad("tex:Logo/0Text_Box.jpg", 300 * sx, y * sy, 124 * sx, 16 * sy, 0xFFFFFFFFu, 0, 0, 1, 1);
        entradaCampo(list, 300, y, 124, *values[i], i >= 2, i == entry.focus && preGame.messageCode == 0, i);
    }
    font.drawOutlinedCentered(list, 320 * sx, (top + 206) * sy, "Usu\xC3\xA1rio: 4 a 10 letras ou n\xC3\xBAmeros", 10,
                              0xFFA0B4BEu, false);
    font.drawOutlinedCentered(list, 320 * sx, (top + 219) * sy, "Senha: 4 a 10 caracteres, sem espa\xC3\xA7o", 10,
                              0xFFA0B4BEu, false);
    entradaStatus(list, 320, top + 240, 226);
    const float mx = static_cast<float>(mouseX), my = static_cast<float>(mouseY);
    // "Voltar" works during a request but does not cancel it: entry.busy stays set, so the login
    // button remains off until entradaAtualizar sees an answer, a lost connection or the timeout.
    const std::vector<FormButton> buttons = {
        {43, 301, 71, 20, entry.busy ? "..." : "Cadastrar", nullptr, !entry.busy, [this] { entradaCadastrar(); }},
        {143, 301, 70, 20, "Voltar", nullptr, true,
         [this] {
             entry.mode = 0;
             // The focus goes to the first field that needs typing: the account when it is empty,
             // else the password.
             entry.focus = preGame.loginAccount.empty() ? 0 : 1;
             entry.status.clear();
         }},
    };
    for (const FormButton& b : buttons) {
        const float px = (192 + b.x) * sx, py = (top + b.y) * sy, pw = b.w * sx, ph = b.h * sy;
        if (b.enabled && mx >= px && mx < px + pw && my >= py && my < py + ph) {
            list.quad("tex:Logo/0On_Botton2.jpg", px, py, 70 * sx, 20 * sy, 0xFFFFFFFFu, 0, 0, 1, 1);
        }
        font.drawOutlinedCentered(list, px + pw / 2, py + ph / 2, b.label, 12,
                                  b.enabled ? kPreGameLabelColour : kPreGameGrey, true);
        if (b.enabled) addHitRegion(px, py, pw, ph, b.action, 1);
    }
}

void Ui::entradaCampo(gfx::DrawList& list, float x, float y, float width, const std::string& value, bool masked,
                      bool focused, int index) {
    const float sx = scaleX(), sy = scaleY();
    // One asterisk per byte of the value. The width test below adds the "_" even without focus, so
    // the text does not shift when the caret appears.
    std::string shown = masked ? std::string(value.size(), '*') : value;
    // The end of the text stays in view: the front goes first.
    while (!shown.empty() && font.textWidth(shown + "_", 12, true) > (width - 8) * sx) shown.erase(0, 1);
    font.drawText(list, (x + 4) * sx, (y + 2) * sy, shown, kFieldTextColour, 12, true);
    if (focused) {
        // Eight frames on, eight off (the tick steps the counter).
        if ((caretCounter & 8) == 0) {
            font.drawText(list, (x + 4) * sx + font.textWidth(shown, 12, true), (y + 2) * sy, "_", kFieldTextColour,
                          12, true);
        }
        fieldBackground(list, x * sx, y * sy, width * sx, 18 * sy);
    }
    // The region starts 2 units above the field and is 22 high, equal to the row step of the login
    // form: its rows cover 46 to 68 and 68 to 90 below the box's top and meet without a gap.
    addHitRegion(x * sx, (y - 2) * sy, width * sx, 22 * sy,
                 [this, index] {
                     entry.focus = index;
                     entry.wantsText = true;
                     // Zero is the start of the visible phase, so the caret shows at once after a
                     // press.
                     caretCounter = 0;
                 },
                 1);
}

// entry.status goes first; preGame.preGameStatus stands in when it is empty and is drawn as an
// error. The text is wrapped at blanks into at most three centred lines.
void Ui::entradaStatus(gfx::DrawList& list, float centreX, float top, float width) {
    std::string text = entry.status;
    bool error = entry.statusError;
    if (text.empty()) {
        text = preGame.preGameStatus;
        error = true;
    }
    if (text.empty()) return;
    const float sx = scaleX(), sy = scaleY();
    std::vector<std::string> lines(1);
    size_t start = 0;
    while (start <= text.size()) {
        const size_t blank = text.find(' ', start);
        const std::string word = text.substr(start, blank == std::string::npos ? std::string::npos : blank - start);
        std::string& last = lines.back();
        const std::string candidate = last.empty() ? word : last + " " + word;
        // A line must hold something before a new one starts, so a word wider than the width gets
        // a line to itself and leaves no empty one before it. After the third line is opened, the
        // remaining words are all added to it, past the width if need be.
        if (!last.empty() && font.textWidth(candidate, 11, true) > width * sx && lines.size() < 3) {
            lines.push_back(word);
        } else {
            last = candidate;
        }
        // Leaving here after the last word matters: blank is npos then, and npos + 1 would wrap to
        // 0 and start the text over.
        if (blank == std::string::npos) break;
        start = blank + 1;
    }
    for (size_t i = 0; i < lines.size(); ++i) {
        font.drawOutlinedCentered(list, centreX * sx, (top + 14.0f * static_cast<float>(i)) * sy, lines[i], 11,
                                  error ? kErrorColour : kTitleColour, true);
    }
}

// ---- submitting and the answers

namespace {

// Checks a form and sends its request: the first problem becomes the error
// status (with the focus on its field), else the form waits for the answer.
void submitForm(Ui& ui, const std::string& problem, int field, const char* waiting,
                const std::function<void()>& hook) {
    AccountEntry& entry = ui.entry;
    if (!problem.empty()) {
        entry.status = problem;
        entry.statusError = true;
        // A field of -1 means the problem belongs to no single field, and the focus stays where it
        // is.
        if (field >= 0) entry.focus = field;
        return;
    }
    // The waiting state is complete before the hook runs, so whatever the hook writes to the entry
    // or to preGameStatus is not overwritten. From here entry.busy holds back further requests
    // until entradaAtualizar clears it.
    entry.busy = true;
    entry.wantsText = false;
    entry.requestTime = ui.game.stepClock;
    entry.status = waiting;
    entry.statusError = false;
    ui.preGame.preGameStatus.clear();
    if (hook) hook();
}

}  // namespace

void Ui::entradaEntrar() {
    // The button is off while busy, but the Enter key comes here too, so a second request has to
    // be stopped at this point.
    if (entry.busy) return;
    int field = -1;
    const std::string problem = validateLoginForm(preGame.loginAccount, preGame.loginPassword, &field);
    submitForm(*this, problem, field, "Conferindo...", accountLoginHook);
}

// Works as entradaEntrar does. The typed values stay in entry, because entradaAtualizar copies
// them into the login form once the account is created.
void Ui::entradaCadastrar() {
    if (entry.busy) return;
    int field = -1;
    const std::string problem = validateRegistrationForm(entry.user, entry.email, entry.password, entry.repeated, &field);
    submitForm(*this, problem, field, "Cadastrando...", accountRegisterHook);
}

// Ends a refused game login. With newMode 0 the player is back at the login form with an empty
// password; with 2 the account stays accepted and the password is kept for another server.
void Ui::entradaRecusada(const std::string& text, int newMode) {
    entry.mode = newMode;
    entry.gameLoginSent = false;
    entry.busy = false;
    if (newMode == 0) {
        preGame.loginPassword.clear();
        entry.focus = preGame.loginAccount.empty() ? 0 : 1;
    }
    if (backToServersHook) backToServersHook();
    // Written after the hook, so nothing the hook does to the status can hide the reason for the
    // refusal.
    entry.status = text;
    entry.statusError = true;
}

// Moves the entry through its modes by comparing the session with what the last call saw: 0 login
// form, 1 registration form, 2 account accepted, 3 game login sent. The account answer is taken
// first, then the timeout, then the game server, and the state is stored at the end for the next
// call.
void Ui::entradaAtualizar() {
    if (!preGame.accountScreensOn) return;
    const Session& session = game.session;
    const ConnState state = session.state;
    const ConnState previous = static_cast<ConnState>(entry.lastState);
    const auto error = [&](const std::string& text) {
        entry.status = text;
        entry.statusError = true;
    };
    // The counter, not the content, tells a new answer, so the same refusal twice in a row is
    // reported twice.
    if (session.accountResultCount != entry.lastAnswerCount) {
        entry.lastAnswerCount = session.accountResultCount;
        entry.busy = false;
        const int kind = session.accountResult.op;
        const int code = session.accountResult.result;
        // Kind 1 answers a login and kind 2 a registration; code 0 is success for both.
        if (kind == 1 && code == 0) {
            entry.mode = 2;
            entry.status.clear();
            entry.gameLoginSent = false;
            if (accountAcceptedHook) accountAcceptedHook();
        } else if (kind == 1) {
            // A refusal is shown while the login form is up and dropped in other modes. Code 1
            // also empties the password; after other codes it stays for another try.
            if (entry.mode == 0) {
                error(accountResultText(1, code));
                if (code == 1) {
                    preGame.loginPassword.clear();
                    entry.focus = 1;
                }
            }
        } else if (kind == 2 && code != 0) {
            error(accountResultText(2, code));
            // Codes 6 and 7 put the focus on the user and e-mail fields; other codes leave it
            // alone.
            if (code == 6) entry.focus = 0;
            if (code == 7) entry.focus = 1;
        } else if (kind == 2) {
            // The values must be copied before they are cleared, and mode 0 set before the login
            // starts, or a refusal of that login would not be shown. entradaEntrar goes ahead
            // because entry.busy was cleared when this answer was taken.
            preGame.loginAccount = entry.user;
            preGame.loginPassword = entry.password;
            entry.user.clear();
            entry.email.clear();
            entry.password.clear();
            entry.repeated.clear();
            entry.mode = 0;
            entry.focus = 1;
            entradaEntrar();
            // Has to follow entradaEntrar, whose submitForm sets "Conferindo..." as the status.
            entry.status = "Conta criada! Entrando...";
            entry.statusError = false;
        }
    }
    // Runs after the answers, so an answer that arrives together with the end of the connection
    // counts and is not replaced by the error.
    if (entry.busy) {
        if (state == ConnState::Closed || state == ConnState::Failed) {
            entry.busy = false;
            error(kNoConnection);
        } else if (game.stepClock - entry.requestTime > kAnswerTimeout) {
            entry.busy = false;
            error("O servidor n\xC3\xA3o respondeu. Tente de novo.");
        }
    }
    // A game server that refused the connect, or ended it before the hero
    // was in: the session keeps how its last connection ended, as a connect
    // that fails inside the poll that began it never shows gs-connecting
    // to a look once a frame.
    const bool ended = session.lastEnd.count != entry.lastConnectionEnd;
    // Stored whatever the mode, so one ended connection is acted on in one call at most.
    entry.lastConnectionEnd = session.lastEnd.count;
    const ConnState endStage = session.lastEnd.stage;
    const bool gameServerLost = ended && (endStage == ConnState::GsConnecting || endStage == ConnState::GsHello ||
                                          endStage == ConnState::LoginSent);
    if (entry.mode == 2 || entry.mode == 3) {
        // Two branches look for GsHello and gameLoginSent tells them apart: before the login is
        // sent it is the server's greeting, while a return to it from LoginSent is a refusal. With
        // a differing version no login goes out and the mode stays as it is.
        if (state == ConnState::GsHello && !entry.gameLoginSent) {
            if (session.connectionLife.hello.version == session.config.identity.version) {
                entry.gameLoginSent = true;
                entry.mode = 3;
                // What went wrong before this server is over.
                entry.status.clear();
                if (gameLoginHook) gameLoginHook();
            }
        } else if (previous == ConnState::LoginSent && state == ConnState::GsHello) {
            const int code = session.loginResult;
            // These five codes lead back to the login form and all others to the server list: code
            // 2 gives mode 0 and an empty password, code 3 gives mode 2 with the password kept.
            const bool backToForm = code == 0 || code == 2 || code == 5 || code == 14 || code == 17;
            entradaRecusada(loginResultText(code), backToForm ? 0 : 2);
        } else if (gameServerLost) {
            entry.mode = 2;
            entry.gameLoginSent = false;
            entry.busy = false;
            if (backToServersHook) backToServersHook();
            error("N\xC3\xA3o foi poss\xC3\xADvel conectar ao servidor do jogo.");
        } else if (state == ConnState::CsConnected || state == ConnState::CsList) {
            // Back at the connect server, the account is still accepted; clearing gameLoginSent
            // lets the next game server's hello fire the login again.
            if (entry.mode == 3) entry.mode = 2;
            entry.gameLoginSent = false;
        }
    }
    // The state as the poll leaves it: a game login fired above has moved
    // the session to login-sent already, and a refusal that comes back
    // before the next poll must still find login-sent here.
    entry.lastState = static_cast<int>(session.state);
}

// ---- keys and text

bool Ui::entradaTecla(UiKey key) {
    // False means the key was not used here. A form that is up takes all other keys, even those
    // without a case, except Escape on the login form, which is handed back.
    if (!entryScreenActive() || preGame.messageCode != 0) return false;
    const bool login = entry.mode == 0;
    const int n = login ? 2 : 4;
    switch (key) {
    case UiKey::Tab:
        entry.focus = (entry.focus + 1) % n;
        caretCounter = 0;
        return true;
    case UiKey::Escape:
        if (login) return false;
        entry.mode = 0;
        entry.focus = preGame.loginAccount.empty() ? 0 : 1;
        entry.status.clear();
        return true;
    case UiKey::Backspace: {
        // focusEntryField stores its argument unchecked, so the focus is brought into range before
        // it is used as an index.
        const int f = std::clamp(entry.focus, 0, n - 1);
        std::string* fields[4] = {login ? &preGame.loginAccount : &entry.user,
                                  login ? &preGame.loginPassword : &entry.email, &entry.password, &entry.repeated};
        if (!fields[f]->empty()) fields[f]->pop_back();
        return true;
    }
    case UiKey::Enter:
        // Enter steps through the fields and submits from the last one.
        if (entry.focus < n - 1) {
            ++entry.focus;
            caretCounter = 0;
        } else if (login) {
            entradaEntrar();
        } else {
            entradaCadastrar();
        }
        return true;
    // Adding n - 1 steps back without going below zero: from field 0 of 4, (0 + 3) % 4 gives 3.
    case UiKey::Up: entry.focus = (entry.focus + n - 1) % n; return true;
    case UiKey::Down: entry.focus = (entry.focus + 1) % n; return true;
    default: return true;
    }
}

// Must agree with the fields that entradaLogin and entradaCadastro draw with asterisks. Any mode
// but 0 is judged by the registration form's layout.
bool Ui::entryFieldMasked() const {
    if (entry.mode == 0) return std::clamp(entry.focus, 0, 1) == 1;
    return std::clamp(entry.focus, 0, 3) >= 2;
}

void Ui::focusEntryField(int field) {
    // The classic login box keeps its own focus; it shows while the
    // account-entry screens are off.
    if (!preGame.accountScreensOn) {
        preGame.loginFocus = std::clamp(field, 0, 1);
    } else {
        entry.focus = field;
        entry.wantsText = true;
    }
    caretCounter = 0;
}

// Adds text byte by byte to the focused field, so a long or mixed text is not refused whole: what
// fits and passes the field's filter is kept. A field of 8 bytes with a limit of 10 takes two more
// allowed bytes and drops the rest.
bool Ui::entradaTexto(const std::string& text) {
    if (!entryScreenActive() || preGame.messageCode != 0) return false;
    const bool login = entry.mode == 0;
    const int f = std::clamp(entry.focus, 0, login ? 1 : 3);
    std::string* field = nullptr;
    int filter = kAccountBox;
    size_t limit = 10;
    if (login) {
        field = f == 0 ? &preGame.loginAccount : &preGame.loginPassword;
        filter = f == 0 ? kAccountBox : kPasswordBox;
    } else {
        std::string* fields[4] = {&entry.user, &entry.email, &entry.password, &entry.repeated};
        field = fields[f];
        filter = f == 0 ? kAccountBox : f == 1 ? kEmailBox : kPasswordBox;
        if (f == 1) limit = 50;
    }
    for (const char ch : text) {
        // Where char is signed, a UTF-8 byte such as 0xC3 would reach the filter as -61 instead of
        // 195.
        const auto byte = static_cast<unsigned char>(ch);
        if (field->size() < limit && accountCharAllowed(filter, byte)) field->push_back(ch);
    }
    // Typing takes an error away, but leaves the progress message of a running request in place.
    if (entry.statusError && !entry.busy) entry.status.clear();
    caretCounter = 0;
    return true;
}

}  // namespace ovira::client
