// The per-user folder: the configuration variable when it is absolute, else
// the home's .config, the home coming from the password database when HOME
// is unset; empty for a user the database does not know.
#include "plataforma/user_folder.h"

#include <gtest/gtest.h>

#include <pwd.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <string>

namespace {

using ovira::plataforma::userFolder;

// userFolder() in a child of the given user id with neither variable set:
// 0 when the answer is the one given, 1 otherwise; -1 when the child died.
int childAnswers(uid_t uid, const std::string& expected) {
    const pid_t pid = ::fork();
    if (pid < 0) return -1;
    if (pid == 0) {
        ::unsetenv("HOME");
        ::unsetenv("XDG_CONFIG_HOME");
        if (::setuid(uid) != 0) ::_exit(2);
        ::_exit(userFolder() == expected ? 0 : 1);
    }
    int status = 0;
    if (::waitpid(pid, &status, 0) != pid || !WIFEXITED(status)) return -1;
    return WEXITSTATUS(status);
}

TEST(UserFolder, WithoutHomeThePasswordDatabaseAnswers) {
    if (::getuid() != 0) GTEST_SKIP() << "needs to run as another user";
    const passwd* root = ::getpwuid(0);
    ASSERT_NE(root, nullptr);
    const std::string rootHome = root->pw_dir;
    EXPECT_EQ(childAnswers(0, (rootHome == "/" ? std::string() : rootHome) + "/.config"), 0);
    // A user id with no entry: no home, no folder.
    uid_t unknown = 54321;
    while (::getpwuid(unknown) != nullptr) ++unknown;
    EXPECT_EQ(childAnswers(unknown, ""), 0);
}

}  // namespace
