// The per-kind step of a joint, between its forward move and the new
// cross-section at its head. A kind without a rule here only moves forward
// by its speed, grows its tail and counts down.
#include "gfx/effects/joint_list.h"

namespace ovira::gfx::effects {

namespace {

void fade(Joint& j, float k) { j.color *= k; }

// Every channel takes the red channel scaled by k.
void greyFade(Joint& j, float k) {
    const float c = j.color.x * k;
    j.color = {c, c, c};
}

}  // namespace

void JointList::tickKind(int, Joint& j, const joints::JointEnv& env) {
    switch (j.kind) {
        case 1478:
            if (j.sub != 0) break;
            j.head.x = j.targetPos.x;
            j.head.y = j.targetPos.y;
            j.spin.z += 5;
            j.head.z += j.spin.z;
            if (j.life < 5) fade(j, 0.7692308f);
            break;
        case 1522: {
            V3 at;
            if (j.target >= 0 && env.objectPos && env.objectPos(j.target, at)) j.head = at;
            break;
        }
        case 1559:
            if (j.sub == 1) {
                j.speed += 0.3f;
                greyFade(j, 0.71428573f);
            } else if (j.sub == 3) {
                j.speed += 0.1f;
                greyFade(j, 0.9090909f);
            }
            break;
        default: break;
    }
}

}  // namespace ovira::gfx::effects
