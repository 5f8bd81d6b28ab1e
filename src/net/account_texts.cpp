/*
 * Maps server result codes to Portuguese texts for the player and checks what is typed before it
 * is sent. The form checks run field by field in screen order and stop at the first problem,
 * giving its text together with the index of the field to correct. They share the byte limits and
 * the character tests below with the per-character filter of the input boxes. Nothing here keeps
 * state, so the functions can be called in any order.
 */
#include "net/account_texts.h"

namespace ovira {

namespace {

// The wire fields of account and password are 10 bytes wide; every limit
// below counts bytes so that what passes the form is what gets sent.
constexpr size_t kFieldBytes = 10;
// Applies to a new account's name and password only; the login form has no such minimum, so
// shorter existing ones can still log in.
constexpr size_t kMinRegistrationBytes = 4;
constexpr size_t kMinEmailBytes = 6;
constexpr size_t kMaxEmailBytes = 50;
constexpr size_t kMaxLabelBytes = 63;

constexpr const char* kExampleEmail = "nome@exemplo.com.br";

// Compares plain ranges instead of using the locale's tests, so accented letters are refused
// whether they come as code points or as single bytes.
bool isAsciiLetter(uint32_t c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
bool isAsciiDigit(uint32_t c) { return c >= '0' && c <= '9'; }
bool isAsciiAlnum(uint32_t c) { return isAsciiLetter(c) || isAsciiDigit(c); }
bool isPrintableNoBlank(uint32_t c) { return c >= 0x21 && c <= 0x7E; }

bool holdsQuoteOrBlank(std::string_view text) {
    return text.find('\'') != std::string_view::npos || text.find(' ') != std::string_view::npos;
}

// Reads bytes as unsigned, so those of an accented letter are 128 or more and fail. An empty text
// passes; the caller tests for that first.
bool allAlnum(std::string_view text) {
    for (unsigned char c : text)
        if (!isAsciiAlnum(c)) return false;
    return true;
}

bool isLocalPartChar(uint32_t c) {
    return isAsciiAlnum(c) || c == '%' || c == '+' || c == '-' || c == '.' || c == '_';
}

// One part of a domain between dots: 1 to 63 letters, digits or hyphens, with no hyphen at either
// end. The empty case must be refused before front and back are read.
bool isValidLabel(std::string_view label) {
    if (label.empty() || label.size() > kMaxLabelBytes) return false;
    if (label.front() == '-' || label.back() == '-') return false;
    for (unsigned char c : label)
        if (!isAsciiAlnum(c) && c != '-') return false;
    return true;
}

// Both forms return through here, so field is written on every outcome, including -1 for a valid
// form, and never keeps an old index.
std::string problem(std::string text, int index, int* field) {
    if (field != nullptr) *field = index;
    return text;
}

}  // namespace

// The operation matters only for result 0, where 2 means an account was created; any other
// operation gives an empty text.
std::string accountResultText(int operation, int result) {
    switch (result) {
    case 0: return operation == 2 ? "Conta criada." : "";
    case 1: return "Usuário ou senha incorretos.";
    case 2: return "Esta conta está bloqueada.";
    case 3: return "Muitas tentativas. Aguarde alguns minutos e tente de novo.";
    case 4: return "Servidor de contas indisponível. Tente mais tarde.";
    case 5: return "Dados inválidos. Confira os campos.";
    case 6: return "Este usuário já existe. Escolha outro.";
    case 7: return "Este e-mail já está cadastrado.";
    default: return "Resposta desconhecida do servidor.";
    }
}

std::string loginResultText(int code) {
    switch (code) {
    case 0:
    case 2: return "Usuário ou senha incorretos.";
    case 1:
    case 15: return "";
    case 3: return "Esta conta já está conectada. Tente de novo em instantes.";
    case 4: return "O servidor está cheio. Escolha outro.";
    case 5:
    case 14:
    case 17: return "Esta conta está bloqueada.";
    case 6: return "A versão do jogo não confere com a do servidor.";
    // The number is shown so that a player can report a code that has no text of its own.
    default: return "O servidor recusou o login (código " + std::to_string(code) + ").";
    }
}

bool isValidAccountName(std::string_view text) {
    return !text.empty() && text.size() <= kFieldBytes && !holdsQuoteOrBlank(text);
}

// An empty password passes here; validateLoginForm tests for it beforehand to give it a message of
// its own.
bool isValidLoginPassword(std::string_view text) {
    return text.size() <= kFieldBytes && !holdsQuoteOrBlank(text);
}

// Looser than registration: characters other than the quote and the space are left for the server
// to judge.
std::string validateLoginForm(std::string_view account, std::string_view password, int* field) {
    if (account.empty()) return problem("Digite o usuário.", 0, field);
    if (account.size() > kFieldBytes || holdsQuoteOrBlank(account)) return problem("Usuário inválido.", 0, field);
    if (password.empty()) return problem("Digite a senha.", 1, field);
    if (!isValidLoginPassword(password)) return problem("Senha inválida.", 1, field);
    return problem("", -1, field);
}

std::string validateRegistrationForm(std::string_view account, std::string_view email, std::string_view password,
                                     std::string_view confirmation, int* field) {
    if (account.empty()) return problem("Digite o usuário.", 0, field);
    // Registration takes ASCII letters and digits only, so here the byte count equals the
    // character count that the message speaks of.
    if (account.size() < kMinRegistrationBytes || account.size() > kFieldBytes || !allAlnum(account))
        return problem("Usuário: de 4 a 10 letras ou números, sem espaço nem acento.", 0, field);
    if (email.empty()) return problem("Digite o e-mail.", 1, field);
    if (!isValidEmail(email)) return problem(std::string("E-mail inválido. Exemplo: ") + kExampleEmail, 1, field);
    if (password.empty()) return problem("Digite a senha.", 2, field);
    bool passwordOk = password.size() >= kMinRegistrationBytes && password.size() <= kFieldBytes;
    for (unsigned char c : password)
        if (!isPrintableNoBlank(c) || c == '\'') passwordOk = false;
    if (!passwordOk) return problem("Senha: de 4 a 10 caracteres, sem espaço, acento nem aspas.", 2, field);
    // Compared last, so a mismatch is reported only once the password itself is acceptable.
    if (confirmation != password) return problem("As duas senhas não são iguais.", 3, field);
    return problem("", -1, field);
}

bool isValidEmail(std::string_view text) {
    if (text.size() < kMinEmailBytes || text.size() > kMaxEmailBytes) return false;
    const size_t at = text.find('@');
    // Exactly one @, and not in first place; this also keeps local from being empty when its front
    // and back are read below.
    if (at == std::string_view::npos || at == 0 || text.find('@', at + 1) != std::string_view::npos) return false;

    const std::string_view local = text.substr(0, at);
    for (unsigned char c : local)
        if (!isLocalPartChar(c)) return false;
    if (local.front() == '.' || local.back() == '.' || local.find("..") != std::string_view::npos) return false;

    // The domain: at least two dot-separated labels, the last one letters only.
    const std::string_view domain = text.substr(at + 1);
    size_t dots = 0;
    std::string_view label;
    // The break skips the increment, so dots ends as the number of labels less one, and label
    // keeps the last one: exemplo.com.br leaves 2 and "br".
    for (size_t start = 0;; ++dots) {
        const size_t dot = domain.find('.', start);
        // Without a further dot the count is npos, which takes the rest. A doubled or trailing dot
        // yields an empty label, which isValidLabel refuses.
        label = domain.substr(start, dot == std::string_view::npos ? dot : dot - start);
        if (!isValidLabel(label)) return false;
        if (dot == std::string_view::npos) break;
        start = dot + 1;
    }
    // Refuses a bare name such as "servidor" and a last label of one letter.
    if (dots == 0 || label.size() < 2) return false;
    for (unsigned char c : label)
        if (!isAsciiLetter(c)) return false;
    return true;
}

// Judges one character as it is typed; length, position and the single @ are left to the form
// checks. An unknown kind takes nothing.
bool accountCharAllowed(int kind, uint32_t c) {
    switch (kind) {
    case kAccountBox: return isAsciiAlnum(c);
    case kPasswordBox: return isPrintableNoBlank(c) && c != '\'';
    case kEmailBox: return isLocalPartChar(c) || c == '@';
    default: return false;
    }
}

}  // namespace ovira
