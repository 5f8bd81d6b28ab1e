// The HD texture folder that belongs to a data root ("Data" -> "Data-HD").
// Pure text work; it never looks at the disk.
#pragma once

#include <string>

namespace ovira::gfx {

// The root without trailing slashes and backslashes (one character is always
// kept), followed by "-HD"; empty for an empty root, "/", "\" or a bare drive
// such as "C:".
std::string hdRootFor(const std::string& dataRoot);

}  // namespace ovira::gfx
