// A server that crowds the hero's view and never clears it: hand-made frames
// put 750 monsters and 750 ground items around the demo's hero and flood the
// ticker bands with notices that never expire. The run goes on, and the run
// log shows the lists in view held at their bound.
#include <gtest/gtest.h>

#include <filesystem>
#include <regex>
#include <sstream>
#include <string>

#include "sample_set.h"
#include "net/world_state.h"

namespace ovira {
namespace {

namespace fs = std::filesystem;

class CrowdDemo : public test::SampleSetSuite {};

std::string u16be(int v) { return std::string{static_cast<char>(v >> 8), static_cast<char>(v & 0xFF)}; }

TEST_F(CrowdDemo, ACrowdedViewIsHeldAtItsBound) {
    std::string script = "wait:0.5";
    // Three frames of 250 monsters of the demo's class (3), on the tiles
    // around the hero (130, 134).
    for (int frame = 0; frame < 3; ++frame) {
        std::string body = std::string("\x13", 1) + static_cast<char>(250);
        for (int i = 0; i < 250; ++i) {
            const int n = frame * 250 + i;
            const char x = static_cast<char>(115 + n % 30), y = static_cast<char>(120 + n / 30);
            body += u16be(0x0300 + n) + std::string("\x00\x03", 2) + std::string(4, '\0') + x + y + x + y + '\x20';
        }
        script += "," + test::srvWideStep(body);
    }
    // Three frames of 250 ground items (a plain item of index 16).
    for (int frame = 0; frame < 3; ++frame) {
        std::string body = std::string("\x20", 1) + static_cast<char>(250);
        for (int i = 0; i < 250; ++i) {
            const int n = frame * 250 + i;
            const char x = static_cast<char>(115 + n % 30), y = static_cast<char>(110 + n / 30);
            body += u16be(0x1000 + n) + x + y + std::string("\x10\x00\x00\x00\x00", 5);
        }
        script += "," + test::srvWideStep(body);
    }
    // Notices of type 11 (the upper band, never expiring), thirty each.
    for (int i = 0; i < 20; ++i) {
        const std::string notice = std::string("\x0D\x0B\x1E\x00\x01\x00\xFF\xFF\xFF\xFF\x19", 11) + "aviso sem fim " +
                                   std::to_string(i);
        script += "," + test::srvStep(notice);
    }
    script += ",wait:0.5,shot:multidao";

    const std::string log = (root->path() / "multidao.jsonl").string();
    const test::ProgramRun run = test::runSampleDemo(root->path(), "multidao", script, "--log '" + log + "'");
    ASSERT_EQ(run.exitCode, 0) << run.out << run.err;
    EXPECT_EQ(test::runShot(test::sampleDemoShots("multidao"), "multidao").width, 640) << run.out;

    // The last record of the run log: what was in view at the end.
    std::istringstream lines(test::readFile(log));
    std::string line, last;
    while (std::getline(lines, line))
        if (!line.empty()) last = line;
    std::smatch m;
    ASSERT_TRUE(std::regex_search(last, m, std::regex("\"objs\":(\\d+),\"ground\":(\\d+)"))) << last;
    EXPECT_EQ(std::stoul(m[1].str()), WorldState::kObjectsInViewKept) << last;
    EXPECT_EQ(std::stoul(m[2].str()), WorldState::kGroundItemsKept) << last;
}

}  // namespace
}  // namespace ovira
