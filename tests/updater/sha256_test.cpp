/*
 * Checks the SHA-256 code against the system's sha256sum and against fixed digests, for files in a
 * temporary folder and for data fed in pieces.
 */
#include "updater/sha256.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "support/test_publication.h"
#include "support/temp_dir.h"

namespace atz = ovira::client::atualizador;
using ovira::test::TempDir;

namespace {

// The system's own tool, as the independent reference.
std::string sha256sum(const std::string& path) {
    const std::string command = "sha256sum '" + path + "'";
    FILE* p = ::popen(command.c_str(), "r");
    if (!p) return {};
    char line[256] = {};
    const bool gotLine = std::fgets(line, sizeof line, p) != nullptr;
    ::pclose(p);
    if (!gotLine) return {};
    // The tool prints the 64 digits first, then the file name.
    return std::string(line).substr(0, 64);
}

TEST(Sha256, MatchesSha256sumAroundBlockBoundaries) {
    TempDir dir;
    // Padding takes at least 9 bytes, so 55 bytes still fit one 64-byte block and 56 need a
    // second. 1048577 is one byte past 1 MiB.
    for (size_t n : {size_t{0}, size_t{1}, size_t{55}, size_t{56}, size_t{63}, size_t{64}, size_t{65},
                     size_t{1048576}, size_t{1048577}}) {
        const auto path = dir.write("f" + std::to_string(n), ovira::test::testBytes(n, 7)).string();
        const std::string expected = sha256sum(path);
        ASSERT_EQ(expected.size(), 64u) << "sha256sum did not run";
        EXPECT_EQ(atz::sha256DoArquivo(path), expected) << n << " bytes";
    }
}

TEST(Sha256, KnownDigests) {
    TempDir dir;
    EXPECT_EQ(atz::sha256DoArquivo(dir.write("vazio", "").string()),
              "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855");
    EXPECT_EQ(atz::sha256DoArquivo(dir.write("abc", "abc").string()),
              "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad");
}

TEST(Sha256, UnreadableGivesEmpty) {
    TempDir dir;
    EXPECT_EQ(atz::sha256DoArquivo((dir.path() / "falta").string()), "");
    // On Linux a directory can be opened for reading and fails at the first read, which must not
    // yield the digest of no data.
    EXPECT_EQ(atz::sha256DoArquivo(dir.path().string()), "");
}

TEST(Sha256, StreamingObjectStartsOverAfterFinishing) {
    atz::Sha256 h;
    h.update("a", 1);
    h.update("bc", 2);
    EXPECT_EQ(atz::paraHex(h.finalizar()),
              "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad");
    // Finishing resets the state, so a second call gives the digest of empty input.
    EXPECT_EQ(atz::paraHex(h.finalizar()),
              "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855");
}

}  // namespace
