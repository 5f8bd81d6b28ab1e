// The chaos machine in the game: the view of its box (kind, rate, zen,
// recipe), its titles, the mix with its confirmation, the item moves into
// and out of the box, and closing whichever NPC service window is open.
#include <algorithm>
#include <map>
#include <optional>
#include <string>

#include "data/text.h"
#include "game/game.h"
#include "game/items/chaos_files.h"
#include "net/requests.h"

namespace ovira::client {

namespace {

// The box has 32 slots, numbered from 0 row by row.
constexpr int32_t kChaosColumns = 8;
constexpr int32_t kChaosRows = 4;
// The later edition's protection jewel stays out of the mix rules.
constexpr int32_t kProtectionJewel = 4791;
// The program that only makes chaos weapons.
constexpr int32_t kProgramChaosWeapon = 1;

// The box as the mix sees it on a later server: the protection jewels go
// with any mix without being part of it; count, when given, takes how many
// lay there.
chaos::Box withoutProtection(const chaos::Box& box, int32_t* count = nullptr) {
    chaos::Box mixed;
    for (const auto& [slot, item] : box) {
        if (item.index == kProtectionJewel) {
            // The count is added to and not reset, so the caller's variable must hold its starting
            // value.
            if (count) ++*count;
            continue;
        }
        mixed.emplace(slot, item);
    }
    return mixed;
}

}  // namespace

bool Game::laterEditionServer() const { return session.world.itemLevelCap > chaos::kClassicFeatureLevel; }

// State 0 is the idle machine. A confirmed mix sets it to 1, and from then on the box counts as
// closed for mixing and for item drops.
bool Game::chaosOpen() const { return session.world.windowKind == kWindowChaos && session.world.chaosState == 0; }

// Choosing a program also lifts the pending mark, which keeps chaosCombine from doing anything.
void Game::chaosProgram(int32_t program) {
    worldLife.chaosProgramChoice = program;
    worldLife.chaosProgramPending = false;
}

// Works the whole view out again from the box on each call and stores nothing, so it follows every
// change of the box, the program and the server's parameters. The steps depend on each other:
// classify, apply the program, work out the rates, then try the recipes.
Game::ChaosView Game::chaosView() const {
    const WorldState& w = session.world;
    ChaosView view;
    const int64_t heroLevel = charLevel();
    const chaos::Box box = laterEditionServer() ? withoutProtection(w.chaosBox, &view.protectionCount) : w.chaosBox;
    const auto buyValue = [this](const Item& item) { return itemValue(item, itemBase(item.index), 0); };
    view.boxValue = chaos::boxValue(box, buyValue);
    const auto cellInfo = [&](const Item& item) {
        chaos::CellInfo info;
        const calc::ItemBase base = itemBase(item.index);
        info.options = computeItemInfo(item, base).options;
        info.value = itemValue(item, base, 0);
        itemSize(item.index, info.width, info.height);
        // An extension item is classified under its alias, or under its own code when the alias is
        // negative.
        if (const data::ExtItemDef* ext = extItem(item.index)) info.baseIndex = ext->ruleCode >= 0 ? ext->ruleCode : ext->code;
        return info;
    };
    const ChaosView classified = chaos::classifyBox(box, cellInfo, heroLevel, w.itemLevelCap);
    // Copied field by field, because assigning the whole result would lose the box value and the
    // protection count already stored in view.
    view.kind = classified.kind;
    view.ticketLevel = classified.ticketLevel;
    view.wingRate = classified.wingRate;
    view.luck = classified.luck;
    view.resultWidth = classified.resultWidth;
    view.resultHeight = classified.resultHeight;
    view.plusLevel = classified.plusLevel;
    view.plumeRate = classified.plumeRate;
    // Must come before the rates, which are worked out from the kind the program leaves.
    view.kind = chaos::applyProgram(view.kind, worldLife.chaosProgramChoice);
    const chaos::MixRates rates =
        chaos::mixRates(view, view.boxValue, w.chaosParams, w.chaosState, w.itemLevelCap, chaosRates);
    view.rateShown = rates.rateShown;
    view.rate = rates.rate;
    view.zen = rates.zen;
    // Comes last, since a matching recipe replaces the kind, rate and zen set above.
    applyChaosRecipe(view);
    return view;
}

// Recipes are a fallback: they are tried only when no built-in mix was recognised, the chosen
// program is not the weapon one, the server is a later one and the recipe table is loaded.
void Game::applyChaosRecipe(ChaosView& view) const {
    if (view.kind != chaos::kMixNone || worldLife.chaosProgramChoice == kProgramChaosWeapon || !laterEditionServer() ||
        !chaosRecipes.loaded)
        return;
    // A recipe that names the protection jewel among its materials takes it
    // as one; any other recipe still matches with the jewel beside its
    // materials, since the jewel goes with any mix (as the recipe guide and
    // the jewel's tooltip tell the player).
    std::optional<chaos::RecipeMatch> match = chaos::matchRecipe(chaosRecipes, session.world.chaosBox);
    if (!match) match = chaos::matchRecipe(chaosRecipes, withoutProtection(session.world.chaosBox));
    if (!match) return;
    const chaos::Recipe& recipe = chaosRecipes.recipes[static_cast<size_t>(match->recipe)];
    view.recipe = match->recipe;
    view.kind = match->kind;
    // Width and height grow separately, so the space covers whichever result comes out: results of
    // 2 by 3 and 1 by 4 ask for 2 by 4.
    for (const chaos::Result& result : recipe.results) {
        int32_t width = 1, height = 1;
        itemSize(result.id, width, height);
        view.resultWidth = std::max(view.resultWidth, width);
        view.resultHeight = std::max(view.resultHeight, height);
    }
    // In later states the rates from mixRates stay. A recipe rate of 60 with 10000 zen per point
    // and 50000 fixed costs 60 * 10000 + 50000 = 650000.
    if (session.world.chaosState <= 1) {
        view.rateShown = 1;
        view.rate = recipe.rate;
        view.zen = recipe.rate * recipe.zenPerRate + recipe.zen;
    }
}

std::string Game::chaosTitle(const ChaosView& view) const {
    // An index outside the recipe table, negative ones included, falls back to the title composed
    // from the kind.
    if (view.recipe >= 0 && static_cast<size_t>(view.recipe) < chaosRecipes.recipes.size())
        return chaosRecipes.recipes[static_cast<size_t>(view.recipe)].name;
    return chaos::composeTitle(chaos::titleSpec(view.kind, view.plusLevel),
                               [this](int32_t id) { return text(id, ""); });
}

// Returns false for kinds without a title of their own and then leaves out untouched.
bool Game::chaosMixTitle(const ChaosView& view, std::string& out) const {
    if (view.recipe >= 0 && static_cast<size_t>(view.recipe) < chaosRecipes.recipes.size()) {
        out = chaosRecipes.recipes[static_cast<size_t>(view.recipe)].name;
        return true;
    }
    switch (view.kind) {
        case chaos::kMixGreatPlume: case chaos::kMixThirdWings: case chaos::kMixPlus14: case chaos::kMixPlus15:
        case chaos::kMixBeyond15:
            out = chaosTitle(view);
            return true;
        default: return false;
    }
}

// Returns 1 when the mix is refused with a chat message and 2 when the confirmation box was
// queued. 0 means that nothing was done: the machine is not ready, the kind has no handling here,
// or confirm is false and every check passed. Nothing is sent from here; the request goes out in
// chaosConfirmAnswer.
int32_t Game::chaosCombine(bool confirm) {
    const WorldState& w = session.world;
    if (w.windowKind != kWindowChaos || w.chaosState != 0 || worldLife.chaosProgramPending) return 0;
    const ChaosView view = chaosView();
    if (w.money <= view.zen) {
        chatLine(text(596, "Zen insuficiente para lavar"), 1);
        return 1;
    }
    if (view.kind == chaos::kMixNone) {
        chatLine(text(580, "Faltam itens"), 1);
        return 1;
    }
    // Kinds that fail this test are not mixes; the switch further down turns some of them into a
    // refusal message.
    if (chaos::isMixKind(view.kind) || view.recipe >= 0) {
        int32_t width = 1, height = 1;
        view.resultSize(width, height);
        // Only bag slots with a real item go into the search, so worn items cannot take up cells
        // of the bag grid.
        std::map<int32_t, Item> bag;
        for (const auto& [slot, item] : w.inventory)
            if (inBag(slot) && item.index >= 0) bag.emplace(slot, item);
        const auto size = [this](int32_t index, int32_t& cw, int32_t& ch) { itemSize(index, cw, ch); };
        // The result needs one free rectangle of its full size; enough single free cells do not
        // do.
        if (findFreeSlot(bag, kBagFirstSlot, kBagColumns, kBagRows, width, height, size) < 0) {
            chatLine(text(581, "Só lave depois de liberar espaço no inventário."), 1);
            playSound(kButtonSound, nullptr, 1.0f);
            return 1;
        }
        // With confirm false the call is a trial run: refusals above are still reported, but no
        // question is asked.
        if (!confirm) return 0;
        // Kept for the answer, which is ignored when this is negative.
        worldLife.pendingMixKind = view.kind;
        queueBox({kBoxSellValuable, {chaosTitle(view), text(539, "Deseja lavar o item?")},
                  askConfirmation(kConfirmChaosCombine)});
        playSound(kButtonSound, nullptr, 1.0f);
        return 2;
    }
    switch (view.kind) {
        case chaos::kMixCapeHeroTooLow: {
            chatLine(fillPlaceholders(text(1171, "Só quem tem nível %d ou superior pode criar a Cape of Lord"), {"10"},
                                      kNumberPlaceholder),
                     1);
            return 1;
        }
        case chaos::kMixCidadelaLevelsDiffer:
        case chaos::kMixTicketLevelsDiffer:
            chatLine(text(600, "Os níveis dos itens devem ser idênticos para combinar."), 1);
            playSound(kButtonSound, nullptr, 1.0f);
            return 1;
        default: return 0;
    }
}

void Game::chaosConfirmAnswer(bool yes) {
    worldLife.itemConfirmStep = 0;
    worldLife.itemConfirmNumber = 0;
    const int32_t kind = worldLife.pendingMixKind;
    // Cleared before anything else is decided, so one question can start at most one mix.
    worldLife.pendingMixKind = -1;
    if (!yes || kind < 0 || session.world.windowKind != kWindowChaos) return;
    // The kind is worked out from the box as it is now; the remembered one only shows that a
    // question was open.
    const ChaosView view = chaosView();
    // Set together with the request, so that chaosCombine and chaosDrop refuse until the state is
    // 0 again.
    session.world.chaosState = 1;
    session.send(proto::buildChaosMix(static_cast<uint8_t>(view.kind & 0xFF)));
}

void Game::endChaosVisit() {
    // A yes left over would mix what a later visit puts in the machine.
    endConfirmation(kConfirmChaosCombine);
    worldLife.pendingMixKind = -1;
}

// Accepts an item from any source kind into the box, or moves it within the box. Returns false
// without sending anything if the machine is busy, another move is waiting, the item is bound, or
// it does not fit.
bool Game::chaosDrop(int32_t sourceKind, int32_t sourceSlot, const Item& item, int32_t x, int32_t y) {
    const WorldState& w = session.world;
    if (w.windowKind != kWindowChaos || w.chaosState != 0 || itemMovePending()) return false;
    if (item.index < 0 || rules::isBoundItem(item.index, item.level)) return false;
    // A move within the box ignores the item's own slot; otherwise a wide item could not shift by
    // one cell, since it would collide with itself.
    const int32_t ignored = sourceKind == kMoveChaosBox ? sourceSlot : -1;
    const DropCheck check = checkGridDrop(
        w.chaosBox, 0, kChaosColumns, kChaosRows, item, ignored, x, y,
        [this](int32_t index, int32_t& width, int32_t& height) { itemSize(index, width, height); }, false);
    if (!check.inside || !check.fits) return false;
    // Column 3 of row 2 is slot 3 + 8 * 2 = 19.
    const int32_t target = x + kChaosColumns * y;
    if (sourceKind == kMoveChaosBox && target == sourceSlot) return false;
    return session.moveItem(static_cast<uint8_t>(sourceKind), static_cast<uint8_t>(sourceSlot), item, kMoveChaosBox,
                            static_cast<uint8_t>(target));
}

// The fit in the inventory is not tested here, so the caller has to pass a slot that suits the
// item.
bool Game::chaosTake(int32_t boxSlot, const Item& item, int32_t inventorySlot) {
    if (itemMovePending() || item.index < 0) return false;
    return session.moveItem(kMoveChaosBox, static_cast<uint8_t>(boxSlot), item, kMoveInventory,
                            static_cast<uint8_t>(inventorySlot));
}

// Returns true once the window is closed. On false the window kind stays as it was, so the player
// can put things right and close again.
bool Game::closeChaos(bool holding) {
    WorldState& w = session.world;
    switch (w.windowKind) {
        case kWindowPetTrainer: return trainerClose();
        case kWindowChaos: {
            bool boxHolds = false;
            // The map may hold empty records, so its size says nothing; only an index of 0 or more
            // counts as an item.
            for (const auto& [slot, item] : w.chaosBox) boxHolds = boxHolds || item.index >= 0;
            if (boxHolds || holding) {
                chatLine(text(593, "Mova seus itens para a mochila antes de desligar a lavadora."), 1);
                return false;
            }
            session.send(proto::buildChaosMachineClose());
            w.chaosBox.clear();
            worldLife.chaosProgramPending = false;
            endChaosVisit();
            break;
        }
        case kWindowVault:
            // A move still waiting for its answer keeps the vault open.
            if (itemMovePending()) return false;
            // C1 03 82: the vault's own close. A PIN accepted on this visit
            // does not open the next one.
            session.send(proto::buildChaosClose());
            // At 0, equipItem asks for the PIN again when the vault is locked.
            w.vaultLockKind12 = 0;
            // Drops a move that was waiting for the PIN, so that it cannot run on a later visit.
            worldLife.pendingVault = {};
            closeVaultKeypad();
            break;
        case kWindowVeteran:
            if (w.windowOption != 0) {
                session.send(proto::buildChaosMachineClose());
                break;
            }
            session.send(proto::buildWindowClose());
            break;
        default: session.send(proto::buildWindowClose()); break;
    }
    // A sale the player was asked about belongs to the shop that closes.
    dropItemQuestions(kBoxSellValuable);
    // Reached only after a close request; the early returns above leave the window as it is.
    w.windowKind = kWindowNone;
    w.npcList.clear();
    return true;
}

}  // namespace ovira::client
