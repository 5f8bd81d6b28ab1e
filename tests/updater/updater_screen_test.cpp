// The updater screen: its layout, its pixels through the renderer under the
// offscreen driver, and whole screens (headless) with shots, error, retry
// and cancel.
#include "updater/updater_screen.h"

#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "data/stb_image_decoder.h"
#include "gfx/draw_list.h"
#include "gfx/render/renderer.h"
#include "support/update_scenario.h"
#include "support/gl_context.h"
#include "ui/widgets/font.h"

namespace atz = ovira::client::atualizador;
using ovira::client::Font;
using ovira::gfx::DrawList;
using ovira::gfx::Quad;
using ovira::test::UpdateScenario;
using ovira::test::GlContext;

namespace {

// Colours of the plain bar as the draw list holds them (red in the low byte).
constexpr uint32_t kTrack = 0xFF141A1E;
constexpr uint32_t kFilled = 0xFF46A0C8;

// A solid rectangle's colour on screen: the renderer's "white" texture is a
// grey of 200, which every rectangle's colour is multiplied by.
std::vector<int> onScreen(uint32_t colour) {
    std::vector<int> r;
    for (int shift : {0, 8, 16}) {
        r.push_back(static_cast<int>(std::lround(((colour >> shift) & 0xFF) * 200.0 / 255.0)));
    }
    return r;
}

::testing::AssertionResult near(const std::vector<int>& seen, const std::vector<int>& expected) {
    for (size_t i = 0; i < 3; ++i) {
        if (std::abs(seen[i] - expected[i]) > 1) {
            return ::testing::AssertionFailure() << "channel " << i << ": " << seen[i] << " vs " << expected[i];
        }
    }
    return ::testing::AssertionSuccess();
}

atz::Situacao makeStatus(atz::Fase phase, uint64_t done, uint64_t total) {
    atz::Situacao s;
    s.fase = phase;
    s.bytesFeitos = done;
    s.bytesTotal = total;
    return s;
}

const Quad* quadOfColour(const DrawList& list, uint32_t colour) {
    for (const Quad& q : list.quads()) {
        if (q.colour == colour) return &q;
    }
    return nullptr;
}

TEST(UpdaterScreen, PlainLayoutAtTwoWindowSizes) {
    const Font noFont;
    DrawList list;
    list.clear();
    ovira::client::drawUpdaterScreen(list, noFont, 600, 400, makeStatus(atz::Fase::baixando, 50, 100), false, 0);
    // Black window, panel and its outline, bar trough, its outline, fill.
    ASSERT_EQ(list.count(), 1u + 1 + 4 + 1 + 4 + 1);
    const Quad& panel = list.quads()[1];
    EXPECT_FLOAT_EQ(panel.x0, 92);
    EXPECT_FLOAT_EQ(panel.y0, 141);
    EXPECT_FLOAT_EQ(panel.x1 - panel.x0, 416);
    EXPECT_FLOAT_EQ(panel.y1 - panel.y0, 118);
    const Quad* track = quadOfColour(list, kTrack);
    ASSERT_TRUE(track);
    EXPECT_FLOAT_EQ(track->x0, 124);
    EXPECT_FLOAT_EQ(track->y0, 203);
    EXPECT_FLOAT_EQ(track->x1, 124 + 352);
    EXPECT_FLOAT_EQ(track->y1, 203 + 16);
    const Quad* filled = quadOfColour(list, kFilled);
    ASSERT_TRUE(filled);
    EXPECT_FLOAT_EQ(filled->x0, 125);
    EXPECT_FLOAT_EQ(filled->x1, 125 + 175);
    EXPECT_FLOAT_EQ(filled->y1 - filled->y0, 14);

    list.clear();
    ovira::client::drawUpdaterScreen(list, noFont, 3840, 2160, makeStatus(atz::Fase::baixando, 0, 100), false, 0);
    const Quad& large = list.quads()[1];
    EXPECT_FLOAT_EQ(large.x1 - large.x0, 1872);
    EXPECT_FLOAT_EQ(large.y1 - large.y0, 531);
    EXPECT_FLOAT_EQ(large.x0, 984);
    EXPECT_FLOAT_EQ(large.y0, 815);
    // The outline is k = 4.5 pixels thick.
    EXPECT_FLOAT_EQ(list.quads()[2].y1 - list.quads()[2].y0, 4.5f);
}

TEST(UpdaterScreen, FillOfTheBarByPhase) {
    struct Case {
        const char* name;
        atz::Situacao s;
        float width;  // of the fill, 350 pixels when full
    };
    const Case cases[] = {
        {"downloading a quarter", makeStatus(atz::Fase::baixando, 25, 100), 87.5f},
        {"looking for the manifest", makeStatus(atz::Fase::manifesto, 50, 100), 0},
        {"checking with nothing to fetch", makeStatus(atz::Fase::conferindo, 0, 0), 0},
        {"ready with nothing fetched", makeStatus(atz::Fase::pronto, 0, 0), 350},
        {"offline", makeStatus(atz::Fase::offline, 0, 0), 0},
        {"more done than the total", makeStatus(atz::Fase::executavel, 300, 100), 350},
    };
    const Font noFont;
    for (const auto& k : cases) {
        DrawList list;
        list.clear();
        ovira::client::drawUpdaterScreen(list, noFont, 600, 400, k.s, false, 0);
        const Quad* filled = quadOfColour(list, kFilled);
        ASSERT_TRUE(filled) << k.name;
        EXPECT_FLOAT_EQ(filled->x1 - filled->x0, k.width) << k.name;
    }
}

TEST(UpdaterScreen, TexturedLookUsesThePanelPieces) {
    const Font noFont;
    DrawList list;
    list.clear();
    ovira::client::drawUpdaterScreen(list, noFont, 600, 400, makeStatus(atz::Fase::conferindo, 0, 0), true, 0);
    int bars = 0;
    int panels = 0;
    for (const Quad& q : list.quads()) {
        const std::string& key = list.textureKeys()[q.texture];
        if (key == "tex:Interface/op1_b_all.tga") ++bars;
        if (key == "tex:Interface/message_back.tga") ++panels;
    }
    // The trough and the sweeping piece, three quads each; no fill at 0.
    EXPECT_EQ(bars, 6);
    EXPECT_GT(panels, 9);
    // At now = 0 the sweeping piece sits in the middle of the bar.
    const Quad& piece = list.quads()[list.count() - 3];
    EXPECT_EQ(piece.colour, 0x96FFFFFFu);
    EXPECT_FLOAT_EQ(piece.x0, 124 + 0.5f * (352 - 70.4f));
}

// The textured bar sweeps its piece only while the run looks for work
// (fetching the manifest or checking the files).
TEST(UpdaterScreen, SweepingPieceOnlyWhileLooking) {
    struct Case {
        atz::Fase phase;
        int pieces;  // quads of the sweeping piece
    } cases[] = {
        {atz::Fase::manifesto, 3}, {atz::Fase::conferindo, 3}, {atz::Fase::baixando, 0},
        {atz::Fase::pronto, 0},    {atz::Fase::erro, 0},
    };
    const Font noFont;
    for (const auto& k : cases) {
        DrawList list;
        list.clear();
        ovira::client::drawUpdaterScreen(list, noFont, 600, 400, makeStatus(k.phase, 0, 0), true, 0);
        int pieces = 0;
        for (const Quad& q : list.quads()) pieces += q.colour == 0x96FFFFFFu ? 1 : 0;
        EXPECT_EQ(pieces, k.pieces) << static_cast<int>(k.phase);
    }
}

// The hint under the bar: after an error, and while an app package waits to
// be installed; never for a package left over in another phase.
TEST(UpdaterScreen, HintLineByPhaseAndPackage) {
    Font font;
    ASSERT_TRUE(font.load("", Font::startupSizes())) << "no system font";
    font.setScale(1);
    struct Case {
        atz::Fase phase;
        const char* package;
        bool hint;
    } cases[] = {
        {atz::Fase::erro, "", true},
        {atz::Fase::aplicativo, "/apk/jogo.apk", true},
        {atz::Fase::aplicativo, "", false},
        {atz::Fase::pronto, "/apk/jogo.apk", false},
        {atz::Fase::baixando, "/apk/jogo.apk", false},
    };
    for (const auto& k : cases) {
        DrawList list;
        list.clear();
        atz::Situacao s = makeStatus(k.phase, 0, 0);
        s.pacoteParaInstalar = k.package;
        ovira::client::drawUpdaterScreen(list, font, 600, 400, s, false, 0);
        // The title shares the hint's colour at the panel's top (y 165); the
        // hint sits at its foot (y 247).
        int glifos = 0;
        for (const Quad& q : list.quads()) {
            if (q.colour == 0xFF78D2F0u && list.textureKeys()[q.texture] == "font" && q.y0 > 220) ++glifos;
        }
        EXPECT_EQ(glifos > 0, k.hint) << static_cast<int>(k.phase) << " " << k.package;
    }
}

TEST(UpdaterScreen, LongTextsShrinkDownToSizeSeven) {
    Font font;
    ASSERT_TRUE(font.load("", Font::startupSizes())) << "no system font";
    font.setScale(1);
    const std::string shortText = "Conteúdo instalado.";
    const std::string longText(200, 'M');
    for (const std::string& text : {shortText, longText}) {
        DrawList list;
        list.clear();
        atz::Situacao s = makeStatus(atz::Fase::pronto, 0, 0);
        s.texto = text;
        ovira::client::drawUpdaterScreen(list, font, 600, 400, s, false, 0);
        // The makeStatus text is drawn last in its colour; its quads span its width.
        float left = 1e9f, right = -1e9f;
        for (const Quad& q : list.quads()) {
            if (q.colour != 0xFFCDDCE6 || list.textureKeys()[q.texture] != "font") continue;
            left = std::min(left, q.x0);
            right = std::max(right, q.x1);
        }
        const float size = text == shortText ? 11.0f : 7.0f;
        EXPECT_NEAR(right - left, font.textWidth(text, size, true), 3.0f) << text.size();
    }
}

TEST(UpdaterScreen, BarPixelsThroughTheRenderer) {
    GlContext context(3, 3, 640, 480);
    ASSERT_TRUE(context.ok()) << context.error();
    ovira::gfx::Renderer renderer;
    ovira::gfx::RendererOptions options;
    options.width = 640;
    options.height = 480;
    ASSERT_TRUE(renderer.init(&GlContext::getProc, options));
    DrawList list;
    list.clear();
    const Font noFont;
    ovira::client::drawUpdaterScreen(list, noFont, 640, 480, makeStatus(atz::Fase::baixando, 1, 4), false, 0);
    renderer.drawUi(list);
    std::vector<uint8_t> pixels;
    ASSERT_TRUE(renderer.readFrame(pixels));
    auto pixelAt = [&](int x, int y) {
        const uint8_t* p = &pixels[(static_cast<size_t>(y) * 640 + x) * 4];
        return std::vector<int>{p[0], p[1], p[2]};
    };
    // Bar at (144, 243), 352 x 16; a quarter of its inside is filled.
    EXPECT_TRUE(near(pixelAt(150, 250), onScreen(kFilled)));
    EXPECT_TRUE(near(pixelAt(400, 250), onScreen(kTrack)));
    EXPECT_TRUE(near(pixelAt(10, 10), onScreen(0xFF000000)));
}

// ---- whole screens

struct HeadlessScreen {
    GlContext keepDriver{3, 3};  // keeps the GL driver loaded for the leak checker
    UpdateScenario c;
    ovira::test::TempDir shots;
    ovira::client::UpdaterScreenOptions options;
    HeadlessScreen() {
        ::setenv("SDL_VIDEODRIVER", "offscreen", 0);
        options.width = 640;
        options.height = 480;
        options.headless = true;
        options.shotsDir = shots.path().string();
    }
    ovira::client::UpdaterOutcome run() {
        return ovira::client::UpdaterScreen(c.transport, c.config(), (c.folder.path() / "Data").string(), options);
    }
    std::vector<std::string> shotNames() const {
        std::vector<std::string> r;
        for (const auto& e : std::filesystem::directory_iterator(shots.path())) r.push_back(e.path().filename().string());
        std::sort(r.begin(), r.end());
        return r;
    }
};

TEST(UpdaterScreen, HeadlessRunWritesShotsWithTheBar) {
    HeadlessScreen t;
    ASSERT_TRUE(t.keepDriver.ok()) << t.keepDriver.error();
    t.c.publish({{"Data/Enc1.dat", "chave", "", true}, {"Data/a", ovira::test::testBytes(50000, 3)}}, "3.1", 1);
    // The first frame still sees the manifest being fetched.
    t.c.transport.onRequest = [&](const std::string& url, uint64_t) {
        if (url == t.c.manifestUrl()) std::this_thread::sleep_for(std::chrono::milliseconds(150));
    };
    const auto start = std::chrono::steady_clock::now();
    const ovira::client::UpdaterOutcome r = t.run();
    EXPECT_TRUE(r.proceed);
    EXPECT_FALSE(r.relaunch);
    EXPECT_EQ(r.message, "Conteúdo instalado.");
    // It stays 0.6 s on the finished state.
    EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(600));
    EXPECT_EQ(t.c.read("Data/a").size(), 50000u);

