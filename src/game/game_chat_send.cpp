// The game's side of typed chat and chat macros: the slash commands and
// their requests, the keyword emotes of macros, the macro keys and the last
// checks before a chat packet goes out.
#include "data/saturate.h"
#include "data/text.h"
#include "game/chat_macros.h"
#include "game/game.h"
#include "game/game_rules.h"
#include "game/items/item_rules.h"
#include "net/requests.h"

namespace ovira::client {

namespace {

bool heroDown(const Actor& hero) { return hero.dead || hero.state == kStateDying || hero.state == kStateDead; }

// The standing actions a gesture may interrupt.
bool standingAction(int32_t action) { return (action >= 1 && action <= 12) || action == 96; }

// The gesture that ends a guild hostility.
constexpr int kTruceGesture = 141;
constexpr int kTruceActionCode = 146;

constexpr const char* kMacroClick = "Sound/iButtonClick.wav";

// The hero stands still and plays the gesture; when the model took it, it
// is also the action the hero keeps while standing.
void playGesture(Game& game, Actor& hero, int action) {
    hero.walking = false;
    if (hero.state != kStateStand) {
        hero.state = kStateStand;
        hero.stateTime = 0;
        hero.stateClock = 0;
    }
    game.setAction(hero, action);
    if (hero.action == action) hero.lastStateAction = action;
}

}  // namespace

Game::ChatResult Game::submitChat(const std::string& text, uint32_t openWindows, bool fromMacro) {
    ChatResult result;
    if (text.empty()) return result;
    if (fromMacro) {
        if (rules::isDedezAvovuvMap(mapNumber)) return result;
        const bool riding = rules::isMountItem(handItems().pet) && !heroInSafeZone();
        if (!riding) keywordEmote(text);
    }
    // Forbidden words turn the whole text into a harmless one; slash
    // commands are never replaced.
    auto chatText = [&]() -> std::string {
        if (!containsForbiddenWord(text, filterWords, true)) return text;
        return this->text(570, "Eu te amo");
    };
    if (worldLife.leaveRequested || fromMacro) {
        result.sent = sendChatText(chatText());
        return result;
    }

    ChatCommandContext context;
    context.map = session.world.map;
    context.level = data::satCast<int32_t>(charLevel());
    context.openWindows = openWindows;
    context.inWorld = inWorld();
    const int32_t picked = pickedPlayerId();
    for (const auto& [id, actor] : actors) {
        if (actor.kind == kActorNpc) continue;
        ChatPlayer p;
        p.id = static_cast<int32_t>(actor.id);
        p.isPlayer = actor.kind == kActorPlayer;
        p.isHero = actor.isHero;
        p.tileX = actor.tileX;
        p.tileY = actor.tileY;
        p.angle = actor.facing;
        p.name = actor.isHero ? selectedCharacter() : actor.name;
        p.hasShop = session.world.shopTitles.count(static_cast<int32_t>(actor.id & 0x7FFF)) != 0;
        const int32_t index = static_cast<int32_t>(context.players.size());
        if (actor.isHero) context.heroIndex = index;
        if (picked >= 0 && static_cast<int32_t>(actor.id) == picked) context.targetIndex = index;
        context.players.push_back(std::move(p));
    }
    context.partyCount = worldLife.partyList.size();
    if (worldLife.partyList.size() > 0) context.partyFirstName = worldLife.partyList.valid().front().name;
    context.guildStatus = session.world.heroGuild.status;
    context.inDuel = session.world.duelActive != 0;

    const ChatCommandEffects fx = runChatCommand(
        text, context, [this](int number, const std::string& fallback) { return this->text(number, fallback); });

    // A failed send only means the request is lost with the connection.
    for (const EffectLine& line : fx.lines) chatLine(line.text, line.kind);
    auto id16 = [](int32_t id) { return static_cast<uint16_t>(id); };
    if (fx.tradeTarget >= 0) session.send(proto::buildTradeRequest(id16(fx.tradeTarget)));
    if (fx.partyTarget >= 0) session.send(proto::buildPartyRequest(id16(fx.partyTarget)));
    if (fx.guildJoinTarget >= 0) guildJoinRequest(fx.guildJoinTarget);
    if (fx.relationTarget >= 0) guildRelationRequest(fx.relationKind, fx.relationMode, fx.relationTarget, fx.relationGesture);
    if (fx.duelTarget >= 0) session.send(proto::buildDuelRequest(id16(fx.duelTarget), fx.duelName));
    if (fx.duelEnd) session.send(proto::buildDuelEnd());
    if (fx.shopViewTarget >= 0) session.send(proto::buildShopViewRequest(id16(fx.shopViewTarget), fx.shopViewName));
    if (fx.viewShops >= 0) shopTitlesShown = fx.viewShops != 0;
    result.openShop = fx.openShop;
    if (fx.filterCommand) {
        const int r = setChatFilter(chatFilter, text);
        if (r == 755) chatLine(this->text(755, "O filtro foi ativado"), kLineInfo);
        if (r == 756) chatLine(this->text(756, "O filtro foi cancelado"), kLineInfo);
    }
    if (fx.macroSlot >= 0 && static_cast<size_t>(fx.macroSlot) < macros.size()) {
        macros[static_cast<size_t>(fx.macroSlot)] = fx.macroText;
        playSound(kMacroClick, nullptr, 1.0f);
    }
    result.openTeleport = fx.openTeleport;
    result.handled = fx.handled;
    if (!result.handled) result.sent = sendChatText(chatText());
    return result;
}

void Game::guildJoinRequest(int32_t target) {
    worldLife.guildOfferSender = static_cast<uint16_t>(target);
    session.send(proto::buildGuildJoinRequest(static_cast<uint16_t>(target)));
}

void Game::guildRelationRequest(uint8_t kind, uint8_t mode, int32_t target, bool gesture) {
    Actor* hero = heroActor();
    if (gesture && hero) {
        const float angle = rules::positiveAngle(hero->facing);
        playGesture(*this, *hero, kTruceGesture);
        sendAction(rules::directionOf(angle), kTruceActionCode);
    }
    session.send(proto::buildGuildRelationRequest(kind, mode, static_cast<uint16_t>(target)));
}

void Game::heroGesture(int32_t action, int32_t announced) {
    Actor* hero = heroActor();
    if (!hero) return;
    const int32_t direction = rules::directionOf(rules::positiveAngle(hero->facing));
    if (standingAction(hero->action)) {
        // The class-2 body has its own gestures one action further, except
        // for the shared ones of 141 to 150; an evolved class keeps its
        // body, so only the class's low bits count.
        if ((hero->appearance.cls & 7) == 2 && (action < 141 || action > 150)) ++action;
        playGesture(*this, *hero, action);
    }
    sendAction(direction, announced);
}

bool Game::keywordEmote(const std::string& text) {
    const auto emote = findKeywordEmote(text, [this](int number) { return textLookup(number); });
    if (!emote || !heroActor()) return false;
    heroGesture(emote->action, emote->code);
    return true;
}

void Game::sendChatMacros(bool enabled, uint32_t keys) {
    if (chatMacroLock != 0 || rules::isDedezAvovuvMap(mapNumber) || !enabled || !inWorld()) return;
    for (size_t slot = 0; slot < macros.size(); ++slot) {
        if ((keys & (1u << slot)) == 0) continue;
        // A copy: the macro text may not change under the chat path.
        const std::string macro = macros[slot];
        submitChat(macro, 0, true);
        chatMacroLock = kMacroCooldownSteps;
    }
}

bool Game::sendChatText(const std::string& text) {
    // The guard counts a text dropped below as sent: retyping it at once
    // stays quiet as well.
    if (text.empty() || !chatGuard.allow(text)) return false;
    if (selectedCharacter().find(kReservedCharacterName) != std::string::npos &&
        text[0] != '/' && text[0] != '!')
        return false;
    const Actor* hero = heroActor();
    if (hero && heroDown(*hero)) {
        if (startsWith(text, this->text(260, "/move"))) return false;
    } else if (text[0] == '/') {
        if (startsWith(text, this->text(264, "/whisper off"))) {
            whispersOff = true;
            chatLine(this->text(267, "Sussurros desativados"), kLineInfo);
            return false;
        }
        if (startsWith(text, this->text(265, "/whisper on"))) {
            whispersOff = false;
            chatLine(this->text(268, "Sussurros ativados"), kLineInfo);
            return false;
        }
    }
    ++chatSentCount;
    return session.send(proto::buildChat(selectedCharacter(), cutChatText(toWireText(text))));
}

bool Game::sendWhisper(const std::string& target, const std::string& text) {
    return session.send(proto::buildWhisper(target, toWireText(text)));
}

}  // namespace ovira::client
