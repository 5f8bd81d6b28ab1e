// The chat's input bar on the sample set, as a player meets it: the fields
// are found where a shot shows them framed, and a second run presses each
// of them just inside both of its drawn edges. A press on the whisper name's
// frame gives that field the keyboard (the line goes out as a whisper to
// the name typed there), a press on the text's frame gives it back, and the
// mark's frame turns the mark. At two window sizes in the gothic look: a
// wide one (square units, the bar centred) and a 4:3 one (stretched). And
// the bar of the HUD below still answers its buttons while the line is
// open. With a guild's name page open over the open line, only the name
// shows the caret, blinking once a frame. A whisper sent shows the player's
// own line and raises none of the chat box's option buttons.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <cstdio>
#include <future>
#include <sstream>
#include <string>
#include <vector>

#include "sample_set.h"
#include "ui/hud/gothic_layout.h"

namespace ovira {
namespace {

namespace fs = std::filesystem;

class ChatBarOnSampleSet : public test::SampleSetSuite {};

// The sample set's bronze (176, 132, 70), of the bar's frames and its mark.
bool bronze(int r, int g, int b) { return std::abs(r - 176) < 16 && std::abs(g - 132) < 16 && std::abs(b - 70) < 16; }

struct FrameLine {
    int start = 0, end = 0;  // pixels [start, end]
};

// The bronze runs along one row of a shot, between two columns.
std::vector<FrameLine> bronzeRuns(const test::RunShot& shot, int y, int x0, int x1) {
    std::vector<FrameLine> runs;
    bool in = false;
    for (int x = x0; x < x1; ++x) {
        const bool on = shot.is(x, y, bronze);
        if (on && !in) runs.push_back({x, x});
        if (on) runs.back().end = x;
        in = on;
    }
    return runs;
}

TEST_F(ChatBarOnSampleSet, EveryDrawnFieldTakesThePressAtBothOfItsEdges) {
    struct Size {
        int width, height;
    };
    // The gothic look lifts the chat by 12 units and its bar by 7 more.
    constexpr float kLift = 19;
    const Size sizes[] = {{1280, 720}, {800, 600}};
    for (const Size& size : sizes) {
        const std::string name = "barra-" + std::to_string(size.width);
        SCOPED_TRACE(name);
        const std::string options = "--size " + std::to_string(size.width) + "x" + std::to_string(size.height) +
                                    " --interface gotica --duration 60 --demo-monsters 0";
        // The bar open with its mark off: the fields' frames alone.
        const test::ProgramRun seen =
            runOnSampleSet(name + "-campos", options, "wait:1,tecla:chat,tecla:f3,wait:0.3,shot:campos");
        ASSERT_EQ(seen.exitCode, 0) << seen.out << seen.err;
        const test::RunShot fields = test::runShot(runFolder(name + "-campos"), "campos");
        ASSERT_EQ(fields.width, size.width);
        const float scale = static_cast<float>(size.height) / 480.0f;
        const int y = static_cast<int>((427.0f - kLift) * scale);
        // The bar is centred: 268 units about the middle of the window.
        const float scaleX = 3 * size.width > 4 * size.height ? scale : static_cast<float>(size.width) / 640.0f;
        const int half = static_cast<int>(150 * scaleX);
        const std::vector<FrameLine> frames = bronzeRuns(fields, y, size.width / 2 - half, size.width / 2 + half);
        // Four frame lines: the bar's ends and the two between its fields.
        ASSERT_EQ(frames.size(), 4u) << "three framed fields along row " << y;
        // The script's clicks are in 640x480 units stretched over the whole
        // window (x * width / 640 pixels, cut to a whole pixel): each goes
        // to the unit whose pixel is the nearest to the field's inside edge
        // that still lies within the drawn field.
        const auto inside = [&](size_t field, bool leftEdge) {
            const int pixel = leftEdge ? frames[field].end + 1 : frames[field + 1].start - 1;
            const int x = leftEdge ? (pixel * 640 + size.width - 1) / size.width
                                   : ((pixel + 1) * 640 + size.width - 1) / size.width - 1;
            return std::to_string(x) + ":" + std::to_string((y * 480 + size.height - 1) / size.height);
        };
        const std::string script =
            "wait:1,tecla:chat,tecla:f3,wait:0.2,"
            "click:" + inside(1, true) + ",wait:0.2,digita:Ana,click:" + inside(0, false) +
            ",wait:0.2,digita:um,aperta:enter,wait:0.5,"
            "tecla:chat,wait:0.2,click:" + inside(1, false) + ",wait:0.2,digita:Bia,click:" + inside(0, true) +
            ",wait:0.2,digita:dois,aperta:enter,wait:0.5,"
            "tecla:chat,wait:0.2,click:" + inside(2, true) + ",wait:0.3,shot:marca,click:" + inside(2, false) +
            ",wait:0.3,shot:semmarca";
        const test::ProgramRun pressed = runOnSampleSet(name, options, script);
        ASSERT_EQ(pressed.exitCode, 0) << pressed.out << pressed.err;
        const fs::path trace = runFolder(name) / "rastro.json";
        // Head 02: the name in 10 bytes, then the text.
        EXPECT_TRUE(test::traceSent(trace, "02" + test::hexOf(test::padded("Ana", 10)) + test::hexOf("um")))
            << "the whisper field's left edge and the text field's right edge";
        EXPECT_TRUE(test::traceSent(trace, "02" + test::hexOf(test::padded("Bia", 10)) + test::hexOf("dois")))
            << "the whisper field's right edge and the text field's left edge";
        // The mark's field: its left edge turns the mark on, its right edge
        // off again.
        const test::RunShot on = test::runShot(runFolder(name), "marca");
        const test::RunShot off = test::runShot(runFolder(name), "semmarca");
        ASSERT_EQ(on.width, size.width);
        ASSERT_EQ(off.width, size.width);
        const int markLeft = frames[2].end + 1, markRight = frames[3].start;
        const int top = y - static_cast<int>(5 * scale), bottom = y + static_cast<int>(5 * scale);
        EXPECT_GT(test::pixelsIn(on, markLeft, top, markRight, bottom, bronze), 10);
        EXPECT_EQ(test::pixelsIn(off, markLeft, top, markRight, bottom, bronze), 0);
    }
}

// With the chat line open and a word typed, a click on the gothic bar's
// bag button opens the bag: the line takes the typed keys, not the bar's
// buttons; it stays open and Enter then says the word.
TEST_F(ChatBarOnSampleSet, TheBarsButtonsOpenTheirWindowsWithTheChatLineOpen) {
    const client::GothicLayout layout = client::gothicLayout(640, 480);
    const client::GothicRect bag = layout.buttons[2].scaled(layout.s);
    const std::string at = std::to_string(static_cast<int>(bag.x + bag.w / 2)) + ":" +
                           std::to_string(static_cast<int>(bag.y + bag.h / 2));
    const test::ProgramRun run =
        runOnSampleSet("barra-botoes", "--size 640x480 --interface gotica --duration 60 --demo-monsters 0",
                       "wait:1,tecla:chat,wait:0.2,shot:antes,digita:oi,click:" + at +
                           ",wait:0.3,shot:bolsa,aperta:enter,wait:0.5");
    ASSERT_EQ(run.exitCode, 0) << run.out << run.err;
    const test::RunShot before = test::runShot(runFolder("barra-botoes"), "antes");
    const test::RunShot opened = test::runShot(runFolder("barra-botoes"), "bolsa");
    ASSERT_EQ(before.width, 640);
    ASSERT_EQ(opened.width, 640);
    // The bag's window fills the right-hand column (450..640, 20..400).
    EXPECT_GT(test::changedPixelsIn(before, opened, 460, 40, 630, 380), 20000);
    // Head 00: the hero's name in 10 bytes, then the line.
    EXPECT_TRUE(test::traceSent(runFolder("barra-botoes") / "rastro.json",
                                "00" + test::hexOf(test::padded("DemoKnight", 10)) + test::hexOf("oi")));
}

// The chat line open, the guild master's question (C1 03 54) opens the
// guild's creation window, its "Criar guilda" the name page, and "Lobo" is
// typed: the name takes the letters, so the caret blinks beside "Lobo",
// once a frame, and the open chat line shows none. At 1024x768 (the name
// field at 821, 96; the bar's fields at y 664 and below), the glyphs of
// the fields' colour as the frames' draw lists give them, in shots taken
// frame after frame and over a second.
TEST_F(ChatBarOnSampleSet, TheCaretBlinksOnlyInTheFieldThatTakesTheLetters) {
    std::string script = "wait:1,tecla:chat,srv:C10354,wait:0.3,click:545:88,wait:0.3,digita:Lobo,wait:0.2";
    for (int i = 0; i < 12; ++i) script += (i % 4 == 3 ? ",wait:0.3,shot:f" : ",shot:f") + std::to_string(i);
    const test::ProgramRun run =
        runOnSampleSet("barra-e-guilda", "--size 1024x768 --duration 60 --demo-monsters 0 --despejo", script);
    ASSERT_EQ(run.exitCode, 0) << run.out << run.err;
    const fs::path shots = runFolder("barra-e-guilda");
    // The fields' glyphs (their colour D2E6FF; the shadows are black) whose
    // left edge lies in a box.
    const auto glyphs = [](const std::string& frame, int x0, int y0, int x1, int y1) {
        int n = 0;
        std::istringstream lines(frame);
        for (std::string line; std::getline(lines, line);) {
            int x = 0, y = 0, right = 0, bottom = 0;
            char colour[9] = {};
            if (std::sscanf(line.c_str(), "quad font %d %d %d %d %8s", &x, &y, &right, &bottom, colour) != 5) continue;
            n += std::string(colour) == "FFD2E6FF" && x >= x0 && x < x1 && y >= y0 && y < y1 ? 1 : 0;
        }
        return n;
    };
    int withCaret = 0, withoutCaret = 0;
    for (int i = 0; i < 12; ++i) {
        const std::string frame = test::runShotText(shots, "f" + std::to_string(i));
        ASSERT_FALSE(frame.empty()) << i << run.out;
        const int name = glyphs(frame, 800, 80, 1024, 120);
        EXPECT_TRUE(name == 4 || name == 5) << "\"Lobo\" and its caret: " << name;
        (name == 5 ? withCaret : withoutCaret) += 1;
        EXPECT_EQ(glyphs(frame, 290, 640, 730, 720), 0) << "a caret in the open chat line, frame " << i;
        if (i > 0 && i % 4 != 3) {  // a shot in the frame after the last
            const int before = glyphs(test::runShotText(shots, "f" + std::to_string(i - 1)), 800, 80, 1024, 120);
            EXPECT_NE(name, before) << "frame after frame the caret blinks, " << i;
        }
    }
    EXPECT_GT(withCaret, 0);
    EXPECT_GT(withoutCaret, 0);
}

// A whisper typed as a new player types it (the bar opened with Enter, the
// name's field and the text's pressed where they are drawn, Enter to send)
// goes out to the name, and the demo gives the player his own line back in
// the whisper's colours, as it does his chat. Sending it leaves the three
// option buttons of the chat box down: the pointer rests on the bar, not on
// the strip below the box that raises them.
TEST_F(ChatBarOnSampleSet, AWhisperShowsItsOwnLineAndRaisesNoOptionButtons) {
    // The gothic look lifts the bar by 19 units: its fields lie at 396..424.
    const test::ProgramRun run =
        runOnSampleSet("sussurro", "--size 640x480 --interface gotica --duration 60 --demo-monsters 0 --montar-sempre",
                       "wait:1,aperta:enter,wait:0.3,click:400:408,wait:0.2,digita:Jandiro,click:250:408,wait:0.2,"
                       "digita:oi tudo bem,wait:0.2,aperta:enter,wait:1,shot:enviado,chatlinha:oi tudo bem");
    EXPECT_EQ(run.exitCode, 0) << run.out << run.err;
    EXPECT_EQ(run.out.find("\"ok\":false"), std::string::npos) << run.out;
    // Head 02: the name in 10 bytes, then the text.
    EXPECT_TRUE(test::traceSent(runFolder("sussurro") / "rastro.json",
                                "02" + test::hexOf(test::padded("Jandiro", 10)) + test::hexOf("oi tudo bem")));
    const test::RunShot sent = test::runShot(runFolder("sussurro"), "enviado");
    ASSERT_EQ(sent.width, 640);
    // The sample set's three option buttons: blue, green and purple squares
    // at 295, 313 and 331 (lifted 12 units, over the experience bar).
    const auto near = [](int r, int g, int b, int R, int G, int B) {
        return std::abs(r - R) < 25 && std::abs(g - G) < 25 && std::abs(b - B) < 25;
    };
    const auto buttons = [&near](int r, int g, int b) {
        return near(r, g, b, 70, 110, 150) || near(r, g, b, 90, 130, 80) || near(r, g, b, 140, 100, 150);
    };
    EXPECT_LT(test::pixelsIn(sent, 290, 398, 355, 426, buttons), 20) << "the chat's option buttons stay down";
}

// Twenty lines in the floating box, a page back, then F4 grows the box to
// thirty rows: the log fits the grown box, so the box shows every line
// from the newest down, and six lines more and a page forward add to it.
// Before, the box kept the page back: the newest lines stayed hidden under
// a box drawn only from line 14 down, and no key or wheel brought them back.
// The same with fifteen server notices between the twenty lines: the box
// hides them (they go to the corner above), so it counts its twenty shown
// lines against its rows. Before, the log's thirty-five entries outnumbered
// the thirty rows and the box kept its page back.
TEST_F(ChatBarOnSampleSet, AChatBoxGrownPastItsLinesShowsTheNewestAgain) {
    for (const int notices : {0, 15}) {
        SCOPED_TRACE(std::to_string(notices) + " notices");
        const std::string name = "chat-crescida-" + std::to_string(notices);
        std::string script = "wait:1,";
        const auto line = [](const std::string& who, const std::string& text) {
            return test::srvStep(std::string(1, '\0') + test::padded(who, 10) + text + std::string(1, '\0')) + ",";
        };
        for (int n = 1; n <= 20; ++n) {
            script += line("Fulano", "linha " + std::to_string(n));
            if (n > notices) continue;
            script += test::srvStep(std::string("\x0D\x01", 2) + std::string(9, '\0') + "aviso " +
                                    std::to_string(n) + std::string(1, '\0')) + ",";
        }
        script += "wait:0.3,tecla:pgup,wait:0.2,tecla:f4,wait:0.3,shot:crescida,";
        for (int n = 21; n <= 26; ++n) script += line("Beltrano", "nova " + std::to_string(n));
        script += "wait:0.3,tecla:pgdn,wait:0.3,shot:seguida";
        const test::ProgramRun run = runOnSampleSet(name, "--size 1280x720 --duration 60 --demo-monsters 0", script);
        ASSERT_EQ(run.exitCode, 0) << run.out << run.err;
        EXPECT_EQ(run.out.find("\"ok\":false"), std::string::npos) << run.out;
        // The line text's pale blue-white over the box's dark ground.
        const auto text = [](int r, int g, int b) { return r > 170 && g > 180 && b > 200 && b >= r; };
        for (const char* shot : {"crescida", "seguida"}) {
            SCOPED_TRACE(shot);
            const test::RunShot s = test::runShot(runFolder(name), shot);
            ASSERT_EQ(s.width, 1280);
            // The rows of lines 1..6 of the twenty, above where line 14 ended.
            EXPECT_GT(test::pixelsIn(s, 450, 200, 600, 330, text), 200);
        }
        // Twenty-six lines: the first fills a row near the box's top.
        EXPECT_GT(test::pixelsIn(test::runShot(runFolder(name), "seguida"), 450, 80, 600, 200, text), 100);
    }
}

// The glyphs of a shot's frame (as "--despejo" wrote it) between two rows
// and two columns of the 640x480 window, each line as the program wrote it.
std::vector<std::string> glyphsIn(const std::string& frame, int x0, int y0, int x1, int y1) {
    std::vector<std::string> out;
    std::istringstream lines(frame);
    for (std::string line; std::getline(lines, line);) {
        int x = 0, y = 0, right = 0, bottom = 0;
        if (std::sscanf(line.c_str(), "quad font %d %d %d %d", &x, &y, &right, &bottom) != 4) continue;
        if (x >= x0 && right <= x1 && y >= y0 && bottom <= y1) out.push_back(line);
    }
    return out;
}

// Over the gothic bar the tallest box shows 27 of its 30 rows. A player
// reading the oldest of 28 or 30 lines (F4 to the tallest box, Page Up)
// keeps them in view when a new line comes: the box's rows stay as they
// were. Before, each new line was clamped against the 30 rows: with 28
// lines the box jumped back to the newest, with 30 it moved three lines.
TEST_F(ChatBarOnSampleSet, ANewLineLeavesTheGothicBoxOnTheOldestLines) {
    for (const int count : {28, 30}) {
        SCOPED_TRACE(std::to_string(count) + " lines");
        const std::string name = "chat-antigas-" + std::to_string(count);
        const auto line = [](const std::string& who, const std::string& text) {
            return test::srvStep(std::string(1, '\0') + test::padded(who, 10) + text + std::string(1, '\0')) + ",";
        };
        std::string script = "wait:1,espera:semticker:40,tecla:f4,wait:0.3,";
        for (int n = 1; n <= count; ++n) script += line("Fulano", "linha " + std::to_string(n));
        script += "wait:0.5,tecla:pgup,wait:0.3,shot:lendo," + line("Beltrano", "nova") + "wait:0.5,shot:chegou";
        const test::ProgramRun run = runOnSampleSet(
            name, "--interface gotica --size 640x480 --duration 60 --demo-monsters 0 --despejo", script);
        ASSERT_EQ(run.exitCode, 0) << run.out << run.err;
        EXPECT_EQ(run.out.find("\"ok\":false"), std::string::npos) << run.out;
        // The box's rows: from the top of the 27 rows down to its lowest.
        const auto rows = [&](const std::string& shot) {
            return glyphsIn(test::runShotText(runFolder(name), shot), 186, 40, 454, 408);
        };
        const std::vector<std::string> reading = rows("lendo"), after = rows("chegou");
        ASSERT_GT(reading.size(), 27u * 6u) << "the box full of lines";
        EXPECT_EQ(reading, after) << "the same rows after one new line";
    }
}

}  // namespace
}  // namespace ovira
