#include "support/program_run.h"

#include <sys/wait.h>

#include <cstdlib>
#include <regex>

#include "support/temp_dir.h"

namespace ovira::test {

namespace {

ProgramRun runOnce(const std::string& binary, const std::string& args, const std::string& environment) {
    TempDir capture;
    const std::string outPath = (capture.path() / "out").string();
    const std::string errPath = (capture.path() / "err").string();
    const std::string command = (environment.empty() ? std::string() : "env " + environment + " ") + "'" +
                                binary + "' " + args + " >'" + outPath + "' 2>'" + errPath + "'";
    const int status = std::system(command.c_str());
    ProgramRun run;
    run.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    run.out = readFile(outPath);
    run.err = readFile(errPath);
    return run;
}

}  // namespace

ProgramRun runBinary(const std::string& binary, const std::string& args, const std::string& environment) {
    ProgramRun run = runOnce(binary, args, environment);
    // The leak checker's own thread-stopping helper crashes at exit in some
    // runs (the same run each time: it follows the GL driver's threads, not
    // our code); the program's run was whole, only the leak check was not
    // made. Such a run is made once more without the leak check, so what it
    // shows and reports is still checked and a real failure still fails.
    if (run.exitCode != 0 && run.err.find("Tracer caught signal") != std::string::npos &&
        run.err.find("LeakSanitizer has encountered a fatal error") != std::string::npos) {
        const auto without = [](const char* name) {
            const char* options = std::getenv(name);
            return std::string(name) + "='" + std::string(options ? options : "") +
                   (options && *options ? ":" : "") + "detect_leaks=0'";
        };
        const std::string withoutCheck = without("LSAN_OPTIONS") + " " + without("ASAN_OPTIONS");
        run = runOnce(binary, args, environment.empty() ? withoutCheck : withoutCheck + " " + environment);
    }
    return run;
}

int lastLoggedCount(const std::string& log, const std::string& field) {
    int value = -1;
    const std::regex count("\"" + field + "\":(\\d+)[,}]");
    for (std::sregex_iterator it(log.begin(), log.end(), count), end; it != end; ++it) {
        value = std::stoi((*it)[1].str());
    }
    return value;
}

}  // namespace ovira::test
