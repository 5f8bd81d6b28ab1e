// The updater screen: its layout, its pixels through the renderer under the
// offscreen driver, and whole screens (headless) with shots, error, retry
// and cancel.
#include "updater/tela_atualizacao.h"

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

#include "data/imagem_stb.h"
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
constexpr uint32_t kCalha = 0xFF141A1E;
constexpr uint32_t kPreenchido = 0xFF46A0C8;

// A solid rectangle's colour on screen: the renderer's "white" texture is a
// grey of 200, which every rectangle's colour is multiplied by.
std::vector<int> naTela(uint32_t cor) {
    std::vector<int> r;
    for (int deslocamento : {0, 8, 16}) {
        r.push_back(static_cast<int>(std::lround(((cor >> deslocamento) & 0xFF) * 200.0 / 255.0)));
    }
    return r;
}

::testing::AssertionResult perto(const std::vector<int>& visto, const std::vector<int>& esperado) {
    for (size_t i = 0; i < 3; ++i) {
        if (std::abs(visto[i] - esperado[i]) > 1) {
            return ::testing::AssertionFailure() << "channel " << i << ": " << visto[i] << " vs " << esperado[i];
        }
    }
    return ::testing::AssertionSuccess();
}

atz::Situacao situacao(atz::Fase fase, uint64_t feitos, uint64_t total) {
    atz::Situacao s;
    s.fase = fase;
    s.bytesFeitos = feitos;
    s.bytesTotal = total;
    return s;
}

const Quad* quadDaCor(const DrawList& list, uint32_t cor) {
    for (const Quad& q : list.quads()) {
        if (q.colour == cor) return &q;
    }
    return nullptr;
}

TEST(TelaAtualizacao, PlainLayoutAtTwoWindowSizes) {
    const Font semFonte;
    DrawList list;
    list.clear();
    ovira::client::drawUpdaterScreen(list, semFonte, 600, 400, situacao(atz::Fase::baixando, 50, 100), false, 0);
    // Black window, panel and its outline, bar trough, its outline, fill.
    ASSERT_EQ(list.count(), 1u + 1 + 4 + 1 + 4 + 1);
    const Quad& painel = list.quads()[1];
    EXPECT_FLOAT_EQ(painel.x0, 92);
    EXPECT_FLOAT_EQ(painel.y0, 141);
    EXPECT_FLOAT_EQ(painel.x1 - painel.x0, 416);
    EXPECT_FLOAT_EQ(painel.y1 - painel.y0, 118);
    const Quad* calha = quadDaCor(list, kCalha);
    ASSERT_TRUE(calha);
    EXPECT_FLOAT_EQ(calha->x0, 124);
    EXPECT_FLOAT_EQ(calha->y0, 203);
    EXPECT_FLOAT_EQ(calha->x1, 124 + 352);
    EXPECT_FLOAT_EQ(calha->y1, 203 + 16);
    const Quad* cheio = quadDaCor(list, kPreenchido);
    ASSERT_TRUE(cheio);
    EXPECT_FLOAT_EQ(cheio->x0, 125);
    EXPECT_FLOAT_EQ(cheio->x1, 125 + 175);
    EXPECT_FLOAT_EQ(cheio->y1 - cheio->y0, 14);

    list.clear();
    ovira::client::drawUpdaterScreen(list, semFonte, 3840, 2160, situacao(atz::Fase::baixando, 0, 100), false, 0);
    const Quad& grande = list.quads()[1];
    EXPECT_FLOAT_EQ(grande.x1 - grande.x0, 1872);
    EXPECT_FLOAT_EQ(grande.y1 - grande.y0, 531);
    EXPECT_FLOAT_EQ(grande.x0, 984);
    EXPECT_FLOAT_EQ(grande.y0, 815);
    // The outline is k = 4.5 pixels thick.
    EXPECT_FLOAT_EQ(list.quads()[2].y1 - list.quads()[2].y0, 4.5f);
}

