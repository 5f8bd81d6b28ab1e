// GPU models: model files read once into the file cache, posed at their
// bind frame and uploaded mesh by mesh, kept per placed-object type (for the
// current world) or per model key; the re-skinning of animated objects, the
// brightness of an object's bright meshes and the aura program's mesh
// binding.
#include <cmath>
#include <string>

#include "data/bmd.h"
#include "data/data_roots.h"
#include "gfx/render/mesh_states.h"
#include "gfx/render/pass_routines.h"
#include "gfx/render/renderer.h"
#include "gfx/item_tables_y14.h"
#include "gfx/world/mesh_flags.h"
#include "gfx/world/world.h"

namespace ovira::gfx {

namespace {

constexpr int kBannerMap = 30;
constexpr int kBannerObjectType = 12;
constexpr int kBannerMesh = 1;

// Reads and parses a model file through the data roots; null on any failure.
std::unique_ptr<data::BmdModel> readModelFile(const Assets* roots, const std::string& path) {
    if (!roots) return nullptr;
    std::vector<uint8_t> bytes;
    if (!roots->readFile(path, bytes)) return nullptr;
    auto model = std::make_unique<data::BmdModel>();
    if (!data::loadBmd(bytes, *model).ok) return nullptr;
    return model;
}

// "<path>|<folder>#<bright>+11": only the parts that change what is uploaded.
std::string gpuModelKey(const std::string& path, const std::string& folder, int brightMesh, int level) {
    // For path a.bmd, folder t, bright mesh 2 and level 12 the key is a.bmd|t#2+11 when the path
    // has an item mesh row. An empty folder and a bright mesh of -1 are left out.
    std::string key = path;
    if (!folder.empty()) key += "|" + folder;
    if (brightMesh != -1) key += "#" + std::to_string(brightMesh);
    // Levels of 11 and more share one entry and lower ones another; without a row the level
    // changes nothing, so one upload serves them all.
    if (level >= 11 && hasItemMeshRow(path)) key += "+11";
    return key;
}

}  // namespace

// A failed load is stored as null too, so the file is tried, counted and reported once and later
// calls return null at once. The cache owns the model; callers only borrow the pointer.
const data::BmdModel* Renderer::bmdModel(const std::string& path) {
    auto found = bmdModels.find(path);
    if (found != bmdModels.end()) return found->second.get();
    std::unique_ptr<data::BmdModel> model = readModelFile(assets, path);
    if (!model) {
        ++modelsMissing;
        noteMissing("model " + path);
    }
    return bmdModels.emplace(path, std::move(model)).first->second.get();
}

Renderer::GpuMesh Renderer::uploadGpuMesh(const PosedMesh& mesh, GLenum usage) {
    GpuMesh out;
    makeFloatVertexArray(gl, out.vertexArray, out.buffer, mesh.vertices.data(),
                         mesh.vertices.size() * sizeof(ModelVertex), usage, sizeof(ModelVertex),
                         {kModelVertexAttributes[0], kModelVertexAttributes[1], kModelVertexAttributes[2]});
    out.vertexCount = static_cast<int32_t>(mesh.vertices.size());
    const MeshBounds bounds = meshBounds(mesh.vertices);
    out.boundsMin = bounds.min;
    out.boundsMax = bounds.max;
    return out;
}

// Frees the buffers and vertex arrays but not the textures, which come from modelTexture. The
// model keeps its old names, so it must not be drawn again afterwards.
void Renderer::releaseGpuModel(const GpuModel& model) {
    for (const GpuMesh& mesh : model.meshes) {
        releaseGlObjects(gl, glObjects, GlObjectKind::Buffer, {mesh.buffer});
        releaseGlObjects(gl, glObjects, GlObjectKind::VertexArray, {mesh.vertexArray});
    }
}

// Builds a placed-object type on first request. The key is the type alone while rules and paths
// depend on the loaded map, so entries hold for one map only. A failed load still leaves an entry,
// without meshes, and is not retried.
Renderer::GpuModel& Renderer::objectModel(int type) {
    auto found = mapLife.objectModels.find(type);
    if (found != mapLife.objectModels.end()) return found->second;

    GpuModel built;
    const int map = mapLife.loadedMap.number;
    std::string folder, file;
    std::shared_ptr<const data::BmdModel> model;
    if (!mapLife.world || !objectModelPath(map, type, folder, file)) {
        ++modelsMissing;
    } else {
        const std::string path = folder + "/" + file;
        model = readModelFile(assets, path);
        if (!model) {
            ++modelsMissing;
            noteMissing("model " + path);
        }
    }

    if (model) {
        built.rule = placedObjectRule(map, type);
        built.objectType = type;
        const ObjectAnim anim = objectAnimRule(map, type, 0, 0, 0.0f);
        built.animEffectsOnly = anim.effectsOnly;
        // Here -2 means that the animation rule names no mesh and the placed-object rule decides.
        // Any other value wins, so -1 leaves no glow mesh at all.
        const int glowMesh = anim.brightMesh != -2 ? anim.brightMesh : built.rule.glowMesh;
        const PosedModel posed = poseMeshesAt(*model, 0, 0.0f);
        for (size_t i = 0; i < posed.meshes.size(); ++i) {
            const PosedMesh& mesh = posed.meshes[i];
            if (mesh.vertices.empty()) continue;
            const uint32_t flags = meshFlagsFromTextureName(mesh.textureName);
            // Skipped meshes leave gaps, so a position in built.meshes can differ from the mesh's
            // number in the file; meshIndex keeps the link for re-skinning.
            if (flags & kMeshFlagH) continue;
            const int index = static_cast<int>(i);
            // Placed-object buffers are re-skinned when the object animates.
            GpuMesh gpu = uploadGpuMesh(mesh, GL_DYNAMIC_DRAW);
            bool transparent = false;
            if (map == kBannerMap && type == kBannerObjectType && index == kBannerMesh) {
                gpu.texture = modelTexture("Object31", "Flag.tga", &transparent);
                gpu.showsBanner = 1;
            } else {
                gpu.texture = modelTexture(folder, mesh.textureName, &transparent);
            }
            gpu.textureHasTransparency = transparent;
            // The first match decides: the R flag, then a custom rule on maps up to 3, then a glow
            // texture, and last the animation's own mesh. On map 5 with anim.brightMesh -2 and
            // rule.glowMesh 3, mesh 3 is not bright unless its texture name makes it so, yet its
            // texture scrolls.
            if (flags & kMeshFlagR) {
                gpu.bright = 1;
            } else if (built.rule.custom && map <= 3) {
                gpu.bright = index == glowMesh;
            } else if (isGlowTexture(map, mesh.textureName)) {
                gpu.bright = 1;
            } else if (anim.brightMesh < 0) {
                gpu.bright = 0;
            } else {
                gpu.bright = index == glowMesh;
            }
            gpu.scrollsUv = index == glowMesh || index == anim.scrollMesh || (flags & kMeshFlagS) != 0;
            gpu.meshIndex = index;
            built.meshes.push_back(gpu);
        }
        built.hasMeshes = !built.meshes.empty() || !posed.meshes.empty();
        built.flares = objectFlares(map, type);
        built.emitters = objectEmitters(map, type);
        if (built.hasMeshes) {
            if (!built.flares.empty() || !built.emitters.empty()) {
                built.boneModel = std::make_shared<const data::BmdModel>(*model);
            }
            // One key or no speed means nothing would ever move, so the bind pose stays on the GPU
            // and reposeObject returns at once.
            if (!model->actions.empty() && model->actions[0].keyCount > 1 && built.rule.animSpeed > 0) {
                built.animatedModel = model;
            }
        }
        ++modelsLoaded;
    }
    // Such objects emit without a model.
    if (!built.hasMeshes && objectHasScriptedEmitter(map, type)) built.emitters = objectEmitters(map, type);

    gl.glBindVertexArray(0);
    return mapLife.objectModels.emplace(type, std::move(built)).first->second;
}

Renderer::GpuModel& Renderer::gpuModel(const std::string& path, const std::string& textureFolder, int brightMesh,
                                       int level) {
    // Built from the folder as given, so an empty folder and the model's own folder spelled out
    // make two entries.
    std::string key = gpuModelKey(path, textureFolder, brightMesh, level);
    auto found = gpuModels.find(key);
    if (found != gpuModels.end()) return found->second;

    GpuModel built;
    if (const data::BmdModel* model = bmdModel(path)) {
        const std::string folder = textureFolder.empty() ? pathFolder(path) : textureFolder;
        const PosedModel posed = poseMeshesAt(*model, 0, 0.0f);
        for (size_t i = 0; i < posed.meshes.size(); ++i) {
            const PosedMesh& mesh = posed.meshes[i];
            if (mesh.vertices.empty()) continue;
            const int index = static_cast<int>(i);
            // The mode is settled before the upload, so a hidden mesh costs no buffer; it depends
            // on level and bright mesh, which is why both belong in the key.
            const int mode = itemMeshModeAt(path, mesh.textureName, index, brightMesh, level);
            if (mode == kItemMeshHidden) continue;
            GpuMesh gpu = uploadGpuMesh(mesh, GL_STATIC_DRAW);
            bool transparent = false;
            gpu.texture = modelTexture(folder, mesh.textureName, &transparent);
            gpu.textureHasTransparency = transparent;
            gpu.bright = mode == kItemMeshAdditive || mode == kItemMeshBrightTexture;
            gpu.bodyTexture = meshTextureClass(mesh.textureName) != kTextureClassPlain;
            gpu.meshIndex = index;
            built.meshes.push_back(gpu);
        }
        built.hasMeshes = !built.meshes.empty();
        gl.glBindVertexArray(0);
    }
    return gpuModels.emplace(std::move(key), std::move(built)).first->second;
}

void Renderer::reposeObject(GpuModel& model) {
    if (!model.animatedModel || model.animatedModel->actions.empty()) return;
    const uint32_t keys = model.animatedModel->actions[0].keyCount;
    if (keys == 0) return;
    // Time runs at 25 ticks a second, scaled by the object's speed and wrapped at the key count:
    // after 10 s at speed 0.5 with 40 keys, 125 wraps to frame 5.
    const auto frame = static_cast<float>(
        std::fmod(frameTime * 25.0 * static_cast<double>(model.rule.animSpeed), static_cast<double>(keys)));
    // Objects of one type share these buffers, so a pose already uploaded for this frame is not
    // built again. lastPoseFrame starts at -1, below the wrapped range, so the first call goes
    // through.
    if (frame == model.lastPoseFrame) return;
    model.lastPoseFrame = frame;
    const PosedModel posed = poseMeshesAt(*model.animatedModel, 0, frame);
    for (const GpuMesh& mesh : model.meshes) {
        if (mesh.meshIndex < 0 || static_cast<size_t>(mesh.meshIndex) >= posed.meshes.size()) continue;
        const std::vector<ModelVertex>& vertices = posed.meshes[static_cast<size_t>(mesh.meshIndex)].vertices;
        // A mesh that lost or gained vertices keeps the ones it has.
        if (vertices.size() != static_cast<size_t>(mesh.vertexCount)) continue;
        gl.glBindBuffer(GL_ARRAY_BUFFER, mesh.buffer);
        gl.glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vertices.size() * sizeof(ModelVertex)),
                        vertices.data(), GL_DYNAMIC_DRAW);
    }
}

