// Runs the same work in several child processes at once, for tests of what
// two programs on one file must not lose.
#pragma once

#include <functional>
#include <string>
#include <vector>

namespace ovira::test {

// Forks one child per label, runs work(label) in it and waits for them all;
// true when every child ran and its work answered true.
bool runInChildren(const std::vector<std::string>& labels, const std::function<bool(const std::string&)>& work);

}  // namespace ovira::test
