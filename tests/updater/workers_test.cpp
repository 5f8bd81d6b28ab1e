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
using ovira::test::TestFile;
using ovira::test::UpdateScenario;

namespace {

int processThreadCount() {
    int n = 0;
    for ([[maybe_unused]] const auto& e : std::filesystem::directory_iterator("/proc/self/task")) ++n;
    return n;
}

std::vector<TestFile> manyFiles(int n) {
    std::vector<TestFile> r;
    for (int i = 0; i < n; ++i) {
        r.push_back({"Data/f" + std::to_string(i), ovira::test::testBytes(20000 + 37 * i, 100 + i)});
    }
    return r;
}

// Installs version 1 (one file), then publishes version 2 with 40 files.
struct TwoVersions {
    UpdateScenario c;
    std::vector<TestFile> v2;
    TwoVersions() {
        const TestFile base{"Data/base", "base"};
        c.publish({base}, "1", 1);
        EXPECT_EQ(c.run().fase, atz::Fase::pronto);
        v2 = manyFiles(40);
        v2.push_back(base);
        c.publish(v2, "2", 2);
        c.transport.pieceSize = 4096;
        c.transport.forgetRequests();
    }
    // What the state file must list: the first version's file and every new
    // file that is whole on disk.
    std::set<std::string> wholeOnDisk() const {
        std::set<std::string> r;
        for (const auto& a : v2) {
            if (c.read(a.path) == a.content) r.insert(a.path);
        }
        return r;
    }
};

void checkCleanStop(TwoVersions& d, int threadsBefore) {
    EXPECT_EQ(processThreadCount(), threadsBefore);
    EXPECT_EQ(d.c.transport.inFlight(), 0);
    const size_t requestCount = d.c.transport.requests().size();
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    EXPECT_EQ(d.c.transport.requests().size(), requestCount);  // nobody is left asking

    const atz::EstadoLocal e = d.c.state();
    EXPECT_EQ(e.versao, "1");
    EXPECT_EQ(e.serie, 1);
    const std::vector<std::string> recorded = d.c.pathsInState();
    EXPECT_EQ(std::set<std::string>(recorded.begin(), recorded.end()), d.wholeOnDisk());
    EXPECT_LT(recorded.size(), d.v2.size());
}

TEST(Workers, AFailingFileStopsEveryThread) {
    TwoVersions d;
    d.c.transport.fail(d.c.urlOf(d.v2[20].content), {404});
    const int before = processThreadCount();
    atz::Config config = d.c.config();
    ASSERT_EQ(config.trabalhadores, 8);
    const atz::Situacao s = d.c.run(config);
    EXPECT_EQ(s.fase, atz::Fase::erro);
    EXPECT_EQ(s.texto, "Falha ao baixar Data/f20: HTTP 404");
    checkCleanStop(d, before);

    // The next run resumes: what was whole is not fetched again, a partial
    // file goes on from its end (a whole one needs no request at all).
    const std::set<std::string> ready = d.wholeOnDisk();
    std::map<std::string, uint64_t> partials;
    for (const auto& a : d.v2) {
        const auto p = d.c.path(a.path + ".parcial");
        partials[a.path] = std::filesystem::exists(p) ? std::filesystem::file_size(p) : 0;
    }
    d.c.transport.forgetRequests();
    ASSERT_EQ(d.c.run().fase, atz::Fase::pronto);
    for (const auto& a : d.v2) {
        const std::string url = d.c.urlOf(a.content);
        const bool noRequest = ready.count(a.path) || partials[a.path] == a.content.size();
        ASSERT_EQ(d.c.transport.requestCount(url), noRequest ? 0 : 1) << a.path;
        for (const auto& p : d.c.transport.requests()) {
            if (p.url == url) EXPECT_EQ(p.start, partials[a.path]) << a.path;
        }
        EXPECT_TRUE(d.c.read(a.path) == a.content) << a.path;
    }
    EXPECT_EQ(d.c.state().versao, "2");
}

TEST(Workers, ACancelInTheMiddleStopsEveryThread) {
    TwoVersions d;
    atz::Atualizador at(d.c.transport, d.c.config());
    at.wait = [](double) {};
    std::atomic<int> requestCount{0};
    d.c.transport.onRequest = [&](const std::string&, uint64_t) {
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
    UpdateScenario c;
    std::vector<TestFile> files = manyFiles(5);
    files.insert(files.begin() + 2, TestFile{"Data/e1", "essencial 1", "", true});
    files.push_back(TestFile{"Data/e2", "essencial 2", "", true});
    c.publish(files, "1", 1);
    atz::Atualizador at(c.transport, c.config());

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
    c.transport.onRequest = [&](const std::string& url, uint64_t) {
        if (url == c.manifestUrl()) return;
        const atz::Situacao s = at.estado();
        std::unique_lock<std::mutex> lock(m);
        seen.push_back({url, std::this_thread::get_id(), s.essenciaisProntos});
        if (url == c.urlOf("essencial 1") || url == c.urlOf("essencial 2")) return;
        // The five others meet here when they really run at the same time.
        mostAtOnce = std::max(mostAtOnce, ++inside);
        cv.notify_all();
        cv.wait_for(lock, std::chrono::seconds(5), [&] { return inside == 5; });
    };
    const std::thread::id executor = std::this_thread::get_id();
    at.executar();
    ASSERT_EQ(at.estado().fase, atz::Fase::pronto);
    ASSERT_EQ(seen.size(), 7u);
    EXPECT_EQ(seen[0].url, c.urlOf("essencial 1"));
    EXPECT_EQ(seen[1].url, c.urlOf("essencial 2"));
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