TEST(TelaAtualizacao, FillOfTheBarByPhase) {
    struct Case {
        const char* nome;
        atz::Situacao s;
        float largura;  // of the fill, 350 pixels when full
    };
    const Case cases[] = {
        {"downloading a quarter", situacao(atz::Fase::baixando, 25, 100), 87.5f},
        {"looking for the manifest", situacao(atz::Fase::manifesto, 50, 100), 0},
        {"checking with nothing to fetch", situacao(atz::Fase::conferindo, 0, 0), 0},
        {"ready with nothing fetched", situacao(atz::Fase::pronto, 0, 0), 350},
        {"offline", situacao(atz::Fase::offline, 0, 0), 0},
        {"more done than the total", situacao(atz::Fase::executavel, 300, 100), 350},
    };
    const Font semFonte;
    for (const auto& k : cases) {
        DrawList list;
        list.clear();
        ovira::client::drawUpdaterScreen(list, semFonte, 600, 400, k.s, false, 0);
        const Quad* cheio = quadDaCor(list, kPreenchido);
        ASSERT_TRUE(cheio) << k.nome;
        EXPECT_FLOAT_EQ(cheio->x1 - cheio->x0, k.largura) << k.nome;
    }
}

TEST(TelaAtualizacao, TexturedLookUsesThePanelPieces) {
    const Font semFonte;
    DrawList list;
    list.clear();
    ovira::client::drawUpdaterScreen(list, semFonte, 600, 400, situacao(atz::Fase::conferindo, 0, 0), true, 0);
    int barras = 0;
    int paineis = 0;
    for (const Quad& q : list.quads()) {
        const std::string& chave = list.textureKeys()[q.texture];
        if (chave == "tex:Interface/op1_b_all.tga") ++barras;
        if (chave == "tex:Interface/message_back.tga") ++paineis;
    }
    // The trough and the sweeping piece, three quads each; no fill at 0.
    EXPECT_EQ(barras, 6);
    EXPECT_GT(paineis, 9);
    // At now = 0 the sweeping piece sits in the middle of the bar.
    const Quad& peca = list.quads()[list.count() - 3];
    EXPECT_EQ(peca.colour, 0x96FFFFFFu);
    EXPECT_FLOAT_EQ(peca.x0, 124 + 0.5f * (352 - 70.4f));
}

// The textured bar sweeps its piece only while the run looks for work
// (fetching the manifest or checking the files).
TEST(TelaAtualizacao, SweepingPieceOnlyWhileLooking) {
    struct Case {
        atz::Fase fase;
        int pecas;  // quads of the sweeping piece
    } cases[] = {
        {atz::Fase::manifesto, 3}, {atz::Fase::conferindo, 3}, {atz::Fase::baixando, 0},
        {atz::Fase::pronto, 0},    {atz::Fase::erro, 0},
    };
    const Font semFonte;
    for (const auto& k : cases) {
        DrawList list;
        list.clear();
        ovira::client::drawUpdaterScreen(list, semFonte, 600, 400, situacao(k.fase, 0, 0), true, 0);
        int pecas = 0;
        for (const Quad& q : list.quads()) pecas += q.colour == 0x96FFFFFFu ? 1 : 0;
        EXPECT_EQ(pecas, k.pecas) << static_cast<int>(k.fase);
    }
}

// The hint under the bar: after an error, and while an app package waits to
// be installed; never for a package left over in another phase.
TEST(TelaAtualizacao, HintLineByPhaseAndPackage) {
    Font font;
    ASSERT_TRUE(font.load("", Font::startupSizes())) << "no system font";
    font.setScale(1);
    struct Case {
        atz::Fase fase;
        const char* pacote;
        bool dica;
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
        atz::Situacao s = situacao(k.fase, 0, 0);
        s.pacoteParaInstalar = k.pacote;
        ovira::client::drawUpdaterScreen(list, font, 600, 400, s, false, 0);
        // The title shares the hint's colour at the panel's top (y 165); the
        // hint sits at its foot (y 247).
        int glifos = 0;
        for (const Quad& q : list.quads()) {
            if (q.colour == 0xFF78D2F0u && list.textureKeys()[q.texture] == "font" && q.y0 > 220) ++glifos;
        }
        EXPECT_EQ(glifos > 0, k.dica) << static_cast<int>(k.fase) << " " << k.pacote;
    }
}

TEST(TelaAtualizacao, LongTextsShrinkDownToSizeSeven) {
    Font font;
    ASSERT_TRUE(font.load("", Font::startupSizes())) << "no system font";
    font.setScale(1);
    const std::string curto = "Conteúdo instalado.";
    const std::string longo(200, 'M');
    for (const std::string& texto : {curto, longo}) {
        DrawList list;
        list.clear();
        atz::Situacao s = situacao(atz::Fase::pronto, 0, 0);
        s.texto = texto;
        ovira::client::drawUpdaterScreen(list, font, 600, 400, s, false, 0);
        // The status text is drawn last in its colour; its quads span its width.
        float esquerda = 1e9f, direita = -1e9f;
        for (const Quad& q : list.quads()) {
            if (q.colour != 0xFFCDDCE6 || list.textureKeys()[q.texture] != "font") continue;
            esquerda = std::min(esquerda, q.x0);
            direita = std::max(direita, q.x1);
        }
        const float tamanho = texto == curto ? 11.0f : 7.0f;
        EXPECT_NEAR(direita - esquerda, font.textWidth(texto, tamanho, true), 3.0f) << texto.size();
    }
}

