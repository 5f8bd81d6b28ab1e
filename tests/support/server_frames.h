// Writers of server frames for tests: C1 and C2 frames whose length field is
// set from the body, extension frames (C2 F9 sub) and the 24-byte extended
// item form.
#pragma once

#include <cstdint>
#include <vector>

#include "net/item.h"
#include "support/bytes.h"

namespace ovira::test {

// C1 <length> followed by body (body starts with the head code).
std::vector<uint8_t> c1Frame(const Bytes& body);
// C2 <length high> <length low> followed by body.
std::vector<uint8_t> c2Frame(const Bytes& body);
// C2 <length> F9 sub followed by body.
std::vector<uint8_t> extFrame(uint8_t sub, const Bytes& body);

// Appends the extended item form of item (an empty item writes FFFFFFFF and
// zeros).
Bytes& putExtendedItem(Bytes& out, const Item& item);

}  // namespace ovira::test
