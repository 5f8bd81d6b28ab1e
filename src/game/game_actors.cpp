// The per-actor part of the game step: the capped death, animation and
// movement loops, the animation step with its end-of-action rules, the
// choice of the action for a movement state, the idle head turning, and
// the game's caches of body models and their action lists.
#include <algorithm>
#include <cmath>
#include <cstdio>

#include "data/monster_rules.h"
#include "game/game.h"
#include "game/game_rules.h"
#include "gfx/scene/companion_flight.h"

namespace ovira::client {

namespace {

// An actor's state says what it is doing and its action says which animation shows it: stateAction
// goes from one to the other, and setAction checks the number against the model's list. actorTick
// feeds the elapsed time to separate loops for death, animation and movement. In the animation
// loop actorAnimate advances the frame, and when a round is over animationEnded brings the actor
// back to its stand or picks the next action. modelActions gives null for a model that has no
// actions, and then the attack and hit states end by time alone.
constexpr double kActorLoopCap = 0.4;
// The two timeouts, in seconds, count only for an actor whose animation cannot run; otherwise the
// end of the action ends the state.
constexpr float kAttackTimeout = 0.55f;
constexpr float kHitTimeout = 0.3f;
constexpr float kFadeOutStep = 0.1f;
constexpr float kAlphaApproach = 0.1f;
constexpr int32_t kPlayerDeathAction = 153;
constexpr int32_t kMonsterDeathAction = 6;
constexpr int32_t kMonsterWalkAction = 2;
constexpr int32_t kNpcWithFixedFacing = 236;
constexpr int32_t kNpcIdlePicker = 231;
constexpr int32_t kNpcTwoHandedStand = 257;
constexpr int32_t kHeldBody = 197;
constexpr int32_t kHeldAction = 1;
constexpr float kHeldFrame = 8.0f;
// The player body this client's action numbers are laid out for.
constexpr size_t kPlayerModelActions = 163;

// Adds dt to a loop's accumulator, capped so a long frame cannot make an
// actor run away, and runs one step per whole 40 ms it holds.
template <class Step>
void runCapped(double& accumulator, double dt, const Step& step) {
    // A frame of one second is cut to 0.4, about ten steps, and the rest is dropped. What is left
    // below one step stays in the accumulator for the next frame.
    accumulator = std::min(accumulator + dt, kActorLoopCap);
    while (accumulator >= kStepSeconds) {
        accumulator -= kStepSeconds;
        step();
    }
}

bool boneBurstKind(int32_t effectKind) { return effectKind >= 209 && effectKind <= 211; }

// Angles of the head are kept in 0..360.
float storedAngle(float degrees) { return degrees < 0 ? degrees + 360.0f : degrees; }

gfx::effects::AnimInfo animInfoOf(const ActionInfo& info) { return {info.keyCount, info.loops, info.skipLast}; }

// Says which actions repeat, by model path and index. The player body has four that play once; a
// path without a monster number loops everything; a monster's death action (6) plays once, and so
// does action 1 of four monsters.
bool loopsByDefault(const std::string& path, size_t action) {
    if (path == kPlayerModelPath) return action != 68 && action != 151 && action != 153 && action != 154;
    const int32_t monster = monsterNumberFromPath(path);
    if (monster < 0) return true;
    if (action == 6) return false;
    return !(action == 1 && (monster == 14 || monster == 31 || monster == 39 || monster == 40));
}

}  // namespace

bool Game::isHeroId(const Actor& actor) const { return actor.id == static_cast<uint32_t>(session.world.heroId); }

// Changes the state and its timers but not the animation, so callers follow it with stateAction or
// set an action themselves.
void Game::enterState(Actor& actor, int32_t state) {
    actor.state = state;
    actor.stateTime = 0;
    actor.stateClock = 0;
}

void Game::actorTick(Actor& a, double dt) {
    a.stateTime += static_cast<float>(dt);
    a.stateClock += static_cast<float>(dt);
    // Applied on every tick, so it overrides any facing a handler gave the hero in between.
    if (forcedFacing != kNoForcedFacing && isHeroId(a)) a.facing = forcedFacing;

    // Runs before the animation and does not need a model, so a death goes on even when the body
    // cannot be drawn.
    if (a.dying.step != 0 || a.deathCount > 0) {
        runCapped(a.deathAcc, dt, [&] {
            deathTick(a);
        });
    }

    const std::vector<ActionInfo>* list = modelActions(a.modelPath);
    // An action of -1 or one beyond the list goes to the timed branch below, where stateAction
    // gives an unset actor its first action; the animation loop can then take over on a later
    // tick.
    if (list && a.action >= 0 && size_t(a.action) < list->size()) {
        const bool hero = isHeroId(a);
        runCapped(a.animAcc, dt, [&] {
            actorAnimate(a);
            if (a.shockSteps > 0) skeletonShock(a, {});
            if (a.hitFlash > 0) --a.hitFlash;
            if (!a.dead) {
                // Only the hero's fade-out has the fixed step, added to the easing below: from 1.0
                // he drops to 0.9 and then eases to 0.81 in the same step. Phase 2 begins once
                // alpha falls under 0.1.
                if (hero && a.fadePhase == 1) {
                    a.alpha -= kFadeOutStep;
                    if (a.alpha < kFadeOutStep) a.fadePhase = 2;
                }
                // Covers a tenth of the remaining distance per step, so it is quick at first and
                // slow near the target; the clamp keeps alpha in 0..1.
                a.alpha = std::clamp(a.alpha + (a.targetAlpha - a.alpha) * kAlphaApproach, 0.0f, 1.0f);
                attackStep(a);
            }
            weaponBlur(a);
            headTurn(a);
            if (hero && a.kind == kActorPlayer && seams.footsteps) seams.footsteps(*this, a);
            if (a.bodyId >= 0) {
                const bool flickers = a.bodyId == 330 || a.bodyId == 443 || gfx::monsterfx::hasFlicker(a.bodyId);
                // Only bodies that flicker use up a random number. The others get 0 and so a
                // steady intensity of 0.2, while a flickering one varies from 0.2 to 0.9.
                const int32_t r = flickers ? random() : 0;
                const float intensity = static_cast<float>((r & 7) + 2) * 0.1f;
                gfx::monsterMaterialStep(a.bodyId, a.action, nowMs(), r, intensity, a.idleFx);
                monsterTickFx(a, intensity);
            }
        });
    } else {
        // Without a model the attack and hit states still end, by time.
        if (a.action < 0) stateAction(a);
        if (!a.dead && ((a.state == kStateAttack && a.stateTime > kAttackTimeout) ||
                        (a.state == kStateHit && a.stateTime > kHitTimeout))) {
            enterState(a, kStateStand);
            stateAction(a);
        }
    }

    // The hero is left out of this movement loop, as are actors that are no longer alive.
    if (!isHeroId(a) && actorAlive(a)) runCapped(a.moveAcc, dt, [&] { actorMoveTick(a); });
}

void Game::actorAnimate(Actor& a) {
    const bool playerBody = isPlayerLike(a);
    if (a.action < 0) stateAction(a);
    // A walk is chosen again at every step, since the safe zone or the time spent running can
    // change it. A stand is chosen again unless the current action was recorded in
    // lastStateAction, which is how an emote keeps its pose.
    if (playerBody && !a.dead &&
        (a.state == kStateWalk || (a.state == kStateStand && a.action != a.lastStateAction)))
        stateAction(a);

    // The hero's speeds drive every player body's animation: worked out
    // once a step for all of them (stepHeroSpeeds).
    const int32_t attackSpeed = playerBody ? stepHeroSpeeds[0] : 0;
    const int32_t magicSpeed = playerBody ? stepHeroSpeeds[1] : 0;
    animateParts(a, playerBody, attackSpeed, magicSpeed);

    if (a.kind == kActorNpc && a.monsterIndex == kNpcWithFixedFacing) {
        const float facing = npcFixedAngle(mapNumber);
        // A negative angle means the map fixes none, and the facing stays.
        if (facing >= 0) a.facing = facing;
    }
    if (a.kind == kActorNpc) npcIdleTalk(a);

    const std::vector<ActionInfo>* list = modelActions(a.modelPath);
    // Checked again because stateAction above may have changed the action since actorTick looked.
    if (!list || a.action < 0 || size_t(a.action) >= list->size()) return;
    // A copy, because the line below changes its loop flag and the list is shared by all actors
    // with this model.
    ActionInfo info = (*list)[size_t(a.action)];
    // A death holds its last pose whatever the model's flags say; its end
    // lets the body bleed.
    if (gfx::isDeathAction(playerBody, a.bodyId, a.action)) info.loops = false;
    const bool running = advanceFrame(a, info, playerBody, attackSpeed, magicSpeed);
    if (a.kind == kActorNpc && a.monsterIndex == kNpcIdlePicker && a.state == kStateStand)
        setAction(a, stepWrapCheck(static_cast<int32_t>(a.frame), info.keyCount, a.action, random()));
    if (running) return;
    // A swing or a flinch ends with its first round even when its action
    // loops (the player body's attack actions all do): else the actor kept
    // swinging, round after round, long after the fight.
    const bool swingEnded = a.state == kStateAttack || a.state == kStateHit;
    // Every action of such a figure loops, so a body that varies its idle
    // pose at random picks the next one as its loop comes round: else the
    // variants never played.
    const bool picksVariant = !playerBody && picksVariantAtRandom(a);
    if (info.loops && !swingEnded && !picksVariant) return;
    animationEnded(a, playerBody);
}

// Both speeds come from one stat calculation, so they always belong together.
void Game::heroSpeedsForAnimation(int32_t& attackSpeed, int32_t& magicSpeed) const {
    const calc::Stats stats = statResult();
    attackSpeed = stats.attackSpeed;
    magicSpeed = stats.magicSpeed;
}

void Game::animateParts(Actor& a, bool playerBody, int32_t attackSpeed, int32_t magicSpeed) {
    // Parts of kind 7 and 8 run on a clock of their own, kept under the kind number, so two parts
    // of the same kind would share it.
    for (const ModelAttachment& part : a.parts) {
        if (part.kind != 7 && part.kind != 8) continue;
        float& time = a.partTime[size_t(part.kind)];
        time += attachmentAnimationStep(part.kind, a.action);
        const std::vector<ActionInfo>* list = modelActions(part.path);
        // Wraps at the key count of the part's first action: with 8 keys, 8.25 becomes 0.25.
        // Taking the front is allowed because modelActions returns null rather than an empty list.
        if (list && list->front().keyCount > 0) time = std::fmod(time, static_cast<float>(list->front().keyCount));
    }
    if (!playerBody) return;

    // playerActionSpeed can answer with a negative number, which must not run a weapon backwards.
    const float attackRate = std::max(playerActionSpeed(35, attackSpeed, magicSpeed), 0.0f);
    const float magicRate = std::max(playerActionSpeed(46, attackSpeed, magicSpeed), 0.0f);
    for (const ModelAttachment& part : a.parts) {
        if (part.handSlot != 0 && part.handSlot != 1) continue;
        const size_t slot = size_t(part.handSlot);
        // A weapon plays its own animation only in the hand, where the scene
        // draws it with that animation; on the back it hangs still.
        const BackWeaponPose pose = backWeaponPose(a.appearance, part.handSlot, inSafeZone(a), a.action, mapNumber);
        if (!pose.visible || !pose.inHand) continue;
        const HeldWeaponAnimation swing =
            heldWeaponAnimation(part.spec.modelId, a.action, playerActionBaseSpeed(1), attackRate, magicRate);
        if (!swing.animates) continue;
        // A new swing starts at frame 0, while the same one carries on from where it was. Without
        // the comparison the weapon would restart at each step and never get past its first
        // frames.
        if (swing.reset) {
            a.handAction[slot] = 0;
            a.handFrame[slot] = 0;
        } else if (swing.action != a.handAction[slot]) {
            a.handAction[slot] = swing.action;
            a.handFrame[slot] = 0;
        }
        const std::vector<ActionInfo>* list = modelActions(part.path);
        const int32_t action = a.handAction[slot];
        if (list && action >= 0 && size_t(action) < list->size() && (*list)[size_t(action)].keyCount >= 1) {
            // These only receive the pose being left, which a held weapon does not keep for
            // blending.
            int32_t keyAction = 0;
            float keyLeft = 0;
            gfx::advanceAnimFrame(a.handFrame[slot], swing.speed, animInfoOf((*list)[size_t(action)]), action,
                                  keyAction, keyLeft);
        } else {
            a.handFrame[slot] = 0;
        }
    }
}

// Two sources are asked at each step, the chatter for this figure and map and then the shared
// timer; a negative text number means silence.
void Game::npcIdleTalk(Actor& a) {
    auto say = [&](int32_t number) {
        if (number >= 0) speechBubble(a, text(number, ""), 0);
    };
    say(npcChatterText(a.monsterIndex, mapNumber, random()));
    say(chatterTimer.next(nowMs(), a.monsterIndex == kNpcWithFixedFacing));
}

// Moves the frame by one step and returns false when the action's round is over, for looping
// actions too. Callers must therefore look at the loop flag before treating false as an end.
bool Game::advanceFrame(Actor& a, const ActionInfo& info, bool playerBody, int32_t attackSpeed, int32_t magicSpeed) {
    const int32_t monster = monsterNumberFromPath(a.modelPath);
    // The default serves models that are neither a player body nor numbered as a monster.
    float speed = 0.25f;
    if (playerBody) {
        speed = playerActionSpeed(a.action, attackSpeed, magicSpeed);
        // A negative answer means the speed tables have nothing for this action, so its base speed
        // is used.
        if (speed < 0) speed = playerActionBaseSpeed(a.action);
    } else if (monster >= 0) {
        speed = monsterActionSpeed(monster, a.action);
    }
    // Stored before the rate factor is applied, so animSpeed holds the plain speed and only the
    // frame step is scaled.
    a.animSpeed = std::max(speed, 0.0f);
    const bool listedName = playerBody && anyStartsWith(namePrefixes, isHeroId(a) ? selectedCharacter() : a.name);
    const float step = animationRateFactor(playerBody, monster, a.appearance.cls, a.action, a.frame, listedName,
                                           a.useCatalogModel) *
                       a.animSpeed;
    const bool running = gfx::advanceAnimFrame(a.frame, step, animInfoOf(info), a.action, a.prevAction, a.prevFrame);
    // A new walk cycle makes its footsteps again: the marks go when the
    // action wraps as well as when it ends.
    if (!running) a.stepMarks = {false, false};
    return running;
}

// The rules are tried in order and the first that fits ends the matter: the fixed-facing NPC,
// player bodies, the held body, states that keep their action, special actions by map, and last
// the choice of a variant. Moving one up would take figures away from the rules after it.
void Game::animationEnded(Actor& a, bool playerBody) {
    // A death stays on its last pose and can come here again at each step; the flag lets it bleed
    // once.
    if (!a.bloodDone && gfx::isDeathAction(playerBody, a.bodyId, a.action)) {
        a.bloodDone = true;
        deathBlood(a);
    }

    if (a.kind == kActorNpc && a.monsterIndex == kNpcWithFixedFacing && a.state == kStateStand &&
        npcFixedAngle(mapNumber) >= 0) {
        const int32_t first = random();
        // The second number is drawn only for action 1, so other actions do not use up an extra
        // one.
        const int32_t second = a.action == 1 ? random() : 0;
        const NpcIdleChoice choice = npcIdleChoice(a.action, mapNumber, first, second);
        if (choice.text >= 0) speechBubble(a, text(choice.text, ""), 0);
        setAction(a, choice.nextAction);
        return;
    }

    if (playerBody) {
        switch (actionEndRule(a.action)) {
            // Rule 3 plays the action again from its start, rule 1 goes back to the stand.
            case 3: a.frame = 0; break;
            case 1:
                // A swing or flinch must leave its state first, because stateAction does nothing
                // for those two states. Any other state takes the stand action directly and stays
                // what it was.
                if (a.state == kStateAttack || a.state == kStateHit) {
                    enterState(a, kStateStand);
                    stateAction(a);
                } else {
                    setAction(a, standAction(a));
                }
                break;
            default: break;  // the last frame holds
        }
        return;
    }

    if (a.bodyId == kHeldBody && a.action == kHeldAction) {
        // Writing the same frame each time freezes the body in this pose.
        a.frame = kHeldFrame;
        return;
    }
    // Walking, dying and dead figures keep their action; for them the end of a round is no reason
    // to choose another.
    if (a.state == kStateWalk || a.state == kStateDying || a.state == kStateDead || a.dead) return;

    const SpecialActionRule rule = specialActionRule(mapNumber, a.monsterIndex, a.action, a.flags);
    if (rule.applies) {
        if (rule.action >= 0) {
            if (rule.hold) {
                // Written directly because setAction refuses an action that is already playing.
                // With the previous action made equal, the pose starts at frame 0 without blending
                // from another one.
                a.prevAction = a.action = rule.action;
                a.frame = 0;
            } else {
                setAction(a, rule.action);
            }
        }
        if (a.state == kStateAttack || a.state == kStateHit) enterState(a, kStateStand);
        const std::vector<ActionInfo>* list = modelActions(a.modelPath);
        // Takes one step of the action just chosen, so the figure does not lose a step on the
        // change. The list is fetched and the index tested again because the action may be new.
        if (list && a.action >= 0 && size_t(a.action) < list->size())
            advanceFrame(a, (*list)[size_t(a.action)], playerBody);
        return;
    }

    if (mapNumber == 1 && a.bodyId == 40) {
        const std::vector<ActionInfo>* list = modelActions(a.modelPath);
        if (list && list->size() >= 8) {
            setAction(a, 0);
            return;
        }
    }

    const bool randomVariant = picksVariantAtRandom(a);
    int32_t first = 0, second = 0;
    if (randomVariant) {
        first = random();
        // A second draw is made only for these two figures, and only when the low four bits are 12
        // to 15, four cases out of sixteen.
        if ((a.monsterIndex == 251 || a.monsterIndex == 254) && (first & 15) >= 12) second = random();
    }
    const int32_t variant = pickActionVariant(!randomVariant, a.monsterIndex, a.action, first, second);
    // During a swing or flinch the variant is not played: a result of 0 ends the state and brings
    // back the stand.
    if (a.state == kStateAttack || a.state == kStateHit) {
        if (variant == 0) {
            enterState(a, kStateStand);
            stateAction(a);
        }
    } else {
        setAction(a, variant);
    }
}

// actorAnimate and animationEnded both ask this and must agree: the first uses it to let a looping
// action reach its end, the second to draw the variant. It holds for model numbers from 120 up,
// and for figures other than monsters whose path has no monster number.
bool Game::picksVariantAtRandom(const Actor& a) const {
    const int32_t monster = monsterNumberFromPath(a.modelPath);
    return monster >= 120 || (a.kind != kActorMonster && monster < 0);
}

// Returns true only when the action really changes. A negative number, the current action or one
// beyond the model's list is refused and leaves the frame alone, so a caller that wants a restart
// must clear the frame itself. Without a loaded model there is no list to check, and any number
// from 0 up is accepted.
bool Game::setAction(Actor& a, int action) {
    if (action < 0 || action == a.action) return false;
    const std::vector<ActionInfo>* list = modelActions(a.modelPath);
    if (list && size_t(action) >= list->size()) return false;
    const bool hadAction = a.action >= 0;
    // The old action and frame are kept as the pose to blend from. A first action has none, so it
    // blends from its own frame 0.
    a.prevAction = hadAction ? a.action : action;
    a.prevFrame = hadAction ? a.frame : 0.0f;
    a.action = action;
    a.frame = 0;
    return true;
}

// Attack and hit have no case here, since whoever starts them also picks the action. Calling this
// in those states leaves the animation as it is.
void Game::stateAction(Actor& a) {
    const bool playerBody = isPlayerLike(a);
    switch (a.state) {
        case kStateStand:
            if (playerBody) {
                // A standing body asks for its stand at every animation step
                // (what its hands hold, the safe zone and a mount change
                // it), so the stand is not recorded as a chosen pose; the
                // idle sound goes with a new stand only.
                if (setAction(a, standAction(a)) && boneBurstKind(a.effectKind) && (random() & 15) == 0)
                    actorSound(a, false);
            } else {
                setAction(a, 0);
                // The chance of a sound, one in sixteen, comes with each call, even when the
                // action was 0 already.
                if (a.kind == kActorMonster && (random() & 15) == 0) modelSound(a, 0);
            }
            break;
        case kStateWalk:
            if (!playerBody) {
                setAction(a, kMonsterWalkAction);
            } else {
                const bool safe = inSafeZone(a);
                // The second byte of the mode is passed on as a yes or no: 0x0102 gives true and
                // 0x0002 gives false.
                const int32_t mode = a.appearance.moveMode(safe, mapNumber, a.runTime);
                const int32_t walk = actingAppearance(a).walkAction(twoHandedRight(a), safe,
                                                                    ((mode >> 8) & 0xFF) != 0, mapNumber);
                // A negative answer means there is no walk action, and the current one goes on.
                if (walk >= 0) setAction(a, walk);
            }
            break;
        case kStateDying:
        case kStateDead: setAction(a, playerBody ? kPlayerDeathAction : kMonsterDeathAction); break;
        default: break;
    }
}

// Looks at the item really worn in the right hand, not at the one actingAppearance may put in its
// place.
bool Game::twoHandedRight(const Actor& a) const { return itemBase(a.appearance.rightHand).twoHanded != 0; }

// Works on a copy, so the replaced hand items affect the choice of action and not what the actor
// wears.
Appearance Game::actingAppearance(const Actor& a) const {
    Appearance acting = a.appearance;
    acting.rightHand = actingItemCode(acting.rightHand, catalogItem(acting.rightHand));
    acting.leftHand = actingItemCode(acting.leftHand, catalogItem(acting.leftHand));
    return acting;
}

int Game::standAction(const Actor& a) const {
    // A forced action, when not negative, replaces the hero's stand whatever he holds or rides;
    // other figures are not affected.
    if (forcedAction >= 0 && isHeroId(a)) return forcedAction;
    const bool npc257 = a.kind != kActorPlayer && a.monsterIndex == kNpcTwoHandedStand;
    return actingAppearance(a).standAction(twoHandedRight(a), inSafeZone(a), mapNumber, npc257);
}

// Works in two parts: the targets for yaw and pitch are chosen first, then the head turns towards
// them, so a new target shows as a movement over several steps rather than a jump.
float Game::headTurn(Actor& a) {
    auto oneIn32 = [this] { return (random() & 31) == 0; };
    if (!isPlayerLike(a)) {
        switch (a.action) {
            case 6: break;
            case 0:
                // One chance in 32 per step of 40 ms comes to a new look about every 1.3 seconds
                // on average. The angles are drawn only when it hits, and -10 is stored as 350.
                if (oneIn32()) {
                    a.headYawTarget = storedAngle(static_cast<float>(random() % 128 - 64));
                    a.headPitchTarget = storedAngle(static_cast<float>(random() % 48 - 16));
                }
                break;
            case 2: {
                // A walking figure looks at its target. Without one, or when the id no longer
                // finds an actor, both angles stay 0 and the head points straight ahead.
                const Actor* target = a.targetId >= 0 ? findActor(static_cast<uint32_t>(a.targetId)) : nullptr;
                float yaw = 0, pitch = 0;
                if (target) {
                    gfx::headTurnAngles({a.x, a.y, a.z}, a.facing, {target->x, target->y, target->z}, yaw, pitch);
                }
                a.headYawTarget = yaw;
                a.headPitchTarget = pitch;
                break;
            }
            default: a.headYawTarget = a.headPitchTarget = 0; break;
        }
    }
    // This second chance comes after the choice by action and can overwrite it, so even a figure
    // watching its target glances aside now and then. For player bodies other than the hero it is
    // the only source of head movement here.
    if (!isHeroId(a) && !a.dead && oneIn32()) {
        a.headYawTarget = storedAngle(static_cast<float>(random() % 128 - 64));
        a.headPitchTarget = storedAngle(static_cast<float>(random() % 32 - 16));
    }
    a.headYaw = gfx::turnToward(a.headYaw, a.headYawTarget);
    a.headPitch = gfx::turnToward(a.headPitch, a.headPitchTarget);
    return a.headPitch;
}

const data::BmdModel* Game::loadModel(const std::string& path) {
    if (path.empty()) return nullptr;
    auto found = models.find(path);
    if (found != models.end()) return found->second.get();
    // A failure is kept as an empty entry: a missing model is tried once a
    // run, however many actors use it.
    std::shared_ptr<data::BmdModel> model;
    std::vector<uint8_t> bytes;
    if (assets.readFile(path, bytes)) {
        model = std::make_shared<data::BmdModel>();
        // A file that can be read but not parsed ends up as null, just like a missing one.
        if (!data::loadBmd(bytes, *model).ok) model.reset();
    }
    models[path] = model;
    // The cache owns the model; callers get a plain pointer and must not delete it.
    return model.get();
}

// Builds the list on first use and keeps it, empty ones included, so a model that failed is not
// asked for again. An empty list comes back as null, which lets callers use the first entry after
// a null check alone.
const std::vector<ActionInfo>* Game::modelActions(const std::string& path) {
    auto found = actionLists.find(path);
    if (found == actionLists.end()) {
        std::vector<ActionInfo> list;
        const data::BmdModel* model = loadModel(path);
        if (model) {
            list.reserve(model->actions.size());
            for (size_t i = 0; i < model->actions.size(); ++i) {
                const data::BmdAction& action = model->actions[i];
                // The position in this list is the action number used everywhere, so no action may
                // be skipped or reordered.
                list.push_back({static_cast<int32_t>(action.keyCount), loopsByDefault(path, i), action.lockPositions});
            }
            // A short player model is only reported, and only once because the list is cached
            // afterwards; setAction then refuses the numbers it does not have.
            if (path == kPlayerModelPath && list.size() < kPlayerModelActions) {
                std::fprintf(stderr, "Player.bmd com %zu ações (o 42.17 usa %d): golpe, morte e poses saem trocados\n",
                             list.size(), static_cast<int>(kPlayerModelActions));
                logEvent("Player.bmd com " + std::to_string(list.size()) + " ações (o 42.17 usa " +
                         std::to_string(kPlayerModelActions) + ")");
            }
        }
        found = actionLists.emplace(path, std::move(list)).first;
    }
    return found->second.empty() ? nullptr : &found->second;
}

}  // namespace ovira::client
