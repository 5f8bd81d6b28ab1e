#include "app/program.h"

#include <SDL.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "app/data_sources.h"
#include "app/glow_hooks.h"
#include "app/program_phases.h"
#include "app/resources_report.h"
#include "app/update_step.h"
#include "config/preferences.h"
#include "data/pacote.h"
#include "gfx/item_tables_y14.h"
#include "plataforma/base_folder.h"
#include "plataforma/library.h"
#include "plataforma/stop_signal.h"

namespace ovira::client {

namespace {

constexpr const char* kWindowTitle = "ovira - Qo 42.17RV";

}  // namespace

int runProgram(int argc, const char* const* argv, const ProgramSeams& seams) {
    // On the heap: the program's objects are too many for a thread's stack.
    const auto program = std::make_unique<Program>(argc, argv, seams);
    return program->run();
}

Program::Program(int argc, const char* const* argv, ProgramSeams programSeams)
    : argc_(argc), argv_(argv), seams(std::move(programSeams)) {}

Program::~Program() = default;

int Program::run() {
    if (const ExitCode code = startUp()) return *code;
    buildSessionGameAndInterface();
    if (const ExitCode code = startConnection()) return *code;
    setUpRun();
    runMainLoop();
    return shutDown();
}

void Program::showErrorBox(const char* title, const std::string& text) const {
    // Without a window nobody could answer a box: what it would say goes to
    // the log, where an unattended run's reader finds it.
    if (options.headless) {
        std::fprintf(stderr, "%s\n", boxLogLine(title, text).c_str());
        return;
    }
    SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_ERROR, title, text.c_str(), windowSystem.window);
}

// ---- start-up

Program::ExitCode Program::startUp() {
    if (ExitCode code = readCommandLine()) return code;
    // The program's own handlers, not the window system's: a stop signal
    // must reach the loop however the window system is set up.
    plataforma::installStopHandlers();
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    openPreferences();
    startOverlay();
    SDL_SetMainReady();
    if (ExitCode code = runUpdater()) return code;
    if (ExitCode code = loadKeysAndCatalog()) return code;
    if (ExitCode code = openWindow()) return code;
    findDataRoots();
    if (ExitCode code = startRenderer()) return code;
    reportGraphicsCaps();
    loadFont();
    return std::nullopt;
}

Program::ExitCode Program::readCommandLine() {
    const bool accepted = parseCommandLine(argc_, argv_, options);
    // The resources report answers before the parse result is looked at, and
    // before any preferences, window or network exist.
    if (options.resourcesReport) return printResourcesReport(options, stdout);
    if (!accepted) {
        std::fprintf(stderr, "ovira: %s\n", options.refusal.c_str());
        std::fputs(usageText, stderr);
        return 2;
    }
    if (options.tables.empty()) options.tables = defaultClientDataFolder();
    std::printf("ovira %s\ntables: %s\nclient-data: %s\nperfil: %s\n", compiledBuildId().c_str(),
                options.tables.c_str(), options.clientData.c_str(),
                options.extendedProfile ? "estendido" : "legado");
    return std::nullopt;
}

void Program::openPreferences() {
    baseFolder = plataforma::pastaBase();
    prefs.emplace(openStartupPreferences(options, baseFolder));
    width = settings().get("Largura");
    height = settings().get("Altura");
}

void Program::startOverlay() {
    std::string overlayError;
    overlayStarted = startOverlayNetwork(options, &overlayError);
    if (!overlayStarted && !overlayError.empty()) std::fprintf(stderr, "rede: %s\n", overlayError.c_str());
}

// The update gate and screen.
Program::ExitCode Program::runUpdater() { return runUpdateStep(options, settings(), width, height, programUpdateStep()); }

