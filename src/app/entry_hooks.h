// The shell's side of the entry screens: reconnecting to the connect server
// before a login or an account creation, going back to the server list, and
// what follows once the connect server accepted the account. The screens'
// own buttons call these through their hooks.
#pragma once

#include <cstdint>
#include <string>

namespace ovira {
class Session;
}

namespace ovira::client {

class Game;
class Ui;
struct LoadingScreenState;
namespace prefs {
class Store;
}

// The connect server of the run; an empty host when the run has none.
struct ConnectServerAddress {
    std::string host;
    uint16_t port = 0;
};

inline constexpr const char* kNoConnectionText = "Sem conex\xC3\xA3o com o servidor. Tente de novo.";
// The way back to the servers without a connect server to go to: the
// session stays closed, and the screen asks the player to start again.
inline constexpr const char* kRestartText = "reconectar: reinicie o cliente";

// True when the connect-server connection is up (or was just made again);
// on a failed reconnect the status message names the session's error.
bool ensureConnected(Session& session, const ConnectServerAddress& address, std::string& statusMessage);

// Closes the session and connects to the connect server again.
// loginFirstEntry: the entry screens ask for the server list themselves.
void backToServers(Session& session, const ConnectServerAddress& address, bool loginFirstEntry,
                   std::string& statusMessage);

// The connect server accepted the account: remember it (when persisting),
// then ask for the server names and the server list, in that order.
void accountChecked(Session& session, prefs::Store& store, bool persist, const std::string& account);

// The entry screens' fields and mode at start: the run's account and
// password in the login form, and with loginBeforeServer the account
// screens on, the form filled with the last account (when persisting and
// still a valid name) and a line saying so.
void prepareEntryScreens(Ui& ui, prefs::Store& store, bool persist, bool loginBeforeServer, const std::string& account,
                         const std::string& password);

// Installs the pre-game screens' hooks into the interface: server choice,
// game login, character selection (which starts the loading screen), back to
// the server list, the account check, the registration and the accepted
// account. Every object must outlive the interface.
void installEntryHooks(Ui& ui, Session& session, Game& game, prefs::Store& store, bool persist,
                       const ConnectServerAddress& address, LoadingScreenState& loading);

}  // namespace ovira::client