float Renderer::objectBrightness(const GpuModel& model, const Placed& placed, size_t placedIndex) const {
    // Models from the path cache keep objectType -1 and so get plain brightness.
    if (model.objectType < 0 || !mapLife.world) return 1.0f;
    // A hash of the 25 Hz tick and the object's place in the list, so
    // neighbouring objects flicker apart.
    const auto tick = static_cast<uint32_t>(static_cast<int32_t>(frameTime * 25.0));
    // Unsigned arithmetic wraps, which the mixing relies on. The seed stays the same for one tick
    // of 40 ms, while the ms value below moves on within it.
    uint32_t h = tick * 0x85EBCA77u ^ static_cast<uint32_t>(placedIndex) * 0x9E3779B1u;
    h ^= h >> 15;
    h *= 0x85EBCA77u;
    const uint32_t seed = (h ^ (h >> 13)) >> 8;
    const auto ms = static_cast<int64_t>(frameTime * 1000.0);
    return objectAnimRule(mapLife.loadedMap.number, model.objectType, ms, seed, placed.heading).brightness;
}

// One vertex array serves all aura meshes, so the attributes are pointed anew on every call: the
// model vertices from the given buffer and, at location 3, the rest positions.
void Renderer::bindAuraMesh(GLuint buffer, RestPoseMesh& restPose) {
    if (!auraVertexArray) gl.glGenVertexArrays(1, &auraVertexArray);
    gl.glBindVertexArray(auraVertexArray);
    // Uploaded once; positions changed after that do not reach the GPU.
    if (!restPose.buffer) {
        gl.glGenBuffers(1, &restPose.buffer);
        gl.glBindBuffer(GL_ARRAY_BUFFER, restPose.buffer);
        gl.glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(restPose.positions.size() * sizeof(V3)),
                        restPose.positions.data(), GL_STATIC_DRAW);
    }
    // An attribute pointer remembers the buffer bound when it is set, so each buffer has to be
    // bound before its own attributes.
    gl.glBindBuffer(GL_ARRAY_BUFFER, buffer);
    setModelVertexAttributes(gl);
    gl.glBindBuffer(GL_ARRAY_BUFFER, restPose.buffer);
    gl.glEnableVertexAttribArray(3);
    gl.glVertexAttribPointer(3, 3, GL_FLOAT, GL_FALSE, sizeof(V3), nullptr);
}

}  // namespace ovira::gfx