    const std::vector<std::string> names = t.shotNames();
    ASSERT_GE(names.size(), 2u);
    EXPECT_EQ(names.front(), "atualizador_000_manifesto.png");
    const std::string last = names.back();
    EXPECT_NE(last.find("_pronto.png"), std::string::npos) << last;

    const std::string png = ovira::test::readFile(t.shots.path() / last);
    ovira::data::RgbaImage image;
    ASSERT_TRUE(ovira::data::decodeStbImage(reinterpret_cast<const uint8_t*>(png.data()), png.size(), image));
    ASSERT_EQ(image.width, 640u);
    ASSERT_EQ(image.height, 480u);
    auto pixelAt = [&](int x, int y) {
        const uint8_t* p = &image.pixels[(static_cast<size_t>(y) * 640 + x) * 4];
        return std::vector<int>{p[0], p[1], p[2]};
    };
    // Finished: the bar is full from end to end.
    EXPECT_TRUE(near(pixelAt(146, 250), onScreen(kFilled)));
    EXPECT_TRUE(near(pixelAt(492, 250), onScreen(kFilled)));
    // The panel beside the bar is dark, not filled.
    const std::vector<int> panel = pixelAt(140, 250);
    EXPECT_LT(panel[0] + panel[1] + panel[2], 60);
}

