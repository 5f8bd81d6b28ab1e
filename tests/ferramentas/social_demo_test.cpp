// Social boxes played on the demo's sample content headless, with
// hand-made server frames for the other players' lines, shops and
// challenges: a right press on a chat name after a pause whispers to the
// row under the pointer.
#include <gtest/gtest.h>

#include <cctype>
#include <filesystem>
#include <string>

#include "demo_amostra.h"

namespace ovira {
namespace {

namespace fs = std::filesystem;

using test::hexOf;
using test::padded;
using test::srvStep;

class SocialBoxesOnSampleSet : public test::SampleSetSuite {
protected:
    // One run at 640 x 480 in the classic look.
    static test::ProgramRun run(const std::string& name, const std::string& script, const std::string& extra = "") {
        return runOnSampleSet(name, "--interface classica --size 640x480 --duration 60 " + extra, script);
    }
    static std::string traceOf(const std::string& name) { return test::readFile(runFolder(name) / "rastro.json"); }
};

// Another player's chat line (head 00: the speaker's name in ten bytes,
// then the text).
std::string chatLine(const std::string& speaker, const std::string& text) {
    return srvStep(std::string(1, '\0') + padded(speaker, 10) + text);
}

// Bytes in the lower-case hex the protocol trace writes.
std::string traceHex(const std::string& bytes) {
    std::string hex = hexOf(bytes);
    for (char& c : hex) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return hex;
}


// The floating chat box (F4 twice) gets two lines, then a silence period,
// then two more: the pause leaves an empty row between Ana's line and Zed's,
// so Ana's name stands one row higher than her place counted from the
// newest (every frame is drawn, so the pointer's hover over the name is
// seen). A right press on her name fills the whisper field with her name,
// and the line typed goes to her (head 02: the name in ten bytes, then the
// text), not to Olavo, whose line that count would reach.
TEST_F(SocialBoxesOnSampleSet, ARightPressAfterAPauseWhispersToTheNameUnderThePointer) {
    const std::string script = "wait:1,tecla:f4,tecla:f4,wait:0.3," + chatLine("Olavo", "antes") + "," +
                               chatLine("Ana", "oi") + ",wait:7," + chatLine("Zed", "ola") + "," +
                               chatLine("Bia", "tudo bem") + ",aperta:enter,wait:0.3,shot:pausa,mouse:4:32"
                               ",wait:0.3,botao:3,wait:0.3,shot:nome,digita:ei,aperta:enter,wait:0.5";
    const test::ProgramRun result = run("sussurro-pausa", script, "--draw-always");
    ASSERT_EQ(result.exitCode, 0) << result.out << result.err;
    const std::string traced = traceOf("sussurro-pausa");
    EXPECT_NE(traced.find("c14902" + traceHex(padded("Ana", 10) + "ei")), std::string::npos)
        << "the whisper should go to the name under the pointer; the trace:\n" << traced;
    EXPECT_EQ(traced.find("c14902" + traceHex(padded("Olavo", 10))), std::string::npos)
        << "not to the line counted from the newest";
}

}  // namespace
}  // namespace ovira
