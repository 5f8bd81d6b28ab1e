// Pure rules about item and actor models that the content catalog asks: the
// wing generation of wing items and the weapon bones of classic actor
// models. No GL, no state.
#pragma once

namespace ovira::gfx {

namespace weaponaura {
// 0 (not wings) to 4.
int geracaoDaAsa(int group, int index);
}  // namespace weaponaura
// The right- and left-hand weapon bones of a classic model number; (33, 42)
// when the model is not listed.
void trailBones(int modelNumber, int out[2]);

}  // namespace ovira::gfx
