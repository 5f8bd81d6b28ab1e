// Helpers of the game's start-up table loaders: reading a classic file from
// the primary data root, and the answer-action overrides of the dialogs.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "data/data_roots.h"
#include "data/classic_tables.h"
#include "data/ptbr_texts.h"

namespace ovira::client {

class Game;

// The whole file that relative names below the primary data root (a
// covering package first, else the disk, matching each component without
// regard to case); false when it does not resolve or cannot be read.
bool readPrimaryRootFile(const gfx::Assets& assets, const std::string& relative, std::vector<uint8_t>& bytes);

// Each override of a dialog that exists replaces the dialog's answer count,
// next entries and action codes (the rest zeroed); the answer texts stay.
void applyPairOverrides(std::vector<data::DialogEntry>& dialogs,
                        const std::map<int32_t, data::ActionPairs>& overrides);

// Keeps the dialog's answer actions when the text parses; else nothing
// changes.
void storeDialogActions(Game& game, int32_t dialog, const std::string& text);

}  // namespace ovira::client
