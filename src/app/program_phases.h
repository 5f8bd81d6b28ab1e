// The program as one object: everything the run builds, in the order it
// builds it, and the run itself as named phases: the start-up up to the
// window and font, the session, game and interface, the connection start
// and run set-up, the main loop one step at a time, and the shut-down.
#pragma once

#include <SDL.h>

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/changed_settings.h"
#include "app/target_lock.h"
#include "app/scripted_pointer.h"
#include "app/run_log.h"
#include "app/input_devices.h"
#include "app/loop_state.h"
#include "app/entry_hooks.h"
#include "app/graphics_hooks.h"
#include "app/sound_hooks.h"
#include "app/launch_options.h"
#include "app/startup_preferences.h"
#include "app/program_seams.h"
#include "app/frame.h"
#include "app/loop_rules.h"
#include "app/input_router.h"
#include "app/screen_script.h"
#include "app/startup_timings.h"
#include "audio/audio.h"
#include "data/content_catalog.h"
#include "data/data_roots.h"
#include "demo/auto_script.h"
#include "demo/demo_server.h"
#include "game/game.h"
#include "gfx/draw_list.h"
#include "gfx/graphics_caps.h"
#include "gfx/render/renderer.h"
#include "app/hunt_shell.h"
#include "config/hunt_config.h"
#include "input/step_input.h"
#include "net/cipher.h"
#include "net/connection_flow.h"
#include "net/trace.h"
#include "net/session.h"
#include "ui/ui.h"
#include "ui/widgets/font.h"

namespace ovira::client {

// Owns the window system for the run: declared before every object that
// uses the OpenGL context, so the renderer releases its objects while the
// context still exists and SDL ends last.
struct WindowSystem {
    bool started = false;
    SDL_Window* window = nullptr;
    SDL_GLContext context = nullptr;
    WindowSystem() = default;
    WindowSystem(const WindowSystem&) = delete;
    WindowSystem& operator=(const WindowSystem&) = delete;
    ~WindowSystem() {
        if (context) SDL_GL_DeleteContext(context);
        if (window) SDL_DestroyWindow(window);
        if (started) SDL_Quit();
    }
};

// The game time one frame covers.
struct FrameTime {
    double start = 0;      // the loop's clock at the start of the pass
    double dt = 0;         // the game time the frame advances
    double gameClock = 0;  // the game's clock before this frame's update
    double end = 0;        // gameClock + dt
};

class Program {
public:
    Program(int argc, const char* const* argv, ProgramSeams seams);
    ~Program();
    Program(const Program&) = delete;
    Program& operator=(const Program&) = delete;

    // The whole run; answers the exit code. Every phase that ends the run
    // early answers its code; the objects built so far are destroyed in the
    // reverse order of their building.
    int run();

private:
    using ExitCode = std::optional<int>;  // none: the run goes on

    // ---- start-up: from the command line to a window with the font
    ExitCode startUp();
    ExitCode readCommandLine();
    void openPreferences();
    void startOverlay();
    ExitCode runUpdater();
    ExitCode loadKeysAndCatalog();
    ExitCode openWindow();
    ExitCode createGlContext();
    void findDataRoots();
    ExitCode startRenderer();
    void reportGraphicsCaps();
    void loadFont();

    // ---- the session, the game with its tables, audio and the interface
    void buildSessionGameAndInterface();
    void buildSession();
    void buildGame();
    void loadGameTables();
    void startAudioAndMacros();
    void buildInterface();
    void loadHuntSettings();
    void applyPacingAndGameOptions();

    // ---- connection start and run set-up
    ExitCode startConnection();
    // Waits for the overlay network when this run started it.
    ExitCode waitForOverlay();
    ExitCode connectFirst();
    ExitCode registerAccount();
    void buildConnectionFlow();
    void setUpRun();
    void buildActionScript();
    void warnUnwritableReports();
    void buildFrameOperations();
    void buildScreenScript();
    // The one place the program installs the hooks of every subsystem.
    void wireHooks();
    void buildChangedSettings();

    // ---- the main loop, one frame per pass
    void runMainLoop();
    void runFrame();
    FrameTime beginFrame();
    void prepareTextInput();
    void simulateKeyboard();
    EventRoute eventRoute();
    // A player's own input holds the hunt back for its pause.
    void pauseHuntByHand();
    void pollEvents(const FrameTime& time);
    void stopOnSignal();
    // A script the run ends in the middle of: the run fails, so that its
    // exit code agrees with the results it reports.
    bool scriptCutShort() const;
    void handleWindowEvent(const SDL_Event& event, EventRoute& route);
    // Scripted pointers into the input queue: a followed actor's point, or
    // where a script put the pointer.
    void followScriptedActor(const FrameTime& time);
    void stepControllersTouchAndHunt(const FrameTime& time);
    void stepTouch(const FrameTime& time, bool inWorld);
    void stepHunt(bool inWorld);
    // Out of the world, and at each world reset, the shells' records of the
    // hero's world end: the touch panels (they show the hero's own
    // destinations, skills, potions and hunt values), the controller's
    // memory of the hero and the target lock.
    void endShellWorld();
    void stepConnection(const FrameTime& time);
    void stepGame(const FrameTime& time);
    void stepScreenScript(const FrameTime& time);
    double scriptClock(const FrameTime& time) const;
    void applySettingsAndReload();
    void stepSound();
    void followWorld(bool inWorld);
    void takePhotoIfAsked();
    bool headlessDraws(bool inWorld) const;
    void renderFrame(bool inWorld);
    void runAfterRenderAids(const FrameTime& time, bool inWorld);
    void takePhaseShot(double gameClock);
    void checkStopConditions(const FrameTime& time, bool inWorld);
    void paceFrame(const FrameTime& time);

