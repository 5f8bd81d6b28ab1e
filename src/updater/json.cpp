/*
 * Turns JSON text into a tree of Valor by recursive descent. The entry point builds an Analisador
 * over the caller's string and asks it for one value; the next character decides whether an
 * object, list, text, literal or number is read, and objects and lists ask for their own items in
 * the same way. The methods share one read position and one error text, and a false result passes
 * straight up to the caller. Reading stops after the first value, so text behind it is not an
 * error here.
 */
#include "updater/json.h"

#include <clocale>
#include <cstdlib>
#include <cstring>
#include <locale.h>
#include "plataforma/ascii.h"

namespace ovira::client::atualizador::json {

namespace {

int hexValue(unsigned char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// Numbers use "." whatever the player's locale says, so the conversion runs
// in a "C" locale of its own.
locale_t localeC() {
    // Made once on first use and kept for the life of the program. If it cannot be made it is
    // null, and the number reader falls back to plain strtod.
    static const locale_t loc = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(nullptr));
    return loc;
}

// Four hexadecimal digits give at most 0xFFFF, so three bytes are enough. For example, 0xE7
// becomes 0xC3 0xA7.
void appendUtf8(std::string& s, unsigned long cp) {
    if (cp < 0x80) {
        s.push_back(static_cast<char>(cp));
    } else if (cp < 0x800) {
        s.push_back(static_cast<char>(0xC0 | (cp >> 6)));
        s.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    } else {
        s.push_back(static_cast<char>(0xE0 | (cp >> 12)));
        s.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
        s.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    }
}

}  // namespace

// When a key occurs twice, the first one is returned. The pointer refers into this value's own
// members, so it lasts only while they are unchanged; a missing key gives null.
const Valor* Valor::membro(const char* key) const {
    const size_t n = std::strlen(key);
    for (const auto& [k, v] : membros) {
        if (k.size() == n && std::memcmp(k.data(), key, n) == 0) return &v;
    }
    return nullptr;
}

void Analisador::pularEspacos() {
    while (!atEnd() && isAsciiSpace((*entrada)[pos])) ++pos;
}

// The position moves only on a match, so callers can try one character after another.
bool Analisador::consumir(char c) {
    if (atEnd() || (*entrada)[pos] != c) return false;
    ++pos;
    return true;
}

bool Analisador::falhar(const char* message) {
    // Only the first error is kept, with its byte position. The constant false lets callers report
    // and return in one statement.
    if (erro.empty()) {
        erro = message;
        erro += " (posição ";
        erro += std::to_string(pos);
        erro += ")";
    }
    return false;
}

bool Analisador::valor(Valor& v, int depth) {
    // The outermost value has depth 0 and each nesting adds 1. The limit keeps hostile or broken
    // input from using up the call stack.
    if (depth > kMaxDepth) return falhar("aninhado demais");
    pularEspacos();
    if (atEnd()) return falhar("fim inesperado");
    const std::string& t = *entrada;
    const char c = t[pos];
    if (c == '{') return object(v, depth);
    if (c == '[') return array(v, depth);
    if (c == '"') {
        v.tipo = Tipo::Texto;
        return texto(v.texto);
    }
    // Every literal is compared only while its whole length is there.
    if (remaining() >= 4 && t.compare(pos, 4, "true") == 0) {
        v.tipo = Tipo::Booleano;
        v.booleano = true;
        pos += 4;
        return true;
    }
    if (remaining() >= 5 && t.compare(pos, 5, "false") == 0) {
        v.tipo = Tipo::Booleano;
        v.booleano = false;
        pos += 5;
        return true;
    }
    if (remaining() >= 4 && t.compare(pos, 4, "null") == 0) {
        // The value is left as the caller made it, so a null item keeps the type of a fresh Valor.
        pos += 4;
        return true;
    }
    if (c == '-' || (c >= '0' && c <= '9')) {
        number(v);
        return true;
    }
    return falhar("valor inválido");
}

bool Analisador::object(Valor& v, int depth) {
    v.tipo = Tipo::Objeto;
    ++pos;
    pularEspacos();
    if (consumir('}')) return true;
    for (;;) {
        pularEspacos();
        std::string key;
        // A key is required after every comma, so {"a":1,} is refused.
        if (!texto(key)) return false;
        pularEspacos();
        if (!consumir(':')) return falhar("':' esperado");
        Valor item;
        if (!valor(item, depth + 1)) return false;
        // Members are stored in the order of the text, repeated keys included.
        v.membros.emplace_back(std::move(key), std::move(item));
        pularEspacos();
        if (consumir(',')) continue;
        if (consumir('}')) return true;
        return falhar("',' ou '}' esperado");
    }
}

bool Analisador::array(Valor& v, int depth) {
    v.tipo = Tipo::Lista;
    ++pos;
    // The first item is read from right after the bracket, so that a
    // too-deep item reports the bracket's position, as after a comma.
    const size_t afterBracket = pos;
    pularEspacos();
    if (consumir(']')) return true;
    pos = afterBracket;
    for (;;) {
        Valor item;
        if (!valor(item, depth + 1)) return false;
        v.itens.push_back(std::move(item));
        pularEspacos();
        if (atEnd()) return falhar("',' ou ']' esperado");
        if (consumir(',')) continue;
        if (consumir(']')) return true;
        return falhar("',' ou ']' esperado");
    }
}

void Analisador::number(Valor& v) {
    const std::string& t = *entrada;
    const size_t start = pos;
    // This takes every character a number may contain without checking their order.
    while (!atEnd()) {
        const char c = t[pos];
        if ((c >= '0' && c <= '9') || c == '-' || c == '+' || c == '.' || c == 'e' || c == 'E') {
            ++pos;
        } else {
            break;
        }
    }
    v.tipo = Tipo::Numero;
    // The written form is kept beside the converted value, since a double cannot hold every large
    // integer: 9007199254740993 would be rounded.
    v.texto.assign(t, start, pos - start);
    // strtod reads the longest prefix that forms a number; none gives 0.
    const locale_t c = localeC();
    v.numero = c ? strtod_l(v.texto.c_str(), nullptr, c) : std::strtod(v.texto.c_str(), nullptr);
}

// Characters are appended to what the string already holds; it is not cleared first.
bool Analisador::texto(std::string& s) {
    const std::string& t = *entrada;
    if (atEnd() || t[pos] != '"') return falhar("texto esperado");
    ++pos;
    while (!atEnd()) {
        const char c = t[pos++];
        if (c == '"') return true;
        if (c != '\\') {
            s.push_back(c);
            continue;
        }
        // A backslash as the very last character ends in the error for unfinished text.
        if (atEnd()) break;
        const char e = t[pos++];
        switch (e) {
            case 'b': s.push_back('\b'); break;
            case 'f': s.push_back('\f'); break;
            case 'n': s.push_back('\n'); break;
            case 'r': s.push_back('\r'); break;
            case 't': s.push_back('\t'); break;
            case 'u': {
                // Exactly four hexadecimal digits; anything shorter or not
                // hexadecimal is refused rather than half-read.
                if (remaining() < 4) return falhar("\\u incompleto");
                unsigned long cp = 0;
                for (size_t i = 0; i < 4; ++i) {
                    const int d = hexValue(static_cast<unsigned char>(t[pos + i]));
                    if (d < 0) return falhar("\\u incompleto");
                    cp = cp * 16 + static_cast<unsigned long>(d);
                }
                pos += 4;
                appendUtf8(s, cp);
                break;
            }
            // An escaped quote, backslash or slash stands for itself, and so does any other
            // character not named above.
            default: s.push_back(e); break;
        }
    }
    return falhar("texto sem fim");
}

bool parse(const std::string& text, Valor& v, size_t* valueEnd, std::string* error) {
    Analisador a(text);
    const bool ok = a.valor(v, 0);
    // The end position is set on failure too, where it tells how far the reader came. After a
    // failure the value may be partly filled.
    if (valueEnd) *valueEnd = a.pos;
    if (!ok && error) *error = a.erro;
    return ok;
}

}  // namespace ovira::client::atualizador::json
