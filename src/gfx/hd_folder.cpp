/*
 * Strips trailing separators and appends the suffix: "Data//" gives "Data-HD", while "C:\" shrinks
 * to "C:" and gives nothing.
 */
#include "gfx/hd_folder.h"

namespace ovira::gfx {

std::string hdRootFor(const std::string& dataRoot) {
    std::string root = dataRoot;
    while (root.size() >= 2 && (root.back() == '/' || root.back() == '\\')) root.pop_back();
    if (root.empty() || root == "/" || root == "\\") return {};
    if (root.size() == 2 && root[1] == ':') return {};
    return root + "-HD";
}

}  // namespace ovira::gfx
