/*
 * Runs the entry hooks against a scripted connect server: connecting and reconnecting, the step
 * after a checked account, the way back to the servers, and filling the login form from the stored
 * account. Most tests build a fresh rig, call one hook directly, then read the frames the server
 * got, the status text or the store. The last test goes through the callbacks that
 * installEntryHooks puts on the interface, in the order a login takes them. Refusals come from
 * refuseConnects, which has to be set before the hook that connects.
 */
#include "app/ganchos_entrada.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "config/preferencias.h"
#include "net/sessao.h"
#include "support/ui_rig.h"
#include "support/loopback_listener.h"
#include "support/scripted_server.h"
#include "ui/loading_screen.h"

namespace ovira::client {
namespace {

using test::ServerRole;

// The order of the fields matters: the session is built from the server's keys and socket factory,
// so the server must be declared before it, and being destroyed in reverse order the session goes
// first.
struct EntryRig {
    test::ScriptedServer server;
    Session session;
    prefs::MemoryStore store;
    std::string status;
    // Must name the same host and port as the endpoint added in the constructor, or the hooks
    // would look for a server the rig does not have.
    ConnectServerAddress address{"cs", 44405};

    EntryRig() : session("ovira", &server.clientKeys(), SessionConfig{}, nullptr, server.socketFactory()) {
        server.addEndpoint("cs", 44405, ServerRole::ConnectServer);
    }
};

TEST(EntryHooksTest, AccountCheckedAsksForNamesThenListAndRemembersTheAccount) {
    // Persistence changes only what the store holds; the message and both requests are expected to
    // be the same in either pass.
    for (const bool persist : {true, false}) {
        EntryRig r;
        ASSERT_TRUE(r.session.connect("cs", 44405));
        testing::internal::CaptureStdout();
        accountChecked(r.session, r.store, persist, "heroi77");
        const std::string out = testing::internal::GetCapturedStdout();
        EXPECT_EQ(out, "entrada: login conferido; pedindo a lista de servidores\n");
        const std::vector<std::vector<uint8_t>> frames = r.server.last().frameBytes();
        // Stops the test here when there are too few frames: the size is unsigned, so subtracting
        // 2 from 0 or 1 would wrap and index far outside the vector.
        ASSERT_GE(frames.size(), 2u);
        // Counted from the end, so frames sent earlier on the connection do not matter. The second
        // byte is the frame's own length, 5 here and 4 in the list request that must follow it.
        EXPECT_EQ(frames[frames.size() - 2], (std::vector<uint8_t>{0xC1, 0x05, 0xF4, 0x20, 0x01}));
        EXPECT_EQ(frames.back(), (std::vector<uint8_t>{0xC1, 0x04, 0xF4, 0x06}));
        // Without persistence the key must be absent (nullopt), which is not the same as an
        // account stored as an empty text.
        EXPECT_EQ(r.store.getString("UltimaConta"), persist ? std::optional<std::string>("heroi77") : std::nullopt);
    }
}

TEST(EntryHooksTest, EnsureConnectedKeepsAnOpenConnectServerAndReportsAFailedReconnect) {
    {
        EntryRig r;
        ASSERT_TRUE(r.session.connect("cs", 44405));
        // The count is what tells the two outcomes apart: after a needless reconnect the session
        // would be open just the same.
        const size_t before = r.server.connections().size();
        EXPECT_TRUE(ensureConnected(r.session, r.address, r.status));
        EXPECT_EQ(r.server.connections().size(), before);  // no reconnect
    }
    {
        EntryRig r;  // closed: reconnects, without the automatic list request
        EXPECT_TRUE(ensureConnected(r.session, r.address, r.status));
        EXPECT_TRUE(r.session.isOpen());
        EXPECT_FALSE(r.session.config.serverListOnHello);
    }
    {
        EntryRig r;
        r.server.refuseConnects = "recusado";
        EXPECT_FALSE(ensureConnected(r.session, r.address, r.status));
        // rfind with position 0 matches only at the start, so this is a "begins with" test; the
        // server's own reason is looked for separately in the rest of the text.
        EXPECT_EQ(r.status.rfind("Servidor inacess\xC3\xADvel: ", 0), 0u) << r.status;
        EXPECT_NE(r.status.find("recusado"), std::string::npos) << r.status;
    }
    {
        EntryRig r;
        // A default address means that there is no connect server to go to, so the call fails
        // although this rig's server would accept "cs".
        EXPECT_FALSE(ensureConnected(r.session, ConnectServerAddress{}, r.status));
    }
}

// Over real TCP: a connect server whose port nobody listens on.
TEST(EntryHooksTest, EnsureConnectedToAClosedPortSaysTheServerIsUnreachable) {
    // Only lends its client keys. The session below is given no socket factory, unlike the rig's,
    // and so goes out over real sockets.
    test::ScriptedServer keys;
    Session session("ovira", &keys.clientKeys(), SessionConfig{});
    std::string status;
    EXPECT_FALSE(ensureConnected(session, ConnectServerAddress{"127.0.0.1", test::unusedLoopbackPort()}, status));
    EXPECT_EQ(status.rfind("Servidor inacess\xC3\xADvel: ", 0), 0u) << status;
    // Strictly longer than the prefix: some reason must follow it, whatever its wording.
    EXPECT_GT(status.size(), std::string("Servidor inacess\xC3\xADvel: ").size()) << status;
    EXPECT_FALSE(session.isOpen());
}

TEST(EntryHooksTest, BackToServers) {
    {
        EntryRig r;  // no connect server: only the message
        backToServers(r.session, ConnectServerAddress{}, false, r.status);
        EXPECT_EQ(r.status, "reconectar: reinicie o cliente");
        EXPECT_TRUE(r.server.connections().empty());
    }
    // Both orders of entry clear the old message and end with an open session. They differ in the
    // automatic list request: on when the servers come first, off when the login does, because the
    // list is then asked for after the account check.
    for (const bool loginFirst : {false, true}) {
        EntryRig r;
        r.status = "antigo";
        backToServers(r.session, r.address, loginFirst, r.status);
        EXPECT_EQ(r.status, "");
        EXPECT_TRUE(r.session.isOpen());
        EXPECT_EQ(r.session.config.serverListOnHello, !loginFirst);
    }
    {
        EntryRig r;
        r.server.refuseConnects = "recusado";
        backToServers(r.session, r.address, false, r.status);
        // This prefix differs from the one ensureConnected writes for the same refusal ("Servidor
        // ..."), so the two texts cannot be shared.
        EXPECT_EQ(r.status.rfind("ConnectServer inacess\xC3\xADvel: ", 0), 0u) << r.status;
    }
}

TEST(EntryHooksTest, TheLastAccountFillsTheFormOnlyWhenPersistingAndValid) {
    // The last field is the account expected in the form. Each row after the first changes one
    // condition of it: persistence off, a stored name with a quote in it, the server list coming
    // first.
    struct Case {
        const char* stored;
        bool persist;
        bool loginFirst;
        const char* account;
    } cases[] = {
        {"heroi77", true, true, "heroi77"},
        {"heroi77", false, true, ""},
        {"o'brien", true, true, ""},
        {"heroi77", true, false, ""},
    };
    for (const Case& c : cases) {
        test::UiRig rig;
        prefs::MemoryStore store;
        store.setString("UltimaConta", c.stored);
        testing::internal::CaptureStdout();
        prepareEntryScreens(rig.ui, store, c.persist, c.loginFirst, "", "");
        const std::string out = testing::internal::GetCapturedStdout();
        EXPECT_EQ(rig.ui.preGame.loginAccount, c.account) << c.stored << c.persist << c.loginFirst;
        EXPECT_EQ(rig.ui.preGame.accountScreensOn, c.loginFirst);
        // A known account puts the caret on the password.
        EXPECT_EQ(rig.ui.entry.focus, *c.account ? 1 : 0);
        EXPECT_EQ(out, c.loginFirst ? "entrada: login antes do servidor (docs/cliente/37)\n" : "");
    }
    test::UiRig rig;  // the run's own account wins
    prefs::MemoryStore store;
    // Differs from the account passed in, so "minha" in the form can only have come from the
    // arguments.
    store.setString("UltimaConta", "outra");
    testing::internal::CaptureStdout();
    prepareEntryScreens(rig.ui, store, true, true, "minha", "s3nh4");
    testing::internal::GetCapturedStdout();
    EXPECT_EQ(rig.ui.preGame.loginAccount, "minha");
    EXPECT_EQ(rig.ui.preGame.loginPassword, "s3nh4");
}

// One rig passes through all three steps, so each starts from what the one before left: the typed
// account is set once and is still the one remembered at the end.
TEST(EntryHooksTest, InstalledHooksSendTheFormsOrSayTheServerIsGone) {
    test::UiRig rig;
    prefs::MemoryStore store;
    LoadingScreenState loading;
    rig.server.addEndpoint("cs", 44405, ServerRole::ConnectServer);
    installEntryHooks(rig.ui, rig.session, rig.game, store, true, ConnectServerAddress{"cs", 44405}, loading);
    rig.ui.preGame.loginAccount = "heroi77";
    rig.ui.preGame.loginPassword = "s3nh4";

    // The connect server refuses: the form says so and may be sent again.
    rig.server.refuseConnects = "recusado";
    // Set by hand, as if the form had just been sent; the hook must take it back when the
    // connection fails, or the form could not be sent again.
    rig.ui.entry.busy = true;
    rig.ui.accountLoginHook();
    EXPECT_EQ(rig.ui.entry.status, kNoConnectionText);
    EXPECT_FALSE(rig.ui.entry.busy);
    EXPECT_TRUE(rig.ui.entry.statusError);
    EXPECT_EQ(rig.ui.preGame.preGameStatus.rfind("Servidor inacess\xC3\xADvel: ", 0), 0u);

    // It answers: the check goes out and the form waits.
    rig.server.refuseConnects.reset();
    // Wipes the error left by the refused attempt, so the flag checked below belongs to this
    // attempt alone.
    rig.ui.entry = {};
    rig.ui.entry.busy = true;
    rig.ui.accountLoginHook();
    EXPECT_TRUE(rig.ui.entry.busy);
    EXPECT_TRUE(rig.session.isOpen());

    // The accepted account is remembered and the lists are asked for.
    testing::internal::CaptureStdout();
    // Called directly in place of the server's answer, since no reply is scripted here.
    rig.ui.accountAcceptedHook();
    testing::internal::GetCapturedStdout();
    EXPECT_TRUE(rig.session.accountChecked);
    EXPECT_EQ(store.getString("UltimaConta"), std::optional<std::string>("heroi77"));
    const std::vector<std::vector<uint8_t>> frames = rig.server.last().frameBytes();
    ASSERT_GE(frames.size(), 2u);
    EXPECT_EQ(frames.back(), (std::vector<uint8_t>{0xC1, 0x04, 0xF4, 0x06}));
}

}  // namespace
}  // namespace ovira::client
