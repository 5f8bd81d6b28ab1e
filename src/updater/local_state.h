// The updater's own record of what it installed, "Data/Local/atualizacao.dat":
// content version and series, and for every installed file its path, size,
// last-write time and SHA-256. Magic, version, scrambled payload, CRC-32;
// written through a temporary file and a replacing rename.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace ovira::client::atualizador {

// Relative to the installation folder.
inline constexpr const char* kStateFile = "Data/Local/atualizacao.dat";
// A larger state file is refused unread; a hundred thousand records fit.
inline constexpr uint64_t kLocalStateSizeLimit = 8u << 20;

struct ArquivoInstalado {
    std::string caminho;
    uint64_t tamanho = 0;
    // The file's last-write time when it was installed or verified; only
    // ever compared for equality; 0 when it was not readable.
    uint64_t modificado = 0;
    std::string sha256;
};

struct EstadoLocal {
    std::string versao;
    int64_t serie = 0;
    std::vector<ArquivoInstalado> arquivos;
    // False when the run that wrote the state stopped half-way (failure,
    // cancel) after it had put files in place: the files listed may be a mix
    // of two publications or a part of one, good for resuming but not for
    // playing without the server. A run that put none in place leaves the
    // record as it found it.
    bool completo = true;
};

// The file's bytes for a state. A sha256 that is not 64 hexadecimal
// characters is stored as 32 zero bytes.
std::vector<uint8_t> encodeLocalState(const EstadoLocal& state);

// Reads the file's bytes; state is cleared first and filled only on success.
// A record whose path breaks the manifest's path rules is dropped, so that no
// path from a damaged or forged file is ever followed. error, when
// given, says why (for tests and logs; callers treat any failure as "nothing
// installed").
bool decodeLocalState(const uint8_t* data, size_t n, EstadoLocal& state, std::string* error = nullptr);

// Replaces the file atomically (plataforma::writeFileAtomically): the old
// file stays valid until the new one is whole on disk. True when the new
// file is in place; otherwise erro, when given, says why.
bool gravarEstadoLocal(const std::string& path, const EstadoLocal& estado, std::string* erro = nullptr);

// False (and an empty estado) when the file is missing, larger than
// kLocalStateSizeLimit, or fails any check.
bool lerEstadoLocal(const std::string& path, EstadoLocal& estado, std::string* erro = nullptr);

}  // namespace ovira::client::atualizador
