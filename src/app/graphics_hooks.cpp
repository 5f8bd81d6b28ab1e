/*
 * Turns the player's graphics settings into renderer state. Each apply method reads the settings
 * afresh, so it can be repeated after a settings change or on a rebuilt renderer. The glow must be
 * applied before the trail, because the trail reads the glow switch and the renderer mode that the
 * glow step leaves behind. Services reached through the seams may be absent; the code tests each
 * one before calling it.
 */
#include "app/graphics_hooks.h"

#include <cstdio>
#include <memory>
#include <utility>

#include "app/launch_options.h"
#include "config/settings.h"
#include "data/data_roots.h"
#include "game/game.h"
#include "gfx/graphics_caps.h"
#include "gfx/render/renderer.h"
#include "gfx/scene/scene_rules.h"

namespace ovira::client {

namespace {

constexpr const char* kGlowTableFile = "brilho_armas.txt";
// What the player is told of a graphics feature whose service this build
// does not carry yet.
constexpr const char* kNotInThisBuild = "n\xC3\xA3o inclu\xC3\xAD""do nesta vers\xC3\xA3o";

}  // namespace

GraphicsHooks::GraphicsHooks(Settings& settings, gfx::Renderer& renderer, GraphicsCaps& caps,
                             const LaunchOptions& options, gfx::Assets& roots,
                             std::vector<std::string> hdFoldersAtStart, const GraphicsSeams& seams)
    : settings_(settings),
      renderer_(renderer),
      caps_(caps),
      options_(options),
      roots_(roots),
      hdFoldersAtStart_(std::move(hdFoldersAtStart)),
      seams_(seams) {}

void GraphicsHooks::applyTextureQuality() {
    // Any level other than 2 empties the list; the start-up copy is left intact so that level 2
    // can restore it later.
    roots_.hdRoots = settings_.get("Texturas") == 2 ? hdFoldersAtStart_ : std::vector<std::string>{};
}

void GraphicsHooks::applyWeaponGlow() {
    glowOn = settings_.get("BrilhoArmas") == 1;
    // The table is read once, the first time the glow is on.
    if (glowOn && !tableTried) {
        // Set before the read, so a failed read is not repeated; later calls reuse the message
        // kept in tableError_.
        tableTried = true;
        // The text for an absent reader is prepared first; a reader that runs can replace it with
        // its own reason.
        std::string error = std::string(kGlowTableFile) + ": leitor " + kNotInThisBuild;
        tableLoaded = seams_.readGlowTable && seams_.readGlowTable(options_.tables + "/" + kGlowTableFile, &error);
        if (!tableLoaded) {
            std::fprintf(stderr, "aviso: %s; usando o brilho do 42.17\n", error.c_str());
            tableError_ = error;
        }
    }
    // Runs on every application, not only after the read, so a rebuilt renderer receives the kept
    // table again.
    const bool rows = tableLoaded && seams_.installGlowTable && seams_.installGlowTable();
    // Without a table (or without the aura program) the level glow of the
    // reference edition stands in.
    renderer_.weaponGlowMode = glowOn && rows && renderer_.auraProgram;
    glowProblem.clear();
    // Only the first obstacle is reported, in the order the glow depends on them: table, rows,
    // aura program.
    if (glowOn && !tableLoaded)
        glowProblem = tableError_;
    else if (glowOn && !rows)
        glowProblem = std::string(kGlowTableFile) + " sem n\xC3\xADveis";
    else if (glowOn && !renderer_.auraProgram)
        glowProblem = "o programa do brilho n\xC3\xA3o compilou nesta placa";
    glow = readGlowSettings(settings_);
    renderer_.glowSettings = {glow.quality, glow.others};
    // These two follow the player's switch, not weaponGlowMode, so they stay on when the weapon
    // falls back to the level glow.
    armourGlow = glowOn && settings_.get("BrilhoArmaduras") == 1;
    wingGlow = glowOn && settings_.get("BrilhoAsas") == 1;
    renderer_.armourGlow = armourGlow;
    renderer_.wingGlow = wingGlow;
}

void GraphicsHooks::applyWeaponTrail() {
    const bool on = glowOn && settings_.get("RastroArma") == 1 && renderer_.weaponGlowMode;
    if (on && !seams_.setWeaponTrail && !trailNoticeShown_) {
        trailNoticeShown_ = true;
        std::fprintf(stderr, "aviso: rastro das armas %s\n", kNotInThisBuild);
    }
    // Called with false as well, since that is how a running trail is taken away.
    if (seams_.setWeaponTrail) seams_.setWeaponTrail(on);
}

void GraphicsHooks::applyPostFx() {
    postFx = readPostFxSettings(settings_);
    renderer_.setPostFx(postFx);
    if (postFx.anyActive()) std::printf("gl: %s\n", renderer_.statusText.c_str());
}

bool GraphicsHooks::applyRayTracing() {
    if (!caps_.rayTracingAvailable) return false;
    rtMessage.clear();
    const gfx::RtSettings rt = readRayTracingSettings(settings_);
    const bool on = renderer_.setRayTracing(rt);
    rtOn = on;
    std::string failure;
    if (!on && renderer_.takeRtFailure(&failure)) {
        // Switching the setting off keeps the next application from asking for the same failing
        // trace again.
        settings_.set("RayTracing", 0);
        rtMessage = failure;
        caps_.lastFailure = failure;
        std::printf("rt: desligado depois de uma falha (%s)\n", failure.c_str());
        std::fflush(stdout);
        // True although tracing is off: the context still counts as able, so the feature stays on
        // offer.
        return true;
    }
    // Refused with a reason: the context cannot trace, so the panel stops
    // offering it. Refused without one: the settings ask for nothing.
    if (!on && !renderer_.rtFailureText.empty()) {
        caps_.rayTracingAvailable = false;
        caps_.reason = renderer_.rtFailureText;
        return false;
    }
    if (on) {
        caps_.lastFailure.clear();
        std::printf("gl: %s\n", renderer_.statusText.c_str());
        if (options_.rtDump >= 0) renderer_.setRtDump(options_.rtDump, options_.shotsDir.empty() ? "." : options_.shotsDir);
    }
    return true;
}

void GraphicsHooks::installEffectSpawner(Game& game) {
    // The callback keeps a reference to the game, so the game must live as long as the renderer
    // can call it.
    renderer_.effectCallback = [&game](int effect, gfx::V3 position, gfx::V3 second) {
        game.spawnEffect(effect, 0, position, 0, second);
    };
}

}  // namespace ovira::client
