// The immediate-mode user interface: one object built beside the game that
// rebuilds the whole interface into the frame's draw list every frame, with
// the click regions and window rectangles of that frame, the slide scopes
// that anchor groups of windows on wide screens and the transforms of the
// gothic look. Windows keep their lasting state in its fields or in the game.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "game/game.h"
#include "game/items/ground_labels.h"
#include "game/items/item_grid.h"
#include "game/items/personal_shop.h"
#include "game/social/siege/siege_windows.h"
#include "game/window_mask.h"
#include "gfx/draw_list.h"
#include "gfx/graphics_caps.h"
#include "gfx/scene/model_draw.h"
#include "net/item.h"
#include "ui/hunt_button.h"
#include "ui/modal_box.h"
#include "ui/popup.h"
#include "ui/pre_game.h"
#include "ui/select_screen.h"
#include "ui/settings/settings_panel_layout.h"
#include "ui/social/guild_rules.h"
#include "ui/ui_frame_life.h"
#include "ui/ui_map_life.h"
#include "ui/ui_menu_page.h"
#include "ui/ui_seams.h"
#include "ui/ui_world_life.h"
#include "ui/window_rules.h"
#include "ui/widgets/font.h"
#include "ui/widgets/item_tooltip.h"
#include "ui/widgets/itemtip_layout.h"
#include "ui/widgets/list_box.h"

namespace ovira::rules {
struct SkillTipInput;
}  // namespace ovira::rules

namespace ovira::client {

struct PetBarLayout;

// How a window's close square looks. Its exit picture comes padded ("ptex:",
// the square filling the texture's top-left 0.75) or whole ("tex:"); the
// pressed picture shows never, while the pointer is on the square, or only
// while the left button is also held; the tip sits at an offset from the
// square's corner, or the window draws none (or its own).
enum class ClosePress { Never, WhileOver, WhileHeld };
struct CloseSquareLook {
    bool padded = true;
    ClosePress press = ClosePress::Never;
    bool tip = true;
    float tipDx = 0.0f, tipDy = -13.0f;
};

// Where the vectors of quads, regions and rectangles stood: [begin, end).
struct DrawRange {
    size_t begin = 0, end = 0;
};

// The name label of an item lying on the ground, with its pixel rectangle
// (set only when the text is not empty).
struct GroundLabel {
    int itemId = 0;
    std::string text;
    uint32_t textColour = 0xFFFFFFFFu;
    uint32_t backgroundColour = 0xFF000000u;
    bool highlighted = false;
    float x = 0, y = 0, width = 0, height = 0;
};

// The item of the label whose centre lies nearest to a pixel point, among
// those within the margin around their rectangles (bounds included); on a
// tie the label listed first; 0 when none.
int nearestGroundLabel(const std::vector<GroundLabel>& labels, int x, int y, float margin);


// One line of the compact chat feed that the touch layout shows instead of
// the chat box: its text, kind and the game clock when it came.
struct ChatFeedEntry {
    std::string text;
    int32_t kind = 0;
    double time = 0;
};


// The keys the interface understands, as the input queue maps them.
enum class UiKey : int {
    C = 1,
    I = 2,  // also V
    M = 3,
    P = 4,
    Tab = 5,
    OpenChat = 6,  // no key of its own
    Escape = 7,
    Backspace = 8,
    Enter = 9,
    F1 = 10,
    B = 11,
    R = 12,
    T = 13,
    S = 14,
    G = 15,
    F2 = 16,
    F3 = 17,
    F4 = 18,
    PageUp = 19,
    PageDown = 20,
    Up = 21,
    Down = 22,
    D = 23,
    F = 24,
    A = 25,
};

// The countdown before the program ends when the player leaves outside the
// world: one step per 40 ms of game time.
struct QuitCountdown {
    bool active = false;
    int remaining = 0;
    double nextStepTime = -1;  // game clock seconds; -1 until the first step
};

// One step of the countdown: announced is the whole second to show (-1
// none); true when this step ended it.
bool quitCountdownStep(QuitCountdown& countdown, int& announced);

// The screen the game menu belongs to: 5 in the world, 4 at the character
// select (logged in or holding the list), 2 before.
int exitMenuKind(ConnState state);

// The item in a slot of one of the containers the item grids show, by
// source kind (0 inventory, 1 own trade offer, 2 vault, 3 chaos box, 4 own
// shop, 5 trainer box); null when the slot holds none.
const Item* containerItem(const WorldState& world, int sourceKind, int slot);

// What the interface last saw of the game's counters, which carry on across
// worlds (the world model's own counters are copied in UiWorldLife); a
// difference is news that the windows follow.
struct SeenCounters {
    int32_t mapEntries = 0;
    int32_t inventoryCloses = 0;
    int32_t eventWindows = 0;
    int32_t priceBoxes = 0;
    int32_t dialogOpens = 0;
    int screenKind = -1;
    // The game's guild counters: the hero left the guild, the server
    // created the guild, the guild master asked about creating one.
    int32_t guildLeft = 0;
    int32_t guildCreated = 0;
    int32_t guildMasterQuestions = 0;
};

class Ui {
public:
    // Window mask bits the frame build reads.
    static constexpr uint32_t kPartyWindowBit = kOpenParty;
    static constexpr uint32_t kOwnShopBit = kOpenOwnShop;
    static constexpr uint32_t kPetTrainerBit = kOpenPetTrainer;
    static constexpr uint32_t kPersonalShopBit = kOpenPlayerShop;
    static constexpr uint32_t kInventoryBit = kOpenInventory;

    // Installs the open-window, leave-NPC-windows and text-width hooks in the
    // game; the destructor empties them again.
    Ui(Game& game, Font& font);
    ~Ui();
    Ui(const Ui&) = delete;
    Ui& operator=(const Ui&) = delete;

    // ---- the frame
    // Rebuilds the whole interface of this frame at this window size.
    void build(gfx::DrawList& list, int width, int height, int pointerX, int pointerY);
    // The frame's start (size, pointer, last frame's regions, hovers and
    // quads dropped) and its end (the pointer, the focused field, a list box
    // whose button is up let go) that build puts around the interface.
    void beginFrame(gfx::DrawList& list, int width, int height, int pointerX, int pointerY);
    void endFrame(gfx::DrawList& list);
    // What follows the clock and the session (the screen change, the quit
    // countdown, the popup's time, the windows, modal boxes and ticker bands
    // in the world, the select screen's slides, the account screens' poll
    // and the login box's slide): the shell runs it once per main-loop
    // iteration, drawn or not; build never runs it.
    void tick();
    // Before the world the pre-game screens, else the HUD and every window
    // in their fixed order.
    void buildCorpo(gfx::DrawList& list);
    gfx::UiLayout layout() const { return gfx::UiLayout(screenWidth, screenHeight); }
    float scaleX() const { return layout().scaleX; }
    float scaleY() const { return layout().scaleY; }
    // Pixels between the 640-unit design and a wider screen: right-anchored
    // groups slide by all of it, centred ones by half.
    float extraWidth() const;
    // Runs draw in a frame scaled by s about the top-left corner and then
    // moved by (offsetX, offsetY) pixels: the pointer seen inside, the text
    // size, and what draw adds (quads, regions, window rectangles).
    void withTransform(gfx::DrawList& list, float s, float offsetX, float offsetY,
                       const std::function<void()>& draw);
    // The gothic look shrinks a window group by 10 % towards the right edge
    // of the 640-unit area; the classic look draws it as it is.
    static constexpr float kGothicShrink = 0.9f;
    static constexpr float kGothicShift = 64.0f;  // 640 units
    void withGothicTransform(gfx::DrawList& list, bool transformed, const std::function<void()>& draw);
    // Cuts what was drawn in these ranges at the right edge R (pixels):
    // textures are cut, not squeezed.
    void clipWorldArea(gfx::DrawList& list, DrawRange quads, DrawRange regions, DrawRange rects, float rightEdge);
    // The focused text field of the last build; false when there was none
    // with a positive size.
    bool focusedFieldRect(int& x, int& y, int& width, int& height) const;
    // A fully transparent quad where the focused field lies; the frame
    // remembers it as the focused field.
    void fieldBackground(gfx::DrawList& list, float x, float y, float width, float height);

