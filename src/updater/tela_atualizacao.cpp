/*
 * Shows the progress of an update in a small SDL and OpenGL window while the update itself runs on
 * its own thread. The screen loop gathers input, takes one snapshot of the run's state, decides
 * whether to cancel, retry or close, and then draws that snapshot. The two sides meet only through
 * that state and the cancel flag. Objects are declared so that the run is joined first, then the
 * GL users go, and the window and its context last. If drawing cannot be set up, the loop still
 * follows the update without showing it.
 */
#include "updater/tela_atualizacao.h"

#include <SDL2/SDL.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <system_error>
#include <thread>
#include <vector>

#include "data/raizes_dados.h"
#include "gfx/draw_list.h"
#include "gfx/image/image.h"
#include "gfx/hd_folder.h"
#include "gfx/render/renderer.h"
#include "plataforma/biblioteca.h"
#include "plataforma/processo.h"
#include "plataforma/rede_curl.h"
#include "ui/widgets/font.h"
#include "ui/widgets/frames.h"

namespace ovira::client {

namespace {

using atualizador::Fase;
using atualizador::Situacao;

constexpr uint32_t kCorTitulo = 0xFF78D2F0;
constexpr uint32_t kCorTexto = 0xFFCDDCE6;
constexpr uint32_t kCorDetalhe = 0xFF6E7A82;

// Uses the steady clock, so closing deadlines and screenshot intervals do not jump when the system
// time is changed.
double agoraEmSegundos() {
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

// Both textures must be found; with only one the screen keeps to plain rectangles. A fresh
// installation may not have them yet, so the loop asks again later.
bool temTexturasDoPainel(const std::string& pastaDados) {
    return !data::resolveDataPath(pastaDados, "Interface/message_back.OZT").empty() &&
           !data::resolveDataPath(pastaDados, "Interface/op1_b_all.OZT").empty();
}

// Bold and outlined, centred on the point, shrunk by half sizes down to 7
// while it is wider than the room.
void textoAjustado(gfx::DrawList& list, const Font& font, float cx, float cy, const std::string& texto, float tamanho,
                   float largura, uint32_t cor) {
    // An empty text is simply not drawn, so callers can pass optional lines unchecked. A text
    // still too wide at size 7 is drawn all the same.
    if (texto.empty() || !font.loaded()) return;
    while (tamanho > 7.0f && font.textWidth(texto, tamanho, true) > largura) tamanho -= 0.5f;
    font.drawOutlinedCentered(list, cx, cy, texto, tamanho, cor, true);
}

// Phases without a title of their own, such as manifesto and conferindo, share the default one.
const char* tituloDaFase(Fase fase) {
    switch (fase) {
        case Fase::pronto: return "Pronto";
        case Fase::offline: return "Modo offline";
        case Fase::erro: return "Não foi possível atualizar";
        case Fase::aplicativo: return "Atualize o aplicativo";
        default: return "Atualizando o jogo";
    }
}

// The update run on its own thread; joined before a retry and at the end.
class Execucao {
public:
    // The updater must exist before the thread starts, since the thread uses it at once. Starting
    // a thread may throw std::system_error, which the screen catches.
    Execucao(atualizador::Transporte& transporte, const atualizador::Config& config)
        : atualizador_(std::make_unique<atualizador::Atualizador>(transporte, config)) {
        thread_ = std::thread([this] { atualizador_->executar(); });
    }
    ~Execucao() {
        // Leaving early (an exception on the screen's side) still stops and
        // joins the run before its object goes.
        atualizador_->cancelar.store(true);
        if (thread_.joinable()) thread_.join();
    }
    // The thread holds this object's address, so it must not be copied; deleting the copy also
    // leaves it without a move.
    Execucao(const Execucao&) = delete;
    Execucao& operator=(const Execucao&) = delete;

    atualizador::Atualizador& atualizador() { return *atualizador_; }
    // Waits for the run to end without asking it to stop, unlike the destructor.
    void juntar() {
        if (thread_.joinable()) thread_.join();
    }

private:
    std::unique_ptr<atualizador::Atualizador> atualizador_;
    std::thread thread_;
};

// The window, its GL context and SDL's video, released in reverse order.
struct JanelaAtualizacao {
    // Each member records something obtained, so an early return at any stage releases just what
    // exists by then.
    bool videoIniciado = false;
    SDL_Window* janela = nullptr;
    SDL_GLContext contexto = nullptr;

    ~JanelaAtualizacao() {
        if (contexto) SDL_GL_DeleteContext(contexto);
        if (janela) SDL_DestroyWindow(janela);
        if (videoIniciado) SDL_QuitSubSystem(SDL_INIT_VIDEO);
    }
};

}  // namespace

// Draws one frame from the snapshot alone and keeps nothing between calls; the only movement comes
// from now. Sizes scale with the window height through k, except the font sizes, which are given
// unscaled here.
void drawUpdaterScreen(gfx::DrawList& list, const Font& font, int width, int height, const Situacao& s,
                       bool panelTextures, double now) {
    const float w = static_cast<float>(width);
    const float h = static_cast<float>(height);
    list.rect(0, 0, w, h, 0xFF000000);

    const float k = uiScaleForHeight(height);
    // Leaves at least 16 pixels on each side. With k = 1 and an 800 by 600 window the panel is 416
    // by 118 and starts at (192, 241).
    const float pw = std::min(416.0f * k, w - 32.0f);
    const float ph = 118.0f * k;
    const float px = std::round((w - pw) / 2.0f);
    const float py = std::round(h / 2.0f - ph / 2.0f);
    const float cx = w / 2.0f;

    if (panelTextures) {
        drawMessagePanel(list, px, py, pw, ph, k, 0xFFFFFFFF);
    } else {
        list.rect(px, py, pw, ph, 0xEB0A0C0E);
        list.outlineRect(px, py, pw, ph, 0xFF467896, std::max(k, 1.0f));
    }
    if (font.loaded()) font.drawOutlinedCentered(list, cx, py + 24.0f * k, tituloDaFase(s.fase), 15.0f, kCorTitulo, true);

    // With k = 1 this leaves 416 - 48 = 368 pixels for the text lines, which shrink to fit.
    const float larguraTexto = pw - 48.0f * k;
    textoAjustado(list, font, cx, py + 46.0f * k, s.texto, 11.0f, larguraTexto, kCorTexto);

    const float bw = std::round(pw - 64.0f * k);
    const float bh = std::round(16.0f * k);
    const float bx = std::round(cx - bw / 2.0f);
    const float by = std::round(py + 62.0f * k);
    // A total of zero would divide by zero, so without one the bar is full only when the phase is
    // pronto and empty otherwise.
    double fracao = s.bytesTotal != 0 ? static_cast<double>(s.bytesFeitos) / static_cast<double>(s.bytesTotal)
                                      : (s.fase == Fase::pronto ? 1.0 : 0.0);
    // Keeps the bar inside its frame if more bytes are counted than the total announced.
    fracao = std::clamp(fracao, 0.0, 1.0);
    const bool procurando = s.fase == Fase::manifesto || s.fase == Fase::conferindo;
    if (s.fase == Fase::manifesto || (s.fase == Fase::conferindo && s.bytesTotal == 0)) fracao = 0;
    const float f = static_cast<float>(fracao);
    if (panelTextures) {
        drawPanel9(list, bx, by, bw, bh, 2, 0xFFFFFFFF);
        // The filled part is never narrower than the bar is high: with a 352 by 16 bar, 1% would
        // be 3.5 pixels and is drawn as 16. At zero nothing is drawn.
        if (f > 0) drawPanel9(list, bx, by, std::max(f * bw, bh), bh, 3, 0xFFFFFFFF);
        if (procurando) {
            const float peca = 0.2f * bw;
            // Maps the sine from -1..1 to 0..1, so the piece swings from end to end and back in
            // about 2.5 seconds (2π / 2.5). It shows activity while progress cannot say much.
            const float vai = static_cast<float>(std::sin(2.5 * now) * 0.5 + 0.5);
            drawPanel9(list, bx + vai * (bw - peca), by, peca, bh, 1, 0x96FFFFFF);
        }
    } else {
        list.rect(bx, by, bw, bh, 0xFF141A1E);
        list.outlineRect(bx, by, bw, bh, 0xFF3C6478, 1.0f);
        // Inset by one pixel on each side so the fill does not cover the outline.
        list.rect(bx + 1, by + 1, (bw - 2) * f, bh - 2, 0xFF46A0C8);
    }

    textoAjustado(list, font, cx, by + bh + 12.0f * k, s.detalhe, 9.5f, larguraTexto,
                  s.fase == Fase::erro ? kCorTexto : kCorDetalhe);

    // Stays empty in the other phases, and textoAjustado then draws nothing.
    std::string dica;
    if (s.fase == Fase::erro) {
        dica = "Clique ou toque para tentar de novo; Esc para sair.";
    } else if (s.fase == Fase::aplicativo && !s.pacoteParaInstalar.empty()) {
        dica = "Toque aqui para abrir o instalador de novo; Voltar para sair.";
    }
    textoAjustado(list, font, cx, py + ph - 12.0f * k, dica, 9.5f, larguraTexto, kCorTitulo);
}

// Builds the network transport and hands over to the overload below. The transport is owned here,
// so it outlives the run that uses it.
UpdaterOutcome UpdaterScreen(const atualizador::Config& config, const std::string& dataFolder,
                             const UpdaterScreenOptions& options) {
    std::string erro;
    plataforma::OpcoesRede rede;
    rede.arquivoCertificados = options.trustedCertificates;
    std::unique_ptr<atualizador::Transporte> transporte = plataforma::criarRedeCurl(&erro, rede);
    if (!transporte) {
        UpdaterOutcome r;
        r.message = erro;
        // Without a network layer there can be no update, but the caller is still told to go on,
        // with the reason in message.
        r.proceed = true;
        std::fprintf(stderr, "atualizador: %s\n", erro.c_str());
        return r;
    }
    return UpdaterScreen(*transporte, config, dataFolder, options);
}

// Runs the update to its end behind the window. proceed is set only when the run closes as pronto
// or offline; cancelling, an error or a failed setup returns with just a message.
UpdaterOutcome UpdaterScreen(atualizador::Transporte& transporte, const atualizador::Config& config,
                             const std::string& dataFolder, const UpdaterScreenOptions& options) {
    UpdaterOutcome r;
    JanelaAtualizacao janela;
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        r.message = SDL_GetError();
        return r;
    }
    janela.videoIniciado = true;
    // GL attributes apply to windows created afterwards, so they are reset and set before
    // SDL_CreateWindow. The reset clears what earlier code may have asked for.
    SDL_GL_ResetAttributes();
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
    // Headless runs still create a window, since the GL context needs one, but keep it hidden and
    // never full screen.
    uint32_t flags = SDL_WINDOW_OPENGL | (options.headless ? SDL_WINDOW_HIDDEN : SDL_WINDOW_SHOWN);
    if (options.fullscreen && !options.headless) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
    janela.janela = SDL_CreateWindow("Atualizando o jogo", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                     options.width, options.height, flags);
    if (!janela.janela) {
        r.message = SDL_GetError();
        return r;
    }
    int w = options.width;
    int h = options.height;
    janela.contexto = SDL_GL_CreateContext(janela.janela);
    // As for the game's own context: the driver stays mapped after video
    // ends, so what it keeps is still its own.
    if (janela.contexto) plataforma::manterBibliotecasCarregadas();
    std::string erroDesenho;
    // A missing context is not fatal: the update matters more than its picture. With one, the size
    // is taken in pixels, which on dense displays can exceed the window size.
    if (janela.contexto) {
        SDL_GL_MakeCurrent(janela.janela, janela.contexto);
        SDL_GL_GetDrawableSize(janela.janela, &w, &h);
        // Waiting for the vertical sync in the swap is what paces the loop when it draws to the
        // screen.
        SDL_GL_SetSwapInterval(1);
    } else {
        SDL_GetWindowSize(janela.janela, &w, &h);
    }

