/*
 * Checks how the manifest text is read: a first line that carries an Ed25519 signature or says
 * there is none, then a JSON body. The signature tests sign a body with a key pair made in the
 * test and go through lerManifestoAssinado, which needs the public key. The body tests call
 * lerManifesto directly, so no key gets in their way. Both compare the filled Manifesto or the
 * exact error text, so rewording a message in the reader breaks them. The remaining tests take the
 * parts one by one: the split, paths, hexadecimal and URLs.
 */
#include "updater/manifesto.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/test_publication.h"

namespace atz = ovira::client::atualizador;

namespace {

// A digest in shape alone: 64 lowercase hexadecimal digits. These tests hash no content, so any
// value of that form would do.
const std::string kSha(64, 'a');
// Differs from kSha so that a swapped digest shows, and starts with "00", which the URL test
// expects as the object's folder.
const std::string kSha2 = std::string(63, '0') + "1";

using ParDeChaves = ovira::test::SigningKeys;

// The default rest is a complete set of valid fields, so a case that passes its own can break one
// field and leave the others good. The path goes in without escaping: a quote or backslash in it
// would spoil the JSON.
std::string arquivo(const std::string& caminho, const std::string& resto = "\"tamanho\":1,\"sha256\":\"" +
                                                                          std::string(64, 'a') + "\"") {
    return "{\"caminho\":\"" + caminho + "\"," + resto + "}";
}

// The text goes between the brackets as it is, which lets a case put something that is not an
// object in the list, such as a bare 1.
std::string corpoCom(const std::string& arquivos) {
    return "{\"formato\":1,\"versao\":\"1.0\",\"serie\":3,\"arquivos\":[" + arquivos + "]}\n";
}

// Built from kSha and kSha2 while the program starts, so it must stay below them. It mixes in odd
// values on purpose: a size of 11.9, an empty file, and "essencial" given as a string.
const std::string kCorpoCompleto =
    "{\n"
    " \"formato\": 1, \"versao\": \"2.5\", \"serie\": 7,\n"
    " \"executaveis\": {\"linux-x64\": {\"tamanho\": 10, \"sha256\": \"" + kSha + "\", \"versao\": \"e1\"},\n"
    "                   \"windows-x64\": {\"tamanho\": 11.9, \"sha256\": \"" + kSha2 + "\"}},\n"
    " \"codigo\": {\"principal\": {\"libs\": {\"libmain.so\": {\"tamanho\": 5, \"sha256\": \"" + kSha + "\"},\n"
    "                                     \"libgl_2.so\": {\"tamanho\": 6, \"sha256\": \"" + kSha2 + "\"}},\n"
    "                            \"lancador\": 3, \"versao\": \"c1\"}},\n"
    " \"aplicativo\": {\"loja\": {\"lancador\": 2, \"tamanho\": 9, \"sha256\": \"" + kSha + "\"}},\n"
    " \"arquivos\": [\n"
    "  {\"caminho\": \"Data/Local/item.bmd\", \"tamanho\": 0, \"sha256\": \"" + kSha + "\", \"grupo\": \"hd\", \"essencial\": true},\n"
    "  {\"caminho\": \"Data/x.y\", \"tamanho\": 12, \"sha256\": \"" + kSha2 + "\", \"essencial\": \"true\"}\n"
    " ]\n"
    "}\n";

TEST(Manifesto, SignedManifestIsAcceptedWithEveryField) {
    ParDeChaves chaves;
    atz::Manifesto m;
    std::string erro;
    ASSERT_TRUE(atz::lerManifestoAssinado(chaves.sign(kCorpoCompleto), chaves.publicKey(), m, &erro)) << erro;
    EXPECT_EQ(m.formato, 1);
    EXPECT_EQ(m.versao, "2.5");
    EXPECT_EQ(m.serie, 7);
    ASSERT_EQ(m.executaveis.size(), 2u);
    EXPECT_EQ(m.executaveis[0].plataforma, "linux-x64");
    EXPECT_EQ(m.executaveis[0].tamanho, 10u);
    EXPECT_EQ(m.executaveis[0].versao, "e1");
    // The second executable has no "versao", and the manifest is still accepted.
    EXPECT_EQ(m.executaveis[1].plataforma, "windows-x64");
    // 11.9 becomes 11: the fraction is cut off, not rounded.
    EXPECT_EQ(m.executaveis[1].tamanho, 11u);
    ASSERT_EQ(m.codigo.size(), 1u);
    EXPECT_EQ(m.codigo[0].nome, "principal");
    EXPECT_EQ(m.codigo[0].lancador, 3);
    EXPECT_EQ(m.codigo[0].versao, "c1");
    ASSERT_EQ(m.codigo[0].libs.size(), 2u);
    // Libraries keep the order of the text; sorted by name, libgl_2.so would come before
    // libmain.so.
    EXPECT_EQ(m.codigo[0].libs[1].nome, "libgl_2.so");
    EXPECT_EQ(m.codigo[0].libs[1].sha256, kSha2);
    ASSERT_EQ(m.aplicativo.size(), 1u);
    EXPECT_EQ(m.aplicativo[0].nome, "loja");
    EXPECT_EQ(m.aplicativo[0].tamanho, 9u);
    ASSERT_EQ(m.arquivos.size(), 2u);
    EXPECT_EQ(m.arquivos[0].caminho, "Data/Local/item.bmd");
    // A content file may be empty, while executables, libraries and app packages of size 0 are
    // refused (see BodyMessages).
    EXPECT_EQ(m.arquivos[0].tamanho, 0u);
    EXPECT_EQ(m.arquivos[0].grupo, "hd");
    EXPECT_TRUE(m.arquivos[0].essencial);
    EXPECT_EQ(m.arquivos[1].sha256, kSha2);
    EXPECT_FALSE(m.arquivos[1].essencial);  // the string "true" is not true
}

// Two errors are told apart. A first line of the right form whose signature does not match the
// body gives kAssinaturaInvalida, and so does an unsigned text; a first line of the wrong form
// gives kManifestoIlegivel.
TEST(Manifesto, SignatureRefusals) {
    ParDeChaves chaves;
    ParDeChaves outras;
    std::string mudado = kCorpoCompleto;
    // Offset 30 is the 5 of "2.5", and flipping its lowest bit makes it a 4. The body is still
    // valid JSON of the same length, so the signature is what refuses it.
    mudado[30] ^= 0x01;
    std::string semFimDeLinha = kCorpoCompleto;
    // The last line feed belongs to the signed bytes, although the JSON reads the same without it.
    semFimDeLinha.pop_back();
    std::string corpoCrLf;
    // Puts a carriage return before each line feed, as a transfer in text mode would do.
    for (char c : kCorpoCompleto) {
        if (c == '\n') corpoCrLf += '\r';
        corpoCrLf += c;
    }
    // 128 hexadecimal digits for the 64 bytes of the signature. It is made over the untouched body
    // and then placed in front of the altered ones.
    const std::string assinatura = chaves.signature(kCorpoCompleto);
    // The right length with wrong digits: the form check goes by length, so this counts as an
    // invalid signature and not as an unreadable text.
    std::string naoHex = std::string(128, 'z');
    struct Case {
        const char* nome;
        std::string texto;
        std::string erro;  // empty: accepted
    };
    // One carriage return before the first line feed is tolerated, two are not. Dropping the first
    // digit gives 127 characters and adding a 0 gives 129; both fail on form.
    const Case cases[] = {
        {"CR LF after the signature line", chaves.sign(kCorpoCompleto, "\r\n"), ""},
        {"changed body byte", "ed25519 " + assinatura + "\n" + mudado, atz::kAssinaturaInvalida},
        {"final line feed removed", "ed25519 " + assinatura + "\n" + semFimDeLinha, atz::kAssinaturaInvalida},
        {"body line ends turned into CR LF", "ed25519 " + assinatura + "\n" + corpoCrLf,
         atz::kAssinaturaInvalida},
        {"signed with another key", outras.sign(kCorpoCompleto), atz::kAssinaturaInvalida},
        {"unsigned", "sem-assinatura\n" + kCorpoCompleto, atz::kAssinaturaInvalida},
        {"unsigned with CR LF", "sem-assinatura\r\n" + kCorpoCompleto, atz::kAssinaturaInvalida},
        {"128 characters, not hexadecimal", "ed25519 " + naoHex + "\n" + kCorpoCompleto,
         atz::kAssinaturaInvalida},
        {"127 characters", "ed25519 " + assinatura.substr(1) + "\n" + kCorpoCompleto, atz::kManifestoIlegivel},
        {"129 characters", "ed25519 " + assinatura + "0\n" + kCorpoCompleto, atz::kManifestoIlegivel},
        {"two CRs before the line feed", "ed25519 " + assinatura + "\r\r\n" + kCorpoCompleto,
         atz::kManifestoIlegivel},
        {"no line feed", "ed25519 " + assinatura, atz::kManifestoIlegivel},
        {"empty", "", atz::kManifestoIlegivel},
        {"other first line", "rsa " + assinatura + "\n" + kCorpoCompleto, atz::kManifestoIlegivel},
    };
    for (const auto& c : cases) {
        atz::Manifesto m;
        // A mark that must survive each refusal: the caller's manifest stays as it was when
        // reading fails.
        m.versao = "intacto";
        std::string erro;
        const bool ok = atz::lerManifestoAssinado(c.texto, chaves.publicKey(), m, &erro);
        if (c.erro.empty()) {
            EXPECT_TRUE(ok) << c.nome << ": " << erro;
        } else {
            EXPECT_FALSE(ok) << c.nome;
            EXPECT_EQ(erro, c.erro) << c.nome;
            EXPECT_EQ(m.versao, "intacto") << c.nome;
        }
    }
}

// An empty key never means "skip the check": a correctly signed text and one marked as unsigned
// are refused alike.
TEST(Manifesto, WithoutAPublicKeyEveryManifestIsRefused) {
    ParDeChaves chaves;
    for (const std::string& texto : {chaves.sign(kCorpoCompleto), "sem-assinatura\n" + kCorpoCompleto}) {
        atz::Manifesto m;
        std::string erro;
        EXPECT_FALSE(atz::lerManifestoAssinado(texto, "", m, &erro));
        EXPECT_EQ(erro, atz::kSemChavePublica);
        EXPECT_TRUE(m.arquivos.empty());
    }
    // An unreadable text is still called unreadable.
    atz::Manifesto m;
    std::string erro;
    // There is no line feed to split at, and that is reported ahead of the missing key.
    EXPECT_FALSE(atz::lerManifestoAssinado("lixo", "", m, &erro));
    EXPECT_EQ(erro, atz::kManifestoIlegivel);
}

TEST(Manifesto, CompiledKeyIsEmptyOrHex) {
    const std::string chave = atz::chavePublicaCompilada();
    std::vector<uint8_t> bytes;
    // 32 bytes is the size of an Ed25519 public key, 64 digits in hexadecimal. An empty key is
    // allowed here; passed to lerManifestoAssinado, it refuses manifests as shown above.
    EXPECT_TRUE(chave.empty() || (atz::hexParaBytes(chave, bytes) && bytes.size() == 32)) << chave;
}

TEST(Manifesto, SplitKeepsTheBodyUnchanged) {
    // Starts filled, so the empty result below proves that the split clears it for an unsigned
    // text.
    std::string assinatura = "x";
    std::string corpo;
    // The carriage return is dropped from the first line but kept in the body, whose bytes must
    // reach the signature check unchanged.
    ASSERT_TRUE(atz::separarAssinado("sem-assinatura\r\n{}\r\n", assinatura, corpo));
    EXPECT_EQ(assinatura, "");
    EXPECT_EQ(corpo, "{}\r\n");
    // An empty body is no fault for the split.
    ASSERT_TRUE(atz::separarAssinado("sem-assinatura\n", assinatura, corpo));
    EXPECT_EQ(corpo, "");
    EXPECT_FALSE(atz::separarAssinado("sem-assinatura", assinatura, corpo));
    // An empty first line, with or without its carriage return, is no
    // signature line (the bodies are long enough to live on the heap, where a
    // read before the text shows).
    EXPECT_FALSE(atz::separarAssinado("\n{\"formato\":1,\"arquivos\":[]}\n", assinatura, corpo));
    EXPECT_FALSE(atz::separarAssinado("\r\n{\"formato\":1,\"arquivos\":[]}\n", assinatura, corpo));
    ASSERT_TRUE(atz::separarAssinado("sem-assinatura\r\n{\"formato\":1,\"arquivos\":[]}\n", assinatura, corpo));
    EXPECT_EQ(corpo, "{\"formato\":1,\"arquivos\":[]}\n");
}

TEST(Manifesto, BodyMessages) {
    // A valid library entry, so that a case using it can fail by the library's name or by its
    // repetition and not by its fields.
    const std::string libOk = "{\"tamanho\":1,\"sha256\":\"" + kSha + "\"}";
    struct Case {
        std::string corpo;
        std::string erro;
    };
    // Most section cases use format 2, which needs no "arquivos" list, so the fault under test is
    // the one reported. Position 13 is the length of the cut text, counted from 0, while files are
    // numbered from 1. Paths are compared without regard to case: Data/A.bmd and data/a.BMD would
    // be one file on a file system that ignores case. A digest with capital letters or with 65
    // digits is refused.
    const Case cases[] = {
        {"{\"formato\":1,", "manifesto: texto esperado (posição 13)"},
        {"{\"formato\":1,\"arquivos\":[]} x", "manifesto: texto depois do fim"},
        {"[1]", "manifesto: o topo não é um objeto"},
        {"{\"versao\":\"1\"}", "manifesto: sem \"formato\""},
        {"{\"formato\":0.5}", "manifesto: sem \"formato\""},
        {"{\"formato\":\"1\"}", "manifesto: sem \"formato\""},
        {"{\"formato\":1}", "manifesto: sem a lista \"arquivos\""},
        {"{\"formato\":1,\"arquivos\":{}}", "manifesto: sem a lista \"arquivos\""},
        {"{\"formato\":2,\"executaveis\":{\"w\":1}}", "manifesto: executável w não é um objeto"},
        {"{\"formato\":2,\"executaveis\":{\"w\":{\"tamanho\":0,\"sha256\":\"" + kSha + "\"}}}",
         "manifesto: executável w sem tamanho / sha256"},
        {"{\"formato\":2,\"executaveis\":{\"w\":{\"tamanho\":1}}}", "manifesto: executável w sem tamanho / sha256"},
        {"{\"formato\":2,\"codigo\":{\"c\":{\"lancador\":1}}}", "manifesto: código c sem \"lancador\" / \"libs\""},
        {"{\"formato\":2,\"codigo\":{\"c\":{\"libs\":{},\"lancador\":1000000001}}}",
         "manifesto: código c sem \"lancador\" / \"libs\""},
        {"{\"formato\":2,\"codigo\":{\"c\":{\"libs\":{\"lib.so\":" + libOk + "},\"lancador\":1}}}",
         "manifesto: código c: biblioteca recusada \"lib.so\""},
        {"{\"formato\":2,\"codigo\":{\"c\":{\"libs\":{\"libX.so\":" + libOk + "},\"lancador\":1}}}",
         "manifesto: código c: biblioteca recusada \"libX.so\""},
        {"{\"formato\":2,\"codigo\":{\"c\":{\"libs\":{\"libmain.so\":{\"tamanho\":0,\"sha256\":\"" + kSha +
             "\"}},\"lancador\":1}}}",
         "manifesto: código c: biblioteca recusada \"libmain.so\""},
        {"{\"formato\":2,\"codigo\":{\"c\":{\"libs\":{\"libmain.so\":" + libOk + ",\"libmain.so\":" + libOk +
             "},\"lancador\":1}}}",
         "manifesto: código c: biblioteca repetida libmain.so"},
        {"{\"formato\":2,\"aplicativo\":{\"a\":{\"lancador\":1,\"tamanho\":0,\"sha256\":\"" + kSha + "\"}}}",
         "manifesto: aplicativo a sem lancador / tamanho / sha256"},
        {corpoCom("1"), "manifesto: arquivo 1 não é um objeto"},
        {corpoCom(arquivo("Data/a") + "," + arquivo("../x")), "manifesto: arquivo 2: caminho recusado \"../x\""},
        {corpoCom("{\"tamanho\":1,\"sha256\":\"" + kSha + "\"}"), "manifesto: arquivo 1: caminho recusado \"\""},
        {corpoCom(arquivo("Data/a", "\"tamanho\":-1,\"sha256\":\"" + kSha + "\"")),
         "manifesto: arquivo 1 sem \"tamanho\""},
        {corpoCom(arquivo("Data/a", "\"tamanho\":\"1\",\"sha256\":\"" + kSha + "\"")),
         "manifesto: arquivo 1 sem \"tamanho\""},
        {corpoCom(arquivo("Data/a", "\"tamanho\":1,\"sha256\":\"" + std::string(64, 'A') + "\"")),
         "manifesto: arquivo 1: sha256 inválido"},
        {corpoCom(arquivo("Data/a", "\"tamanho\":1,\"sha256\":\"" + kSha + "0\"")),
         "manifesto: arquivo 1: sha256 inválido"},
        {corpoCom(arquivo("Data/A.bmd") + "," + arquivo("data/a.BMD")),
         "manifesto: arquivo 2: caminho repetido data/a.BMD"},
    };
    for (const auto& c : cases) {
        atz::Manifesto m;
        std::string erro;
        EXPECT_FALSE(atz::lerManifesto(c.corpo, m, &erro)) << c.corpo;
        EXPECT_EQ(erro, c.erro) << c.corpo;
    }
}

TEST(Manifesto, FormatTwoSkipsContentAndNumbersSaturate) {
    atz::Manifesto m;
    std::string erro;
    // From format 2 on the file list is not looked at, so even a 7 in its place passes. A negative
    // series is kept.
    ASSERT_TRUE(atz::lerManifesto("{\"formato\":2,\"serie\":-5,\"arquivos\":7}", m, &erro)) << erro;
    EXPECT_EQ(m.formato, 2);
    EXPECT_EQ(m.serie, -5);
    EXPECT_TRUE(m.arquivos.empty());

    // 1e300 fits neither integer type, and converting such a double directly is undefined in C++,
    // so both values must stop at the largest one the type holds.
    ASSERT_TRUE(atz::lerManifesto("{\"formato\":1e300,\"executaveis\":{\"w\":{\"tamanho\":1e300,"
                                  "\"sha256\":\"" + kSha + "\"}}}",
                                  m, &erro))
        << erro;
    EXPECT_EQ(m.formato, INT32_MAX);
    EXPECT_EQ(m.executaveis[0].tamanho, UINT64_MAX);

    // An app package of one byte is the smallest there is (0 is refused above).
    ASSERT_TRUE(atz::lerManifesto("{\"formato\":2,\"aplicativo\":{\"a\":{\"lancador\":1,\"tamanho\":1,"
                                  "\"sha256\":\"" + kSha + "\"}}}",
                                  m, &erro))
        << erro;
    ASSERT_EQ(m.aplicativo.size(), 1u);
    EXPECT_EQ(m.aplicativo[0].tamanho, 1u);

    ASSERT_TRUE(atz::lerManifesto(corpoCom(arquivo("Data/a", "\"tamanho\":2.9,\"sha256\":\"" + kSha + "\"")), m,
                                  &erro));
    EXPECT_EQ(m.arquivos[0].tamanho, 2u);
}

// Unlike sizes, a series is neither cut nor clamped: a number that is not whole or lies beyond
// 2^53 refuses the manifest. Up to that bound a double holds every whole number exactly.
TEST(Manifesto, SeriesMustBeAWholeNumberUpTo2To53) {
    struct Case {
        const char* serie;
        bool aceita;
        int64_t valor;
    };
    // The text 9007199254740993 is rounded to 2^53 when parsed and so passes, while
    // 9007199254740994 is the next double and fails. 1e-9 is refused although cutting it would
    // give 0.
    const Case cases[] = {
        {"0", true, 0},
        {"12", true, 12},
        {"-5", true, -5},
        {"9007199254740992", true, 9007199254740992},
        {"-9007199254740992", true, -9007199254740992},
        {"9007199254740993", true, 9007199254740992},  // the same double as 2^53
        {"9007199254740994", false, 0},
        {"1e300", false, 0},
        {"-1e300", false, 0},
        {"2.5", false, 0},
        {"1e-9", false, 0},
        {"\"7\"", true, 0},  // not a number: no series
    };
    for (const auto& c : cases) {
        atz::Manifesto m;
        // Shows both outcomes: a refusal leaves the 99, and a "serie" that is not a number
        // replaces it with 0.
        m.serie = 99;
        std::string erro;
        const bool ok = atz::lerManifesto("{\"formato\":2,\"serie\":" + std::string(c.serie) + "}", m, &erro);
        EXPECT_EQ(ok, c.aceita) << c.serie;
        if (ok) {
            EXPECT_EQ(m.serie, c.valor) << c.serie;
        } else {
            EXPECT_EQ(erro, "manifesto: \"serie\" inválida") << c.serie;
            EXPECT_EQ(m.serie, 99) << c.serie;
        }
    }
}

// A path is relative, uses forward slashes and has at most 1024 bytes. No part may be empty, "."
// or "..", yet dots inside a longer name are fine, as in "..a/b..". Colons, backslashes and
// control characters are refused.
TEST(Manifesto, PathRules) {
    struct Case {
        std::string caminho;
        bool aceito;
    };
    // The case with a zero byte gives its length, 8, explicitly; without it the string would end
    // at "Data/x", which is an accepted path.
    const Case cases[] = {
        {"Data/x.y", true},
        {"Data/Local/item.bmd", true},
        {"a", true},
        {"..a/b..", true},
        {std::string(1024, 'a'), true},
        {std::string(1025, 'a'), false},
        {"", false},
        {"Data//x", false},
        {"Data/./x", false},
        {"../x", false},
        {"Data/..", false},
        {"..", false},
        {".", false},
        {"Data/x/", false},
        {"/x", false},
        {"C:x", false},
        {"C:/x", false},
        {"Data\\x", false},
        {"Data/x\ny", false},
        {"Data/\tx", false},
        {std::string("Data/x\0y", 8), false},
        {"Data/x\x7F", false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(atz::caminhoAceito(c.caminho), c.aceito) << c.caminho;
    }
}

TEST(Manifesto, PathsUnderTheInstallationFolder) {
    std::string completo = "intacto";
    std::string erro;
    // A slash is added when the folder lacks one, and an empty folder leaves the path relative.
    // The error pointer may be left out.
    ASSERT_TRUE(atz::caminhoNaInstalacao("/jogo", "Data/a.bmd", completo));
    EXPECT_EQ(completo, "/jogo/Data/a.bmd");
    ASSERT_TRUE(atz::caminhoNaInstalacao("/jogo/", "Data/a.bmd", completo));
    EXPECT_EQ(completo, "/jogo/Data/a.bmd");
    ASSERT_TRUE(atz::caminhoNaInstalacao("", "Data/a.bmd", completo));
    EXPECT_EQ(completo, "Data/a.bmd");
    completo = "intacto";
    // Joined as it stands, this would climb out of /jogo and name /etc/passwd.
    EXPECT_FALSE(atz::caminhoNaInstalacao("/jogo", "Data/../../etc/passwd", completo, &erro));
    EXPECT_EQ(erro, "caminho recusado \"Data/../../etc/passwd\"");
    EXPECT_EQ(completo, "intacto");
}

TEST(Manifesto, HexHelpersAndUrls) {
    std::vector<uint8_t> b;
    // Blanks around the digits are ignored and both letter cases are read; a blank between digits
    // is refused below.
    ASSERT_TRUE(atz::hexParaBytes(" 0aFf\n", b));
    EXPECT_EQ(b, (std::vector<uint8_t>{0x0A, 0xFF}));
    EXPECT_FALSE(atz::hexParaBytes("abc", b));
    EXPECT_FALSE(atz::hexParaBytes("zz", b));
    EXPECT_FALSE(atz::hexParaBytes("0a 0b", b));
    EXPECT_TRUE(atz::sha256Valido(kSha));
    // Stricter than hexParaBytes: a digest must be in lowercase.
    EXPECT_FALSE(atz::sha256Valido(std::string(64, 'F')));
    EXPECT_FALSE(atz::sha256Valido(std::string(63, 'a')));
    // The folder "00" is the first two digits of the digest.
    EXPECT_EQ(atz::urlDoObjeto("https://h/c", kSha2), "https://h/c/objetos/00/" + kSha2);
    EXPECT_EQ(atz::urlDoManifesto("https://h/c"), "https://h/c/manifesto.assinado");
}

}  // namespace
