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

#include "support/update_scenario.h"
#include "support/nginx_server.h"
#include "updater/atualizador.h"
#include "updater/marcos.h"

namespace atz = ovira::client::atualizador;
using ovira::test::TestFile;
using ovira::test::UpdateScenario;

namespace {

// Exercises the replacement of a game's executable, alone, inside an update run, and across a
// SIGKILL. Shell scripts serve as the programs, and what they print shows which one occupies the
// path. ComExecutavel prepares the folder, the transport and a matching config, and a test then
// publishes a manifest with entradaExecutavel's text and runs the updater against it. For the kill
// tests rodarAteMorrer runs the updater in a forked child, so the parent survives to inspect the
// same files and run the update again.
const std::string kJogoVelho = "#!/bin/sh\necho velho\n";
// The filler line makes this 3023 bytes long, more than the 3000 after which rodarAteMorrer kills
// a transfer. Keep it above that figure, or the case that dies mid-download ends normally instead.
const std::string kJogoNovo = "#!/bin/sh\necho novo\n# " + std::string(3000, 'n') + "\n";

// The mask strips the file type, leaving a value that can be compared with an octal mode such as
// 0750. When stat fails the result is 0, which makes such a comparison fail.
mode_t modo(const std::filesystem::path& p) {
    struct stat st {};
    return ::stat(p.c_str(), &st) == 0 ? (st.st_mode & 07777) : 0;
}

// The program at that path, started: what it printed, or "" when it did not run.
std::string executar(const std::filesystem::path& p) {
    // Output counts only when the command returns 0. Since the file itself is the command, the
    // check covers its mode and its first line as well as its contents.
    std::string saida;
    return ovira::test::runCommand({p.string()}, &saida) == 0 ? saida : std::string();
}

// Returns text to be appended inside a manifest object after at least one member, hence the comma
// in front. Size and digest are computed from the given bytes, so the entry agrees with what is
// published under them: kJogoNovo yields a tamanho of 3023. The versao member appears only when a
// version is passed.
std::string entradaExecutavel(const std::string& bytes, const std::string& versao = "") {
    std::string s = ",\"executaveis\":{\"linux-x64\":{\"tamanho\":" + std::to_string(bytes.size()) +
                    ",\"sha256\":\"" + ovira::test::sha256Hex(bytes) + "\"";
    if (!versao.empty()) s += ",\"versao\":\"" + versao + "\"";
    return s + "}}";
}

// An installation whose executable lies in the installation folder.
struct ComExecutavel {
    UpdateScenario c;
    std::filesystem::path jogo;
    ComExecutavel() {
        jogo = c.folder.write("jogo", kJogoVelho);
        // Without the execute bit the checks that start the program would fail before any update
        // had touched it.
        std::filesystem::permissions(jogo, std::filesystem::perms(0755));
        // The new script is available from the start, but a run learns of it only when the test's
        // manifest names it.
        c.transport.publish(c.urlOf(kJogoNovo), kJogoNovo);
    }
    // Adds to the scenario's config the two values the executable step works with: the platform
    // key, which has to match the one in entradaExecutavel, and the path of the file to replace.
    atz::Config config() const {
        atz::Config config = c.config();
        config.plataforma = "linux-x64";
        config.executavel = jogo.string();
        return config;
    }
};

// Covers what a successful swap leaves behind: new contents at the program's path, old contents
// under jogo.velho, and the source file gone. The new file is given no mode here, so the 0750 seen
// at the end has to come from the old program.
TEST(Executavel, SwapKeepsTheOldFileAsideAndTheModeOfTheProgram) {
    ovira::test::TempDir dir;
    const auto jogo = dir.write("jogo", kJogoVelho);
    std::filesystem::permissions(jogo, std::filesystem::perms(0750));
    const auto novo = dir.write("jogo.novo", kJogoNovo);
    // Occupies the aside name beforehand, to show that an old left-over does not block the swap
    // and is overwritten by the program just replaced.
    dir.write("jogo.velho", "de uma troca antiga");
    std::string erro;
    ASSERT_TRUE(atz::substituirExecutavel(jogo.string(), novo.string(), &erro)) << erro;
    EXPECT_EQ(ovira::test::readFile(jogo), kJogoNovo);
    EXPECT_EQ(ovira::test::readFile(dir.path() / "jogo.velho"), kJogoVelho);
    EXPECT_FALSE(std::filesystem::exists(novo));
    EXPECT_EQ(modo(jogo), 0750u);
    EXPECT_EQ(executar(jogo), "novo\n");

    atz::apagarExecutavelVelho(jogo.string());
    EXPECT_FALSE(std::filesystem::exists(dir.path() / "jogo.velho"));
    EXPECT_TRUE(std::filesystem::exists(jogo));
    // Nothing is asserted after this call; it only has to return normally when there is no
    // executable path.
    atz::apagarExecutavelVelho("");
}

// Each half removes one of the two files a swap needs. Whichever is missing, the other must keep
// its place and contents, and a caller must get false with a message saying which step failed.
TEST(Executavel, SwapFailuresChangeNothing) {
    ovira::test::TempDir dir;
    const auto jogo = dir.write("jogo", kJogoVelho);
    std::string erro;
    EXPECT_FALSE(atz::substituirExecutavel(jogo.string(), (dir.path() / "falta.novo").string(), &erro));
    // Searching backwards from position 0 tests for a prefix: 0 means the message starts so, and
    // anything else gives npos. The system's own reason follows and is not compared.
    EXPECT_EQ(erro.rfind("não pôs o novo executável: ", 0), 0u) << erro;
    EXPECT_EQ(ovira::test::readFile(jogo), kJogoVelho);
    // With the new file missing, the old program must not end up under the aside name either,
    // where the next start would not find it.
    EXPECT_FALSE(std::filesystem::exists(dir.path() / "jogo.velho"));

    const auto novo = dir.write("outro.novo", kJogoNovo);
    EXPECT_FALSE(atz::substituirExecutavel((dir.path() / "falta").string(), novo.string(), &erro));
    EXPECT_EQ(erro.rfind("não renomeou " + (dir.path() / "falta").string() + ": ", 0), 0u) << erro;
    EXPECT_EQ(ovira::test::readFile(novo), kJogoNovo);
}

// A swap ends the run early: Data/a and the state file must not exist yet, because the content is
// left to the new program. The second run plays that program's part, and since the file now
// matches the manifest it requests no executable and goes on to the content.
TEST(Executavel, ARunReplacesTheExecutableBeforeTheContent) {
    ComExecutavel e;
    e.c.publish({{"Data/a", "conteúdo"}}, "2.0", 1, entradaExecutavel(kJogoNovo, "2.1"));
    atz::Atualizador at(e.c.transport, e.config());
    std::string textoDurante;
    // Reads the status from within the request, the moment at which the download message is
    // showing. By the time executar returns it has given way to the message about opening the game
    // again.
    e.c.transport.onRequest = [&](const std::string& url, uint64_t) {
        if (url == e.c.urlOf(kJogoNovo)) textoDurante = at.estado().texto;
    };
    at.executar();
    e.c.transport.onRequest = nullptr;
    const atz::Situacao s = at.estado();
    EXPECT_EQ(textoDurante, "Atualizando o jogo para a versão 2.1...");
    EXPECT_EQ(s.fase, atz::Fase::pronto);
    EXPECT_TRUE(s.executavelTrocado);
    EXPECT_EQ(s.texto, "Jogo atualizado: abrindo de novo...");
    EXPECT_EQ(s.detalhe, "");
    // No content was installed in this run, so no content version is reported, even though the
    // manifest names 2.0.
    EXPECT_EQ(s.versao, "");
    EXPECT_EQ(executar(e.jogo), "novo\n");
    EXPECT_EQ(ovira::test::readFile(e.c.path("jogo.velho")), kJogoVelho);
    EXPECT_FALSE(e.c.exists("Data/a"));  // the new program installs the content
    EXPECT_FALSE(e.c.exists(atz::kArquivoEstado));

    // The new program's own run: the executable is current, the content comes.
    atz::apagarExecutavelVelho(e.jogo.string());
    // Restarts the count, so the zero below speaks for the second run alone.
    e.c.transport.forgetRequests();
    const atz::Situacao depois = e.c.run(e.config());
    EXPECT_EQ(depois.fase, atz::Fase::pronto);
    EXPECT_FALSE(depois.executavelTrocado);
    EXPECT_EQ(e.c.transport.requestCount(e.c.urlOf(kJogoNovo)), 0);
    EXPECT_EQ(e.c.read("Data/a"), "conteúdo");
}

// Goes through the reasons for not swapping: identical bytes, no entry for this platform, and no
// platform configured. The fourth case pairs identical bytes with format 2, where the run has no
// newer program to offer and must end in erro with advice to download the game again.
TEST(Executavel, WhenTheExecutableStepDoesNothing) {
    struct Case {
        const char* nome;
        std::string extra;
        bool gerenciado;
        int formato;
        atz::Fase fase;
    };
    const Case cases[] = {
        {"same executable published", entradaExecutavel(kJogoVelho), true, 1, atz::Fase::pronto},
        {"other platforms only", ",\"executaveis\":{\"windows-x64\":{\"tamanho\":5,\"sha256\":\"" +
                                     ovira::test::sha256Hex(kJogoNovo) + "\"}}", true, 1, atz::Fase::pronto},
        {"executable not managed", entradaExecutavel(kJogoNovo), false, 1, atz::Fase::pronto},
        {"newer format, same executable", entradaExecutavel(kJogoVelho), true, 2, atz::Fase::erro},
    };
    for (const auto& k : cases) {
        ComExecutavel e;
        e.c.publish({{"Data/a", "conteúdo"}}, "2.0", 1, k.extra, k.formato);
        atz::Config config = e.config();
        // Only the platform is emptied, so this case shows that a path to the executable is not
        // enough for the step to act.
        if (!k.gerenciado) config.plataforma.clear();
        const atz::Situacao s = e.c.run(config);
        EXPECT_EQ(s.fase, k.fase) << k.nome;
        EXPECT_FALSE(s.executavelTrocado) << k.nome;
        EXPECT_EQ(e.c.transport.requestCount(e.c.urlOf(kJogoNovo)), 0) << k.nome;
        EXPECT_EQ(executar(e.jogo), "velho\n") << k.nome;
        if (k.formato == 2) {
            EXPECT_EQ(s.texto, "Esta versão do jogo é antiga demais para o conteúdo publicado: baixe o jogo de novo.");
        }
    }
}

TEST(Executavel, ANewerFormatStillBringsANewExecutable) {
    ComExecutavel e;
    // Signed by hand because the body has only formato, versao, serie and the executable entry.
    // The run must reach the swap in spite of format 3; otherwise an outdated program could not
    // fetch the one that understands the new format.
    e.c.publishText(e.c.keys.sign("{\"formato\":3,\"versao\":\"7\",\"serie\":1" + entradaExecutavel(kJogoNovo) + "}"));
    const atz::Situacao s = e.c.run(e.config());
    EXPECT_EQ(s.fase, atz::Fase::pronto);
    EXPECT_TRUE(s.executavelTrocado);
    EXPECT_EQ(executar(e.jogo), "novo\n");
}

TEST(Executavel, AFailedDownloadLeavesTheProgramAndGoesOnWithTheContent) {
    ComExecutavel e;
    e.c.publish({{"Data/a", "conteúdo"}}, "2.0", 1, entradaExecutavel(kJogoNovo));
    // Only this one address fails. Contrast with a successful swap, after which Data/a is still
    // missing: here the run carries on and installs it, with the old program left in place.
    e.c.transport.fail(e.c.urlOf(kJogoNovo), {404});
    const atz::Situacao s = e.c.run(e.config());
    EXPECT_EQ(s.fase, atz::Fase::pronto);
    EXPECT_FALSE(s.executavelTrocado);
    EXPECT_EQ(executar(e.jogo), "velho\n");
    EXPECT_EQ(e.c.read("Data/a"), "conteúdo");
}

TEST(Executavel, WithoutAKeyNoExecutableOrCodeIsInstalled) {
    ComExecutavel e;
    // A build with a key inside cannot show the case, since the run is configured with that same
    // key.
    if (!atz::chavePublicaCompilada().empty()) GTEST_SKIP() << "this build has a compiled key";
    const std::string main = "biblioteca principal";
    e.c.transport.publish(e.c.urlOf(main), main);
    // Describes one library under the key android-arm64, which codigoChave repeats below. The four
    // closing braces end libmain.so, libs, the platform and codigo, leaving the manifest open for
    // its own.
    const std::string codigo = ",\"codigo\":{\"android-arm64\":{\"lancador\":0,\"libs\":{\"libmain.so\":{\"tamanho\":" +
                               std::to_string(main.size()) + ",\"sha256\":\"" + ovira::test::sha256Hex(main) + "\"}}}}";
    e.c.folder.write("Data/Enc1.dat", "chave");
    // Both texts offer an executable and code; one is signed, the other says it is not. A
    // signature that cannot be checked must count for no more than none, so the outcome is the
    // same for both.
    for (const std::string& texto :
         {e.c.keys.sign(ovira::test::manifestBody({}, "2", 1, entradaExecutavel(kJogoNovo) + codigo)),
          "sem-assinatura\n" + ovira::test::manifestBody({}, "2", 1, entradaExecutavel(kJogoNovo) + codigo)}) {
        e.c.publishText(texto);
        atz::Config config = e.config();
        config.chavePublica = atz::chavePublicaCompilada();
        config.codigoChave = "android-arm64";
        config.pastaCodigo = e.c.path("codigo").string();
        e.c.transport.forgetRequests();
        const atz::Situacao s = e.c.run(config);
        EXPECT_EQ(s.fase, atz::Fase::offline);
        EXPECT_FALSE(s.executavelTrocado);
        // The run may ask for the manifest and nothing further; a second request would mean it had
        // acted on the refused text.
        EXPECT_EQ(e.c.transport.requests().size(), 1u);
        EXPECT_EQ(executar(e.jogo), "velho\n");
        // The code folder must not even be created, let alone filled.
        EXPECT_FALSE(e.c.exists("codigo"));
    }
}

// ---- killed runs

const char* gPontoDeParada = nullptr;

// Compares the marker's text, not its address. The process ends on the spot when it matches, so
// the files stay exactly as they were at that step.
void pararNoPonto(const char* ponto) {
    if (gPontoDeParada && std::strcmp(ponto, gPontoDeParada) == 0) ::raise(SIGKILL);
}

// Runs the update in a child process that is killed at `ponto` (or, when
// `ponto` is null, during the first transfer of an object); true when the
// child really died of SIGKILL.
bool rodarAteMorrer(UpdateScenario& c, const atz::Config& config, const char* ponto) {
    // Forking keeps the kill away from the test process. Memory is copied, so the hooks set below
    // exist only in the child, but the installation folder is shared and keeps the child's
    // changes. A failed fork returns false, which the callers' ASSERT_TRUE reports.
    const pid_t pid = ::fork();
    if (pid < 0) return false;
    if (pid == 0) {
        gPontoDeParada = ponto;
        atz::definirMarcador(pararNoPonto);
        if (!ponto) {
            c.transport.pieceSize = 1000;
            // Objects only: dying on the manifest would come before any file was touched. With
            // pieces of 1000 bytes the limit is met at the third, while even the smallest object
            // used with it, 3023 bytes, is still incomplete.
            c.transport.onDelivered = [&](const std::string& url, uint64_t entregues) {
                if (url != c.manifestUrl() && entregues >= 3000) ::raise(SIGKILL);
            };
        }
        atz::Atualizador at(c.transport, config);
        // Replaces the updater's waiting with nothing, so a pause cannot slow the child down.
        at.esperar = [](double) {};
        // If the run gets to its end, the _exit that follows gives code 3 and the caller sees
        // false. A plain return would instead let the child carry on with the parent's tests.
        at.executar();
        ::_exit(3);
    }
    int status = 0;
    ::waitpid(pid, &status, 0);
    // Demands SIGKILL in particular, so a crash by another signal in the child is not mistaken for
    // the planned stop.
    return WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL;
}

// The first run gives the installation a valid state file and whole files, so the kill strikes an
// update and not a first install. Afterwards the folder may mix versions 1 and 2, but file by
// file, and a plain rerun has to complete version 2.
TEST(Interrupcao, AKillDuringAContentUpdateLeavesAWorkingInstallation) {
    const std::vector<TestFile> v1 = {{"Data/Enc1.dat", "chave"}, {"Data/a", ovira::test::testBytes(9000, 1)}};
    const std::vector<TestFile> v2 = {{"Data/Enc1.dat", "chave"}, {"Data/a", ovira::test::testBytes(9000, 2)},
                                      {"Data/b", ovira::test::testBytes(12000, 3)}};
    const char* pontos[] = {nullptr, atz::kMarcoArquivoBaixado, atz::kMarcoEstadoEscrito};
    for (const char* ponto : pontos) {
        const std::string nome = ponto ? ponto : "during a transfer";
        ComExecutavel e;
        e.c.publish(v1, "1", 1);
        ASSERT_EQ(e.c.run(e.config()).fase, atz::Fase::pronto);
        e.c.publish(v2, "2", 2);
        atz::Config config = e.config();
        config.trabalhadores = 1;
        // Stops the test if the child was not killed, as the checks below would then say nothing
        // about an interrupted run.
        ASSERT_TRUE(rodarAteMorrer(e.c, config, ponto)) << nome;

        EXPECT_EQ(executar(e.jogo), "velho\n") << nome;
        atz::EstadoLocal estado;
        ASSERT_TRUE(atz::lerEstadoLocal(e.c.path(atz::kArquivoEstado).string(), estado)) << nome;
        // Every file is one version or the other, whole.
        const std::string a = e.c.read("Data/a");
        EXPECT_TRUE(a == v1[1].content || a == v2[1].content) << nome;
        if (e.c.exists("Data/b")) EXPECT_TRUE(e.c.read("Data/b") == v2[2].content) << nome;

        const atz::Situacao s = e.c.run(e.config());
        EXPECT_EQ(s.fase, atz::Fase::pronto) << nome << ": " << s.texto;
        // Compares inside EXPECT_TRUE so that a mismatch prints the label and not thousands of raw
        // bytes.
        for (const auto& arquivo : v2) EXPECT_TRUE(e.c.read(arquivo.path) == arquivo.content) << nome;
        EXPECT_EQ(e.c.state().versao, "2") << nome;
        // The temporary state file of the killed run is gone with the next.
        const std::filesystem::path arquivoEstado = e.c.path(atz::kArquivoEstado);
        // Looks through the state file's own folder for names that begin with its name plus .tmp,
        // whatever follows.
        for (const auto& entrada : std::filesystem::directory_iterator(arquivoEstado.parent_path()))
            EXPECT_NE(entrada.path().filename().string().rfind(arquivoEstado.filename().string() + ".tmp", 0), 0u)
                << nome << ": " << entrada.path();
    }
}

// The old script must start after each kill, even at the swap marker, and the following start must
// then finish the job. Deleting the aside file first mirrors what a new start does and must not
// harm the program when there is none to delete.
TEST(Interrupcao, AKillDuringTheSwapLeavesAProgramThatStarts) {
    // A braced list in a range for needs elements of one type, and a plain nullptr has a type of
    // its own, so it is cast to match the markers.
    for (const char* ponto : {static_cast<const char*>(nullptr), atz::kMarcoArquivoBaixado, atz::kMarcoTrocaExecutavel}) {
        const std::string nome = ponto ? ponto : "during a transfer";
        ComExecutavel e;
        e.c.publish({{"Data/a", "conteúdo"}}, "2.0", 1, entradaExecutavel(kJogoNovo));
        ASSERT_TRUE(rodarAteMorrer(e.c, e.config(), ponto)) << nome;
        EXPECT_EQ(executar(e.jogo), "velho\n") << nome;

        // The next start clears the left-overs and swaps again.
        atz::apagarExecutavelVelho(e.jogo.string());
        const atz::Situacao s = e.c.run(e.config());
        // A half-finished download from the killed child must not keep this run from swapping, nor
        // make it believe the program is already current.
        EXPECT_TRUE(s.executavelTrocado) << nome << ": " << s.texto;
        EXPECT_EQ(executar(e.jogo), "novo\n") << nome;
        EXPECT_EQ(ovira::test::readFile(e.c.path("jogo.velho")), kJogoVelho) << nome;
    }
}

}  // namespace
