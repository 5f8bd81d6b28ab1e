#include "app/ganchos_companheiros.h"

#include "game/game.h"
#include "gfx/effects/pets.h"

namespace ovira::client {

void installCompanions(Game& game) {
    // An item that brings no pet is kind 0 to the game's pet bookkeeping.
    game.seams.fx.petKindOf = [](int32_t itemCode) {
        const int32_t model = gfx::petModelForItem(itemCode);
        return model < 0 ? 0 : model;
    };
    game.seams.fx.createPet = [](Game& g, int32_t kind, const Actor& owner, int32_t r1, int32_t r2, int32_t r3) {
        return gfx::createPetSlot(g.pets, kind, owner.id, owner.position(), owner.facing, g.mapNumber, r1, r2, r3);
    };
    game.seams.petsTick = [](Game& g) { g.petsTick(); };
    game.seams.ravensTick = [](Game& g) { g.ravensTick(); };
    game.seams.mapFxTick = [](Game& g) { g.mapFxTick(); };
}

}  // namespace ovira::client