TEST(TelaAtualizacao, BarPixelsThroughTheRenderer) {
    GlContext contexto(3, 3, 640, 480);
    ASSERT_TRUE(contexto.ok()) << contexto.error();
    ovira::gfx::Renderer renderer;
    ovira::gfx::RendererOptions opcoes;
    opcoes.width = 640;
    opcoes.height = 480;
    ASSERT_TRUE(renderer.init(&GlContext::getProc, opcoes));
    DrawList list;
    list.clear();
    const Font semFonte;
    ovira::client::drawUpdaterScreen(list, semFonte, 640, 480, situacao(atz::Fase::baixando, 1, 4), false, 0);
    renderer.drawUi(list);
    std::vector<uint8_t> pixels;
    ASSERT_TRUE(renderer.readFrame(pixels));
    auto em = [&](int x, int y) {
        const uint8_t* p = &pixels[(static_cast<size_t>(y) * 640 + x) * 4];
        return std::vector<int>{p[0], p[1], p[2]};
    };
    // Bar at (144, 243), 352 x 16; a quarter of its inside is filled.
    EXPECT_TRUE(perto(em(150, 250), naTela(kPreenchido)));
    EXPECT_TRUE(perto(em(400, 250), naTela(kCalha)));
    EXPECT_TRUE(perto(em(10, 10), naTela(0xFF000000)));
}

// ---- whole screens

struct TelaHeadless {
    GlContext manterDriver{3, 3};  // keeps the GL driver loaded for the leak checker
    UpdateScenario c;
    ovira::test::TempDir fotos;
    ovira::client::UpdaterScreenOptions opcoes;
    TelaHeadless() {
        ::setenv("SDL_VIDEODRIVER", "offscreen", 0);
        opcoes.width = 640;
        opcoes.height = 480;
        opcoes.headless = true;
        opcoes.shotsDir = fotos.path().string();
    }
    ovira::client::UpdaterOutcome rodar() {
        return ovira::client::UpdaterScreen(c.transport, c.config(), (c.folder.path() / "Data").string(), opcoes);
    }
    std::vector<std::string> nomesDasFotos() const {
        std::vector<std::string> r;
        for (const auto& e : std::filesystem::directory_iterator(fotos.path())) r.push_back(e.path().filename().string());
        std::sort(r.begin(), r.end());
        return r;
    }
};

TEST(TelaAtualizacao, HeadlessRunWritesShotsWithTheBar) {
    TelaHeadless t;
    ASSERT_TRUE(t.manterDriver.ok()) << t.manterDriver.error();
    t.c.publish({{"Data/Enc1.dat", "chave", "", true}, {"Data/a", ovira::test::testBytes(50000, 3)}}, "3.1", 1);
    // The first frame still sees the manifest being fetched.
    t.c.transport.onRequest = [&](const std::string& url, uint64_t) {
        if (url == t.c.manifestUrl()) std::this_thread::sleep_for(std::chrono::milliseconds(150));
    };
    const auto inicio = std::chrono::steady_clock::now();
    const ovira::client::UpdaterOutcome r = t.rodar();
    EXPECT_TRUE(r.proceed);
    EXPECT_FALSE(r.relaunch);
    EXPECT_EQ(r.message, "Conteúdo instalado.");
    // It stays 0.6 s on the finished state.
    EXPECT_GE(std::chrono::steady_clock::now() - inicio, std::chrono::milliseconds(600));
    EXPECT_EQ(t.c.read("Data/a").size(), 50000u);

    const std::vector<std::string> nomes = t.nomesDasFotos();
    ASSERT_GE(nomes.size(), 2u);
    EXPECT_EQ(nomes.front(), "atualizador_000_manifesto.png");
    const std::string ultima = nomes.back();
    EXPECT_NE(ultima.find("_pronto.png"), std::string::npos) << ultima;

    const std::string png = ovira::test::readFile(t.fotos.path() / ultima);
    ovira::data::RgbaImage imagem;
    ASSERT_TRUE(ovira::data::decodeStbImage(reinterpret_cast<const uint8_t*>(png.data()), png.size(), imagem));
    ASSERT_EQ(imagem.width, 640u);
    ASSERT_EQ(imagem.height, 480u);
    auto em = [&](int x, int y) {
        const uint8_t* p = &imagem.pixels[(static_cast<size_t>(y) * 640 + x) * 4];
        return std::vector<int>{p[0], p[1], p[2]};
    };
    // Finished: the bar is full from end to end.
    EXPECT_TRUE(perto(em(146, 250), naTela(kPreenchido)));
    EXPECT_TRUE(perto(em(492, 250), naTela(kPreenchido)));
    // The panel beside the bar is dark, not filled.
    const std::vector<int> painel = em(140, 250);
    EXPECT_LT(painel[0] + painel[1] + painel[2], 60);
}

