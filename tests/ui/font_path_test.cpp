#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "plataforma/fonts.h"
#include "support/env_guard.h"
#include "support/temp_dir.h"
#include "ui/widgets/font.h"

namespace {

using ovira::client::boldFontPath;
using ovira::client::fontPath;
using ovira::test::EnvGuard;
using ovira::test::TempDir;

const std::string kSystemRegular = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";

TEST(FontPath, DefaultIsTheSystemDejaVuSans) {
    EnvGuard env{"OVIRA_FONT", "OVIRA_FONT_BOLD"};
    EXPECT_EQ(fontPath(), kSystemRegular);
    EXPECT_EQ(boldFontPath(kSystemRegular), "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf");
    const auto folders = ovira::plataforma::fontFolders();
    EXPECT_NE(std::find(folders.begin(), folders.end(), "/usr/share/fonts"), folders.end());
}

// An override that is missing, empty or a folder is passed over without an error, and the choice
// goes on as if the variable were not set.
TEST(FontPath, EnvironmentOverridesOnlyWithAReadableFile) {
    EnvGuard env{"OVIRA_FONT", "OVIRA_FONT_BOLD"};
    TempDir dir;
    const auto mine = dir.write("minha.ttf", std::string("x"));
    const auto myBold = dir.write("grossa.ttf", std::string("x"));

    EnvGuard::set("OVIRA_FONT", mine.string());
    EXPECT_EQ(fontPath(), mine.string());
    EnvGuard::set("OVIRA_FONT", (dir.path() / "falta.ttf").string());
    EXPECT_EQ(fontPath(), kSystemRegular);
    EnvGuard::set("OVIRA_FONT", dir.path().string());  // a folder is no font file
    EXPECT_EQ(fontPath(), kSystemRegular);
    EnvGuard::set("OVIRA_FONT", "");
    EXPECT_EQ(fontPath(), kSystemRegular);

    EnvGuard::set("OVIRA_FONT_BOLD", myBold.string());
    EXPECT_EQ(boldFontPath(kSystemRegular), myBold.string());
    // "ab" is too short to derive a bold name from, so this result can come from the variable
    // alone.
    EXPECT_EQ(boldFontPath("ab"), myBold.string());  // even without a regular path
    EnvGuard::set("OVIRA_FONT_BOLD", (dir.path() / "falta.ttf").string());
    EXPECT_EQ(boldFontPath(kSystemRegular), "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf");
}

// The cases fix the order of the names tried for a regular file: stem + "bd", stem + "b", stem +
// "-Bold", and last the stem with "-Regular" replaced by "-Bold". Where several candidates exist,
// the earlier one must win, as with tahomabd.ttf over tahomab.ttf.
TEST(FontPath, BoldCandidatesInOrder) {
    EnvGuard env{"OVIRA_FONT", "OVIRA_FONT_BOLD"};
    struct Case {
        std::vector<std::string> files;  // created in the folder
        std::string regular;
        std::string expected;            // empty: no bold file
    };
    const Case cases[] = {
        {{"tahoma.ttf", "tahomabd.ttf", "tahomab.ttf"}, "tahoma.ttf", "tahomabd.ttf"},
        {{"arial.ttf", "arialb.ttf", "arial-Bold.ttf"}, "arial.ttf", "arialb.ttf"},
        {{"Sans.ttf", "Sans-Bold.ttf"}, "Sans.ttf", "Sans-Bold.ttf"},
        {{"Lib-Regular.ttf", "Lib-Bold.ttf"}, "Lib-Regular.ttf", "Lib-Bold.ttf"},
        {{"Lib-Regular.ttf", "Lib-Regular-Bold.ttf", "Lib-Bold.ttf"}, "Lib-Regular.ttf",
         "Lib-Regular-Bold.ttf"},
        {{"Solo.ttf"}, "Solo.ttf", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.regular);
        // A new folder per case, so that bold files written for an earlier case cannot be found.
        TempDir case_dir;
        for (const auto& f : c.files) case_dir.write(f, std::string("x"));
        // With no bold file the result is an empty string, not the bare folder path.
        const std::string expected = c.expected.empty() ? "" : case_dir.withSlash() + c.expected;
        EXPECT_EQ(boldFontPath(case_dir.withSlash() + c.regular), expected);
    }
    // Paths too short to have a stem and an extension have no bold file.
    EXPECT_EQ(boldFontPath(""), "");
    EXPECT_EQ(boldFontPath(".tt"), "");
}

// The match under "a" lies one level deeper than the one under "b", so a search level by level
// would return the other file.
TEST(FontPath, SearchBelowAFontFolder) {
    TempDir dir;
    dir.write("b/DejaVuSans.ttf", std::string("x"));
    dir.write("a/deep/DejaVuSans.ttf", std::string("x"));
    dir.write("c/outra.ttf", std::string("x"));
    // Depth-first in name order: "a" comes before "b".
    EXPECT_EQ(ovira::plataforma::findFile(dir.path().string(), "DejaVuSans.ttf"),
              (dir.path() / "a/deep/DejaVuSans.ttf").string());
    // A name that is not found and a starting folder that does not exist both give an empty path.
    EXPECT_EQ(ovira::plataforma::findFile(dir.path().string(), "nada.ttf"), "");
    EXPECT_EQ(ovira::plataforma::findFile((dir.path() / "falta").string(), "x"), "");
}

TEST(FontPath, DefaultsStartWithTheKnownPlaces) {
    const auto defaults = ovira::plataforma::defaultFonts();
    ASSERT_FALSE(defaults.empty());
    EXPECT_NE(std::find(defaults.begin(), defaults.end(), kSystemRegular), defaults.end());
    EXPECT_TRUE(ovira::plataforma::isReadableFile(kSystemRegular));
    EXPECT_FALSE(ovira::plataforma::isReadableFile(""));
    // The path exists but is a folder, so existence alone is not enough.
    EXPECT_FALSE(ovira::plataforma::isReadableFile("/usr/share/fonts"));
}

}  // namespace
