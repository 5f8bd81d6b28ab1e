// The traced scene on the graphics card: the map's arrays packed and sent
// once per map with room behind them, and every frame the visibility bit
// of each placed object and the actors written behind the map's part.
#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>
#include <optional>
#include <stdexcept>

#include "data/data_roots.h"
#include "gfx/raytrace/ray_tracer.h"
#include "gfx/rt/terrain.h"
#include "gfx/world/world.h"

namespace ovira::gfx {

namespace {

// Room kept behind the map's records in each buffer, counted in records and not bytes, so the
// actors usually fit without a new allocation.
constexpr uint64_t kSpareNodes = 16384, kSpareTriangles = 32768, kSpareInstances = 512;
// Added on top of twice the actors' need when updateActors has to grow the buffers, so small
// changes in the next frames do not force another growth.
constexpr uint64_t kGrowNodes = 1024, kGrowTriangles = 4096, kGrowInstances = 64;
constexpr size_t kNodeBytes = sizeof(rt::No), kTriangleBytes = sizeof(rt::Tri), kInstanceBytes = sizeof(rt::Inst);
// Lets updateObjectVisibility overwrite just the flag word of one instance and leave its matrix
// rows alone.
constexpr size_t kBitsOffset = offsetof(rt::Inst, bits);
constexpr size_t kMaskBytes = rt::kMaskBytes;

bool forcedIs(const char* value) {
    // Compared without making a string: a fault raised right after must
    // leave nothing allocated behind.
    const char* forced = std::getenv("OVIRA_RT_FORCAR_FALHA");
    // An unset variable gives null and matches nothing; the test has to come before strcmp.
    return forced && std::strcmp(forced, value) == 0;
}

double millisecondsSince(std::chrono::steady_clock::time_point start) {
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}

// A scene that a fault cut short: kept and never touched again.
void abandonScene(std::unique_ptr<rt::Cena> scene) {
    // Static, so the half-built scene outlives this call. Destroying it right after a fault could
    // walk broken pointers or a damaged heap.
    static std::vector<std::unique_ptr<rt::Cena>> kept;
    kept.push_back(std::move(scene));
}

// Carries the arguments and the statistics through the single void* that a guarded step receives.
// It owns nothing: the pointers must stay valid until runGuarded returns.
struct AssemblyStep {
    const Assets* assets;
    const data::World* world;
    rt::Cena* scene;
    rt::EstatisticasCena stats;
};

// Runs under runGuarded. The two forced failures exercise the two ways a build can end early, a
// C++ exception and a hardware-style fault, which buildMapScene handles separately.
void runAssembly(void* context) {
    auto& step = *static_cast<AssemblyStep*>(context);
    // The literal is split after \xA7 because a hex escape takes every hex digit that follows, and
    // the "ada" would be read as part of it.
    if (forcedIs("mundo")) throw std::runtime_error("falha for\xC3\xA7" "ada na montagem (OVIRA_RT_FORCAR_FALHA=mundo)");
    if (forcedIs("acesso")) std::raise(SIGSEGV);
    rt::montarCena(*step.assets, *step.world, *step.scene, &step.stats);
}

}  // namespace

// Builds the scene on the processor first and sends it to the card second, each as its own guarded
// step. sceneReady is cleared up front and set again only at the end of uploadScene, so an early
// return leaves no scene marked as usable.
void RayTracer::buildMapScene(const Assets& roots, const data::World& world) {
    assets = &roots;
    mapNumber = world.map;
    sceneReady = false;
    historyValid = false;
    // The cached layers index the mask store of the scene being replaced, so they mean nothing for
    // the next one.
    maskOfPath.clear();
    // Not a failure: the map simply goes without ray tracing, and failed stays as it was for later
    // maps.
    if (!rt::mapaComSombra(world.map)) {
        std::printf("rt: mapa %d sem sombra no original (Vezuze / Revavo): sem RT\n", world.map);
        std::fflush(stdout);
        return;
    }
    if (failed) return;
    std::unique_ptr<rt::Cena> fresh(new (std::nothrow) rt::Cena);
    if (!fresh) {
        fail("sem mem\xC3\xB3ria para a cena");
        return;
    }
    AssemblyStep assembly{&roots, &world, fresh.get(), {}};
    GuardedStep step{&runAssembly, &assembly, {}};
    unsigned long code = runGuarded(step);
    if (code != 0) {
        // After a fault the scene is parked instead of destroyed. After an ordinary exception,
        // below, unwinding has kept it consistent, so fresh may delete it as usual.
        abandonScene(std::move(fresh));
        fail("montagem da cena: " + systemExceptionText(code));
        return;
    }
    if (!step.error.empty()) {
        fail("montagem da cena: " + step.error);
        return;
    }
    // The previous map's scene is released only here, once the new one is complete.
    scene = std::move(fresh);

    const auto start = std::chrono::steady_clock::now();
    // GL keeps errors until they are read, so old ones are emptied first; otherwise the check
    // after the upload would blame it for them.
    drainGlErrors();
    GuardedStep upload{[](void* self) { static_cast<RayTracer*>(self)->uploadScene(); }, this, {}};
    code = runGuarded(upload);
    // uploadScene can also give up through fail() and return normally, which neither the code nor
    // the error text shows, so failed is tested as well.
    if (!stepWent(code, upload, "envio da cena: ") || failed || checkGlError("no envio da cena")) return;
    const rt::EstatisticasCena& stats = assembly.stats;
    std::printf("rt: mapa %d: %d modelos, %d instancias, %zu tris, %zu nos, %d mascaras, %d descartados, construcao "
                "%.1f ms, envio %.1f ms\n",
                mapNumber, stats.models, stats.instances, stats.triangles, stats.nodes, scene->maskCount,
                stats.discarded, stats.buildMs, millisecondsSince(start));
    std::fflush(stdout);
}

// Packs the scene and fills every buffer from it. The size check comes before any allocation, and
// sceneReady is set last, when buffers, slots and masks all belong to this map.
void RayTracer::uploadScene() {
    rt::empacotar(scene->models, scene->instances, scene->tlas, staticArrays);
    const uint64_t nodes = staticArrays.nodes.size(), triangles = staticArrays.triangles.size();
    const uint64_t instances = staticArrays.instances.size();
    // A negative limit is raised to 0 before the cast; as an unsigned number it would turn huge
    // and let any scene pass.
    const uint64_t limit = static_cast<uint64_t>(std::max(maxStorageBlock, 0));
    if (limit < (triangles + kSpareTriangles) * kTriangleBytes || limit < (nodes + kSpareNodes) * kNodeBytes ||
        limit < (instances + kSpareInstances) * kInstanceBytes) {
        char text[160];
        std::snprintf(text, sizeof text,
                      "cena maior que GL_MAX_SHADER_STORAGE_BLOCK_SIZE (%zu n\xC3\xB3s, %zu tri\xC3\xA2ngulos, limite %d B)",
                      static_cast<size_t>(nodes), static_cast<size_t>(triangles), maxStorageBlock);
        fail(text);
        return;
    }
    // One flag word per packed instance, in slot order: the copy of what the card holds, against
    // which visibility changes are compared.
    enabledMirror.clear();
    for (const rt::Inst& instance : staticArrays.instances) enabledMirror.push_back(instance.bits);
    // allocateSceneBuffers never shrinks a capacity, so without this reset a small map would keep
    // the sizes of a larger one before it.
    nodeCapacity = triangleCapacity = instanceCapacity = 0;
    allocateSceneBuffers(nodes + kSpareNodes, triangles + kSpareTriangles, instances + kSpareInstances);

    const std::vector<float> terrain = rt::terrenoGpu(scene->terreno);
    const size_t terrainBytes = terrain.size() * sizeof(float);
    if (!terrainBuffer) gl.glGenBuffers(1, &terrainBuffer);
    gl.glBindBuffer(GL_SHADER_STORAGE_BUFFER, terrainBuffer);
    gl.glBufferData(GL_SHADER_STORAGE_BUFFER, static_cast<GLsizeiptr>(std::max<size_t>(terrainBytes, 64)), nullptr,
                    GL_STATIC_DRAW);
    if (!terrain.empty()) {
        gl.glBufferSubData(GL_SHADER_STORAGE_BUFFER, 0, static_cast<GLsizeiptr>(terrainBytes), terrain.data());
    }
    gl.glBindBuffer(GL_SHADER_STORAGE_BUFFER, 0);

    // The inverse of instanceOrder, with -1 for instances that were not packed: for three
    // instances and an order of {2, 0} it becomes {1, -1, 0}.
    slotOfInstance.assign(scene->instances.size(), -1);
    for (size_t slot = 0; slot < staticArrays.instanceOrder.size(); ++slot) {
        const uint32_t instance = staticArrays.instanceOrder[slot];
        if (instance < slotOfInstance.size()) slotOfInstance[instance] = static_cast<int32_t>(slot);
    }
    // No real count equals -1, so the masks are sent even when the new map has as many as the
    // last.
    uploadedMasks = -1;
    uploadMasks();
    actorsRoot = -1;
    sceneReady = true;
}

// New storage loses the old contents, so the map's three arrays are sent again each time. Anything
// behind them is gone as well, and the caller has to write the actors afterwards.
void RayTracer::allocateSceneBuffers(uint64_t nodes, uint64_t triangles, uint64_t instances) {
    nodeCapacity = std::max(nodeCapacity, nodes);
    triangleCapacity = std::max(triangleCapacity, triangles);
    instanceCapacity = std::max(instanceCapacity, instances);
    uploadStorageBuffer(nodeBuffer, nodeCapacity * kNodeBytes, staticArrays.nodes.data(),
                        staticArrays.nodes.size() * kNodeBytes);
    uploadStorageBuffer(triangleBuffer, triangleCapacity * kTriangleBytes, staticArrays.triangles.data(),
                        staticArrays.triangles.size() * kTriangleBytes);
    // staticArrays still holds the flags from packing time. The copy takes the current ones from
    // the mirror, or a growth in mid-map would bring hidden objects back.
    std::vector<rt::Inst> withMirror = staticArrays.instances;
    for (size_t i = 0; i < withMirror.size() && i < enabledMirror.size(); ++i) withMirror[i].bits = enabledMirror[i];
    uploadStorageBuffer(instanceBuffer, instanceCapacity * kInstanceBytes, withMirror.data(),
                        withMirror.size() * kInstanceBytes);
}

void RayTracer::uploadStorageBuffer(GLuint& buffer, size_t bytes, const void* data, size_t copyBytes) {
    if (!buffer) gl.glGenBuffers(1, &buffer);
    gl.glBindBuffer(GL_SHADER_STORAGE_BUFFER, buffer);
    gl.glBufferData(GL_SHADER_STORAGE_BUFFER, static_cast<GLsizeiptr>(std::max<size_t>(bytes, 64)), nullptr,
                    GL_DYNAMIC_DRAW);
    if (copyBytes != 0) gl.glBufferSubData(GL_SHADER_STORAGE_BUFFER, 0, static_cast<GLsizeiptr>(copyBytes), data);
    gl.glBindBuffer(GL_SHADER_STORAGE_BUFFER, 0);
}

void RayTracer::updateStorageRange(GLuint buffer, size_t offset, const void* data, size_t bytes) {
    if (bytes == 0) return;
    gl.glBindBuffer(GL_SHADER_STORAGE_BUFFER, buffer);
    gl.glBufferSubData(GL_SHADER_STORAGE_BUFFER, static_cast<GLintptr>(offset), static_cast<GLsizeiptr>(bytes), data);
    gl.glBindBuffer(GL_SHADER_STORAGE_BUFFER, 0);
}

// Sends the whole array again whenever the number of layers differs from the last upload, which
// happens on a new map or when an actor brings in a new mask.
void RayTracer::uploadMasks() {
    if (!scene || scene->maskCount == uploadedMasks) return;
    if (!maskArray) gl.glGenTextures(1, &maskArray);
    gl.glBindTexture(GL_TEXTURE_2D_ARRAY, maskArray);
    // Rows are single bytes with no padding, so the default alignment of 4 is replaced by 1.
    gl.glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    const int32_t count = scene->maskCount;
    std::vector<uint8_t> opaque;
    const uint8_t* bytes = scene->maskBytes.data();
    if (count == 0 || scene->maskBytes.size() < static_cast<size_t>(count) * kMaskBytes) {
        // No masks (or a store shorter than its count): one layer that blocks everywhere.
        opaque.assign(kMaskBytes * static_cast<size_t>(std::max(count, 1)), 255);
        bytes = opaque.data();
    }
    gl.glTexImage3D(GL_TEXTURE_2D_ARRAY, 0, GL_R8, rt::kMaskSide, rt::kMaskSide, std::max(count, 1), 0, GL_RED,
                    GL_UNSIGNED_BYTE, bytes);
    gl.glTexParameteri(GL_TEXTURE_2D_ARRAY, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    gl.glTexParameteri(GL_TEXTURE_2D_ARRAY, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    gl.glTexParameteri(GL_TEXTURE_2D_ARRAY, GL_TEXTURE_MAX_LEVEL, 0);
    gl.glBindTexture(GL_TEXTURE_2D_ARRAY, 0);
    uploadedMasks = count;
}

// Brings the flags of placed objects up to date, writing only those that changed. The buffer is
// bound on the first change, so a frame without one makes no GL call here.
void RayTracer::updateObjectVisibility(const RtFrameInput& input) {
    if (!instanceBuffer || !scene || scene->placedToInstance.empty()) return;
    const std::vector<float>* fades = input.objectFade;
    const std::vector<uint8_t>* shown = input.objectShown;
    bool bound = false;
    for (size_t i = 0; i < scene->placedToInstance.size(); ++i) {
        const int32_t instance = scene->placedToInstance[i];
        if (instance < 0 || static_cast<size_t>(instance) >= scene->instances.size()) continue;
        // A missing list or an index past its end counts as visible. A fade of 0.5 still casts,
        // 0.49 does not.
        const bool visible = (!fades || i >= fades->size() || (*fades)[i] >= 0.5f) &&
                             (!shown || i >= shown->size() || (*shown)[i] != 0);
        scene->instances[size_t(instance)].enabled = visible;
        const int32_t slot = static_cast<size_t>(instance) < slotOfInstance.size() ? slotOfInstance[size_t(instance)]
                                                                                   : -1;
        if (slot < 0 || static_cast<size_t>(slot) >= enabledMirror.size()) continue;
        const uint32_t bits = visible ? rt::kInstEnabled : 0;
        if (enabledMirror[size_t(slot)] == bits) continue;
        enabledMirror[size_t(slot)] = bits;
        if (!bound) {
            gl.glBindBuffer(GL_SHADER_STORAGE_BUFFER, instanceBuffer);
            bound = true;
        }
        gl.glBufferSubData(GL_SHADER_STORAGE_BUFFER, static_cast<GLintptr>(size_t(slot) * kInstanceBytes + kBitsOffset),
                           sizeof bits, &bits);
    }
    if (bound) gl.glBindBuffer(GL_SHADER_STORAGE_BUFFER, 0);
}

// Rebuilds the actors from their posed triangles and writes them behind the map's records. The
// order matters: grow if needed, shift the indices, write the ranges, then send any new masks.
void RayTracer::updateActors(const RtFrameInput& input) {
    std::vector<rt::TracedActor> actors;
    if (traceActors && input.casters) {
        for (const ShadowCaster& caster : *input.casters) {
            rt::TracedActor actor;
            actor.objectToWorld = caster.model;
            for (const PosedMesh& mesh : caster.meshes) {
                int32_t layer = -1;
                const auto folder = textureFolders.find(mesh.textureName);
                if (folder != textureFolders.end() && assets) {
                    const std::string path = folder->second + "/" + mesh.textureName;
                    const auto cached = maskOfPath.find(path);
                    if (cached != maskOfPath.end()) {
                        layer = cached->second;
                    } else {
                        layer = rt::loadMaskLayer(*assets, path, scene->maskBytes, scene->maskCount);
                        // Whatever came back is remembered, a negative layer included, so each
                        // path is looked up once per map and not every frame.
                        maskOfPath.emplace(path, layer);
                    }
                }
                const std::vector<ModelVertex>& v = mesh.vertices;
                // Takes whole triples only: 7 vertices give two triangles, and the last vertex is
                // ignored.
                for (size_t k = 0; k + 2 < v.size(); k += 3) {
                    auto uv = [&](size_t i) -> std::optional<rt::UvPair> {
                        if (layer < 0) return std::nullopt;
                        return rt::UvPair{v[i].u, v[i].v};
                    };
                    actor.triangles.push_back(rt::criarTriangulo({v[k].x, v[k].y, v[k].z},
                                                                 {v[k + 1].x, v[k + 1].y, v[k + 1].z},
                                                                 {v[k + 2].x, v[k + 2].y, v[k + 2].z}, uv(k),
                                                                 uv(k + 1), uv(k + 2), layer));
                }
            }
            if (!actor.triangles.empty()) actors.push_back(std::move(actor));
        }
    }
    rt::atualizarAtores(*scene, actors);
    rt::CenaGpu moving;
    rt::empacotar(scene->actorModels, scene->actorInstances, scene->actorTlas, moving);

    const uint64_t nodes = staticArrays.nodes.size(), triangles = staticArrays.triangles.size();
    const uint64_t instances = staticArrays.instances.size();
    const uint64_t n = moving.nodes.size(), t = moving.triangles.size(), i = moving.instances.size();
    if (nodes + n > nodeCapacity || triangles + t > triangleCapacity || instances + i > instanceCapacity) {
        // With 1000 map nodes and 17000 actor nodes, 18000 exceeds the first capacity of 17384, so
        // 1000 + 34000 + 1024 = 36024 are requested.
        const uint64_t wantNodes = nodes + 2 * n + kGrowNodes, wantTriangles = triangles + 2 * t + kGrowTriangles;
        const uint64_t wantInstances = instances + 2 * i + kGrowInstances;
        const uint64_t limit = static_cast<uint32_t>(maxStorageBlock);
        if (limit < wantNodes * kNodeBytes || limit < wantTriangles * kTriangleBytes ||
            limit < wantInstances * kInstanceBytes) {
            fail("atores al\xC3\xA9m de GL_MAX_SHADER_STORAGE_BLOCK_SIZE");
            return;
        }
        allocateSceneBuffers(wantNodes, wantTriangles, wantInstances);
    }
    // The actors were packed as if their arrays began at 0, but they land behind the map's: after
    // 1000 map nodes, actor node 5 lives at 1005. This must precede the writes below.
    rt::deslocarIndices(moving, static_cast<uint32_t>(nodes), static_cast<uint32_t>(triangles),
                        static_cast<uint32_t>(instances));
    updateStorageRange(nodeBuffer, nodes * kNodeBytes, moving.nodes.data(), n * kNodeBytes);
    updateStorageRange(triangleBuffer, triangles * kTriangleBytes, moving.triangles.data(), t * kTriangleBytes);
    updateStorageRange(instanceBuffer, instances * kInstanceBytes, moving.instances.data(), i * kInstanceBytes);
    actorsRoot = moving.tlasRoot;
    // Comes last because loading the actors' textures above may have added layers to the store.
    uploadMasks();
}

}  // namespace ovira::gfx
