// IEEE 754 half precision, the form the triangle buffer stores texture
// coordinates in. Triangles are built with coordinates already rounded
// through it, so the processor and the shader see the same values.
#pragma once

#include <cstdint>

namespace ovira::rt {

// Round to nearest, ties to even; subnormals kept; too large gives
// infinity; any NaN gives the quiet NaN 0x7E00 with its sign.
uint16_t paraMeio(float value);
// Exact.
float deMeio(uint16_t bits);

}  // namespace ovira::rt
