// Hero synchronisation: after every batch of packets the game's actors are
// brought in line with the world state (the hero and its worn items, the
// objects in view, the respawn, quest and reward counters, the pet attacks),
// then the pets, the relation marks and ravens, and the party's links to
// the players in view.
#include <algorithm>

#include "data/appearance.h"
#include "game/chat_commands.h"
#include "game/game.h"
#include "game/game_rules.h"
#include "game/items/worn_overlay.h"
#include "gfx/effects/pets.h"
#include "net/requests.h"

namespace ovira::client {

namespace {

constexpr int32_t kMountEffect = 1566;
constexpr int32_t kHorseItem = 420;
constexpr int32_t kRavenItem = 421;
constexpr int32_t kRelationRing = 436;
constexpr int32_t kPetOptionsKind = 68668;
constexpr int32_t kLeftHandSlot = 1;
constexpr int32_t kWingsSlot = 7;
constexpr int32_t kPetSlot = 8;
constexpr size_t kExtendedPetEntry = 8;  // the ninth slot of the extended list
constexpr uint32_t kMarkedFlag = 0x1000000;
constexpr int32_t kMarkedRelation = 5;
constexpr int32_t kRingRelation = 4;
constexpr int32_t kRushCommand = 5;
constexpr int32_t kMissileCommand = 6;
constexpr int32_t kNoTarget = 0xFFFF;
// The pet information request's kind for the horse.
constexpr uint8_t kHorseRequest = 1;

bool closedGearMap(int32_t map) { return map >= 18 && map <= 23; }
bool mountItem(int32_t code) { return code >= 418 && code <= 420; }
float facingOfDirection(int32_t direction) { return static_cast<float>(direction * 45 - 45); }

// Stands the actor on the centre of a tile, on the ground, facing the
// server's direction.
void standOnTile(const Game& game, Actor& a, int32_t x, int32_t y, int32_t direction) {
    a.tileX = x;
    a.tileY = y;
    a.x = tileCentre(x);
    a.y = tileCentre(y);
    a.z = game.heightAt(a.x, a.y);
    a.facing = facingOfDirection(direction);
}

// What the actor's events read of its viewport entry. The list frames say
// whether a figure just appeared and whether it was summoned; a figure the
// game saw vanish (a teleport's fade, a boss's disappearance) whose entry
// is written again has teleported. No frame tells a class's special move
// or a respawn.
ViewportRecord viewportRecord(const ViewportObject& entry, const Actor& actor, bool entered) {
    ViewportRecord r;
    r.entered = entered;
    r.type = entry.cls;
    r.tileX = entry.x;
    r.tileY = entry.y;
    r.appear = entry.isNew;
    r.moveKind = !entered && (actor.fadePhase == 1 || actor.fadePhase == 2) ? kTeleportMove : 0;
    r.stateFlags = static_cast<uint32_t>(entry.state);
    r.spawnFx = entry.summoned;
    r.pkLevel = entry.pkLevel;
    return r;
}

int32_t codeIn(const std::map<int32_t, Item>& inventory, int32_t slot) {
    const auto it = inventory.find(slot);
    return it != inventory.end() && !it->second.empty() ? it->second.index : -1;
}

}  // namespace

void Game::syncHero() {
    WorldState& w = session.world;
    const uint32_t heroId = static_cast<uint32_t>(w.heroId);

    // 1. The hero appears once the server has placed it.
    if (!findActor(heroId) && w.x >= 0) {
        Actor hero;
        hero.id = heroId;
        hero.kind = kActorPlayer;
        hero.isHero = true;
        hero.name = selectedCharacter();
        standOnTile(*this, hero, w.x, w.y, w.direction);
        hero.destX = w.x;
        hero.destY = w.y;
        hero.appearanceValid = true;
        // The guild marks of a figure made after its guilds-in-view frame
        // (every figure after a map change) come from the world model.
        hero.marker = w.heroGuild.second;
        hero.guildRank = w.heroGuild.status;
        for (const auto& entry : session.characterList.entries) {
            if (entry.name == selectedCharacter() && entry.appearance.size() >= 13)
                hero.appearance = decodeAppearance(entry.appearance);
        }
        actors[heroId] = std::move(hero);
        mapLife.walkTiles.lastSentTileX = w.x;
        mapLife.walkTiles.lastSentTileY = w.y;
    }

    // 2. and 3. The hero wears what the inventory holds.
    if (Actor* hero = findActor(heroId)) {
        Appearance a = hero->appearance;
        const auto& inventory = w.inventory;
        if (!inventory.empty()) {
            a.rightHand = codeIn(inventory, 0);
            a.leftHand = codeIn(inventory, kLeftHandSlot);
            for (int32_t slot = 2; slot <= 6; ++slot) {
                const int32_t code = codeIn(inventory, slot);
                const int32_t piece = code >= 0 && code / 32 == slot + 5 ? code % 32 : -1;
                a.piece(slot - 2) = piece;
                int32_t extended = -1;
                if (piece < 0 && code >= 0) {
                    const ItemIdEntry* entry = catalogItem(code);
                    if (entry && entry->group == slot + 5) extended = code;
                }
                a.pieceExtCode[size_t(slot - 2)] = extended;
            }
            appearanceLevelsFromEquipment(a, inventory);
            a.pet = codeIn(inventory, kPetSlot);
            a.wings = codeIn(inventory, kWingsSlot);
            if (a.wings >= 0) {
                const int32_t level = static_cast<uint16_t>(inventory.at(kWingsSlot).level);
                a.wingsLevel = level;
                a.wingsExtra = level;
            }
            if (worldLife.inputFold.carriedEquipSlot == kPetSlot) a.pet = -1;
            if (worldLife.inputFold.carriedEquipSlot == kLeftHandSlot && a.leftHand == kRavenItem) a.leftHand = -1;
            if (a.pet != worldLife.mountCode) {
                if (mountItem(a.pet) && !closedGearMap(mapNumber) && !heroInSafeZone())
                    spawnEffect(kMountEffect, 1, hero->position(), hero->id, {});
                worldLife.mountCode = a.pet;
            }
        }
        mapAppearance(a, mapNumber);
        if (!(a == hero->appearance) || !hero->modelReady) {
            hero->appearance = a;
            hero->appearanceValid = true;
            setupActorModel(*hero);
        }
    }

    // 4. and 5. The objects in view.
    for (auto& [id, actor] : actors) actor.seen = 0;
    for (const auto& [entryId, entry] : w.viewport) {
        const uint32_t id = static_cast<uint32_t>(entry.id);
        if (id == heroId) continue;
        Actor* actor = findActor(id);
        // A figure that came in after this record was last synced is another
        // one under a reused id (its removal came in the same batch): it gets
        // a record of its own, as under a new id.
        const bool reused = actor != nullptr && !actor->dead && entry.enteredGeneration > actor->viewGeneration;
        if (reused && mapLife.lastAttackTarget.id == id) mapLife.lastAttackTarget = {};
        const bool isNew = actor == nullptr || reused;
        if (isNew) {
            Actor fresh;
            fresh.id = id;
            fresh.kind = entry.kind;
            fresh.monsterIndex = entry.cls;
            fresh.name = entry.name;
            standOnTile(*this, fresh, entry.x, entry.y, entry.direction);
            fresh.destX = entry.x;
            fresh.destY = entry.y;
            fresh.useCatalogModel = entry.transformed != 0;
            fresh.marker = entry.guild.second;
            fresh.guildRank = entry.guild.status;
            actor = &(actors[id] = std::move(fresh));
        }
        Actor& a = *actor;
        a.seen = 1;
        // A dying body keeps its own entry's generation: a newer entry under
        // its id is another object, made once the body has gone (the body's
        // end leaves that entry in place).
        const bool freshGeneration = isNew || (!a.dead && entry.generation != a.viewGeneration);
        if (freshGeneration) {
            a.viewGeneration = entry.generation;
            if (!isNew) {
                standOnTile(*this, a, entry.x, entry.y, entry.direction);
                a.walking = false;
                a.slideSteps = 0;
            }
        }
        const bool transformed = entry.transformed != 0;
        if (transformed != a.useCatalogModel) {
            a.useCatalogModel = transformed;
            a.monsterIndex = entry.cls;
            a.appearanceValid = false;
            if (!isNew) setupActorModel(a);
        }
        if (entry.kind == kActorPlayer) {
            // A new entry under the id is another player, who shows his own
            // name also where his looks are the same as the last one's.
            if (freshGeneration) a.name = entry.name;
            if (transformed) {
                a.name = entry.name;
                if (isNew) setupActorModel(a);
            } else {
                Appearance looks = decodeAppearance(entry.appearance);
                for (const auto& [slot, item] : entry.equipment)
                    applyEquipmentChange(looks, slot, item.index, item.level, item.excellent != 0, item.set);
                if (const auto levels = w.equipmentLevels.find(entry.id); levels != w.equipmentLevels.end())
                    refineAppearanceLevels(looks, levels->second);
                if (const auto worn = w.extendedEquipment.find(entry.id); worn != w.extendedEquipment.end())
                    overlayWornItems(looks, wornEntriesOf(worn->second));
                mapAppearance(looks, mapNumber);
                if (!(a.appearanceValid && looks == a.appearance)) {
                    a.appearance = looks;
                    a.appearanceValid = true;
                    a.monsterIndex = looks.cls;
                    a.name = entry.name;
                    setupActorModel(a);
                }
            }
        } else if (isNew) {
            setupActorModel(a);
        }
        if (entry.summoned) a.name = summonedName(entry);
        if (freshGeneration) actorEventFx(a, viewportRecord(entry, a, isNew), isNew);
        if (!a.dead) {
            a.destX = entry.isNew ? entry.x : entry.targetX;
            a.destY = entry.isNew ? entry.y : entry.targetY;
            a.arrivalDir = entry.direction;
        }
    }

    // 6. Respawn, quest state and rewards.
    if (w.f304Count != worldLife.seenCounts.revive) {
        const bool grew = w.f304Count > worldLife.seenCounts.revive;
        worldLife.seenCounts.revive = w.f304Count;
        if (grew) {
            // Coming back to life emptied the view as a warp does, the
            // seller of a shop being looked at with it: the look ends.
            closePersonalShop();
            reviveHero();
        }
    }
    if (w.questStateFrames != worldLife.seenCounts.questState) {
        const bool grew = w.questStateFrames > worldLife.seenCounts.questState;
        worldLife.seenCounts.questState = w.questStateFrames;
        if (grew) {
            // The server's talk replaces any open one.
            if (worldLife.dialog.kind != 0) {
                worldLife.dialog.kind = 0;
                session.send(proto::buildWindowClose());
            }
            quest::openQuestTalk(worldLife.dialog, questContext(), questTexts());
            ++dialogOpenCount;
        }
    }
    if (w.rewardCount != worldLife.seenCounts.rewards) {
        const int32_t growth = w.rewardCount - worldLife.seenCounts.rewards;
        worldLife.seenCounts.rewards = w.rewardCount;
        const size_t added = std::min(size_t(std::max(growth, 0)), w.rewards.size());
        for (size_t i = w.rewards.size() - added; i < w.rewards.size(); ++i) {
            skillMasterFx(w.rewards[i]);
        }
    }

    // 7. Pet attacks: the raven flies, and the owner hears it.
    for (const PetAttack& order : w.petAttacks) {
        Actor* owner = findActor(static_cast<uint32_t>(order.id));
        if (!owner || !(owner->id == heroId || owner->appearance.leftHand == kRavenItem)) continue;
        const auto raven = loadedMap.ravens.find(owner->id);
        if (raven != loadedMap.ravens.end() && (order.kind == kRushCommand || order.kind == kMissileCommand)) {
            const int32_t speedDraw = order.kind == kRushCommand ? random() : 0;
            const uint32_t target = order.target == kNoTarget ? 0u : static_cast<uint32_t>(order.target);
            raven->second.flight.attack(order.kind - kRushCommand, target, speedDraw);
            raven->second.target = markActor(*this, target);
        }
        if (order.kind == kRushCommand) playSound("Sound/DSpirit_Rush.wav", owner, 1.0f);
        if (order.kind == kMissileCommand) playSound("Sound/DSpirit_Missile.wav", owner, 1.0f);
    }
    w.petAttacks.clear();

    // 8. and 9.
    siegeDrain();
    for (auto it = actors.begin(); it != actors.end();) {
        const Actor& a = it->second;
        if (it->first == heroId || a.seen || a.dead) {
            ++it;
            continue;
        }
        if (mapLife.lastAttackTarget.id == it->first) mapLife.lastAttackTarget = {};
        it = actors.erase(it);
    }
}

void Game::reviveHero() {
    Actor* hero = heroActor();
    if (!hero) return;
    const WorldState& w = session.world;
    hero->walking = false;
    hero->slideSteps = 0;
    clearTask();
    mapLife.task.targetId = -1;
    mapLife.task.skillSlot = -1;
    // A press made while he lay dead aimed at the world of before.
    dropSkillButton();
    hero->dead = false;
    hero->bloodDone = false;
    hero->alpha = 1.0f;
    hero->deathAcc = 0;
    hero->lastStateAction = -1;
    hero->dying = gfx::DeathMotion{};
    // A pose the server started for him while he lay dead is not his.
    clearAttack(*hero);
    standOnTile(*this, *hero, w.x, w.y, w.direction);
    mapLife.walkTiles.lastSentTileX = w.x;
    mapLife.walkTiles.lastSentTileY = w.y;
    enterState(*hero, kStateStand);
    stateAction(*hero);
    spawnEffect(kArrivalEffect, 0, hero->position(), hero->id, {});
}

std::string Game::summonedName(const ViewportObject& entry) const {
    const std::string name = monsterName(entry.cls);
    return entry.cls >= 152 && entry.cls <= 157 ? fillName(name, entry.ownerName) : name;
}

void Game::syncPets() {
    // An item that brings no pet is kind 0 to the pet bookkeeping.
    const auto petKind = [](int32_t code) { return code >= 0 ? std::max(gfx::petModelForItem(code), 0) : 0; };
    const bool closedMap = closedGearMap(mapNumber);
    for (gfx::PetSlot& slot : pets) {
        if (!slot.live) continue;
        const Actor* owner = findActor(slot.owner);
        if (closedMap || !owner || owner->kind != kActorPlayer || petKind(owner->appearance.pet) != slot.kind)
            slot.live = false;
    }
    if (!closedMap) {
        for (auto& [ownerId, a] : actors) {
            if (a.kind != kActorPlayer || !a.appearanceValid) continue;
            const int32_t kind = petKind(a.appearance.pet);
            if (kind == 0) continue;
            const uint32_t owner = ownerId;
            const bool has = std::any_of(pets.begin(), pets.end(),
                                         [owner](const gfx::PetSlot& s) { return s.live && s.owner == owner; });
            if (has) continue;
            const int32_t first = random();
            const int32_t second = random();
            const int32_t third = random();
            gfx::createPetSlot(pets, kind, owner, a.position(), a.facing, mapNumber, first, second, third);
        }
    }
    const uint32_t heroId = static_cast<uint32_t>(session.world.heroId);
    for (gfx::PetSlot& slot : pets) {
        if (!slot.live || slot.kind != kPetOptionsKind) continue;
        if (slot.owner == heroId) {
            const auto it = session.world.inventory.find(kPetSlot);
            slot.flagValue = it != session.world.inventory.end() && !it->second.empty() ? it->second.excellent : 0;
            continue;
        }
        const auto list = session.world.extendedEquipment.find(static_cast<int32_t>(slot.owner));
        slot.flagValue = list != session.world.extendedEquipment.end() && list->second.size() > kExtendedPetEntry
                             ? list->second[kExtendedPetEntry].excellent
                             : 0;
    }
    // The frame seats Dezive riders from cached models only; load them here.
    for (const gfx::PetSlot& slot : pets) {
        if (!slot.live || slot.kind != kPetOptionsKind) continue;
        loadModel(slot.modelPath());
        loadModel(gfx::petModelPath(gfx::kRiderModel));
    }
}

void Game::syncActorMarks() {
    WorldState& w = session.world;
    if (w.didavCount != worldLife.seenCounts.didav) {
        const int32_t growth = w.didavCount - worldLife.seenCounts.didav;
        const size_t added = std::min(size_t(std::max(growth, 0)), w.didavList.size());
        for (size_t i = w.didavList.size() - added; i < w.didavList.size(); ++i) {
            if (Actor* a = findActor(static_cast<uint32_t>(w.didavList[i].id)))
                a->relation = static_cast<uint32_t>(w.didavList[i].value);
        }
        worldLife.seenCounts.didav = w.didavCount;
    }

    const uint32_t heroId = static_cast<uint32_t>(w.heroId);
    const auto ringIn = [&w](int32_t slot) {
        const auto it = w.inventory.find(slot);
        return it != w.inventory.end() && it->second.index == kRelationRing && it->second.level == 3;
    };
    for (auto& [id, a] : actors) {
        if (a.kind != kActorPlayer || !a.appearanceValid) continue;
        const bool hero = id == heroId;
        const bool sided = a.relation >= 1 && a.relation <= 3;
        if (hero) {
            if (ringIn(11) || (ringIn(10) && !sided))
                a.relation = kRingRelation;
            else if (a.relation == kRingRelation || a.relation == kMarkedRelation)
                a.relation = 0;
        } else if (!sided) {
            // Another player's ring shows through its appearance (the
            // flag bit of its appearance bytes); a side the map gave stays.
            a.relation = static_cast<uint32_t>(a.appearance.extraEffect);
        }
        const bool staffStatus = hero && (w.statusByte == 8 || w.statusByte == 32);
        if (a.name == kReservedCharacterName || (a.flags & kMarkedFlag) || staffStatus)
            a.relation = kMarkedRelation;
    }

    auto& ravens = loadedMap.ravens;
    for (auto it = ravens.begin(); it != ravens.end();) {
        const Actor* owner = findActor(it->first);
        if (!owner || owner->kind != kActorPlayer || owner->appearance.leftHand != kRavenItem)
            it = ravens.erase(it);
        else
            ++it;
    }
    for (auto& [id, a] : actors) {
        if (a.kind != kActorPlayer || !a.appearanceValid || a.appearance.leftHand != kRavenItem || ravens.count(id))
            continue;
        ravens[id].flight =
            gfx::raven::State::spawn(id, a.tileX, a.tileY, heightAt(tileCentre(a.tileX), tileCentre(a.tileY)));
        session.send(proto::buildPetInfoRequest(0, 0, 1));
    }
    // The hero's horse has its record asked for as it comes to be worn (a
    // world entry too), as a raven's is as it appears: its price, its
    // defence and the pet trainer's page read that record whether or not a
    // window that asks for it has been opened.
    const auto worn = w.inventory.find(kPetSlot);
    const bool horse = worn != w.inventory.end() && worn->second.index == kHorseItem;
    if (horse && !worldLife.horseWorn) session.send(proto::buildPetInfoRequest(kHorseRequest, 0, kPetSlot));
    worldLife.horseWorn = horse;

    if (w.petCommandCount != worldLife.seenCounts.petCommands) {
        worldLife.seenCounts.petCommands = w.petCommandCount;
        Actor* hero = findActor(heroId);
        const auto raven = hero ? ravens.find(heroId) : ravens.end();
        if (raven != ravens.end()) {
            const uint32_t target =
                w.petCommandTarget == kNoTarget ? 0u : static_cast<uint32_t>(w.petCommandTarget);
            raven->second.flight.setMode(w.petCommandState, target);
            if (w.petCommandState == 3) raven->second.target = markActor(*this, target);
        }
    }
}

void Game::linkParty() {
    if (worldLife.partyList.count <= 0) return;
    // The visible players in id order (the map's order), the hero under the
    // chosen name; the
    // party list gives each its first still unlinked member of that name.
    std::vector<PartyViewEntry> view;
    const uint32_t heroId = static_cast<uint32_t>(session.world.heroId);
    for (const auto& [id, a] : actors) {
        if (a.kind != kActorPlayer || a.dead) continue;
        view.push_back(
            {static_cast<int32_t>(id), id == heroId ? selectedCharacter() : a.name, static_cast<int32_t>(a.flags)});
    }
    worldLife.partyList.matchView(view, selectedCharacter());
}

}  // namespace ovira::client
