/*
 * Runs the whole client in one function: it parses the command line, runs the updater, loads keys
 * and catalog, opens the SDL window with its OpenGL context, builds session, game and interface,
 * connects, and loops until something clears the running flag. The big objects are locals of that
 * function, so an early return destroys what exists so far in reverse order. LoopState is the
 * record through which hooks, settings code and the loop talk. A pass goes from input through
 * connection, game update, settings and drawing to shots and stop checks; the tail prints reports,
 * logs out and saves.
 */
#include "app/programa.h"

#include <SDL.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "app/ajustes_mudados.h"
#include "app/alvo_travado.h"
#include "app/cliques_roteiro.h"
#include "app/diario_execucao.h"
#include "app/fiacao.h"
#include "app/estado_laco.h"
#include "app/ganchos_entrada.h"
#include "app/fontes_dados.h"
#include "app/ganchos_graficos.h"
#include "app/ganchos_roteiro.h"
#include "app/ganchos_som.h"
#include "app/opcoes.h"
#include "app/preferencias_inicio.h"
#include "app/quadro.h"
#include "app/recursos_programa.h"
#include "app/roteador_entrada.h"
#include "app/roteiro_tela.h"
#include "app/regras_laco.h"
#include "audio/audio.h"
#include "config/preferencias.h"
#include "config/tabela_opcoes.h"
#include "data/catalogo.h"
#include "data/imagem.h"
#include "data/pacote.h"
#include "data/raizes_dados.h"
#include "demo/auto_script.h"
#include "demo/servidor_demo.h"
#include "game/game.h"
#include "gfx/draw_list.h"
#include "gfx/graphics_caps.h"
#include "gfx/math/camera.h"
#include "gfx/scene/scene_frame.h"
#include "gfx/image/image.h"
#include "gfx/pasta_hd.h"
#include "gfx/render/renderer.h"
#include "gfx/tabelas_itens_y14.h"
#include "input/step_input.h"
#include "net/cifra.h"
#include "net/conta_textos.h"
#include "net/fluxo_conexao.h"
#include "net/pedidos.h"
#include "net/sessao.h"
#include "plataforma/biblioteca.h"
#include "plataforma/pasta_base.h"
#include "plataforma/processo.h"
#include "ui/loading_screen.h"
#include "ui/ui.h"
#include "ui/widgets/font.h"
#include "updater/atualizador.h"
#include "updater/tela_atualizacao.h"

namespace ovira::client {

namespace {

// The updater's public key (Ed25519, hexadecimal). Every manifest is
// checked against it; a build for another update server sets its own.
constexpr const char* kUpdaterPublicKey = "5d0c3a1e8f7b6a49c2e1d0f3b4a5968778695a4b3c2d1e0f9a8b7c6d5e4f3a2b";
constexpr const char* kWindowTitle = "ovira - Qo 42.17RV";

// The demo server's configuration from the launch options; negative values
// keep the configuration's defaults.
DemoConfig demoConfigFor(const LaunchOptions& o) {
    DemoConfig config;
    config.map = o.demoMap;
    config.x = o.demoX;
    config.y = o.demoY;
    config.monsterCount = o.demoMonsters;
    if (o.demoClass >= 0) config.monsterClass = o.demoClass;
    if (o.demoHero >= 0) config.heroClass = o.demoHero;
    config.equipment = o.demoEquipment;
    config.ground = o.demoGround;
    config.npcs = o.demoNpcs != 0;
    config.questNpcClass = o.demoQuest;
    // The cast keeps the low eight bits, so a state above 255 would wrap: 256 arrives as 0.
    config.questState = static_cast<uint8_t>(o.demoQuestState);
    // An empty list leaves sendSkills at the configuration's default instead of sending an empty
    // skill set.
    if (!o.demoSkills.empty()) {
        config.sendSkills = true;
        config.skills = o.demoSkills;
    }
    config.extFlags = o.demoExt;
    config.weather = o.demoWeather;
    config.connectServer = o.demoConnectServer;
    // The name also travels the other way: when no character was given, runProgram copies heroName
    // back into the options, so the connection flow picks the hero the demo server offers.
    if (!o.character.empty()) config.heroName = o.character;
    return config;
}

// Expects one of the five controller event types the main loop filters for. The default branch
// takes every type it does not know as a removal, so a new event type needs its own case here
// before the loop passes it on.
ControllerEvent controllerEventOf(const SDL_Event& event, double time) {
    ControllerEvent out;
    out.time = time;
    switch (event.type) {
        case SDL_CONTROLLERAXISMOTION:
            out.kind = ControllerEvent::Axis;
            out.device = event.caxis.which;
            out.code = event.caxis.axis;
            out.value = event.caxis.value;
            break;
        case SDL_CONTROLLERBUTTONDOWN:
        case SDL_CONTROLLERBUTTONUP:
            out.kind = ControllerEvent::Button;
            out.device = event.cbutton.which;
            out.code = event.cbutton.button;
            out.value = event.type == SDL_CONTROLLERBUTTONDOWN ? 1 : 0;
            break;
        default:
            out.kind = event.type == SDL_CONTROLLERDEVICEADDED ? ControllerEvent::Added : ControllerEvent::Removed;
            // SDL gives a joystick index here for an added device but an instance id for a removed
            // one, so the two numbers must not be compared with each other.
            out.device = event.cdevice.which;
            break;
    }
    return out;
}

// Fingers come normalised to the window; the touch code works in drawable pixels.
TouchPoint touchPointOf(const SDL_Event& event, int drawableWidth, int drawableHeight, double now) {
    TouchPoint point;
    // Anything that is neither down nor up counts as a move, so callers must pass finger events
    // only.
    point.phase = event.type == SDL_FINGERDOWN ? 0 : event.type == SDL_FINGERUP ? 2 : 1;
    point.finger = event.tfinger.fingerId;
    // For example, a finger at 0.25 on a drawable 1280 pixels wide lands at x = 320.
    point.x = event.tfinger.x * static_cast<float>(drawableWidth);
    point.y = event.tfinger.y * static_cast<float>(drawableHeight);
    point.time = now;
    return point;
}

// Owns the window system for the run: declared before every object that
// uses the OpenGL context, so the renderer releases its objects while the
// context still exists and SDL ends last.
struct WindowSystem {
    bool started = false;
    SDL_Window* window = nullptr;
    SDL_GLContext context = nullptr;
    WindowSystem() = default;
    // Copying is forbidden because two owners of the same handles would each destroy the window
    // and context.
    WindowSystem(const WindowSystem&) = delete;
    WindowSystem& operator=(const WindowSystem&) = delete;
    // The context goes before its window and SDL_Quit comes last. Each handle is tested by itself
    // so that a start-up that stopped halfway unwinds too: after a failed SDL_CreateWindow only
    // SDL_Quit runs.
    ~WindowSystem() {
        if (context) SDL_GL_DeleteContext(context);
        if (window) SDL_DestroyWindow(window);
        if (started) SDL_Quit();
    }
};

void showErrorBox(bool headless, const char* title, const std::string& text, SDL_Window* window) {
    // A message box blocks until someone presses its button, which would hang an unattended run.
    if (headless) return;
    SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_ERROR, title, text.c_str(), window);
}

// Steps 9 of the start-up: the update gate and screen. Returns -1 to go on,
// else the exit code.
int runUpdaterStep(const LaunchOptions& options, const Settings& settings, int width, int height) {
    // The skip option wins over a content address from the command line, and that one wins over
    // the address compiled into the program. The gate then decides from this text and the data
    // folder whether the updater runs.
    const std::string url = options.skipUpdate ? std::string()
                            : !options.contentUrl.empty() ? options.contentUrl
                                                          : compiledUpdateUrl();
    const UpdaterGate gate = decideUpdaterGate(options.clientData, url);
    if (gate.skipWithLine) {
        std::fprintf(stderr, "atualizador: a pasta de dados precisa ser uma pasta Data s\xC3\xB3 (%s); sem atualiza\xC3\xA7\xC3\xA3o\n",
                     options.clientData.c_str());
        return -1;
    }
    if (!gate.run) return -1;
    atualizador::Config config;
    // The loop below strips every slash at the end, so a base ending in "files//" becomes one
    // ending in "files".
    config.urlBase = url;
    while (!config.urlBase.empty() && config.urlBase.back() == '/') config.urlBase.pop_back();
    config.pastaInstalacao = gate.installFolder;
    config.chavePublica = kUpdaterPublicKey;
    // Level 2 is the one texture level that uses the HD folders, as runProgram also tests later,
    // so the other levels do not ask for the HD group.
    if (settings.get("Texturas") == 2) config.grupos.insert("hd");
    const std::string exe = plataforma::caminhoExecutavel();
    if (!exe.empty()) {
        atualizador::apagarExecutavelVelho(exe);
        const size_t cut = exe.find_last_of("/\\");
        // The folder keeps its last separator: "/jogos/ovira/cliente" gives "/jogos/ovira/". A
        // path without any separator gives an empty folder, which skips the comparison below.
        const std::string exeFolder = cut == std::string::npos ? std::string() : exe.substr(0, cut + 1);
        std::error_code ec;
        // equivalent compares the folders on disk and not their spelling, so a relative path or a
        // link still matches. The error code keeps a missing folder from throwing. The executable
        // is offered for updating only when it lives in the install folder; one started from
        // elsewhere gets data updates alone.
        if (!exeFolder.empty() && std::filesystem::equivalent(exeFolder, gate.installFolder, ec) && !ec) {
            config.executavel = exe;
            config.plataforma = plataforma::nomePlataforma();
        }
    }
    UpdaterScreenOptions screen;
    screen.width = width;
    screen.height = height;
    // WindowMode 0 is full screen, the same test the main window uses below, so both screens open
    // alike.
    screen.fullscreen = settings.get("WindowMode") == 0;
    screen.headless = options.headless;
    screen.fontPath = options.fontFile;
    screen.shotsDir = options.updateShotsDir;
    const UpdaterOutcome outcome = UpdaterScreen(config, gate.installFolder + "/Data", screen);
    if (outcome.relaunch) {
        std::printf("atualizador: execut\xC3\xA1vel novo instalado; abrindo de novo\n");
        // Flushed ahead of the relaunch, so the line is out whatever that call does to this
        // process.
        std::fflush(stdout);
        // A successful relaunch ends this run with code 0 and leaves the game to the new process.
        // If it fails, the run goes on with the executable already in memory.
        if (plataforma::relaunchSelf()) return 0;
        return -1;
    }
    // An outcome that neither relaunches nor proceeds stops the start-up here, before any key or
    // table is read.
    if (!outcome.proceed) {
        std::fprintf(stderr, "atualizador: %s\n", outcome.message.c_str());
        return 4;
    }
    return -1;
}

}  // namespace

