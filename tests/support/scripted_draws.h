// A random source for rule tests: hands out the given draws in turn and
// then keeps repeating the last one, so a table case names only the draws
// that matter.
#pragma once

#include <algorithm>
#include <functional>
#include <memory>
#include <vector>

namespace ovira::test {

inline std::function<int()> scriptedDraws(std::vector<int> values) {
    auto next = std::make_shared<size_t>(0);
    return [values = std::move(values), next] {
        const size_t i = std::min(*next, values.size() - 1);
        ++*next;
        return values[i];
    };
}

}  // namespace ovira::test
