// The action script's verbs that play the game: speak, send commands,
// travel, walk, kill, play freely for a while and attack a player.
#include <algorithm>
#include <cstdlib>

#include "data/text.h"
#include "demo/auto_script.h"
#include "demo/auto_script_args.h"
#include "game/game.h"

namespace ovira::client {

namespace {

// These limits are compared with elapsed_, which some verbs set back to 0 when they change phase,
// so a limit may count from that change and not from the step's start.
constexpr double kEchoSeconds = 4.0;
constexpr double kReplySeconds = 4.0;
constexpr double kAntiRepeatSeconds = 10.0;
// Time allowed to one landing point: when the map has not changed by then, verbWarp moves on to
// the next point.
constexpr double kWarpPointSeconds = 6.0;
constexpr double kWarpSettleSeconds = 2.5;
constexpr double kWalkSeconds = 40.0;
constexpr double kNoMonsterSeconds = 15.0;
constexpr double kNoClassSeconds = 10.0;
constexpr double kNoPlayerSeconds = 15.0;
constexpr const char* kAntiRepeat = "the client never let the line go (anti-repeat)";

// No actor, or one out of play.
bool gone(const Actor* actor) { return !actor || !actorAlive(*actor); }

}  // namespace

// Makes one attempt per call, so the caller has to stay in its phase and call again while this
// returns false. Once elapsed_ passes 10 s a refusal also ends the step as failed, which is why
// callers do nothing further on false.
bool AutoScript::offerLine(const std::string& line) {
    if (game_.sendChatText(line)) return true;
    if (elapsed_ > kAntiRepeatSeconds) finish(false, std::string(kAntiRepeat) + ": '" + line + "'");
    return false;
}

// Runs over repeated calls, as the other phased verbs here do: phase 0 acts and records a
// baseline, later calls compare against it until finish() is reached. Success is judged by the
// echo alone; the result of the send is not looked at.
void AutoScript::verbChat(const Step& step, const Actor& hero) {
    if (phase_ == 0) {
        // Counted before sending, so that an echo arriving at once still falls after the mark.
        start64_ = chatCount();
        game_.sendChatText(step.args[0].empty() ? std::string("hello") : step.args[0]);
        phase_ = 1;
        return;
    }
    // The hero's figure may carry no name; the selected character's name then stands in, since an
    // empty name would not match the echo's speaker.
    const std::string own = hero.name.empty() ? game_.selectedCharacter() : hero.name;
    const auto fromHero = [&](int, const std::string& name) { return name == own; };
    if (firstChatSince(start64_, fromHero, nullptr)) {
        finish(true, "echoed");
    } else if (elapsed_ > kEchoSeconds) {
        finish(false, "no echo of the chat line within 4 s");
    }
}

// Sends a command and reports the first line that answers it. Silence passes as well: the only
// failure comes from offerLine(), when the line is not accepted in time.
void AutoScript::verbCmd(const Step& step, const Actor& hero) {
    if (phase_ == 0) {
        start64_ = chatCount();
        if (offerLine(step.args[0])) {
            phase_ = 1;
            // The wait for acceptance must not eat into the 4 s allowed for the reply.
            elapsed_ = 0;
        }
        return;
    }
    const std::string own = hero.name.empty() ? game_.selectedCharacter() : hero.name;
    // A line of kind 0 under the hero's own name is taken for the echo of the command and skipped;
    // another kind or another speaker counts as the reply.
    const auto reply = [&](int kind, const std::string& name) { return kind != 0 || name != own; };
    std::string text;
    if (firstChatSince(start64_, reply, &text)) {
        finish(true, "reply: " + text);
    } else if (elapsed_ > kReplySeconds) {
        finish(true, "no reply line within 4 s");
    }
}

void AutoScript::verbSend(const Step& step, const Actor&) {
    // No phase is needed: each call offers the line again until it is taken, so elapsed_ is the
    // time it was held back.
    if (offerLine(step.args[0])) finish(true, formatString("sent after %.1f s", elapsed_));
}

// Tries the landing points in turn until the map changes. Phase 0 sends the command for point
// scratch_, phase 1 waits for the map, and phase 2 lets the arrival settle before reporting. A
// timeout in phase 1 goes back to phase 0 with the next point.
void AutoScript::verbWarp(const Step& step, const Actor& hero) {
    const int map = argInt(step.args, 0, 0);
    // The arguments are the map, then x and y pairs: five arguments give (5 - 1) / 2 = 2 points,
    // and an odd one left over is ignored. The size test comes first because the unsigned
    // subtraction would wrap on an empty list.
    const int points = step.args.size() < 2 ? 0 : static_cast<int>((step.args.size() - 1) / 2);
    const WorldState& world = game_.session.world;
    if (phase_ == 0) {
        if (scratch_ >= points) {
            finish(false, formatString("map %d refused at all %d point(s); still on map %d", map, points, world.map));
            return;
        }
        // Skips the map argument and the pairs already tried: point 0 reads arguments 1 and 2,
        // point 1 reads 3 and 4.
        const size_t at = 1 + 2 * static_cast<size_t>(scratch_);
        if (offerLine("/xmap " + step.args[0] + " " + step.args[at] + " " + step.args[at + 1])) {
            phase_ = 1;
            elapsed_ = 0;
        }
    } else if (phase_ == 1) {
        // Both the session's map and the game's own map number must have changed; one of them
        // alone does not count as arrival.
        if (world.map == map && game_.mapNumber == map) {
            phase_ = 2;
            elapsed_ = 0;
        } else if (elapsed_ > kWarpPointSeconds) {
            ++scratch_;
            phase_ = 0;
            // Gives the next point a full anti-repeat allowance of its own.
            elapsed_ = 0;
        }
    } else if (elapsed_ >= kWarpSettleSeconds) {
        finish(true, formatString("map %d at %d,%d (point %d of %d)", world.map, hero.tileX, hero.tileY, scratch_ + 1,
                                  points));
    }
}

// Waits for a map change that something else brings about. The timeout covers only the arrival;
// the settle time is counted afresh from there, so with the defaults a step can last about 15 + 3
// s.
void AutoScript::verbWaitmap(const Step& step, const Actor& hero) {
    const int map = argInt(step.args, 0, 0);
    const double settle = argReal(step.args, 1, 3.0);
    const double timeout = argReal(step.args, 2, 15.0);
    const WorldState& world = game_.session.world;
    if (phase_ == 0) {
        if (world.map == map && game_.mapNumber == map) {
            phase_ = 1;
            elapsed_ = 0;
        } else if (elapsed_ > timeout) {
            finish(false, formatString("still on map %d (world %d) after %.0f s; wanted map %d", world.map,
                                       game_.mapNumber, timeout, map));
        }
    } else if (elapsed_ >= settle) {
        finish(true, formatString("map %d at %d,%d", world.map, hero.tileX, hero.tileY));
    }
}

// Walks to a tile, given as an offset from the hero for "walk" and as map coordinates for any
// other verb name. The step ends when the walk task does, and passes only on the exact tile or
// after a gate has led to another map.
void AutoScript::verbWalk(const Step& step, const Actor& hero) {
    if (phase_ == 0) {
        const bool relative = step.verb == "walk";
        targetX_ = argInt(step.args, 0, 0) + (relative ? hero.tileX : 0);
        targetY_ = argInt(step.args, 1, 0) + (relative ? hero.tileY : 0);
        // Packs the starting tile into one number for the report: tile 120,45 becomes 120045.
        start64_ = int64_t{hero.tileX} * 1000 + hero.tileY;
        // The map the walk began on. It is compared before the target is, because target
        // coordinates mean nothing on another map.
        scratch_ = game_.mapNumber;
        game_.walkTo(targetX_, targetY_);
        phase_ = 1;
        return;
    }
    // A gate on the way whose warp came: the walk ends where it took the hero.
    if (game_.mapNumber != scratch_) {
        finish(true, formatString("from %lld through a gate to map %d at %d,%d", static_cast<long long>(start64_),
                                  game_.mapNumber, hero.tileX, hero.tileY));
        return;
    }
    // A gate taken on the way holds the hero, walk and all, until its warp
    // arrives: standing on the target in it ends the walk.
    const bool heldAtTarget = game_.worldLife.gateState.used && hero.tileX == targetX_ && hero.tileY == targetY_;
    if (game_.mapLife.task.kind != kTaskNone && !heldAtTarget) {
        if (elapsed_ > kWalkSeconds) {
            // The task is dropped here so that the hero does not keep walking into the next step.
            game_.clearTask();
            finish(false, formatString("timeout: still walking to %d,%d after %.0f s, at %d,%d", targetX_, targetY_,
                                       kWalkSeconds, hero.tileX, hero.tileY));
        }
        return;
    }
    const WorldState& world = game_.session.world;
    finish(hero.tileX == targetX_ && hero.tileY == targetY_,
           formatString("from %lld to %d,%d (wanted %d,%d); server says %d,%d", static_cast<long long>(start64_),
                        hero.tileX, hero.tileY, targetX_, targetY_, world.x, world.y));
}

// Kills monsters until the kill count has risen by the wanted number, choosing the nearest again
// whenever the current target is used up. The damage reported is the statistics' total, not this
// step's share.
void AutoScript::verbKill(const Step& step, const Actor&) {
    const int wanted = argInt(step.args, 0, 1);
    const GameStatistics& stats = game_.statistics;
    if (phase_ == 0) {
        startCount64_ = stats.kills;
        phase_ = 1;
    }
    const auto killed = static_cast<unsigned>(stats.kills - startCount64_);
    if (static_cast<int64_t>(killed) >= wanted) {
        finish(true, formatString("%u killed, damage %u", killed, static_cast<unsigned>(stats.damageDealt)));
        return;
    }
    // The limit grows with the number wanted: 3 kills allow 3 * 20 + 30 = 90 s.
    if (elapsed_ > wanted * 20.0 + 30.0) {
        finish(false, formatString("%u of %d killed in time", killed, wanted));
        return;
    }
    // A body that is dying or dead is no target to wait for, even while the
    // task still names it.
    const Actor* target = game_.attackTarget();
    // A live target already under attack is left alone; only when the attack has lapsed or the
    // target is finished does the search below run.
    if (!gone(target) && target->state != kStateDying && game_.mapLife.task.kind == kTaskAttack) return;
    if (const Actor* monster = nearestActor(kActorMonster, true, 99)) {
        game_.attack(monster->id);
    } else if (elapsed_ > kNoMonsterSeconds && killed == 0) {
        finish(false, "no monster in view");
    }
}

// Picks one actor of the class and stays with that individual, by its id, until it is gone. The
// clock is not restarted when it is found, so the time spent searching counts towards the limit.
void AutoScript::verbKillcls(const Step& step, const Actor&) {
    const int monsterClass = argInt(step.args, 0, 0);
    const double seconds = argReal(step.args, 1, 120.0);
    const GameStatistics& stats = game_.statistics;
    if (phase_ == 0) {
        if (const Actor* actor = nearestOfClass(monsterClass)) {
            scratch_ = static_cast<int32_t>(actor->id);
            game_.attack(actor->id);
            phase_ = 1;
        } else if (elapsed_ > kNoClassSeconds) {
            finish(false, formatString("no living actor of class %d in view", monsterClass));
        }
        return;
    }
    const auto id = static_cast<uint32_t>(scratch_);
    // An id that is no longer found passes just as a dead actor does.
    if (gone(game_.findActor(id))) {
        finish(true, formatString("class %d (actor %u) died after %.1f s, damage %u", monsterClass,
                                  static_cast<unsigned>(id), elapsed_, static_cast<unsigned>(stats.damageDealt)));
    } else if (elapsed_ > seconds) {
        game_.clearTask();
        finish(false, formatString("class %d still alive after %.0f s", monsterClass, seconds));
    } else if (game_.mapLife.task.kind != kTaskAttack) {
        // The attack task can end while the target still lives, so it is given again.
        game_.attack(id);
    }
}

// Plays unattended for the given time: fights what is near, wanders when nothing is, picks up
// items and chats now and then. It passes when the time is up, whatever was achieved. Only the
// kills are counted from the step's start; the other figures are running totals.
void AutoScript::verbSoak(const Step& step, const Actor& hero) {
    const double seconds = argReal(step.args, 0, 60.0);
    const GameStatistics& stats = game_.statistics;
    if (phase_ == 0) {
        nextWander_ = 0;
        // The first line goes out at 60 s and the next ones 90 s apart: 60, 150, 240.
        nextChat_ = 60;
        startCount64_ = stats.kills;
        startCounter_ = 0;
        phase_ = 1;
    }
    if (elapsed_ >= seconds) {
        finish(true, formatString("kills %u, moves %u, attacks %u, snaps %u, chats %u",
                                  static_cast<unsigned>(stats.kills - startCount64_),
                                  static_cast<unsigned>(game_.walk.moves), static_cast<unsigned>(stats.attacks),
                                  static_cast<unsigned>(game_.walk.snaps),
                                  static_cast<unsigned>(game_.chatSentCount)));
        return;
    }
    // Asked anew each time instead of being stored, because an attack or walk begun earlier in the
    // same call changes the answer.
    const auto heroFree = [this] { return game_.mapLife.task.kind == kTaskNone; };
    if (heroFree() || game_.mapLife.task.kind == kTaskWalk) {
        const Actor* monster = nearestActor(kActorMonster, true, 12);
        if (monster && heroFree()) {
            game_.attack(monster->id);
        } else if (!monster && heroFree() && elapsed_ >= nextWander_) {
            // A remainder of 0 to 12 less 6 moves the target up to six tiles either way. The clamp
            // keeps it within 2 to 250: from tile 4, a step of -6 gives -2 and becomes 2.
            const int x = std::clamp(hero.tileX + static_cast<int>(nextRandom() % 13) - 6, 2, 250);
            const int y = std::clamp(hero.tileY + static_cast<int>(nextRandom() % 13) - 6, 2, 250);
            game_.walkTo(x, y);
            // The next stroll may start 3 to 6.9 s from now.
            nextWander_ = elapsed_ + 3 + static_cast<double>(nextRandom() % 40) / 10.0;
        }
    }
    if (heroFree()) {
        for (const auto& [id, item] : game_.session.world.groundItems) {
            if (gfx::chebyshevDistance(item.x, item.y, hero.tileX, hero.tileY) < 8) {
                game_.pickUp(id);
                // Takes the first item within seven tiles in the container's order, not the
                // nearest, and leaves the loop before the list is touched again after the call.
                break;
            }
        }
    }
    if (elapsed_ >= nextChat_) {
        game_.sendChatText(formatString("soak %d", startCounter_++));
        nextChat_ = elapsed_ + 90;
    }
}

// Attacks a named player. "pk" passes only if the target goes out of play within the limit; the
// other form attacks for the whole time and passes if at least one attack was made.
void AutoScript::verbPk(const Step& step, const Actor&) {
    const bool untilDead = step.verb == "pk";
    const std::string name = step.args.empty() ? std::string() : step.args[0];
    const double seconds = argReal(step.args, 1, untilDead ? 60.0 : 10.0);
    const GameStatistics& stats = game_.statistics;
    if (phase_ == 0) {
        if (const Actor* player = playerNamed(name)) {
            scratch_ = static_cast<int32_t>(player->id);
            // Baselines for attacks and damage, so the report covers this step alone.
            start64_ = stats.attacks;
            startCount64_ = stats.damageDealt;
            phase_ = 1;
        } else if (elapsed_ > kNoPlayerSeconds) {
            finish(false, "jogador " + name + " fora da vista");
        }
        return;
    }
    const Actor* target = game_.findActor(static_cast<uint32_t>(scratch_));
    const bool targetGone = gone(target);
    const int attacks = static_cast<int>(stats.attacks - start64_);
    const auto damage = static_cast<unsigned>(stats.damageDealt - startCount64_);
    // Tested before the time limit, so a target found gone on the very call that passes the limit
    // still counts as a success.
    if (untilDead && targetGone) {
        finish(true, formatString("%s morreu depois de %.1f s: %d golpes, dano %u", name.c_str(), elapsed_, attacks,
                                  damage));
    } else if (elapsed_ > seconds) {
        game_.clearTask();
        finish(!untilDead && attacks >= 1, formatString("%s %s depois de %.0f s: %d golpes, dano %u", name.c_str(),
                                                        targetGone ? "morto" : "vivo", seconds, attacks, damage));
    } else if (!targetGone && game_.mapLife.task.kind != kTaskAttack) {
        // The attack is renewed through a click on the actor, with its present tile, since the
        // target may have moved.
        PickTarget pick;
        pick.kind = kPickActor;
        pick.id = static_cast<int32_t>(target->id);
        pick.tileX = target->tileX;
        pick.tileY = target->tileY;
        game_.click(pick, false, true);
    }
}

}  // namespace ovira::client
