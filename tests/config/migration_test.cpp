/*
 * Checks how old settings files are carried into a preference store, mostly against a memory store
 * that logs write attempts. The general settings pass through a parsed lower-case map and a table
 * of known keys, while the hunt text is moved pair by pair under names that start with "Caca".
 * Both paths fill only what the store lacks, so a second run over the same file writes nothing.
 * Some tests clear the log between runs to see just the later writes.
 */
#include "config/migration.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>

#include "config/ini_text.h"
#include "support/temp_dir.h"

namespace {

using namespace ovira::client;

// A memory store that records every write and can refuse chosen keys.
class RecordingStore final : public prefs::Store {
public:
    std::optional<int32_t> getInt(const std::string& key) override { return inner.getInt(key); }
    // The attempt is logged before the refusal is checked, so an empty log proves that nothing was
    // even tried. A refused key does not reach inner, and a later read finds the earlier value or
    // none.
    bool setInt(const std::string& key, int32_t value) override {
        writes.push_back(key + "=" + std::to_string(value));
        return !refused.count(key) && inner.setInt(key, value);
    }
    std::optional<std::string> getString(const std::string& key) override { return inner.getString(key); }
    bool setString(const std::string& key, const std::string& text) override {
        writes.push_back(key + "=" + text);
        return !refused.count(key) && inner.setString(key, text);
    }

