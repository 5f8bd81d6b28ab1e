/*
 * Decides whether an update runs before play, and turns its result into an exit code or leave to
 * go on. The caller's environment supplies the key, the executable, the platform and the relaunch.
 * A gate judges the data folder, the address and the presence of a key; past it a configuration is
 * filled, the update screen runs, and its outcome is read with a relaunch taking precedence over a
 * failure.
 */
#include "app/update_step.h"

#include <cstdio>
#include <filesystem>

#include "app/data_sources.h"
#include "app/launch_options.h"
#include "app/loop_rules.h"
#include "config/settings.h"
#include "plataforma/process.h"
#include "updater/manifest.h"
#include "updater/updater.h"
#include "updater/updater_screen.h"

namespace ovira::client {

UpdateStepEnv programUpdateStep() {
    UpdateStepEnv env;
    env.publicKey = atualizador::compiledPublicKey();
    env.executable = plataforma::caminhoExecutavel();
    env.platform = plataforma::nomePlataforma();
    env.relaunch = [] { return plataforma::relaunchSelf(); };
    return env;
}

std::optional<int> runUpdateStep(const LaunchOptions& options, const Settings& settings, int width, int height,
                                 const UpdateStepEnv& env) {
    // The skip option wins over an address in the options, which wins over the compiled one.
    // Skipping is expressed as an empty address, which the gate then judges.
    const std::string url = options.skipUpdate              ? std::string()
                            : !options.contentUrl.empty() ? options.contentUrl
                                                          : compiledUpdateUrl();
    const UpdaterGate gate = decideUpdaterGate(options.clientData, url, !env.publicKey.empty());
    if (gate.skipWithLine) {
        std::fprintf(stderr, "atualizador: a pasta de dados precisa ser uma pasta Data s\xC3\xB3 (%s); sem atualiza\xC3\xA7\xC3\xA3o\n",
                     options.clientData.c_str());
        return std::nullopt;
    }
    if (gate.noCompiledKey) {
        std::fprintf(stderr, "atualizador: nenhuma chave p\xC3\xBA""blica compilada (OVIRA_CONTEUDO_CHAVE); sem "
                             "atualiza\xC3\xA7\xC3\xA3o\n");
        return std::nullopt;
    }
    if (!gate.run) return std::nullopt;
    atualizador::Config config;
    // Trailing slashes are dropped, so "host/a//" becomes "host/a"; an address of nothing but
    // slashes ends up empty.
    config.urlBase = url;
    while (!config.urlBase.empty() && config.urlBase.back() == '/') config.urlBase.pop_back();
    config.pastaInstalacao = gate.installFolder;
    config.dataFolderName = gate.dataName;
    config.chavePublica = env.publicKey;
    if (settings.get("Texturas") == 2) config.grupos.insert("hd");
    if (!env.executable.empty()) {
        atualizador::apagarExecutavelVelho(env.executable);
        // Only a program that lives in the installation is replaced.
        const size_t cut = env.executable.find_last_of("/\\");
        // The cut keeps the separator: "/opt/jogo/main" gives "/opt/jogo/". A path without one
        // gives an empty folder, and the executable then stays out of the update.
        const std::string exeFolder = cut == std::string::npos ? std::string() : env.executable.substr(0, cut + 1);
        std::error_code ec;
        // The file system compares the folders, so two spellings of one folder match. With the
        // error code a missing folder does not throw, and an error counts as no match.
        if (!exeFolder.empty() && std::filesystem::equivalent(exeFolder, gate.installFolder, ec) && !ec) {
            config.executavel = env.executable;
            config.plataforma = env.platform;
        }
    }
    UpdaterScreenOptions screen;
    screen.width = width;
    screen.height = height;
    screen.fullscreen = !settings.getBool("WindowMode");
    screen.headless = options.headless;
    screen.fontPath = options.fontFile;
    screen.shotsDir = options.updateShotsDir;
    screen.trustedCertificates = env.trustedCertificates;
    const UpdaterOutcome outcome = UpdaterScreen(config, gate.dataFolder, screen);
    if (outcome.relaunch) {
        std::printf("atualizador: execut\xC3\xA1vel novo instalado; abrindo de novo\n");
        std::fflush(stdout);
        // An empty relaunch function counts as a failed start and ends in exit code 4.
        if (env.relaunch && env.relaunch()) return 0;
        // The new program installs the content itself: this one has the
        // old content and an old executable's name, and must not play on.
        std::fprintf(stderr, "atualizador: o execut\xC3\xA1vel novo n\xC3\xA3o abriu; abra o jogo de novo\n");
        return 4;
    }
    if (!outcome.proceed) {
        std::fprintf(stderr, "atualizador: %s\n", outcome.message.c_str());
        return 4;
    }
    return std::nullopt;
}

}  // namespace ovira::client
