// The overlay network: starts the run-time library that joins the private
// network as a node, reports its state, and installs the connect-redirect
// hook that turns a TCP connect to an overlay host into a connect to the
// local port the library hands out.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "net/soquete.h"

namespace ovira::rede {

struct Opcoes {
    std::string pastaEstado;   // empty: the default folder
    std::string nomeNo;        // empty: the name kept in the folder
    std::string chave;         // empty: OVIRA_REDE_CHAVE from the environment
    std::string biblioteca;    // empty: OVIRA_REDE_DLL, else the packed library
    std::vector<std::string> hostsDaRede;
    bool log = false;
};

// The library's five entry points. All texts are zero-terminated UTF-8.
struct Entradas {
    int (*iniciar)(const char* chave, const char* pasta, const char* nome, const char* extra,
                   int log) = nullptr;
    int (*estado)(char* texto, int tamanho) = nullptr;
    void (*ip)(char* texto, int tamanho) = nullptr;
    int (*discar)(const char* host, uint16_t porta, int timeoutMs, char* erro, int tamanho) = nullptr;
    void (*parar)() = nullptr;

    bool completas() const { return iniciar && estado && ip && discar && parar; }
};

// Loads the library at path and fills the entry points it exports (missing
// ones stay null). False with the system's reason in *erro when the library
// itself cannot be loaded.
using Carregador = std::function<bool(const std::string& path, Entradas& out, std::string* erro)>;

// Replaces the loader (an empty function restores the dlopen one). Tests
// hand in fake entry points through it.
void definirCarregador(Carregador carregador);

// Starts the network; true also when it was already started.
bool iniciar(const Opcoes& opcoes, std::string* erro = nullptr);
// 0 with an empty text while not started; else the library's state (0..5,
// anything else counts as 5) and its text.
int estado(std::string* texto = nullptr);
// True for 0, 2, 3 and 5: waiting changes nothing more.
bool estadoFinal(int estado);
// The node's own overlay address; empty while not started.
std::string meuIp();
// The player's text of a state.
std::string descricao(int estado, const std::string& textoBiblioteca);
// Whether host lies inside the overlay network.
bool ehDaRede(const std::string& host, const std::vector<std::string>& hostsDaRede);
// The body of the connect-redirect hook.
Destino discar(const std::vector<std::string>& hostsDaRede, const std::string& host, uint16_t porta,
               int timeoutMs, std::string* hostSaida, uint16_t* portaSaida, std::string* erro);
// The node name kept in folder/"nome.txt", made and written when missing or
// not of the form "jogador-" + six lower-case hex digits.
std::string nomeDoNo(const std::string& pasta);
// The default state folder (the per-user local folder + "/Qo 42.17RV/rede"),
// empty when no per-user folder is known.
std::string pastaPadrao();

// DNS suffix of the overlay network's host names.
inline constexpr const char* kSufixoDns = ".redejog.net";

}  // namespace ovira::rede