    // ---- click regions and the pointer
    void addHitRegion(float x, float y, float width, float height, std::function<void()> callback, int button);
    // A press at (x, y): the topmost region under it that answers the button
    // runs. True when one ran, or a region under the point refused the
    // button (the press must not reach the world).
    bool click(int x, int y, int button);
    bool insideWindowRect(int x, int y) const;
    // The press a click region's action runs for, in 640x480 units cut to
    // whole units.
    int pressX640() const { return static_cast<int>(static_cast<float>(clickX) / scaleX()); }
    int pressY640() const { return static_cast<int>(static_cast<float>(clickY) / scaleY()); }
    // The same, unrounded, for tests with open edges.
    float pressX640F() const { return static_cast<float>(clickX) / scaleX(); }
    float pressY640F() const { return static_cast<float>(clickY) / scaleY(); }
    // What the controller can move between: regions more than a pixel in
    // both directions, above the last one that covers the whole screen.
    std::vector<WindowRect> clickableRects() const;
    bool rightRegionAt(int x, int y) const;
    // A left press on one of the classic HUD's three potion slots.
    bool quickSlotClick(int x, int y);
    // A right press on a player: its name becomes the whisper target.
    bool rightClickPlayer(int actorId);

    // ---- widget kit: frames, panels and buttons
    // The 190 x 433 window frame at x (virtual) with its title; it also
    // records the window rectangle and swallows clicks no control takes.
    void frame640(gfx::DrawList& list, float x, std::string_view title, uint32_t titleColour,
                  uint32_t titleBackground, float titleY);
    // The message-box frame, 213 wide at x 214 (virtual), height >= 10.
    void messageBoxFrame(gfx::DrawList& list, float y, int height);
    // A framed one-line tip (virtual).
    void textTip(gfx::DrawList& list, float x, float y, std::string_view text);
    // The same tip for a button whose tip runs where a window drawn after
    // the button's own lies: it waits for the frame's tooltips, in the slide
    // and look of the moment (the frame's button tip).
    void textTipOverWindows(float x, float y, std::string text);
    // A window's close square at (x, y), 640 units, 24 on a side: the exit
    // picture (pressed as the look says) and, while the pointer is on it, the
    // tip (13 above it unless the look moves or drops it). With a press
    // action, its left-button region too; else the window takes the press
    // itself. True while the pointer is on it.
    bool closeSquare(gfx::DrawList& list, float x, float y, std::string_view tip, const CloseSquareLook& look = {},
                     std::function<void()> press = {});
    // A button with a centred label (pixels); a disabled one takes no clicks.
    void textButton(gfx::DrawList& list, float x, float y, float width, float height, std::string_view label,
                    std::function<void()> callback, bool enabled);
    // HUD pieces: the AG gauge and the messenger's button, whose pieces the
    // bar's factors take to pixels.
    void drawAgGauge(gfx::DrawList& list, int64_t current, int64_t maximum);
    void drawMessengerButton(gfx::DrawList& list, const std::vector<HudButtonPiece>& pieces, float sx, float sy);

    // ---- widget kit: fields, check boxes and list boxes
    // A one-line text field at (x, y) virtual; mask 0 plain, 1 all hidden,
    // 2 hidden from the 8th byte. The window registers its click region.
    void inputBox(gfx::DrawList& list, float x, float y, std::string_view text, int mask, bool focused);
    // A 9 x 9 check box (virtual); the caller registers its click region.
    void checkBox(gfx::DrawList& list, float x, float y, bool checked);
    // Draws the box, registers its click region and lets a held thumb follow
    // the pointer. header: 0 none, 1 three columns, 2 two columns.
    void listBox(gfx::DrawList& list, lbox::Box& box, int header);
    // Once a frame: the held list box's arrow or track makes the steps the
    // game clock owes it, where its latest build saw the pointer.
    void stepHeldListBox();

    uint32_t openWindowMask() const;

    // ---- keyboard, wheel and text
    void keyPress(UiKey key);
    // A button of the bar that stands for a window key (the character,
    // bag, party, command, guild and friends windows, the minimap): the
    // key's action, also while the chat line, which takes typed keys, is
    // open.
    void hudButtonKey(UiKey key);
    // The key S with the inventory open: the hero's own shop opens or closes
    // from level 6, never during a trade.
    void personalShopKey();
    void textInput(const std::string& text);
    // Text typed now would go into a field that holds a secret (one drawn
    // masked: a password or a private id; or the event ticket's code):
    // whoever logs what was typed must not write it out.
    bool typedTextIsSecret() const;
    // Focuses field N of the form in front as a click on it does: the
    // account-entry form's field, else the classic login box's (0 account,
    // 1 password).
    void focusEntryField(int field);
    bool wheel(int delta);
    // Q, W, E (slot 0..2); assign while a Ctrl key is held.
    bool quickSlotKey(int slot, bool assign);
    bool wantsTextInput() const;
    bool capturesKeys() const;
    bool fullScreenMenuOpen() const;
    bool ticketCodeEntryOpen() const;
    // The event NPC's dialog stands in the right-hand column (modes 1 to 4).
    bool ticketDialogShown() const;

    // ---- window mask and window changes
    void windowSnapshot(WindowSnapshot& out) const;
    bool toggleWindow(uint32_t bit);
    uint32_t closeWindow(uint32_t bit);
    void closeAllExcept(uint32_t keptBits);
    void applyWindowMask(uint32_t oldMask, uint32_t newMask);
    void playWindowSounds();
    // The siege tactical map's answer to a left or right press (at the
    // press) or its key (at the pointer); sends the orders it gives.
    void siegeMapInput(bool left, bool right, bool toggle);
    // The siege guard (registration), hunting-zone fee and lever windows'
    // records on an open or close of their window; the frames to send.
    std::vector<std::vector<uint8_t>> siegeRecordWindow(uint32_t bit, bool open);
    // Takes the game's siege popup queue: a close-first entry closes the
    // open popup, an entry with lines opens with its kind and duration.
    void siegePopupSync();
    void sendPackets(const std::vector<std::vector<uint8_t>>& packets);
    int windowsLeftEdge() const;
    int hudRightEdge() const;
    float statusStackHeight() const;
    // A held slot goes back: none and the item sound; nothing when empty.
    void dropHeldItem(HeldSlot& held);
    // The pointer takes the item in a slot of a container (source kind as
    // containerItem's), and keeps what the slot held with the slot.
    void holdItem(HeldSlot& held, int sourceKind, int slot);
    // Every hold whose slot no longer holds the item taken from it lets go
    // (no sound: the item is not coming back). Runs before anything reads
    // the holds: each in-world sync and each press.
    void dropStaleHolds();

