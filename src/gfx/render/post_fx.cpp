/*
 * Decides what the post-processing of a frame does, without touching OpenGL: it brings requested
 * settings into range, sizes the bloom chain and lists a frame's steps in order. planPostSteps
 * takes its levels from bloomLevelSizes, so the level numbers in a plan fit targets built for the
 * same size and settings. Nothing here keeps state. The functions that make warnings and the
 * summary return text and leave the printing to their caller.
 */
#include "gfx/render/post_fx.h"

#include <cmath>
#include <cstdio>

namespace ovira::gfx {

namespace {

// NaN takes the low end; the comparisons below would let it through.
float clampOrLow(float value, float low, float high) {
    if (std::isnan(value) || value < low) return low;
    return value > high ? high : value;
}

}  // namespace

bool PostFxSettings::anyActive() const { return bloom || samples > 1; }

PostFxSettings PostFxSettings::clamped(int32_t maxSamples) const {
    PostFxSettings out = *this;
    out.intensity = clampOrLow(intensity, 0.0f, 4.0f);
    out.radius = clampOrLow(radius, 0.5f, 2.0f);
    // Rounds down to a count in use: 7 becomes 4, 3 becomes 2, and 1 or a negative number becomes
    // 0.
    out.samples = samples >= 8 ? 8 : samples >= 4 ? 4 : samples >= 2 ? 2 : 0;
    while (out.samples > maxSamples && out.samples > 0) out.samples /= 2;
    // Halving can end on 1, which is no antialiasing: with maxSamples 1, 8 goes to 4, 2, 1 and is
    // stored as 0.
    if (out.samples < 2) out.samples = 0;
    if (!bloom) out.heat = false;
    return out;
}

// The up steps add the levels together, so dividing by their number keeps the brightness from
// growing with it: intensity 1 over 5 levels gives 0.2.
float PostFxSettings::bloomWeight(int32_t levels) const {
    return levels > 0 ? intensity / static_cast<float>(levels) : 0.0f;
}

std::vector<std::pair<int32_t, int32_t>> bloomLevelSizes(int32_t width, int32_t height,
                                                         const PostFxSettings& settings) {
    std::vector<std::pair<int32_t, int32_t>> sizes;
    if (!settings.bloom || width <= 0 || height <= 0) return sizes;
    const size_t most = settings.quality != 0 ? 5 : 3;
    int32_t w = width, h = height;
    while (sizes.size() < most) {
        w = (w + 1) / 2;
        h = (h + 1) / 2;
        // Tested after halving, so a small frame may get no level: 15x15 halves to 8x8 and has
        // one, 14x14 halves to 7x7 and has none.
        if (w < 8 || h < 8) break;
        sizes.emplace_back(w, h);
    }
    return sizes;
}

float heatShift(int32_t height) { return static_cast<float>(height <= 0 ? 1 : height) * 1.6f / 1080.0f; }

std::vector<PostStep> planPostSteps(const PostFxSettings& settings, int32_t width, int32_t height, bool glows,
                                    bool hot, bool drawToScreen) {
    std::vector<PostStep> steps;
    // Empty even with drawToScreen set: without an active effect there is no kPresent step either.
    if (!settings.bloom && settings.samples <= 1) return steps;
    if (settings.samples > 1) steps.push_back({PostStep::kResolve, -1, -1, width, height});
    const auto levels = bloomLevelSizes(width, height, settings);
    if (settings.bloom && glows && !levels.empty()) {
        const auto n = static_cast<int32_t>(levels.size());
        steps.push_back({PostStep::kBloomSource, -1, -1, width, height});
        // With three levels: source to 0, 0 to 1, 1 to 2, then 2 onto 1 and 1 onto 0. Level 0 ends
        // with the sum, so heat and composite read that one.
        for (int32_t k = 0; k < n; ++k) {
            const auto& size = levels[static_cast<size_t>(k)];
            steps.push_back({PostStep::kDown, k - 1, k, size.first, size.second});
        }
        for (int32_t k = n - 1; k >= 1; --k) {
            const auto& size = levels[static_cast<size_t>(k - 1)];
            steps.push_back({PostStep::kUp, k, k - 1, size.first, size.second});
        }
        // Heat goes before the composite, so it bends the scene but not the bloom laid over it.
        if (settings.heat && hot) steps.push_back({PostStep::kHeat, 0, -1, width, height});
        steps.push_back({PostStep::kComposite, 0, -1, width, height});
    }
    if (drawToScreen) steps.push_back({PostStep::kPresent, -1, -1, width, height});
    return steps;
}

std::string heatWithoutBloomWarning() {
    return "aviso: DistorcaoCalor=1 s\xC3\xB3 vale com Bloom=1; desligada\n";
}

std::string missingPostFunctionsWarning(bool blit, bool colourMask, bool blendEquationSeparate, bool getIntegerv,
                                        bool renderbufferMultisample) {
    // The literal is split before "es" because e is a hexadecimal digit and would be read as part
    // of the escape.
    std::string out =
        "aviso: o driver n\xC3\xA3o oferece as fun\xC3\xA7\xC3\xB5"
        "es do p\xC3\xB3s-processo (Bloom / Antiserrilhado:";
    if (!blit) out += " glBlitFramebuffer";
    if (!colourMask) out += " glColorMask";
    if (!blendEquationSeparate) out += " glBlendEquationSeparate";
    if (!getIntegerv) out += " glGetIntegerv";
    if (!renderbufferMultisample) out += " glRenderbufferStorageMultisample";
    return out + "); desligado\n";
}

std::string samplesUnavailableWarning(int32_t requested, int32_t maxSamples, int32_t used) {
    char line[160];
    std::snprintf(line, sizeof line, "aviso: Antiserrilhado=%d indispon\xC3\xADvel (GL_MAX_SAMPLES %d); usando %d\n",
                  requested, maxSamples, used);
    return line;
}

std::string bloomShaderWarning(const std::string& compilerMessage) {
    return "aviso: shader do bloom indispon\xC3\xADvel (" + compilerMessage + "); Bloom desligado\n";
}

std::string incompleteTargetsWarning(int32_t width, int32_t height, int32_t samples) {
    char line[160];
    std::snprintf(line, sizeof line,
                  "aviso: alvos do p\xC3\xB3s-processo incompletos (%dx%d, msaa %d); p\xC3\xB3s desligado\n", width,
                  height, samples);
    return line;
}

std::string postFxSummary(const PostFxSettings& s, int32_t maxSamples) {
    // snprintf cuts an overlong line, line feed included; clamped settings stay well below 200
    // characters.
    char line[200];
    std::snprintf(line, sizeof line,
                  "pos-processo: bloom=%d intensidade=%.2f raio=%.2f qualidade=%s calor=%d antiserrilhado=%d "
                  "(max %d)\n",
                  s.bloom ? 1 : 0, static_cast<double>(s.intensity), static_cast<double>(s.radius),
                  s.quality != 0 ? "alta" : "baixa", s.heat ? 1 : 0, s.samples, maxSamples);
    return line;
}

}  // namespace ovira::gfx
