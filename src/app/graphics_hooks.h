// The shell's graphics hooks: texture quality, weapon glow and trail,
// post-processing, ray tracing and the renderer's effect spawns, each turning
// settings into renderer and game state. They run once at start, again when
// the player changes their settings, and after every renderer rebuild.
#pragma once

#include <functional>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "gfx/math/math3d.h"
#include "gfx/render/post_fx.h"
#include "gfx/rt_settings.h"
#include "ui/graphics_settings.h"

namespace ovira::gfx {
class Assets;
class Renderer;
}

namespace ovira::client {

class Game;
class Settings;
struct GraphicsCaps;
struct LaunchOptions;

// Renderer and game services these hooks call that are reached through a
// narrow door until they exist; an absent one leaves its part undone, and
// the hooks say that the feature is not in this build.
struct GraphicsSeams {
    // Reads the weapon glow table (its path given) into the table the shell
    // keeps; false with a message.
    std::function<bool(const std::string& path, std::string* error)> readGlowTable;
    // Copies the kept table into the renderer; answers whether it has entries.
    std::function<bool()> installGlowTable;
    // The game's weapon trail: the kept table's trail part when on, none when
    // off (the game's own trail switch then says whether it has entries).
    std::function<void(bool on)> setWeaponTrail;
};

// Every seam of the record by name, one a line, for the seam census test;
// a member added to the record without its line here fails that test's
// build.
inline constexpr auto kGraphicsSeamMembers = std::make_tuple(
    std::pair{"readGlowTable", &GraphicsSeams::readGlowTable},
    std::pair{"installGlowTable", &GraphicsSeams::installGlowTable},
    std::pair{"setWeaponTrail", &GraphicsSeams::setWeaponTrail});

// Built before the game: the texture quality, the glow, post-processing and
// ray tracing are applied as soon as the renderer works; the game comes in
// with the effect spawner.
class GraphicsHooks {
public:
    // The seams are the program's record, read at every application.
    GraphicsHooks(Settings& settings, gfx::Renderer& renderer, GraphicsCaps& caps, const LaunchOptions& options,
                  gfx::Assets& roots, std::vector<std::string> hdFoldersAtStart, const GraphicsSeams& seams);
    GraphicsHooks(Settings&, gfx::Renderer&, GraphicsCaps&, const LaunchOptions&, gfx::Assets&,
                  std::vector<std::string>, GraphicsSeams&&) = delete;

    // Only the highest texture level keeps the HD folders found at start.
    void applyTextureQuality();
    void applyWeaponGlow();
    void applyWeaponTrail();
    void applyPostFx();
    // Switches the renderer's ray tracing as the settings say. False when it
    // cannot run: the context was found unable (caps() then says why).
    bool applyRayTracing();
    // The effects the renderer's passes ask for start in the game.
    void installEffectSpawner(Game& game);

    const GraphicsCaps& caps() const { return caps_; }

    // ---- the shell's glow state, as the last applyWeaponGlow left it
    bool glowOn = false;
    bool tableTried = false;
    bool tableLoaded = false;
    // Why the improved glow, though switched on, is not drawn (the table
    // reader's message, or the renderer's lack); empty when it is drawn or
    // off.
    std::string glowProblem;
    GlowSettings glow;
    bool armourGlow = false;
    bool wingGlow = false;
    bool rtOn = false;      // the renderer traces since the last applyRayTracing
    gfx::PostFxSettings postFx;
    std::string rtMessage;  // the last ray-tracing failure, empty when none

private:
    Settings& settings_;
    gfx::Renderer& renderer_;
    GraphicsCaps& caps_;
    const LaunchOptions& options_;
    gfx::Assets& roots_;
    std::vector<std::string> hdFoldersAtStart_;
    const GraphicsSeams& seams_;
    bool trailNoticeShown_ = false;
    std::string tableError_;  // the reader's message of the one failed read
};

// The fixed-mode world camera: every game step it follows the hero from
// behind and above.

}  // namespace ovira::client
