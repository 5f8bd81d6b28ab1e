/*
 * Shows a window while an update run works on a second thread, and turns the run's end into an
 * UpdaterOutcome for the caller. Each pass of the loop gathers input, takes one copy of the run's
 * status, handles cancel and retry, sets or checks the closing deadline, and draws from that same
 * copy. The overload without a transport creates one and passes it on. On the way out the run is
 * joined first, then the renderer goes, and the GL context, the window and SDL's video follow.
 */
#include "updater/updater_screen.h"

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

#include "data/data_roots.h"
#include "gfx/draw_list.h"
#include "gfx/image/image.h"
#include "gfx/render/renderer.h"
#include "plataforma/library.h"
#include "plataforma/process.h"
#include "plataforma/curl_transport.h"
#include "ui/widgets/font.h"
#include "ui/widgets/frames.h"

namespace ovira::client {

namespace {

using atualizador::Fase;
using atualizador::Situacao;

constexpr uint32_t kTitleColour = 0xFF78D2F0;
constexpr uint32_t kTextColour = 0xFFCDDCE6;
constexpr uint32_t kDetailColour = 0xFF6E7A82;

// The starting point of this clock is unspecified, so its values serve for differences and for the
// sweep of the bar, not as a time of day.
double nowInSeconds() {
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

// Both textures must be found, since the textured look is used for the panel and the bar together.
// Before a first installation they may be missing, so the loop asks again later.
bool hasPanelTextures(const std::string& dataFolderName) {
    return !data::resolveDataPath(dataFolderName, "Interface/message_back.OZT").empty() &&
           !data::resolveDataPath(dataFolderName, "Interface/op1_b_all.OZT").empty();
}

// Bold and outlined, centred on the point, shrunk by half sizes down to 7
// while it is wider than the room.
void fittedText(gfx::DrawList& list, const Font& font, float cx, float cy, const std::string& text, float size,
                float maxWidth, uint32_t colour) {
    if (text.empty() || !font.loaded()) return;
    while (size > 7.0f && font.textWidth(text, size, true) > maxWidth) size -= 0.5f;
    // A text still too wide at size 7 is drawn all the same and runs past the room. From 11 there
    // are at most eight steps down.
    font.drawOutlinedCentered(list, cx, cy, text, size, colour, true);
}

// The searching, checking and downloading phases share the default title; the text below it tells
// them apart.
const char* phaseTitle(Fase phase) {
    switch (phase) {
        case Fase::pronto: return "Pronto";
        case Fase::offline: return "Modo offline";
        case Fase::erro: return "Não foi possível atualizar";
        case Fase::aplicativo: return "Atualize o aplicativo";
        default: return "Atualizando o jogo";
    }
}

// The update run on its own thread; joined before a retry and at the end.
class UpdateRun {
public:
    // The updater is built before the thread that uses it. The run keeps a reference to the
    // transport, which must outlive this object. Starting the thread can throw std::system_error,
    // which both places that create a run catch.
    UpdateRun(atualizador::Transporte& transport, const atualizador::Config& config)
        : updater_(std::make_unique<atualizador::Atualizador>(transport, config)) {
        thread_ = std::thread([this] { updater_->executar(); });
    }
    ~UpdateRun() {
        // Leaving early (an exception on the screen's side) still stops and
        // joins the run before its object goes.
        updater_->cancelar.store(true);
        // The cancel flag has to be set before this, or the join would wait for the whole
        // download.
        if (thread_.joinable()) thread_.join();
    }
    UpdateRun(const UpdateRun&) = delete;
    UpdateRun& operator=(const UpdateRun&) = delete;

    atualizador::Atualizador& updater() { return *updater_; }
    // Unlike the destructor this does not cancel: it waits for the run to reach its own end. The
    // retry uses it once the phase is erro, when the run has little or nothing left to do.
    void join() {
        if (thread_.joinable()) thread_.join();
    }

private:
    std::unique_ptr<atualizador::Atualizador> updater_;
    std::thread thread_;
};

// The window, its GL context and SDL's video, released in reverse order.
struct UpdaterWindow {
    // Each field is filled in as its step succeeds, so an early return releases exactly what had
    // been made by then.
    bool videoStarted = false;
    SDL_Window* window = nullptr;
    SDL_GLContext context = nullptr;

    ~UpdaterWindow() {
        if (context) SDL_GL_DeleteContext(context);
        if (window) SDL_DestroyWindow(window);
        if (videoStarted) SDL_QuitSubSystem(SDL_INIT_VIDEO);
    }
};

}  // namespace

// Draws from its arguments alone and keeps nothing between frames. Positions are multiples of k
// from the panel's top: title at 24, text at 46, bar from 62 to 78, detail at 90 and hint at 106
// of a height of 118.
void drawUpdaterScreen(gfx::DrawList& list, const Font& font, int width, int height, const Situacao& s,
                       bool panelTextures, double now) {
    const float w = static_cast<float>(width);
    const float h = static_cast<float>(height);
    list.rect(0, 0, w, h, 0xFF000000);

    const float k = uiScaleForHeight(height);
    // A narrow window keeps 16 pixels free on each side: with k at 1, a width of 400 gives a panel
    // of 368 instead of 416.
    const float pw = std::min(416.0f * k, w - 32.0f);
    const float ph = 118.0f * k;
    const float px = std::round((w - pw) / 2.0f);
    const float py = std::round(h / 2.0f - ph / 2.0f);
    const float cx = w / 2.0f;

    if (panelTextures) {
        drawMessagePanel(list, px, py, pw, ph, k, 0xFFFFFFFF);
    } else {
        list.rect(px, py, pw, ph, 0xEB0A0C0E);
        // The border stays at least one pixel thick when k falls below 1.
        list.outlineRect(px, py, pw, ph, 0xFF467896, std::max(k, 1.0f));
    }
    // Text sizes are not multiplied by k as the positions are: UpdaterScreen sets the font's scale
    // from the window size before it calls this.
    if (font.loaded()) font.drawOutlinedCentered(list, cx, py + 24.0f * k, phaseTitle(s.fase), 15.0f, kTitleColour, true);

    const float textRoom = pw - 48.0f * k;
    fittedText(list, font, cx, py + 46.0f * k, s.texto, 11.0f, textRoom, kTextColour);

    const float bw = std::round(pw - 64.0f * k);
    const float bh = std::round(16.0f * k);
    const float bx = std::round(cx - bw / 2.0f);
    const float by = std::round(py + 62.0f * k);
    // Without a total there is nothing to divide by: the bar is full when the run ended in pronto,
    // such as with nothing to download, and empty otherwise.
    double fraction = s.bytesTotal != 0 ? static_cast<double>(s.bytesFeitos) / static_cast<double>(s.bytesTotal)
                                      : (s.fase == Fase::pronto ? 1.0 : 0.0);
    fraction = std::clamp(fraction, 0.0, 1.0);
    const bool searching = s.fase == Fase::manifesto || s.fase == Fase::conferindo;
    // While the manifest is sought the bar stays empty under the moving piece. A check with a
    // known total shows its real progress: 30 of 120 bytes fill a quarter.
    if (s.fase == Fase::manifesto || (s.fase == Fase::conferindo && s.bytesTotal == 0)) fraction = 0;
    const float f = static_cast<float>(fraction);
    if (panelTextures) {
        drawPanel9(list, bx, by, bw, bh, 2, 0xFFFFFFFF);
        // The filled part is at least as wide as it is high. With k at 1 and a bar of 352 by 16,
        // one percent would be 3.5 pixels wide and is drawn as 16.
        if (f > 0) drawPanel9(list, bx, by, std::max(f * bw, bh), bh, 3, 0xFFFFFFFF);
        if (searching) {
            const float piece = 0.2f * bw;
            // The sine is moved from -1..1 to 0..1, so the piece, a fifth of the bar, travels
            // between both ends without leaving it. One trip there and back takes about 2.5
            // seconds.
            const float sweep = static_cast<float>(std::sin(2.5 * now) * 0.5 + 0.5);
            drawPanel9(list, bx + sweep * (bw - piece), by, piece, bh, 1, 0x96FFFFFF);
        }
    } else {
        list.rect(bx, by, bw, bh, 0xFF141A1E);
        list.outlineRect(bx, by, bw, bh, 0xFF3C6478, 1.0f);
        // Inset by one pixel on each side so the outline stays visible around the fill.
        list.rect(bx + 1, by + 1, (bw - 2) * f, bh - 2, 0xFF46A0C8);
    }

    fittedText(list, font, cx, by + bh + 12.0f * k, s.detalhe, 9.5f, textRoom,
                  s.fase == Fase::erro ? kTextColour : kDetailColour);

    std::string hint;
    if (s.fase == Fase::erro) {
        hint = "Clique ou toque para tentar de novo; Esc para sair.";
    } else if (s.fase == Fase::aplicativo && !s.pacoteParaInstalar.empty()) {
        // Offered once the package path is set; while the package is still downloading there is
        // nothing to open.
        hint = "Toque aqui para abrir o instalador de novo; Voltar para sair.";
    }
    fittedText(list, font, cx, py + ph - 12.0f * k, hint, 9.5f, textRoom, kTitleColour);
}

UpdaterOutcome UpdaterScreen(const atualizador::Config& config, const std::string& dataFolder,
                             const UpdaterScreenOptions& options) {
    std::string error;
    plataforma::TransportOptions netOptions;
    netOptions.certificateFile = options.trustedCertificates;
    std::unique_ptr<atualizador::Transporte> transport = plataforma::createCurlTransport(&error, netOptions);
    if (!transport) {
        UpdaterOutcome r;
        r.message = error;
        // Without a transport no update can be tried, so the caller is told to go on, with the
        // reason in the message.
        r.proceed = true;
        std::fprintf(stderr, "atualizador: %s\n", error.c_str());
        return r;
    }
    // The transport is owned here and outlives the run that refers to it, because the other
    // overload joins its thread before returning.
    return UpdaterScreen(*transport, config, dataFolder, options);
}

// Sets proceed to true in one place, when the deadline passes after pronto or offline. Failures to
// start, a cancel and an error leave it at its default.
UpdaterOutcome UpdaterScreen(atualizador::Transporte& transport, const atualizador::Config& config,
                             const std::string& dataFolder, const UpdaterScreenOptions& options) {
    UpdaterOutcome r;
    UpdaterWindow sdl;
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        r.message = SDL_GetError();
        return r;
    }
    sdl.videoStarted = true;
    SDL_GL_ResetAttributes();
    // SDL applies these attributes when the window and its context are created, so they must be
    // set before both.
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
    uint32_t flags = SDL_WINDOW_OPENGL | (options.headless ? SDL_WINDOW_HIDDEN : SDL_WINDOW_SHOWN);
    if (options.fullscreen && !options.headless) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
    sdl.window = SDL_CreateWindow("Atualizando o jogo", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                     options.width, options.height, flags);
    if (!sdl.window) {
        r.message = SDL_GetError();
        return r;
    }
    int w = options.width;
    int h = options.height;
    // A missing context does not end the update: the loop goes on without drawing and still takes
    // events from the window.
    sdl.context = SDL_GL_CreateContext(sdl.window);
    // As for the game's own context: the driver stays mapped after video
    // ends, so what it keeps is still its own.
    if (sdl.context) plataforma::keepLoadedLibraries();
    std::string drawError;
    if (sdl.context) {
        SDL_GL_MakeCurrent(sdl.window, sdl.context);
        // On high-density screens the drawable has more pixels than the window size says, and
        // rendering needs the pixel count.
        SDL_GL_GetDrawableSize(sdl.window, &w, &h);
        // With this interval the buffer swap waits for the screen's refresh, which paces the loop
        // when it draws to a visible window.
        SDL_GL_SetSwapInterval(1);
    } else {
        SDL_GetWindowSize(sdl.window, &w, &h);
    }