TEST(TelaAtualizacao, HeadlessErrorEndsAfterTwoSecondsWithBothTexts) {
    TelaHeadless t;
    t.opcoes.shotsDir.clear();
    t.c.transport.fail(t.c.manifestUrl(), {404});
    const auto inicio = std::chrono::steady_clock::now();
    const ovira::client::UpdaterOutcome r = t.rodar();
    EXPECT_FALSE(r.proceed);
    EXPECT_EQ(r.message, "Não foi possível baixar o conteúdo do jogo (manifesto: HTTP 404). ");
    EXPECT_GE(std::chrono::steady_clock::now() - inicio, std::chrono::seconds(2));
}

TEST(TelaAtualizacao, AClickOnAnErrorRunsAgain) {
    // A mouse button, a finger or the Return key runs again; another key
    // does not, and the error ends the screen after its two seconds.
    struct Case {
        const char* nome;
        uint32_t tipo;
        SDL_Keycode tecla;
        bool denovo;
    } cases[] = {
        {"mouse button", SDL_MOUSEBUTTONUP, 0, true},
        {"finger", SDL_FINGERUP, 0, true},
        {"Return", SDL_KEYDOWN, SDLK_RETURN, true},
        {"another key", SDL_KEYDOWN, SDLK_a, false},
    };
    for (const auto& k : cases) {
        TelaHeadless t;
        t.opcoes.shotsDir.clear();
        // One failed manifest request ends the first run in erro (no state, no
        // Enc1.dat); a click a little later starts a second run that succeeds.
        t.c.publish({{"Data/Enc1.dat", "chave"}}, "1", 1);
        t.c.transport.fail(t.c.manifestUrl(), {500});
        std::atomic<bool> clicou{false};
        std::thread clique([&] {
            while (t.c.transport.requests().empty()) std::this_thread::sleep_for(std::chrono::milliseconds(5));
            std::this_thread::sleep_for(std::chrono::milliseconds(300));
            SDL_Event ev{};
            ev.type = k.tipo;
            if (k.tipo == SDL_KEYDOWN) ev.key.keysym.sym = k.tecla;
            SDL_PushEvent(&ev);
            clicou = true;
        });
        const ovira::client::UpdaterOutcome r = t.rodar();
        clique.join();
        EXPECT_TRUE(clicou) << k.nome;
        EXPECT_EQ(r.proceed, k.denovo) << k.nome << ": " << r.message;
        EXPECT_EQ(t.c.transport.requestCount(t.c.manifestUrl()), k.denovo ? 2 : 1) << k.nome;
        if (k.denovo) EXPECT_EQ(t.c.read("Data/Enc1.dat"), "chave") << k.nome;
    }
}

TEST(TelaAtualizacao, QuittingCancelsTheRun) {
    TelaHeadless t;
    t.opcoes.shotsDir.clear();
    const std::string conteudo = ovira::test::testBytes(400000, 9);
    t.c.publish({{"Data/a", conteudo}}, "1", 1);
    const std::string objeto = ovira::test::objectPath(conteudo);
    t.c.transport.pieceSize = 1000;
    // The window is closed while the file comes in slowly.
    std::atomic<bool> fechou{false};
    t.c.transport.onDelivered = [&](const std::string& url, uint64_t) {
        if (url.find(objeto) == std::string::npos) return;  // the manifest
        if (!fechou.exchange(true)) {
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
    const ovira::client::UpdaterOutcome r = t.rodar();
    EXPECT_FALSE(r.proceed);
    EXPECT_EQ(r.message, "atualização cancelada");
    EXPECT_EQ(t.c.transport.inFlight(), 0);
    EXPECT_FALSE(t.c.exists("Data/a"));
    EXPECT_TRUE(t.c.exists("Data/a.parcial"));
}

}  // namespace
