// The content download's threads: essential files first on the run's own
// thread, the rest in parallel, and a failure or a cancel in the middle that
// stops every thread and leaves the old version on record. Built and run a
// second time under ThreadSanitizer by tools/tsan-updater.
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
#include "updater/updater.h"

namespace atz = ovira::client::atualizador;
using ovira::test::ArquivoTeste;
using ovira::test::CenarioAtualizacao;

namespace {

int processThreadCount() {
    int n = 0;
    for ([[maybe_unused]] const auto& e : std::filesystem::directory_iterator("/proc/self/task")) ++n;
    return n;
}

std::vector<ArquivoTeste> manyFiles(int n) {
    std::vector<ArquivoTeste> r;
    for (int i = 0; i < n; ++i) {
        r.push_back({"Data/f" + std::to_string(i), ovira::test::bytesDeTeste(20000 + 37 * i, 100 + i)});
    }
    return r;
}

// Installs version 1 (one file), then publishes version 2 with 40 files.
struct TwoVersions {
    CenarioAtualizacao c;
    std::vector<ArquivoTeste> v2;
    TwoVersions() {
        const ArquivoTeste base{"Data/base", "base"};
        c.publicar({base}, "1", 1);
        EXPECT_EQ(c.rodar().fase, atz::Fase::pronto);
        v2 = manyFiles(40);
        v2.push_back(base);
        c.publicar(v2, "2", 2);
        c.rede.tamanhoDoPedaco = 4096;
        c.rede.esquecerPedidos();
    }
    // What the state file must list: the first version's file and every new
    // file that is whole on disk.
    std::set<std::string> wholeOnDisk() const {
        std::set<std::string> r;
        for (const auto& a : v2) {
            if (c.ler(a.caminho) == a.conteudo) r.insert(a.caminho);
        }
        return r;
    }
};

void checkCleanStop(TwoVersions& d, int threadsBefore) {
    EXPECT_EQ(processThreadCount(), threadsBefore);
    EXPECT_EQ(d.c.rede.emAndamento(), 0);
    const size_t requestCount = d.c.rede.pedidos().size();
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    EXPECT_EQ(d.c.rede.pedidos().size(), requestCount);  // nobody is left asking

    const atz::EstadoLocal e = d.c.estado();
    EXPECT_EQ(e.versao, "1");
    EXPECT_EQ(e.serie, 1);
    const std::vector<std::string> recorded = d.c.caminhosNoEstado();
    EXPECT_EQ(std::set<std::string>(recorded.begin(), recorded.end()), d.wholeOnDisk());
    EXPECT_LT(recorded.size(), d.v2.size());
}

TEST(Workers, AFailingFileStopsEveryThread) {
    TwoVersions d;
    d.c.rede.falhar(d.c.urlDe(d.v2[20].conteudo), {404});
    const int before = processThreadCount();
    atz::Config config = d.c.config();
    ASSERT_EQ(config.trabalhadores, 8);
    const atz::Situacao s = d.c.rodar(config);
    EXPECT_EQ(s.fase, atz::Fase::erro);
    EXPECT_EQ(s.texto, "Falha ao baixar Data/f20: HTTP 404");
    checkCleanStop(d, before);

    // The next run resumes: what was whole is not fetched again, a partial
    // file goes on from its end (a whole one needs no request at all).
    const std::set<std::string> ready = d.wholeOnDisk();
    std::map<std::string, uint64_t> partials;
    for (const auto& a : d.v2) {
        const auto p = d.c.caminho(a.caminho + ".parcial");
        partials[a.caminho] = std::filesystem::exists(p) ? std::filesystem::file_size(p) : 0;
    }
    d.c.rede.esquecerPedidos();
    ASSERT_EQ(d.c.rodar().fase, atz::Fase::pronto);
    for (const auto& a : d.v2) {
        const std::string url = d.c.urlDe(a.conteudo);
        const bool noRequest = ready.count(a.caminho) || partials[a.caminho] == a.conteudo.size();
        ASSERT_EQ(d.c.rede.pedidosDe(url), noRequest ? 0 : 1) << a.caminho;
        for (const auto& p : d.c.rede.pedidos()) {
            if (p.url == url) EXPECT_EQ(p.inicio, partials[a.caminho]) << a.caminho;
        }
        EXPECT_TRUE(d.c.ler(a.caminho) == a.conteudo) << a.caminho;
    }
    EXPECT_EQ(d.c.estado().versao, "2");
}

TEST(Workers, ACancelInTheMiddleStopsEveryThread) {
    TwoVersions d;
    atz::Atualizador at(d.c.rede, d.c.config());
    at.wait = [](double) {};
    std::atomic<int> requestCount{0};
    d.c.rede.aoPedir = [&](const std::string&, uint64_t) {
        if (++requestCount == 12) at.cancelar.store(true);  // as the screen does
    };
    const int before = processThreadCount();
    at.executar();
    const atz::Situacao s = at.estado();
    EXPECT_EQ(s.fase, atz::Fase::erro);
    // A transfer the cancel stopped fails without a reason of its own.
    const bool interrupted = s.texto == "Download interrompido." ||
                              (s.texto.rfind("Falha ao baixar Data/f", 0) == 0 && s.texto.back() == ' ');
    EXPECT_TRUE(interrupted) << s.texto;
    checkCleanStop(d, before);
}

TEST(Workers, EssentialFilesFirstOnTheRunsThreadThenTheRestInParallel) {
    CenarioAtualizacao c;
    std::vector<ArquivoTeste> files = manyFiles(5);
    files.insert(files.begin() + 2, ArquivoTeste{"Data/e1", "essencial 1", "", true});
    files.push_back(ArquivoTeste{"Data/e2", "essencial 2", "", true});
    c.publicar(files, "1", 1);
    atz::Atualizador at(c.rede, c.config());

    struct Seen {
        std::string url;
        std::thread::id thread;
        bool essenciaisProntos;
    };
    std::mutex m;
    std::condition_variable cv;
    std::vector<Seen> seen;
    int inside = 0;
    int mostAtOnce = 0;
    c.rede.aoPedir = [&](const std::string& url, uint64_t) {
        if (url == c.urlDoManifesto()) return;
        const atz::Situacao s = at.estado();
        std::unique_lock<std::mutex> lock(m);
        seen.push_back({url, std::this_thread::get_id(), s.essenciaisProntos});
        if (url == c.urlDe("essencial 1") || url == c.urlDe("essencial 2")) return;
        // The five others meet here when they really run at the same time.
        mostAtOnce = std::max(mostAtOnce, ++inside);
        cv.notify_all();
        cv.wait_for(lock, std::chrono::seconds(5), [&] { return inside == 5; });
    };
    const std::thread::id executor = std::this_thread::get_id();
    at.executar();
    ASSERT_EQ(at.estado().fase, atz::Fase::pronto);
    ASSERT_EQ(seen.size(), 7u);
    EXPECT_EQ(seen[0].url, c.urlDe("essencial 1"));
    EXPECT_EQ(seen[1].url, c.urlDe("essencial 2"));
    EXPECT_EQ(seen[0].thread, executor);
    EXPECT_EQ(seen[1].thread, executor);
    EXPECT_FALSE(seen[1].essenciaisProntos);
    for (size_t i = 2; i < seen.size(); ++i) {
        EXPECT_NE(seen[i].thread, executor);
        EXPECT_TRUE(seen[i].essenciaisProntos);
    }
    EXPECT_EQ(mostAtOnce, 5);
    EXPECT_TRUE(at.estado().essenciaisProntos);
}

}  // namespace
