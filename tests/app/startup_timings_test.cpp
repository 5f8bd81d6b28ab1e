/*
 * Checks the one-line report of when a start reached the login screen and its first world frame,
 * using made-up time points so that no real clock is involved.
 */
#include "app/startup_timings.h"

#include <gtest/gtest.h>

namespace ovira::client {
namespace {

using std::chrono::milliseconds;
using Clock = StartupTimings::Clock;

TEST(StartupTimingsTest, ReportsTheFirstMarkOfEachMomentFromTheStart) {
    // A start other than zero shows that the report subtracts it: the first login mark falls at
    // 1812 ms and must print as 812.0.
    const Clock::time_point t0{milliseconds(1000)};
    struct Case {
        const char* name;
        int loginAt, worldAt;  // ms after t0, -1 for never
        const char* line;
    };
    const Case cases[] = {
        {"both", 812, 1931, "INICIO login=812.0ms mundo=1931.0ms"},
        {"login only", 45, -1, "INICIO login=45.0ms mundo=-1.0ms"},
        {"neither", -1, -1, "INICIO login=-1.0ms mundo=-1.0ms"},
        {"world without a login screen", -1, 300, "INICIO login=-1.0ms mundo=300.0ms"},
    };
    for (const Case& c : cases) {
        StartupTimings timings(t0);
        // With -1 the moment is never marked, and the report prints -1.0 for it.
        if (c.loginAt >= 0) {
            timings.markLoginScreen(t0 + milliseconds(c.loginAt));
            timings.markLoginScreen(t0 + milliseconds(c.loginAt + 500));  // later frames change nothing
        }
        if (c.worldAt >= 0) {
            timings.markFirstWorldFrame(t0 + milliseconds(c.worldAt));
            timings.markFirstWorldFrame(t0 + milliseconds(c.worldAt + 40));
        }
        EXPECT_EQ(timings.reportLine(), c.line) << c.name;
    }
}

}  // namespace
}  // namespace ovira::client
