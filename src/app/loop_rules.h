// The shell's small decisions that need no window, session or clock: the
// frame time, the time of a polled event, the frame-rate cap, how the run
// reaches a server and whether the updater may run on the client-data text.
#pragma once

#include <cstdint>
#include <functional>
#include <set>
#include <string>

#include "gfx/math/camera.h"

namespace ovira::client {

struct LaunchOptions;

// Longest frame the game is advanced by after a stall.
inline constexpr double kMaxFrameDt = 0.25;

// The frame's dt: the fixed frame time when above 0, else the measured time
// capped at kMaxFrameDt (and never negative).
double frameDt(double measured, double fixedDt);

// The fixed frame time of OVIRA_DT_FIXO read with the C library's decimal
// conversion: 0 when unset. A value that is not finite would stop the game
// clock (nan) or throw every step at once (inf): it is refused and the
// measured time is used. One above kMaxFrameDt is held to it, the longest
// frame a stall may give: a larger one would only run the frame's step
// bound each frame, no longer the time asked for.
struct FixedFrameTime {
    double seconds = 0;
    bool refused = false;
    bool held = false;
};
FixedFrameTime fixedFrameTime(const char* text);

// Whether the video driver SDL chose shows nothing a player can see: SDL
// falls back to its offscreen or dummy driver when no display answers, and a
// run that is not headless and did not ask for that driver (SDL_VIDEODRIVER)
// would then play unseen until stopped.
bool unseenDisplay(const char* driver, const char* requestedDriver, bool headless);

// The message box of a connect server that cannot be reached: the address,
// the session's error and where the compiled address can be read.
std::string connectFailureText(const std::string& address, const std::string& error);

// The message box of a connection that ended after the world was reached:
// the session's error, when it has one, and that the game closes.
std::string lostConnectionText(const std::string& error);

// The message box of an unattended way in that gave up: why, as the flow
// tells the player (the log keeps its status).
std::string flowFailureText(const std::string& why);

// A message box's text on one line, as a run without a window logs it.
std::string boxLogLine(const char* title, const std::string& text);

// Whether a file can be written at path: opened for appending (an existing
// file keeps its bytes; one made only for the trial is removed again). A
// missing or read-only folder answers false, with the system's reason in why.
bool canWriteFile(const std::string& path, std::string* why);

// The game time of an event polled this frame: frame end minus the event's
// age (tick count read before polling minus the event's stamp, in ms; 0 when
// not positive), clamped to [gameClock, frameEnd].
double eventTime(double gameClock, double frameEnd, uint32_t ticksBeforePoll, uint32_t eventStamp);

// Milliseconds to sleep now so that the frame lasts 1/fps from its start:
// whole milliseconds rounded up; 0 when fps is below 1 or the deadline passed.
int frameCapSleepMs(double frameStart, double now, int fps);

// The texture reload waits for a countdown so that one frame shows its
// notice first. Counts down a positive countdown; on the frame where it runs
// out the renderer is rebuilt.
enum class TextureReload { None, Reloaded, Failed };
TextureReload stepTextureReload(int& countdown, const std::function<bool()>& rebuildRenderer);

// The exit code of a run that reached the main loop: 1 when the run failed
// or an action script had a step that was not ok, else 0.
int loopExitCode(bool failed, bool hasActionScript, bool actionScriptAllOk);

// The exit report's line of the text numbers the text table lacked, which
// the player saw as the code's fallback words: "TEXTS fallback=N ids=A,B"
// in ascending order, "ids=" left empty when none fell back.
std::string fallenBackTextsLine(const std::set<int>& numbers);

// What keeping the renderer's world equal to the game's asks this frame:
// nothing, the same map's world again (the game loaded it anew: a new
// revision), or a new map. A map below 0 is none; loadedMap is the one the
// renderer holds, below 0 none.
enum class WorldSync { None, SameMapAgain, NewMap };
WorldSync worldSyncStep(int map, int loadedMap, uint64_t revision, uint64_t handedRevision);

struct RunMode {
    bool connectionFlowOn = false;
    bool loginBeforeServer = false;
};

RunMode decideRunMode(const LaunchOptions& options);

// The name of the server a run that goes straight to a game server plays on:
// the demo's word, or the address given with "--gs"; empty when the run
// starts at a connect server, whose list names the server chosen.
std::string directServerName(const LaunchOptions& options);

// What is drawn behind the interface before the world: the login scene on
// the screens before a login, the character-select scene once the login is
// accepted (the list fills it when it comes), nothing in the world. Connection
// states are numbered as the session's (6 logged-in, 7 character list, 8 in
// world).
enum class PreWorldScene { Login, CharacterSelect, Empty };
PreWorldScene preWorldScene(int connectionState);

// The camera of the empty scene drawn between the screens and the world:
// the camera's own target, distance and planes, looking down at pitch -45
// from yaw 41.
gfx::Camera preWorldCamera();

// How far the interface rises so that a text field at top with this height
// stays above an on-screen keyboard of that height: just above the keyboard
// with a margin (2% of the screen, at least 8 pixels), never past the top.
float keyboardLift(float top, float height, float screen, float keyboard);

// The photo key's file name: "Screen(MM_DD-hh_mm)-NNNN.jpg", the counter
// taken modulo 10000.
std::string screenshotFileName(int month, int day, int hour, int minute, int counter);

// The photo counter after a photo, written or not: it stays below 10000, so
// the name's four digits never grow.
int nextPhotoCounter(int counter);

// The chat line of a photo: the template with its first "%s" replaced by the
// file name (a template of one character keeps its text), then " [server /
// character]".
std::string photoMessage(const std::string& templateText, const std::string& fileName, const std::string& server,
                         const std::string& character);

// Whether the updater runs on this client-data text with this URL.
struct UpdaterGate {
    bool run = false;
    // The URL is set but the text is not one folder named "data" (any case):
    // the start-up says so and skips the update.
    bool skipWithLine = false;
    // The URL is set but the build has no key to check a manifest with: no
    // manifest could be accepted, so the update is skipped with a line.
    bool noCompiledKey = false;
    std::string dataFolder;     // trailing separators removed
    std::string dataName;       // its last component, as the disk spells it
    std::string installFolder;  // the parent, with its separator; "." when none
};

UpdaterGate decideUpdaterGate(const std::string& clientData, const std::string& updateUrl, bool compiledKey);

}  // namespace ovira::client
