/*
 * Binds the render-side tables and rules to the callables of a CatalogServices record. The two
 * count lambdas read the table size when called, so they follow later loads and clears.
 */
#include "gfx/item_tables_y14.h"

#include <utility>

namespace ovira::gfx {

ovira::client::CatalogServices catalogServices() {
    ovira::client::CatalogServices services;
    services.clearItemMeshTable = clearMeshModeTable;
    services.readItemMeshTable = loadItemMeshes;
    services.clearItemClothTable = clearClothTable;
    services.readItemClothTable = loadClothTable;
    services.itemMeshRows = [] { return itemMeshTable().size(); };
    services.itemClothItems = [] { return clothTable().size(); };
    services.wingGeneration = weaponaura::geracaoDaAsa;
    // Turns the out-array into a returned pair, right hand first.
    services.trailBones = [](int model) {
        int bones[2];
        trailBones(model, bones);
        return std::pair<int, int>(bones[0], bones[1]);
    };
    return services;
}

}  // namespace ovira::gfx
