/*
 * Supplies the addresses and folders fixed at build time, and turns launch options into live
 * state: settings, a mounted table package and the embedded overlay network. The functions keep no
 * state of their own between calls; results go into the caller's Settings, the package layer or
 * the network layer. Trouble with an option or a package is reported as a line on the caller's
 * warnings stream, if there is one, and does not stop the launch here.
 */
#include "app/data_sources.h"

#include <cstdlib>

#include "app/launch_options.h"
#include "config/ini_text.h"
#include "config/settings.h"
#include "data/pacote.h"
#include "net/rede.h"
#include "net/socket.h"
#include "plataforma/process.h"
#include "ovira_build_config.h"

#ifndef OVIRA_APP_BUILD_ID
// Fallback for a build that defines no id, so compiledBuildId always has text to return.
#define OVIRA_APP_BUILD_ID "0"
#endif
#ifndef OVIRA_APP_UPDATE_URL
#define OVIRA_APP_UPDATE_URL ""
#endif

namespace ovira::client {

std::string defaultClientDataFolder() { return OVIRA_BUILD_CLIENT_DATA_FOLDER; }

std::string compiledServerAddress() { return OVIRA_BUILD_SERVER_ADDRESS; }

std::string compiledTablesFolder() { return OVIRA_BUILD_DEV_DATA_FOLDER; }

std::string compiledBuildId() { return OVIRA_APP_BUILD_ID; }

std::string compiledUpdateUrl() { return OVIRA_APP_UPDATE_URL; }

// Takes the last entry of a semicolon-separated folder list: "base;user" gives
// "user/Local/ovira.mpk", and a list without a semicolon is used whole. An empty list or a
// trailing semicolon gives an empty path.
std::string perUserPackagePath(std::string_view clientData) {
    const size_t semicolon = clientData.rfind(';');
    const std::string_view last = semicolon == std::string_view::npos ? clientData : clientData.substr(semicolon + 1);
    if (last.empty()) return {};
    return std::string(last) + "/Local/ovira.mpk";
}

// Mounts the package under its own path, so later reads can keep using that path as a folder. Any
// other kind of source is left alone, as is a package path already covered by a mount.
void resolveTablesSource(const std::string& tables, std::FILE* warnings) {
    // The length test must come first: with fewer than four characters, size() - 4 would wrap
    // around and substr would throw.
    if (tables.size() <= 3 || toLower(tables.substr(tables.size() - 4)) != ".mpk") return;
    if (qo::pacote::coberto(tables)) return;
    std::string error;
    if (!qo::pacote::montar(tables, tables, &error) && warnings) std::fprintf(warnings, "tabelas: %s\n", error.c_str());
}

ClientIdentity extendedIdentity() {
    ClientIdentity identity;
    identity.extended = 1;
    return identity;
}

void applyCommandLineAppearance(const LaunchOptions& options, Settings& settings, std::FILE* warnings) {
    struct TextPair {
        const char* key;
        const std::string LaunchOptions::*option;
    };
    // Each row ties a settings key to the option member holding its text, so a new text option
    // needs only a row here. An empty text means the option was not given and keeps the stored
    // setting.
    static const TextPair kPairs[] = {
        {"BrilhoArmas", &LaunchOptions::brilhoArmas},
        {"BrilhoQualidade", &LaunchOptions::brilhoQualidade},
        {"BrilhoOutros", &LaunchOptions::brilhoOutros},
        {"RastroArma", &LaunchOptions::rastroArma},
        {"BrilhoArmaduras", &LaunchOptions::brilhoArmaduras},
        {"BrilhoAsas", &LaunchOptions::brilhoAsas},
        {"Bloom", &LaunchOptions::bloom},
        {"BloomIntensidade", &LaunchOptions::bloomIntensidade},
        {"BloomRaio", &LaunchOptions::bloomRaio},
        {"BloomQualidade", &LaunchOptions::bloomQualidade},
        {"DistorcaoCalor", &LaunchOptions::distorcaoCalor},
        {"Antiserrilhado", &LaunchOptions::antiserrilhado},
        {"RayTracing", &LaunchOptions::rayTracing},
        {"RtSombras", &LaunchOptions::rtSombras},
        {"RtOclusao", &LaunchOptions::rtOclusao},
        {"RtQualidade", &LaunchOptions::rtQualidade},
        {"RtResolucao", &LaunchOptions::rtResolucao},
        {"RtForca", &LaunchOptions::rtForca},
        {"RtRaioAo", &LaunchOptions::rtRaioAo},
        {"Interface", &LaunchOptions::interfaceStyle},
        {"Texturas", &LaunchOptions::texturas},
    };
    for (const TextPair& pair : kPairs) {
        const std::string& text = options.*pair.option;
        if (text.empty()) continue;
        std::string warning;
        if (!settings.setText(pair.key, text, &warning) && warnings) {
            std::fprintf(warnings, "aviso: %s\n", warning.c_str());
        }
    }
    // A value the table refuses simply leaves the stored one.
    if (options.tripulacaoIntro >= 0) settings.set("TripulacaoIntro", options.tripulacaoIntro);
    if (options.grassGiven) settings.set("Grama", options.grass ? 1 : 0);
    if (options.shadowGiven) settings.set("Sombras", options.noShadow ? 0 : 1);
    if (options.sizeGiven) {
        settings.set("Largura", options.width);
        settings.set("Altura", options.height);
    }
    // Negative means not given; 0 is a real value and still goes through sanitizeFrameRate.
    if (options.fps >= 0) settings.set("FrameRate", sanitizeFrameRate(options.fps));
    if (options.vsync >= 0) settings.set("VSync", options.vsync);
}

// Only a bare name such as "server1" is a candidate; a dot or colon marks a full domain name or an
// IP address, and "localhost" in any letter case is this machine.
std::vector<std::string> overlayCandidateNames(std::string_view host) {
    if (host.empty() || host.find_first_of(".:") != std::string_view::npos) return {};
    if (toLower(host) == "localhost") return {};
    return {std::string(host)};
}

// False covers both "not needed" and "failed to start"; error is handed only to the start itself,
// so the earlier exits leave it untouched.
bool startOverlayNetwork(const LaunchOptions& options, std::string* error) {
    // The demo's own server is never behind the overlay network.
    if (options.demo || !plataforma::gameNetworkBuiltIn()) return false;
    std::string host;
    uint16_t port = 0;
    // The gs address wins over cs when both are given.
    if (!parseServerAddress(options.gs.empty() ? options.cs : options.gs, &host, &port)) return false;
    rede::Opcoes start;
    start.overlayHosts = overlayCandidateNames(host);
    if (!rede::ehDaRede(host, start.overlayHosts)) return false;
    // The variable's presence alone turns the log on; its value is not read.
    start.log = std::getenv("OVIRA_REDE_LOG") != nullptr;
    if (!rede::iniciar(start, error)) return false;
    std::printf("rede: entrando na rede do jogo embutida (servidor %s)\n", host.c_str());
    return true;
}

}  // namespace ovira::client
