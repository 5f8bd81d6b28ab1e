// The executable swap, the executable step of a run, and runs killed at
// every dangerous point: the installation must still start and its state
// file still read.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "support/nginx_server.h"
#include "support/update_scenario.h"
#include "updater/markers.h"
#include "updater/updater.h"

namespace atz = ovira::client::atualizador;
using ovira::test::TestFile;
using ovira::test::UpdateScenario;

namespace {

// Checks that replacing an installed program, directly or as part of an update run, leaves a file
// that starts, even when the process dies midway. The two programs are shell scripts printing
// velho or novo, so running the file tells which one is in place. WithExecutable builds an
// installation around the old script and publishes the new one on the scenario's transport;
// executableEntry supplies the manifest text that offers it. The first tests work in a single
// process, while the Interruption tests fork a child, let it be killed, and then examine and
// repair the folder it left from the parent.
const std::string kOldGame = "#!/bin/sh\necho velho\n";
// The padding brings the script to 3023 bytes (10 + 10 + 2 + 3000 + 1), just over the 3000
// delivered bytes at which runUntilKilled stops a transfer. A shorter script would let the
// download finish and the child would not die there.
const std::string kNewGame = "#!/bin/sh\necho novo\n# " + std::string(3000, 'n') + "\n";

// Keeps the permission bits together with setuid, setgid and sticky, and drops the file type. A
// failed stat gives 0, which cannot pass for the 0750 the swap test expects.
mode_t modeOf(const std::filesystem::path& p) {
    struct stat st {};
    return ::stat(p.c_str(), &st) == 0 ? (st.st_mode & 07777) : 0;
}

// The program at that path, started: what it printed, or "" when it did not run.
std::string runProgram(const std::filesystem::path& p) {
    // The path is started directly, so a missing execute bit fails here just as missing or broken
    // contents do. A nonzero result discards whatever was printed, so partial output is not taken
    // for a working program.
    std::string output;
    return ovira::test::runCommand({p.string()}, &output) == 0 ? output : std::string();
}

// Builds a fragment, not a whole JSON value: the leading comma lets it follow other members of the
// manifest, and the final braces close the platform and executaveis but not the manifest. For
// kOldGame it gives ,"executaveis":{"linux-x64":{"tamanho":21,"sha256":"..."}}. An empty version
// leaves versao out altogether.
std::string executableEntry(const std::string& bytes, const std::string& version = "") {
    std::string s = ",\"executaveis\":{\"linux-x64\":{\"tamanho\":" + std::to_string(bytes.size()) +
                    ",\"sha256\":\"" + ovira::test::sha256Hex(bytes) + "\"";
    if (!version.empty()) s += ",\"versao\":\"" + version + "\"";
    return s + "}}";
}

// An installation whose executable lies in the installation folder.
struct WithExecutable {
    UpdateScenario c;
    std::filesystem::path game;
    WithExecutable() {
        game = c.folder.write("jogo", kOldGame);
        // runProgram needs the execute bit, so it is set here rather than left to however the file
        // was written.
        std::filesystem::permissions(game, std::filesystem::perms(0755));
        c.transport.publish(c.urlOf(kNewGame), kNewGame);
    }
    // The platform must equal the linux-x64 key written by executableEntry, or the run finds no
    // entry for this program. Each call starts from a fresh scenario config, so a test can alter
    // its copy without affecting later runs.
    atz::Config config() const {
        atz::Config config = c.config();
        config.plataforma = "linux-x64";
        config.executavel = game.string();
        return config;
    }
};

// Calls the swap without a run around it. The mode 0750 is set on the old program only, so finding
// it afterwards on the new contents shows that the swap carried it over from the replaced file.
TEST(Executable, SwapKeepsTheOldFileAsideAndTheModeOfTheProgram) {
    ovira::test::TempDir dir;
    const auto game = dir.write("jogo", kOldGame);
    std::filesystem::permissions(game, std::filesystem::perms(0750));
    const auto newFile = dir.write("jogo.novo", kNewGame);
    // A left-over from an earlier swap already occupies the aside name. The swap has to replace
    // it, since the file must hold kOldGame afterwards.
    dir.write("jogo.velho", "de uma troca antiga");
    std::string error;
    ASSERT_TRUE(atz::substituirExecutavel(game.string(), newFile.string(), &error)) << error;
    EXPECT_EQ(ovira::test::readFile(game), kNewGame);
    EXPECT_EQ(ovira::test::readFile(dir.path() / "jogo.velho"), kOldGame);
    EXPECT_FALSE(std::filesystem::exists(newFile));
    EXPECT_EQ(modeOf(game), 0750u);
    EXPECT_EQ(runProgram(game), "novo\n");

    atz::apagarExecutavelVelho(game.string());
    EXPECT_FALSE(std::filesystem::exists(dir.path() / "jogo.velho"));
    EXPECT_TRUE(std::filesystem::exists(game));
    // An empty path must be accepted quietly; the test passes this point simply by returning
    // without an exception or crash.
    atz::apagarExecutavelVelho("");
}

// Fails the swap from both sides: first the new file is absent, then the program itself. In the
// first case the old program must be at its own path with no aside copy left; in the second the
// new file must stay where it was.
TEST(Executable, SwapFailuresChangeNothing) {
    ovira::test::TempDir dir;
    const auto game = dir.write("jogo", kOldGame);
    std::string error;
    EXPECT_FALSE(atz::substituirExecutavel(game.string(), (dir.path() / "falta.novo").string(), &error));
    // rfind with position 0 can match only at the start, so a result of 0 means the message begins
    // with this text. The part after the colon is left unchecked.
    EXPECT_EQ(error.rfind("não pôs o novo executável: ", 0), 0u) << error;
    EXPECT_EQ(ovira::test::readFile(game), kOldGame);
    EXPECT_FALSE(std::filesystem::exists(dir.path() / "jogo.velho"));

    const auto newFile = dir.write("outro.novo", kNewGame);
    // The same error string still holds the first message, so the prefix check below also shows
    // that a failure overwrites the text instead of appending to it.
    EXPECT_FALSE(atz::substituirExecutavel((dir.path() / "falta").string(), newFile.string(), &error));
    EXPECT_EQ(error.rfind("não renomeou " + (dir.path() / "falta").string() + ": ", 0), 0u) << error;
    EXPECT_EQ(ovira::test::readFile(newFile), kNewGame);
}

// Follows the two starts an executable update takes. The first run swaps the program and stops
// before the content, leaving no state file; the second finds the program current and installs
// Data/a. The executable carries version 2.1 and the content 2.0 so that the status text shows
// which of them it names.
TEST(Executable, ARunReplacesTheExecutableBeforeTheContent) {
    WithExecutable e;
    e.c.publish({{"Data/a", "conteúdo"}}, "2.0", 1, executableEntry(kNewGame, "2.1"));
    atz::Atualizador at(e.c.transport, e.config());
    std::string textDuring;
    // Samples the status while the executable is being requested, because that text is gone once
    // executar returns. The callback is cleared afterwards so the second run does not call back
    // into this updater.
    e.c.transport.onRequest = [&](const std::string& url, uint64_t) {
        if (url == e.c.urlOf(kNewGame)) textDuring = at.estado().texto;
    };
    at.executar();
    e.c.transport.onRequest = nullptr;
    const atz::Situacao s = at.estado();
    EXPECT_EQ(textDuring, "Atualizando o jogo para a versão 2.1...");
    EXPECT_EQ(s.fase, atz::Fase::pronto);
    EXPECT_TRUE(s.executavelTrocado);
    EXPECT_EQ(s.texto, "Jogo atualizado: abrindo de novo...");
    EXPECT_EQ(s.detalhe, "");
    EXPECT_EQ(s.versao, "");
    // The last frame shows the whole executable as done, as the content's does.
    EXPECT_EQ(s.bytesTotal, kNewGame.size());
    EXPECT_EQ(s.bytesFeitos, s.bytesTotal);
    EXPECT_EQ(runProgram(e.game), "novo\n");
    EXPECT_EQ(ovira::test::readFile(e.c.path("jogo.velho")), kOldGame);
    EXPECT_FALSE(e.c.exists("Data/a"));  // the new program installs the content
    EXPECT_FALSE(e.c.exists(atz::kStateFile));

    // The new program's own run: the executable is current, the content comes.
    atz::apagarExecutavelVelho(e.game.string());
    // Empties the request log, otherwise the download of the first run would count against the
    // zero expected below.
    e.c.transport.forgetRequests();
    const atz::Situacao after = e.c.run(e.config());
    EXPECT_EQ(after.fase, atz::Fase::pronto);
    EXPECT_FALSE(after.executavelTrocado);
    EXPECT_EQ(e.c.transport.requestCount(e.c.urlOf(kNewGame)), 0);
    EXPECT_EQ(e.c.read("Data/a"), "conteúdo");
}

// Each case gives the executable step a reason to leave the program alone, and the old script must
// still run with no request for the new one. The last case differs in outcome: a newer format with
// nothing to swap ends in erro, since the program already is the published one and cannot read the
// content.
TEST(Executable, WhenTheExecutableStepDoesNothing) {
    struct Case {
        const char* name;
        std::string extra;
        bool managed;
        int format;
        atz::Fase phase;
    };
    const Case cases[] = {
        {"same executable published", executableEntry(kOldGame), true, 1, atz::Fase::pronto},
        {"other platforms only", ",\"executaveis\":{\"windows-x64\":{\"tamanho\":5,\"sha256\":\"" +
                                     ovira::test::sha256Hex(kNewGame) + "\"}}", true, 1, atz::Fase::pronto},
        {"executable not managed", executableEntry(kNewGame), false, 1, atz::Fase::pronto},
        {"newer format, same executable", executableEntry(kOldGame), true, 2, atz::Fase::erro},
    };
    for (const auto& k : cases) {
        WithExecutable e;
        e.c.publish({{"Data/a", "conteúdo"}}, "2.0", 1, k.extra, k.format);
        atz::Config config = e.config();
        // Clearing the platform alone turns the step off; the executable path stays set and the
        // manifest still offers a different program.
        if (!k.managed) config.plataforma.clear();
        const atz::Situacao s = e.c.run(config);
        EXPECT_EQ(s.fase, k.phase) << k.name;
        EXPECT_FALSE(s.executavelTrocado) << k.name;
        EXPECT_EQ(e.c.transport.requestCount(e.c.urlOf(kNewGame)), 0) << k.name;
        EXPECT_EQ(runProgram(e.game), "velho\n") << k.name;
        if (k.format == 2) {
            EXPECT_EQ(s.texto, "Esta versão do jogo é antiga demais para o conteúdo publicado: baixe o jogo de novo.");
        }
    }
}

TEST(Executable, ANewerFormatStillBringsANewExecutable) {
    WithExecutable e;
    // The body is written by hand with format 3 and no file list. The swap must work from the
    // executaveis entry alone, which lets an old program replace itself when it cannot read the
    // rest.
    e.c.publishText(e.c.keys.sign("{\"formato\":3,\"versao\":\"7\",\"serie\":1" + executableEntry(kNewGame) + "}"));
    const atz::Situacao s = e.c.run(e.config());
    EXPECT_EQ(s.fase, atz::Fase::pronto);
    EXPECT_TRUE(s.executavelTrocado);
    EXPECT_EQ(runProgram(e.game), "novo\n");
}

TEST(Executable, AFailedDownloadLeavesTheProgramAndGoesOnWithTheContent) {
    WithExecutable e;
    e.c.publish({{"Data/a", "conteúdo"}}, "2.0", 1, executableEntry(kNewGame));
    // The 404 hits only the executable's address, so the manifest and Data/a still arrive. The
    // failure must not end the run: the phase is pronto and the content is installed under the old
    // program.
    e.c.transport.fail(e.c.urlOf(kNewGame), {404});
    const atz::Situacao s = e.c.run(e.config());
    EXPECT_EQ(s.fase, atz::Fase::pronto);
    EXPECT_FALSE(s.executavelTrocado);
    EXPECT_EQ(runProgram(e.game), "velho\n");
    EXPECT_EQ(e.c.read("Data/a"), "conteúdo");
}

TEST(Executable, WithoutAKeyNoExecutableOrCodeIsInstalled) {
    WithExecutable e;
    // The test needs an empty compiled key, because that is the value it hands to the run below.
    if (!atz::compiledPublicKey().empty()) GTEST_SKIP() << "this build has a compiled key";
    const std::string main = "biblioteca principal";
    e.c.transport.publish(e.c.urlOf(main), main);
    const std::string codeSection = ",\"codigo\":{\"android-arm64\":{\"lancador\":0,\"libs\":{\"libmain.so\":{\"tamanho\":" +
                               std::to_string(main.size()) + ",\"sha256\":\"" + ovira::test::sha256Hex(main) + "\"}}}}";
    e.c.folder.write("Data/Enc1.dat", "chave");
    // Tries a properly signed manifest and one headed sem-assinatura. With no key to check
    // against, both must be refused alike. The temporary strings live as long as the loop, so the
    // reference is valid.
    for (const std::string& text :
         {e.c.keys.sign(ovira::test::manifestBody({}, "2", 1, executableEntry(kNewGame) + codeSection)),
          "sem-assinatura\n" + ovira::test::manifestBody({}, "2", 1, executableEntry(kNewGame) + codeSection)}) {
        e.c.publishText(text);
        atz::Config config = e.config();
        config.chavePublica = atz::compiledPublicKey();
        config.codigoChave = "android-arm64";
        config.pastaCodigo = e.c.path("codigo").string();
        e.c.transport.forgetRequests();
        const atz::Situacao s = e.c.run(config);
        EXPECT_EQ(s.fase, atz::Fase::offline);
        EXPECT_FALSE(s.executavelTrocado);
        // A single request leaves no room for a download after the manifest, so neither the
        // executable nor the library was fetched.
        EXPECT_EQ(e.c.transport.requests().size(), 1u);
        EXPECT_EQ(runProgram(e.game), "velho\n");
        EXPECT_FALSE(e.c.exists("codigo"));
    }
}

// ---- killed runs

const char* gStopPoint = nullptr;

// Runs at each marker the updater passes and acts only on the chosen one. With gStopPoint null, as
// in the parent and in the transfer case, it does nothing. SIGKILL cannot be caught, so no
// destructor or flush tidies up, as in a real abrupt end.
void stopAtPoint(const char* point) {
    if (gStopPoint && std::strcmp(point, gStopPoint) == 0) ::raise(SIGKILL);
}

// Runs the update in a child process that is killed at `point` (or, when
// `point` is null, during the first transfer of an object); true when the
// child really died of SIGKILL.
bool runUntilKilled(UpdateScenario& c, const atz::Config& config, const char* point) {
    // The child works on a copy of memory but on the same files. The marker, callback and piece
    // size it sets therefore do not reach the parent, which can reuse the scenario for the next
    // run, while everything written to disk remains to be inspected.
    const pid_t pid = ::fork();
    if (pid < 0) return false;
    if (pid == 0) {
        gStopPoint = point;
        atz::setMarker(stopAtPoint);
        if (!point) {
            // Small pieces make the callback fire partway through an object. For the 3023-byte
            // script the third piece reaches 3000, leaving 23 bytes undelivered; the manifest is
            // exempt so that the run gets as far as an object.
            c.transport.pieceSize = 1000;
            c.transport.onDelivered = [&](const std::string& url, uint64_t delivered) {
                if (url != c.manifestUrl() && delivered >= 3000) ::raise(SIGKILL);
            };
        }
        atz::Atualizador at(c.transport, config);
        at.wait = [](double) {};
        // Returning from here means the kill did not happen. The _exit below then reports an
        // ordinary exit code, which the parent turns into false, and skips the destructors that
        // would clean up the scenario the parent still uses.
        at.executar();
        ::_exit(3);
    }
    // Starting from 0 means a failed waitpid reads as a normal exit and so yields false.
    int status = 0;
    ::waitpid(pid, &status, 0);
    return WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL;
}

// Installs version 1, kills the update to version 2, then checks the folder twice: as the dead run
// left it, and after one more run. The changed objects have 9000 and 12000 bytes, so the transfer
// kill at 3000 falls inside one of them.
TEST(Interruption, AKillDuringAContentUpdateLeavesAWorkingInstallation) {
    const std::vector<TestFile> v1 = {{"Data/Enc1.dat", "chave"}, {"Data/a", ovira::test::testBytes(9000, 1)}};
    const std::vector<TestFile> v2 = {{"Data/Enc1.dat", "chave"}, {"Data/a", ovira::test::testBytes(9000, 2)},
                                      {"Data/b", ovira::test::testBytes(12000, 3)}};
    const char* points[] = {nullptr, atz::kMarkFileDownloaded, atz::kMarkStateWritten};
    for (const char* point : points) {
        const std::string name = point ? point : "during a transfer";
        WithExecutable e;
        e.c.publish(v1, "1", 1);
        ASSERT_EQ(e.c.run(e.config()).fase, atz::Fase::pronto);
        e.c.publish(v2, "2", 2);
        atz::Config config = e.config();
        // One worker keeps the transfers in sequence, so the kill does not depend on how several
        // would interleave.
        config.trabalhadores = 1;
        ASSERT_TRUE(runUntilKilled(e.c, config, point)) << name;

        EXPECT_EQ(runProgram(e.game), "velho\n") << name;
        atz::EstadoLocal state;
        ASSERT_TRUE(atz::lerEstadoLocal(e.c.path(atz::kStateFile).string(), state)) << name;
        // Every file is one version or the other, whole.
        const std::string a = e.c.read("Data/a");
        EXPECT_TRUE(a == v1[1].content || a == v2[1].content) << name;
        // Data/b is new in version 2, so it may be absent after the kill, but a partial file under
        // its final name is not allowed.
        if (e.c.exists("Data/b")) EXPECT_TRUE(e.c.read("Data/b") == v2[2].content) << name;

        const atz::Situacao s = e.c.run(e.config());
        EXPECT_EQ(s.fase, atz::Fase::pronto) << name << ": " << s.texto;
        for (const auto& file : v2) EXPECT_TRUE(e.c.read(file.path) == file.content) << name;
        EXPECT_EQ(e.c.state().versao, "2") << name;
        // The temporary state file of the killed run is gone with the next.
        const std::filesystem::path stateFile = e.c.path(atz::kStateFile);
        // Compares by prefix, so a temporary name with any suffix after .tmp is caught too.
        for (const auto& entry : std::filesystem::directory_iterator(stateFile.parent_path()))
            EXPECT_NE(entry.path().filename().string().rfind(stateFile.filename().string() + ".tmp", 0), 0u)
                << name << ": " << entry.path();
    }
}

// Kills the run during the download, after it, and at the swap marker. At all three the program's
// path must still start the old script, so the installation is not left without a program.
TEST(Interruption, AKillDuringTheSwapLeavesAProgramThatStarts) {
    // The cast gives the list one element type; a bare nullptr beside const char* values would
    // stop its type from being deduced.
    for (const char* point : {static_cast<const char*>(nullptr), atz::kMarkFileDownloaded, atz::kMarkExecutableSwap}) {
        const std::string name = point ? point : "during a transfer";
        WithExecutable e;
        e.c.publish({{"Data/a", "conteúdo"}}, "2.0", 1, executableEntry(kNewGame));
        ASSERT_TRUE(runUntilKilled(e.c, e.config(), point)) << name;
        EXPECT_EQ(runProgram(e.game), "velho\n") << name;

        // The next start clears the left-overs and swaps again.
        atz::apagarExecutavelVelho(e.game.string());
        const atz::Situacao s = e.c.run(e.config());
        EXPECT_TRUE(s.executavelTrocado) << name << ": " << s.texto;
        EXPECT_EQ(runProgram(e.game), "novo\n") << name;
        // The aside file was deleted before this run, so finding the old script there shows that
        // the second swap went through in full.
        EXPECT_EQ(ovira::test::readFile(e.c.path("jogo.velho")), kOldGame) << name;
    }
}

}  // namespace
