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
    std::string stateFolder;  // empty: the default folder
    std::string nodeName;     // empty: the name kept in the folder
    std::string accessKey;    // empty: the key compiled into the build
    std::string libraryPath;  // empty: OVIRA_REDE_DLL, else the packed library
    std::vector<std::string> overlayHosts;
    bool log = false;
};

// Starts the network; true also when it was already started. Nothing stays
// installed after a failure, and no copy of the key is left in memory once
// the library has it.
bool iniciar(const Opcoes& options, std::string* error = nullptr);
// 0 with an empty text while not started; else the library's state (0..5,
// anything else counts as 5) and its text.
int estado(std::string* text = nullptr);
// True for 0, 2, 3 and 5: waiting changes nothing more.
bool estadoFinal(int state);
// The node's own overlay address; empty while not started.
std::string meuIp();
// The player's text of a state.
std::string descricao(int state, const std::string& libraryText);
// Whether host lies inside the overlay network.
bool ehDaRede(const std::string& host, const std::vector<std::string>& overlayHosts);
// The body of the connect-redirect hook.
Destino discar(const std::vector<std::string>& overlayHosts, const std::string& host, uint16_t port,
               int timeoutMs, std::string* outHost, uint16_t* outPort, std::string* error);
// The node name kept in folder/"nome.txt", made and written when missing or
// not of the form "jogador-" + six lower-case hex digits.
std::string nomeDoNo(const std::string& folder);
// The default state folder: the player's own folder (the one the settings
// live in) + "/Qo 42.17RV/rede"; empty when no such folder is known.
std::string defaultFolder();

// DNS suffix of the overlay network's host names.
inline constexpr const char* kDnsSuffix = ".redejog.net";

// ---- the library packed into the executable
//
// The executable carries the resource "QOTSNET": "QOTS", the library's size
// (u64 LE, 1 to kMaxLibrarySize), its hash (u64 LE) and the library
// compressed with LZMS. Unpacked, it is the file "qotsnet-<hash in 16
// lower-case hex digits>.so" in the state folder, used again while its hash
// matches.

inline constexpr const char* kResourceName = "QOTSNET";
inline constexpr uint64_t kMaxLibrarySize = 0x80000000;
inline constexpr size_t kHeaderSize = 20;

// FNV-1a over 64 bits, from this program's own offset basis.
uint64_t libraryHash(const uint8_t* bytes, size_t size);
// "qotsnet-%016llx.so".
std::string unpackedName(uint64_t hash);
// The resource for a library file's bytes; false with a reason when the
// library cannot be packed.
bool packResource(const std::vector<uint8_t>& library, std::vector<uint8_t>& resource, std::string* error = nullptr);
// The library packed into the file executable, unpacked into folder (or the
// copy already there when its hash matches); its path in *path. False
// with the player's text in *error.
bool unpackLibrary(const std::string& executable, const std::string& folder, std::string* path,
                   std::string* error = nullptr);

}  // namespace ovira::rede
