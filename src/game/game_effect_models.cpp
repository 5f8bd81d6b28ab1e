// What the effect steps ask of an effect's own model: the key counts of its
// actions and where its bones stand; and what they ask of the world around
// it: the kind of an actor's weapon and the water splashes of the sea maps.
#include "game/game.h"
#include "gfx/math/skeleton.h"
#include "gfx/world/map_rules.h"

namespace ovira::client {

namespace {

constexpr int32_t kLastWeaponOwnerId = 0x3FFFFFFF;
constexpr int32_t kItemModelBase = 505;
// The one effect model whose first action plays its last key although the
// file locks it.
constexpr int32_t kWholeFirstActionModel = 197;

}  // namespace

const data::BmdModel* Game::effectModel(int32_t modelId) {
    std::string path, texture;
    if (!catalog.skillModel(modelId, path, texture) || path.empty()) return nullptr;
    return loadModel(path);
}

gfx::effects::AnimInfo Game::effectAnimInfo(int32_t modelId, int32_t action) {
    auto found = animInfoCache.find(modelId);
    if (found == animInfoCache.end()) {
        // Stored even when empty, so a missing model is looked up once.
        std::vector<gfx::effects::AnimInfo> list;
        if (const data::BmdModel* model = effectModel(modelId)) {
            list.reserve(model->actions.size());
            for (size_t i = 0; i < model->actions.size(); ++i) {
                const bool skipLast = model->actions[i].lockPositions && !(modelId == kWholeFirstActionModel && i == 0);
                list.push_back({static_cast<int32_t>(model->actions[i].keyCount), true, skipLast});
            }
        }
        found = animInfoCache.emplace(modelId, std::move(list)).first;
    }
    const std::vector<gfx::effects::AnimInfo>& list = found->second;
    if (action >= 0 && size_t(action) < list.size()) return list[size_t(action)];
    return {0, true, false};
}

bool Game::effectBonePositions(const gfx::effects::Effect& effect, std::vector<gfx::V3>& points,
                               std::vector<bool>& flags) {
    const data::BmdModel* model = effectModel(effect.type);
    if (!model) return false;
    const int action = effect.action == 255 ? 0 : effect.action;
    const std::vector<gfx::M4> bones = gfx::boneMatrices(*model, action, effect.frame, gfx::BoneTurn{});
    const gfx::M4 world = gfx::multiply(gfx::translation(effect.position),
                                        gfx::multiply(gfx::anglesToMatrix(effect.angle), gfx::scaleMatrix(effect.scale)));
    for (size_t i = 0; i < model->bones.size() && i < bones.size(); ++i) {
        points.push_back(gfx::transformPoint(gfx::multiply(world, bones[i]), {0, 0, 0}));
        flags.push_back(model->bones[i].dummy);
    }
    return true;
}

int32_t Game::weaponKind(int32_t actorId) {
    const Actor* a = actorId >= 1 && actorId <= kLastWeaponOwnerId ? findActor(static_cast<uint32_t>(actorId)) : nullptr;
    if (!a || a->appearance.rightHand < 0) return -1;
    return catalog.itemModelId(a->appearance.rightHand) - kItemModelBase;
}

void Game::queueSeaEvent(int32_t cellX, int32_t cellY, int32_t radius, int32_t strength) {
    if (gfx::isRevavoMap(mapNumber)) revavoEvents.push_back({cellX, cellY, radius, strength});
}

}  // namespace ovira::client
