// Writes the HD texture folder of a client data folder ("<data>-HD") from
// its own textures enlarged by a whole factor (2 when not given), for runs
// that measure or check HD pictures on the sample set:
//   ovira_hd_folder build/release/demo/Data [FACTOR]
#include <cstdio>
#include <cstdlib>
#include <string>

#include "support/sample_hd_folder.h"

int main(int argc, char** argv) {
    if (argc < 2 || argc > 3 || argv[1][0] == '-') {
        std::fprintf(stderr, "uso: %s PASTA_DE_DADOS [FATOR]\n", argv[0]);
        return 2;
    }
    const int factor = argc == 3 ? std::atoi(argv[2]) : 2;
    ovira::test::HdFolderReport report;
    std::string error;
    if (!ovira::test::writeHdFolder(argv[1], factor, report, &error)) {
        std::fprintf(stderr, "pasta_hd: %s\n", error.c_str());
        return 1;
    }
    std::printf("pasta_hd: %d figuras %dx, %d ilegíveis\n", report.pictures, factor, report.skipped);
    return 0;
}
