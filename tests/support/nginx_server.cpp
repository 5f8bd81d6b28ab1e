/*
 * Runs nginx as a child process on two loopback ports, one plain and one TLS, with its files in a
 * temporary folder. The constructor first has openssl write a certificate, then makes up to three
 * attempts to start: each picks ports, writes the configuration, forks and polls until both ports
 * accept. pid_ is the state that ties it together, since started() reads it and stop() signals,
 * reaps and clears it. runCommand is the general helper that runs a program to its end and
 * collects its output.
 */
#include "support/nginx_server.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <thread>
#include <vector>

namespace ovira::test {

namespace {

// The pointers lead into the strings of args, which must outlive the result and stay unchanged
// until exec. execvp needs the closing null pointer to find the end.
std::vector<char*> toArgv(std::vector<std::string>& args) {
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    return argv;
}

// Two distinct ports that were free a moment ago.
bool freePorts(int& a, int& b) {
    int fds[2] = {-1, -1};
    int ports[2] = {0, 0};
    bool ok = true;
    for (int i = 0; i < 2 && ok; ++i) {
        fds[i] = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in sa{};
        sa.sin_family = AF_INET;
        sa.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t len = sizeof sa;
        ok = fds[i] >= 0 && ::bind(fds[i], reinterpret_cast<sockaddr*>(&sa), sizeof sa) == 0 &&
             ::getsockname(fds[i], reinterpret_cast<sockaddr*>(&sa), &len) == 0;
        if (ok) ports[i] = ntohs(sa.sin_port);
    }
    // Both sockets stay bound until both ports are known; closing the first one earlier could let
    // the system give the same port twice.
    for (int fd : fds) {
        if (fd >= 0) ::close(fd);
    }
    a = ports[0];
    b = ports[1];
    return ok;
}

bool acceptsConnection(int port) {
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) return false;
    sockaddr_in sa{};
    sa.sin_family = AF_INET;
    sa.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    sa.sin_port = htons(static_cast<uint16_t>(port));
    const bool ok = ::connect(fd, reinterpret_cast<sockaddr*>(&sa), sizeof sa) == 0;
    ::close(fd);
    return ok;
}

std::string nginxProgram() {
    for (const char* c : {"/usr/sbin/nginx", "/usr/local/sbin/nginx"}) {
        if (::access(c, X_OK) == 0) return c;
    }
    // A bare name makes execvp search PATH, which for ordinary users often lacks the sbin folders
    // tried above.
    return "nginx";
}

}  // namespace

