// The shell's update step against a real HTTPS server on loopback, with a
// key and a certificate the test hands it: the content installs behind the
// update screen and the game goes on; a manifest under another key stops
// the run with code 4; a new executable is swapped in and the program asks
// to be started again, and when that start fails the run stops instead of
// playing on with content it never installed.
#include "app/update_step.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "app/launch_options.h"
#include "config/settings.h"
#include "data/stb_image_decoder.h"
#include "plataforma/process.h"
#include "support/nginx_server.h"
#include "support/test_publication.h"
#include "support/temp_dir.h"

namespace ovira::client {
namespace {

namespace fs = std::filesystem;
using test::TestFile;

struct UpdateRig {
    test::TempDir servedRoot;        // what the server serves
    test::TempDir installation;  // the player's installation: its Data folder and the program
    fs::path shotsDir = fs::path(OVIRA_TEST_OUTPUT_DIR) / "atualizacao" /
                     testing::UnitTest::GetInstance()->current_test_info()->name();
    test::SigningKeys signingKeys;
    std::unique_ptr<test::NginxServer> server;
    LaunchOptions options;
    Settings settings{0};
    UpdateStepEnv env;
    int relaunches = 0;
    bool relaunchWorks = true;

    UpdateRig() {
        ::setenv("no_proxy", "127.0.0.1", 1);
        ::setenv("NO_PROXY", "127.0.0.1", 1);
        server = std::make_unique<test::NginxServer>(servedRoot.path());
        fs::create_directories(installation.path() / "Data");
        options.clientData = (installation.path() / "Data").string();
        options.contentUrl = server->urlHttps() + "/jogo/";
        options.headless = true;
        std::error_code ec;
        fs::remove_all(shotsDir, ec);
        fs::create_directories(shotsDir, ec);
        options.updateShotsDir = shotsDir.string();
        env.publicKey = signingKeys.publicKey();
        env.trustedCertificates = server->certificate();
        env.platform = plataforma::nomePlataforma();
        env.relaunch = [this] {
            ++relaunches;
            return relaunchWorks;
        };
    }
    void publish(const std::vector<TestFile>& files, const std::string& extra = "",
                 const test::SigningKeys* signer = nullptr) {
        test::storeObjects(servedRoot.path() / "jogo", files);
        servedRoot.write("jogo/manifesto.assinado",
                         (signer ? *signer : signingKeys).sign(test::manifestBody(files, "1.0", 1, extra)));
    }
    std::optional<int> run() { return runUpdateStep(options, settings, 640, 480, env); }
    // The last shot of the screen in that phase; empty (width 0) when none.
    data::RgbaImage lastShot(const std::string& phase) const {
        std::string last;
        for (const std::string& name : shots()) {
            if (name.ends_with("_" + phase + ".png")) last = name;
        }
        data::RgbaImage image;
        if (last.empty()) return image;
        const std::string png = test::readFile(shotsDir / last);
        if (!data::decodeStbImage(reinterpret_cast<const uint8_t*>(png.data()), png.size(), image)) return {};
        return image;
    }
    std::vector<std::string> shots() const {
        std::vector<std::string> names;
        for (const auto& entry : fs::directory_iterator(shotsDir)) names.push_back(entry.path().filename().string());
        return names;
    }
};

// The right half of the progress bar of a 640 x 480 screen without the
// panel pictures (x 320..490, y 246..256): pixels of the bar's golden fill
// (200, 160, 70) over its dark trough. A full bar fills all of it, an empty
// one none.
int filledBarPixels(const data::RgbaImage& image) {
    int n = 0;
    for (uint32_t y = 246; y < 256 && y < image.height; ++y) {
        for (uint32_t x = 320; x < 490 && x < image.width; ++x) {
            const uint8_t* p = &image.pixels[(y * image.width + x) * 4];
            n += p[0] > 150 && p[1] > 120 && p[2] < 120 ? 1 : 0;
        }
    }
    return n;
}
constexpr int kFullBarPixels = 170 * 10 * 9 / 10;

const std::vector<TestFile> kContent = {{"Data/Enc1.dat", "chave", "", true},
                                        {"Data/Local/item.bmd", test::testBytes(90000, 7)}};

TEST(UpdateStep, TheContentInstallsBehindTheScreenAndTheGameGoesOn) {
    UpdateRig rig;
    ASSERT_TRUE(rig.server->started()) << rig.server->error();
    rig.publish(kContent);
    testing::internal::CaptureStdout();
    const std::optional<int> code = rig.run();
    const std::string out = testing::internal::GetCapturedStdout();
    EXPECT_FALSE(code.has_value()) << out;
    for (const TestFile& file : kContent) {
        EXPECT_TRUE(test::readFile(rig.installation.path() / file.path) == file.content) << file.path;
    }
    EXPECT_NE(out.find("atualizador: pronto: "), std::string::npos) << out;
    // The screen was drawn: its last shot shows the finished run's panel,
    // its title and text light on the dark middle of the window.
    const data::RgbaImage image = rig.lastShot("pronto");
    ASSERT_EQ(image.width, 640u) << out;
    EXPECT_GT(filledBarPixels(image), kFullBarPixels) << "the content's bar ends full";
    int light = 0, lightOutside = 0;
    for (uint32_t y = 0; y < image.height; ++y) {
        for (uint32_t x = 0; x < image.width; ++x) {
            const uint8_t* p = &image.pixels[(y * image.width + x) * 4];
            const bool lit = p[0] > 150 && p[1] > 120;
            const bool inPanel = x >= 112 && x < 528 && y >= 180 && y < 300;
            (inPanel ? light : lightOutside) += lit ? 1 : 0;
        }
    }
    EXPECT_GT(light, 200);
    EXPECT_EQ(lightOutside, 0);
    EXPECT_EQ(rig.relaunches, 0);
}

TEST(UpdateStep, AManifestUnderAnotherKeyStopsTheRunWithCode4) {
    UpdateRig rig;
    ASSERT_TRUE(rig.server->started()) << rig.server->error();
    const test::SigningKeys other;
    rig.publish(kContent, "", &other);
    testing::internal::CaptureStderr();
    const std::optional<int> code = rig.run();
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_EQ(code, 4) << err;
    EXPECT_NE(err.find("atualizador: "), std::string::npos) << err;
    EXPECT_FALSE(fs::exists(rig.installation.path() / "Data/Local/item.bmd"));
}

// A game copied into place with its key file, which the updater never
// installed: an update whose one missing file the server has lost fails
// with code 4 before it put any file in place, and the next start without
// the content server still plays, behind the offline screen.
TEST(UpdateStep, ACopiedGameStillStartsOfflineAfterAFailedUpdate) {
    UpdateRig rig;
    ASSERT_TRUE(rig.server->started()) << rig.server->error();
    for (const TestFile& file : kContent) rig.installation.write(file.path, file.content);
    const TestFile lost{"Data/World1/terreno.att", test::testBytes(3000, 9)};
    std::vector<TestFile> published = kContent;
    published.push_back(lost);
    rig.publish(published);
    fs::remove(rig.servedRoot.path() / "jogo" / test::objectPath(lost.content));
    testing::internal::CaptureStderr();
    const std::optional<int> failed = rig.run();
    const std::string failedErr = testing::internal::GetCapturedStderr();
    EXPECT_EQ(failed, 4) << failedErr;
    EXPECT_NE(failedErr.find("Falha ao baixar Data/World1/terreno.att: HTTP 404"), std::string::npos) << failedErr;

    rig.options.contentUrl = rig.server->urlHttps() + "/sumiu/";
    testing::internal::CaptureStderr();
    const std::optional<int> offline = rig.run();
    const std::string offlineErr = testing::internal::GetCapturedStderr();
    EXPECT_FALSE(offline.has_value()) << offlineErr;
    EXPECT_EQ(offlineErr.find("N\xC3\xA3o foi poss\xC3\xADvel baixar o conte\xC3\xBA" "do do jogo"), std::string::npos)
        << offlineErr;
    EXPECT_EQ(rig.lastShot("offline").width, 640u) << offlineErr;
    for (const TestFile& file : kContent) {
        EXPECT_TRUE(test::readFile(rig.installation.path() / file.path) == file.content) << file.path;
    }
}

// The program's file in the installation is replaced by the published one,
// and the run asks to start the program again: it ends with 0 when the new
// program started, with 4 when it did not.
TEST(UpdateStep, ANewExecutableAsksForARelaunch) {
    for (const bool works : {true, false}) {
        SCOPED_TRACE(works ? "the new program starts" : "the new program does not start");
        UpdateRig rig;
        ASSERT_TRUE(rig.server->started()) << rig.server->error();
        rig.relaunchWorks = works;
        const std::string oldProgram = "programa velho", newProgram = "programa novo, maior";
        const fs::path exe = rig.installation.write("ovira", oldProgram);
        rig.env.executable = exe.string();
        test::storeObjects(rig.servedRoot.path() / "jogo", {TestFile{"ovira", newProgram}});
        rig.publish(kContent, ",\"executaveis\":{\"" + rig.env.platform + "\":{\"tamanho\":" +
                                  std::to_string(newProgram.size()) + ",\"sha256\":\"" + test::sha256Hex(newProgram) +
                                  "\"}}");
        testing::internal::CaptureStderr();
        const std::optional<int> code = rig.run();
        const std::string err = testing::internal::GetCapturedStderr();
        EXPECT_EQ(code, works ? 0 : 4) << err;
        EXPECT_EQ(rig.relaunches, 1);
        EXPECT_EQ(test::readFile(exe), newProgram);
        EXPECT_EQ(test::readFile(exe.string() + ".velho"), oldProgram);
        // The new program brings the content itself.
        EXPECT_FALSE(fs::exists(rig.installation.path() / "Data/Local/item.bmd"));
        EXPECT_EQ(err.find("o execut\xC3\xA1vel novo n\xC3\xA3o abriu") != std::string::npos, !works) << err;
        // Its last frame, "Jogo atualizado: abrindo de novo...", shows the
        // new program whole: the bar full, as the content's ends.
        const data::RgbaImage image = rig.lastShot("pronto");
        ASSERT_EQ(image.width, 640u) << err;
        EXPECT_GT(filledBarPixels(image), kFullBarPixels);
    }
}

}  // namespace
}  // namespace ovira::client
