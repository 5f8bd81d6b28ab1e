// The program's second and third stretches: the session, the game with its
// tables, audio and the interface; then the first connection, the
// unattended registration and flow, and everything the loop needs.
#include <SDL.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "app/data_sources.h"
#include "app/program_phases.h"
#include "app/wiring.h"
#include "config/preferences.h"
#include "data/pacote.h"
#include "input/controller_buttons.h"
#include "net/account_texts.h"
#include "net/requests.h"

namespace ovira::client {

namespace {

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
    if (o.demoClassLimit >= 0) config.classLimit = static_cast<uint8_t>(std::min(o.demoClassLimit, 255));
    config.equipment = o.demoEquipment;
    config.ground = o.demoGround;
    config.npcs = o.demoNpcs != 0;
    config.questNpcClass = o.demoQuest;
    config.machineNpcClass = o.demoMachine;
    config.vaultNpcClass = o.demoVault;
    config.trainerNpcClass = o.demoTrainer;
    config.questState = static_cast<uint8_t>(o.demoQuestState);
    // The hero always gets a skill list at world entry: the class's own
    // when no list is given.
    config.sendSkills = true;
    config.skills = o.demoSkills;
    config.extFlags = o.demoExt;
    config.weather = o.demoWeather;
    config.connectServer = o.demoConnectServer;
    if (!o.character.empty()) config.heroName = o.character;
    return config;
}

}  // namespace

// ---- the session, the game with its tables, audio and the interface

void Program::buildSessionGameAndInterface() {
    buildSession();
    buildGame();
    loadGameTables();
    startAudioAndMacros();
    buildInterface();
    loadHuntSettings();
    applyPacingAndGameOptions();
}

void Program::buildSession() {
    sessionConfig.account = options.account;
    sessionConfig.password = options.password;
    sessionConfig.keepaliveEnabled = true;
    if (options.extendedProfile) sessionConfig.identity = extendedIdentity();
    demoConfig = demoConfigFor(options);
    if (options.demo) {
        if (const uint32_t withheld = demoConfig.extFlags & kOwningCapabilities)
            std::fprintf(stderr,
                         "aviso: --demo-ext %X: a demonstra\xC3\xA7\xC3\xA3o n\xC3\xA3o concede 0x%X (n\xC3\xA3o envia os "
                         "quadros estendidos desses valores)\n",
                         demoConfig.extFlags, withheld);
        demoServer = std::make_unique<DemoServer>(demoConfig);
        socketFactory = demoServer->factory();
        if (options.account.empty()) options.account = "demo";
        if (options.password.empty()) options.password = "ruvo";
        sessionConfig.account = options.account;
        sessionConfig.password = options.password;
    }
    session.emplace("ovira", &keys, sessionConfig, options.traceFile.empty() ? nullptr : &trace, socketFactory);
    if (demoServer) demoServer->attach(*session);
}

void Program::buildGame() {
    game.emplace(*session, *dataRoots, catalog);
    game->setCharacterName(options.character);
    graphics->installEffectSpawner(*game);
}

// None of the tables stops the start: each reports what it read.
void Program::loadGameTables() {
    std::string report;
    game->loadBmdTables(&report);
    game->loadY14Tables(options.tables, &report);
    catalog.mergeItemIds(game->porItemIds);
    // A later-edition row marked as a conflict is another item than the
    // classic one of its code: its model and size are the row's too.
    catalog.mergeItemIds(game->porConflictIds);
    std::fputs(report.c_str(), stdout);
    if (!options.monsterData.empty()) {
        game->loadMonsterNames(options.monsterData);
        if (qo::pacote::existe(options.monsterData)) {
            std::printf("%s: %zu monstros\n", std::filesystem::path(options.monsterData).filename().string().c_str(),
                        game->monsters.size());
        }
    }
    const size_t texts = game->loadPtBr(options.tables + "/pt-br");
    std::printf("pt-br: %zu texts\n", texts);
    if (loadMonsterSoundTable(game->monsterSounds, options.tables))
        std::printf("monster_sounds.txt: %zu monstros\n", game->monsterSounds.rows.size());
    // The loaders' errors name their file already (the parser's with its
    // line): the line says it once.
    // Without the file the loader still gives the machine its built-in
    // steps; only a file that is there and refused is worth a line.
    const std::string recipes = options.tables + "/chaos_recipes_y14.txt";
    const bool recipesThere = qo::pacote::existe(recipes);
    if (game->loadChaosRecipes(recipes, &error)) {
        std::printf("chaos_recipes_y14.txt: %zu receitas\n", game->chaosRecipes.recipes.size());
    } else if (recipesThere) {
        std::fprintf(stderr, "%s\n", error.c_str());
    }
    const std::string rates = options.tables + "/chaos_rates_y14.txt";
    if (qo::pacote::existe(rates)) {
        if (game->loadChaosRates(rates, &error)) {
            const chaos::Rates& r = game->chaosRates;
            std::printf("chaos_rates_y14.txt: taxas %d %d %d %d %d %d %d %d %d %d %d %d %d\n", r.plus10, r.plus11,
                        r.plus12, r.plus13, r.plus14, r.plus15, r.abismo, r.cidadela, r.pegasia, r.circle, r.wingsCap,
                        r.zariReduv, r.darkSpirit);
        } else {
            std::fprintf(stderr, "%s\n", error.c_str());
        }
    }
}

