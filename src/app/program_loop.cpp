// The program's main loop, one frame per pass, step by step in the order
// the frame runs them, and the aids of unattended runs around the render.
#include <SDL.h>

#include <chrono>
#include <cstdio>
#include <string>
#include <thread>
#include <utility>

#include "app/program_phases.h"
#include "net/trace.h"
#include "plataforma/stop_signal.h"

namespace ovira::client {

namespace {

ControllerDeviceEvent controllerEventOf(const SDL_Event& event, double time) {
    ControllerDeviceEvent out;
    out.time = time;
    switch (event.type) {
        case SDL_CONTROLLERAXISMOTION:
            out.kind = ControllerDeviceEvent::Axis;
            out.device = event.caxis.which;
            out.code = event.caxis.axis;
            out.value = event.caxis.value;
            break;
        case SDL_CONTROLLERBUTTONDOWN:
        case SDL_CONTROLLERBUTTONUP:
            out.kind = ControllerDeviceEvent::Button;
            out.device = event.cbutton.which;
            out.code = event.cbutton.button;
            out.value = event.type == SDL_CONTROLLERBUTTONDOWN ? 1 : 0;
            break;
        default:
            out.kind = event.type == SDL_CONTROLLERDEVICEADDED ? ControllerDeviceEvent::Added : ControllerDeviceEvent::Removed;
            out.device = event.cdevice.which;
            break;
    }
    return out;
}

// Fingers come normalised to the window; the touch code works in drawable pixels.
TouchPoint touchPointOf(const SDL_Event& event, int drawableWidth, int drawableHeight, double now) {
    TouchPoint point;
    point.phase = event.type == SDL_FINGERDOWN ? 0 : event.type == SDL_FINGERUP ? 2 : 1;
    point.finger = event.tfinger.fingerId;
    point.x = event.tfinger.x * static_cast<float>(drawableWidth);
    point.y = event.tfinger.y * static_cast<float>(drawableHeight);
    point.time = now;
    return point;
}

}  // namespace

void Program::runMainLoop() {
    runStart = monotonicSeconds();
    runClockStart = game->frameClock;
    previousFrameStart = runStart;
    while (loop.running) runFrame();
}

void Program::runFrame() {
    const FrameTime time = beginFrame();
    prepareTextInput();
    pollEvents(time);
    followScriptedActor(time);
    stepControllersTouchAndHunt(time);
    stepConnection(time);
    stepGame(time);
    stepScreenScript(time);
    applySettingsAndReload();
    // A renderer that failed to start again is touched by nothing more: the
    // frame goes straight to its stop.
    if (loop.rendererLost) {
        checkStopConditions(time, false);
        paceFrame(time);
        return;
    }
    stepSound();
    const bool inWorld = session->state == ConnState::InWorld;
    followWorld(inWorld);
    if (actionScript && inWorld) actionScript->tick(time.dt);
    if (ui->volumeLevel != audio.volumeLevel) audio.setVolumeLevel(ui->volumeLevel);
    takePhotoIfAsked();
    renderFrame(inWorld);
    runAfterRenderAids(time, inWorld);
    if (runLogTicks.due(game->frameClock)) runLog->write("tick");
    checkStopConditions(time, inWorld);
    paceFrame(time);
}

// The frame's times; a window size a script asked for is applied first.
FrameTime Program::beginFrame() {
    FrameTime time;
    time.start = monotonicSeconds();
    ScriptedPointer& scripted = loop.scriptedPointer;
    if (scripted.pendingWidth >= 640 && scripted.pendingHeight >= 480) {
        SDL_SetWindowSize(windowSystem.window, scripted.pendingWidth, scripted.pendingHeight);
        SDL_GL_GetDrawableSize(windowSystem.window, &loop.drawableWidth, &loop.drawableHeight);
        renderer.setFrameSize(loop.drawableWidth, loop.drawableHeight);
        scripted.pendingWidth = scripted.pendingHeight = 0;
    }
    time.dt = frameDt(time.start - previousFrameStart, fixedDt);
    previousFrameStart = time.start;
    time.gameClock = game->frameClock;
    time.end = time.gameClock + time.dt;
    loop.runClock = fixedDt > 0 ? time.end : time.start;
    return time;
}

void Program::prepareTextInput() {
    if (ui->wantsTextInput() && !SDL_IsTextInputActive()) SDL_StartTextInput();
    if (options.simulatedKeyboard > 0) simulateKeyboard();
}

// The stand-in on-screen keyboard of small-screen tests: the interface
// rises so that the focused field stays above it.
void Program::simulateKeyboard() {
    if (options.headless) {
        tickList.clear();
        ui->build(tickList, loop.drawableWidth, loop.drawableHeight, loop.pointerX, loop.pointerY);
    }
    int x = 0, y = 0, width = 0, height = 0;
    float lift = 0;
    if (ui->wantsTextInput() && ui->focusedFieldRect(x, y, width, height)) {
        ui->entry.keyboardShift = ui->entryScreenActive();
        // The entry screens move their own form.
        if (!ui->entry.keyboardShift) {
            lift = keyboardLift(ui->keyboardLift + static_cast<float>(y), static_cast<float>(height),
                                static_cast<float>(loop.drawableHeight),
                                options.simulatedKeyboard * static_cast<float>(loop.drawableHeight));
        }
    } else {
        ui->entry.keyboardShift = false;
    }
    if ((lift > 0) != (ui->keyboardLift > 0)) {
        std::printf("teclado: a interface %s (%.0f px; campo %d,%.0f %dx%d)\n", lift > 0 ? "sobe" : "volta",
                    static_cast<double>(lift), x, static_cast<double>(ui->keyboardLift + static_cast<float>(y)), width,
                    height);
        std::fflush(stdout);
    }
    ui->keyboardLift = lift;
}

void Program::pauseHuntByHand() {
    if (seams.pauseHunt) seams.pauseHunt(loop.runClock + hunt.config.manualPause);
}

// What the input router may reach this frame.
EventRoute Program::eventRoute() {
    int windowW = 0, windowH = 0;
    SDL_GetWindowSize(windowSystem.window, &windowW, &windowH);
    EventRoute route;
    route.drawableWidth = loop.drawableWidth;
    route.drawableHeight = loop.drawableHeight;
    route.windowWidth = windowW;
    route.windowHeight = windowH;
    route.huntKeySetting = settings().get("TeclaCaca");
    route.inWorld = session->state == ConnState::InWorld;
    // The settings window covers the world: its hunt key would start a
    // hunt nobody sees.
    route.capturesKeys = ui->capturesKeys() || ui->fullScreenMenuOpen();
    route.touchControls = options.touch;
    // The game menu's pages take the whole screen: no click beside them
    // reaches the world.
    route.overInterface = [this](int x, int y) { return ui->insideWindowRect(x, y) || ui->menuState != 0; };
    if (options.touch && devices) {
        route.mouseFinger = [this](uint8_t phase, int x, int y, double time) {
            return devices->touch.mouseFinger(phase, x, y, time);
        };
    }
    route.push = [this](StepEvent step) { input->push(std::move(step)); };
    route.toggleHunt = [this] {
        if (seams.toggleHuntFlag) seams.toggleHuntFlag();
    };
    route.pauseHunt = [this](const HuntInputEvent& manual) {
        pauseHuntByHand();
        if (hunt.config.enabled) std::printf("caca: pausa (%s)\n", manual.kind == 1 ? "tecla" : "clique");
    };
    route.shotRequested = [this] { loop.requestedShots.push_back("manual"); };
    route.photoRequested = [this](bool clean) { photoRequest = PhotoRequest{clean}; };
    return route;
}

void Program::pollEvents(const FrameTime& time) {
    stopOnSignal();
    const Uint32 ticks = SDL_GetTicks();
    EventRoute route = eventRoute();
    SDL_Event event;
    while (SDL_PollEvent(&event)) {
        route.time = eventTime(time.gameClock, time.end, ticks, event.common.timestamp);
        if (routeInputEvent(event, route, loop.pointerX, loop.pointerY)) continue;
        handleWindowEvent(event, route);
    }
}

// SIGTERM or SIGINT end the run like a closed window; a script they cut
// short did not do its work, so that run fails.
void Program::stopOnSignal() {
    if (!plataforma::stopRequested() || !loop.running) return;
    loop.running = false;
    const bool scriptCut = scriptCutShort();
    std::fprintf(stderr, "ovira: parada pedida por sinal%s\n", scriptCut ? "; o roteiro n\xC3\xA3o terminou" : "");
    if (scriptCut) loop.failed = true;
}

bool Program::scriptCutShort() const {
    // An action script waits for the world: one the run never took there
    // recorded nothing and did nothing wrong.
    return (actionScript && actionScript->begun() && !actionScript->finished()) ||
           (screenScript && !screenScriptDone);
}

// What the input router leaves to the loop: quitting, the window's size,
// controllers and fingers.
void Program::handleWindowEvent(const SDL_Event& event, EventRoute& route) {
    switch (event.type) {
        case SDL_QUIT: loop.running = false; break;
        case SDL_WINDOWEVENT:
            if (!options.headless && event.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) {
                SDL_GL_GetDrawableSize(windowSystem.window, &loop.drawableWidth, &loop.drawableHeight);
                renderer.setFrameSize(loop.drawableWidth, loop.drawableHeight);
                route.drawableWidth = loop.drawableWidth;
                route.drawableHeight = loop.drawableHeight;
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
                seams.routeTouch(
                    touchPointOf(event, loop.drawableWidth, loop.drawableHeight, loop.runClock), route.time);
            }
            break;
        default: break;
    }
}

// The pointer stays on the actor a script follows; a pointer a script put
// somewhere reaches the game as a mouse there would, at the point the
// interface is built with.
void Program::followScriptedActor(const FrameTime& time) {
    float followX = 0, followY = 0;
    int x = 0, y = 0;
    if (followedActorPoint(*game, loop.scriptedPointer.actor, loop.drawableWidth, loop.drawableHeight, followX,
                           followY)) {
        loop.pointerX = x = static_cast<int>(followX);
        loop.pointerY = y = static_cast<int>(followY);
    } else if (loop.scriptedPointer.x >= 0) {
        const PointerPoint point = framePointer(loop.scriptedPointer, *ui, loop.pointerX, loop.pointerY,
                                                loop.drawableWidth, loop.drawableHeight, options.mouseX, options.mouseY);
        x = point.x;
        y = point.y;
    } else {
        return;
    }
    StepEvent motion;
    motion.type = StepEvent::Motion;
    motion.time = time.end;
    motion.x = x;
    motion.y = y;
    motion.width = loop.drawableWidth;
    motion.height = loop.drawableHeight;
    input->push(std::move(motion));
}

void Program::stepControllersTouchAndHunt(const FrameTime& time) {
    if (loop.drawableWidth != touchLayoutWidth || loop.drawableHeight != touchLayoutHeight) {
        touchLayoutWidth = loop.drawableWidth;
        touchLayoutHeight = loop.drawableHeight;
        if (seams.placeTouchLayout) seams.placeTouchLayout(loop.drawableWidth, loop.drawableHeight);
    }
    if (seams.controllerFrame) seams.controllerFrame(time.end);
    const bool inWorld = session->state == ConnState::InWorld;
    // Both ways out of a world (a return to the character list, a server
    // move) reset the game's world; a move can take the session from one
    // world into the next between two frames.
    if (!inWorld || game->worldResets != shellWorldResets) endShellWorld();
    if (options.touch && seams.touchFrame) stepTouch(time, inWorld);
    stepHunt(inWorld);
}

// A return to the character list or a move to another server resets the
// world the shells' records were filled from: a teleport list with the old
// hero's rows, a skill-key panel that would bind the next hero's skill into
// the old row's slot, a hidden hunt panel taking the first tap of a
// pre-game screen, the old hero's life for the controller's rumble, a lock
// on an id of the old world. They end here, every frame out of the world
// (a panel a controller opened there too) and at each world reset.
void Program::endShellWorld() {
    shellWorldResets = game->worldResets;
    const bool panelsOpen = (devices && devices->touch.panelOpen()) || (huntShell && huntShell->panel.open);
    if (devices) {
        devices->touch.endWorld();
        devices->controllers.endWorld();
    }
    if (huntShell) huntShell->closePanel();
    if (targetLock) targetLock->lock = {};
    if (!panelsOpen) return;
    std::printf("toque: pain\xC3\xA9is fechados fora do mundo\n");
    std::fflush(stdout);
}

// The touch controls' frame; what they give back goes into the input queue.
void Program::stepTouch(const FrameTime& time, bool inWorld) {
    TouchFrame touchFrame;
    touchFrame.now = loop.runClock;
    touchFrame.inWorld = inWorld;
    if (const Actor* hero = inWorld ? game->heroActor() : nullptr) {
        touchFrame.heroOnScreen = game->toScreen(gfx::V3{hero->x, hero->y, hero->z}, loop.drawableWidth,
                                                 loop.drawableHeight, touchFrame.heroX, touchFrame.heroY);
    }
    for (StepEvent touched : seams.touchFrame(touchFrame)) {
        touched.time = time.end;
        touched.touch = true;
        if (touched.type != StepEvent::KeyDown && touched.type != StepEvent::KeyUp) {
            loop.pointerX = touched.x;
            loop.pointerY = touched.y;
        }
        input->push(std::move(touched));
    }
}

// The hunt follows the touch controls' flag; in the world it decides every
// 0.25 s of the run's clock.
void Program::stepHunt(bool inWorld) {
    if (seams.touchHuntOn) {
        const bool huntOn = seams.touchHuntOn();
        if (huntOn != hunt.config.enabled) {
            if (seams.switchHunt) seams.switchHunt(huntOn);
            hunt.config.enabled = huntOn;
            game->chatLine(huntOn ? "Ca\xC3\xA7""a autom\xC3\xA1tica ligada." : "Ca\xC3\xA7""a autom\xC3\xA1tica desligada.", 1);
        }
    }
    ui->huntActive = hunt.config.enabled;
    ui->huntKeyName = teclaCacaName(settings().get("TeclaCaca"));
    if (!inWorld || !seams.huntTick) return;
    const double now = loop.runClock;
    if (now < nextHuntTime) return;
    nextHuntTime = now + 0.25;
    const HuntTickReport report = seams.huntTick(now);
    if (hunt.config.enabled && now >= nextHuntReport) {
        nextHuntReport = now + 5;
        std::printf("caca: monstros %d atacaveis %d zona %d modal %d ocupado %d alvo %u acao %d\n", report.monsters,
                    report.attackable, report.safeZone ? 1 : 0, report.modal ? 1 : 0, report.busy ? 1 : 0,
                    static_cast<unsigned>(report.target), report.action);
    }
}

// The unattended flow drives the session until the player leaves the world
// through the menu; without it (or after that), a login asks for the
// character list once.
void Program::stepConnection(const FrameTime& time) {
    if (mode.connectionFlowOn && !flow->handedToPlayer()) {
        const int selectionsBefore = flow->selections;
        if (!flow->failed) flow->step(time.gameClock);
        if (flow->selections != selectionsBefore) loop.loading.begin();
        return;
    }
    const int state = static_cast<int>(session->state);
    if (state == static_cast<int>(ConnState::LoggedIn)) {
        if (lastSeenState != state) session->requestCharacterList();
        ui->preGame.preGameStatus.clear();
    }
    lastSeenState = state;
}

void Program::stepGame(const FrameTime& time) {
    if (seams.driveHoldRepeat) seams.driveHoldRepeat(time.end);
    ui->screenWidth = loop.drawableWidth;
    ui->screenHeight = loop.drawableHeight;
    input->screenWidth = loop.drawableWidth;
    input->screenHeight = loop.drawableHeight;
    game->update(time.dt);
    // Once per frame, drawn or not: the interface follows the clock and the
    // session apart from its builds.
    ui->tick();
}

void Program::stepScreenScript(const FrameTime& time) {
    if (!screenScript || screenScriptDone) return;
    screenScript->tick(scriptClock(time));
    if (!screenScript->finished()) return;
    screenScriptDone = true;
    const bool scriptFailed = screenScript->failed();
    std::printf("tela: roteiro %s\n", scriptFailed ? "FALHOU" : "ok");
    std::fflush(stdout);
    if (scriptFailed) {
        loop.failed = true;
        loop.running = false;
    } else if (!actionScript && options.duration <= 0) {
        loop.running = false;
    }
}

// The settings the panel changed, and the texture reload they may ask for.
void Program::applySettingsAndReload() {
    applyChangedSettings(*changedSettings);
    const double reloadStart = monotonicSeconds();
    switch (stepTextureReload(loop.textureReloadCountdown, [this] {
        graphics->applyTextureQuality();
        return frame->rebuildRenderer();
    })) {
        case TextureReload::None: break;
        case TextureReload::Reloaded: {
            frame->syncWorld();
            ui->panelNotice = textureReloadNotice(settings());
            std::printf("configuracoes: texturas recarregadas em %.2f s, %u texturas, %llu MB estimados\n",
                        monotonicSeconds() - reloadStart, static_cast<unsigned>(renderer.texturesLoaded),
                        static_cast<unsigned long long>(renderer.textureBytes >> 20));
            std::fflush(stdout);
            break;
        }
        case TextureReload::Failed:
            // Without a renderer nothing more can be drawn: the run ends
            // as a failure, and the player is told why.
            showErrorBox("ovira", "N\xC3\xA3o foi poss\xC3\xADvel recarregar as texturas; o jogo vai fechar.");
            loop.rendererLost = true;
            loop.failed = true;
            loop.running = false;
            break;
    }
}

// Leaving the world closes every window the player had open and keeps only
// the music; the loops follow the map, the ground and the rain falling.
void Program::stepSound() {
    const SoundSettings sound{settings().getBool("MusicOnOff"), settings().getBool("SoundOnOff"),
                              renderer.weatherActiveCount};
    runLog->writeSounds(soundLoops(*game, sound).rain);
    const bool leftWorld = soundFrame(audio, *game, soundState, sound);
    if (leftWorld) ui->closeAllExcept(0);
}

// The first frame in the world, the renderer's world, the loading screen
// and the minimap.
void Program::followWorld(bool inWorld) {
    if (inWorld && !reachedWorld) {
        reachedWorld = true;
        runLog->write("world");
        std::printf("in world: map %d at %d,%d\n", session->world.map, session->world.x, session->world.y);
        std::fflush(stdout);
    }
    frame->syncWorld();
    LoadingScreenState& loading = loop.loading;
    loading.finish(inWorld, loop.worldMapLoaded, game->mapNumber);
    const bool moving = session->movingServers();
    if (loading.active() && (session->state == ConnState::Closed || session->state == ConnState::Failed ||
                             (!inWorld && !moving && loading.state == 2))) {
        loading.reset();
    }
    // A move to another game server enters the next world as a chosen
    // character does: the loading screen covers it until that world's map
    // is drawn, in place of the screens before the world.
    if (moving && loading.state != 1) loading.begin();
    if (inWorld && game->overview.ready) {
        game->overview.ready = false;
        frame->uploadMinimap();
    }
}

void Program::takePhotoIfAsked() {
    if (!photoRequest) return;
    const PhotoRequest request = *photoRequest;
    photoRequest.reset();
    if (!loop.rendererLost) frame->takePhoto(request.clean);
}

// The clock of the screen script and the scripted character choice: the
// game's in a run on the game clock alone, else the real one, which servers
// of their own answer in.
double Program::scriptClock(const FrameTime& time) const { return gameClockOnly ? loop.runClock : time.start; }

// Whether a headless frame is drawn: always with "--draw-always" or
// "--montar-sempre", else only for a scripted click, which needs the
// interface built, in the world.
bool Program::headlessDraws(bool inWorld) const {
    return (options.drawAlways || options.buildAlways || loop.scriptedPointer.pendingClicks >= 1) && inWorld;
}

void Program::renderFrame(bool inWorld) {
    if (loop.rendererLost) return;
    const bool headlessDrawn = options.headless && headlessDraws(inWorld);
    // A scripted click waits for drawn frames, counted here once a frame:
    // the builds of this frame's screenshots count none.
    if (!options.headless || headlessDrawn) loop.scriptedPointer.stepDrawnFrame();
    if (!options.headless) {
        frame->present();
    } else if (headlessDrawn) {
        // Shots draw a frame of their own: this one's pixels are read by
        // nobody, unless every frame is drawn to measure what drawing costs.
        renderer.discardPixels(!options.drawAlways);
        frame->drawFrame(false);
        renderer.discardPixels(false);
        renderer.drawToScreen = false;
    } else if (options.touch && inWorld) {
        // A finger on a button asks whether a window covers it.
        frame->layoutInterface();
    }
}

void Program::runAfterRenderAids(const FrameTime& time, bool inWorld) {
    if (loop.rendererLost) return;
    // Shots asked for by keys and scripts are taken in the world only.
    if (inWorld) {
        for (const std::string& name : loop.requestedShots) frame->takeScreenshot(name);
        loop.requestedShots.clear();
    }
    if (options.flowShots > 0 && !inWorld) takePhaseShot(time.gameClock);
    selectClicks.step(*ui, scriptClock(time), inWorld);
    if (options.shotEvery > 0 && (inWorld || options.manual || options.pickCharacter) &&
        game->frameClock >= nextShot) {
        nextShot = game->frameClock + options.shotEvery;
        frame->takeScreenshot("t" + std::to_string(static_cast<long long>(game->frameClock)));
    }
}

// Flow-phase shots: one per visit of the server list, the game server's
// greeting and the character list, once the phase has lasted a while. The
// while is on the game clock, the one the flow's pause in the phase runs on:
// with a fixed frame time the two clocks part, and a phase could end before
// a shot timed on the other came due.
void Program::takePhaseShot(double gameClock) {
    const int state = static_cast<int>(session->state);
    if (state != phaseShot.state) phaseShot = PhaseShotVisit{state, gameClock + 0.75 * options.flowShots, false};
    const bool shown = session->state == ConnState::CsList || session->state == ConnState::GsHello ||
                       session->state == ConnState::CharList;
    if (phaseShot.taken || gameClock < phaseShot.due || !shown) return;
    frame->takeScreenshot(std::string("fase-") + Session::stateName(session->state));
    phaseShot.taken = true;
}

void Program::checkStopConditions(const FrameTime& time, bool inWorld) {
    if (loop.quitRequested) loop.running = false;
    // A script's last step may have changed a setting after this frame's
    // apply step: the run goes on until what it queued is applied, saved
    // and, for a texture quality, reloaded.
    const bool settingsQueued = !ui->pendingSettingKeys.empty() || loop.textureReloadCountdown > 0;
    if (actionScript && actionScript->finished() && !settingsQueued) loop.running = false;
    // A run on the game clock alone lasts that much game time; one whose
    // servers answer in real time, that much real time.
    const double ran = gameClockOnly ? game->frameClock - runClockStart : time.start - runStart;
    if (loop.running && options.duration > 0 && ran >= options.duration) {
        loop.running = false;
        if (scriptCutShort()) {
            std::fprintf(stderr, "ovira: tempo da execu\xC3\xA7\xC3\xA3o esgotado; o roteiro n\xC3\xA3o terminou\n");
            loop.failed = true;
        }
    }
    // A connection that closes as the player quits (the server's answer to
    // leaving the game) ends the run as the player asked.
    const bool sessionGone = session->state == ConnState::Closed || session->state == ConnState::Failed;
    // Nor is the close that answers the player's own way back to the
    // servers when there is no connect server to go to: the screen says to
    // start again, and the run stays to show it.
    const bool closedForServers = ui->preGame.preGameStatus == kRestartText;
    // Nor is the leave the player asked for on the screens before the world:
    // its countdown closes the session and runs on to its end.
    const bool leaving = ui->quitCountdown.active;
    const bool connectionLost =
        !inWorld && reachedWorld && sessionGone && !loop.quitRequested && !closedForServers && !leaving;
    // A flow that fails in the frame another stop came in is still told.
    if (mode.connectionFlowOn && flow->failed) {
        std::fprintf(stderr, "connection flow failed: %s\n", flow->status.c_str());
        // One box a run: a lost connection says its own.
        if (!connectionLost) showErrorBox("ovira", flowFailureText(flow->failureText));
        loop.failed = true;
        loop.running = false;
    }
    if (connectionLost) {
        std::fprintf(stderr, "session ended: %s %s\n", Session::stateName(session->state),
                     session->errorText().c_str());
        // The player would otherwise see the window just close.
        showErrorBox("ovira", lostConnectionText(session->errorText()));
        loop.failed = true;
        loop.running = false;
    }
}

// Vertical sync as the interface asks, then sleep to the frame-rate cap. A
// run on the game clock alone shows nobody anything: it goes on to its next
// frame at once.
void Program::paceFrame(const FrameTime& time) {
    if (!options.headless && appliedInterval != (ui->vsyncOn ? 1 : 0)) {
        appliedInterval = ui->vsyncOn ? 1 : 0;
        if (SDL_GL_SetSwapInterval(appliedInterval) != 0) std::fprintf(stderr, "vsync: %s\n", SDL_GetError());
    }
    ++frames;
    if (gameClockOnly) return;
    for (int sleepMs; (sleepMs = frameCapSleepMs(time.start, monotonicSeconds(), ui->frameRate)) > 0;) {
        std::this_thread::sleep_for(std::chrono::milliseconds(sleepMs));
    }
}

}  // namespace ovira::client
