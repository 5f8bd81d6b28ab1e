// The pointer the interface draws itself as the last quad of every frame:
// which shape it takes from what lies under it, and that shape's picture.
#pragma once

#include <string>

namespace ovira::client {

// What the pointer's shape is chosen from, gathered every frame.
struct CursorContext {
    bool overInterface = false;   // not in the world, or on a window
    bool overGroundItem = false;  // a ground item and no creature
    bool overNpc = false;
    bool overCreature = false;    // a creature that is not an NPC
    int worldObject = -1;         // the usable object under it, -1 none (or a creature or item is)
    bool attackable = false;      // the creature may be attacked and no popup cool-down runs
    bool commandWindowOpen = false;
    int repairMode = 0;           // 0 off, 1 repairing, 2 a repair price under the pointer
    bool leftButtonDown = false;
    bool walkable = true;         // false while the button is held over ground the hero cannot walk
    int mapNumber = 0;
    bool safe = false;            // the hero is missing or stands in a safe zone
};

// Shapes: 2 the arrow, 3 pressed on ground, 4 attack, 5 take, 6 talk, 7
// repair, 8 lean, 9 sit, 10 cannot walk there, 1626 pick a player, 1677
// attack on the siege map.
int cursorKind(const CursorContext& context);
// The picture of a shape, under the client data.
std::string cursorTexture(int kind);

}  // namespace ovira::client