    // ---- popup box
    void popupWindow(gfx::DrawList& list);

    // ---- the player command window
    // A right press in the world while a command is chosen: carries it out
    // on the picked player. True when the press was used.
    bool commandRightClick();

    // ---- the guild windows
    // Once a frame before any window: the game's guild prompts and siege
    // notices become popups (a prompt that finds the popup taken is
    // declined), the game hears whether a popup is open, and the guild
    // windows follow the game's guild counters.
    void guildSync();
    // A press at a 640x480 point of the guild creation window.
    void createGuildClick(int x, int y);

    // ---- pieces of the party and duel windows
    // A solid rectangle (virtual units) of 0..1 colour channels.
    void colourRect(gfx::DrawList& list, float x, float y, float w, float h, float red, float green, float blue,
                    float alpha);
    // The actions of the party window's member and close buttons.
    void partyKickPress(int memberIndex);
    void partyClosePress();
    // A text centred on x 320 (virtual) over its black copy one unit right
    // and down.
    void duelShadowText(gfx::DrawList& list, float y, std::string_view text, uint32_t colour, float size, bool shadow);
    // A press on the duel request box: its yes and no buttons answer the
    // duel, the rest of the box keeps the press.
    void duelBoxPress();
    // The message box of a code in the world (the texts of the code, one
    // OK button); before the world the coded message box.
    void showMessageCode(int code);

    // ---- the modal box and the pointer
    // The shown modal box with its buttons (or the quest box's answers).
    void npcModalWindow(gfx::DrawList& list);
    // The pointer, as the last quad of the frame; its shape follows what
    // lies under it.
    void drawCursor(gfx::DrawList& list);

    // ---- the heads-up display and the pieces other windows share
    // A game text with its number placeholders filled in order.
    std::string tableText(int number, const std::string& fallback, std::initializer_list<int64_t> values) const;
    // An item as a thumbnail in a pixel rectangle: a render of its model,
    // or the start of its name when it has none; optionally on a backdrop.
    // Hovered unless something is held, or hoverWhileHolding.
    void drawItemIcon(gfx::DrawList& list, const Item& item, float x, float y, float w, float h, bool background,
                      uint32_t colour, bool hoverWhileHolding);
    // One 32 x 36 skill cell of a skill slot at (x, y) (640 units): icon,
    // cool-down shade, key digit, red when the skill cannot be used now.
    void skillCell(gfx::DrawList& list, int slot, float x, float y, uint32_t colour);
    // Ctrl and a digit over a skill of the open picker binds it to the
    // digit; false when no picker skill is under the pointer.
    bool assignHoveredSkillKey(int digit);
    // The gothic bar's number keys (Ctrl binds the pointed picker skill):
    // false when the classic bar is up or the keys go to a text.
    bool gothicSkillKey(int digit, bool assign);
    // A left release at (x, y) pixels over the gothic bar: a picked skill
    // binds to the number slot under it, a held bag item to the potion slot
    // under it. True when the release was used.
    bool gothicDrop(int x, int y);
    // The ammunition counter shows: arrows in the right hand with a count
    // or a stock in the bag, or bolts in the left hand with a count.
    bool ammoCounterShown() const;
    // The name lookups of the labels over ground items and of the tooltips.
    pointer::Names nomesDoChao() const;
    // The labels of the ground items in view (all but one id, 0 none), while
    // their names are shown; pixel rectangles.
    std::vector<GroundLabel> groundItemLabels(int exceptId) const;
    // One ground item's label centred over its screen point (pixels); an
    // empty text when the item has no name to show.
    GroundLabel groundItemLabel(const GroundItem& ground, const pointer::Names& names, float px, float py) const;
    // The centre of the label of the index-th ground item shown (pixels)
    // and that item's id; false when it has none or names are hidden.
    bool groundLabelCentre(int index, float& x, float& y, int* itemId = nullptr) const;
    // The middle of an item of width x height cells in bag slot 12..75 where
    // the inventory draws the bag now (pixels, at the size of the last
    // build); false for another slot, an empty size or a closed inventory.
    bool bagSlotPoint(int slot, int width, int height, float& x, float& y) const;
    // The bag grid's top-left corner and cell (pixels, before the window
    // group's shift and shrink) for the inventory's left edge (640 units).
    void bagGrid(float left, float& x, float& y, float& cell) const;
    // The ground item whose label lies nearest to a pixel point, within a
    // margin (pixels) around each label; 0 when none or names are hidden.
    int groundLabelPick(int x, int y, float margin) const;
    // On the castle event maps the names under a pointed creature stay
    // hidden.
    bool targetNameHidden() const;
    // On those maps, while the hero lives, no ground item shows its label
    // (nor can be picked by it), unless the hero bears the reserved name.
    bool groundLabelsHidden() const;

    // ---- the screens before the world
    // The coded message box: opens the codes of connection and login results,
    // draws the open box and answers it (OK or Cancel).
    void titleBoxSync();
    void titleBoxWindow(gfx::DrawList& list);
    void titleBoxAnswer(bool ok);
    // Ends an open character-deletion question (the list it was about is left).
    void endDeleteQuestion();
    // The whole pre-game frame: the account screens, else the screen of the
    // session's state, then the status line.
    void buildMenu(gfx::DrawList& list);
    // The classic login box's slide; runs every frame.
    void loginBoxSlide();
    // The account-entry screens (nothing while they are off).
    bool entradaDesenhar(gfx::DrawList& list);
    bool entryScreenActive() const;
    void entradaAtualizar();
    bool entradaTecla(UiKey key);
    bool entradaTexto(const std::string& text);
    // The account-entry form's focused field is drawn masked.
    bool entryFieldMasked() const;
    // The 3-D scenes behind the screens before the world. The login scene
    // shows until the game server accepts the login; its figures are the
    // three fixed ones and, with the crew setting on, two aboard the ship.
    bool loginSceneActive() const;
    std::vector<gfx::ModelDraw> loginSceneFigures() const;
    // The select screen is up while logged in or holding the character list;
    // one figure per character, in list order, in its slot.
    bool atCharacterSelect() const;
    std::vector<gfx::ModelDraw> selectSceneFigures() const;
    // The slot of the figure under the pointer, -1 none; the index in the
    // character list of the selected slot, -1 none.
    int hoveredSlot() const;
    int selectedEntryIndex() const;
    // The select screen: a press in 640x480 units (true when a button took
    // it), its actions, a figure pressed (a second press within half a
    // second enters), entering, the deletion check, the creation request
    // (false when the name is refused or the send fails) and the 25 steps a
    // second of its slides.
    bool selectScreenClick(int x, int y);
    void selectScreenAction(int action);
    void selectCharacterSlot(int slot);
    void enterWorld();
    void deleteCharacter();
    bool createCharacter(const std::string& name, uint8_t classCode);
    void selectScreenTick();
    // The select screen's labels, bar, panel and decoration, and the bar and
    // panel alone.
    void selectScreenDraw(gfx::DrawList& list);
    void selectBarDraw(gfx::DrawList& list);
    // A select-screen sprite, kept clear of the window edges and clipped to
    // the visible band.
    void selectSprite(gfx::DrawList& list, std::string_view file, SpriteRect r, uint32_t colour);
    // A character's appearance with its slot's worn items laid over it.
    Appearance selectAppearance(const proto::CharacterEntry& entry) const;
    void entradaEntrar();
    void entradaCadastrar();
    void entradaRecusada(const std::string& text, int newMode);

