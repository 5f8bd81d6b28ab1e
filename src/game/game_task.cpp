// The hero task: the one thing the hero is doing (walking to a tile,
// attacking, picking up, talking, casting at an actor, using a placed
// object), the commands and the left click that set it, and the step that
// walks the hero into range and then sends the request.
#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "data/text.h"
#include "game/game.h"
#include "game/game_rules.h"
#include "net/requests.h"

namespace ovira::client {

namespace {

// A mask over the bits openWindows returns, here bits 6 and 16. While either is set, a click on an
// NPC walks to it instead of talking.
constexpr uint32_t kTalkBlockingWindows = 0x10040;
constexpr double kAttackInterval = 0.7;
// Measured on stepClock from the task's start time: a cast that has not come into reach by then is
// given up.
constexpr double kSkillTaskLifetime = 15.0;
constexpr float kPickUpReach = 150.0f;
// Unlike the pick-up reach, this one is compared with a distance that includes the difference in
// height.
constexpr float kNearItemReach = 300.0f;
constexpr int32_t kTalkReachTiles = 3;
constexpr int32_t kTalkWaitSteps = 12;
constexpr int32_t kUseObjectWaitSteps = 6;
constexpr int32_t kHoldingAction = 99;
constexpr int32_t kAttackActionCode = 120;
constexpr int32_t kMoneyItem = 463;
// Talking to a type up to and including this one ends the task without sending anything.
constexpr int32_t kLastPlainNpc = 214;
constexpr int32_t kWasherNpc = 238;
constexpr int64_t kWasherLevel = 10;
constexpr int32_t kBlessingNpc = 257;
constexpr uint32_t kBlessedFlag = 0x2000000;
// Used when the target is in range but the line to it is blocked: the hero then walks much closer
// than the skill's own range asks.
constexpr float kSkillLineRange = 1.5f;
constexpr uint16_t kPickableBits = 0x41;  // the safe-zone bit and bit 6 never stop a pick-up
constexpr int32_t kArcherClass = 2;

// The hero's turn towards a point: atan2 of (dx, -dy) in degrees.
float facingTowards(const Actor& hero, float x, float y) {
    // Smaller y gives 0, larger x gives 90, larger y 180 and smaller x -90. Because of the
    // negative half, callers pass the result through positiveDegrees before asking for a
    // direction.
    return std::atan2(x - hero.x, -(y - hero.y)) * 57.29578f;
}

float positiveDegrees(float degrees) {
    // fmod keeps the sign of its input, so 450 becomes 90 but -90 stays -90 and needs the extra
    // turn to become 270.
    const float reduced = std::fmod(degrees, 360.0f);
    return reduced < 0 ? reduced + 360.0f : reduced;
}

// The action code sent and the hero animation of an object use of kind 1..3.
int32_t objectActionCode(int32_t kind) { return 127 + kind; }
// The kind must be 1 to 3, as it indexes the tables less one; useObject does not call this for
// kind 0. An archer's use of kind 2 plays 162 and sends code 129.
int32_t objectAnimation(int32_t kind, bool archer) {
    static constexpr int32_t kPlain[3] = {155, 161, 159};
    static constexpr int32_t kArcher[3] = {157, 162, 160};
    return (archer ? kArcher : kPlain)[kind - 1];
}

}  // namespace

// ---- commands

void Game::setAltHeld(bool down) {
    // Flips only when the key goes from up to down, so repeated calls while it is held do not make
    // the labels flicker.
    if (down && !altHeld) groundLabelsOn = !groundLabelsOn;
    altHeld = down;
}

// A hero that does not exist yet counts as not dead. The commands may then set a task, but
// updateTask does nothing with it until there is an actor.
bool Game::heroDead() const {
    const Actor* hero = heroActor();
    return hero && hero->dead;
}

// Only records the goal; the path is searched and sent by updateTask. The old task is cleared
// first so that none of its fields carry over.
void Game::walkTo(int32_t tileX, int32_t tileY) {
    if (heroDead()) return;
    clearTask();
    mapLife.task.kind = kTaskWalk;
    mapLife.task.tileX = tileX;
    mapLife.task.tileY = tileY;
}

// The gentler form of walkTo: following a player takes precedence, and an order for the goal
// already set changes nothing.
void Game::goTo(int32_t tileX, int32_t tileY, bool suppress) {
    if (followTarget() || suppress) return;
    if (mapLife.task.kind == kTaskWalk && mapLife.task.tileX == tileX && mapLife.task.tileY == tileY) return;
    // A held button re-issues the order every few steps: a goal next to the
    // one being walked to keeps the path.
    const bool nextToGoal = gfx::chebyshevDistance(mapLife.task.tileX, mapLife.task.tileY, tileX, tileY) < 2;
    // Walking to (100,100), an order for (101,101) is one tile off and is dropped, while (102,100)
    // is two off and starts a new walk. Once the hero stands still, the near goal is accepted too.
    if (heroWalking() && mapLife.task.kind == kTaskWalk && nextToGoal) return;
    walkTo(tileX, tileY);
}

void Game::attack(uint32_t actorId) {
    if (heroDead()) return;
    clearTask();
    mapLife.task.kind = kTaskAttack;
    // The task holds a mark, not a pointer: updateTask resolves it anew at each step and ends the
    // task when the actor is gone.
    mapLife.task.target = markActor(*this, actorId);
    mapLife.lastAttackTarget = mapLife.task.target;
}

void Game::pickUp(int32_t groundItemId) {
    if (heroDead()) return;
    clearTask();
    mapLife.task.kind = kTaskPickUp;
    mapLife.task.targetId = groundItemId;
}

void Game::talk(uint32_t actorId) {
    if (heroDead()) return;
    clearTask();
    mapLife.task.kind = kTaskTalk;
    mapLife.task.target = markActor(*this, actorId);
}

// True means that following has taken charge of the walk, and goTo and click then drop their own
// order. A followed player who can no longer be found ends the following.
bool Game::followTarget() {
    if (mapLife.follow.name.empty()) return false;
    const Actor* followed = playerAt(mapLife.follow);
    if (!followed) {
        mapLife.follow = {};
        return false;
    }
    // A dead player does not end the following: the name is kept, and the hero sets off again once
    // the player is alive.
    if (!actorAlive(*followed)) return false;
    const HeroTask& task = mapLife.task;
    // The walk is renewed only when the followed player has changed tile, since walkTo would
    // otherwise throw away the running task at every call.
    if (!(task.kind == kTaskWalk && task.tileX == followed->tileX && task.tileY == followed->tileY))
        walkTo(followed->tileX, followed->tileY);
    return true;
}

int32_t Game::nearGroundItem() const {
    const Actor* hero = heroActor();
    if (!hero) return -1;
    for (const auto& [id, item] : session.world.groundItems) {
        const float x = tileCentre(item.x), y = tileCentre(item.y);
        const float dx = x - hero->x, dy = y - hero->y, dz = heightAt(x, y) - hero->z;
        // Returns the first item within reach in the order of the container, which need not be the
        // nearest one.
        if (std::sqrt(dx * dx + dy * dy + dz * dz) < kNearItemReach) return id;
    }
    return -1;
}

bool Game::pickUpNearby() {
    const int32_t id = nearGroundItem();
    if (id < 0) return false;
    pickUp(id);
    return true;
}

// ---- the click

void Game::click(const PickTarget& target, bool noWalk, bool forced) {
    if (worldLife.gateState.countdown > kGateHoldSteps || heroDead()) return;
    mapLife.lockedTarget = -1;

    Actor* hero = heroActor();
    // An idle hero with nothing on the cursor whose only weapon is in the left hand has it moved
    // from slot 1 to slot 0 before the click is handled.
    if (hero && !worldLife.inputFold.carrying && rules::swapIdle(hero->action, hero->fadePhase == 1, hero->alpha) &&
        rules::leftHandWeaponOnly(handItems()))
        moveItem(1, 0);

    if (followTarget()) return;

    switch (target.kind) {
        case kPickTile:
            if (!noWalk) walkTo(target.tileX, target.tileY);
            break;
        case kPickActor: {
            const Actor* actor = findActor(static_cast<uint32_t>(target.id));
            if (!actor) return;
            pickPlayer(actor->id);
            if (actor->kind == kActorNpc) {
                // The callback is optional; without one, no window counts as open.
                const uint32_t open = openWindows ? openWindows() : 0u;
                if (!(open & kTalkBlockingWindows)) {
                    talk(actor->id);
                    return;
                }
            } else if (hero && !heroInSafeZone() && attackable(*actor, forced)) {
                // Must be worked out before attack() below overwrites the task. The tile is
                // reported only when the blow interrupts a plain walk and the weapon uses
                // ammunition.
                const bool idleTask = mapLife.task.kind == kTaskNone || mapLife.task.kind == kTaskWalk;
                if (hero->walking && idleTask && rules::usesAmmunition(heroClass(), handItems()))
                    session.send(proto::buildTileReport(static_cast<uint8_t>(hero->tileX),
                                                        static_cast<uint8_t>(hero->tileY)));
                attack(actor->id);
                return;
            }
            // Reached for an NPC while a blocking window is open and for an actor that may not be
            // attacked: the hero just walks there.
            if (!noWalk) walkTo(actor->tileX, actor->tileY);
            break;
        }
        case kPickGroundItem: {
            // A mounted hero does not pick things up; the click only walks to the item's tile.
            if (hero && rules::isMountItem(hero->appearance.pet)) {
                if (!noWalk) walkTo(target.tileX, target.tileY);
                return;
            }
            const auto& items = session.world.groundItems;
            const auto it = items.find(target.id);
            if (it == items.end()) return;
            // Without a full attribute grid the tile check is skipped and the click goes on as for
            // an open tile.
            if (attributes.size() == kGridCells) {
                const int32_t x = it->second.x, y = it->second.y;
                if (x >= 0 && x < 256 && y >= 0 && y < 256) {
                    const uint16_t bits = attributes[size_t(y) * 256 + size_t(x)];
                    // Either of the two bits alone lets the pick-up through, but both together
                    // refuse it, as does any other bit: 0x01 and 0x40 pass, 0x41 and 0x05 do not.
                    if ((bits & ~kPickableBits) != 0 || bits == kPickableBits) return;
                }
            }
            if (heroWalking()) return;
            pickUp(target.id);
            break;
        }
        case kPickObject: {
            if (target.id < 0 || size_t(target.id) >= world.placed.size()) return;
            const gfx::Placed& object = world.placed[size_t(target.id)];
            clearTask();
            mapLife.task.kind = kTaskUseObject;
            // Tile, type and angle are copied into the task, so the later steps do not have to
            // look the object up again.
            mapLife.task.tileX = tileOfUnits(object.position.x);
            mapLife.task.tileY = tileOfUnits(object.position.y);
            mapLife.task.targetId = target.id;
            mapLife.task.objectType = object.type;
            mapLife.task.objectAngle = object.heading;
            break;
        }
        default:
            break;
    }
}

// ---- walking towards a goal

bool Game::walkRequest(int32_t goalX, int32_t goalY, float range) {
    Actor* hero = heroActor();
    if (!hero) return false;
    PathResult found = findPath(walkGrid(), hero->tileX, hero->tileY, goalX, goalY, range, tileBlocker(hero->id));
    // The goal is noted even when no path is found; the walk task compares it with its own goal to
    // tell whether the present path already leads there.
    mapLife.walkTiles.lastGoalX = goalX;
    mapLife.walkTiles.lastGoalY = goalY;
    if (!found.found) return false;
    // The optional callback can still veto the walk after the search. Callers get the same false
    // as for a missing path.
    if (canStartWalk && !canStartWalk()) return false;
    // A path of fewer than two points has nowhere to go: nothing is sent and the hero stays put,
    // yet the result is true.
    if (found.points.size() >= 2) {
        hero->path = ActorPath{found.points, 0, 0};
        hero->walking = true;
        sendWalkPath(found.points);
    }
    return true;
}

// ---- the step

void Game::updateTask() {
    Actor* hero = heroActor();
    HeroTask& task = mapLife.task;
    if (!hero || task.kind == kTaskNone) return;
    // A dead hero neither walks nor strikes: whatever the task, it ends.
    if (stunned() || hero->dead) {
        clearTask();
        return;
    }
    // The task is not lost while the gate countdown holds the hero; it goes on from the same state
    // afterwards.
    if (worldLife.gateState.countdown > kGateHoldSteps) return;

    const bool waiting = walk.stepsSinceWalk < walk.waitSteps;
    const bool walking = hero->walking;

    // In the cases below, return keeps the task for the next step, while break ends it through the
    // clearTask after the switch. Talking and casting clear it themselves and then return.
    switch (task.kind) {
        case kTaskWalk: {
            if (hero->tileX == task.tileX && hero->tileY == task.tileY && !walking) break;
            if (waiting) return;
            const WalkTiles& asked = mapLife.walkTiles;
            // The current path already leads to this goal. A different goal falls through and asks
            // for a new path without stopping first.
            if (walking && asked.lastGoalX == task.tileX && asked.lastGoalY == task.tileY) return;
            if (walkRequest(task.tileX, task.tileY, 0)) return;
            // No new path, but the old one is still being walked: the hero goes on and asks again.
            // Only a standing hero gives up and logs it.
            if (walking) return;
            logEvent(formatString("sem caminho até %d,%d", task.tileX, task.tileY));
            break;
        }
        case kTaskAttack: {
            Actor* target = taskTarget();
            if (!target || !actorAlive(*target)) break;
            const HandItems hands = handItems();
            const float range = rules::attackRange(hands);
            if (walking) return;
            if (rules::inRange(hero->x, hero->y, target->tileX, target->tileY, range)) {
                if (hero->action == kHoldingAction) return;
                // State 2 reloads and ends the task, so this attack order does not go on by itself
                // after the reload.
                if (rules::ammoState(hands) == 2) {
                    reloadAmmo();
                    break;
                }
                hero->facing = facingTowards(*hero, tileCentre(target->tileX), tileCentre(target->tileY));
                // The hero keeps turning to the target at every step, but strikes no more often
                // than the interval: after a blow at 10.0 the next comes at 10.7 or later.
                if (stepClock - walk.lastAttackTime >= kAttackInterval) {
                    sendFacing(*hero);
                    session.send(proto::buildAttack(static_cast<uint16_t>(target->id),
                                                    static_cast<uint8_t>(rules::directionOf(positiveDegrees(hero->facing)))));
                    walk.lastAttackTime = stepClock;
                    ++statistics.attacks;
                    startAttack(*hero, 0);
                    hero->targetId = static_cast<int32_t>(target->id);
                }
                // The task survives the blow, so one order keeps the hero striking until the
                // target dies, vanishes or cannot be reached.
                return;
            }
            if (waiting) return;
            // An archer stops as soon as the bow's range is met; the other classes aim for the
            // target's own tile.
            if (walkRequest(target->tileX, target->tileY, heroClass() == kArcherClass ? range : 0.0f)) return;
            logEvent("alvo inalcançável " + std::to_string(task.target.id));
            break;
        }
        case kTaskPickUp: {
            const auto& items = session.world.groundItems;
            const auto it = items.find(task.targetId);
            if (it == items.end()) break;
            if (walking) return;
            const GroundItem& ground = it->second;
            // Diagonal neighbours count as reached: from (10,10) an item at (11,11) can be taken,
            // while one at (12,10) needs a walk first.
            if (gfx::chebyshevDistance(hero->tileX, hero->tileY, ground.x, ground.y) > 1) {
                if (waiting) return;
                if (walkRequest(ground.x, ground.y, 0)) return;
                break;
            }
            const float dx = tileCentre(ground.x) - hero->x, dy = tileCentre(ground.y) - hero->y;
            // A second test on the real position, not the tile. Both sides are squared to spare
            // the root; beyond the reach the task ends without a request.
            if (dx * dx + dy * dy > kPickUpReach * kPickUpReach) break;
            const bool money = ground.money != 0 || ground.item.index == kMoneyItem;
            const ItemCells cells = itemCells(ground.item.index);
            const ItemSizeFn size = [this](int32_t index, int32_t& w, int32_t& h) {
                const ItemCells c = itemCells(index);
                w = c.width;
                h = c.height;
            };
            // Money takes no room in the bag, so a full one does not stop it.
            if (!money && !bagHasRoom(session.world.inventory, size, cells.width, cells.height)) {
                chatLine(text(375, "O inventário está cheio"), 1);
                fullBagNotes[ground.id] = stepClock;
            } else if (!worldLife.pickup.pending) {
                session.send(proto::buildPickUp(static_cast<uint16_t>(ground.id)));
                // Starts from a blank state so that nothing of the previous pick-up remains. While
                // this one is pending, a further pick-up task ends without sending a request.
                worldLife.pickup = PickupState{};
                worldLife.pickup.item = ground;
                worldLife.pickup.onGround = true;
                worldLife.pickup.pending = worldLife.pickup.answerDue = true;
                ++statistics.pickups;
            }
            break;
        }
        case kTaskTalk: {
            const Actor* npc = taskTarget();
            if (!npc) break;
            if (tileDistance(*hero, *npc) > kTalkReachTiles) {
                if (walking || waiting) return;
                if (walkRequest(npc->tileX, npc->tileY, 0)) return;
                break;
            }
            if (walking) return;
            // Cleared here because each way out below ends the talk. npc points to the actor and
            // not into the task, so it can still be used.
            clearTask();
            // The talk counts as a wait already served: the hero may walk
            // away at once.
            walk.waitSteps = kTalkWaitSteps;
            walk.stepsSinceWalk = kTalkWaitSteps;
            const int32_t type = npc->monsterIndex;
            if (type <= kLastPlainNpc) return;
            if (type == kWasherNpc && charLevel() < kWasherLevel) {
                // The "10" filled into the text is written out apart from kWasherLevel; the two
                // have to be changed together.
                chatLine(fillPlaceholders(text(663, "Somente personagens com nível acima de %d podem usar os "
                                                    "benefícios da lavadora."),
                                          {"10"}, kNumberPlaceholder),
                         1);
                return;
            }
            // Only the smiths repair; a new talk ends any repair mode.
            worldLife.repairOffered = type == 243 || type == 246 || type == 251;
            worldLife.repairMode = 0;
            if (worldLife.dialog.kind != 0) questClose();
            // Asked for only until the list has arrived, and sent ahead of the talk request.
            if (!session.world.questListReceived) session.send(proto::buildQuestListRequest());
            if (type == kBlessingNpc && (hero->flags & kBlessedFlag)) {
                chatLine(text(1830, "Você foi abençoado"), 1);
                return;
            }
            session.send(proto::buildTalk(static_cast<uint16_t>(npc->id)));
            return;
        }
        case kTaskSkill: {
            Actor* target = taskTarget();
            if (!target || target->dead || target->state == kStateDying || target->state == kStateDead ||
                stepClock - task.startTime > kSkillTaskLifetime)
                break;
            const bool inReach = rules::inRange(hero->x, hero->y, target->tileX, target->tileY, task.skillRange);
            // Skills with targeting 1 need no free line to the target; the others wait until
            // nothing stands between.
            const bool clear = rules::skillTargeting(task.skillCode) == 1 ||
                               lineClear(hero->tileX, hero->tileY, target->tileX, target->tileY);
            if (inReach && clear) {
                if (walking) {
                    // Stop at the next point or two: the target is already in reach.
                    const size_t keep = size_t(std::max(hero->path.index, 0)) + 3;
                    // With the path index at 4 and 20 points, 7 are kept, numbers 0 to 6. The task
                    // stays, and the cast follows once the hero has stopped.
                    if (hero->path.points.size() > keep) hero->path.points.resize(keep);
                    return;
                }
                // Copied out first, since task refers to the very state that clearTask resets.
                const int32_t code = task.skillCode, slot = task.skillSlot;
                clearTask();
                castSkill(code, slot, target);
                return;
            }
            if (walking || waiting) return;
            if (walkRequest(target->tileX, target->tileY, inReach ? kSkillLineRange : task.skillRange)) return;
            logEvent("alvo inalcançável " + std::to_string(task.target.id));
            break;
        }
        case kTaskUseObject: {
            if (walking) return;
            if (gfx::chebyshevDistance(hero->tileX, hero->tileY, task.tileX, task.tileY) <= 1) {
                // Unlike the talk, this leaves stepsSinceWalk alone, so a new walk may have to
                // wait until six steps have been counted.
                walk.waitSteps = kUseObjectWaitSteps;
                // useObject reads its tile, type and angle from the task, so the task may be
                // cleared only afterwards, by way of the break.
                useObject(*hero);
                break;
            }
            if (waiting) return;
            if (walkRequest(task.tileX, task.tileY, 0)) return;
            break;
        }
        default:
            break;
    }
    clearTask();
}

void Game::useObject(Actor& hero) {
    const ObjectInteraction use = objectInteraction(mapNumber, mapLife.task.objectType, false);
    // The turn comes before the direction is worked out, so the messages sent below carry the
    // object's angle and not the hero's old one.
    if (use.faces) hero.facing = mapLife.task.objectAngle;
    const int32_t direction = rules::directionOf(positiveDegrees(hero.facing));
    const auto takeObjectAction = [&] {
        enterState(hero, kStateStand);
        const int32_t action = objectAnimation(use.kind, heroClass() == kArcherClass);
        if (setAction(hero, action)) hero.lastStateAction = action;
        sendAction(direction, objectActionCode(use.kind));
    };
    // Kind 3 is done where the hero stands: no walk message and no sound.
    if (use.kind == 3) {
        takeObjectAction();
        return;
    }
    const HeroTask& task = mapLife.task;
    // A walk message with an empty path: it names the object's tile and the direction, without any
    // steps between.
    session.send(proto::buildWalk(static_cast<uint8_t>(task.tileX), static_cast<uint8_t>(task.tileY), {},
                                  static_cast<uint8_t>(direction)));
    walk.lastWalkTime = stepClock;
    // Kind 0 has no action of its own, so it ends with the walk message and the sound.
    if (use.kind != 0) takeObjectAction();
    playSound("Sound/pDropItem.wav", &hero, 1.0f);
}

}  // namespace ovira::client
