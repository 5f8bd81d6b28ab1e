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

const std::string kHash = "00112233445566778899aabbccddeeff00112233445566778899aabbccddeeff";
constexpr uint32_t kSemente = 0x5A7E0A7Du;

// A whole file from a plain payload, assembled here from the layout: magic,
// version, reserved, scrambled payload, CRC-32 of the plain payload.
std::vector<uint8_t> arquivoDeCarga(const std::vector<uint8_t>& plana, uint8_t versao = 1, uint8_t reservado = 0) {
    std::vector<uint8_t> embaralhada = plana;
    qo::pacote::embaralhar(embaralhada.data(), embaralhada.size(), kSemente);
    const uint32_t crc = static_cast<uint32_t>(::crc32(0L, plana.data(), static_cast<uInt>(plana.size())));
    Bytes b;
    b.raw("QOAT").u8(versao).u8(reservado).raw(embaralhada).u32(crc);
    return b.data();
}

Bytes cargaDeUmArquivo(const std::string& caminho) {
    Bytes b;
    b.u32(3).raw("1.0").u64(7).u32(1);
    b.u32(static_cast<uint32_t>(caminho.size())).raw(caminho).u64(10).u64(99).hex(kHash);
    return b;
}

bool ler(const std::vector<uint8_t>& bytes, atz::EstadoLocal& e, std::string* erro = nullptr) {
    return atz::decodeLocalState(bytes.data(), bytes.size(), e, erro);
}

TEST(LocalState, EmptyStateIs26BytesAndRoundTrips) {
    TempDir dir;
    const std::string caminho = (dir.path() / atz::kStateFile).string();
    ASSERT_TRUE(atz::gravarEstadoLocal(caminho, {}));
    EXPECT_FALSE(std::filesystem::exists(caminho + ".tmp"));
    const std::string bytes = ovira::test::readFile(caminho);
    ASSERT_EQ(bytes.size(), 26u);
    EXPECT_EQ(bytes.substr(0, 6), std::string("QOAT\x01\x00", 6));
    // CRC-32 of 16 zero bytes, little-endian, after the payload.
    EXPECT_EQ(ovira::test::toHex(bytes.substr(22)), "55 4B BB EC");
    atz::EstadoLocal e;
    e.versao = "velho";
    ASSERT_TRUE(atz::lerEstadoLocal(caminho, e));
    EXPECT_EQ(e.versao, "");
    EXPECT_EQ(e.serie, 0);
    EXPECT_TRUE(e.arquivos.empty());
}

TEST(LocalState, HandBuiltFileReads) {
    atz::EstadoLocal e;
    std::string erro;
    ASSERT_TRUE(ler(arquivoDeCarga(cargaDeUmArquivo("Data/a").data()), e, &erro)) << erro;
    EXPECT_EQ(e.versao, "1.0");
    EXPECT_EQ(e.serie, 7);
    ASSERT_EQ(e.arquivos.size(), 1u);
    EXPECT_EQ(e.arquivos[0].caminho, "Data/a");
    EXPECT_EQ(e.arquivos[0].tamanho, 10u);
    EXPECT_EQ(e.arquivos[0].modificado, 99u);
    EXPECT_EQ(e.arquivos[0].sha256, kHash);
    // The writer produces exactly the same bytes.
    EXPECT_EQ(atz::encodeLocalState(e), arquivoDeCarga(cargaDeUmArquivo("Data/a").data()));
}

TEST(LocalState, RecordsRoundTripAndBadHashesBecomeZeros) {
    TempDir dir;
    const std::string caminho = (dir.path() / "x/y/atualizacao.dat").string();
    atz::EstadoLocal e;
    e.versao = "versão 2";
    e.serie = -3;
    e.arquivos.push_back({"Data/Local/item.bmd", 123456789012ull, 133000000000000000ull, kHash});
    e.arquivos.push_back({"Data/b", 0, 0, "não é hex"});
    ASSERT_TRUE(atz::gravarEstadoLocal(caminho, e));
    atz::EstadoLocal lido;
    ASSERT_TRUE(atz::lerEstadoLocal(caminho, lido));
    EXPECT_EQ(lido.versao, e.versao);
    EXPECT_EQ(lido.serie, -3);
    ASSERT_EQ(lido.arquivos.size(), 2u);
    EXPECT_EQ(lido.arquivos[0].caminho, "Data/Local/item.bmd");
    EXPECT_EQ(lido.arquivos[0].tamanho, 123456789012ull);
    EXPECT_EQ(lido.arquivos[0].modificado, 133000000000000000ull);
    EXPECT_EQ(lido.arquivos[0].sha256, kHash);
    EXPECT_EQ(lido.arquivos[1].sha256, std::string(64, '0'));
}

