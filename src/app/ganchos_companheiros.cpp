/*
 * Fills three tick seams with plain calls on the Game passed in, so nothing is captured.
 */
#include "app/ganchos_companheiros.h"

#include "game/game.h"

namespace ovira::client {

void installCompanions(Game& game) {
    game.seams.petsTick = [](Game& g) { g.petsTick(); };
    game.seams.ravensTick = [](Game& g) { g.ravensTick(); };
    game.seams.mapFxTick = [](Game& g) { g.mapFxTick(); };
}

}  // namespace ovira::client
