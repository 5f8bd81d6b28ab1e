// The HTTP and HTTPS transport of the updater, on libcurl.
#pragma once

#include <memory>
#include <string>

#include "plataforma/transport.h"

namespace ovira::plataforma {

struct TransportOptions {
    // PEM file of the certificates to trust instead of the system's list;
    // empty for the system's list. Certificates are always verified.
    std::string certificateFile;
};

// The transport, or nothing (with the reason in error) when the HTTP library
// cannot start.
std::unique_ptr<client::atualizador::Transporte> createCurlTransport(std::string* error = nullptr,
                                                                     TransportOptions options = {});

// name + " falhou (erro " + code + ")": the one form of every transport error.
std::string textoFalha(const std::string& name, unsigned code);

}  // namespace ovira::plataforma
