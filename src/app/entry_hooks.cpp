/*
 * Carries the player from the login form through the server list to character selection by tying
 * the interface's hooks to session requests. The hooks read the form fields when they fire, and an
 * account check or registration first makes sure the connection is up. An accepted account leads
 * to the requests for the server names and list. Both reconnect paths set serverListOnHello before
 * they connect, so that the list is asked for at the right stage.
 */
#include "app/entry_hooks.h"

#include <cstdio>
#include <optional>

#include "config/preferences.h"
#include "game/game.h"
#include "net/account_texts.h"
#include "net/requests.h"
#include "net/session.h"
#include "ui/loading_screen.h"
#include "ui/ui.h"

namespace ovira::client {

bool ensureConnected(Session& session, const ConnectServerAddress& address, std::string& statusMessage) {
    // The comparison relies on the order of ConnState: a session at GsConnecting or later is open
    // but already past the connect server, so it is closed and connected anew.
    if (session.isOpen() && static_cast<int>(session.state) < static_cast<int>(ConnState::GsConnecting)) return true;
    // Without a host the session stays as it is and the status message is not touched.
    if (address.host.empty()) return false;
    session.close("reconectar");
    // The account goes first on this path, and accountChecked asks for the list once it is
    // accepted.
    session.config.serverListOnHello = false;
    if (!session.connect(address.host, address.port)) {
        statusMessage = "Servidor inacess\xC3\xADvel: " + session.errorText();
        return false;
    }
    return true;
}

void backToServers(Session& session, const ConnectServerAddress& address, bool loginFirstEntry,
                   std::string& statusMessage) {
    if (address.host.empty()) {
        statusMessage = kRestartText;
        return;
    }
    session.close("back to servers");
    statusMessage.clear();
    session.config.serverListOnHello = !loginFirstEntry;
    if (!session.connect(address.host, address.port)) {
        statusMessage = "ConnectServer inacess\xC3\xADvel: " + session.errorText();
    }
}

void accountChecked(Session& session, prefs::Store& store, bool persist, const std::string& account) {
    // A failed write only means the form starts empty next time.
    if (persist) store.setString("UltimaConta", account);
    std::printf("entrada: login conferido; pedindo a lista de servidores\n");
    std::fflush(stdout);
    session.accountChecked = true;
    session.send(proto::buildServerNamesRequest());
    session.send(proto::buildServerListRequest());
}

void prepareEntryScreens(Ui& ui, prefs::Store& store, bool persist, bool loginBeforeServer, const std::string& account,
                         const std::string& password) {
    ui.preGame.loginAccount = account;
    ui.preGame.loginPassword = password;
    ui.preGame.accountScreensOn = loginBeforeServer;
    if (!loginBeforeServer) return;
    if (ui.preGame.loginAccount.empty() && persist) {
        // The stored name is used only when the run gave no account, and it is checked again
        // because it comes from outside the program.
        const std::optional<std::string> last = store.getString("UltimaConta");
        if (last && isValidAccountName(*last)) ui.preGame.loginAccount = *last;
    }
    // A known account puts the caret on the password.
    ui.entry.focus = ui.preGame.loginAccount.empty() ? 0 : 1;
    std::printf("entrada: login antes do servidor (docs/cliente/37)\n");
}

namespace {

// A request of the entry forms that could not go out: the form says so and
// may be sent again.
void formFailed(Ui& ui) {
    ui.entry.status = kNoConnectionText;
    ui.entry.busy = false;
    ui.entry.statusError = true;
}

}  // namespace

// The address is copied into the hooks that reconnect; the other objects are captured by
// reference.
void installEntryHooks(Ui& ui, Session& session, Game& game, prefs::Store& store, bool persist,
                       const ConnectServerAddress& address, LoadingScreenState& loading) {
    ui.serverChosenHook = [&session](int serverCode) {
        session.send(proto::buildServerSelect(static_cast<uint16_t>(serverCode)));
    };
    ui.gameLoginHook = [&ui, &session] { session.login(ui.preGame.loginAccount, ui.preGame.loginPassword); };
    ui.enterWorldHook = [&game, &session, &loading](const std::string& name) {
        game.setCharacterName(name);
        // Loading starts only when the session took the selection; otherwise the current screen
        // stays.
        if (session.selectCharacter(name)) loading.begin();
    };
    ui.backToServersHook = [&ui, &session, address] {
        // The login-first screens ask for the list themselves once the
        // account is accepted again.
        const bool loginFirst = ui.preGame.accountScreensOn && ui.entry.mode == 0;
        backToServers(session, address, loginFirst, ui.preGame.preGameStatus);
    };
    ui.accountLoginHook = [&ui, &session, address] {
        // The check is not tried when the connection fails, and either failure frees the form
        // through formFailed. The connection error itself goes to preGameStatus, apart from the
        // form's own text.
        if (!ensureConnected(session, address, ui.preGame.preGameStatus) ||
            !session.checkAccount(ui.preGame.loginAccount, ui.preGame.loginPassword)) {
            formFailed(ui);
        }
    };
    ui.accountRegisterHook = [&ui, &session, address] {
        if (!ensureConnected(session, address, ui.preGame.preGameStatus) ||
            !session.registerAccount(ui.entry.user, ui.entry.password, ui.entry.email)) {
            formFailed(ui);
        }
    };
    ui.accountAcceptedHook = [&ui, &session, &store, persist] {
        accountChecked(session, store, persist, ui.preGame.loginAccount);
    };
}

}  // namespace ovira::client
