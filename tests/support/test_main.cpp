// The main of every test binary. Under CTest each binary runs in the
// environment tests/CMakeLists.txt gives it (headless video, the dummy audio
// device, the leak checker's suppressions, ...); run by hand it sets the same
// defaults itself wherever the caller left a variable unset, before any test
// starts SDL or a program, so that it passes as it does under CTest. Either
// way each run also gets a settings folder of its own (see main).
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "test_environment.h"  // kTestEnvironment: "NAME=value" entries

namespace {

// The sanitizers ask before they are set up themselves: what they call
// must neither be watched by them nor call the C library.
#define OVIRA_BEFORE_SANITIZERS __attribute__((no_sanitize("address", "undefined")))

// The value a default entry gives NAME, or "" when none does.
OVIRA_BEFORE_SANITIZERS const char* defaultValue(const char* name) {
    for (const char* entry : kTestEnvironment) {
        int i = 0;
        while (name[i] != '\0' && entry[i] == name[i]) ++i;
        if (name[i] == '\0' && entry[i] == '=') return entry + i + 1;
    }
    return "";
}

}  // namespace

// The address, leak and undefined-behaviour checkers read their options
// as the process starts, before main: these give them the same defaults,
// which a variable in the environment still overrides.
extern "C" OVIRA_BEFORE_SANITIZERS __attribute__((visibility("default"), used)) const char* __lsan_default_options() {
    return defaultValue("LSAN_OPTIONS");
}
extern "C" OVIRA_BEFORE_SANITIZERS __attribute__((visibility("default"), used)) const char* __ubsan_default_options() {
    return defaultValue("UBSAN_OPTIONS");
}
extern "C" OVIRA_BEFORE_SANITIZERS __attribute__((visibility("default"), used)) const char* __asan_default_options() {
    return defaultValue("ASAN_OPTIONS");
}

namespace {

// A fresh empty folder under the temporary folder; empty when none could be
// made.
std::string freshFolder() {
    const char* tmp = std::getenv("TMPDIR");
    std::string pattern = std::string(tmp && *tmp ? tmp : "/tmp") + "/ovira-test-home.XXXXXX";
    return mkdtemp(pattern.data()) ? pattern : std::string();
}

}  // namespace

int main(int argc, char** argv) {
    // Also for the programs the tests start, which inherit the environment.
    for (const char* entry : kTestEnvironment) {
        const std::string text = entry;
        const size_t equals = text.find('=');
        setenv(text.substr(0, equals).c_str(), text.c_str() + equals + 1, 0);
    }
    // The program keeps a player's settings (and the overlay network's
    // state) below XDG_CONFIG_HOME, or HOME/.config without it. A test run
    // on a player's machine must neither read those settings nor write into
    // them, and two runs must not share them: both variables point into a
    // folder of this run alone, whatever the caller's environment says,
    // and the folder goes with the run. The caches stay where they were:
    // the GL driver's compiled shaders are not settings, and a cold cache
    // in every run would only slow the GL tests down.
    const std::string home = freshFolder();
    if (home.empty()) {
        std::perror("test_main: no settings folder of the run's own");
        return 1;
    }
    if (std::getenv("XDG_CACHE_HOME") == nullptr) {
        if (const char* callerHome = std::getenv("HOME"); callerHome && *callerHome) {
            setenv("XDG_CACHE_HOME", (std::string(callerHome) + "/.cache").c_str(), 1);
        }
    }
    setenv("HOME", home.c_str(), 1);
    setenv("XDG_CONFIG_HOME", (home + "/.config").c_str(), 1);

    testing::InitGoogleTest(&argc, argv);
    const int result = RUN_ALL_TESTS();
    std::error_code ignored;
    std::filesystem::remove_all(home, ignored);
    return result;
}
