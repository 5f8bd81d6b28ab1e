/*
 * Checks how a start gathers its settings from a preference store and older ini files in a
 * temporary base folder. Each test writes the old files, builds launch options and opens the
 * store, whose kind follows the options: 1 with a named config file, 2 for the registry store, 0
 * for a headless run. Hunt settings load afterwards from that same store. Messages go to captured
 * streams and are mostly compared whole, so a changed wording or count fails here.
 */
#include "app/preferencias_inicio.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>

#include "app/opcoes.h"
#include "support/env_guard.h"
#include "support/captured_stream.h"
#include "support/temp_dir.h"

namespace {

using namespace ovira::client;
using ovira::test::CapturedStream;
using ovira::test::readFile;
using ovira::test::TempDir;

// Parses a demo command line with the extra arguments at its end. The argv pointers refer into
// args, so args must not change once they are collected.
LaunchOptions optionsFor(const std::vector<std::string>& extra, const std::string& base) {
    std::vector<std::string> args = {"ovira", "--demo", "--client-data", "/d"};
    args.insert(args.end(), extra.begin(), extra.end());
    std::vector<const char*> argv;
    for (const auto& a : args) argv.push_back(a.c_str());
    LaunchOptions options;
    EXPECT_TRUE(parseCommandLineWithBase(static_cast<int>(argv.size()), argv.data(), options, base));
    return options;
}

// Spaces around the equals sign are accepted, and talvez is the one value meant to be refused.
const char* const kOlderIni =
    "Dados=Data\n"
    "tamanho = 1024x768\n"
    "qualidade = baixa\n"
    "bloom = talvez\n"
    "BrilhoArmas = original\n";

TEST(PreferenciasInicio, OlderFilesMigrateOnceAndStayUntouched) {
    TempDir dir;
    const std::string base = dir.withSlash();
    const auto iniPath = dir.write("ovira.ini", kOlderIni);
    const std::string caca = "[Caca]\nAlcance=8 # longe\nSkills=colunas\n";
    const auto cacaPath = dir.write("caca.ini", caca);
    const std::string config = base + "prefs.ini";
    const LaunchOptions options = optionsFor({"--config", config}, base);

    CapturedStream out;
    CapturedStream err;
    StartupPreferences prefs = openStartupPreferences(options, base, out.stream(), err.stream());
    EXPECT_EQ(prefs.kind, 1);
    // The refused line costs only itself: the other keys still migrate. Seven stored keys come
    // from a five-line file, so a single line can set several.
    EXPECT_EQ(err.text(), "aviso: ovira.ini bloom=talvez inv\xC3\xA1lido; n\xC3\xA3o migrado\n");
    EXPECT_EQ(out.text(),
              "configuracoes: 7 chave(s) do ovira.ini levadas para o armazenamento das prefer\xC3\xAAncias\n"
              "configuracoes: o ovira.ini ainda tem 4 chave(s) de apar\xC3\xAAncia (j\xC3\xA1 no registro; podem sair "
              "do arquivo)\n"
              "configuracoes: 1024x768 janela, texturas alta, RT 0, bloom 0, interface gotica\n");
    EXPECT_EQ(prefs.settings.get("Grama"), 0);
    EXPECT_EQ(prefs.settings.get("BrilhoArmas"), 0);
    EXPECT_EQ(prefs.store->getInt("Resolution"), 2);
    // Texturas and Bloom stay absent from the store, although the summary above prints a value for
    // both.
    EXPECT_FALSE(prefs.store->getInt("Texturas").has_value());
    EXPECT_FALSE(prefs.store->getInt("Bloom").has_value());

    CapturedStream huntOut;
    CapturedStream huntErr;
    const HuntConfig hunt = loadStartupHuntSettings(*prefs.store, base, huntOut.stream(), huntErr.stream());
    EXPECT_EQ(huntOut.text(), "configuracoes: 2 chave(s) do caca.ini migradas\n");
    EXPECT_EQ(huntErr.text(), "");
    // The trailing "# longe" is dropped from the value, leaving 8.
    EXPECT_EQ(hunt.alcance, 8);
    EXPECT_EQ(hunt.skillsLayout, 0);

    // The second start finds everything in the store.
    const std::string storeAfterFirst = readFile(config);
    // One pair of streams serves both calls, so the searches below cover the notices of both
    // migrations.
    CapturedStream out2;
    CapturedStream err2;
    StartupPreferences again = openStartupPreferences(options, base, out2.stream(), err2.stream());
    const HuntConfig hunt2 = loadStartupHuntSettings(*again.store, base, out2.stream(), err2.stream());
    // An unchanged store file shows that the second start neither migrated again nor rewrote
    // anything.
    EXPECT_EQ(readFile(config), storeAfterFirst);
    EXPECT_EQ(out2.text().find("levadas"), std::string::npos);
    EXPECT_EQ(out2.text().find("migradas"), std::string::npos);
    EXPECT_EQ(hunt2.alcance, 8);

    EXPECT_EQ(readFile(iniPath), kOlderIni);
    EXPECT_EQ(readFile(cacaPath), caca);
}

// The value comes from the store under the key CacaAlcance, yet the warning speaks of a line in
// caca.ini. Only its start and end are checked, which leaves the line number and the reason free
// to change.
TEST(PreferenciasInicio, BadStoredHuntValueKeepsTheDefaults) {
    prefs::MemoryStore store;
    store.setString("CacaAlcance", "muito");
    CapturedStream out;
    CapturedStream err;
    const HuntConfig hunt = loadStartupHuntSettings(store, "", out.stream(), err.stream());
    EXPECT_EQ(hunt.alcance, HuntConfig{}.alcance);
    EXPECT_EQ(out.text(), "");
    const std::string text = err.text();
    EXPECT_EQ(text.rfind("aviso: caca.ini linha ", 0), 0u) << text;
    // The literal is split before "a com" because a hex escape takes in every hex digit that
    // follows, and the letter a is one.
    EXPECT_NE(text.find("; ca\xC3\xA7" "a com o padr\xC3\xA3o\n"), std::string::npos) << text;
}

TEST(PreferenciasInicio, HuntKeysAreThoseOfTheDefaultText) {
    const auto keys = huntSettingKeys();
    ASSERT_FALSE(keys.empty());
    EXPECT_NE(std::find(keys.begin(), keys.end(), "Alcance"), keys.end());
    EXPECT_NE(std::find(keys.begin(), keys.end(), "ToqueOpacidade"), keys.end());
    // A set drops duplicates, so equal sizes mean that no key is listed twice.
    std::set<std::string> unique(keys.begin(), keys.end());
    EXPECT_EQ(unique.size(), keys.size());
}

TEST(PreferenciasInicio, RegistryStoreTakesTheOlderConfigFile) {
    TempDir dir;
    ovira::test::EnvGuard env({"XDG_CONFIG_HOME"});
    // Must be set before the store is opened, so that the registry store's file lands in the
    // temporary folder.
    ovira::test::EnvGuard::set("XDG_CONFIG_HOME", (dir.path() / "xdg").string());
    const std::string base = dir.withSlash();
    // Three keys with CRLF line ends: two are carried over, Outra is not counted, and the values
    // still read as plain 3 and 60.
    dir.write("ovira-config.ini", "VolumeLevel=3\r\nFrameRate=60\r\nOutra=1\r\n");
    const LaunchOptions options = optionsFor({}, base);

    CapturedStream out;
    CapturedStream err;
    StartupPreferences prefs = openStartupPreferences(options, base, out.stream(), err.stream());
    EXPECT_EQ(prefs.kind, 2);
    EXPECT_EQ(out.text(),
              "preferencias: 2 valor(es) de ovira-config.ini levados para HKCU\\SOFTWARE\\Holvan\\Qo\\Config\n"
              "configuracoes: 1280x720 janela, texturas alta, RT 0, bloom 0, interface gotica\n");
    EXPECT_EQ(err.text(), "");
    EXPECT_EQ(prefs.store->getInt("VolumeLevel"), 3);
    EXPECT_EQ(prefs.settings.get("FrameRate"), 60);
}

TEST(PreferenciasInicio, HeadlessRunKeepsEverythingInMemory) {
    TempDir dir;
    const std::string base = dir.withSlash();
    dir.write("ovira.ini", "bloom=1\n");
    const LaunchOptions options = optionsFor({"--headless", "--bloom", "0"}, base);
    CapturedStream out;
    CapturedStream err;
    StartupPreferences prefs = openStartupPreferences(options, base, out.stream(), err.stream());
    EXPECT_EQ(prefs.kind, 0);
    EXPECT_FALSE(prefs.persist);
    EXPECT_EQ(prefs.store->getInt("Bloom"), 1);   // migrated into the memory store
    EXPECT_EQ(prefs.settings.get("Bloom"), 0);    // the command line wins for the run
}

}  // namespace
