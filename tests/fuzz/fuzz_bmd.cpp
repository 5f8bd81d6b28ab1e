// Model files: any bytes give a model or a refusal, never a crash.
#include <cstddef>
#include <cstdint>

#include "data/bmd.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    ovira::data::BmdModel model;
    const ovira::data::LoadResult r = ovira::data::loadBmd(data, size, model);
    if (r.ok && (model.parsedBytes > model.bufferSize || !r.error.empty())) __builtin_trap();
    if (!r.ok && r.error.rfind("bmd: ", 0) != 0) __builtin_trap();
    return 0;
}
