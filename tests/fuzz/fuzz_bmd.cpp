// Model files: any bytes give a model or a refusal, never a crash.
#include <cstddef>
#include <cstdint>

#include "data/bmd.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    ovira::data::BmdModel model;
    const ovira::data::LoadResult r = ovira::data::loadBmd(data, size, model);
    if (r.ok && (model.parsedBytes > model.bufferSize || !r.error.empty())) __builtin_trap();
    if (!r.ok && r.error.rfind("bmd: ", 0) != 0) __builtin_trap();
    if (!r.ok) return 0;
    // Every bone that is not a dummy holds each action's key frames.
    for (const auto& bone : model.bones) {
        if (bone.dummy) continue;
        for (const auto& action : model.actions)
            if (bone.positions(action).size() != size_t{action.keyCount} * 3 ||
                bone.rotations(action).size() != size_t{action.keyCount} * 3)
                __builtin_trap();
    }
    return 0;
}
