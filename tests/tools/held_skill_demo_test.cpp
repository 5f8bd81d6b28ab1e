// The skill button held with the mouse, played on the sample set: the held
// skill goes where the pointer is now, so moving the pointer from one
// monster to another while the button stays down turns the skill's
// requests (the protocol trace shows them) from the first to the second.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <regex>
#include <string>
#include <vector>

#include "sample_set.h"
#include "support/program_run.h"

namespace ovira {
namespace {

namespace fs = std::filesystem;

class HeldSkillOnSampleSet : public test::SampleSetSuite {};

// The targets of the skill requests (C1 06 19, skill, target id) the client
// sent, in order.
std::vector<int> skillTargets(const std::string& trace) {
    std::vector<int> targets;
    const std::regex request("\"E c10619[0-9a-f]{2}([0-9a-f]{4})");
    for (std::sregex_iterator it(trace.begin(), trace.end(), request), end; it != end; ++it) {
        targets.push_back(std::stoi((*it)[1].str(), nullptr, 16));
    }
    return targets;
}

// The demo's beetle (id 100) stands two tiles from the hero; a slug (class
// 2, id 500) comes into view three tiles off. The pointer rests on the
// beetle, the right button goes down and stays down, and the pointer moves
// onto the slug: the requests name the beetle first, then the slug, and
// never the beetle again while the button is held on the slug.
TEST_F(HeldSkillOnSampleSet, TheHeldSkillFollowsThePointerFromOneMonsterToAnother) {
    const std::string slug = test::srvStep(std::string("\x13\x01\x81\xF4\x00\x02\x00\x00\x00\x00\x80\x83\x80\x83\x50", 15) +
                                           std::string(3, '\0'));
    const std::string script = "wait:1," + slug + ",wait:0.5,skill:0,hover:3,wait:0.3,segura:3,wait:1,hover:2,wait:1,"
                               "solta:3,wait:0.5";
    fs::path shots;
    const test::ProgramRun run = runScript("habilidade_segura", script, shots, "--demo-monsters 1 --draw-always");
    ASSERT_EQ(run.exitCode, 0) << run.out << run.err;
    EXPECT_NE(run.out.find("(actor 500 class 2 at 128,131: "), std::string::npos) << run.out;
    const std::vector<int> targets = skillTargets(test::readFile(shots / "rastro.json"));
    const auto first = std::find(targets.begin(), targets.end(), 500);
    ASSERT_NE(first, targets.end()) << "no request named the slug";
    EXPECT_GE(std::count(targets.begin(), first, 100), 2) << "the press and the hold on the beetle";
    EXPECT_EQ(std::count(first, targets.end(), 100), 0) << "the beetle again after the pointer left it";
}

}  // namespace
}  // namespace ovira
