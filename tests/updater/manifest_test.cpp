/*
 * Checks how a signed manifest is taken apart, verified and read. The text is one signature line
 * followed by a JSON body: separarAssinado splits them, lerManifestoAssinado also verifies the
 * Ed25519 signature over the exact body bytes, and lerManifesto reads the body alone. Most body
 * tests call lerManifesto directly and so need no keys. Refusals are compared by their exact
 * message, and several tests also check that a refused input leaves the output untouched. The rest
 * covers the rules for paths, hexadecimal text and addresses.
 */
#include "updater/manifest.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/test_publication.h"

namespace atz = ovira::client::atualizador;

namespace {

const std::string kSha(64, 'a');
// Differs from kSha so that mixed-up entries show, and begins with 00, which the object address
// test at the end relies on.
const std::string kSha2 = std::string(63, '0') + "1";

using KeyPair = ovira::test::SigningKeys;

// The path goes into the JSON without escaping, so it must not hold quotes or backslashes. The
// default rest is a valid size and hash, which leaves the path as the thing under test; other
// callers replace rest to break one of those.
std::string fileEntry(const std::string& path, const std::string& rest = "\"tamanho\":1,\"sha256\":\"" +
                                                                         std::string(64, 'a') + "\"") {
    return "{\"caminho\":\"" + path + "\"," + rest + "}";
}

// Wraps ready-made entries, joined by commas, in a format 1 body, the format in which the file
// list is read.
std::string bodyWith(const std::string& files) {
    return "{\"formato\":1,\"versao\":\"1.0\",\"serie\":3,\"arquivos\":[" + files + "]}\n";
}

// One body with all sections. It deliberately holds a fractional size, an executable without a
// version, and "essencial" once as true and once as a string. The final line feed is part of what
// gets signed, and the signature test removes it to show that. kSha and kSha2 must stay defined
// above, because globals in one source file are initialised in order.
const std::string kFullBody =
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

TEST(Manifest, SignedManifestIsAcceptedWithEveryField) {
    KeyPair keys;
    atz::Manifesto m;
    std::string error;
    ASSERT_TRUE(atz::lerManifestoAssinado(keys.sign(kFullBody), keys.publicKey(), m, &error)) << error;
    EXPECT_EQ(m.formato, 1);
    EXPECT_EQ(m.versao, "2.5");
    EXPECT_EQ(m.serie, 7);
    ASSERT_EQ(m.executaveis.size(), 2u);
    EXPECT_EQ(m.executaveis[0].plataforma, "linux-x64");
    EXPECT_EQ(m.executaveis[0].tamanho, 10u);
    EXPECT_EQ(m.executaveis[0].versao, "e1");
    EXPECT_EQ(m.executaveis[1].plataforma, "windows-x64");
    // A fractional size is cut, not rounded: 11.9 becomes 11.
    EXPECT_EQ(m.executaveis[1].tamanho, 11u);
    ASSERT_EQ(m.codigo.size(), 1u);
    EXPECT_EQ(m.codigo[0].nome, "principal");
    EXPECT_EQ(m.codigo[0].lancador, 3);
    EXPECT_EQ(m.codigo[0].versao, "c1");
    ASSERT_EQ(m.codigo[0].libs.size(), 2u);
    // Libraries keep the order of the body; sorted by name, libgl_2.so would come first.
    EXPECT_EQ(m.codigo[0].libs[1].nome, "libgl_2.so");
    EXPECT_EQ(m.codigo[0].libs[1].sha256, kSha2);
    ASSERT_EQ(m.aplicativo.size(), 1u);
    EXPECT_EQ(m.aplicativo[0].nome, "loja");
    EXPECT_EQ(m.aplicativo[0].tamanho, 9u);
    ASSERT_EQ(m.arquivos.size(), 2u);
    EXPECT_EQ(m.arquivos[0].caminho, "Data/Local/item.bmd");
    // A content file may be empty, whereas executables, libraries and app packages of size 0 are
    // refused.
    EXPECT_EQ(m.arquivos[0].tamanho, 0u);
    EXPECT_EQ(m.arquivos[0].grupo, "hd");
    EXPECT_TRUE(m.arquivos[0].essencial);
    EXPECT_EQ(m.arquivos[1].sha256, kSha2);
    EXPECT_FALSE(m.arquivos[1].essencial);  // the string "true" is not true
}

TEST(Manifest, SignatureRefusals) {
    KeyPair keys;
    KeyPair otherKeys;
    std::string changed = kFullBody;
    // Byte 30 is the 5 of the version "2.5", and flipping its lowest bit makes it 4. The body is
    // still valid JSON, so only the signature can give the change away.
    changed[30] ^= 0x01;
    std::string noFinalLineFeed = kFullBody;
    noFinalLineFeed.pop_back();
    std::string crLfBody;
    for (char c : kFullBody) {
        if (c == '\n') crLfBody += '\r';
        crLfBody += c;
    }
    const std::string signature = keys.signature(kFullBody);
    // Has the length of a real signature, 64 bytes as 128 digits, so it passes the check on the
    // line's shape and fails later.
    std::string notHex = std::string(128, 'z');
    struct Case {
        const char* name;
        std::string text;
        std::string error;  // empty: accepted
    };
    // The shape of the first line is judged before the signature. A wrong prefix, a length other
    // than 128 or a missing line feed makes the text unreadable. A well-formed line with a wrong
    // signature, with non-hexadecimal characters or with the unsigned marker is an invalid
    // signature instead. One carriage return before the line feed is allowed and does not belong
    // to the body.
    const Case cases[] = {
        {"CR LF after the signature line", keys.sign(kFullBody, "\r\n"), ""},
        {"changed body byte", "ed25519 " + signature + "\n" + changed, atz::kInvalidSignature},
        {"final line feed removed", "ed25519 " + signature + "\n" + noFinalLineFeed, atz::kInvalidSignature},
        {"body line ends turned into CR LF", "ed25519 " + signature + "\n" + crLfBody,
         atz::kInvalidSignature},
        {"signed with another key", otherKeys.sign(kFullBody), atz::kInvalidSignature},
        {"unsigned", "sem-assinatura\n" + kFullBody, atz::kInvalidSignature},
        {"unsigned with CR LF", "sem-assinatura\r\n" + kFullBody, atz::kInvalidSignature},
        {"128 characters, not hexadecimal", "ed25519 " + notHex + "\n" + kFullBody,
         atz::kInvalidSignature},
        {"127 characters", "ed25519 " + signature.substr(1) + "\n" + kFullBody, atz::kUnreadableManifest},
        {"129 characters", "ed25519 " + signature + "0\n" + kFullBody, atz::kUnreadableManifest},
        {"two CRs before the line feed", "ed25519 " + signature + "\r\r\n" + kFullBody,
         atz::kUnreadableManifest},
        {"no line feed", "ed25519 " + signature, atz::kUnreadableManifest},
        {"empty", "", atz::kUnreadableManifest},
        {"other first line", "rsa " + signature + "\n" + kFullBody, atz::kUnreadableManifest},
    };
    for (const auto& c : cases) {
        atz::Manifesto m;
        // Must survive a refusal, which shows that nothing is written to the output before the
        // signature holds.
        m.versao = "intacto";
        std::string error;
        const bool ok = atz::lerManifestoAssinado(c.text, keys.publicKey(), m, &error);
        if (c.error.empty()) {
            EXPECT_TRUE(ok) << c.name << ": " << error;
        } else {
            EXPECT_FALSE(ok) << c.name;
            EXPECT_EQ(error, c.error) << c.name;
            EXPECT_EQ(m.versao, "intacto") << c.name;
        }
    }
}

TEST(Manifest, WithoutAPublicKeyEveryManifestIsRefused) {
    KeyPair keys;
    // An empty key does not switch the check off: a correctly signed text is refused just like an
    // unsigned one.
    for (const std::string& text : {keys.sign(kFullBody), "sem-assinatura\n" + kFullBody}) {
        atz::Manifesto m;
        std::string error;
        EXPECT_FALSE(atz::lerManifestoAssinado(text, "", m, &error));
        EXPECT_EQ(error, atz::kNoPublicKey);
        EXPECT_TRUE(m.arquivos.empty());
    }
    // An unreadable text is still called unreadable.
    atz::Manifesto m;
    std::string error;
    // The shape of the first line is checked before the missing key is reported, so this text gets
    // the other message.
    EXPECT_FALSE(atz::lerManifestoAssinado("lixo", "", m, &error));
    EXPECT_EQ(error, atz::kUnreadableManifest);
}

TEST(Manifest, CompiledKeyIsEmptyOrHex) {
    const std::string key = atz::compiledPublicKey();
    std::vector<uint8_t> bytes;
    // An Ed25519 public key has 32 bytes, so a compiled key must decode to exactly that; an empty
    // one is allowed and makes the reader refuse all manifests.
    EXPECT_TRUE(key.empty() || (atz::hexParaBytes(key, bytes) && bytes.size() == 32)) << key;
}

TEST(Manifest, SplitKeepsTheBodyUnchanged) {
    // Starts non-empty to show that the unsigned marker clears it.
    std::string signature = "x";
    std::string body;
    ASSERT_TRUE(atz::separarAssinado("sem-assinatura\r\n{}\r\n", signature, body));
    EXPECT_EQ(signature, "");
    // The carriage return of the first line is dropped with that line, but the one in the body
    // stays, because the signature covers the body byte for byte.
    EXPECT_EQ(body, "{}\r\n");
    // An empty body is a valid split. Without the line feed, as tried below, there is no complete
    // first line and the split fails.
    ASSERT_TRUE(atz::separarAssinado("sem-assinatura\n", signature, body));
    EXPECT_EQ(body, "");
    EXPECT_FALSE(atz::separarAssinado("sem-assinatura", signature, body));
    // An empty first line, with or without its carriage return, is no
    // signature line (the bodies are long enough to live on the heap, where a
    // read before the text shows).
    EXPECT_FALSE(atz::separarAssinado("\n{\"formato\":1,\"arquivos\":[]}\n", signature, body));
    EXPECT_FALSE(atz::separarAssinado("\r\n{\"formato\":1,\"arquivos\":[]}\n", signature, body));
    ASSERT_TRUE(atz::separarAssinado("sem-assinatura\r\n{\"formato\":1,\"arquivos\":[]}\n", signature, body));
    EXPECT_EQ(body, "{\"formato\":1,\"arquivos\":[]}\n");
}

TEST(Manifest, BodyMessages) {
    // A valid library entry, so the cases that use it fail on the library's name or repetition and
    // not on its size or hash.
    const std::string libOk = "{\"tamanho\":1,\"sha256\":\"" + kSha + "\"}";
    struct Case {
        std::string body;
        std::string error;
    };
    // Sections are tested with format 2, which needs no "arquivos" list, so the one broken entry
    // is the sole reason to refuse. Positions count from the start of the body: {"formato":1, has
    // 13 bytes, hence position 13. A format of 0.5 falls below 1 and counts as missing. Files are
    // numbered from 1 in messages. The JSON reader keeps repeated keys, so a repeated library has
    // to be found here, and repeated paths are compared without regard to capitals.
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
        {bodyWith("1"), "manifesto: arquivo 1 não é um objeto"},
        {bodyWith(fileEntry("Data/a") + "," + fileEntry("../x")), "manifesto: arquivo 2: caminho recusado \"../x\""},
        {bodyWith("{\"tamanho\":1,\"sha256\":\"" + kSha + "\"}"), "manifesto: arquivo 1: caminho recusado \"\""},
        {bodyWith(fileEntry("Data/a", "\"tamanho\":-1,\"sha256\":\"" + kSha + "\"")),
         "manifesto: arquivo 1 sem \"tamanho\""},
        {bodyWith(fileEntry("Data/a", "\"tamanho\":\"1\",\"sha256\":\"" + kSha + "\"")),
         "manifesto: arquivo 1 sem \"tamanho\""},
        {bodyWith(fileEntry("Data/a", "\"tamanho\":1,\"sha256\":\"" + std::string(64, 'A') + "\"")),
         "manifesto: arquivo 1: sha256 inválido"},
        {bodyWith(fileEntry("Data/a", "\"tamanho\":1,\"sha256\":\"" + kSha + "0\"")),
         "manifesto: arquivo 1: sha256 inválido"},
        {bodyWith(fileEntry("Data/A.bmd") + "," + fileEntry("data/a.BMD")),
         "manifesto: arquivo 2: caminho repetido data/a.BMD"},
    };
    for (const auto& c : cases) {
        atz::Manifesto m;
        std::string error;
        EXPECT_FALSE(atz::lerManifesto(c.body, m, &error)) << c.body;
        EXPECT_EQ(error, c.error) << c.body;
    }
}