Program::ExitCode Program::loadKeysAndCatalog() {
    // The update may have brought the tables' package.
    resolveTablesSource(options.tables);
    const size_t lastList = options.clientData.rfind(';');
    const std::string keyFolder =
        lastList == std::string::npos ? options.clientData : options.clientData.substr(lastList + 1);
    if (!keys.load(keyFolder, &error)) {
        std::fprintf(stderr, "keys: %s\n", error.c_str());
        return 3;
    }
    catalog.services = gfx::catalogServices();
    const bool catalogLoaded = loadContentCatalog(catalog, options.tables, &error);
    for (const std::string& warning : catalog.warnings) std::fprintf(stderr, "catalog: %s\n", warning.c_str());
    if (!catalogLoaded) {
        std::fprintf(stderr, "catalog: %s\n", error.c_str());
        return 3;
    }
    for (const std::string& line : catalog.report) std::printf("%s\n", line.c_str());
    return std::nullopt;
}

Program::ExitCode Program::openWindow() {
    if (SDL_Init(SDL_INIT_VIDEO) != 0) {
        std::fprintf(stderr, "SDL_Init: %s\n", SDL_GetError());
        return 3;
    }
    windowSystem.started = true;
    if (unseenDisplay(SDL_GetCurrentVideoDriver(), std::getenv("SDL_VIDEODRIVER"), options.headless)) {
        std::fprintf(stderr,
                     "SDL_Init: nenhuma tela dispon\xC3\xADvel (driver %s); abra o jogo numa sess\xC3\xA3o gr\xC3\xA1" "fica "
                     "ou use --headless\n",
                     SDL_GetCurrentVideoDriver());
        return 3;
    }
    SDL_SetHint(SDL_HINT_JOYSTICK_ALLOW_BACKGROUND_EVENTS, "1");
    if (SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) != 0) {
        std::fprintf(stderr, "aviso: sem controle (%s)\n", SDL_GetError());
    }
    // The touch controls take the fingers themselves: the window system's
    // mouse made of a finger would act on the same tap a second time.
    if (options.touch) SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
    // The touch controls buzz through a haptic device when there is one;
    // without it they stay silent, so a failure here says nothing.
    if (options.touch) SDL_InitSubSystem(SDL_INIT_HAPTIC);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, options.gl33 ? 3 : 4);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 8);

    const bool fullscreenDesktop = !options.headless && !settings().getBool("WindowMode");
    Uint32 windowFlags = SDL_WINDOW_OPENGL;
    windowFlags |= options.headless ? SDL_WINDOW_HIDDEN : (SDL_WINDOW_SHOWN | SDL_WINDOW_RESIZABLE);
    if (fullscreenDesktop) windowFlags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
    windowSystem.window = SDL_CreateWindow(kWindowTitle, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width,
                                           height, windowFlags);
    if (!windowSystem.window) {
        std::fprintf(stderr, "SDL_CreateWindow: %s\n", SDL_GetError());
        return 3;
    }
    if (ExitCode code = createGlContext()) return code;
    if (!options.headless) SDL_ShowCursor(SDL_DISABLE);
    SDL_GL_SetSwapInterval(options.headless ? 0 : 1);
    if (fullscreenDesktop) SDL_GL_GetDrawableSize(windowSystem.window, &width, &height);
    return std::nullopt;
}

// OpenGL 4.3 unless "--gl 3.3"; without it, 3.3 once more.
Program::ExitCode Program::createGlContext() {
    SDL_GLContext context = SDL_GL_CreateContext(windowSystem.window);
    if (!context && !options.gl33) {
        std::fprintf(stderr,
                     "aviso: sem OpenGL 4.3 (%s); usando o OpenGL 3.3, ray tracing indispon\xC3\xADvel\n",
                     SDL_GetError());
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
        context = SDL_GL_CreateContext(windowSystem.window);
    }
    windowSystem.context = context;
    if (context) plataforma::keepLoadedLibraries();
    if (!context) {
        std::fprintf(stderr, "SDL_GL_CreateContext (OpenGL 3.3 core): %s\n", SDL_GetError());
        return 3;
    }
    return std::nullopt;
}