    // Everything that holds GL objects lives inside this scope, so it goes
    // while the context is still there.
    {
        gfx::RendererOptions opcoesRenderer;
        opcoesRenderer.width = w;
        opcoesRenderer.height = h;
        auto renderer = std::make_unique<gfx::Renderer>();
        // Without a context init is not called, and the loop then only follows the run and sleeps.
        const bool desenho = janela.contexto && renderer->init(&SDL_GL_GetProcAddress, opcoesRenderer, &erroDesenho);
        if (!desenho) std::fprintf(stderr, "atualizador: sem desenho (%s)\n", erroDesenho.c_str());

        gfx::Assets assets(dataFolder, gfx::hdFolderOf);
        Font font;
        // Revision of the atlas last sent to the renderer, so that the same texture is not
        // uploaded on every frame.
        uint64_t revisaoEnviada = 0;
        const auto enviarAtlas = [&](int aw, int ah, const uint8_t* pixels) { renderer->setFontAtlas(aw, ah, pixels); };
        if (desenho) {
            renderer->setAssets(&assets);
            renderer->drawToScreen = !options.headless;
            if (font.load(options.fontPath, Font::startupSizes())) uploadFontAtlasIfChanged(font, revisaoEnviada, enviarAtlas);
        }
        if (!options.shotsDir.empty()) {
            // The error code overload is used so that a folder that cannot be created does not
            // throw and stop the update.
            std::error_code ec;
            std::filesystem::create_directories(options.shotsDir, ec);
        }

        // Declared after the renderer and the assets, so on an early return the run is cancelled
        // and joined before they are destroyed.
        std::unique_ptr<Execucao> execucao;
        try {
            execucao = std::make_unique<Execucao>(transporte, config);
        } catch (const std::system_error& e) {
            r.message = e.what();
            return r;
        }
        bool panelTextures = temTexturasDoPainel(dataFolder);

        bool running = true;
        // Negative means no closing time has been set yet.
        double deadline = -1;
        double lastShot = 0;
        int shotCount = 0;
        Fase lastPhase = Fase::manifesto;
        std::string lastLogLine;
        // Last package path acted on, so that it is not handled again on every frame.
        std::string lastPackage;
        gfx::DrawList list;

        while (running) {
            // All events waiting are folded into these two flags, so several clicks within one
            // pass count as one.
            bool cancelou = false;
            bool clicou = false;
            SDL_Event ev;
            while (SDL_PollEvent(&ev)) {
                if (ev.type == SDL_QUIT ||
                    (ev.type == SDL_WINDOWEVENT && ev.window.event == SDL_WINDOWEVENT_CLOSE) ||
                    (ev.type == SDL_KEYDOWN && (ev.key.keysym.sym == SDLK_ESCAPE || ev.key.keysym.sym == SDLK_AC_BACK))) {
                    cancelou = true;
                } else if (ev.type == SDL_MOUSEBUTTONUP || ev.type == SDL_FINGERUP ||
                           (ev.type == SDL_KEYDOWN && ev.key.keysym.sym == SDLK_RETURN)) {
                    clicou = true;
                } else if (ev.type == SDL_WINDOWEVENT && ev.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) {
                    if (janela.contexto) {
                        SDL_GL_GetDrawableSize(janela.janela, &w, &h);
                    } else {
                        SDL_GetWindowSize(janela.janela, &w, &h);
                    }
                    if (desenho) renderer->setFrameSize(w, h);
                }
            }

            // One copy serves the whole pass, so decisions, log and drawing agree even while the
            // run moves on.
            Situacao s = execucao->atualizador().estado();
            if (cancelou) {
                // Only asks the run to stop. This pass still draws a last frame, and the join
                // after the loop waits for the thread.
                execucao->atualizador().cancelar.store(true);
                running = false;
                r.message = "atualização cancelada";
            }
            // Acts once when a package path first appears or changes, and again whenever the user
            // clicks.
            if (s.fase == Fase::aplicativo && !s.pacoteParaInstalar.empty() &&
                (s.pacoteParaInstalar != lastPackage || clicou)) {
                lastPackage = s.pacoteParaInstalar;
                if (!plataforma::indisponivel()) {
                    std::fprintf(stderr, "atualizador: o instalador do sistema não abriu (%s)\n", lastPackage.c_str());
                }
            }
            // A retry needs a click in the error phase; cancelling in the same pass wins, because
            // running is then already false.
            if (running && clicou && s.fase == Fase::erro) {
                // The old run is joined and destroyed before the new one starts, so two runs never
                // share the transport.
                execucao->juntar();
                execucao.reset();
                try {
                    execucao = std::make_unique<Execucao>(transporte, config);
                } catch (const std::system_error& e) {
                    r.message = e.what();
                    return r;
                }
                // Takes the new run's state, otherwise this pass would still log and draw the old
                // error.
                s = execucao->atualizador().estado();
            }
            // Changes only from false to true: once the essential files are in place the textures
            // may exist, and from then on the disk is no longer asked.
            if (!panelTextures && s.essenciaisProntos) panelTextures = temTexturasDoPainel(dataFolder);

            // Only a change of phase or main text writes a log line. The detail is printed with it
            // but does not trigger one, so byte counts do not flood the output.
            const std::string linha = std::string(atualizador::nomeDaFase(s.fase)) + ": " + s.texto;
            if (linha != lastLogLine) {
                lastLogLine = linha;
                std::fprintf(stdout, "atualizador: %s %s\n", linha.c_str(), s.detalhe.c_str());
                std::fflush(stdout);
            }

            const double agora = agoraEmSegundos();
            if (running) {
                // Set once, so later passes do not push it back. Reaching pronto at 100.0 closes
                // on the first pass at or after 100.6; offline stays 2.5 seconds so that the
                // notice can be read.
                if ((s.fase == Fase::pronto || s.fase == Fase::offline) && deadline < 0) {
                    deadline = agora + (s.fase == Fase::pronto ? 0.6 : 2.5);
                }
                // A hidden window gets no click to retry, so an error closes it after two seconds.
                // A visible window stays open until the user retries or leaves.
                if (options.headless && s.fase == Fase::erro && deadline < 0) deadline = agora + 2.0;
                if (deadline >= 0 && agora >= deadline) {
                    running = false;
                    if (s.fase == Fase::erro) {
                        r.message = s.texto + " " + s.detalhe;
                    } else {
                        r.proceed = true;
                        // Tells the caller that the executable was replaced during the run, so the
                        // process now running is the old one.
                        r.relaunch = s.executavelTrocado;
                        r.message = s.texto;
                    }
                }
            }

            if (desenho) {
                // Set on every pass because the window may have been resized; it comes before the
                // list is built, which measures text.
                font.setScale(fontScaleFor(w, h));
                list.clear();
                drawUpdaterScreen(list, font, w, h, s, panelTextures, agora);
                // Placed after the list is built and before it is rendered, so changes to the
                // atlas made while drawing the text reach the renderer in time.
                uploadFontAtlasIfChanged(font, revisaoEnviada, enviarAtlas);
                // Takes a picture every 1.5 seconds, at each change of phase and on the last pass,
                // so that short phases and the final state are recorded too.
                if (!options.shotsDir.empty() && (agora - lastShot > 1.5 || s.fase != lastPhase || !running)) {
                    // Drawing to the screen is switched off so the frame can be read back, then
                    // restored to what the mode needs. A visible window draws the same list again
                    // below.
                    renderer->drawToScreen = false;
                    renderer->drawUi(list);
                    std::vector<uint8_t> pixels;
                    if (renderer->readFrame(pixels)) {
                        char nome[64];
                        // The name starts with a slash because it is appended straight to the
                        // folder. The three-digit counter keeps the pictures in order; it advances
                        // only when a frame was read.
                        std::snprintf(nome, sizeof nome, "/atualizador_%03d_%s.png", shotCount++,
                                      atualizador::nomeDaFase(s.fase));
                        gfx::savePng(options.shotsDir + nome, renderer->options.width, renderer->options.height, pixels);
                    }
                    renderer->drawToScreen = !options.headless;
                    lastShot = agora;
                }
                if (options.headless) {
                    // There is no buffer swap to wait for here, so the sleep keeps the loop near
                    // 60 passes a second instead of using a whole core.
                    std::this_thread::sleep_for(std::chrono::milliseconds(16));
                } else {
                    renderer->drawUi(list);
                    renderer->endFrame();
                    SDL_GL_SwapWindow(janela.janela);
                }
            } else {
                std::this_thread::sleep_for(std::chrono::milliseconds(16));
            }
            // Updated last, because the screenshot test above compares against the previous pass.
            lastPhase = s.fase;
        }
        execucao.reset();  // joins the run
        // The renderer holds a pointer to assets and GL objects of its own, so it goes before both
        // the assets and the context.
        renderer.reset();
    }
    return r;
}

}  // namespace ovira::client
