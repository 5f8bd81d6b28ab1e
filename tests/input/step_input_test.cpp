// The input queue on the real game and interface: the time clamp, what the
// interface takes at push time, the window letters, and what each step
// applies and folds (wheel, middle drag, digits with Alt, the held walk).
#include "input/step_input.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <memory>
#include <ostream>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "support/server_frames.h"
#include "support/test_world.h"
#include "support/ui_rig.h"

namespace {

using ovira::ConnState;
using ovira::client::PickTarget;
using ovira::client::StepEvent;
using ovira::client::StepInput;

constexpr int kWidth = 640, kHeight = 480;
// The middle of the world view, clear of the HUD.
constexpr int kWorldX = 320, kWorldY = 200;

// What the interface's and the game's handlers leave behind that the
// queue's keys can change; a case names the change it expects, and
// everything else must stay as it was.
struct KeyEffects {
    uint32_t windows = 0;
    bool chatOpen = false;
    std::string chatText;
    bool minimap = false;
    int helpPage = 0;
    bool showNormal = false;
    int32_t chatLines = 0;
    int32_t chatScroll = 0;
    int32_t whisperIndex = 0;
    int32_t repairMode = 0;
    std::array<int32_t, 3> quickSlots{};
    bool itemUseLocked = false;  // an item use went out

    bool operator==(const KeyEffects&) const = default;
};

void PrintTo(const KeyEffects& e, std::ostream* out) {
    *out << "windows " << e.windows << " chat " << e.chatOpen << " '" << e.chatText << "' minimap " << e.minimap
         << " help " << e.helpPage << " normal " << e.showNormal << " lines " << e.chatLines << " scroll "
         << e.chatScroll << " whisper " << e.whisperIndex << " repair " << e.repairMode << " quick "
         << e.quickSlots[0] << "," << e.quickSlots[1] << "," << e.quickSlots[2] << " used " << e.itemUseLocked;
}

// A window point.
struct Point {
    int x = 0, y = 0;
};

// The window point over the middle of a tile of the ground.
Point windowPointOverTile(const ovira::client::Game& game, int tileX, int tileY) {
    const ovira::gfx::V3 middle(static_cast<float>(tileX) * 100.0f + 50.0f, static_cast<float>(tileY) * 100.0f + 50.0f,
                                0);
    float x = 0, y = 0;
    EXPECT_TRUE(game.toScreen(middle, kWidth, kHeight, x, y)) << "drawn behind the eye";
    return Point{static_cast<int>(x), static_cast<int>(y)};
}

// The window point a player aims at to pick the actor.
Point windowPointOverActor(const ovira::client::Game& game, const ovira::client::Actor& actor) {
    float x = 0, y = 0;
    EXPECT_TRUE(ovira::test::pointOverActor(game, actor, kWidth, kHeight, x, y)) << "drawn behind the eye";
    return Point{static_cast<int>(x), static_cast<int>(y)};
}

// The game and interface in the world with the queue on them. Keys, text
// and the wheel reach the interface's own handlers, the camera and the
// messenger the game's; what the platform's text input is asked writes one
// line to calls. Clicks and walk orders go to the game itself and show in
// the hero's task. Presses pick through the game's own picking: no map is
// loaded, so the ground is flat at height 0, and a test puts the camera
// over the tile it aims at.
struct QueueRig : ovira::test::UiRig {
    StepInput input{game, ui};
    std::vector<std::string> calls;

    QueueRig() {
        atState(ConnState::InWorld);
        input.textInputHook = [this](bool on) { log(on ? "textInput on" : "textInput off"); };
    }

    void lookAt(int tileX, int tileY) { ovira::test::cameraOverTile(game, tileX, tileY); }
    Point pointOverTile(int tileX, int tileY) const { return windowPointOverTile(game, tileX, tileY); }
    Point pointOverActor(const ovira::client::Actor& actor) const { return windowPointOverActor(game, actor); }

    // The open chat line takes the keys away from the world.
    void captureKeys() { ui.worldLife.chatLine.chatInputOpen = true; }

    KeyEffects effects() const {
        return KeyEffects{ui.openWindowMask(),
                          ui.worldLife.chatLine.chatInputOpen,
                          ui.worldLife.chatLine.chatText,
                          ui.worldLife.minimapShown,
                          ui.worldLife.helpPage,
                          game.chatView.showNormal,
                          game.chatView.lines,
                          game.chatLog.scroll,
                          ui.whisperHistory.index,
                          game.worldLife.repairMode,
                          game.quickSlots,
                          game.itemUseLock > 0};
    }

    void log(const std::string& line) { calls.push_back(line); }

