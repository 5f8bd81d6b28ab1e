// Weapon shots in the running program: the swings an attack's end asks
// for, the arrows of a bow's shot, the weapons some monsters hold and the
// files of the swing and missile sounds.
#pragma once

namespace ovira::client {

class Game;

void installWeaponShots(Game& game);

}  // namespace ovira::client
