// Small classic models for the model-pass tests: a body whose bone 1 stands
// on bone 0, with one flat square mesh per texture name, each hung on bone
// 0 or 1 in turn, and as many extra bones as asked for.
#pragma once

#include <string>
#include <vector>

#include "data/bmd.h"

namespace ovira::test {

// Square k is 2 x halfSide wide, level at height 0 of its bone, which for
// bone 1 stands `boneHeight` above bone 0. Both windings are written, so the
// square shows from above and below: 12 vertices when posed. One action of
// one key frame.
data::BmdModel twoBoneModel(const std::vector<std::string>& textures, int boneCount = 2, float halfSide = 50.0f,
                            float boneHeight = 100.0f);

}  // namespace ovira::test
