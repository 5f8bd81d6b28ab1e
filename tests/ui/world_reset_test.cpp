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
#include "net/server_frames.h"
#include "support/bytes.h"
#include "support/server_frames.h"
#include "support/ui_rig.h"
#include "ui/command_rules.h"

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
std::vector<uint8_t> player(const std::string& name, uint8_t east = 1) {
    return test::playerInViewFrame(kPlayerId, kHeroX + east, kHeroY, name, std::vector<uint8_t>(13, 0xFF));
}

// Three guilds in the alliance, then the answer that one left it, which
// asks for the alliance list again half a second later.
std::vector<uint8_t> alliance() {
    Bytes b = Bytes().u8(0xE9).u8(3).u8(1).zeros(2);
    for (const char* name : {"Um", "Dois", "Tres"}) b.u8(5).zeros(32).fixed(name, 8);
    return c2Frame(b);
}
std::vector<uint8_t> allianceLeft() { return c1Frame(Bytes().u8(0xEB).u8(1).u8(1)); }

// Where the hero walks, "x,y"; empty when it walks nowhere.
std::string walkGoal(UiRig& r) {
    const client::HeroTask& task = r.game.mapLife.task;
    return task.kind == client::kTaskWalk ? std::to_string(task.tileX) + "," + std::to_string(task.tileY) : "";
}
// A click on the ground a few tiles east of the hero.
void clickGround(UiRig& r) { r.game.click(client::PickTarget{client::kPickTile, kHeroX + 5, kHeroY, 0}, false, false); }

// The hero's skill list: two skills, in slots 0 and 1.
std::vector<uint8_t> skills(uint8_t first, uint8_t second) {
    return c1Frame(Bytes().u8(0xF3).u8(0x11).u8(2).u8(0).u8(0).u8(first).u8(0x08).u8(1).u8(second).u8(0x08));
}

// The hero's master data, granted by the server: a tree open with points,
// whose first cell holds node 7; the skill tree opened on it. A press on the
// node chooses it; "Aprender" asks the server to learn the node shown.
void masterTreeOpen(UiRig& r) {
    r.session.world.capabilityFlags |= static_cast<uint32_t>(Capability::MasterLevel);
    proto::MasterLevel level;
    level.points = 3;
    level.levelLimit = 200;
    level.flags = 1;
    proto::MasterNode node;
    node.number = 7;
    node.tree = 1;
    node.maxLevel = 20;
    node.effectByte2 = 3;
    r.serverSends(proto::writeMasterLevel(level));
    r.serverSends(proto::writeMasterTree(0, {node}));
    r.steps(2);
    if (!r.ui.worldLife.masterTree) r.ui.keyPress(client::UiKey::A);
    r.frame();
}
void pressFirstNode(UiRig& r) { r.click(42 + 10, 70 + 10); }
void pressLearn(UiRig& r) { r.click(428 + 40, 388 + 10); }

// A monster of class 12 beside the hero.
constexpr uint16_t kMonsterId = 0x0402;
std::vector<uint8_t> monster() {
    return c1Frame(Bytes().u8(0x13).u8(1).u16be(0x8000 | kMonsterId).u8(0).u8(12).u32(0).u8(kHeroX + 2).u8(kHeroY)
                       .u8(kHeroX + 2).u8(kHeroY).u8(0x20));
}
// The automatic attack on, skill 9 chosen and cast at the monster with a
// click of the right button: its repetition locks on the monster.
void castAtMonster(UiRig& r) {
    r.blankSkills();
    r.serverSends(skills(9, 10));
    r.steps(2);
    r.game.autoAttack = true;
    r.game.skillTable.skills[9].Range = 6;
    r.game.setCurrentSkill(0);
    if (client::Actor* hero = r.game.heroActor()) hero->action = 1;
    const client::PickTarget at{client::kPickActor, kHeroX + 2, kHeroY, kMonsterId};
    r.game.rightButton(true, at, 0);
    r.game.rightButton(false, at, 0);
    r.steps(2);
}
std::string lockedOn(UiRig& r) { return std::to_string(r.game.mapLife.lockedTarget); }

