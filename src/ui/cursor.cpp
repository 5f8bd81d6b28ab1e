// The pointer's shape and picture, and its drawing as the frame's last quad.
#include "ui/cursor.h"

#include <cmath>

#include "ui/ui.h"

namespace ovira::client {

namespace {

constexpr int kArrow = 2;
constexpr int kPush = 3;
constexpr int kAttack = 4;
constexpr int kTake = 5;
constexpr int kTalk = 6;
constexpr int kRepair = 7;
constexpr int kLean = 8;
constexpr int kSit = 9;
constexpr int kCannotWalk = 10;
constexpr int kPickPlayer = 1626;
constexpr int kSiegeAttack = 1677;
constexpr int kSiegeMap = 30;
// Ground the hero cannot walk: the walk grid's blocking bits.
constexpr uint16_t kBlockedBits = 0xC;
constexpr uint32_t kCommandWindowBit = 0x200;
constexpr float kSide = 24.0f;
// The talking pointer's sheet: 2 x 2 cells, 12 frames a second, 6 a cycle.
constexpr double kTalkFramesPerSecond = 12.0;

// The object each of the first maps lets the hero lean against.
bool leanObject(int map, int object) {
    // An object not listed for its map makes cursorKind choose kSit: object 133 gives the leaning
    // shape on map 0 and the sitting one on map 1.
    switch (map) {
        case 0: return object == 133;
        case 1: return object == 60;
        case 2: return object == 91;
        case 3: return object == 38;
        default: return false;
    }
}

}  // namespace

// The first match wins, so the order of the tests is the precedence. A held button over an
// attackable creature outside a safe zone shows the attack, not the push, because the button is
// tested last.
int cursorKind(const CursorContext& c) {
    if (c.overInterface) return kArrow;
    if (c.overGroundItem) return kTake;
    if (c.overNpc) return kTalk;
    if (c.worldObject >= 0) return leanObject(c.mapNumber, c.worldObject) ? kLean : kSit;
    // In a safe zone the creature is passed over and the tests below decide, as over open ground.
    if (c.overCreature && !c.safe) {
        if (c.attackable) return c.mapNumber == kSiegeMap ? kSiegeAttack : kAttack;
        return c.commandWindowOpen ? kPickPlayer : kArrow;
    }
    if (c.commandWindowOpen) return kPickPlayer;
    if (c.repairMode != 0) return kRepair;
    if (c.leftButtonDown) return c.walkable ? kPush : kCannotWalk;
    return kArrow;
}

// The arrow has no case of its own and shares the default with unknown kinds. The path comes
// without the "tex:" prefix, which drawCursor adds.
std::string cursorTexture(int kind) {
    switch (kind) {
        case kPush: return "Interface/CursorPush.tga";
        case kAttack: return "Interface/CursorAttack.tga";
        case kTake: return "Interface/CursorGet.tga";
        case kTalk: return "Interface/CursorTalk.tga";
        case kRepair: return "Interface/CursorRepair.tga";
        case kLean: return "Interface/CursorLeanAgainst.tga";
        case kSit: return "Interface/CursorSitDown.tga";
        case kCannotWalk: return "Interface/CursorDontMove.tga";
        case kPickPlayer: return "Interface/CursorID.tga";
        case kSiegeAttack: return "Interface/CursorAttack2.tga";
        default: return "Interface/Cursor.tga";
    }
}

// Gathers the context, lets cursorKind choose, applies the repair exception and draws. The mouse
// position is in screen pixels already, so the scale applies to sizes and offsets but not to x and
// y.
void Ui::drawCursor(gfx::DrawList& list) {
    if (cursorHidden) return;
    const float sx = scaleX(), sy = scaleY();
    const float x = static_cast<float>(mouseX), y = static_cast<float>(mouseY);
    const bool inWorld = game.session.state == ConnState::InWorld;
    if (!inWorld) {
        const char* picture = leftButtonHeld ? "tex:Interface/CursorPush.tga" : "tex:Interface/Cursor.tga";
        // Shifted by 2 units so that the picture's point (2, 2) lies on the mouse position.
        list.quad(picture, x - 2.0f * sx, y - 2.0f * sy, kSide * sx, kSide * sy, 0xFFFFFFFFu, 0.0f, 0.0f, 1.0f, 1.0f);
        return;
    }

    CursorContext c;
    c.overInterface = insideWindowRect(mouseX, mouseY);
    const Actor* creature = game.hoveredActorRecord();
    c.overGroundItem = game.mapLife.hoveredGroundItem >= 0 && !creature;
    c.overNpc = creature && creature->kind == kActorNpc;
    c.overCreature = creature && creature->kind != kActorNpc;
    // A creature or an item hides the object. cursorKind relies on this, as it tests worldObject
    // before overCreature.
    c.worldObject = creature || game.mapLife.hoveredGroundItem >= 0 ? -1 : game.focusedObject();
    // overCreature comes first because it also proves that creature is not null before it is
    // dereferenced.
    c.attackable = c.overCreature && game.attackable(*creature, ctrlHeld) && worldLife.popup.coolDown <= 0;
    c.commandWindowOpen = (openWindowMask() & kCommandWindowBit) != 0;
    // 2 while the tooltip shows the repair price of the item under the
    // pointer (the hammer jumps), 1 while repairing elsewhere.
    c.repairMode = game.worldLife.repairMode == 1 || game.worldLife.repairMode == 2 ? game.worldLife.repairMode : 0;
    c.leftButtonDown = leftButtonHeld;
    if (leftButtonHeld && c.worldObject < 0 && !creature && game.mapLife.hoveredGroundItem < 0) {
        // Held over open ground: is the cell under the pointer walkable?
        const PickTarget ground =
            game.pickGround(game.drawCamera(), x, y, screenWidth, screenHeight);
        // A pick that hits no tile leaves walkable at its default, true, and the pointer shows the
        // push.
        if (ground.kind == kPickTile) {
            // Both axes are checked before the cell counts: tile (256, 2) would give cell 768,
            // which is tile (0, 3) of the next row. The size test covers an attribute grid shorter
            // than the map.
            const bool inside = ground.tileX >= 0 && ground.tileX < 256 && ground.tileY >= 0 && ground.tileY < 256;
            const size_t cell = static_cast<size_t>(ground.tileY) * 256 + static_cast<size_t>(ground.tileX);
            c.walkable = inside && cell < game.attributes.size() && (game.attributes[cell] & kBlockedBits) == 0;
        }
    }
    c.mapNumber = game.mapNumber;
    const Actor* hero = game.heroActor();
    // Without a hero the place counts as safe, which keeps the attack shapes away and spares
    // inSafeZone a null.
    c.safe = !hero || game.inSafeZone(*hero);

    int kind = cursorKind(c);
    // Over a window in repair mode the pointer keeps repairing, unless a
    // question waits.
    if (c.overInterface && c.repairMode != 0 && worldLife.modalBoxes.currentId == 0 && !worldLife.popup.isOpen)
        kind = kRepair;
    const std::string picture = "tex:" + cursorTexture(kind);

    if (kind == kRepair && c.repairMode == 2) {
        // Repairing at the NPC: the hammer jumps between two places.
        const double s = std::sin(game.stepClock * 1000.0 * 0.02);
        // The sine's argument grows by 20 a second, so a full swing takes about 0.31 s, half of it
        // at offset (5, 18) and half at (10, 10).
        const float px = s <= 0 ? x + sx * 5.0f : x + sx * 10.0f;
        const float py = s <= 0 ? y + sy * 18.0f : y + sy * 10.0f;
        list.quad(picture, px, py, kSide * sx, kSide * sy, 0xFFFFFFFFu, 0.0f, 0.0f, 1.0f, 1.0f);
        return;
    }
    float u0 = 0.0f, v0 = 0.0f, u1 = 1.0f, v1 = 1.0f;
    if (kind == kTalk) {
        const int frame = static_cast<int>(std::trunc(game.stepClock * kTalkFramesPerSecond)) % 6;
        // Frames 0 to 5 show the cells top left, top right, bottom left, bottom right, bottom
        // left, top right, so the animation runs forth and back over four cells. At stepClock 0.3
        // the product is 3.6, frame 3, the bottom right cell.
        u0 = (frame == 1 || frame == 3 || frame == 5) ? 0.5f : 0.0f;
        v0 = (frame == 2 || frame == 3 || frame == 4) ? 0.5f : 0.0f;
        u1 = u0 + 0.5f;
        v1 = v0 + 0.5f;
    }
    list.quad(picture, x - 2.0f * sx, y - 2.0f * sy, kSide * sx, kSide * sy, 0xFFFFFFFFu, u0, v0, u1, v1);
}

}  // namespace ovira::client
