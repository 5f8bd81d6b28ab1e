// The seam census: the program's own wiring runs on the objects the program
// builds (headless, with a demo session), and every seam of every seam
// record is either installed or listed here with the tag of the issue that
// will install it. The list only shrinks: an issue that installs a seam
// takes its line off, and a seam record whose last member goes away goes
// with its list.
#include <gtest/gtest.h>

#include <cstddef>
#include <map>
#include <set>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "app/target_lock.h"
#include "app/input_devices.h"
#include "app/hunt_shell.h"
#include "app/loop_state.h"
#include "app/wiring.h"
#include "app/glow_hooks.h"
#include "app/graphics_hooks.h"
#include "app/launch_options.h"
#include "app/program_seams.h"
#include "app/frame.h"
#include "app/startup_timings.h"
#include "audio/audio.h"
#include "config/preferences.h"
#include "config/settings.h"
#include "data/content_catalog.h"
#include "data/data_roots.h"
#include "demo/demo_server.h"
#include "game/game.h"
#include "game/game_seams.h"
#include "game/scene_list_seams.h"
#include "gfx/graphics_caps.h"
#include "gfx/render/renderer.h"
#include "input/step_input.h"
#include "input/step_input_seams.h"
#include "net/session.h"
#include "support/test_keys.h"
#include "ui/ui.h"
#include "ui/ui_seams.h"
#include "ui/widgets/font.h"

namespace ovira::client {
namespace {

// The seams the program leaves empty, under the tag of the issue that
// installs each (the table of the project's seam notes).
struct Pending {
    const char* tag;
    std::vector<const char*> seams;
};

const std::vector<Pending> kPending = {
};

// Each seam record with its name and the list of its members beside it.
template <class Record>
struct SeamRecord;

template <class Record>
concept Listed = requires { SeamRecord<Record>::members; };

template <class Member, class Record>
Member memberType(Member Record::*);

// The bytes the list covers: every member once makes the record's size,
// so a member left off the list (or listed twice) shows at compile time.
template <class Record>
constexpr size_t listedBytes() {
    return std::apply([](const auto&... member) { return (sizeof(decltype(memberType(member.second))) + ... + 0); },
                      SeamRecord<Record>::members);
}

#define OVIRA_SEAM_RECORD(Record, recordName, list)                      \
    template <>                                                          \
    struct SeamRecord<Record> {                                          \
        static constexpr const char* name = recordName;                  \
        static constexpr const auto& members = list;                     \
    };                                                                   \
    static_assert(listedBytes<Record>() == sizeof(Record),               \
                  recordName ": a member is missing from its list of "   \
                             "members (or is listed twice)")
OVIRA_SEAM_RECORD(GameSeams, "GameSeams", kGameSeamMembers);
OVIRA_SEAM_RECORD(SceneListSeams, "SceneListSeams", kSceneListSeamMembers);
OVIRA_SEAM_RECORD(UiSeams, "UiSeams", kUiSeamMembers);
OVIRA_SEAM_RECORD(ProgramSeams, "ProgramSeams", kProgramSeamMembers);
OVIRA_SEAM_RECORD(GraphicsSeams, "GraphicsSeams", kGraphicsSeamMembers);
OVIRA_SEAM_RECORD(StepInputSeams, "StepInputSeams", kStepInputSeamMembers);
OVIRA_SEAM_RECORD(gfx::Renderer::EffectEngineHooks, "EffectEngineHooks", gfx::kEffectEngineHookMembers);
#undef OVIRA_SEAM_RECORD

// "Record::member" of every seam, and whether the program filled it; a
// nested record is walked with its own list.
using Census = std::map<std::string, bool>;

template <class Record>
void takeCensus(const Record& record, Census& census) {
    std::apply(
        [&](const auto&... member) {
            const auto one = [&](const auto& m) {
                const auto& value = record.*(m.second);
                using Value = std::remove_cvref_t<decltype(value)>;
                if constexpr (Listed<Value>) {
                    takeCensus(value, census);
                } else {
                    const std::string name = std::string(SeamRecord<Record>::name) + "::" + m.first;
                    EXPECT_TRUE(census.emplace(name, static_cast<bool>(value)).second) << name << " listed twice";
                }
            };
            (one(member), ...);
        },
        SeamRecord<Record>::members);
}

// The objects the program builds, headless with a demo session, and the
// program's own wiring run over them.
struct WiredProgram {
    LaunchOptions options;
    prefs::MemoryStore store;
    Settings settings;
    CipherKeys keys = test::makeKeyRing(11).client;
    ContentCatalog catalog;
    gfx::Assets roots{"", [](const std::string&) { return std::string(); }};
    gfx::RendererOptions rendererOptions;
    gfx::Renderer renderer;
    GraphicsCaps caps;
    ProgramSeams seams;  // main passes none
    GraphicsHooks graphics{settings, renderer, caps, options, roots, {}, seams.graphics};
    Font font;
    DemoServer demo{DemoConfig{}};
    Session session{"ovira", &keys, SessionConfig{}, nullptr, demo.factory()};
    Game game{session, roots, catalog};
    Audio audio;
    Ui ui{game, font};
    StepInput input{game, ui};
    LoopState loop;
    HuntState huntState;
    HuntShell hunt{game, session, ui, font, settings, store, false, loop, huntState, false};
    TargetLock targetLock{game, settings, store, false, hunt};
    StartupTimings startTimes;
    FrameDrawer frame{FrameEnv{renderer, rendererOptions, roots, font, caps, graphics, session, game, ui, settings,
                               options, targetLock, seams, loop, nullptr, startTimes},
                      0};
    InputDevices devices{InputDeviceEnv{game, session, ui, font, input, settings, targetLock, loop, options, nullptr, {}, {}, {}, {}}};