TEST(UpdaterScreen, HeadlessErrorEndsAfterTwoSecondsWithBothTexts) {
    HeadlessScreen t;
    t.options.shotsDir.clear();
    t.c.transport.fail(t.c.manifestUrl(), {404});
    const auto start = std::chrono::steady_clock::now();
    const ovira::client::UpdaterOutcome r = t.run();
    EXPECT_FALSE(r.proceed);
    EXPECT_EQ(r.message, "Não foi possível baixar o conteúdo do jogo (manifesto: HTTP 404). ");
    EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::seconds(2));
}

TEST(UpdaterScreen, AClickOnAnErrorRunsAgain) {
    // A mouse button, a finger or the Return key runs again; another key
    // does not, and the error ends the screen after its two seconds.
    struct Case {
        const char* name;
        uint32_t type;
        SDL_Keycode keyCode;
        bool again;
    } cases[] = {
        {"mouse button", SDL_MOUSEBUTTONUP, 0, true},
        {"finger", SDL_FINGERUP, 0, true},
        {"Return", SDL_KEYDOWN, SDLK_RETURN, true},
        {"another key", SDL_KEYDOWN, SDLK_a, false},
    };
    for (const auto& k : cases) {
        HeadlessScreen t;
        t.options.shotsDir.clear();
        // One failed manifest request ends the first run in erro (no state, no
        // Enc1.dat); a click a little later starts a second run that succeeds.
        t.c.publish({{"Data/Enc1.dat", "chave"}}, "1", 1);
        t.c.transport.fail(t.c.manifestUrl(), {500});
        std::atomic<bool> clicou{false};
        std::thread clique([&] {
            while (t.c.transport.requests().empty()) std::this_thread::sleep_for(std::chrono::milliseconds(5));
            std::this_thread::sleep_for(std::chrono::milliseconds(300));
            SDL_Event ev{};
            ev.type = k.type;
            if (k.type == SDL_KEYDOWN) ev.key.keysym.sym = k.keyCode;
            SDL_PushEvent(&ev);
            clicou = true;
        });
        const ovira::client::UpdaterOutcome r = t.run();
        clique.join();
        EXPECT_TRUE(clicou) << k.name;
        EXPECT_EQ(r.proceed, k.again) << k.name << ": " << r.message;
        EXPECT_EQ(t.c.transport.requestCount(t.c.manifestUrl()), k.again ? 2 : 1) << k.name;
        if (k.again) EXPECT_EQ(t.c.read("Data/Enc1.dat"), "chave") << k.name;
    }
}

