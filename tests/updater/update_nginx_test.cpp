// A whole update against a real web server on loopback, over HTTPS with the
// libcurl transport: three files install, and a later publication drops one.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "plataforma/curl_transport.h"
#include "support/nginx_server.h"
#include "support/test_publication.h"
#include "support/temp_dir.h"
#include "updater/updater.h"

namespace atz = ovira::client::atualizador;
using ovira::test::TestFile;

namespace {

// Runs the updater twice over HTTPS against a local web server and checks what ends up on disk.
// Objects and a signed manifest are stored under the served root, the transport gets the server's
// own certificate through its options, and the first run installs three files. A second manifest
// with a higher series then replaces the first under the same name, and the next run must delete
// the file it no longer lists. Both runs share one installation folder, so the second depends on
// the record the first left there.
TEST(UpdateNginx, SignedUpdateInstallsAndALaterOneRemovesAFile) {
    ::setenv("no_proxy", "127.0.0.1", 1);
    ::setenv("NO_PROXY", "127.0.0.1", 1);
    // One folder is what the server publishes, the other is where the updater installs, so a file
    // found in the second got there through a run.
    ovira::test::TempDir root;
    ovira::test::TempDir installFolder;
    ovira::test::SigningKeys keys;
    // The objects live below the manifest's folder, as the layout says.
    const std::vector<TestFile> v1 = {{"Data/Enc1.dat", "chave", "", true},
                                      {"Data/Local/item.bmd", ovira::test::testBytes(300000, 41)},
                                      {"Data/Mapa1/terreno.att", ovira::test::testBytes(70000, 42)}};
    ovira::test::storeObjects(root.path() / "jogo", v1);
    root.write("jogo/manifesto.assinado", keys.sign(ovira::test::manifestBody(v1, "1.0", 1)));

    ovira::test::NginxServer server(root.path());
    ASSERT_TRUE(server.started()) << server.error();
    ovira::plataforma::TransportOptions options;
    options.certificateFile = server.certificate();
    std::string error;
    auto transport = ovira::plataforma::createCurlTransport(&error, options);
    ASSERT_TRUE(transport) << error;

    atz::Config config;
    config.urlBase = server.urlHttps() + "/jogo/";
    config.pastaInstalacao = installFolder.path().string();
    config.chavePublica = keys.publicKey();
    // A new updater is built for each run, so the second run knows about the first only through
    // the files and the state record on disk.
    const auto runUpdate = [&] {
        atz::Atualizador at(*transport, config);
        at.executar();
        return at.estado();
    };

    atz::Situacao s = runUpdate();
    ASSERT_EQ(s.fase, atz::Fase::pronto) << s.texto << " " << s.detalhe;
    EXPECT_EQ(s.texto, "Conteúdo instalado.");
    for (const auto& a : v1) EXPECT_TRUE(ovira::test::readFile(installFolder.path() / a.path) == a.content) << a.path;

    const std::vector<TestFile> v2 = {v1[0], v1[1]};
    root.write("jogo/manifesto.assinado", keys.sign(ovira::test::manifestBody(v2, "1.1", 2)));
    s = runUpdate();
    ASSERT_EQ(s.fase, atz::Fase::pronto) << s.texto << " " << s.detalhe;
    // Deleting a file does not count as installing content: nothing had to be fetched, so the text
    // is the one for an installation already up to date.
    EXPECT_EQ(s.texto, "O jogo já está atualizado.");
    EXPECT_FALSE(std::filesystem::exists(installFolder.path() / "Data/Mapa1/terreno.att"));
    EXPECT_TRUE(ovira::test::readFile(installFolder.path() / "Data/Local/item.bmd") == v1[1].content);
    atz::EstadoLocal e;
    ASSERT_TRUE(atz::lerEstadoLocal((installFolder.path() / atz::kStateFile).string(), e));
    EXPECT_EQ(e.versao, "1.1");
    EXPECT_EQ(e.serie, 2);
    ASSERT_EQ(e.arquivos.size(), 2u);
    EXPECT_EQ(e.arquivos[0].caminho, "Data/Enc1.dat");
    EXPECT_EQ(e.arquivos[1].caminho, "Data/Local/item.bmd");
}

}  // namespace
