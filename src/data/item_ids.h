// One row of the item id table of extension items: where an item's model is
// and how much room it takes in a bag.
#pragma once

#include <cstdint>
#include <string>

namespace ovira::client {

struct ItemIdEntry {
    int32_t code = -1;
    int32_t group = 0;  // classic group 0..15; other values pick a substitute model
    int32_t index = 0;  // classic index within the group
    std::string modelPath;  // empty: none
    int32_t width = 1;   // at least 1
    int32_t height = 1;  // at least 1
    int32_t bowKind = -1;
    int32_t slot = -1;  // equipment slot of a later-edition row; -1 none
};

}  // namespace ovira::client