    static StepEvent key(int type, int code, double time, bool repeat = false) {
        StepEvent e;
        e.type = static_cast<uint8_t>(type);
        e.key = code;
        e.time = time;
        e.repeat = repeat;
        return e;
    }
    static StepEvent pointer(int type, int button, int x, int y, double time, int delta = 0) {
        StepEvent e;
        e.type = static_cast<uint8_t>(type);
        e.button = button;
        e.x = x;
        e.y = y;
        e.width = kWidth;
        e.height = kHeight;
        e.time = time;
        e.delta = delta;
        return e;
    }
    // One step: the game's step counter moves as the game's own step moves it.
    void step(double time) {
        input.deliver(time);
        ++game.stepCount;
    }
    // A left press at a window point the interface was last built over, and
    // the step that applies it.
    void pressAndStep(int x, int y, double time) {
        frame(x, y);
        input.push(pointer(StepEvent::Press, 1, x, y, time));
        step(time);
    }
    std::vector<std::string> take() { return std::exchange(calls, {}); }
};

using Calls = std::vector<std::string>;

TEST(StepInputHook, RegisteredOnTheGameAndTakenOffByTheDestructor) {
    ovira::test::UiRig rig;
    rig.atState(ConnState::InWorld);
    auto input = std::make_unique<StepInput>(rig.game, rig.ui);
    ASSERT_TRUE(rig.game.onStep);
    input->push(QueueRig::key(StepEvent::KeyDown, 'x', 0.5));
    rig.game.onStep(0.5);  // what the game's step calls
    EXPECT_TRUE(input->events.empty());
    EXPECT_EQ(input->stepKeys.count('x'), 1u);
    input.reset();
    EXPECT_FALSE(rig.game.onStep);
}

TEST(StepInputQueue, TimesNeverRunBackwardsAndWaitForTheirStep) {
    QueueRig rig;
    rig.input.push(QueueRig::pointer(StepEvent::Motion, 0, 10, 10, 1.00));
    rig.input.push(QueueRig::pointer(StepEvent::Motion, 0, 20, 20, 0.99));
    ASSERT_EQ(rig.input.events.size(), 2u);
    EXPECT_EQ(rig.input.events[0].time, 1.00);
    EXPECT_EQ(rig.input.events[1].time, 1.00);
    EXPECT_EQ(rig.input.events[1].x, 20);  // push order kept

    rig.step(0.96);  // no step reached them yet
    EXPECT_EQ(rig.input.events.size(), 2u);
    EXPECT_EQ(rig.input.pointerX, 0);
    rig.step(1.00);
    EXPECT_TRUE(rig.input.events.empty());
    EXPECT_EQ(rig.input.pointerX, 20);
}

TEST(StepInputQueue, TextGoesToTheInterfaceAndIsNeverQueued) {
    QueueRig rig;
    rig.ui.worldLife.chatLine.chatInputOpen = true;
    StepEvent text;
    text.type = StepEvent::Text;
    text.text = "olá";
    rig.input.push(text);
    EXPECT_EQ(rig.ui.worldLife.chatLine.chatText, "olá");
    EXPECT_TRUE(rig.input.events.empty());
}

TEST(StepInputKeys, OneWindowLetterPerStep) {
    QueueRig rig;
    rig.input.push(QueueRig::key(StepEvent::KeyDown, 'i', 0.0));
    rig.input.push(QueueRig::key(StepEvent::KeyDown, 'c', 0.0));
    EXPECT_EQ(rig.ui.openWindowMask(), ovira::client::Ui::kInventoryBit);  // c is consumed without effect
    EXPECT_FALSE(rig.ui.worldLife.windows.character);
    rig.step(0.04);
    rig.input.push(QueueRig::key(StepEvent::KeyDown, 'c', 0.05));
    EXPECT_TRUE(rig.ui.worldLife.windows.inventory);
    EXPECT_TRUE(rig.ui.worldLife.windows.character);
}

TEST(StepInputKeys, TheInterfaceHandlersTakeKeysTextAndEdges) {
    QueueRig rig;
    ASSERT_TRUE(rig.ui.toggleWindow(ovira::client::Ui::kInventoryBit));
    ASSERT_TRUE(rig.ui.toggleWindow(ovira::client::kOpenCharacter));
    EXPECT_EQ(rig.ui.windowsLeftEdge(), 260);

    rig.input.push(QueueRig::key(StepEvent::KeyDown, 256, 0.06));  // Enter opens the chat input
    EXPECT_TRUE(rig.ui.worldLife.chatLine.chatInputOpen);
    EXPECT_TRUE(rig.ui.capturesKeys());
    StepEvent text;
    text.type = StepEvent::Text;
    text.text = "olÃ¡";
    rig.input.push(text);
    EXPECT_EQ(rig.ui.worldLife.chatLine.chatText, "olÃ¡");
}

TEST(StepInputKeys, WindowLettersRefused) {
    struct Case {
        const char* what;
        void (*set)(QueueRig&);
        bool repeat;
    };
    const Case cases[] = {
        {"repeat", [](QueueRig&) {}, true},
        {"keys captured", [](QueueRig& r) { r.captureKeys(); }, false},
        {"menu page", [](QueueRig& r) { r.ui.menuState = 2; }, false},
        {"pending request",
         [](QueueRig& r) {
             // A party invitation waits for the hero's answer.
             r.game.invitationPacket(119, "Ana", 5, false);
         },
         false},
        {"window bit 20",
         [](QueueRig& r) {
             r.session.world.windowKind = ovira::kWindowVeteran;  // window bit 20
         },
         false},
        {"outside the world", [](QueueRig& r) { r.atState(ConnState::CharList); }, false},
    };
    {
        QueueRig rig;  // refused by none of them, the letter opens its window
        rig.input.push(QueueRig::key(StepEvent::KeyDown, 'm', 0.0));
        EXPECT_TRUE(rig.ui.worldLife.windows.teleport);
    }
    for (const Case& c : cases) {
        QueueRig rig;
        c.set(rig);
        const KeyEffects before = rig.effects();
        rig.input.push(QueueRig::key(StepEvent::KeyDown, 'm', 0.0, c.repeat));
        EXPECT_EQ(rig.effects(), before) << c.what;
        EXPECT_EQ(rig.take(), Calls{}) << c.what;
        ASSERT_EQ(rig.input.events.size(), 1u) << c.what;  // queued all the same, for the held keys
        EXPECT_TRUE(rig.input.events[0].uiTook) << c.what;
    }
}

// What a key needs to show its effect: the bag open at level 50 (R and S),
// a potion under the pointer (Ctrl Q takes it), E's potion in the bag.
void bagAtLevel50(QueueRig& r) {
    r.putHero(100, 100);
    r.session.world.level = 50;
    ASSERT_TRUE(r.ui.toggleWindow(ovira::client::Ui::kInventoryBit));
}
void potionUnderThePointer(QueueRig& r) {
    r.putHero(100, 100);
    r.session.world.inventory[20] = ovira::Item{.index = 460, .level = 0, .durability = 1};
    r.ui.frameLife.hoverIndex = 460;
    r.ui.frameLife.hoverLevel = 0;
}
void potionForE(QueueRig& r) {
    r.putHero(100, 100);
    r.session.world.inventory[20] = ovira::Item{.index = r.game.quickSlots[2], .level = 0, .durability = 1};
}

TEST(StepInputKeys, PushTimeKeyTable) {
    using Rig = QueueRig;
    using Effects = KeyEffects;
    struct Case {
        int key;
        bool repeat;
        bool ctrlDown;
        void (*set)(Rig&);        // what the key needs to show its effect
        void (*expect)(Effects&);  // the one change it makes
        Calls calls;
        bool took;
    };
    const auto none = [](Rig&) {};
    const auto same = [](Effects&) {};
    const auto chatWithText = [](Rig& r) {
        r.ui.worldLife.chatLine.chatInputOpen = true;
        r.ui.textInput("ab");
    };
    const auto longChat = [](Rig& r) {
        for (int i = 0; i < 40; ++i) r.game.chatLine("linha " + std::to_string(i), 0);
    };
    const auto repairingShop = [](Rig& r) {
        r.session.world.windowKind = ovira::kWindowShop;
        r.game.worldLife.repairOffered = true;
    };
    const Case cases[] = {
        // Enter opens the chat line and asks for text input as keys stand.
        {256, false, false, none, [](Effects& e) { e.chatOpen = true; }, {"textInput on"}, true},
        {258, false, false, chatWithText, [](Effects& e) { e.chatText = "a"; }, {}, true},
        {259, false, false, none, [](Effects& e) { e.minimap = !e.minimap; }, {}, true},
        {260, true, false, none, [](Effects& e) { e.helpPage = 1; }, {}, true},
        {261, false, false, none, [](Effects& e) { e.showNormal = !e.showNormal; }, {}, true},
        {263, false, false, none, [](Effects& e) { e.chatLines = 30; }, {}, true},  // 6 rows jump to 30
        {266, false, false, longChat, [](Effects& e) { e.chatScroll = e.chatLines; }, {}, true},
        {269, false, false, none, [](Effects& e) { e.whisperIndex = 1; }, {}, true},
        {269, true, false, none, same, {}, true},  // navigation keys do not repeat
        {'b', false, false, repairingShop,
         [](Effects& e) {
             e.repairMode = 1;
             // The interface brings the bag up beside the shop on its first key.
             e.windows |= ovira::client::kOpenInventory;
         },
         {}, true},
        {'r', false, false, bagAtLevel50, [](Effects& e) { e.repairMode = 1; }, {}, true},
        {'s', false, false, bagAtLevel50, [](Effects& e) { e.windows |= ovira::client::kOpenOwnShop; }, {}, true},
        {'q', false, true, potionUnderThePointer, [](Effects& e) { e.quickSlots[0] = 460; }, {}, true},
        {'e', false, false, potionForE, [](Effects& e) { e.itemUseLocked = true; }, {}, true},
        {'q', true, true, potionUnderThePointer, same, {}, true},  // a repeated q does nothing
        {'5', false, false, none, same, {}, false},
        {32, false, false, none, same, {}, false},
        {'z', false, false, none, same, {}, false},
    };
    for (const Case& c : cases) {
        Rig rig;
        c.set(rig);
        if (c.ctrlDown) rig.input.push(Rig::key(StepEvent::KeyDown, 272, 0.0));
        Effects expected = rig.effects();
        c.expect(expected);
        rig.input.push(Rig::key(StepEvent::KeyDown, c.key, 0.0, c.repeat));
        EXPECT_EQ(rig.effects(), expected) << c.key;
        EXPECT_EQ(rig.take(), c.calls) << c.key;
        EXPECT_EQ(rig.input.events.back().uiTook, c.took) << c.key;
    }
}

// Ctrl with Q or a digit binds what a mouse pointer rests on (a bag item,
// a skill of the open picker) to that key. The keys of the touch buttons
// never bind: the Ctrl the touch target mode holds is for attacks, and a
// finger's last tap is no hover. With Ctrl held the same way, the finger's
// Q drinks and its 2 chooses key 2's skill.
TEST(StepInputKeys, TheTouchButtonsKeysUseWhatCtrlWouldBind) {
    struct Case {
        const char* what;
        int key;
        bool touch;  // Ctrl and the key come from the touch controls
        bool binds;
    };
    const Case cases[] = {
        {"keyboard ctrl q", 'q', false, true},
        {"finger ctrl q", 'q', true, false},
        {"keyboard ctrl 2", '2', false, true},
        {"finger ctrl 2", '2', true, false},
    };
    constexpr int kKeyTwoSlot = 4, kHoveredSlot = 5;
    for (const Case& c : cases) {
        QueueRig rig;
        potionUnderThePointer(rig);
        const int32_t qPotion = rig.game.quickSlots[0];
        ASSERT_NE(qPotion, 460);
        rig.session.world.inventory[21] = ovira::Item{.index = qPotion, .level = 0, .durability = 1};
        rig.session.world.skills = {{kKeyTwoSlot, 12, 1}, {kHoveredSlot, 13, 1}};
        rig.game.setSkillKey(kKeyTwoSlot, 2);
        rig.ui.worldLife.skillPickerOpen = true;
        rig.ui.frameLife.hoveredSkill = ovira::client::SkillTip{kHoveredSlot, true};
        StepEvent ctrl = QueueRig::key(StepEvent::KeyDown, 272, 0.0);
        StepEvent pressed = QueueRig::key(StepEvent::KeyDown, c.key, 0.0);
        ctrl.touch = pressed.touch = c.touch;
        rig.input.push(ctrl);
        rig.input.push(pressed);
        rig.step(0.0);
        if (c.key == 'q') {
            EXPECT_EQ(rig.game.quickSlots[0], c.binds ? 460 : qPotion) << c.what;
            EXPECT_EQ(rig.game.itemUseLock > 0, !c.binds) << c.what << ": the potion drunk";
        } else {
            const auto& keys = rig.game.combat.skillHotkeys;
            EXPECT_EQ(keys[kHoveredSlot] == 2, c.binds) << c.what;
            EXPECT_EQ(keys[kKeyTwoSlot] == 2, !c.binds) << c.what;
            EXPECT_EQ(rig.game.worldLife.selectedSkillSlot, c.binds ? kHoveredSlot : kKeyTwoSlot) << c.what;
        }
    }
}

// The settings window covers the whole world: the keys that act on the
// world without it change nothing behind it, and Escape closes it. The
// small exit menu leaves the world in sight and its keys working.
TEST(StepInputKeys, TheSettingsWindowHoldsTheWorldKeys) {
    using Rig = QueueRig;
    struct Case {
        const char* what;
        int key;
        bool ctrlDown;
        void (*set)(Rig&);
        void (*expect)(KeyEffects&);
        int skillSlot;  // the skill the key chooses, 0 for none
    };
    const auto none = [](Rig&) {};
    const auto same = [](KeyEffects&) {};
    const auto skillOnTwo = [](Rig& r) {
        r.putHero(100, 100);
        r.session.world.skills = {{4, 12, 1}};
        r.game.setSkillKey(4, 2);
    };
    const Case cases[] = {
        {"enter", 256, false, none, [](KeyEffects& e) { e.chatOpen = true; }, 0},
        {"tab", 259, false, none, [](KeyEffects& e) { e.minimap = !e.minimap; }, 0},
        {"f1", 260, false, none, [](KeyEffects& e) { e.helpPage = 1; }, 0},
        {"e drinks", 'e', false, potionForE, [](KeyEffects& e) { e.itemUseLocked = true; }, 0},
        {"ctrl q sets", 'q', true, potionUnderThePointer, [](KeyEffects& e) { e.quickSlots[0] = 460; }, 0},
        {"r repairs", 'r', false, bagAtLevel50, [](KeyEffects& e) { e.repairMode = 1; }, 0},
        {"digit", '2', false, skillOnTwo, same, 4},
    };
    constexpr int kSettings = ovira::client::Ui::kSettingsPanelMenu, kExitMenu = 110;
    for (const Case& c : cases) {
        for (const int menu : {0, kExitMenu, kSettings}) {
            Rig rig;
            c.set(rig);
            rig.ui.menuState = menu;
            if (c.ctrlDown) rig.input.push(Rig::key(StepEvent::KeyDown, 272, 0.0));
            KeyEffects expected = rig.effects();
            if (menu != kSettings) c.expect(expected);
            rig.input.push(Rig::key(StepEvent::KeyDown, c.key, 0.0));
            rig.step(0.0);
            EXPECT_EQ(rig.effects(), expected) << c.what << " menu " << menu;
            EXPECT_EQ(rig.game.worldLife.selectedSkillSlot, menu == kSettings ? 0 : c.skillSlot)
                << c.what << " menu " << menu;
            EXPECT_EQ(rig.ui.menuState, menu) << c.what;
        }
    }
    // Escape closes the settings window, not the messenger window it hides
    // nor a question box behind it; typed text reaches no field behind it.
    Rig rig;
    rig.ui.worldLife.chatLine.chatInputOpen = true;
    rig.ui.menuState = kSettings;
    rig.ui.textInput("ola");
    EXPECT_EQ(rig.ui.worldLife.chatLine.chatText, "");
    EXPECT_FALSE(rig.ui.wantsTextInput());
    rig.input.push(Rig::key(StepEvent::KeyDown, 257, 0.0));
    EXPECT_EQ(rig.ui.menuState, 0);
    EXPECT_TRUE(rig.ui.worldLife.chatLine.chatInputOpen);  // the next Escape is the bar's
}

TEST(StepInputKeys, FiveAndSixAskTheMessengerAndEscapeFallsBack) {
    QueueRig rig;
    rig.input.push(QueueRig::key(StepEvent::KeyDown, 264, 0.0));
    EXPECT_TRUE(rig.game.messengerInput.cycleRooms);
    EXPECT_FALSE(rig.game.messengerInput.minimiseAll);
    rig.input.push(QueueRig::key(StepEvent::KeyDown, 265, 0.0));
    EXPECT_TRUE(rig.game.messengerInput.cycleRooms);
    EXPECT_TRUE(rig.game.messengerInput.minimiseAll);

    // A shown messenger room on top takes Escape; the bag stays open.
    ovira::client::MessengerEffects fx;
    const int room = rig.game.messenger.openWindow(1, 100, 100, "sala", fx);
    ASSERT_TRUE(rig.ui.toggleWindow(ovira::client::Ui::kInventoryBit));
    rig.input.push(QueueRig::key(StepEvent::KeyDown, 257, 0.0));
    EXPECT_TRUE(rig.game.messengerInput.escape);
    EXPECT_TRUE(rig.ui.worldLife.windows.inventory);
    // Minimised it does not: the interface's Escape closes the bag.
    rig.game.messengerInput.escape = false;
    rig.game.messenger.window(room)->state = 3;
    rig.input.push(QueueRig::key(StepEvent::KeyDown, 257, 0.0));
    EXPECT_FALSE(rig.game.messengerInput.escape);
    EXPECT_FALSE(rig.ui.worldLife.windows.inventory);
    // With the chat line open the messenger is not asked: Escape closes the line.
    rig.game.messenger.window(room)->state = 0;
    rig.ui.worldLife.chatLine.chatInputOpen = true;
    rig.input.push(QueueRig::key(StepEvent::KeyDown, 257, 0.0));
    EXPECT_FALSE(rig.game.messengerInput.escape);
    EXPECT_FALSE(rig.ui.worldLife.chatLine.chatInputOpen);
}

// Held with Ctrl, Alt or Shift, F5, F6 and Escape are not the messenger's:
// the room switcher and minimise-all stay still, and Escape goes to the
// interface. The keys of the touch buttons read no Ctrl (as their q and
// digits do): with the Ctrl the forced target mode holds, the "Opções"
// button's Escape still closes the room on top.
TEST(StepInputKeys, TheMessengerKeysWantNoModifier) {
    struct Case {
        int modifier;
        bool touch;  // the modifier and the keys come from the touch controls
        bool messengers;
    };
    const Case cases[] = {
        {272, false, false}, {273, false, false}, {274, false, false},
        {275, false, false}, {270, false, false}, {271, false, false},
        {272, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.modifier) + (c.touch ? " touch" : " keyboard"));
        QueueRig rig;
        ovira::client::MessengerEffects fx;
        rig.game.messenger.openWindow(1, 100, 100, "sala", fx);
        const auto pushKey = [&](StepEvent::Type type, int key) {
            StepEvent event = QueueRig::key(type, key, 0.0);
            event.touch = c.touch;
            rig.input.push(event);
        };
        pushKey(StepEvent::KeyDown, c.modifier);
        for (const int key : {264, 265, 257}) pushKey(StepEvent::KeyDown, key);
        EXPECT_EQ(rig.game.messengerInput.cycleRooms, c.messengers);
        EXPECT_EQ(rig.game.messengerInput.minimiseAll, c.messengers);
        EXPECT_EQ(rig.game.messengerInput.escape, c.messengers);
        // Else the interface's Escape opened the game menu.
        EXPECT_EQ(rig.ui.menuState, c.messengers ? 0 : 110);
        pushKey(StepEvent::KeyUp, c.modifier);
        pushKey(StepEvent::KeyDown, 264);
        EXPECT_TRUE(rig.game.messengerInput.cycleRooms);
    }
}

