// The interface's feedback sounds, played through Game::playSound.
#pragma once

namespace ovira::client::uisound {

inline constexpr const char* kClick = "Sound/iButtonClick.wav";
inline constexpr const char* kWindow = "Sound/iCreateWindow.wav";
inline constexpr const char* kItemBack = "Sound/pGetItem.wav";

}  // namespace ovira::client::uisound