    // ---- following the game: window sync, modal delivery, the game menu
    // The windows follow the NPC window, map entries, resets and the event
    // and shop counters (in the world only).
    void syncWindows();
    // Once the game has left a world (its window-reset counter moved, in or
    // out of the world): the copies of the world model's counters start
    // again, and the windows, boxes and holds of that world end.
    void followWorldReset();
    // Once the game has left its map (a map change, a gate's warp): the
    // interface's map record ends.
    void followMapEnd();
    // What the interface tidies when the NPC window of that kind ends (its
    // held item back, its popup dismissed, its modes off).
    void leftNpcWindow(int32_t kind);
    // Opens the boxes the game queued, in order; while the game holds them
    // back only box 120 passes and the others wait in the game's queue.
    void deliverModalRequests();
    // The touch and controller answer of a modal box.
    void answerModalBox(int boxId, bool yes);
    // The shown modal box answered by one of its buttons (kind 1 confirms):
    // the box closes and the game hears the answer with the box's own value
    // (box 125 with the private ID typed into it).
    void answerShownBox(int buttonKind);
    // Box 125's answer: the typed private ID and the member the box names.
    void answerPrivateIdBox(bool ok);
    // A box that leaves unanswered by the player (no room for it, or a
    // window closed it) answers no: its question is never left open.
    void refuseBox(const RefusedBox& box);
    void refuseShownBox();
    // Box 141 with the NPC text of this dialogue and its numbered answers.
    void openQuestDialog(int npcTextId);
    // The game menu: back one page (true), or open its main page (false).
    bool gameMenuBack();
    // Ends menuVisit once another page shows (ui/ui_menu_page.h).
    void followMenuPage();
    // What the server asks of the windows in the world: the siege guard, the
    // catapult, the lever and the hunting-zone fee windows, and the price
    // box of the own shop.
    void serverTriggers();
    // The game's wish to leave every NPC window before the hero walks: false
    // while the pet trainer or a held state keeps the hero; otherwise the NPC
    // windows close with their close requests.
    bool closeNpcWindows();
    // The messenger window whose name entry takes the keys: the add-friend
    // box when it is the front window; 0 none.
    int messengerNameEntry() const;
    // The chat room whose input line takes the keys: the front window when
    // it is a shown room that has the messenger's keyboard; 0 none.
    int messengerRoomEntry() const;
    // The letter being written whose fields take the keys: a shown letter
    // window, not yet sent, that has the messenger's keyboard; 0 none.
    int messengerLetterEntry() const;
    // The ticker bands step at 25 steps a second of the game clock (a long
    // pause steps once); the bands slow while the pointer rests on them.
    void tickerSteps();
    // What blinks and glints on the screen steps here, once a frame, and
    // never where it is drawn: a frame may draw a field twice or not at
    // all, and a press or a controller's cursor builds the interface again.
    void stepFramePaces();
    // A chat arrow held past its delay scrolls one line a frame.
    void stepChatArrow();
    // The ticker band in 640 units: the row of its text (the font's line at
    // size 13, 13 without a font) and its top, just above the bottom HUD
    // and under the chat box's lowest row.
    struct TickerBand {
        float rowHeight = 0;
        float top = 0;
    };
    TickerBand tickerBand() const;
    // The desktop's auto-hunt button, its label kept clear of the ticker
    // band.
    HuntButtonPlace huntButtonPlace() const;
    // An entry of the game menu's main page.
    void gameMenuChoice(int entry);
    // ---- the settings panel
    // Opens the panel over any screen (nothing without a settings model).
    void openSettingsPanel();
    // The values the panel edits outside the settings, fresh from the
    // interface and the game; written back with the keys that changed, which
    // queue for the shell (a "#" key is reported at once).
    PanelValues panelValues() const;
    void applyPanelValues(const PanelValues& values, const std::vector<std::string>& keys);
    SettingsPanelEnv panelEnv() const;
    PanelScreen panelScreen() const;
    PanelMeasure measurePanelText() const;
    // The backdrop of the select scene: the window size becomes the
    // interface's, the list is refilled.
    void drawSelectBackdrop(gfx::DrawList& list, int width, int height);
    // The night sky with moon and clouds, in window pixels, for a design
    // height.
    void drawMenuBackdrop(gfx::DrawList& list, float designHeight);

    // ---- references
    Game& game;
    Font& font;
    UiSeams seams;

    // ---- settings and values the shell and the input queue write
    bool gothicInterface = false;
    float keyboardLift = 0;  // pixels
    bool leftButtonHeld = false;
    // The right button is down since a press the interface took (the guild
    // mark painter erases with it).
    bool rightButtonHeld = false;
    // Written by the input queue every step in the world: a Ctrl key is down.
    bool ctrlHeld = false;
    bool touchMode = false;
    // A mouse pointer moves over the window (touch presses clear it); hover
    // pictures that a finger cannot mean need it.
    bool pointerHover = true;
    // Read by the input queue: a game-menu page is shown (0 none), and the
    // party list must not pick targets. A text popup that has just closed
    // keeps the world's presses away through the popup's cool-down.
    int menuState = 0;
    // The menu state while the settings panel is shown.
    static constexpr int kSettingsPanelMenu = 28721;
    MenuPageVisit menuVisit;  // the shown page's drags
    // The open party window hides the party's member column: its rows pick
    // no party skill target then.
    bool partyPickOff() const { return worldLife.windows.party; }
    // Moves the system pointer (pixels).
    std::function<void(int x, int y)> warpPointerHook;
    // Set by the shell where no pointer is drawn (touch screens).
    bool cursorHidden = false;

    // ---- pacing, sound and panel values the shell sets at start and reads
    // every frame (the settings panel and the game menu change them)
    int frameRate = 60;    // frames per second; 0 no limit
    bool vsyncOn = true;
    int volumeLevel = 5;   // 0..9
    int glowQuality = 4;   // the command line's glow quality, 0..4
    bool tripulacaoIntro = false;
    int serverGroup = -1;  // -1: every server group
    GraphicsCaps caps;
    // One line the settings panel shows in its footer; the shell writes it
    // too (texture reload, ray-tracing changes).
    std::string panelNotice;
    // Settings keys (and "#" pseudo-keys) the panel changed, in order, and a
    // panel command ("#caca", "#padrao-controle"); the shell drains both once
    // per frame right after the interface update.
    std::vector<std::string> pendingSettingKeys;
    std::string pendingPanelAction;
    // The settings the panel shows and changes (the shell attaches them; the
    // game menu's small options page stands in while none is attached), the
    // panel's tab and page.
    Settings* settings = nullptr;
    SettingsPanelState settingsPanel;
    // The touch sizing the shell sets each time it places the touch
    // controls: the touch density in pixels per dp (0 while touch controls
    // are off) and the screen's safe-area insets in pixels.
    float touchScale = 0;
    float insetLeft = 0, insetTop = 0, insetRight = 0, insetBottom = 0;
    // Pixels at the window's top that the shell's own bar takes this frame
    // (a controller's hints); the system lines of the top-left corner start
    // below them.
    float topBarHeight = 0;
    // The text of a controller action, for the panel's binding rows.
    std::function<std::string(int action)> controllerActionLabel;
    // The game menu's options page: the effect limitation (0..4, labels 5 to
    // 13) and the volume slider's left edge.
    int effectLimit = 4;
    // The settings panel's copy of the hunt settings as panel slots: the
    // shell fills it at start and after the on-screen hunt panel changes a
    // value, and turns it back into the hunt settings when the panel does.
    HuntPanelValues huntValues{};
    int volumeSliderX = 0;

