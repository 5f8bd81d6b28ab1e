/*
 * Drives PhotoTaker::take through four cases, with a lambda standing in for the capture. The
 * lambda reads the system log while the picture is being taken and the test reads it again
 * afterwards, so the two readings show on which side of the capture the chat line fell.
 */
#include "app/photo.h"

#include <gtest/gtest.h>

#include <string>

#include "support/game_rig.h"

namespace ovira::client {
namespace {

// The photo's chat line goes into the game before the capture, or after it
// when Shift was held; a file that cannot be written is reported on
// standard error and the counter advances all the same, wrapping at 10000.
TEST(PhotoTakerTest, ChatLineAroundTheCaptureAndTheCounter) {
    // The name is built from the counter before it steps: 9999 still appears in the file name
    // while the counter goes on to 0.
    struct Case {
        bool clean;
        bool written;
        int counter;
        const char* name;
        int next;
        const char* out;
        const char* err;
    } cases[] = {
        {false, true, 0, "Screen(03_07-09_05)-0000.jpg", 1, "[photo] Screen(03_07-09_05)-0000.jpg\n", ""},
        {true, true, 41, "Screen(03_07-09_05)-0041.jpg", 42, "[photo] Screen(03_07-09_05)-0041.jpg\n", ""},
        {false, false, 9999, "Screen(03_07-09_05)-9999.jpg", 0, "", "cannot write Screen(03_07-09_05)-9999.jpg\n"},
        {true, false, 7, "Screen(03_07-09_05)-0007.jpg", 8, "", "cannot write Screen(03_07-09_05)-0007.jpg\n"},
    };
    std::tm local{};
    // tm_mon counts from 0, so 2 becomes the 03 in the file name.
    local.tm_mon = 2;  // March
    local.tm_mday = 7;
    local.tm_hour = 9;
    local.tm_min = 5;
    for (const Case& c : cases) {
        test::GameRig rig;
        rig.game.setCharacterName("Heroi");
        // Reading the log also empties it, so lines from the setup cannot reach the comparisons
        // below.
        rig.takeSystemLog();
        PhotoTaker photo;
        photo.counter = c.counter;
        std::string captured, chatAtCapture;
        testing::internal::CaptureStdout();
        testing::internal::CaptureStderr();
        const bool written = photo.take(rig.game, "Servidor 1", c.clean, local, [&](const std::string& name) {
            captured = name;
            chatAtCapture = rig.takeSystemLog();
            return c.written;
        });
        // Both captures end before the first expectation, because googletest prints its failures
        // to standard output.
        const std::string out = testing::internal::GetCapturedStdout();
        const std::string err = testing::internal::GetCapturedStderr();
        const std::string message = std::string(c.name) + ": Voc\xC3\xAA tirou uma foto [Servidor 1 / Heroi]";
        EXPECT_EQ(written, c.written) << c.name;
        EXPECT_EQ(captured, c.name);
        EXPECT_EQ(photo.lastMessage, message);
        EXPECT_EQ(chatAtCapture, c.clean ? "" : message) << c.name;
        EXPECT_EQ(rig.takeSystemLog(), c.clean ? message : "") << c.name;
        EXPECT_EQ(photo.counter, c.next) << c.name;
        EXPECT_EQ(out, c.out);
        EXPECT_EQ(err, c.err);
    }
}

}  // namespace
}  // namespace ovira::client