void Program::startAudioAndMacros() {
    // The stored level is not even read (nor its default written) when the
    // run brings its own.
    const int storedLevel = options.volume >= 0 ? 0 : loadVolumeLevel(store(), persist());
    startAudio(audio, &*dataRoots, options.headless, options.mute, options.volume, storedLevel);
    std::string macroFile = options.macroFile;
    if (macroFile.empty() && !options.headless) macroFile = baseFolder + "Data/Macro.txt";
    if (macroFile.empty()) return;
    const std::filesystem::path parent = std::filesystem::path(macroFile).parent_path();
    std::error_code ec;
    if (!parent.empty()) std::filesystem::create_directories(parent, ec);
    game->setMacroFile(macroFile);
    game->loadMacros();
}

void Program::buildInterface() {
    ui.emplace(*game, font);
    ui->gothicInterface = settings().get("Interface") == 1;
    ui->settings = &settings();
    ui->controllerActionLabel = [](int action) { return std::string(controllerActionLabel(action)); };
    ui->tripulacaoIntro = settings().getBool("TripulacaoIntro");
    caps.touchControls = options.touch;
    ui->caps = caps;
    ui->touchMode = options.touch;
    ui->serverGroup = options.serverGroup;
    input.emplace(*game, *ui);
}

void Program::loadHuntSettings() {
    hunt.config = loadStartupHuntSettings(store(), baseFolder);
    const HuntConfig& config = hunt.config;
    std::printf("caca.ini: alcance %d, pocao %d (%d%% / %d%%), coleta %d\n", config.alcance, config.autoPocao ? 1 : 0,
                config.autoPocaoHp, config.autoPocaoMp, config.coleta ? 1 : 0);
    huntShell.emplace(*game, *session, *ui, font, settings(), store(), persist(), loop, hunt, options.touch);
    ui->huntButtonShown = !options.touch;
    ui->huntValues = huntPanelValuesFromConfig(config, config.joystick, config.toqueOpacidade);
}

void Program::applyPacingAndGameOptions() {
    game->groundNameLabels = settings().getBool("ToqueNomesChao");
    ui->volumeLevel = audio.volumeLevel;
    ui->glowQuality = std::clamp(options.glowQuality, 0, 4);
    ui->frameRate = settings().get("FrameRate");
    if (options.headless && options.vsync < 0) settings().set("VSync", 0);
    ui->vsyncOn = settings().getBool("VSync");
    game->interpolate = options.interpolate;
    game->forcedAction = options.forceAction;
    game->forcedFacing = options.facing;
    game->cameraRig.heightOffset = options.camZ;
    // The fixed camera places itself behind the hero every step; a camera
    // the command line asks for (angles, or a height) is the orbit camera.
    if (options.camGiven || options.camZGiven) game->camera.freeMode = false;
    if (options.camGiven) {
        game->camera.pitch = options.camPitch;
        game->camera.yaw = options.camYaw;
        game->camera.distance = options.camDistance;
        game->camera.fov = options.camFov;
    }
}

// ---- connection start and run set-up

Program::ExitCode Program::startConnection() {
    if (ExitCode code = waitForOverlay()) return code;
    mode = decideRunMode(options);
    if (mode.loginBeforeServer || !options.registerEmail.empty()) session->config.serverListOnHello = false;
    if (ExitCode code = connectFirst()) return code;
    if (ExitCode code = registerAccount()) return code;
    buildConnectionFlow();
    return std::nullopt;
}

