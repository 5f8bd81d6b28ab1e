#include "app/programa.h"

#include <cstdio>

#include "app/opcoes.h"
#include "app/recursos_programa.h"

namespace ovira::client {

int runProgram(int argc, const char* const* argv) {
    LaunchOptions options;
    const bool accepted = parseCommandLine(argc, argv, options);
    // The resources report answers before the parse result is looked at, and
    // before any preferences, window or network exist.
    if (options.resourcesReport) return printResourcesReport(options, stdout);
    if (!accepted) {
        std::fputs(usageText, stderr);
        return 2;
    }
    return 0;
}

}  // namespace ovira::client
