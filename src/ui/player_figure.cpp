#include "ui/player_figure.h"

#include <cstddef>
#include <utility>

#include "data/content_catalog.h"
#include "game/scene_fill.h"
#include "gfx/math/clock_phase.h"
#include "gfx/scene/item_rules.h"
#include "gfx/world/cloth_pieces.h"

namespace ovira::client {

namespace {

constexpr int32_t kFigureStandAction = 1;
constexpr double kFigureFramesPerSecond = 6.0;
// The frame is taken within an hour of frames: 21600 is a whole number of
// turns of a stand of 2 to 6, 8, 9, 10, 12, 15, 16, 18, 20, 24, 25, 27 or 30
// keys, and its float stays fine however long the run has been going.
constexpr double kFigureFrameCycle = 21600.0;

}  // namespace

gfx::ModelDraw playerFigure(const ContentCatalog& catalog, const Appearance& appearance, double t) {
    const ModelSet set = catalog.playerModelSet(appearance);
    gfx::ModelDraw d;
    d.modelPath = set.bodyPath;
    d.partPaths = set.parts;
    for (const ItemDrawSpec& spec : set.partSpecs) {
        d.partGlows.push_back({effectiveModelId(spec), spec.level, spec.excellent, spec.ancient});
    }
    d.skinClass = set.skin;
    // No hero stands beside the pre-game figures: each is the player's own,
    // and its wings shed every feather as the hero's do in the world.
    d.fullWingGlints = true;

    const double ms = t * 1000.0;
    for (const ModelAttachment& part : set.attachments) {
        gfx::ModelAttachment m = gfx::attachmentDraw(part, effectiveModelId(part.spec));
        if (part.classicModelId >= 0) {
            const gfx::ItemGlowMode glow = gfx::itemGlowMode(part.classicModelId, ms, gfx::kSteadyGlowValue);
            m.brightMesh = glow.brightMesh;
            m.brightLight = glow.alpha;
        }
        d.attachments.push_back(std::move(m));
    }

    // Capes and robes the class wears by itself; the robe of the cape class
    // shows only with the cape item in the wings slot.
    const int32_t cls = appearance.cls & 7;
    gfx::ClothWearer wearer;
    wearer.cls = cls;
    wearer.player = true;
    wearer.extraPiece = appearance.armour < 0;
    d.clothPieces = gfx::clothPiecesFor(wearer);
    for (size_t i = 0; i < d.clothPieces.size() && i < 32; ++i) {
        if (!gfx::clothPieceShown(cls, static_cast<int32_t>(i), appearance.wings, false)) {
            d.hiddenClothPieces |= 1u << i;
        }
    }
    // The armour's own pieces, as the world's figure wears them.
    const std::vector<gfx::ClothInstance> worn = armourClothPieces(catalog, appearance);
    d.clothPieces.insert(d.clothPieces.end(), worn.begin(), worn.end());
    // A full set of +9 and more shines on the list as in the world.
    addFullSetShine(appearance, 1.0f, d);

    d.scale = classModelScale(cls, false);
    d.action = kFigureStandAction;
    d.frame = gfx::phaseWithin(t * kFigureFramesPerSecond, kFigureFrameCycle);
    d.loop = true;
    d.blendPrevious = false;
    return d;
}

}  // namespace ovira::client
