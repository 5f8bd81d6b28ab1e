/*
 * Checks how profile text becomes a ClientProfile, how folder paths are joined and resolved, and
 * how a profile is loaded from disk. Most cases parse a short literal and read the fields back, so
 * each starts from a fresh record. The disk cases work in temporary folders and carry one record
 * through several loads, where the order matters: a load that succeeds replaces the whole record,
 * one that fails leaves it alone.
 */
#include "config/client_profile.h"

#include <gtest/gtest.h>

#include "support/temp_dir.h"

namespace {

using namespace ovira::client;

TEST(ClientProfile, ByteOrderMarkOnlyWhenLongerThanTwoBytes) {
    const ClientProfile defaults;
    const ClientProfile onlyMark = parseClientProfile("\xEF\xBB\xBF");
    EXPECT_TRUE(onlyMark.dados.empty());
    EXPECT_TRUE(onlyMark.tripulacaoIntro);
    // The literal is split because a hex escape takes every hex digit that follows: joined, the d
    // and a of dados would become part of \xBF.
    EXPECT_EQ(parseClientProfile("\xEF\xBB\xBF" "dados=x").dados, "x");
    EXPECT_TRUE(parseClientProfile("\xEF\xBB").dados.empty());
}

// Keys match in any case, and a line is split at its first equals sign, so the last dados keeps
// the other two. Values differ by key: brilhoArmas is lowered, monstros keeps its case.
TEST(ClientProfile, LinesAreTrimmedSectionsAndCommentsIgnoredLastWins) {
    const ClientProfile p = parseClientProfile(
        "[Geral]\n"
        "; comment\n"
        "#dados=no\n"
        "   dados   =  C:\\jogo ; Data2 \r\n"
        "dados = first\n"
        "DADOS = second=with=equals\r\n"
        "no equals here\n"
        "desconhecida = 1\n"
        "BrilhoArmas = MELHORADO\n"
        "monstros = Monster.TXT");
    EXPECT_EQ(p.dados, "second=with=equals");
    EXPECT_EQ(p.brilhoArmas, "melhorado");
    EXPECT_EQ(p.monstros, "Monster.TXT");
    // Parsed alone, since later lines replace this value in the text above. A semicolon inside a
    // value does not start a comment; it separates folders.
    const ClientProfile inner = parseClientProfile("   dados   =  C:\\jogo ; Data2 \r\n");
    EXPECT_EQ(inner.dados, "C:\\jogo ; Data2");
    EXPECT_EQ(resolveRootList(inner.dados, "/base/"), "C:\\jogo;/base/Data2");
}

// The two switches lean opposite ways: the intro stays on for an empty value, while downloadhd
// stays off for a word it does not know, such as yes. The Given flags record that the line was
// there, even when its value is empty.
TEST(ClientProfile, WordRules) {
    struct Case {
        const char* value;
        bool intro;
    };
    const Case cases[] = {
        {"", true},       {"0", false},      {"NAO", false},       {"n\xC3\xA3o", false},
        {"False", false}, {"nenhuma", false}, {"desligada", false}, {"1", true},
        {"N\xC3\x83O", true},  // a capital non-ASCII letter is not folded
    };
    for (const auto& c : cases) {
        const ClientProfile p = parseClientProfile(std::string("tripulacaointro=") + c.value);
        EXPECT_EQ(p.tripulacaoIntro, c.intro) << c.value;
        EXPECT_TRUE(p.tripulacaoIntroGiven);
    }
    EXPECT_TRUE(parseClientProfile("downloadhd=SIM").downloadHd);
    EXPECT_TRUE(parseClientProfile("downloadhd=1").downloadHd);
    EXPECT_FALSE(parseClientProfile("downloadhd=yes").downloadHd);
    EXPECT_TRUE(parseClientProfile("perfil=EsTeNdIdO").isExtended());
    EXPECT_TRUE(parseClientProfile("perfil=Extended").isExtended());
    EXPECT_FALSE(parseClientProfile("perfil=legado").isExtended());
    EXPECT_FALSE(parseClientProfile("perfil=").isExtended());
    const ClientProfile hd = parseClientProfile("texturashd=");
    EXPECT_TRUE(hd.texturasHdGiven);
    EXPECT_TRUE(hd.texturasHd.empty());
}

TEST(ClientProfile, PathHelpers) {
    EXPECT_EQ(joinPath("", "x"), "x");
    EXPECT_EQ(joinPath("/a/", "x"), "/a/x");
    EXPECT_EQ(joinPath("C:\\a\\", "x"), "C:\\a\\x");
    EXPECT_EQ(joinPath("/a", "x"), "/a/x");
    EXPECT_EQ(resolveRootList(";;;", "/b/"), "");
    EXPECT_EQ(resolveRootList("", "/b/"), "");
    // Pieces are trimmed and empty ones dropped. A leading slash, a leading backslash or a drive
    // letter keeps a piece as it is, so only rel gets the base.
    EXPECT_EQ(resolveRootList("/abs; \\win ;D:x;rel;", "/b/"), "/abs;\\win;D:x;/b/rel");
}

TEST(ClientProfile, FindTablesFolderNeedsARegularActorModelsFile) {
    ovira::test::TempDir dir;
    EXPECT_EQ(findTablesFolder("", "fallback"), "fallback");
    EXPECT_EQ(findTablesFolder(dir.withSlash(), "fallback"), "fallback");
    // Makes a folder with the file's name, which must not count as the table.
    std::filesystem::create_directories(dir.path() / "tabelas" / "actor_models.txt");
    EXPECT_EQ(findTablesFolder(dir.withSlash(), "fallback"), "fallback");
    ovira::test::TempDir other;
    other.write("tabelas/actor_models.txt", "x");
    EXPECT_EQ(findTablesFolder(other.path().string(), "fallback"), other.path().string() + "/tabelas");
}

TEST(ClientProfile, LoadProfileFile) {
    ovira::test::TempDir dir;
    ClientProfile p;
    p.dados = "kept";
    EXPECT_FALSE(loadProfileFile((dir.path() / "none.ini").string(), p));
    EXPECT_EQ(p.dados, "kept");
    // An empty file is still a successful read, so the kept value goes back to its default.
    EXPECT_TRUE(loadProfileFile(dir.write("empty.ini", "").string(), p));
    EXPECT_TRUE(p.dados.empty());
    EXPECT_TRUE(loadProfileFile(dir.write("ovira.ini", "dados=Data\r\n").string(), p));
    EXPECT_EQ(p.dados, "Data");
    // A folder named like the file cannot be read: the record stays.
    std::filesystem::create_directories(dir.path() / "pasta.ini");
    EXPECT_FALSE(loadProfileFile((dir.path() / "pasta.ini").string(), p));
    EXPECT_EQ(p.dados, "Data");
}

}  // namespace
