// The photo key's picture: its file name from the local time and the photo
// counter, its chat line (before the capture, so that it shows in the
// picture, or after it when Shift was held), its progress lines and the
// counter that advances whether or not the file could be written; a number
// whose file exists already is skipped.
#pragma once

#include <ctime>
#include <functional>
#include <string>

namespace ovira::client {

class Game;

// Photo numbers run 0000 to 9999.
inline constexpr int kPhotoNumbers = 10000;

struct PhotoTaker {
    int counter = 0;          // the next photo's number, below kPhotoNumbers
    std::string lastMessage;  // the chat line of the last photo

    // capture writes the frame to the file name and answers whether it
    // could. clean: the chat line comes after the capture. Answers the
    // capture's result.
    bool take(Game& game, const std::string& server, bool clean, const std::tm& local,
              const std::function<bool(const std::string& fileName)>& capture);
};

}  // namespace ovira::client
