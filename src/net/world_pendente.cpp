// Handler groups whose frames the world state does not apply yet.
#include "net/world_aplicar.h"

namespace ovira::mundo {

Result applyExtension(WorldState&, const std::vector<uint8_t>&) { return Result::NotMine; }

}  // namespace ovira::mundo
