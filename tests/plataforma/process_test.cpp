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

std::string linhaDeComando() { return ovira::test::readFile("/proc/self/cmdline"); }

// The relaunched copy of this test binary reports what it was started with
// and ends before any test runs.
const bool kCopiaRelancada = [] {
    const char* marca = std::getenv("OVIRA_TESTE_RELANCAR");
    if (!marca) return false;
    int abertos = -1;  // the iterator's own descriptor does not count
    for ([[maybe_unused]] const auto& e : std::filesystem::directory_iterator("/proc/self/fd")) ++abertos;
    {
        std::ofstream f(std::string(marca) + ".tmp", std::ios::binary);
        f << abertos << "\n" << linhaDeComando();
    }
    std::filesystem::rename(std::string(marca) + ".tmp", marca);
    std::_Exit(0);
}();

TEST(Plataforma, FixedAnswers) {
    EXPECT_EQ(plataforma::nomePlataforma(), "linux-x64");
    int a = 1, b = 2, c = 3, d = 4;
    plataforma::margensSeguras(a, b, c, d);
    EXPECT_EQ(a + b + c + d, 0);
    EXPECT_FALSE(plataforma::indisponivel());
}

TEST(Plataforma, ExecutablePathIsThisProgram) {
    const std::string caminho = plataforma::caminhoExecutavel();
    ASSERT_FALSE(caminho.empty());
    EXPECT_EQ(caminho.front(), '/');
    EXPECT_TRUE(std::filesystem::equivalent(caminho, "/proc/self/exe"));
}

TEST(Plataforma, RelaunchStartsTheSameProgramWithTheSameArguments) {
    ASSERT_FALSE(kCopiaRelancada);
    TempDir dir;
    const std::string marca = (dir.path() / "marca").string();
    // The relaunch happens in a child, so that this process goes on testing.
    const pid_t pid = ::fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        ::setenv("OVIRA_TESTE_RELANCAR", marca.c_str(), 1);
        std::_Exit(plataforma::relaunchSelf() ? 0 : 1);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(pid, &status, 0), pid);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);

    const auto limite = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (!std::filesystem::exists(marca) && std::chrono::steady_clock::now() < limite) {
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    const std::string relato = ovira::test::readFile(marca);
    ASSERT_FALSE(relato.empty()) << "the relaunched program did not report";
    const size_t quebra = relato.find('\n');
    ASSERT_NE(quebra, std::string::npos);
    // Only standard input, output and error pass to the new program.
    EXPECT_EQ(relato.substr(0, quebra), "3");
    EXPECT_EQ(relato.substr(quebra + 1), linhaDeComando());
}

}  // namespace
