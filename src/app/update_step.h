// The update before play: the gate on the client-data folder, the update
// screen, and what its outcome asks of the run (go on, start the new
// executable, or stop).
#pragma once

#include <functional>
#include <optional>
#include <string>

namespace ovira::client {

struct LaunchOptions;
class Settings;

// What the step takes besides the options and settings. The program fills
// it from its build and system; a test hands in its own key, server
// certificate, executable file and relaunch.
struct UpdateStepEnv {
    std::string publicKey;            // the key every manifest is checked with
    std::string trustedCertificates;  // PEM file to trust; empty: the system's list
    std::string executable;           // the running program's file; empty: unknown
    std::string platform;             // this build's key under "executaveis"
    // Starts the program again with the same command line; true when the new
    // process started.
    std::function<bool()> relaunch;
};

// The compiled key, the system's certificates, this program's file and
// platform, and the system's relaunch.
UpdateStepEnv programUpdateStep();

// Runs the step for this run's options. Answers the exit code when the run
// ends here: 0 once the new executable was started, 4 when the update
// failed or the new executable could not be started (the content it brings
// was never installed, so this old one must not play on); none when the
// game goes on.
std::optional<int> runUpdateStep(const LaunchOptions& options, const Settings& settings, int width, int height,
                                 const UpdateStepEnv& env);

}  // namespace ovira::client