    // Everything that holds GL objects lives inside this scope, so it goes
    // while the context is still there.
    {
        gfx::RendererOptions rendererOptions;
        rendererOptions.width = w;
        rendererOptions.height = h;
        auto renderer = std::make_unique<gfx::Renderer>();
        // A failure here is printed and no more: the flag guards the renderer calls below, and the
        // update runs on unseen.
        const bool drawing = sdl.context && renderer->init(&SDL_GL_GetProcAddress, rendererOptions, &drawError);
        if (!drawing) std::fprintf(stderr, "atualizador: sem desenho (%s)\n", drawError.c_str());

        gfx::Assets assets(dataFolder, gfx::hdRootFor);
        Font font;
        uint64_t sentRevision = 0;
        const auto uploadAtlas = [&](int aw, int ah, const uint8_t* pixels) { renderer->setFontAtlas(aw, ah, pixels); };
        if (drawing) {
            renderer->setAssets(&assets);
            renderer->drawToScreen = !options.headless;
            if (font.load(options.fontPath, Font::startupSizes())) uploadFontAtlasIfChanged(font, sentRevision, uploadAtlas);
        }
        if (!options.shotsDir.empty()) {
            // The error_code form does not throw, so a folder that cannot be made does not stop
            // the update.
            std::error_code ec;
            std::filesystem::create_directories(options.shotsDir, ec);
        }

        std::unique_ptr<UpdateRun> run;
        try {
            // Started after the window and the renderer are ready, so the slow set-up is over
            // before there is progress to show.
            run = std::make_unique<UpdateRun>(transport, config);
        } catch (const std::system_error& e) {
            r.message = e.what();
            return r;
        }
        bool panelTextures = hasPanelTextures(dataFolder);

        bool running = true;
        // Negative means that no closing time is set; the retry puts it back to this.
        double deadline = -1;
        double lastShot = 0;
        int shotCount = 0;
        Fase lastPhase = Fase::manifesto;
        std::string lastLogLine;
        std::string lastPackage;
        gfx::DrawList list;

        while (running) {
            bool cancelled = false;
            bool clicked = false;
            SDL_Event ev;
            // The whole queue is emptied before anything is decided, so several clicks within one
            // frame count as one.
            while (SDL_PollEvent(&ev)) {
                if (ev.type == SDL_QUIT ||
                    (ev.type == SDL_WINDOWEVENT && ev.window.event == SDL_WINDOWEVENT_CLOSE) ||
                    (ev.type == SDL_KEYDOWN && (ev.key.keysym.sym == SDLK_ESCAPE || ev.key.keysym.sym == SDLK_AC_BACK))) {
                    cancelled = true;
                } else if (ev.type == SDL_MOUSEBUTTONUP || ev.type == SDL_FINGERUP ||
                           (ev.type == SDL_KEYDOWN && ev.key.keysym.sym == SDLK_RETURN)) {
                    clicked = true;
                } else if (ev.type == SDL_WINDOWEVENT && ev.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) {
                    if (sdl.context) {
                        SDL_GL_GetDrawableSize(sdl.window, &w, &h);
                    } else {
                        SDL_GetWindowSize(sdl.window, &w, &h);
                    }
                    if (drawing) renderer->setFrameSize(w, h);
                }
            }

            // One copy serves the whole frame, so the decisions, the log line and the picture
            // agree even if the run moves on meanwhile.
            Situacao s = run->updater().estado();
            if (cancelled) {
                // The loop still finishes this frame, and the wait for the thread comes after it,
                // at the final reset.
                run->updater().cancelar.store(true);
                running = false;
                r.message = "atualização cancelada";
            }
            if (s.fase == Fase::aplicativo && !s.pacoteParaInstalar.empty() &&
                (s.pacoteParaInstalar != lastPackage || clicked)) {
                // Remembering the path makes this block run once for each new package and again on
                // a click, instead of on every frame.
                lastPackage = s.pacoteParaInstalar;
                if (!plataforma::indisponivel()) {
                    std::fprintf(stderr, "atualizador: o instalador do sistema não abriu (%s)\n", lastPackage.c_str());
                }
            }
            if (running && clicked && s.fase == Fase::erro) {
                // The error's deadline goes with its run: the new run ends
                // the screen only on its own outcome.
                deadline = -1;
                // The old run is joined and destroyed before the new one starts, so two runs
                // cannot work on the same files and transport at once.
                run->join();
                run.reset();
                try {
                    run = std::make_unique<UpdateRun>(transport, config);
                } catch (const std::system_error& e) {
                    r.message = e.what();
                    return r;
                }
                // The copy taken above describes the failed run; without a fresh one this frame
                // would log and draw the old error again.
                s = run->updater().estado();
            }
            // A first installation can so change from plain rectangles to the textured panel in
            // mid-run. Once found, the textures are not looked for again.
            if (!panelTextures && s.essenciaisProntos) panelTextures = hasPanelTextures(dataFolder);

            // The detail is printed but not compared: it carries the byte count and the rate, and
            // would bring a new line on nearly every frame of a download.
            const std::string logLine = std::string(atualizador::nomeDaFase(s.fase)) + ": " + s.texto;
            if (logLine != lastLogLine) {
                lastLogLine = logLine;
                std::fprintf(stdout, "atualizador: %s %s\n", logLine.c_str(), s.detalhe.c_str());
                std::fflush(stdout);
            }

            const double now = nowInSeconds();
            if (running) {
                if ((s.fase == Fase::pronto || s.fase == Fase::offline) && deadline < 0) {
                    // Set once, on the first frame that sees the end. A pronto seen at 100.0
                    // closes the window on the first frame at 100.6 or later; offline stays 2.5
                    // seconds so its notice can be read.
                    deadline = now + (s.fase == Fase::pronto ? 0.6 : 2.5);
                }
                // Nobody can click in a headless run, so an error ends it after 2 seconds. With a
                // visible window the error stays until a retry or an exit.
                if (options.headless && s.fase == Fase::erro && deadline < 0) deadline = now + 2.0;
                if (deadline >= 0 && now >= deadline) {
                    running = false;
                    if (s.fase == Fase::erro) {
                        r.message = s.texto + " " + s.detalhe;
                    } else {
                        // Reached after pronto or offline, the other two phases that set a
                        // deadline. relaunch tells the caller that the executable on disk is no
                        // longer the one running.
                        r.proceed = true;
                        r.relaunch = s.executavelTrocado;
                        r.message = s.texto;
                    }
                }
            }

            if (drawing) {
                // Set on every frame because a resize may have changed w and h, and before drawing
                // because the texts are measured to fit.
                font.setScale(fontScaleFor(w, h));
                list.clear();
                drawUpdaterScreen(list, font, w, h, s, panelTextures, now);
                // Sent after the list is built and before drawUi(), so the frame is drawn with the
                // atlas its texts refer to.
                uploadFontAtlasIfChanged(font, sentRevision, uploadAtlas);
                // A picture is taken every 1.5 seconds, at a change of phase and on the last
                // frame, so short phases that reach the loop and the outcome are caught too.
                if (!options.shotsDir.empty() && (now - lastShot > 1.5 || s.fase != lastPhase || !running)) {
                    // Drawn off the screen so that readFrame() can fetch it; the setting is put
                    // back below, and a visible window then draws the same list again for itself.
                    renderer->drawToScreen = false;
                    renderer->drawUi(list);
                    std::vector<uint8_t> pixels;
                    if (renderer->readFrame(pixels)) {
                        char shotName[64];
                        // Gives names such as "/atualizador_000_manifesto.png". The number goes up
                        // after a successful read, so a failed one leaves no gap.
                        std::snprintf(shotName, sizeof shotName, "/atualizador_%03d_%s.png", shotCount++,
                                      atualizador::nomeDaFase(s.fase));
                        gfx::savePng(options.shotsDir + shotName, renderer->options.width, renderer->options.height, pixels);
                    }
                    renderer->drawToScreen = !options.headless;
                    lastShot = now;
                }
                if (options.headless) {
                    // No buffer swap paces a headless run, so this keeps it near 60 frames a
                    // second instead of a busy loop.
                    std::this_thread::sleep_for(std::chrono::milliseconds(16));
                } else {
                    renderer->drawUi(list);
                    renderer->endFrame();
                    SDL_GL_SwapWindow(sdl.window);
                }
            } else {
                std::this_thread::sleep_for(std::chrono::milliseconds(16));
            }
            lastPhase = s.fase;
        }
        run.reset();  // joins the run
        // The renderer was given a pointer to assets but is declared before it, so the end of the
        // scope alone would destroy assets first. Releasing it here turns that order round, with
        // the GL context still alive.
        renderer.reset();
    }
    return r;
}

}  // namespace ovira::client
