/*
 * Checks the binary file that holds the updater's local state, both in memory through
 * encodeLocalState and decodeLocalState and on disk through gravarEstadoLocal and lerEstadoLocal.
 * The helpers below assemble files byte by byte without the encoder, so a layout mistake shared by
 * writer and reader would still show. Damaged, oversized or missing files must fail and leave an
 * empty state, while a single record with a refused path is just dropped. The disk tests work in a
 * temporary folder and also cover a write that runs out of room.
 */
#include "updater/local_state.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <iterator>
#include <string>
#include <vector>

#include "support/bytes.h"
#include "support/full_disk.h"
#include "support/temp_dir.h"
#include "data/pacote.h"

namespace atz = ovira::client::atualizador;
using ovira::test::Bytes;
using ovira::test::TempDir;

namespace {

// Sixty-four lowercase digits as the state holds them; the file stores them as 32 raw bytes.
const std::string kHash = "00112233445566778899aabbccddeeff00112233445566778899aabbccddeeff";
// Has to equal the seed the decoder uses. With another one the payload would unscramble to
// different bytes and the hand-built files would fail their CRC.
constexpr uint32_t kStateSeed = 0x5A7E0A7Du;

// A whole file from a plain payload, assembled here from the layout: magic,
// version, reserved, scrambled payload, CRC-32 of the plain payload.
std::vector<uint8_t> fileFromPayload(const std::vector<uint8_t>& plain, uint8_t version = 1, uint8_t reserved = 0) {
    // The scrambling works in place, so it gets a copy: the CRC below is taken over the plain
    // bytes.
    std::vector<uint8_t> scrambled = plain;
    qo::pacote::embaralhar(scrambled.data(), scrambled.size(), kStateSeed);
    const uint32_t crc = static_cast<uint32_t>(::crc32(0L, plain.data(), static_cast<uInt>(plain.size())));
    Bytes b;
    // The frame adds 4 + 1 + 1 bytes before the payload and 4 after it, so a file is its payload
    // plus 10 bytes.
    b.raw("QOAT").u8(version).u8(reserved).raw(scrambled).u32(crc);
    return b.data();
}

// The payload opens with the length and bytes of the version, the series and the record count. The
// record follows with path length, path, size, modification value and hash. For "Data/a" that is
// 19 + 58 = 77 bytes.
Bytes payloadWithOneFile(const std::string& path) {
    Bytes b;
    b.u32(3).raw("1.0").u64(7).u32(1);
    b.u32(static_cast<uint32_t>(path.size())).raw(path).u64(10).u64(99).hex(kHash);
    return b;
}

bool decode(const std::vector<uint8_t>& bytes, atz::EstadoLocal& e, std::string* error = nullptr) {
    return atz::decodeLocalState(bytes.data(), bytes.size(), e, error);
}

// The smallest payload is a zero version length, a zero series and a zero count: 4 + 8 + 4 = 16
// bytes, or 26 with the frame.
TEST(LocalState, EmptyStateIs26BytesAndRoundTrips) {
    TempDir dir;
    const std::string path = (dir.path() / atz::kStateFile).string();
    ASSERT_TRUE(atz::gravarEstadoLocal(path, {}));
    EXPECT_FALSE(std::filesystem::exists(path + ".tmp"));
    const std::string bytes = ovira::test::readFile(path);
    ASSERT_EQ(bytes.size(), 26u);
    // The length is given because the sixth byte is zero, where a plain literal would end.
    EXPECT_EQ(bytes.substr(0, 6), std::string("QOAT\x01\x00", 6));
    // CRC-32 of 16 zero bytes, little-endian, after the payload.
    EXPECT_EQ(ovira::test::toHex(bytes.substr(22)), "55 4B BB EC");
    atz::EstadoLocal e;
    // An old value in the target shows that reading replaces it, even with an empty text.
    e.versao = "velho";
    ASSERT_TRUE(atz::lerEstadoLocal(path, e));
    EXPECT_EQ(e.versao, "");
    EXPECT_EQ(e.serie, 0);
    EXPECT_TRUE(e.arquivos.empty());
}

TEST(LocalState, HandBuiltFileReads) {
    atz::EstadoLocal e;
    std::string error;
    ASSERT_TRUE(decode(fileFromPayload(payloadWithOneFile("Data/a").data()), e, &error)) << error;
    EXPECT_EQ(e.versao, "1.0");
    EXPECT_EQ(e.serie, 7);
    ASSERT_EQ(e.arquivos.size(), 1u);
    EXPECT_EQ(e.arquivos[0].caminho, "Data/a");
    EXPECT_EQ(e.arquivos[0].tamanho, 10u);
    EXPECT_EQ(e.arquivos[0].modificado, 99u);
    EXPECT_EQ(e.arquivos[0].sha256, kHash);
    // The writer produces exactly the same bytes.
    EXPECT_EQ(atz::encodeLocalState(e), fileFromPayload(payloadWithOneFile("Data/a").data()));
}

TEST(LocalState, RecordsRoundTripAndBadHashesBecomeZeros) {
    TempDir dir;
    // The test does not create x/y, so the writer has to make the missing folders itself.
    const std::string path = (dir.path() / "x/y/atualizacao.dat").string();
    atz::EstadoLocal e;
    e.versao = "versão 2";
    // A negative series must survive its 64-bit field, and the size and modification value below
    // need more than 32 bits.
    e.serie = -3;
    e.arquivos.push_back({"Data/Local/item.bmd", 123456789012ull, 133000000000000000ull, kHash});
    // A hash that is not hexadecimal does not fail the write. It is stored as 32 zero bytes and
    // reads back as 64 zero digits.
    e.arquivos.push_back({"Data/b", 0, 0, "não é hex"});
    ASSERT_TRUE(atz::gravarEstadoLocal(path, e));
    atz::EstadoLocal readBack;
    ASSERT_TRUE(atz::lerEstadoLocal(path, readBack));
    EXPECT_EQ(readBack.versao, e.versao);
    EXPECT_EQ(readBack.serie, -3);
    ASSERT_EQ(readBack.arquivos.size(), 2u);
    EXPECT_EQ(readBack.arquivos[0].caminho, "Data/Local/item.bmd");
    EXPECT_EQ(readBack.arquivos[0].tamanho, 123456789012ull);
    EXPECT_EQ(readBack.arquivos[0].modificado, 133000000000000000ull);
    EXPECT_EQ(readBack.arquivos[0].sha256, kHash);
    EXPECT_EQ(readBack.arquivos[1].sha256, std::string(64, '0'));
    EXPECT_TRUE(readBack.completo);

    // The state of a run that stopped half-way says so.
    e.completo = false;
    ASSERT_TRUE(atz::gravarEstadoLocal(path, e));
    ASSERT_TRUE(atz::lerEstadoLocal(path, readBack));
    EXPECT_FALSE(readBack.completo);
    // The same target was filled by the earlier read, so 2 rather than 4 records shows that the
    // list is replaced, not extended.
    EXPECT_EQ(readBack.arquivos.size(), 2u);
}

TEST(LocalState, DamagedFilesReadAsEmpty) {
    atz::EstadoLocal complete;
    complete.versao = "1";
    complete.arquivos.push_back({"Data/a", 1, 2, kHash});
    const std::vector<uint8_t> good = atz::encodeLocalState(complete);

    struct Case {
        const char* name;
        std::vector<uint8_t> bytes;
    };
    // The CRC covers the payload alone, so a changed magic, version or flag byte has to be caught
    // by its own check. The cases built with fileFromPayload carry a right CRC and therefore reach
    // the checks on lengths, counts and leftover bytes.
    std::vector<Case> cases = {
        {"empty", {}},
        {"nine bytes", std::vector<uint8_t>(good.begin(), good.begin() + 9)},
        {"one byte short", std::vector<uint8_t>(good.begin(), good.end() - 1)},
        {"bad magic", [&] { auto b = good; b[0] = 'X'; return b; }()},
        {"version 2", [&] { auto b = good; b[4] = 2; return b; }()},
        {"unknown flag byte", [&] { auto b = good; b[5] = 2; return b; }()},
        {"trailing byte with a right CRC", fileFromPayload(payloadWithOneFile("Data/a").u8(0).data())},
        {"version 2 with a right CRC", fileFromPayload(payloadWithOneFile("Data/a").data(), 2)},
        {"count beyond the records", fileFromPayload(Bytes().u32(0).u64(0).u32(2).data())},
        {"version length beyond the payload", fileFromPayload(Bytes().u32(0xFFFFFFFFu).u64(0).u32(0).data())},
        {"huge count", fileFromPayload(Bytes().u32(0).u64(0).u32(0xFFFFFFFFu).data())},
        {"hash cut short", [] {
             // The hash is the last field, so this leaves 31 of its 32 bytes.
             auto b = payloadWithOneFile("Data/a").data();
             b.pop_back();
             return fileFromPayload(b);
         }()},
    };
    // Every single flipped bit of the scrambled payload fails the CRC.
    for (size_t i = 6; i + 4 < good.size(); i += 7) {
        // The offset starts after the 6 header bytes and stops before the 4 CRC bytes. Steps of 7
        // lower i % 8 by one each time, so the 11 samples in this 85-byte file touch all eight bit
        // places.
        auto b = good;
        b[i] ^= static_cast<uint8_t>(1u << (i % 8));
        cases.push_back({"flipped bit", b});
    }
    for (const auto& c : cases) {
        atz::EstadoLocal e;
        // The target starts dirty, so a decoder that returned false without clearing it would be
        // noticed.
        e.versao = "sujo";
        e.arquivos.push_back({});
        EXPECT_FALSE(decode(c.bytes, e)) << c.name;
        EXPECT_EQ(e.versao, "") << c.name;
        EXPECT_TRUE(e.arquivos.empty()) << c.name;
        EXPECT_EQ(e.serie, 0) << c.name;
    }
}

TEST(LocalState, RecordsWithRefusedPathsAreDroppedAndTheRestKept) {
    Bytes payload;
    payload.u32(3).raw("1.0").u64(7).u32(5);
    // The three refused paths stand between two good ones. Data/b reads correctly only if the
    // whole of each dropped record, hash included, has been stepped over.
    for (const std::string path : {"Data/a", "../fora", "/etc/x", "Data/../../x", "Data/b"}) {
        payload.u32(static_cast<uint32_t>(path.size())).raw(path).u64(10).u64(99).hex(kHash);
    }
    atz::EstadoLocal e;
    std::string error;
    ASSERT_TRUE(decode(fileFromPayload(payload.data()), e, &error)) << error;
    EXPECT_EQ(e.versao, "1.0");
    EXPECT_EQ(e.serie, 7);
    ASSERT_EQ(e.arquivos.size(), 2u);
    EXPECT_EQ(e.arquivos[0].caminho, "Data/a");
    EXPECT_EQ(e.arquivos[1].caminho, "Data/b");
}

TEST(LocalState, FileAboveTheCapIsRefusedUnread) {
    TempDir dir;
    // Valid files, one just under the cap and one just over it: a version
    // text fills them.
    const size_t fits = atz::kLocalStateSizeLimit - 26;
    // An empty version with no records takes 26 bytes, so the first file is exactly as large as
    // the cap and is accepted; the second is one byte larger.
    for (const size_t version : {fits, fits + 1}) {
        Bytes payload;
        payload.u32(static_cast<uint32_t>(version)).raw(std::string(version, 'v')).u64(1).u32(0);
        const std::vector<uint8_t> bytes = fileFromPayload(payload.data());
        const auto path = dir.write("estado.dat", bytes);
        atz::EstadoLocal e;
        std::string error;
        const bool ok = atz::lerEstadoLocal(path.string(), e, &error);
        EXPECT_EQ(ok, bytes.size() <= atz::kLocalStateSizeLimit) << bytes.size() << " " << error;
        EXPECT_EQ(e.versao.size(), ok ? version : 0u);
    }
}

// A write that fails, here on a disk with room for less than the new file,
// leaves the old file readable and nothing beside it, and says why. A
// left-over of an older version's fixed temporary name is no obstacle.
TEST(LocalState, FailedWriteLeavesTheOldFileReadable) {
    TempDir dir;
    const std::string path = (dir.path() / "atualizacao.dat").string();
    atz::EstadoLocal oldState;
    oldState.versao = "velho";
    ASSERT_TRUE(atz::gravarEstadoLocal(path, oldState));
    const std::string before = ovira::test::readFile(path);
    atz::EstadoLocal newState;
    newState.versao = "novo";
    // Forty records of at least 65 bytes make this file far larger than the room allowed below,
    // which is the 31 bytes of the old file plus 100.
    for (int i = 0; i < 40; ++i) newState.arquivos.push_back({"Data/arquivo" + std::to_string(i), 10, 20, std::string(64, 'a')});
    std::string error;
    {
        // The limit lasts as long as this object, so the block ends it before the later write,
        // which must succeed.
        const ovira::test::FullDisk fullDisk(before.size() + 100);
        EXPECT_FALSE(atz::gravarEstadoLocal(path, newState, &error));
    }
    // The message may hold more than the system's text, so it is searched rather than compared.
    EXPECT_NE(error.find(std::strerror(EFBIG)), std::string::npos) << error;
    EXPECT_EQ(ovira::test::readFile(path), before);
    atz::EstadoLocal readBack;
    ASSERT_TRUE(atz::lerEstadoLocal(path, readBack));
    EXPECT_EQ(readBack.versao, "velho");
    // One entry in the folder means that the failed write removed its own temporary file.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()), std::filesystem::directory_iterator()), 1);

    // A folder cannot be opened for writing as a file, so a writer that still used this fixed name
    // would fail here.
    std::filesystem::create_directory(path + ".tmp");
    ASSERT_TRUE(atz::gravarEstadoLocal(path, newState, &error)) << error;
    ASSERT_TRUE(atz::lerEstadoLocal(path, readBack));
    EXPECT_EQ(readBack.versao, "novo");
    EXPECT_EQ(readBack.arquivos.size(), 40u);
}

TEST(LocalState, MissingFileOrFolderReadsAsEmpty) {
    TempDir dir;
    atz::EstadoLocal e;
    EXPECT_FALSE(atz::lerEstadoLocal((dir.path() / "falta.dat").string(), e));
    // A path that names a folder fails like a missing file.
    EXPECT_FALSE(atz::lerEstadoLocal(dir.path().string(), e));
    EXPECT_TRUE(e.arquivos.empty());
}

}  // namespace