TEST(StepInputPush, EnterOnTheOpenChatBarSendsTheBarThroughTheInterface) {
    QueueRig rig;
    rig.ui.worldLife.chatLine.chatInputOpen = true;
    rig.ui.worldLife.chatLine.chatText = "/2 bom dia";
    rig.input.push(QueueRig::key(StepEvent::KeyDown, 256, 0.0));
    EXPECT_EQ(rig.game.macros[1], "bom dia");  // the macro command ran
    EXPECT_FALSE(rig.ui.worldLife.chatLine.chatInputOpen);
    EXPECT_TRUE(rig.ui.worldLife.chatLine.chatText.empty());
    EXPECT_EQ(rig.ui.worldLife.chatLine.typedHistory, (std::vector<std::string>{"/2 bom dia"}));
}

TEST(StepInputStep, WheelZoomsAndADeltaOfZeroZoomsOut) {
    struct Case {
        int delta;
        float factor;  // of the camera's distance
    };
    const Case cases[] = {{1, 0.92f}, {0, 1.08f}, {-3, 1.08f}};
    for (const Case& c : cases) {
        QueueRig rig;
        rig.game.camera.freeMode = false;
        rig.game.camera.distance = 1000.0f;
        rig.input.push(QueueRig::pointer(StepEvent::Wheel, 0, 5, 5, 0.0, c.delta));
        rig.step(0.0);
        EXPECT_FLOAT_EQ(rig.game.camera.distance, 1000.0f * c.factor) << c.delta;
        EXPECT_EQ(rig.input.pointerX, 0) << "a wheel does not move the pointer";
    }
    // The open settings panel takes the wheel: nothing is queued.
    QueueRig taken;
    taken.ui.menuState = ovira::client::Ui::kSettingsPanelMenu;
    taken.input.push(QueueRig::pointer(StepEvent::Wheel, 0, 5, 5, 0.0, 1));
    EXPECT_TRUE(taken.input.events.empty());
}

