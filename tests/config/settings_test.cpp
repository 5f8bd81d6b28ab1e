/*
 * Checks the set of current setting values and its ways in and out. Values start from the defaults
 * of a profile, may be changed by an override text, and are then loaded from a store, so that
 * stored values win over overrides. Saving goes one key at a time, with the screen width and
 * height treated as a pair. The remaining tests cover quality presets, the frame rate clamp and
 * the one-line description. Stores in memory stand in for real ones, and each test builds its own,
 * so no state passes between tests.
 */
#include "config/settings.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>

namespace {

using namespace ovira::client;

// A store in memory that logs every integer write and can refuse chosen keys.
class LoggingStore : public prefs::Store {
public:
    std::optional<int32_t> getInt(const std::string& key) override { return memory.getInt(key); }
    // Logs before it refuses, so writes holds attempts, including failed ones. A refused key
    // leaves memory as it was.
    bool setInt(const std::string& key, int32_t value) override {
        writes.push_back(key + "=" + std::to_string(value));
        if (refused.count(key)) return false;
        return memory.setInt(key, value);
    }
    std::optional<std::string> getString(const std::string& key) override { return memory.getString(key); }
    bool setString(const std::string& key, const std::string& text) override { return memory.setString(key, text); }

    // Reads come straight from here, so getInt shows what was really kept, as opposed to what was
    // attempted.
    prefs::MemoryStore memory;
    std::vector<std::string> writes;
    std::set<std::string> refused;
};

TEST(Settings, ConstructorTakesTheProfileDefaults) {
    const Settings desktop(0);
    const Settings es(1);
    EXPECT_EQ(desktop.values().size(), 62u);
    EXPECT_EQ(es.values().size(), 62u);
    ASSERT_EQ(settingOptions().size(), 62u);
    for (const SettingOption& o : settingOptions()) {
        SCOPED_TRACE(o.key);
        if (o.key == "Antiserrilhado") continue;
        EXPECT_EQ(desktop.get(o.key), o.defaultValue);
        EXPECT_EQ(es.get(o.key), o.defaultValueEs);
    }
    EXPECT_EQ(desktop.get("Antiserrilhado"), 0);
    EXPECT_EQ(desktop.get("Qualidade"), 3);
    EXPECT_EQ(es.get("Qualidade"), 1);
    EXPECT_EQ(es.get("Interface"), 1);
    EXPECT_EQ(es.profile(), 1);
    // An unknown key reads as 0, which the caller cannot tell from a real 0.
    EXPECT_EQ(desktop.get("Desconhecida"), 0);
    EXPECT_FALSE(desktop.getBool("Bloom"));
    EXPECT_TRUE(desktop.getBool("VSync"));
}

TEST(Settings, SetRefusesUnknownKeysAndInvalidValues) {
    Settings s;
    EXPECT_TRUE(s.set("FrameRate", 0));
    EXPECT_EQ(s.get("FrameRate"), 0);
    EXPECT_FALSE(s.set("FrameRate", 3));
    EXPECT_EQ(s.get("FrameRate"), 0);
    EXPECT_FALSE(s.set("framerate", 60));
    EXPECT_FALSE(s.set("Nova", 1));
    // A refused key must not be added to the map either, or the count of 62 values would no longer
    // hold.
    EXPECT_EQ(s.values().count("Nova"), 0u);
    EXPECT_TRUE(s.set("Antiserrilhado", 8));
    EXPECT_FALSE(s.set("Antiserrilhado", 3));
}

TEST(Settings, SetTextReportsWhatStays) {
    Settings s;
    std::string error;
    EXPECT_FALSE(s.setText("FrameRate", "3", &error));
    EXPECT_EQ(error, "FrameRate=3 inv\xC3\xA1lido; usando 30");
    EXPECT_EQ(s.get("FrameRate"), 30);
    // The earlier message is still in the string; without clearing it, the check for an empty
    // error below would fail.
    error.clear();
    // Blank text counts as "keep what is there": it succeeds, changes nothing and writes no
    // message.
    EXPECT_TRUE(s.setText("FrameRate", "  \t", &error));
    EXPECT_TRUE(error.empty());
    EXPECT_EQ(s.get("FrameRate"), 30);
    EXPECT_FALSE(s.setText("Foo", "1", &error));
    EXPECT_EQ(error, "chave desconhecida Foo");
    EXPECT_TRUE(s.setText("BloomRaio", "1,5", &error));
    EXPECT_EQ(s.get("BloomRaio"), 150);
    // The text is quoted exactly as given; the kept value is shown in its form.
    EXPECT_FALSE(s.setText("BloomIntensidade", " 1e12 ", &error));
    EXPECT_EQ(error, "BloomIntensidade= 1e12  inv\xC3\xA1lido; usando 1");
    EXPECT_EQ(s.get("BloomIntensidade"), 100);
    EXPECT_FALSE(s.setText("Texturas", "ultra", nullptr));
}

TEST(Settings, EmptyStorePlusCompiledOverrides) {
    Settings s;
    std::vector<std::string> rejected;
    // The count is of values, not entries: a size sets two, width and height, and Interface and
    // BrilhoArmas make four.
    EXPECT_EQ(applySettingOverrides(s, kCompiledSettingOverrides, &rejected), 4);
    EXPECT_TRUE(rejected.empty());
    prefs::MemoryStore store;
    // An empty store loads nothing and leaves the overrides in place, rather than going back to
    // the defaults.
    EXPECT_EQ(loadSettings(store, s), 0);
    EXPECT_EQ(s.get("Interface"), 1);
    EXPECT_EQ(s.get("BrilhoArmas"), 1);
    EXPECT_EQ(s.get("Largura"), 1280);
    EXPECT_EQ(s.get("Altura"), 720);
    EXPECT_EQ(describeSettings(s), "configuracoes: 1280x720 janela, texturas alta, RT 0, bloom 0, interface gotica");
}

TEST(Settings, OverrideTextCounts) {
    Settings s;
    std::vector<std::string> rejected;
    // Three values: two from the size and one from Bloom. The empty entry between the commas is
    // skipped without being rejected. "RtForca=" is rejected, although setText accepts blank text.
    EXPECT_EQ(applySettingOverrides(s, " Tamanho = 800x600 ,Bloom=sim,, Foo=1 ,RtForca= ", &rejected), 3);
    EXPECT_EQ(rejected, (std::vector<std::string>{"Foo=1", "RtForca="}));
    EXPECT_EQ(s.get("Largura"), 800);
    EXPECT_EQ(s.get("Altura"), 600);
    EXPECT_EQ(s.get("Bloom"), 1);
    EXPECT_EQ(s.get("RtForca"), 70);
    EXPECT_EQ(applySettingOverrides(s, "", nullptr), 0);
    EXPECT_EQ(applySettingOverrides(s, "Bloom", &rejected), 0);
    EXPECT_EQ(rejected.back(), "Bloom");
}

// A size is taken whole or not at all: in 800x400 the width is valid, but the height is under 480,
// so neither changes. The x may be in either case and text after the second number is ignored,
// while the key itself is case-sensitive.
TEST(Settings, OverrideSizeNeedsAnXAndTwoValidNumbers) {
    struct Case {
        const char* text;
        int count;
        int32_t width;
        int32_t height;
    };
    const Case cases[] = {
        {"Tamanho=1600X900", 2, 1600, 900},
        {"Tamanho=1600x900 extra", 2, 1600, 900},
        {"Tamanho=1600*900", 0, 1024, 768},
        {"Tamanho=600x480", 0, 1024, 768},
        {"Tamanho=800x400", 0, 1024, 768},
        {"Tamanho=800x", 0, 1024, 768},
        {"Tamanho=99999999999x600", 0, 1024, 768},
        {"Tamanho=", 0, 1024, 768},
        {"tamanho=800x600", 0, 1024, 768},
    };
    for (const Case& c : cases) {
        // Fresh for each row, so 1024x768 proves that a rejected size left the defaults alone.
        Settings s;
        std::vector<std::string> rejected;
        EXPECT_EQ(applySettingOverrides(s, c.text, &rejected), c.count) << c.text;
        EXPECT_EQ(s.get("Largura"), c.width) << c.text;
        EXPECT_EQ(s.get("Altura"), c.height) << c.text;
        EXPECT_EQ(rejected.size(), c.count ? 0u : 1u) << c.text;
    }
}

TEST(Settings, LoadTakesValidStoredValuesOnly) {
    prefs::MemoryStore store;
    store.setInt("FrameRate", 3);
    store.setInt("VSync", 0);
    store.setInt("BloomRaio", 1000);
    store.setInt("Antiserrilhado", 4);
    store.setString("Bloom", "1");  // a text is not an integer value
    Settings s;
    // Counts VSync and Antiserrilhado. FrameRate 3 and BloomRaio 1000 are outside their limits, so
    // those settings keep their values.
    EXPECT_EQ(loadSettings(store, s), 2);
    EXPECT_EQ(s.get("FrameRate"), 30);
    EXPECT_EQ(s.get("VSync"), 0);
    EXPECT_EQ(s.get("BloomRaio"), 100);
    EXPECT_EQ(s.get("Antiserrilhado"), 4);
    EXPECT_EQ(s.get("Bloom"), 0);

    prefs::MemoryStore zero;
    zero.setInt("FrameRate", 0);
    EXPECT_EQ(loadSettings(zero, s), 1);
    EXPECT_EQ(s.get("FrameRate"), 0);
}

// The old index 0 to 4 is used when neither width nor height is stored, and it does not add to the
// count. Presence decides, not validity: in the last row a stored height of 100 is refused, yet it
// still keeps index 4 from being used.
TEST(Settings, LoadFallsBackToTheClassicSizeIndex) {
    struct Case {
        const char* what;
        std::optional<int32_t> width, height, resolution;
        int32_t expectWidth, expectHeight, expectCount;
    };
    const Case cases[] = {
        {"index 4", {}, {}, 4, 1600, 1200, 0},
        {"index 0", {}, {}, 0, 640, 480, 0},
        {"index 5", {}, {}, 5, 1280, 720, 0},
        {"index -1", {}, {}, -1, 1280, 720, 0},
        {"width only", 800, {}, 4, 800, 720, 1},
        {"height only, invalid", {}, 100, 4, 1280, 720, 0},
    };
    for (const Case& c : cases) {
        prefs::MemoryStore store;
        if (c.width) store.setInt("Largura", *c.width);
        if (c.height) store.setInt("Altura", *c.height);
        if (c.resolution) store.setInt("Resolution", *c.resolution);
        Settings s;
        // Gives a starting size of 1280x720, so a row that ends there shows that the index was
        // ignored.
        applySettingOverrides(s, kCompiledSettingOverrides);
        EXPECT_EQ(loadSettings(store, s), c.expectCount) << c.what;
        EXPECT_EQ(s.get("Largura"), c.expectWidth) << c.what;
        EXPECT_EQ(s.get("Altura"), c.expectHeight) << c.what;
        EXPECT_EQ(s.get("Resolution"), 2) << c.what;  // the map's own entry is never loaded
    }
}

TEST(Settings, SaveWritesTheSizePairAndItsClassicIndex) {
    Settings s;
    LoggingStore store;
    s.set("Largura", 1280);
    s.set("Altura", 1024);
    EXPECT_TRUE(saveSetting(store, s, "Altura"));
    // Saving either half writes both. The index follows because 1280x1024 is entry 3 of the
    // classic sizes; 1280x720 below is not among them and writes no index.
    EXPECT_EQ(store.writes, (std::vector<std::string>{"Largura=1280", "Altura=1024", "Resolution=3"}));

    store.writes.clear();
    s.set("Altura", 720);
    EXPECT_TRUE(saveSetting(store, s, "Largura"));
    EXPECT_EQ(store.writes, (std::vector<std::string>{"Largura=1280", "Altura=720"}));
    EXPECT_EQ(store.getInt("Resolution"), 3);  // left from the last classic size

    store.writes.clear();
    // Saving the index by itself succeeds without a write, since it follows from the size. An
    // unknown key also writes nothing, but fails.
    EXPECT_TRUE(saveSetting(store, s, "Resolution"));
    EXPECT_TRUE(store.writes.empty());
    EXPECT_FALSE(saveSetting(store, s, "Nada"));
    EXPECT_TRUE(store.writes.empty());

    EXPECT_TRUE(saveSetting(store, s, "Bloom"));
    EXPECT_EQ(store.writes, (std::vector<std::string>{"Bloom=0"}));

    // A failed write is reported; the height is not written after a failed width.
    store.writes.clear();
    store.refused = {"Largura"};
    EXPECT_FALSE(saveSetting(store, s, "Altura"));
    EXPECT_EQ(store.writes.front(), "Largura=1280");
    EXPECT_EQ(std::count(store.writes.begin(), store.writes.end(), "Altura=720"), 0);
    store.refused = {"Resolution"};
    // Back to a classic size, as the index would not be written at 1280x720 and its refusal would
    // go unnoticed.
    s.set("Altura", 1024);
    EXPECT_FALSE(saveSetting(store, s, "Altura"));
    store.refused = {"Bloom"};
    EXPECT_FALSE(saveSetting(store, s, "Bloom"));
}

TEST(Settings, SavedValuesLoadBack) {
    Settings s;
    s.set("Largura", 1600);
    s.set("Altura", 900);
    s.set("EscalaUi", 125);
    s.set("ControleB", 26);
    prefs::MemoryStore store;
    for (const SettingOption& o : settingOptions()) EXPECT_TRUE(saveSetting(store, s, o.key)) << o.key;
    Settings back;
    // 62 settings less Resolution, which is not loaded as a value of its own. The two sets still
    // compare equal because both hold its default.
    EXPECT_EQ(loadSettings(store, back), 61);
    EXPECT_TRUE(back == s);
}

TEST(Settings, QualityPresets) {
    EXPECT_EQ(qualityPresetKeys(),
              (std::vector<std::string>{"BrilhoQualidade", "BrilhoOutros", "Grama", "Sombras", "Texturas"}));
    struct Case {
        int32_t preset;
        int32_t values[5];
    };
    // Columns follow the order of qualityPresetKeys(). Row 1 equals the profile 1 defaults of
    // these five keys, which fits that profile's default Qualidade of 1.
    const Case cases[] = {{0, {0, 0, 0, 0, 0}}, {1, {1, 0, 1, 1, 1}}, {2, {2, 1, 1, 1, 2}}};
    for (const Case& c : cases) {
        Settings s;
        applyQualityPreset(s, c.preset);
        for (size_t i = 0; i < 5; ++i) EXPECT_EQ(s.get(qualityPresetKeys()[i]), c.values[i]) << c.preset;
        EXPECT_EQ(s.get("Qualidade"), 3);  // the caller's to set
    }
    Settings s;
    const Settings before = s;
    // 3 is the custom choice and has no values of its own, so like an out-of-range number it
    // changes nothing.
    applyQualityPreset(s, 3);
    applyQualityPreset(s, -1);
    EXPECT_TRUE(s == before);
}

// The result tells whether Qualidade was changed, not whether the values differ from the preset:
// once it is 3, a further change to Sombras returns false.
TEST(Settings, UpdateQualityPresetTurnsToCustom) {
    Settings s;
    s.set("Qualidade", 2);
    applyQualityPreset(s, 2);
    EXPECT_FALSE(updateQualityPreset(s, "Grama"));  // still the preset
    s.set("Grama", 0);
    EXPECT_FALSE(updateQualityPreset(s, "Bloom"));  // not a preset key
    EXPECT_EQ(s.get("Qualidade"), 2);
    EXPECT_TRUE(updateQualityPreset(s, "Grama"));
    EXPECT_EQ(s.get("Qualidade"), 3);
    s.set("Sombras", 0);
    EXPECT_FALSE(updateQualityPreset(s, "Sombras"));
    EXPECT_EQ(s.get("Qualidade"), 3);
}

TEST(Settings, SizesAndFrameRate) {
    EXPECT_EQ(screenSizePresets().size(), 11u);
    EXPECT_EQ(screenSizePresets().front(), std::make_pair(640, 480));
    EXPECT_EQ(screenSizePresets()[5], std::make_pair(1366, 768));
    EXPECT_EQ(screenSizePresets().back(), std::make_pair(3840, 2160));
    EXPECT_EQ(classicResolutions()[3], std::make_pair(1280, 1024));
    struct Case {
        // Wider than the setting, so huge inputs are clamped before narrowing. Zero and below give
        // 0, 1 to 4 rise to 5, and anything above 1000 drops to 1000, whereas set() refuses a 3
        // outright.
        int64_t in;
        int32_t out;
    };
    const Case cases[] = {{3, 5}, {-1, 0}, {0, 0}, {1, 5}, {5, 5}, {1000, 1000}, {5000, 1000}, {INT64_MAX, 1000},
                          {INT64_MIN, 0}};
    for (const Case& c : cases) EXPECT_EQ(sanitizeFrameRate(c.in), c.out) << c.in;
}

// Profile 1 supplies the medium textures and the "gotica" interface; WindowMode 0 is what turns
// "janela" into "tela cheia".
TEST(Settings, DescribeFullScreen) {
    Settings s(1);
    s.set("WindowMode", 0);
    s.set("RayTracing", 1);
    EXPECT_EQ(describeSettings(s), "configuracoes: 1024x768 tela cheia, texturas media, RT 1, bloom 0, interface gotica");
}

}  // namespace
