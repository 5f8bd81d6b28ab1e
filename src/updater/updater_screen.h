// The updater's own window before the game's: one update run on a worker
// thread, its progress drawn every frame with the game's renderer and font,
// retry after an error, cancel, screenshots, and the answer to the start-up
// (go on, start again with the new executable, or stop with a message).
#pragma once

#include <cstdint>
#include <string>

#include "plataforma/transport.h"
#include "updater/updater.h"

namespace ovira::gfx {
class DrawList;
}

namespace ovira::client {

class Font;

struct UpdaterScreenOptions {
    int32_t width = 1280;
    int32_t height = 720;
    bool fullscreen = false;  // desktop full screen
    bool headless = false;    // hidden window, nothing presented
    std::string fontPath;     // empty: the font's own default file
    std::string shotsDir;     // PNG screenshots of the screen; empty: none
    // PEM file of the certificates the HTTPS transport trusts instead of the
    // system's list; empty: the system's. Certificates are always checked.
    std::string trustedCertificates;
};

struct UpdaterOutcome {
    // Start the game: up to date, offline, or no transport to update with.
    bool proceed = false;
    // The executable (or code bundle) was replaced: start the program again.
    bool relaunch = false;
    // The last status text, the failure text, or "atualização cancelada".
    std::string message;
};

// What the start-up calls (unless "--sem-atualizar"): creates the HTTPS
// transport and runs the screen with it. Without a transport the game starts
// with what is installed (proceed, and the reason in message). dataFolder is
// the client-data folder, in the installation folder. Returns after every
// thread has ended.
UpdaterOutcome UpdaterScreen(const atualizador::Config& config, const std::string& dataFolder,
                             const UpdaterScreenOptions& options);
// The same with a transport the caller owns for the whole screen.
UpdaterOutcome UpdaterScreen(atualizador::Transporte& transport, const atualizador::Config& config,
                             const std::string& dataFolder, const UpdaterScreenOptions& options);

// One frame of the screen in window pixels: panel (textured or plain), title,
// status text, progress bar and hints. `now` moves the busy indicator.
void drawUpdaterScreen(gfx::DrawList& list, const Font& font, int width, int height,
                       const atualizador::Situacao& status, bool panelTextures, double now);

}  // namespace ovira::client