    // ---- hooks the shell installs (an empty one is never called)
    // Ends the main loop after the current frame (normal end).
    std::function<void()> quitHook;
    // The account-entry screens' quit: the loop stops after this frame.
    std::function<void()> entryQuitHook;
    // Leaves the game from the game menu: closes the session.
    std::function<void()> exitMenuHook;
    // A server of the list was chosen (its code).
    std::function<void(int serverCode)> serverChosenHook;
    // A character of the selection enters the world.
    std::function<void(const std::string& name)> enterWorldHook;
    // Switches the automatic hunt on or off.
    std::function<void()> huntToggleHook;
    // The auto-hunt as the shell keeps it: the desktop button is shown
    // (not on touch screens), the hunt runs, and the hunt key's name.
    bool huntButtonShown = false;
    bool huntActive = false;
    std::string huntKeyName;
    // The hunt settings panel: a right press on the "Auto" button opens it;
    // while it is open the shell claims the whole screen's presses at the
    // end of each world build (the frame draws it later, over the overlays).
    std::function<void()> huntPanelOpenHook;
    std::function<void()> huntPanelClaimHook;
    // The screens before the world: the account check and registration with
    // the entry forms' texts, the account accepted, the game login with the
    // login texts, and back to the connect server's list.
    std::function<void()> accountLoginHook;
    std::function<void()> accountRegisterHook;
    std::function<void()> accountAcceptedHook;
    std::function<void()> gameLoginHook;
    std::function<void()> backToServersHook;

    // ---- frame input: the latest build's window size and pointer (the
    // pointer moves while a scope, a transform or a press's action runs)
    int screenWidth = 1024;
    int screenHeight = 768;
    int mouseX = 0;
    int mouseY = 0;
    // What the latest build left behind; the next one starts afresh.
    UiFrameLife frameLife;

    // ---- the stay in a world: ended as a whole by followWorldReset
    UiWorldLife worldLife;
    // ---- the place in that world: ended as a whole by followMapEnd and
    // with the world
    UiMapLife mapLife;

