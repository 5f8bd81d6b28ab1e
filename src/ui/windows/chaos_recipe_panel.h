// The chaos machine's panel for servers of the later edition: notes on the
// mix in the box and a recipe guide beside the window, whose entries are
// the later edition's fixed mixes and one per recipe of the loaded table.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "game/chaos.h"
#include "game/game.h"
#include "gfx/draw_list.h"
#include "ui/widgets/font.h"

namespace ovira::client {

struct ChaosGuideEntry {
    std::string name;
    std::string summary;
    std::vector<std::string> lines;
    bool current = false;  // the entry describes the mix in the box

    friend bool operator==(const ChaosGuideEntry&, const ChaosGuideEntry&) = default;
};

// The guide's entries in order: the plume, the third wings, (feature level
// 16 or more) the raise beyond +15 and the protection jewel, then one per
// loaded recipe.
std::vector<ChaosGuideEntry> chaosGuideEntries(const Game& game, const Game::ChaosView& view);

// "2..5x Pena +3 (opção +8)": counts, name, level and option of a material;
// a maximum of 255 or more reads "+".
std::string chaosMaterialText(const chaos::Material& material);

// A label at (lx, ly) (640 units) in colour, on a box of background unless
// that is 0; its text at size 12 unless another size is given.
void chaosLabel(const Font& font, gfx::DrawList& list, float sx, float sy, float lx, float ly, std::string_view text,
                uint32_t colour, uint32_t background, float size = 12.0f);

}  // namespace ovira::client