TEST(StepInputStep, MiddleDragRotatesTheCamera) {
    QueueRig rig;
    rig.game.camera.freeMode = false;
    rig.game.camera.yaw = 10.0f;
    rig.input.push(QueueRig::pointer(StepEvent::Press, 2, 100, 100, 0.0));
    rig.input.push(QueueRig::pointer(StepEvent::Motion, 0, 110, 100, 0.0, 10));
    rig.input.push(QueueRig::pointer(StepEvent::Release, 2, 110, 100, 0.0));
    rig.input.push(QueueRig::pointer(StepEvent::Motion, 0, 120, 100, 0.0, 10));
    rig.step(0.0);
    EXPECT_FLOAT_EQ(rig.game.camera.yaw, 14.0f);  // only the move while held
    EXPECT_FALSE(rig.input.middleDrag);
    EXPECT_EQ(rig.input.pointerX, 120);
}

TEST(StepInputStep, AltDigitsAreChatMacrosNeverSkills) {
    QueueRig rig;
    rig.game.macros[0] = "bom dia";
    rig.game.macros[9] = "boa noite";
    // Key 3 stands for the skill in slot 4.
    rig.session.world.skills = {{4, 12, 1}, {5, 13, 1}};
    rig.game.setSkillKey(4, 3);
    rig.game.setSkillKey(5, 1);
    rig.input.push(QueueRig::key(StepEvent::KeyDown, 274, 0.0));
    rig.input.push(QueueRig::key(StepEvent::KeyDown, '1', 0.0));
    rig.input.push(QueueRig::key(StepEvent::KeyDown, '0', 0.0));
    rig.step(0.0);
    EXPECT_EQ(rig.take(), Calls{});
    EXPECT_EQ(rig.game.worldLife.selectedSkillSlot, 0);
    // Key 1 sent macro 0; key 0 handed macro 9 on, where the repeat guard
    // held it back; the cool-down started.
    EXPECT_EQ(rig.game.chatGuard.last, "bom dia");
    EXPECT_EQ(rig.game.chatSentCount, 1);
    EXPECT_EQ(rig.game.chatMacroLock, 100);
    EXPECT_TRUE(rig.game.groundLabelsOn);
    rig.step(0.04);  // held: the labels flip once
    EXPECT_TRUE(rig.game.groundLabelsOn);

    rig.input.push(QueueRig::key(StepEvent::KeyUp, 274, 0.05));
    rig.input.push(QueueRig::key(StepEvent::KeyDown, '3', 0.05));
    rig.step(0.08);
    EXPECT_EQ(rig.game.worldLife.selectedSkillSlot, 4);
    EXPECT_EQ(rig.game.chatSentCount, 1);
    rig.input.push(QueueRig::key(StepEvent::KeyDown, 275, 0.09));
    rig.step(0.12);
    EXPECT_FALSE(rig.game.groundLabelsOn);  // a new press of Alt flips them back
}

