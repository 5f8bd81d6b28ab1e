// Plain records of the content catalog that lower-level rules share: an
// actor model row, how an item is drawn, the models of one figure, and the
// renderer services the catalog is handed.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace ovira::client {

struct ActorModel {
    int32_t id = 0;
    std::string path;
    float scale = 1.0f;
    std::vector<std::string> parts;
    bool playerLike = false;
    int32_t classicModel = -1;
    int32_t bm = -1;
    int32_t wr = -1;
    int32_t wl = -1;
    int32_t wrLevel = 0;
    int32_t wlLevel = 0;
    std::vector<int32_t> eq;
    int32_t lv = 0;
    int32_t wg = -1;
    int32_t st = -1;
    int32_t fromExtension = 0;
    std::map<int32_t, float> mapScales;

    // The options column: bm, wr[:level], wl[:level], eq, lv, wg, st and the
    // per-map scales "se:mapa==N:0xc=<bits>"; other words are ignored.
    void parseOptions(std::string_view column);
    float scaleForMap(int32_t map) const;
};

struct GlowRule {
    int32_t glowModelId = -1;
    int32_t level = -1;  // -1 keeps the item's own level
    bool excellent = true;
    bool ancient = true;
};

struct ItemDrawSpec {
    int32_t modelId = -1;
    int32_t level = 0;
    bool excellent = false;
    bool ancient = false;
    int32_t glowModelId = -1;

    friend bool operator==(const ItemDrawSpec&, const ItemDrawSpec&) = default;
};

// The model whose glow and light rules an item follows: the glow model when
// the item has one of its own, else its drawn model.
inline int32_t effectiveModelId(const ItemDrawSpec& spec) {
    return spec.glowModelId >= 0 ? spec.glowModelId : spec.modelId;
}

struct ModelAttachment {
    std::string path;
    ItemDrawSpec spec;
    int32_t bone = 0;
    float scale = 1.0f;
    std::array<float, 3> offset{};
    std::array<float, 3> angles{};
    int32_t kind = -1;  // -1 held weapon, 7 wings, 8 the pet "Item"
    std::string name;
    int32_t handSlot = -1;
    int32_t classicModelId = -1;
    int32_t wingGeneration = 0;
    int32_t wingsLevel = 0;
    int32_t wingsExtra = 0;
};

struct ModelSet {
    std::string bodyPath;
    std::vector<std::string> parts;
    std::vector<ItemDrawSpec> partSpecs;
    int32_t skin = 0;
    std::vector<ModelAttachment> attachments;
};

// What the catalog needs of the renderer; the data layer cannot call up, so
// the shell fills these with the renderer's functions (ovira::gfx::
// catalogServices) before loading; loadContentCatalog refuses to run without
// all of them. On a catalog that was never loaded, empty rules give no wing
// generation and the default hand bones.
struct CatalogServices {
    std::function<void()> clearItemMeshTable;
    std::function<bool(const std::string&, std::string*)> readItemMeshTable;
    std::function<void()> clearItemClothTable;
    std::function<bool(const std::string&, std::string*)> readItemClothTable;
    // How many models and armour items the two tables hold, for the load
    // report.
    std::function<size_t()> itemMeshRows;
    std::function<size_t()> itemClothItems;
    std::function<int(int, int)> wingGeneration;
    std::function<std::pair<int, int>(int)> trailBones;
};

}  // namespace ovira::client