void Program::findDataRoots() {
    dataRoots.emplace(options.tables + ";" + options.clientData, gfx::hdRootFor);
    if (options.hdDirGiven) {
        dataRoots->setHdFolder(options.hdDir);
    } else if (dataRoots->hdRoots.empty() && options.clientData.find(';') == std::string::npos &&
               !options.clientData.empty()) {
        std::string hdError;
        if (qo::pacote::montarPasta(options.clientData, &hdError) > 0) {
            dataRoots->setHdFolder(qo::pacote::raizHd(options.clientData));
        }
        if (!hdError.empty()) std::fprintf(stderr, "texturas HD: %s\n", hdError.c_str());
    }
    // The glow table is read when the renderer starts, before the rest of
    // the wiring.
    wireGlowTableHooks(seams.graphics, renderer);
    graphics.emplace(settings(), renderer, caps, options, *dataRoots, dataRoots->hdRoots, seams.graphics);
    graphics->applyTextureQuality();
    std::string joined;
    for (const std::string& folder : dataRoots->hdRoots) joined += (joined.empty() ? "" : ";") + folder;
    std::fprintf(stderr, "texturas HD: %s\n", joined.empty() ? "nenhuma" : joined.c_str());
    options.grass = settings().getBool("Grama");
    options.noShadow = !settings().getBool("Sombras");
}

Program::ExitCode Program::startRenderer() {
    rendererOptions.width = width;
    rendererOptions.height = height;
    rendererOptions.farDistance = 7000.0f;
    rendererOptions.grass = options.grass;
    rendererOptions.planarShadows = !options.noShadow;
    if (!renderer.init(reinterpret_cast<gfx::GetProcFunction>(&SDL_GL_GetProcAddress), rendererOptions, &error)) {
        std::fprintf(stderr, "renderer: %s\n", error.c_str());
        return 3;
    }
    renderer.setAssets(&*dataRoots);
    renderer.setTextureLevel(std::clamp(settings().get("Texturas"), 0, 2));
    graphics->applyWeaponGlow();
    graphics->applyPostFx();
    return std::nullopt;
}

void Program::reportGraphicsCaps() {
    // Ray tracing needs a desktop context; an ES one is named as such.
    const bool desktop = renderer.caps.desktop != 0;
    int glMajor = renderer.caps.major;
    int glMinor = renderer.caps.minor;
    // A driver may hand a newer core context for a 3.3 request; with
    // "--gl 3.3" the program uses it as 3.3 and says so.
    if (options.gl33 && desktop && (glMajor > 3 || (glMajor == 3 && glMinor > 3))) {
        glMajor = 3;
        glMinor = 3;
    }
    caps.openGlEs = !desktop;
    // The settings offer the post effects and the antialiasing the context
    // can run, no more.
    const gfx::Renderer::PostFxCapacity postFx = renderer.postFxCapacity();
    caps.postProcessingAvailable = postFx.available;
    caps.maxAntialiasSamples = postFx.maxSamples;
    caps.rayTracingAvailable = !options.gl33 && desktop && (glMajor > 4 || (glMajor == 4 && glMinor >= 3));
    if (!caps.rayTracingAvailable) caps.reason = desktop ? "sem OpenGL 4.3" : "OpenGL ES";
    // The line tells what the settings can really offer, so ray tracing is
    // applied first: a build or a renderer that cannot trace says so here.
    graphics->applyRayTracing();
    std::printf("gl: contexto %d.%d%s, ray tracing %s\n", glMajor, glMinor, desktop ? "" : " ES",
                caps.rayTracingAvailable ? "dispon\xC3\xADvel"
                                         : ("indispon\xC3\xADvel (" + caps.reason + ")").c_str());
}

