// What the server says about hits, kills, experience and levels, shown on
// the actors: floating damage numbers, life bars, deaths, level-up looks,
// the kill and death counters and the experience and pk lines.
#include <algorithm>
#include <climits>

#include "data/text.h"
#include "game/game.h"
#include "net/frame_cursor.h"

namespace ovira::client {

namespace {

// Turns what the server reports about hits, deaths, experience and levels into changes on the
// actors, the session statistics and the chat lines. A packet handler checks its frame, looks the
// actor up by id and does nothing more if a frame is too short or, for hits and deaths, the actor
// is unknown. Damage figures all go through addDamageNumber, which fills free slots of a list
// shared by the loaded map. A death can arrive by killPacket or killNotice: both leave the victim
// dead with an empty bar, but only killPacket counts kills and deaths, and only killNotice adds
// experience.
constexpr float kDamageHeight = 140.0f;
constexpr float kPlainSize = 15.0f;
constexpr float kBigSize = 50.0f;
// A bar never shows less than this while the actor lives.
constexpr float kLeastLife = 0.02f;
// Keeps weak hits from emptying a bar whose full life is unknown: 5 damage times 6 would give 30,
// so 60 is used instead.
constexpr int32_t kLeastFullLife = 60;
constexpr int32_t kFullLifePerHit = 6;
// The top bit of an id word is a flag and not part of the id, so it must be masked off before
// findActor.
constexpr uint16_t kIdFlag = 0x8000;
constexpr uint16_t kIdMask = 0x7FFF;
constexpr int32_t kLevelUpJoint = 1551;
constexpr int32_t kLevelUpJoints = 15;
constexpr int32_t kLevelUpEffect = 1566;
constexpr uint8_t kOtherLevelUp = 0x10;

struct DamageStyle {
    float r, g, b;
    float size;
};

// By the low six bits of the kind byte; rows past the table are white.
DamageStyle damageStyle(uint8_t kind, bool isHero) {
    // The two high bits are left out here because showDamage reads them to choose the echoes.
    switch (kind & 0x3F) {
        case 0: return isHero ? DamageStyle{1, 0, 0, kPlainSize} : DamageStyle{1, 0.6f, 0, kPlainSize};
        case 1: return {0, 1, 1, kBigSize};
        case 2: return {0, 1, 0.6f, kBigSize};
        case 3: return {0, 0.6f, 1, kBigSize};
        case 4: return {1, 0, 1, kPlainSize};
        case 5: return {0, 1, 0, kPlainSize};
        default: return {1, 1, 1, kPlainSize};
    }
}

}  // namespace

// Takes the first slot that is not alive. With every slot in use the number is dropped, as the
// list does not grow here.
void Game::addDamageNumber(const Actor& actor, int32_t value, float r, float g, float b, float size,
                           float heightOffset) {
    std::vector<DamageNumber>& numbers = loadedMap.damageNumbers;
    auto slot = std::find_if(numbers.begin(), numbers.end(), [](const DamageNumber& d) { return !d.alive; });
    if (slot == numbers.end()) return;
    DamageNumber& d = *slot;
    // The slot is reset first so that nothing from the number it held before carries over.
    d = DamageNumber{};
    d.alive = true;
    d.value = value;
    d.scale = size;
    d.x = actor.x;
    d.y = actor.y;
    d.z = actor.z + kDamageHeight + heightOffset;
    d.r = r;
    d.g = g;
    d.b = b;
    d.delay = 0;
    d.rising = true;
    d.age = 10.0f;
    d.prevZ = d.z;
}

void Game::showDamage(const Actor& actor, bool isHero, int32_t damage, uint8_t kind) {
    if (damage == 0) {
        // A hit of zero is queued as the value -1, white over the hero and grey over others, and
        // ignores the kind byte.
        const float grey = isHero ? 1.0f : 0.5f;
        addDamageNumber(actor, -1, grey, grey, grey, kPlainSize, 0);
        return;
    }
    // Only the low 16 bits are shown: 65541 would appear as 5.
    const int32_t value = damage & 0xFFFF;
    const DamageStyle s = damageStyle(kind, isHero);
    float size = s.size;
    // An echo is a darker copy of the same value, and each one takes a slot of its own.
    auto echo = [&](float darker, float echoSize, float offset) {
        addDamageNumber(actor, value, s.r - darker, s.g - darker, s.b - darker, echoSize, offset);
    };
    // Bit 0x80 wins over 0x40. It gives echoes of size 50, 55 and 60 at heights 0, 10 and 20, and
    // forces the main number to 50 even for a plain style.
    if (kind & 0x80) {
        echo(0.4f, kBigSize, 0);
        echo(0.2f, kBigSize + 5, 10);
        echo(0, kBigSize + 10, 20);
        size = kBigSize;
    } else if (kind & 0x40) {
        // With a plain style the two echoes have sizes 15 and 20, and the main number stays at 15.
        echo(0.4f, size, 0);
        echo(0.2f, size + 5, 10);
    }
    addDamageNumber(actor, value, s.r, s.g, s.b, size, 0);
}

void Game::damagePacket(const std::vector<uint8_t>& f, size_t h) {
    // The frame needs the byte at h, two for the id, two for the damage and one for the kind: six
    // in all.
    if (f.size() < h + 6) return;
    FrameCursor c(f, h + 1);
    const uint16_t id = c.u16be();
    const int32_t damage = c.u16be();
    const uint8_t kind = c.u8();
    Actor* a = findActor(id & kIdMask);
    if (!a) return;
    const bool hero = a->isHero;
    (hero ? statistics.damageTaken : statistics.damageDealt) += damage;
    // A flagged hit is a plain red number; it skips showDamage, so the kind byte has no effect on
    // it.
    if (id & kIdFlag)
        addDamageNumber(*a, damage, 1.0f, 0.0f, 0.0f, kPlainSize, 0);
    else
        showDamage(*a, hero, damage, kind);
    a->lastDamage = damage;
    if (!hero) {
        // Without a known life the bar takes at least six hits to empty.
        auto row = monsters.find(a->monsterIndex);
        // Example for an unknown life: 100 damage assumes 600, so the bar loses a sixth; 5 damage
        // assumes 60 and it loses a twelfth.
        const int32_t fullLife = row != monsters.end() && row->second.life > 0
                                     ? row->second.life
                                     : std::max(damage * kFullLifePerHit, kLeastFullLife);
        // However large the damage, a hit stops at the least life. Only the death handlers set the
        // bar to zero.
        a->lifeFraction = std::max(a->lifeFraction - float(damage) / float(fullLife), kLeastLife);
    }
    if (damage >= 1) hitReaction(*a);
}

void Game::killPacket(const std::vector<uint8_t>& f) {
    proto::DeathFrame death;
    if (!proto::readDeath(f, death)) return;
    Actor* victim = findActor(death.id & kIdMask);
    if (!victim) return;

    gfx::DeathInfo info;
    info.map = mapNumber;
    info.cause = death.skill;
    info.pos = victim->position();
    if (attributes.size() == kGridCells) {
        // The cell is row times 256 plus column: x 12345 and y 6789 give column 123 and row 67, so
        // 67 * 256 + 123 = 17275.
        const uint32_t tile = uint32_t(((int(victim->y * 0.01f) & 255) << 8) | (int(victim->x * 0.01f) & 255));
        info.cellAttr = attributes[tile];
        // The mask keeps the neighbours inside the grid: the left of cell 0 is cell 65535. At a
        // row's edge the neighbour belongs to the next or previous row.
        info.cellAttrLeft = attributes[(tile - 1) & 0xFFFF];
        info.cellAttrRight = attributes[(tile + 1) & 0xFFFF];
    }
    // A killer who is not among the known actors leaves killerKnown and heading as DeathInfo
    // starts them.
    if (const Actor* killer = findActor(death.killer & kIdMask)) {
        info.killerKnown = true;
        info.heading = facingAngle(victim->x, victim->y, killer->x, killer->y);
    }
    const gfx::DeathStart start = victim->dying.start(info, [this] { return random(); });
    if (start.turn) victim->facing = start.facing;
    if (start.fall) playSound("Sound/pMaleScream.wav", nullptr, 1.0f);
    victim->walking = false;
    victim->deathAcc = 0;
    victim->dead = true;
    victim->lifeFraction = 0;
    clearAttack(*victim);

    if (victim->isHero) {
        // The button step does not run for a dead hero: without this the
        // repetition would take up the killer again after the revive.
        dropSkillButton();
        // A dead hero walks and strikes no more: an attack or a walk he was
        // on ends with him, and none starts until the respawn.
        clearTask();
        ++statistics.deaths;
        logEvent("você morreu");
        return;
    }
    // From here on only the hero's own kills count; the victim is already marked dead whoever
    // struck it.
    if ((death.killer & kIdMask) != uint32_t(session.world.heroId)) return;
    ++statistics.kills;
    const std::string name = victim->kind == kActorMonster ? monsterName(victim->monsterIndex) : victim->name;
    logEvent("abatido: " + name + " (" + std::to_string(victim->id) + ")");
    // Forgets the target only if it is this victim, so a different one chosen since then is kept.
    if (mapLife.lastAttackTarget.id == victim->id) mapLife.lastAttackTarget = {};
}

void Game::killNotice(const proto::KillExperience& record) {
    // Added before the lookup, so the experience counts even when the victim is no longer known.
    statistics.experienceGained += record.experience;
    const uint32_t id = static_cast<uint32_t>(record.id);
    if (Actor* victim = findActor(id & kIdMask)) {
        if (id & kIdFlag) monsterDeathFx(*victim);
        victim->dying.step = 1;
        victim->walking = false;
        victim->dead = true;
        victim->lifeFraction = 0;
        clearAttack(*victim);
        // Held to the signed limit, since a larger value would turn negative: 3000000000 becomes
        // 2147483647.
        const int32_t damage = record.damage > uint32_t(INT32_MAX) ? INT32_MAX : int32_t(record.damage);
        addDamageNumber(*victim, damage, 1.0f, 0.6f, 0.0f, kPlainSize, 0);
    }
    // Runs even if the victim was not found, because the hero needs only the masked id as his
    // target.
    if (!(id & kIdFlag)) {
        if (Actor* hero = heroActor()) {
            hero->hitFxKind = 2;
            hero->targetId = int32_t(id & kIdMask);
        }
    }
    // Without experience there is no chat line, but the death above has already been applied.
    if (record.experience == 0) return;
    chatLine(fillPlaceholders(text(486, "Você recebeu %d de Experiência"), {std::to_string(record.experience)},
                              kNumberPlaceholder),
             1);
}

// Starts fifteen joints from one identical request, then one effect and the sound, all at the
// actor's present position and facing.
void Game::levelUpFx(Actor& actor) {
    const gfx::V3 angle{0, 0, actor.facing};
    EffectRequest r;
    r.type = kLevelUpJoint;
    r.subType = 0;
    r.position = r.endPoint = actor.position();
    r.angles = angle;
    r.owner = int32_t(actor.id);
    r.width = 40.0f;
    r.target = 2;
    r.value = 0;
    for (int i = 0; i < kLevelUpJoints; ++i) createJoint(r);
    spawnEffect(kLevelUpEffect, 0, actor.position(), actor.id, angle);
    playSound("Sound/pLevelUp.wav", nullptr, 1.0f);
    ++statistics.levelUps;
}

void Game::levelUpPacket(const std::vector<uint8_t>& f, size_t h) {
    // The length is tested first so that the code byte at h + 3 can be read. Any other code is
    // ignored.
    if (f.size() < h + 4 || f[h + 3] != kOtherLevelUp) return;
    FrameCursor c(f, h + 1);
    Actor* a = findActor(c.u16be());
    if (a && a->kind == kActorPlayer) levelUpFx(*a);
}

void Game::pkLinePacket(const std::vector<uint8_t>& f) {
    proto::PkFrame pk;
    if (!proto::readPk(f, pk)) return;
    const std::string words = pkStatusText(pk.pkLevel);
    std::string name;
    // The hero's name comes from the selected character, so his line does not depend on finding
    // his actor.
    if (pk.id == session.world.heroId)
        name = selectedCharacter();
    else if (const Actor* a = findActor(uint32_t(pk.id)))
        name = a->name;
    // An unlisted level gives no words and an unknown actor no name; either one suppresses the
    // line.
    if (!words.empty() && !name.empty()) chatLine(name + ": " + words, 1);
}

std::string Game::pkStatusText(int32_t level) const {
    switch (level) {
        case 1: case 2: return text(487, "Herói");
        case 3: return text(488, "Normal");
        case 4: return text(489, "Deixe este pobre coitado em paz, assassino!");
        // The number shown is the level less four: 1 for level 5 and 2 for level 6.
        case 5: case 6: return text(490, "Foragido") + " " + std::to_string(level - 4) + text(491, "Bandido");
        default: return {};
    }
}

}  // namespace ovira::client