TEST(StepInputStep, TheRightButtonIsTheSkillButton) {
    QueueRig rig;
    rig.lookAt(40, 50);
    const Point ground = rig.pointOverTile(40, 50);
    rig.input.push(QueueRig::pointer(StepEvent::Press, 3, ground.x, ground.y, 0.0));
    rig.step(0.0);
    EXPECT_TRUE(rig.game.worldLife.buttonPressed);
    EXPECT_TRUE(rig.game.worldLife.buttonHeld);
    EXPECT_EQ(rig.game.worldLife.storedTarget, (PickTarget{1, 40, 50, 0}));
    EXPECT_EQ(rig.game.worldLife.storedValue, 0);
    rig.input.push(QueueRig::pointer(StepEvent::Release, 3, ground.x, ground.y, 0.04));
    rig.step(0.04);
    EXPECT_FALSE(rig.game.worldLife.buttonHeld);
    EXPECT_TRUE(rig.game.worldLife.buttonReleased);
}

// The skill button held by the pointer aims where the pointer is now:
// pressed on one monster and moved onto another, the held skill's target
// (what its next use goes to) follows, with Ctrl as the forced value; moved
// onto the ground, it aims at that tile. A hold the pointer did not start
// (a script's, the touch repeat's) keeps the target its owner gives it.
TEST(StepInputStep, TheHeldSkillFollowsThePointer) {
    QueueRig rig;
    using ovira::client::kActorMonster;
    rig.game.actors[21] = ovira::test::actorOnTile(21, kActorMonster, 40, 50);
    rig.game.actors[22] = ovira::test::actorOnTile(22, kActorMonster, 43, 50);
    rig.lookAt(41, 50);
    const Point first = rig.pointOverActor(rig.game.actors[21]);
    const Point second = rig.pointOverActor(rig.game.actors[22]);
    const Point ground = rig.pointOverTile(41, 53);
    rig.input.push(QueueRig::pointer(StepEvent::Press, 3, first.x, first.y, 0.0));
    rig.step(0.0);
    EXPECT_EQ(rig.game.worldLife.storedTarget, (PickTarget{2, 40, 50, 21}));
    rig.input.push(QueueRig::key(StepEvent::KeyDown, 272, 0.04));
    rig.input.push(QueueRig::pointer(StepEvent::Motion, 0, second.x, second.y, 0.04));
    rig.step(0.04);
    EXPECT_EQ(rig.game.worldLife.storedTarget, (PickTarget{2, 43, 50, 22}));
    EXPECT_EQ(rig.game.worldLife.storedValue, 1);
    rig.input.push(QueueRig::key(StepEvent::KeyUp, 272, 0.08));
    rig.input.push(QueueRig::pointer(StepEvent::Motion, 0, ground.x, ground.y, 0.08));
    rig.step(0.08);
    EXPECT_EQ(rig.game.worldLife.storedTarget, (PickTarget{1, 41, 53, 0}));
    EXPECT_EQ(rig.game.worldLife.storedValue, 0);
    // Released, the pointer moves on alone.
    rig.input.push(QueueRig::pointer(StepEvent::Release, 3, ground.x, ground.y, 0.12));
    rig.input.push(QueueRig::pointer(StepEvent::Motion, 0, first.x, first.y, 0.12));
    rig.step(0.12);
    EXPECT_EQ(rig.game.worldLife.storedTarget, (PickTarget{1, 41, 53, 0}));

    for (const bool touchRepeat : {false, true}) {
        rig.input.repeatHoldActive = touchRepeat;
        rig.game.rightButton(true, PickTarget{2, 43, 50, 22}, 0);
        rig.step(0.16);
        EXPECT_EQ(rig.game.worldLife.storedTarget, (PickTarget{2, 43, 50, 22})) << touchRepeat;
        rig.game.rightButton(false, PickTarget{}, 0);
    }
}

