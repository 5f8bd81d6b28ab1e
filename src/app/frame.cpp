#include "app/frame.h"

#include <SDL.h>

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <memory>
#include <vector>

#include "app/data_sources.h"
#include "app/graphics_hooks.h"
#include "app/launch_options.h"
#include "app/loop_rules.h"
#include "app/loop_state.h"
#include "app/particle_hooks.h"
#include "app/program_seams.h"
#include "app/startup_timings.h"
#include "app/target_lock.h"
#include "config/settings.h"
#include "game/game.h"
#include "gfx/graphics_caps.h"
#include "gfx/image/image.h"
#include "gfx/math/camera.h"
#include "gfx/render/frame_rules.h"
#include "gfx/render/renderer.h"
#include "gfx/scene/frame_text.h"
#include "net/session.h"
#include "plataforma/atomic_file.h"
#include "ui/loading_screen.h"
#include "ui/ui.h"
#include "ui/widgets/font.h"

namespace ovira::client {

namespace {

// A shot's file name without its extension: NNN-NAME.
std::string shotStem(const std::string& name, uint64_t number) {
    char digits[24];
    std::snprintf(digits, sizeof digits, "%03llu-", static_cast<unsigned long long>(number));
    return digits + name;
}

// A screenshot of what was drawn into the scene target, as DIR/NNN-NAME.png:
// one counter numbers every shot of the run, whatever asked for it, so the
// files sort in the order they were taken.
bool writeShot(gfx::Renderer& renderer, const std::string& folder, const std::string& name, uint64_t& counter) {
    if (folder.empty()) return false;
    const std::string path = folder + "/" + shotStem(name, counter++) + ".png";
    std::error_code ec;
    std::filesystem::create_directories(folder, ec);
    std::vector<uint8_t> rgba;
    if (!renderer.readFrame(rgba) || !gfx::savePng(path, renderer.options.width, renderer.options.height, rgba)) {
        std::fprintf(stderr, "cannot write %s\n", path.c_str());
        return false;
    }
    std::printf("[shot] %s\n", path.c_str());
    std::fflush(stdout);
    return true;
}

// The build and profile at the bottom right of the screens before the world.
void drawVersionLabel(gfx::DrawList& list, const Font& font, bool extended, int width, int height) {
    constexpr float kSize = 12.0f;
    const std::string text = "ovira " + compiledBuildId() + (extended ? " \xC2\xB7 estendido" : " \xC2\xB7 legado");
    const float textWidth = font.textWidth(text, kSize);
    const float lineHeight = font.lineHeight(kSize);
    list.rect(width - textWidth - 14, height - lineHeight - 8, textWidth + 10, lineHeight + 4, 0x78000000u);
    font.drawText(list, width - textWidth - 9, height - lineHeight - 6, text, 0xDCC8C8C8u, kSize);
}

// The stand-in keyboard of small-screen tests: a dark band over the bottom
// of the screen with its label.
void drawSimulatedKeyboard(gfx::DrawList& list, const Font& font, float fraction, int width, int height) {
    const float keyboard = fraction * static_cast<float>(height);
    list.rect(0, static_cast<float>(height) - keyboard, static_cast<float>(width), keyboard, 0xF0241E1Cu);
    if (font.loaded()) {
        font.drawText(list, 16, static_cast<float>(height) - keyboard + 12, "teclado do sistema (simulado)",
                      0xE6C8C8C8u, 14);
    }
}

// The view width (virtual units) the world is drawn, picked and projected
// in: with the gothic interface the whole width of its wider layout. The
// game keeps it, so that its scene frame, the pointer's picks and the labels
// over the actors all see the same view.
void setViewWidth(const Ui& ui, int width, int height, Game& game) {
    game.walk.cursor.width =
        ui.gothicInterface ? static_cast<int32_t>(gfx::UiLayout(width, height).virtualWidth) : 640;
}

}  // namespace

FrameDrawer::FrameDrawer(const FrameEnv& env, uint64_t fontRevision) : env_(env), fontRevision_(fontRevision) {}

void FrameDrawer::handWorldOver() {
    std::string worldError;
    if (!env_.renderer.setWorld(env_.dataRoots, env_.game.world, &worldError)) {
        std::fprintf(stderr, "renderer.setWorld: %s\n", worldError.c_str());
    }
    handedWorldRevision_ = env_.game.worldRevision;
}

void FrameDrawer::syncWorld() {
    Game& game = env_.game;
    const int map = game.mapNumber;
    const WorldSync sync = worldSyncStep(map, env_.loop.worldMapLoaded, game.worldRevision, handedWorldRevision_);
    if (sync == WorldSync::None) return;
    if (sync == WorldSync::SameMapAgain) {
        handWorldOver();
        return;
    }
    env_.renderer.options.fogEnabled = false;
    env_.renderer.options.grass = env_.options.grass;
    handWorldOver();
    const data::World& world = game.world;
    std::printf("world: map %d dir %s objects %zu placed %zu height %d light %d\n", map, world.dir.c_str(),
                world.objects.objects.size(), world.placed.size(), world.terrain.heightsLoaded ? 1 : 0,
                world.terrain.lightUsable() ? 1 : 0);
    env_.loop.worldMapLoaded = map;
    uploadMinimap();
    game.overview.ready = false;
}

void FrameDrawer::uploadMinimap() {
    gfx::Image map;
    map.width = env_.game.overview.width;
    map.height = env_.game.overview.height;
    map.rgba = env_.game.overview.rgba;
    if (map.width > 0 && map.height > 0 && map.consistent()) env_.renderer.setTexture("map", map);
}

bool FrameDrawer::rebuildRenderer() {
    gfx::Renderer& renderer = env_.renderer;
    const LoopState& loop = env_.loop;
    std::destroy_at(&renderer);
    std::construct_at(&renderer);
    gfx::RendererOptions rebuilt = env_.rendererOptions;
    rebuilt.width = loop.drawableWidth;
    rebuilt.height = loop.drawableHeight;
    rebuilt.grass = env_.options.grass;
    rebuilt.planarShadows = !env_.options.noShadow;
    std::string rebuildError;
    if (!renderer.init(reinterpret_cast<gfx::GetProcFunction>(&SDL_GL_GetProcAddress), rebuilt, &rebuildError)) {
        std::fprintf(stderr, "renderer: %s\n", rebuildError.c_str());
        return false;
    }
    renderer.setTextureLevel(std::clamp(env_.settings.get("Texturas"), 0, 2));
    renderer.setAssets(&env_.dataRoots);
    GraphicsHooks& graphics = env_.graphics;
    graphics.installEffectSpawner(env_.game);
    installRendererParticles(renderer);
    graphics.applyWeaponGlow();
    graphics.applyPostFx();
    graphics.applyRayTracing();
    graphics.applyWeaponTrail();
    renderer.drawToScreen = !env_.options.headless;
    const Font& font = env_.font;
    if (font.atlasWidth() > 0) {
        renderer.setFontAtlas(font.atlasWidth(), font.atlasHeight(), font.atlasPixels().data());
        fontRevision_ = font.atlasRevision();
    }
    env_.loop.worldMapLoaded = -1;
    return true;
}

void FrameDrawer::drawFrame(bool windowMode) {
    gfx::Renderer& renderer = env_.renderer;
    LoopState& loop = env_.loop;
    if (loop.loading.active()) {
        renderer.drawToScreen = windowMode;
        drawLoadingScreen(loadingList_, loop.drawableWidth, loop.drawableHeight, loop.loading.targetMap);
        renderer.drawUi(loadingList_);
    } else {
        syncWorld();
        renderer.drawToScreen = windowMode;
        if (env_.session.state == ConnState::InWorld && loop.worldMapLoaded >= 0) {
            drawWorldScene();
        } else {
            drawPreWorldScene();
        }
        drawInterface();
    }
    renderer.endFrame();
}

void FrameDrawer::present() {
    drawFrame(true);
    SDL_GL_SwapWindow(env_.window);
}

void FrameDrawer::drawWorldScene() {
    gfx::Renderer& renderer = env_.renderer;
    Game& game = env_.game;
    Ui& ui = env_.ui;
    const LoopState& loop = env_.loop;
    setViewWidth(ui, loop.drawableWidth, loop.drawableHeight, game);
    // The gothic HUD's bar is a strip along the bottom: the view spans the
    // window's width above it.
    const bool wide = ui.gothicInterface;
    const int32_t viewWidth =
        wide ? static_cast<int32_t>(gfx::UiLayout(loop.drawableWidth, loop.drawableHeight).virtualWidth)
             : game.viewWidth();
    const gfx::Camera camera = game.drawCamera();
    // The game's visibility tests (bubbles, shop titles, auras, effects)
    // see what this frame draws, whatever the window's shape.
    game.viewAspect =
        gfx::worldFrameView(loop.drawableWidth, loop.drawableHeight, camera.freeMode, wide, viewWidth).aspect;
    game.fillScene(sceneFrame_);
    sceneFrame_.fullWidthView = wide;
    if (wide) sceneFrame_.viewWidth = viewWidth;
    sceneFrame_.quality = ui.glowQuality;
    const bool dark = gfx::darkFogZone(loop.worldMapLoaded, camera.target.x, camera.target.y);
    renderer.options.fogEnabled = dark;
    if (dark) {
        renderer.options.fogColour[0] = renderer.options.fogColour[1] = renderer.options.fogColour[2] = 0;
        renderer.options.fogStart = 2000.0f;
        renderer.options.fogEnd = 2700.0f;
    }
    renderer.renderScene(camera, sceneFrame_);
    env_.startTimes.markFirstWorldFrame();
    std::string rtFailure;
    if (renderer.takeRtFailure(&rtFailure)) {
        // Ray tracing that failed on this map stays off for the run.
        env_.settings.set("RayTracing", 0);
        env_.graphics.rtMessage = rtFailure;
        env_.caps.lastFailure = rtFailure;
        ui.caps = env_.caps;
        ui.panelNotice = "Ray tracing desligado: falhou neste mapa (" + rtFailure + ")";
        std::printf("rt: desligado depois de uma falha (%s)\n", rtFailure.c_str());
        std::fflush(stdout);
    }
}

void FrameDrawer::drawPreWorldScene() {
    gfx::Renderer& renderer = env_.renderer;
    Ui& ui = env_.ui;
    const LoopState& loop = env_.loop;
    const double clock = env_.game.renderClock();
    const PreWorldScene scene = preWorldScene(static_cast<int>(env_.session.state));
    if (scene == PreWorldScene::Login) env_.startTimes.markLoginScreen();
    // The figures of the login and the character list glow at the run's
    // quality, as the world's do; no world frame may have set it yet.
    renderer.frameQuality = gfx::clampFrameQuality(ui.glowQuality);
    if (scene == PreWorldScene::Login && ui.loginSceneActive()) {
        renderer.drawLoginScene(clock, ui.loginSceneFigures());
        return;
    }
    if (scene == PreWorldScene::CharacterSelect) {
        ui.drawSelectBackdrop(selectBackdrop_, loop.drawableWidth, loop.drawableHeight);
        renderer.drawSelectScene(clock, ui.selectSceneFigures(), selectBackdrop_,
                                 ui.selectedEntryIndex());
        return;
    }
    sceneFrame_ = gfx::SceneFrame{};
    sceneFrame_.time = clock;
    renderer.renderScene(preWorldCamera(), sceneFrame_);
}

void FrameDrawer::uploadFontAtlas() {
    const Font& font = env_.font;
    if (font.atlasRevision() == fontRevision_) return;
    fontRevision_ = font.atlasRevision();
    env_.renderer.setFontAtlas(font.atlasWidth(), font.atlasHeight(), font.atlasPixels().data());
}

PointerPoint FrameDrawer::buildInterface() {
    Ui& ui = env_.ui;
    const LoopState& loop = env_.loop;
    const LaunchOptions& options = env_.options;
    const PointerPoint uiPointer = framePointer(loop.scriptedPointer, ui, loop.pointerX, loop.pointerY,
                                                loop.drawableWidth, loop.drawableHeight, options.mouseX, options.mouseY);
    drawList_.clear();
    ui.build(drawList_, loop.drawableWidth, loop.drawableHeight, uiPointer.x, uiPointer.y);
    return uiPointer;
}

void FrameDrawer::layoutInterface() {
    if (env_.loop.loading.active()) return;
    buildInterface();
    if (!env_.options.noUi) drawOverlays(env_.session.state == ConnState::InWorld);
}

void FrameDrawer::drawInterface() {
    Ui& ui = env_.ui;
    LoopState& loop = env_.loop;
    const LaunchOptions& options = env_.options;
    const PointerPoint uiPointer = buildInterface();
    uploadFontAtlas();
    if (loop.scriptedPointer.takeClick()) ui.click(uiPointer.x, uiPointer.y, 1);
    const bool inWorld = env_.session.state == ConnState::InWorld;
    if (!inWorld && env_.font.loaded() && !options.noUi) {
        drawVersionLabel(drawList_, env_.font, options.extendedProfile, loop.drawableWidth, loop.drawableHeight);
    }
    if (options.noUi) {
        drawList_.clear();
    } else {
        drawOverlays(inWorld);
        uploadFontAtlas();
    }
    env_.renderer.drawUi(drawList_);
}

void FrameDrawer::drawOverlays(bool inWorld) {
    const ProgramSeams& seams = env_.seams;
    const LaunchOptions& options = env_.options;
    const LoopState& loop = env_.loop;
    const bool controller = seams.controllerActive && seams.controllerActive();
    if (options.touch && seams.drawTouchHud) seams.drawTouchHud(drawList_);
    if (seams.drawHuntBanner) seams.drawHuntBanner(drawList_);
    if (options.touch || controller) {
        env_.targetLock.drawTargetMarker(drawList_, loop.drawableHeight, loop.runClock, loop.drawableWidth,
                                         inWorld);
    }
    // The panels come last, over the HUD, the banner and the marker. Only
    // touch play opens the teleport list, the skill keys and the potions;
    // the hunt panel opens from the desktop's "Auto" button too.
    if (seams.drawTouchPanels) seams.drawTouchPanels(drawList_);
    // The hints decide themselves when they show: the interface left room
    // for them at the top.
    if (seams.drawControllerHints) seams.drawControllerHints(drawList_);
    if (options.simulatedKeyboard > 0 && env_.ui.wantsTextInput()) {
        drawSimulatedKeyboard(drawList_, env_.font, options.simulatedKeyboard, loop.drawableWidth,
                              loop.drawableHeight);
    }
}

void FrameDrawer::takeScreenshot(const std::string& name) {
    if (env_.options.shotsDir.empty()) return;
    drawFrame(false);
    const uint64_t number = screenshotCounter_;
    writeShot(env_.renderer, env_.options.shotsDir, name, screenshotCounter_);
    if (env_.options.frameText) {
        // Beside the picture, what it was drawn from: the interface's draw
        // list and, in the world, the scene record.
        std::string text = "# interface\n" + gfx::drawListText(drawList_, Font::kTextureKey);
        if (env_.session.state == ConnState::InWorld) text += "# cena\n" + gfx::sceneFrameText(sceneFrame_);
        const std::string path = env_.options.shotsDir + "/" + shotStem(name, number) + ".txt";
        std::string error;
        if (!plataforma::writeFileAtomically(path, text, &error))
            std::fprintf(stderr, "cannot write %s: %s\n", path.c_str(), error.c_str());
    }
    env_.renderer.drawToScreen = !env_.options.headless;
}

void FrameDrawer::takePhoto(bool clean) {
    gfx::Renderer& renderer = env_.renderer;
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    photo_.take(env_.game, env_.game.currentServerName, clean, local, [&](const std::string& name) {
        drawFrame(false);
        std::vector<uint8_t> rgba;
        return renderer.readFrame(rgba) &&
               gfx::saveJpeg(name, renderer.options.width, renderer.options.height, rgba, 100);
    });
    renderer.drawToScreen = !env_.options.headless;
}

}  // namespace ovira::client
