// Makes the HD texture folder of a client data folder from its own classic
// textures: every OZJ and OZT picture enlarged by a whole factor and written
// as "<name>.png" below "<data>-HD", where the texture loader looks for HD
// pictures. Runs with HD pictures are measured and checked on it.
#pragma once

#include <string>

namespace ovira::test {

struct HdFolderReport {
    int pictures = 0;  // written
    int skipped = 0;   // unreadable classic files left without a replacement
};

// Writes the folder beside `dataFolder` (made when missing; files already
// there are replaced). False with the reason when a picture cannot be
// written or the factor is outside 2..16.
bool writeHdFolder(const std::string& dataFolder, int factor, HdFolderReport& report, std::string* error = nullptr);

}  // namespace ovira::test
