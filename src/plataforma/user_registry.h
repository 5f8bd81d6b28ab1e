// Our stand-in for the current user's registry: named values (32-bit words,
// texts, raw bytes) under key paths, kept in one per-user text file,
// $XDG_CONFIG_HOME/ovira/registro.ini (default ~/.config/ovira/). Every call
// reads the file afresh; every write takes the file's lock, reads it again
// and replaces it atomically, so two processes (or two objects) on one file
// see each other's last writes and never lose them.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace ovira::plataforma {

// The registry's own type numbers, so raw values keep their meaning.
enum class TipoRegistro : uint32_t {
    Texto = 1,    // a text; kept here as UTF-8 without its terminating NUL
    Binario = 3,  // raw bytes
    Palavra = 4,  // a 32-bit little-endian word (4 bytes)
};

struct ValorRegistro {
    uint32_t tipo = static_cast<uint32_t>(TipoRegistro::Binario);
    // Texto: the UTF-8 text; Palavra: the 4 bytes, little-endian; other
    // types: the raw bytes.
    std::string dados;
};

// "$XDG_CONFIG_HOME/ovira/" when that variable holds an absolute path, else
// "$HOME/.config/ovira/" (the home from the password database when HOME is
// unset); empty when no home can be found.
std::string pastaConfiguracaoUsuario();

// pastaConfiguracaoUsuario() + "registro.ini", or empty.
std::string arquivoRegistroPadrao();

// The same lookup and change on a registry file's text held in memory:
// the value, or the whole new text with the value stored.
std::optional<ValorRegistro> valorNoTexto(std::string_view texto, std::string_view chave, std::string_view nome);
std::string textoComValor(std::string_view texto, std::string_view chave, std::string_view nome,
                          const ValorRegistro& valor);

class RegistroUsuario {
public:
    // The file that holds the values; the default is arquivoRegistroPadrao().
    RegistroUsuario();
    explicit RegistroUsuario(std::string arquivo);

    const std::string& arquivo() const { return arquivo_; }

    // The value `nome` below the key path `chave`; absent when the file, the
    // key or the value is missing or cannot be read. Key paths and value
    // names are compared without regard to ASCII case, as the registry does.
    std::optional<ValorRegistro> ler(std::string_view chave, std::string_view nome) const;

    // Creates the key (and the folder of the file) when needed and stores the
    // value, replacing one of the same name, under the file's lock
    // (TravaArquivo). False when the lock cannot be taken or the file cannot
    // be read or written; the old file then stays as it was.
    bool gravar(std::string_view chave, std::string_view nome, const ValorRegistro& valor,
                std::string* erro = nullptr);

private:
    std::string arquivo_;
};

}  // namespace ovira::plataforma
