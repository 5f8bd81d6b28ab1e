#include "plataforma/appended_resource.h"

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>

namespace ovira::plataforma {

namespace {

namespace fs = std::filesystem;

constexpr size_t kTrailer = 24;
constexpr char kMark[] = "OVIRAREC";
// Larger blocks are no resource of this program: a damaged trailer must not
// make the reader ask for gigabytes.
constexpr uint64_t kMaxBlock = uint64_t{3} << 30;

struct Trailer {
    char name[8] = {};
    uint64_t size = 0;
    bool marked = false;
};

bool sameName(const char (&field)[8], std::string_view nome) {
    char wanted[8] = {};
    std::memcpy(wanted, nome.data(), std::min(nome.size(), sizeof wanted));
    return std::memcmp(field, wanted, sizeof wanted) == 0;
}

// The trailer at the end of an open file of the given size.
Trailer readTrailer(std::ifstream& in, uint64_t fileSize) {
    Trailer t;
    if (fileSize < kTrailer) return t;
    uint8_t bytes[kTrailer];
    in.seekg(static_cast<std::streamoff>(fileSize - kTrailer));
    if (!in.read(reinterpret_cast<char*>(bytes), kTrailer)) return t;
    std::memcpy(t.name, bytes, 8);
    for (int i = 0; i < 8; ++i) t.size |= uint64_t{bytes[8 + i]} << (8 * i);
    t.marked = std::memcmp(bytes + 16, kMark, 8) == 0;
    return t;
}

}  // namespace

Recurso lerRecursoAnexado(const std::string& caminho, std::string_view nome, std::vector<uint8_t>& dados) {
    std::error_code ec;
    const uint64_t fileSize = fs::file_size(fs::u8path(caminho), ec);
    if (ec) return Recurso::Ausente;
    std::ifstream in(fs::u8path(caminho), std::ios::binary);
    if (!in) return Recurso::Danificado;
    const Trailer t = readTrailer(in, fileSize);
    if (!t.marked || !sameName(t.name, nome)) return Recurso::Ausente;
    if (t.size > kMaxBlock || t.size > fileSize - kTrailer) return Recurso::Danificado;
    dados.resize(static_cast<size_t>(t.size));
    in.seekg(static_cast<std::streamoff>(fileSize - kTrailer - t.size));
    if (!in.read(reinterpret_cast<char*>(dados.data()), static_cast<std::streamsize>(dados.size()))) {
        dados.clear();
        return Recurso::Danificado;
    }
    return Recurso::Ok;
}

bool anexarRecurso(const std::string& caminho, std::string_view nome, const std::vector<uint8_t>& dados,
                   std::string* erro) {
    auto falha = [&](const std::string& texto) {
        if (erro) *erro = texto;
        return false;
    };
    if (nome.empty() || nome.size() > 8) return falha("the resource name must have 1 to 8 bytes");
    const fs::path path = fs::u8path(caminho);
    std::error_code ec;
    uint64_t fileSize = fs::file_size(path, ec);
    if (ec) return falha("cannot read " + caminho);
    {
        std::ifstream in(path, std::ios::binary);
        const Trailer t = readTrailer(in, fileSize);
        if (t.marked && sameName(t.name, nome) && t.size <= fileSize - kTrailer) {
            fileSize -= kTrailer + t.size;
            fs::resize_file(path, fileSize, ec);
            if (ec) return falha("cannot cut the old resource off " + caminho);
        }
    }
    std::ofstream out(path, std::ios::binary | std::ios::app);
    uint8_t trailer[kTrailer] = {};
    std::memcpy(trailer, nome.data(), nome.size());
    for (int i = 0; i < 8; ++i) trailer[8 + i] = static_cast<uint8_t>(uint64_t{dados.size()} >> (8 * i));
    std::memcpy(trailer + 16, kMark, 8);
    out.write(reinterpret_cast<const char*>(dados.data()), static_cast<std::streamsize>(dados.size()));
    out.write(reinterpret_cast<const char*>(trailer), kTrailer);
    out.close();
    if (!out) return falha("cannot write " + caminho);
    return true;
}

}  // namespace ovira::plataforma
