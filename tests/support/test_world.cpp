// World-state test helpers.
#include "support/test_world.h"

#include <vector>

namespace ovira::test {

// Takes the values as given, with no range check or clamping, so a fixture can hold combinations
// that need not make sense in the game.
Item makeItem(int32_t index, int16_t level, int32_t durability, int32_t excellent, int32_t set) {
    Item item;
    item.index = index;
    item.level = level;
    item.durability = durability;
    item.excellent = excellent;
    item.set = set;
    return item;
}

// Lets the item write its own encoding into a scratch buffer, then appends it byte by byte.
// Returning out allows further appends to be chained onto the call.
Bytes& putItem(Bytes& out, const Item& item) {
    uint8_t raw[5];
    item.encode(raw);
    for (uint8_t b : raw) out.u8(b);
    return out;
}

// Compares the states field by field and collects the name of each listed field that differs,
// without stopping at the first, so one failure message shows the whole extent of a change. Names
// come out in the order of the list below. A WorldState field that is not listed is not compared,
// so a new field needs its own entry here or tests will miss changes to it.
std::string worldDiff(const WorldState& a, const WorldState& b) {
    std::string out;
    auto check = [&out](bool same, const char* name) {
        if (!same) {
            // The separator goes in only once a name is present: differences in map and x alone
            // read "map, x", and equal states leave the string empty.
            out += out.empty() ? "" : ", ";
            out += name;
        }
    };
// The macro argument serves both as the member to compare and, through #field, as the text
// reported, so the two cannot drift apart when a member is renamed.
#define OVIRA_DIFF(field) check(a.field == b.field, #field)
    OVIRA_DIFF(map); OVIRA_DIFF(x); OVIRA_DIFF(y); OVIRA_DIFF(direction); OVIRA_DIFF(level);
    OVIRA_DIFF(capabilityFlags); OVIRA_DIFF(itemLevelCap); OVIRA_DIFF(cappedLevelCount);
    OVIRA_DIFF(equipmentLevels); OVIRA_DIFF(extendedEquipment); OVIRA_DIFF(characterListEquipment);
    OVIRA_DIFF(extItemsApplied); OVIRA_DIFF(extItemsRefused); OVIRA_DIFF(extShopEntries);
    OVIRA_DIFF(money); OVIRA_DIFF(life); OVIRA_DIFF(maxLife); OVIRA_DIFF(mana); OVIRA_DIFF(maxMana);
    OVIRA_DIFF(ag); OVIRA_DIFF(maxAg); OVIRA_DIFF(experience); OVIRA_DIFF(nextExperience); OVIRA_DIFF(master);
    OVIRA_DIFF(strength); OVIRA_DIFF(agility); OVIRA_DIFF(vitality); OVIRA_DIFF(energy); OVIRA_DIFF(command);
    OVIRA_DIFF(levelUpPoints); OVIRA_DIFF(pkLevel); OVIRA_DIFF(statusByte); OVIRA_DIFF(attackSpeed);
    OVIRA_DIFF(magicSpeed); OVIRA_DIFF(heroClass); OVIRA_DIFF(bonusFlags); OVIRA_DIFF(comboFlag); OVIRA_DIFF(joined); OVIRA_DIFF(mapMoved);
    OVIRA_DIFF(f304Count); OVIRA_DIFF(f305Count); OVIRA_DIFF(f306Count); OVIRA_DIFF(teleportByte);
    OVIRA_DIFF(questListCount); OVIRA_DIFF(timedEffects); OVIRA_DIFF(fruitTotal); OVIRA_DIFF(questBytes);
    OVIRA_DIFF(currentQuest); OVIRA_DIFF(highestQuest); OVIRA_DIFF(questListReceived);
    OVIRA_DIFF(questListFrames); OVIRA_DIFF(questStateFrames); OVIRA_DIFF(thirdQuestDone);
    OVIRA_DIFF(rewards); OVIRA_DIFF(rewardCount); OVIRA_DIFF(inventory); OVIRA_DIFF(skills);
    OVIRA_DIFF(eventEffect); OVIRA_DIFF(eventEffectCount); OVIRA_DIFF(rainIntensity);
    OVIRA_DIFF(viewport); OVIRA_DIFF(groundItems); OVIRA_DIFF(messages); OVIRA_DIFF(chatRecords); OVIRA_DIFF(chatRecordCount);
    OVIRA_DIFF(windowKind); OVIRA_DIFF(windowByte); OVIRA_DIFF(windowCount); OVIRA_DIFF(chaosParams);
    OVIRA_DIFF(windowOption); OVIRA_DIFF(jewelMixerPending); OVIRA_DIFF(siegeRequestPending); OVIRA_DIFF(npcList);
    OVIRA_DIFF(vaultMoney); OVIRA_DIFF(vaultLockState); OVIRA_DIFF(vaultLocked); OVIRA_DIFF(vaultLockKind12);
    OVIRA_DIFF(trade); OVIRA_DIFF(chaosBox); OVIRA_DIFF(chaosState); OVIRA_DIFF(lastMixResult);
    OVIRA_DIFF(mixResultCount); OVIRA_DIFF(chaosBoxListCount); OVIRA_DIFF(trainerBoxListCount); OVIRA_DIFF(trainerBox);
    OVIRA_DIFF(eventTimerKind); OVIRA_DIFF(eventTimerValue); OVIRA_DIFF(eventName1); OVIRA_DIFF(eventName2);
    OVIRA_DIFF(eventNameValue1); OVIRA_DIFF(eventNameValue2); OVIRA_DIFF(eventEntryState);
    OVIRA_DIFF(eventEntryCount); OVIRA_DIFF(didavList); OVIRA_DIFF(didavCount); OVIRA_DIFF(rankingKind);
    OVIRA_DIFF(eventResultFlag); OVIRA_DIFF(eventOwnRank); OVIRA_DIFF(eventResults); OVIRA_DIFF(rankingCount);
    OVIRA_DIFF(dialogMode); OVIRA_DIFF(eventRegisteredCount); OVIRA_DIFF(ticketCode); OVIRA_DIFF(codeEntrySerial);
    OVIRA_DIFF(codeResultText); OVIRA_DIFF(eventTextByte); OVIRA_DIFF(eventTextCount); OVIRA_DIFF(eventBytes);
    OVIRA_DIFF(shopTitles); OVIRA_DIFF(ownShopOpen); OVIRA_DIFF(shopTitle); OVIRA_DIFF(shopMode);
    OVIRA_DIFF(sellerId); OVIRA_DIFF(sellerName); OVIRA_DIFF(viewedItems); OVIRA_DIFF(viewedPrices);
    OVIRA_DIFF(ownPrices); OVIRA_DIFF(pendingBuySlot); OVIRA_DIFF(priceResult); OVIRA_DIFF(priceRemovedCount);
    OVIRA_DIFF(shopOpenFailCount); OVIRA_DIFF(shopViewResult); OVIRA_DIFF(shopViewCount);
    OVIRA_DIFF(shopBuyResult); OVIRA_DIFF(shopBuyCount); OVIRA_DIFF(shopErrorCount); OVIRA_DIFF(shopRefreshCount);
    OVIRA_DIFF(guilds); OVIRA_DIFF(registeredGuilds); OVIRA_DIFF(heroGuild); OVIRA_DIFF(warActive);
    OVIRA_DIFF(warOpponentName); OVIRA_DIFF(warOpponentIndex); OVIRA_DIFF(warColours); OVIRA_DIFF(warSide);
    // The pair's entries are compared one at a time, so a change in the second name alone is
    // reported as guildPairNames[1].
    OVIRA_DIFF(guildPairActive); OVIRA_DIFF(guildPairNames[0]); OVIRA_DIFF(guildPairNames[1]);
    OVIRA_DIFF(guildPairValues[0]); OVIRA_DIFF(guildPairValues[1]); OVIRA_DIFF(duelActive);
    OVIRA_DIFF(duelOpponentId); OVIRA_DIFF(duelOpponentName); OVIRA_DIFF(duelChallenge);
    OVIRA_DIFF(duelRequestsBlocked); OVIRA_DIFF(duelOwnScore); OVIRA_DIFF(duelOpponentScore);
    OVIRA_DIFF(guildQueries); OVIRA_DIFF(guildQueryCount); OVIRA_DIFF(guildsAskedWhileFull); OVIRA_DIFF(petInfo); OVIRA_DIFF(petLifeFromSlot);
    OVIRA_DIFF(petLifeFromHud); OVIRA_DIFF(petHudBagOnly); OVIRA_DIFF(petHudLife); OVIRA_DIFF(lastPetUpdate); OVIRA_DIFF(petInfoCount);
    OVIRA_DIFF(petCommandState); OVIRA_DIFF(petCommandTarget); OVIRA_DIFF(petCommandCount);
    OVIRA_DIFF(petAttacks); OVIRA_DIFF(summonLife); OVIRA_DIFF(siege); OVIRA_DIFF(buyResultSlot);
    OVIRA_DIFF(pendingMoveSlot); OVIRA_DIFF(pendingMoveSourceKind); OVIRA_DIFF(pendingMoveTargetKind);
    OVIRA_DIFF(pendingSellSlot); OVIRA_DIFF(appliedMoveCount); OVIRA_DIFF(lastMoveResult);
    OVIRA_DIFF(dropResultCount); OVIRA_DIFF(extItemCount); OVIRA_DIFF(deadIds); OVIRA_DIFF(skillUseCount);
    OVIRA_DIFF(experienceFrameCount); OVIRA_DIFF(stuns); OVIRA_DIFF(stunCount); OVIRA_DIFF(viewportGeneration);
    OVIRA_DIFF(malformedFrames); OVIRA_DIFF(framesByHead); OVIRA_DIFF(heroId); OVIRA_DIFF(heroName);
#undef OVIRA_DIFF
    return out;
}

// Fills the state from fixed literals, so a test can keep a copy, run the code under test and pass
// both to worldDiff. Several entries refer to each other through ids and slot numbers, as noted
// below; keep these in step when changing a value.
WorldState busyWorld() {
    WorldState w;
    w.heroId = 0x0101;
    w.heroName = "Heroi";
    w.map = 2;
    w.x = 100;
    w.y = 120;
    w.level = 50;
    w.money = 5000;
    // Current and maximum values start equal, 300 for life and 80 for mana, so a change to just
    // one of the pair shows as a difference.
    w.life = w.maxLife = 300;
    w.mana = w.maxMana = 80;
    w.strength = 40;
    w.experience = 123456;
    // Both objects stand at 101,121, one step diagonally from the hero at 100,120. They differ in
    // kind and name: 0x0200 has kind 0 and the name "Outro", while 0x0300 has kind 1 and an empty
    // name.
    for (int32_t id : {0x0200, 0x0300}) {
        ViewportObject o;
        o.id = id;
        o.kind = id == 0x0200 ? 0 : 1;
        o.name = id == 0x0200 ? "Outro" : "";
        o.x = 101;
        o.y = 121;
        o.equipment[2] = makeItem(30, 3);
        w.viewport[id] = o;
    }
    GroundItem g;
    g.id = 0x0400;
    g.item = makeItem(14, 1);
    // The map key is taken from the item's own id, so the two agree. 0x0400 is distinct from the
    // hero's id and from both viewport ids.
    w.groundItems[g.id] = g;
    // The three occupied slots are used again further down: 12 is the pending move, 13 the pending
    // sale and 80 carries a price in ownPrices.
    w.inventory[12] = makeItem(1, 2, 20);
    w.inventory[13] = makeItem(2, 0, 3);
    w.inventory[80] = makeItem(5, 5);
    w.npcList.push_back({4, makeItem(7)});
    w.chaosBox[0] = makeItem(13);
    w.trainerBox[1] = makeItem(14);
    w.trade.partnerName = "Parceiro";
    w.trade.partnerItems[3] = makeItem(9);
    w.trade.ownItems[4] = makeItem(10);
    w.trade.moneyAsked = 700;
    w.shopMode = kShopViewing;
    // The viewed item and its price share key 90; changing one key without the other would leave
    // an item without a price.
    w.viewedItems[90] = makeItem(11);
    w.viewedPrices[90] = 1000;
    w.ownPrices[80] = 500;
    // The title belongs to object 0x0200, which is already in the viewport.
    w.shopTitles[0x0200] = "Loja";
    // Both pending slots point at occupied inventory slots, so code that finishes or cancels a
    // move or sale has a real item to act on.
    w.pendingMoveSlot = 12;
    w.pendingSellSlot = 13;
    // No viewport object has this id, so the set does not mark anything in view as dead.
    w.deadIds.insert(0x0500);
    w.windowKind = kWindowShop;
    w.windowByte = 0;
    w.messages.push_back({ServerMessage::Chat, "Alguem", "oi", 0});
    w.guilds[0].number = 10;
    w.guilds[0].name = "Guilda";
    // The count matches the single guild entry filled above.
    w.registeredGuilds = 1;
    // The counters start away from zero, so a reset shows up as a difference just as an increment
    // does.
    w.framesByHead[0x12] = 3;
    w.viewportGeneration = 4;
    return w;
}

}  // namespace ovira::test