    WiredProgram() {
        options.headless = true;
        options.demo = true;
        demo.attach(session);
        // As the program does: the glow table's hooks go in when the
        // renderer starts, before the rest of the wiring.
        wireGlowTableHooks(seams.graphics, renderer);
        wireProgram(ShellWiring{options, settings, store, false, session, game, audio, ui, input, frame, loop, seams,
                                nullptr, ConnectServerAddress{}, &demo, nullptr, nullptr, &devices, &hunt});
    }

    Census census() const {
        Census out;
        takeCensus(game.seams, out);
        takeCensus(ui.seams, out);
        takeCensus(input.seams, out);
        takeCensus(seams, out);
        takeCensus(renderer.effectEngine, out);
        return out;
    }
};

TEST(SeamCensus, EveryEmptySeamIsListedWithTheIssueThatFillsIt) {
    WiredProgram program;
    const Census census = program.census();
    std::map<std::string, std::string> listed;
    for (const Pending& pending : kPending) {
        EXPECT_FALSE(pending.seams.empty()) << "[" << pending.tag << "] lists no seam: take its line off";
        for (const char* seam : pending.seams) {
            EXPECT_TRUE(listed.emplace(seam, pending.tag).second) << seam << " is listed twice";
        }
    }
    for (const auto& [seam, filled] : census) {
        const auto entry = listed.find(seam);
        if (entry == listed.end()) {
            EXPECT_TRUE(filled) << seam
                                << " is empty in the program: install its service in the wiring of src/app/, or "
                                   "list it here under the tag of the open issue that will";
        } else {
            EXPECT_FALSE(filled) << seam << " is installed now: take it off the list under [" << entry->second
                                 << "] here and in the seam notes";
        }
    }
    for (const auto& [seam, tag] : listed) {
        EXPECT_TRUE(census.count(seam)) << seam << " (listed under [" << tag
                                        << "]) is no seam of any record: take it off the list";
    }
}

// What the census reads is what the wiring leaves: a seam the wiring fills
// counts as filled, one it leaves counts as empty.
TEST(SeamCensus, ReadsWhatTheWiringLeaves) {
    WiredProgram program;
    Census census = program.census();
    EXPECT_TRUE(census.at("GameSeams::footsteps"));
    EXPECT_TRUE(census.at("StepInputSeams::touchRelease"));
    EXPECT_TRUE(census.at("SceneListSeams::weaponTrailColours"));
    program.game.seams.sceneLists.weaponTrailColours = nullptr;
    census = program.census();
    EXPECT_FALSE(census.at("SceneListSeams::weaponTrailColours"));
}

}  // namespace
}  // namespace ovira::client