// The castle's tax on the NPC shops (kind 2) or on the chaos machine and
// the pet trainer (kind 1), in percent.
std::vector<uint8_t> castleTax(uint8_t kind, uint8_t percent) {
    return c1Frame(Bytes().u8(0xB2).u8(0x1A).u8(kind).u8(percent));
}

// The bag's list with item 20 in one slot (a bag slot, or one of the own
// shop's from 76 on); the server's refusal of the price sent for a slot.
std::vector<uint8_t> itemAt(uint8_t slot) {
    return c1Frame(Bytes().u8(0xF3).u8(0x10).u8(1).u8(slot).u8(20).u8(0).u8(40).u8(0).u8(0));
}
std::vector<uint8_t> priceRefused(uint8_t slot) { return c1Frame(Bytes().u8(0x3F).u8(0x01).u8(0).u8(slot)); }
constexpr uint8_t kBagSlot = 20, kShopSlot = 77;
const std::string kHighestPrice = "4294967295";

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
    std::function<void(UiRig&)> actAgain = {};  // in the new world, where it differs
};

const Copy kCopies[] = {
    {"party list: the HUD's member column", {partyList()}, {}, {}, {partyList()},
     [](UiRig& r) { return std::to_string(memberBoxes(r.list)); }, "2", "0", "2"},
    {"guild member list: the guild window's rows", {guildMembers()}, {}, {}, {guildMembers()},
     [](UiRig& r) { return std::to_string(r.game.worldLife.guild.members.size()); }, "2", "0", "2"},
    {"guild notices: the guild window's notice rows", {guildNotice()}, {}, {}, {guildNotice()},
     [](UiRig& r) { return std::to_string(r.game.worldLife.guildNotices.lines.size()); }, "1", "0", "1"},
    {"notices over the world: the notice board", {worldNotice()}, {}, {}, {worldNotice()},
     [](UiRig& r) {
         int shown = 0;
         for (const client::NoticeSlot& slot : r.game.worldLife.noticeBoard.slots) shown += slot.text.empty() ? 0 : 1;
         return std::to_string(shown);
     },
     "1", "0", "1"},
    {"castle standing: the siege guard window", {castleStanding()}, {}, {castleStanding()}, {},
     [](UiRig& r) { return std::string(r.ui.worldLife.windows.siegeGuard ? "open" : "closed"); }, "open", "open", "open"},
    {"siege weapon: its window", {siegeWeapon()}, {}, {siegeWeapon()}, {},
     [](UiRig& r) { return std::to_string(r.ui.mapLife.catapultRecord.mode); }, "1", "1", "1"},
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
         for (const client::BubbleSlot& s : r.game.mapLife.bubbles) {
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
     [](UiRig& r) { return std::string(r.ui.worldLife.masterTree ? "open" : "closed"); }, "open", "closed", "open",
     [](UiRig& r) {
         if (!r.ui.worldLife.masterTree) r.ui.keyPress(client::UiKey::A);
     }},
    // The old world's price of a bag item waits for its answer under the
    // bag slot; the new world's refusal of that slot is not about the price
    // the new world gave the shop slot the item went to there.
    {"a bag item's price awaiting its answer: the own shop's price", {itemAt(kBagSlot)}, {}, {}, {itemAt(kShopSlot)},
     [](UiRig& r) { return std::to_string(r.session.world.ownPrices.count(kShopSlot)); }, "1", "0", "1",
     [](UiRig& r) {
         r.game.shopEditMode();
         if (r.game.shopPickItem(kBagSlot, kShopSlot)) r.game.shopSetPrice(kHighestPrice);
     },
     [](UiRig& r) {
         r.game.shopEditMode();
         if (r.game.shopEditPrice(kShopSlot)) r.game.shopSetPrice(kHighestPrice);
         r.serverSends(priceRefused(kBagSlot));
         r.steps(2);
     }},
    // The hero follows a party member (the command window's follow); in
    // the next world a click on the ground walks there, even where the
    // player with that id is in view again.
    {"the player followed: the hero's walk after a click", {partyList(), player("Bruna", 2)}, {}, {},
     {player("Bruna", 2)}, walkGoal, "102,100", "", "105,100",
     [](UiRig& r) {
         const client::CommandTextLookup lookup = [](int, const std::string& fallback) { return fallback; };
         r.game.applyCommandEffects(
             client::buildCommandEffects(client::kCommandFollow, r.game.commandContext(0, kPlayerId), lookup));
         clickGround(r);
     },
     clickGround},
    // The skill chosen is a slot of the old hero's list: the next world's
    // hero (another character, with other skills) starts at its first, as
    // an entry does.
    {"the skill chosen: the skill a right press casts", {skills(5, 6)}, {}, {}, {skills(7, 8)},
     [](UiRig& r) { return std::to_string(r.game.skillAt(r.game.worldLife.selectedSkillSlot)); }, "6", "0", "7",
     [](UiRig& r) { r.game.setCurrentSkill(1); }, [](UiRig&) {}},
    // The node chosen in the old hero's tree: the next hero's tree (here
    // with a node of that number) opens with none chosen, and "Aprender"
    // learns nothing the player did not choose there.
    {"the skill tree's node chosen: the learn requests", {}, {}, {}, {},
     [](UiRig& r) { return std::to_string(r.receivedCount(0xF9, 0x3A)); }, "1", "1", "1",
     [](UiRig& r) {
         masterTreeOpen(r);
         pressFirstNode(r);
         pressLearn(r);
     },
     [](UiRig& r) {
         masterTreeOpen(r);
         pressLearn(r);
     }},
    // The castle's taxes were the old server's: until the next one says
    // its own, its shops show none.
    {"the castle's taxes: the shop's and the chaos machine's", {castleTax(2, 3), castleTax(1, 5)}, {}, {}, {},
     [](UiRig& r) { return std::to_string(r.game.worldLife.shopTaxPercent) + "/" + std::to_string(r.game.worldLife.chaosTaxPercent); },
     "3/5", "0/0", "0/0"},
    // The automatic attack's repetition locked on a monster of the old
    // world: in the next one, where a monster with that id is in view with
    // the entry, the hero casts at nothing the player did not aim at.
    {"the monster the skill repeats on: the lock", {monster()}, {}, {monster()}, {},
     lockedOn, std::to_string(kMonsterId), "-1", "-1", castAtMonster, [](UiRig&) {}},
    {"boxes queued as the world ends: the box shown", {}, {partyInvitation()}, {}, {partyInvitation()},
     [](UiRig& r) { return std::to_string(r.ui.worldLife.modalBoxes.currentId); }, "0", "0", "119"},
    // What the player opened with a key in the old world: the next one
    // starts without it, as a first entry does.
    {"the minimap: its corner", {}, {}, {}, {},
     [](UiRig& r) { return std::string(r.ui.worldLife.minimapShown ? "shown" : "hidden"); }, "shown", "hidden",
     "shown",
     [](UiRig& r) {
         if (!r.ui.worldLife.minimapShown) r.ui.keyPress(client::UiKey::Tab);
     }},
    {"the help box: its page", {}, {}, {}, {},
     [](UiRig& r) { return std::string(r.ui.worldLife.helpPage != 0 ? "open" : "closed"); }, "open", "closed",
     "open",
     [](UiRig& r) {
         if (r.ui.worldLife.helpPage == 0) r.ui.keyPress(client::UiKey::F1);
     }},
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
        if (const auto& act = c.actAgain ? c.actAgain : c.act; act) act(rig);
        settle(1);
        EXPECT_EQ(c.reader(rig), c.after) << "in the new world";
    }
}

}  // namespace
}  // namespace ovira
