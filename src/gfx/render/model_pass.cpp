// The model pass: one model draw is posed on the CPU (body or parts, then
// every attachment on its bone), its bone sprites placed, its outline
// shells, meshes and layers drawn with their light, blending and culling,
// and the meshes it drew handed on as shadow casters.
#include <algorithm>
#include <cmath>
#include <map>

#include "data/bmd.h"
#include "data/data_roots.h"
#include "gfx/render/mesh_states.h"
#include "gfx/render/model_pass.h"
#include "gfx/render/pass_routines.h"
#include "gfx/render/renderer.h"
#include "gfx/scene/item_rules.h"
#include "gfx/scene/object_rules.h"
#include "gfx/item_tables_y14.h"
#include "gfx/world/mesh_flags.h"
#include "gfx/world/terrain_queries.h"
#include "gfx/world/world.h"

namespace ovira::gfx {

namespace {

// Alpha from here up counts as opaque, so 0.9995 is still drawn unblended and with depth writes
// like 1.
constexpr float kOpaque = 0.999f;
// Bounds the index with which drawOutlineShell reads draw.outlines: an outlineCount of 5 draws
// shells 0 and 1, a negative one draws none.
constexpr size_t kMaxOutlineShells = 2;

bool validAction(const data::BmdModel& model, int action) {
    return action >= 0 && static_cast<size_t>(action) < model.actions.size();
}

bool validBone(const std::vector<M4>& bones, int bone) {
    return bone >= 0 && static_cast<size_t>(bone) < bones.size();
}

// Poses an attachment by its own skeleton, in its own model space; the body's turn is not applied.
// A negative frame or an unknown action falls back to the first frame of action 0.
std::vector<M4> attachmentBones(const data::BmdModel& model, const ModelAttachment& spec) {
    if (spec.frame >= 0 && validAction(model, spec.action)) {
        const data::BmdAction& action = model.actions[static_cast<size_t>(spec.action)];
        const float frame = wrapFrame(spec.frame, static_cast<int>(action.keyCount), true, 0);
        return boneMatrices(model, spec.action, frame, BoneTurn{});
    }
    return boneMatrices(model, 0, 0.0f, BoneTurn{});
}

// Moves an attachment's posed vertices into the body's model space.
void moveVertices(std::vector<ModelVertex>& vertices, const M4& a, bool normalsToo) {
    for (ModelVertex& v : vertices) {
        const V3 p = transformPoint(a, {v.x, v.y, v.z});
        v.x = p.x;
        v.y = p.y;
        v.z = p.z;
        if (!normalsToo) continue;
        // The matrix carries the attachment's scale, so the turned normal is brought back to unit
        // length. One that collapses to nothing becomes +Z instead of being divided by zero.
        V3 n = rotate(a, {v.nx, v.ny, v.nz});
        const float len = length(n);
        n = len > 1e-12f ? n * (1.0f / len) : V3(0, 0, 1);
        v.nx = n.x;
        v.ny = n.y;
        v.nz = n.z;
    }
}

V3 grey(float v) { return {v, v, v}; }

}  // namespace

DrawItem partItem(const std::string& path, const PartGlow& glow, int code) {
    DrawItem item;
    item.folder = pathFolder(path);
    item.glowModel = glow.glowModel;
    item.level = glow.level;
    item.excellent = glow.excellent;
    item.ancient = glow.ancient;
    // A bright-texture code leaves this false: the plain path of drawModel recognises such a mesh
    // again by its texture name and blends it additively without the intensity factor.
    item.additive = code == kItemMeshAdditive;
    return item;
}

DrawItem Renderer::attachmentItem(const ModelAttachment& spec, const std::string& folder, int code) const {
    DrawItem item;
    item.folder = folder;
    item.glowModel = spec.glowModel;
    item.level = spec.level;
    item.excellent = spec.excellent;
    item.ancient = spec.ancient;
    item.additive = code == kItemMeshAdditive;
    item.intensity = spec.brightLight;
    item.attachment = true;
    // Outside this case the generation stays 0, which keeps wingPulse out of the item's light in
    // drawModel.
    if (weaponGlowMode && wingGlow && spec.wingGeneration > 0) {
        item.wingGeneration = spec.wingGeneration;
        item.wingLevel = spec.wingLevel;
    }
    return item;
}

// An explicit texture folder wins over the model's own. Both drawModel and drawOutlineShell ask
// here, so they look at the same texture when they test it for alpha.
std::string attachmentFolder(const ModelAttachment& spec) {
    return spec.textureDir.empty() ? pathFolder(spec.modelPath) : spec.textureDir;
}

std::vector<M4> modelDrawBones(const data::BmdModel& model, const ModelDraw& draw) {
    const BoneTurn turn{draw.turnBone, draw.turnX, draw.turnZ};
    // The blend gets both frames as they are; wrapping is done here only for a single action.
    if (draw.blendPrevious) {
        return blendedBoneMatrices(model, draw.prevAction, draw.prevFrame, draw.action, draw.frame, turn);
    }
    float frame = draw.frame;
    // Without a valid action there is no key count to wrap by, so the frame is passed on
    // unchanged.
    if (validAction(model, draw.action)) {
        const data::BmdAction& action = model.actions[static_cast<size_t>(draw.action)];
        frame = wrapFrame(draw.frame, static_cast<int>(action.keyCount), draw.loop, action.lockPositions ? 1 : 0);
    }
    return boneMatrices(model, draw.action, frame, turn);
}

// Works in two halves. Items are first gathered from the body or its parts and from the
// attachments, all with vertices in the body's model space; then each is given a state and queued
// under the one matrix modelM. Body meshes may take the layered path, all others take the plain
// one. At most one shadow caster is appended per call, holding the meshes that had a non-additive
// draw.
void Renderer::drawModel(const ModelDraw& draw, const M4& viewProjection, const Camera& camera,
                         std::vector<ShadowCaster>& casters) {
    // 1. Body.
    if (draw.modelPath.empty()) return;
    const data::BmdModel* body = bmdModel(draw.modelPath);
    if (!body) return;
    // The early returns all lie above this line, so the batch is always closed by endModelBatch at
    // the bottom. A return added in between would leave it open.
    beginModelBatch();

    // 2. Bones.
    const std::vector<M4> bones = modelDrawBones(*body, draw);
    const bool hasParts = !draw.partPaths.empty();

    // 3. Items of the body or its parts.
    std::vector<DrawItem> items;
    const std::string bodyFolder = pathFolder(draw.modelPath);
    // When parts are given, the body model supplies only its skeleton and none of its own meshes
    // is drawn.
    if (!hasParts) {
        PosedModel posed = poseMeshes(*body, bones);
        for (size_t i = 0; i < posed.meshes.size(); ++i) {
            DrawItem item;
            item.folder = bodyFolder;
            item.mesh = std::move(posed.meshes[i]);
            // Layers, brightMesh and uvMesh refer to meshes by this index. Parts and attachments
            // keep -1 and therefore never take the layered path.
            item.meshIndex = static_cast<int32_t>(i);
            items.push_back(std::move(item));
        }
    } else {
        for (size_t p = 0; p < draw.partPaths.size(); ++p) {
            const std::string& path = draw.partPaths[p];
            const data::BmdModel* part = bmdModel(path);
            if (!part) continue;
            // Parts are posed with the body's matrices, so their vertices must refer to bones by
            // the body's numbering.
            PosedModel posed = poseMeshes(*part, bones);
            // partGlows may be shorter than partPaths; a part beyond its end gets the default
            // glow.
            const PartGlow glow = p < draw.partGlows.size() ? draw.partGlows[p] : PartGlow{};
            // Without a table row the letters in a part's texture names are not consulted here and
            // each mesh counts as plain, whereas attachments always go through itemMeshCode.
            const bool hasRow = hasItemMeshRow(path);
            std::vector<RestPoseMesh>* rest = nullptr;
            if (armourGlowOn() && glow.glowModel >= 0 && weaponaura::pecaDeArmadura(glow.glowModel)) {
                rest = &partRestPose(draw.modelPath, *body, path, *part);
            }
            for (size_t j = 0; j < posed.meshes.size(); ++j) {
                PosedMesh& mesh = posed.meshes[j];
                const int code = hasRow ? itemMeshCode(path, mesh.textureName, static_cast<int>(j), -1, glow.level)
                                        : kItemMeshPlain;
                if (code == kItemMeshHidden) continue;
                DrawItem item = partItem(path, glow, code);
                // Rest positions pair with posed vertices one to one, so a mesh whose counts
                // differ goes without a rest pose. The pointer leads into the cache, not to a
                // copy.
                if (rest && j < rest->size() && (*rest)[j].positions.size() == mesh.vertices.size()) {
                    item.restPose = &(*rest)[j];
                }
                item.mesh = std::move(mesh);
                items.push_back(std::move(item));
            }
        }
    }

    // 4. Attachments.
    std::vector<PosedAttachment> attached;
    for (const ModelAttachment& spec : draw.attachments) {
        const data::BmdModel* model = spec.modelPath.empty() ? nullptr : bmdModel(spec.modelPath);
        // Whatever gets into `attached` has a loaded model and a valid body bone, so the later
        // loops use both without testing again.
        if (!model || !validBone(bones, spec.bone)) continue;
        PosedAttachment pose;
        pose.spec = &spec;
        pose.model = model;
        pose.bones = attachmentBones(*model, spec);
        // Read from right to left: a vertex is scaled, turned, shifted by the offset and then
        // placed by the body's bone. The offset is thus measured along the bone's axes and is not
        // affected by the scale.
        pose.matrix = multiply(multiply(multiply(bones[static_cast<size_t>(spec.bone)], translation(spec.offset)),
                                        anglesToMatrix(spec.angles)),
                               scaleMatrix(spec.scale));
        attached.push_back(std::move(pose));
    }
    const M4 modelM = modelMatrix(draw);
    for (const PosedAttachment& pose : attached) {
        const ModelAttachment& spec = *pose.spec;
        for (const BoneSprite& sprite : spec.boneSprites) {
            if (!validBone(pose.bones, sprite.bone)) continue;
            // The offset goes from the sprite's bone to the attachment's model space here;
            // pose.matrix and modelM then take it through the body's space to the world.
            const V3 local = transformPoint(pose.bones[static_cast<size_t>(sprite.bone)], sprite.offset);
            addBoneSpriteBillboard(sprite, transformPoint(multiply(modelM, pose.matrix), local));
        }
        const std::vector<BladeAxis>* blades = nullptr;
        if (weaponGlowMode && spec.glowModel >= 0 && isWeaponModel(spec.glowModel)) {
            blades = &bladeAxes(spec.modelPath, *pose.model);
        }
        PosedModel posed = poseMeshes(*pose.model, pose.bones);
        const std::string folder = attachmentFolder(spec);
        for (size_t k = 0; k < posed.meshes.size(); ++k) {
            PosedMesh& mesh = posed.meshes[k];
            const int code =
                itemMeshCode(spec.modelPath, mesh.textureName, static_cast<int>(k), spec.brightMesh, spec.level);
            if (code == kItemMeshHidden) continue;
            // Baking the matrix into the vertices lets attachments be queued with the same modelM
            // as the body. Hidden meshes are skipped before this work is done.
            moveVertices(mesh.vertices, pose.matrix, true);
            DrawItem item = attachmentItem(spec, folder, code);
            if (blades && k < blades->size()) {
                const BladeAxis& axis = (*blades)[k];
                const V3 direction = rotate(pose.matrix, axis.direction);
                // The stored direction is a unit vector, so its length after turning is the
                // attachment's scale along the blade: at scale 2 an axis of length 40 becomes 80.
                // A blade scaled to almost nothing stays invalid.
                const float reach = length(direction);
                if (reach > 1e-6f) {
                    item.bladeValid = true;
                    item.blade.origin = transformPoint(pose.matrix, axis.origin);
                    item.blade.direction = direction * (1.0f / reach);
                    item.blade.length = axis.length * reach;
                    const V3 side = rotate(pose.matrix, axis.side);
                    const float width = length(side);
                    // A blade without width has a zero side vector; its side and extent then keep
                    // their defaults while the axis itself remains valid.
                    if (width > 1e-6f) {
                        item.blade.side = side * (1.0f / width);
                        item.blade.sideExtent = axis.sideExtent * width;
                    }
                }
            }
            item.mesh = std::move(mesh);
            items.push_back(std::move(item));
        }
    }

    // 6. Body cloth and bone sprites.
    stepBodyCloth(draw, *body, bones, modelM, items);
    for (const BoneSprite& sprite : draw.boneSprites) {
        if (!validBone(bones, sprite.bone)) continue;
        addBoneSpriteBillboard(sprite,
                               transformPoint(modelM, transformPoint(bones[static_cast<size_t>(sprite.bone)],
                                                                     sprite.offset)));
    }

    // 8. Outline shells: drawn before the model and uncovered only where
    // they stick out of it, so whatever was queued before goes first and the
    // shells are drawn before this model's meshes.
    const size_t shells = std::min(kMaxOutlineShells, static_cast<size_t>(std::max(draw.outlineCount, 0)));
    // The scaled poses cost a full posing per shell, and the two flushes split the batch, so both
    // are spent only on outlined models.
    if (shells > 0) {
        flushModelDraws();
        for (size_t k = 0; k < shells; ++k) drawOutlineShell(draw, *body, bones, attached, modelM, k);
        flushModelDraws();
    }

    // 9. Lights.
    V3 lampShare;
    if (mapLife.world && !readLights.empty()) {
        // The subtraction leaves only what the lamps add: 0.9 with lamps and 0.6 without gives
        // 0.3, which can be added to a light that was worked out elsewhere.
        lampShare = terrainLightWithLamps(mapLife.world->terrain, draw.position.x, draw.position.y, readLights) -
                    terrainLightAt(mapLife.world->terrain, draw.position.x, draw.position.y);
    }
    const V3 light1 = draw.addLamps ? draw.light + lampShare : draw.light;
    const V3 light2 =
        draw.attachmentLightOn && draw.attachmentLamps ? draw.attachmentLight + lampShare : draw.attachmentLight;
    const bool translucent = draw.alpha < kOpaque;

    // 10. Layers.
    std::vector<MeshLayer> layers = draw.meshLayers;
    for (MeshLayer& layer : layers) {
        // Only layers of kind 0 receive the lamps. The loop runs on a copy, as the draw is const,
        // and before the default layer is added, whose light1 may already contain the lamp share.
        if (layer.kind == 0) layer.colour += lampShare;
    }
    if (layers.empty()) {
        layers.emplace_back(light1, draw.alpha, draw.brightMesh, draw.brightMeshLight, draw.brightMeshUv);
    }
    // Judged by the draw's own fields, because `layers` is never empty by now. A draw with no
    // layers, no bright mesh and no texture shift takes the plain path.
    const bool layered = !draw.meshLayers.empty() || draw.brightMesh != -1 || draw.brightMeshUv[0] != 0 ||
                         draw.brightMeshUv[1] != 0;

    // 11. Prism and the model's wing state.
    preparePrism(draw);
    prepareWings(draw, items);

    // 12. Items.
    std::vector<PosedMesh> collected;
    std::map<float, PosedModel> scaledPoses;  // by bone scale, posed once per call
    for (DrawItem& item : items) {
        // The distance from the first element is the item's index, so nothing may be inserted into
        // or removed from `items` once this loop runs.
        item.drawIndex = static_cast<int32_t>(&item - items.data());
        if (item.mesh.vertices.empty()) continue;
        const std::string& textureName = item.mesh.textureName;
        if (layered && item.meshIndex >= 0) {
            const int i = item.meshIndex;
            const uint32_t flags = meshFlagsFromTextureName(textureName);
            if (flags & kMeshFlagH) continue;
            bool casterAdded = false;
            const auto applies = [i](const MeshLayer& layer) {
                // A layer names one mesh, or with -1 all but exceptMesh: -1 with exceptMesh 2
                // covers meshes 0, 1 and 3 of four.
                return layer.mesh == i || (layer.mesh == -1 && layer.exceptMesh != i);
            };
            // Counted before the first layer is queued, since that bottom draw must already keep
            // its model matrix for the later ones to meet its depth.
            const bool overlaid = std::count_if(layers.begin(), layers.end(), applies) > 1;
            for (const MeshLayer& layer : layers) {
                if (!applies(layer)) continue;
                bool hasAlpha = false;
                ModelDrawState state;
                // hasAlpha describes the texture really used, so a layer with its own texture does
                // not inherit the alpha test of the mesh's texture.
                state.texture = layer.texture.empty() ? modelTexture(item.folder, textureName, &hasAlpha)
                                                      : modelTexture("", layer.texture, &hasAlpha);
                // -1 means no bright mesh and anything lower means all of them; the name flag can
                // brighten a mesh regardless of the layer.
                const bool bright = i == layer.brightMesh || layer.brightMesh < -1 || (flags & kMeshFlagR);
                const bool additive = bright || layer.kind != 0 || isBrightTextureName(textureName);
                // Only these meshes scroll their texture; any other keeps a zero shift even if the
                // layer has one.
                if (i == layer.brightMesh || i == layer.uvMesh || (flags & kMeshFlagS)) {
                    state.uvShift[0] = layer.uvShift[0];
                    state.uvShift[1] = layer.uvShift[1];
                }
                const std::vector<ModelVertex>* vertices = &item.mesh.vertices;
                if (layer.boneScale != 1.0f && !hasParts) {
                    // Layers with an equal bone scale share one posing of the whole body. Entries
                    // of a std::map do not move, so the vertex pointer taken below stays valid
                    // when later scales are added.
                    auto pose = scaledPoses.find(layer.boneScale);
                    if (pose == scaledPoses.end()) {
                        pose = scaledPoses
                                   .emplace(layer.boneScale,
                                            poseMeshes(*body, scaledBoneMatrices(bones, layer.boneScale)))
                                   .first;
                    }
                    const std::vector<PosedMesh>& meshes = pose->second.meshes;
                    // The scaled pose has to match the item's mesh vertex for vertex; otherwise
                    // just this layer is left out.
                    if (static_cast<size_t>(i) >= meshes.size() ||
                        meshes[static_cast<size_t>(i)].vertices.size() != item.mesh.vertices.size()) {
                        continue;
                    }
                    vertices = &meshes[static_cast<size_t>(i)].vertices;
                }
                state.alphaTest = hasAlpha && !additive;
                state.overlaid = overlaid;
                // A bright mesh ignores the layer's colour, lamp share included, and takes a plain
                // grey level.
                state.light = bright ? grey(layer.brightLight) : layer.colour;
                state.alpha = layer.alpha;
                state.lit = !(bright || i == layer.uvMesh);
                // These kinds are non-zero and hence additive. Their uvMode is never 0, which also
                // keeps them out of the merging across models; kind 3 alone goes without the
                // animated chrome values.
                if (layer.kind == 2 || layer.kind == 3 || layer.kind == 4) {
                    state.flat = true;
                    state.chrome = layer.kind != 3;
                    state.uvMode = layer.kind == 2 ? 4 : layer.kind == 3 ? 8 : 0x200;
                }
                if (additive) {
                    state.blend = kBlendAdditive;
                    state.depthWrite = false;
                    state.cull = false;
                } else {
                    // Unlike on the plain path, a texture with alpha is not blended while both
                    // layer and draw are opaque: it relies on the alpha test and gives up only
                    // culling, so its back faces show too.
                    state.blend = layer.alpha < kOpaque || translucent ? kBlendAlpha : kBlendOff;
                    state.cull = !hasAlpha && layer.alpha >= kOpaque && !translucent;
                }
                queueModelDraw(state, modelM, *vertices);
                // The first non-additive layer registers the mesh, so several opaque layers still
                // cast one shadow. The caster is the unscaled pose even if the layer drew a scaled
                // one.
                if (!additive && !casterAdded) {
                    casterAdded = true;
                    if (draw.castsShadow) noteTracedTexture(item.folder, textureName);
                }
            }
            // The posed mesh is not needed past its layers: the caster takes it.
            if (casterAdded && draw.castsShadow) collected.push_back(std::move(item.mesh));
            continue;
        }

        // The plain path.
        const int textureClass = meshTextureClass(textureName);
        if (textureClass == kTextureClassHidden) continue;
        const V3 base = item.attachment && draw.attachmentLightOn ? light2 : light1;
        bool hasAlpha = false;
        // A negative skinClass or an empty answer from playerSkinTexture leaves the mesh its own
        // texture.
        const std::string skin = draw.skinClass >= 0 ? playerSkinTexture(textureClass, draw.skinClass) : "";
        ModelDrawState state;
        state.texture = skin.empty() ? modelTexture(item.folder, textureName, &hasAlpha)
                                     : modelTexture("", skin, &hasAlpha);
        state.alphaTest = hasAlpha && !item.additive;
        const bool bright = item.additive || isBrightTextureName(textureName);
        state.light = base;
        state.alpha = draw.alpha;
        // Meshes that are bright only through their texture name skip this and keep the base
        // light.
        if (item.additive) {
            const float pulse = item.wingGeneration >= 1 ? wingPulse() : 1.0f;
            state.light = base * (item.intensity * pulse);
        }
        // The glow needs an opaque draw under it, so additive and translucent items go without.
        const bool glowing = item.glowModel >= 0 && !bright && !translucent;
        if (glowing) {
            state.light = itemGlowLight(draw, item, base);
            // drawItemGlow lays further passes over these vertices, so the base draw must not be
            // merged into world space.
            state.overlaid = true;
        }
        if (bright) {
            state.blend = kBlendAdditive;
            state.depthWrite = false;
            state.lit = false;
            state.cull = false;
        } else {
            state.cull = !hasAlpha && !translucent;
            state.blend = hasAlpha || translucent ? kBlendAlpha : kBlendOff;
        }
        // An item with an aura is handed over whole, with its state and glow flag; it is not
        // queued here as well, which would draw it twice. Otherwise the base is queued first and
        // the glow follows on top.
        if (itemHasAura(draw, item, glowing, bright)) {
            drawAuraItem(draw, item, state, glowing, modelM, viewProjection, camera);
        } else {
            queueModelDraw(state, modelM, item.mesh.vertices);
            if (glowing) drawItemGlow(draw, item, state, modelM, viewProjection, camera, nullptr);
        }
        if (!bright && draw.castsShadow) {
            noteTracedTexture(item.folder, textureName);
            // Comes last because the move empties the item's mesh, which the draws above still
            // read.
            collected.push_back(std::move(item.mesh));
        }
    }

    // 13. Wing glints.
    drawWingGlints(draw, modelM, camera);

    // 15. Guild mark and cloth pieces.
    if (draw.showGuildMark) drawGuildMark(draw, bones, modelM);
    const data::BmdModel* skeleton = nullptr;
    if (!draw.clothPieces.empty() && !draw.clothSkeletonPath.empty()) skeleton = bmdModel(draw.clothSkeletonPath);
    // The cloth skeleton is posed with the same action and frame as the body, so the pieces keep
    // pace with it. If none is named or it does not load, the body's bones are used.
    drawClothPieces(draw, skeleton ? modelDrawBones(*skeleton, draw) : bones, modelM);

    // 16, 17. Casters and the counter.
    if (draw.castsShadow && !collected.empty()) casters.push_back({modelM, std::move(collected)});
    // Counts each draw whose body model loaded, even if all its meshes were hidden.
    ++frameLife.drawnModels;
    endModelBatch();
}

// Poses the meshes afresh from scaled bones and queues them all with a single state. Depends on
// drawModel for `attached` and for the flushes around the call; `shell` must be a valid index into
// draw.outlines.
void Renderer::drawOutlineShell(const ModelDraw& draw, const data::BmdModel& body, const std::vector<M4>& bones,
                                const std::vector<PosedAttachment>& attached, const M4& modelM, size_t shell) {
    const ModelOutline& outline = draw.outlines[shell];
    const std::vector<M4> scaled = scaledBoneMatrices(bones, outline.scale);
    ModelDrawState state;
    // White leaves the outline's colour to the light alone.
    state.texture = whiteTexture;
    state.light = outline.colour;
    state.flat = true;
    state.blend = kBlendAdditive;
    state.depthWrite = false;
    // Hidden meshes and textures with holes would show their outline where
    // nothing is drawn.
    auto drawMeshes = [&](PosedModel posed, const std::string& folder, const M4* move) {
        for (PosedMesh& mesh : posed.meshes) {
            if (mesh.vertices.empty()) continue;
            if (meshTextureClass(mesh.textureName) == kTextureClassHidden) continue;
            if (meshFlagsFromTextureName(mesh.textureName) & kMeshFlagH) continue;
            bool hasAlpha = false;
            // Called only to learn whether the texture has alpha; the texture itself is not used.
            modelTexture(folder, mesh.textureName, &hasAlpha);
            if (hasAlpha) continue;
            // Only positions are moved: the shell is flat, so its normals stay as posed.
            if (move) moveVertices(mesh.vertices, *move, false);
            queueModelDraw(state, modelM, mesh.vertices);
        }
    };
    if (draw.partPaths.empty()) {
        drawMeshes(poseMeshes(body, scaled), pathFolder(draw.modelPath), nullptr);
    } else {
        for (const std::string& path : draw.partPaths) {
            const data::BmdModel* part = bmdModel(path);
            if (part) drawMeshes(poseMeshes(*part, scaled), pathFolder(path), nullptr);
        }
    }
    if (!draw.outlineAttachments) return;
    for (const PosedAttachment& pose : attached) {
        // The scale is applied to the attachment's own bones, before pose.matrix, so it swells
        // around those and not around the body's bone.
        drawMeshes(poseMeshes(*pose.model, scaledBoneMatrices(pose.bones, outline.scale)), attachmentFolder(*pose.spec),
                   &pose.matrix);
    }
}

// Cached by body and then by part, as the same part takes another shape on another body's
// skeleton. The result is not const because the aura later stores its buffer in it.
std::vector<RestPoseMesh>& Renderer::partRestPose(const std::string& bodyPath, const data::BmdModel& body,
                                                        const std::string& partPath, const data::BmdModel& part) {
    std::map<std::string, std::vector<RestPoseMesh>>& parts = restPoseCache[bodyPath];
    auto found = parts.find(partPath);
    if (found != parts.end()) return found->second;
    std::vector<RestPoseMesh> meshes;
    const PosedModel posed = poseMeshes(part, boneMatrices(body, 0, 0.0f, BoneTurn{}));
    for (const PosedMesh& mesh : posed.meshes) {
        RestPoseMesh rest;
        // The posed corners, face by face, in the model's own frame (the
        // pose is in model space: no model matrix, no scale).
        std::vector<V3> corners;
        corners.reserve(mesh.vertices.size());
        for (const ModelVertex& v : mesh.vertices) corners.push_back({v.x, v.y, v.z});
        rest.positions.assign(corners.size(), V3{});
        const RestPoseSource source{corners, corners.size(), corners.size(), M4::identity(), 1.0f};
        size_t cursor = 0;
        // Steps over whole triangles: 7 corners give faces at 0 and 3, and the last corner keeps
        // the zero position set above. Adding 2 on the left avoids an unsigned wrap when the mesh
        // has fewer than two corners.
        for (size_t face = 0; face + 2 < corners.size(); face += 3) {
            const int first = static_cast<int>(face);
            restPosePoints(source, {first, first + 1, first + 2}, rest.positions, cursor);
        }
        const MeshBounds box = meshBounds(mesh.vertices);
        rest.centreX = (box.min.x + box.max.x) / 2;
        rest.centreY = (box.min.y + box.max.y) / 2;
        rest.lowestZ = box.min.z;
        // A mesh reaching from z 10 to 10.4 gets height 1, so a flat one never yields 0.
        rest.height = std::max(box.max.z - box.min.z, 1.0f);
        meshes.push_back(std::move(rest));
    }
    return parts.emplace(partPath, std::move(meshes)).first->second;
}

// The axes belong to the rest pose and so are worked out once per path; drawModel applies the
// attachment's current matrix to them at each draw.
const std::vector<BladeAxis>& Renderer::bladeAxes(const std::string& path, const data::BmdModel& model) {
    auto found = bladeAxisCache.find(path);
    if (found != bladeAxisCache.end()) return found->second;
    return bladeAxisCache.emplace(path, restBladeAxes(model)).first->second;
}

}  // namespace ovira::gfx
