#include "gfx/effects/body_rules.h"

#include <algorithm>
#include <cmath>

namespace ovira::gfx {

bool advanceAnimFrame(float& frame, float step, const effects::AnimInfo& info, int32_t event, int32_t& outEvent,
                      float& outFrame) {
    if (info.keys <= 1) return true;
    const float oldKey = std::trunc(frame);
    frame += step;
    if (std::trunc(frame) != oldKey) {
        outEvent = event;
        outFrame = oldKey;
    }
    if (frame <= 0) frame += static_cast<float>(info.keys - 1);
    if (info.loop) {
        const int32_t span = info.skipLast ? info.keys - 1 : info.keys;
        if (span <= 0) return true;
        if (frame < static_cast<float>(span)) return true;
        const float whole = std::floor(frame);
        frame = std::fmod(whole, static_cast<float>(span)) + (frame - whole);
        return false;
    }
    if (frame >= static_cast<float>(info.keys)) {
        frame = static_cast<float>(info.keys) - 0.01f;
        return false;
    }
    return true;
}

bool isDeathAction(bool playerBody, int32_t body, int32_t action) {
    if (playerBody) return action == 153 || action == 154;
    return body >= 319 && body <= 438 && action == 6;
}

int32_t bloodMode(int32_t body) {
    if (body == 334) return 2;
    switch (body) {
        case 320: case 321: case 322: case 323: case 324: case 327: case 329: case 330: case 331: case 332:
        case 338: case 340: case 341: case 342: case 343: case 344: case 345: case 346: case 347: case 348:
        case 351: case 353: case 354: case 355: case 360: case 361: case 362: case 363: case 364: case 365:
        case 366: case 367: case 391: case 497:
            return 1;
        default:
            return 0;
    }
}

void monsterMaterialStep(int32_t body, int32_t action, int64_t ms, int32_t random, float intensity,
                         MaterialState& state) {
    const float t = static_cast<float>(ms % 10000);
    switch (body) {
        case 330: state.value = static_cast<float>(random % 10) * 0.1f; break;
        case 334: state.vShift = static_cast<float>(ms % 2000) * -0.0005f; break;
        case 345: state.uShift = t * -0.0001f; break;
        case 346: state.vShift = static_cast<float>(ms % 1000) * -0.001f; break;
        case 348:
            state.mode = 3;
            state.vShift = static_cast<float>(ms % 1000) * -0.001f;
            break;
        case 356:
            state.value = (action == 3 || action == 4) ? std::min(state.value + 0.1f, 1.0f)
                                                       : std::max(state.value - 0.1f, 0.0f);
            break;
        case 371:
        case 408: state.uShift = t * -0.0004f; break;
        case 374: state.vShift = t * 0.0001f; break;
        case 443:
            state.value = intensity;
            state.mode = 4;
            break;
        default: break;
    }
}

namespace monsterfx {

bool hasFlicker(int32_t body) {
    switch (body) {
        case 319: case 321: case 322: case 324: case 325: case 331: case 332: case 339: case 348: case 351:
        case 352: case 360: case 361: case 362: case 363: case 364: case 367: case 370: case 407: case 443:
        case 448: case 453: case 482:
            return true;
        default:
            return false;
    }
}

}  // namespace monsterfx

}  // namespace ovira::gfx
