// Actors out of view: a model draw whose body, parts, attachments, sprites,
// cloth and planar shadow all lie outside the view is not posed or drawn.
// What such a body still gives the frame is kept as if it were drawn: the
// light of its glowing weapons, its cloth stepping (with the wind's random
// numbers it draws), and the points where drawing it would have flushed the
// model queue, so that the bodies in view come out exactly as before.
#include <algorithm>
#include <cmath>
#include <limits>

#include "data/bmd.h"
#include "gfx/math/camera.h"
#include "gfx/raytrace/ray_tracer.h"
#include "gfx/render/frame_rules.h"
#include "gfx/render/mesh_states.h"
#include "gfx/render/model_pass.h"
#include "gfx/render/renderer.h"
#include "gfx/scene/item_rules.h"
#include "gfx/item_tables_y14.h"

namespace ovira::gfx {

namespace {

// Room for what is drawn beyond the posed meshes, in world units: embers
// rising from a blade, sparks and glints, the aura shells, the guild mark
// behind the back.
constexpr float kGlowRoom = 150.0f;
// Bone matrices come from quaternions that are unit only up to rounding.
constexpr float kRoundingRoom = 1.01f;
// The planar shadow's projection: a vertex dz above the origin moves by
// (dx + shadowProjectionX) * dz / (dz - kShadowDepth) along x.
constexpr float kShadowDepth = 4000.0f;
// A cloth piece stretches beyond its rest length while it swings.
constexpr float kClothStretch = 1.5f;
constexpr float kClothRoom = 40.0f;
constexpr size_t kMaxOutlineShells = 2;

bool meshPosesATriangle(const data::BmdMesh& mesh) {
    const auto valid = [&mesh](int vertex) {
        return vertex >= 0 && static_cast<size_t>(vertex) < mesh.vertices.size();
    };
    for (const data::BmdTriangle& face : mesh.triangles) {
        if (valid(face.vertexIndex[0]) && valid(face.vertexIndex[1]) && valid(face.vertexIndex[2])) return true;
        if (face.polygon > 3 && valid(face.vertexIndex[0]) && valid(face.vertexIndex[2]) &&
            valid(face.vertexIndex[3])) {
            return true;
        }
    }
    return false;
}

float chainAt(const PoseReach& reach, int bone) {
    return bone >= 0 && static_cast<size_t>(bone) < reach.chain.size() ? reach.chain[static_cast<size_t>(bone)] : 0.0f;
}

}  // namespace

const PoseReach& Renderer::modelPoseReach(const std::string& path, const data::BmdModel& model) {
    auto found = poseReachCache.find(path);
    if (found != poseReachCache.end()) return found->second;
    return poseReachCache.emplace(path, poseReach(model)).first->second;
}

float Renderer::spriteReach(const BoneSprite& sprite) {
    const SpriteTexture& texture = spriteTexture(sprite.texture);
    if (texture.id == 0) return 0.0f;
    // Half the diagonal of the billboard, whatever its rotation.
    return 0.7072f * std::abs(sprite.size) * std::max(texture.width, texture.height);
}

float Renderer::actorReach(const ModelDraw& draw, const data::BmdModel& body, int map) {
    const PoseReach& skeleton = modelPoseReach(draw.modelPath, body);
    // Bones inflated for outline shells or a layer's bone scale.
    float inflated = 1.0f;
    const size_t shells = std::min(kMaxOutlineShells, static_cast<size_t>(std::max(draw.outlineCount, 0)));
    for (size_t k = 0; k < shells; ++k) inflated = std::max(inflated, std::abs(draw.outlines[k].scale));
    for (const MeshLayer& layer : draw.meshLayers) inflated = std::max(inflated, std::abs(layer.boneScale));

    // In model units, around the model's origin.
    float model = 0.0f;
    if (draw.partPaths.empty()) {
        model = reachOn(skeleton, skeleton);
        if (draw.clothMesh >= 0) model *= kClothStretch;
    } else {
        for (const std::string& path : draw.partPaths) {
            if (const data::BmdModel* part = bmdModel(path)) {
                model = std::max(model, reachOn(skeleton, modelPoseReach(path, *part)));
            }
        }
    }
    model *= inflated;
    const float scale = std::abs(draw.scale);
    float sprites = 0.0f;  // world units, around the origin
    for (const ModelAttachment& spec : draw.attachments) {
        const data::BmdModel* attached = spec.modelPath.empty() ? nullptr : bmdModel(spec.modelPath);
        if (!attached || spec.bone < 0 || static_cast<size_t>(spec.bone) >= body.bones.size()) continue;
        const PoseReach& own = modelPoseReach(spec.modelPath, *attached);
        const float base = chainAt(skeleton, spec.bone) + length(spec.offset);
        model = std::max(model, (base + std::abs(spec.scale) * reachOn(own, own)) * inflated);
        for (const BoneSprite& sprite : spec.boneSprites) {
            const float at = base + std::abs(spec.scale) * (chainAt(own, sprite.bone) + length(sprite.offset));
            sprites = std::max(sprites, at * scale + spriteReach(sprite));
        }
    }
    for (const BoneSprite& sprite : draw.boneSprites) {
        sprites = std::max(sprites, (chainAt(skeleton, sprite.bone) + length(sprite.offset)) * scale +
                                        spriteReach(sprite));
    }
    if (!draw.clothPieces.empty()) {
        const data::BmdModel* clothModel =
            draw.clothSkeletonPath.empty() ? nullptr : bmdModel(draw.clothSkeletonPath);
        const PoseReach& clothSkeleton = clothModel ? modelPoseReach(draw.clothSkeletonPath, *clothModel) : skeleton;
        for (const ClothInstance& piece : draw.clothPieces) {
            const float hang = std::abs(piece.offX) + std::abs(piece.offA) + std::abs(piece.offB) +
                               std::abs(piece.width) / 2 + std::abs(piece.height) + kClothRoom;
            model = std::max(model, chainAt(clothSkeleton, piece.bone) + hang * kClothStretch);
        }
    }

    float reach = std::max(model * scale * kRoundingRoom, sprites) + kGlowRoom;
    if (draw.castsShadow) {
        // Its shadow stretches away from the light by at most this much.
        if (reach >= kShadowDepth / 2) return std::numeric_limits<float>::infinity();
        reach += (reach + shadowProjectionX(map)) * reach / (kShadowDepth - reach);
    }
    // Traced occlusion darkens what lies within its radius of a body.
    if (frameLife.rtActive && rayTracer) reach += static_cast<float>(std::max(rayTracer->settings.aoRadius, 0));
    return reach;
}

bool Renderer::drawActor(const ModelDraw& draw, const M4& viewProjection, const Camera& camera, int map) {
    if (cullOffscreenActors && !draw.isHero && !draw.hasParent && !draw.modelPath.empty()) {
        const data::BmdModel* body = bmdModel(draw.modelPath);
        if (!body) return false;
        if (!sphereInFrustum(viewProjection, draw.position, actorReach(draw, *body, map))) {
            keepOffscreenActor(draw, *body);
            return false;
        }
    }
    drawModel(draw, viewProjection, camera, shadowCasters);
    return true;
}

void Renderer::keepOffscreenActor(const ModelDraw& draw, const data::BmdModel& body) {
    // In the order drawModel meets them: the body's cloth, the outline
    // shells' flush, the items' lights and aura flushes, the guild mark's
    // flush, the cloth pieces.
    const bool hasBodyCloth = draw.clothMesh >= 0 && draw.partPaths.empty() &&
                              static_cast<size_t>(draw.clothMesh) < body.meshes.size();
    std::vector<M4> bones;
    if (hasBodyCloth || !draw.clothPieces.empty()) bones = modelDrawBones(body, draw);
    const M4 modelM = modelMatrix(draw);
    std::vector<DrawItem> items;
    stepBodyCloth(draw, body, bones, modelM, items);
    if (draw.outlineCount > 0) flushModelDraws();

    // The items that can glow, with their meshes' names only; `poses`
    // marks those whose mesh would hold vertices.
    std::vector<bool> poses;
    for (size_t p = 0; p < draw.partPaths.size(); ++p) {
        const std::string& path = draw.partPaths[p];
        const data::BmdModel* part = bmdModel(path);
        if (!part) continue;
        const PartGlow glow = p < draw.partGlows.size() ? draw.partGlows[p] : PartGlow{};
        const bool hasRow = hasItemMeshRow(path);
        for (size_t j = 0; j < part->meshes.size(); ++j) {
            const data::BmdMesh& mesh = part->meshes[j];
            const int code =
                hasRow ? itemMeshCode(path, mesh.textureName, static_cast<int>(j), -1, glow.level) : kItemMeshPlain;
            if (code == kItemMeshHidden) continue;
            items.push_back(partItem(path, glow, code));
            items.back().mesh.textureName = mesh.textureName;
            poses.push_back(meshPosesATriangle(mesh));
        }
    }
    for (const ModelAttachment& spec : draw.attachments) {
        const data::BmdModel* model = spec.modelPath.empty() ? nullptr : bmdModel(spec.modelPath);
        if (!model || spec.bone < 0 || static_cast<size_t>(spec.bone) >= body.bones.size()) continue;
        const std::string folder = attachmentFolder(spec);
        for (size_t k = 0; k < model->meshes.size(); ++k) {
            const data::BmdMesh& mesh = model->meshes[k];
            const int code =
                itemMeshCode(spec.modelPath, mesh.textureName, static_cast<int>(k), spec.brightMesh, spec.level);
            if (code == kItemMeshHidden) continue;
            items.push_back(attachmentItem(spec, folder, code));
            items.back().mesh.textureName = mesh.textureName;
            poses.push_back(meshPosesATriangle(mesh));
        }
    }
    preparePrism(draw);
    prepareWings(draw, items);
    const bool translucent = draw.alpha < 0.999f;
    for (size_t i = 0; i < items.size(); ++i) {
        const DrawItem& item = items[i];
        if (!poses[i] || meshTextureClass(item.mesh.textureName) == kTextureClassHidden) continue;
        const bool bright = item.additive || isBrightTextureName(item.mesh.textureName);
        const bool glowing = item.glowModel >= 0 && !bright && !translucent;
        if (glowing) itemGlowLight(draw, item, draw.light);
        if (itemHasAura(draw, item, glowing, bright)) flushModelDraws(true);
    }

    if (draw.showGuildMark) flushModelDraws();
    const data::BmdModel* skeleton = nullptr;
    if (!draw.clothPieces.empty() && !draw.clothSkeletonPath.empty()) skeleton = bmdModel(draw.clothSkeletonPath);
    stepClothPieces(draw, skeleton ? modelDrawBones(*skeleton, draw) : bones, modelM);
}

}  // namespace ovira::gfx
