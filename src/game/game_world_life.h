// What the game keeps about the world the hero is in: its copies of the
// world model's counters, what that world's server opened (boxes and the
// questions waiting on them, the NPC services under way, a trade, the
// keypad, the talk, the party and the guild's lists), the hero's choices
// there, and the facts its server told about the place. It ends as a
// whole when the world ends, at the return to the character list and at a
// server move (Game::forgetWorld), and the map record ends with it.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "game/gates.h"
#include "game/game_records.h"
#include "game/items/trade_memory.h"
#include "game/notices.h"
#include "game/picking.h"
#include "game/social/guild.h"
#include "game/social/quest.h"
#include "game/skill_keys.h"
#include "game/social.h"
#include "game/timed_object_rules.h"
#include "net/item.h"

namespace ovira::client {

// The next world's model starts its counters at 0 and gives its ids,
// slots and answers to others: nothing here may outlive the world, so its
// ending assigns a fresh record and a state added here ends with it. Its
// deliberate exceptions live beside Game::forgetWorld, with their reasons.
struct GameWorldLife {
    // Which of the world model's worlds this is (the session's count of
    // world endings at the entry): a queued frame of a later one ends it.
    int modelWorld = 0;

    // ---- the world model's counters as the game last took them
    CounterCopies seenCounts;

    // ---- boxes and the questions waiting on their answers
    // Boxes the rules ask the interface to open, oldest first; the interface
    // takes the whole queue every frame in the world. Rules add through
    // Game::queueBox, which keeps at most Game::kPopupQueueMax: past it a
    // new question is answered no at once (a flood of invitations cannot
    // grow it, and no inviter waits for ever). A request of kind 0 withdraws
    // the box whose kind its value names.
    std::vector<PopupRequest> popupQueue;
    // The siege's popups; the interface takes the whole queue every frame.
    std::vector<SiegePopup> siegePopups;
    // While set the interface keeps new boxes back (box 120 excepted);
    // opening a window clears it.
    bool holdModalBoxes = false;
    // The confirmation a shared question box (148, 152, 153) waits for: 0
    // none, 3 the trade OK after changed items.
    int32_t itemConfirmStep = 0;
    // The value the box of a confirmation of box 152 (the chaos mix, the
    // split move) carries, a number drawn beside the item questions' (0
    // none): the sale questions share that box kind, and only the box asked
    // for the confirmation answers it.
    int32_t itemConfirmNumber = 0;
    // The invitation waiting for the hero's answer.
    Invitation invitation;
    // The scrolling notices of this world's server.
    NoticeBoard noticeBoard;
    // The stepClock of a scheduled alliance-list request, -1 none.
    double allianceListAt = -1.0;

    // ---- NPC services, a trade and the answers they wait for
    // A pick-up waiting for its answer.
    PickupState pickup;
    // Steps the world model's pending item move has waited for its answer.
    int32_t moveWaitSteps = 0;
    // A move out of the locked vault waits for its PIN.
    VaultPending pendingVault;
    // The vault keypad: mode 0 closed, 1 PIN for a waiting move, 3 unlock,
    // 4 new PIN, 5 new PIN again, 6 private ID for the split-server move.
    // The entries are secrets: never logged or shown in the clear, and
    // wiped (Game::closeVaultKeypad) before a fresh record replaces them.
    int32_t keypadMode = 0;
    std::array<int32_t, 10> keypadLayout{0, 1, 2, 3, 4, 5, 6, 7, 8, 9};
    std::string keypadEntry;
    std::string firstNewPin;
    // The server-split window: its agreement box.
    bool splitAgreed = false;
    // The chaos machine: set while the server waits for the program box's
    // choice, and the kind the question box 152 was opened for (-1 none).
    bool chaosProgramPending = false;
    int32_t pendingMixKind = -1;
    // The program box's choice (0 never offers kind 1, 1 offers only kind
    // 1): a machine of the next world that asks no program offers both.
    int32_t chaosProgramChoice = 0;
    // The trade under way (a fresh record while none is), and what its
    // partners showed: the next world's players are others, whatever their
    // names.
    TradeMode tradeMode;
    TradeRecall tradeRecall;
    // A price sent for an item still in the bag: the server answers for
    // that bag slot, while the price waits under the shop slot the item
    // moves to (-1 none).
    int32_t shopPricedBagSlot = -1;
    int32_t shopPricedShopSlot = -1;
    // The item being priced for the hero's own shop (source -1 none), the
    // price the question box waits on, and the seller's slot whose purchase
    // waits for the trade warning's answer (-1 none).
    int32_t shopEntrySource = -1;
    int32_t shopEntryTarget = -1;
    bool shopEntryFromBag = false;
    Item shopEntryItem;
    int64_t shopPendingPrice = 0;
    int32_t shopPurchaseSlot = -1;
    // The questions about items of this world's bag still open (the fruit,
    // the sale, the ticket), oldest first, at most Game::kItemQuestionsMax,
    // and the number the last question took (these and the confirmations of
    // box 152 draw from it). The ticket's question waits for the server's
    // entry time before its box opens (0 none).
    std::vector<ItemQuestion> itemQuestions;
    int32_t lastItemQuestion = 0;
    int32_t ticketQuestion = 0;
    // Repair mode (0 off, 1 on, 2 a repair price under the pointer) and the
    // NPC shop's cursor mode (0 buying, 1 selling look, 2 repairing): the
    // shop's footer buttons show it and the pointer's hammer jumps while it
    // is 2. Both end when the inventory or the shop closes, at a new talk,
    // and with the world: the next world starts with the plain pointer.
    int32_t repairMode = 0;
    int32_t shopCursorMode = 0;
    // The repair mode came from the bag's own repair button or key: its
    // requests say so (flag 1, an NPC's are 0), and it ends once that button
    // is gone (a trade, the vault or an NPC window over the bag).
    bool repairBySelf = false;
    // The NPC the hero talks to repairs items.
    bool repairOffered = false;
    // The pet trainer's page: 0 none, 1 opened, 2 recovery, 3 combination.
    int32_t trainerPage = 0;