// The pointer stays while the camera follows the walking hero, so the tile
// under it moves on one a step.
TEST(StepInputStep, HeldWalkRepeatsEveryThirdStepUntilRelease) {
    QueueRig rig;
    rig.lookAt(40, 50);
    const Point ground = rig.pointOverTile(40, 50);
    rig.input.push(QueueRig::pointer(StepEvent::Press, 1, ground.x, ground.y, 0.0));
    EXPECT_TRUE(rig.ui.leftButtonHeld);
    ASSERT_EQ(rig.input.events.size(), 1u) << "the interface took the world press";
    rig.step(0.0);
    EXPECT_EQ(rig.game.mapLife.task.kind, 1);  // the click walks to the picked tile
    EXPECT_EQ(rig.game.mapLife.task.tileX, 40);
    EXPECT_EQ(rig.game.mapLife.task.tileY, 50);
    EXPECT_TRUE(rig.input.walkHeld);
    for (int i = 1; i <= 6; ++i) {
        rig.lookAt(40 + i, 50);
        rig.step(0.04 * i);
        EXPECT_EQ(rig.game.mapLife.task.tileX, 40 + i / 3 * 3) << i;  // a walk order every third step
    }
    rig.input.push(QueueRig::pointer(StepEvent::Release, 1, ground.x, ground.y, 0.25));
    EXPECT_FALSE(rig.ui.leftButtonHeld);
    rig.lookAt(60, 50);
    for (int i = 7; i <= 12; ++i) rig.step(0.04 * i);
    EXPECT_EQ(rig.game.mapLife.task.tileX, 46);
    EXPECT_FALSE(rig.input.walkHeld);
}

TEST(StepInputStep, AClickOnAnActorDoesNotHoldTheWalk) {
    QueueRig rig;
    const ovira::client::Actor& other = rig.game.actors[77] =
        ovira::test::actorOnTile(77, ovira::client::kActorPlayer, 3, 4);
    rig.lookAt(3, 4);
    const Point at = rig.pointOverActor(other);
    // With Shift the hero stays where it is.
    rig.input.push(QueueRig::key(StepEvent::KeyDown, 270, 0.0));
    rig.input.push(QueueRig::pointer(StepEvent::Press, 1, at.x, at.y, 0.0));
    for (int i = 0; i < 4; ++i) rig.step(0.04 * i);
    EXPECT_EQ(rig.game.mapLife.task.kind, 0);
    EXPECT_FALSE(rig.input.walkHeld);
    // Without it a peaceful player is walked to.
    rig.input.push(QueueRig::key(StepEvent::KeyUp, 270, 0.2));
    rig.input.push(QueueRig::pointer(StepEvent::Release, 1, at.x, at.y, 0.2));
    rig.input.push(QueueRig::pointer(StepEvent::Press, 1, at.x, at.y, 0.2));
    for (int i = 5; i < 9; ++i) rig.step(0.04 * i);
    EXPECT_EQ(rig.game.mapLife.task.kind, 1);
    EXPECT_EQ(rig.game.mapLife.task.tileX, 3);
    EXPECT_EQ(rig.game.mapLife.task.tileY, 4);
    EXPECT_FALSE(rig.input.walkHeld);
}

// The command window's whisper command: a right press on a player two
// tiles away picks him, and the command opens the chat on him, which asks
// the platform for text.
TEST(StepInputStep, RightPressWithTheWhisperCommandOpensTheChatForText) {
    QueueRig rig;
    rig.putHero(100, 100);
    ovira::client::Actor& friendly = rig.addActor(77, ovira::client::kActorPlayer, "Amiga");
    friendly.tileX = 102;
    friendly.tileY = 98;
    friendly.x = 102 * 100 + 50;
    friendly.y = 98 * 100 + 50;
    rig.lookAt(100, 100);
    const Point at = rig.pointOverActor(friendly);
    rig.ui.keyPress(ovira::client::UiKey::D);
    ASSERT_TRUE(rig.ui.worldLife.windows.command);
    // The whisper row, the fourth: 495..603 x 165..185.
    rig.input.push(QueueRig::pointer(StepEvent::Press, 1, 545, 175, 0.0));
    rig.input.push(QueueRig::pointer(StepEvent::Release, 1, 545, 175, 0.0));
    ASSERT_EQ(rig.ui.worldLife.selectedCommand, 4);
    rig.input.push(QueueRig::pointer(StepEvent::Press, 3, at.x, at.y, 0.01));
    rig.step(0.04);
    EXPECT_EQ(rig.take(), (Calls{"textInput on"}));
    EXPECT_EQ(rig.game.pickedPlayerId(), 77);
    EXPECT_TRUE(rig.ui.worldLife.chatLine.chatInputOpen);
    EXPECT_EQ(rig.ui.worldLife.chatLine.whisperTarget, "Amiga");
    EXPECT_EQ(rig.ui.worldLife.selectedCommand, 4);  // a whisper keeps the choice
}

// The queue on a game that walked into a flat world (hero on tile 100, 100)
// against the scripted server, so that what the game sends reaches it.
// Events are stamped with the game's clock and applied by its own steps.
struct WorldQueueRig : ovira::test::UiRig {
    StepInput input{game, ui};

    WorldQueueRig() {
        EXPECT_TRUE(enterFlatWorld(100, 100));
        ovira::test::cameraOverTile(game, 100, 100);
    }
    ovira::client::Actor& player(uint32_t id, const std::string& name, int tileX, int tileY) {
        ovira::client::Actor actor = ovira::test::actorOnTile(id, ovira::client::kActorPlayer, tileX, tileY);
        actor.name = name;
        return ovira::test::putInView(game, actor);
    }
    Point pointOverActor(const ovira::client::Actor& actor) const { return windowPointOverActor(game, actor); }
    Point pointOverTile(int tileX, int tileY) const { return windowPointOverTile(game, tileX, tileY); }
    // A pointer event now, applied by the next step.
    void push(int type, int button, Point at) {
        input.push(QueueRig::pointer(type, button, at.x, at.y, game.frameClock));
    }
};

// A chosen command goes to the player a right press lands on. A press on
// the ground beside him is the world's: no second request for the player
// picked before, and the press is held for the skill.
TEST(StepInputStep, RightPressBesideThePickedPlayerIsTheWorlds) {
    WorldQueueRig rig;
    const ovira::client::Actor& friendly = rig.player(0x123, "Amiga", 102, 98);
    const Point onPlayer = rig.pointOverActor(friendly);
    const Point onGround = rig.pointOverTile(98, 102);
    rig.ui.keyPress(ovira::client::UiKey::D);
    // The party row, the third: 495..603 x 137..157.
    rig.push(StepEvent::Press, 1, {545, 147});
    rig.push(StepEvent::Release, 1, {545, 147});
    ASSERT_EQ(rig.ui.worldLife.selectedCommand, 3);

    rig.push(StepEvent::Press, 3, onPlayer);
    rig.push(StepEvent::Release, 3, onPlayer);
    rig.steps(1);
    EXPECT_EQ(rig.framesWithHead(0x40).size(), 1u) << "the invitation to the player pressed";
    EXPECT_FALSE(rig.game.worldLife.buttonHeld);

    rig.push(StepEvent::Press, 3, onGround);
    rig.steps(1);
    EXPECT_EQ(rig.framesWithHead(0x40).size(), 1u) << "no invitation for a press on the ground";
    EXPECT_TRUE(rig.game.worldLife.buttonHeld);
    EXPECT_EQ(rig.game.worldLife.storedTarget.kind, 1);
    EXPECT_EQ(rig.ui.worldLife.selectedCommand, 3);
}

