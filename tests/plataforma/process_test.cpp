#include "plataforma/process.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>

#include "support/temp_dir.h"

namespace plataforma = ovira::plataforma;
using ovira::test::TempDir;

namespace {

std::string commandLine() { return ovira::test::readFile("/proc/self/cmdline"); }

// The relaunched copy of this test binary reports what it was started with
// and ends before any test runs.
const bool kRelaunchedCopy = [] {
    const char* marker = std::getenv("OVIRA_TESTE_RELANCAR");
    if (!marker) return false;
    int openCount = -1;  // the iterator's own descriptor does not count
    for ([[maybe_unused]] const auto& e : std::filesystem::directory_iterator("/proc/self/fd")) ++openCount;
    {
        std::ofstream f(std::string(marker) + ".tmp", std::ios::binary);
        f << openCount << "\n" << commandLine();
    }
    std::filesystem::rename(std::string(marker) + ".tmp", marker);
    std::_Exit(0);
}();

TEST(Platform, FixedAnswers) {
    EXPECT_EQ(plataforma::nomePlataforma(), "linux-x64");
    int a = 1, b = 2, c = 3, d = 4;
    plataforma::margensSeguras(a, b, c, d);
    EXPECT_EQ(a + b + c + d, 0);
    EXPECT_FALSE(plataforma::indisponivel());
}

TEST(Platform, ExecutablePathIsThisProgram) {
    const std::string path = plataforma::caminhoExecutavel();
    ASSERT_FALSE(path.empty());
    EXPECT_EQ(path.front(), '/');
    EXPECT_TRUE(std::filesystem::equivalent(path, "/proc/self/exe"));
}

TEST(Platform, RelaunchStartsTheSameProgramWithTheSameArguments) {
    ASSERT_FALSE(kRelaunchedCopy);
    TempDir dir;
    const std::string marker = (dir.path() / "marca").string();
    // The relaunch happens in a child, so that this process goes on testing.
    const pid_t pid = ::fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        ::setenv("OVIRA_TESTE_RELANCAR", marker.c_str(), 1);
        std::_Exit(plataforma::relaunchSelf() ? 0 : 1);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(pid, &status, 0), pid);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);

    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (!std::filesystem::exists(marker) && std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    const std::string report = ovira::test::readFile(marker);
    ASSERT_FALSE(report.empty()) << "the relaunched program did not report";
    const size_t lineEnd = report.find('\n');
    ASSERT_NE(lineEnd, std::string::npos);
    // Only standard input, output and error pass to the new program.
    EXPECT_EQ(report.substr(0, lineEnd), "3");
    EXPECT_EQ(report.substr(lineEnd + 1), commandLine());
}

}  // namespace