    // ---- the skill button and its charge
    // A press held across the world's end would fire in the next world at
    // a target of the old one: the button starts released there.
    bool buttonPressed = false;
    bool buttonHeld = false;
    bool buttonReleased = false;
    PickTarget storedTarget;  // what the held skill aims at: the press's pick, then the aim's
    uint8_t storedValue = 0;
    // The button went down through the pointer (the input queue's right
    // press): the queue aims the held skill at the pointer every step.
    bool aiming = false;
    CastState castState;

    // ---- what this world's server told about the place and the hero
    // Taxes in percent the castle adds to NPC shop prices and to the chaos
    // machine and pet trainer.
    int32_t shopTaxPercent = 0;
    int32_t chaosTaxPercent = 0;
    // Equipment slot 8 held the horse at the last pet refresh of this world;
    // the mount the hero wore (-1 none): the next world's shows it again.
    bool horseWorn = false;
    int32_t mountCode = -1;
    // A gate or teleport taken waits for its warp in this world only.
    GateState gateState;
    // The timed object event of the map effects.
    rules::TimedObjectEvent timedObjects;
    // The arrival effect waits for this world's hero to be in view.
    bool heroEffectPending = false;

    // ---- the hero's choices and the input folded into the step
    // The skill chosen is a slot of this hero's list: the next hero (maybe
    // another character) starts at its first, as an entry does.
    int32_t selectedSkillSlot = 0;
    // The pointer and what it carries, as the input queue folds them each
    // step in the world: the next world starts with an empty hand.
    InputFold inputFold;

    // ---- talk, party and guild
    // The NPC conversation (kind 0 while none is open), and the quest
    // window's page: the old world's talk ends unread.
    quest::Dialog dialog;
    // The party: a server that keeps it sends its list again in the next
    // world (a party list names each member's map).
    PartyList partyList;
    // The last party inviter's id, which a party answer without its own box
    // value sends back.
    uint16_t partyInviterId = 0;
    // The master the guild command asked to take the hero in, whom the
    // answer of an offer box (118) goes to. A guild offer's popup keeps
    // its own sender (GuildQuestion::asked).
    uint16_t guildOfferSender = 0;
    // The guild's lists, questions and notices: the guild window asks for
    // its lists again when it opens. Their counters outlive the world
    // (Game::guildCounters).
    GuildState guild;
    GuildNotices guildNotices;

    // The player asked to leave the world and the logout request went out:
    // typed texts skip the commands, no window opens, and the shell sends no
    // second logout at exit, until the world or the screen is left.
    bool leaveRequested = false;
    // Raised each time the map record ends (Game::leaveMap: a map change, a
    // gate's warp, the world's end): the interface ends its own map record
    // when its copy differs. Both copies start again with the world.
    int32_t mapEnds = 0;
};

}  // namespace ovira::client
