// The content download's threads: essential files first on the run's own
// thread, the rest in parallel, and a failure or a cancel in the middle that
// stops every thread and leaves the old version on record. Built and run a
// second time under ThreadSanitizer by tools/tsan-atualizador.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <map>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "support/update_scenario.h"
#include "updater/atualizador.h"

namespace atz = ovira::client::atualizador;
using ovira::test::TestFile;
using ovira::test::UpdateScenario;

namespace {

int threadsDoProcesso() {
    int n = 0;
    for ([[maybe_unused]] const auto& e : std::filesystem::directory_iterator("/proc/self/task")) ++n;
    return n;
}

std::vector<TestFile> muitosArquivos(int n) {
    std::vector<TestFile> r;
    for (int i = 0; i < n; ++i) {
        r.push_back({"Data/f" + std::to_string(i), ovira::test::testBytes(20000 + 37 * i, 100 + i)});
    }
    return r;
}

// Installs version 1 (one file), then publishes version 2 with 40 files.
struct DuasVersoes {
    UpdateScenario c;
    std::vector<TestFile> v2;
    DuasVersoes() {
        const TestFile base{"Data/base", "base"};
        c.publish({base}, "1", 1);
        EXPECT_EQ(c.run().fase, atz::Fase::pronto);
        v2 = muitosArquivos(40);
        v2.push_back(base);
        c.publish(v2, "2", 2);
        c.transport.pieceSize = 4096;
        c.transport.forgetRequests();
    }
    // What the state file must list: the first version's file and every new
    // file that is whole on disk.
    std::set<std::string> inteirosNoDisco() const {
        std::set<std::string> r;
        for (const auto& a : v2) {
            if (c.read(a.path) == a.content) r.insert(a.path);
        }
        return r;
    }
};

void conferirParadaLimpa(DuasVersoes& d, int threadsAntes) {
    EXPECT_EQ(threadsDoProcesso(), threadsAntes);
    EXPECT_EQ(d.c.transport.inFlight(), 0);
    const size_t pedidos = d.c.transport.requests().size();
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    EXPECT_EQ(d.c.transport.requests().size(), pedidos);  // nobody is left asking

    const atz::EstadoLocal e = d.c.state();
    EXPECT_EQ(e.versao, "1");
    EXPECT_EQ(e.serie, 1);
    const std::vector<std::string> registrados = d.c.pathsInState();
    EXPECT_EQ(std::set<std::string>(registrados.begin(), registrados.end()), d.inteirosNoDisco());
    EXPECT_LT(registrados.size(), d.v2.size());
}

TEST(Trabalhadores, AFailingFileStopsEveryThread) {
    DuasVersoes d;
    d.c.transport.fail(d.c.urlOf(d.v2[20].content), {404});
    const int antes = threadsDoProcesso();
    atz::Config config = d.c.config();
    ASSERT_EQ(config.trabalhadores, 8);
    const atz::Situacao s = d.c.run(config);
    EXPECT_EQ(s.fase, atz::Fase::erro);
    EXPECT_EQ(s.texto, "Falha ao baixar Data/f20: HTTP 404");
    conferirParadaLimpa(d, antes);

    // The next run resumes: what was whole is not fetched again, a partial
    // file goes on from its end (a whole one needs no request at all).
    const std::set<std::string> prontos = d.inteirosNoDisco();
    std::map<std::string, uint64_t> parciais;
    for (const auto& a : d.v2) {
        const auto p = d.c.path(a.path + ".parcial");
        parciais[a.path] = std::filesystem::exists(p) ? std::filesystem::file_size(p) : 0;
    }
    d.c.transport.forgetRequests();
    ASSERT_EQ(d.c.run().fase, atz::Fase::pronto);
    for (const auto& a : d.v2) {
        const std::string url = d.c.urlOf(a.content);
        const bool semPedido = prontos.count(a.path) || parciais[a.path] == a.content.size();
        ASSERT_EQ(d.c.transport.requestCount(url), semPedido ? 0 : 1) << a.path;
        for (const auto& p : d.c.transport.requests()) {
            if (p.url == url) EXPECT_EQ(p.start, parciais[a.path]) << a.path;
        }
        EXPECT_TRUE(d.c.read(a.path) == a.content) << a.path;
    }
    EXPECT_EQ(d.c.state().versao, "2");
}

TEST(Trabalhadores, ACancelInTheMiddleStopsEveryThread) {
    DuasVersoes d;
    atz::Atualizador at(d.c.transport, d.c.config());
    at.esperar = [](double) {};
    std::atomic<int> pedidos{0};
    d.c.transport.onRequest = [&](const std::string&, uint64_t) {
        if (++pedidos == 12) at.cancelar.store(true);  // as the screen does
    };
    const int antes = threadsDoProcesso();
    at.executar();
    const atz::Situacao s = at.estado();
    EXPECT_EQ(s.fase, atz::Fase::erro);
    // A transfer the cancel stopped fails without a reason of its own.
    const bool interrompido = s.texto == "Download interrompido." ||
                              (s.texto.rfind("Falha ao baixar Data/f", 0) == 0 && s.texto.back() == ' ');
    EXPECT_TRUE(interrompido) << s.texto;
    conferirParadaLimpa(d, antes);
}

TEST(Trabalhadores, EssentialFilesFirstOnTheRunsThreadThenTheRestInParallel) {
    UpdateScenario c;
    std::vector<TestFile> arquivos = muitosArquivos(5);
    arquivos.insert(arquivos.begin() + 2, TestFile{"Data/e1", "essencial 1", "", true});
    arquivos.push_back(TestFile{"Data/e2", "essencial 2", "", true});
    c.publish(arquivos, "1", 1);
    atz::Atualizador at(c.transport, c.config());

    struct Visto {
        std::string url;
        std::thread::id thread;
        bool essenciaisProntos;
    };
    std::mutex m;
    std::condition_variable cv;
    std::vector<Visto> vistos;
    int dentro = 0;
    int maisAoMesmoTempo = 0;
    c.transport.onRequest = [&](const std::string& url, uint64_t) {
        if (url == c.manifestUrl()) return;
        const atz::Situacao s = at.estado();
        std::unique_lock<std::mutex> trava(m);
        vistos.push_back({url, std::this_thread::get_id(), s.essenciaisProntos});
        if (url == c.urlOf("essencial 1") || url == c.urlOf("essencial 2")) return;
        // The five others meet here when they really run at the same time.
        maisAoMesmoTempo = std::max(maisAoMesmoTempo, ++dentro);
        cv.notify_all();
        cv.wait_for(trava, std::chrono::seconds(5), [&] { return dentro == 5; });
    };
    const std::thread::id executor = std::this_thread::get_id();
    at.executar();
    ASSERT_EQ(at.estado().fase, atz::Fase::pronto);
    ASSERT_EQ(vistos.size(), 7u);
    EXPECT_EQ(vistos[0].url, c.urlOf("essencial 1"));
    EXPECT_EQ(vistos[1].url, c.urlOf("essencial 2"));
    EXPECT_EQ(vistos[0].thread, executor);
    EXPECT_EQ(vistos[1].thread, executor);
    EXPECT_FALSE(vistos[1].essenciaisProntos);
    for (size_t i = 2; i < vistos.size(); ++i) {
        EXPECT_NE(vistos[i].thread, executor);
        EXPECT_TRUE(vistos[i].essenciaisProntos);
    }
    EXPECT_EQ(maisAoMesmoTempo, 5);
    EXPECT_TRUE(at.estado().essenciaisProntos);
}

}  // namespace
