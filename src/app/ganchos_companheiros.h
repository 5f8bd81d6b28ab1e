// The companions' and the maps' own effects in the running program: the
// effect step's pet, raven and map-effect passes.
#pragma once

namespace ovira::client {

class Game;

void installCompanions(Game& game);

}  // namespace ovira::client