// The party's member column stands beside the windows only while the
// party window is closed: there a row under the pointer names its member
// for a party skill, by hover and by a right press. With the window open
// the column is hidden and the strip where it stood picks nobody.
TEST(StepInputStep, TheOpenPartyWindowLeavesTheHiddenColumnUnpicked) {
    for (const bool windowOpen : {false, true}) {
        SCOPED_TRACE(windowOpen ? "party window open" : "party window closed");
        WorldQueueRig rig;
        rig.player(0x123, "Bia", 101, 101);
        // Head 42: the hero first, then Bia, on the same map.
        ovira::test::Bytes list = ovira::test::Bytes().u8(0x42).u8(1).u8(2);
        for (const std::string& name : {rig.game.selectedCharacter(), std::string("Bia")}) {
            list.fixed(name, 10).u8(0).u8(0).u8(100).u8(100).zeros(2).u32(100).u32(100);
        }
        rig.serverSends(ovira::test::c1Frame(list));
        // A friendly skill (26) on key 2, chosen by the key.
        rig.session.world.skills = {{4, 26, 1}};
        rig.game.setSkillKey(4, 2);
        rig.input.push(QueueRig::key(StepEvent::KeyDown, '2', rig.game.frameClock));
        rig.input.push(QueueRig::key(StepEvent::KeyUp, '2', rig.game.frameClock));
        rig.steps(1);
        if (windowOpen) rig.ui.keyPress(ovira::client::UiKey::P);
        ASSERT_EQ(rig.ui.worldLife.windows.party, windowOpen);
        rig.frame();
        // Bia's row, the second: 19 units from y 24, within 53 units left of
        // the windows' edge.
        const float sx = rig.ui.scaleX(), sy = rig.ui.scaleY();
        const Point row{static_cast<int>((static_cast<float>(rig.ui.windowsLeftEdge()) - 20.0f) * sx),
                        static_cast<int>(30.0f * sy)};
        ASSERT_FALSE(rig.ui.insideWindowRect(row.x, row.y));
        rig.push(StepEvent::Motion, 0, row);
        rig.steps(1);
        EXPECT_EQ(rig.game.mapLife.hoveredActor == 0x123, !windowOpen);
        rig.push(StepEvent::Press, 3, row);
        rig.steps(1);
        const PickTarget& aim = rig.game.worldLife.storedTarget;
        const bool aimedAtBia = aim.kind == 2 && aim.id == 0x123;
        EXPECT_EQ(aimedAtBia, !windowOpen);
    }
}

TEST(StepInputStep, DigitsWaitWhileTheInterfaceCapturesKeys) {
    QueueRig rig;
    rig.session.world.skills = {{4, 12, 1}};
    rig.game.setSkillKey(4, 2);
    rig.captureKeys();
    const KeyEffects before = rig.effects();
    rig.input.push(QueueRig::key(StepEvent::KeyDown, '2', 0.0));
    rig.step(0.0);
    EXPECT_EQ(rig.game.worldLife.selectedSkillSlot, 0);  // key 2's skill is not chosen
    EXPECT_EQ(rig.effects(), before);
    EXPECT_EQ(rig.input.stepKeys.count('2'), 1u);  // held all the same
}

}  // namespace

namespace {

// Hover pictures follow a mouse: a finger's press or move clears the flag,
// the next mouse move brings it back; keys leave it alone.
TEST(StepInputTest, TouchPointerClearsHover) {
    QueueRig rig;
    ASSERT_TRUE(rig.ui.pointerHover);
    StepEvent finger = QueueRig::pointer(StepEvent::Motion, 0, 100, 100, 0.01);
    finger.touch = true;
    rig.input.push(finger);
    EXPECT_FALSE(rig.ui.pointerHover);
    rig.input.push(QueueRig::key(StepEvent::KeyDown, 'a', 0.02));
    EXPECT_FALSE(rig.ui.pointerHover);
    rig.input.push(QueueRig::pointer(StepEvent::Motion, 0, 110, 100, 0.03));
    EXPECT_TRUE(rig.ui.pointerHover);
    StepEvent tap = QueueRig::pointer(StepEvent::Press, 1, kWorldX, kWorldY, 0.04);
    tap.touch = true;
    rig.input.push(tap);
    EXPECT_FALSE(rig.ui.pointerHover);
}

}  // namespace

namespace {

// An item taken from the bag rides the pointer; a left press on the ground
// drops it there (C1 06 23 tile x, tile y, slot) and the pointer lets go,
// while a press over a window drops nothing.
TEST(StepInputStep, ALeftPressOnTheGroundDropsTheCarriedItem) {
    QueueRig rig;
    ASSERT_TRUE(rig.enterWorld());
    rig.session.world.inventory[20] = ovira::Item{.index = 450, .level = 0, .durability = 1};
    ASSERT_TRUE(rig.ui.toggleWindow(ovira::client::Ui::kInventoryBit));
    rig.frame();
    // Bag slot 20 is the ninth cell: the second row's first, at (475, 230).
    rig.pressAndStep(475, 230, 0.0);
    ASSERT_EQ(rig.ui.mapLife.heldInventory.slot, 20) << "the press takes the item up";
    rig.lookAt(40, 50);
    const Point ground = rig.pointOverTile(40, 50);
    rig.frame(ground.x, ground.y);

    // Over the inventory window: still carried, nothing sent.
    rig.input.push(QueueRig::pointer(StepEvent::Press, 1, 545, 15, 0.04));  // its title
    rig.step(0.04);
    EXPECT_EQ(rig.ui.mapLife.heldInventory.slot, 20);
    EXPECT_TRUE(rig.framesWithHead(0x23).empty());

    rig.input.push(QueueRig::pointer(StepEvent::Press, 1, ground.x, ground.y, 0.08));
    rig.step(0.08);
    rig.steps(1);
    EXPECT_EQ(rig.framesWithHead(0x23), (std::vector<std::vector<uint8_t>>{{0xC1, 0x06, 0x23, 40, 50, 20}}));
    EXPECT_EQ(rig.ui.mapLife.heldInventory.slot, -1);
}

}  // namespace

