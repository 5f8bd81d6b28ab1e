// Writes the weapon-glow table "brilho_armas.txt" from a table in memory:
// one TAB-separated row per threshold, switch, wing and level key, colours
// as 0..255 channels and reals with "." whatever the locale, so that the
// reader gives the same table back.
#pragma once

#include <string>

#include "gfx/weaponaura/table.h"

namespace ovira::test {

std::string writeGlowTable(const gfx::weaponaura::Tabela& table);

}  // namespace ovira::test
