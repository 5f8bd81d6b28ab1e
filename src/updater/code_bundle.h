// The code folder of platforms whose game code is a set of native libraries
// that a launcher app loads: library paths, the signed manifests the run
// leaves there ("atual.assinado", "boa.assinado"), the launcher's list of
// libraries that did not start ("ruins.txt"), and the tidying at start-up.
#pragma once

#include <cstdint>
#include <set>
#include <string>

namespace ovira::client::atualizador {

inline constexpr const char* kCurrentCodeFile = "atual.assinado";
inline constexpr const char* kGoodCodeFile = "boa.assinado";
inline constexpr const char* kAttemptMarkerFile = "tentativa.txt";
inline constexpr const char* kBadCodeFile = "ruins.txt";
// The main library of a code bundle.
inline constexpr const char* kMainLibrary = "libmain.so";

// pastaCodigo + "/" + the code key without its "android-" prefix + "/" +
// sha256 + ".so".
std::string caminhoBiblioteca(const std::string& pastaCodigo, const std::string& codigoChave,
                              const std::string& sha256);

// The file exists with exactly that size and SHA-256.
bool arquivoConfere(const std::string& path, uint64_t size, const std::string& sha256);

// The 64-character lines of "ruins.txt" (trailing carriage returns and
// blanks cut); empty when the file cannot be read.
std::set<std::string> lerRuins(const std::string& pastaCodigo);

// The start-up step: removes the attempt marker, records the code in use as
// known-good once "atual.assinado" names it, and removes every library that
// neither signed file names. Both files are verified with `key` (the same
// key as the update manifest); when a file that is there cannot be verified
// (no key, a bad signature, damage), no library is removed at all.
void arrumarPastaCodigo(const std::string& pastaCodigo, const std::string& codigoChave,
                        const std::string& codigoAtual, const std::string& key);

}  // namespace ovira::client::atualizador