// A bundle library's name is 7 to 64 bytes: "lib", at least one of a-z,
// 0-9 and "_", then ".so".
TEST(Manifest, LibraryNameLengthLimits) {
    const std::string libOk = "{\"tamanho\":1,\"sha256\":\"" + kSha + "\"}";
    struct Case {
        std::string name;
        bool accepted;
    };
    // The fixed parts "lib" and ".so" take 6 bytes, so 58 letters reach the limit of 64 and 59
    // pass it.
    const Case cases[] = {
        {"lib.so", false},                                // 6
        {"liba.so", true},                                // 7
        {"lib" + std::string(58, 'a') + ".so", true},     // 64
        {"lib" + std::string(59, 'a') + ".so", false},    // 65
    };
    for (const Case& c : cases) {
        atz::Manifesto m;
        std::string error;
        const std::string body =
            "{\"formato\":2,\"codigo\":{\"c\":{\"libs\":{\"" + c.name + "\":" + libOk + "},\"lancador\":1}}}";
        EXPECT_EQ(atz::lerManifesto(body, m, &error), c.accepted) << c.name.size() << " " << error;
        if (c.accepted) {
            // These two checks stop the test before an empty list is indexed below.
            ASSERT_EQ(m.codigo.size(), 1u) << c.name.size();
            ASSERT_EQ(m.codigo[0].libs.size(), 1u) << c.name.size();
            EXPECT_EQ(m.codigo[0].libs[0].nome, c.name);
        } else {
            EXPECT_EQ(error, "manifesto: código c: biblioteca recusada \"" + c.name + "\"") << c.name.size();
        }
    }
}

