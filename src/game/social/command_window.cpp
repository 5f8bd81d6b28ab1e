// The game's side of the command window: the snapshot its interpreter reads
// and the requests of the record it returns.
#include "game/social/command_window.h"

#include <algorithm>

#include "data/saturate.h"
#include "game/game.h"
#include "net/requests.h"

namespace ovira::client {

CommandPlayer commandPlayerOf(const Game& game, const Actor& actor) {
    const WorldState& world = game.session.world;
    CommandPlayer p;
    p.id = static_cast<int32_t>(actor.id);
    p.alive = !actor.dead;
    p.isPlayer = actor.kind == kActorPlayer;
    p.isHero = actor.isHero;
    p.tileX = actor.tileX;
    p.tileY = actor.tileY;
    p.angle = actor.facing;
    p.name = actor.isHero ? game.selectedCharacter() : actor.name;
    p.hasShop = world.shopTitles.count(static_cast<int32_t>(actor.id & 0x7FFF)) != 0;
    p.busy = p.hasShop;
    const ObjectGuildState* guild = actor.isHero ? &world.heroGuild : world.findObject(static_cast<int32_t>(actor.id));
    if (guild) {
        p.guildIndex = guild->guildIndex;
        p.guildStatus = guild->status;
    }
    return p;
}

CommandContext Game::commandContext(uint32_t openWindows) const { return commandContext(openWindows, pickedPlayerId()); }

CommandContext Game::commandContext(uint32_t openWindows, int32_t targetId) const {
    const WorldState& world = session.world;
    CommandContext c;
    if (const Actor* hero = heroActor()) c.hero = commandPlayerOf(*this, *hero);
    c.hero.isHero = true;
    c.hero.name = selectedCharacter();
    c.hero.guildIndex = world.heroGuild.guildIndex;
    c.hero.guildStatus = world.heroGuild.status;
    if (targetId >= 0) {
        if (const Actor* target = findActor(static_cast<uint32_t>(targetId))) {
            c.hasTarget = true;
            c.target = commandPlayerOf(*this, *target);
        }
    }
    c.party.assign(worldLife.partyList.valid().begin(), worldLife.partyList.valid().end());
    const int32_t guild = world.heroGuild.guildIndex;
    if (guild >= 0 && guild < static_cast<int32_t>(WorldState::kGuildTableSize) &&
        static_cast<size_t>(guild) < world.guilds.size() && !world.guilds[static_cast<size_t>(guild)].allianceName.empty())
        c.noAlliance = false;
    c.level = data::satCast<int32_t>(charLevel());
    c.openWindows = openWindows;
    c.inWorld = inWorld();
    c.inDuel = world.duelActive != 0;
    c.duelPartner = world.duelOpponentName;
    // The messenger keeps no mark of having asked for the list: the friend
    // server sends it at world entry and again when it comes back, so the
    // list is on hand exactly while the friend server is up.
    c.friendListRequested = messenger.friendServerUp;
    return c;
}

void Game::applyCommandEffects(const CommandEffects& fx) {
    // A failed send only means the request is lost with the connection.
    auto id16 = [](int32_t id) { return static_cast<uint16_t>(id); };
    for (const EffectLine& line : fx.lines) chatLine(line.text, line.kind);
    if (fx.tradeTarget >= 0) session.send(proto::buildTradeRequest(id16(fx.tradeTarget)));
    if (fx.shopViewTarget >= 0) session.send(proto::buildShopViewRequest(id16(fx.shopViewTarget), fx.shopViewName));
    if (fx.partyTarget >= 0) session.send(proto::buildPartyRequest(id16(fx.partyTarget)));
    if (fx.guildJoinTarget >= 0) guildJoinRequest(fx.guildJoinTarget);
    if (fx.relationTarget >= 0) guildRelationRequest(fx.relationKind, fx.relationMode, fx.relationTarget, fx.relationGesture);
    if (fx.addFriend) session.send(proto::buildFriendAdd(fx.friendName));
    // The follow keeps the player's name with his id: whoever takes the id
    // after him is no one the hero was told to follow.
    if (fx.followTarget >= 0) {
        const Actor* followed = findActor(static_cast<uint32_t>(fx.followTarget));
        mapLife.follow = followed ? playerRef(*followed) : PlayerRef{};
    }
    if (fx.duelTarget >= 0) session.send(proto::buildDuelRequest(id16(fx.duelTarget), fx.duelName));
    if (fx.duelEnd) session.send(proto::buildDuelEnd());
}

}  // namespace ovira::client
