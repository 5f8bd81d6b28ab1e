// The main of every test binary. Under CTest each binary runs in the
// environment tests/CMakeLists.txt gives it (headless video, the dummy audio
// device, the leak checker's suppressions, ...); run by hand it sets the same
// defaults itself wherever the caller left a variable unset, before any test
// starts SDL or a program, so that it passes as it does under CTest.
#include <gtest/gtest.h>

#include <cstdlib>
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

// The leak checker and the undefined-behaviour checker read their options
// as the process starts, before main: these give them the same defaults,
// which a variable in the environment still overrides.
extern "C" OVIRA_BEFORE_SANITIZERS __attribute__((visibility("default"), used)) const char* __lsan_default_options() {
    return defaultValue("LSAN_OPTIONS");
}
extern "C" OVIRA_BEFORE_SANITIZERS __attribute__((visibility("default"), used)) const char* __ubsan_default_options() {
    return defaultValue("UBSAN_OPTIONS");
}

int main(int argc, char** argv) {
    // Also for the programs the tests start, which inherit the environment.
    for (const char* entry : kTestEnvironment) {
        const std::string text = entry;
        const size_t equals = text.find('=');
        setenv(text.substr(0, equals).c_str(), text.c_str() + equals + 1, 0);
    }
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
