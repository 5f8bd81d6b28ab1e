/*
 * Keeps the first time given for each of two start-up moments and reports them in milliseconds
 * since the start.
 */
#include "app/startup_timings.h"

#include <cstdio>

namespace ovira::client {

void StartupTimings::markLoginScreen(Clock::time_point when) {
    if (!login_) login_ = when;
}

void StartupTimings::markFirstWorldFrame(Clock::time_point when) {
    if (!world_) world_ = when;
}

std::string StartupTimings::reportLine() const {
    auto ms = [&](const std::optional<Clock::time_point>& moment) {
        // Tested before the optional is read; an unmarked moment prints as -1.0ms.
        if (!moment) return -1.0;
        return std::chrono::duration<double, std::milli>(*moment - start_).count();
    };
    char line[96];
    std::snprintf(line, sizeof line, "INICIO login=%.1fms mundo=%.1fms", ms(login_), ms(world_));
    return line;
}

}  // namespace ovira::client
