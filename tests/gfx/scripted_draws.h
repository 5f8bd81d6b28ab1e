// A random source for the effect rules' tests: it answers the listed values
// in order (0 once they run out) and counts its calls, since the number and
// the order of the draws a rule makes are part of what it does.
#pragma once

#include <cstddef>
#include <functional>
#include <vector>

namespace ovira::test {

struct ScriptedDraws {
    std::vector<int> values;
    size_t used = 0;
    std::function<int()> fn() {
        return [this] { return used < values.size() ? values[used++] : (++used, 0); };
    }
};

}  // namespace ovira::test
