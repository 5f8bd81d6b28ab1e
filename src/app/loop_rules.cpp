/*
 * Turns values handed in by the caller into decisions for the run and the frame, and into the
 * texts shown or logged about them. Nothing is remembered between calls: clocks, counters,
 * revisions and the reload countdown belong to the caller, who passes them in again each time.
 * Most functions just compute a result, while canWriteFile touches the disk and stepTextureReload
 * counts its argument down and calls back to rebuild the renderer. The launch options are read
 * here but not changed.
 */
#include "app/loop_rules.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "app/launch_options.h"
#include "plataforma/ascii.h"
#include "plataforma/tcp_socket.h"
#include "game/chat_commands.h"

namespace ovira::client {

double frameDt(double measured, double fixedDt) {
    // A positive fixed time is returned without a cap, so the limit has to be applied beforehand,
    // as fixedFrameTime does. Zero or a negative value selects the measured time.
    if (fixedDt > 0) return fixedDt;
    return std::clamp(measured, 0.0, kMaxFrameDt);
}

FixedFrameTime fixedFrameTime(const char* text) {
    FixedFrameTime fixed;
    if (!text) return fixed;
    const double value = std::strtod(text, nullptr);
    // Tested before the cap, so that infinity is refused instead of held. Text without a number
    // converts to 0, which frameDt treats as no fixed time.
    if (!std::isfinite(value)) {
        fixed.refused = true;
    } else if (value > kMaxFrameDt) {
        fixed.held = true;
        fixed.seconds = kMaxFrameDt;
    } else {
        fixed.seconds = value;
    }
    return fixed;
}

bool unseenDisplay(const char* driver, const char* requestedDriver, bool headless) {
    if (headless || !driver) return false;
    const std::string chosen = driver;
    if (chosen != "offscreen" && chosen != "dummy") return false;
    return !requestedDriver || chosen != requestedDriver;
}

std::string connectFailureText(const std::string& address, const std::string& error) {
    // Accented letters are spelled as UTF-8 bytes. A hex escape swallows every hex digit after it,
    // so a letter from a to f right after one needs the literal split there.
    return "N\xC3\xA3o foi poss\xC3\xADvel conectar ao servidor " + address + ":\n" + error +
           ".\n\nVerifique a internet e se o servidor est\xC3\xA1 ligado. O endere\xC3\xA7o vem compilado neste "
           "cliente (ovira --recursos, linha pacote.servidor).";
}

std::string lostConnectionText(const std::string& error) {
    return "A conex\xC3\xA3o com o servidor caiu" + (error.empty() ? std::string() : ": " + error) +
           ".\n\nO jogo vai fechar.";
}

std::string flowFailureText(const std::string& why) {
    // A reason that is a whole sentence already (a refused login's, as the
    // entry screens give it) keeps its own full stop.
    const bool stopped = !why.empty() && why.back() == '.';
    return "A entrada no jogo falhou: " + why + (stopped ? "" : ".") + "\n\nO jogo vai fechar.";
}

std::string boxLogLine(const char* title, const std::string& text) {
    std::string line = std::string("caixa: ") + title + ": ";
    bool blank = false;
    for (const char c : text) {
        // The box's line breaks become one space each run of them.
        if (c == '\n') {
            blank = true;
            continue;
        }
        // The space is written only once another character follows: "a\n\nb" becomes "a b", and
        // breaks at the end leave nothing.
        if (blank) line += ' ';
        blank = false;
        line += c;
    }
    return line;
}

bool canWriteFile(const std::string& path, std::string* why) {
    std::error_code ec;
    const std::filesystem::path file = std::filesystem::u8path(path);
    // Has to be asked before the open, because append mode creates a missing file.
    const bool existed = std::filesystem::exists(file, ec);
    // Cleared so that an older failure is not reported as this one's reason; EACCES stands in when
    // the open sets none.
    errno = 0;
    std::FILE* f = std::fopen(path.c_str(), "ab");
    if (!f) {
        if (why) *why = std::strerror(errno ? errno : EACCES);
        return false;
    }
    // Closed before the removal, since Windows does not normally delete a file that is still open.
    std::fclose(f);
    if (!existed) std::filesystem::remove(file, ec);
    return true;
}

double eventTime(double gameClock, double frameEnd, uint32_t ticksBeforePoll, uint32_t eventStamp) {
    // Unsigned difference: a stamp after the read (or a wrapped counter)
    // gives a huge value, taken as "not positive" through the signed view.
    const auto diff = static_cast<int32_t>(ticksBeforePoll - eventStamp);
    // Ticks 1000 and stamp 984 give an age of 0.016 s, which places the event that long before the
    // frame's end.
    const double age = diff > 0 ? diff / 1000.0 : 0.0;
    const double t = frameEnd - age;
    // The lower bound is held to frameEnd because std::clamp is undefined when its bounds are
    // reversed.
    return std::clamp(t, std::min(gameClock, frameEnd), frameEnd);
}

int frameCapSleepMs(double frameStart, double now, int fps) {
    if (fps < 1) return 0;
    const double remaining = frameStart + 1.0 / fps - now;
    if (remaining <= 0) return 0;
    // At 60 fps, 10 ms into the frame, 6.67 ms remain and 7 is returned; rounding down would wake
    // before the deadline.
    return static_cast<int>(std::ceil(remaining * 1000.0));
}

WorldSync worldSyncStep(int map, int loadedMap, uint64_t revision, uint64_t handedRevision) {
    // Tested first, so a map change that also brings a new revision counts as a new map.
    if (map >= 0 && map != loadedMap) return WorldSync::NewMap;
    if (loadedMap < 0 || revision == handedRevision) return WorldSync::None;
    return WorldSync::SameMapAgain;
}

RunMode decideRunMode(const LaunchOptions& o) {
    RunMode mode;
    const bool credentials = !o.account.empty() && !o.password.empty();
    const bool target = !o.character.empty() || !o.gs.empty() || !o.cs.empty();
    mode.connectionFlowOn = !o.manual && (o.demo || (credentials && target));
    // As a demo that is not manual already has the flow on, the demo term here matters only for a
    // manual demo, which skips the early login unless it uses the connect server.
    mode.loginBeforeServer = !mode.connectionFlowOn && o.gs.empty() && !(o.demo && !o.demoConnectServer) &&
                             o.registerEmail.empty();
    return mode;
}

std::string directServerName(const LaunchOptions& o) {
    if (o.demo) return o.demoConnectServer ? std::string() : std::string(plataforma::kDemoHost);
    return o.gs;
}

UpdaterGate decideUpdaterGate(const std::string& clientData, const std::string& updateUrl, bool compiledKey) {
    UpdaterGate gate;
    std::string folder = clientData;
    while (!folder.empty() && (folder.back() == '/' || folder.back() == '\\')) folder.pop_back();
    gate.dataFolder = folder;
    if (updateUrl.empty()) return gate;
    // Only a folder whose whole last component is "data" qualifies: a name
    // that merely ends in those letters would make the updater install into
    // a folder that is not this one's parent.
    const size_t cut = folder.find_last_of("/\\");
    gate.dataName = cut == std::string::npos ? folder : folder.substr(cut + 1);
    if (clientData.find(';') != std::string::npos || toLower(gate.dataName) != "data") {
        gate.skipWithLine = true;
        return gate;
    }
    if (!compiledKey) {
        gate.noCompiledKey = true;
        return gate;
    }
    gate.run = true;
    // The last component is known to be the four letters of "data", so cutting four characters
    // leaves the parent: "game/data/" gives "game/", and plain "data" gives an empty text,
    // replaced by ".".
    gate.installFolder = folder.substr(0, folder.size() - 4);
    if (gate.installFolder.empty()) gate.installFolder = ".";
    return gate;
}

TextureReload stepTextureReload(int& countdown, const std::function<bool()>& rebuildRenderer) {
    if (countdown < 1) return TextureReload::None;
    // A countdown of 2 returns None once and rebuilds on the second call. It then rests at 0, so a
    // failed rebuild is not tried again until the caller sets a new countdown.
    if (--countdown > 0) return TextureReload::None;
    return rebuildRenderer() ? TextureReload::Reloaded : TextureReload::Failed;
}

int loopExitCode(bool failed, bool hasActionScript, bool actionScriptAllOk) {
    if (failed) return 1;
    return hasActionScript && !actionScriptAllOk ? 1 : 0;
}

gfx::Camera preWorldCamera() {
    gfx::Camera camera;
    camera.pitch = -45;
    camera.yaw = 41;
    return camera;
}

PreWorldScene preWorldScene(int connectionState) {
    constexpr int kLoggedIn = 6, kCharacterList = 7, kInWorld = 8;
    if (connectionState == kLoggedIn || connectionState == kCharacterList) return PreWorldScene::CharacterSelect;
    if (connectionState == kInWorld) return PreWorldScene::Empty;
    return PreWorldScene::Login;
}

float keyboardLift(float top, float height, float screen, float keyboard) {
    if (keyboard <= 0) return 0;
    const float margin = std::max(0.02f * screen, 8.0f);
    // With screen 800, keyboard 300, top 480 and height 40, the margin is 16 and the lift 480 + 40
    // + 16 - 500 = 36.
    const float overlap = top + height + margin - (screen - keyboard);
    if (overlap <= 0) return 0;
    // A field already within the margin of the top gets no lift, even if the keyboard covers it.
    return std::min(overlap, std::max(top - margin, 0.0f));
}

std::string screenshotFileName(int month, int day, int hour, int minute, int counter) {
    char name[64];
    // The remainder of a negative number is negative in C++, so 10000 is added and the remainder
    // taken again: -1 becomes 9999.
    std::snprintf(name, sizeof name, "Screen(%02d_%02d-%02d_%02d)-%04d.jpg", month, day, hour, minute,
                  ((counter % 10000) + 10000) % 10000);
    return name;
}

int nextPhotoCounter(int counter) { return (counter + 1) % 10000; }

std::string photoMessage(const std::string& templateText, const std::string& fileName, const std::string& server,
                         const std::string& character) {
    return fillName(templateText, fileName) + " [" + server + " / " + character + "]";
}

std::string fallenBackTextsLine(const std::set<int>& numbers) {
    std::string line = "TEXTS fallback=" + std::to_string(numbers.size()) + " ids=";
    const char* separator = "";
    for (const int number : numbers) {
        line += separator + std::to_string(number);
        separator = ",";
    }
    return line;
}

}  // namespace ovira::client
