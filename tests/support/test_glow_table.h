// A small glow table for the tests and benchmarks of the improved glow: a
// blue rim from +2 and a magenta one with sparks at +11, nothing else set.
#pragma once

#include "gfx/weaponaura/table.h"

namespace ovira::test {

gfx::weaponaura::Tabela bladeGlowTable();

}  // namespace ovira::test
