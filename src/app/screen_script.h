// The screen script of "--tela": steps that drive the screens before the
// world (server list, login, registration, character list) without a
// person, one step per frame, reporting each step it begins; "srv" steps
// play the server's part where the demo has no answer.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace ovira::client {

class Game;
class Ui;

class ScreenScript {
public:
    struct Step {
        std::string verb;
        std::vector<std::string> args;
        std::string text;  // the step as written
    };

    // A named screenshot; a left click at a point of the 640x480 screen; one
    // progress line. An empty hook makes its step do nothing.
    std::function<void(const std::string& name)> shotHook;
    std::function<void(int x, int y)> clickHook;
    std::function<void(const std::string& line)> logHook;
    // A server frame handed to the client as the game server's (the demo's).
    std::function<void(const std::vector<uint8_t>& frame)> frameHook;

    ScreenScript(Ui& ui, Game& game, const std::string& script);

    // Runs the current step for this frame (now: the clock in seconds);
    // true while steps remain.
    bool tick(double now);
    bool finished() const { return current_ >= steps_.size(); }
    bool failed() const { return failed_; }
    const std::string& failure() const { return failure_; }
    const std::vector<Step>& steps() const { return steps_; }

private:
    // Whether the screen of an "ate" step is shown now.
    bool screenShown(const std::string& screen) const;
    // The step's text as logs show it: what a step types into a field drawn
    // masked (a password, a code) is never shown.
    std::string shownText(const Step& step) const;
    void complete();
    void fail(const std::string& reason);

    Ui& ui_;
    Game& game_;
    std::vector<Step> steps_;
    size_t current_ = 0;
    double stepStart_ = -1;
    bool failed_ = false;
    std::string failure_;
};

}  // namespace ovira::client
