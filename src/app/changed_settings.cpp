#include "app/changed_settings.h"

#include <SDL.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "app/graphics_hooks.h"
#include "app/launch_options.h"
#include "config/hunt_config.h"
#include "config/hunt_panel_table.h"
#include "config/migration.h"
#include "config/preferences.h"
#include "config/setting_options.h"
#include "config/settings.h"
#include "game/game.h"
#include "gfx/render/renderer.h"
#include "input/controller_buttons.h"
#include "ui/settings/settings_panel_model.h"
#include "ui/ui.h"

namespace ovira::client {

namespace {

constexpr int kControllerButtons = 16;
constexpr int kTextureReloadFrames = 2;  // one frame shows the notice first

// Window mode and size; headless runs only take the size.
void applyWindowGroup(ChangedSettingsEnv& env) {
    const bool fullscreen = !env.settings.getBool("WindowMode");
    const int width = env.settings.get("Largura");
    const int height = env.settings.get("Altura");
    if (env.options.headless || !env.window) {
        env.drawableWidth = width;
        env.drawableHeight = height;
    } else {
        SDL_SetWindowFullscreen(env.window, fullscreen ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0);
        if (!fullscreen) {
            SDL_SetWindowSize(env.window, width, height);
            SDL_SetWindowPosition(env.window, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED);
        }
        SDL_GL_GetDrawableSize(env.window, &env.drawableWidth, &env.drawableHeight);
    }
    env.renderer.setFrameSize(env.drawableWidth, env.drawableHeight);
    std::printf("configuracoes: quadro %dx%d (%s)\n", env.drawableWidth, env.drawableHeight,
                fullscreen ? "tela cheia" : "janela");
}

void restoreControllerDefaults(ChangedSettingsEnv& env) {
    ControllerBindings defaults{};
    defaultControllerBindings(defaults);
    for (int button = 0; button < kControllerButtons; ++button) {
        const std::string key = controllerBindingKey(button);
        const int value = defaults[size_t(button)];
        if (env.settings.get(key) != value && env.settings.set(key, value)) env.ui.pendingSettingKeys.push_back(key);
    }
    env.ui.panelNotice = "Bot\xC3\xB5" "es do controle no padr\xC3\xA3o";
}

// Ray tracing switched as the settings say; the panel's footer tells how it went.
void applyRayTracingGroup(ChangedSettingsEnv& env) {
    GraphicsHooks& graphics = *env.graphics;
    Ui& ui = env.ui;
    const bool applied = graphics.applyRayTracing();
    ui.caps = graphics.caps();
    if (!applied && env.settings.getBool("RayTracing")) {
        ui.panelNotice = "Ray tracing indispon\xC3\xADvel nesta placa (" + ui.panelEnv().rtUnavailableReason + ")";
    } else if (graphics.rtMessage.empty()) {
        ui.panelNotice = graphics.rtOn ? "Ray tracing ligado" : "Ray tracing desligado";
    } else {
        ui.panelNotice = "Ray tracing desligado: falhou neste mapa (" + graphics.rtMessage + ")";
    }
}

void applyHuntGroup(ChangedSettingsEnv& env) {
    if (!env.hunt) return;
    applyHuntPanelValues(env.ui.huntValues, *env.hunt, env.store, env.persist, [&env] {
        if (env.placeTouchLayout) env.placeTouchLayout(env.drawableWidth, env.drawableHeight);
    });
}

}  // namespace

double uiScaleOf(int percent) {
    const double scale = percent / 100.0;
    return scale < 0.5 || scale > 3.0 ? 1.0 : scale;
}

int applyHuntPanelValues(HuntPanelValues& values, HuntConfig& config, prefs::Store& store, bool persist,
                         const std::function<void()>& placeTouchLayout) {
    const std::array<int32_t, 3> touchBefore{config.joystick, config.toqueOpacidade, config.skillsLayout};
    values.applyTo(config);
    values = huntPanelValuesFromConfig(config, config.joystick, config.toqueOpacidade);
    // Every line goes to the store, not only the changed ones: a value the
    // store holds but the start refused (a hand edit out of range) put the
    // whole record back to its defaults, and only a full save replaces it
    // for good; lines the store already holds are not written again.
    int written = 0;
    if (persist) {
        written = saveHuntSettings(store, formatHuntConfig(config));
        if (written > 0) std::printf("configuracoes: %d chave(s) da ca\xC3\xA7""a gravadas\n", written);
        std::fflush(stdout);
    }
    const std::array<int32_t, 3> touchAfter{config.joystick, config.toqueOpacidade, config.skillsLayout};
    if (touchAfter != touchBefore && placeTouchLayout) placeTouchLayout();
    return written;
}

std::string textureReloadNotice(const Settings& settings) {
    SettingsRow row;
    row.key = "Texturas";
    return "Texturas: " + settingValueText(row, settings, PanelValues{});
}

namespace {

// A preset the player chose is saved with all its keys. The panel reports
// only the keys whose value it changed, and a value this run's command line
// gave ("--texturas", "--no-grass" and the like) may already equal the
// preset's: unchanged in memory, it would stay in the store as it was and
// come back under the preset at the next start. What the store already holds
// is not written again.
void savePresetsOtherKeys(prefs::Store& store, const Settings& settings, const std::vector<std::string>& reported) {
    const auto reportedKey = [&reported](const std::string& key) {
        return std::find(reported.begin(), reported.end(), key) != reported.end();
    };
    const int32_t preset = settings.get("Qualidade");
    if (!reportedKey("Qualidade") || preset < 0 || preset > 2) return;
    for (const std::string& key : qualityPresetKeys()) {
        if (reportedKey(key) || store.getInt(key) == settings.get(key)) continue;
        if (!saveSetting(store, settings, key)) {
            std::fprintf(stderr, "configuracoes: n\xC3\xA3o consegui gravar %s\n", key.c_str());
        }
    }
}

}  // namespace

std::set<int> applyChangedSettings(ChangedSettingsEnv& env) {
    Ui& ui = env.ui;
    if (ui.volumeLevel != env.lastVolumeLevel) {
        env.lastVolumeLevel = ui.volumeLevel;
        if (env.persist) saveVolumeLevel(env.store, ui.volumeLevel);
    }
    if (!ui.pendingPanelAction.empty()) {
        if (env.touchMode && ui.pendingPanelAction == "#caca" && env.openHuntPanel) env.openHuntPanel();
        if (ui.pendingPanelAction == "#padrao-controle") restoreControllerDefaults(env);
        ui.pendingPanelAction.clear();
    }

    std::set<int> groups;
    if (!ui.pendingSettingKeys.empty()) {
        for (const std::string& key : ui.pendingSettingKeys) {
            groups.insert(settingApplyGroup(key));
            if (key == "ToqueNomesChao") env.game.groundNameLabels = env.settings.get(key) != 0;
            if (key.starts_with("#")) continue;
            if (env.persist && !saveSetting(env.store, env.settings, key)) {
                std::fprintf(stderr, "configuracoes: n\xC3\xA3o consegui gravar %s\n", key.c_str());
            }
            const SettingOption* option = findSettingOption(key);
            const std::string value = option ? formatSettingValue(*option, env.settings.get(key)) : "?";
            std::printf("configuracoes: %s=%s\n", key.c_str(), value.c_str());
        }
        if (env.persist) savePresetsOtherKeys(env.store, env.settings, ui.pendingSettingKeys);
        ui.pendingSettingKeys.clear();
        std::fflush(stdout);
    }

    for (const int group : groups) {
        switch (group) {
            case 1: applyWindowGroup(env); break;
            case 2:
                ui.frameRate = env.settings.get("FrameRate");
                ui.vsyncOn = env.settings.getBool("VSync");
                break;
            case 3:
                if (env.graphics) env.graphics->applyPostFx();
                break;
            case 4:
                if (env.graphics) applyRayTracingGroup(env);
                break;
            case 5:
                if (env.graphics) {
                    GraphicsHooks& graphics = *env.graphics;
                    graphics.applyWeaponGlow();
                    graphics.applyWeaponTrail();
                    // An improved glow switched on but not drawn is said in
                    // the panel with its reason (the file's problem, most
                    // often), unless ray tracing already said how it went;
                    // the trail goes with it.
                    if (groups.count(4) == 0 && !graphics.glowProblem.empty()) {
                        const bool trailAsked = env.settings.get("RastroArma") == 1;
                        ui.panelNotice = "Brilho melhorado indispon\xC3\xADvel (" + graphics.glowProblem +
                                         "): fica o brilho embutido" +
                                         (trailAsked ? ", sem rastro do golpe" : "");
                    }
                }
                break;
            case 6:
                env.options.grass = env.settings.getBool("Grama");
                env.options.noShadow = !env.settings.getBool("Sombras");
                env.renderer.options.planarShadows = !env.options.noShadow;
                // The world is handed over again with the new values.
                env.worldMapLoaded = -1;
                break;
            case 7:
                ui.panelNotice = "Carregando texturas...";
                env.textureReloadCountdown = kTextureReloadFrames;
                break;
            case 8:
                ui.gothicInterface = env.settings.get("Interface") == 1;
                ui.tripulacaoIntro = env.settings.getBool("TripulacaoIntro");
                break;
            case 10:
                // The placement reads "EscalaUi" itself, as the hunt panel
                // does when it opens.
                if (env.placeTouchLayout) env.placeTouchLayout(env.drawableWidth, env.drawableHeight);
                break;
            case 11:
                if (env.reloadControllerBindings) env.reloadControllerBindings();
                break;
            case 13: applyHuntGroup(env); break;
            default: break;
        }
    }
    if (groups.count(1)) std::fflush(stdout);
    return groups;
}

}  // namespace ovira::client
