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

class ServidorNginx {
public:
    // Serves `raiz`; `locaisExtras` is added inside the server block (for
    // locations of a test's own).
    explicit ServidorNginx(const std::filesystem::path& raiz, const std::string& locaisExtras = {});
    ~ServidorNginx();
    ServidorNginx(const ServidorNginx&) = delete;
    ServidorNginx& operator=(const ServidorNginx&) = delete;

    bool iniciado() const { return pid_ > 0; }
    // Why it did not start (with nginx's own log), when it did not.
    const std::string& erro() const { return erro_; }

    int portaHttp() const { return portaHttp_; }
    int portaHttps() const { return portaHttps_; }
    std::string urlHttp() const { return "http://127.0.0.1:" + std::to_string(portaHttp_); }
    std::string urlHttps() const { return "https://127.0.0.1:" + std::to_string(portaHttps_); }
    // The PEM certificate a client must trust to reach the HTTPS port.
    std::string certificado() const { return (pasta_.path() / "cert.pem").string(); }

private:
    bool iniciar(const std::filesystem::path& raiz, const std::string& locaisExtras);
    void parar();

    TempDir pasta_;
    pid_t pid_ = -1;
    int portaHttp_ = 0;
    int portaHttps_ = 0;
    std::string erro_;
};

// Runs a program (no shell) and answers its exit code, or -1 when it could
// not run; its standard output and error go to `saida` when given.
int executarPrograma(const std::vector<std::string>& argumentos, std::string* saida = nullptr);

}  // namespace ovira::test
