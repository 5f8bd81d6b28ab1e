// Pure rules of the map state the server changes: tile attributes it opens
// or closes, and the skill keys of the key configuration it keeps.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "net/key_config.h"

namespace ovira::client {

// The gate glow of the event maps 11..17 that a closing gate starts.
struct MapGateFx {
    int32_t map = -1;
    int32_t value = 0;
    int32_t phase = 0;
    float strength = 0.0f;

    friend bool operator==(const MapGateFx&, const MapGateFx&) = default;
};

// Applies a tile-attribute frame. body[j] is frame byte (head - 2 + j), so
// body[2] is the head code. grid may be null (nothing changes then, though
// the gate glow of mode 0 is still set). True when the frame was long
// enough to read.
bool tileAttributeChange(const uint8_t* body, size_t length, int32_t map, std::vector<uint16_t>* grid,
                         MapGateFx& gateFx);

// The hero's skill hotkeys from the configuration's ten key bytes: skills
// holds the skill number of each skill-list slot (0..63).
void hotkeysFromConfig(const proto::KeyConfig& config, const std::array<int32_t, 64>& skills,
                       std::array<uint8_t, 256>& hotkeys);

// The item index of an item's five-byte wire form.
int32_t classicItemIndex(const uint8_t* item);

}  // namespace ovira::client