// The retry's run lasts past the two seconds the error had left: the screen
// waits for its outcome and does not end it half-way as a success.
TEST(UpdaterScreen, ARetryOutlastingTheErrorsDeadlineEndsOnItsOwnOutcome) {
    HeadlessScreen t;
    t.options.shotsDir.clear();
    t.c.publish({{"Data/Enc1.dat", "chave"}}, "1", 1);
    t.c.transport.fail(t.c.manifestUrl(), {500});
    std::atomic<int> manifestRequests{0};
    t.c.transport.onRequest = [&](const std::string& url, uint64_t) {
        if (url == t.c.manifestUrl() && ++manifestRequests == 2) {
            std::this_thread::sleep_for(std::chrono::milliseconds(2500));
        }
    };
    std::thread click([&] {
        while (manifestRequests == 0) std::this_thread::sleep_for(std::chrono::milliseconds(5));
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        SDL_Event ev{};
        ev.type = SDL_MOUSEBUTTONUP;
        SDL_PushEvent(&ev);
    });
    const ovira::client::UpdaterOutcome r = t.run();
    click.join();
    EXPECT_EQ(manifestRequests, 2);
    EXPECT_TRUE(r.proceed) << r.message;
    EXPECT_EQ(t.c.read("Data/Enc1.dat"), "chave") << r.message;
}