// A game server given, the connect server, or the demo.
Program::ExitCode Program::connectFirst() {
    game->currentServerName = directServerName(options);
    // An address that does not read is a usage fault, whichever option
    // gave it: nothing was tried, so the parser's reason is what is said.
    const auto unreadable = [](const std::string& text, std::string& host, uint16_t& port) {
        std::string reason;
        if (parseServerAddress(text, &host, &port, &reason)) return false;
        std::fprintf(stderr, "%s\n", reason.c_str());
        return true;
    };
    if (!options.demo && !options.gs.empty()) {
        std::string host;
        uint16_t port = 0;
        if (unreadable(options.gs, host, port)) return 2;
        if (!session->connectGameServer(host, port)) {
            std::fprintf(stderr, "cannot connect to %s: %s\n", options.gs.c_str(), session->errorText().c_str());
            return 3;
        }
    } else if (!options.demo) {
        if (unreadable(options.cs, connectServer.host, connectServer.port)) return 2;
        // The game servers the connect server names are reached on its own
        // host: an address it gives for its own network is no way in.
        session->config.overrideHost = connectServer.host;
        if (!session->connect(connectServer.host, connectServer.port)) {
            std::fprintf(stderr, "cannot connect to %s: %s\n", options.cs.c_str(), session->errorText().c_str());
            showErrorBox("ovira", connectFailureText(options.cs, session->errorText()));
            return 3;
        }
    } else if (options.demoConnectServer) {
        connectServer.host = "demo";
        session->connect("demo", 0);
    } else {
        session->connectGameServer("demo", 0);
    }
    return std::nullopt;
}

// The unattended registration of "--cadastrar": the run waits for the
// connect server's answer and goes on only to play a character.
Program::ExitCode Program::registerAccount() {
    if (options.registerEmail.empty()) return std::nullopt;
    const int before = session->accountResultCount;
    if (!session->registerAccount(options.account, options.password, options.registerEmail)) {
        std::fprintf(stderr, "cadastro: sem conex\xC3\xA3o com o ConnectServer\n");
        return 3;
    }
    const char* pollEnv = std::getenv("OVIRA_CADASTRO_POLL_MS");
    const int pollMs = pollEnv && std::atoi(pollEnv) > 0 ? std::atoi(pollEnv) : 100;
    for (int i = 0; i < 100 && session->accountResultCount == before && session->isOpen(); ++i) {
        session->poll(pollMs);
    }
    if (session->accountResultCount == before) {
        std::fprintf(stderr, "cadastro: o ConnectServer n\xC3\xA3o respondeu\n");
        return 4;
    }
    const proto::AccountResult result = session->accountResult;
    std::printf("cadastro: resultado %d (%s)\n", result.result, accountResultText(result.op, result.result).c_str());
    std::fflush(stdout);
    if (result.result != 0) return 5;
    if (options.character.empty()) return 0;
    session->config.serverListOnHello = true;
    session->send(proto::buildServerNamesRequest());
    session->requestServerList();
    return std::nullopt;
}

void Program::buildConnectionFlow() {
    ConnectionFlow::Options flowOptions;
    flowOptions.account = options.account.empty() ? session->config.account : options.account;
    flowOptions.password = options.password.empty() ? session->config.password : options.password;
    flowOptions.character = options.character;
    flowOptions.serverIndex = options.serverIndex;
    flowOptions.stopAtCharacterList = options.pickCharacter;
    flowOptions.pauseSeconds = options.flowShots;
    flow.emplace(*session, flowOptions);
}

