// The update run against a fake server: status and snapshot, the manifest's
// refusals and the offline fallback, series rollback, content installation
// and what a later run removes.
#include "updater/updater.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <atomic>
#include <filesystem>
#include <mutex>
#include <string>
#include <vector>

#include "support/update_scenario.h"

namespace atz = ovira::client::atualizador;
using ovira::test::TestFile;
using ovira::test::UpdateScenario;
using ovira::test::TempDir;

namespace {

// Drives whole update runs against a fake transport and checks the final status, the files on
// disk, the state record and the requests made. A typical test publishes files under a version and
// a series, runs the updater and inspects the outcome; hooks on the transport look at or cancel a
// run midway. Runs within one test share a folder and a transport, so their order matters: a
// queued failure answers one request for its URL and is then used up, and requests pile up until
// forgotten. This helper gives the usual set of files, already in the key order the record uses.
std::vector<TestFile> threeFiles() {
    return {{"Data/Enc1.dat", "chave", "", true},
            {"Data/Local/item.bmd", ovira::test::testBytes(70000, 1)},
            {"Data/World1/terreno.att", ovira::test::testBytes(300, 2)}};
}

TEST(Updater, OptionsAreTidiedByTheConstructor) {
    UpdateScenario c;
    atz::Config config = c.config();
    config.urlBase += "///";
    // Zero or fewer workers, or zero attempts, would leave a run unable to do anything, so the
    // constructor raises each of them to 1.
    config.trabalhadores = -5;
    config.tentativas = 0;
    atz::Atualizador at(c.transport, config);
    EXPECT_EQ(at.config().urlBase, UpdateScenario::kBase);
    EXPECT_EQ(at.config().trabalhadores, 1);
    EXPECT_EQ(at.config().tentativas, 1);
    config.trabalhadores = 0;
    EXPECT_EQ(atz::Atualizador(c.transport, config).config().trabalhadores, 1);

    // Before any run the status already reads as the manifest phase, but with an empty text.
    const atz::Situacao fresh = at.estado();
    EXPECT_EQ(fresh.fase, atz::Fase::manifesto);
    EXPECT_EQ(fresh.texto, "");
    // The pause between attempts is replaced by one that returns at once, so a failing run costs
    // the test no real time.
    at.wait = [](double) {};
    at.executar();
    ASSERT_FALSE(c.transport.requests().empty());
    // Nothing was published here, so the run has no content to install; only the address it asked
    // for matters. A single slash before the file name shows that the three appended ones were
    // trimmed.
    EXPECT_EQ(c.transport.requests()[0].url, "https://atualiza.teste/jogo/manifesto.assinado");
}

TEST(Updater, NumberTexts) {
    const std::pair<uint64_t, const char*> sizes[] = {
        {0, "0 B"},          {1023, "1023 B"},          {1024, "1 KB"},        {1048575, "1024 KB"},
        {1048576, "1,0 MB"}, {1073741823, "1024,0 MB"}, {1073741824, "1,00 GB"}, {UINT64_MAX, "17179869184,00 GB"},
    };
    // The unit is chosen from the exact byte count before rounding. 1048575 is one byte short of a
    // megabyte, so it stays in KB and rounds up to "1024 KB" instead of becoming "1,0 MB". The
    // largest value is 2^64 / 2^30 = 2^34 GB once rounded.
    for (const auto& [n, text] : sizes) EXPECT_EQ(atz::formatarTamanho(n), text) << n;
    const std::pair<uint64_t, const char*> counts[] = {
        {0, "0"}, {999, "999"}, {1000, "1.000"}, {1234567, "1.234.567"}, {100000, "100.000"}};
    for (const auto& [n, text] : counts) EXPECT_EQ(atz::contarComPontos(n), text) << n;
    // An empty base leaves the path relative, and a base that already ends in a slash or a
    // backslash gets no second separator.
    EXPECT_EQ(atz::juntarCaminho("", "a/b"), "a/b");
    EXPECT_EQ(atz::juntarCaminho("/j/", "a"), "/j/a");
    EXPECT_EQ(atz::juntarCaminho("c:\\j\\", "a"), "c:\\j\\a");
    EXPECT_EQ(atz::juntarCaminho("/j", "a"), "/j/a");
    // Plain addition would wrap here: 2^64 - 2 + 5 comes out as 3. The sum stops at the largest
    // value instead.
    EXPECT_EQ(atz::saturatingAdd(UINT64_MAX - 1, 5), UINT64_MAX);
    EXPECT_EQ(atz::saturatingAdd(2, 3), 5u);
}

TEST(Updater, FreshInstallThenASecondRunThatHashesNothing) {
    UpdateScenario c;
    const auto files = threeFiles();
    c.publish(files, "1.0", 3);
    atz::Situacao s = c.run();
    ASSERT_EQ(s.fase, atz::Fase::pronto) << s.texto;
    EXPECT_EQ(s.texto, "Conteúdo instalado.");
    EXPECT_EQ(s.detalhe, "versão 1.0");
    EXPECT_EQ(s.versao, "1.0");
    EXPECT_TRUE(s.essenciaisProntos);
    for (const auto& a : files) EXPECT_EQ(c.read(a.path), a.content) << a.path;
    EXPECT_FALSE(c.exists("Data/Local/item.bmd.parcial"));
    atz::EstadoLocal e = c.state();
    EXPECT_EQ(e.versao, "1.0");
    EXPECT_EQ(e.serie, 3);
    // In key order.
    EXPECT_EQ(c.pathsInState(),
              (std::vector<std::string>{"Data/Enc1.dat", "Data/Local/item.bmd", "Data/World1/terreno.att"}));
    // Index 1 names the same file in both lists because the helper's files are already in key
    // order; reordering them would break this pairing.
    EXPECT_EQ(e.arquivos[1].sha256, ovira::test::sha256Hex(files[1].content));
    EXPECT_EQ(e.arquivos[1].tamanho, 70000u);

    // A file changed behind the updater's back with its size and time kept is
    // taken as installed: the second run trusts the record and reads nothing.
    const auto item = c.path("Data/Local/item.bmd");
    // The times have to be read before the file is overwritten, since the write below replaces the
    // modification time that is put back afterwards.
    struct stat before {};
    ASSERT_EQ(::stat(item.c_str(), &before), 0);
    std::string tampered = files[1].content;
    // Flipping one bit changes the hash but not the length, so neither size nor time gives the
    // change away once the time is restored.
    tampered[5] ^= 1;
    c.folder.write("Data/Local/item.bmd", tampered);
    // The times are copied with their nanoseconds; restoring whole seconds only could leave a
    // difference that makes the updater look at the file again.
    const struct timespec times[2] = {before.st_atim, before.st_mtim};
    ASSERT_EQ(::utimensat(AT_FDCWD, item.c_str(), times, 0), 0);

    // Without this the count below would also include the requests of the first installation.
    c.transport.forgetRequests();
    s = c.run();
    ASSERT_EQ(s.fase, atz::Fase::pronto);
    EXPECT_EQ(s.texto, "O jogo já está atualizado.");
    EXPECT_EQ(c.transport.requests().size(), 1u);  // the manifest only
    // The altered bytes are still there, which shows that the file was neither hashed nor fetched
    // again.
    EXPECT_EQ(c.read("Data/Local/item.bmd"), tampered);
    EXPECT_TRUE(c.exists(atz::kStateFile));
}

// An installation whose data folder is spelt "data": what the manifest
// publishes under Data lands in that folder, the state file with it, and
// an offline run finds the installation there.
TEST(Updater, TheDataFolderAsTheDiskSpellsIt) {
    UpdateScenario c;
    const auto files = threeFiles();
    c.publish(files, "1.0", 3);
    atz::Config config = c.config();
    // Only the folder's name on disk changes; the manifest still publishes everything under
    // "Data".
    config.dataFolderName = "data";
    ASSERT_EQ(c.run(config).fase, atz::Fase::pronto);
    EXPECT_EQ(c.read("data/Local/item.bmd"), files[1].content);
    EXPECT_TRUE(c.exists("data/Local/atualizacao.dat"));
    // A stray "Data" folder beside "data" would mean that some path skipped the translation. This
    // check needs a file system that tells the two names apart.
    EXPECT_FALSE(std::filesystem::exists(c.path("Data")));
    atz::EstadoLocal e;
    ASSERT_TRUE(atz::lerEstadoLocal(c.path("data/Local/atualizacao.dat").string(), e));
    EXPECT_EQ(e.arquivos.size(), files.size());
    // Published paths keep their own spelling in the record.
    EXPECT_EQ(e.arquivos[0].caminho, "Data/Enc1.dat");

    // The server gone: the recorded installation is used.
    c.transport.fail(c.manifestUrl(), {404, 404});
    // Two 404 answers are queued because two runs follow, this one and the one after the record is
    // removed, and each uses up one of them.
    EXPECT_EQ(c.run(config).fase, atz::Fase::offline);
    // And a copied installation without a record, by its key file.
    std::filesystem::remove(c.path("data/Local/atualizacao.dat"));
    // With the record gone, the fallback rests on Enc1.dat, which must also be looked for under
    // "data" for this run to end offline.
    EXPECT_EQ(c.run(config).fase, atz::Fase::offline);
}

TEST(Updater, DataPathsTakeTheInstallationsSpelling) {
    struct Case {
        const char *path, *folder, *expected;
    } cases[] = {
        {"Data/Local/a.bmd", "data", "data/Local/a.bmd"},
        {"DATA/a", "Data", "Data/a"},
        {"data/a", "DaTa", "DaTa/a"},
        {"Data/a", "", "Data/a"},
        {"Datas/a", "data", "Datas/a"},
        {"Data", "data", "Data"},
        {"Outro/Data/a", "data", "Outro/Data/a"},
    };
    // Only a leading "Data" followed by a slash is replaced, whatever its case. "Datas/a" has a
    // longer first folder, a bare "Data" has no slash and "Outro/Data/a" has it further down, so
    // all three stay as they are; so does any path when the folder name is empty.
    for (const Case& c : cases) EXPECT_EQ(atz::inDataFolder(c.path, c.folder), c.expected) << c.path;
}

TEST(Updater, AChangedFileIsHashedAndFetchedAgain) {
    UpdateScenario c;
    const auto files = threeFiles();
    c.publish(files, "1.0", 3);
    ASSERT_EQ(c.run().fase, atz::Fase::pronto);
    std::string tampered = files[1].content;
    tampered[5] ^= 1;
    // Unlike the test that restores the old time, this write leaves a new one, so the record no
    // longer vouches for the file. It is hashed, found different and replaced.
    c.folder.write("Data/Local/item.bmd", tampered);  // same size, new time
    c.transport.forgetRequests();
    const atz::Situacao s = c.run();
    EXPECT_EQ(s.texto, "Conteúdo instalado.");
    // The count is for this file's object alone: one transfer repairs it.
    EXPECT_EQ(c.transport.requestCount(c.urlOf(files[1].content)), 1);
    EXPECT_EQ(c.read("Data/Local/item.bmd"), files[1].content);
}

TEST(Updater, SnapshotDuringTheDownload) {
    UpdateScenario c;
    const std::vector<TestFile> files = {{"Data/a", ovira::test::testBytes(524288, 1)},
                                            {"Data/b", ovira::test::testBytes(524288, 2)},
                                            {"Data/c", ovira::test::testBytes(524288, 3)}};
    c.publish(files, "2", 1);
    atz::Config config = c.config();
    // With a single worker the files are requested one after another, so each snapshot below falls
    // at a known point: before the first, the second and the third file.
    config.trabalhadores = 1;
    atz::Atualizador at(c.transport, config);
    std::atomic<double> relogio{100.0};
    // The updater reads its time from this function, so the download rate depends on the numbers
    // set here and not on the machine's speed.
    at.relogio = [&] { return relogio.load(); };
    std::vector<atz::Situacao> seen;
    c.transport.onRequest = [&](const std::string& url, uint64_t) {
        if (url == c.manifestUrl()) return;
        // The second file starts 2 s after the download did.
        if (!seen.empty()) relogio = 102.0;
        seen.push_back(at.estado());
    };
    at.executar();
    ASSERT_EQ(seen.size(), 3u);
    EXPECT_EQ(seen[0].fase, atz::Fase::baixando);
    EXPECT_EQ(seen[0].texto, "Baixando o conteúdo do jogo (versão 2)...");
    EXPECT_EQ(seen[0].detalhe, "0 B de 1,5 MB - 0 de 3 arquivos");
    // One file of 524288 bytes in 2 s is 262144 bytes per second, shown as 256 KB/s. The first
    // snapshot shows no rate, as no byte had arrived and no time had passed.
    EXPECT_EQ(seen[1].detalhe, "512 KB de 1,5 MB (256 KB/s) - 1 de 3 arquivos");
    EXPECT_EQ(seen[1].bytesFeitos, 524288u);
    EXPECT_EQ(at.estado().bytesFeitos, 1572864u);
}

TEST(Updater, UnusableManifestFallsBackToTheInstalledFiles) {
    struct Case {
        const char* name;
        bool intactState;     // a state file whose files are all there
        bool brokenState;    // a state file with a file of the wrong size
        // Null and "" are different cases: null creates no file, while "" creates an empty one,
        // which is enough for the fallback.
        const char* enc1;       // Data/Enc1.dat's bytes, null when absent
        atz::Fase phase;
    };
    const Case cases[] = {
        {"intact state", true, false, nullptr, atz::Fase::offline},
        {"no state, Enc1.dat", false, false, "chave", atz::Fase::offline},
        // A regular file is enough, whatever it holds.
        {"no state, empty Enc1.dat", false, false, "", atz::Fase::offline},
        {"no state, no Enc1.dat", false, false, nullptr, atz::Fase::erro},
        {"state with a wrong size, Enc1.dat", false, true, "chave", atz::Fase::erro},
    };
    for (const auto& k : cases) {
        UpdateScenario c;
        if (k.enc1) c.folder.write("Data/Enc1.dat", k.enc1);
        if (k.intactState || k.brokenState) {
            c.folder.write("Data/a", "12345");
            atz::EstadoLocal e;
            e.versao = "0.9";
            // The file holds 5 bytes, so a recorded size of 5 matches and 6 does not. The recorded
            // hash of 64 zeros does not stop the intact case from going offline, so this fallback
            // goes by presence and size.
            e.arquivos.push_back({"Data/a", k.intactState ? 5u : 6u, 0, std::string(64, '0')});
            ASSERT_TRUE(atz::gravarEstadoLocal(c.path(atz::kStateFile).string(), e));
        }
        // The single 404 ends the manifest request for good: the run goes to the installed files
        // without asking again.
        c.transport.fail(c.manifestUrl(), {404});
        const atz::Situacao s = c.run();
        EXPECT_EQ(s.fase, k.phase) << k.name;
        if (k.phase == atz::Fase::offline) {
            EXPECT_EQ(s.texto, "Sem conexão com o servidor de conteúdo: jogando com os arquivos já instalados.");
            EXPECT_EQ(s.detalhe, "manifesto: HTTP 404") << k.name;
            // The version shown comes from the record, so an installation recognised only by
            // Enc1.dat has none to show. In the last case Enc1.dat does not help: a record that
            // exists and does not fit its files decides the matter.
            EXPECT_EQ(s.versao, k.intactState ? "0.9" : "") << k.name;
        } else {
            EXPECT_EQ(s.texto, "Não foi possível baixar o conteúdo do jogo (manifesto: HTTP 404).") << k.name;
            EXPECT_EQ(s.detalhe, "") << k.name;
        }
    }
}

TEST(Updater, OfflineOnlyAfterARunThatEnded) {
    UpdateScenario c;
    const auto files = threeFiles();
    const auto serverGone = [&] {
        // The queued 404 is used up by the run on the next line, so runs started outside this
        // helper reach the manifest again.
        c.transport.fail(c.manifestUrl(), {404});
        return c.run();
    };
    // A first installation whose last file the server refuses: the files
    // fetched before are recorded for the next run, yet they are no game.
    c.publish(files, "1.0", 3);
    c.transport.fail(c.urlOf(files[2].content), {404});
    ASSERT_EQ(c.run().fase, atz::Fase::erro);
    // The record is written even though the run failed, so that the next one need not fetch the
    // same files again. That is why a record alone must not count as a whole installation.
    ASSERT_FALSE(c.pathsInState().empty());
    const atz::Situacao cutFirst = serverGone();
    EXPECT_EQ(cutFirst.fase, atz::Fase::erro);
    EXPECT_EQ(cutFirst.texto, "Não foi possível baixar o conteúdo do jogo (manifesto: HTTP 404).");

    ASSERT_EQ(c.run().fase, atz::Fase::pronto);
    const atz::Situacao whole = serverGone();
    EXPECT_EQ(whole.fase, atz::Fase::offline);
    EXPECT_EQ(whole.versao, "1.0");

    // An update that stops before any file changed leaves the old whole.
    std::vector<TestFile> newer = files;
    // Both replacements keep the old sizes, 70000 and 300 bytes, so a check by size cannot tell an
    // old file from a new one.
    newer[1].content = ovira::test::testBytes(70000, 7);
    newer[2].content = ovira::test::testBytes(300, 8);
    c.publish(newer, "2.0", 4);
    atz::Config oneAtATime = c.config();
    // One worker takes the files in order. With more, the third file could be in place before the
    // second is refused, and the folder would no longer be untouched.
    oneAtATime.trabalhadores = 1;
    c.transport.fail(c.urlOf(newer[1].content), {404});
    ASSERT_EQ(c.run(oneAtATime).fase, atz::Fase::erro);
    ASSERT_EQ(c.read("Data/Local/item.bmd"), files[1].content);
    const atz::Situacao untouched = serverGone();
    // The failed run changed no file, so version 1.0 is still whole and may be played offline.
    EXPECT_EQ(untouched.fase, atz::Fase::offline);
    EXPECT_EQ(untouched.versao, "1.0");

    // One that stops half-way leaves old files beside new ones.
    c.transport.fail(c.urlOf(newer[2].content), {404});
    ASSERT_EQ(c.run(oneAtATime).fase, atz::Fase::erro);
    ASSERT_EQ(c.read("Data/Local/item.bmd"), newer[1].content);
    // Item.bmd is from 2.0 and terreno.att from 1.0, yet every size fits. The error shows that the
    // record also keeps the fact that an update stopped with files already replaced.
    EXPECT_EQ(serverGone().fase, atz::Fase::erro);
}

// A game folder copied from another machine, which no run ever recorded:
// the check confirms the files it has, and a run that then stops before it
// put any file in place (a refused transfer, an Esc) leaves the folder
// starting without the server exactly as it did before that run.
TEST(Updater, ARunThatPutNoFileInPlaceLeavesACopiedFolderAsItWas) {
    const auto files = threeFiles();
    struct Case {
        const char* name;
        bool keyFile;  // the copy holds Data/Enc1.dat
        bool cancel;   // Esc at the first transfer; else the server refuses it
        atz::Fase withoutServer;
    };
    const Case cases[] = {
        {"refused transfer", true, false, atz::Fase::offline},
        {"cancelled transfer", true, true, atz::Fase::offline},
        // Without its key file the copy was no game before the run either.
        {"refused transfer, no key file", false, false, atz::Fase::erro},
    };
    for (const Case& k : cases) {
        UpdateScenario c;
        c.publish(files, "1.0", 3);
        if (k.keyFile) c.folder.write(files[0].path, files[0].content);
        c.folder.write(files[1].path, files[1].content);
        // With the key file present only the third file is missing, so its object is the first
        // transfer. Without it the first transfer is Enc1.dat, which is marked essential and goes
        // ahead of the rest.
        const std::string firstTransfer = c.urlOf(files[k.keyFile ? 2 : 0].content);
        atz::Atualizador at(c.transport, c.config());
        at.wait = [](double) {};
        if (k.cancel) {
            c.transport.onRequest = [&](const std::string& url, uint64_t) {
                // The flag is set while the object is being requested, after the check has
                // confirmed the copied files and before any new one is in place.
                if (url == firstTransfer) at.cancelar.store(true);
            };
        } else {
            c.transport.fail(firstTransfer, {404});
        }
        at.executar();
        ASSERT_EQ(at.estado().fase, atz::Fase::erro) << k.name;
        EXPECT_EQ(c.read(files[1].path), files[1].content) << k.name;
        // Confirming files is not enough to write a record. One left here would describe an
        // unfinished installation, and the next run without the server could no longer fall back
        // on the key file.
        EXPECT_FALSE(c.exists(atz::kStateFile)) << k.name;

        c.transport.onRequest = nullptr;
        c.transport.fail(c.manifestUrl(), {404});
        const atz::Situacao s = c.run();
        // This run has no record to go by, so Enc1.dat alone decides between offline and error.
        EXPECT_EQ(s.fase, k.withoutServer) << k.name << ": " << s.texto;
    }
}

TEST(Updater, ACancelDuringATransferIsNoFailureOfItsFile) {
    UpdateScenario c;
    c.publish({{"Data/a", ovira::test::testBytes(200000, 4)}}, "1", 1);
    // Small pieces make the cancel land inside the transfer: it comes at 16384 bytes, after the
    // second piece, with most of the 200000 still to arrive.
    c.transport.pieceSize = 8192;
    atz::Atualizador at(c.transport, c.config());
    at.wait = [](double) {};
    c.transport.onDelivered = [&](const std::string&, uint64_t delivered) {
        if (delivered >= 16384) at.cancelar.store(true);
    };
    at.executar();
    EXPECT_EQ(at.estado().fase, atz::Fase::erro);
    // A file that fails is reported by its path and reason, as in "Falha ao baixar Data/a: HTTP
    // 404". A cancel names no file.
    EXPECT_EQ(at.estado().texto, "Download interrompido.");
}

TEST(Updater, TheRateCountsOnlyBytesMovedInThisRun) {
    UpdateScenario c;
    const std::string object = ovira::test::testBytes(1048576, 5);
    c.publish({{"Data/a", object}}, "1", 1);
    // Three quarters came in an earlier run; the last quarter takes 2 s.
    c.folder.write("Data/a.parcial", object.substr(0, 786432));
    atz::Config config = c.config();
    config.trabalhadores = 1;
    atz::Atualizador at(c.transport, config);
    std::atomic<double> relogio{100.0};
    at.relogio = [&] { return relogio.load(); };
    std::string seen;
    c.transport.onRequest = [&](const std::string& url, uint64_t) {
        // The clock moves when the object is requested, before its bytes arrive, so the whole
        // remaining quarter counts as having taken 2 s.
        if (url != c.manifestUrl()) relogio = 102.0;
    };
    c.transport.onDelivered = [&](const std::string& url, uint64_t delivered) {
        // The delivered count covers this transfer only: 1048576 - 786432 = 262144 bytes, so the
        // snapshot is taken as the last of them arrives.
        if (url != c.manifestUrl() && delivered == 262144) seen = at.estado().detalhe;
    };
    at.executar();
    // 262144 bytes in 2 s give 128 KB/s; counting the resumed part as well would show 512 KB/s.
    // All bytes are there, but the file is not yet counted as finished.
    EXPECT_EQ(seen, "1,0 MB de 1,0 MB (128 KB/s) - 0 de 1 arquivos");
    EXPECT_EQ(at.estado().fase, atz::Fase::pronto);
}

TEST(Updater, ManifestRefusals) {
    const std::vector<TestFile> files = {{"Data/a", "novo"}};
    struct Case {
        const char* name;
        std::function<void(UpdateScenario&)> prepare;
        std::string detail;
    };
    const Case cases[] = {
        {"no answer", [](UpdateScenario& c) { c.transport.fail(c.manifestUrl(), {0}); }, "manifesto: falha simulada"},
        {"HTTP 500", [](UpdateScenario& c) { c.transport.fail(c.manifestUrl(), {500}); }, "manifesto: HTTP 500"},
        {"unreadable", [](UpdateScenario& c) { c.publishText("lixo"); }, "manifesto ilegível"},
        {"unsigned", [&](UpdateScenario& c) { c.publishText("sem-assinatura\n" + ovira::test::manifestBody(files, "2", 1)); },
         atz::kInvalidSignature},
        {"signed by someone else", [&](UpdateScenario& c) {
             // A fresh key pair signs the body correctly, but it is not the pair whose public key
             // the client holds.
             c.publishText(ovira::test::SigningKeys().sign(ovira::test::manifestBody(files, "2", 1)));
         }, atz::kInvalidSignature},
        {"bad body", [](UpdateScenario& c) { c.publishText(c.keys.sign("{\"formato\":1}")); },
         "manifesto: sem a lista \"arquivos\""},
        {"series beyond 2^53", [&](UpdateScenario& c) {
             // The number is valid JSON, but above 2^53 a double can no longer hold every whole
             // number, so series could not be compared reliably.
             c.publishText(c.keys.sign("{\"formato\":1,\"serie\":1e300,\"arquivos\":[]}"));
         }, "manifesto: \"serie\" inválida"},
        {"body past 64 MiB", [](UpdateScenario& c) { c.transport.publishGenerated(c.manifestUrl(), atz::kManifestSizeLimit + 1); },
         "manifesto: maior que o limite de 64 MiB"},
        {"declared past 64 MiB", [&](UpdateScenario& c) {
             c.publish(files, "2", 1);
             // The published body is small and valid; the declared size alone is enough for a
             // refusal.
             c.transport.declareSize(c.manifestUrl(), atz::kManifestSizeLimit + 1);
         }, "manifesto: maior que o limite de 64 MiB"},
        {"body cut short", [&](UpdateScenario& c) {
             c.publish(files, "2", 1);
             c.transport.cutBodies(c.manifestUrl(), 40);
         }, std::string("manifesto: ") + ovira::test::FakeTransport::kCutError},
    };
    for (const auto& k : cases) {
        UpdateScenario c;
        // Enc1.dat gives every case something to fall back on, so each refusal ends offline and
        // its reason can be read from the detail.
        c.folder.write("Data/Enc1.dat", "chave");
        c.folder.write("Data/a", "velho");
        k.prepare(c);
        const atz::Situacao s = c.run();
        EXPECT_EQ(s.fase, atz::Fase::offline) << k.name;
        EXPECT_EQ(s.detalhe, k.detail) << k.name;
        EXPECT_EQ(c.read("Data/a"), "velho") << k.name;
        // One request means that the manifest was not asked for again and that nothing listed in a
        // refused one was fetched.
        EXPECT_EQ(c.transport.requests().size(), 1u) << k.name;
    }
}

TEST(Updater, WithoutAPublicKeyNothingIsInstalled) {
    UpdateScenario c;
    c.folder.write("Data/Enc1.dat", "chave");
    c.folder.write("Data/a", "velho");
    const std::vector<TestFile> files = {{"Data/a", "novo"}};
    // Without a key a signature cannot be checked, so the signed manifest is refused just like the
    // unsigned one, and for the same stated reason.
    for (const bool isSigned : {true, false}) {
        if (isSigned) {
            c.publish(files, "2", 1);
        } else {
            c.publishText("sem-assinatura\n" + ovira::test::manifestBody(files, "2", 1));
        }
        atz::Config config = c.config();
        config.chavePublica = atz::compiledPublicKey();
        // A build that carries a key would refuse or accept for other reasons, so the test does
        // not apply to it.
        if (!config.chavePublica.empty()) GTEST_SKIP() << "this build has a compiled key";
        c.transport.forgetRequests();
        const atz::Situacao s = c.run(config);
        EXPECT_EQ(s.fase, atz::Fase::offline);
        EXPECT_EQ(s.detalhe, atz::kNoPublicKey);
        EXPECT_EQ(c.read("Data/a"), "velho");
        EXPECT_EQ(c.transport.requests().size(), 1u);
    }
}

TEST(Updater, OlderSeriesIsRefusedAndTheSameSeriesResumes) {
    UpdateScenario c;
    const std::vector<TestFile> v1 = {{"Data/Enc1.dat", "chave"}, {"Data/a", "primeiro"}};
    c.publish(v1, "1", 5);
    // The signed text is kept so that exactly this publication can be served again once series 6
    // is installed.
    const std::string oldText = c.keys.sign(ovira::test::manifestBody(v1, "1", 5));
    ASSERT_EQ(c.run().fase, atz::Fase::pronto);

    const std::vector<TestFile> v2 = {{"Data/Enc1.dat", "chave"}, {"Data/a", "segundo"}};
    c.publish(v2, "2", 6);
    ASSERT_EQ(c.run().fase, atz::Fase::pronto);
    ASSERT_EQ(c.read("Data/a"), "segundo");

    // The old publication, replayed with its valid signature.
    c.publishText(oldText);
    c.transport.forgetRequests();
    atz::Situacao s = c.run();
    EXPECT_EQ(s.fase, atz::Fase::offline);
    EXPECT_EQ(s.detalhe, "o manifesto publicado é mais velho que o instalado");
    // The version reported is the installed one, not that of the refused manifest.
    EXPECT_EQ(s.versao, "2");
    EXPECT_EQ(c.read("Data/a"), "segundo");
    EXPECT_EQ(c.transport.requests().size(), 1u);
    EXPECT_EQ(c.state().serie, 6);

    // The same series again is used (an interrupted run resumes).
    const std::vector<TestFile> v2b = {{"Data/Enc1.dat", "chave"}, {"Data/a", "segundo, de novo"}};
    // The content differs while the series stays at 6. Only a lower series is refused, so an equal
    // one installs normally.
    c.publish(v2b, "2b", 6);
    s = c.run();
    EXPECT_EQ(s.fase, atz::Fase::pronto);
    EXPECT_EQ(c.read("Data/a"), "segundo, de novo");
}

TEST(Updater, NewerFormatIsTooOldForThisClient) {
    UpdateScenario c;
    // The body has no "arquivos" list, yet the error is about the client's age: the format number
    // is checked first. The same gap under format 1 is reported as a missing list.
    c.publishText(c.keys.sign("{\"formato\":2,\"versao\":\"9\",\"serie\":1}"));
    const atz::Situacao s = c.run();
    EXPECT_EQ(s.fase, atz::Fase::erro);
    EXPECT_EQ(s.texto, "Esta versão do jogo é antiga demais para o conteúdo publicado: baixe o jogo de novo.");
}

TEST(Updater, GroupsEssentialsAndWhatALaterPublicationDrops) {
    UpdateScenario c;
    // Enc1.dat is listed last on purpose, so that finding it first among the transfers can only
    // come from its essential mark.
    const std::vector<TestFile> v1 = {{"Data/comum", "c"},
                                      {"Data/HD/t.png", "hd", "hd"},
                                      {"Data/velho", "v"},
                                      {"Data/Enc1.dat", "e", "", true}};
    c.publish(v1, "1", 1);
    atz::Config config = c.config();
    std::vector<std::string> order;
    std::mutex orderMutex;  // the download threads ask at the same time
    c.transport.onRequest = [&](const std::string& url, uint64_t) {
        std::lock_guard<std::mutex> lock(orderMutex);
        order.push_back(url);
    };
    ASSERT_EQ(c.run(config).fase, atz::Fase::pronto);
    c.transport.onRequest = nullptr;
    EXPECT_FALSE(c.exists("Data/HD/t.png"));  // a group this client did not ask for
    // The manifest and three objects; the "hd" file is not even requested.
    ASSERT_EQ(order.size(), 4u);
    // Only the essential file's place is checked, because the others may be requested by several
    // threads in any order.
    EXPECT_EQ(order[1], c.urlOf("e"));  // the essential file first

    config.grupos = {"hd"};
    ASSERT_EQ(c.run(config).fase, atz::Fase::pronto);
    EXPECT_EQ(c.read("Data/HD/t.png"), "hd");

    // The next publication drops "Data/velho"; a client without the group
    // keeps the group's file while it is listed.
    const std::vector<TestFile> v2 = {{"Data/comum", "c"}, {"Data/HD/t.png", "hd", "hd"}, {"Data/Enc1.dat", "e", "", true}};
    c.publish(v2, "2", 2);
    // This run uses the scenario's plain configuration, without the "hd" group. A file stays as
    // long as the manifest lists it, whether or not its group was asked for.
    ASSERT_EQ(c.run().fase, atz::Fase::pronto);
    EXPECT_FALSE(c.exists("Data/velho"));
    EXPECT_TRUE(c.exists("Data/HD/t.png"));
    // The order is by byte value, so capitals come before small letters and "Data/HD" stands
    // before "Data/comum".
    EXPECT_EQ(c.pathsInState(), (std::vector<std::string>{"Data/Enc1.dat", "Data/HD/t.png", "Data/comum"}));
}

TEST(Updater, StatePathsOutsideTheFolderAreNeverFollowed) {
    UpdateScenario c;
    // The installation sits in a sub-folder, with a victim beside it.
    const std::filesystem::path gameFolder = c.folder.path() / "jogo";
    c.folder.write("vitima", "não apague");
    c.folder.write("jogo/Data/a", "aaaaa");
    atz::EstadoLocal e;
    e.versao = "1";
    // The victim's text takes 11 bytes in UTF-8, since "ã" takes two, while the record says 10. If
    // this entry were followed, the size would not fit and the run below would end in an error
    // instead of offline.
    e.arquivos.push_back({"../vitima", 10, 0, std::string(64, '0')});
    e.arquivos.push_back({"Data/a", 5, 0, std::string(64, '0')});
    // This path starts inside "Data" and climbs out afterwards, so looking only at how a path
    // begins would not catch it.
    e.arquivos.push_back({"Data/../../vitima", 10, 0, std::string(64, '0')});
    ASSERT_TRUE(atz::gravarEstadoLocal((gameFolder / atz::kStateFile).string(), e));

    // Offline: only Data/a is looked at, and it is whole.
    atz::Config config = c.config();
    config.pastaInstalacao = gameFolder.string();
    c.transport.fail(c.manifestUrl(), {0});
    atz::Situacao s = c.run(config);
    EXPECT_EQ(s.fase, atz::Fase::offline);

    // A publication that lists none of them: Data/a goes, nothing outside.
    c.publish({{"Data/b", "b"}}, "2", 1);
    s = c.run(config);
    ASSERT_EQ(s.fase, atz::Fase::pronto) << s.texto;
    EXPECT_FALSE(std::filesystem::exists(gameFolder / "Data/a"));
    EXPECT_EQ(ovira::test::readFile(c.folder.path() / "vitima"), "não apague");
    atz::EstadoLocal after;
    ASSERT_TRUE(atz::lerEstadoLocal((gameFolder / atz::kStateFile).string(), after));
    // The new record holds just what the manifest lists; the outside paths are dropped from it and
    // not carried along.
    ASSERT_EQ(after.arquivos.size(), 1u);
    EXPECT_EQ(after.arquivos[0].caminho, "Data/b");
}

TEST(Updater, APathThatOnlyChangesCaseKeepsTheInstalledFile) {
    // Where names ignore case both spellings name one file: a hard link
    // stands in for that here.
    for (const bool sameFile : {false, true}) {
        UpdateScenario c;
        c.publish({{"Data/Item.bmd", "conteúdo"}, {"Data/Enc1.dat", "e"}}, "1", 1);
        ASSERT_EQ(c.run().fase, atz::Fase::pronto);
        // The link is made after the first run, so the record knows only the old spelling while
        // both names lead to the same file.
        if (sameFile) std::filesystem::create_hard_link(c.path("Data/Item.bmd"), c.path("Data/item.bmd"));
        c.publish({{"Data/item.bmd", "conteúdo"}, {"Data/Enc1.dat", "e"}}, "2", 2);
        c.transport.forgetRequests();
        ASSERT_EQ(c.run().fase, atz::Fase::pronto);
        EXPECT_EQ(c.read("Data/item.bmd"), "conteúdo") << sameFile;
        // A file of its own under the old spelling is stale and goes; another
        // name of the installed file stays.
        EXPECT_EQ(c.exists("Data/Item.bmd"), sameFile);
        // With the link in place the new name already has the right content and only the manifest
        // is requested. Without it the object is fetched as well, which makes two requests.
        EXPECT_EQ(c.transport.requests().size(), sameFile ? 1u : 2u);
        EXPECT_EQ(c.pathsInState(), (std::vector<std::string>{"Data/Enc1.dat", "Data/item.bmd"}));
    }
}

TEST(Updater, DeclaredSizesSaturate) {
    // Two files whose declared sizes add up past 2^64: the total shows the
    // largest value instead of a small wrapped one, and the run fails cleanly.
    UpdateScenario c;
    // The hash is well formed, so the manifest is accepted, but no object was published for it and
    // the server answers 404.
    const std::string sha = std::string(64, 'a');
    const std::string body = "{\"formato\":1,\"versao\":\"x\",\"serie\":1,\"arquivos\":["
                              "{\"caminho\":\"Data/a\",\"tamanho\":1.8e19,\"sha256\":\"" + sha + "\"},"
                              "{\"caminho\":\"Data/b\",\"tamanho\":1.8e19,\"sha256\":\"" + sha + "\"}]}";
    c.publishText(c.keys.sign(body));
    atz::Config config = c.config();
    // A single worker makes Data/a the first file to fail, so the error text is the same on every
    // run.
    config.trabalhadores = 1;
    atz::Atualizador at(c.transport, config);
    at.wait = [](double) {};
    atz::Situacao during;
    c.transport.onRequest = [&](const std::string& url, uint64_t) {
        if (url != c.manifestUrl()) during = at.estado();
    };
    at.executar();
    // Each size fits below 2^64, about 1.845e19, but the sum of 3.6e19 does not. The total is read
    // during the transfer, before the run fails.
    EXPECT_EQ(during.bytesTotal, UINT64_MAX);
    const atz::Situacao s = at.estado();
    EXPECT_EQ(s.fase, atz::Fase::erro);
    EXPECT_EQ(s.texto, "Falha ao baixar Data/a: HTTP 404");
}

}  // namespace
