// Account check and creation: the request frames byte for byte, what the
// trace may hold of them, the answers the session takes, the texts shown
// for account answers and login results, and the form checks.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "net/account_texts.h"
#include "net/requests.h"
#include "net/trace.h"
#include "support/bytes.h"

namespace ovira {
namespace {

using test::fromHex;
using test::toHex;

// Masked with A6 3D 91: "conta" and "senha1", each zero padded to 10 bytes.
const char* const kCheckFrame =
    "C1 1A F4 30 01 01"
    " C5 52 FF D2 5C 91 A6 3D 91 A6"
    " D5 58 FF CE 5C A0 A6 3D 91 A6";

// The check and the registration share one layout: six header bytes, then two masked ten-byte
// fields, so a check is 6 + 20 = 26 bytes (1A). Registration appends a length byte and the six
// e-mail bytes, giving 33 (21). The sixth byte holds the operation, 1 for a check and 2 for a
// registration.
TEST(AccountFrames, GoldenBytes) {
    // The mask is an XOR that restarts with each field: 'c' (63) with A6 gives C5, and the 's'
    // (73) that opens the password meets A6 again and gives D5. Both sides pass through toHex so
    // that a mismatch prints as hex text.
    EXPECT_EQ(toHex(proto::buildAccountCheck("conta", "senha1").bytes), toHex(fromHex(kCheckFrame)));
    // "novato", "s3nh@!" and the e-mail "a@b.co" after its length, unmasked.
    EXPECT_EQ(toHex(proto::buildAccountRegister("novato", "s3nh@!", "a@b.co").bytes),
              toHex(fromHex("C1 21 F4 30 01 02"
                            " C8 52 E7 C7 49 FE A6 3D 91 A6"
                            " D5 0E FF CE 7D B0 A6 3D 91 A6"
                            " 06 61 40 62 2E 63 6F")));
    // The common part leaves the length for the caller.
    EXPECT_EQ(toHex(proto::buildAccountRequest(1, "conta", "senha1").bytes),
              toHex(fromHex("C1 00" + std::string(kCheckFrame).substr(5))));
}

// Each call appends exactly ten bytes. Of "abcdefghijkl" the last two letters are dropped, and
// "abc" gets seven zeros, which show up as the bare mask bytes because zero XOR the mask is the
// mask.
TEST(AccountFrames, FieldsAreCutAndPaddedThenMasked) {
    // The byte already in the buffer proves two things: the function appends without clearing, and
    // the mask counts from the start of the field. Counted from the start of the buffer, the first
    // 'a' would meet 3D and not A6.
    std::vector<uint8_t> out = {0xEE};
    proto::putMaskedField(out, "abcdefghijkl");
    proto::putMaskedField(out, "abc");
    EXPECT_EQ(toHex(out), toHex(fromHex("EE"
                                        " C7 5F F2 C2 58 F7 C1 55 F8 CC"
                                        " C7 5F F2 A6 3D 91 A6 3D 91 A6")));
}

// The full size is 6 + 20 + 1 + 50 = 77. The length byte at index 26 must state the cut length,
// 50, and not the 60 given; otherwise it would announce more bytes than follow it.
TEST(AccountFrames, LongEmailIsCutToFiftyBytes) {
    const std::string email(60, 'x');
    const TxPacket p = proto::buildAccountRegister("novato", "segredo", email);
    ASSERT_EQ(p.bytes.size(), 77u);
    EXPECT_EQ(p.bytes[1], 77);
    EXPECT_EQ(p.bytes[26], 50);
    EXPECT_EQ(std::string(p.bytes.begin() + 27, p.bytes.end()), std::string(50, 'x'));
    EXPECT_FALSE(p.encrypt);
}

// The packet remembers which of its bytes are secret, and maskedBytes returns a copy with those
// bytes zeroed. The XOR mask on the wire hides nothing from a reader of the trace who knows its
// three bytes, so the trace needs this separate blanking.
TEST(AccountFrames, AccountAndPasswordAreSecrets) {
    const TxPacket p = proto::buildAccountRegister("novato", "s3nh@!", "a@b.co");
    const std::vector<uint8_t> masked = p.maskedBytes();
    // Only the two fields turn to zeros; the e-mail is no secret.
    EXPECT_EQ(toHex(masked), toHex(fromHex("C1 21 F4 30 01 02"
                                           " 00 00 00 00 00 00 00 00 00 00"
                                           " 00 00 00 00 00 00 00 00 00 00"
                                           " 06 61 40 62 2E 63 6F")));
    // The trace names the blanked range as offset+length. The account and password fields lie side
    // by side, so they are reported as one range starting at byte 6 and 20 bytes long.
    EXPECT_NE(traceSendLine("P", p).find(" masked=6+20"), std::string::npos);
}

// Result 0 is the code tried with both operations: a passed check has nothing to tell the player
// and gives an empty text, while a created account is confirmed. Codes outside the known set, on
// either side of it, give one general text without the number.
TEST(AccountTexts, AccountResults) {
    struct Case {
        int op;
        int result;
        const char* text;
    };
    const Case cases[] = {
        {1, 0, ""},
        {2, 0, "Conta criada."},
        {1, 1, "Usuário ou senha incorretos."},
        {2, 2, "Esta conta está bloqueada."},
        {1, 3, "Muitas tentativas. Aguarde alguns minutos e tente de novo."},
        {2, 4, "Servidor de contas indisponível. Tente mais tarde."},
        {2, 5, "Dados inválidos. Confira os campos."},
        {2, 6, "Este usuário já existe. Escolha outro."},
        {2, 7, "Este e-mail já está cadastrado."},
        {1, 9, "Resposta desconhecida do servidor."},
        {2, -1, "Resposta desconhecida do servidor."},
    };
    for (const Case& c : cases) EXPECT_EQ(accountResultText(c.op, c.result), c.text) << c.op << " " << c.result;
}

// An empty text means there is no refusal to show, as for codes 1 and 15. Several codes share a
// text, such as 5, 14 and 17. An unlisted code, even a negative one, still gives a text, and that
// text carries the number so that a player can report it.
TEST(AccountTexts, LoginResults) {
    struct Case {
        int code;
        const char* text;
    };
    const Case cases[] = {
        {0, "Usuário ou senha incorretos."},
        {2, "Usuário ou senha incorretos."},
        {1, ""},
        {15, ""},
        {3, "Esta conta já está conectada. Tente de novo em instantes."},
        {4, "O servidor está cheio. Escolha outro."},
        {5, "Esta conta está bloqueada."},
        {14, "Esta conta está bloqueada."},
        {17, "Esta conta está bloqueada."},
        {6, "A versão do jogo não confere com a do servidor."},
        {9, "O servidor recusou o login (código 9)."},
        {-2, "O servidor recusou o login (código -2)."},
    };
    for (const Case& c : cases) EXPECT_EQ(loginResultText(c.code), c.text) << c.code;
}

// The validator returns the text to show and writes the index of the offending field: 0 for the
// account, 1 for the password, -1 when the form is good. Login accepts a one-letter account, which
// registration refuses, and both fields end at ten characters.
TEST(AccountForms, Login) {
    struct Case {
        const char* account;
        const char* password;
        const char* text;
        int field;
    };
    const Case cases[] = {
        {"", "x", "Digite o usuário.", 0},
        {"a", "segredo", "", -1},
        {"abcdefghij", "abcdefghij", "", -1},
        {"abcdefghijk", "segredo", "Usuário inválido.", 0},
        {"o'brien", "segredo", "Usuário inválido.", 0},
        {"dois nomes", "segredo", "Usuário inválido.", 0},
        {"heroi", "", "Digite a senha.", 1},
        {"heroi", "abcdefghijk", "Senha inválida.", 1},
        {"heroi", "com espaco", "Senha inválida.", 1},
        {"heroi", "a'b", "Senha inválida.", 1},
    };
    for (const Case& c : cases) {
        // 99 is no valid answer, so the check also fails if the validator leaves the index
        // unwritten, including on a good form where it must write -1.
        int field = 99;
        EXPECT_EQ(validateLoginForm(c.account, c.password, &field), c.text) << c.account << "/" << c.password;
        EXPECT_EQ(field, c.field) << c.account << "/" << c.password;
    }
    // An empty password passes this character and length check, yet the form refuses it. The form
    // therefore has to test for emptiness itself, which also lets it ask for the password instead
    // of calling it invalid.
    EXPECT_TRUE(isValidLoginPassword(""));
    EXPECT_FALSE(isValidLoginPassword("a b"));
    struct Name {
        const char* text;
        bool valid;
    } names[] = {{"", false}, {"a", true}, {"abcdefghij", true}, {"abcdefghijk", false}, {"o'brien", false},
                 {"dois nomes", false}, {"heroi77", true}};
    for (const Name& n : names) EXPECT_EQ(isValidAccountName(n.text), n.valid) << n.text;
}

// Each refused row breaks one field and keeps the others good, so the expected text can come from
// one rule only. That is why a bad password is repeated in the confirmation: a different one would
// also break the equality rule. The fields count 0 to 3 in the order account, e-mail, password,
// confirmation, and the last two are compared with case.
TEST(AccountForms, Registration) {
    const char* const accountRule = "Usuário: de 4 a 10 letras ou números, sem espaço nem acento.";
    const char* const passwordRule = "Senha: de 4 a 10 caracteres, sem espaço, acento nem aspas.";
    struct Case {
        const char* account;
        const char* email;
        const char* password;
        const char* confirmation;
        std::string text;
        int field;
    };
    const Case cases[] = {
        {"", "a@b.co", "segredo", "segredo", "Digite o usuário.", 0},
        {"a", "a@b.co", "segredo", "segredo", accountRule, 0},
        {"abcdefghijk", "a@b.co", "segredo", "segredo", accountRule, 0},
        {"joão1", "a@b.co", "segredo", "segredo", accountRule, 0},
        {"heroi_1", "a@b.co", "segredo", "segredo", accountRule, 0},
        {"heroi1", "", "segredo", "segredo", "Digite o e-mail.", 1},
        {"heroi1", "a@b", "segredo", "segredo", "E-mail inválido. Exemplo: nome@exemplo.com.br", 1},
        {"heroi1", "a@b.co", "", "", "Digite a senha.", 2},
        {"heroi1", "a@b.co", "abc", "abc", passwordRule, 2},
        {"heroi1", "a@b.co", "abcdefghijk", "abcdefghijk", passwordRule, 2},
        {"heroi1", "a@b.co", "sen ha", "sen ha", passwordRule, 2},
        {"heroi1", "a@b.co", "sen'ha", "sen'ha", passwordRule, 2},
        {"heroi1", "a@b.co", "senhá", "senhá", passwordRule, 2},
        {"heroi1", "a@b.co", "segredo", "Segredo", "As duas senhas não são iguais.", 3},
        {"Heroi1", "a@b.co", "s3gr3d0!~", "s3gr3d0!~", "", -1},
    };
    for (const Case& c : cases) {
        int field = 99;
        EXPECT_EQ(validateRegistrationForm(c.account, c.email, c.password, c.confirmation, &field), c.text)
            << c.account << " " << c.email << " " << c.password;
        EXPECT_EQ(field, c.field) << c.account << " " << c.email << " " << c.password;
    }
}

TEST(AccountForms, Email) {
    const char* const good[] = {
        "a@b.co", "nome.sobrenome+jogo@mail.exemplo.com.br", "x_%-1@a-b.org", "A1@B2.CO",
    };
    const char* const bad[] = {
        "a@b.c",         // last label of one letter
        "a@b.c1",        // digit in the last label
        "a@b@c.co",      // a second '@'
        ".a@b.co",       // local part starts with '.'
        "a.@bb.co",      // ... or ends with it
        "a..b@c.co",     // ".."
        "a@-b.co",       // label starts with '-'
        "a@b-.co",       // ... or ends with it
        "@bcd.co",       // '@' first
        "abcdef",        // no '@'
        "a@bcdef",       // one label only
        "a@b..co",       // an empty label
        "a b@c.co",      // blank in the local part
        "a@b_c.co",      // '_' in a label
        "a@b.co.",       // empty last label
        "ab@c.c",        // six bytes, last label too short
        "a@bc",          // too short
    };
    for (const char* e : good) EXPECT_TRUE(isValidEmail(e)) << e;
    for (const char* e : bad) EXPECT_FALSE(isValidEmail(e)) << e;

    // The limit is 50 bytes, the same size at which the registration frame cuts the e-mail, so an
    // address that passes here is sent whole. Removing one leading 'a' takes it from 51 to 50.
    std::string longest = std::string(40, 'a') + "@exemplo.co";  // 51 bytes
    EXPECT_FALSE(isValidEmail(longest));
    longest.erase(0, 1);
    EXPECT_TRUE(isValidEmail(longest));
}

// This filter judges one typed character at a time, so it cannot replace the form checks: the
// e-mail box takes every '.' although ".." is refused later. A blank and a single quote are
// refused in all three boxes, and an index that names no box refuses even plain letters.
TEST(AccountForms, InputBoxCharacters) {
    struct Case {
        const char* name;
        int box;
        // These are std::string because the refused sets contain a zero byte. Their rows pass an
        // explicit length, 12 for the account, since construction from a plain literal would stop
        // at that zero and leave it untested.
        std::string allowed;
        std::string refused;
    };
    const Case cases[] = {
        {"account", kAccountBox, "09azAZ", std::string(" !'@._-~/\x7F\t\0", 12) + "\xE3"},
        {"password", kPasswordBox, "!09azAZ~@\"#%", std::string(" '\x7F\t\0", 5) + "\xE3"},
        {"e-mail", kEmailBox, "09azAZ%+-.@_", std::string(" !'#/:~,\0", 9) + "\xE3"},
        {"no such box", 3, "", "aZ0"},
        {"negative box", -1, "", "aZ0"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The cast matters where char is signed: E3 would otherwise arrive as a negative number,
        // widened to a huge or negative code point instead of 227.
        for (char ch : c.allowed) EXPECT_TRUE(accountCharAllowed(c.box, static_cast<uint8_t>(ch))) << ch;
        for (char ch : c.refused) EXPECT_FALSE(accountCharAllowed(c.box, static_cast<uint8_t>(ch))) << int(ch);
    }
    // Code points beyond one byte are refused everywhere.
    for (int box : {kAccountBox, kPasswordBox, kEmailBox}) EXPECT_FALSE(accountCharAllowed(box, 0x1F600)) << box;
}

}  // namespace
}  // namespace ovira
