// What the interface keeps about one stay in a world: from entering a
// character's world to the next return to the character list or move to
// another game server. Both ways out end it in one place
// (Ui::followWorldReset) by a fresh record, so that the next world starts
// as a first entry does. The modes inside it (a window's tab and lists, the
// chat line, a question box) also end on their own ways out, noted on each.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "game/items/personal_shop.h"
#include "game/social/siege/siege_windows.h"
#include "ui/modal_box.h"
#include "ui/popup.h"
#include "ui/social/guild_rules.h"
#include "ui/ui_map_life.h"
#include "ui/widgets/list_box.h"

namespace ovira::client {

// The windows the player opens; the NPC windows open through the session's
// window kind, the friend list through the messenger and the quest
// dialogue through the game.
struct OpenWindows {
    bool teleport = false;
    bool party = false;
    bool guild = false;
    bool command = false;
    bool pet = false;
    bool ownShop = false;
    bool createGuild = false;
    bool siegeGuard = false;
    bool hunt = false;
    bool lever = false;
    bool character = false;
    bool inventory = false;
};

// The chat's input line: whether it is open, what is typed and to whom, and
// the lines sent. Ends with the world, except at a move to another game
// server (Ui::followWorldReset says why).
struct ChatLine {
    bool chatInputOpen = false;
    int chatFocus = 0;  // 0 the chat text, 1 the whisper target
    std::string chatText;
    std::string whisperTarget;
    // The field's whole text is selected: the next key replaces it.
    bool chatTextSelected = true;
    bool whisperSelected = false;
    // The lines sent, newest last; a long stay keeps only the latest.
    std::vector<std::string> typedHistory;
    static constexpr size_t kTypedHistoryKept = 64;
};

// The guild window from its opening to its close: the tab shown (0 guild
// info, 1 members, 2 alliance) and its three lists (scroll and selection)
// with the game's list versions they last showed (whether the alliance list
// was asked for is the game's record of the opening, GuildOpening, which the
// same close ends). Ends, so that the next
// opening shows what a first one does:
// - the window's close (its square, its key, Escape, another window's rule,
//   a map change or a dialog closing all windows): Ui::applyWindowMask;
// - the world's end, with the world's record.
struct GuildWindowMode {
    int guildTab = 1;
    lbox::Box guildMemberBox = guildListBox(466, 345, 157, 235, 18);
    lbox::Box guildAllianceBox = guildListBox(465, 190, 160, 80, 6);
    lbox::Box guildNoticeBox = guildListBox(478, 340, 136, 80, 6);
    int guildMembersSeen = 0;
    int guildAllianceSeen = 0;
    int guildNoticesSeen = 0;
};

// The guild creation window: its pages, which its close ends, and what the
// player made in it, which waits over a close for the next opening: the
// typed name (at most kGuildNameBytes), the painted mark (palette index per
// cell, 8 rows of 8, 0 clear) and the colour the painter paints with.
struct GuildCreation {
    GuildCreateStep guildCreateStep;
    std::string guildCreateName;
    std::array<uint8_t, 64> guildCreateMark{};
    int guildCreateColour = 0;
};

// The touch "Usar" button over an item: shown flag, its pixel rectangle and
// the item it was opened on (its tap uses that item or none).
struct TouchUseButton {
    bool shown = false;
    float x = 0, y = 0, width = 0, height = 0;
    std::optional<Item> item;
};

// The riding pet whose statistics the tooltip asked for last: its anchor
// (640 units, x low and y high 16 bits), index and level, the game's
// pet-recovery count then, and the world's count of pet answers when the
// request went out (the record is the asked pet's once that count moved).
struct PetTipCache {
    uint32_t key = 0;
    int32_t index = 0;
    int16_t level = 0;
    int32_t seen = 0;
    int32_t answersAtRequest = 0;
};

// Copies of the world model's counters: the model starts them again with
// each world, and so do these, or the next world's first window, code
// entry or notice would look old.
struct WorldModelSeen {
    int32_t npcWindowCount = 0;
    int32_t npcWindowKind = 0;
    int32_t personalShop = 0;
    // The siege state's counters: the guard's castle standing, a weapon the
    // server opened.
    int32_t siegeStanding = 0;
    int32_t siegeWeapon = 0;
    // The event dialogue's mode: leaving the code entry takes the code
    // typed into the chat's field with it.
    int32_t ticketMode = 0;
    // The code-entry serial the event NPC window last saw: a new one
    // empties the code field.
    int32_t codeEntrySerial = 0;
    // The event overlay's notice counter, and the game clock when its
    // notice came (-1 before the first).
    int32_t eventNoticeSeen = 0;
    double eventNoticeStart = -1.0;
    // The game's count of map endings (its world record's, which starts
    // again with the world too): a move ends the map record.
    int32_t mapEnds = 0;
};

// One NPC window's stay, from the kind the server opens to the next kind:
// the item the pointer carries from the chaos machine's or the trainer's
// box and the zen entry it shows in the popup. Ends, in Ui::leftNpcWindow,
// which also gives back what is held (the trade's and the vault's holds
// too, which the map record keeps: a map change drops them first) and takes
// the zen entry off the screen:
// - the window's kind changing (the server's close or answer, another NPC
//   window over it, the player's close once the game lets it go);
// - the world's end (before the world's record is assigned fresh).
struct NpcWindowVisit {
    HeldSlot heldChaos;
    HeldSlot heldTrainer;
    // The popup shown is the trade's zen entry, or the vault's zen entry
    // of that mode (-1 none); its answer clears the mark.
    bool zenPopupOpen = false;
    int vaultZenMode = -1;
};

struct UiWorldLife {
    WorldModelSeen seen;

