// The HTTP and HTTPS transport of the updater, on libcurl.
#pragma once

#include <memory>
#include <string>

#include "plataforma/transport.h"

namespace ovira::plataforma {

struct OpcoesRede {
    // PEM file of the certificates to trust instead of the system's list;
    // empty for the system's list. Certificates are always verified.
    std::string arquivoCertificados;
    // Time limits in milliseconds: connecting (name resolution included), and
    // the longest stretch without any byte arriving.
    long limiteConexaoMs = 15000;
    long limiteSilencioMs = 60000;
};

// The transport, or nothing (with the reason in erro) when the HTTP library
// cannot start.
std::unique_ptr<client::atualizador::Transporte> criarRedeCurl(std::string* erro = nullptr,
                                                               OpcoesRede opcoes = {});

// nome + " falhou (erro " + code + ")": the one form of every transport error.
std::string textoFalha(const std::string& nome, unsigned codigo);

}  // namespace ovira::plataforma
