// The jewels' names as every window writes them: the jewel mixer's two
// through the game texts a server's text table may change, the others as
// they are.
#pragma once

namespace ovira::client {

inline constexpr int kTextBlessJewel = 1806;
inline constexpr int kTextSoulJewel = 1807;
inline constexpr const char* kBlessJewelName = "Joia da B\xC3\xAAn\xC3\xA7\xC3\xA3o";
inline constexpr const char* kSoulJewelName = "Joia da Alma";
inline constexpr const char* kChaosJewelName = "Joia do Caos";
inline constexpr const char* kCreationJewelName = "Joia da Cria\xC3\xA7\xC3\xA3o";
inline constexpr const char* kAscensionJewelName = "Joia da Ascens\xC3\xA3o";
inline constexpr const char* kProtectionJewelName = "Joia da Prote\xC3\xA7\xC3\xA3o";

}  // namespace ovira::client
