/*
 * Turns a loaded map and each frame's actors into the models, instances, mask layers and
 * hierarchies that rays are traced against. montarCena walks the placed objects, builds a type's
 * model the first time the type turns up, and gives each usable placement an instance.
 * atualizarAtores does the like for actors but keeps its model slots between calls, so that they
 * can be refitted. Both go through instanceOf, and both build their top-level hierarchy last, from
 * the finished instance list. montarCena resets the whole scene, so it has to run before the
 * actors' masks and models are added.
 */
#include "gfx/rt/scene.h"

#include <chrono>
#include <cmath>
#include <map>
#include <string>

#include "data/bmd.h"
#include "data/data_roots.h"
#include "gfx/image/image.h"
#include "gfx/image/image_file.h"
#include "gfx/math/skeleton.h"
#include "gfx/rt/half.h"
#include "gfx/scene/object_rules.h"
#include "gfx/world/mesh_flags.h"
#include "plataforma/ascii.h"

namespace ovira::rt {

namespace {

// "No override" in an object's animation state.
constexpr int kNoBrightOverride = -2;

bool finiteMatrix(const M4& m) {
    for (float v : m.m) {
        if (!std::isfinite(v)) return false;
    }
    return true;
}

// Checks nothing itself: the callers test for non-finite values before keeping the result. The
// model number counts in the caller's own list, scene.models for placed objects and
// scene.actorModels for actors.
Instancia instanceOf(const M4& objectToWorld, int32_t model, const Modelo& built) {
    Instancia instance;
    instance.objectToWorld = objectToWorld;
    instance.worldToObject = inversaAfim(objectToWorld);
    instance.model = model;
    instance.worldBox = caixaDoModelo(built, objectToWorld);
    instance.enabled = true;
    return instance;
}

// What one map build keeps between object types.
struct MapBuild {
    // The references borrow from montarCena's arguments and locals, so a MapBuild must not outlive
    // that call.
    const gfx::Assets& assets;
    int map;
    Cena& scene;
    EstatisticasCena& stats;
    std::map<std::string, int32_t> maskOfPath;
};

// The mask layer of a texture, loaded once per build; -1 for an opaque one.
int32_t maskLayer(MapBuild& build, const std::string& folder, const std::string& textureName) {
    const std::string path = folder + "/" + textureName;
    auto found = build.maskOfPath.find(path);
    if (found != build.maskOfPath.end()) return found->second;
    const int32_t layer = loadMaskLayer(build.assets, path, build.scene.maskBytes, build.scene.maskCount);
    // A -1 is kept too, so an opaque or unreadable texture is tried only once per build.
    build.maskOfPath.emplace(path, layer);
    return layer;
}

// The solid triangles of an object type's model at rest, classified the way
// the world pass decides what it draws solid.
std::vector<Triangulo> solidTriangles(MapBuild& build, const data::BmdModel& model, const std::string& folder,
                                      int type) {
    const int map = build.map;
    const gfx::PlacedObjectRule rule = gfx::placedObjectRule(map, type);
    const gfx::ObjectAnim state = gfx::objectAnimRule(map, type, 0, 0, 0.0f);
    std::vector<Triangulo> triangles;
    if (rule.effectsOnly || state.effectsOnly) return triangles;
    // An override of -1 also replaces the rule's glow mesh; as no mesh has that index, the index
    // test below then leaves nothing out.
    const int brightMesh = state.brightMesh != kNoBrightOverride ? state.brightMesh : rule.glowMesh;
    const bool plainMap = rule.custom && map <= 3;

    const gfx::PosedModel posed = gfx::poseMeshesAt(model, 0, 0.0f);
    for (size_t k = 0; k < posed.meshes.size(); ++k) {
        const gfx::PosedMesh& mesh = posed.meshes[k];
        const int index = static_cast<int>(k);
        // Fewer than three vertices make no triangle; leaving here also avoids loading a mask for
        // nothing.
        if (mesh.vertices.size() < 3) continue;
        if (gfx::meshFlagsFromTextureName(mesh.textureName) & (gfx::kMeshFlagR | gfx::kMeshFlagH)) continue;
        // With plainMap the mesh index alone decides what is bright; otherwise the texture name or
        // an override of 0 or more does.
        if (plainMap) {
            if (index == brightMesh) continue;
        } else if (gfx::isGlowTexture(map, mesh.textureName) || (state.brightMesh >= 0 && index == state.brightMesh)) {
            continue;
        }
        // Resolved after the tests above, so a mesh that is left out adds no layer to the scene.
        const int32_t layer = maskLayer(build, folder, mesh.textureName);
        // Each three vertices in a row form one triangle, and a remainder is dropped: 7 vertices
        // give triangles at 0 and 3.
        for (size_t v = 0; v + 2 < mesh.vertices.size(); v += 3) {
            const gfx::ModelVertex* c = &mesh.vertices[v];
            auto position = [](const gfx::ModelVertex& p) { return V3{p.x, p.y, p.z}; };
            auto uv = [layer](const gfx::ModelVertex& p) -> std::optional<UvPair> {
                if (layer < 0) return std::nullopt;
                return UvPair{p.u, p.v};
            };
            triangles.push_back(criarTriangulo(position(c[0]), position(c[1]), position(c[2]), uv(c[0]), uv(c[1]),
                                               uv(c[2]), layer));
        }
    }
    return triangles;
}

// Loads, classifies and builds an object type's model; -1 without one.
int32_t typeModel(MapBuild& build, int type) {
    std::string folder, file;
    std::vector<uint8_t> bytes;
    data::BmdModel model;
    // The order matters: the path call fills folder and file, the read fills bytes, and only then
    // can the model be decoded. A failure at any of the three counts as a type without a model.
    if (!gfx::objectModelPath(build.map, type, folder, file) || !build.assets.readFile(folder + "/" + file, bytes) ||
        !data::loadBmd(bytes, model).ok) {
        ++build.stats.typesWithoutModel;
        return -1;
    }
    const std::vector<Triangulo> triangles = solidTriangles(build, model, folder, type);
    // A model that loads but has no solid triangles also answers -1, yet is not counted in
    // typesWithoutModel.
    if (triangles.empty()) return -1;
    Cena& scene = build.scene;
    scene.models.push_back(construirModelo(triangles));
    ++build.stats.models;
    build.stats.triangles += scene.models.back().triangles.size();
    build.stats.nodes += scene.models.back().nodes.size();
    // Models are only appended during a build, so this index stays right for the instances that
    // store it.
    return static_cast<int32_t>(scene.models.size() - 1);
}

}  // namespace

bool montarCena(const gfx::Assets& assets, const data::World& world, Cena& scene, EstatisticasCena* report) {
    const auto start = std::chrono::steady_clock::now();
    // This also empties the actor slots and the mask bytes, so layer numbers given out earlier no
    // longer hold.
    scene = Cena{};
    EstatisticasCena stats;
    scene.terreno = construirTerreno(world.terrain);

    MapBuild build{assets, world.map, scene, stats, {}};
    std::map<int, int32_t> modelOfType;
    scene.placedToInstance.reserve(world.placed.size());
    // Each pass pushes exactly one entry to placedToInstance, whichever branch it takes; that
    // keeps the list's index equal to the placed object's.
    for (const gfx::Placed& placed : world.placed) {
        auto cached = modelOfType.find(placed.type);
        // A type that answered -1 is cached as well, so a missing model is counted once however
        // many objects use it.
        if (cached == modelOfType.end()) cached = modelOfType.emplace(placed.type, typeModel(build, placed.type)).first;
        const int32_t model = cached->second;
        if (model < 0) {
            scene.placedToInstance.push_back(-1);
            continue;
        }
        const Instancia instance = instanceOf(placed.model, model, scene.models[size_t(model)]);
        // All three are tested because finite entries can still overflow in the inverse or in the
        // box.
        if (!finiteMatrix(instance.objectToWorld) || !finiteMatrix(instance.worldToObject) ||
            !caixaValida(instance.worldBox)) {
            ++stats.discarded;
            scene.placedToInstance.push_back(-1);
            continue;
        }
        // Must come before the instance is pushed: the size at this point is the index the
        // instance is about to get.
        scene.placedToInstance.push_back(static_cast<int32_t>(scene.instances.size()));
        scene.instances.push_back(instance);
    }

    scene.tlas = construirTlas(scene.instances);
    stats.instances = static_cast<int32_t>(scene.instances.size());
    stats.buildMs = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    if (report) *report = stats;
    return true;
}

// Slots live on from call to call while the instance list and its hierarchy are made anew.
int atualizarAtores(Cena& scene, const std::vector<TracedActor>& actors) {
    int refitted = 0;
    // Shrinking drops the slots past the last actor; growing adds empty ones, which the loop then
    // builds.
    scene.actorModels.resize(actors.size());
    scene.actorInstances.clear();
    for (size_t i = 0; i < actors.size(); ++i) {
        Modelo& slot = scene.actorModels[i];
        const TracedActor& actor = actors[i];
        // An empty slot takes the build path even when the actor has no triangles either, so it
        // never counts as refitted.
        if (slot.triangles.empty() || slot.triangles.size() != actor.triangles.size()) {
            slot = construirModelo(actor.triangles);
        } else {
            reajustarModelo(slot, actor.triangles);
            ++refitted;
        }
        // Tested after the model update, so a slot stays in step with its actor even when it gets
        // no instance. Instances can thus be fewer than slots: with the second of three actors
        // skipped, the two instances name models 0 and 2.
        if (slot.triangles.empty() || !finiteMatrix(actor.objectToWorld)) continue;
        const Instancia instance = instanceOf(actor.objectToWorld, static_cast<int32_t>(i), slot);
        if (caixaValida(instance.worldBox)) scene.actorInstances.push_back(instance);
    }
    scene.actorTlas = construirTlas(scene.actorInstances);
    return refitted;
}

int32_t adicionarMascara(std::vector<uint8_t>& maskBytes, int32_t& maskCount, const gfx::Image& image) {
    const size_t base = maskBytes.size();
    // The new layer starts fully opaque, so texels that are not copied below stay solid. Layer n
    // begins at n x 65536, which holds as long as bytes and count grow together.
    maskBytes.resize(base + kMaskBytes, 255);
    const bool exact = image.width == kMaskSide && image.height == kMaskSide;
    // Resampling pixels that do not match their size would read nothing and
    // punch a hole through the whole texture: such a layer stays opaque.
    if (exact || image.consistent()) {
        gfx::Image resized;
        if (!exact) resized = gfx::resizeNearest(image, kMaskSide, kMaskSide);
        const std::vector<uint8_t>& rgba = exact ? image.rgba : resized.rgba;
        // An image of the exact size skips the consistency test, so the copy is bounded here:
        // 40000 bytes of rgba set the first 10000 texels.
        const size_t pixels = std::min(kMaskBytes, rgba.size() / 4);
        for (size_t i = 0; i < pixels; ++i) maskBytes[base + i] = rgba[i * 4 + 3];
    }
    return maskCount++;
}

int32_t loadMaskLayer(const gfx::Assets& assets, const std::string& path, std::vector<uint8_t>& maskBytes,
                      int32_t& maskCount) {
    gfx::Image image;
    // The name is tested first, which spares loading pictures that could never give a mask.
    if (!mascaraElegivel(path) || !gfx::loadImage(assets, path, image) || image.width <= 0 || image.height <= 0 ||
        !image.consistent() || !image.translucent) {
        return -1;
    }
    return adicionarMascara(maskBytes, maskCount, image);
}

bool mascaraElegivel(std::string_view textureName) {
    // The last dot counts, so "wall.jpg.tga" is eligible.
    const size_t dot = textureName.rfind('.');
    if (dot == std::string_view::npos) return false;
    const std::string extension = toLower(textureName.substr(dot + 1));
    return extension == "tga" || extension == "ozt";
}

Triangulo criarTriangulo(V3 p0, V3 p1, V3 p2, const std::optional<UvPair>& t0, const std::optional<UvPair>& t1,
                         const std::optional<UvPair>& t2, int32_t layer) {
    // Going to half and back keeps the stored floats equal to what the shader decodes: 0.1 becomes
    // 0.0999756. From 65520 up a coordinate turns into infinity.
    auto rounded = [](const std::optional<UvPair>& t) {
        if (!t) return UvPair{0.0f, 0.0f};
        return UvPair{deMeio(paraMeio((*t)[0])), deMeio(paraMeio((*t)[1]))};
    };
    Triangulo triangle;
    triangle.v0 = p0;
    triangle.e1 = p1 - p0;
    triangle.e2 = p2 - p0;
    triangle.uv0 = rounded(t0);
    triangle.uv1 = rounded(t1);
    triangle.uv2 = rounded(t2);
    triangle.camada = layer;
    return triangle;
}

// Entries are column-major, so the translation sits at 12 to 14. The work is done in double, since
// cofactors subtract products that may nearly cancel.
M4 inversaAfim(const M4& m) {
    auto a = [&m](int row, int column) { return static_cast<double>(m.m[column * 4 + row]); };
    const double c00 = a(1, 1) * a(2, 2) - a(1, 2) * a(2, 1);
    const double c01 = a(1, 2) * a(2, 0) - a(1, 0) * a(2, 2);
    const double c02 = a(1, 0) * a(2, 1) - a(1, 1) * a(2, 0);
    const double det = a(0, 0) * c00 + a(0, 1) * c01 + a(0, 2) * c02;
    M4 out;
    // A uniform scale of 1e-6 has determinant 1e-18 and is inverted; 1e-7 gives 1e-21 and falls
    // back. A NaN determinant fails this comparison and yields a non-finite inverse.
    if (std::fabs(det) < 1e-20) return out;
    // inv(row, column) is the cofactor of (column, row) over the determinant.
    const double inv[3][3] = {
        {c00 / det, (a(0, 2) * a(2, 1) - a(0, 1) * a(2, 2)) / det, (a(0, 1) * a(1, 2) - a(0, 2) * a(1, 1)) / det},
        {c01 / det, (a(0, 0) * a(2, 2) - a(0, 2) * a(2, 0)) / det, (a(0, 2) * a(1, 0) - a(0, 0) * a(1, 2)) / det},
        {c02 / det, (a(0, 1) * a(2, 0) - a(0, 0) * a(2, 1)) / det, (a(0, 0) * a(1, 1) - a(0, 1) * a(1, 0)) / det},
    };
    for (int r = 0; r < 3; ++r) {
        double translation = 0;
        for (int c = 0; c < 3; ++c) {
            out.m[c * 4 + r] = static_cast<float>(inv[r][c]);
            // The inverse moves by minus the inverted 3 x 3 part times the translation: scale 2
            // with offset 10 gives scale 0.5 with offset -5.
            translation -= inv[r][c] * a(c, 3);
        }
        out.m[12 + r] = static_cast<float>(translation);
    }
    return out;
}

}  // namespace ovira::rt
