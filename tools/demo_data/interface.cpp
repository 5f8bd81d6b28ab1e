// Interface pictures drawn from simple shapes: panels, buttons, bars, text
// boxes, the loading art, effect sprites and the HUD pictures of the tables
// folder.
#include <algorithm>
#include <cmath>
#include <string>
#include <string_view>
#include <vector>

#include "content.h"
#include "game/chat_window.h"

namespace ovira::demo_data {

namespace {

enum class Look { kPanel, kButton, kBar, kBarBack, kTextBox, kFrame, kGlow, kRing, kArt, kNight, kCheck, kOrb, kOk, kCancel, kWing, kSteelPanel, kIconSheet, kChatBarLeft, kChatBarRight, kBackTop, kBackBottom, kPanelRows, kPanelTop, kPanelBottom };

struct Picture {
    const char* path;
    int width;
    int height;
    Look look;
    Rgba colour;
};

// The window and button family shares a dark wood-and-bronze scheme.
constexpr Rgba kPanel = {38, 32, 28, 230};
constexpr Rgba kBronze = {176, 132, 70, 255};
constexpr Rgba kButton = {96, 70, 44, 255};
constexpr Rgba kSlot = {34, 40, 58, 255};
// The gothic bar is iron and slate: no gold in it, so that a picture's
// golden figures stay apart from the bar.
constexpr Rgba kSteel = {150, 162, 180, 255};
constexpr Rgba kSlate = {30, 34, 42, 235};

const Picture kPictures[] = {
    // The account and character screens; the night sky behind the
    // character screen's stage: its two halves, the moon and the clouds
    // (both drawn added to the sky).
    {"Logo/back1.jpg", 256, 256, Look::kNight, {}},
    {"Logo/back2.jpg", 256, 256, Look::kNight, {}},
    {"Logo/bkmoon.jpg", 64, 64, Look::kGlow, {235, 230, 200, 255}},
    {"Logo/bkcloud.jpg", 256, 64, Look::kGlow, {90, 90, 110, 255}},
    {"Logo/cloud.jpg", 256, 128, Look::kGlow, {110, 110, 130, 255}},
    {"Logo/0Account_new.tga", 256, 256, Look::kPanel, kPanel},
    {"Logo/0New_Account01.tga", 256, 256, Look::kPanel, kPanel},
    {"Logo/0New_Account02.tga", 256, 128, Look::kPanel, kPanel},
    {"Logo/0Box.jpg", 64, 16, Look::kButton, kButton},
    {"Logo/0On_Botton.jpg", 64, 32, Look::kButton, kButton},
    {"Logo/0On_Botton2.jpg", 64, 32, Look::kButton, {120, 60, 40, 255}},
    {"Logo/0Text_Box.jpg", 128, 16, Look::kTextBox, {16, 14, 12, 255}},
    {"Logo/interface01.tga", 256, 64, Look::kFrame, kBronze},
    // The character screen's side pieces, one above the other: framed on
    // the outside only, so that no line crosses them where they meet.
    {"Logo/interface02.tga", 128, 256, Look::kPanelTop, kPanel},
    {"Logo/interface03.tga", 128, 256, Look::kPanelBottom, kPanel},
    {"Logo/interface04.tga", 256, 128, Look::kPanel, {60, 44, 30, 235}},
    {"Logo/New_Character01.tga", 256, 256, Look::kPanel, kPanel},
    {"Logo/New_Character02.tga", 256, 64, Look::kPanel, kPanel},
    {"Logo/New_Character201.tga", 256, 256, Look::kButton, kButton},
    {"Logo/New_Character202.jpg", 128, 32, Look::kButton, {140, 104, 60, 255}},
    {"Logo/New_Character_Ok.jpg", 64, 32, Look::kButton, {80, 140, 70, 255}},
    {"Logo/New_Character_Cancel.jpg", 64, 32, Look::kButton, {160, 70, 50, 255}},
    {"Logo/Delete01.tga", 256, 64, Look::kButton, {120, 50, 40, 255}},
    {"Logo/Delete02.jpg", 64, 32, Look::kButton, {160, 70, 50, 255}},
    {"Logo/Ok01.tga", 256, 64, Look::kButton, {60, 100, 50, 255}},
    {"Logo/Ok02.jpg", 64, 32, Look::kButton, {80, 140, 70, 255}},
    // Windows, bars and buttons of the game.
    // The right-hand window's back, its upper 256 units and the 177 below:
    // one tone, framed on the outside only, so that no line crosses the
    // grids where the two meet.
    {"Interface/Item_Back01.jpg", 32, 32, Look::kBackTop, {30, 28, 34, 255}},
    {"Interface/Item_Back02.jpg", 32, 32, Look::kBackBottom, {30, 28, 34, 255}},
    {"Interface/Item_Money.jpg", 128, 32, Look::kTextBox, {40, 34, 20, 255}},
    {"Interface/Menu03_new_AG.jpg", 64, 64, Look::kButton, kButton},
    {"Interface/Message_box.jpg", 256, 64, Look::kPanel, kPanel},
    {"Interface/Message_box1.jpg", 256, 32, Look::kPanel, kPanel},
    {"Interface/Message_box2.jpg", 256, 8, Look::kBarBack, {60, 50, 40, 255}},
    {"Interface/Progress.jpg", 128, 16, Look::kBar, {210, 170, 60, 255}},
    {"Interface/Progress_Back.jpg", 128, 16, Look::kBarBack, {30, 26, 22, 255}},
    {"Interface/exit_01.jpg", 64, 32, Look::kButton, kButton},
    // The message boxes' answer buttons: the box shows the 70 x 21 corner.
    {"Interface/ok.jpg", 128, 32, Look::kOk, {56, 96, 50, 255}},
    {"Interface/ok2.jpg", 128, 32, Look::kOk, {80, 140, 70, 255}},
    {"Interface/cancel.jpg", 128, 32, Look::kCancel, {110, 50, 40, 255}},
    {"Interface/cancel2.jpg", 128, 32, Look::kCancel, {160, 70, 50, 255}},
    {"Interface/exit_02.jpg", 64, 32, Look::kButton, {140, 104, 60, 255}},
    {"Interface/level01.jpg", 8, 8, Look::kBar, {240, 200, 80, 255}},
    {"Interface/message_back.tga", 256, 128, Look::kPanel, kPanel},
    // The settings and touch panels' nine-slice faces, four rows of 16:
    // normal, hovered, unavailable, and chosen: a light wood that carries
    // the settings panel's dark words and the "Usar" button's outlined
    // light one alike.
    {"Interface/op1_b_all.tga", 64, 64, Look::kPanelRows, kButton},
    {"Interface/text_button.jpg", 64, 32, Look::kButton, kButton},
    {"Interface/win_check.tga", 32, 32, Look::kCheck, kBronze},
    {"Interface/nis_vframe.jpg", 8, 64, Look::kBarBack, kBronze},
    {"Interface/nis_btnarrow.jpg", 16, 16, Look::kButton, kButton},
    {"Interface/nis_back.jpg", 16, 64, Look::kBarBack, {30, 26, 22, 255}},
    {"Interface/nis_bar.jpg", 16, 64, Look::kBar, kBronze},
    {"Interface/nis_rsframe.tga", 32, 16, Look::kFrame, kBronze},
    // The skill, command and status icon sheets: cells of 32 x 36, each
    // its own colour and sign.
    {"Interface/Skill.jpg", 256, 256, Look::kIconSheet, {70, 60, 100, 255}},
    {"Interface/Skill2.jpg", 256, 256, Look::kIconSheet, {100, 60, 70, 255}},
    {"Interface/StatusIcon.jpg", 256, 64, Look::kIconSheet, {60, 90, 100, 255}},
    {"Interface/command.jpg", 128, 128, Look::kIconSheet, kButton},
    // The chat: its three option buttons, the input bar's two halves and
    // the bar's mark.
    {"Interface/nis_btnchat.jpg", 16, 16, Look::kButton, {70, 110, 150, 255}},
    {"Interface/nis_btnsize.jpg", 16, 16, Look::kButton, {90, 130, 80, 255}},
    {"Interface/nis_btnalpha.jpg", 16, 16, Look::kButton, {140, 100, 150, 255}},
    {"Interface/dialogue1.jpg", 256, 32, Look::kChatBarLeft, {24, 22, 30, 255}},
    {"Interface/dialogue2.jpg", 256, 32, Look::kChatBarRight, {24, 22, 30, 255}},
    {"Interface/dialogue2_1.jpg", 16, 16, Look::kCheck, kBronze},
    // The duel challenge's emblem and the plate the command window hangs
    // under the pointer.
    {"Interface/DuelWindow.jpg", 128, 128, Look::kRing, {230, 80, 60, 255}},
    {"Interface/CursorID_Wnd.jpg", 128, 32, Look::kTextBox, {30, 40, 70, 255}},
    // The guild windows: the lines of their outlined boxes, the tabs and
    // the frame of a mark cell or palette entry.
    {"Interface/Trading_line.jpg", 64, 32, Look::kBar, kBronze},
    {"Interface/win_button.tga", 64, 32, Look::kButton, kButton},
    {"Interface/InventoryBox2.jpg", 32, 32, Look::kTextBox, {24, 22, 26, 255}},
    // The vault's footer buttons (zen in gold, the lock blue while open and
    // red while locked, each lighter pressed) and the PIN keypad's entry
    // bar, digit keys and erase key.
    {"Interface/Money_01.jpg", 32, 32, Look::kButton, {150, 120, 40, 255}},
    {"Interface/Money_02.jpg", 32, 32, Look::kButton, {200, 160, 60, 255}},
    {"Interface/lock_01.jpg", 32, 32, Look::kButton, {60, 100, 150, 255}},
    {"Interface/lock_02.jpg", 32, 32, Look::kButton, {90, 140, 200, 255}},
    {"Interface/lock_03.jpg", 32, 32, Look::kButton, {150, 50, 40, 255}},
    {"Interface/lock_04.jpg", 32, 32, Look::kButton, {210, 80, 60, 255}},
    {"Interface/bar.jpg", 64, 32, Look::kTextBox, {18, 18, 22, 255}},
    {"Interface/Item_box.jpg", 32, 32, Look::kTextBox, {44, 52, 70, 255}},
    {"Interface/back1.jpg", 32, 32, Look::kButton, {120, 60, 40, 255}},
    {"Interface/back2.jpg", 32, 32, Look::kButton, {160, 80, 50, 255}},
    {"Interface/back3.jpg", 32, 32, Look::kButton, {200, 100, 60, 255}},
    // The classic bottom bar (its frames, shoulders and orbs are drawn in
    // barra.cpp): the lit window buttons, the messenger's icons and the
    // name of the demo map shown on arrival.
    {"Interface/Menu_Party.jpg", 32, 32, Look::kButton, {70, 110, 90, 255}},
    {"Interface/Menu_Character.jpg", 32, 32, Look::kButton, {110, 90, 60, 255}},
    {"Interface/Menu_Inventory.jpg", 32, 32, Look::kButton, {90, 80, 120, 255}},
    {"Interface/menu01_new2.jpg", 64, 32, Look::kButton, {140, 104, 60, 255}},
    {"Interface/win_push.jpg", 16, 16, Look::kButton, kButton},
    {"Interface/win_letter.jpg", 16, 16, Look::kButton, {200, 190, 150, 255}},
    {"Interface/win_man.jpg", 32, 16, Look::kButton, {90, 130, 170, 255}},
    {"Interface/valmora.tga", 256, 128, Look::kPanel, {60, 44, 30, 235}},
    {"Interface/cidadela.tga", 256, 128, Look::kPanel, {40, 52, 34, 235}},
    {"Interface/Revavo.tga", 256, 128, Look::kPanel, {30, 46, 66, 235}},
    {"Interface/labirinto.tga", 256, 128, Look::kPanel, {70, 58, 36, 235}},
    // The quest window, its button and the messenger's frames (with the
    // guild windows' line and button pictures above).
    {"Interface/Quest1.jpg", 32, 32, Look::kButton, {90, 120, 70, 255}},
    {"Interface/Quest2.jpg", 32, 32, Look::kButton, {130, 170, 90, 255}},
    {"Interface/win_titlebar.jpg", 256, 16, Look::kBarBack, {50, 60, 90, 255}},
    {"Interface/win_size.jpg", 32, 32, Look::kButton, kButton},
    {"Interface/win_resize.tga", 16, 16, Look::kFrame, kBronze},
    // The inventory: the equipment slots' backdrops (slate), the set
    // options bar, the own-shop buttons (the repair ones are drawn in
    // barra.cpp); the character window's
    // level boxes and its add-point buttons.
    {"Interface/Item_Weapon01.jpg", 64, 64, Look::kTextBox, kSlot},
    {"Interface/Item_Weapon02.jpg", 64, 64, Look::kTextBox, kSlot},
    {"Interface/Item_Cap.jpg", 64, 64, Look::kTextBox, kSlot},
    {"Interface/Item_Upper.jpg", 64, 64, Look::kTextBox, kSlot},
    {"Interface/Item_Lower.jpg", 64, 64, Look::kTextBox, kSlot},
    {"Interface/Item_Gloves.jpg", 64, 64, Look::kTextBox, kSlot},
    {"Interface/Item_Boots.jpg", 64, 64, Look::kTextBox, kSlot},
    {"Interface/Item_Wing.jpg", 64, 64, Look::kTextBox, kSlot},
    {"Interface/Item_Fairy.jpg", 64, 64, Look::kTextBox, kSlot},
    {"Interface/Item_NeckLace.jpg", 32, 32, Look::kTextBox, kSlot},
    {"Interface/Item_Ring.jpg", 32, 32, Look::kTextBox, kSlot},
    {"Interface/setitem.jpg", 256, 32, Look::kFrame, kBronze},
    {"Interface/btn_pshop.jpg", 32, 32, Look::kButton, {90, 60, 110, 255}},
    {"Interface/btn_pshop2.jpg", 32, 32, Look::kButton, {140, 100, 170, 255}},
    // The trading windows (the NPC shop's buy, sell and repair buttons are
    // drawn in barra.cpp): the vault's
    // deposit, withdraw and lock, the trade's zen and accept boxes and the
    // chaos machine's mix button.
    {"Interface/deposit.jpg", 32, 32, Look::kButton, {70, 100, 140, 255}},
    {"Interface/withdraw.jpg", 32, 32, Look::kButton, {140, 100, 70, 255}},
    {"Interface/lock_01.jpg", 32, 32, Look::kButton, {90, 90, 110, 255}},
    {"Interface/lock_02.jpg", 32, 32, Look::kButton, {200, 180, 60, 255}},
    {"Interface/Money_01.jpg", 32, 32, Look::kButton, {150, 130, 40, 255}},
    {"Interface/Money_02.jpg", 32, 32, Look::kButton, {210, 190, 70, 255}},
    {"Interface/accept_box01.jpg", 32, 32, Look::kCheck, {70, 70, 80, 255}},
    {"Interface/accept_box02.jpg", 32, 32, Look::kCheck, {60, 190, 80, 255}},
    {"Interface/mix_button1.jpg", 64, 32, Look::kButton, {130, 60, 120, 255}},
    {"Interface/mix_button2.jpg", 64, 32, Look::kButton, {190, 90, 170, 255}},
    {"Interface/Level_box.jpg", 128, 32, Look::kTextBox, {60, 48, 30, 255}},
    {"Interface/level_01.jpg", 32, 32, Look::kButton, {70, 120, 60, 255}},
    {"Interface/level_02.jpg", 32, 32, Look::kButton, {110, 170, 90, 255}},
    // The pet window's button beside the character window (teal,
    // lit while the window is open) and the pet trainer's resurrection
    // button (violet, pressed a shade lighter).
    {"Interface/pet1.jpg", 32, 32, Look::kButton, {50, 110, 110, 255}},
    {"Interface/pet2.jpg", 32, 32, Look::kButton, {80, 170, 165, 255}},
    {"Interface/mix_button1.jpg", 64, 32, Look::kButton, {110, 60, 140, 255}},
    {"Interface/mix_button2.jpg", 64, 32, Look::kButton, {160, 100, 190, 255}},
    // The castle siege: the tactical map's frame (a bronze edge, open in
    // the middle), its order icons and buttons, the digit strip of its
    // numbers (digits only, on nothing), and the gate lever's doors.
    {"Interface/frame.tga", 128, 128, Look::kFrame, kBronze},
    {"Interface/i_attack.tga", 16, 16, Look::kGlow, {255, 80, 60, 255}},
    {"Interface/i_defense.tga", 32, 16, Look::kGlow, {80, 140, 255, 255}},
    {"Interface/i_wait.tga", 16, 16, Look::kGlow, {255, 220, 80, 255}},
    {"Interface/b_command01.jpg", 32, 32, Look::kButton, kButton},
    {"Interface/b_command02.jpg", 32, 32, Look::kButton, {140, 104, 60, 255}},
    {"Interface/b_group02.jpg", 32, 32, Look::kButton, {70, 110, 90, 255}},
    {"Interface/b_zoomout01.jpg", 32, 32, Look::kButton, {90, 90, 130, 255}},
    {"Interface/FontTest.tga", 256, 32, Look::kBarBack, {0, 0, 0, 0}},
    {"Interface/DoorOP.jpg", 64, 64, Look::kPanel, {40, 70, 40, 255}},
    {"Interface/DoorCL.jpg", 64, 64, Look::kPanel, {90, 50, 30, 255}},
    // The loading screen's art.
    {"Local/Loading01.jpg", 256, 256, Look::kArt, {}},
    {"Local/Loading02.jpg", 128, 256, Look::kArt, {}},
    {"Local/Loading03.jpg", 256, 256, Look::kArt, {}},
    // Effect sprites: bright centres on black, added to the scene.
    {"Effect/Chrome01.jpg", 64, 64, Look::kGlow, {200, 210, 230, 255}},
    {"Effect/Chrome02.jpg", 64, 64, Look::kGlow, {220, 200, 160, 255}},
    {"Effect/Fire01.jpg", 64, 64, Look::kGlow, {255, 140, 40, 255}},
    {"Effect/Flare.jpg", 64, 64, Look::kGlow, {255, 240, 200, 255}},
    {"Effect/Magic_Circle1.jpg", 128, 128, Look::kRing, {120, 180, 255, 255}},
    {"Effect/Magic_Ground2.jpg", 128, 128, Look::kRing, {255, 200, 90, 255}},
    {"Effect/Magic_b.jpg", 64, 64, Look::kGlow, {140, 120, 255, 255}},
    {"Effect/Shiny01.jpg", 64, 64, Look::kGlow, {255, 255, 255, 255}},
    {"Effect/Shiny02.jpg", 64, 64, Look::kGlow, {255, 250, 220, 255}},
    {"Effect/Shiny03.jpg", 64, 64, Look::kGlow, {220, 240, 255, 255}},
    {"Effect/Spark02.jpg", 32, 32, Look::kGlow, {255, 220, 140, 255}},
    {"Effect/Spark03.jpg", 32, 32, Look::kGlow, {255, 255, 200, 255}},
    {"Effect/bab2.jpg", 64, 64, Look::kGlow, {160, 220, 255, 255}},
    {"Effect/clouds.jpg", 128, 128, Look::kGlow, {150, 150, 160, 255}},
    {"Effect/flare01.jpg", 64, 64, Look::kGlow, {255, 230, 180, 255}},
    {"Effect/lightning2.jpg", 64, 64, Look::kGlow, {180, 200, 255, 255}},
    {"Effect/smoke01.jpg", 64, 64, Look::kGlow, {110, 110, 110, 255}},
    // The particle pool's sprites and the effects' ground pictures.
    {"Object8/light01.jpg", 32, 32, Look::kGlow, {255, 210, 150, 255}},
    {"Object8/drop01.jpg", 64, 64, Look::kGlow, {170, 210, 255, 255}},
    {"Effect/Thunder01.jpg", 64, 64, Look::kGlow, {190, 210, 255, 255}},
    {"Effect/Fire02.jpg", 64, 64, Look::kGlow, {255, 120, 30, 255}},
    {"Effect/Fire03.jpg", 64, 64, Look::kGlow, {255, 170, 60, 255}},
    {"Effect/Flame01.jpg", 64, 64, Look::kGlow, {255, 150, 50, 255}},
    {"Effect/smoke02.tga", 64, 64, Look::kGlow, {130, 125, 120, 200}},
    {"Effect/smoke05.tga", 64, 64, Look::kGlow, {100, 96, 92, 200}},
    {"Effect/ring.jpg", 64, 64, Look::kRing, {200, 230, 255, 255}},
    {"Effect/fi01.jpg", 64, 64, Look::kGlow, {255, 100, 40, 255}},
    {"Effect/fi02.tga", 64, 64, Look::kGlow, {255, 140, 70, 220}},
    {"Effect/PoundingBall.jpg", 64, 64, Look::kGlow, {230, 200, 140, 255}},
    {"Effect/fantaF.jpg", 64, 64, Look::kGlow, {160, 255, 190, 255}},
    {"Effect/WATERFALL5.jpg", 64, 64, Look::kGlow, {150, 190, 230, 255}},
    {"Effect/magic_ground1.jpg", 128, 128, Look::kRing, {140, 255, 160, 255}},
    {"Effect/shockwave.jpg", 128, 128, Look::kRing, {220, 220, 255, 255}},
    {"Effect/cratered.tga", 128, 128, Look::kGlow, {70, 55, 40, 220}},
    // The joints' ribbons: beams, bolts, spirits, lasers, trails and flashes.
    {"Effect/motion_blur.jpg", 64, 64, Look::kGlow, {120, 170, 255, 255}},
    {"Effect/Fire04.jpg", 64, 64, Look::kGlow, {255, 130, 50, 255}},
    {"Effect/Flare02.jpg", 64, 64, Look::kGlow, {255, 220, 150, 255}},
    {"Effect/JointSpirit01.jpg", 64, 64, Look::kGlow, {170, 200, 255, 255}},
    {"Effect/JointSpirit02.jpg", 64, 64, Look::kGlow, {150, 255, 210, 255}},
    {"Effect/JointThunder01.jpg", 64, 64, Look::kGlow, {200, 210, 255, 255}},
    {"Effect/Spark01.jpg", 32, 32, Look::kGlow, {255, 240, 190, 255}},
    {"Effect/JointLaser01.jpg", 64, 64, Look::kGlow, {255, 120, 200, 255}},
    {"Effect/JointLaser02.jpg", 64, 64, Look::kGlow, {190, 120, 255, 255}},
    {"Effect/JointEnergy01.jpg", 64, 64, Look::kGlow, {160, 255, 200, 255}},
    {"Effect/motion_blur_r2.jpg", 64, 64, Look::kGlow, {255, 200, 200, 255}},
    {"Effect/flareBlue.jpg", 64, 64, Look::kGlow, {130, 170, 255, 255}},
    // The swung weapons' trails, one per trail kind.
    {"Effect/rastro_lamina.jpg", 64, 64, Look::kGlow, {255, 255, 255, 255}},
    {"Effect/rastro_giro.jpg", 64, 64, Look::kGlow, {220, 235, 255, 255}},
    {"Effect/rastro_arco.jpg", 64, 64, Look::kGlow, {255, 240, 210, 255}},
    {"Effect/rastro_fino.jpg", 64, 64, Look::kGlow, {235, 235, 255, 255}},
    {"Effect/rastro_sombra.jpg", 64, 64, Look::kGlow, {200, 200, 220, 255}},
    {"Effect/flareRed.jpg", 64, 64, Look::kGlow, {255, 110, 90, 255}},
    {"Effect/NSkill.jpg", 64, 64, Look::kGlow, {230, 180, 255, 255}},
    {"Effect/Flashing.jpg", 64, 64, Look::kGlow, {255, 255, 230, 255}},
    {"Effect/Inferno.jpg", 64, 64, Look::kGlow, {255, 90, 30, 255}},
    {"Effect/Lava.jpg", 64, 64, Look::kGlow, {240, 80, 20, 255}},
    {"Effect/Hole.jpg", 64, 64, Look::kGlow, {90, 70, 120, 255}},
    {"Effect/Piercing.jpg", 64, 64, Look::kGlow, {220, 235, 255, 255}},
    // Blood: the drops' four cells and the stains a body leaves on the ground.
    {"Effect/blood.tga", 64, 64, Look::kGlow, {170, 12, 16, 235}},
    {"Effect/blood01.tga", 128, 128, Look::kGlow, {130, 6, 10, 235}},
};

// The HUD pictures the tables folder holds (PNG).
const Picture kHudPictures[] = {
    {"hud/exp_moldura.png", 256, 16, Look::kFrame, kSteel},
    {"hud/slot.png", 32, 32, Look::kTextBox, {36, 32, 40, 255}},
    {"hud/exp_preenchimento.png", 256, 16, Look::kBar, {90, 170, 230, 255}},
    {"hud/centro_integrado.png", 256, 64, Look::kSteelPanel, kSlate},
    {"hud/orbe_vida_liquido.png", 64, 64, Look::kOrb, {200, 30, 40, 255}},
    // The gothic bar's own pictures: the mana orb, the wings beside the
    // orbs, the level medallion, the logo and the window buttons in their
    // three states.
    {"hud/orbe_mana_liquido.png", 64, 64, Look::kOrb, {40, 70, 210, 255}},
    {"hud/lateral_integrada.png", 170, 100, Look::kWing, kSlate},
    {"hud/medalhao_nivel.png", 64, 32, Look::kFrame, kSteel},
    {"hud/logo_qo.png", 64, 48, Look::kGlow, {170, 200, 255, 255}},
    {"hud/botao_personagem_normal.png", 32, 32, Look::kButton, kButton},
    {"hud/botao_personagem_hover.png", 32, 32, Look::kButton, {140, 104, 66, 255}},
    {"hud/botao_personagem_pressionado.png", 32, 32, Look::kButton, {70, 50, 30, 255}},
    {"hud/botao_bolsa_normal.png", 32, 32, Look::kButton, kButton},
    {"hud/botao_bolsa_hover.png", 32, 32, Look::kButton, {140, 104, 66, 255}},
    {"hud/botao_bolsa_pressionado.png", 32, 32, Look::kButton, {70, 50, 30, 255}},
    {"hud/botao_opcoes_normal.png", 32, 32, Look::kButton, kButton},
    {"hud/botao_opcoes_hover.png", 32, 32, Look::kButton, {140, 104, 66, 255}},
    {"hud/botao_opcoes_pressionado.png", 32, 32, Look::kButton, {70, 50, 30, 255}},
    {"hud/botao_party_normal.png", 32, 32, Look::kButton, kButton},
    {"hud/botao_party_hover.png", 32, 32, Look::kButton, {140, 104, 66, 255}},
    {"hud/botao_party_pressionado.png", 32, 32, Look::kButton, {70, 50, 30, 255}},
    {"hud/botao_lista_normal.png", 32, 32, Look::kButton, kButton},
    {"hud/botao_lista_hover.png", 32, 32, Look::kButton, {140, 104, 66, 255}},
    {"hud/botao_lista_pressionado.png", 32, 32, Look::kButton, {70, 50, 30, 255}},
    {"hud/toque/anel.png", 64, 64, Look::kRing, {240, 230, 210, 255}},
    {"hud/toque/fundo_botao.png", 64, 64, Look::kOrb, {60, 50, 44, 255}},
    {"hud/toque/marca_alvo.png", 32, 32, Look::kRing, {255, 80, 60, 255}},
    {"hud/toque/moeda.png", 64, 64, Look::kOrb, {40, 90, 150, 255}},
    // The potion, target and teleport icons of the touch buttons; the
    // joystick's knob and the other icons are drawn in toque.cpp.
    {"hud/toque/icone_pocao.png", 32, 32, Look::kOrb, {210, 40, 50, 255}},
    {"hud/toque/icone_alvo.png", 32, 32, Look::kRing, {255, 80, 60, 255}},
    {"hud/toque/icone_teleporte.png", 32, 32, Look::kRing, {120, 200, 255, 255}},
};

uint8_t channel(int value) { return static_cast<uint8_t>(std::clamp(value, 0, 255)); }

// The character screen's buttons carry their words in their pictures, and
// the map banners their map's name: each label sits, centred, in the part
// of the picture the screen shows (texture pixels; the character screen
// shows its pictures one to one).
struct Label {
    const char* path;
    const char* text;
    int x, y, w, h;
    int scaleX, scaleY;
};
const Label kLabels[] = {
    {"Logo/New_Character201.tga", "CRIAR", 30, 106, 112, 23, 2, 2},
    {"Logo/New_Character202.jpg", "CRIAR", 0, 0, 112, 23, 2, 2},
    {"Logo/Delete01.tga", "APAGAR", 103, 14, 60, 18, 1, 2},
    {"Logo/Delete02.jpg", "APAGAR", 0, 0, 60, 18, 1, 2},
    {"Logo/Ok01.tga", "ENTRAR", 16, 14, 60, 18, 1, 2},
    {"Logo/Ok02.jpg", "ENTRAR", 0, 0, 60, 18, 1, 2},
    {"Logo/New_Character02.tga", "CANCELAR", 59, 0, 58, 20, 1, 2},
    {"Logo/New_Character02.tga", "OK", 123, 0, 58, 20, 1, 2},
    {"Logo/New_Character_Cancel.jpg", "CANCELAR", 0, 0, 58, 23, 1, 2},
    {"Logo/New_Character_Ok.jpg", "OK", 0, 0, 58, 23, 1, 2},
    // The names of the demo's maps, shown on arrival.
    {"Interface/valmora.tga", "VALMORA", 0, 0, 256, 128, 3, 3},
    {"Interface/cidadela.tga", "CIDADELA", 0, 0, 256, 128, 3, 3},
    {"Interface/Revavo.tga", "REVAVO", 0, 0, 256, 128, 3, 3},
    {"Interface/labirinto.tga", "TORMENTA", 0, 0, 256, 128, 3, 3},
    // The siege map's digit strip: one digit to a 16-pixel cell of its top
    // half.
    {"Interface/FontTest.tga", "0", 0, 0, 16, 16, 1, 2},
    {"Interface/FontTest.tga", "1", 16, 0, 16, 16, 1, 2},
    {"Interface/FontTest.tga", "2", 32, 0, 16, 16, 1, 2},
    {"Interface/FontTest.tga", "3", 48, 0, 16, 16, 1, 2},
    {"Interface/FontTest.tga", "4", 64, 0, 16, 16, 1, 2},
    {"Interface/FontTest.tga", "5", 80, 0, 16, 16, 1, 2},
    {"Interface/FontTest.tga", "6", 96, 0, 16, 16, 1, 2},
    {"Interface/FontTest.tga", "7", 112, 0, 16, 16, 1, 2},
    {"Interface/FontTest.tga", "8", 128, 0, 16, 16, 1, 2},
    {"Interface/FontTest.tga", "9", 144, 0, 16, 16, 1, 2},
};

// A 5 x 7 capital for each letter the labels use: seven rows, the top row
// first, the leftmost column in the highest of five bits.
struct Letter {
    char c;
    uint8_t rows[7];
};
constexpr Letter kLetters[] = {
    {'A', {0x0E, 0x11, 0x11, 0x1F, 0x11, 0x11, 0x11}}, {'C', {0x0F, 0x10, 0x10, 0x10, 0x10, 0x10, 0x0F}},
    {'D', {0x1E, 0x11, 0x11, 0x11, 0x11, 0x11, 0x1E}}, {'M', {0x11, 0x1B, 0x15, 0x15, 0x11, 0x11, 0x11}},
    {'V', {0x11, 0x11, 0x11, 0x11, 0x11, 0x0A, 0x04}},
    {'E', {0x1F, 0x10, 0x10, 0x1E, 0x10, 0x10, 0x1F}}, {'G', {0x0F, 0x10, 0x10, 0x17, 0x11, 0x11, 0x0E}},
    {'I', {0x0E, 0x04, 0x04, 0x04, 0x04, 0x04, 0x0E}}, {'K', {0x11, 0x12, 0x14, 0x18, 0x14, 0x12, 0x11}},
    {'L', {0x10, 0x10, 0x10, 0x10, 0x10, 0x10, 0x1F}}, {'N', {0x11, 0x19, 0x15, 0x13, 0x11, 0x11, 0x11}},
    {'O', {0x0E, 0x11, 0x11, 0x11, 0x11, 0x11, 0x0E}}, {'P', {0x1E, 0x11, 0x11, 0x1E, 0x10, 0x10, 0x10}},
    {'R', {0x1E, 0x11, 0x11, 0x1E, 0x14, 0x12, 0x11}}, {'T', {0x1F, 0x04, 0x04, 0x04, 0x04, 0x04, 0x04}},
    {'0', {0x0E, 0x11, 0x13, 0x15, 0x19, 0x11, 0x0E}}, {'1', {0x04, 0x0C, 0x04, 0x04, 0x04, 0x04, 0x0E}},
    {'2', {0x0E, 0x11, 0x01, 0x02, 0x04, 0x08, 0x1F}}, {'3', {0x1F, 0x02, 0x04, 0x02, 0x01, 0x11, 0x0E}},
    {'4', {0x02, 0x06, 0x0A, 0x12, 0x1F, 0x02, 0x02}}, {'5', {0x1F, 0x10, 0x1E, 0x01, 0x01, 0x11, 0x0E}},
    {'6', {0x06, 0x08, 0x10, 0x1E, 0x11, 0x11, 0x0E}}, {'7', {0x1F, 0x01, 0x02, 0x04, 0x08, 0x08, 0x08}},
    {'8', {0x0E, 0x11, 0x11, 0x0E, 0x11, 0x11, 0x0E}}, {'9', {0x0E, 0x11, 0x11, 0x0F, 0x01, 0x02, 0x0C}},
};

const Letter* letterFor(char c) {
    for (const Letter& l : kLetters) {
        if (l.c == c) return &l;
    }
    return nullptr;
}

// Writes a label's letters, light with a dark shadow one pixel down and
// right, centred in its region. The program turns TGA pictures over (their
// texture coordinates count from the bottom row), so their labels are
// written upside down to be read upright on screen.
void writeLabel(const Label& label, int width, int height, std::vector<uint8_t>& rgba) {
    const bool turned = std::string_view(label.path).ends_with(".tga");
    const int advance = 6 * label.scaleX;
    const int count = static_cast<int>(std::string_view(label.text).size());
    const int left = label.x + (label.w - (count * advance - label.scaleX)) / 2;
    const int top = label.y + (label.h - 7 * label.scaleY) / 2;
    const auto put = [&](int x, int y, Rgba c) {
        if (x < 0 || y < 0 || x >= width || y >= height) return;
        if (turned) y = height - 1 - y;
        std::copy(c.begin(), c.end(), rgba.begin() + (static_cast<ptrdiff_t>(y) * width + x) * 4);
    };
    for (const Rgba colour : {Rgba{24, 16, 10, 255}, Rgba{250, 240, 205, 255}}) {
        const int shift = colour[0] < 128 ? 1 : 0;
        for (int i = 0; i < count; ++i) {
            const Letter* letter = letterFor(label.text[i]);
            if (!letter) continue;
            for (int row = 0; row < 7 * label.scaleY; ++row) {
                for (int col = 0; col < 5 * label.scaleX; ++col) {
                    if ((letter->rows[row / label.scaleY] >> (4 - col / label.scaleX)) & 1) {
                        put(left + i * advance + col + shift, top + row + shift, colour);
                    }
                }
            }
        }
    }
}

// A texel of one half of the chat's input bar. The interface stretches the
// first 133 texels of each half over half of the bar and one texel row
// over each unit of its height; the picture frames each of the bar's
// fields in bronze at the very span where a press gives it the keyboard,
// so that a field's frame and its press area are one rectangle.
void chatBarTexel(bool rightHalf, int x, int y, int (&c)[4]) {
    constexpr float kTexels = 133.0f;  // 0.5195 of 256
    constexpr int kFrameTop = 4, kFrameBottom = 20;  // units 419 and 435
    constexpr float kLine = 2.0f;  // whole pixels of bronze after filtering
    const float barLeft = client::kChatBarFields.front().left;
    const float half = (client::kChatBarFields.back().right - barLeft) / 2;
    const float u = barLeft + (rightHalf ? half : 0.0f) + (static_cast<float>(x) + 0.5f) * half / kTexels;
    const auto bronze = [&c] { c[0] = kBronze[0], c[1] = kBronze[1], c[2] = kBronze[2]; };
    if (y == 0) {
        bronze();
        return;
    }
    if (y < kFrameTop || y > kFrameBottom) return;
    // Past the bar's end the last field's frame goes on, so that the
    // filtered last texel stays bronze.
    if (u >= client::kChatBarFields.back().right) {
        bronze();
        return;
    }
    for (const client::ChatBarField& field : client::kChatBarFields) {
        if (u < field.left || u >= field.right) continue;
        if (y == kFrameTop || y == kFrameBottom || u < field.left + kLine || u >= field.right - kLine) {
            bronze();
        } else {
            c[0] = 10, c[1] = 9, c[2] = 14;
        }
        return;
    }
}

std::vector<uint8_t> draw(const Picture& p) {
    std::vector<uint8_t> rgba;
    rgba.reserve(static_cast<size_t>(p.width * p.height * 4));
    const float cx = (p.width - 1) * 0.5f, cy = (p.height - 1) * 0.5f;
    for (int y = 0; y < p.height; ++y) {
        for (int x = 0; x < p.width; ++x) {
            // A piece that another continues (below a top piece, above a
            // bottom one) has no edge on that side; a TGA's rows are stored
            // from the bottom, so its first row is the picture's last.
            const bool bottomUp = std::string_view(p.path).ends_with(".tga");
            const int fromTop = bottomUp ? p.height - 1 - y : y, fromBottom = p.height - 1 - fromTop;
            const int rowEdge = p.look == Look::kPanelTop      ? fromTop
                                : p.look == Look::kPanelBottom ? fromBottom
                                                               : std::min(y, p.height - 1 - y);
            const int edge = std::min(std::min(x, p.width - 1 - x), rowEdge);
            const float r = std::hypot((x - cx) / (cx + 0.5f), (y - cy) / (cy + 0.5f));  // 0 centre, 1 edge
            int c[4] = {p.colour[0], p.colour[1], p.colour[2], p.colour[3]};
            const auto shade = [&c](int d) {
                for (int i = 0; i < 3; ++i) c[i] += d;
            };
            switch (p.look) {
            case Look::kPanel:
            case Look::kPanelTop:
            case Look::kPanelBottom:
                if (edge < 2) {
                    c[0] = kBronze[0], c[1] = kBronze[1], c[2] = kBronze[2], c[3] = 255;
                } else if (edge < 4) {
                    shade(-20);
                } else {
                    // Pieces that continue each other keep one tone across
                    // the joint: no fall of light within them.
                    const bool joined = p.look != Look::kPanel;
                    shade(((x / 8 + y / 8) % 2) * 4 - (joined ? 6 : static_cast<int>(y * 12 / p.height)));
                }
                break;
            case Look::kButton:
                shade(40 - y * 70 / p.height);
                if (edge < 1) shade(60);
                break;
            case Look::kIconSheet: {
                // Cell n gets a hue of its own (a walk round the colour wheel
                // by the golden angle, shifted per sheet by its base colour)
                // and one of four signs, in a dark rim: two cells whose hues
                // come close differ in their sign.
                const int col = x / 32, row = y / 36, u = x % 32, v = y % 36;
                const int n = row * (p.width / 32) + col;
                const float turn = static_cast<float>(n) * 0.381966f;
                const float hue = std::fmod(turn + p.colour[0] / 255.0f, 1.0f) * 6.0f;
                const auto channel = [hue](float offset) {
                    const float k = std::fmod(hue + offset, 6.0f);
                    return 1.0f - std::clamp(std::min(k, 4.0f - k), 0.0f, 1.0f);
                };
                const int ring = std::min(std::min(u, 31 - u), std::min(v, 35 - v));
                const int du = std::abs(2 * u - 31), dv = std::abs(2 * v - 35);
                bool sign = false;
                switch (n % 4) {
                case 0: sign = du * du + dv * dv < 22 * 22; break;          // a disc
                case 1: sign = du + dv < 26; break;                         // a diamond
                case 2: sign = du < 8 || dv < 8; break;                     // a cross
                default: sign = std::abs(du - dv) < 7 && du < 26; break;  // a saltire
                }
                const float light = ring < 2 ? 0.25f : (sign ? 1.0f : 0.45f);
                c[0] = static_cast<int>(255.0f * light * (0.25f + 0.75f * channel(5.0f)));
                c[1] = static_cast<int>(255.0f * light * (0.25f + 0.75f * channel(3.0f)));
                c[2] = static_cast<int>(255.0f * light * (0.25f + 0.75f * channel(1.0f)));
                c[3] = 255;
                break;
            }
            case Look::kBar:
                shade(40 - std::abs(y * 2 - p.height) * 60 / p.height);
                break;
            case Look::kBarBack:
                if (edge < 1) shade(30);
                break;
            case Look::kTextBox:
                if (edge < 1) c[0] = 120, c[1] = 100, c[2] = 70;
                break;
            case Look::kPanelRows: {
                constexpr Rgba kRows[4] = {kButton, {120, 92, 60, 255}, {70, 66, 62, 255}, {176, 146, 100, 255}};
                // A TGA's rows are stored from the bottom: the first row of
                // the picture is its last quarter here.
                const int row = 3 - std::min(y * 4 / p.height, 3), v = p.height / 4 - 1 - y % (p.height / 4);
                c[0] = kRows[row][0], c[1] = kRows[row][1], c[2] = kRows[row][2], c[3] = 255;
                shade(12 - v * 24 / (p.height / 4));
                if (std::min(std::min(x, p.width - 1 - x), std::min(v, p.height / 4 - 1 - v)) < 1) shade(40);
                break;
            }
            case Look::kBackTop:
            case Look::kBackBottom: {
                // The edge measured without the side the other piece joins.
                const int outer = std::min(std::min(x, p.width - 1 - x),
                                           p.look == Look::kBackTop ? y : p.height - 1 - y);
                if (outer < 1) c[0] = 120, c[1] = 100, c[2] = 70;
                break;
            }
            case Look::kFrame:
                if (edge >= 3) c[3] = 0;
                break;
            case Look::kGlow: {
                const float g = std::max(0.0f, 1 - r);
                for (int i = 0; i < 3; ++i) c[i] = static_cast<int>(c[i] * g * g);
                c[3] = static_cast<int>(255 * g);
                break;
            }
            case Look::kRing: {
                const float band =
                    std::max(0.0f, 1 - std::fabs(r - 0.8f) * 8) + std::max(0.0f, 1 - std::fabs(r - 0.5f) * 14);
                const float g = std::min(1.0f, band);
                for (int i = 0; i < 3; ++i) c[i] = static_cast<int>(c[i] * g);
                c[3] = static_cast<int>(255 * g);
                break;
            }
            case Look::kOk:
            case Look::kCancel: {
                // A button face in the corner the box shows, with a tick or
                // a cross in its middle.
                constexpr int kShownWidth = 70, kShownHeight = 21;
                const int shownEdge = std::min(std::min(x, kShownWidth - 1 - x), std::min(y, kShownHeight - 1 - y));
                shade(30 - y * 50 / kShownHeight);
                if (shownEdge == 0) shade(70);
                const int gx = x - (kShownWidth / 2 - 8), gy = y - (kShownHeight / 2 - 6);
                const bool mark = p.look == Look::kOk
                                      ? (gx >= 0 && gx < 16 && gy >= 0 && gy < 12 &&
                                         (std::abs(gy - (gx < 6 ? 6 + gx : 11 - (gx - 6))) < 2))
                                      : (gx >= 2 && gx < 14 && gy >= 0 && gy < 12 &&
                                         (std::abs((gx - 2) - gy) < 2 || std::abs((gx - 2) + gy - 11) < 2));
                if (mark) c[0] = 245, c[1] = 240, c[2] = 220;
                break;
            }
            case Look::kOrb:
                c[3] = r < 1 ? 255 : 0;
                shade(static_cast<int>(60 * (1 - r)) - 30);
                break;
            case Look::kSteelPanel:
                if (edge < 2) {
                    c[0] = kSteel[0], c[1] = kSteel[1], c[2] = kSteel[2], c[3] = 255;
                } else {
                    shade(((x / 8 + y / 8) % 2) * 4 - static_cast<int>(y * 12 / p.height));
                }
                break;
            case Look::kWing: {
                // A panel with a round window on its right where the orb
                // shows through, ringed in steel.
                const float hole = std::hypot(x - 130.0f, y - 57.0f);
                if (hole < 38.0f) {
                    c[3] = 0;
                } else if (hole < 42.0f || edge < 2) {
                    c[0] = kSteel[0], c[1] = kSteel[1], c[2] = kSteel[2], c[3] = 255;
                } else {
                    shade(((x / 8 + y / 8) % 2) * 4 - 10);
                }
                break;
            }
            case Look::kChatBarLeft:
            case Look::kChatBarRight:
                chatBarTexel(p.look == Look::kChatBarRight, x, y, c);
                break;
            case Look::kCheck:
                c[3] = (edge < 2 || std::abs(x - y) < 2 || std::abs(x + y - p.width) < 2) ? 255 : 0;
                break;
            case Look::kArt: {
                // Dusk over hills: a sky fading to orange, dark hills below.
                const float hill = p.height * (0.62f + 0.08f * std::sin(x / 19.0f) + 0.05f * std::sin(x / 7.0f));
                if (y < hill) {
                    const int t = y * 255 / p.height;
                    c[0] = 40 + t, c[1] = 50 + t / 2, c[2] = 110 - t / 3;
                } else {
                    c[0] = 30, c[1] = 40, c[2] = 36;
                }
                c[3] = 255;
                break;
            }
            case Look::kNight: {
                // Deep blue, lighter towards the horizon, with scattered
                // stars.
                const int t = y * 60 / p.height;
                c[0] = 8 + t / 3, c[1] = 12 + t / 2, c[2] = 36 + t;
                if ((static_cast<unsigned>(x) * 73856093u ^ static_cast<unsigned>(y) * 19349663u) % 211u == 0) {
                    c[0] = 210, c[1] = 215, c[2] = 230;
                }
                c[3] = 255;
                break;
            }
            }
            for (int i = 0; i < 4; ++i) rgba.push_back(channel(c[i]));
        }
    }
    return rgba;
}

// The pointer's shapes by what it is over: one arrow, tinted per use.
struct CursorKind {
    const char* path;
    Rgba fill;
};
const CursorKind kCursors[] = {
    {"Interface/Cursor.tga", {240, 210, 140, 255}},         {"Interface/CursorPush.tga", {250, 240, 200, 255}},
    {"Interface/CursorAttack.tga", {230, 70, 50, 255}},     {"Interface/CursorAttack2.tga", {250, 120, 40, 255}},
    {"Interface/CursorGet.tga", {120, 210, 90, 255}},       {"Interface/CursorTalk.tga", {110, 170, 240, 255}},
    {"Interface/CursorRepair.tga", {180, 180, 190, 255}},   {"Interface/CursorLeanAgainst.tga", {170, 140, 100, 255}},
    {"Interface/CursorSitDown.tga", {160, 120, 200, 255}},  {"Interface/CursorDontMove.tga", {120, 120, 120, 255}},
    {"Interface/CursorID.tga", {240, 230, 90, 255}},
};

// The pointer: an arrow with a dark outline, its tip in the top-left
// corner.
bool arrowAt(int x, int y, int side, bool& rim) {
    const bool inside = x <= y && x + y / 2 < side * 3 / 4 && y < side * 7 / 8;
    rim = inside && (x == 0 || x == y || x + 1 + y / 2 >= side * 3 / 4 || y + 1 >= side * 7 / 8);
    return inside;
}

std::vector<uint8_t> cursorPixels(int side, Rgba fill) {
    std::vector<uint8_t> rgba;
    for (int y = 0; y < side; ++y) {
        for (int x = 0; x < side; ++x) {
            bool rim = false;
            const bool inside = arrowAt(x, y, side, rim);
            const Rgba c = rim ? Rgba{30, 20, 10, 255} : inside ? fill : Rgba{0, 0, 0, 0};
            rgba.insert(rgba.end(), c.begin(), c.end());
        }
    }
    return rgba;
}

// The talking pointer is a sheet of four frames (2 x 2 cells) that the
// interface steps through: the arrow with a speech dot that grows.
std::vector<uint8_t> talkSheetPixels(int side, Rgba fill) {
    const int cell = side / 2;
    std::vector<uint8_t> rgba;
    for (int y = 0; y < side; ++y) {
        for (int x = 0; x < side; ++x) {
            const int frame = (y / cell) * 2 + x / cell;
            const int cx = x % cell, cy = y % cell;
            bool rim = false;
            const bool inside = arrowAt(cx, cy, cell, rim);
            const int dx = cx - cell * 3 / 4, dy = cy - cell / 4;
            const bool dot = dx * dx + dy * dy <= (frame + 1) * (frame + 1);
            const Rgba c = rim ? Rgba{30, 20, 10, 255} : inside ? fill : dot ? Rgba{250, 250, 250, 255} : Rgba{0, 0, 0, 0};
            rgba.insert(rgba.end(), c.begin(), c.end());
        }
    }
    return rgba;
}

}  // namespace

void writeInterface(Output& out) {
    for (const Picture& p : kPictures) {
        std::vector<uint8_t> rgba = draw(p);
        for (const Label& label : kLabels) {
            if (std::string_view(label.path) == p.path) writeLabel(label, p.width, p.height, rgba);
        }
        out.data(wrappedPath(p.path), wrappedPicture(p.path, p.width, p.height, rgba));
    }
    for (const Picture& p : kHudPictures) out.table(p.path, wrappedPicture(p.path, p.width, p.height, draw(p)));
    writeBarPictures(out);
    for (const CursorKind& c : kCursors) {
        const bool sheet = std::string(c.path) == "Interface/CursorTalk.tga";
        out.data(wrappedPath(c.path),
                 wrappedPicture(c.path, 32, 32, sheet ? talkSheetPixels(32, c.fill) : cursorPixels(32, c.fill)));
    }
}

}  // namespace ovira::demo_data
