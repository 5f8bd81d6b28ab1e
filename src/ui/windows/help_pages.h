// The entries of the two help pages: a game text id (0 a spacer) and
// whether it is the page's title.
#pragma once

#include <vector>

namespace ovira::client {

struct HelpEntry {
    int id = 0;
    bool title = false;
};

// Page 1: texts 120 (title) to 139; page 2: 140 (title) to 156; each between
// two spacers. Any other page has none.
std::vector<HelpEntry> helpPageLines(int page);

}  // namespace ovira::client
