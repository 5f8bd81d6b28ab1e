// Content packages (".mpk"): the reader of one package file, the keystream
// and checksum the format uses, and the process-wide list of mounted packages
// through which every data file of the client is opened. A path that a mount
// root covers is served only from the packages; every other path from disk.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <sstream>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "data/disk_file.h"

namespace qo::pacote {

// Bytes of the fixed header at the start of every package.
inline constexpr uint64_t kHeaderSize = 40;

struct Entrada {
    std::string nome;  // as stored: any case, either separator
    uint64_t offset = 0;
    uint64_t tamanho = 0;
    uint32_t crc = 0;
};

// One opened and checked package. Filled once by abrir and read-only after.
// It keeps the file it checked mapped (or, where mapping fails, open), so
// that its entries are read from those very bytes even when the file is
// replaced on disk, and a file cut short fails the read instead of the
// program. Reads share nothing but that, so several threads may read entries
// at once. Copies share the mapping.
class Leitor {
public:
    // Opens and checks the package; any previous contents are cleared first.
    // Failures write the package path, ": " and the reason.
    bool abrir(const std::string& path, std::string* error = nullptr);

    // Position in entradas of the first entry (index order) whose normalised
    // name equals the normalised name given, or -1.
    int procurar(std::string_view name) const;

    // Reads, descrambles and checks one entry; the output is empty on failure.
    bool ler(int position, std::vector<uint8_t>& out, std::string* error = nullptr) const;

    std::string caminho;
    std::vector<Entrada> entradas;
    // (normalised name, position in entradas), sorted by name bytes, then position.
    std::vector<std::pair<std::string, int>> indice;

private:
    // Fills indice (sorted) and seeds_ from entradas.
    void sortIndex();

    std::vector<uint32_t> seeds_;  // keystream seed of each entry, as entradas
    std::shared_ptr<const ovira::data::MappedFile> mapping_;
    std::shared_ptr<const ovira::data::DiskFile> file_;
};

struct Montagem {
    std::string raizNormalizada;
    std::string raiz;  // as given
    std::shared_ptr<const Leitor> leitor;
};

// XORs the buffer in place with the keystream of the seed (the format's
// default seed when 0); applying it twice restores the data.
void embaralhar(uint8_t* buffer, size_t size, uint32_t seed);

// The CRC-32 of zlib, continued from start (0 for a fresh checksum).
uint32_t crc32(const uint8_t* data, size_t size, uint32_t start = 0);

// The keystream seed of an entry, from its normalised name.
uint32_t fnv1a32(std::string_view name);

// Backslashes become slashes, ASCII upper case becomes lower case, repeated
// slashes, "./" components and trailing slashes go. ".." stays as it is.
std::string normalizar(std::string_view path);

// Mounts one package under a mount root. Mounting the same package at the
// same root again succeeds without opening it again.
bool montar(const std::string& root, const std::string& package, std::string* error = nullptr);

// The HD texture packages of a data folder: every "hd.mpk" or "hd-*.mpk" (any
// case) directly inside a sub-folder of it, sorted by their path bytes.
std::vector<std::string> listarPacotes(const std::string& folder);
// The mount root of a folder's HD packages: the folder without trailing
// separators, followed by "/@hd".
std::string raizHd(const std::string& folder);
// Mounts listarPacotes(folder) under raizHd(folder); returns how many mounted.
// Each failure is appended to error, separated by "; ".
int montarPasta(const std::string& folder, std::string* error = nullptr);

// Some mount root covers the path.
bool coberto(const std::string& path);
// The data file exists: in the covering packages when covered, else on disk
// (a file or a folder).
bool existe(const std::string& path);
// The package path of the file that relative names below base ("raiz/name as
// stored"), or an empty text when no mount covers it or no package holds it.
std::string caminhoNoPacote(const std::string& base, const std::string& relative);

// Reads a covered path from the packages and returns whether it is covered.
// For a covered path the read succeeded exactly when no error text was written
// (pass error to tell); the output is empty on failure.
bool lerDoPacote(const std::string& path, std::vector<uint8_t>& out, std::string* error = nullptr,
                 bool* isCovered = nullptr);

// A whole data file: from the packages when covered, else from disk.
bool lerArquivo(const std::string& path, std::vector<uint8_t>& out, std::string* error = nullptr);

// A stream over a copy of one data file's bytes; starts failed when the file
// cannot be read, so the first read fails.
class Arquivo : public std::istringstream {
public:
    explicit Arquivo(const std::string& path);
};

}  // namespace qo::pacote
