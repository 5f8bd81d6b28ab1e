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

std::vector<char*> paraArgv(std::vector<std::string>& args) {
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    return argv;
}

// Two distinct ports that were free a moment ago.
bool portasLivres(int& a, int& b) {
    int fds[2] = {-1, -1};
    int portas[2] = {0, 0};
    bool ok = true;
    for (int i = 0; i < 2 && ok; ++i) {
        fds[i] = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in sa{};
        sa.sin_family = AF_INET;
        sa.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t len = sizeof sa;
        ok = fds[i] >= 0 && ::bind(fds[i], reinterpret_cast<sockaddr*>(&sa), sizeof sa) == 0 &&
             ::getsockname(fds[i], reinterpret_cast<sockaddr*>(&sa), &len) == 0;
        if (ok) portas[i] = ntohs(sa.sin_port);
    }
    for (int fd : fds) {
        if (fd >= 0) ::close(fd);
    }
    a = portas[0];
    b = portas[1];
    return ok;
}

bool aceitaConexao(int porta) {
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) return false;
    sockaddr_in sa{};
    sa.sin_family = AF_INET;
    sa.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    sa.sin_port = htons(static_cast<uint16_t>(porta));
    const bool ok = ::connect(fd, reinterpret_cast<sockaddr*>(&sa), sizeof sa) == 0;
    ::close(fd);
    return ok;
}

std::string programaNginx() {
    for (const char* c : {"/usr/sbin/nginx", "/usr/local/sbin/nginx"}) {
        if (::access(c, X_OK) == 0) return c;
    }
    return "nginx";
}

}  // namespace

int executarPrograma(const std::vector<std::string>& argumentos, std::string* saida) {
    std::vector<std::string> args = argumentos;
    auto argv = paraArgv(args);
    int canal[2];
    if (::pipe2(canal, O_CLOEXEC) != 0) return -1;
    const pid_t pid = ::fork();
    if (pid < 0) return -1;
    if (pid == 0) {
        ::dup2(canal[1], 1);
        ::dup2(canal[1], 2);
        ::execvp(argv[0], argv.data());
        ::_exit(127);
    }
    ::close(canal[1]);
    std::string texto;
    char buf[4096];
    ssize_t n;
    while ((n = ::read(canal[0], buf, sizeof buf)) > 0) texto.append(buf, static_cast<size_t>(n));
    ::close(canal[0]);
    int status = 0;
    ::waitpid(pid, &status, 0);
    if (saida) *saida = texto;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

ServidorNginx::ServidorNginx(const std::filesystem::path& raiz, const std::string& locaisExtras) {
    const auto& dir = pasta_.path();
    std::string saida;
    if (executarPrograma({"openssl", "req", "-x509", "-newkey", "ec", "-pkeyopt", "ec_paramgen_curve:prime256v1",
                          "-nodes", "-days", "2", "-subj", "/CN=127.0.0.1", "-addext",
                          "subjectAltName=IP:127.0.0.1", "-keyout", (dir / "key.pem").string(), "-out",
                          (dir / "cert.pem").string()},
                         &saida) != 0) {
        erro_ = "openssl could not make the certificate: " + saida;
        return;
    }
    // A port taken between our probe and nginx's bind: try fresh ports.
    for (int tentativa = 0; tentativa < 3 && !iniciado(); ++tentativa) {
        if (!iniciar(raiz, locaisExtras)) parar();
    }
}

ServidorNginx::~ServidorNginx() { parar(); }

bool ServidorNginx::iniciar(const std::filesystem::path& raiz, const std::string& locaisExtras) {
    const auto& dir = pasta_.path();
    if (!portasLivres(portaHttp_, portaHttps_)) {
        erro_ = "no free loopback port";
        return false;
    }
    std::filesystem::create_directories(dir / "logs");
    std::filesystem::create_directories(dir / "temp");
    const std::string d = dir.string();
    {
        std::ofstream conf(dir / "nginx.conf");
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
                "    listen 127.0.0.1:" << portaHttp_ << ";\n"
                "    listen 127.0.0.1:" << portaHttps_ << " ssl;\n"
                "    server_name localhost;\n"
                "    ssl_certificate " << d << "/cert.pem;\n"
                "    ssl_certificate_key " << d << "/key.pem;\n"
                "    root " << raiz.string() << ";\n"
             << locaisExtras << "\n"
                "  }\n"
                "}\n";
    }
    std::vector<std::string> args = {programaNginx(), "-p", d + "/", "-c", d + "/nginx.conf",
                                      "-e", d + "/logs/error.log"};
    auto argv = paraArgv(args);
    const std::string saidaNginx = d + "/logs/stderr.log";
    const pid_t pid = ::fork();
    if (pid < 0) {
        erro_ = "fork failed";
        return false;
    }
    if (pid == 0) {
        const int fd = ::open(saidaNginx.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        if (fd >= 0) {
            ::dup2(fd, 1);
            ::dup2(fd, 2);
        }
        ::execvp(argv[0], argv.data());
        ::_exit(127);
    }
    pid_ = pid;
    const auto limite = std::chrono::steady_clock::now() + std::chrono::seconds(15);
    while (std::chrono::steady_clock::now() < limite) {
        int status = 0;
        if (::waitpid(pid_, &status, WNOHANG) == pid_) {
            pid_ = -1;
            erro_ = "nginx ended at start: " + readFile(saidaNginx) + readFile(dir / "logs/error.log");
            return false;
        }
        if (aceitaConexao(portaHttp_) && aceitaConexao(portaHttps_)) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    erro_ = "nginx did not accept connections: " + readFile(dir / "logs/error.log");
    return false;
}

void ServidorNginx::parar() {
    if (pid_ <= 0) return;
    ::kill(pid_, SIGTERM);
    const auto limite = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    for (;;) {
        if (::waitpid(pid_, nullptr, WNOHANG) == pid_) break;
        if (std::chrono::steady_clock::now() >= limite) {
            ::kill(pid_, SIGKILL);
            ::waitpid(pid_, nullptr, 0);
            break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    pid_ = -1;
}

}  // namespace ovira::test
