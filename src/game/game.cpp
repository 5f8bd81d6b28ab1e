// Building the game object, and the small services the rest of the game
// calls through it: sounds, effects, visibility, text widths, the hero task
// reset and the upkeep of the actor list.
#include "game/game.h"
#include "game/social/events.h"

#include <algorithm>

#include "data/items_ext.h"
#include "data/utf8_cut.h"
#include "game/siege_world.h"

namespace ovira::client {

namespace {

// The chat rooms speak the game's framing with the session's keys; a session
// built without keys gives the rooms an empty set, which no server accepts.
const CipherKeys& roomKeys(const Session& session) {
    static const CipherKeys none;
    return session.keys() ? *session.keys() : none;
}

}  // namespace

Game::Game(Session& session_, const gfx::Assets& assets_, const ContentCatalog& catalog_)
    : session(session_),
      assets(assets_),
      catalog(catalog_),
      chatClient(roomKeys(session_), {}, session_.trace()) {
    // The fixed-mode camera: the rig keeps these three up to date at every
    // step; they are set now so that the first frame already uses them.
    camera.freeMode = true;
    camera.fov = 35.0f;
    camera.nearPlane = 20.0f;
    camera.farPlane = gfx::viewDistance(mapNumber, 0.0f, 0.0f) * 1.4f;

    // The world state reaches up to the siege state, the NPC class table and
    // the event maps through its hooks; nothing else installs them.
    siege::installWorldHooks(session.world);
    session.world.hooks.isNpcClass = [](int32_t cls) { return cls >= 0 && isExtNpcClass(uint32_t(cls)); };
    session.world.hooks.eventOfMap = rules::eventOfMap;
}

void Game::setCharacterName(const std::string& name) { session.selectedCharacter = name; }

void Game::setMacroFile(const std::string& path) { macroPath = path; }

bool Game::inWorld() const { return session.state == ConnState::InWorld; }

void Game::playSound(const std::string& path, const Actor* actor, float volume) {
    // A sound without a file is no request: it would reach the frame's
    // queue and the run log as an event that plays nothing.
    if (path.empty()) return;
    SoundEvent e;
    e.path = path;
    e.volume = volume;
    if (actor && actor != heroActor()) {
        e.positional = true;
        e.x = actor->x;
        e.y = actor->y;
    }
    soundEvents.push_back(std::move(e));
}

int Game::spawnEffect(int32_t type, int32_t subType, gfx::V3 position, uint32_t owner, gfx::V3 angle,
                      const EffectValues& values) {
    EffectRequest r;
    r.type = type;
    r.subType = subType;
    r.position = position;
    r.angles = angle;
    r.owner = owner == 0 ? -1 : static_cast<int32_t>(owner);
    r.target = values[0];
    r.value = values[1];
    r.value2 = values[2];
    r.castSerial = castSerial;
    r.heroId = -1;  // the game's own starts report no hits of their own
    return startEffect(r);
}

float Game::measureText(const std::string& s) const {
    if (textWidth) return textWidth(s);
    // Six units per character.
    return 6.0f * static_cast<float>(utf8Length(s));
}

Actor* Game::taskTarget() { return resolveActor(*this, mapLife.task.target); }

const Actor* Game::taskTarget() const { return resolveActor(*this, mapLife.task.target); }

const Actor* Game::attackTarget() const { return resolveActor(*this, mapLife.lastAttackTarget); }

void Game::clearTask() {
    mapLife.task = HeroTask{};
    mapLife.task.startTime = stepClock;
}

void Game::removeFinishedActors() {
    const uint32_t heroId = static_cast<uint32_t>(session.world.heroId);
    std::erase_if(actors, [this, heroId](const auto& entry) {
        const Actor& a = entry.second;
        if (entry.first == heroId) return false;
        if (a.gone) return true;
        // A body whose removal countdown runs leaves by it, not by its
        // opacity. One that burst leaves unseen before its countdown: it
        // takes its entry as the countdown's end would, or the next
        // synchronisation would make it again, standing.
        if (!a.dead || a.alpha > 0.0f || a.deathCount > 0) return false;
        bodyLeaves(a);
        return true;
    });
}

void Game::rebuildActorList() {
    actorList.clear();
    actorList.reserve(actors.size());
    for (auto& [id, actor] : actors) actorList.push_back(&actor);
    // A picked or followed player who left the view is neither any more,
    // even when he comes back: the command window picks him again.
    if (!playerAt(mapLife.pickedPlayer)) mapLife.pickedPlayer = {};
    if (!playerAt(mapLife.follow)) mapLife.follow = {};
}

bool Game::pickPlayer(uint32_t actorId) {
    const Actor* actor = findActor(actorId);
    if (!actor || actor->isHero || actor->kind != kActorPlayer) return false;
    mapLife.pickedPlayer = playerRef(*actor);
    return true;
}

PlayerRef Game::playerRef(const Actor& actor) { return PlayerRef{actor.id, actor.name}; }

const Actor* Game::playerAt(const PlayerRef& ref) const {
    if (ref.name.empty()) return nullptr;
    const Actor* actor = findActor(ref.id);
    return actor && actor->kind == kActorPlayer && !actor->isHero && actor->name == ref.name ? actor : nullptr;
}

int32_t Game::pickedPlayerId() const {
    const Actor* picked = playerAt(mapLife.pickedPlayer);
    return picked ? static_cast<int32_t>(picked->id) : -1;
}

int32_t Game::pendingRequest() const { return worldLife.invitation.kind; }

}  // namespace ovira::client
