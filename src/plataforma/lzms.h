// LZMS compression of whole buffers, each in one block: the form in which
// the overlay network's library travels inside the executable. The codec is
// the system's (Debian's wimlib); blocks reach 1 GiB.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace ovira::plataforma {

// The compressed block of data (4 bytes or more); false with a reason in
// *erro when the codec cannot take it.
bool comprimirLzms(const std::vector<uint8_t>& dados, std::vector<uint8_t>& comprimido, std::string* erro = nullptr);

inline constexpr size_t kMenorBlocoLzms = 4;

enum class Descompressao {
    Ok,
    SemDescompressor,  // no decompressor for a block of that size
    Danificado,        // the bytes are not an LZMS block of that size
};

// Decompresses one block whose decompressed size is exactly tamanho. No
// block is smaller than kMenorBlocoLzms bytes: a size of 1 to 3 is damaged
// data (the codec would read past its buffers on it).
Descompressao descomprimirLzms(const uint8_t* comprimido, size_t tamanhoComprimido, size_t tamanho,
                               std::vector<uint8_t>& dados);

}  // namespace ovira::plataforma
