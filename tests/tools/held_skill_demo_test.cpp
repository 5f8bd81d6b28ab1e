// The skill button held with the mouse, played on the sample set: the held
// skill goes where the pointer is now, so moving the pointer from one
// monster to another while the button stays down turns the skill's
// requests (the protocol trace shows them) from the first to the second.
// The automatic attack's repetition of a skill on a monster ends when a gate
// takes the hero elsewhere, and with the hero's death.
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
    const test::ProgramRun run = runScript("habilidade_segura", script, shots, "--demo-monsters 1 --montar-sempre");
    ASSERT_EQ(run.exitCode, 0) << run.out << run.err;
    EXPECT_NE(run.out.find("(actor 500 class 2 at 128,131: "), std::string::npos) << run.out;
    const std::vector<int> targets = skillTargets(test::readFile(shots / "rastro.json"));
    const auto first = std::find(targets.begin(), targets.end(), 500);
    ASSERT_NE(first, targets.end()) << "no request named the slug";
    EXPECT_GE(std::count(targets.begin(), first, 100), 2) << "the press and the hold on the beetle";
    EXPECT_EQ(std::count(first, targets.end(), 100), 0) << "the beetle again after the pointer left it";
}

// The demo's beetle (id 100) stands beside the hero. The first skill cast
// at it with the automatic attack on (the key configuration F3 30, option
// bit 1) locks the repetition on it, which casts again as each cast's pose
// ends (skill requests C1 06 19 13 0064). A gate takes the hero 70 tiles
// away on the same map ("/xmap 0 60 60"), and the demo shows the beetle
// again in the warp's own pump: no skill goes out at it any more, and the
// hero stays where the gate put him.
TEST_F(HeldSkillOnSampleSet, TheRepeatedSkillEndsAtAGate) {
    const std::string script = "wait:1,srv:C100F330FFFFFFFFFFFFFFFFFFFF0100010224,wait:0.3,skill:0,wait:3,shot:antes,"
                               "warp:0:60:60,wait:3,shot:depois";
    fs::path shots;
    const test::ProgramRun run = runScript("repeticao-portal", script, shots, "--demo-monsters 1 --despejo");
    ASSERT_EQ(run.exitCode, 0) << run.out << run.err;
    const std::string traced = test::readFile(shots / "rastro.json");
    const size_t gate = traced.find(test::traceHex("/xmap 0 60 60"));
    ASSERT_NE(gate, std::string::npos) << run.out;
    const std::string skillAtBeetle = "\"E c10619130064";
    EXPECT_GE(test::countOf(traced.substr(0, gate), skillAtBeetle), 3u) << "the repetition before the gate";
    EXPECT_EQ(test::countOf(traced.substr(gate), skillAtBeetle), 0u) << "the repetition after the gate";
    const std::pair<int, int> after = test::heroPlaceInShot(shots, "depois");
    EXPECT_EQ(after.first / 100, 60) << "the hero where the gate put him";
    EXPECT_EQ(after.second / 100, 60);
}

// The same lock on the beetle, and the beetle kills the hero (17: EU the
// hero, AL the beetle). The server revives him (F3 04) on 130, 134 of the
// same map, in one batch with the beetle in view two tiles off: the dead
// hero's lock is gone, and no skill goes out at the beetle after the revive
// (a frame the demo leaves unanswered, C1 04 EE 4D, marks it in the trace).
TEST_F(HeldSkillOnSampleSet, TheRepeatedSkillEndsWithTheHerosDeath) {
    const std::string script =
        "wait:1,srv:C100F330FFFFFFFFFFFFFFFFFFFF0100010224,wait:0.3,skill:0,wait:2,srv:C10817EU00AL,wait:2,"
        "shot:morto,pkt:C104EE4D,"
        "srv:C119F304828600016400640064000000000000000000000000+C200151301AL00030000000084868486500000,"
        "wait:3,shot:depois";
    fs::path shots;
    const test::ProgramRun run = runScript("repeticao-morte", script, shots, "--demo-monsters 1 --despejo");
    ASSERT_EQ(run.exitCode, 0) << run.out << run.err;
    EXPECT_EQ(test::failedSteps(run.out), "") << run.out;
    const std::string traced = test::readFile(shots / "rastro.json");
    const size_t revive = traced.find("\"P c104ee4d");
    ASSERT_NE(revive, std::string::npos) << run.out;
    const std::string skillAtBeetle = "\"E c10619130064";
    EXPECT_GE(test::countOf(traced.substr(0, revive), skillAtBeetle), 1u) << "the lock before the death";
    EXPECT_EQ(test::countOf(traced.substr(revive), skillAtBeetle), 0u) << "a skill after the revive";
}

}  // namespace
}  // namespace ovira
