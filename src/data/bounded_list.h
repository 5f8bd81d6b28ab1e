// Lists that frames and rules keep growing, held to a bound: the newest
// entries stay, the oldest go.
#pragma once

#include <cstddef>
#include <utility>
#include <vector>

namespace ovira {

// Appends value, then drops the oldest entries beyond limit.
template <class T>
void appendNewest(std::vector<T>& list, T value, size_t limit) {
    list.push_back(std::move(value));
    if (list.size() > limit) list.erase(list.begin(), list.begin() + static_cast<std::ptrdiff_t>(list.size() - limit));
}

}  // namespace ovira
