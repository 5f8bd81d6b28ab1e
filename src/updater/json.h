// The updater's own small JSON reader: a recursive-descent parser that builds
// a tree of values and stops at the first error with a Portuguese message
// naming the byte position. It reads; it never writes.
#pragma once

#include <cstddef>
#include <string>
#include <utility>
#include <vector>

namespace ovira::client::atualizador::json {

enum class Tipo { Nulo = 0, Booleano = 1, Numero = 2, Texto = 3, Lista = 4, Objeto = 5 };

struct Valor {
    // Declared here and defaulted below: the members hold Valor itself, which
    // is complete only after the class ends.
    Valor();
    ~Valor();
    Valor(const Valor&);
    Valor(Valor&&) noexcept;
    Valor& operator=(const Valor&);
    Valor& operator=(Valor&&) noexcept;

    Tipo tipo = Tipo::Nulo;
    bool booleano = false;
    double numero = 0;
    // Decoded string of a Texto; the source text of a Numero exactly as written.
    std::string texto;
    std::vector<Valor> itens;
    // Members in source order; a repeated key adds a further member.
    std::vector<std::pair<std::string, Valor>> membros;

    // The first member whose key equals key; null when there is none or
    // when this is not an object.
    const Valor* membro(const char* key) const;
};

inline Valor::Valor() = default;
inline Valor::~Valor() = default;
inline Valor::Valor(const Valor&) = default;
inline Valor::Valor(Valor&&) noexcept = default;
inline Valor& Valor::operator=(const Valor&) = default;
inline Valor& Valor::operator=(Valor&&) noexcept = default;

// Values nest at most this deep below the top value (depth 0).
inline constexpr int kMaxDepth = 32;

struct Analisador {
    std::string erro;
    const std::string* entrada = nullptr;
    size_t pos = 0;

    explicit Analisador(const std::string& text) : entrada(&text) {}

    // One value at pos (white space skipped first) into a fresh value.
    bool valor(Valor& v, int depth);
    // One quoted string at pos, decoded and appended to s.
    bool texto(std::string& s);
    void pularEspacos();
    bool consumir(char c);
    // Records the first error as "<message> (posição <pos>)"; always false.
    bool falhar(const char* message);

private:
    bool atEnd() const { return pos >= entrada->size(); }
    size_t remaining() const { return atEnd() ? 0 : entrada->size() - pos; }
    bool object(Valor& v, int depth);
    bool array(Valor& v, int depth);
    void number(Valor& v);
};

// Parses the whole text as one value at depth 0; what may follow the value is
// the caller's to check (pos tells where the value ended).
bool parse(const std::string& text, Valor& v, size_t* valueEnd = nullptr,
           std::string* error = nullptr);

}  // namespace ovira::client::atualizador::json
