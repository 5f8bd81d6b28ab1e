// The renderer's side of the ray tracing: switching the tracer on and off,
// handing it each world frame and the textures of the shadow casters, and
// detaching it after a failure.
#include <cstdio>

#include "gfx/raytrace/ray_tracer.h"
#include "gfx/render/renderer.h"
#include "gfx/rt/parameters.h"

namespace ovira::gfx {

namespace {

// A tracer switched off leaves with its GL objects. One that failed leaves
// them to the renderer's teardown, which deletes everything the tracker
// holds: deleting them now would call into the failing driver again. One
// that a fault cut short in a step is not touched again at all.
enum class Discard { SwitchedOff, Failed };

void discardTracer(std::unique_ptr<RayTracer> tracer, Discard why) {
    if (!tracer) return;
    if (tracer->abandoned) {
        abandonRayTracer(std::move(tracer));
        return;
    }
    if (why == Discard::SwitchedOff) tracer->releaseGlObjects();
}

}  // namespace

bool Renderer::setRayTracing(const RtSettings& requested) {
    discardTracer(std::move(rayTracer), Discard::SwitchedOff);
    rtFailureText.clear();
    const RtSettings settings = rt::ajustesValidos(requested);
    if (!rt::rtPedido(settings)) return false;
    auto tracer = std::make_unique<RayTracer>(gl, glObjects);
    std::string error;
    if (!tracer->enable(getProc, settings, &error)) {
        std::fprintf(stderr, "aviso: RT indispon\xC3\xADvel (%s); usando o caminho OpenGL 3.3 com a sombra planar\n",
                     error.c_str());
        std::fflush(stderr);
        rtFailureText = error.empty() ? "indispon\xC3\xADvel" : error;
        discardTracer(std::move(tracer), Discard::Failed);
        return false;
    }
    if (assets && mapLife.world) tracer->buildMapScene(*assets, *mapLife.world);
    if (tracer->failed) {
        rtFailureText = tracer->failureText;
        rtFailurePending = true;
        discardTracer(std::move(tracer), Discard::Failed);
        return false;
    }
    char status[160];
    std::snprintf(status, sizeof status, "ray tracing ligado: sombras %d, oclusao %d, qualidade %s, resolucao %s",
                  settings.shadows ? 1 : 0, settings.occlusion ? 1 : 0,
                  settings.quality == 0 ? "baixa" : settings.quality == 1 ? "media" : "alta",
                  settings.fullResolution ? "cheia" : "meia");
    statusText = status;
    rayTracer = std::move(tracer);
    return true;
}

void Renderer::setRtDump(int frame, const std::string& folder) {
    if (!rayTracer) return;
    rayTracer->dumpFrame = frame;
    rayTracer->dumpFolder = folder;
}

void Renderer::checkRtFailure() {
    if (!rayTracer || !rayTracer->failed) return;
    noteRtFailure(rayTracer->failureText);
    discardTracer(std::move(rayTracer), Discard::Failed);
}

bool Renderer::rayTracerReady() const {
    return rayTracer && rayTracer->sceneReady && mapLife.loadedMap.set &&
           rayTracer->mapNumber == mapLife.loadedMap.number;
}

bool Renderer::rayTracerTracesActors() const { return rayTracer && rayTracer->traceActors; }

void Renderer::noteTracedTexture(const std::string& folder, const std::string& textureName) {
    if (rayTracer) rayTracer->textureFolders[textureName] = folder;
}

void Renderer::traceFrame(const Camera& camera, const M4& viewProjection, const SceneFrame& frame,
                          std::vector<ShadowCaster>& casters) {
    if (!rayTracer) return;
    RtFrameInput input;
    input.target = frameLife.target ? frameLife.target : sceneFramebuffer;
    input.frameWidth = static_cast<uint32_t>(options.width);
    input.frameHeight = static_cast<uint32_t>(options.height);
    input.viewX = frameLife.viewport.x;
    input.viewY = frameLife.viewport.y;
    input.viewWidth = frameLife.viewport.width;
    input.viewHeight = frameLife.viewport.height;
    input.viewProjection = viewProjection;
    input.eye = camera.eye();
    input.casters = &casters;
    input.objectFade = &mapLife.objectFades;
    input.objectShown = &frame.objectVisibility;
    rayTracer->traceFrame(input);
    checkRtFailure();
    gl.glBindFramebuffer(GL_FRAMEBUFFER, frameTargetBinding());
    gl.glViewport(frameLife.viewport.x, frameLife.viewport.y, frameLife.viewport.width, frameLife.viewport.height);
    gl.glUseProgram(modelProgram);
}

}  // namespace ovira::gfx
