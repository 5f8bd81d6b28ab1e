// What the game and the interface keep about a world, across the world's
// reset: for each copy, a server frame shows in its reader, the world is
// left for the character list and entered again (the server's entry burst
// may bring frames with it), and the reader shows the new world's state,
// then the frame again shows in it as it did the first time.
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "game/picking.h"
#include "game/social/command_window.h"
#include "support/bytes.h"
#include "support/server_frames.h"
#include "support/ui_rig.h"

namespace ovira {
namespace {

using test::Bytes;
using test::c1Frame;
using test::c2Frame;
using test::UiRig;
using Frames = std::vector<std::vector<uint8_t>>;

constexpr uint8_t kHeroX = 100, kHeroY = 100;
constexpr uint16_t kPlayerId = 0x0301;
// The text a full mail box says, given to the text table.
constexpr int kMailboxFullText = 1073;
const std::string kMailboxFull = "Caixa de cartas cheia";

std::vector<uint8_t> partyList() {
    Bytes b = Bytes().u8(0x42).u8(0).u8(2);
    for (const char* name : {"Heroi", "Bruna"}) b.fixed(name, 10).u8(0).u8(0).u8(kHeroX).u8(kHeroY).zeros(2).u32(500).u32(1000);
    return c1Frame(b);
}

std::vector<uint8_t> guildMembers() {
    Bytes b = Bytes().u8(0x52).u8(1).u8(2).zeros(2).u32(0).u8(0).fixed("", 8).zeros(3);
    for (const char* name : {"Heroi", "Bruna"}) b.fixed(name, 10).u8(0).u8(0x80).u8(0);
    return c2Frame(b);
}

// A notice of type 2 is the guild's; one of type 0 goes over the world.
std::vector<uint8_t> guildNotice() { return c1Frame(Bytes().u8(0x0D).u8(2).zeros(9).raw("Reuniao hoje").u8(0)); }
std::vector<uint8_t> worldNotice() { return c1Frame(Bytes().u8(0x0D).u8(0).zeros(9).raw("Aviso").u8(0)); }

std::vector<uint8_t> castleStanding() {
    return c1Frame(Bytes().u8(0xB2).u8(0x00).u8(1).u8(0xFE).u16be(2031).u8(4).u8(5).u8(6).u8(7).zeros(12)
                       .fixed("Dono", 8).fixed("Mestre", 10).u32be(0x01020304));
}

std::vector<uint8_t> siegeWeapon() { return c1Frame(Bytes().u8(0xB7).u8(0x00).u8(1).u8(1).u16be(0x0142)); }

// The bag's list with the horse in equipment slot 8.
std::vector<uint8_t> horseWorn() { return c1Frame(Bytes().u8(0xF3).u8(0x10).u8(1).u8(8).u8(0xA4).u8(0).u8(200).u8(0x80).u8(0)); }

// The friend list with a mail box of one letter, and a letter listed.
std::vector<uint8_t> friendList() { return c1Frame(Bytes().u8(0xC0).u8(0).u8(0).u8(1).u8(0)); }
std::vector<uint8_t> letterListed(uint8_t n) {
    return c1Frame(Bytes().u8(0xC6).u8(0).u8(n).u8(0).fixed("Rem", 10).fixed("01/01", 10).u8(0).fixed("10:00", 8)
                       .zeros(11).fixed("Assunto", 32).u8(1));
}

std::vector<uint8_t> chatFrom(const std::string& name, const std::string& text) {
    return c1Frame(Bytes().u8(0x00).fixed(name, 10).raw(text).u8(0));
}
std::vector<uint8_t> player(const std::string& name) {
    return test::playerInViewFrame(kPlayerId, kHeroX + 1, kHeroY, name, std::vector<uint8_t>(13, 0xFF));
}

// Three guilds in the alliance, then the answer that one left it, which
// asks for the alliance list again half a second later.
std::vector<uint8_t> alliance() {
    Bytes b = Bytes().u8(0xE9).u8(3).u8(1).zeros(2);
    for (const char* name : {"Um", "Dois", "Tres"}) b.u8(5).zeros(32).fixed(name, 8);
    return c2Frame(b);
}
std::vector<uint8_t> allianceLeft() { return c1Frame(Bytes().u8(0xEB).u8(1).u8(1)); }

std::vector<uint8_t> partyInvitation() { return c1Frame(Bytes().u8(0x40).u16be(kPlayerId)); }

// The party column's member boxes: 50 x 19 at the right edge, one a member.
int memberBoxes(const gfx::DrawList& list) {
    int n = 0;
    for (const gfx::Quad& q : list.quads()) n += q.x0 == 587.0f && q.x1 - q.x0 == 50.0f && q.y1 - q.y0 == 19.0f ? 1 : 0;
    return n;
}

struct Copy {
    const char* name;  // the copy, and the reader that shows it
    Frames first;      // in the first world
    Frames leaving;    // in the pump that leaves it
    Frames entry;      // with the new world's entry
    Frames again;      // in the new world
    std::function<std::string(UiRig&)> reader;
    std::string shown;  // after the first world's frames
    std::string reset;  // after the new entry
    std::string after;  // after the frames in the new world
    std::function<void(UiRig&)> act = {};  // what the player does after the frames
};

const Copy kCopies[] = {
    {"party list: the HUD's member column", {partyList()}, {}, {}, {partyList()},
     [](UiRig& r) { return std::to_string(memberBoxes(r.list)); }, "2", "0", "2"},
    {"guild member list: the guild window's rows", {guildMembers()}, {}, {}, {guildMembers()},
     [](UiRig& r) { return std::to_string(r.game.guildState.members.size()); }, "2", "0", "2"},
    {"guild notices: the guild window's notice rows", {guildNotice()}, {}, {}, {guildNotice()},
     [](UiRig& r) { return std::to_string(r.game.guildNotices.lines.size()); }, "1", "0", "1"},
    {"notices over the world: the notice board", {worldNotice()}, {}, {}, {worldNotice()},
     [](UiRig& r) {
         int shown = 0;
         for (const client::NoticeSlot& slot : r.game.noticeBoard.slots) shown += slot.text.empty() ? 0 : 1;
         return std::to_string(shown);
     },
     "1", "0", "1"},
    {"castle standing: the siege guard window", {castleStanding()}, {}, {castleStanding()}, {},
     [](UiRig& r) { return std::string(r.ui.windows.siegeGuard ? "open" : "closed"); }, "open", "open", "open"},
    {"siege weapon: its window", {siegeWeapon()}, {}, {siegeWeapon()}, {},
     [](UiRig& r) { return std::to_string(r.ui.catapultRecord.mode); }, "1", "1", "1"},
    {"the horse's record: its request", {horseWorn()}, {}, {horseWorn()}, {},
     [](UiRig& r) {
         return std::to_string(r.receivedCount(0xA9, 1));
     },
     "1", "2", "2"},
    {"mail box size: the full box's line", {friendList(), letterListed(1)}, {}, {}, {letterListed(2)},
     [](UiRig& r) {
         int n = 0;
         for (const client::ChatEntry& e : r.game.chatLog.entries) n += e.text == kMailboxFull ? 1 : 0;
         return std::to_string(n);
     },
     "1", "1", "1"},
    {"speech bubbles: a player's words", {player("Ana"), chatFrom("Ana", "Oi")}, {}, {player("Bia")},
     {chatFrom("Bia", "Ola")},
     [](UiRig& r) {
         for (const client::BubbleSlot& s : r.game.bubbles) {
             if (s.actorId == kPlayerId && s.visible()) return s.lowerText;
         }
         return std::string();
     },
     "Oi", "", "Ola"},
    {"picked player: the command window's target", {player("Ana")}, {}, {player("Bia")}, {},
     [](UiRig& r) {
         const client::CommandContext c = r.game.commandContext(0);
         return c.hasTarget ? c.target.name : std::string();
     },
     "Ana", "", "Bia",
     [](UiRig& r) { r.game.click(client::PickTarget{client::kPickActor, 0, 0, kPlayerId}, true, false); }},
    {"alliance list asked again: its request", {alliance(), allianceLeft()}, {}, {}, {alliance(), allianceLeft()},
     [](UiRig& r) { return std::to_string(r.receivedCount(0xE9, -1)); }, "0", "0", "0"},
    {"skill tree: its window", {}, {}, {}, {},
     [](UiRig& r) { return std::string(r.ui.masterTree ? "open" : "closed"); }, "open", "closed", "open",
     [](UiRig& r) {
         if (!r.ui.masterTree) r.ui.keyPress(client::UiKey::A);
     }},
    {"boxes queued as the world ends: the box shown", {}, {partyInvitation()}, {}, {partyInvitation()},
     [](UiRig& r) { return std::to_string(r.ui.modalBoxes.currentId); }, "0", "0", "119"},
};

// By both ways the session resets the world model: the server lets the
// hero return to the character list (F1 02), or a game server greets the
// client anew (a move to another server).
TEST(WorldReset, EveryCopyFollowsTheWorldItCameFrom) {
    for (const test::WorldReset way : test::kWorldResets)
    for (const Copy& c : kCopies) {
        SCOPED_TRACE(std::string(c.name) + ", " + test::worldResetName(way));
        UiRig rig;
        ASSERT_TRUE(rig.enterFlatWorld(kHeroX, kHeroY));
        rig.game.texts.resize(kMailboxFullText + 1);
        rig.game.texts[kMailboxFullText] = kMailboxFull;
        const auto settle = [&rig](int steps) {
            rig.steps(steps);
            rig.frame();
            rig.frame();
        };
        // Each frame in a pump of its own: what a frame names (a player in
        // view) is there for the next.
        const auto send = [&](const Frames& frames) {
            for (const std::vector<uint8_t>& f : frames) {
                rig.serverSends(f);
                settle(2);
            }
        };

        send(c.first);
        if (c.act) c.act(rig);
        settle(1);
        EXPECT_EQ(c.reader(rig), c.shown) << "in the first world";

        // The world left and the character picked again; the frames of the
        // leaving pump come just before the server's answer or the new
        // connection.
        for (const std::vector<uint8_t>& f : c.leaving) rig.serverSends(f);
        Frames entry{test::joinedFrame(0, kHeroX, kHeroY)};
        entry.insert(entry.end(), c.entry.begin(), c.entry.end());
        ASSERT_TRUE(way == test::WorldReset::NewHello ? rig.reconnectWorld(entry) : rig.reenterWorld(entry));
        // Longer than the half second a scheduled request waits.
        settle(20);
        EXPECT_EQ(c.reader(rig), c.reset) << "after the new entry";

        send(c.again);
        if (c.act) c.act(rig);
        settle(1);
        EXPECT_EQ(c.reader(rig), c.after) << "in the new world";
    }
}

}  // namespace
}  // namespace ovira
