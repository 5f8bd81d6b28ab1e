// An item's thumbnail: the interface describes the picture it wants (model,
// size, glow, level, excellent and set look, hover) in one texture key, and
// the renderer draws and keeps an image per key. An item without a model
// shows the start of its name.
#include <cmath>
#include <string>

#include "data/utf8_cut.h"
#include "gfx/scene/item_rules.h"
#include "gfx/scene/scene_rules.h"
#include "ui/ui.h"

namespace ovira::client {

namespace {

// Whole characters of the name, in at most this many bytes.
constexpr size_t kNameLabelBytes = 4;
constexpr int kBrightBackdropLevel = 7;

}  // namespace

void Ui::drawItemIcon(gfx::DrawList& list, const Item& item, float x, float y, float w, float h, bool background,
                      uint32_t colour, bool hoverWhileHolding) {
    const ContentCatalog& catalog = game.catalog;
    const std::string path = catalog.itemModelPath(item.index);
    if (background) {
        const uint32_t backdrop = item.level < kBrightBackdropLevel ? 0xC82C221Eu : 0xC85A3C28u;
        list.rect(x + 1.0f, y + 1.0f, w - 2.0f, h - 2.0f, backdrop);
    }
    if (path.empty()) {
        if (const data::ItemDef* def = game.itemDef(item.index)) {
            font.drawText(list, x + 2.0f, y + 2.0f, utf8Prefix(def->name, kNameLabelBytes), 0xFFD7E6EBu, 12.0f, false);
        }
        return;
    }
    const bool ancient = (item.set & 3) == 1 || (item.set & 3) == 2;
    const ItemDrawSpec look = catalog.itemDrawSpec(item.index, item.level, item.excellent != 0, ancient);
    const bool nothingHeld = mapLife.heldInventory.slot < 0 && worldLife.heldShop.slot < 0 &&
                             mapLife.heldTrade.slot < 0 && mapLife.heldVault.slot < 0 &&
                             worldLife.npcVisit.heldChaos.slot < 0 && worldLife.npcVisit.heldTrainer.slot < 0;
    // A box over the windows (the popup, or a modal box asking about an
    // item) keeps the thumbnails under it still; the ones drawn on top of
    // everything (the held item, the modal box's own item) are the callers
    // that hover while holding.
    const bool boxOpen = worldLife.popup.isOpen || worldLife.modalBoxes.currentId != 0;
    gfx::ItemIconRequest request;
    request.modelPath = path;
    request.modelId = catalog.itemModelId(item.index);
    request.width = static_cast<int32_t>(std::trunc(w / scaleX() + 0.5f));
    request.height = static_cast<int32_t>(std::trunc(h / scaleY() + 0.5f));
    request.glowModel = gfx::itemModelVariant(effectiveModelId(look), item.level);
    request.level = look.level;
    request.excellent = look.excellent;
    request.ancient = look.ancient;
    request.hovered =
        iconHovered(static_cast<float>(mouseX), static_cast<float>(mouseY), x, y, w, h, boxOpen, hoverWhileHolding) &&
        (nothingHeld || hoverWhileHolding);
    request.pathModelId = catalog.itemModelIdByPath(item.index, path);
    list.quad("item:" + gfx::itemIconKey(request), x, y, w, h, colour, 0.0f, 0.0f, 1.0f, 1.0f);
}

}  // namespace ovira::client
