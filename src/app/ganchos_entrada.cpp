/*
 * Moves the session between the server list and a login, and reports failures as text for the
 * player. Both connecting functions close the session before opening it again and set
 * serverListOnHello before the connect. Once an account is checked, the server names and then the
 * list are requested.
 */
#include "app/ganchos_entrada.h"

#include <cstdio>

#include "config/preferencias.h"
#include "net/pedidos.h"
#include "net/sessao.h"

namespace ovira::client {

bool ensureConnected(Session& session, const ConnectServerAddress& address, std::string& statusMessage) {
    // An open session whose state comes before GsConnecting is reused; from that state on it is
    // closed and connected afresh.
    if (session.isOpen() && static_cast<int>(session.state) < static_cast<int>(ConnState::GsConnecting)) return true;
    // Without a host this fails silently: the session and statusMessage stay untouched.
    if (address.host.empty()) return false;
    session.close("reconectar");
    session.config.serverListOnHello = false;
    if (!session.connect(address.host, address.port)) {
        statusMessage = "Servidor inacess\xC3\xADvel: " + session.errorText();
        return false;
    }
    return true;
}

void backToServers(Session& session, const ConnectServerAddress& address, bool loginFirstEntry,
                   std::string& statusMessage) {
    // Tested before the close, so without a host the current session stays open.
    if (address.host.empty()) {
        statusMessage = "reconectar: reinicie o cliente";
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
    session.send(proto::buildServerNamesRequest());
    session.send(proto::buildServerListRequest());
}

}  // namespace ovira::client
