// The code bundle and the app package in temporary folders, and the tidying
// of the code folder at start-up, with and without a key to verify by.
#include "updater/codigo.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "support/update_scenario.h"
#include "support/temp_dir.h"
#include "updater/atualizador.h"

namespace atz = ovira::client::atualizador;
using ovira::test::TestFile;
using ovira::test::UpdateScenario;

namespace {

// Stands for the code already running: its hash goes into codigoAtual, and no test needs it from
// the transport.
const std::string kMainVelha = "código principal velho";
// The sizes differ (5000, 3000 and 4000 bytes), so a byte total tells which objects were fetched:
// 8000 is both libraries, 5000 the main one alone.
const std::string kMainNova = ovira::test::testBytes(5000, 21);
const std::string kGl = ovira::test::testBytes(3000, 22);
const std::string kApk = ovira::test::testBytes(4000, 23);
// As LibraryPaths shows, this key maps to the subfolder arm64, which the start-up tests below
// write out by hand.
const std::string kChave = "android-arm64";

// Size and hash are taken from the bytes themselves, so an entry agrees with the object published
// for it. The name goes in unescaped and must need no JSON escaping.
std::string biblioteca(const std::string& nome, const std::string& bytes) {
    return "\"" + nome + "\":{\"tamanho\":" + std::to_string(bytes.size()) + ",\"sha256\":\"" +
           ovira::test::sha256Hex(bytes) + "\"}";
}

// The text starts with a comma and closes only the braces it opens, so it has to follow at least
// one member of an object that the caller closes. The default launcher 3 is below the 5 of
// ComCodigo::config(), so the code is accepted; tests pass 7 to ask for more than the player has.
std::string secaoCodigo(const std::string& main, int lancador = 3, const std::string& chave = kChave) {
    return ",\"codigo\":{\"" + chave + "\":{\"lancador\":" + std::to_string(lancador) +
           ",\"versao\":\"c2\",\"libs\":{" + biblioteca("libmain.so", main) + "," + biblioteca("libgl.so", kGl) + "}}}";
}

// Filed under "loja", the key config() sets as aplicativoChave. Like secaoCodigo it begins with a
// comma, so the two can be joined in one extra text.
std::string secaoAplicativo(int lancador = 3) {
    return ",\"aplicativo\":{\"loja\":{\"lancador\":" + std::to_string(lancador) + ",\"versao\":\"a9\",\"tamanho\":" +
           std::to_string(kApk.size()) + ",\"sha256\":\"" + ovira::test::sha256Hex(kApk) + "\"}}";
}

// A platform with a code folder, running the old main library.
struct ComCodigo {
    UpdateScenario c;
    // The one game file beside the code. Whether it reaches the installation shows if a run
    // stopped at the code or went on to the content.
    const std::vector<TestFile> conteudo = {{"Data/Enc1.dat", "chave"}};
    ComCodigo() {
        c.transport.publish(c.urlOf(kMainNova), kMainNova);
        c.transport.publish(c.urlOf(kGl), kGl);
        c.transport.publish(c.urlOf(kApk), kApk);
    }
    // The running launcher is 5 and the running main library is the old one. bibliotecasAtuais is
    // left alone, so libgl.so has to be downloaded unless a test puts it in the folder or declares
    // it in use.
    atz::Config config() const {
        atz::Config config = c.config();
        config.codigoChave = kChave;
        config.pastaCodigo = pasta();
        config.lancador = 5;
        config.codigoAtual = ovira::test::sha256Hex(kMainVelha);
        config.aplicativoChave = "loja";
        config.pastaAplicativo = (c.folder.path() / "apk").string();
        return config;
    }
    std::string pasta() const { return (c.folder.path() / "codigo").string(); }
    // A library's file is named by the hash of its bytes, so old and new versions can lie side by
    // side in the folder.
    std::string lib(const std::string& bytes) const {
        return atz::caminhoBiblioteca(pasta(), kChave, ovira::test::sha256Hex(bytes));
    }
    // Only builds and signs the manifest text. The tests that use it end before the content stage,
    // while those that need the content to arrive call c.publish instead.
    std::string textoPublicado(const std::string& extra) const {
        return c.keys.sign(ovira::test::manifestBody(conteudo, "2.0", 1, extra));
    }
};

TEST(Codigo, LibraryPaths) {
    const std::string sha(64, 'b');
    // The "android-" prefix is dropped from the folder name, but "linux-" stays, so the two arm64
    // systems do not share a folder.
    EXPECT_EQ(atz::caminhoBiblioteca("/c", "android-arm64", sha), "/c/arm64/" + sha + ".so");
    EXPECT_EQ(atz::caminhoBiblioteca("/c", "linux-arm64", sha), "/c/linux-arm64/" + sha + ".so");
}

// A file matches when it is there with the size and the hash given; an
// empty file is a file like any other.
TEST(Codigo, FileMatchesBySizeAndHash) {
    ovira::test::TempDir pasta;
    pasta.write("vazio", "");
    pasta.write("tres", "abc");
    struct Case {
        const char* nome;
        uint64_t tamanho;
        std::string sha;
        bool confere;
    } cases[] = {
        {"vazio", 0, ovira::test::sha256Hex(""), true},
        {"vazio", 1, ovira::test::sha256Hex(""), false},
        {"ausente", 0, ovira::test::sha256Hex(""), false},
        {"tres", 3, ovira::test::sha256Hex("abc"), true},
        {"tres", 2, ovira::test::sha256Hex("abc"), false},
        {"tres", 4, ovira::test::sha256Hex("abc"), false},
        {"tres", 3, ovira::test::sha256Hex("abd"), false},
    };
    // Size and hash must both agree: "tres" with the right hash still fails at 2 and at 4 bytes.
    // The absent file is tried with size 0 and the hash of nothing, so a missing file cannot pass
    // for an empty one.
    for (const auto& k : cases) {
        EXPECT_EQ(atz::arquivoConfere((pasta.path() / k.nome).string(), k.tamanho, k.sha), k.confere)
            << k.nome << " " << k.tamanho;
    }
}

TEST(Codigo, NewCodeIsDownloadedAndNamedForTheLauncher) {
    ComCodigo k;
    const std::string texto = k.textoPublicado(secaoCodigo(kMainNova));
    k.c.publishText(texto);
    atz::Atualizador at(k.c.transport, k.config());
    std::string textoDurante;
    // The message has to be caught while a library is being requested, because the final text
    // replaces it. The manifest request is left out, since the code version is not known before
    // its answer.
    k.c.transport.onRequest = [&](const std::string& url, uint64_t) {
        if (url != k.c.manifestUrl()) textoDurante = at.estado().texto;
    };
    at.executar();
    const atz::Situacao s = at.estado();
    EXPECT_EQ(textoDurante, "Atualizando o jogo para a versão c2...");
    EXPECT_EQ(s.fase, atz::Fase::pronto);
    EXPECT_TRUE(s.executavelTrocado);
    EXPECT_EQ(s.texto, "Jogo atualizado: reiniciando...");
    EXPECT_EQ(s.versao, "2.0");
    // 5000 + 3000 = 8000 bytes in two files: the content file is in the manifest but does not
    // count in this run.
    EXPECT_EQ(s.bytesTotal, kMainNova.size() + kGl.size());
    EXPECT_EQ(s.bytesFeitos, s.bytesTotal);
    EXPECT_EQ(s.arquivosFeitos, 2u);
    EXPECT_TRUE(ovira::test::readFile(k.lib(kMainNova)) == kMainNova);
    EXPECT_TRUE(ovira::test::readFile(k.lib(kGl)) == kGl);
    // The manifest is kept byte for byte with its signature, which lets the start-up step verify
    // it again from disk.
    EXPECT_EQ(ovira::test::readFile(k.pasta() + "/atual.assinado"), texto);
    EXPECT_FALSE(k.c.exists("Data/Enc1.dat"));  // the content waits for the restart
}

TEST(Codigo, WhatIsAlreadyThereIsNotFetched) {
    struct Case {
        const char* nome;
        bool glNaPasta;
        bool glEmUso;
        size_t pedidos;  // besides the manifest
    };
    const Case cases[] = {
        {"library file already present", true, false, 1},
        {"library in use", false, true, 1},
        {"nothing to fetch", true, true, 0},
    };
    for (const auto& caso : cases) {
        ComCodigo k;
        atz::Config config = k.config();
        std::string main = kMainNova;
        // No expected request means the main library must be there too, so pedidos also decides
        // this part of the setup. copy_file does not create folders, hence the create_directories
        // before it.
        if (caso.pedidos == 0) {
            std::filesystem::create_directories(std::filesystem::path(k.lib(kMainNova)).parent_path());
            std::filesystem::copy_file(k.c.folder.write("m", kMainNova), k.lib(kMainNova));
        }
        if (caso.glNaPasta) {
            std::filesystem::create_directories(std::filesystem::path(k.lib(kGl)).parent_path());
            std::filesystem::copy_file(k.c.folder.write("g", kGl), k.lib(kGl));
        }
        // A library in use is matched by name and hash, and counts as present even though the code
        // folder has no file for it.
        if (caso.glEmUso) config.bibliotecasAtuais["libgl.so"] = ovira::test::sha256Hex(kGl);
        k.c.publishText(k.textoPublicado(secaoCodigo(main)));
        const atz::Situacao s = k.c.run(config);
        EXPECT_EQ(s.fase, atz::Fase::pronto) << caso.nome;
        EXPECT_TRUE(s.executavelTrocado) << caso.nome;
        EXPECT_EQ(k.c.transport.requests().size(), 1 + caso.pedidos) << caso.nome;
        // Only what is really fetched is counted: 5000 bytes when the main library is missing, 0
        // when both are at hand. The signed file is still written in that last case, as the switch
        // to the new code depends on it.
        EXPECT_EQ(s.bytesTotal, caso.pedidos ? kMainNova.size() : 0u) << caso.nome;
        EXPECT_EQ(s.arquivosTotal, caso.pedidos) << caso.nome;
        EXPECT_TRUE(std::filesystem::exists(k.pasta() + "/atual.assinado")) << caso.nome;
    }
}

TEST(Codigo, CasesThatLeaveTheCodeAndGoOnWithTheContent) {
    const std::string shaNova = ovira::test::sha256Hex(kMainNova);
    struct Case {
        const char* nome;
        std::string extra;
        std::string ruins;
        std::vector<int> falhaGl;
        int lancador;
    };
    // In the marked case the hash stands between lines of 63 and 65 characters and is followed by
    // a carriage return and spaces, and must still be recognised. In the last case app 6 is newer
    // than launcher 5 but short of the 7 the code asks for, so installing it would not help and it
    // is not offered.
    const Case cases[] = {
        {"the published code is the one in use", secaoCodigo(kMainVelha), "", {}, 5},
        {"no bundle for this key", secaoCodigo(kMainNova, 3, "android-x86"), "", {}, 5},
        {"the launcher marked it as not starting", secaoCodigo(kMainNova),
         std::string(63, 'a') + "\n" + shaNova + "\r  \n" + std::string(65, 'b') + "\n", {}, 5},
        {"a library does not come", secaoCodigo(kMainNova), "", {404}, 5},
        {"launcher too old and no newer app", secaoCodigo(kMainNova, 7), "", {}, 5},
        {"launcher too old and the app too", secaoCodigo(kMainNova, 7) + secaoAplicativo(6), "", {}, 5},
    };
    for (const auto& caso : cases) {
        ComCodigo k;
        if (!caso.ruins.empty()) k.c.folder.write("codigo/ruins.txt", caso.ruins);
        // Only libgl.so fails; the main library can still be downloaded. A bundle that is not
        // complete must not be named for the launcher, which the check for atual.assinado
        // confirms.
        if (!caso.falhaGl.empty()) k.c.transport.fail(k.c.urlOf(kGl), caso.falhaGl);
        k.c.publish(k.conteudo, "2.0", 1, caso.extra);
        atz::Config config = k.config();
        config.lancador = caso.lancador;
        const atz::Situacao s = k.c.run(config);
        EXPECT_EQ(s.fase, atz::Fase::pronto) << caso.nome << ": " << s.texto;
        EXPECT_FALSE(s.executavelTrocado) << caso.nome;
        EXPECT_EQ(k.c.read("Data/Enc1.dat"), "chave") << caso.nome;
        EXPECT_FALSE(std::filesystem::exists(k.pasta() + "/atual.assinado")) << caso.nome;
    }
    // A missing list gives an empty set, so with no ruins.txt no code is held to be bad.
    EXPECT_EQ(atz::lerRuins("/nao/existe"), std::set<std::string>{});
}

TEST(Codigo, ANewerLauncherComesAsAnAppPackage) {
    ComCodigo k;
    k.c.folder.write("apk/antigo.apk", "pacote velho");
    // The code needs launcher 7, the player has 5 and the published app brings 7, so the run ends
    // at the package. The counts below, one file of 4000 bytes, show that the libraries are not
    // fetched along with it.
    k.c.publishText(k.textoPublicado(secaoCodigo(kMainNova, 7) + secaoAplicativo(7)));
    const atz::Situacao s = k.c.run(k.config());
    const std::string pacote = k.config().pastaAplicativo + "/" + ovira::test::sha256Hex(kApk) + ".apk";
    EXPECT_EQ(s.fase, atz::Fase::aplicativo);
    EXPECT_EQ(s.pacoteParaInstalar, pacote);
    EXPECT_EQ(s.texto, "Toque em Instalar na janela do sistema para continuar.");
    EXPECT_EQ(s.detalhe, "Esta versão do jogo pede o aplicativo novo (versão a9).");
    EXPECT_EQ(s.arquivosFeitos, 1u);
    EXPECT_EQ(s.bytesFeitos, kApk.size());
    EXPECT_TRUE(ovira::test::readFile(pacote) == kApk);
    // Packages are named by hash, so a new one does not overwrite the last; the old file has to be
    // removed or they would pile up.
    EXPECT_FALSE(k.c.exists("apk/antigo.apk"));

    // A package that does not come fails the run.
    ComCodigo falha;
    // Unlike a library that does not come, which leaves the old code running and goes on to the
    // content, this 404 ends the run in error.
    falha.c.transport.fail(falha.c.urlOf(kApk), {404});
    falha.c.publishText(falha.textoPublicado(secaoCodigo(kMainNova, 7) + secaoAplicativo(7)));
    const atz::Situacao e = falha.c.run(falha.config());
    EXPECT_EQ(e.fase, atz::Fase::erro);
    EXPECT_EQ(e.texto, "Não foi possível baixar o aplicativo novo (HTTP 404).");
}

// ---- the start-up step

struct PastaDeCodigo {
    ovira::test::TempDir dir;
    // Each folder has its own keys, so a text signed by one PastaDeCodigo is not valid for
    // another.
    ovira::test::SigningKeys chaves;
    std::string pasta() const { return (dir.path() / "codigo").string(); }
    std::string lib(const std::string& bytes) const {
        return atz::caminhoBiblioteca(pasta(), kChave, ovira::test::sha256Hex(bytes));
    }
    // The path is spelled out here and must stay the one caminhoBiblioteca gives for kChave, or
    // the start-up step would look elsewhere.
    void porLib(const std::string& bytes) const { dir.write("codigo/arm64/" + ovira::test::sha256Hex(bytes) + ".so", bytes); }
    // A minimal manifest without content. The two leading members are what the comma at the start
    // of secaoCodigo follows.
    std::string assinado(const std::string& main) const {
        return chaves.sign("{\"formato\":2,\"versao\":\"c\"" + secaoCodigo(main) + "}");
    }
    // Lists every entry, not only the .so files, so the tests also notice other files vanishing.
    // The folder must exist, as directory_iterator throws otherwise.
    std::set<std::string> naPastaDasBibliotecas() const {
        std::set<std::string> r;
        for (const auto& e : std::filesystem::directory_iterator(dir.path() / "codigo/arm64")) {
            r.insert(e.path().filename().string());
        }
        return r;
    }
};

TEST(Codigo, StartUpKeepsWhatEitherSignedFileNames) {
    PastaDeCodigo p;
    // No signed file names this library, so it is the one the first tidying must remove.
    const std::string estranha = ovira::test::testBytes(100, 31);
    for (const std::string& b : {kMainVelha, kMainNova, kGl, estranha}) p.porLib(b);
    p.dir.write("codigo/arm64/leia-me.txt", "fica");
    p.dir.write("codigo/tentativa.txt", "1");
    const std::string atual = p.assinado(kMainNova);
    p.dir.write("codigo/atual.assinado", atual);
    p.dir.write("codigo/boa.assinado", p.assinado(kMainVelha));

    // The new code has not started yet: both are kept, the stranger goes.
    atz::arrumarPastaCodigo(p.pasta(), kChave, ovira::test::sha256Hex(kMainVelha), p.chaves.publicKey());
    EXPECT_FALSE(std::filesystem::exists(p.pasta() + "/tentativa.txt"));
    const std::set<std::string> esperado = {ovira::test::sha256Hex(kMainVelha) + ".so",
                                            ovira::test::sha256Hex(kMainNova) + ".so",
                                            ovira::test::sha256Hex(kGl) + ".so", "leia-me.txt"};
    EXPECT_EQ(p.naPastaDasBibliotecas(), esperado);
    // The known-good file must be untouched while the old code still runs. The comparison signs
    // the same body a second time, so it relies on sign() giving the same text each time.
    EXPECT_EQ(ovira::test::readFile(p.pasta() + "/boa.assinado"), p.assinado(kMainVelha));

    // Once the new code runs it becomes the known-good one, and the old goes.
    atz::arrumarPastaCodigo(p.pasta(), kChave, ovira::test::sha256Hex(kMainNova), p.chaves.publicKey());
    EXPECT_EQ(ovira::test::readFile(p.pasta() + "/boa.assinado"), atual);
    // libgl.so was named by both signed files and survives because the new one still names it; the
    // old main library lost its last mention when boa.assinado was replaced.
    EXPECT_EQ(p.naPastaDasBibliotecas(),
              (std::set<std::string>{ovira::test::sha256Hex(kMainNova) + ".so", ovira::test::sha256Hex(kGl) + ".so",
                                     "leia-me.txt"}));
}

TEST(Codigo, StartUpRemovesNothingByAFileItCannotVerify) {
    struct Case {
        const char* nome;
        bool comChave;
        std::string atual;
        std::string boa;
    };
    PastaDeCodigo modelo;
    const std::string bom = modelo.assinado(kMainNova);
    std::string adulterado = bom;
    adulterado[adulterado.size() - 5] ^= 1;
    const Case cases[] = {
        {"no key compiled in", false, bom, bom},
        {"tampered current file", true, adulterado, ""},
        {"tampered known-good file", true, bom, adulterado},
        {"unsigned current file", true, "sem-assinatura\n{\"formato\":2}", ""},
        {"signed by another key", true, ovira::test::SigningKeys().sign("{\"formato\":2" + secaoCodigo(kMainNova) + "}"), ""},
    };
    for (const auto& caso : cases) {
        PastaDeCodigo p;
        for (const std::string& b : {kMainVelha, kMainNova, kGl}) p.porLib(b);
        // bom was signed with the keys of modelo, so here it only marks "a valid file" and is
        // replaced by one signed with this folder's keys. An empty boa means that no known-good
        // file is written.
        const std::string atual = caso.atual == bom ? p.assinado(kMainNova) : caso.atual;
        p.dir.write("codigo/atual.assinado", atual);
        if (!caso.boa.empty()) p.dir.write("codigo/boa.assinado", caso.boa == bom ? atual : caso.boa);
        const std::set<std::string> antes = p.naPastaDasBibliotecas();
        std::string chave = p.chaves.publicKey();
        if (!caso.comChave) {
            chave = atz::chavePublicaCompilada();
            if (!chave.empty()) continue;  // a build with a key has no such case
        }
        // The code in use is not the current file's, so the known-good file
        // is read too.
        atz::arrumarPastaCodigo(p.pasta(), kChave, ovira::test::sha256Hex(kMainVelha), chave);
        // The old main library is the telling one: a valid current file does not name it, so
        // removing by that file alone would delete it. One signed file that fails to verify is
        // enough to keep everything.
        EXPECT_EQ(p.naPastaDasBibliotecas(), antes) << caso.nome;
        // A current file that failed to verify must not be promoted to known-good either.
        if (caso.boa.empty()) EXPECT_FALSE(std::filesystem::exists(p.pasta() + "/boa.assinado")) << caso.nome;
    }
}

TEST(Codigo, StartUpWithoutAnySignedFileKeepsOnlyOtherFiles) {
    PastaDeCodigo p;
    p.porLib(kMainVelha);
    p.dir.write("codigo/arm64/x.txt", "fica");
    // With neither signed file present nothing names the library, so it goes. This differs from a
    // signed file that is there but cannot be verified, where the libraries stay.
    atz::arrumarPastaCodigo(p.pasta(), kChave, "", p.chaves.publicKey());
    EXPECT_EQ(p.naPastaDasBibliotecas(), std::set<std::string>{"x.txt"});
}

}  // namespace
