// The bits of the interface's open-window mask. The interface packs its own
// window flags and the session's NPC window into one 32-bit mask; the game
// reads the mask through its openWindows hook, so the bits live here, below
// both.
#pragma once

#include <cstdint>

namespace ovira::client {

inline constexpr uint32_t kOpenFriendList = 0x1;
inline constexpr uint32_t kOpenTeleport = 0x2;
inline constexpr uint32_t kOpenParty = 0x4;
inline constexpr uint32_t kOpenQuest = 0x8;
inline constexpr uint32_t kOpenGuild = 0x10;
inline constexpr uint32_t kOpenTrade = 0x20;
inline constexpr uint32_t kOpenVault = 0x40;
inline constexpr uint32_t kOpenChaos = 0x100;
inline constexpr uint32_t kOpenCommand = 0x200;
inline constexpr uint32_t kOpenPet = 0x400;
inline constexpr uint32_t kOpenOwnShop = 0x800;
inline constexpr uint32_t kOpenAbismoEntry = 0x1000;
inline constexpr uint32_t kOpenSplit = 0x2000;
inline constexpr uint32_t kOpenCidadelaEntry = 0x4000;
inline constexpr uint32_t kOpenPetTrainer = 0x8000;
inline constexpr uint32_t kOpenNpcShop = 0x10000;
inline constexpr uint32_t kOpenPlayerShop = 0x20000;
inline constexpr uint32_t kOpenCreateGuild = 0x40000;
inline constexpr uint32_t kOpenSiegeGuard = 0x80000;
inline constexpr uint32_t kOpenVeteran = 0x100000;
inline constexpr uint32_t kOpenHunt = 0x200000;
inline constexpr uint32_t kOpenLever = 0x1000000;
inline constexpr uint32_t kOpenCharacter = 0x2000000;
inline constexpr uint32_t kOpenInventory = 0x4000000;

}  // namespace ovira::client
