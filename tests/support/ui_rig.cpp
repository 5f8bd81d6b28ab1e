/*
 * Drives the real interface for tests, one frame or one press at a time, and reads back what it
 * drew. Frames and presses share one build step, which draws either the whole interface or a
 * single test window. UiRig puts actors and map cells straight into the game, while DemoUiRig
 * connects the session to an in-process server and advances the game in fixed steps. The quad
 * readers work on the finished draw list through its texture keys.
 */
#include "support/ui_rig.h"

#include <utility>

#include "support/test_keys.h"

namespace ovira::test {

namespace {

constexpr uint16_t kDemoGamePort = 55901;

void loadFontIfAsked(client::Font& font, UiFont withFont) {
    if (withFont == UiFont::Default) font.load("", client::Font::startupSizes());
}

// The session's clock stays put, so no keepalive depends on real time.
SessionConfig demoSessionConfig() {
    SessionConfig config;
    config.clock = [] { return int64_t{1000}; };
    return config;
}

// An empty std::function tests false and selects the full build. Otherwise the window must draw
// between beginFrame and endFrame.
void buildWith(client::Ui& ui, gfx::DrawList& list, int width, int height, int x, int y, const TestWindow& window) {
    if (!window) {
        ui.build(list, width, height, x, y);
        return;
    }
    ui.beginFrame(list, width, height, x, y);
    window(ui, list);
    ui.endFrame(list);
}

}  // namespace

std::vector<gfx::Quad> quadsKeyed(const gfx::DrawList& list, const std::string& key) {
    std::vector<gfx::Quad> out;
    const std::vector<std::string>& keys = list.textureKeys();
    for (const gfx::Quad& q : list.quads()) {
        // Quads whose texture index falls outside the key table are passed over, which also keeps
        // a negative index from being cast to a huge size_t.
        if (q.texture >= 0 && static_cast<size_t>(q.texture) < keys.size() && keys[static_cast<size_t>(q.texture)] == key) {
            out.push_back(q);
        }
    }
    return out;
}

std::vector<Thumbnail> thumbnails(const gfx::DrawList& list) {
    std::vector<Thumbnail> found;
    for (const gfx::Quad& q : list.quads()) {
        const std::string& key = list.textureKeys()[static_cast<size_t>(q.texture)];
        if (key.rfind("item:", 0) != 0) continue;
        std::vector<std::string> fields;
        // Five is the length of "item:", so the first field starts right after the prefix.
        size_t from = 5;
        // Splits on '|' and keeps empty fields, so positions stay fixed. For
        // "item:a|b|64|48|c|7|d|e|1" the path is a, the size 64 by 48, the level 7 and hovered is
        // true. Shorter keys leave the defaults in place.
        while (true) {
            const size_t bar = key.find('|', from);
            fields.push_back(key.substr(from, bar == std::string::npos ? std::string::npos : bar - from));
            if (bar == std::string::npos) break;
            from = bar + 1;
        }
        Thumbnail t;
        t.modelPath = fields[0];
        if (fields.size() > 3) {
            t.width = std::stoi(fields[2]);
            t.height = std::stoi(fields[3]);
        }
        if (fields.size() > 5) t.level = std::stoi(fields[5]);
        t.hovered = fields.size() > 8 && fields[8] == "1";
        t.quad = q;
        found.push_back(std::move(t));
    }
    return found;
}

void buildFrame(client::Ui& ui, gfx::DrawList& list, int width, int height, int mouseX, int mouseY,
                const TestWindow& window) {
    ui.tick();
    buildWith(ui, list, width, height, mouseX, mouseY, window);
}

bool pressAt(client::Ui& ui, int width, int height, int x, int y, int button, const TestWindow& window) {
    gfx::DrawList scratch;
    // Building first registers the click regions for the current state and pointer position; the
    // click below is matched against them, and the drawn list is thrown away.
    buildWith(ui, scratch, width, height, x, y, window);
    const bool taken = ui.click(x, y, button);
    if (button == 1) ui.leftButtonHeld = true;
    if (button == 3) ui.rightButtonHeld = true;
    return taken;
}

UiRig::UiRig(UiFont withFont) : ui(game, font) {
    loadFontIfAsked(font, withFont);
    ui.cursorHidden = true;
}

client::Actor& UiRig::putHero(int tileX, int tileY) {
    const auto id = static_cast<uint32_t>(session.world.heroId);
    client::Actor& hero = addActor(id, client::kActorPlayer, session.selectedCharacter);
    hero.isHero = true;
    hero.tileX = tileX;
    hero.tileY = tileY;
    // Tiles are 100 units wide and the actor stands at the centre: tile 10 gives 1050.
    hero.x = static_cast<float>(tileX) * 100.0f + 50.0f;
    hero.y = static_cast<float>(tileY) * 100.0f + 50.0f;
    return hero;
}

client::Actor& UiRig::addActor(uint32_t id, int32_t kind, const std::string& name) {
    // Indexing creates the actor or reuses the one with this id, so a repeated call overwrites its
    // kind and name.
    client::Actor& actor = game.actors[id];
    actor.id = id;
    actor.kind = kind;
    actor.name = name;
    game.rebuildActorList();
    return actor;
}

void UiRig::markSafeZone(int tileX, int tileY) {
    // Clears the whole grid first, so after two calls only the last tile is marked.
    game.attributes.assign(client::kGridCells, 0);
    // Cells are stored row by row, 256 to a row, and coordinates wrap: tile (3, 2) is cell 515,
    // and x 256 lands on column 0.
    game.attributes[static_cast<size_t>(tileY & 255) * 256 + static_cast<size_t>(tileX & 255)] = 1;
}

// Members are built in declaration order: the server and keys must exist before the session that
// uses them, and the session before the game and interface. Destruction runs in reverse, so the
// session goes first.
DemoUiRig::DemoUiRig(client::DemoConfig config, UiFont withFont)
    : server(std::move(config)),
      assets(root.path().string(), [](const std::string&) { return std::string(); }),
      keys(makeKeyRing(11).client),
      session("ovira", &keys, demoSessionConfig(), nullptr, server.factory()),
      game(session, assets, catalog),
      ui(game, font) {
    server.attach(session);
    loadFontIfAsked(font, withFont);
    ui.cursorHidden = true;
}

bool DemoUiRig::enterWorld(int maxSteps) {
    return walkIntoWorld(session, game, std::string(client::kDemoHost), kDemoGamePort, maxSteps);
}

void DemoUiRig::steps(int count) {
    for (int i = 0; i < count; ++i) game.update(client::kStepSeconds);
}

}  // namespace ovira::test