TEST(Manifest, FormatTwoSkipsContentAndNumbersSaturate) {
    atz::Manifesto m;
    std::string error;
    // With format 2 the "arquivos" member is not read, so even a number in its place is no error.
    // The same text in format 1 would lack its list.
    ASSERT_TRUE(atz::lerManifesto("{\"formato\":2,\"serie\":-5,\"arquivos\":7}", m, &error)) << error;
    EXPECT_EQ(m.formato, 2);
    EXPECT_EQ(m.serie, -5);
    EXPECT_TRUE(m.arquivos.empty());

    ASSERT_TRUE(atz::lerManifesto("{\"formato\":1e300,\"executaveis\":{\"w\":{\"tamanho\":1e300,"
                                  "\"sha256\":\"" + kSha + "\"}}}",
                                  m, &error))
        << error;
    // Converting a double beyond the target's range is undefined in C++, so the limit has to be
    // applied before the conversion. 1e300 therefore ends at the largest value of each type.
    EXPECT_EQ(m.formato, INT32_MAX);
    EXPECT_EQ(m.executaveis[0].tamanho, UINT64_MAX);

    // An app package of one byte is the smallest there is (0 is refused above).
    ASSERT_TRUE(atz::lerManifesto("{\"formato\":2,\"aplicativo\":{\"a\":{\"lancador\":1,\"tamanho\":1,"
                                  "\"sha256\":\"" + kSha + "\"}}}",
                                  m, &error))
        << error;
    ASSERT_EQ(m.aplicativo.size(), 1u);
    EXPECT_EQ(m.aplicativo[0].tamanho, 1u);

    // Back in format 1, where files are read: 2.9 is cut to 2, as for executables.
    ASSERT_TRUE(atz::lerManifesto(bodyWith(fileEntry("Data/a", "\"tamanho\":2.9,\"sha256\":\"" + kSha + "\"")), m,
                                  &error));
    EXPECT_EQ(m.arquivos[0].tamanho, 2u);
}