    // ---- windows
    OpenWindows windows;
    // The inventory's open flag as the previous in-world build left it: its
    // close ends the game's repair mode. The world's end closes it unseen.
    bool inventoryWasOpen = false;
    // The item the pointer carries from the own shop (the bag's, the trade
    // offer's and the vault's: the map record; the chaos machine's and the
    // trainer's: npcVisit).
    HeldSlot heldShop;
    NpcWindowVisit npcVisit;
    GuildWindowMode guildWindow;
    GuildCreation guildCreate;
    // The rank the guild's appointment popup offers (0x40 the master's
    // assistant, 0x20 a battle master), kept from one popup to the next.
    uint8_t guildRankChoice = 0x40;
    // The master tree and the node chosen in it (0 none): the hero's own
    // master data.
    bool masterTree = false;
    uint32_t masterSelectedNode = 0;
    int petWindowState = 0;  // 0 closed, 2 open with its requests sent
    PetTipCache petTip;
    // What the siege windows keep while open.
    siegewin::RegistrationRecord siegeGuardRecord;
    siegewin::FeeRecord huntRecord;
    siegewin::LeverRecord leverRecord;
    int selectedCommand = -1;
    // The chat room whose invitation list was clicked last: its selection
    // shows bright.
    int selectedRoomWindow = 0;
    // The veteran's tab (0..3); back to 0 whenever the window is not shown.
    int seniorTab = 0;
    int helpPage = 0;  // 0 closed
    // The minimap in the top right corner (key Tab).
    bool minimapShown = false;
    // The skill picker above the skill bar is open.
    bool skillPickerOpen = false;
    // A skill taken from the gothic picker, waiting for the next left
    // release over a number slot; -1 none.
    int pickedSkill = -1;
    // How worn each piece of equipment is (slots 0..11), written by the HUD
    // every frame (kept while a trade hides the list) and read by the
    // inventory's tints: 0 nothing to say, 3 requirements not met, 5..7 ever
    // more worn, 8 broken.
    std::array<int, 12> durabilityWarn{};
    TouchUseButton useButton;
    ChatLine chatLine;

    // ---- the boxes over the windows
    UiPopup popup;
    // What the guild windows mark on the open popup: it is the rank
    // appointment (drawn instead of the popup's own lines), it belongs to
    // the guild window (a change of its tab closes it). The answer those
    // popups are opened with clears the mark.
    bool guildRankPopup = false;
    bool popupFromGuild = false;
    ModalBoxQueue modalBoxes;
    std::string modalInput;  // the private ID typed into box 125
    // The own shop's message box ("Deseja abrir a loja?"), asked from the
    // own shop's window. Ends with an answer, and with the window however
    // it closes (Escape, its keys, another window's rule, a refused open, a
    // map change: Ui::applyWindowMask) or with the world.
    ShopMsgBox shopMessage;
};

}  // namespace ovira::client