TEST(LocalState, DamagedFilesReadAsEmpty) {
    atz::EstadoLocal completo;
    completo.versao = "1";
    completo.arquivos.push_back({"Data/a", 1, 2, kHash});
    const std::vector<uint8_t> bom = atz::encodeLocalState(completo);

    struct Case {
        const char* nome;
        std::vector<uint8_t> bytes;
    };
    std::vector<Case> cases = {
        {"empty", {}},
        {"nine bytes", std::vector<uint8_t>(bom.begin(), bom.begin() + 9)},
        {"one byte short", std::vector<uint8_t>(bom.begin(), bom.end() - 1)},
        {"bad magic", [&] { auto b = bom; b[0] = 'X'; return b; }()},
        {"version 2", [&] { auto b = bom; b[4] = 2; return b; }()},
        {"reserved byte set", [&] { auto b = bom; b[5] = 1; return b; }()},
        {"trailing byte with a right CRC", arquivoDeCarga(cargaDeUmArquivo("Data/a").u8(0).data())},
        {"version 2 with a right CRC", arquivoDeCarga(cargaDeUmArquivo("Data/a").data(), 2)},
        {"count beyond the records", arquivoDeCarga(Bytes().u32(0).u64(0).u32(2).data())},
        {"version length beyond the payload", arquivoDeCarga(Bytes().u32(0xFFFFFFFFu).u64(0).u32(0).data())},
        {"huge count", arquivoDeCarga(Bytes().u32(0).u64(0).u32(0xFFFFFFFFu).data())},
        {"hash cut short", [] {
             auto b = cargaDeUmArquivo("Data/a").data();
             b.pop_back();
             return arquivoDeCarga(b);
         }()},
    };
    // Every single flipped bit of the scrambled payload fails the CRC.
    for (size_t i = 6; i + 4 < bom.size(); i += 7) {
        auto b = bom;
        b[i] ^= static_cast<uint8_t>(1u << (i % 8));
        cases.push_back({"flipped bit", b});
    }
    for (const auto& c : cases) {
        atz::EstadoLocal e;
        e.versao = "sujo";
        e.arquivos.push_back({});
        EXPECT_FALSE(ler(c.bytes, e)) << c.nome;
        EXPECT_EQ(e.versao, "") << c.nome;
        EXPECT_TRUE(e.arquivos.empty()) << c.nome;
        EXPECT_EQ(e.serie, 0) << c.nome;
    }
}

TEST(LocalState, RecordsWithRefusedPathsAreDroppedAndTheRestKept) {
    Bytes carga;
    carga.u32(3).raw("1.0").u64(7).u32(5);
    for (const std::string caminho : {"Data/a", "../fora", "/etc/x", "Data/../../x", "Data/b"}) {
        carga.u32(static_cast<uint32_t>(caminho.size())).raw(caminho).u64(10).u64(99).hex(kHash);
    }
    atz::EstadoLocal e;
    std::string erro;
    ASSERT_TRUE(ler(arquivoDeCarga(carga.data()), e, &erro)) << erro;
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
    const size_t cabe = atz::kLocalStateSizeLimit - 26;
    for (const size_t versao : {cabe, cabe + 1}) {
        Bytes carga;
        carga.u32(static_cast<uint32_t>(versao)).raw(std::string(versao, 'v')).u64(1).u32(0);
        const std::vector<uint8_t> bytes = arquivoDeCarga(carga.data());
        const auto caminho = dir.write("estado.dat", bytes);
        atz::EstadoLocal e;
        std::string erro;
        const bool ok = atz::lerEstadoLocal(caminho.string(), e, &erro);
        EXPECT_EQ(ok, bytes.size() <= atz::kLocalStateSizeLimit) << bytes.size() << " " << erro;
        EXPECT_EQ(e.versao.size(), ok ? versao : 0u);
    }
}

// A write that fails, here on a disk with room for less than the new file,
// leaves the old file readable and nothing beside it, and says why. A
// left-over of an older version's fixed temporary name is no obstacle.
TEST(LocalState, FailedWriteLeavesTheOldFileReadable) {
    TempDir dir;
    const std::string caminho = (dir.path() / "atualizacao.dat").string();
    atz::EstadoLocal velho;
    velho.versao = "velho";
    ASSERT_TRUE(atz::gravarEstadoLocal(caminho, velho));
    const std::string antes = ovira::test::readFile(caminho);
    atz::EstadoLocal novo;
    novo.versao = "novo";
    for (int i = 0; i < 40; ++i) novo.arquivos.push_back({"Data/arquivo" + std::to_string(i), 10, 20, std::string(64, 'a')});
    std::string erro;
    {
        const ovira::test::FullDisk cheio(antes.size() + 100);
        EXPECT_FALSE(atz::gravarEstadoLocal(caminho, novo, &erro));
    }
    EXPECT_NE(erro.find(std::strerror(EFBIG)), std::string::npos) << erro;
    EXPECT_EQ(ovira::test::readFile(caminho), antes);
    atz::EstadoLocal lido;
    ASSERT_TRUE(atz::lerEstadoLocal(caminho, lido));
    EXPECT_EQ(lido.versao, "velho");
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()), std::filesystem::directory_iterator()), 1);

    std::filesystem::create_directory(caminho + ".tmp");
    ASSERT_TRUE(atz::gravarEstadoLocal(caminho, novo, &erro)) << erro;
    ASSERT_TRUE(atz::lerEstadoLocal(caminho, lido));
    EXPECT_EQ(lido.versao, "novo");
    EXPECT_EQ(lido.arquivos.size(), 40u);
}

TEST(LocalState, MissingFileOrFolderReadsAsEmpty) {
    TempDir dir;
    atz::EstadoLocal e;
    EXPECT_FALSE(atz::lerEstadoLocal((dir.path() / "falta.dat").string(), e));
    EXPECT_FALSE(atz::lerEstadoLocal(dir.path().string(), e));
    EXPECT_TRUE(e.arquivos.empty());
}

}  // namespace