TEST(Manifest, SeriesMustBeAWholeNumberUpTo2To53) {
    struct Case {
        const char* series;
        bool accepted;
        int64_t value;
    };
    // A double holds all whole numbers up to 2^53 exactly. 9007199254740993 rounds to 2^53 while
    // being parsed, so it cannot be told apart and is accepted. 9007199254740994 has its own
    // double and is the first to be refused. Unlike sizes, a series is neither cut nor limited: a
    // fraction or a huge value refuses the manifest.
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
        // Neither the default nor an expected value, so it separates the two outcomes: a refusal
        // leaves the 99 in place, while a series that is not a number succeeds and sets 0.
        m.serie = 99;
        std::string error;
        const bool ok = atz::lerManifesto("{\"formato\":2,\"serie\":" + std::string(c.series) + "}", m, &error);
        EXPECT_EQ(ok, c.accepted) << c.series;
        if (ok) {
            EXPECT_EQ(m.serie, c.value) << c.series;
        } else {
            EXPECT_EQ(error, "manifesto: \"serie\" inválida") << c.series;
            EXPECT_EQ(m.serie, 99) << c.series;
        }
    }
}

TEST(Manifest, PathRules) {
    struct Case {
        std::string path;
        bool accepted;
    };
    // Dots are refused as a whole segment, "." or "..", but allowed inside a name, as in
    // "..a/b..". Empty segments are refused, which also rules out a leading or trailing slash.
    // Colons, backslashes and control characters including 7F are not accepted anywhere. The limit
    // is 1024 bytes. The case with a zero byte passes its length, 8, because the text would
    // otherwise end at "Data/x" and be accepted.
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
        EXPECT_EQ(atz::caminhoAceito(c.path), c.accepted) << c.path;
    }
}

