// The overlay network: starts the run-time library that joins the private
// network as a node, reports its state, and installs the connect-redirect
// hook that turns a TCP connect to an overlay host into a connect to the
// local port the library hands out. The library comes from a path, or
// packed into the executable, from which it is unpacked into the state
// folder once per version.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "net/socket.h"

namespace ovira::rede {

struct Opcoes {
    std::string pastaEstado;   // empty: the default folder
    std::string nomeNo;        // empty: the name kept in the folder
    std::string chave;         // empty: the key compiled into the build
    std::string biblioteca;    // empty: OVIRA_REDE_DLL, else the packed library
    std::vector<std::string> hostsDaRede;
    bool log = false;
};

// Starts the network; true also when it was already started. Nothing stays
// installed after a failure, and no copy of the key is left in memory once
// the library has it.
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
// The default state folder: the player's own folder (the one the settings
// live in) + "/Qo 42.17RV/rede"; empty when no such folder is known.
std::string pastaPadrao();

// DNS suffix of the overlay network's host names.
inline constexpr const char* kSufixoDns = ".redejog.net";

// ---- the library packed into the executable
//
// The executable carries the resource "QOTSNET": "QOTS", the library's size
// (u64 LE, 1 to kTamanhoMaximo), its hash (u64 LE) and the library
// compressed with LZMS. Unpacked, it is the file "qotsnet-<hash in 16
// lower-case hex digits>.so" in the state folder, used again while its hash
// matches.

inline constexpr const char* kRecurso = "QOTSNET";
inline constexpr uint64_t kTamanhoMaximo = 0x80000000;
inline constexpr size_t kCabecalho = 20;

// FNV-1a over 64 bits, from this program's own offset basis.
uint64_t hashBiblioteca(const uint8_t* bytes, size_t tamanho);
// "qotsnet-%016llx.so".
std::string nomeDesempacotado(uint64_t hash);
// The resource for a library file's bytes; false with a reason when the
// library cannot be packed.
bool montarRecurso(const std::vector<uint8_t>& biblioteca, std::vector<uint8_t>& recurso, std::string* erro = nullptr);
// The library packed into the file executavel, unpacked into pasta (or the
// copy already there when its hash matches); its path in *caminho. False
// with the player's text in *erro.
bool desempacotar(const std::string& executavel, const std::string& pasta, std::string* caminho,
                  std::string* erro = nullptr);

}  // namespace ovira::rede