    // ---- kept for the program's run
    // The press being dispatched, as its region's action sees it.
    int clickX = 0;
    int clickY = 0;
    // The caret's phase, stepped once a frame by the tick whatever is built
    // (the entry screens set it to 0 when their focus moves).
    int caretCounter = 0;
    // The list box the left button went down on, until the release.
    lbox::BoxRef activeListBox;
    // The remembered whisper targets the Up and Down keys step through; the
    // bar lists the others around the whisper field. The names outlive the
    // world they were typed in.
    WhisperSlots whisperHistory;
    // The frames a chat arrow has been held (0 not armed), stepped by the
    // frame's step.
    int chatArrowRepeat = 0;
    // The compact feed of the chat log, which outlives its worlds: at most
    // kChatFeedEntries lines, oldest first; the log's count of stored
    // entries (ChatLog::stored) when it last looked (-1: not yet).
    static constexpr size_t kChatFeedEntries = 5;
    std::deque<ChatFeedEntry> chatFeedLines;
    int64_t chatFeedCount = -1;
    PreGameText preGame;
    AccountEntry entry;
    // The select screen's slides and creation panel, the figure pressed last
    // with the game time of that press (-1 none), and the time of its last
    // step (-1 while away from the screen).
    SelectScreenState selectScreen;
    int lastPressedSlot = -1;
    double lastPressTime = -1.0;
    double selectStepTime = -1.0;
    // The game's count of world resets as the interface last followed it,
    // and its other counters.
    int32_t seenWindowResets = 0;
    SeenCounters seen;
    // The game menu's page to go back to (0 none); the page is menuState.
    int menuReturnPage = 0;
    QuitCountdown quitCountdown;
    // What the close that answers the player's logout leads to: a leave of
    // the game ends the program, a choice of another server goes back to the
    // server list.
    enum class AfterLogout { Nothing, Quit, ServerList };
    AfterLogout afterLogout = AfterLogout::Nothing;
    // The chaos box's glints draw from this generator.
    uint32_t glintSeed = 1;
    // The later edition's recipe guide beside the chaos window is open; it
    // stays so across closing the window.
    bool chaosRecipesOpen = false;
    // The ticker bands: the game time of their last step (-1 before the
    // first) and the state of each band after it (0 hidden, 1 band only, 2
    // band and moving text), which the tickers window draws.
    double tickerStepTime = -1.0;
    TickerStates tickerStates;
    // The pet window's tab: 0 the horse, 1 the raven. Only a tab's press
    // changes it: the window opens again on the tab it showed last.
    int petTab = 0;

private:
    // The field that typed text reaches (textTarget), in the order it is
    // looked for.
    enum class TextTarget {
        None,
        CodedBox,
        EntryForm,
        NewCharacterName,
        ClassicLogin,
        Popup,
        MessengerName,
        RoomLine,
        Letter,
        GuildName,
        GuildPrivate,
        TicketCode,
        Chat,
    };
    TextTarget textTarget() const;
    // The world's window keys (and Escape's chain) once no field, box or
    // open chat line took the key.
    void worldKey(UiKey key);
    // The right-hand windows of the hero: the character window (statistics
    // and level-up points) and the inventory (equipment, bag, zen, footer
    // buttons, set options bar), with the tip of the set options.
    void characterWindow(gfx::DrawList& list);
    // A statistic's label centred over its box of width w, and an
    // information row on its dark band, in the character window.
    void charStatLabel(gfx::DrawList& list, float y, float w, const std::string& text, uint32_t colour);
    void charInfoRow(gfx::DrawList& list, float y, const std::string& text, uint32_t colour);
    void inventoryWindow(gfx::DrawList& list);
    void setOptionsTip(gfx::DrawList& list);
    // The trading windows of the right-hand group: the NPC shop and vault
    // list with their footers, the trade, the personal shop (own or
    // another player's) and the chaos machine; and the boxes in the middle
    // that belong to them: the chaos program choice, the shop's message
    // box and its name and price entries.
    void shopWindow(gfx::DrawList& list);
    void shopFooter(gfx::DrawList& list, float x);
    bool footerCellHover(float windowX, float x, float y) const;
    void vaultDrop(int sourceKind, int sourceSlot, const DropCheck& check);
    void openVaultZenPopup(int mode);
    void tradeWindow(gfx::DrawList& list);
    void tradeZenRow(gfx::DrawList& list, float y, int64_t amount);
    void tradeDropOn(int sourceKind, int sourceSlot, const DropCheck& check);
    // A carried item dropped on a box grid (the trade offer, the chaos box)
    // from the bag or from the box itself; `drop` asks the game to move it.
    void dropOnBox(int sourceKind, int sourceSlot, const DropCheck& check, int boxKind, int columns, HeldSlot& heldBox,
                   const std::function<bool(int, int, const Item&, int, int)>& drop);
    void tradeZenEntry();
    void personalShopWindow(gfx::DrawList& list);
    void myShopButtons(gfx::DrawList& list, float x);
    void myShopButton(int action);
    void ownShopDrop(const DropCheck& check, int sourceSlot, bool fromShop, int width, int height);
    void shopNameBox();
    void shopPriceBox();
    void shopMsgBox(gfx::DrawList& list);
    void chaosWindow(gfx::DrawList& list);
    // Once a frame: the glint after a mix's answer counts its frames.
    void stepChaosGlint();
    void chaosDropOn(int sourceKind, int sourceSlot, const DropCheck& check);
    void chaosProgramBox(gfx::DrawList& list);
    float chaosProgramBoxShift() const;
    // The later edition's notes on the box and its recipe guide, beside the
    // chaos window at x (640 units).
    void chaosY14(gfx::DrawList& list, float x, const Game::ChaosView& view);
    // A held item's footprint under the pointer over a grid at (x, y)
    // pixels of cols x rows cells: the drop test (nothing ignored but
    // ignoredSlot, no stacking) and its preview, blue where good.
    DropCheck heldDropPreview(gfx::DrawList& list, const std::map<int32_t, Item>& bag, int firstSlot, int cols,
                              int rows, float x, float y, float cell, const Item& item, int ignoredSlot, bool good);
    // One container as a grid of cells (pixels): backdrops, thumbnails,
    // count badges, the hovered item and the click regions of the items and
    // the empty cells; the actions are the caller's.
    void itemGrid(gfx::DrawList& list, float x, float y, int cols, int rows, float cell,
                  const std::map<int32_t, Item>& bag, int firstSlot, int hiddenSlot,
                  const std::function<void(int)>& onClick, const std::function<void(int)>& onRightClick);
    // The location code of a grid's bag for the pet statistics request
    // (0 bag, 1 vault, 2 own offer, 3 partner's offer, 4 mix boxes, 5 a
    // browsed shop), -1 for a bag that has none.
    int petInfoContainer(const std::map<int32_t, Item>& bag, int firstSlot, int rows) const;
    // The inventory's clicks: an equipment slot, a bag cell, and the drop
    // of a held item on the bag (previewed under the pointer).
    void equipmentClick(int slot);
    void bagClick(int slot);
    // The bag's own repair button or key: repairs on (flag 1) or off.
    void toggleSelfRepair();
    void bagDrops(gfx::DrawList& list, const std::map<int32_t, Item>& bag, float bagX, float bagY, float cell);
    void bagDrop(int kind, const DropCheck& check, int target, const Item& item);
    // A held item over a grid: the cell under the pointer (its centre held)
    // with the item's size, and the grid's answer to a drop there; the
    // preview paints the cells it covers inside the grid.
    struct GridDrop {
        DropCheck check;
        int cellX = 0, cellY = 0;
        int32_t width = 1, height = 1;
    };
    GridDrop gridDropUnderPointer(const std::map<int32_t, Item>& bag, int firstSlot, int cols, int rows,
                                  const Item& item, int ignoredSlot, float originX, float originY, float cell,
                                  bool stacking) const;
    void paintDropCells(gfx::DrawList& list, const GridDrop& drop, float originX, float originY, float cell, int cols,
                        int rows, uint32_t colour);
    void inventoryDrop(const DropCheck& check, int target);
    // The game menu (its exit page or its options page) and the settings
    // panel, over the world and the screens before it.
    void gameMenuWindow(gfx::DrawList& list);
    void exitMenuPage(gfx::DrawList& list);
    void optionsPage(gfx::DrawList& list);
    // An option's row text: its name followed by "  Sim" or "  Não".
    std::string optionLabel(int number, const char* fallback, bool on) const;
    static std::string yesNoSuffix(bool on);
    // A text of the menus centred on x 320 (640 units).
    void menuText(gfx::DrawList& list, float y, const std::string& text, uint32_t colour);
    void configWindow(gfx::DrawList& list);
    void onSettingsPanelClick();
    // The settings panel's value text fitted into a rectangle, at its left
    // edge or centred, vertically centred.
    void drawTextInRect(gfx::DrawList& list, const PanelRect& r, const std::string& text, uint32_t colour,
                        bool centred, float size);
    // A settings panel button: its frame (style, or lit while hovered) and
    // its outlined label at the panel's font size.
    void drawPanelButton(gfx::DrawList& list, const PanelRect& r, const std::string& text, bool hover, int style,
                         float fontSize);
    // The destinations of the warp list in columns, top left.
    void teleportWindow(gfx::DrawList& list);
    // The help page chosen by helpPage, top left.
    void helpWindow(gfx::DrawList& list);
    // The guild window (its tabs, lists and the master's buttons), the
    // creation window with its mark painter, and the rank appointment drawn
    // inside the popup.
    void guildWindow(gfx::DrawList& list);
    void createGuildWindow(gfx::DrawList& list);
    void rankPopupWindow(gfx::DrawList& list);
    // The outlined box of the guild windows (virtual units), filled grey
    // when asked.
    void guildBox(gfx::DrawList& list, float x, float y, float w, float h, bool filled);
    void guildTabs(gfx::DrawList& list);
    void guildInfoTab(gfx::DrawList& list);
    void guildMembersTab(gfx::DrawList& list);
    void guildAllianceTab(gfx::DrawList& list);
    // The close square and the tab strip share one press handler.
    void guildWindowPress();
    void guildRankButton(int memberIndex);
    // A mark's 64 cells as squares of `cell` units from (x, y).
    void guildMark(gfx::DrawList& list, const std::array<uint8_t, 64>& mark, float x, float y, float cell);
    // One palette cell of the creation window: its frame and, unless clear,
    // its colour.
    void markCell(gfx::DrawList& list, float x, float y, float size, int paletteIndex);
    void createGuildButton(gfx::DrawList& list, float x, float y, float w, float h, std::string_view label,
                           bool enabled);
    // A region of the creation window over (x, y, w, h) that hands its
    // press to createGuildClick.
    void createGuildRegion(float x, float y, float w, float h);
    // Typed text and the erase key go to the guild name: the creation
    // window is open on its name page.
    bool guildNameEntry() const {
        return worldLife.windows.createGuild && worldLife.guildCreate.guildCreateStep.page == 1;
    }
    void buildPreGame(gfx::DrawList& list);
    void buildWorld(gfx::DrawList& list);
    // The game's state the in-world windows follow, read before any draws.
    void worldSync();
    // Tells the world state, each in-world frame, where the next pet
    // statistics answer takes the pet's life from: the item whose pet box is
    // up, or else the worn raven.
    void petContextSync();
    // The chat and messenger windows sit 12 units higher over the gothic HUD.
    void withGothicLift(gfx::DrawList& list, const std::function<void()>& group);
    // The notices, bars and HUD between the chat and the windows.
    void worldHud(gfx::DrawList& list);
    // The windows that slide in from the right; returns the leftmost edge
    // they cover, the screen's width when none shows.
    float rightHandWindows(gfx::DrawList& list);
    // The boxes and small windows centred over everything else.
    void centreBoxes(gfx::DrawList& list);
    // The chat: the box with its frame, scroll bar and option buttons, the
    // overlay log of the lines without a speaker, the compact feed of the
    // touch layout and the input bar.
    void chatWindow(gfx::DrawList& list);
    void chatObject(gfx::DrawList& list);
    void chatOverlayLog(gfx::DrawList& list);
    void chatFeed(gfx::DrawList& list);
    void chatInputBar(gfx::DrawList& list);
    // The notices over the world: the map's banner, the six system message
    // lines and the two ticker bands.
    void timedNotice(gfx::DrawList& list);
    void systemMessages(gfx::DrawList& list);
    void tickers(gfx::DrawList& list);
    // The party window, or while it is closed the column of member boxes.
    void partyWindow(gfx::DrawList& list);
    void partyColumn(gfx::DrawList& list);
    void commandWindow(gfx::DrawList& list);
    // The box of a duel challenge while one waits for the answer.
    void duelAskBox(gfx::DrawList& list);
    // ---- over the world, under every window
    // The pointer's label, ground item names, sea gate labels, party life
    // bars, shop balloons, speech bubbles and damage numbers.
    void worldOverlay(gfx::DrawList& list);
    void overlayLabelBox(gfx::DrawList& list, const GroundLabel& label);
    void shopTitleBalloons(gfx::DrawList& list);
    void speechBubbles(gfx::DrawList& list);
    // An actor's head point in window pixels; false when it does not project.
    bool headPoint(const Actor& actor, int32_t& x, int32_t& y) const;
    int balloonBlink = 0;  // 0..7, one step a frame: the shop balloons' blink
    void stepBalloonBlink();
    // The jewel mixer's dialog while the game has it open.
    void jewelWindow(gfx::DrawList& list);
    // The wheel over the dissolve page's bundle list (640x480 point)
    // scrolls it a row a notch; false elsewhere.
    bool jewelListWheel(int delta, float x640, float y640);
    // The event results inside the framed box of kinds 139, 151 and 155.
    void eventResultPanel(gfx::DrawList& list, int kind);
    // One line of the result panel centred on x 320 (virtual), size 12.
    void drawCentredText(gfx::DrawList& list, float y, const std::string& text, uint32_t colour, bool shadow);
    void drawModalItem(gfx::DrawList& list);
    void drawHoverTips(gfx::DrawList& list);
    void drawHeldItem(gfx::DrawList& list);
    // The chat-macro cool-down: its caption and bar while it runs.
    void macroTimeBar(gfx::DrawList& list);
    // The heads-up display: the classic bottom bar, then the part both looks
    // share (pet bars, wear warnings, target, ammunition, buffs).
    void hud(gfx::DrawList& list);
    // The desktop layout's auto-hunt button.
    void botaoCacaPc(gfx::DrawList& list);
    // The castle guard's entry-fee window of the hunting zone.
    void huntWindow(gfx::DrawList& list);
    // The castle siege's windows: a siege weapon's targets, a gate's lever,
    // the siege guard's schedule, registration and list, and the tactical
    // map of the castle map.
    void catapultWindow(gfx::DrawList& list);
    void leverWindow(gfx::DrawList& list);
    void siegeGuardWindow(gfx::DrawList& list);
    void siegeGuardPress();
    void siegeHud(gfx::DrawList& list);
    // The siege windows' close box at x (640 units) with its tip.
    void siegeCloseBox(gfx::DrawList& list, float x);
    // The classic bottom bar and its pieces, in 640 units of the group being
    // drawn (the scope's offset moves them on a wide screen).
    void hudClassicBar(gfx::DrawList& list);
    // A picture of the interface folder over a rectangle; a negative du
    // mirrors it.
    void hudQuad(gfx::DrawList& list, std::string_view name, float x, float y, float w, float h, float u, float v,
                 float du, float dv);
    // A number centred on x with its top 2 pixels above the row y.
    void hudNumber(gfx::DrawList& list, float x, float y, int64_t value, uint32_t colour);
    // The strips that fill a gap of the bar on a wide screen.
    void hudFiller(gfx::DrawList& list, float x, float width);
    // The filled part of an orb, from the bottom up.
    void hudOrbFill(gfx::DrawList& list, std::string_view name, float x, int64_t current, int64_t maximum);
    bool hudMouseOver(float x, float y, float w, float h) const;
    // A click region that acts as the key would.
    void hudKeyRegion(float x, float y, float w, float h, UiKey key);
    void hudMenuButtons(gfx::DrawList& list);
    void hudLifeTip(gfx::DrawList& list);
    // The tips of the mana orb, the AG gauge and the guild button.
    void hudRightTips(gfx::DrawList& list);
    void hudCommandButton(gfx::DrawList& list);
    void hudCoordinates(gfx::DrawList& list);
    // A HUD line of size 14 centred on x (640 units), over a black copy one
    // unit right and down when asked.
    void hudInfoText(gfx::DrawList& list, float x, float y, const std::string& text, uint32_t colour, bool shadow,
                     bool blackCopy);
    // The gothic bottom bar, in place of the classic one.
    void hudGotico(gfx::DrawList& list);
    void hudExperienceBar(gfx::DrawList& list);
    void petStatus(gfx::DrawList& list);
    void petGaugeEntry(gfx::DrawList& list, const PetBarLayout& bar);
    void equipmentStatus(gfx::DrawList& list);
    // The 640-space x where the top-right lines end: the display's right
    // edge, left of the party list while it shows.
    int statusRightEdge() const;
    // The creature whose panel the display shows at the top, none when no
    // panel shows.
    const Actor* shownTarget() const;
    void targetPanel(gfx::DrawList& list);
    void ammoCounter(gfx::DrawList& list);
    void buffIcons(gfx::DrawList& list);
    // The selected skill's cell and the picker above it (classic look).
    void skillBar(gfx::DrawList& list);
    // The tooltip of a hovered skill cell, anchored at its top centre.
    void skillTip(gfx::DrawList& list, int slot, float x, float y);
    // What the tip of a skill says, gathered afresh from the hero's
    // equipment and statistics.
    rules::SkillTipInput skillTipContent(int32_t skill, int32_t cls, const calc::StatInput& stats) const;
    // The lines of a laid-out tip box, each centred in the box (spacers
    // skipped), size 12, bold as each line says.
    // With bars, a line whose kind has one sits on its coloured band.
    void tipBoxLines(gfx::DrawList& list, const std::vector<itemtip::Line>& lines, const itemtip::Box& box,
                     bool bars = false);
    // A tip box's black one-unit frame and its dark fill (640 units).
    void tipFrameAndFill(gfx::DrawList& list, float x, float y, float w, float h);
    // ---- the item tooltip
    // The hovered item's box: repair, riding pet or full description.
    void tooltip(gfx::DrawList& list, const HoveredItem& hovered);
    itemtip::TextFn tipText() const;
    // The skill table's damage by skill number (0 for none).
    std::function<int(int)> skillValueFn() const;
    itemtip::Input itemTipInput(const HoveredItem& hovered) const;
    // False while the pet's statistics are being asked for (nothing shows).
    bool petTipLines(const HoveredItem& hovered, std::vector<itemtip::Line>& lines);
    // ---- the vault: footer under its list (x its left edge, 640 units),
    // its close spot and the PIN keypad (its zen entry is openVaultZenPopup)
    void vaultFooter(gfx::DrawList& list, float x);
    void vaultCloseSpot();
    void vaultKeypadWindow(gfx::DrawList& list);
    // The raven's four commands above the bar, and a command's tooltip.
    void petCommandBar(gfx::DrawList& list);
    void petCommandTip(gfx::DrawList& list, int slot, float x, float bottomY);
    // The minimap, the war and duel scores.
    void miniMap(gfx::DrawList& list);
    void warScoreboard(gfx::DrawList& list);
    void duelPanelLayout(gfx::DrawList& list, int edge);
    // The quest window (the talk of a quest, or the quest's state opened by
    // the player) and its button under the character window.
    void questWindow(gfx::DrawList& list);
    // The quest window's close button at window x, with its tip.
    void questCloseButton(gfx::DrawList& list, float x, const std::string& tip);
    void questTextButton(gfx::DrawList& list, float x, float y, float width, const std::string& text, uint32_t colour,
                         uint32_t background);
    void questDialogText(gfx::DrawList& list, float x, bool answersShown);
    void questButton(gfx::DrawList& list);
    // Every shown messenger window, back to front: the friend book, boxes,
    // letters and chat rooms.
    void messengerWindows(gfx::DrawList& list);
    // Its drawing pieces and one step per kind of window.
    struct MessengerPen;
    // The pointer lies on the friend book's list, with no other messenger
    // window over it there.
    bool pointerOnFriendBookList() const;
    // The chat-room switcher strip above the HUD's messenger button while
    // F5 shows it: a row per room, the highlighted one lit and its title
    // beside the strip; a press on a row brings that room forward.
    void messengerSwitcher(gfx::DrawList& list);
    // The master tree, while masterTree is set.
    void masterWindow(gfx::DrawList& list);
    // The timed events over the world: the notice line, the countdown and
    // the tournament result with its OK button.
    void eventOverlay(gfx::DrawList& list);
    // The pet button of the character window and the pet window beside it.
    void petWindow(gfx::DrawList& list);
    void petWindowName(gfx::DrawList& list, const std::string& text);
    void petDetails(gfx::DrawList& list, const PetState& pet, bool raven);
    // The pet trainer: the resurrection panel with the trainer box, a
    // right-hand window; and its greeting and recovery pages, a box in the
    // middle of the screen.
    void trainerWindow(gfx::DrawList& list);
    void trainerTalkBox(gfx::DrawList& list);
    void trainerBoxPage(gfx::DrawList& list);
    void trainerText(gfx::DrawList& list, float x, float y, const std::string& text, uint32_t colour, bool shadow,
                     bool centred, uint32_t background);
    void trainerButtonLabel(gfx::DrawList& list, float y, const std::string& text, uint32_t colour, bool bold);
    void trainerCloseButton(gfx::DrawList& list, float x, float y, std::function<void()> action);
    // The rows of the Vadar Uzarid or Didav Erozuv entry, by the NPC window.
    void eventEntryWindow(gfx::DrawList& list);
    // The event NPC: item registration, code entry or stone exchange.
    void ticketWindow(gfx::DrawList& list);
    // The window's text lines by game text number, centred one under another.
    void ticketLines(gfx::DrawList& list, std::initializer_list<int> ids);
    void ticketButton(gfx::DrawList& list, float x, float y, float w, float h, const std::string& label, bool enabled,
                      std::function<void()> action);
    // Ends the event NPC's dialogue; a code typed into the shared chat field
    // goes with it, so that no later Enter can post it.
    void ticketClose();
    // How far above its bottom the docked chat box is drawn: the gothic
    // bar's lift, more with the input bar open.
    static constexpr int32_t kGothicChatLift = 12;
    static constexpr int32_t kGothicInputLift = 24;
    int32_t chatLift() const;
    // The chat view as the chat box is drawn this frame: over the gothic
    // bar it shows only the rows that fit. The wheel finds the box by it.
    ChatView drawnChatView() const;
    // Page Up and Page Down on the lists of the open windows: the siege
    // guard's guild list (its third tab) and the guild's member list. The
    // wheel over the guard's list pages that list alone.
    void pageWindowLists(bool up);
    void pageSiegeGuardList(bool up);
    // The guild rows the siege guard's list tab shows: name and marks.
    std::vector<std::pair<std::string, std::string>> siegeGuardRows() const;
    // "/personalshop" asked for the own shop: it opens with the inventory
    // it needs, or a line says it could not.
    void openOwnShopFromChat();
    // Empties the chat's field when the event dialogue (now in that mode)
    // has left its code entry since the last look.
    void followTicketMode(int32_t mode);
    // The split server's agreement window (NPC interaction 6).
    void splitWindow(gfx::DrawList& list);
    // The veteran NPC's tabbed panel.
    void seniorWindow(gfx::DrawList& list);
    void seniorPanelClick();
    // The width of a text in 640-unit terms, for the game's text-width hook.
    float hookTextWidth(const std::string& text) const;
    bool coversScreen(float x, float y, float width, float height) const;
    // Pieces of the screens before the world.
    void menuMessage(gfx::DrawList& list, const std::string& text, float y);
    void serverList(gfx::DrawList& list);
    void classicLoginBox(gfx::DrawList& list);
    void entradaLogin(gfx::DrawList& list);
    void entradaCadastro(gfx::DrawList& list);
    void entradaCampo(gfx::DrawList& list, float x, float y, float width, const std::string& value, bool masked,
                      bool focused, int index);
    void entradaStatus(gfx::DrawList& list, float centreX, float top, float width);
};

// The texture key of a letter's figure: the appearance's part models, its
// class code, the panel size (640 units) and the pose; empty when the
// appearance gives no part models.
std::string letterFigureKey(const ContentCatalog& catalog, const Appearance& appearance, int panelWidth,
                            int panelHeight, const std::string& poseKey);

// The master tree's texts: an effect's name (empty beyond kinds 1-22), its
// value ("+5", "-2", "+3%" for the chances) and the status answer's line
// (empty for unknown codes).
std::string masterEffectName(int kind);
std::string masterEffectValue(int kind, int64_t value);
std::string masterStatusText(int code);

// Moves everything drawn while it lives by a whole number of pixels to the
// right (the offset rounded half away from zero), except what spans the whole
// screen width; window code inside lays out as on a 640-unit screen and sees
// the pointer in the same frame. Scopes nest.
class DrawScope {
public:
    DrawScope(Ui& ui, gfx::DrawList& list, float offset);
    ~DrawScope();
    DrawScope(const DrawScope&) = delete;
    DrawScope& operator=(const DrawScope&) = delete;

private:
    Ui& ui_;
    gfx::DrawList& list_;
    int offset_;
    size_t firstQuad_;
    size_t firstRegion_;
    size_t firstRect_;
};

}  // namespace ovira::client
