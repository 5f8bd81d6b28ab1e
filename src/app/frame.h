// The program's frames on the screen: keeping the renderer's world equal to
// the game's, drawing one frame (the loading screen, the scene before or in
// the world, the interface and the overlays of touch and controller play),
// numbered screenshots, the photo key's picture and the renderer rebuilt
// after a texture change. The main loop and the hooks call it.
#pragma once

#include <cstdint>
#include <string>

#include "app/scripted_pointer.h"
#include "app/photo.h"
#include "gfx/draw_list.h"
#include "gfx/scene/scene_frame.h"

struct SDL_Window;

namespace ovira {
class Session;
}

namespace ovira::gfx {
class Assets;
class Renderer;
struct RendererOptions;
}  // namespace ovira::gfx

namespace ovira::client {

class Font;
class Game;
class GraphicsHooks;
class Settings;
class TargetLock;
class StartupTimings;
class Ui;
struct GraphicsCaps;
struct LaunchOptions;
struct LoopState;
struct ProgramSeams;

// The long-lived objects a frame is drawn from, by reference.
struct FrameEnv {
    gfx::Renderer& renderer;
    const gfx::RendererOptions& rendererOptions;  // as at start; a rebuild takes the drawable size
    gfx::Assets& dataRoots;
    Font& font;
    GraphicsCaps& caps;
    GraphicsHooks& graphics;
    Session& session;
    Game& game;
    Ui& ui;
    Settings& settings;
    const LaunchOptions& options;
    TargetLock& targetLock;
    const ProgramSeams& seams;  // the overlays of touch and controller play
    LoopState& loop;
    SDL_Window* window;
    StartupTimings& startTimes;  // marks the first login screen and world frame
};

class FrameDrawer {
public:
    // fontRevision: the font atlas revision the renderer already holds.
    FrameDrawer(const FrameEnv& env, uint64_t fontRevision);

    // A new map is handed over and reported; the same map loaded again by
    // the game (a new revision) quietly.
    void syncWorld();
    // Draws one frame; windowMode presents it on the window (the caller then
    // swaps), otherwise it stays off-screen for a read-back.
    void drawFrame(bool windowMode);
    // Draws a frame on the window and shows it.
    void present();
    // Lays the interface out as a drawn frame would, without drawing it: the
    // touch controls of a headless run then find the windows that are open
    // now, not those of the last frame that was drawn.
    void layoutInterface();
    // One numbered screenshot of a frame drawn off-screen; nothing without
    // "--shots".
    void takeScreenshot(const std::string& name);
    // The photo key: a JPEG of the frame in the working folder, its chat
    // line in the picture unless clean.
    void takePhoto(bool clean);
    // Tears the renderer down and builds it again; the next syncWorld hands
    // the world over again. False when the renderer does not work.
    bool rebuildRenderer();
    // The game's minimap image as the "map" texture, when it is complete.
    void uploadMinimap();
    gfx::Renderer& renderer() { return env_.renderer; }

private:
    void handWorldOver();
    void drawWorldScene();
    void drawPreWorldScene();
    void drawInterface();
    PointerPoint buildInterface();
    void drawOverlays(bool inWorld);
    void uploadFontAtlas();

    FrameEnv env_;
    gfx::SceneFrame sceneFrame_;
    gfx::DrawList drawList_;
    gfx::DrawList loadingList_;
    gfx::DrawList selectBackdrop_;  // under the select scene's figures
    uint64_t fontRevision_;
    uint64_t handedWorldRevision_ = 0;  // the game's world revision the renderer holds
    uint64_t screenshotCounter_ = 0;    // numbers every screenshot of the run
    PhotoTaker photo_;
};

}  // namespace ovira::client