void Program::loadFont() {
    renderer.drawToScreen = !options.headless;
    bool loaded = !options.fontFile.empty() && font.load(options.fontFile, Font::startupSizes());
    if (!loaded && !options.fontFile.empty()) {
        // A font file given by hand that cannot be read would leave every
        // screen without text: the default font stands in, with a line.
        std::fprintf(stderr, "font: %s n\xC3\xA3o p\xC3\xB4" "de ser lida; usando a fonte padr\xC3\xA3o\n",
                     options.fontFile.c_str());
        options.fontFile.clear();
    }
    if (!loaded) loaded = loadStartupFont(font, options.fontFile);
    if (loaded) renderer.setFontAtlas(font.atlasWidth(), font.atlasHeight(), font.atlasPixels().data());
    fontRevision = font.atlasRevision();
}

// ---- shut-down

int Program::shutDown() {
    const int exitCode = printRunReports();
    leaveTheGame();
    return exitCode;
}

// The machine-readable lines of an unattended run; answers the exit code.
int Program::printRunReports() {
    double seconds = monotonicSeconds() - runStart;
    if (seconds <= 0.000001) seconds = 0.000001;
    std::printf("FRAMES frames=%llu seconds=%.2f fps=%.1f steps=%llu cap=%d vsync=%d interp=%d\n",
                static_cast<unsigned long long>(frames), seconds, frames / seconds,
                static_cast<unsigned long long>(game->stepCount), ui->frameRate,
                options.headless ? 0 : (ui->vsyncOn ? 1 : 0), options.interpolate ? 1 : 0);
    if (actionScript) std::printf("RESULT %s\n", actionScript->resultJson().c_str());
    const int exitCode = loopExitCode(loop.failed, actionScript != nullptr, actionScript && actionScript->allOk());
    const GameStatistics& stats = game->statistics;
    std::printf("STATS kills=%u attacks=%u skills=%u moves=%u snaps=%u pickups=%u buys=%u chats=%u dmgDealt=%u "
                "dmgTaken=%u rx=%u malformed=%u phase=%s time=%.1f\n",
                static_cast<unsigned>(stats.kills), static_cast<unsigned>(stats.attacks),
                static_cast<unsigned>(stats.skillRequests), static_cast<unsigned>(game->walk.moves),
                static_cast<unsigned>(game->walk.snaps), static_cast<unsigned>(stats.pickups),
                static_cast<unsigned>(game->purchases), static_cast<unsigned>(game->chatSentCount),
                static_cast<unsigned>(stats.damageDealt), static_cast<unsigned>(stats.damageTaken),
                static_cast<unsigned>(session->receivedCount), static_cast<unsigned>(session->world.malformedFrames),
                Session::stateName(session->state), game->frameClock);
    std::fputs(renderer.reportLines().c_str(), stdout);
    std::printf("%s\n", fallenBackTextsLine(game->textsFallenBack).c_str());
    std::printf("%s\n", startTimes.reportLine().c_str());
    std::fflush(stdout);
    return exitCode;
}

// The run log's last record and the protocol trace, then a polite logout
// with what the player keeps on the server and in the macro file, and the
// volume for the next run.
void Program::leaveTheGame() {
    runLog->write("end");
    std::string traceError;
    if (!options.traceFile.empty() && !trace.writeFile(options.traceFile, "ovira-live", "", &traceError)) {
        std::fprintf(stderr, "trace: %s\n", traceError.c_str());
    }
    if (session->state == ConnState::InWorld && !game->worldLife.leaveRequested) {
        game->sendHotkeys();
        // A failed save keeps the old file and is not worth a word to the player.
        game->saveChatMacros();
        session->logout(0);
    }
    session->close("exit");
    game->messenger.shutdown();
    // A level given with "--volume" is the run's own and never saved: a
    // level the player set meanwhile was saved when it was set.
    if (persist() && options.volume < 0 && !saveVolumeLevel(store(), audio.volumeLevel)) {
        std::fprintf(stderr, "preferencias: nao consegui gravar VolumeLevel\n");
    }
}

}  // namespace ovira::client
