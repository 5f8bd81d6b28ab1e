#include "app/ganchos_entrada.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "config/preferencias.h"
#include "net/sessao.h"
#include "support/servidor_roteiro.h"

namespace ovira::client {
namespace {

using test::ServerRole;

struct EntryRig {
    test::ScriptedServer server;
    Session session;
    prefs::MemoryStore store;
    std::string status;
    ConnectServerAddress address{"cs", 44405};

    EntryRig() : session("ovira", &server.clientKeys(), SessionConfig{}, nullptr, server.socketFactory()) {
        server.addEndpoint("cs", 44405, ServerRole::ConnectServer);
    }
};

TEST(EntryHooksTest, AccountCheckedAsksForNamesThenListAndRemembersTheAccount) {
    for (const bool persist : {true, false}) {
        EntryRig r;
        ASSERT_TRUE(r.session.connect("cs", 44405));
        testing::internal::CaptureStdout();
        accountChecked(r.session, r.store, persist, "heroi77");
        const std::string out = testing::internal::GetCapturedStdout();
        EXPECT_EQ(out, "entrada: login conferido; pedindo a lista de servidores\n");
        const std::vector<std::vector<uint8_t>> frames = r.server.last().frameBytes();
        ASSERT_GE(frames.size(), 2u);
        EXPECT_EQ(frames[frames.size() - 2], (std::vector<uint8_t>{0xC1, 0x05, 0xF4, 0x20, 0x01}));
        EXPECT_EQ(frames.back(), (std::vector<uint8_t>{0xC1, 0x04, 0xF4, 0x06}));
        EXPECT_EQ(r.store.getString("UltimaConta"), persist ? std::optional<std::string>("heroi77") : std::nullopt);
    }
}

TEST(EntryHooksTest, EnsureConnectedKeepsAnOpenConnectServerAndReportsAFailedReconnect) {
    {
        EntryRig r;
        ASSERT_TRUE(r.session.connect("cs", 44405));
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
        EXPECT_EQ(r.status.rfind("Servidor inacess\xC3\xADvel: ", 0), 0u) << r.status;
        EXPECT_NE(r.status.find("recusado"), std::string::npos) << r.status;
    }
    {
        EntryRig r;
        EXPECT_FALSE(ensureConnected(r.session, ConnectServerAddress{}, r.status));
    }
}

TEST(EntryHooksTest, BackToServers) {
    {
        EntryRig r;  // no connect server: only the message
        backToServers(r.session, ConnectServerAddress{}, false, r.status);
        EXPECT_EQ(r.status, "reconectar: reinicie o cliente");
        EXPECT_TRUE(r.server.connections().empty());
    }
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
        EXPECT_EQ(r.status.rfind("ConnectServer inacess\xC3\xADvel: ", 0), 0u) << r.status;
    }
}

}  // namespace
}  // namespace ovira::client
