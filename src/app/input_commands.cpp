/*
 * Carries out the input commands of an automatic script, so that a run can be driven without a
 * person at the controls. scriptInputCommand picks the handler by the command's name. The finger
 * command hands its touch straight to the touch route, while the sdl commands put events into the
 * SDL queue and so pass through ordinary event handling. bagPixel stores the point of a bag item,
 * which later commands reach with the word "@bag", so it has to come before them.
 */
#include "app/input_commands.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "app/controllers.h"
#include "app/loop_state.h"
#include "demo/auto_script.h"
#include "demo/auto_script_args.h"
#include "game/game.h"
#include "gfx/draw_list.h"
#include "ui/ui.h"

namespace ovira::client {

namespace {

// The inventory slots that count as the bag, both ends included; lower slots are passed over, and
// higher ones are listed but not pointed at.
constexpr int kFirstBagSlot = 12, kLastBagSlot = 75;

// One press or release of a mouse button at a window point, one click.
SDL_Event mouseButtonEvent(Uint32 type, Uint32 windowId, int button, int x, int y) {
    // Starts zeroed, so the event's mouse id is 0; screenFinger overwrites it to mark its events
    // as made by touch.
    SDL_Event event{};
    event.type = type;
    event.button.windowID = windowId;
    event.button.button = static_cast<Uint8>(button);
    event.button.state = type == SDL_MOUSEBUTTONDOWN ? SDL_PRESSED : SDL_RELEASED;
    event.button.clicks = 1;
    event.button.x = x;
    event.button.y = y;
    return event;
}

}  // namespace

void drawableToWindowPoint(int x, int y, int windowWidth, int windowHeight, int drawableWidth, int drawableHeight,
                           int& outX, int& outY) {
    // Multiplies in 64 bits before dividing, so large coordinates do not overflow an int, and cuts
    // the fraction: x 901 on a 1920 drawable with a 1280 window gives 600. The lower bound of 1
    // guards against a drawable of size zero.
    outX = static_cast<int>(static_cast<long long>(x) * windowWidth / std::max(drawableWidth, 1));
    outY = static_cast<int>(static_cast<long long>(y) * windowHeight / std::max(drawableHeight, 1));
}

// The fixed words are tried first, and any other word after "@" is taken as a button id. On false
// the outputs are untouched, so a caller can keep coordinates it has already parsed.
bool ScriptInputCommands::resolveScriptTarget(const std::string& word, float& x, float& y) const {
    if (word == "@bag") {
        // A negative x means that no bag point is held.
        if (bagX < 0) return false;
        x = bagX;
        y = bagY;
        return true;
    }
    if (word == "@usar") {
        const TouchUseButton& button = env_.ui.worldLife.useButton;
        // A hidden button, or one without width, has no usable centre.
        if (!button.shown || button.width <= 0) return false;
        x = button.x + button.width / 2;
        y = button.y + button.height / 2;
        return true;
    }
    // A touch button by its id: the first of that id.
    if (word.size() > 1 && word[0] == '@' && env_.touchButtonPoints) {
        const auto points = env_.touchButtonPoints(word.substr(1), 0.0f);
        if (points.empty()) return false;
        x = points.front().first;
        y = points.front().second;
        return true;
    }
    return false;
}

// False means that the command was not taken: an unknown name, or a known one with too few words.
// True says only that a handler ran, not that it achieved anything.
bool ScriptInputCommands::scriptInputCommand(const std::string& name, const std::vector<std::string>& args) {
    if (name == "bagpx" && !args.empty()) {
        bagPixel(args);
    } else if (name == "dedo" && args.size() >= 4) {
        finger(args);
    } else if (name == "atalho" && args.size() >= 2) {
        shortcut(args);
    } else if (name == "sdl" && args.size() >= 2) {
        windowEvents(args);
    } else if (name == "pad" && !args.empty()) {
        pad(args);
    } else {
        return false;
    }
    // Flushed after each handled command, so whoever follows the output sees its lines at once.
    std::fflush(stdout);
    return true;
}

void ScriptInputCommands::bagPixel(const std::vector<std::string>& args) {
    const int code = argInt(args, 0, 0);
    Game& game = env_.game;
    for (const auto& [slot, item] : game.session.world.inventory) {
        if (slot < kFirstBagSlot || item.empty()) continue;
        // A negative code searches for nothing; it lists every filled slot from 12 up, those
        // beyond 75 included.
        if (code < 0) {
            std::printf("[auto] mochila: slot %d item %u +%u\n", slot, static_cast<unsigned>(item.index),
                        static_cast<unsigned>(item.level));
            continue;
        }
        if (item.index != code) continue;
        int32_t width = 1, height = 1;
        game.itemSize(item.index, width, height);
        float x = 0, y = 0;
        if (slot > kLastBagSlot) continue;
        // The point depends on the item's size in cells, taken as at least 1 x 1. It can be had
        // only while the bag is open, so the search ends here otherwise.
        if (!env_.ui.bagSlotPoint(slot, std::max(width, 1), std::max(height, 1), x, y)) {
            std::printf("[auto] bagpx: mochila fechada\n");
            return;
        }
        // Kept for "@bag" in later commands. A search that finds nothing leaves the earlier point
        // in place.
        bagX = x;
        bagY = y;
        std::printf("[auto] bagpx: item %d no slot %d em %.0f,%.0f\n", code, slot, static_cast<double>(bagX),
                    static_cast<double>(bagY));
        return;
    }
    if (code >= 0) std::printf("[auto] bagpx: nenhum item %d na mochila\n", code);
}

void ScriptInputCommands::finger(const std::vector<std::string>& args) {
    TouchPoint point;
    // Phase 0 is down, 2 is up and 1 is a move; any word other than "desce" and "sobe" counts as a
    // move.
    point.phase = args[0] == "desce" ? 0 : args[0] == "sobe" ? 2 : 1;
    point.finger = std::strtoll(args[1].c_str(), nullptr, 10);
    // The touch is stamped with the run's clock, while the route is also given the game's frame
    // clock; the two are separate values.
    point.time = env_.loop.runClock;
    const std::string& where = args[2];
    const double gameTime = env_.game.frameClock;
    if (where == "@bag" || where == "@usar") {
        if (!resolveScriptTarget(where, point.x, point.y)) {
            std::printf("[auto] dedo: %s fora da tela\n", where.c_str());
            return;
        }
    } else {
        point.x = static_cast<float>(argReal(args, 2, 0));
        point.y = static_cast<float>(argReal(args, 3, 0));
        // The prefix has 7 characters, so "@rotulo2" means label 2 and a bare "@rotulo" label 0.
        if (where.rfind("@rotulo", 0) == 0 && where.size() >= 7) {
            const int index = std::atoi(where.c_str() + 7);
            float lx = 0, ly = 0;
            int itemId = 0;
            if (env_.ui.groundLabelCentre(index, lx, ly, &itemId)) {
                point.x = lx;
                // For a label the fourth word is a vertical shift in pixels: with the centre at
                // 200 and a shift of -30, the finger lands at 170.
                point.y = static_cast<float>(argReal(args, 3, 0)) + ly;
                if (point.phase == 0) {
                    std::printf("nomes: dedo no nome do item %u (%.0f, %.0f)\n", static_cast<unsigned>(itemId),
                                static_cast<double>(point.x), static_cast<double>(point.y));
                }
            }
        }
    }
    // What is left here is a button id; the words excluded in the test already have their point
    // from above.
    if (where.size() > 1 && where[0] == '@' && where != "@bag" && where != "@usar" && where.rfind("@rotulo", 0) != 0) {
        // A touch button by its id: a finger on each button of that id.
        if (!env_.touchButtonPoints) return;
        // Each button of that id gets its own touch, all with the same finger number, phase and
        // time. The fourth word is passed on as the shift.
        for (const auto& [x, y] : env_.touchButtonPoints(where.substr(1), static_cast<float>(argReal(args, 3, 0)))) {
            point.x = x;
            point.y = y;
            if (env_.touchMode && env_.routeTouch) env_.routeTouch(point, gameTime);
        }
        return;
    }
    // Outside touch mode the command sends nothing.
    if (env_.touchMode && env_.routeTouch) env_.routeTouch(point, gameTime);
}

void ScriptInputCommands::shortcut(const std::vector<std::string>& args) {
    const int n = argInt(args, 0, 0);
    // Brings any number into 0 to 9, negative ones too: 12 becomes 2 and -1 becomes 9. A single %
    // would leave -1 negative.
    const int digit = ((argInt(args, 1, 0) % 10) + 10) % 10;
    Game& game = env_.game;
    // The n-th skill of the hero's list as the server keeps it: a skill it
    // added later stands after the others, whatever its slot.
    int seen = 0;
    for (const SkillEntry& entry : game.session.world.skills) {
        // Empty entries are skipped before counting, so n counts real skills only, from 0.
        if (entry.skill <= 0) continue;
        if (seen++ == n) {
            game.setSkillKey(entry.slot, digit);
            std::printf("[auto] atalho: tecla %d na skill %d (slot %d)\n", digit, entry.skill, entry.slot);
            return;
        }
    }
}

void ScriptInputCommands::windowEvents(const std::vector<std::string>& args) {
    SDL_Window* window = env_.window;
    if (!window) return;
    int windowWidth = 0, windowHeight = 0, drawableWidth = 0, drawableHeight = 0;
    // Script coordinates are in drawable pixels but SDL mouse events use window coordinates. The
    // two sizes differ on high-density screens, so both are needed for the conversion.
    SDL_GetWindowSize(window, &windowWidth, &windowHeight);
    SDL_GL_GetDrawableSize(window, &drawableWidth, &drawableHeight);
    const Uint32 windowId = SDL_GetWindowID(window);
    // The third word is required even when the second is a target such as "@bag"; the button
    // number, if given, is the fourth and otherwise 1, the left button.
    if (args[0] == "clique" && args.size() >= 3) {
        float fx = 0, fy = 0;
        int x = argInt(args, 1, 0), y = argInt(args, 2, 0);
        // Plain numbers are no target, so the coordinates parsed above remain.
        if (resolveScriptTarget(args[1], fx, fy)) {
            x = static_cast<int>(fx);
            y = static_cast<int>(fy);
        }
        const int button = argInt(args, 3, 1);
        int wx = 0, wy = 0;
        drawableToWindowPoint(x, y, windowWidth, windowHeight, drawableWidth, drawableHeight, wx, wy);
        SDL_Event motion{};
        motion.type = SDL_MOUSEMOTION;
        motion.motion.windowID = windowId;
        motion.motion.x = wx;
        motion.motion.y = wy;
        // The motion goes first, so the pointer is already at the point when the press arrives.
        // SDL copies each pushed event, so these locals may end here.
        SDL_PushEvent(&motion);
        for (const Uint32 type : {Uint32(SDL_MOUSEBUTTONDOWN), Uint32(SDL_MOUSEBUTTONUP)}) {
            SDL_Event press = mouseButtonEvent(type, windowId, button, wx, wy);
            SDL_PushEvent(&press);
        }
        std::printf("[auto] sdl: clique %d em %d,%d da janela\n", button, wx, wy);
    } else if (args[0] == "dedo" && args.size() >= 5) {
        screenFinger(args, windowId, windowWidth, windowHeight, drawableWidth, drawableHeight);
    } else if (args[0] == "digita") {
        typeText(args[1], windowId);
    } else if (args[0] == "tecla") {
        // A third word names a key held around it ("Left Ctrl", "Left Alt").
        const SDL_Keycode key = SDL_GetKeyFromName(args[1].c_str());
        // SDL does not know the name, so nothing is pushed; an unknown name for the held key
        // merely leaves that key out.
        if (key == SDLK_UNKNOWN) return;
        const SDL_Keycode held = args.size() >= 3 ? SDL_GetKeyFromName(args[2].c_str()) : SDLK_UNKNOWN;
        const auto push = [windowId](Uint32 type, SDL_Keycode code) {
            SDL_Event event{};
            event.type = type;
            event.key.windowID = windowId;
            event.key.state = type == SDL_KEYDOWN ? SDL_PRESSED : SDL_RELEASED;
            event.key.keysym.sym = code;
            event.key.keysym.scancode = SDL_GetScancodeFromKey(code);
            SDL_PushEvent(&event);
        };
        // The held key goes down before the main key and comes up after it, as with a real
        // combination.
        if (held != SDLK_UNKNOWN) push(SDL_KEYDOWN, held);
        push(SDL_KEYDOWN, key);
        push(SDL_KEYUP, key);
        if (held != SDLK_UNKNOWN) push(SDL_KEYUP, held);
    }
}

// Typing as the window system delivers it: for each character its key goes
// down, its text follows, and the key comes up.
void ScriptInputCommands::typeText(const std::string& text, uint32_t windowId) {
    for (const char c : text) {
        // The detour through unsigned char keeps bytes above 127 from becoming negative key codes.
        const SDL_Keycode key = static_cast<SDL_Keycode>(static_cast<unsigned char>(c));
        SDL_Event down{};
        down.type = SDL_KEYDOWN;
        down.key.windowID = windowId;
        down.key.state = SDL_PRESSED;
        down.key.keysym.sym = key;
        down.key.keysym.scancode = SDL_GetScancodeFromKey(key);
        SDL_PushEvent(&down);
        SDL_Event typed{};
        typed.type = SDL_TEXTINPUT;
        typed.text.windowID = windowId;
        // The rest of the text buffer is zero from the initialisation, which ends the string.
        typed.text.text[0] = c;
        SDL_PushEvent(&typed);
        // A copy of the press, so the release carries the same key and scancode.
        SDL_Event up = down;
        up.type = SDL_KEYUP;
        up.key.state = SDL_RELEASED;
        SDL_PushEvent(&up);
    }
    std::printf("[auto] sdl: digitou '%s'\n", text.c_str());
}

// A finger on the touch screen as the window system delivers it: the
// finger event in the event queue, with the mouse event the system's touch
// emulation makes of it (marked as coming from touch) right behind, so that
// a run sees both and must act on the finger once. The point is in drawable
// pixels, or "@" and a touch button's id with a shift in radii.
void ScriptInputCommands::screenFinger(const std::vector<std::string>& args, uint32_t windowId, int windowWidth,
                                       int windowHeight, int drawableWidth, int drawableHeight) {
    const std::string& phase = args[1];
    const Uint32 type = phase == "desce" ? SDL_FINGERDOWN : phase == "sobe" ? SDL_FINGERUP : SDL_FINGERMOTION;
    float x = static_cast<float>(argReal(args, 3, 0)), y = static_cast<float>(argReal(args, 4, 0));
    const std::string& where = args[3];
    if (where.size() > 1 && where[0] == '@') {
        if (!env_.touchButtonPoints) return;
        // Here the fifth word is the shift and no longer y. Only the first button of the id is
        // pressed, whereas the finger command touches all of them.
        const auto points = env_.touchButtonPoints(where.substr(1), static_cast<float>(argReal(args, 4, 0)));
        if (points.empty()) return;
        x = points.front().first;
        y = points.front().second;
    }
    SDL_Event finger{};
    finger.type = type;
    finger.tfinger.touchId = 1;
    finger.tfinger.fingerId = std::strtoll(args[2].c_str(), nullptr, 10);
    // SDL gives finger positions as fractions of the window: 960 on a drawable 1920 wide becomes
    // 0.5.
    finger.tfinger.x = x / static_cast<float>(std::max(drawableWidth, 1));
    finger.tfinger.y = y / static_cast<float>(std::max(drawableHeight, 1));
    finger.tfinger.pressure = 1;
    finger.tfinger.windowID = windowId;
    SDL_PushEvent(&finger);
    int wx = 0, wy = 0;
    // The mouse twin needs whole window coordinates, so the same point is converted a second way.
    drawableToWindowPoint(static_cast<int>(x), static_cast<int>(y), windowWidth, windowHeight, drawableWidth,
                          drawableHeight, wx, wy);
    SDL_Event mouse{};
    if (type == SDL_FINGERMOTION) {
        mouse.type = SDL_MOUSEMOTION;
        mouse.motion.windowID = windowId;
        // This id tells the event loop that the mouse event came from a touch; without it the
        // finger would look like a separate mouse.
        mouse.motion.which = SDL_TOUCH_MOUSEID;
        mouse.motion.x = wx;
        mouse.motion.y = wy;
    } else {
        mouse = mouseButtonEvent(type == SDL_FINGERDOWN ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP, windowId,
                                 SDL_BUTTON_LEFT, wx, wy);
        mouse.button.which = SDL_TOUCH_MOUSEID;
    }
    SDL_PushEvent(&mouse);
    std::printf("[auto] sdl: dedo %s %s em %.0f,%.0f\n", phase.c_str(), args[2].c_str(), static_cast<double>(x),
                static_cast<double>(y));
}

// An unknown first word, or too few words after it, does nothing here, yet the command still
// counts as handled.
void ScriptInputCommands::pad(const std::vector<std::string>& args) {
    GameControllers& controllers = env_.controllers;
    const std::string& what = args[0];
    if (what == "conectar") {
        controllers.attachVirtualController();
    } else if (what == "desconectar") {
        controllers.detachVirtual();
    } else if (what == "botao" && args.size() >= 3) {
        const bool pressed = argInt(args, 2, 0) != 0;
        // Logged only when the controller accepted the change, so a missing line shows that it was
        // refused.
        if (controllers.setVirtualButton(args[1], pressed)) {
            std::printf("[auto] pad: botao %s %s\n", args[1].c_str(), pressed ? "apertado" : "solto");
        }
    } else if (what == "eixo" && args.size() >= 3) {
        const double value = argReal(args, 2, 0);
        if (controllers.setVirtualAxis(args[1], value)) {
            // Prints the converted axis value, not the script's number; triggers are converted
            // differently from sticks, so the axis kind is looked up by name.
            std::printf("[auto] pad: eixo %s %d\n", args[1].c_str(),
                        virtualAxisValue(value, virtualAxisIsTrigger(virtualAxisIndex(args[1]))));
        }
    }
}

}  // namespace ovira::client
