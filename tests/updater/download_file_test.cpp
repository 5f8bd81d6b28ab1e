// One published object into one file: resume, whole answers to a range,
// retries with their waits, oversize bodies, partial files left by earlier
// attempts, cancel, a destination that cannot be written and a disk that
// refuses the bytes.
#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "support/full_disk.h"
#include "support/update_scenario.h"
#include "updater/updater.h"

namespace atz = ovira::client::atualizador;
using ovira::test::UpdateScenario;

namespace {

const std::string kObject = ovira::test::testBytes(200000, 11);

struct Download {
    bool ok = false;
    std::string error = "(intacto)";
    std::vector<double> waits;
    std::vector<ovira::test::FakeTransport::Request> requests;
    std::string content;
    bool partialLeft = false;
    uint64_t bytesAtEnd = 0;
};

// Downloads kObject (or `size` bytes of `sha`) to Data/obj in a fresh
// installation prepared by `prepare`.
Download download(UpdateScenario& c, const std::function<void(atz::Atualizador&)>& prepare = {},
                  uint64_t size = kObject.size(), std::string sha = ovira::test::sha256Hex(kObject)) {
    atz::Atualizador at(c.transport, c.config());
    Download b;
    at.wait = [&](double s) { b.waits.push_back(s); };
    at.startCounting(size, 1);
    at.definirFase(atz::Fase::baixando, "", "");
    if (prepare) prepare(at);
    const std::string target = c.path("Data/obj").string();
    b.ok = at.baixarArquivo(c.urlOf(kObject), target, size, sha, &b.error);
    b.requests = c.transport.requests();
    if (std::filesystem::is_regular_file(target)) b.content = c.read("Data/obj");
    b.partialLeft = c.exists("Data/obj.parcial");
    b.bytesAtEnd = at.estado().bytesFeitos;
    return b;
}

TEST(DownloadFile, ResumeAppendsAfterA206) {
    UpdateScenario c;
    c.transport.publish(c.urlOf(kObject), kObject);
    c.folder.write("Data/obj.parcial", kObject.substr(0, 1000));
    const Download b = download(c);
    ASSERT_TRUE(b.ok) << b.error;
    ASSERT_EQ(b.requests.size(), 1u);
    EXPECT_EQ(b.requests[0].start, 1000u);
    EXPECT_TRUE(b.content == kObject);
    EXPECT_FALSE(b.partialLeft);
    EXPECT_EQ(b.bytesAtEnd, kObject.size());
}

TEST(DownloadFile, AWholeAnswerToARangeStartsTheFileAgain) {
    UpdateScenario c;
    c.transport.publish(c.urlOf(kObject), kObject, false);
    c.transport.pieceSize = 4096;
    // Bytes that are not the object's: had they been kept, the hash would fail.
    c.folder.write("Data/obj.parcial", std::string(1000, 'z'));
    std::vector<uint64_t> counted;
    const Download b = download(c, [&](atz::Atualizador& at) {
        c.transport.onDelivered = [&](const std::string&, uint64_t delivered) {
            if (delivered == 4096) counted.push_back(at.estado().bytesFeitos);
        };
    });
    ASSERT_TRUE(b.ok) << b.error;
    ASSERT_EQ(b.requests.size(), 1u);
    EXPECT_EQ(b.requests[0].start, 1000u);
    EXPECT_TRUE(b.content == kObject);
    // The 1000 bytes counted before the answer are taken back.
    EXPECT_EQ(counted, std::vector<uint64_t>{4096});
    EXPECT_EQ(b.bytesAtEnd, kObject.size());
}

TEST(DownloadFile, FailedAnswersAndTheirWaits) {
    struct Case {
        const char* name;
        std::vector<int> failures;
        bool ok;
        size_t requests;
        std::vector<double> waits;
        std::string error;
    };
    const Case cases[] = {
        {"404", {404}, false, 1, {}, "HTTP 404"},
        {"403", {403}, false, 1, {}, "HTTP 403"},
        {"three 500s", {500, 500, 500}, false, 3, {0.2, 0.4, 0.6}, "HTTP 500"},
        {"no answer twice", {0, 0}, true, 3, {0.2, 0.4}, "falha simulada"},
        {"503 then the object", {503}, true, 2, {0.2}, "HTTP 503"},
    };
    for (const auto& k : cases) {
        UpdateScenario c;
        c.transport.publish(c.urlOf(kObject), kObject);
        c.transport.fail(c.urlOf(kObject), k.failures);
        const Download b = download(c);
        EXPECT_EQ(b.ok, k.ok) << k.name;
        EXPECT_EQ(b.requests.size(), k.requests) << k.name;
        ASSERT_EQ(b.waits.size(), k.waits.size()) << k.name;
        for (size_t i = 0; i < k.waits.size(); ++i) EXPECT_NEAR(b.waits[i], k.waits[i], 1e-9) << k.name;
        // The last reason stays, also after a later success.
        EXPECT_EQ(b.error, k.error) << k.name;
        EXPECT_EQ(b.bytesAtEnd, k.ok ? kObject.size() : 0u) << k.name;
    }
}

TEST(DownloadFile, OversizeBodyIsThrownAwayAndFetchedAgain) {
    UpdateScenario c;
    c.transport.publish(c.urlOf(kObject), kObject);
    c.transport.appendExcess(c.urlOf(kObject), "sobra");
    int times = 0;
    c.transport.onRequest = [&](const std::string& url, uint64_t) {
        if (++times == 2) c.transport.appendExcess(url, "");  // the server mends itself
    };
    const Download b = download(c);
    ASSERT_TRUE(b.ok) << b.error;
    ASSERT_EQ(b.requests.size(), 2u);
    EXPECT_EQ(b.requests[1].start, 0u);
    EXPECT_TRUE(b.waits.empty());
    EXPECT_TRUE(b.content == kObject);
    EXPECT_EQ(b.error, "conteúdo diferente do manifesto (SHA-256)");
}

TEST(DownloadFile, ABodyCutShortKeepsTheLinesReasonAndWaits) {
    struct Case {
        const char* name;
        int cutAnswers;  // the first answers that drop after 50000 bytes
        bool ok;
        std::vector<uint64_t> starts;
        std::vector<double> waits;
    };
    const Case cases[] = {
        {"every answer cut", 3, false, {0, 50000, 100000}, {0.2, 0.4, 0.6}},
        {"one answer cut", 1, true, {0, 50000}, {0.2}},
    };
    for (const auto& k : cases) {
        UpdateScenario c;
        c.transport.publish(c.urlOf(kObject), kObject);
        c.transport.cutBodies(c.urlOf(kObject), 50000);
        int answers = 0;
        c.transport.onRequest = [&](const std::string& url, uint64_t) {
            if (++answers > k.cutAnswers) c.transport.cutBodies(url, UINT64_MAX);
        };
        const Download b = download(c);
        EXPECT_EQ(b.ok, k.ok) << k.name;
        std::vector<uint64_t> starts;
        for (const auto& r : b.requests) starts.push_back(r.start);
        EXPECT_EQ(starts, k.starts) << k.name;
        ASSERT_EQ(b.waits.size(), k.waits.size()) << k.name;
        for (size_t i = 0; i < k.waits.size(); ++i) EXPECT_NEAR(b.waits[i], k.waits[i], 1e-9) << k.name;
        // The line's own reason, not a verdict on the server's content.
        EXPECT_EQ(b.error, ovira::test::FakeTransport::kCutError) << k.name;
        if (k.ok) {
            EXPECT_TRUE(b.content == kObject) << k.name;
        } else {
            EXPECT_EQ(c.read("Data/obj.parcial"), kObject.substr(0, 150000)) << k.name;
        }
    }
}

// The player's own disk refusing the bytes (a path part that is a file, so
// the partial file cannot be opened; a disk that fills up at 50000 bytes)
// is named as such, not blamed on the server's file, and each attempt after
// it waits as after any failure; the bytes kept stay for the next run.
TEST(DownloadFile, ADiskThatRefusesTheBytesIsNamedAndWaitedFor) {
    struct Case {
        const char* name;
        bool folderIsAFile;
        int fullAttempts;  // attempts with the disk full at 50000 bytes (3: all)
        bool ok;
        std::vector<uint64_t> starts;
        std::vector<double> waits;
        int errorCode;
        std::string partialLeft;
    };
    const std::string kept = kObject.substr(0, 50000);
    const Case cases[] = {
        {"a file where the folder goes", true, 0, false, {0, 0, 0}, {0.2, 0.4, 0.6}, ENOTDIR, ""},
        {"the disk full every time", false, 3, false, {0, 50000, 50000}, {0.2, 0.4, 0.6}, EFBIG, kept},
        {"the disk full once", false, 1, true, {0, 50000}, {0.2}, EFBIG, ""},
    };
    for (const auto& k : cases) {
        UpdateScenario c;
        c.transport.publish(c.urlOf(kObject), kObject);
        if (k.folderIsAFile) c.folder.write("Data", "um arquivo");
        std::optional<ovira::test::FullDisk> fullDisk;
        int requests = 0;
        c.transport.onRequest = [&](const std::string&, uint64_t) {
            // The disk gets its room back after the failing attempts.
            if (requests++ < k.fullAttempts) {
                if (!fullDisk) fullDisk.emplace(50000);
            } else {
                fullDisk.reset();
            }
        };
        const Download b = download(c);
        fullDisk.reset();
        EXPECT_EQ(b.ok, k.ok) << k.name;
        std::vector<uint64_t> starts;
        for (const auto& r : b.requests) starts.push_back(r.start);
        EXPECT_EQ(starts, k.starts) << k.name;
        ASSERT_EQ(b.waits.size(), k.waits.size()) << k.name;
        for (size_t i = 0; i < k.waits.size(); ++i) EXPECT_NEAR(b.waits[i], k.waits[i], 1e-9) << k.name;
        // The last reason stays, also after a later success.
        EXPECT_EQ(b.error, "não gravou " + c.path("Data/obj").string() + ": " + std::strerror(k.errorCode)) << k.name;
        if (k.ok) {
            EXPECT_TRUE(b.content == kObject) << k.name;
            EXPECT_EQ(b.bytesAtEnd, kObject.size()) << k.name;
        } else {
            EXPECT_EQ(b.bytesAtEnd, 0u) << k.name;
            EXPECT_EQ(b.partialLeft, !k.partialLeft.empty()) << k.name;
            if (!k.partialLeft.empty()) EXPECT_TRUE(c.read("Data/obj.parcial") == k.partialLeft) << k.name;
        }
    }
}

TEST(DownloadFile, PartialFilesOfEarlierAttempts) {
    const std::string wrong = std::string(kObject.size(), 'e');
    struct Case {
        const char* name;
        std::string partial;
        size_t requests;
        uint64_t firstStart;
    };
    const Case cases[] = {
        {"whole and right: no request", kObject, 0, 0},
        {"whole and wrong: fetched from 0", wrong, 1, 0},
        {"longer than the object: fetched from 0", kObject + "x", 1, 0},
    };
    for (const auto& k : cases) {
        UpdateScenario c;
        c.transport.publish(c.urlOf(kObject), kObject);
        c.folder.write("Data/obj.parcial", k.partial);
        const Download b = download(c);
        EXPECT_TRUE(b.ok) << k.name << ": " << b.error;
        ASSERT_EQ(b.requests.size(), k.requests) << k.name;
        if (k.requests > 0) EXPECT_EQ(b.requests[0].start, k.firstStart) << k.name;
        EXPECT_TRUE(b.content == kObject) << k.name;
        EXPECT_FALSE(b.partialLeft) << k.name;
    }
}

TEST(DownloadFile, EmptyFiles) {
    const std::string emptySha = ovira::test::sha256Hex("");
    for (const bool emptyPartial : {false, true}) {
        UpdateScenario c;
        c.transport.publish(c.urlOf(kObject), "");
        if (emptyPartial) c.folder.write("Data/obj.parcial", "");
        const Download b = download(c, {}, 0, emptySha);
        EXPECT_TRUE(b.ok) << b.error;
        EXPECT_EQ(b.requests.size(), emptyPartial ? 0u : 1u);
        EXPECT_TRUE(c.exists("Data/obj"));
        EXPECT_EQ(b.content, "");
    }
}

TEST(DownloadFile, CancelKeepsThePartialFileForTheNextRun) {
    UpdateScenario c;
    c.transport.publish(c.urlOf(kObject), kObject);
    c.transport.pieceSize = 8192;
    const Download b = download(c, [&](atz::Atualizador& at) {
        c.transport.onDelivered = [&](const std::string&, uint64_t delivered) {
            if (delivered >= 16384) at.cancelar.store(true);
        };
    });
    EXPECT_FALSE(b.ok);
    EXPECT_EQ(b.error, "(intacto)");
    EXPECT_TRUE(b.partialLeft);
    EXPECT_EQ(b.requests.size(), 1u);
    EXPECT_EQ(b.bytesAtEnd, 0u);

    // The next run goes on from there.
    c.transport.onDelivered = nullptr;
    c.transport.forgetRequests();
    const Download after = download(c);
    ASSERT_TRUE(after.ok) << after.error;
    EXPECT_EQ(after.requests[0].start, 16384u);
    EXPECT_TRUE(after.content == kObject);
}

TEST(DownloadFile, DestinationThatCannotBeReplaced) {
    UpdateScenario c;
    c.transport.publish(c.urlOf(kObject), kObject);
    c.folder.write("Data/obj/dentro", "uma pasta cheia no caminho");
    const Download b = download(c);
    EXPECT_FALSE(b.ok);
    EXPECT_EQ(b.error.rfind("não gravou " + c.path("Data/obj").string() + ": ", 0), 0u) << b.error;
    EXPECT_EQ(b.requests.size(), 1u);  // no retry
    EXPECT_EQ(b.bytesAtEnd, 0u);
}

// A write the disk refuses (here a partial file that is the always-full
// device) stops that transfer at its first piece instead of counting the
// bytes as kept; what stands at the partial file's name is not a file, so
// it goes, and the next attempt writes a real one and installs it.
TEST(DownloadFile, AWriteTheDiskRefusesStopsThatTransfer) {
    if (!std::filesystem::exists("/dev/full")) GTEST_SKIP() << "no /dev/full here";
    UpdateScenario c;
    c.transport.publish(c.urlOf(kObject), kObject);
    c.transport.pieceSize = 8192;
    std::filesystem::create_directories(c.path("Data"));
    std::filesystem::create_symlink("/dev/full", c.path("Data/obj.parcial"));
    std::vector<int> piecesTaken;
    c.transport.onRequest = [&](const std::string&, uint64_t) { piecesTaken.push_back(0); };
    c.transport.onDelivered = [&](const std::string&, uint64_t) { ++piecesTaken.back(); };
    const Download b = download(c);
    ASSERT_TRUE(b.ok) << b.error;
    EXPECT_EQ(piecesTaken, (std::vector<int>{0, 25}));
    EXPECT_TRUE(b.content == kObject);
    EXPECT_FALSE(b.partialLeft);
    EXPECT_EQ(b.bytesAtEnd, kObject.size());
}

}  // namespace
