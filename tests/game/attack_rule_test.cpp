// Whether the hero may attack a target, on plain facts: every step of the
// rule in its order (an item on the pointer, the arena maps, monsters and
// the war's colours, other kinds, the siege sides and flags, the guild's
// third byte, the own-guild outlaw in a war, the duel before the war, the
// war opponent, outlaws and forced attacks).
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "game/game_rules.h"
#include "game/skill_use.h"

namespace ovira {
namespace {

using client::HeroFacts;
using client::TargetFacts;

constexpr uint32_t kShielded = 0x4000;
constexpr uint32_t kAttacker = 0x80000;
constexpr uint32_t kDefender = 0x40000;

struct Facts {
    TargetFacts target;
    HeroFacts hero;
};

// A plain player target (id 40, "Rival", no guild, PK level 0) before a
// hero on map 0 with nothing running.
Facts plain() {
    Facts f;
    f.target.kind = 0;
    f.target.id = 40;
    f.target.name = "Rival";
    return f;
}

Facts with(const std::function<void(Facts&)>& set) {
    Facts f = plain();
    set(f);
    return f;
}

// A guild war in which the target belongs to the hero's own guild, is an
// outlaw and is marked as a war opponent.
void ownGuildOutlawInWar(Facts& f) {
    f.hero.warActive = true;
    f.hero.warColours = true;
    f.hero.heroGuild = "Lobos";
    f.hero.targetGuild = "Lobos";
    f.target.pkLevel = 6;
    f.target.guild.guildIndex = 3;
    f.target.guild.relation = 2;
}

void duelWithRival(Facts& f) {
    f.hero.duelActive = true;
    f.hero.duelId = 40;
    f.hero.duelName = "Rival";
}

TEST(AttackRule, EveryStepInItsOrder) {
    struct Case {
        const char* what;
        Facts facts;
        bool allowed;
    };
    const std::vector<Case> cases = {
        // An item on the pointer forbids everything, even on the arena maps.
        {"item on the pointer, monster", with([](Facts& f) { f.hero.blocked = true; f.target.kind = 1; }), false},
        {"item on the pointer, map 20", with([](Facts& f) { f.hero.blocked = true; f.hero.map = 20; }), false},

        // Maps 18..23: any kind that is not the hero.
        {"NPC on map 17", with([](Facts& f) { f.target.kind = 2; f.hero.map = 17; }), false},
        {"NPC on map 18", with([](Facts& f) { f.target.kind = 2; f.hero.map = 18; }), true},
        {"NPC on map 23", with([](Facts& f) { f.target.kind = 2; f.hero.map = 23; }), true},
        {"NPC on map 24", with([](Facts& f) { f.target.kind = 2; f.hero.map = 24; }), false},
        {"the hero on map 20", with([](Facts& f) { f.target.isHero = true; f.target.pkLevel = 6; f.hero.map = 20; }),
         false},
        {"a player on map 20", with([](Facts& f) { f.hero.map = 20; }), true},

        // Monsters, unless a war runs without its colours.
        {"monster", with([](Facts& f) { f.target.kind = 1; }), true},
        {"monster in a war without colours",
         with([](Facts& f) { f.target.kind = 1; f.hero.warActive = true; }), false},
        {"monster in a war with colours",
         with([](Facts& f) { f.target.kind = 1; f.hero.warActive = true; f.hero.warColours = true; }), true},
        {"monster, colours without a war", with([](Facts& f) { f.target.kind = 1; f.hero.warColours = true; }), true},

        // NPCs and other kinds, even forced.
        {"NPC forced", with([](Facts& f) { f.target.kind = 2; f.hero.forced = true; }), false},
        {"kind 3, outlaw", with([](Facts& f) { f.target.kind = 3; f.target.pkLevel = 6; }), false},
        {"kind -1, forced", with([](Facts& f) { f.target.kind = -1; f.hero.forced = true; }), false},

        // The siege: opposite sides, 6/7 against 8/9 either way round.
        {"siege 6 against 8", with([](Facts& f) { f.hero.siege = true; f.hero.relation = 6; f.target.relation = 8; }),
         true},
        {"siege 7 against 9", with([](Facts& f) { f.hero.siege = true; f.hero.relation = 7; f.target.relation = 9; }),
         true},
        {"siege 9 against 6", with([](Facts& f) { f.hero.siege = true; f.hero.relation = 9; f.target.relation = 6; }),
         true},
        {"siege 8 against 7", with([](Facts& f) { f.hero.siege = true; f.hero.relation = 8; f.target.relation = 7; }),
         true},
        {"siege same side 6 and 7",
         with([](Facts& f) { f.hero.siege = true; f.hero.relation = 6; f.target.relation = 7; }), false},
        {"siege same side 8 and 9",
         with([](Facts& f) { f.hero.siege = true; f.hero.relation = 8; f.target.relation = 9; }), false},
        {"siege 5 against 8", with([](Facts& f) { f.hero.siege = true; f.hero.relation = 5; f.target.relation = 8; }),
         false},
        {"siege 6 against 10",
         with([](Facts& f) { f.hero.siege = true; f.hero.relation = 6; f.target.relation = 10; }), false},
        {"opposite sides without the siege", with([](Facts& f) { f.hero.relation = 6; f.target.relation = 8; }),
         false},
        // A shielded target on the other side is not answered by the siege:
        // the later steps decide (an outlaw may be hit, a plain player not).
        {"siege, shielded opposite", with([](Facts& f) {
             f.hero.siege = true;
             f.hero.relation = 6;
             f.target.relation = 8;
             f.target.flags = kShielded;
         }),
         false},
        {"siege, shielded opposite outlaw", with([](Facts& f) {
             f.hero.siege = true;
             f.hero.relation = 6;
             f.target.relation = 8;
             f.target.flags = kShielded;
             f.target.pkLevel = 6;
         }),
         true},
        // The attacker and defender flags.
        {"siege attacker against a non-attacker",
         with([](Facts& f) { f.hero.siege = true; f.hero.flags = kAttacker; }), true},
        {"siege attacker against an attacker",
         with([](Facts& f) { f.hero.siege = true; f.hero.flags = kAttacker; f.target.flags = kAttacker; }), false},
        {"attacker flag without the siege", with([](Facts& f) { f.hero.flags = kAttacker; }), false},
        {"siege defender against a non-defender",
         with([](Facts& f) { f.hero.siege = true; f.hero.flags = kDefender; }), true},
        {"siege defender against a defender",
         with([](Facts& f) { f.hero.siege = true; f.hero.flags = kDefender; f.target.flags = kDefender; }), false},
        {"siege attacker and defender against a defender", with([](Facts& f) {
             f.hero.siege = true;
             f.hero.flags = kAttacker | kDefender;
             f.target.flags = kDefender;
         }),
         true},
        // Both flags: the defender's answer is not asked.
        {"siege attacker and defender against an attacker", with([](Facts& f) {
             f.hero.siege = true;
             f.hero.flags = kAttacker | kDefender;
             f.target.flags = kAttacker;
         }),
         false},

        // The guild's third byte 2 or 8.
        {"third byte 1", with([](Facts& f) { f.target.guild.third = 1; }), false},
        {"third byte 2", with([](Facts& f) { f.target.guild.third = 2; }), true},
        {"third byte 3", with([](Facts& f) { f.target.guild.third = 3; }), false},
        {"third byte 7", with([](Facts& f) { f.target.guild.third = 7; }), false},
        {"third byte 8", with([](Facts& f) { f.target.guild.third = 8; }), true},
        {"third byte 9", with([](Facts& f) { f.target.guild.third = 9; }), false},
        {"third byte 2 before the own-guild outlaw",
         with([](Facts& f) { ownGuildOutlawInWar(f); f.target.guild.third = 2; }), true},

        // In a war, an outlaw of the hero's own guild is spared; each fact
        // missing lets the war opponent be hit.
        {"own-guild outlaw in a war", with(ownGuildOutlawInWar), false},
        {"own guild, PK level 5", with([](Facts& f) { ownGuildOutlawInWar(f); f.target.pkLevel = 5; }), true},
        {"own guild, no guild index",
         with([](Facts& f) { ownGuildOutlawInWar(f); f.target.guild.guildIndex = -1; }), true},
        {"own guild, guild index 0", with([](Facts& f) { ownGuildOutlawInWar(f); f.target.guild.guildIndex = 0; }),
         false},
        {"both guild names empty", with([](Facts& f) {
             ownGuildOutlawInWar(f);
             f.hero.heroGuild.clear();
             f.hero.targetGuild.clear();
         }),
         true},
        {"another guild's outlaw", with([](Facts& f) { ownGuildOutlawInWar(f); f.hero.targetGuild = "Corvos"; }),
         true},
        {"own-guild outlaw without a war", with([](Facts& f) { ownGuildOutlawInWar(f); f.hero.warActive = false; }),
         true},

        // The duel: only the opponent, by id and name.
        {"duel opponent", with(duelWithRival), true},
        {"duel, same id, other name", with([](Facts& f) { duelWithRival(f); f.target.name = "Outro"; }), false},
        {"duel, same name, other id", with([](Facts& f) { duelWithRival(f); f.target.id = 41; }), false},
        {"duel, an outlaw forced", with([](Facts& f) {
             duelWithRival(f);
             f.target.id = 41;
             f.target.pkLevel = 6;
             f.hero.forced = true;
         }),
         false},
        // The duel is asked before the war.
        {"duel opponent who is no war opponent", with([](Facts& f) {
             duelWithRival(f);
             f.hero.warActive = true;
             f.hero.warColours = true;
         }),
         true},
        {"war opponent who is not the duel opponent", with([](Facts& f) {
             duelWithRival(f);
             f.hero.warActive = true;
             f.target.id = 41;
             f.target.guild.relation = 2;
         }),
         false},

        // The war: only its opponents, never the hero, whatever the PK level.
        {"war opponent", with([](Facts& f) { f.hero.warActive = true; f.target.guild.relation = 2; }), true},
        {"war, own guild relation",
         with([](Facts& f) { f.hero.warActive = true; f.target.guild.relation = 1; }), false},
        {"war, relation 3", with([](Facts& f) { f.hero.warActive = true; f.target.guild.relation = 3; }), false},
        {"war, an outlaw forced", with([](Facts& f) {
             f.hero.warActive = true;
             f.target.pkLevel = 6;
             f.hero.forced = true;
         }),
         false},
        {"war opponent who is the hero", with([](Facts& f) {
             f.hero.warActive = true;
             f.target.guild.relation = 2;
             f.target.isHero = true;
         }),
         false},

        // Otherwise outlaws, or a forced attack on anyone but the hero.
        {"PK level 5", with([](Facts& f) { f.target.pkLevel = 5; }), false},
        {"PK level 6", with([](Facts& f) { f.target.pkLevel = 6; }), true},
        {"PK level 255", with([](Facts& f) { f.target.pkLevel = 255; }), true},
        {"plain player", plain(), false},
        {"forced", with([](Facts& f) { f.hero.forced = true; }), true},
        {"forced on the hero", with([](Facts& f) { f.hero.forced = true; f.target.isHero = true; }), false},
        {"an outlaw hero", with([](Facts& f) { f.target.pkLevel = 6; f.target.isHero = true; }), true},
    };
    for (const Case& c : cases) EXPECT_EQ(rules::attackAllowed(c.facts.target, c.facts.hero), c.allowed) << c.what;
}

// The target a skill is aimed at (its id, or -1 for none), on the same facts:
// the arena maps take anyone, a duel only its opponent, the guild's third
// byte 2 or 8 anyone, a war its opponents, else outlaws or a forced aim.
TEST(SkillTargetRule, EveryStepOfTheRuleInItsOrder) {
    struct Case {
        const char* what;
        Facts facts;
        int32_t target;
    };
    const Case cases[] = {
        {"plain player", plain(), -1},
        {"an item on the pointer", with([](Facts& f) { f.hero.blocked = true; f.target.pkLevel = 6; }), -1},
        {"map 17", with([](Facts& f) { f.hero.map = 17; }), -1},
        {"map 18", with([](Facts& f) { f.hero.map = 18; }), 40},
        {"map 23", with([](Facts& f) { f.hero.map = 23; }), 40},
        {"map 24", with([](Facts& f) { f.hero.map = 24; }), -1},
        {"own-guild outlaw in a war", with(ownGuildOutlawInWar), -1},
        {"own guild, PK level 5", with([](Facts& f) { ownGuildOutlawInWar(f); f.target.pkLevel = 5; }), 40},
        {"own guild, no guild index",
         with([](Facts& f) { ownGuildOutlawInWar(f); f.target.guild.guildIndex = -1; }), 40},
        {"own guild, guild index 0", with([](Facts& f) { ownGuildOutlawInWar(f); f.target.guild.guildIndex = 0; }),
         -1},
        {"another guild's outlaw", with([](Facts& f) { ownGuildOutlawInWar(f); f.hero.targetGuild = "Corvos"; }), 40},
        {"no hero guild", with([](Facts& f) {
             ownGuildOutlawInWar(f);
             f.hero.heroGuild.clear();
             f.hero.targetGuild.clear();
         }),
         40},
        {"duel opponent", with(duelWithRival), 40},
        {"duel, another id", with([](Facts& f) { duelWithRival(f); f.target.id = 41; f.target.pkLevel = 6; }), -1},
        {"third byte 1", with([](Facts& f) { f.target.guild.third = 1; }), -1},
        {"third byte 2", with([](Facts& f) { f.target.guild.third = 2; }), 40},
        {"third byte 3", with([](Facts& f) { f.target.guild.third = 3; }), -1},
        {"third byte 7", with([](Facts& f) { f.target.guild.third = 7; }), -1},
        {"third byte 8", with([](Facts& f) { f.target.guild.third = 8; }), 40},
        {"third byte 9", with([](Facts& f) { f.target.guild.third = 9; }), -1},
        {"war opponent", with([](Facts& f) { f.hero.warActive = true; f.target.guild.relation = 2; }), 40},
        {"war, relation 1", with([](Facts& f) { f.hero.warActive = true; f.target.guild.relation = 1; }), -1},
        {"war, relation 3", with([](Facts& f) { f.hero.warActive = true; f.target.guild.relation = 3; }), -1},
        {"war opponent who is the hero", with([](Facts& f) {
             f.hero.warActive = true;
             f.target.guild.relation = 2;
             f.target.isHero = true;
         }),
         -1},
        {"war, an outlaw forced", with([](Facts& f) {
             f.hero.warActive = true;
             f.target.pkLevel = 6;
             f.hero.forced = true;
         }),
         -1},
        {"PK level 5", with([](Facts& f) { f.target.pkLevel = 5; }), -1},
        {"PK level 6", with([](Facts& f) { f.target.pkLevel = 6; }), 40},
        {"forced", with([](Facts& f) { f.hero.forced = true; }), 40},
        {"forced on the hero", with([](Facts& f) { f.hero.forced = true; f.target.isHero = true; }), -1},
        // The siege's players of the other side, whom the attack rule lets
        // through, are a skill's targets too; the same side is not.
        {"siege 6 against 8", with([](Facts& f) { f.hero.siege = true; f.hero.relation = 6; f.target.relation = 8; }),
         40},
        {"siege 9 against 7", with([](Facts& f) { f.hero.siege = true; f.hero.relation = 9; f.target.relation = 7; }),
         40},
        {"siege same side 6 and 7",
         with([](Facts& f) { f.hero.siege = true; f.hero.relation = 6; f.target.relation = 7; }), -1},
        {"no siege, sides 6 and 8", with([](Facts& f) { f.hero.relation = 6; f.target.relation = 8; }), -1},
    };
    for (const Case& c : cases) EXPECT_EQ(rules::skillTargetRule(c.facts.target, c.facts.hero), c.target) << c.what;
}

// Skills that are not repeated while the button is held (-1), by class; all
// others repeat in mode 2.
TEST(SkillRepeatMode, TheSkillsThatDoNotRepeat) {
    struct Case {
        int32_t cls, skill, mode;
    };
    const Case cases[] = {
        {0, 66, 2},  {0, 67, -1}, {3, 70, -1}, {0, 72, -1}, {0, 73, 2},  {0, 74, 2},  {1, 75, -1}, {0, 76, 2},
        {0, 40, -1}, {0, 58, -1}, {1, 40, 2},  {0, 41, 2},  {1, 48, -1}, {0, 48, 2},  {1, 47, 2},  {2, 24, -1},
        {2, 25, -1}, {2, 52, -1}, {2, 54, -1}, {2, 53, 2},  {1, 24, 2},  {4, 63, -1}, {4, 64, -1}, {4, 62, 2},
        {4, 65, 2},  {3, 63, 2},
    };
    for (const Case& c : cases)
        EXPECT_EQ(rules::skillRepeatMode(c.cls, c.skill), c.mode) << "class " << c.cls << " skill " << c.skill;
}

}  // namespace
}  // namespace ovira