    // Public so that a test can seed values past the log: inner.setInt() adds no entry to writes.
    prefs::MemoryStore inner;
    std::vector<std::string> writes;
    std::set<std::string> refused;
};

LegacyMigrationResult migrateText(RecordingStore& store, std::string_view iniText) {
    return migrateLegacySettings(store, parseIniMap(iniText), 0);
}

// One old line fans out into three stored keys but counts as a single migration.
TEST(OviraIniMigration, SizeWritesWidthHeightAndClassicIndexOnce) {
    RecordingStore store;
    const auto result = migrateText(store, "tamanho = 1024x768\n");
    EXPECT_EQ(result.migrated, 1);
    EXPECT_TRUE(result.rejected.empty());
    EXPECT_EQ(result.legacyKeysFound, std::vector<std::string>{"tamanho"});
    EXPECT_EQ(store.getInt("Largura"), 1024);
    EXPECT_EQ(store.getInt("Altura"), 768);
    EXPECT_EQ(store.getInt("Resolution"), 2);

    // The next start finds everything stored and writes nothing.
    store.writes.clear();
    const auto again = migrateText(store, "tamanho = 1024x768\n");
    EXPECT_EQ(again.migrated, 0);
    EXPECT_TRUE(store.writes.empty());
    EXPECT_EQ(again.legacyKeysFound, std::vector<std::string>{"tamanho"});
}

// The stored width decides for the whole size: with Largura at 800 neither Altura nor Resolution
// is written, although both are missing. The unknown "qualquer" is not reported as found.
TEST(OviraIniMigration, StoredWidthWinsButTheKeyIsStillReported) {
    RecordingStore store;
    store.inner.setInt("Largura", 800);
    const auto result = migrateText(store, "tamanho=1024x768\nqualquer=1\n");
    EXPECT_EQ(result.migrated, 0);
    EXPECT_TRUE(store.writes.empty());
    EXPECT_EQ(result.legacyKeysFound, std::vector<std::string>{"tamanho"});
    EXPECT_EQ(store.getInt("Largura"), 800);
}

// Accepted are two numbers around an x of either case, with a leading blank and trailing text
// ignored. 100x100 has the right form and is still refused, and 99999999999 does not fit in an
// int32_t.
TEST(OviraIniMigration, SizeForms) {
    struct Case {
        const char* value;
        bool accepted;
        int32_t width, height;
    };
    const Case cases[] = {
        {"1024X768", true, 1024, 768},
        {" 1280x720 trailing", true, 1280, 720},
        {"100x100", false, 0, 0},
        {"1024*768", false, 0, 0},
        {"1024", false, 0, 0},
        {"99999999999x768", false, 0, 0},
        {"", false, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value);
        RecordingStore store;
        // The map is built by hand so that each value arrives with its blanks; parseIniMap() would
        // trim them first.
        const auto result = migrateLegacySettings(store, {{"tamanho", c.value}}, 0);
        if (c.accepted) {
            EXPECT_EQ(result.migrated, 1);
            EXPECT_TRUE(result.rejected.empty());
            EXPECT_EQ(store.getInt("Largura"), c.width);
            EXPECT_EQ(store.getInt("Altura"), c.height);
        } else {
            EXPECT_EQ(result.migrated, 0);
            EXPECT_EQ(result.rejected, std::vector<std::string>{std::string("Tamanho=") + c.value});
            EXPECT_TRUE(store.writes.empty());
        }
    }
}

// A preset counts each key it fills, unlike a size, so baixa gives 5: Qualidade itself and the
// four set along with it.
TEST(OviraIniMigration, QualityPresetBringsItsKeysButNotTextures) {
    RecordingStore store;
    const auto result = migrateText(store, "qualidade=baixa\n");
    EXPECT_EQ(result.migrated, 5);
    EXPECT_EQ(store.getInt("Qualidade"), 0);
    EXPECT_EQ(store.getInt("BrilhoQualidade"), 0);
    EXPECT_EQ(store.getInt("BrilhoOutros"), 0);
    EXPECT_EQ(store.getInt("Grama"), 0);
    EXPECT_EQ(store.getInt("Sombras"), 0);
    EXPECT_FALSE(store.getInt("Texturas").has_value());

    // The file's own brilhoqualidade line beats the 0 of the preset and takes its place in the
    // count, so the total stays 5 and does not become 6.
    RecordingStore withGlow;
    const auto both = migrateText(withGlow, "qualidade=baixa\nbrilhoqualidade=alta\n");
    EXPECT_EQ(both.migrated, 5);
    EXPECT_EQ(withGlow.getInt("BrilhoQualidade"), 2);
    EXPECT_EQ(withGlow.getInt("Grama"), 0);
    EXPECT_EQ(both.legacyKeysFound, (std::vector<std::string>{"qualidade", "brilhoqualidade"}));
}

// The decimal comma in 0,5 is accepted and the strength is stored in hundredths, hence 50. A
// rejected value keeps its key in the found list but writes nothing; the unknown "outra" appears
// in neither list.
TEST(OviraIniMigration, ValuesInTheSettingsOwnWordsAndRejects) {
    RecordingStore store;
    const auto result = migrateText(store,
                                    "\xEF\xBB\xBF"
                                    "BrilhoArmas = original\n"
                                    "bloom = talvez\n"
                                    "interface=gotica\n"
                                    "rtforca=0,5\n"
                                    "outra=1\n");
    EXPECT_EQ(store.getInt("BrilhoArmas"), 0);
    EXPECT_EQ(store.getInt("Interface"), 1);
    EXPECT_EQ(store.getInt("RtForca"), 50);
    EXPECT_FALSE(store.getInt("Bloom").has_value());
    EXPECT_EQ(result.migrated, 3);
    EXPECT_EQ(result.rejected, std::vector<std::string>{"bloom=talvez"});
    // Table order, not file order.
    EXPECT_EQ(result.legacyKeysFound,
              (std::vector<std::string>{"brilhoarmas", "bloom", "rtforca", "interface"}));
}

// The first run counts only brilhoasas. By the second run that one is stored, so the 1 there is
// Bloom, tried again because the store still has no value for it.
TEST(OviraIniMigration, FailedWriteIsNotCountedAndRetriedNextTime) {
    RecordingStore store;
    store.refused = {"Bloom"};
    const auto first = migrateText(store, "bloom=1\nbrilhoasas=original\n");
    EXPECT_EQ(first.migrated, 1);
    EXPECT_FALSE(store.getInt("Bloom").has_value());
    store.refused.clear();
    const auto second = migrateText(store, "bloom=1\nbrilhoasas=original\n");
    EXPECT_EQ(second.migrated, 1);
    EXPECT_EQ(store.getInt("Bloom"), 1);
}

TEST(OviraIniMigration, EmptyFileDoesNothing) {
    RecordingStore store;
    const auto result = migrateLegacySettings(store, {}, 0);
    EXPECT_EQ(result.migrated, 0);
    EXPECT_TRUE(result.rejected.empty());
    EXPECT_TRUE(result.legacyKeysFound.empty());
    EXPECT_TRUE(store.writes.empty());
}

// Section headers play no part in the stored names: keys under [Caca] and [Toque] alike get the
// prefix Caca, and a key named Desconhecida is moved like the others.
TEST(HuntMigration, CommentIsCutAndSecondRunWritesNothing) {
    RecordingStore store;
    const std::string file =
        "; configuracao da caca\n"
        "[Caca]\n"
        "Alcance = 8   # mais longe\n"
        "AutoPocao=sim\r\n"
        "[Toque]\n"
        "Desconhecida=x\n";
    EXPECT_EQ(migrateHuntFile(store, file), 3);
    EXPECT_EQ(store.getString("CacaAlcance"), "8");
    EXPECT_EQ(store.getString("CacaAutoPocao"), "sim");
    EXPECT_EQ(store.getString("CacaDesconhecida"), "x");

    store.writes.clear();
    EXPECT_EQ(migrateHuntFile(store, file), 0);
    EXPECT_TRUE(store.writes.empty());

    // A value changed in the file after it moved into the store is not taken over.
    EXPECT_EQ(migrateHuntFile(store, "Alcance=3\n"), 0);
    EXPECT_EQ(store.getString("CacaAlcance"), "8");
}

TEST(HuntMigration, HuntKeysAreThoseOfTheDefaultText) {
    const auto keys = huntSettingKeys();
    ASSERT_FALSE(keys.empty());
    EXPECT_NE(std::find(keys.begin(), keys.end(), "Alcance"), keys.end());
    EXPECT_NE(std::find(keys.begin(), keys.end(), "ToqueOpacidade"), keys.end());
    // A set drops repeats, so equal sizes mean that no key is listed twice.
    std::set<std::string> unique(keys.begin(), keys.end());
    EXPECT_EQ(unique.size(), keys.size());
}

TEST(HuntMigration, SaveWritesOnlyChangedValuesAndLoadKeepsKeyOrder) {
    RecordingStore store;
    EXPECT_EQ(saveHuntSettings(store, "Alcance=8\nColeta=sim\n"), 2);
    store.writes.clear();
    // Alcance still equals the stored 8 and is skipped, so only Coleta counts.
    EXPECT_EQ(saveHuntSettings(store, "Alcance=8\nColeta=nao\n"), 1);
    EXPECT_EQ(store.writes, std::vector<std::string>{"CacaColeta=nao"});

    store.refused = {"CacaAlcance"};
    EXPECT_EQ(saveHuntSettings(store, "Alcance=9\n"), 0);

    // The caller's list sets the order, so Coleta comes first although Alcance was saved before
    // it. Skills has no stored value and gets no line, and Alcance is still 8 after the refused
    // write.
    EXPECT_EQ(loadHuntSettings(store, {"Coleta", "Skills", "Alcance"}), "Coleta=nao\nAlcance=8\n");
    RecordingStore empty;
    EXPECT_EQ(loadHuntSettings(empty, {"Alcance"}), "");
    empty.inner.setString("CacaAlcance", "4");
    EXPECT_EQ(loadHuntSettings(empty, {"AutoPocao", "Alcance", "Coleta"}), "Alcance=4\n");
}

TEST(HuntMigration, WorksOnAnIniStoreWithoutTouchingTheSourceFile) {
    ovira::test::TempDir dir;
    const std::string source = "[Caca]\nAlcance=7 # x\n";
    const auto huntPath = dir.write("caca.ini", source);
    prefs::IniStore store(dir.withSlash() + "ovira-config.ini");
    EXPECT_EQ(migrateHuntFile(store, ovira::test::readFile(huntPath)), 1);
    EXPECT_EQ(store.getString("CacaAlcance"), "7");
    EXPECT_EQ(ovira::test::readFile(huntPath), source);
}

}  // namespace
