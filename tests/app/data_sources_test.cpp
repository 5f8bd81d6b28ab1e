#include "app/data_sources.h"

#include <gtest/gtest.h>

#include "app/overlay_wait.h"
#include "app/launch_options.h"
#include "ovira_build_config.h"
#include "config/settings.h"
#include "ovira_network_key.h"
#include "data/pacote.h"
#include "support/env_guard.h"
#include "support/captured_stream.h"
#include "support/package_writer.h"
#include "support/temp_dir.h"

namespace {

using namespace ovira::client;

using ovira::test::CapturedStream;

// The extended identity is the classic one with its extended flag set: the
// same version, serial and offer, and both further values of the capability
// request set.
TEST(DataSources, ExtendedIdentity) {
    const ovira::ClientIdentity id = extendedIdentity();
    const ovira::ClientIdentity classic;
    EXPECT_EQ(id.extended, 1);
    EXPECT_EQ(classic.extended, 0);
    EXPECT_EQ(id.capabilities, 0x3FFFFu);
    EXPECT_EQ(id.capabilityValue, 1u);
    EXPECT_EQ(id.capabilityByte, 1u);
    ASSERT_EQ(id.version.size(), 5u);
    for (char c : id.version) EXPECT_TRUE(c >= '0' && c <= '9');
    EXPECT_EQ(id.serial.size(), 16u);
    EXPECT_EQ(id.version, classic.version);
    EXPECT_EQ(id.serial, classic.serial);
}

TEST(DataSources, CompiledBuildValues) {
    const std::string id = compiledBuildId();
    ASSERT_FALSE(id.empty());
    EXPECT_EQ(id.find_first_not_of("0123456789abcdef"), std::string::npos);
    const std::string url = compiledUpdateUrl();
    EXPECT_TRUE(url.empty() || url.rfind("https://", 0) == 0);
}

TEST(DataSources, CommandLineAppearanceGoesIntoTheSettings) {
    LaunchOptions options;
    options.brilhoArmas = "original";
    options.interfaceStyle = "classica";
    options.rtForca = "0,5";
    options.texturas = "baixa";
    options.tripulacaoIntro = 0;
    options.grassGiven = true;
    options.grass = false;
    options.shadowGiven = true;
    options.noShadow = true;
    options.sizeGiven = true;
    options.width = 1600;
    options.height = 900;
    options.fps = 3;
    options.vsync = 0;
    Settings settings(0);
    applySettingOverrides(settings, kCompiledSettingOverrides);
    CapturedStream warnings;
    applyCommandLineAppearance(options, settings, warnings.stream());
    EXPECT_EQ(warnings.text(), "");
    EXPECT_EQ(settings.get("BrilhoArmas"), 0);
    EXPECT_EQ(settings.get("Interface"), 0);
    EXPECT_EQ(settings.get("RtForca"), 50);
    EXPECT_EQ(settings.get("Texturas"), 0);
    EXPECT_EQ(settings.get("TripulacaoIntro"), 0);
    EXPECT_EQ(settings.get("Grama"), 0);
    EXPECT_EQ(settings.get("Sombras"), 0);
    EXPECT_EQ(settings.get("Largura"), 1600);
    EXPECT_EQ(settings.get("Altura"), 900);
    EXPECT_EQ(settings.get("FrameRate"), 5);  // 1..4 are raised to 5
    EXPECT_EQ(settings.get("VSync"), 0);
}

TEST(DataSources, UnsetOptionsChangeNothingAndRefusalsWarn) {
    Settings expected(0);
    Settings settings(0);
    LaunchOptions options;
    CapturedStream quiet;
    applyCommandLineAppearance(options, settings, quiet.stream());
    EXPECT_EQ(settings, expected);
    EXPECT_EQ(quiet.text(), "");

    options.brilhoArmas = "talvez";
    options.fps = 0;
    options.sizeGiven = true;
    options.width = 10;  // refused by the table: the size stays
    options.height = 10;
    CapturedStream warnings;
    applyCommandLineAppearance(options, settings, warnings.stream());
    std::string tableWarning;
    Settings probe(0);
    EXPECT_FALSE(probe.setText("BrilhoArmas", "talvez", &tableWarning));
    EXPECT_EQ(warnings.text(), "aviso: " + tableWarning + "\n");
    EXPECT_EQ(settings.get("BrilhoArmas"), expected.get("BrilhoArmas"));
    EXPECT_EQ(settings.get("FrameRate"), 0);
    EXPECT_EQ(settings.get("Largura"), expected.get("Largura"));
}

TEST(DataSources, OverlayCandidateNames) {
    struct Case {
        const char* host;
        bool candidate;
    };
    const Case cases[] = {
        {"servidor", true}, {"Servidor-2", true}, {"10.0.0.1", false}, {"jogo.exemplo", false},
        {"fd7a::1", false}, {"localhost", false}, {"LocalHost", false}, {"", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.host);
        const auto names = overlayCandidateNames(c.host);
        if (c.candidate) {
            EXPECT_EQ(names, std::vector<std::string>{c.host});
        } else {
            EXPECT_TRUE(names.empty());
        }
    }
}

// The overlay network is started only for a server inside it, never for the
// demo, and only by a build that carries it; the run's outcome with the
// packed library is the program tests' (OverlayRun). Here the test program
// carries no library, so a start gets as far as looking for it.
TEST(DataSources, OverlayNetworkStartsOnlyForAServerInsideIt) {
    ovira::test::EnvGuard env({"XDG_CONFIG_HOME", "OVIRA_REDE_DLL"});
    ovira::test::TempDir config;
    ovira::test::EnvGuard::set("XDG_CONFIG_HOME", config.path().string());
    struct Case {
        const char* what;
        bool demo;
        std::string cs, gs;
        bool attempted;  // in a build that carries the network
    } cases[] = {
        {"demo", true, "servidor:44405", "", false},
        {"dotted address", false, "10.0.0.1:44405", "", false},
        {"name with a domain", false, "jogo.exemplo:44405", "", false},
        {"no port", false, "servidor", "", false},
        {"bare machine name", false, "servidor:44405", "", true},
        {"game server first", false, "10.0.0.1:44405", "100.64.0.3:55901", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        LaunchOptions options;
        options.demo = c.demo;
        options.cs = c.cs;
        options.gs = c.gs;
        std::string error;
        EXPECT_FALSE(startOverlayNetwork(options, &error));
        EXPECT_EQ(error, c.attempted && OVIRA_BUILD_OVERLAY_NETWORK ? std::string(OVIRA_BUILD_NETWORK_KEY).empty()
                                                                    ? "este cliente foi compilado sem a chave da rede do jogo"
                                                                    : "a rede do jogo n\xC3\xA3o veio neste execut\xC3\xA1vel"
                                                              : "");
    }
}

TEST(DataSources, OverlayWaitFailureTexts) {
    // Still trying when the time ran out: the player is told to try again.
    const std::string again =
        "N\xC3\xA3o foi poss\xC3\xADvel entrar na rede do jogo.\n\nVerifique a internet deste aparelho e abra o jogo de "
        "novo.";
    EXPECT_EQ(overlayWaitFailureText(1, "x"), again);
    EXPECT_EQ(overlayWaitFailureText(4, "x"), again);
    // Otherwise the state's own text.
    for (int state : {0, 3, 5}) EXPECT_EQ(overlayWaitFailureText(state, "texto do estado"), "texto do estado");
}

}  // namespace

namespace {

using namespace ovira::client;
using ovira::test::CapturedStream;

TEST(TablesSource, FolderPackageAndBadPath) {
    ovira::test::TempDir dir;
    ovira::test::PackageWriter package;
    package.add("actor_models.txt", "x");
    const std::string path = (dir.path() / "Tabelas.MpK").string();
    package.writeTo(path);

    CapturedStream warnings;
    // A folder, and a name that only looks like a package, are left alone.
    resolveTablesSource(dir.path().string(), warnings.stream());
    resolveTablesSource((dir.path() / "x.mp").string(), warnings.stream());
    resolveTablesSource(".mp", warnings.stream());
    EXPECT_FALSE(qo::pacote::coberto(dir.path().string() + "/x.mp"));

    EXPECT_FALSE(qo::pacote::existe(path + "/actor_models.txt") && qo::pacote::coberto(path));
    resolveTablesSource(path, warnings.stream());
    EXPECT_TRUE(qo::pacote::coberto(path));
    EXPECT_TRUE(qo::pacote::existe(path + "/actor_models.txt"));

    // A package below a mounted root is covered already and not mounted
    // again (on its own it would fail: there is no such file on disk).
    resolveTablesSource(path + "/interno.mpk", warnings.stream());
    EXPECT_EQ(warnings.text(), "");

    const std::string missing = (dir.path() / "falta.mpk").string();
    resolveTablesSource(missing, warnings.stream());
    EXPECT_EQ(warnings.text(), "tabelas: " + missing + ": n\xC3\xA3o abriu\n");
    EXPECT_FALSE(qo::pacote::coberto(missing));
}

}  // namespace
