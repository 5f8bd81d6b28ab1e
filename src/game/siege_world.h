// Connects the siege state to the world state: the world state (a lower
// layer) cannot see the siege state's fields, so it hands over the siege
// frames and what it must write through hooks installed here.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "game/siege_state.h"
#include "net/world_state.h"

namespace ovira::siege {

// The world objects of one world state, seen through the viewport by 15-bit
// id; the hero's own id answers with the hero's position and name.
class WorldObjects final : public Objects {
public:
    WorldObjects(WorldState& world, uint32_t ownId, const std::string& ownName)
        : world_(world), ownId_(ownId & 0x7FFF), ownName_(ownName) {}
    int kind(uint32_t id) const override;
    bool position(uint32_t id, int32_t& x, int32_t& y) const override;
    std::string name(uint32_t id) const override;
    void setMark(uint32_t id, uint8_t value) override;

private:
    const ViewportObject* find(uint32_t id) const;

    WorldState& world_;
    uint32_t ownId_;
    const std::string& ownName_;
};

// Applies one siege frame (B2..B9, BB) to the world state's siege state.
bool applyWorldPacket(WorldState& world, const std::vector<uint8_t>& frame);
// Copies the hero's guild index and status into the siege state and hands
// its guild names and the map to the siege state's role.
void syncOwnGuild(WorldState& world);

// Installs the siege hooks into world.hooks: the siege frames and the role
// sync after every frame.
void installWorldHooks(WorldState& world);

}  // namespace ovira::siege
