#include "app/photo.h"

#include <cstdio>

#include "app/loop_rules.h"
#include "game/game.h"

namespace ovira::client {

bool PhotoTaker::take(Game& game, const std::string& server, bool clean, const std::tm& local,
                      const std::function<bool(const std::string& fileName)>& capture) {
    const std::string name = screenshotFileName(local.tm_mon + 1, local.tm_mday, local.tm_hour, local.tm_min, counter);
    lastMessage =
        photoMessage(game.text(459, "%s: Voc\xC3\xAA tirou uma foto"), name, server, game.selectedCharacter());
    if (!clean) game.chatLine(lastMessage, 1);
    const bool written = capture(name);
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