// Early exits use fixed codes: 2 for a bad command line or ConnectServer address; 3 when keys,
// catalog, SDL, renderer or a connection fail; 4 when the updater stops the run or a registration
// gets no answer; 5 when the registration is refused. A relaunch, or a registration without a
// character to play, ends with 0. Once the main loop has run, loopExitCode decides instead.
int runProgram(int argc, const char* const* argv, const ProgramSeams& seams) {
    // ---- first stretch: from the command line to a window with the font
    LaunchOptions options;
    const bool accepted = parseCommandLine(argc, argv, options);
    // The resources report answers before the parse result is looked at, and
    // before any preferences, window or network exist.
    if (options.resourcesReport) return printResourcesReport(options, stdout);
    if (!accepted) {
        std::fputs(usageText, stderr);
        return 2;
    }
    // Filled in after the resources report has had its chance to answer, so that report sees the
    // options as they were parsed.
    if (options.tables.empty()) options.tables = defaultClientDataFolder();
    std::printf("ovira %s\ntables: %s\nclient-data: %s\nperfil: %s\n", compiledBuildId().c_str(),
                options.tables.c_str(), options.clientData.c_str(),
                options.extendedProfile ? "estendido" : "legado");

    const std::string baseFolder = plataforma::pastaBase();
    StartupPreferences prefs = openStartupPreferences(options, baseFolder);
    prefs::Store& store = *prefs.store;
    Settings& settings = prefs.settings;
    const bool persist = prefs.persist;
    // The saved size serves the updater's screen and the window request; in full screen both
    // numbers are replaced by the real drawable size once the context exists.
    int width = settings.get("Largura");
    int height = settings.get("Altura");

    std::string overlayError;
    const bool overlayStarted = startOverlayNetwork(options, &overlayError);
    // A failed overlay start does not end the run. The connection attempt further down is what
    // decides whether the server can be reached.
    if (!overlayStarted && !overlayError.empty()) std::fprintf(stderr, "rede: %s\n", overlayError.c_str());

    // SDL requires this before SDL_Init in a program that brings its own main function. It stands
    // ahead of the updater step, which shows a screen of its own.
    SDL_SetMainReady();
    CipherKeys keys;
    std::string error;

    // Zero is a real exit code here, the one for a relaunch, so the test is for 0 and above and
    // only -1 lets the start-up go on.
    if (const int code = runUpdaterStep(options, settings, width, height); code >= 0) return code;

    resolveTablesSource(options.tables);
    // The client data may be a list of folders split by semicolons, and the keys come from the
    // last one: "base;extra" reads them from "extra". Without a semicolon the whole text is the
    // folder.
    const size_t lastList = options.clientData.rfind(';');
    const std::string keyFolder =
        lastList == std::string::npos ? options.clientData : options.clientData.substr(lastList + 1);
    if (!keys.load(keyFolder, &error)) {
        std::fprintf(stderr, "keys: %s\n", error.c_str());
        return 3;
    }
    ContentCatalog catalog;
    // Set before the load, which receives this same catalog and may need the services while it
    // reads.
    catalog.services = gfx::catalogServices();
    if (!loadContentCatalog(catalog, options.tables, &error)) {
        std::fprintf(stderr, "catalog: %s\n", error.c_str());
        return 3;
    }

    WindowSystem windowSystem;
    if (SDL_Init(SDL_INIT_VIDEO) != 0) {
        std::fprintf(stderr, "SDL_Init: %s\n", SDL_GetError());
        return 3;
    }
    // Set only after SDL_Init has succeeded, so the return above does not make the destructor shut
    // down a library that never started.
    windowSystem.started = true;
    // Lets controller events arrive while the window is not in focus. It is set before the
    // controller subsystem starts so that it holds from the first device on.
    SDL_SetHint(SDL_HINT_JOYSTICK_ALLOW_BACKGROUND_EVENTS, "1");
    // Playing without a controller is fine, so a failure here is only a warning, unlike the failed
    // video start above.
    if (SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) != 0) {
        std::fprintf(stderr, "aviso: sem controle (%s)\n", SDL_GetError());
    }
    // SDL reads the depth, stencil and profile attributes when it creates the window and context,
    // so all of them must be set before SDL_CreateWindow.
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, options.gl33 ? 3 : 4);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 8);

    const bool fullscreenDesktop = !options.headless && settings.get("WindowMode") == 0;
    Uint32 windowFlags = SDL_WINDOW_OPENGL;
    // A headless run still needs a window, since the OpenGL context is created on one; it just
    // stays hidden.
    windowFlags |= options.headless ? SDL_WINDOW_HIDDEN : (SDL_WINDOW_SHOWN | SDL_WINDOW_RESIZABLE);
    if (fullscreenDesktop) windowFlags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
    SDL_Window* window = SDL_CreateWindow(kWindowTitle, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width,
                                          height, windowFlags);
    // Handed to the owner at once, so each return below this line destroys the window.
    windowSystem.window = window;
    if (!window) {
        std::fprintf(stderr, "SDL_CreateWindow: %s\n", SDL_GetError());
        return 3;
    }
    SDL_GLContext context = SDL_GL_CreateContext(window);
    // Second try on the same window with the version lowered from 4.3 to 3.3. With the 3.3 option
    // the first try was already that one, so repeating it would gain nothing.
    if (!context && !options.gl33) {
        std::fprintf(stderr,
                     "aviso: sem OpenGL 4.3 (%s); usando o OpenGL 3.3, ray tracing indispon\xC3\xADvel\n",
                     SDL_GetError());
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
        context = SDL_GL_CreateContext(window);
    }
    windowSystem.context = context;
    if (context) plataforma::manterBibliotecasCarregadas();
    if (!context) {
        std::fprintf(stderr, "SDL_GL_CreateContext (OpenGL 3.3 core): %s\n", SDL_GetError());
        return 3;
    }
    if (!options.headless) SDL_ShowCursor(SDL_DISABLE);
    // Only a starting value for a window on screen: the first pass of the main loop sets the
    // interval again from the VSync setting. Headless runs stay at 0, so no swap waits for a
    // display.
    SDL_GL_SetSwapInterval(options.headless ? 0 : 1);
    // Full-screen desktop mode takes the size of the display and not the one asked for. The
    // renderer options, the loop's drawable size and the pointer's start in the middle all use
    // what is read here.
    if (fullscreenDesktop) SDL_GL_GetDrawableSize(window, &width, &height);

    gfx::Assets dataRoots(options.tables + ";" + options.clientData, gfx::hdFolderOf);
    // A folder given on the command line wins, even an empty one. Otherwise, when the roots
    // brought no HD folder and the client data is one single folder, the packages in that folder
    // are tried; a list with a semicolon is left alone.
    if (options.hdDirGiven) {
        dataRoots.setHdFolder(options.hdDir);
    } else if (dataRoots.hdRoots.empty() && options.clientData.find(';') == std::string::npos &&
               !options.clientData.empty()) {
        std::string hdError;
        // A count above zero means something was mounted, and only then is the package root used.
        // The error text is checked apart from the count, so a partly failed mount still gets its
        // line.
        if (qo::pacote::montarPasta(options.clientData, &hdError) > 0) {
            dataRoots.setHdFolder(qo::pacote::raizHd(options.clientData));
        }
        if (!hdError.empty()) std::fprintf(stderr, "texturas HD: %s\n", hdError.c_str());
    }
    // A copy made before the quality setting below can empty the list. GraphicsHooks receives it,
    // so the folders are still known when the player raises the quality during the run.
    const std::vector<std::string> hdFoldersAtStart = dataRoots.hdRoots;
    // Texture quality: only the "alta" level keeps the HD folders.
    if (settings.get("Texturas") != 2) dataRoots.setHdFolder("");
    {
        std::string joined;
        for (const std::string& folder : dataRoots.hdRoots) joined += (joined.empty() ? "" : ";") + folder;
        std::fprintf(stderr, "texturas HD: %s\n", joined.empty() ? "nenhuma" : joined.c_str());
    }
    options.grass = settings.get("Grama") != 0;
    // Stored negated: Sombras 0 sets noShadow, and planarShadows in the renderer options turns it
    // round again.
    options.noShadow = settings.get("Sombras") == 0;

    gfx::RendererOptions rendererOptions;
    rendererOptions.width = width;
    rendererOptions.height = height;
    rendererOptions.farDistance = 7000.0f;
    rendererOptions.grass = options.grass;
    rendererOptions.planarShadows = !options.noShadow;
    gfx::Renderer renderer;
    // The lookup function works only with a current context, which SDL_GL_CreateContext has left
    // in place.
    if (!renderer.init(reinterpret_cast<gfx::GetProcFunction>(&SDL_GL_GetProcAddress), rendererOptions, &error)) {
        std::fprintf(stderr, "renderer: %s\n", error.c_str());
        return 3;
    }
    // The renderer gets a pointer and not a copy, so the data roots are declared before it and
    // destroyed after it.
    renderer.setAssets(&dataRoots);
    renderer.setTextureLevel(std::clamp(settings.get("Texturas"), 0, 2));

    GraphicsCaps caps;
    const bool isEs = renderer.caps.isEs != 0;
    int glMajor = renderer.caps.major;
    int glMinor = renderer.caps.minor;
    // A driver may hand a newer core context for a 3.3 request; with
    // "--gl 3.3" the program uses it as 3.3 and says so.
    if (options.gl33 && !isEs && (glMajor > 3 || (glMajor == 3 && glMinor > 3))) {
        // With the 3.3 option, a driver that answers with 4.6 is reported as 3.3. OpenGL ES
        // contexts keep their own numbers.
        glMajor = 3;
        glMinor = 3;
    }
    caps.openGlEs = isEs;
    // The test accepts 4.3, 4.6 and any later major version, and refuses 4.2, OpenGL ES and every
    // run with the 3.3 option, even when the driver could do more.
    caps.rayTracingAvailable = !options.gl33 && !isEs && (glMajor > 4 || (glMajor == 4 && glMinor >= 3));
    if (!caps.rayTracingAvailable) caps.reason = isEs ? "OpenGL ES" : "sem OpenGL 4.3";
    // The joined reason is a temporary string that lives until this call ends. Keeping its c_str()
    // in a variable before the call would leave a dangling pointer.
    std::printf("gl: contexto %d.%d%s, ray tracing %s\n", glMajor, glMinor, isEs ? " ES" : "",
                caps.rayTracingAvailable ? "dispon\xC3\xADvel"
                                         : ("indispon\xC3\xADvel (" + caps.reason + ")").c_str());

    renderer.drawToScreen = !options.headless;
    Font font;
    // A missing font is not fatal; the run goes on without text, which headless tests can live
    // with.
    if (font.load(options.fontFile, Font::startupSizes())) {
        renderer.setFontAtlas(font.atlasWidth(), font.atlasHeight(), font.atlasPixels().data());
    } else {
        std::printf("font: none found (%s) - text will not be drawn\n",
                    options.fontFile.empty() ? fontPath().c_str() : options.fontFile.c_str());
    }
    // Read after the upload above, so with a loaded font it names the atlas the renderer holds.
    // The frame drawer takes it over from here.
    uint64_t fontRevision = font.atlasRevision();

    // ---- second stretch: session, demo server, game, tables, audio, interface
    SessionConfig sessionConfig;
    sessionConfig.account = options.account;
    sessionConfig.password = options.password;
    sessionConfig.keepaliveEnabled = true;
    // The identity stays at its defaults in the legacy profile; only the extended one fills in
    // version, serial and capabilities.
    if (options.extendedProfile) {
        const ExtendedIdentity identity = extendedIdentity();
        sessionConfig.identity.extended = 1;
        sessionConfig.identity.version = identity.clientVersion;
        sessionConfig.identity.serial = identity.clientSerial;
        sessionConfig.identity.capabilities = identity.capabilities;
    }
    const DemoConfig demoConfig = demoConfigFor(options);
    std::unique_ptr<DemoServer> demoServer;
    SocketFactory socketFactory;
    if (options.demo) {
        demoServer = std::make_unique<DemoServer>(demoConfig);
        socketFactory = demoServer->factory();
        // The demo fills in just what the command line left empty, so a given account, password or
        // character still counts.
        if (options.account.empty()) options.account = "demo";
        if (options.password.empty()) options.password = "ruvo";
        if (options.character.empty()) options.character = demoConfig.heroName;
        // Copied a second time because the session configuration took the account and password
        // before the demo's defaults were put into the options.
        sessionConfig.account = options.account;
        sessionConfig.password = options.password;
    }
    TraceRecorder trace;
    // The session holds pointers to the keys and, when a trace file was asked for, to the
    // recorder. Both are declared earlier and so outlive it; without a trace file the pointer is
    // null.
    Session session("ovira", &keys, sessionConfig, options.traceFile.empty() ? nullptr : &trace, socketFactory);
    // The server had to exist first to supply the socket factory and can only be attached once the
    // session is there, hence the two steps.
    if (demoServer) demoServer->attach(session);

    Game game(session, dataRoots, catalog);
    game.setCharacterName(options.character);
    game.groundNameLabels = settings.get("ToqueNomesChao") != 0;

    {
        std::string report;
        game.loadBmdTables(&report);
        game.loadY14Tables(options.tables, &report);
        // Stands after both table loads because it reads the item ids the game holds by then.
        catalog.mergeItemIds(game.porItemIds);
        std::fputs(report.c_str(), stdout);
        if (!options.monsterData.empty()) game.loadMonsterNames(options.monsterData);
        const size_t texts = game.loadPtBr(options.tables + "/pt-br");
        std::printf("pt-br: %zu texts\n", texts);
        loadMonsterSoundTable(game.monsterSounds, options.tables);
        const std::string recipes = options.tables + "/chaos_recipes_y14.txt";
        // Both chaos files are optional. A missing one is passed over in silence, while one that
        // exists but cannot be read gets a line and the run goes on.
        if (qo::pacote::existe(recipes) && !game.loadChaosRecipes(recipes, &error)) {
            std::fprintf(stderr, "chaos_recipes_y14.txt: %s\n", error.c_str());
        }
        const std::string rates = options.tables + "/chaos_rates_y14.txt";
        if (qo::pacote::existe(rates) && !game.loadChaosRates(rates, &error)) {
            std::fprintf(stderr, "chaos_rates_y14.txt: %s\n", error.c_str());
        }
    }

    GraphicsHooks graphics(settings, renderer, game, caps, options, dataRoots, hdFoldersAtStart, seams.graphics);
    graphics.applyWeaponGlow();
    graphics.applyPostFx();
    graphics.applyRayTracing();
    graphics.applyWeaponTrail();

    Audio audio;
    startAudio(audio, &dataRoots, options.headless, options.mute, options.volume, loadVolumeLevel(store, persist));

    std::string macroFile = options.macroFile;
    // A headless run without a macro option never names a macro file, so tests do not touch the
    // player's own macros.
    if (macroFile.empty() && !options.headless) macroFile = baseFolder + "Data/Macro.txt";
    if (!macroFile.empty()) {
        const std::filesystem::path parent = std::filesystem::path(macroFile).parent_path();
        std::error_code ec;
        // The folder may not exist on a first start. The error code keeps a refused creation from
        // throwing; the file is then simply tried as it is.
        if (!parent.empty()) std::filesystem::create_directories(parent, ec);
        game.setMacroFile(macroFile);
        game.loadMacros();
    }

    Ui ui(game, font);
    ui.gothicInterface = settings.get("Interface") == 1;
    ui.tripulacaoIntro = settings.get("TripulacaoIntro") != 0;
    // Filled in before the assignment below hands the capabilities to the interface.
    caps.touchControls = options.touch;
    ui.caps = caps;
    ui.touchMode = options.touch;
    ui.serverGroup = options.serverGroup;

    StepInput input(game, ui);

    HuntConfig hunt = loadStartupHuntSettings(store, baseFolder);
    std::printf("caca.ini: alcance %d, pocao %d (%d%% / %d%%), coleta %d\n", hunt.alcance, hunt.autoPocao ? 1 : 0,
                hunt.autoPocaoHp, hunt.autoPocaoMp, hunt.coleta ? 1 : 0);

    // The interface starts with the level the audio has settled on. The main loop compares the two
    // each pass, so a difference there means that the level was changed during the run.
    ui.volumeLevel = audio.volumeLevel;
    ui.glowQuality = std::clamp(options.glowQuality, 0, 4);
    ui.frameRate = settings.get("FrameRate");
    // A negative option means that VSync was not mentioned on the command line. This must come
    // before the next line, which carries the setting into the interface.
    if (options.headless && options.vsync < 0) settings.set("VSync", 0);
    ui.vsyncOn = settings.get("VSync") != 0;
    game.interpolate = options.interpolate;
    if (options.camGiven) {
        game.camera.pitch = options.camPitch;
        game.camera.yaw = options.camYaw;
        game.camera.distance = options.camDistance;
        game.camera.fov = options.camFov;
    }

    // ---- third stretch: connection start and run set-up
    const RunMode mode = decideRunMode(options);
    // The greeting would otherwise bring the server list at once, too early when the player logs
    // in first or an account is still to be registered. The registration below switches it back
    // on.
    if (mode.loginBeforeServer || !options.registerEmail.empty()) session.config.serverListOnHello = false;
    std::string csHost;
    uint16_t csPort = 0;
    // Four ways in: straight to a given game server, through a ConnectServer, through the demo's
    // ConnectServer, or straight to the demo's game server. The demo routes use the name "demo"
    // with port 0, because their sockets come from the demo server's factory.
    if (!options.demo && !options.gs.empty()) {
        std::string host;
        uint16_t port = 0;
        if (!parseServerAddress(options.gs, &host, &port) || !session.connectGameServer(host, port)) {
            std::fprintf(stderr, "cannot connect to %s: %s\n", options.gs.c_str(), session.errorText().c_str());
            return 3;
        }
    } else if (!options.demo) {
        std::string parseError;
        // A malformed address ends with 2 like any other bad option, while a well-formed one that
        // cannot be reached ends with 3 and an error box.
        if (!parseServerAddress(options.cs, &csHost, &csPort, &parseError)) {
            std::fprintf(stderr, "%s\n", parseError.c_str());
            return 2;
        }
        session.gameServerHost = csHost;
        if (!session.connect(csHost, csPort)) {
            std::fprintf(stderr, "cannot connect to %s: %s\n", options.cs.c_str(), session.errorText().c_str());
            showErrorBox(options.headless, "ovira",
                         "N\xC3\xA3o foi poss\xC3\xADvel conectar ao servidor " + options.cs + ":\n" +
                             session.errorText() +
                             ".\n\nVerifique a internet e se o servidor est\xC3\xA1 ligado. O endere\xC3\xA7o vem "
                             "compilado neste cliente (Orvane.exe --recursos, linha pacote.servidor).",
                         window);
            return 3;
        }
    } else if (options.demoConnectServer) {
        csHost = "demo";
        session.connect("demo", 0);
    } else {
        session.connectGameServer("demo", 0);
    }

    if (!options.registerEmail.empty()) {
        // The answer is recognised by this counter moving and not by the result's contents, so a
        // second result equal to the first still counts.
        const int before = session.accountResultCount;
        if (!session.registerAccount(options.account, options.password, options.registerEmail)) {
            std::fprintf(stderr, "cadastro: sem conex\xC3\xA3o com o ConnectServer\n");
            return 3;
        }
        const char* pollEnv = std::getenv("OVIRA_CADASTRO_POLL_MS");
        // Unset, zero, negative or non-numeric text falls back to 100, since atoi gives 0 for text
        // without a leading number.
        const int pollMs = pollEnv && std::atoi(pollEnv) > 0 ? std::atoi(pollEnv) : 100;
        // At most 100 polls, about 10 seconds if each waits its full 100 ms. The loop ends sooner
        // when the answer arrives or the connection closes.
        for (int i = 0; i < 100 && session.accountResultCount == before && session.isOpen(); ++i) {
            session.poll(pollMs);
        }
        // Looks at the counter again and not at why the loop ended, so an answer that came
        // together with the close is still accepted.
        if (session.accountResultCount == before) {
            std::fprintf(stderr, "cadastro: o ConnectServer n\xC3\xA3o respondeu\n");
            return 4;
        }
        const proto::AccountResult result = session.accountResult;
        std::printf("cadastro: resultado %d (%s)\n", result.result,
                    accountResultText(result.op, result.result).c_str());
        std::fflush(stdout);
        if (result.result != 0) return 5;
        // Without a character there is nothing to play, so registering was the whole job.
        if (options.character.empty()) return 0;
        // The greeting may already have gone by without a list request, so the names and the list
        // are now asked for by hand.
        session.config.serverListOnHello = true;
        session.send(proto::buildServerNamesRequest());
        session.requestServerList();
    }

    ConnectionFlow::Options flowOptions;
    flowOptions.account = options.account.empty() ? session.config.account : options.account;
    flowOptions.password = options.password.empty() ? session.config.password : options.password;
    flowOptions.character = options.character;
    flowOptions.serverIndex = options.serverIndex;
    flowOptions.stopAtCharacterList = options.pickCharacter;
    // The flow pauses for as long as the phase shots need: takePhaseShot waits three quarters of
    // this time, so the screen is still up when it fires.
    flowOptions.pauseSeconds = options.flowShots;
    ConnectionFlow flow(session, flowOptions);

    // Loop state that the hooks below write and the main loop reads.
    LoopState loop;
    // These references are other names for fields of the loop record. A hook that writes the
    // record and a line below that writes the local name change the same variable.
    bool& running = loop.running;
    bool& quitRequested = loop.quitRequested;
    bool& failed = loop.failed;
    bool reachedWorld = false;
    int lastSeenState = static_cast<int>(session.state);
    std::vector<std::string>& requestedShots = loop.requestedShots;
    LoadingScreenState& loading = loop.loading;
    int& worldMapLoaded = loop.worldMapLoaded;
    int& textureReloadCountdown = loop.textureReloadCountdown;
    bool& rendererLost = loop.rendererLost;
    int& drawableWidth = loop.drawableWidth;
    int& drawableHeight = loop.drawableHeight;
    int& pointerX = loop.pointerX;
    int& pointerY = loop.pointerY;
    drawableWidth = width;
    drawableHeight = height;
    // The pointer starts in the middle of the picture until the first motion event or script moves
    // it.
    pointerX = width / 2;
    pointerY = height / 2;
    // What the scripts point at, press and click, and the timed clicks on
    // the character-select screen.
    ScriptedPointer& scriptedPointer = loop.scriptedPointer;
    ScriptedSelectClicks selectClicks{options.selectAfter, options.openCreationAfter};

    prepareEntryScreens(ui, store, persist, mode.loginBeforeServer, options.account, options.password);
    const ConnectServerAddress connectServer{csHost, csPort};
    if (!mode.connectionFlowOn) SDL_StartTextInput();

    std::unique_ptr<AutoScript> actionScript;
    // The scripts are created before the wiring, which receives their raw pointers. They stay null
    // when no script was asked for.
    if (!options.autoScript.empty()) actionScript = std::make_unique<AutoScript>(game, options.autoScript);
    std::unique_ptr<ScreenScript> screenScript;
    bool screenScriptDone = false;
    if (!options.screenScript.empty()) screenScript = std::make_unique<ScreenScript>(ui, game, options.screenScript);

    TargetLock targetLock(game, settings, store, persist);
    FrameDrawer frame(FrameEnv{renderer, rendererOptions, dataRoots, font, caps, graphics, session, game, ui, settings,
                               options, targetLock, seams, loop, window},
                      fontRevision);
    // Every subsystem's hooks, in one place.
    wireProgram(ShellWiring{options, settings, store, persist, session, game, audio, ui, input, graphics, frame,
                            loop, seams, window, connectServer, demoServer.get(), actionScript.get(),
                            screenScript.get()});
    gfx::DrawList tickList;  // the interface built without drawing, for its focused field
    const char* fixedEnv = std::getenv("OVIRA_DT_FIXO");
    // Zero means that the frames are measured, and strtod also gives zero for text that is not a
    // number, so a mistyped value acts like an unset one.
    const double fixedDt = fixedEnv ? std::strtod(fixedEnv, nullptr) : 0.0;
    uint64_t frames = 0;
    bool photoRequested = false;
    bool photoClean = false;  // Shift was held: the chat line comes after the picture
    // The first periodic shot comes one whole interval into the game clock, not on the first
    // frame.
    double nextShot = options.shotEvery;
    // Matches neither 0 nor 1, so the first pass on screen always applies the swap interval.
    int appliedInterval = -1;
    int touchLayoutWidth = 0;  // the drawable size the touch layout was placed for
    int touchLayoutHeight = 0;
    double nextHuntTime = 0;   // the first hunt tick comes at once
    double nextHuntReport = 0;
    double huntPausedUntil = 0;  // manual input pauses the hunt until then
    SoundFrameState soundState;

    auto syncWorld = [&frame] { frame.syncWorld(); };
    auto takeScreenshot = [&frame](const std::string& name) { frame.takeScreenshot(name); };

    // Headless runs pass no window, so the code behind this record has to cope with a null one.
    ChangedSettingsEnv changedSettings{ui,       settings,       store,           persist,
                                       game,     options,        options.headless ? nullptr : window,
                                       drawableWidth, drawableHeight, renderer, worldMapLoaded,
                                       textureReloadCountdown, ui.volumeLevel};
    changedSettings.touchMode = options.touch;
    changedSettings.openHuntPanel = seams.openHuntPanel;
    changedSettings.placeTouchLayout = seams.placeTouchLayout;
    changedSettings.reloadControllerBindings = seams.reloadControllerBindings;
    changedSettings.uiScale = uiScaleOf(settings.get("EscalaUi"));
    changedSettings.hunt = &hunt;
    changedSettings.storeHuntPanel = seams.storeHuntPanel;
    changedSettings.graphics = &graphics;

    TraceWriter runLog(options.logFile, game, session);
    RunLogTicks runLogTicks;
    runLog.write("start");

    // The stand-in on-screen keyboard of small-screen tests: the interface
    // rises so that the focused field stays above it.
    auto simulateKeyboard = [&] {
        // Headless passes do not draw, so the focused field would be out of date. Building into a
        // list that nobody draws refreshes it before it is read.
        if (options.headless) {
            tickList.clear();
            ui.build(tickList, drawableWidth, drawableHeight, pointerX, pointerY);
        }
        const WindowRect field = ui.focusedField;
        float lift = 0;
        if (ui.wantsTextInput() && ui.focusedFieldValid) {
            ui.entry.keyboardShift = ui.entryScreenActive();
            // The entry screens move their own form.
            if (!ui.entry.keyboardShift) {
                // The field's position already includes the present lift, so the lift is added
                // back to find where the field rests. A field resting at 500 and raised by 200
                // reports 300, and 200 + 300 gives 500 again. Without this the interface would
                // rise and fall on alternate frames.
                lift = keyboardLift(ui.keyboardLift + field.y, field.height, static_cast<float>(drawableHeight),
                                    options.simulatedKeyboard * static_cast<float>(drawableHeight));
            }
        } else {
            ui.entry.keyboardShift = false;
        }
        // Prints only when the interface changes between resting and raised, not for each change
        // of height.
        if ((lift > 0) != (ui.keyboardLift > 0)) {
            std::printf("teclado: a interface %s (%.0f px; campo %.0f,%.0f %.0fx%.0f)\n", lift > 0 ? "sobe" : "volta",
                        static_cast<double>(lift), static_cast<double>(field.x),
                        static_cast<double>(ui.keyboardLift + field.y), static_cast<double>(field.width),
                        static_cast<double>(field.height));
            std::fflush(stdout);
        }
        ui.keyboardLift = lift;
    };

    // Flow-phase shots: one per visit of the server list, the game server's
    // greeting and the character list, once the phase has lasted a while.
    int phaseShotState = 0;
    double phaseShotDue = 0;
    bool phaseShotTaken = true;
    auto takePhaseShot = [&](double frameStart) {
        const int state = static_cast<int>(session.state);
        // Any change of state opens a new visit, so coming back to the server list later earns
        // another picture.
        if (state != phaseShotState) {
            phaseShotState = state;
            // With a setting of 4 seconds the shot falls due 3 seconds after the state was
            // entered, inside the flow's pause of 4.
            phaseShotDue = frameStart + 0.75 * options.flowShots;
            phaseShotTaken = false;
        }
        const bool shown = session.state == ConnState::CsList || session.state == ConnState::GsHello ||
                           session.state == ConnState::CharList;
        if (phaseShotTaken || frameStart < phaseShotDue || !shown) return;
        takeScreenshot(std::string("fase-") + Session::stateName(session.state));
        phaseShotTaken = true;
    };

    const double runStart = monotonicSeconds();
    double previousFrameStart = runStart;

    // ---- the main loop
    while (running) {
        const double frameStart = monotonicSeconds();
        // Applied at the top of the pass, so all later steps see one size. Zeroing the request
        // makes it happen once. The drawable size is read back because it can differ from the
        // window size on dense displays.
        if (scriptedPointer.pendingWidth >= 640 && scriptedPointer.pendingHeight >= 480) {
            SDL_SetWindowSize(window, scriptedPointer.pendingWidth, scriptedPointer.pendingHeight);
            SDL_GL_GetDrawableSize(window, &drawableWidth, &drawableHeight);
            renderer.setFrameSize(drawableWidth, drawableHeight);
            scriptedPointer.pendingWidth = scriptedPointer.pendingHeight = 0;
        }
        // The step comes from the real time since the last pass unless a fixed step is set. The
        // first pass measures almost nothing, as the previous start is the run's own start.
        const double dt = frameDt(frameStart - previousFrameStart, fixedDt);
        previousFrameStart = frameStart;
        const double gameClock = game.frameClock;
        // With the game clock at 12.000 and a step of 0.016 the frame covers 12.000 to 12.016.
        // Polled events get a time worked out from these two ends, while input made by the program
        // is stamped with the end.
        const double frameEnd = gameClock + dt;

        if (ui.wantsTextInput() && !SDL_IsTextInputActive()) SDL_StartTextInput();
        if (options.simulatedKeyboard > 0) simulateKeyboard();

        // Read before the queue is emptied, so that each event's SDL timestamp can be measured
        // against one fixed moment when it is turned into game time.
        const Uint32 ticks = SDL_GetTicks();
        SDL_Event event;
        int windowW = 0, windowH = 0;
        SDL_GetWindowSize(window, &windowW, &windowH);
        EventRoute route;
        route.drawableWidth = drawableWidth;
        route.drawableHeight = drawableHeight;
        route.windowWidth = windowW;
        route.windowHeight = windowH;
        route.huntKeySetting = settings.get("TeclaCaca");
        // A snapshot for all events of this pass. Input is queued and acted on later, so an event
        // in the middle of the queue does not change how the ones after it are routed.
        route.inWorld = session.state == ConnState::InWorld;
        route.capturesKeys = ui.capturesKeys();
        // An open modal box counts as interface everywhere on the screen, not just inside its own
        // rectangle.
        route.overInterface = [&ui](int x, int y) { return ui.insideWindowRect(x, y) || ui.modalBoxes.currentId != 0; };
        route.push = [&input](StepEvent step) { input.push(std::move(step)); };
        route.toggleHunt = [&seams] {
            if (seams.toggleHuntFlag) seams.toggleHuntFlag();
        };
        route.pauseHunt = [&](const HuntInputEvent& manual) {
            // Counted from the latest input, so the pause stretches: with a pause of 3 seconds,
            // clicks at 10 and 12 hold the hunt until 15. The hunt tick is given the same clock.
            huntPausedUntil = monotonicSeconds() + hunt.manualPause;
            if (seams.pauseHunt) seams.pauseHunt(huntPausedUntil);
            if (hunt.enabled) std::printf("caca: pausa (%s)\n", manual.kind == 1 ? "tecla" : "clique");
        };
        route.shotRequested = [&requestedShots] { requestedShots.push_back("manual"); };
        route.photoRequested = [&](bool clean) {
            photoRequested = true;
            photoClean = clean;
        };
        while (SDL_PollEvent(&event)) {
            route.time = eventTime(gameClock, frameEnd, ticks, event.common.timestamp);
            // An event the router takes ends here; only those it declines reach the switch.
            if (routeInputEvent(event, route, pointerX, pointerY)) continue;
            switch (event.type) {
                // Only clears the flag. The pass still runs to its end, so the frame is finished
                // before the shut-down starts.
                case SDL_QUIT: running = false; break;
                case SDL_WINDOWEVENT:
                    if (!options.headless && event.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) {
                        SDL_GL_GetDrawableSize(window, &drawableWidth, &drawableHeight);
                        renderer.setFrameSize(drawableWidth, drawableHeight);
                        // The route keeps its own copy of the drawable size, so later events in
                        // this queue need the new numbers here too.
                        route.drawableWidth = drawableWidth;
                        route.drawableHeight = drawableHeight;
                    }
                    break;
                case SDL_CONTROLLERAXISMOTION:
                case SDL_CONTROLLERBUTTONDOWN:
                case SDL_CONTROLLERBUTTONUP:
                case SDL_CONTROLLERDEVICEADDED:
                case SDL_CONTROLLERDEVICEREMOVED:
                    if (seams.controllerEvent) seams.controllerEvent(controllerEventOf(event, route.time));
                    break;
                case SDL_FINGERDOWN:
                case SDL_FINGERUP:
                case SDL_FINGERMOTION:
                    if (options.touch && seams.routeTouch) {
                        seams.routeTouch(touchPointOf(event, drawableWidth, drawableHeight, monotonicSeconds()),
                                         route.time);
                    }
                    break;
                default: break;
            }
        }

        // The pointer is put on a followed actor again each frame, since both the actor and the
        // camera may move. The motion goes through the normal input queue, and nothing is pushed
        // when the actor gives no point.
        if (float followX = 0, followY = 0; followedActorPoint(game, scriptedPointer.actor, drawableWidth,
                                                                drawableHeight, followX, followY)) {
            pointerX = static_cast<int>(followX);
            pointerY = static_cast<int>(followY);
            StepEvent motion;
            motion.type = StepEvent::Motion;
            motion.time = frameEnd;
            motion.x = pointerX;
            motion.y = pointerY;
            motion.width = drawableWidth;
            motion.height = drawableHeight;
            input.push(std::move(motion));
        }

        if (drawableWidth != touchLayoutWidth || drawableHeight != touchLayoutHeight) {
            touchLayoutWidth = drawableWidth;
            touchLayoutHeight = drawableHeight;
            if (seams.placeTouchLayout) seams.placeTouchLayout(drawableWidth, drawableHeight);
        }
        if (seams.controllerFrame) seams.controllerFrame(frameEnd);
        // The state as it was before this pass steps connection and game. It is read again after
        // the update, because either step can enter or leave the world.
        const bool inWorldBeforeStep = session.state == ConnState::InWorld;
        if (options.touch && seams.touchFrame) {
            TouchFrame touchFrame;
            touchFrame.now = monotonicSeconds();
            touchFrame.inWorld = inWorldBeforeStep;
            if (const Actor* hero = inWorldBeforeStep ? game.heroActor() : nullptr) {
                touchFrame.heroOnScreen = game.toScreen(gfx::V3{hero->x, hero->y, hero->z}, drawableWidth,
                                                        drawableHeight, touchFrame.heroX, touchFrame.heroY);
            }
            for (StepEvent touched : seams.touchFrame(touchFrame)) {
                touched.time = frameEnd;
                touched.touch = true;
                // Key events carry no useful position, so only the others move the pointer.
                if (touched.type != StepEvent::KeyDown && touched.type != StepEvent::KeyUp) {
                    pointerX = touched.x;
                    pointerY = touched.y;
                }
                input.push(std::move(touched));
            }
        }
        if (seams.touchHuntOn) {
            const bool huntOn = seams.touchHuntOn();
            // The flag of the touch controls is the master and the hunt follows it. The switch and
            // the chat line therefore happen once per change and not on every frame.
            if (huntOn != hunt.enabled) {
                if (seams.switchHunt) seams.switchHunt(huntOn);
                hunt.enabled = huntOn;
                // The literal is split after the \xA7 because the next letter, a, is also a
                // hexadecimal digit and would be read as part of the escape.
                game.chatLine(huntOn ? "Ca\xC3\xA7""a autom\xC3\xA1tica ligada." : "Ca\xC3\xA7""a autom\xC3\xA1tica desligada.", 1);
            }
        }
        if (inWorldBeforeStep && seams.huntTick) {
            const double now = monotonicSeconds();
            if (now >= nextHuntTime) {
                // Counted from now and not from the missed time, so a long stall leads to one tick
                // and not a burst of them.
                nextHuntTime = now + 0.25;
                const HuntTickReport report = seams.huntTick(now);
                if (hunt.enabled && now >= nextHuntReport) {
                    nextHuntReport = now + 5;
                    std::printf("caca: monstros %d atacaveis %d zona %d modal %d ocupado %d alvo %u acao %d\n",
                                report.monsters, report.attackable, report.safeZone ? 1 : 0, report.modal ? 1 : 0,
                                report.busy ? 1 : 0, static_cast<unsigned>(report.target), report.action);
                }
            }
        }

        if (mode.connectionFlowOn) {
            const int selectionsBefore = flow.selections;
            if (!flow.failed) flow.step(gameClock);
            // A changed count means that the flow has just picked a character, which is the moment
            // to put up the loading screen.
            if (flow.selections != selectionsBefore) loading.begin();
        } else {
            const int state = static_cast<int>(session.state);
            if (state == static_cast<int>(ConnState::LoggedIn)) {
                // Asked once, on entering the state; repeating it each frame would flood the
                // server while its answer is on the way.
                if (lastSeenState != state) session.requestCharacterList();
                ui.preGame.preGameStatus.clear();
            }
            lastSeenState = state;
        }

        // After this frame's real input has been gathered and before the update, so a key released
        // in this pass is already known here.
        if (seams.driveHoldRepeat) seams.driveHoldRepeat(frameEnd);

        // Interface and input must agree on the size before the update, or a click could be
        // matched against last frame's layout.
        ui.screenWidth = drawableWidth;
        ui.screenHeight = drawableHeight;
        input.screenWidth = drawableWidth;
        input.screenHeight = drawableHeight;
        game.update(dt);
        // A frame that is not drawn does not build the interface, which
        // still follows the clock and the session.
        if (options.headless &&
            !((options.drawAlways || scriptedPointer.pendingClicks >= 1) && session.state == ConnState::InWorld)) {
            ui.tick();
        }

        if (screenScript && !screenScriptDone) {
            screenScript->tick(frameStart);
            if (screenScript->finished()) {
                screenScriptDone = true;
                const bool scriptFailed = screenScript->failed();
                std::printf("tela: roteiro %s\n", scriptFailed ? "FALHOU" : "ok");
                std::fflush(stdout);
                // A failed script ends the run as a failure at once. A passed one ends it only
                // when neither an action script nor a set duration still has work to do.
                if (scriptFailed) {
                    failed = true;
                    running = false;
                } else if (!actionScript && options.duration <= 0) {
                    running = false;
                }
            }
        }

        // Placed after the update and the screen script, so that a setting either of them changed
        // takes effect in this same pass.
        applyChangedSettings(changedSettings);
        const double reloadStart = monotonicSeconds();
        switch (stepTextureReload(textureReloadCountdown, [&] {
            // The quality is applied first, so that the renderer is rebuilt with the new folders
            // and level.
            graphics.applyTextureQuality();
            return frame.rebuildRenderer();
        })) {
            case TextureReload::None: break;
            case TextureReload::Reloaded: {
                syncWorld();
                const SettingOption* option = findSettingOption("Texturas");
                ui.panelNotice = "Texturas: " + (option ? formatSettingValue(*option, settings.get("Texturas")) : "");
                std::printf("configuracoes: texturas recarregadas em %.2f s, %u texturas, %llu MB estimados\n",
                            monotonicSeconds() - reloadStart, static_cast<unsigned>(renderer.texturesLoaded),
                            static_cast<unsigned long long>(renderer.textureBytes >> 20));
                std::fflush(stdout);
                break;
            }
            case TextureReload::Failed:
                // Without a renderer nothing more can be drawn: the run ends
                // as a failure, and the player is told why.
                showErrorBox(options.headless, "ovira",
                             "N\xC3\xA3o foi poss\xC3\xADvel recarregar as texturas; o jogo vai fechar.", window);
                // Clearing the running flag does not leave the pass, so this one keeps the
                // remaining steps from drawing with a renderer that is gone.
                rendererLost = true;
                failed = true;
                running = false;
                break;
        }

        soundFrame(audio, game, soundState,
                   SoundSettings{settings.get("MusicOnOff") != 0, settings.get("SoundOnOff") != 0, 0});

        const bool inWorld = session.state == ConnState::InWorld;
        if (inWorld && !reachedWorld) {
            // Never cleared again. The stop check below uses it to tell a session lost during play
            // from one that has not reached the world yet.
            reachedWorld = true;
            runLog.write("world");
            std::printf("in world: map %d at %d,%d\n", session.world.map, session.world.x, session.world.y);
            std::fflush(stdout);
        }

        // Before the loading screen's check, which compares the loaded map with the game's map and
        // should see this frame's values.
        syncWorld();
        loading.finish(inWorld, worldMapLoaded, game.mapNumber);
        // Drops a loading screen that could no longer finish: the connection has ended, or its
        // second stage was reached and the session is out of the world again.
        if (loading.active() && (session.state == ConnState::Closed || session.state == ConnState::Failed ||
                                 (!inWorld && loading.state == 2))) {
            loading.reset();
        }

        if (inWorld && game.overview.ready) {
            // Cleared so that each finished overview is uploaded once.
            game.overview.ready = false;
            frame.uploadMinimap();
        }

        if (actionScript && inWorld) actionScript->tick(dt);
        if (ui.volumeLevel != audio.volumeLevel) audio.setVolumeLevel(ui.volumeLevel);

        if (photoRequested) {
            // Cleared even when no renderer is left, so a request never lingers.
            photoRequested = false;
            if (!rendererLost) frame.takePhoto(photoClean);
        }

        if (!rendererLost) {
            if (!options.headless) {
                frame.present();
            } else if ((options.drawAlways || scriptedPointer.pendingClicks >= 1) && inWorld) {
                frame.drawFrame(false);
                renderer.drawToScreen = false;
            }
        }

        if (!rendererLost) {
            // Shots asked for by keys and scripts are taken in the world only.
            if (inWorld) {
                for (const std::string& name : requestedShots) takeScreenshot(name);
                requestedShots.clear();
            }
            if (options.flowShots > 0 && !inWorld) takePhaseShot(frameStart);
            selectClicks.step(ui, frameStart, inWorld);
            if (options.shotEvery > 0 && (inWorld || options.manual || options.pickCharacter) &&
                game.frameClock >= nextShot) {
                // Counted from the frame that took the shot: with an interval of 10, a frame at
                // 10.02 writes "t10" and sets the next one for 20.02.
                nextShot = game.frameClock + options.shotEvery;
                takeScreenshot("t" + std::to_string(static_cast<long long>(game.frameClock)));
            }
        }

        if (runLogTicks.due(game.frameClock)) runLog.write("tick");

        if (quitRequested) running = false;
        if (actionScript && actionScript->finished()) running = false;
        // Measured on the real clock, so a fixed frame step does not change how long the run
        // lasts.
        if (options.duration > 0 && frameStart - runStart >= options.duration) running = false;
        // The last condition keeps a run that is already ending for another reason from being
        // turned into a failure.
        if (mode.connectionFlowOn && flow.failed && running) {
            std::fprintf(stderr, "connection flow failed: %s\n", flow.status.c_str());
            failed = true;
            running = false;
        }
        // Before the world has been reached a closed session does not end the run here; the entry
        // screens stay up, or the connection flow reports its own failure.
        if (!inWorld && reachedWorld &&
            (session.state == ConnState::Closed || session.state == ConnState::Failed)) {
            std::fprintf(stderr, "session ended: %s %s\n", Session::stateName(session.state),
                         session.errorText().c_str());
            failed = true;
            running = false;
        }

        // Calls the driver only when the setting differs from the one last applied. That value is
        // stored even after a refusal, so the warning is not repeated each frame.
        if (!options.headless && appliedInterval != (ui.vsyncOn ? 1 : 0)) {
            appliedInterval = ui.vsyncOn ? 1 : 0;
            if (SDL_GL_SetSwapInterval(appliedInterval) != 0) std::fprintf(stderr, "vsync: %s\n", SDL_GetError());
        }
        ++frames;
        // The remaining time is worked out afresh after each sleep, because a sleep may last
        // longer than asked and the cap works in whole milliseconds.
        for (int sleepMs; (sleepMs = frameCapSleepMs(frameStart, monotonicSeconds(), ui.frameRate)) > 0;) {
            std::this_thread::sleep_for(std::chrono::milliseconds(sleepMs));
        }
    }

    // ---- shut-down
    double seconds = monotonicSeconds() - runStart;
    // Keeps the frame rate below from dividing by zero when the loop ends at once.
    if (seconds <= 0.000001) seconds = 0.000001;
    std::printf("FRAMES frames=%llu seconds=%.2f fps=%.1f steps=%llu cap=%d vsync=%d interp=%d\n",
                static_cast<unsigned long long>(frames), seconds, frames / seconds,
                static_cast<unsigned long long>(game.stepCount), ui.frameRate,
                options.headless ? 0 : (ui.vsyncOn ? 1 : 0), options.interpolate ? 1 : 0);
    if (actionScript) std::printf("RESULT %s\n", actionScript->resultJson().c_str());
    // The first test guards the second, so a run without an action script never touches the null
    // pointer.
    const int exitCode = loopExitCode(failed, actionScript != nullptr, actionScript && actionScript->allOk());
    const GameStatistics& stats = game.statistics;
    std::printf("STATS kills=%u attacks=%u skills=%u moves=%u snaps=%u pickups=%u buys=%u chats=%u dmgDealt=%u "
                "dmgTaken=%u rx=%u malformed=%u phase=%s time=%.1f\n",
                static_cast<unsigned>(stats.kills), static_cast<unsigned>(stats.attacks), 0u,
                static_cast<unsigned>(game.walk.moves), static_cast<unsigned>(game.walk.snaps),
                static_cast<unsigned>(stats.pickups), static_cast<unsigned>(game.purchases),
                static_cast<unsigned>(game.chatSentCount),
                static_cast<unsigned>(stats.damageDealt),
                static_cast<unsigned>(stats.damageTaken), static_cast<unsigned>(session.receivedCount),
                static_cast<unsigned>(session.world.malformedFrames), Session::stateName(session.state),
                game.frameClock);
    std::fputs(renderer.reportLines().c_str(), stdout);
    std::fflush(stdout);

    runLog.write("end");
    // Hotkeys can only be sent while the session is in the world, so they go before the logout. A
    // player who has already asked to leave is not logged out a second time.
    if (session.state == ConnState::InWorld && !game.leaveRequested) {
        game.sendHotkeys();
        session.logout(0);
    }
    // Closed only after the farewell messages above have been handed to the session.
    session.close("exit");
    // The trace holds what the servers said, and the key settings and
    // logout sent on the way out; only its owner may read it.
    if (!options.traceFile.empty()) trace.writeFile(options.traceFile, "ovira-live", "");
    // A failed save keeps the old file and is not worth a word to the player.
    game.saveChatMacros();
    game.messenger.shutdown();
    // Saves the level the audio is really using. A run that does not persist its preferences skips
    // the save and its warning.
    if (persist && !saveVolumeLevel(store, audio.volumeLevel)) {
        std::fprintf(stderr, "preferencias: nao consegui gravar VolumeLevel\n");
    }
    // From here the locals go in reverse order: interface and game before the session, the
    // renderer before the data roots it points to, and the window system after the renderer.
    return exitCode;
}

}  // namespace ovira::client
