// The siege tactical map's rules: where the shown square of the map lies,
// what is drawn for whom, and what the panel's presses change and send.
#include "game/social/siege/siege_map.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace ovira::siegewin {
namespace {

using Frame = std::vector<uint8_t>;

// Returns the first sprite with that texture as a pointer into the caller's list, so it is good
// only while the list lives unchanged. It is null when nothing matches, so callers must assert it
// before reading a field.
const SiegeMapSprite* spriteNamed(const SiegeMapSprites& list, const std::string& texture) {
    for (const SiegeMapSprite& s : list) {
        if (s.texture == texture) return &s;
    }
    return nullptr;
}

TEST(SiegeMap, TheShownSquareFollowsTheHeroButNeverLeavesTheMap) {
    struct Case {
        const char* what;
        int32_t zoom, heroX, heroY;
        int32_t scrollX, scrollY;
        float u0, v0, u1;
    };
    // Scroll is the hero's place less half of the 128 tiles shown, with rows counted from the top,
    // so y is turned over first. For the hero at 100, 150: x is 100 - 64 = 36 and y is 256 - 150 -
    // 64 = 42. At 250, 5 both results, 186 and 187, stop at 128, since 128 + 128 is the map's full
    // 256.
    const std::vector<Case> cases = {
        {"centred on the hero", 1, 100, 150, 36, 42, 36.0f / 256, 42.0f / 256, 164.0f / 256},
        {"top left corner", 1, 10, 250, 0, 0, 0, 0, 0.5f},
        {"right and bottom edges stop at 128", 1, 250, 5, 128, 128, 0.5f, 0.5f, 1.0f},
        {"zoom 2 shows the whole map", 2, 250, 5, 0, 0, 0, 0, 1.0f},
        {"a stored zoom of 0 counts as 1", 0, 250, 5, 128, 128, 0.5f, 0.5f, 1.0f},
    };
    for (const Case& c : cases) {
        siege::MapPanel panel;
        panel.zoom = c.zoom;
        // Building the list also writes the scroll and the corrected zoom back into the panel, so
        // the panel must be read after this call.
        const SiegeMapSprites list = siegeMapSprites(panel, 0, c.heroX, c.heroY, 0, {}, {}, 0, 0);
        EXPECT_EQ(panel.scrollX, c.scrollX) << c.what;
        EXPECT_EQ(panel.scrollY, c.scrollY) << c.what;
        EXPECT_GE(panel.zoom, 1) << c.what;
        const SiegeMapSprite* map = spriteNamed(list, "World31/Map1.jpg");
        ASSERT_NE(map, nullptr) << c.what;
        EXPECT_FLOAT_EQ(map->u0, c.u0) << c.what;
        EXPECT_FLOAT_EQ(map->v0, c.v0) << c.what;
        EXPECT_FLOAT_EQ(map->u1, c.u1) << c.what;
        EXPECT_LE(map->v1, 1.0f) << c.what;
        // The hero's dot is on the shown square.
        const SiegeMapSprite& hero = [&]() -> const SiegeMapSprite& {
            for (const SiegeMapSprite& s : list) {
                if (s.texture.empty() && s.r == 1 && s.g == 1 && s.b == 0) return s;
            }
            // The list cannot be empty here, because the map sprite was found in it above.
            return list.front();
        }();
        // The map square starts 23 right of and 45 below the panel's corner and is 128 pixels on a
        // side. The press tests below rely on the same offsets.
        EXPECT_GE(hero.x, panel.x + 23) << c.what;
        EXPECT_LE(hero.x, panel.x + 23 + 128) << c.what;
        EXPECT_GE(hero.y, panel.y + 45) << c.what;
        EXPECT_LE(hero.y, panel.y + 45 + 128) << c.what;
    }
}

// The hero stands at 100, 150, so the square shows x 36 to 164 and rows 42 to 170. Each actor has
// y 200, which is row 56, and x between 60 and 95. All lie inside, so a missing dot is due to the
// role or the kind and not to the position.
TEST(SiegeMap, WhoSeesWhichDots) {
    const std::vector<SiegeMapActor> actors = {
        {60, 200, 1, 0, 0x40000},   // a player of side A
        {70, 200, 1, 0, 0x80000},   // a player of side B
        {80, 200, 4, 0, 0},         // an NPC
        {90, 200, 2, 405, 0},       // the special monster
        {95, 200, 3, 0, 0},         // a kind the map does not show
    };
    struct Case {
        const char* what;
        int32_t role;
        // The comparison keeps the order: dots come in the order of the actors, with those not
        // drawn left out. The fifth actor has no entry for any role.
        std::vector<std::vector<float>> colours;  // r, g, b of each dot, the hero's last
    };
    const std::vector<Case> cases = {
        {"no guild: grey", 0, {{0.8f, 0.8f, 0.8f}, {0.8f, 0.8f, 0.8f}, {0.8f, 0.8f, 0.8f}, {0.8f, 0.8f, 0.8f}, {1, 1, 0}}},
        {"member of side A", 1, {{0, 1, 0}, {0.8f, 0, 0}, {1, 0, 1}, {1, 0, 1}, {1, 1, 0}}},
        {"commander: own side hidden", 2, {{0.8f, 0, 0}, {1, 0, 1}, {1, 0, 1}, {1, 1, 0}}},
    };
    for (const Case& c : cases) {
        siege::MapPanel panel;
        // The hero's side flag equals that of the first actor, which makes that one an ally: green
        // for a member, left out for the commander, and grey like the rest without a guild.
        const SiegeMapSprites list = siegeMapSprites(panel, c.role, 100, 150, 0x40000, actors, {}, 0, 0);
        std::vector<std::vector<float>> dots;
        for (const SiegeMapSprite& s : list) {
            // Dots have no texture and measure 3 by 3, and the size test keeps other plain
            // rectangles out of the comparison.
            if (s.texture.empty() && s.w == 3 && s.h == 3) dots.push_back({s.r, s.g, s.b});
        }
        EXPECT_EQ(dots, c.colours) << c.what;
    }
}

TEST(SiegeMap, OnlyTheCommanderSeesMarkersAndTheSquadColumn) {
    siege::MapPanel panel;
    // Markers are drawn while this is 0. The last part of the test sets it to 1 and expects the
    // same list to yield none.
    panel.markersChanged = 0;
    // The slot is the squad's number, and the inner three values are tile x, tile y and order,
    // where 0 is attack and 3 is no order.
    panel.commandMarks[2] = {2, {100, 150, 0}, 0};  // squad 2 attacks
    panel.commandMarks[4] = {4, {100, 150, 3}, 0};  // squad 4 has no order: not drawn
    // The hero at 100, 150 shows x from 36 and rows from 42. The first marker is on the hero's own
    // tile, while the second, at x 0 and row 256 - 255 = 1, falls outside on both axes.
    const std::vector<siege::MapMarker> markers = {{1, 100, 150}, {0, 0, 255}};
    const auto count = [](const SiegeMapSprites& list, const std::string& texture) {
        int n = 0;
        for (const SiegeMapSprite& s : list) n += s.texture == texture ? 1 : 0;
        return n;
    };
    const SiegeMapSprites member = siegeMapSprites(panel, 1, 100, 150, 0, {}, markers, 0, 0);
    // A squad's order icon is drawn for members too. The squad column and the cyan markers are
    // what the role withholds.
    EXPECT_EQ(count(member, "Interface/i_attack.tga"), 1);
    EXPECT_EQ(count(member, "Interface/b_group02.jpg"), 0);
    const SiegeMapSprites commander = siegeMapSprites(panel, 2, 100, 150, 0, {}, markers, 0, 0);
    EXPECT_EQ(count(commander, "Interface/i_attack.tga"), 1);
    int cyan = 0;
    for (const SiegeMapSprite& s : commander) cyan += s.texture.empty() && s.r == 0 && s.g == 1 && s.b == 1 ? 1 : 0;
    EXPECT_EQ(cyan, 1);  // the other marker lies outside the shown square
    EXPECT_EQ(count(commander, "Interface/hourglass.tga"), 0);
    // Hidden markers.
    panel.markersChanged = 1;
    cyan = 0;
    for (const SiegeMapSprite& s : siegeMapSprites(panel, 2, 100, 150, 0, {}, markers, 0, 0)) {
        cyan += s.texture.empty() && s.r == 0 && s.g == 1 && s.b == 1 ? 1 : 0;
    }
    EXPECT_EQ(cyan, 0);
}

// Drawing a squad only reads its blink, however often the map is drawn;
// the frame's step runs it down to 0 and leaves it there.
TEST(SiegeMap, DrawingASquadLeavesItsBlinkAndTheFramesStepRunsItDown) {
    siege::MapPanel panel;
    panel.commandMarks[2] = {2, {100, 150, 0}, 2};  // squad 2 attacks, two frames of blink left
    // Three builds outnumber the two blink frames left, so a build that counted down would be
    // caught by the next check.
    for (int build = 0; build < 3; ++build) siegeMapSprites(panel, 2, 100, 150, 0, {}, {}, 0, 0);
    EXPECT_EQ(panel.commandMarks[2].value, 2);
    for (const int left : {1, 0, 0}) {
        stepSquadBlinks(panel);
        EXPECT_EQ(panel.commandMarks[2].value, left);
    }
}

TEST(SiegeMap, TableSpritesScaleTheirSpanToTheRealPictureAndNumbersUseTheStrip) {
    SiegeMapSprites list;
    // The spans are 151/256 and 173/256, and both must come out as 1.0: the width and height are
    // measured against the picture's real size, not a 256 square.
    addTableSprite(list, 1682, 0, 0, 151, 173, 0, 0, 0.58984375f, 0.67578125f, {});
    addTableSprite(list, 1686, 0, 0, 10, 10, 0, 0, 1, 1, {});  // no size: nothing
    addTableSprite(list, 9999, 0, 0, 10, 10, 0, 0, 1, 1, {});  // unknown: nothing
    ASSERT_EQ(list.size(), 1u);
    EXPECT_FLOAT_EQ(list[0].u1, 1.0f);
    EXPECT_FLOAT_EQ(list[0].v1, 1.0f);
    list.clear();
    // Three characters 8 wide are centred on x 100, so the first starts at 100 - 3 * 8 / 2 = 88.
    // Each next one advances 0.7 of the width, 5.6. A character's cell in the strip is its
    // distance from '0' in sixteenths: '-' is three before it, giving -0.1875, and '7' ends at
    // 8/16.
    addSiegeNumber(list, 100, 10, -27, 8, 8, {});
    ASSERT_EQ(list.size(), 3u);
    EXPECT_FLOAT_EQ(list[0].x, 100 - 12);
    EXPECT_FLOAT_EQ(list[0].u0, -0.1875f);  // "-"
    EXPECT_FLOAT_EQ(list[1].x, 100 - 12 + 5.6f);
    EXPECT_FLOAT_EQ(list[1].u0, 2 * 0.0625f);
    EXPECT_FLOAT_EQ(list[2].u1, 8 * 0.0625f);
    EXPECT_EQ(list[2].texture, "Interface/FontTest.tga");
}

TEST(SiegeMap, ZoomOpacityAndToggle) {
    siege::MapPanel panel;
    const int fx = panel.x, fy = panel.y;
    SiegeMapInputState zoom{fx + 130, fy + 20, true};
    EXPECT_TRUE(applySiegeMapInput(panel, 0, zoom).leftUsed);
    EXPECT_EQ(panel.zoom, 2);
    // The same press again goes back to 1, so the zoom button switches between two values.
    applySiegeMapInput(panel, 0, zoom);
    EXPECT_EQ(panel.zoom, 1);

    std::vector<float> steps;
    for (int i = 0; i < 8; ++i) {
        applySiegeMapInput(panel, 0, {fx + 10, fy + 30, true});
        steps.push_back(panel.scale);
    }
    // Vectors of floats compare exactly, with no tolerance, so the steps must equal these literals
    // and not drift by repeated adding. Past 1.1 the value wraps to 0.5.
    EXPECT_EQ(steps, (std::vector<float>{1.1f, 0.5f, 0.6f, 0.7f, 0.8f, 0.9f, 1.0f, 1.1f}));

    SiegeMapInputState key;
    key.toggle = true;
    key.typing = true;
    EXPECT_TRUE(applySiegeMapInput(panel, 0, key).shown);  // typing: the key types
    key.typing = false;
    EXPECT_FALSE(applySiegeMapInput(panel, 0, key).shown);
    // A hidden map yields no sprites at all, whatever else would be drawn.
    EXPECT_TRUE(siegeMapSprites(panel, 0, 100, 150, 0, {}, {}, 0, 0).empty());
    EXPECT_TRUE(applySiegeMapInput(panel, 0, key).shown);
}

TEST(SiegeMap, TheCommanderOrdersASquadToTheTileUnderThePointer) {
    struct Case {
        const char* what;
        int32_t role;
        int32_t zoom;
        int32_t dx, dy;  // the press on the map, from its top left
        bool right;
        Frame sent;  // empty: nothing
    };
    // A press becomes a tile by scroll plus offset times zoom, with y turned over. In the first
    // case x is 128 + 40 = 168 and y is 256 - (128 + 30) = 98. At zoom 2 the scroll is 0, so 127
    // gives 254, and the top edge would be 256 but is held at 255 to fit its byte.
    const std::vector<Case> cases = {
        {"attack at zoom 1", 2, 1, 40, 30, false, {0xC1, 0x08, 0xB2, 0x1D, 5, 128 + 40, 256 - 30 - 128, 0}},
        {"the bottom edge is tile 0", 2, 1, 10, 128, false, {0xC1, 0x08, 0xB2, 0x1D, 5, 138, 0, 0}},
        {"the top edge at zoom 2 is tile 255", 2, 2, 127, 0, false, {0xC1, 0x08, 0xB2, 0x1D, 5, 254, 255, 0}},
        {"a right press cancels", 2, 1, 40, 30, true, {0xC1, 0x08, 0xB2, 0x1D, 5, 0, 0, 3}},
        {"a member gives no orders", 1, 1, 40, 30, false, {}},
    };
    for (const Case& c : cases) {
        siege::MapPanel panel;
        panel.zoom = c.zoom;
        // This call is needed for its effect on the panel: presses are turned into tiles with the
        // scroll that the last build stored.
        siegeMapSprites(panel, c.role, 250, 5, 0, {}, {}, 0, 0);  // scrolled to the bottom right
        const int fx = panel.x, fy = panel.y;
        // Squad 5, then its first order (attack).
        applySiegeMapInput(panel, c.role, {fx + 10, fy + 49 + 17 * 4 + 3, true});
        applySiegeMapInput(panel, c.role, {fx + 30, fy + 49 + 17 * 4 + 3, true});
        const SiegeMapResult r =
            applySiegeMapInput(panel, c.role, {fx + 23 + c.dx, fy + 45 + c.dy, !c.right, c.right});
        if (c.sent.empty()) {
            EXPECT_TRUE(r.requests.empty()) << c.what;
            continue;
        }
        ASSERT_EQ(r.requests.size(), 1u) << c.what;
        EXPECT_EQ(r.requests[0], c.sent) << c.what;
        // Once an order or a cancel is sent, the choice is back to none: squad 0 and order 3, the
        // same 3 that a cancel carries in its last byte.
        EXPECT_EQ(panel.selectedSquad, 0) << c.what;
        EXPECT_EQ(panel.selectedOrder, 3) << c.what;
    }
}

TEST(SiegeMap, ARightPressOnASquadClearsTheChoiceAndSendsNothing) {
    siege::MapPanel panel;
    const int fx = panel.x, fy = panel.y;
    applySiegeMapInput(panel, 2, {fx + 10, fy + 49 + 17 * 6 + 3, true});
    EXPECT_EQ(panel.selectedSquad, 7);
    // Squad 7's order buttons open upwards.
    applySiegeMapInput(panel, 2, {fx + 30, fy + 49 + 17 * 6 - 36 + 18 * 2 + 3, true});
    EXPECT_EQ(panel.selectedOrder, 2);
    // The left flag is false and the right one true. Unlike a right press on the map, this one
    // must not send a cancel for the chosen squad.
    const SiegeMapResult r = applySiegeMapInput(panel, 2, {fx + 10, fy + 49 + 17 * 6 + 3, false, true});
    EXPECT_TRUE(r.requests.empty());
    EXPECT_EQ(panel.selectedSquad, 0);
    EXPECT_EQ(panel.selectedOrder, 3);
}

}  // namespace
}  // namespace ovira::siegewin