namespace {

// A worn item lifted onto the pointer through the inventory window counts
// no more while it rides there: the armour's defence leaves the statistics
// the character window shows, and comes back when the armour is put back.
TEST(StepInputStep, AWornItemLiftedThroughTheWindowLeavesTheStatistics) {
    QueueRig rig;
    ASSERT_TRUE(rig.enterWorld());
    ovira::test::defineClassicItem(rig.game, 256, [](ovira::data::ItemDef& d) {
        d.Defense = 30;
        d.Durability = 40;
    });
    auto& inventory = rig.session.world.inventory;
    inventory[3] = ovira::test::makeItem(256, 0, 40);
    const int32_t worn = rig.game.statResult().defence;
    inventory.erase(3);
    const int32_t bare = rig.game.statResult().defence;
    ASSERT_GT(worn, bare) << "the armour should count while worn";
    inventory[3] = ovira::test::makeItem(256, 0, 40);
    ASSERT_TRUE(rig.ui.toggleWindow(ovira::client::Ui::kInventoryBit));
    rig.frame();

    // The armour's place in the window: (450 + 75, 89), 40 x 60.
    rig.pressAndStep(545, 119, 0.0);
    ASSERT_EQ(rig.ui.mapLife.heldInventory.slot, 3) << "the press takes the armour up";
    EXPECT_EQ(rig.game.statResult().defence, bare) << "the armour on the pointer should not count";

    rig.pressAndStep(545, 119, 0.04);
    EXPECT_EQ(rig.ui.mapLife.heldInventory.slot, -1) << "the second press puts it back";
    EXPECT_EQ(rig.game.statResult().defence, worn);
}

}  // namespace

namespace {

std::vector<std::vector<uint8_t>> turnFrames(QueueRig& rig) { return rig.framesWithHead(0x18); }

// The pointer moved through the queue is what the hero looks at: standing
// idle, the hero turns to it at most every 40 steps (C1 05 18 direction
// 7A) and its head follows it; a pointer over a window, or none at all,
// draws no look and no turn.
TEST(StepInputStep, TheIdleHeroTurnsToThePointerOverTheWorldOnly) {
    QueueRig rig;
    ASSERT_TRUE(rig.enterWorld());
    ovira::client::Actor& hero = rig.putHero(40, 50);
    hero.facing = 0;
    rig.frame();
    rig.steps(45);
    EXPECT_TRUE(turnFrames(rig).empty()) << "no pointer has come into the window yet";

    // Right of the hero in the world: the head turns as far right as it
    // goes at once, the body (facing 135, direction 4) on the 40th step.
    rig.input.push(QueueRig::pointer(StepEvent::Motion, 0, 500, 180, rig.game.stepClock));
    rig.steps(1);
    EXPECT_EQ(hero.headYawTarget, 300.0f);
    rig.steps(44);
    ASSERT_EQ(turnFrames(rig), (std::vector<std::vector<uint8_t>>{{0xC1, 0x05, 0x18, 0x04, 0x7A}}));
    EXPECT_EQ(hero.facing, 135.0f);

    // Left of the hero, but over the open character window: no turn.
    ASSERT_TRUE(rig.ui.toggleWindow(ovira::client::Ui::kInventoryBit));
    ASSERT_TRUE(rig.ui.toggleWindow(ovira::client::kOpenCharacter));
    rig.frame(300, 300);
    rig.input.push(QueueRig::pointer(StepEvent::Motion, 0, 300, 300, rig.game.stepClock));
    rig.steps(45);
    EXPECT_EQ(turnFrames(rig).size(), 1u) << "a pointer over a window draws no turn";

    // The windows closed, the same pointer lies over the world again.
    rig.ui.worldLife.windows.inventory = rig.ui.worldLife.windows.character = false;
    rig.frame(300, 300);
    rig.steps(45);
    ASSERT_EQ(turnFrames(rig).size(), 2u);
    EXPECT_EQ(turnFrames(rig).back()[3], 0x02) << "towards the pointer below and left of the hero";
}

}  // namespace

namespace {

// The step folds whether the pointer lies over an item in a window, which
// keeps the ground items under the window from being picked.
// What the pointer carries reaches the game each step: an item of the bag
// or of the equipment (slots 0..11, the last one worn included), an item of
// another window, or nothing; a slot emptied since it was taken holds
// nothing to carry.
TEST(StepInputStep, TheCarriedItemIsFoldedIntoTheGame) {
    QueueRig rig;
    ASSERT_TRUE(rig.enterWorld());
    rig.session.world.inventory[11] = ovira::Item{.index = 400, .level = 0, .durability = 1};
    rig.session.world.inventory[12] = ovira::Item{.index = 401, .level = 0, .durability = 1};
    rig.session.world.inventory[2] = ovira::Item{.index = 402, .level = 0, .durability = 1};  // on sale
    struct Case {
        int inventorySlot, shopSlot;
        bool carrying;
        int code, equipSlot;
    };
    const Case cases[] = {{11, -1, true, 400, 11}, {12, -1, true, 401, -1}, {30, -1, false, -1, -1},
                          {-1, 2, true, -1, -1},   {-1, -1, false, -1, -1}};
    double t = 0;
    for (const Case& c : cases) {
        rig.session.world.inventory[30] = ovira::Item{.index = 403, .level = 0, .durability = 1};
        rig.ui.holdItem(rig.ui.mapLife.heldInventory, ovira::client::kMoveInventory, c.inventorySlot);
        rig.ui.holdItem(rig.ui.worldLife.heldShop, ovira::client::kMoveOwnShop, c.shopSlot);
        rig.session.world.inventory.erase(30);  // its item went while held
        rig.step(t);
        t += 0.04;
        EXPECT_EQ(rig.game.worldLife.inputFold.carrying, c.carrying) << c.inventorySlot << " " << c.shopSlot;
        EXPECT_EQ(rig.game.worldLife.inputFold.carriedItemCode, c.code) << c.inventorySlot << " " << c.shopSlot;
        EXPECT_EQ(rig.game.worldLife.inputFold.carriedEquipSlot, c.equipSlot) << c.inventorySlot << " " << c.shopSlot;
    }
}

TEST(StepInputStep, APointerOverAWindowItemIsFoldedIntoTheGame) {
    QueueRig rig;
    ASSERT_TRUE(rig.enterWorld());
    rig.session.world.inventory[20] = ovira::Item{.index = 450, .level = 0, .durability = 1};
    ASSERT_TRUE(rig.ui.toggleWindow(ovira::client::Ui::kInventoryBit));
    rig.frame(475, 230);  // over bag slot 20's item
    rig.input.push(QueueRig::pointer(StepEvent::Motion, 0, 475, 230, 0.0));
    rig.step(0.0);
    EXPECT_TRUE(rig.game.worldLife.inputFold.overWindowItem);
    rig.frame(475, 330);  // an empty cell of the bag
    rig.input.push(QueueRig::pointer(StepEvent::Motion, 0, 475, 330, 0.04));
    rig.step(0.04);
    EXPECT_FALSE(rig.game.worldLife.inputFold.overWindowItem);
}

}  // namespace
