// The monster sound table: its text file, the "-" word, skipped lines and a
// later line replacing an earlier one.
#include "data/monster_sounds.h"

#include <gtest/gtest.h>

#include <string>

#include "support/temp_dir.h"

namespace {

using ovira::client::MonsterSounds;

// Three rows survive: 12, 3 and 7. The line for 4 has one word too few and x5 is not a number, so
// both are dropped without failing the load. Tabs, leading spaces, \r\n endings and a sixth sound
// word are tolerated.
TEST(MonsterSoundsFile, ReadsRowsAndSkipsWhatCannotBeRead) {
    ovira::test::TempDir dir;
    const std::string text =
        "# monster  idle1 idle2 attack1 attack2 death\r\n"
        "12 -\t- a.wav - b.wav\r\n"
        "\n"
        "3 r1.wav r2.wav hit1.wav hit2.wav die.wav extra.wav\n"
        "4 only four words here\n"
        "x5 a.wav b.wav c.wav d.wav e.wav\n"
        "  7 s1.wav - - - -\n"
        "3 new1.wav - - - new5.wav";  // no line feed at the end
    const auto path = dir.write("Data/tables/monster_sounds.txt", text);
    MonsterSounds table;
    ASSERT_TRUE(table.load(path.string()));
    ASSERT_EQ(table.rows.size(), 3u);

    const MonsterSounds::Row* twelve = table.find(12);
    ASSERT_NE(twelve, nullptr);
    EXPECT_EQ(*twelve, (MonsterSounds::Row{"", "", "Sound/a.wav", "", "Sound/b.wav"}));
    // The later line for 3 replaces the whole row: its dashes clear r2.wav and both hit sounds
    // instead of letting the old names show through.
    EXPECT_EQ(*table.find(3), (MonsterSounds::Row{"Sound/new1.wav", "", "", "", "Sound/new5.wav"}));
    EXPECT_EQ(*table.find(7), (MonsterSounds::Row{"Sound/s1.wav", "", "", "", ""}));
    EXPECT_EQ(table.find(4), nullptr);
    EXPECT_EQ(table.find(5), nullptr);
}

// A file that opens but yields no row counts as a failure, the same as a missing one. Monster 1
// has only three words here, so nothing is stored.
TEST(MonsterSoundsFile, MissingOrWithoutAUsableLineIsFalse) {
    ovira::test::TempDir dir;
    MonsterSounds table;
    EXPECT_FALSE(table.load((dir.path() / "monster_sounds.txt").string()));
    const auto path = dir.write("monster_sounds.txt", "# nothing\n1 a b c\n");
    EXPECT_FALSE(table.load(path.string()));
    EXPECT_TRUE(table.rows.empty());
}

// Only the exact word "-" means silence. Any other word gets the Sound/ prefix, even an empty one
// or "--".
TEST(MonsterSoundsFile, SoundPathOfAWord) {
    EXPECT_EQ(ovira::client::soundPath("-"), "");
    EXPECT_EQ(ovira::client::soundPath("mBrumel1.wav"), "Sound/mBrumel1.wav");
    EXPECT_EQ(ovira::client::soundPath(""), "Sound/");
    EXPECT_EQ(ovira::client::soundPath("--"), "Sound/--");
}

}  // namespace
