// What the game forgets with a world it left: its copies of the world
// model's counters and the states a server opened there.
#include "game/game.h"
#include "game/items/jewel_mix.h"

namespace ovira::client {

void Game::forgetWorld() {
    // The world model starts its counters at 0 again; a copy left at the
    // old world's value would take the new world's first frames for old
    // news (a result box that never opens, a respawn never seen).
    seenCounts = CounterCopies{};
    // The next world's actors reuse ids: none of them was attacked, picked,
    // followed or locked on yet, and no old speaker's bubble shows over one
    // (the hero's own neither: the next hero may be another character).
    onMap = MapState{};
    // The skill chosen was a slot of the old hero's list: the next hero
    // (maybe another character) starts at its first, as an entry does.
    combat.selectedSkillSlot = 0;
    // The party was the old character's in the old world: a server that
    // keeps it sends its list again in the next (a party list names each
    // member's map, so a member who moved gets one).
    partyList.count = 0;
    // So were the guild's lists and notices: the guild window asks for its
    // lists again when it opens.
    guildState.forgetWorld();
    guildNotices.forgetWorld();
    // The hero's horse is asked for again as the next world shows it worn,
    // and a mount worn there is mounted again (its dust rises as at a first
    // entry).
    horseWorn = false;
    mountCode = -1;

    // Boxes the old world asked for, and the questions waiting on their
    // answers: a late answer must not act in the next world.
    popupQueue.clear();
    siegePopups.clear();
    // Its notices would go on over the next world, and an alliance list
    // asked for after its answer would go to the next world's server.
    noticeBoard = NoticeBoard{};
    allianceListAt = -1.0;
    holdModalBoxes = false;
    itemConfirmStep = 0;
    // A pick-up asked for in the old world waits for an answer its server
    // will never send (the next world's ids are others), and the move the
    // world model waited for went with the model.
    pickup = PickupState{};
    moveWaitSteps = 0;
    invitation = {};
    dialog.kind = 0;
    jewelRequest.reset();
    jewelList.clear();
    jewelState = kJewelClosed;
    splitAgreed = false;
    chaosProgramPending = false;
    pendingMixKind = -1;
    closeVaultKeypad();
    pendingVault = {};
    // A trade cannot outlive its world, nor can what its partners showed:
    // the next world's players are others, whatever their names.
    tradeMode = TradeMode{};
    tradeRecall = TradeRecall{};
    // The castle's taxes were the old server's castle's: the next world's
    // shops add none until its server names its own.
    shopTaxPercent = chaosTaxPercent = 0;
    // A price sent for a bag item waited for the old server's answer about
    // that bag slot; the next world's answers are about its own prices.
    shopPricedBagSlot = shopPricedShopSlot = -1;
}

}  // namespace ovira::client
