#include "plataforma/lzms.h"

#include <wimlib.h>

#include <memory>

namespace ovira::plataforma {

namespace {

struct LiberaCompressor {
    void operator()(wimlib_compressor* c) const { wimlib_free_compressor(c); }
};
struct LiberaDescompressor {
    void operator()(wimlib_decompressor* d) const { wimlib_free_decompressor(d); }
};

}  // namespace

bool comprimirLzms(const std::vector<uint8_t>& dados, std::vector<uint8_t>& comprimido, std::string* erro) {
    auto falha = [&](const char* texto) {
        if (erro) *erro = texto;
        return false;
    };
    if (dados.size() < kMenorBlocoLzms) return falha("lzms: block too small");
    wimlib_compressor* bruto = nullptr;
    if (wimlib_create_compressor(WIMLIB_COMPRESSION_TYPE_LZMS, dados.size(), 0, &bruto) != 0)
        return falha("lzms: no compressor for a block of this size");
    const std::unique_ptr<wimlib_compressor, LiberaCompressor> compressor(bruto);
    // Data that does not shrink still fits: LZMS adds little to it.
    comprimido.resize(dados.size() + dados.size() / 8 + 4096);
    const size_t n = wimlib_compress(dados.data(), dados.size(), comprimido.data(), comprimido.size(), compressor.get());
    if (n == 0) return falha("lzms: block did not compress");
    comprimido.resize(n);
    return true;
}

Descompressao descomprimirLzms(const uint8_t* comprimido, size_t tamanhoComprimido, size_t tamanho,
                               std::vector<uint8_t>& dados) {
    if (tamanho > 0 && tamanho < kMenorBlocoLzms) return Descompressao::Danificado;
    wimlib_decompressor* bruto = nullptr;
    if (tamanho == 0 || wimlib_create_decompressor(WIMLIB_COMPRESSION_TYPE_LZMS, tamanho, &bruto) != 0)
        return Descompressao::SemDescompressor;
    const std::unique_ptr<wimlib_decompressor, LiberaDescompressor> descompressor(bruto);
    dados.resize(tamanho);
    if (wimlib_decompress(comprimido, tamanhoComprimido, dados.data(), tamanho, descompressor.get()) != 0) {
        dados.clear();
        return Descompressao::Danificado;
    }
    return Descompressao::Ok;
}

}  // namespace ovira::plataforma
