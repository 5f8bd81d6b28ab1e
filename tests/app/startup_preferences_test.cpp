/*
 * Tests how a start gathers its settings. openStartupPreferences picks a store from the parsed
 * options, brings the values of older files into it and returns it with the effective settings;
 * loadStartupHuntSettings then reads the hunt values through that store, so it needs one already
 * open. The tests lay the older files in a temporary base folder and check the captured streams as
 * well as the values. Repeating a start on the same store shows that migration happens once.
 */
#include "app/startup_preferences.h"

#include <gtest/gtest.h>

#include <memory>

#include "app/launch_options.h"
#include "support/env_guard.h"
#include "support/captured_stream.h"
#include "support/temp_dir.h"

namespace {

using namespace ovira::client;
using ovira::test::CapturedStream;
using ovira::test::readFile;
using ovira::test::TempDir;

// All strings are in args before a pointer is taken, since a later insert could reallocate the
// vector and leave argv dangling. A failed parse fails the test but still returns the options.
LaunchOptions optionsFor(const std::vector<std::string>& extra, const std::string& base) {
    std::vector<std::string> args = {"ovira", "--demo", "--client-data", "/d"};
    args.insert(args.end(), extra.begin(), extra.end());
    std::vector<const char*> argv;
    for (const auto& a : args) argv.push_back(a.c_str());
    LaunchOptions options;
    EXPECT_TRUE(parseCommandLineWithBase(static_cast<int>(argv.size()), argv.data(), options, base));
    return options;
}

// The four lines after "Dados" are the appearance keys the start reports as still in the file, the
// refused "bloom = talvez" among them.
const char* const kOlderIni =
    "Dados=Data\n"
    "tamanho = 1024x768\n"
    "qualidade = baixa\n"
    "bloom = talvez\n"
    "BrilhoArmas = original\n";

TEST(StartupPreferencesTest, OlderFilesMigrateOnceAndStayUntouched) {
    TempDir dir;
    const std::string base = dir.withSlash();
    const auto iniPath = dir.write("ovira.ini", kOlderIni);
    const std::string huntIni = "[Caca]\nAlcance=8 # longe\nSkills=colunas\n";
    const auto huntIniPath = dir.write("caca.ini", huntIni);
    const std::string config = base + "prefs.ini";
    const LaunchOptions options = optionsFor({"--config", config}, base);

    CapturedStream out;
    CapturedStream err;
    StartupPreferences prefs = openStartupPreferences(options, base, out.stream(), err.stream());
    EXPECT_EQ(prefs.kind, 1);
    EXPECT_EQ(err.text(), "aviso: ovira.ini bloom=talvez inv\xC3\xA1lido; n\xC3\xA3o migrado\n");
    // The first number counts stored keys, not file lines: seven come from five lines with one
    // refused, so a single line can fill several keys.
    EXPECT_EQ(out.text(),
              "configuracoes: 7 chave(s) do ovira.ini levadas para o armazenamento das prefer\xC3\xAAncias\n"
              "configuracoes: o ovira.ini ainda tem 4 chave(s) de apar\xC3\xAAncia (j\xC3\xA1 no registro; podem sair "
              "do arquivo)\n"
              "configuracoes: 1024x768 janela, texturas alta, RT 0, bloom 0, interface gotica\n");
    EXPECT_EQ(prefs.settings.get("Grama"), 0);
    EXPECT_EQ(prefs.settings.get("BrilhoArmas"), 0);
    EXPECT_EQ(prefs.store->getInt("Resolution"), 2);
    // Neither key was stored, so the "texturas alta" and "bloom 0" of the summary do not come from
    // the store. A refused bloom leaves no entry at all, not a stored 0.
    EXPECT_FALSE(prefs.store->getInt("Texturas").has_value());
    EXPECT_FALSE(prefs.store->getInt("Bloom").has_value());

    CapturedStream huntOut;
    CapturedStream huntErr;
    const HuntConfig hunt = loadStartupHuntSettings(*prefs.store, base, huntOut.stream(), huntErr.stream());
    EXPECT_EQ(huntOut.text(), "configuracoes: 2 chave(s) do caca.ini migradas\n");
    EXPECT_EQ(huntErr.text(), "");
    EXPECT_EQ(hunt.alcance, 8);
    EXPECT_EQ(hunt.skillsLayout, 0);

    // The second start finds everything in the store.
    const std::string storeAfterFirst = readFile(config);
    CapturedStream out2;
    CapturedStream err2;
    // The first prefs is still open here, so its migrated values must already be in the config
    // file. Were they written only on destruction, this start would migrate again and print
    // "levadas".
    StartupPreferences again = openStartupPreferences(options, base, out2.stream(), err2.stream());
    const HuntConfig hunt2 = loadStartupHuntSettings(*again.store, base, out2.stream(), err2.stream());
    EXPECT_EQ(readFile(config), storeAfterFirst);
    EXPECT_EQ(out2.text().find("levadas"), std::string::npos);
    EXPECT_EQ(out2.text().find("migradas"), std::string::npos);
    EXPECT_EQ(hunt2.alcance, 8);

    EXPECT_EQ(readFile(iniPath), kOlderIni);
    EXPECT_EQ(readFile(huntIniPath), huntIni);
}

// A value migrated once from caca.ini stays in the store, where a later edit
// of the file never reaches it: a refused one falls back alone, the player's
// other hunt values stay, and the warning names the store's key, not a line
// of a file the player cannot mend it in.
TEST(StartupPreferencesTest, ABadStoredHuntValueFallsBackAloneAndIsNamedWhereItLies) {
    struct Case {
        const char* key;
        const char* value;
        int alcance;  // what the start reads
        const char* problem;  // empty: taken
    };
    // The CacaAlcance rows replace the seeded 3, which is why c.key is set last: "muito", "0" and
    // "99" are refused and read as the default 6, while 1 and 8 pass. The CacaBuffs row leaves the
    // range alone, so the seeded 3 is read although "x" is refused.
    const Case cases[] = {
        {"CacaAlcance", "muito", 6, "valor inv\xC3\xA1lido para alcance: muito"},
        {"CacaAlcance", "0", 6, "valor inv\xC3\xA1lido para alcance: 0"},
        {"CacaAlcance", "1", 1, ""},
        {"CacaAlcance", "8", 8, ""},
        {"CacaAlcance", "99", 6, "valor inv\xC3\xA1lido para alcance: 99"},
        {"CacaBuffs", "1,x", 3, "tecla de buff inv\xC3\xA1lida: x"},
    };
    for (const Case& c : cases) {
        prefs::MemoryStore store;
        store.setString("CacaAlcance", "3");
        store.setString("CacaAutoPocaoHP", "40");
        store.setString("CacaColeta", "1");
        store.setString(c.key, c.value);
        CapturedStream out;
        CapturedStream err;
        const HuntConfig hunt = loadStartupHuntSettings(store, "", out.stream(), err.stream());
        EXPECT_EQ(hunt.alcance, c.alcance) << c.key << "=" << c.value;
        EXPECT_EQ(hunt.autoPocaoHp, 40) << c.key << "=" << c.value;
        EXPECT_TRUE(hunt.coleta) << c.key << "=" << c.value;
        EXPECT_EQ(out.text(), "");
        // The literals are split after \xA7 because a hex escape takes in every hex digit that
        // follows, and the next letter, "a", is one.
        const std::string expected =
            std::string(c.problem).empty()
                ? std::string()
                : std::string("aviso: prefer\xC3\xAAncias ") + c.key + ": " + c.problem +
                      "; essa chave da ca\xC3\xA7" "a fica com o padr\xC3\xA3o (mude na aba Ca\xC3\xA7" "a)\n";
        EXPECT_EQ(err.text(), expected) << c.key << "=" << c.value;
    }
}

// "caca.ini" is read with its keys in any letter case (a hand edit may
// write "ALCANCE = 7"): whatever spelling the file has, every kind of store
// gives the file's value back at this start and the next, and the last line
// of a key written twice wins, as the file's own reader takes it.
TEST(StartupPreferencesTest, HuntFileKeysMatchInAnyLetterCase) {
    struct Case {
        const char* file;
        int alcance;
    };
    // The last row also has no [Caca] header, so the key must be found without its section. Its
    // literal is split because the "A" of Alcance would extend the hex escape.
    const Case cases[] = {
        {"[Caca]\nAlcance=3\n", 3},
        {"[Caca]\nalcance=4\n", 4},
        {"[Caca]\nALCANCE = 7 # perto\n", 7},
        {"[Caca]\nAlcance=2\naLcAnCe=5\n", 5},
        // Saved by an editor that marks the text as UTF-8, the key first.
        {"\xEF\xBB\xBF" "Alcance=3\n", 3},
    };
    for (const Case& c : cases) {
        // Each kind gets a fresh folder and a store that outlives both starts: the first takes the
        // value from caca.ini, the next finds it stored. A store strict about letter case could
        // pass the first and fail the second.
        for (const char* kind : {"arquivo", "memoria", "registro"}) {
            TempDir dir;
            dir.write("caca.ini", c.file);
            std::unique_ptr<prefs::Store> store;
            if (std::string(kind) == "arquivo")
                store = std::make_unique<prefs::IniStore>(dir.withSlash() + "prefs.ini");
            else if (std::string(kind) == "memoria")
                store = std::make_unique<prefs::MemoryStore>();
            else
                store = std::make_unique<prefs::RegistryStore>(dir.withSlash() + "registro.ini");
            for (const char* start : {"first start", "next start"}) {
                CapturedStream out;
                CapturedStream err;
                const HuntConfig hunt = loadStartupHuntSettings(*store, dir.withSlash(), out.stream(), err.stream());
                EXPECT_EQ(hunt.alcance, c.alcance) << c.file << kind << " " << start;
                EXPECT_EQ(err.text(), "") << c.file << kind;
            }
        }
    }
}

// With neither --config nor --headless the start takes kind 2. XDG_CONFIG_HOME is moved into the
// temporary folder before the store opens, so whatever is kept under it starts empty.
TEST(StartupPreferencesTest, RegistryStoreTakesTheOlderConfigFile) {
    TempDir dir;
    ovira::test::EnvGuard env({"XDG_CONFIG_HOME"});
    ovira::test::EnvGuard::set("XDG_CONFIG_HOME", (dir.path() / "xdg").string());
    const std::string base = dir.withSlash();
    dir.write("ovira-config.ini", "VolumeLevel=3\r\nFrameRate=60\r\nOutra=1\r\n");
    const LaunchOptions options = optionsFor({}, base);

    CapturedStream out;
    CapturedStream err;
    StartupPreferences prefs = openStartupPreferences(options, base, out.stream(), err.stream());
    EXPECT_EQ(prefs.kind, 2);
    // Two values are counted from three lines: "Outra" is not carried over. The file's CRLF line
    // ends must not spoil the numbers 3 and 60.
    EXPECT_EQ(out.text(),
              "preferencias: 2 valor(es) de ovira-config.ini levados para HKCU\\SOFTWARE\\Holvan\\Qo\\Config\n"
              "configuracoes: 1280x720 janela, texturas alta, RT 0, bloom 0, interface gotica\n");
    EXPECT_EQ(err.text(), "");
    EXPECT_EQ(prefs.store->getInt("VolumeLevel"), 3);
    EXPECT_EQ(prefs.settings.get("FrameRate"), 60);
}

// Store and effective settings end up disagreeing on Bloom: the file's 1 is migrated, while the
// option's 0 reaches the settings alone.
TEST(StartupPreferencesTest, HeadlessRunKeepsEverythingInMemory) {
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