    // ---- shut-down
    int shutDown();
    int printRunReports();
    void leaveTheGame();

    // An error box over the window; never in a headless run.
    void showErrorBox(const char* title, const std::string& text) const;
    Settings& settings() { return prefs->settings; }
    prefs::Store& store() { return *prefs->store; }
    bool persist() const { return prefs->persist; }

    // ---- start-up objects, in the order they are built. Members die in the
    // reverse order, so whatever holds another by reference comes after it:
    // the renderer after the window system, the hooks' targets after what
    // they reach.
    StartupTimings startTimes;  // first, so its clock starts with the program
    const int argc_;
    const char* const* argv_;
    ProgramSeams seams;
    LaunchOptions options;
    bool overlayStarted = false;  // the overlay network was started for this run's server
    std::string baseFolder;
    std::optional<StartupPreferences> prefs;
    int width = 0, height = 0;  // the window; the drawable size once full screen
    CipherKeys keys;
    std::string error;  // shared by the key, catalog and renderer steps
    ContentCatalog catalog;
    WindowSystem windowSystem;
    std::optional<gfx::Assets> dataRoots;
    gfx::RendererOptions rendererOptions;
    gfx::Renderer renderer;  // works once init succeeds; rebuilt in place
    GraphicsCaps caps;
    // Built with the data roots; it keeps the HD texture folders found at start.
    std::optional<GraphicsHooks> graphics;
    Font font;
    uint64_t fontRevision = 0;  // the atlas the renderer holds

    // ---- the session, game and interface
    SessionConfig sessionConfig;
    DemoConfig demoConfig;
    std::unique_ptr<DemoServer> demoServer;
    SocketFactory socketFactory;
    TraceRecorder trace;
    std::optional<Session> session;
    std::optional<Game> game;
    Audio audio;
    std::optional<Ui> ui;
    std::optional<StepInput> input;
    HuntState hunt;  // the hunt settings with the hunt's own timers
    std::optional<HuntShell> huntShell;

    // ---- the connection and the run
    RunMode mode;
    ConnectServerAddress connectServer;
    std::optional<ConnectionFlow> flow;
    LoopState loop;
    bool reachedWorld = false;
    int lastSeenState = 0;  // the session state the loop saw last
    ScriptedSelectClicks selectClicks;
    std::unique_ptr<AutoScript> actionScript;
    std::optional<TargetLock> targetLock;
    std::optional<FrameDrawer> frame;
    // Controllers, skill keys and the script's input commands; they go
    // before the window system ends.
    std::optional<InputDevices> devices;
    // Built after the frame's operations, whose shots it takes; it goes first.
    std::unique_ptr<ScreenScript> screenScript;
    bool screenScriptDone = false;
    gfx::DrawList tickList;  // the interface built without drawing, for its focused field
    double fixedDt = 0;      // OVIRA_DT_FIXO; 0 measures the frames
    // A headless run with a fixed frame time on the demo's own server: every
    // peer answers within the frame, so the run keeps to the game's clock
    // alone (its length included) and never sleeps to the frame-rate cap.
    // Servers of their own answer in real time, and a run against them
    // keeps the cap and a length in real time.
    bool gameClockOnly = false;
    uint64_t frames = 0;
    // The photo key's request, taken in the frame it came in; clean: Shift
    // was held, the chat line comes after the picture.
    struct PhotoRequest {
        bool clean = false;
    };
    std::optional<PhotoRequest> photoRequest;
    double nextShot = 0;  // the next periodic shot, in game time
    int appliedInterval = -1;
    int touchLayoutWidth = 0;  // the drawable size the touch layout was placed for
    int touchLayoutHeight = 0;
    double nextHuntTime = 0;  // the first hunt tick comes at once
    double nextHuntReport = 0;
    int32_t shellWorldResets = 0;  // the game's world resets the shells have followed
    SoundFrameState soundState;
    std::optional<ChangedSettingsEnv> changedSettings;
    std::optional<TraceWriter> runLog;
    RunLogTicks runLogTicks;
    // Flow-phase shots: one per visit of a phase shown on a screen, each
    // visit a fresh record.
    struct PhaseShotVisit {
        int state = 0;  // the session state visited
        double due = 0;
        bool taken = true;
    };
    PhaseShotVisit phaseShot;
    double runStart = 0;  // the steady clock as the loop began
    double runClockStart = 0;  // the game's clock then
    double previousFrameStart = 0;
};

}  // namespace ovira::client