TEST(UpdaterScreen, QuittingCancelsTheRun) {
    HeadlessScreen t;
    t.options.shotsDir.clear();
    const std::string content = ovira::test::testBytes(400000, 9);
    t.c.publish({{"Data/a", content}}, "1", 1);
    const std::string object = ovira::test::objectPath(content);
    t.c.transport.pieceSize = 1000;
    // The window is closed while the file comes in slowly.
    std::atomic<bool> closed{false};
    t.c.transport.onDelivered = [&](const std::string& url, uint64_t) {
        if (url.find(object) == std::string::npos) return;  // the manifest
        if (!closed.exchange(true)) {
            SDL_Event ev{};
            ev.type = SDL_QUIT;
            SDL_PushEvent(&ev);
        }
        // Hold the transfer until the window has taken the quit: on a loaded
        // machine the whole file could otherwise arrive before the window
        // looks at its events, and the run would end as a success.
        for (int i = 0; i < 10000 && SDL_PeepEvents(nullptr, 0, SDL_PEEKEVENT, SDL_QUIT, SDL_QUIT) > 0; ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    };
    const ovira::client::UpdaterOutcome r = t.run();
    EXPECT_FALSE(r.proceed);
    EXPECT_EQ(r.message, "atualização cancelada");
    EXPECT_EQ(t.c.transport.inFlight(), 0);
    EXPECT_FALSE(t.c.exists("Data/a"));
    EXPECT_TRUE(t.c.exists("Data/a.parcial"));
}

// A server gone silent holds no cancel up: Escape during the manifest's
// request, or closing the window during a file's, ends the silent transfer
// at once through the run's cancel flag, not when its time-out runs out.
TEST(UpdaterScreen, ACancelEndsATransferTheServerLeftSilent) {
    struct Case {
        const char* name;
        bool manifest;  // else the file stalls
        bool escape;    // else the window closes
    };
    const Case cases[] = {{"manifest, Escape", true, true}, {"file, window closed", false, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        HeadlessScreen t;
        t.options.shotsDir.clear();
        const std::string content = ovira::test::testBytes(4000, 5);
        t.c.publish({{"Data/a", content}}, "1", 1);
        const std::string silent = c.manifest ? t.c.manifestUrl() : t.c.urlOf(content);
        t.c.transport.stall(silent);
        t.c.transport.onRequest = [&](const std::string& url, uint64_t) {
            if (url != silent) return;
            SDL_Event ev{};
            if (c.escape) {
                ev.type = SDL_KEYDOWN;
                ev.key.keysym.sym = SDLK_ESCAPE;
            } else {
                ev.type = SDL_QUIT;
            }
            SDL_PushEvent(&ev);
        };
        const ovira::client::UpdaterOutcome r = t.run();
        EXPECT_FALSE(r.proceed);
        EXPECT_EQ(r.message, "atualização cancelada");
        EXPECT_EQ(t.c.transport.cancelledStalls(), 1) << "the cancel, not the silence's end, stopped it";
        EXPECT_EQ(t.c.transport.inFlight(), 0);
    }
}

}  // namespace
