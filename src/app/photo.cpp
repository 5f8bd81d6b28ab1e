#include "app/photo.h"

#include <cstdio>
#include <filesystem>
#include <system_error>

#include "app/loop_rules.h"
#include "game/game.h"

namespace ovira::client {

namespace {

// A file (or anything else) of that name is there already.
bool taken(const std::string& fileName) {
    std::error_code ec;
    return std::filesystem::exists(std::filesystem::u8path(fileName), ec);
}

}  // namespace

bool PhotoTaker::take(Game& game, const std::string& server, bool clean, const std::tm& local,
                      const std::function<bool(const std::string& fileName)>& capture) {
    const auto nameFor = [&local](int number) {
        return screenshotFileName(local.tm_mon + 1, local.tm_mday, local.tm_hour, local.tm_min, number);
    };
    // The counter starts at 0 each run and the name holds only the minute:
    // a photo never replaces one already there (an earlier run's), it takes
    // the next free number instead.
    std::string name = nameFor(counter);
    for (int tried = 1; tried < kPhotoNumbers && taken(name); ++tried) {
        counter = nextPhotoCounter(counter);
        name = nameFor(counter);
    }
    lastMessage =
        photoMessage(game.text(459, "%s: Voc\xC3\xAA tirou uma foto"), name, server, game.selectedCharacter());
    if (!clean) game.chatLine(lastMessage, 1);
    // Every number of this minute in use: nothing is written over.
    const bool written = !taken(name) && capture(name);
    if (written) {
        std::printf("[photo] %s\n", name.c_str());
        std::fflush(stdout);
    } else {
        std::fprintf(stderr, "cannot write %s\n", name.c_str());
    }
    counter = nextPhotoCounter(counter);
    if (clean) game.chatLine(lastMessage, 1);
    return written;
}

}  // namespace ovira::client
