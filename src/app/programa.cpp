#include "app/programa.h"

#include <cstdio>

#include "app/opcoes.h"

namespace ovira::client {

int runProgram(int argc, const char* const* argv) {
    LaunchOptions options;
    const bool accepted = parseCommandLine(argc, argv, options);
    // The resources report answers before the parse result is looked at.
    if (options.resourcesReport) return 0;
    if (!accepted) {
        std::fputs(usageText, stderr);
        return 2;
    }
    return 0;
}

}  // namespace ovira::client
