// Skill use: whether the hero may use a skill now and why not, the use
// itself (turning, the action, the cast particle and sound, the request),
// the two teleport skills, the line of sight over the tile grid and the
// skill requests with their throttle.
#include <algorithm>
#include <iterator>

#include "game/game.h"
#include "game/game_rules.h"
#include "net/requests.h"

namespace ovira::client {

namespace {

constexpr int32_t kChargeSkillNumber = 40;
// Skill 58 opens the charge that skill 40 completes, and skillRecord gives it the record of 40.
constexpr int32_t kChargeOpening = 58;
constexpr int32_t kTeleportSkill = 6;
constexpr int32_t kAllyTeleportSkill = 15;
constexpr int32_t kTeleportAction = 105;
constexpr uint32_t kSkillStateFlag = 0x200;
constexpr uint16_t kNoSkillTarget = 0xFFFF;
constexpr int32_t kCastParticle = 1534;
constexpr int32_t kRiderPetItem = 420;
constexpr int32_t kStaffAction = 92;
constexpr float kSkillSoundVolume = 1.05f;
// Attribute bits that a teleport may land on.
constexpr uint16_t kTeleportLandingBits = 0x20 | 0x40;
// Attribute bits of a tile that lets a line of sight pass.
constexpr uint16_t kSeeThroughBits = 0x20 | 0x40 | 0x80;

// An actor counts as out of play from the dying state on, before its dead flag needs to be set.
bool outOfPlay(const Actor& a) { return a.dead || a.state == kStateDying || a.state == kStateDead; }

void faceTowards(Actor& hero, float x, float y) { hero.facing = rules::facingToPoint(hero.x, hero.y, x, y); }

}  // namespace

// ---- lookups

const data::SkillDef* Game::skillRecord(int32_t skill) const {
    // The opening has no costs of its own here: mana, AG, delay and range all come from the record
    // of skill 40. skillInfo does no such mapping and reads the entry of the number it is given.
    if (skill == kChargeOpening) skill = kChargeSkillNumber;
    if (skill < 0 || size_t(skill) >= skillTable.skills.size()) return nullptr;
    return &skillTable.skills[size_t(skill)];
}

SkillInfo Game::skillInfo(int32_t skill) const {
    const auto& skills = skillTable.skills;
    if (skill < 0 || size_t(skill) >= skills.size()) return {};
    const data::SkillDef& d = skills[size_t(skill)];
    SkillInfo info;
    info.first = d.RequireLevel;
    info.mana = d.Mana;
    info.ag = d.BP;
    info.range = d.Range;
    info.fourth = d.Attr;
    info.damage = d.Damage;
    // The last three values come from bytes 49 to 51 of the raw record, so it must hold at least
    // 52 bytes; a shorter one leaves them at their defaults. The linked number is checked against
    // the table before it is used as an index.
    if (d.record.size() >= 52) {
        info.need = d.record[49];
        info.linked = d.record[50];
        info.need2 = d.record[51];
        if (size_t(info.linked) < skills.size()) info.linkedFirst = skills[size_t(info.linked)].RequireLevel;
    }
    return info;
}

// Slots that no entry names stay 0, which the callers take as no skill. Entries with a slot
// outside the array are skipped, and if two share a slot the later one wins.
SkillSlots Game::skillSlots() const {
    SkillSlots slots{};
    for (const SkillEntry& e : session.world.skills) {
        if (e.slot >= 0 && size_t(e.slot) < slots.size()) slots[size_t(e.slot)] = e.skill;
    }
    return slots;
}

// Walks the tiles between two points and stops at the first that blocks. Without a full attribute
// grid every line counts as clear.
bool Game::lineClear(int32_t x0, int32_t y0, int32_t x1, int32_t y1) const {
    if (attributes.size() != kGridCells) return true;
    for (const auto& [x, y] : rules::lineOfTiles(x0, y0, x1, y1)) {
        // A line that leaves the map is not ours to stop.
        if (x < 0 || x > 255 || y < 0 || y > 255) return true;
        const uint16_t attribute = attributes[size_t(y) * 256 + size_t(x)];
        // Values 0 to 3 always let the line pass. Above that one of the see-through bits must be
        // set: 4 blocks, while 0x24 passes because it carries 0x20.
        if (attribute > 3 && (attribute & kSeeThroughBits) == 0) return false;
    }
    return true;
}

int32_t Game::partySkillTarget(float px, float py, int32_t listX, bool suppress) {
    const Actor* hero = heroActor();
    if (!hero || worldLife.partyList.count <= 0) return -1;
    const int32_t slot = worldLife.selectedSkillSlot;
    const int32_t skill = skillOfSlot(slot);
    const int32_t id = worldLife.partyList.memberAt(static_cast<int32_t>(px), static_cast<int32_t>(py), listX,
                                      hero->appearance.cls & 7, skill, suppress);
    // A party member who is listed but has no actor here cannot be aimed at, so the result is -1.
    return id >= 0 && findActor(static_cast<uint32_t>(id)) ? id : -1;
}

// No target, a target that may not be attacked and a negative answer from the rule all end as
// 0xFFFF, so callers have one value to test.
uint16_t Game::castSkillTargetCheck(const Actor* target, uint8_t forced) const {
    if (!target || !attackable(*target, forced != 0)) return kNoSkillTarget;
    TargetFacts t;
    HeroFacts h;
    relationFacts(*target, forced != 0, t, h);
    const int32_t id = rules::skillTargetRule(t, h);
    return id < 0 ? kNoSkillTarget : static_cast<uint16_t>(id);
}

// ---- the check

SkillUse Game::skillBlockReason(const PickTarget& target, uint8_t forced, int32_t skill) {
    // This both judges and acts: if nothing refuses, the cast or the approach has begun by the
    // time it returns. Only refuse() fills blockReason; results such as NoMana or Cooldown leave
    // it empty. The order matters, since later checks rely on the point and target worked out by
    // earlier ones.
    Actor* hero = heroActor();
    if (!inWorld() || !hero) return SkillUse::None;
    if (stunned()) return SkillUse::Blocked;

    const int32_t slot = worldLife.selectedSkillSlot;
    if (skill == 0) {
        // Pet commands leave here, before any mana, zone or cooldown check. The target is passed
        // on only if it is another player or monster still in play; otherwise the command goes out
        // with 0xFFFF as its target.
        if (slot >= 120 && slot <= 123) {
            Actor* other = target.kind == kPickActor ? findActor(static_cast<uint32_t>(target.id)) : nullptr;
            const bool counts = other && other != hero && !outOfPlay(*other) &&
                                (other->kind == kActorPlayer || other->kind == kActorMonster);
            const PetCommand command = petCommandSlot(slot, session.world.hasRaven(), counts,
                                                      counts ? static_cast<uint16_t>(other->id) : kNoSkillTarget);
            if (!command.valid) return SkillUse::None;
            session.send(proto::buildPetCommand(0, static_cast<uint8_t>(command.index),
                                                static_cast<uint16_t>(command.value)));
            worldLife.buttonPressed = false;
            return SkillUse::Cast;
        }
        skill = skillOfSlot(slot);
    }
    // The flag is kept in a member because castSkill reads it again when it checks the target for
    // the request.
    forcedFlag = forced;
    blockReason.clear();
    const auto refuse = [this](const char* reason) {
        blockReason = reason;
        return SkillUse::Blocked;
    };

    const int32_t map = mapNumber;
    if (rules::siegeOnlySkill(skill) && (map != 30 || !siegeMode())) return refuse("skill só no cerco");
    if (skillInfo(skill).need == 2 && !(hero->flags & kSkillStateFlag)) return refuse("estado exigido pela skill");
    if (outOfPlay(*hero)) return refuse("herói morto");
    const int32_t targeting = rules::skillTargeting(skill);
    if (skill == 0) return SkillUse::None;
    // Skills with targeting 0 end here, except the two teleports and the two charge numbers, which
    // have paths of their own further down.
    if (targeting == 0 && skill != kTeleportSkill && skill != kAllyTeleportSkill && skill != kChargeSkillNumber &&
        skill != kChargeOpening)
        return SkillUse::None;
    // A skill without a record costs nothing, has no delay and has a base range of 0.
    const data::SkillDef* record = skillRecord(skill);
    const int32_t manaCost = record ? record->Mana : 0;
    const int32_t agCost = record ? record->BP : 0;
    const int32_t cooldown = record ? record->Delay : 0;
    const int32_t range = record ? record->Range : 0;

    const bool safe = heroInSafeZone();
    if (safe && !rules::safeZoneAllows(map, skill)) return refuse("zona segura");
    const int32_t cls = hero->appearance.cls & 7;
    // The mode is set before the remaining checks, so it stays set for skillButtonStep even if one
    // of them refuses this use.
    if (autoAttack && rules::locksTargets(map)) mapLife.repeatMode = rules::skillRepeatMode(cls, skill);
    if (hero->action != -1 && !rules::actionAllowsSkill(hero->action)) return refuse("ação atual do herói");

    Actor* aimed = target.kind == kPickActor ? findActor(static_cast<uint32_t>(target.id)) : nullptr;
    // The aimed point comes from the actor, else from the centre of the picked tile, else from the
    // hero's own place for area skills that need no facing. An actor's tile is its position
    // divided by 100 and cut: x = 1250 lies on tile 12.
    if (aimed) {
        skillPoint = {aimed->x, aimed->y, static_cast<int32_t>(aimed->x / 100.0f),
                      static_cast<int32_t>(aimed->y / 100.0f), true};
    } else if (target.kind == kPickTile || target.kind == kPickGroundItem || target.kind == kPickObject) {
        skillPoint = {tileCentre(target.tileX), tileCentre(target.tileY), target.tileX, target.tileY, true};
    } else if (targeting == 5 && !rules::skillFacesTarget(skill)) {
        skillPoint = {hero->x, hero->y, hero->tileX, hero->tileY, true};
    } else {
        return SkillUse::NoTargetPoint;
    }
    // This comes after the point was taken. A fallen actor, or the hero for skills other than
    // targeting 4, stops being a target, but an area skill can still be cast at the place.
    if (aimed && ((aimed == hero && targeting != 4) || outOfPlay(*aimed))) aimed = nullptr;
    if (aimed && aimed->kind == kActorMonster && autoAttack && rules::locksTargets(map))
        mapLife.lockedTarget = static_cast<int32_t>(aimed->id);

    const bool line = lineClear(hero->tileX, hero->tileY, skillPoint.tileX, skillPoint.tileY);
    const HandItems hands = handItems();
    const bool noWeaponSkill = hands.rightSkill == 0 && hands.leftSkill == 0;
    if (targeting == 1) {
        if (rules::actionBlocksWeaponSkill(hero->action)) return refuse("ação atual bloqueia skill de arma");
        if (!rules::weaponMountAllows(skill, hands)) return refuse("arma ou montaria não permite a skill");
        if (skill >= 19 && skill <= 23 && noWeaponSkill) return refuse("arma sem a opção de skill");
    }
    if ((skill == 18 || skill == 24) && noWeaponSkill) return refuse("item sem a opção de skill");
    const int32_t classWord = hero->appearance.cls;
    static constexpr int32_t kBranchSkills[] = {41, 42, 48, 55, 56, 62, 63, 64, 65, 75};
    // The class word is compared whole here, unlike cls, which keeps its low three bits. A word of
    // 9 has cls 1 but does not enter this block.
    if ((classWord == 1 || classWord == 3 || classWord == 4) &&
        std::find(std::begin(kBranchSkills), std::end(kBranchSkills), skill) != std::end(kBranchSkills)) {
        const auto pet = session.world.inventory.find(8);
        // The pet in inventory slot 8 counts as alive only with a valid item index and some
        // durability left.
        const bool petAlive = pet != session.world.inventory.end() && pet->second.index >= 0 &&
                              pet->second.durability != 0;
        if (!rules::skillAllowedWithWeapon(skill, hands, worldLife.partyList.count > 0, petAlive))
            return refuse("ramo DK/MG/DL (arma, party ou montaria)");
    }
    if (skill == 56 && rules::isMountItem(hands.pet)) return refuse("montado (Power Slash)");
    if (skill == 62 && !(hands.pet == kRiderPetItem && !safe)) return refuse("sem Zari Reduv ou zona segura");
    if (skill == 52 && !rules::holdsRangedWeapon(hands)) return refuse("sem arco / besta");
    if (skill == 73 && !rules::isStaff(hands.right)) return refuse("sem cajado");
    if (!rules::summonAllowed(skill, map)) return refuse("invocação proibida no mapa");

    // Either way nothing is cast in this call: a mana potion may be used instead, and the skill
    // needs another use afterwards.
    if (session.world.mana < manaCost) return manaPotion() == 3 ? SkillUse::PotionUsed : SkillUse::NoMana;
    // Skill 40 is tested against 0, since the AG cost is asked of the opening, which shares the
    // same record. Running short drops the charge and the button flags together, so the next step
    // does not carry on a charge that cannot be paid.
    if (session.world.ag < (skill == kChargeSkillNumber ? 0 : agCost)) {
        if (skill == kChargeOpening || skill == kChargeSkillNumber) {
            worldLife.castState.count = 0;
            worldLife.buttonPressed = worldLife.buttonHeld = worldLife.buttonReleased = false;
        }
        return SkillUse::NoAg;
    }
    // This comes after the mana and AG tests, so a use they turn down never touches the cooldown.
    // The entry belongs to the selected slot, even when the skill number was passed in by the
    // caller.
    if (!rules::startCooldown(combat.skillCooldowns, slot, cooldown)) return SkillUse::Cooldown;

    if (skill == kTeleportSkill || skill == kAllyTeleportSkill) {
        if (cls != 0) return refuse("teleporte só do DW");
        return skill == kAllyTeleportSkill ? teleportAlly(*hero, aimed) : teleportSkill(*hero);
    }
    // The charge skills skip the range, line and target tests below; castSkill falls back to the
    // hero's own id when the target does not hold.
    if (skill == kChargeSkillNumber || skill == kChargeOpening) {
        castSkill(skill, slot, aimed);
        return SkillUse::Cast;
    }
    // With ammo state 2 this use goes into reloading, and the shot itself needs another use.
    if ((skill == 24 || skill == 46 || skill == 51 || skill == 52) && rules::ammoState(hands) == 2) {
        reloadAmmo();
        return SkillUse::NoAmmo;
    }

    const float reach = rules::skillRange(range, hands.pet);
    const bool canHit = aimed && attackable(*aimed, forcedFlag != 0);
    const bool player = aimed && aimed->kind == kActorPlayer;
    const auto castNow = [&](Actor* on) {
        castSkill(skill, slot, on);
        return SkillUse::Cast;
    };
    // Targeting decides what the skill needs: 1 a weapon hit on an attackable target, 2 and 3 an
    // attackable target, 4 a player or the hero himself, 5 a point on the ground, 6 nothing. Where
    // a target is out of reach, castOrApproach starts walking instead of refusing.
    switch (targeting) {
        case 1:
            // A blocked line is refused at once here, so castOrApproach need not demand it again
            // and gets false.
            if (!canHit || !line) return SkillUse::BadTarget;
            return castOrApproach(skill, slot, *aimed, rules::meleeRange(skill, range, hands.pet, map), false, line);
        case 3:
            // Skills 26 to 28 go to a player if one is aimed at. On a monster or on nothing they
            // are cast without a target, which castSkill turns into the hero's own id.
            if (skill >= 26 && skill <= 28) {
                if (!player) return castNow(nullptr);
                return castOrApproach(skill, slot, *aimed, reach, true, line);
            }
            [[fallthrough]];
        case 2:
            if (!canHit) return SkillUse::BadTarget;
            return castOrApproach(skill, slot, *aimed, reach, true, line);
        case 4:
            // Picking no actor means the hero himself. A picked actor that is a monster or out of
            // play is a bad target and does not fall back to the hero.
            if (target.kind != kPickActor) return castNow(nullptr);
            if (!player) return SkillUse::BadTarget;
            return castOrApproach(skill, slot, *aimed, reach, true, line);
        case 5: {
            // Area kind 0 has no range test at all. Kind 2 also needs a clear line to the point,
            // both when cast on the spot and when approached.
            const int32_t area = rules::areaKind(skill);
            if (area == 0) return castNow(aimed);
            if (rules::inRange(hero->x, hero->y, skillPoint.tileX, skillPoint.tileY, reach)) {
                if (area == 2 && !line) return refuse("sem linha de visão até o ponto");
                return castNow(aimed);
            }
            if (canHit && rules::areaApproach(skill, cls, player))
                return castOrApproach(skill, slot, *aimed, reach, area == 2, line);
            return SkillUse::OutOfRange;
        }
        case 6:
            return castNow(aimed);
        default:
            return SkillUse::None;
    }
}

// Casts at once if the target is in range, the line is good enough and the hero stands still;
// otherwise it leaves a task of kind 5 that holds the skill, slot and range needed to finish the
// approach.
SkillUse Game::castOrApproach(int32_t skill, int32_t slot, Actor& target, float range, bool lineDemanded,
                              bool line) {
    const Actor* hero = heroActor();
    if (hero && rules::inRange(hero->x, hero->y, target.tileX, target.tileY, range) && (line || !lineDemanded) &&
        !heroWalking()) {
        castSkill(skill, slot, &target);
        return SkillUse::Cast;
    }
    // The same skill on the same target keeps its running task. Building it anew on each repeated
    // use would reset its start time.
    if (mapLife.task.kind == 5 && taskTarget() == &target && mapLife.task.skillCode == skill) return SkillUse::Approach;
    clearTask();
    mapLife.task.kind = 5;
    mapLife.task.target = markActor(*this, target.id);
    mapLife.task.skillCode = skill;
    mapLife.task.skillSlot = slot;
    mapLife.task.skillRange = range;
    mapLife.task.startTime = stepClock;
    mapLife.lastAttackTarget = mapLife.task.target;
    return SkillUse::Approach;
}

// ---- the teleports

SkillUse Game::teleportSkill(Actor& hero) {
    if (worldLife.inputFold.carrying || rules::actionBlocksSkill(hero.action, true, hero.fadePhase, hero.alpha))
        return SkillUse::Blocked;
    const int32_t x = skillPoint.tileX, y = skillPoint.tileY;
    // The bounds must be tested before the grid is indexed and before the tile is cut to bytes for
    // the request.
    if (x < 0 || x > 255 || y < 0 || y > 255) return SkillUse::NoTargetPoint;
    // Any attribute bit other than the two landing bits refuses the tile: 0x60 is accepted, 0x21
    // is not. Without a full grid this test is skipped.
    if (attributes.size() == kGridCells && (attributes[size_t(y) * 256 + size_t(x)] & ~kTeleportLandingBits) != 0)
        return SkillUse::Blocked;
    faceTowards(hero, skillPoint.x, skillPoint.y);
    // One teleport may be under way at a time, and a recent gate use holds back the next until
    // kGateRearmMs has passed. The hero has already turned by then, even if this refuses.
    if (worldLife.gateState.gateZeroUsed || worldLife.gateState.used || gateNowMs() - worldLife.gateState.lastUseMs < kGateRearmMs)
        return SkillUse::Blocked;
    worldLife.gateState.gateZeroUsed = true;
    session.send(proto::buildTeleport(0, static_cast<uint8_t>(x), static_cast<uint8_t>(y)));
    ++statistics.attacks;
    if (setAction(hero, kTeleportAction)) hero.lastStateAction = kTeleportAction;
    return SkillUse::Cast;
}

SkillUse Game::teleportAlly(Actor& hero, Actor* target) {
    if (!target) return SkillUse::BadTarget;
    if (worldLife.partyList.count <= 0) return SkillUse::Blocked;
    // The wire cuts names to ten bytes: a party entry may be the start of
    // the ally's name or the whole of it.
    const std::string& name = target->name;
    bool member = false;
    for (const PartyMember& m : worldLife.partyList.valid()) {
        const std::string& entry = m.name;
        // An entry matches when it begins with the target's name. An empty name would be the
        // beginning of every entry, so it matches only an empty one.
        member = member || (name.empty() ? entry.empty() : entry.compare(0, name.size(), name) == 0);
    }
    if (!member) return SkillUse::Blocked;
    // It is the ally's action and fade that are judged here, not the hero's, since the ally is the
    // one to be moved.
    if (worldLife.inputFold.carrying ||
        rules::actionBlocksSkill(target->action, target->kind == kActorPlayer, target->fadePhase, target->alpha))
        return SkillUse::Blocked;
    const std::vector<uint16_t>* grid = attributes.size() == kGridCells ? &attributes : nullptr;
    // The ally lands on a tile chosen around the hero's own, with the game's random source passed
    // in.
    const auto tile = rules::allyTeleportTile(static_cast<int32_t>(hero.x / 100.0f), static_cast<int32_t>(hero.y / 100.0f),
                                              grid, [this] { return random(); });
    if (!tile) return SkillUse::Blocked;
    // Unlike in teleportSkill, a flag still set is cleared while this use is refused, so the next
    // attempt gets past this point.
    if (worldLife.gateState.gateZeroUsed) {
        worldLife.gateState.gateZeroUsed = false;
        return SkillUse::Blocked;
    }
    worldLife.gateState.gateZeroUsed = true;
    session.send(proto::buildAllyTeleport(static_cast<uint16_t>(target->id), static_cast<uint8_t>(tile->first),
                                          static_cast<uint8_t>(tile->second)));
    ++statistics.attacks;
    if (setAction(hero, kTeleportAction)) hero.lastStateAction = kTeleportAction;
    return SkillUse::Cast;
}

// ---- the use

void Game::castSkill(int32_t skill, int32_t slot, Actor* target) {
    (void)slot;
    Actor* hero = heroActor();
    if (!hero) return;
    // The point is taken again from the target's present place, because area requests read
    // skillPoint and the target may have moved since the check set it.
    if (target) {
        skillPoint = {target->x, target->y, static_cast<int32_t>(target->x / 100.0f),
                      static_cast<int32_t>(target->y / 100.0f), true};
    }
    const auto heroId = static_cast<uint16_t>(hero->id);
    switch (rules::skillTargeting(skill)) {
        case 0:
            if (skill == kChargeOpening) {
                sendSkillUse(kChargeOpening, heroId);
                startSkillAttack(*hero, kChargeOpening);
            } else if (skill == kChargeSkillNumber) {
                const uint16_t checked = castSkillTargetCheck(target, forcedFlag);
                sendSkillUse(kChargeSkillNumber, checked != kNoSkillTarget ? checked : heroId);
                startSkillAttack(*hero, kChargeSkillNumber);
            }
            break;
        case 1: {
            if (!target) break;
            // sendFacing runs before the hero turns to the target, here and in the next branches;
            // swapping the two would change the facing it works from.
            sendFacing(*hero);
            faceTowards(*hero, target->x, target->y);
            const int32_t action = rules::castAction(skill, mapNumber);
            // A negative action means the skill has none on this map; the hero keeps his pose and
            // state, and the request still goes out.
            if (action >= 0) {
                setAction(*hero, action);
                hero->state = kStateAttack;
                hero->stateTime = 0;
            }
            if (skill != 60 && skill != 61 && skill != 74) {
                particle(kCastParticle, hero->position(), {0, 0, hero->facing}, {1, 1, 1}, 0, 0.0f,
                         static_cast<int32_t>(hero->id));
                const int r = random();
                playSound((r & 1) ? "Sound/eSwingWeapon2.wav" : "Sound/eSwingWeapon1.wav", nullptr, kSkillSoundVolume);
            }
            sendSkillUse(skill, static_cast<uint16_t>(target->id));
            hero->attackStep = 1;
            // After the request the struck tile may be reported too. The rule works from the
            // facing just set, so this has to stay below faceTowards.
            if (!rules::isStaffName(selectedCharacter())) {
                rules::CastTileInput in;
                in.skill = skill;
                in.map = mapNumber;
                in.targetMonster = target->kind == kActorPlayer ? 0 : target->monsterIndex;
                in.targetTileX = target->tileX;
                in.targetTileY = target->tileY;
                in.facing = rules::positiveAngle(hero->facing);
                // A hero held by the state bit 0x20 reports no tile.
                in.flags = static_cast<int32_t>(hero->flags);
                in.mountMarker = handItems().pet == kRiderPetItem ? 925 : 0;
                int32_t x = 0, y = 0;
                const std::vector<uint16_t>* grid = attributes.size() == kGridCells ? &attributes : nullptr;
                if (rules::castTargetTile(in, grid, x, y))
                    session.send(proto::buildTileReport(static_cast<uint8_t>(x), static_cast<uint8_t>(y)));
            }
            break;
        }
        case 2:
            if (!target) break;
            sendFacing(*hero);
            faceTowards(*hero, target->x, target->y);
            // Skill 13 is aimed at a target like the rest of this group but goes out as an area
            // request.
            if (skill == 13) {
                sendAreaSkill(*hero, 13, castSkillTargetCheck(target, forcedFlag));
            } else {
                sendSkillUse(skill, static_cast<uint16_t>(target->id));
                // Skill 73 sets its own action and leaves the switch, because startSkillAttack
                // below would choose another one.
                if (skill == 73) {
                    setAction(*hero, kStaffAction);
                    hero->state = kStateAttack;
                    hero->stateTime = 0;
                    break;
                }
            }
            startSkillAttack(*hero, skill);
            break;
        case 3:
        case 4: {
            sendFacing(*hero);
            // Without a target the request names the hero, which is how these skills are cast on
            // oneself.
            uint16_t id = heroId;
            if (target) {
                faceTowards(*hero, target->x, target->y);
                id = static_cast<uint16_t>(target->id);
            }
            sendSkillUse(skill, id);
            startSkillAttack(*hero, skill);
            break;
        }
        case 5:
            // The turn must come first: sendAreaSkill copies the hero's facing into the request.
            if (rules::skillFacesTarget(skill)) faceTowards(*hero, skillPoint.x, skillPoint.y);
            sendAreaSkill(*hero, skill, castSkillTargetCheck(target, forcedFlag));
            startSkillAttack(*hero, skill);
            if (skill == 62) playSound("Sound/sDarkEarthQuake.wav", nullptr, kSkillSoundVolume);
            break;
        case 6: {
            // In this group only skills 68 to 72 go to the target; the others name the hero even
            // when an actor is aimed at.
            const bool onTarget = target && skill >= 68 && skill <= 72;
            sendSkillUse(skill, onTarget ? static_cast<uint16_t>(target->id) : heroId);
            startSkillAttack(*hero, skill);
            break;
        }
        default:
            break;
    }
}

// The rule gives an action or one of three marks: -3 leaves the actor as it is, -2 starts a plain
// attack, and -1 picks the attack action by class, pet and chance. Pet and safe zone are the
// hero's own, whichever actor is passed.
void Game::startSkillAttack(Actor& actor, int32_t skill) {
    const int32_t pet = handItems().pet;
    const bool safe = heroInSafeZone();
    int32_t action = rules::skillAttackAction(skill, pet, safe);
    if (action == -3) return;
    if (action == -2) {
        startAttack(actor, 0);
        // Set after startAttack so that the skill number is what remains in the attack code.
        actor.attackCode = skill;
        return;
    }
    if (action == -1) action = rules::attackAction(actor.appearance.cls, pet, safe, random());
    setAction(actor, action);
    actor.state = kStateAttack;
    actor.stateTime = 0;
    actor.stateClock = 0;
    actor.attackStep = 1;
    actor.attackCode = skill;
}

// ---- the requests

void Game::sendSkillUse(int32_t skill, uint16_t target) {
    // A dropped request is silent: castSkill goes on to play the action whether or not anything
    // was sent. The counters rise only for requests that pass both tests.
    if (rules::isStaffName(selectedCharacter()) || stunned()) return;
    if (!rules::skillSendAllowed(lastSkillSendMs, gateNowMs(), skill)) return;
    session.send(proto::buildSkillUse(static_cast<uint8_t>(skill), target));
    ++statistics.attacks;
    ++statistics.skillRequests;
}

void Game::sendAreaSkill(Actor& hero, int32_t skill, uint16_t target) {
    if (rules::isStaffName(selectedCharacter()) || stunned()) return;
    rules::AreaSkillInput in;
    in.skill = skill;
    in.facing = hero.facing;
    in.heroX = hero.x;
    in.heroY = hero.y;
    in.heroTileX = hero.tileX;
    in.heroTileY = hero.tileY;
    in.pointX = skillPoint.x;
    in.pointY = skillPoint.y;
    in.pointTileX = skillPoint.tileX;
    in.pointTileY = skillPoint.tileY;
    in.targetId = target;
    in.heroId = static_cast<uint16_t>(session.world.heroId);
    // The same serial goes into the request and into the hero's skillSub, so the two can be
    // matched. Skills that use no serial leave the counter alone, and it is kept to one byte.
    if (rules::usesAreaSerial(skill)) {
        areaCounter = static_cast<uint8_t>(rules::nextAreaSerial(areaCounter));
        in.serial = areaCounter;
        hero.skillSub = areaCounter;
    }
    const rules::AreaSkillFields f = rules::areaSkillFields(in);
    session.send(proto::buildAreaSkill(static_cast<uint8_t>(skill), f.x, f.y, f.heading, f.tileDelta, f.second, f.id,
                                       f.serial));
    ++statistics.attacks;
    ++statistics.skillRequests;
}

}  // namespace ovira::client
