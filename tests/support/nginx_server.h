// A real web server for transport tests: nginx started as a child of the test
// on free loopback ports, serving one folder over HTTP and HTTPS (with a
// self-signed certificate made for the occasion), with its own prefix,
// configuration, pid and log files in a temporary folder. It is killed when
// the object goes.
#pragma once

#include <sys/types.h>

#include <filesystem>
#include <memory>
#include <string>

#include "support/temp_dir.h"

namespace ovira::test {

class NginxServer {
public:
    // Serves `root`; `extraLocations` is added inside the server block (for
    // locations of a test's own).
    explicit NginxServer(const std::filesystem::path& root, const std::string& extraLocations = {});
    ~NginxServer();
    NginxServer(const NginxServer&) = delete;
    NginxServer& operator=(const NginxServer&) = delete;

    bool started() const { return pid_ > 0; }
    // Why it did not start (with nginx's own log), when it did not.
    const std::string& error() const { return error_; }

    int httpPort() const { return httpPort_; }
    int httpsPort() const { return httpsPort_; }
    std::string urlHttp() const { return "http://127.0.0.1:" + std::to_string(httpPort_); }
    std::string urlHttps() const { return "https://127.0.0.1:" + std::to_string(httpsPort_); }
    // The PEM certificate a client must trust to reach the HTTPS port.
    std::string certificate() const { return (folder_.path() / "cert.pem").string(); }

private:
    bool start(const std::filesystem::path& root, const std::string& extraLocations);
    void stop();

    TempDir folder_;
    pid_t pid_ = -1;
    int httpPort_ = 0;
    int httpsPort_ = 0;
    std::string error_;
};

// Runs a program (no shell) and answers its exit code, or -1 when it could
// not run; its standard output and error go to `output` when given.
int runCommand(const std::vector<std::string>& arguments, std::string* output = nullptr);

}  // namespace ovira::test
