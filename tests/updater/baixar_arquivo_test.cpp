// One published object into one file: resume, whole answers to a range,
// retries with their waits, oversize bodies, partial files left by earlier
// attempts, cancel and a destination that cannot be written.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "support/update_scenario.h"
#include "updater/atualizador.h"

namespace atz = ovira::client::atualizador;
using ovira::test::UpdateScenario;

namespace {

// The 200000 bytes are far more than the 1000 bytes of a prepared partial file or the 4096 and
// 8192 byte pieces used below, so a body cut into such pieces takes many deliveries and a test can
// step in between two of them.
const std::string kObjeto = ovira::test::testBytes(200000, 11);

// What one call left behind, copied out because the Atualizador is gone once baixar returns. The
// "(intacto)" in erro is a marker: if it is still there afterwards, baixarArquivo wrote no reason,
// which is how the cancel test tells a cancel from a failure.
struct Baixada {
    bool ok = false;
    std::string erro = "(intacto)";
    std::vector<double> esperas;
    std::vector<ovira::test::FakeTransport::Request> pedidos;
    std::string conteudo;
    bool parcialFicou = false;
    uint64_t bytesNoFim = 0;
};

// Downloads kObjeto (or `tamanho` bytes of `sha`) to Data/obj in a fresh
// installation prepared by `preparar`.
Baixada baixar(UpdateScenario& c, const std::function<void(atz::Atualizador&)>& preparar = {},
               uint64_t tamanho = kObjeto.size(), std::string sha = ovira::test::sha256Hex(kObjeto)) {
    atz::Atualizador at(c.transport, c.config());
    Baixada b;
    // Replacing the wait with a recorder lets the retries run without pausing and keeps each
    // length, in order, for comparison.
    at.esperar = [&](double s) { b.esperas.push_back(s); };
    at.iniciarContagem(tamanho, 1);
    at.definirFase(atz::Fase::baixando, "", "");
    // Runs once the count is started and before the first request, so a test can hook the
    // transport and look at this Atualizador from inside the download. Such a hook holds a
    // reference to a local of this function and must be cleared before the transport serves
    // another download.
    if (preparar) preparar(at);
    const std::string destino = c.path("Data/obj").string();
    b.ok = at.baixarArquivo(c.urlOf(kObjeto), destino, tamanho, sha, &b.erro);
    b.pedidos = c.transport.requests();
    // One test puts a folder at the destination. Only a regular file is read, so conteudo stays
    // empty there.
    if (std::filesystem::is_regular_file(destino)) b.conteudo = c.read("Data/obj");
    b.parcialFicou = c.exists("Data/obj.parcial");
    b.bytesNoFim = at.estado().bytesFeitos;
    return b;
}

// With 1000 of 200000 bytes on disk the request starts at 1000 and the answer is added behind
// them. The final count is the full 200000, so the resumed bytes count as done too.
TEST(BaixarArquivo, ResumeAppendsAfterA206) {
    UpdateScenario c;
    c.transport.publish(c.urlOf(kObjeto), kObjeto);
    c.folder.write("Data/obj.parcial", kObjeto.substr(0, 1000));
    const Baixada b = baixar(c);
    ASSERT_TRUE(b.ok) << b.erro;
    ASSERT_EQ(b.pedidos.size(), 1u);
    EXPECT_EQ(b.pedidos[0].start, 1000u);
    EXPECT_TRUE(b.conteudo == kObjeto);
    EXPECT_FALSE(b.parcialFicou);
    EXPECT_EQ(b.bytesNoFim, kObjeto.size());
}

TEST(BaixarArquivo, AWholeAnswerToARangeStartsTheFileAgain) {
    UpdateScenario c;
    c.transport.publish(c.urlOf(kObjeto), kObjeto, false);
    c.transport.pieceSize = 4096;
    // Bytes that are not the object's: had they been kept, the hash would fail.
    c.folder.write("Data/obj.parcial", std::string(1000, 'z'));
    std::vector<uint64_t> contados;
    const Baixada b = baixar(c, [&](atz::Atualizador& at) {
        // Samples the count when the first piece of 4096 has arrived. Had the 1000 bytes of the
        // partial file stayed in it, it would read 5096.
        c.transport.onDelivered = [&](const std::string&, uint64_t entregues) {
            if (entregues == 4096) contados.push_back(at.estado().bytesFeitos);
        };
    });
    ASSERT_TRUE(b.ok) << b.erro;
    ASSERT_EQ(b.pedidos.size(), 1u);
    EXPECT_EQ(b.pedidos[0].start, 1000u);
    EXPECT_TRUE(b.conteudo == kObjeto);
    // The 1000 bytes counted before the answer are taken back.
    EXPECT_EQ(contados, std::vector<uint64_t>{4096});
    EXPECT_EQ(b.bytesNoFim, kObjeto.size());
}

TEST(BaixarArquivo, FailedAnswersAndTheirWaits) {
    struct Case {
        const char* nome;
        std::vector<int> falhas;
        bool ok;
        size_t pedidos;
        std::vector<double> esperas;
        std::string erro;
    };
    // A code of 0 stands for no answer at all. 404 and 403 end the download on the first request
    // with no wait, while 500, 503 and no answer are tried again up to three requests. Each such
    // failure is followed by a wait 0.2 longer than the one before, the last failure included, so
    // three 500s give three waits.
    const Case cases[] = {
        {"404", {404}, false, 1, {}, "HTTP 404"},
        {"403", {403}, false, 1, {}, "HTTP 403"},
        {"three 500s", {500, 500, 500}, false, 3, {0.2, 0.4, 0.6}, "HTTP 500"},
        {"no answer twice", {0, 0}, true, 3, {0.2, 0.4}, "falha simulada"},
        {"503 then the object", {503}, true, 2, {0.2}, "HTTP 503"},
    };
    for (const auto& k : cases) {
        UpdateScenario c;
        c.transport.publish(c.urlOf(kObjeto), kObjeto);
        c.transport.fail(c.urlOf(kObjeto), k.falhas);
        const Baixada b = baixar(c);
        EXPECT_EQ(b.ok, k.ok) << k.nome;
        EXPECT_EQ(b.pedidos.size(), k.pedidos) << k.nome;
        // The sizes must agree before the loop below indexes both lists. The values are compared
        // with a tolerance because a product such as 0.2 * 3 is not exactly 0.6 in a double.
        ASSERT_EQ(b.esperas.size(), k.esperas.size()) << k.nome;
        for (size_t i = 0; i < k.esperas.size(); ++i) EXPECT_NEAR(b.esperas[i], k.esperas[i], 1e-9) << k.nome;
        // The last reason stays, also after a later success.
        EXPECT_EQ(b.erro, k.erro) << k.nome;
        EXPECT_EQ(b.bytesNoFim, k.ok ? kObjeto.size() : 0u) << k.nome;
    }
}

TEST(BaixarArquivo, OversizeBodyIsThrownAwayAndFetchedAgain) {
    UpdateScenario c;
    c.transport.publish(c.urlOf(kObjeto), kObjeto);
    c.transport.appendExcess(c.urlOf(kObjeto), "sobra");
    int vezes = 0;
    // The first answer carries five bytes too many. The hook takes the excess away as the second
    // request comes in, so that one gets the plain object. The second request must start at 0 and
    // without a wait, since nothing of the first body is kept.
    c.transport.onRequest = [&](const std::string& url, uint64_t) {
        if (++vezes == 2) c.transport.appendExcess(url, "");  // the server mends itself
    };
    const Baixada b = baixar(c);
    ASSERT_TRUE(b.ok) << b.erro;
    ASSERT_EQ(b.pedidos.size(), 2u);
    EXPECT_EQ(b.pedidos[1].start, 0u);
    EXPECT_TRUE(b.esperas.empty());
    EXPECT_TRUE(b.conteudo == kObjeto);
    EXPECT_EQ(b.erro, "conteúdo diferente do manifesto (SHA-256)");
}

TEST(BaixarArquivo, PartialFilesOfEarlierAttempts) {
    // Same length as the object, so only the hash can tell that it is wrong.
    const std::string errado = std::string(kObjeto.size(), 'e');
    struct Case {
        const char* nome;
        std::string parcial;
        size_t pedidos;
        uint64_t primeiroInicio;
    };
    const Case cases[] = {
        {"whole and right: no request", kObjeto, 0, 0},
        {"whole and wrong: fetched from 0", errado, 1, 0},
        {"longer than the object: fetched from 0", kObjeto + "x", 1, 0},
    };
    for (const auto& k : cases) {
        UpdateScenario c;
        c.transport.publish(c.urlOf(kObjeto), kObjeto);
        c.folder.write("Data/obj.parcial", k.parcial);
        const Baixada b = baixar(c);
        EXPECT_TRUE(b.ok) << k.nome << ": " << b.erro;
        ASSERT_EQ(b.pedidos.size(), k.pedidos) << k.nome;
        // The whole and right partial file needs no request, so there is no first element to look
        // at in that case.
        if (k.pedidos > 0) EXPECT_EQ(b.pedidos[0].start, k.primeiroInicio) << k.nome;
        EXPECT_TRUE(b.conteudo == kObjeto) << k.nome;
        EXPECT_FALSE(b.parcialFicou) << k.nome;
    }
}

// An empty partial file is already the complete object of size 0 and saves the request; with no
// partial file one request is still made. The existence check matters because conteudo is also
// empty when no file was written.
TEST(BaixarArquivo, EmptyFiles) {
    const std::string vazio = ovira::test::sha256Hex("");
    for (const bool parcialVazio : {false, true}) {
        UpdateScenario c;
        c.transport.publish(c.urlOf(kObjeto), "");
        if (parcialVazio) c.folder.write("Data/obj.parcial", "");
        const Baixada b = baixar(c, {}, 0, vazio);
        EXPECT_TRUE(b.ok) << b.erro;
        EXPECT_EQ(b.pedidos.size(), parcialVazio ? 0u : 1u);
        EXPECT_TRUE(c.exists("Data/obj"));
        EXPECT_EQ(b.conteudo, "");
    }
}

TEST(BaixarArquivo, CancelKeepsThePartialFileForTheNextRun) {
    UpdateScenario c;
    c.transport.publish(c.urlOf(kObjeto), kObjeto);
    c.transport.pieceSize = 8192;
    const Baixada b = baixar(c, [&](atz::Atualizador& at) {
        c.transport.onDelivered = [&](const std::string&, uint64_t entregues) {
            // Pieces of 8192 bytes put the cancel on the second one, at 16384. Those bytes stay in
            // the partial file, yet the count goes back to 0.
            if (entregues >= 16384) at.cancelar.store(true);
        };
    });
    EXPECT_FALSE(b.ok);
    EXPECT_EQ(b.erro, "(intacto)");
    EXPECT_TRUE(b.parcialFicou);
    EXPECT_EQ(b.pedidos.size(), 1u);
    EXPECT_EQ(b.bytesNoFim, 0u);

    // The next run goes on from there.
    c.transport.onDelivered = nullptr;
    // The transport keeps its requests across downloads, so without this pedidos[0] below would be
    // the first run's request from 0.
    c.transport.forgetRequests();
    const Baixada depois = baixar(c);
    ASSERT_TRUE(depois.ok) << depois.erro;
    EXPECT_EQ(depois.pedidos[0].start, 16384u);
    EXPECT_TRUE(depois.conteudo == kObjeto);
}

TEST(BaixarArquivo, DestinationThatCannotBeReplaced) {
    UpdateScenario c;
    c.transport.publish(c.urlOf(kObjeto), kObjeto);
    // A folder with a file in it cannot be replaced by the finished download. The body arrives
    // whole and the failure comes at the last step, where fetching again would not help.
    c.folder.write("Data/obj/dentro", "uma pasta cheia no caminho");
    const Baixada b = baixar(c);
    EXPECT_FALSE(b.ok);
    // Only the start of the message is compared, because the reason after the colon is the
    // system's own.
    EXPECT_EQ(b.erro.rfind("não gravou " + c.path("Data/obj").string() + ": ", 0), 0u) << b.erro;
    EXPECT_EQ(b.pedidos.size(), 1u);  // no retry
    EXPECT_EQ(b.bytesNoFim, 0u);
}

}  // namespace