int runCommand(const std::vector<std::string>& arguments, std::string* output) {
    std::vector<std::string> args = arguments;
    // Built before the fork, so that the child does not allocate between fork and exec.
    auto argv = toArgv(args);
    int channel[2];
    // With O_CLOEXEC the child's original pipe ends close at exec, while the dup2 copies on 1 and
    // 2 lose the flag and stay open.
    if (::pipe2(channel, O_CLOEXEC) != 0) return -1;
    const pid_t pid = ::fork();
    if (pid < 0) return -1;
    if (pid == 0) {
        ::dup2(channel[1], 1);
        ::dup2(channel[1], 2);
        ::execvp(argv[0], argv.data());
        ::_exit(127);
    }
    ::close(channel[1]);
    // With the parent's write end closed, read returns 0 once the child's side is closed too. The
    // pipe is drained before waitpid because a child that fills it would block and never exit.
    std::string text;
    char buf[4096];
    ssize_t n;
    while ((n = ::read(channel[0], buf, sizeof buf)) > 0) text.append(buf, static_cast<size_t>(n));
    ::close(channel[0]);
    int status = 0;
    ::waitpid(pid, &status, 0);
    if (output) *output = text;
    // A failed exec shows as 127, from the child's _exit; a program ended by a signal gives -1.
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

NginxServer::NginxServer(const std::filesystem::path& root, const std::string& extraLocations) {
    const auto& dir = folder_.path();
    std::string output;
    // The address is put in subjectAltName because clients check an IP address against that field.
    // -nodes leaves the key without a passphrase, which nginx would otherwise need to load it.
    if (runCommand({"openssl", "req", "-x509", "-newkey", "ec", "-pkeyopt", "ec_paramgen_curve:prime256v1",
                    "-nodes", "-days", "2", "-subj", "/CN=127.0.0.1", "-addext",
                    "subjectAltName=IP:127.0.0.1", "-keyout", (dir / "key.pem").string(), "-out",
                    (dir / "cert.pem").string()},
                   &output) != 0) {
        error_ = "openssl could not make the certificate: " + output;
        return;
    }
    // A port taken between our probe and nginx's bind: try fresh ports.
    for (int attempt = 0; attempt < 3 && !started(); ++attempt) {
        // A start that timed out leaves pid_ set; stop() clears it, so started() is false and the
        // loop can go on. error_ may keep the text of an earlier attempt after a later one
        // succeeds.
        if (!start(root, extraLocations)) stop();
    }
}

NginxServer::~NginxServer() { stop(); }

bool NginxServer::start(const std::filesystem::path& root, const std::string& extraLocations) {
    const auto& dir = folder_.path();
    if (!freePorts(httpPort_, httpsPort_)) {
        error_ = "no free loopback port";
        return false;
    }
    std::filesystem::create_directories(dir / "logs");
    std::filesystem::create_directories(dir / "temp");
    const std::string d = dir.string();
    {
        std::ofstream conf(dir / "nginx.conf");
        // Without daemon and master processes, nginx remains the very process that was forked, so
        // pid_ can be signalled and waited for. The log and temp paths point into the folder
        // because the built-in ones may not be writable.
        conf << "daemon off;\n"
                "master_process off;\n"
                "worker_processes 1;\n"
                "pid " << d << "/nginx.pid;\n"
                "error_log " << d << "/logs/error.log info;\n"
                "events { worker_connections 64; }\n"
                "http {\n"
                "  access_log " << d << "/logs/access.log;\n"
                "  client_body_temp_path " << d << "/temp/body;\n"
                "  proxy_temp_path " << d << "/temp/proxy;\n"
                "  fastcgi_temp_path " << d << "/temp/fastcgi;\n"
                "  uwsgi_temp_path " << d << "/temp/uwsgi;\n"
                "  scgi_temp_path " << d << "/temp/scgi;\n"
                "  default_type application/octet-stream;\n"
                "  server {\n"
                "    listen 127.0.0.1:" << httpPort_ << ";\n"
                "    listen 127.0.0.1:" << httpsPort_ << " ssl;\n"
                "    server_name localhost;\n"
                "    ssl_certificate " << d << "/cert.pem;\n"
                "    ssl_certificate_key " << d << "/key.pem;\n"
                "    root " << root.string() << ";\n"
             << extraLocations << "\n"
                "  }\n"
                "}\n";
    }
    std::vector<std::string> args = {nginxProgram(), "-p", d + "/", "-c", d + "/nginx.conf",
                                      "-e", d + "/logs/error.log"};
    auto argv = toArgv(args);
    const std::string nginxOutput = d + "/logs/stderr.log";
    const pid_t pid = ::fork();
    if (pid < 0) {
        error_ = "fork failed";
        return false;
    }
    if (pid == 0) {
        const int fd = ::open(nginxOutput.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        if (fd >= 0) {
            ::dup2(fd, 1);
            ::dup2(fd, 2);
        }
        ::execvp(argv[0], argv.data());
        ::_exit(127);
    }
    pid_ = pid;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(15);
    while (std::chrono::steady_clock::now() < deadline) {
        int status = 0;
        // The child has ended and been reaped, so pid_ must be cleared: the system may give that
        // number to another process, which stop() would then signal.
        if (::waitpid(pid_, &status, WNOHANG) == pid_) {
            pid_ = -1;
            error_ = "nginx ended at start: " + readFile(nginxOutput) + readFile(dir / "logs/error.log");
            return false;
        }
        // Only a TCP connect is tried on each port; no TLS handshake or request is made.
        if (acceptsConnection(httpPort_) && acceptsConnection(httpsPort_)) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    error_ = "nginx did not accept connections: " + readFile(dir / "logs/error.log");
    return false;
}

void NginxServer::stop() {
    // The check also guards the kill below, since kill with -1 signals every process the user may
    // signal.
    if (pid_ <= 0) return;
    ::kill(pid_, SIGTERM);
    // SIGTERM gets five seconds to work before SIGKILL. Both ways end in a waitpid, so no zombie
    // is left.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    for (;;) {
        if (::waitpid(pid_, nullptr, WNOHANG) == pid_) break;
        if (std::chrono::steady_clock::now() >= deadline) {
            ::kill(pid_, SIGKILL);
            ::waitpid(pid_, nullptr, 0);
            break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    pid_ = -1;
}

}  // namespace ovira::test
