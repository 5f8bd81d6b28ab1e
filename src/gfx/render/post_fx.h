// The post-processing choices of the world frame (antialiasing, bloom, heat
// distortion) as the shell hands them to the renderer, and the limits the
// renderer puts on them before building its targets.
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace ovira::gfx {

struct PostFxSettings {
    bool bloom = false;
    float intensity = 1.0f;  // bloom intensity, 0..4
    float radius = 1.0f;     // blur radius in source texels, 0.5..2
    int32_t quality = 1;     // 0 "baixa" (3 bloom levels), any other value "alta" (5)
    bool heat = false;       // heat distortion; only together with bloom
    int32_t samples = 0;     // antialiasing samples: 0, 2, 4 or 8

    // Bloom is on or more than one antialiasing sample is asked for.
    bool anyActive() const;

    // What the device can run: intensity into 0..4 and radius into 0.5..2 (a
    // NaN becomes the low end); samples down to 8, 4, 2 or 0, then halved
    // while above maxSamples (below 2 becomes 0); no heat without bloom.
    PostFxSettings clamped(int32_t maxSamples) const;

    // The screen weight of each bloom level: intensity / levels, 0 without levels.
    float bloomWeight(int32_t levels) const;

    friend bool operator==(const PostFxSettings&, const PostFxSettings&) = default;
};

// The sizes of the bloom chain for a frame: each level halves the one
// before (rounding up), stopping below 8 pixels on either side; 5 levels at
// high quality, 3 at low; none without bloom or for an empty frame.
std::vector<std::pair<int32_t, int32_t>> bloomLevelSizes(int32_t width, int32_t height,
                                                         const PostFxSettings& settings);

// How far the heat haze shifts the picture at most, in pixels of a frame
// `height` pixels tall (1.6 at 1080).
float heatShift(int32_t height);

// One step of a frame's post-processing plan.
struct PostStep {
    enum Kind : int32_t {
        kResolve = 0,      // multisample target into the scene target
        kBloomSource = 1,  // the glowing draws again, into the bloom source
        kDown = 2,         // one level smaller
        kUp = 3,           // added onto the next larger level
        kHeat = 4,         // heat haze over the scene
        kComposite = 5,    // bloom screened onto the scene
        kPresent = 6,      // scene target to the window
    };
    int32_t kind = 0;
    int32_t sourceLevel = -1;  // -1: the bloom source, or the frame
    int32_t destinationLevel = -1;
    int32_t width = 0, height = 0;  // the step's viewport

    friend bool operator==(const PostStep&, const PostStep&) = default;
};

// What post-processing does this frame, in order. `glows`: something was
// recorded for the bloom; `hot`: a recorded shell has heat.
std::vector<PostStep> planPostSteps(const PostFxSettings& settings, int32_t width, int32_t height, bool glows,
                                    bool hot, bool drawToScreen);

// The warnings of post-processing, each one line ending in a line feed.
std::string heatWithoutBloomWarning();
// Every flag false is a missing entry point, named in the text.
std::string missingPostFunctionsWarning(bool blit, bool colourMask, bool blendEquationSeparate, bool getIntegerv,
                                        bool renderbufferMultisample);
std::string samplesUnavailableWarning(int32_t requested, int32_t maxSamples, int32_t used);
std::string bloomShaderWarning(const std::string& compilerMessage);
std::string incompleteTargetsWarning(int32_t width, int32_t height, int32_t samples);
// The progress line of the settings in use.
std::string postFxSummary(const PostFxSettings& active, int32_t maxSamples);

}  // namespace ovira::gfx
