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
using ovira::test::ArquivoTeste;
using ovira::test::CenarioAtualizacao;

namespace {

int threadsDoProcesso() {
    int n = 0;
    for ([[maybe_unused]] const auto& e : std::filesystem::directory_iterator("/proc/self/task")) ++n;
    return n;
}

std::vector<ArquivoTeste> muitosArquivos(int n) {
    std::vector<ArquivoTeste> r;
    for (int i = 0; i < n; ++i) {
        r.push_back({"Data/f" + std::to_string(i), ovira::test::bytesDeTeste(20000 + 37 * i, 100 + i)});
    }
    return r;
}

// Installs version 1 (one file), then publishes version 2 with 40 files.
struct DuasVersoes {
    CenarioAtualizacao c;
    std::vector<ArquivoTeste> v2;
    DuasVersoes() {
        const ArquivoTeste base{"Data/base", "base"};
        c.publicar({base}, "1", 1);
        EXPECT_EQ(c.rodar().fase, atz::Fase::pronto);
        v2 = muitosArquivos(40);
        v2.push_back(base);
        c.publicar(v2, "2", 2);
        c.rede.tamanhoDoPedaco = 4096;
        c.rede.esquecerPedidos();
    }
    // What the state file must list: the first version's file and every new
    // file that is whole on disk.
    std::set<std::string> inteirosNoDisco() const {
        std::set<std::string> r;
        for (const auto& a : v2) {
            if (c.ler(a.caminho) == a.conteudo) r.insert(a.caminho);
        }
        return r;
    }
};

void conferirParadaLimpa(DuasVersoes& d, int threadsAntes) {
    EXPECT_EQ(threadsDoProcesso(), threadsAntes);
    EXPECT_EQ(d.c.rede.emAndamento(), 0);
    const size_t pedidos = d.c.rede.pedidos().size();
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    EXPECT_EQ(d.c.rede.pedidos().size(), pedidos);  // nobody is left asking

    const atz::EstadoLocal e = d.c.estado();
    EXPECT_EQ(e.versao, "1");
    EXPECT_EQ(e.serie, 1);
    const std::vector<std::string> registrados = d.c.caminhosNoEstado();
    EXPECT_EQ(std::set<std::string>(registrados.begin(), registrados.end()), d.inteirosNoDisco());
    EXPECT_LT(registrados.size(), d.v2.size());
}

TEST(Trabalhadores, AFailingFileStopsEveryThread) {
    DuasVersoes d;
    d.c.rede.falhar(d.c.urlDe(d.v2[20].conteudo), {404});
    const int antes = threadsDoProcesso();
    atz::Config config = d.c.config();
    ASSERT_EQ(config.trabalhadores, 8);
    const atz::Situacao s = d.c.rodar(config);
    EXPECT_EQ(s.fase, atz::Fase::erro);
    EXPECT_EQ(s.texto, "Falha ao baixar Data/f20: HTTP 404");
    conferirParadaLimpa(d, antes);

    // The next run resumes: what was whole is not fetched again, a partial
    // file goes on from its end (a whole one needs no request at all).
    const std::set<std::string> prontos = d.inteirosNoDisco();
    std::map<std::string, uint64_t> parciais;
    for (const auto& a : d.v2) {
        const auto p = d.c.caminho(a.caminho + ".parcial");
        parciais[a.caminho] = std::filesystem::exists(p) ? std::filesystem::file_size(p) : 0;
    }
    d.c.rede.esquecerPedidos();
    ASSERT_EQ(d.c.rodar().fase, atz::Fase::pronto);
    for (const auto& a : d.v2) {
        const std::string url = d.c.urlDe(a.conteudo);
        const bool semPedido = prontos.count(a.caminho) || parciais[a.caminho] == a.conteudo.size();
        ASSERT_EQ(d.c.rede.pedidosDe(url), semPedido ? 0 : 1) << a.caminho;
        for (const auto& p : d.c.rede.pedidos()) {
            if (p.url == url) EXPECT_EQ(p.inicio, parciais[a.caminho]) << a.caminho;
        }
        EXPECT_TRUE(d.c.ler(a.caminho) == a.conteudo) << a.caminho;
    }
    EXPECT_EQ(d.c.estado().versao, "2");
}

TEST(Trabalhadores, ACancelInTheMiddleStopsEveryThread) {
    DuasVersoes d;
    atz::Atualizador at(d.c.rede, d.c.config());
    at.esperar = [](double) {};
    std::atomic<int> pedidos{0};
    d.c.rede.aoPedir = [&](const std::string&, uint64_t) {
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
    CenarioAtualizacao c;
    std::vector<ArquivoTeste> arquivos = muitosArquivos(5);
    arquivos.insert(arquivos.begin() + 2, ArquivoTeste{"Data/e1", "essencial 1", "", true});
    arquivos.push_back(ArquivoTeste{"Data/e2", "essencial 2", "", true});
    c.publicar(arquivos, "1", 1);
    atz::Atualizador at(c.rede, c.config());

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
    c.rede.aoPedir = [&](const std::string& url, uint64_t) {
        if (url == c.urlDoManifesto()) return;
        const atz::Situacao s = at.estado();
        std::unique_lock<std::mutex> trava(m);
        vistos.push_back({url, std::this_thread::get_id(), s.essenciaisProntos});
        if (url == c.urlDe("essencial 1") || url == c.urlDe("essencial 2")) return;
        // The five others meet here when they really run at the same time.
        maisAoMesmoTempo = std::max(maisAoMesmoTempo, ++dentro);
        cv.notify_all();
        cv.wait_for(trava, std::chrono::seconds(5), [&] { return dentro == 5; });
    };
    const std::thread::id executor = std::this_thread::get_id();
    at.executar();
    ASSERT_EQ(at.estado().fase, atz::Fase::pronto);
    ASSERT_EQ(vistos.size(), 7u);
    EXPECT_EQ(vistos[0].url, c.urlDe("essencial 1"));
    EXPECT_EQ(vistos[1].url, c.urlDe("essencial 2"));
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
