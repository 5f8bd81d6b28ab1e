/*
 * Builds one shell command, runs it with std::system and reads both outputs back from files in a
 * temporary folder.
 */
#include "support/execucao_programa.h"

#include <sys/wait.h>

#include <cstdlib>

#include "support/temp_dir.h"

namespace ovira::test {

ProgramRun runBinary(const std::string& binary, const std::string& args, const std::string& environment) {
    TempDir capture;
    const std::string outPath = (capture.path() / "out").string();
    const std::string errPath = (capture.path() / "err").string();
    // args stays unquoted so that the shell splits it into words.
    const std::string command = (environment.empty() ? std::string() : "env " + environment + " ") + "'" +
                                binary + "' " + args + " >'" + outPath + "' 2>'" + errPath + "'";
    const int status = std::system(command.c_str());
    ProgramRun run;
    // An exit with 3 gives 3; a shell ended by a signal gives -1.
    run.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    run.out = readFile(outPath);
    run.err = readFile(errPath);
    return run;
}

}  // namespace ovira::test
