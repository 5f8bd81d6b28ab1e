/*
 * Each child's answer travels back as its exit status, 0 for true, and the parent combines the
 * statuses.
 */
#include "support/child_processes.h"

#include <sys/wait.h>
#include <unistd.h>

namespace ovira::test {

bool runInChildren(const std::vector<std::string>& labels, const std::function<bool(const std::string&)>& work) {
    std::vector<pid_t> children;
    bool ok = true;
    for (const std::string& label : labels) {
        const pid_t pid = ::fork();
        if (pid < 0) {
            ok = false;
            break;
        }
        // _exit skips the exit handlers and stdio buffers inherited from the parent.
        if (pid == 0) ::_exit(work(label) ? 0 : 1);
        children.push_back(pid);
    }
    for (const pid_t pid : children) {
        int status = 0;
        // ok comes last so that waitpid still runs after an earlier failure.
        ok = ::waitpid(pid, &status, 0) == pid && WIFEXITED(status) && WEXITSTATUS(status) == 0 && ok;
    }
    return ok;
}

}  // namespace ovira::test
