// The start request the joint list tests build: a kind and sub-type, a
// width and an owner (none unless given); everything else as a starter
// leaves it.
#pragma once

#include "gfx/effects/joint_list.h"

namespace ovira::gfx::effects {

inline JointSpec jointRequest(int32_t kind, int32_t sub, float width = 0, int32_t owner = -1) {
    JointSpec s;
    s.kind = kind;
    s.sub = sub;
    s.width = width;
    s.owner = owner;
    return s;
}

}  // namespace ovira::gfx::effects
