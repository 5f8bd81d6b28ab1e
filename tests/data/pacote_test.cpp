// The package format and the reader of one package file.
#include "data/pacote.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <atomic>
#include <csignal>
#include <filesystem>
#include <functional>
#include <thread>

#include "support/bytes.h"
#include "support/package_writer.h"
#include "support/temp_dir.h"

namespace {

using ovira::test::Bytes;
using ovira::test::PackageWriter;
using ovira::test::TempDir;

std::vector<uint8_t> bytesOf(std::string_view text) { return {text.begin(), text.end()}; }

// Two entries, "Local\Item.txt" = "abc" and an empty "vazio.bin", written out
// byte by byte from the format's description (scrambled under the fixed seeds).
std::vector<uint8_t> handBuiltPackage() {
    // The parts have to agree: the header takes 40 bytes and "abc" the next 3, so the index starts
    // at 43 (2B) and runs to the end of the file. The empty entry adds a record to the index but
    // no data. Changing a byte means recomputing the CRC that covers it.
    return Bytes()
        .hex("51 4F 50 4B 01 00 00 00 02 00 00 00 43 00 00 00")  // magic, version, count, index size
        .hex("2B 00 00 00 00 00 00 00 01 C5 07 CA 00 00 00 00")  // index offset, index CRC
        .hex("1B C7 20 26 00 00 00 00")                          // header CRC
        .hex("58 34 2C")                                         // "abc", scrambled
        .hex("05 E0 70 D9 64 22 EB 8F CE D3 95 8D 3E 5F D3 54 76 8C 4F 9D FB 74 E8 43 77 29 84 D4 41 A4 75 65 68"
             "15 92 00 43 0B 51 73 8F 89 F3 82 46 6F 86 5A 33 E3 5E E5 05 D7 81 8B E1 99 C8 D4 A5 07 BA A3 95 CE CD")
        .data();
}

TEST(PackageCrc, IsTheZlibChecksumAndContinues) {
    // The digits 1 to 9 are the customary CRC-32 check input, whose result is 0xCBF43926.
    const std::string text = "123456789";
    auto p = reinterpret_cast<const uint8_t*>(text.data());
    EXPECT_EQ(qo::pacote::crc32(p, text.size()), 0xCBF43926u);
    // The finished checksum of the first 4 bytes is the start value for the other 5, so a caller
    // can feed data in pieces without inverting anything between them.
    EXPECT_EQ(qo::pacote::crc32(p + 4, 5, qo::pacote::crc32(p, 4)), 0xCBF43926u);
    EXPECT_EQ(qo::pacote::crc32(nullptr, 0), 0u);
    // With length 0 the start value comes back unchanged, and a null pointer is accepted.
    EXPECT_EQ(qo::pacote::crc32(nullptr, 0, 0x12345678u), 0x12345678u);

    // Lengths around the vector widths and an odd start, against zlib.
    std::vector<uint8_t> data(70000);
    // The product is taken before the shift, so each byte is bits 11 to 18 of i times the
    // constant: i = 1 gives 0x9E3779B1 >> 11 = 0x13C6EF, stored as 0xEF.
    for (size_t i = 0; i < data.size(); ++i) data[i] = static_cast<uint8_t>(i * 2654435761u >> 11);
    // Reading starts at data[1], so 69999 is the largest length that still fits the 70000 bytes.
    for (size_t length : {size_t{1}, size_t{15}, size_t{16}, size_t{63}, size_t{64}, size_t{257}, size_t{69999}}) {
        // The leading :: selects zlib's crc32, which takes 0 as its start value, and not the
        // function under test.
        const uint32_t expected = static_cast<uint32_t>(::crc32(0L, data.data() + 1, static_cast<uInt>(length)));
        EXPECT_EQ(qo::pacote::crc32(data.data() + 1, length), expected) << length;
    }
}

// Scrambling is an XOR with a keystream that depends on the seed alone, so the same call both
// hides and restores. Data written under one seed can be read back only with an equivalent one.
TEST(PackageScramble, TwiceRestoresAndZeroSeedIsTheDefault) {
    std::vector<uint8_t> data(10000);
    for (size_t i = 0; i < data.size(); ++i) data[i] = static_cast<uint8_t>(i * 31);
    auto original = data;
    qo::pacote::embaralhar(data.data(), data.size(), 1234);
    EXPECT_NE(data, original);
    // The keystream repeats every 4096 bytes.
    for (size_t i = 0; i + 4096 < data.size(); ++i)
        ASSERT_EQ(data[i] ^ original[i], data[i + 4096] ^ original[i + 4096]) << i;
    qo::pacote::embaralhar(data.data(), data.size(), 1234);
    EXPECT_EQ(data, original);

    // Against the generator run one step at a time: the state advances before
    // each byte, which is the state's top byte.
    std::vector<uint8_t> stream(4096 + 5, 0);
    // XOR with zero leaves the other operand, so scrambling a zeroed buffer yields the keystream
    // itself.
    qo::pacote::embaralhar(stream.data(), stream.size(), 0xA5A5A5A5u);
    uint32_t state = 0xA5A5A5A5u;
    for (size_t i = 0; i < 4096; ++i) {
        // The 32-bit unsigned arithmetic wraps modulo 2^32, which is part of the generator; a
        // wider state would give different top bytes.
        state = state * 1664525u + 1013904223u;
        ASSERT_EQ(stream[i], state >> 24) << i;
    }
    // Bytes 4096 to 4100 repeat bytes 0 to 4: the stream starts over after one cycle and the
    // generator does not run on.
    EXPECT_EQ(std::vector<uint8_t>(stream.begin() + 4096, stream.end()),
              std::vector<uint8_t>(stream.begin(), stream.begin() + 5));

    // Seed 0 does not mean "leave as is": it scrambles exactly as seed 0x0D15EA5E does.
    auto zero = original, fallback = original;
    qo::pacote::embaralhar(zero.data(), zero.size(), 0);
    EXPECT_NE(zero, original);
    qo::pacote::embaralhar(fallback.data(), fallback.size(), 0x0D15EA5Eu);
    EXPECT_EQ(zero, fallback);
}

// Normalising lowers ASCII letters, turns backslashes into slashes, merges repeated slashes and
// drops "." parts and a closing slash. So "./a//b/./c/" loses its leading "./", the doubled slash,
// the middle "." and the last slash, leaving "a/b/c". Parts named ".." stay where they are,
// unresolved, and a path of slashes alone keeps one.
TEST(PackageNormalize, Table) {
    struct Case {
        const char* in;
        const char* out;
    } cases[] = {
        {"Data\\Local\\Item.bmd", "data/local/item.bmd"},
        {"./a//b/./c/", "a/b/c"},
        {"../X/..\\Y", "../x/../y"},
        {"/", "/"},
        {"//", "/"},
        {"", ""},
        {"./", ""},
        {"A/./", "a"},
        {"a/././b", "a/b"},
        {"Ç/É", "Ç/É"},  // only ASCII letters change
    };
    for (const Case& c : cases) EXPECT_EQ(qo::pacote::normalizar(c.in), c.out) << c.in;
    // The hash is taken over the normalised form, so both spellings give one value. The fixed
    // number below pins that value against a change in either the normalising or the hashing.
    EXPECT_EQ(qo::pacote::fnv1a32("Local\\Item.txt"), qo::pacote::fnv1a32("local/item.txt"));
    EXPECT_EQ(qo::pacote::fnv1a32("Local\\Item.txt"), 0x210D0151u);
}

TEST(PackageReader, ReadsTheHandBuiltPackage) {
    TempDir dir;
    auto path = dir.write("mao.mpk", handBuiltPackage()).string();
    qo::pacote::Leitor reader;
    std::string error;
    ASSERT_TRUE(reader.abrir(path, &error)) << error;
    ASSERT_EQ(reader.entradas.size(), 2u);
    EXPECT_EQ(reader.entradas[0].nome, "Local\\Item.txt");
    // Offsets count from the start of the file, so the first entry sits right after the 40-byte
    // header.
    EXPECT_EQ(reader.entradas[0].offset, 40u);
    EXPECT_EQ(reader.entradas[0].tamanho, 3u);
    // The lookup normalises its argument and returns a position in entradas, or -1 when the name
    // is absent.
    EXPECT_EQ(reader.procurar("LOCAL/item.TXT"), 0);
    EXPECT_EQ(reader.procurar("./local//item.txt"), 0);
    EXPECT_EQ(reader.procurar("vazio.bin"), 1);
    EXPECT_EQ(reader.procurar("outro"), -1);

    std::vector<uint8_t> out;
    ASSERT_TRUE(reader.ler(0, out, &error)) << error;
    EXPECT_EQ(out, bytesOf("abc"));
    // An empty entry is a successful read with an empty result, which the return value tells apart
    // from a failure.
    ASSERT_TRUE(reader.ler(1, out, &error)) << error;
    EXPECT_TRUE(out.empty());
    // Valid positions are 0 and 1 here. One past the end is refused, and so is -1, so the result
    // of a failed lookup can be passed straight to ler.
    EXPECT_FALSE(reader.ler(2, out, &error));
    EXPECT_EQ(error, "entrada inexistente");
    EXPECT_FALSE(reader.ler(-1, out, &error));

    // The test writer produces exactly these bytes.
    PackageWriter writer;
    // The other tests build their packages with this writer, so matching the handwritten bytes
    // ties them to the format too. The order of the add calls matters, as it fixes the positions
    // of the entries.
    writer.add("Local\\Item.txt", "abc");
    writer.add("vazio.bin", "");
    EXPECT_EQ(ovira::test::toHex(writer.build()), ovira::test::toHex(handBuiltPackage()));
}

TEST(PackageReader, OpensLooksUpAndReadsManyEntries) {
    TempDir dir;
    PackageWriter writer;
    std::vector<std::vector<uint8_t>> contents;
    for (int i = 0; i < 50; ++i) {
        // Sizes run from 0 to 49 * 97 = 4753 bytes, so entry 0 is empty and entries 43 to 49 are
        // longer than one 4096-byte keystream cycle.
        std::vector<uint8_t> data(static_cast<size_t>(i) * 97);
        for (size_t j = 0; j < data.size(); ++j) data[j] = static_cast<uint8_t>(i + j * 13);
        contents.push_back(data);
        writer.add("Pasta" + std::to_string(i % 3) + "\\Arq" + std::to_string(i) + ".bin", data);
    }
    // Larger than one read slice, not a multiple of the keystream cycle.
    std::vector<uint8_t> big(700001);
    for (size_t j = 0; j < big.size(); ++j) big[j] = static_cast<uint8_t>(j * 2654435761u >> 13);
    writer.add("grande/Mapa.att", big);

    auto path = writer.writeTo(dir.path() / "muitos.mpk").string();
    qo::pacote::Leitor reader;
    std::string error;
    ASSERT_TRUE(reader.abrir(path, &error)) << error;
    ASSERT_EQ(reader.entradas.size(), 51u);
    EXPECT_EQ(reader.caminho, path);
    std::vector<uint8_t> out;
    for (int i = 0; i < 50; ++i) {
        // The name is asked for in another case and with the other separator than it was stored
        // with.
        int pos = reader.procurar("pasta" + std::to_string(i % 3) + "/arq" + std::to_string(i) + ".BIN");
        // Positions follow the order of adding even though the lookup index is sorted:
        // "pasta1/arq10.bin" sorts before "pasta1/arq4.bin", yet it must still give 10.
        ASSERT_EQ(pos, i);
        ASSERT_TRUE(reader.ler(pos, out, &error)) << error;
        EXPECT_EQ(out, contents[static_cast<size_t>(i)]);
    }
    ASSERT_TRUE(reader.ler(reader.procurar("Grande\\mapa.att"), out, &error)) << error;
    EXPECT_EQ(out, big);
}

TEST(PackageReader, EmptyPackageOpensAndFindsNothing) {
    TempDir dir;
    auto path = PackageWriter().writeTo(dir.path() / "vazio.mpk");
    // With no entries there is neither data nor index, so the file is just the header.
    EXPECT_EQ(std::filesystem::file_size(path), 40u);
    qo::pacote::Leitor reader;
    // The error argument may be left out.
    ASSERT_TRUE(reader.abrir(path.string()));
    EXPECT_TRUE(reader.entradas.empty());
    EXPECT_EQ(reader.procurar("x"), -1);
}

TEST(PackageReader, NamesDifferingInCaseOrSeparatorFindTheEarlier) {
    TempDir dir;
    PackageWriter writer;
    writer.add("z.txt", "z");
    writer.add("A/B.txt", "primeiro");
    writer.add("a\\b.TXT", "segundo");
    qo::pacote::Leitor reader;
    ASSERT_TRUE(reader.abrir(writer.writeTo(dir.path() / "dup.mpk").string()));
    // Entries 1 and 2 both normalise to "a/b.txt", and the lower position wins.
    EXPECT_EQ(reader.procurar("a/b.txt"), 1);
    std::vector<uint8_t> out;
    // The later duplicate cannot be found by name but stays readable by position.
    ASSERT_TRUE(reader.ler(2, out));
    EXPECT_EQ(out, bytesOf("segundo"));
}

// The index is ordered by the bytes of the normalised names (unsigned, a
// prefix first), ties by position: long shared beginnings, names that are
// prefixes of others, bytes above 0x7F and duplicates after normalising.
TEST(PackageReader, TheIndexIsInByteOrderOfTheNormalisedNames) {
    TempDir dir;
    PackageWriter writer;
    // The two bytes C3 A9 sort after "z" (7A) as unsigned values; compared as signed chars they
    // would come first.
    const char* const names[] = {"a",   "a/b", "A\\B", "abcdefghijklmnopq1", "abcdefghijklmnopq0", "abcdefghijklmnop",
                                 "\xC3\xA9", "Z", "abcdefgh\x01", "abcdefgh"};
    for (const char* name : names) writer.add(name, name);
    qo::pacote::Leitor reader;
    ASSERT_TRUE(reader.abrir(writer.writeTo(dir.path() / "ordem.mpk").string()));
    // Each pair holds a normalised name and its position in entradas. "a/b" and "A\B" become equal
    // and keep the order 1, 2. "abcdefgh" precedes its extension by 01, which in turn precedes the
    // one by "i".
    const std::vector<std::pair<std::string, int>> expected = {
        {"a", 0}, {"a/b", 1}, {"a/b", 2}, {"abcdefgh", 9}, {"abcdefgh\x01", 8}, {"abcdefghijklmnop", 5},
        {"abcdefghijklmnopq0", 4}, {"abcdefghijklmnopq1", 3}, {"z", 7}, {"\xC3\xA9", 6}};
    EXPECT_EQ(reader.indice, expected);
    EXPECT_EQ(reader.procurar("ABCDEFGH\x01"), 8);
}

TEST(PackageReader, RefusesEachCorruptionWithItsMessage) {
    // Every call returns a fresh writer, so a case can change its own without touching the others.
    auto base = [] {
        PackageWriter w;
        w.add("um.txt", "conteudo um");
        w.add("Dois.txt", "conteudo dois");
        return w;
    };
    struct Case {
        const char* name;
        // The packages are built when the loop calls make, and the lambdas hold base by reference,
        // so base has to outlive the loop.
        std::function<std::vector<uint8_t>()> make;
        std::string message;
    };
    // Each case breaks one rule, and those that edit the header on purpose repair its CRC, so the
    // expected message comes from the intended check. In the last case the base data fills bytes
    // 40 to 63, so the entry starts at 64; adding its size of 2^64 - 11 wraps round to 53, which
    // looks like an end inside the file. A bounds check written as offset + size would therefore
    // accept it.
    std::vector<Case> cases = {
        {"short", [&] { auto b = base().build(); b.resize(39); return b; }, "menor que o cabeçalho"},
        {"magic", [&] { auto b = base().build(); b[0] = 'X'; PackageWriter::fixHeaderCrc(b); return b; },
         "não é um pacote QOPK"},
        {"header crc", [&] { auto b = base().build(); b[33] ^= 1; return b; }, "cabeçalho corrompido"},
        {"unread header bytes", [&] { auto b = base().build(); b[6] = 7; return b; }, "cabeçalho corrompido"},
        {"version", [&] { auto w = base(); w.version = 2; return w.build(); }, "versão 2 desconhecida"},
        {"truncated", [&] { auto b = base().build(); b.pop_back(); return b; },
         "índice fora do arquivo (arquivo truncado?)"},
        {"index not last", [&] { auto w = base(); w.trailing = {1, 2, 3}; return w.build(); },
         "índice fora do arquivo (arquivo truncado?)"},
        {"index inside header",
         [&] {
             auto b = PackageWriter().build();
             // The 40-byte file grows to 48, so an index of 40 bytes at offset 8 ends exactly at
             // its end and breaks just the rule that it must not overlap the header.
             b.insert(b.end(), 8, 0);
             // Setting the low byte is enough, since both numbers are stored low byte first and
             // their upper bytes are already zero in an empty package.
             b[12] = 40;  // index size 40 at offset 8: it ends at the file's end
             b[16] = 8;
             // With the CRC repaired, a damaged header cannot be the reason for the refusal.
             PackageWriter::fixHeaderCrc(b);
             return b;
         },
         "índice fora do arquivo (arquivo truncado?)"},
        {"index crc", [&] { auto b = base().build(); b.back() ^= 0x40; return b; }, "índice corrompido"},
        {"count above records", [&] { auto w = base(); w.count = 3; return w.build(); }, "índice curto"},
        {"count below records", [&] { auto w = base(); w.count = 1; return w.build(); }, "índice com sobra"},
        {"count 0 with an index", [&] { auto w = base(); w.count = 0; return w.build(); }, "índice com sobra"},
        {"offset in header", [&] { auto w = base(); w.add("fora.bin", "x").offset = 39; return w.build(); },
         "entrada fora do arquivo: fora.bin"},
        {"offset past index", [&] { auto w = base(); w.add("fora.bin", "x").offset = 1000; return w.build(); },
         "entrada fora do arquivo: fora.bin"},
        {"size into index", [&] { auto w = base(); w.add("fora.bin", "xy").size = 3; return w.build(); },
         "entrada fora do arquivo: fora.bin"},
        {"size wraps around",
         [&] { auto w = base(); w.add("fora.bin", "x").size = ~uint64_t{0} - 10; return w.build(); },
         "entrada fora do arquivo: fora.bin"},
    };
    TempDir dir;
    for (const Case& c : cases) {
        auto path = dir.write(std::string(c.name) + ".mpk", c.make()).string();
        qo::pacote::Leitor reader;
        // A new string for each case keeps an earlier message from satisfying the comparison.
        std::string error;
        EXPECT_FALSE(reader.abrir(path, &error)) << c.name;
        EXPECT_EQ(error, path + ": " + c.message) << c.name;
        // A refused package leaves no partial state, even when the fault shows up in a later entry
        // after good ones.
        EXPECT_TRUE(reader.entradas.empty()) << c.name;
        EXPECT_TRUE(reader.indice.empty()) << c.name;
    }
    qo::pacote::Leitor reader;
    std::string error;
    auto missing = (dir.path() / "nao-existe.mpk").string();
    EXPECT_FALSE(reader.abrir(missing, &error));
    EXPECT_EQ(error, missing + ": não abriu");
}

TEST(PackageReader, ABadEntryCrcFailsOnlyThatEntry) {
    TempDir dir;
    PackageWriter writer;
    writer.add("bom.txt", "bom");
    // add returns the stored entry, so its CRC can be overridden before the package is built.
    writer.add("Ruim.txt", "ruim").crc = 12345;
    writer.add("vazio.txt", "").crc = 1;  // an empty entry must carry CRC 0
    auto path = writer.writeTo(dir.path() / "crc.mpk").string();
    qo::pacote::Leitor reader;
    // Opening succeeds because the contents of entries are checked when they are read, not here.
    ASSERT_TRUE(reader.abrir(path));
    std::vector<uint8_t> out;
    std::string error;
    EXPECT_FALSE(reader.ler(1, out, &error));
    // The message gives the name as stored, not its normalised form.
    EXPECT_EQ(error, path + ": Ruim.txt corrompido (CRC32)");
    EXPECT_TRUE(out.empty());
    EXPECT_FALSE(reader.ler(2, out, &error));
    EXPECT_EQ(error, path + ": vazio.txt corrompido (CRC32)");
    ASSERT_TRUE(reader.ler(0, out, &error));
    EXPECT_EQ(out, bytesOf("bom"));
}

// Writes a package of the one entry "a.txt" and opens it.
std::filesystem::path openOneEntry(const TempDir& dir, const char* file, std::string_view data,
                                   qo::pacote::Leitor& reader) {
    // The check on opening is an EXPECT, since a fatal ASSERT returns without a value and cannot
    // be used in a function that returns a path.
    PackageWriter writer;
    writer.add("a.txt", data);
    auto path = writer.writeTo(dir.path() / file);
    EXPECT_TRUE(reader.abrir(path.string()));
    return path;
}

TEST(PackageReader, AFileThatShrankAfterOpeningFailsTheRead) {
    TempDir dir;
    qo::pacote::Leitor reader;
    auto path = openOneEntry(dir, "encolhe.mpk", "0123456789", reader);
    // The entry occupies bytes 40 to 49, so a length of 45 leaves half of it.
    std::filesystem::resize_file(path, 45);
    std::vector<uint8_t> out;
    std::string error;
    EXPECT_FALSE(reader.ler(0, out, &error));
    // The failure is reported as a failed read, not as a CRC mismatch.
    EXPECT_EQ(error, path.string() + ": não leu a.txt");
    EXPECT_TRUE(out.empty());
}

// Entries are read from a mapping of the file: cut short below the entry,
// the bytes past the new end are zeros inside the last page and a bus error
// beyond it. Either way the read fails cleanly, and the reader goes on.
TEST(PackageReader, AFileCutShortUnderTheMappingFailsTheReadAtEveryCut) {
    std::vector<uint8_t> large(20000);
    for (size_t i = 0; i < large.size(); ++i) large[i] = static_cast<uint8_t>(i * 37 + 11);
    // The large entry covers bytes 40 to 20039. With 4096-byte pages, the cut at 20000 leaves its
    // missing 40 bytes in the last page, where they read as zeros, while the lower cuts also
    // remove whole pages and reach the bus error.
    for (uint64_t cut : {uint64_t{0}, uint64_t{40}, uint64_t{4096}, uint64_t{8192 + 100}, uint64_t{20000}}) {
        TempDir dir;
        PackageWriter writer;
        writer.add("grande.bin", large);
        // This entry starts at 20040, beyond the largest cut, so reading it has to fail as well.
        writer.add("pequeno.txt", "fica");
        auto path = writer.writeTo(dir.path() / "corte.mpk");
        qo::pacote::Leitor reader;
        ASSERT_TRUE(reader.abrir(path.string()));
        std::filesystem::resize_file(path, cut);
        // The buffer starts with contents so that finding it empty shows the failed read cleared
        // it.
        std::vector<uint8_t> out{1, 2, 3};
        std::string error;
        EXPECT_FALSE(reader.ler(reader.procurar("grande.bin"), out, &error)) << cut;
        EXPECT_EQ(error, path.string() + ": não leu grande.bin") << cut;
        EXPECT_TRUE(out.empty()) << cut;
        // The same reader, and the thread, carry on after the failure.
        EXPECT_FALSE(reader.ler(reader.procurar("pequeno.txt"), out, &error)) << cut;
    }
    // Bus errors that are not a guarded read still end the program.
    EXPECT_DEATH(std::raise(SIGBUS), "");
}

TEST(PackageReader, KeepsReadingThePackageItCheckedWhenTheFileIsReplaced) {
    TempDir dir;
    qo::pacote::Leitor reader;
    auto path = openOneEntry(dir, "troca.mpk", "primeiro", reader);

    // An updater writes the new package beside the old one and renames it over.
    PackageWriter second;
    // In the new package entry 0 is a different file, so a reader that went back to the path would
    // not return the old contents.
    second.add("b.txt", "outro conteudo, mais longo");
    second.add("a.txt", "segundo");
    auto replacement = second.writeTo(dir.path() / "troca.mpk.novo");
    // Renaming over the path changes what the name refers to; the old file stays alive for whoever
    // still has it open or mapped.
    std::filesystem::rename(replacement, path);

    std::vector<uint8_t> out;
    std::string error;
    ASSERT_TRUE(reader.ler(0, out, &error)) << error;
    EXPECT_EQ(out, bytesOf("primeiro"));
    // A copy of the reader shares the open file.
    const qo::pacote::Leitor copy = reader;
    ASSERT_TRUE(copy.ler(0, out, &error)) << error;
    EXPECT_EQ(out, bytesOf("primeiro"));
}

TEST(PackageReader, SeveralThreadsReadEntriesAtOnce) {
    TempDir dir;
    PackageWriter writer;
    std::vector<std::vector<uint8_t>> contents;
    for (int i = 0; i < 40; ++i) {
        // Sizes go from 1000 to 59461 bytes, so reads of different lengths overlap in time.
        std::vector<uint8_t> data(static_cast<size_t>(1000 + i * 1499));
        for (size_t j = 0; j < data.size(); ++j) data[j] = static_cast<uint8_t>(i * 7 + j * 31);
        contents.push_back(data);
        writer.add("arq" + std::to_string(i) + ".bin", data);
    }
    qo::pacote::Leitor reader;
    ASSERT_TRUE(reader.abrir(writer.writeTo(dir.path() / "fios.mpk").string()));

    // The threads only count mismatches here, and the main thread does the checking after they
    // end.
    std::atomic<int> wrong{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t) {
        // t is copied because the loop changes it while threads run; the reader and contents are
        // shared by reference and must live until the joins.
        threads.emplace_back([&, t] {
            std::vector<uint8_t> out;
            for (int round = 0; round < 2; ++round)
                for (int i = 0; i < 40; ++i) {
                    // 13 and 40 share no factor, so each round visits all 40 entries once: thread
                    // 0 starts 0, 13, 26, 39, 12, while thread 1 starts 7, 20, 33, 6.
                    const int entry = (i * 13 + t * 7 + round) % 40;
                    if (!reader.ler(entry, out) || out != contents[static_cast<size_t>(entry)]) ++wrong;
                }
        });
    }
    // Joining comes first, as the count is final only once no thread is running.
    for (auto& thread : threads) thread.join();
    EXPECT_EQ(wrong.load(), 0);
}

TEST(PackageReader, ReopeningClearsThePreviousPackage) {
    TempDir dir;
    PackageWriter writer;
    writer.add("a.txt", "a");
    qo::pacote::Leitor reader;
    ASSERT_TRUE(reader.abrir(writer.writeTo(dir.path() / "a.mpk").string()));
    // b.mpk was never written. The failed open still drops the package that was open before, so
    // its names are no longer found.
    EXPECT_FALSE(reader.abrir((dir.path() / "b.mpk").string()));
    EXPECT_TRUE(reader.entradas.empty());
    EXPECT_EQ(reader.procurar("a.txt"), -1);
}

}  // namespace
