// One row of the item cloth table on arbitrary text, split at its tabs into
// the 19 cells: a refused row names one of the fields' messages, an accepted
// one holds a piece the cloth simulation can take (2 x 2 to 64 x 64
// particles, finite sizes, a texture scale without zeros).
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>

#include "gfx/item_tables_y14.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    ovira::gfx::ClothTableEntry row;
    size_t cell = 0;
    size_t pos = 0;
    while (cell < row.cells.size()) {
        const size_t tab = text.find('\t', pos);
        row.cells[cell++] = std::string(text.substr(pos, tab == std::string_view::npos ? tab : tab - pos));
        if (tab == std::string_view::npos) break;
        pos = tab + 1;
    }
    const char* message = ovira::gfx::readClothPiece(row);
    if (message) {
        static const char* const known[] = {"offX/offA/offB", "nx/ny abaixo de 2", "nx/ny acima de 64",
                                            "largura/altura", "uv_escala",         "uv_desloc",
                                            "lateral",        "brilho",            "esfera",
                                            "filtro"};
        bool named = false;
        for (const char* k : known) named = named || std::strcmp(message, k) == 0;
        if (!named) __builtin_trap();
        return 0;
    }
    const ovira::gfx::ClothInstance& piece = row.piece;
    if (piece.nx < 2 || piece.ny < 2 || piece.nx > ovira::gfx::kClothGridMost || piece.ny > ovira::gfx::kClothGridMost ||
        piece.uvScale[0] == 0 || piece.uvScale[1] == 0 || !std::isfinite(piece.width) || !std::isfinite(piece.height))
        __builtin_trap();
    return 0;
}
