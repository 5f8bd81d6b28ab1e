// The stop signals: the first asks the loop to stop, the same stop sent
// twice at once (a supervisor signals the process and then its group) is
// still one ask, and a signal sent again later ends the process itself.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include "plataforma/stop_signal.h"

namespace ovira::plataforma {
namespace {

TEST(StopSignal, ATwiceSentStopIsOneAskAndALaterOneEndsTheProcess) {
    int pipeFds[2];
    ASSERT_EQ(pipe(pipeFds), 0);
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        close(pipeFds[0]);
        installStopHandlers();
        const char before = stopRequested() ? 'x' : '0';
        raise(SIGTERM);
        raise(SIGTERM);
        const char after = stopRequested() ? '1' : 'x';
        const char report[2] = {before, after};
        if (write(pipeFds[1], report, 2) != 2) _exit(3);
        const timespec pause{1, 300000000};
        nanosleep(&pause, nullptr);
        raise(SIGTERM);
        _exit(0);
    }
    close(pipeFds[1]);
    char report[3] = {};
    const ssize_t got = read(pipeFds[0], report, 2);
    close(pipeFds[0]);
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    // The child lived through the two signals at once, with the stop asked.
    EXPECT_EQ(got, 2);
    EXPECT_STREQ(report, "01");
    // The later one ended it with the system's own action.
    ASSERT_TRUE(WIFSIGNALED(status)) << status;
    EXPECT_EQ(WTERMSIG(status), SIGTERM);
}

}  // namespace
}  // namespace ovira::plataforma
