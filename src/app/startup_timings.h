// How long start-up takes, for the run report: from the program's start to
// the first frame that shows the login screen and to the first frame that
// draws the world. The shell marks both from its frame loop (only the first
// mark of each counts) and prints the line with its other report lines.
#pragma once

#include <chrono>
#include <optional>
#include <string>

namespace ovira::client {

class StartupTimings {
public:
    using Clock = std::chrono::steady_clock;

    // The clock starts here: build it first thing in the program's entry.
    explicit StartupTimings(Clock::time_point start = Clock::now()) : start_(start) {}

    void markLoginScreen(Clock::time_point when = Clock::now());
    void markFirstWorldFrame(Clock::time_point when = Clock::now());

    // "INICIO login=812.4ms mundo=1931.0ms"; a moment the run never reached
    // reads -1.
    std::string reportLine() const;

private:
    Clock::time_point start_;
    std::optional<Clock::time_point> login_, world_;
};

}  // namespace ovira::client
