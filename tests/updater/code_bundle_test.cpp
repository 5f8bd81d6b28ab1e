// The code bundle and the app package in temporary folders, and the tidying
// of the code folder at start-up, with and without a key to verify by.
#include "updater/code_bundle.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "support/update_scenario.h"
#include "support/temp_dir.h"
#include "updater/updater.h"

namespace atz = ovira::client::atualizador;
using ovira::test::TestFile;
using ovira::test::UpdateScenario;

namespace {

// The old main library is never served by the transport. It matters by its hash, as the code in
// use, and as a file in the start-up tests.
const std::string kOldMain = "código principal velho";
const std::string kNewMain = ovira::test::testBytes(5000, 21);
const std::string kGl = ovira::test::testBytes(3000, 22);
const std::string kApk = ovira::test::testBytes(4000, 23);
// This key puts the libraries in the arm64 subfolder, a name CodeFolder below writes out by hand.
// Changing the key means changing those paths too.
const std::string kCodeKey = "android-arm64";

// Nothing is escaped, so the name must be one that can stand in JSON as it is.
std::string libraryEntry(const std::string& name, const std::string& bytes) {
    return "\"" + name + "\":{\"tamanho\":" + std::to_string(bytes.size()) + ",\"sha256\":\"" +
           ovira::test::sha256Hex(bytes) + "\"}";
}

// Begins with a comma and closes only the braces it opens, so it can be added behind the last
// field of a JSON object that is still open. The default launcher 3 is below the 5 of
// WithCodeBundle, so a bundle made without that argument can be used there.
std::string codeSection(const std::string& main, int launcher = 3, const std::string& key = kCodeKey) {
    return ",\"codigo\":{\"" + key + "\":{\"lancador\":" + std::to_string(launcher) +
           ",\"versao\":\"c2\",\"libs\":{" + libraryEntry("libmain.so", main) + "," + libraryEntry("libgl.so", kGl) + "}}}";
}

std::string appSection(int launcher = 3) {
    return ",\"aplicativo\":{\"loja\":{\"lancador\":" + std::to_string(launcher) + ",\"versao\":\"a9\",\"tamanho\":" +
           std::to_string(kApk.size()) + ",\"sha256\":\"" + ovira::test::sha256Hex(kApk) + "\"}}";
}

// A platform with a code folder, running the old main library.
struct WithCodeBundle {
    UpdateScenario c;
    const std::vector<TestFile> content = {{"Data/Enc1.dat", "chave"}};
    // Serves the new libraries and the app package, but no manifest: each test publishes its own,
    // and the bundle or package is fetched only if that manifest leads to it.
    WithCodeBundle() {
        c.transport.publish(c.urlOf(kNewMain), kNewMain);
        c.transport.publish(c.urlOf(kGl), kGl);
        c.transport.publish(c.urlOf(kApk), kApk);
    }
    // Launcher 5 is the number the cases turn on: a bundle asking for 3 or 5 can be swapped in,
    // one asking for 7 cannot. The code in use is the old main library, so a bundle with kNewMain
    // counts as new.
    atz::Config config() const {
        atz::Config config = c.config();
        config.codigoChave = kCodeKey;
        config.pastaCodigo = folder();
        config.lancador = 5;
        config.codigoAtual = ovira::test::sha256Hex(kOldMain);
        config.aplicativoChave = "loja";
        config.pastaAplicativo = (c.folder.path() / "apk").string();
        return config;
    }
    std::string folder() const { return (c.folder.path() / "codigo").string(); }
    std::string lib(const std::string& bytes) const {
        return atz::caminhoBiblioteca(folder(), kCodeKey, ovira::test::sha256Hex(bytes));
    }
    // Returns the signed text without publishing it, so a test can later compare it with the copy
    // kept in the code folder.
    std::string publishedText(const std::string& extra) const {
        return c.keys.sign(ovira::test::manifestBody(content, "2.0", 1, extra));
    }
};

// The android- prefix is dropped from the folder name, while a linux- key is kept whole. The file
// is named by its hash, so two versions of one library can lie side by side.
TEST(CodeBundle, LibraryPaths) {
    const std::string sha(64, 'b');
    EXPECT_EQ(atz::caminhoBiblioteca("/c", "android-arm64", sha), "/c/arm64/" + sha + ".so");
    EXPECT_EQ(atz::caminhoBiblioteca("/c", "linux-arm64", sha), "/c/linux-arm64/" + sha + ".so");
}

// A file matches when it is there with the size and the hash given; an
// empty file is a file like any other.
TEST(CodeBundle, FileMatchesBySizeAndHash) {
    // No file called ausente is written. Its case has size 0 and the hash of nothing, which would
    // match if a missing file were taken for an empty one. The "abd" case has the right size, so
    // only the hash can refuse it.
    ovira::test::TempDir folder;
    folder.write("vazio", "");
    folder.write("tres", "abc");
    struct Case {
        const char* name;
        uint64_t size;
        std::string sha;
        bool matches;
    } cases[] = {
        {"vazio", 0, ovira::test::sha256Hex(""), true},
        {"vazio", 1, ovira::test::sha256Hex(""), false},
        {"ausente", 0, ovira::test::sha256Hex(""), false},
        {"tres", 3, ovira::test::sha256Hex("abc"), true},
        {"tres", 2, ovira::test::sha256Hex("abc"), false},
        {"tres", 4, ovira::test::sha256Hex("abc"), false},
        {"tres", 3, ovira::test::sha256Hex("abd"), false},
    };
    for (const auto& k : cases) {
        EXPECT_EQ(atz::arquivoConfere((folder.path() / k.name).string(), k.size, k.sha), k.matches)
            << k.name << " " << k.size;
    }
}

TEST(CodeBundle, NewCodeIsDownloadedAndNamedForTheLauncher) {
    WithCodeBundle k;
    const std::string text = k.publishedText(codeSection(kNewMain));
    k.c.publishText(text);
    atz::Atualizador at(k.c.transport, k.config());
    std::string textDuring;
    // The text is replaced when the run ends, so it is sampled at each request other than the
    // manifest's, while the libraries are being fetched.
    k.c.transport.onRequest = [&](const std::string& url, uint64_t) {
        if (url != k.c.manifestUrl()) textDuring = at.estado().texto;
    };
    at.executar();
    const atz::Situacao s = at.estado();
    EXPECT_EQ(textDuring, "Atualizando o jogo para a versão c2...");
    EXPECT_EQ(s.fase, atz::Fase::pronto);
    EXPECT_TRUE(s.executavelTrocado);
    EXPECT_EQ(s.texto, "Jogo atualizado: reiniciando...");
    EXPECT_EQ(s.versao, "2.0");
    // The two libraries make 5000 + 3000 = 8000 bytes and two files. The content is not in these
    // totals, as the run stops for the restart before reaching it.
    EXPECT_EQ(s.bytesTotal, kNewMain.size() + kGl.size());
    EXPECT_EQ(s.bytesFeitos, s.bytesTotal);
    EXPECT_EQ(s.arquivosFeitos, 2u);
    EXPECT_TRUE(ovira::test::readFile(k.lib(kNewMain)) == kNewMain);
    EXPECT_TRUE(ovira::test::readFile(k.lib(kGl)) == kGl);
    // The signed manifest is kept byte for byte, because the start-up step checks its signature
    // again before going by it.
    EXPECT_EQ(ovira::test::readFile(k.folder() + "/atual.assinado"), text);
    EXPECT_FALSE(k.c.exists("Data/Enc1.dat"));  // the content waits for the restart

    // A bundle asking for exactly this launcher (5) is still swapped in place,
    // no app package asked for.
    WithCodeBundle same;
    same.c.publishText(same.publishedText(codeSection(kNewMain, 5) + appSection(5)));
    const atz::Situacao sameLauncher = same.c.run(same.config());
    EXPECT_EQ(sameLauncher.fase, atz::Fase::pronto) << sameLauncher.texto;
    EXPECT_TRUE(sameLauncher.executavelTrocado);
    EXPECT_TRUE(ovira::test::readFile(same.lib(kNewMain)) == kNewMain);
}

TEST(CodeBundle, WhatIsAlreadyThereIsNotFetched) {
    struct Case {
        const char* name;
        bool glInFolder;
        bool glInUse;
        size_t requests;  // besides the manifest
    };
    const Case cases[] = {
        {"library file already present", true, false, 1},
        {"library in use", false, true, 1},
        {"nothing to fetch", true, true, 0},
    };
    for (const auto& testCase : cases) {
        WithCodeBundle k;
        atz::Config config = k.config();
        std::string main = kNewMain;
        // The case without requests needs the new main library in the folder as well. The code in
        // use is still the old one, so the swap is due even though nothing is fetched.
        if (testCase.requests == 0) {
            std::filesystem::create_directories(std::filesystem::path(k.lib(kNewMain)).parent_path());
            std::filesystem::copy_file(k.c.folder.write("m", kNewMain), k.lib(kNewMain));
        }
        if (testCase.glInFolder) {
            std::filesystem::create_directories(std::filesystem::path(k.lib(kGl)).parent_path());
            std::filesystem::copy_file(k.c.folder.write("g", kGl), k.lib(kGl));
        }
        // Here libgl.so is not in the code folder at all. Its hash among the libraries in use is
        // enough to save the request.
        if (testCase.glInUse) config.bibliotecasAtuais["libgl.so"] = ovira::test::sha256Hex(kGl);
        k.c.publishText(k.publishedText(codeSection(main)));
        const atz::Situacao s = k.c.run(config);
        EXPECT_EQ(s.fase, atz::Fase::pronto) << testCase.name;
        EXPECT_TRUE(s.executavelTrocado) << testCase.name;
        EXPECT_EQ(k.c.transport.requests().size(), 1 + testCase.requests) << testCase.name;
        // The totals cover only what has to be fetched: 5000 bytes and one file for the main
        // library alone, or 0 and 0 when everything is there.
        EXPECT_EQ(s.bytesTotal, testCase.requests ? kNewMain.size() : 0u) << testCase.name;
        EXPECT_EQ(s.arquivosTotal, testCase.requests) << testCase.name;
        EXPECT_TRUE(std::filesystem::exists(k.folder() + "/atual.assinado")) << testCase.name;
    }
}

TEST(CodeBundle, CasesThatLeaveTheCodeAndGoOnWithTheContent) {
    const std::string newMainSha = ovira::test::sha256Hex(kNewMain);
    struct Case {
        const char* name;
        std::string extra;
        std::string badList;
        std::vector<int> glFailure;
        int launcher;
    };
    // In the last two cases the bundle asks for launcher 7 and the platform has 5. An app package
    // that brings only launcher 6 would still not run the bundle, so it is not offered either.
    const Case cases[] = {
        {"the published code is the one in use", codeSection(kOldMain), "", {}, 5},
        {"no bundle for this key", codeSection(kNewMain, 3, "android-x86"), "", {}, 5},
        {"the launcher marked it as not starting", codeSection(kNewMain),
         std::string(63, 'a') + "\n" + newMainSha + "\r  \n" + std::string(65, 'b') + "\n", {}, 5},
        {"a library does not come", codeSection(kNewMain), "", {404}, 5},
        {"launcher too old and no newer app", codeSection(kNewMain, 7), "", {}, 5},
        {"launcher too old and the app too", codeSection(kNewMain, 7) + appSection(6), "", {}, 5},
    };
    for (const auto& testCase : cases) {
        WithCodeBundle k;
        // The hash of the new main library is followed by a carriage return and two spaces,
        // between lines of 63 and 65 characters. It must still be recognised, or the marked code
        // would be swapped in again.
        if (!testCase.badList.empty()) k.c.folder.write("codigo/ruins.txt", testCase.badList);
        if (!testCase.glFailure.empty()) k.c.transport.fail(k.c.urlOf(kGl), testCase.glFailure);
        // Publishes the content along with the manifest, because these runs must go on past the
        // code and write Data/Enc1.dat.
        k.c.publish(k.content, "2.0", 1, testCase.extra);
        atz::Config config = k.config();
        config.lancador = testCase.launcher;
        const atz::Situacao s = k.c.run(config);
        EXPECT_EQ(s.fase, atz::Fase::pronto) << testCase.name << ": " << s.texto;
        EXPECT_FALSE(s.executavelTrocado) << testCase.name;
        EXPECT_EQ(k.c.read("Data/Enc1.dat"), "chave") << testCase.name;
        // With libgl.so refused, the bundle is incomplete even if its main library arrived. No
        // signed file may be left naming it as the current code.
        EXPECT_FALSE(std::filesystem::exists(k.folder() + "/atual.assinado")) << testCase.name;
    }
    EXPECT_EQ(atz::lerRuins("/nao/existe"), std::set<std::string>{});
}

// The bundle asks for launcher 7 and the package brings 7, so the package is fetched in place of
// the libraries: one file of 4000 bytes is all that is counted. The run ends in the aplicativo
// phase with the path to install, and the older package is removed from the folder.
TEST(CodeBundle, ANewerLauncherComesAsAnAppPackage) {
    WithCodeBundle k;
    k.c.folder.write("apk/antigo.apk", "pacote velho");
    k.c.publishText(k.publishedText(codeSection(kNewMain, 7) + appSection(7)));
    const atz::Situacao s = k.c.run(k.config());
    const std::string packagePath = k.config().pastaAplicativo + "/" + ovira::test::sha256Hex(kApk) + ".apk";
    EXPECT_EQ(s.fase, atz::Fase::aplicativo);
    EXPECT_EQ(s.pacoteParaInstalar, packagePath);
    EXPECT_EQ(s.texto, "Toque em Instalar na janela do sistema para continuar.");
    EXPECT_EQ(s.detalhe, "Esta versão do jogo pede o aplicativo novo (versão a9).");
    EXPECT_EQ(s.arquivosFeitos, 1u);
    EXPECT_EQ(s.bytesFeitos, kApk.size());
    EXPECT_TRUE(ovira::test::readFile(packagePath) == kApk);
    EXPECT_FALSE(k.c.exists("apk/antigo.apk"));

    // A package that does not come fails the run.
    WithCodeBundle failing;
    // A missing package ends the run in the erro phase, unlike a missing library, after which the
    // run goes on with the content.
    failing.c.transport.fail(failing.c.urlOf(kApk), {404});
    failing.c.publishText(failing.publishedText(codeSection(kNewMain, 7) + appSection(7)));
    const atz::Situacao e = failing.c.run(failing.config());
    EXPECT_EQ(e.fase, atz::Fase::erro);
    EXPECT_EQ(e.texto, "Não foi possível baixar o aplicativo novo (HTTP 404).");
}

// ---- the start-up step

struct CodeFolder {
    ovira::test::TempDir dir;
    // Each CodeFolder has its own keys, so a text signed in one does not verify with the public
    // key of another.
    ovira::test::SigningKeys signingKeys;
    std::string folder() const { return (dir.path() / "codigo").string(); }
    std::string lib(const std::string& bytes) const {
        return atz::caminhoBiblioteca(folder(), kCodeKey, ovira::test::sha256Hex(bytes));
    }
    void putLib(const std::string& bytes) const { dir.write("codigo/arm64/" + ovira::test::sha256Hex(bytes) + ".so", bytes); }
    std::string signedText(const std::string& main) const {
        return signingKeys.sign("{\"formato\":2,\"versao\":\"c\"" + codeSection(main) + "}");
    }
    // A set of bare names, because a directory is listed in no fixed order.
    std::set<std::string> libraryFolderFiles() const {
        std::set<std::string> r;
        for (const auto& e : std::filesystem::directory_iterator(dir.path() / "codigo/arm64")) {
            r.insert(e.path().filename().string());
        }
        return r;
    }
};

// The first call runs with the old main library in use, which the current file does not name. The
// files kept are therefore those of both signed files together: old main, new main and libgl.so. A
// file that is not a library stays whatever the signed files say.
TEST(CodeBundle, StartUpKeepsWhatEitherSignedFileNames) {
    CodeFolder p;
    const std::string stranger = ovira::test::testBytes(100, 31);
    for (const std::string& b : {kOldMain, kNewMain, kGl, stranger}) p.putLib(b);
    p.dir.write("codigo/arm64/leia-me.txt", "fica");
    p.dir.write("codigo/tentativa.txt", "1");
    const std::string current = p.signedText(kNewMain);
    p.dir.write("codigo/atual.assinado", current);
    p.dir.write("codigo/boa.assinado", p.signedText(kOldMain));

    // The new code has not started yet: both are kept, the stranger goes.
    atz::arrumarPastaCodigo(p.folder(), kCodeKey, ovira::test::sha256Hex(kOldMain), p.signingKeys.publicKey());
    EXPECT_FALSE(std::filesystem::exists(p.folder() + "/tentativa.txt"));
    const std::set<std::string> expected = {ovira::test::sha256Hex(kOldMain) + ".so",
                                            ovira::test::sha256Hex(kNewMain) + ".so",
                                            ovira::test::sha256Hex(kGl) + ".so", "leia-me.txt"};
    EXPECT_EQ(p.libraryFolderFiles(), expected);
    // Signing the same text again must give the same bytes for this comparison to hold.
    EXPECT_EQ(ovira::test::readFile(p.folder() + "/boa.assinado"), p.signedText(kOldMain));

    // Once the new code runs it becomes the known-good one, and the old goes.
    atz::arrumarPastaCodigo(p.folder(), kCodeKey, ovira::test::sha256Hex(kNewMain), p.signingKeys.publicKey());
    EXPECT_EQ(ovira::test::readFile(p.folder() + "/boa.assinado"), current);
    EXPECT_EQ(p.libraryFolderFiles(),
              (std::set<std::string>{ovira::test::sha256Hex(kNewMain) + ".so", ovira::test::sha256Hex(kGl) + ".so",
                                     "leia-me.txt"}));
}

// A signed file that fails its check says nothing reliable about which libraries are needed. The
// folder must then stay as it was, even for libraries that the unverified text does not name.
TEST(CodeBundle, StartUpRemovesNothingByAFileItCannotVerify) {
    struct Case {
        const char* name;
        bool withKey;
        std::string current;
        std::string goodFile;
    };
    CodeFolder model;
    const std::string good = model.signedText(kNewMain);
    std::string tampered = good;
    // Flipping one bit keeps the length and leaves the signature no longer matching the text.
    tampered[tampered.size() - 5] ^= 1;
    const Case cases[] = {
        {"no key compiled in", false, good, good},
        {"tampered current file", true, tampered, ""},
        {"tampered known-good file", true, good, tampered},
        {"unsigned current file", true, "sem-assinatura\n{\"formato\":2}", ""},
        {"signed by another key", true, ovira::test::SigningKeys().sign("{\"formato\":2" + codeSection(kNewMain) + "}"), ""},
    };
    for (const auto& testCase : cases) {
        CodeFolder p;
        for (const std::string& b : {kOldMain, kNewMain, kGl}) p.putLib(b);
        // The sample was signed with the model folder's keys, so a good text is signed again with
        // this folder's. Otherwise the cases meant to have a valid file would fail on the key.
        const std::string current = testCase.current == good ? p.signedText(kNewMain) : testCase.current;
        p.dir.write("codigo/atual.assinado", current);
        if (!testCase.goodFile.empty()) p.dir.write("codigo/boa.assinado", testCase.goodFile == good ? current : testCase.goodFile);
        const std::set<std::string> before = p.libraryFolderFiles();
        std::string key = p.signingKeys.publicKey();
        if (!testCase.withKey) {
            key = atz::compiledPublicKey();
            if (!key.empty()) continue;  // a build with a key has no such case
        }
        // The code in use is not the current file's, so the known-good file
        // is read too.
        atz::arrumarPastaCodigo(p.folder(), kCodeKey, ovira::test::sha256Hex(kOldMain), key);
        EXPECT_EQ(p.libraryFolderFiles(), before) << testCase.name;
        // A current file that could not be verified must not be promoted to the known-good one.
        if (testCase.goodFile.empty()) EXPECT_FALSE(std::filesystem::exists(p.folder() + "/boa.assinado")) << testCase.name;
    }
}

// Having no signed file differs from having one that fails its check: with nothing to name a
// library, they are all removed, and only files of other kinds stay.
TEST(CodeBundle, StartUpWithoutAnySignedFileKeepsOnlyOtherFiles) {
    CodeFolder p;
    p.putLib(kOldMain);
    p.dir.write("codigo/arm64/x.txt", "fica");
    atz::arrumarPastaCodigo(p.folder(), kCodeKey, "", p.signingKeys.publicKey());
    EXPECT_EQ(p.libraryFolderFiles(), std::set<std::string>{"x.txt"});
}

}  // namespace
