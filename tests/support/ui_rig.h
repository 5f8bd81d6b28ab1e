// The interface on the real game and session, for every interface test.
//
// How a test puts the game and the session in a given state; there is one
// way, and no interface test builds fakes of the game, the session or the
// world state:
//  1. Through the protocol, whenever a server frame carries the state. UiRig
//     is a GameRig: enterWorld() walks the real session into the world
//     through the scripted server, and serverSends() applies any game-server
//     frame (a map, the inventory, an NPC window, a chat line ...).
//  2. By writing the public state of the real objects, for what no frame
//     brings or what needs no whole dialogue: Session (state, world), Game
//     (actors, map, attributes, tables, fields) and Ui (fields). The scenario
//     helpers below make the common writes, so that tests say what they mean
//     (atState, putHero, addPlayer, markSafeZone).
//  3. A widget tested alone (a field, a button, a list box, a region)
//     comes through testWindow: each frame and press of the rig is the
//     interface's own frame start and end around it. No test installs a
//     seam of the interface: those are the shell's to fill.
//  4. End to end, DemoUiRig puts the in-process demo server behind the real
//     session: the session, the game and the interface run as the shell runs
//     them with "--demo".
// Pixels come from UiScreen (support/ui_screen.h): the real renderer under
// SDL's offscreen driver.
// The rigs leave the pointer out (Ui::cursorHidden, as the shell does on
// touch screens), so that quads counted are the windows'; the pointer's own
// tests draw it.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "demo/demo_server.h"
#include "game/game.h"
#include "gfx/draw_list.h"
#include "net/cipher.h"
#include "net/session.h"
#include "support/game_rig.h"
#include "ui/ui.h"
#include "ui/widgets/font.h"

namespace ovira::test {

// A window of a test: drawn (with its click regions) into the frame's list.
using TestWindow = std::function<void(client::Ui&, gfx::DrawList&)>;

// One frame as the shell makes it: the interface's tick of the loop
// iteration, then the build. With a test window, the interface's own frame
// start and end stand around that window alone, in place of the HUD and
// the game's windows.
void buildFrame(client::Ui& ui, gfx::DrawList& list, int width, int height, int mouseX, int mouseY,
                const TestWindow& window = {});
// A mouse press as the input queue delivers it: the interface is built at
// the press point into a scratch list (around the test window, when there
// is one), then the press is dispatched; a left or right press leaves its
// button held. The click result.
bool pressAt(client::Ui& ui, int width, int height, int x, int y, int button, const TestWindow& window = {});

// One item thumbnail of a frame: a quad whose texture key begins "item:",
// with the model path, the size (virtual units) and the hover flag its key
// names.
struct Thumbnail {
    std::string modelPath;
    int width = 0;
    int height = 0;
    int level = 0;
    bool hovered = false;
    gfx::Quad quad;
};
std::vector<Thumbnail> thumbnails(const gfx::DrawList& list);
// The quads of a frame drawn with one texture key.
std::vector<gfx::Quad> quadsKeyed(const gfx::DrawList& list, const std::string& key);

// The default font (text drawn and measured), or none: without a font the
// interface draws no text and measures widths with its fallback.
enum class UiFont { None, Default };

struct UiRig : GameRig {
    client::Font font;
    client::Ui ui;
    gfx::DrawList list;
    int width = 640;
    int height = 480;

    explicit UiRig(UiFont withFont = UiFont::None);

    // The test's own window (testWindow), empty for the whole interface.
    TestWindow window;

    void frame(int mouseX = 0, int mouseY = 0) { buildFrame(ui, list, width, height, mouseX, mouseY, window); }
    bool press(int x, int y, int button = 1) { return pressAt(ui, width, height, x, y, button, window); }
    void release() { ui.leftButtonHeld = ui.rightButtonHeld = false; }
    // A left press and release at a point, as the player clicks, then the
    // steps that carry its requests out and the next frame.
    void click(int x, int y) {
        frame(x, y);
        press(x, y);
        release();
        steps(2);
        frame(x, y);
    }

    // ---- scenario writes
    // The session as if it had walked to that state (no dialogue).
    void atState(ConnState state) { session.state = state; }
    // A widget under test drawn alone in every frame and press of the rig,
    // between the interface's own frame start and end.
    void testWindow(TestWindow draw) { window = std::move(draw); }
    // The hero's actor (and the world state's hero id) on that tile.
    client::Actor& putHero(int tileX, int tileY);
    // Another player, a monster or an NPC in view.
    client::Actor& addActor(uint32_t id, int32_t kind, const std::string& name);
    // A map grid with the safe-zone bit on this tile only.
    void markSafeZone(int tileX, int tileY);
};

// The demo server behind the real session, the game and the interface.
struct DemoUiRig {
    client::DemoServer server;
    TempDir root;
    gfx::Assets assets;
    client::ContentCatalog catalog;
    CipherKeys keys;
    Session session;
    client::Game game;
    client::Font font;
    client::Ui ui;
    gfx::DrawList list;
    int width = 640;
    int height = 480;

    explicit DemoUiRig(client::DemoConfig config = {}, UiFont withFont = UiFont::None);

    // Logs in and enters the world with the first character, stepping the
    // game as the main loop does; true once in the world.
    bool enterWorld(int maxSteps = 100);
    void steps(int count);
    void frame(int mouseX = 0, int mouseY = 0) { buildFrame(ui, list, width, height, mouseX, mouseY); }
    bool press(int x, int y, int button = 1) { return pressAt(ui, width, height, x, y, button); }
};

}  // namespace ovira::test