// Two paths that differ only in capitals name the same file on a
// case-blind disk: the key folds 'A'..'Z' and nothing around them.
TEST(Manifest, PathKeyFoldsOnlyTheCapitals) {
    struct Case {
        std::string path;
        std::string key;
    };
    // The characters right before and after both letter ranges catch a comparison that is off by
    // one: "@" and "[" surround the capitals, "`" and "{" the small letters. The two bytes of an
    // accented capital stay as they are, so such names are compared byte for byte.
    const Case cases[] = {
        {"@", "@"}, {"A", "a"}, {"Z", "z"}, {"[", "["},  {"`", "`"},
        {"a", "a"}, {"z", "z"}, {"{", "{"}, {"Data/Mapa1.OZJ", "data/mapa1.ozj"},
        {"\xC3\x89", "\xC3\x89"},
    };
    for (const Case& c : cases) EXPECT_EQ(atz::pathKey(c.path), c.key) << c.path;
}

TEST(Manifest, PathsUnderTheInstallationFolder) {
    std::string fullPath = "intacto";
    std::string error;
    ASSERT_TRUE(atz::pathInInstallation("/jogo", "Data/a.bmd", fullPath));
    EXPECT_EQ(fullPath, "/jogo/Data/a.bmd");
    // A slash is added when the folder lacks one, so both spellings of the folder give the same
    // path. An empty folder gets no slash, which would turn the relative path into an absolute
    // one.
    ASSERT_TRUE(atz::pathInInstallation("/jogo/", "Data/a.bmd", fullPath));
    EXPECT_EQ(fullPath, "/jogo/Data/a.bmd");
    ASSERT_TRUE(atz::pathInInstallation("", "Data/a.bmd", fullPath));
    EXPECT_EQ(fullPath, "Data/a.bmd");
    // Set again because the calls above changed it; a refused path must leave the output alone.
    fullPath = "intacto";
    // The path is judged as text, by its ".." segments, and the message lacks the "manifesto: "
    // prefix because no manifest is being read.
    EXPECT_FALSE(atz::pathInInstallation("/jogo", "Data/../../etc/passwd", fullPath, &error));
    EXPECT_EQ(error, "caminho recusado \"Data/../../etc/passwd\"");
    EXPECT_EQ(fullPath, "intacto");
}

TEST(Manifest, HexHelpersAndUrls) {
    std::vector<uint8_t> b;
    // Blanks around the digits are dropped and both cases are accepted. A blank between digits, an
    // odd count or another letter fails, as the next calls show.
    ASSERT_TRUE(atz::hexParaBytes(" 0aFf\n", b));
    EXPECT_EQ(b, (std::vector<uint8_t>{0x0A, 0xFF}));
    EXPECT_FALSE(atz::hexParaBytes("abc", b));
    EXPECT_FALSE(atz::hexParaBytes("zz", b));
    EXPECT_FALSE(atz::hexParaBytes("0a 0b", b));
    EXPECT_TRUE(atz::sha256Valido(kSha));
    // A hash must be lowercase, although hexParaBytes takes capitals too. Object addresses are
    // built from this text, so one hash has a single spelling.
    EXPECT_FALSE(atz::sha256Valido(std::string(64, 'F')));
    EXPECT_FALSE(atz::sha256Valido(std::string(63, 'a')));
    // Objects lie in a folder named after the first two digits of the hash, here 00, and the file
    // name is still the full hash.
    EXPECT_EQ(atz::urlDoObjeto("https://h/c", kSha2), "https://h/c/objetos/00/" + kSha2);
    EXPECT_EQ(atz::manifestUrl("https://h/c"), "https://h/c/manifesto.assinado");
}

}  // namespace