void Program::setUpRun() {
    lastSeenState = static_cast<int>(session->state);
    loop.drawableWidth = width;
    loop.drawableHeight = height;
    loop.pointerX = width / 2;
    loop.pointerY = height / 2;
    selectClicks = ScriptedSelectClicks{options.selectAfter, options.openCreationAfter};
    prepareEntryScreens(*ui, store(), persist(), mode.loginBeforeServer, options.account, options.password);
    if (!mode.connectionFlowOn) SDL_StartTextInput();
    buildActionScript();
    buildFrameOperations();
    buildScreenScript();
    wireHooks();
    // The trail setting reaches the game once its seam is wired.
    graphics->applyWeaponTrail();
    buildChangedSettings();
    const char* fixedEnv = std::getenv("OVIRA_DT_FIXO");
    const FixedFrameTime fixed = fixedFrameTime(fixedEnv);
    fixedDt = fixed.seconds;
    gameClockOnly = fixedDt > 0 && options.headless && options.demo;
    if (fixed.refused) {
        std::fprintf(stderr, "aviso: OVIRA_DT_FIXO %s inv\xC3\xA1lido; usando o tempo medido\n", fixedEnv);
    } else if (fixed.held) {
        std::fprintf(stderr, "aviso: OVIRA_DT_FIXO %s acima de %.2f s; usando %.2f s\n", fixedEnv, kMaxFrameDt,
                     kMaxFrameDt);
    }
    nextShot = options.shotEvery;
    runLog.emplace(options.logFile, *game, *session, std::getenv("OVIRA_LOG_SONS") != nullptr);
    runLog->write("start");
    warnUnwritableReports();
}

// A run log or trace asked for but impossible to write is said at once, not
// found missing after an unattended run.
void Program::warnUnwritableReports() {
    std::string why;
    if (!options.logFile.empty() && !runLog->on()) {
        why = runLog->error();
        std::fprintf(stderr, "aviso: --log %s n\xC3\xA3o pode ser gravado (%s); a execu\xC3\xA7\xC3\xA3o segue sem registro\n",
                     options.logFile.c_str(), why.c_str());
    }
    if (!options.traceFile.empty() && !canWriteFile(options.traceFile, &why)) {
        std::fprintf(stderr, "aviso: --trace %s n\xC3\xA3o pode ser gravado (%s); a execu\xC3\xA7\xC3\xA3o segue sem rastro\n",
                     options.traceFile.c_str(), why.c_str());
    }
}

void Program::buildActionScript() {
    if (!options.autoScript.empty()) actionScript = std::make_unique<AutoScript>(*game, options.autoScript);
}

void Program::buildScreenScript() {
    if (!options.screenScript.empty()) {
        screenScript = std::make_unique<ScreenScript>(*ui, *game, options.screenScript);
    }
}

// The target lock and the frame's operations, which the hooks and the loop call.
void Program::buildFrameOperations() {
    targetLock.emplace(*game, settings(), store(), persist(), *huntShell);
    frame.emplace(FrameEnv{renderer, rendererOptions, *dataRoots, font, caps, *graphics, *session, *game, *ui,
                           settings(), options, *targetLock, seams, loop, windowSystem.window, startTimes},
                  fontRevision);
    InputDeviceEnv deviceEnv{*game, *session, *ui, font, *input, settings(), *targetLock, loop, options,
                             windowSystem.window, {}, {}, {}, {}};
    deviceEnv.pauseHunt = [this] { pauseHuntByHand(); };
    deviceEnv.contextAction = [this] { return contextAction(huntShell->buildHuntSnapshot(loop.runClock)); };
    deviceEnv.toggleHunt = [this] {
        if (seams.toggleHuntFlag) seams.toggleHuntFlag();
    };
    deviceEnv.routeTouch = [this](const TouchPoint& point, double gameTime) {
        if (seams.routeTouch) seams.routeTouch(point, gameTime);
    };
    devices.emplace(deviceEnv);
}

void Program::wireHooks() {
    wireProgram(ShellWiring{options, settings(), store(), persist(), *session, *game, audio, *ui, *input, *frame, loop,
                            seams, windowSystem.window, connectServer, demoServer.get(), actionScript.get(),
                            screenScript.get(), &*devices, &*huntShell});
}

void Program::buildChangedSettings() {
    changedSettings.emplace(ChangedSettingsEnv{*ui, settings(), store(), persist(), *game, options,
                                               options.headless ? nullptr : windowSystem.window, loop.drawableWidth,
                                               loop.drawableHeight, renderer, loop.worldMapLoaded,
                                               loop.textureReloadCountdown, ui->volumeLevel});
    ChangedSettingsEnv& env = *changedSettings;
    env.touchMode = options.touch;
    env.openHuntPanel = seams.openHuntPanel;
    env.placeTouchLayout = seams.placeTouchLayout;
    env.reloadControllerBindings = seams.reloadControllerBindings;
    env.hunt = &hunt.config;
    env.graphics = &*graphics;
}

}  // namespace ovira::client
