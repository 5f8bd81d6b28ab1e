// The updater's only road to its update server: one abstract GET with a
// resume offset, a header callback and a data sink. The updater knows this
// interface; the one implementation (curl_transport.h) stays with the platform.
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <string>

namespace ovira::client::atualizador {

struct Resposta {
    // HTTP status of the answer; 0 when no answer arrived.
    int32_t status = 0;
    // The answer's Content-Length as sent; 0 when absent or no answer arrived.
    uint64_t tamanho = 0;
    // Empty when the request ran to its end, whatever the status.
    std::string erro;
};

class Transporte {
public:
    // Called exactly once with status and Content-Length when an answer
    // arrived, before any body byte.
    using HeaderCallback = std::function<void(int status, uint64_t size)>;
    // Receives the body in pieces of at most 65536 bytes; false stops it.
    using DataSink = std::function<bool(const uint8_t* data, uint64_t n)>;

    virtual ~Transporte() = default;

    // One GET of an absolute http or https URL from byte `offset` on (0 for
    // the whole resource). Only a 200 or 206 answer's body reaches the sink.
    // Once `cancel` (when given) is set, the request ends soon with the
    // error "parado", however long the server stays silent or the connect
    // takes. Safe to call from several threads at once.
    virtual Resposta buscar(const std::string& url, uint64_t offset, const HeaderCallback& onHeader,
                            const DataSink& onData, const std::atomic<bool>* cancel = nullptr) = 0;
};

}  // namespace ovira::client::atualizador
