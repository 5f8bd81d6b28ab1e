/*
 * Exercises the preference stores on real files, in memory and across processes: which line of an
 * ini file is read, the exact bytes a write leaves, and what stays in place when a write fails. An
 * IniStore write replaces the whole file under a lock file beside it, so tests compare the full
 * text and the folder listing, not just the value read back. The RegistryStore tests do the same
 * for a file that imitates registry value types. The helper tests at the end choose and make a
 * store, then copy or load single values through it.
 */
#include "config/preferences.h"

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <cstdlib>
#include <filesystem>

#include "support/child_processes.h"
#include "support/temp_dir.h"

namespace {

using namespace ovira::client;
using ovira::test::readFile;
using ovira::test::TempDir;
namespace fs = std::filesystem;

// Every file in the folder, to see that no temporary file is left behind
// (the lock file of the read-modify-replace stays, as the registry's does).
std::vector<std::string> filesIn(const fs::path& folder) {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder)) names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

// Numbers are read leniently: blanks, a sign, digits, then anything, so "  600px" gives 600.
// 99999999999 is past the int32_t maximum of 2147483647 and counts as no value. Text keeps its
// blanks and loses only the line end, and an empty text is still a value. The last line counts
// even without a line end.
TEST(IniStore, ReadsTheFirstLineOfAKey) {
    TempDir dir;
    const std::string path = dir.write("c.ini",
                                       "Largura=abc\n"
                                       "Largura=800\n"
                                       "Altura=  600px\r\n"
                                       " FrameRate=60\n"
                                       "Bloom=\t-1x\n"
                                       "Vazio=\n"
                                       "Grande=99999999999\n"
                                       "Sinal=+7\r\n"
                                       "Nome=Jo\xC3\xA3o = rei \r\n"
                                       "Ultima=5")
                                 .string();
    prefs::IniStore store(path);
    struct Case {
        const char* key;
        std::optional<int32_t> value;
    };
    const Case cases[] = {
        {"Largura", std::nullopt},  // the first line decides
        {"Altura", 600},
        {"FrameRate", std::nullopt},  // blanks before the key do not match
        {"Bloom", -1},
        {"Vazio", std::nullopt},
        {"Grande", std::nullopt},
        {"Sinal", 7},
        {"Ultima", 5},
        {"Falta", std::nullopt},
        {"", std::nullopt},
    };
    for (const Case& c : cases) EXPECT_EQ(store.getInt(c.key), c.value) << c.key;
    EXPECT_EQ(store.getString("Vazio"), std::string());
    EXPECT_EQ(store.getString("Nome"), std::string("Jo\xC3\xA3o = rei "));
    EXPECT_EQ(store.getString("Altura"), std::string("  600px"));
    EXPECT_EQ(store.getString("Falta"), std::nullopt);
    EXPECT_EQ(prefs::IniStore((dir.path() / "none.ini").string()).getInt("Largura"), std::nullopt);
}

// A write drops the key's old line and appends the new one, so Largura moves behind FrameRate at
// its second write. The latest write also sets the line end of the whole file: setInt() leaves
// CRLF, setString() plain LF.
TEST(IniStore, ExactBytesAfterSeveralWrites) {
    TempDir dir;
    const std::string path = (dir.path() / "ovira-config.ini").string();
    prefs::IniStore store(path);
    ASSERT_TRUE(store.setInt("Largura", 1280));
    EXPECT_EQ(readFile(path), "Largura=1280\r\n");
    ASSERT_TRUE(store.setInt("Altura", 720));
    ASSERT_TRUE(store.setInt("FrameRate", -60));
    ASSERT_TRUE(store.setInt("Largura", 1600));
    EXPECT_EQ(readFile(path), "Altura=720\r\nFrameRate=-60\r\nLargura=1600\r\n");
    ASSERT_TRUE(store.setString("CacaAlcance", "6"));
    EXPECT_EQ(readFile(path), "Altura=720\nFrameRate=-60\nLargura=1600\nCacaAlcance=6\n");
    ASSERT_TRUE(store.setInt("Altura", 768));
    EXPECT_EQ(readFile(path), "FrameRate=-60\r\nLargura=1600\r\nCacaAlcance=6\r\nAltura=768\r\n");
    EXPECT_EQ(store.getInt("Altura"), 768);
    EXPECT_EQ(store.getString("CacaAlcance"), std::string("6"));
    EXPECT_EQ(filesIn(dir.path()), (std::vector<std::string>{"ovira-config.ini", "ovira-config.ini.lock"}));
}

// Both Largura lines go and a single one is added at the end, while LarguraX stays because the
// match runs up to the "=". The unterminated Altura line must gain a line end, or the new entry
// would run into it.
TEST(IniStore, OtherLinesSurviveInOrder) {
    TempDir dir;
    const std::string path = dir.write("c.ini",
                                       "# notas do jogador\n"
                                       "Largura=800\n"
                                       "texto livre\r\n"
                                       "Largura=1024\n"
                                       "\n"
                                       "LarguraX=1\n"
                                       "Altura=600")
                                 .string();
    prefs::IniStore store(path);
    ASSERT_TRUE(store.setInt("Largura", 1920));
    EXPECT_EQ(readFile(path),
              "# notas do jogador\r\ntexto livre\r\n\r\nLarguraX=1\r\nAltura=600\r\nLargura=1920\r\n");
    ASSERT_TRUE(store.setString("Altura", "x"));
    EXPECT_EQ(readFile(path), "# notas do jogador\ntexto livre\n\nLarguraX=1\nLargura=1920\nAltura=x\n");
}

// A file saved by an editor that marks it as UTF-8: its first key reads as
// any other, and a write of it keeps one line of it.
TEST(IniStore, AByteOrderMarkIsNoPartOfTheFirstKey) {
    TempDir dir;
    const std::string path = dir.write("c.ini", "\xEF\xBB\xBFLargura=800\nCacaAlcance=3\n").string();
    prefs::IniStore store(path);
    EXPECT_EQ(store.getInt("Largura"), 800);
    ASSERT_TRUE(store.setInt("Largura", 1024));
    EXPECT_EQ(readFile(path), "CacaAlcance=3\r\nLargura=1024\r\n");
}

// The file mixes CRLF and LF, and a write would make them alike, so equal bytes prove that no
// rewrite took place. A line break is refused even at the very end of a value.
TEST(IniStore, RefusedValuesLeaveTheFileByteForByte) {
    TempDir dir;
    const std::string original = "A=1\r\nB=dois\nsem chave\r\n";
    const std::string path = dir.write("c.ini", original).string();
    prefs::IniStore store(path);
    EXPECT_FALSE(store.setString("B", "linha\nnova"));
    EXPECT_FALSE(store.setString("B", "retorno\r"));
    EXPECT_FALSE(store.setString("C", "\n"));
    // A key with a line break would split the file.
    EXPECT_FALSE(store.setInt("X\nY", 1));
    EXPECT_FALSE(store.setString("X\rY", "1"));
    EXPECT_EQ(readFile(path), original);
    EXPECT_EQ(store.getString("B"), std::string("dois"));
}

TEST(IniStore, FailedWritesLeaveTheOldFile) {
    // Tests run as root, for whom a read-only folder is no obstacle; these
    // writes fail in ways that stop root as well.
    TempDir dir;
    const std::string original = "Largura=800\r\n";
    const fs::path file = dir.write("c.ini", original);

    // The target path is a folder.
    fs::create_directories(dir.path() / "pasta.ini" / "dentro");
    prefs::IniStore onFolder((dir.path() / "pasta.ini").string());
    EXPECT_FALSE(onFolder.setInt("Largura", 1));
    EXPECT_FALSE(onFolder.setString("Largura", "1"));
    // A file cannot be renamed over a folder, and the one inside shows that pasta.ini was not
    // emptied to make room.
    EXPECT_TRUE(fs::is_directory(dir.path() / "pasta.ini" / "dentro"));

    // The target's folder is a regular file.
    prefs::IniStore underFile((file / "sub.ini").string());
    EXPECT_FALSE(underFile.setInt("Largura", 1));
    EXPECT_EQ(underFile.getInt("Largura"), std::nullopt);

    // The folder does not exist: no folder is made for the file.
    prefs::IniStore noFolder((dir.path() / "falta" / "c.ini").string());
    EXPECT_FALSE(noFolder.setInt("Largura", 1));
    EXPECT_FALSE(fs::exists(dir.path() / "falta"));

    EXPECT_EQ(readFile(file), original);
    // The lock is taken before the write fails, so the folder target leaves pasta.ini.lock behind;
    // c.ini has no lock file because no store wrote to it.
    EXPECT_EQ(filesIn(dir.path()), (std::vector<std::string>{"c.ini", "pasta.ini", "pasta.ini.lock"}));
}

TEST(IniStore, FullDiskLeavesTheOldFile) {
    // A file-size limit stands in for a full disk: the new file cannot be
    // written whole, and the old one must stay as it was.
    TempDir dir;
    std::string original;
    for (int i = 0; i < 10; ++i) original += "Chave" + std::to_string(i) + "=" + std::to_string(i) + "\r\n";
    const fs::path file = dir.write("c.ini", original);
    prefs::IniStore store(file.string());

    rlimit old{};
    ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &old), 0);
    // Going past the limit raises SIGXFSZ, which by default ends the process. With the signal
    // ignored, the write fails with an error that the store can report.
    const auto previous = std::signal(SIGXFSZ, SIG_IGN);
    rlimit small = old;
    // The ten lines have 10 bytes each, so the limit is 104. With "Largura=1280" the new file
    // needs 114. setString() shrinks the old lines to 9 bytes, so its text has to be long: this
    // one makes 119, while a single letter would fit. Only the soft limit is lowered, so it can be
    // raised again below.
    small.rlim_cur = original.size() + 4;
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
    // The results wait in variables until the limit and the signal handler are back, because both
    // apply to the whole process, including anything a failed expectation would print to a file.
    const bool setInt = store.setInt("Largura", 1280);
    const bool setString = store.setString("Nome", "um nome comprido demais");
    ::setrlimit(RLIMIT_FSIZE, &old);
    std::signal(SIGXFSZ, previous);

    EXPECT_FALSE(setInt);
    EXPECT_FALSE(setString);
    EXPECT_EQ(readFile(file), original);
    EXPECT_EQ(filesIn(dir.path()), (std::vector<std::string>{"c.ini", "c.ini.lock"}));
    EXPECT_TRUE(store.setInt("Largura", 1280));
}

// The write must land in real.ini and carry over its mode 0640. A plain rename onto link.ini would
// replace the link itself and leave real.ini with the old text.
TEST(IniStore, KeepsPermissionsAndFollowsLinks) {
    TempDir dir;
    const fs::path real = dir.write("real.ini", "A=1\n");
    ::chmod(real.c_str(), 0640);
    fs::create_symlink(real, dir.path() / "link.ini");
    prefs::IniStore store((dir.path() / "link.ini").string());
    ASSERT_TRUE(store.setInt("B", 2));
    EXPECT_TRUE(fs::is_symlink(dir.path() / "link.ini"));
    EXPECT_EQ(readFile(real), "A=1\r\nB=2\r\n");
    struct stat st {};
    ASSERT_EQ(::stat(real.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0640u);
}

// Two programs on one settings file, each writing its own keys one at a
// time: every key of both is there at the end.
TEST(IniStore, WritersInTwoProcessesLoseNothing) {
    TempDir dir;
    const std::string path = (dir.path() / "comum.ini").string();
    constexpr int kWrites = 60;
    // Each write replaces the whole file to change one key, so without the lock a process could
    // put back a copy that lacks the other's newest key.
    EXPECT_TRUE(ovira::test::runInChildren({"A", "B"}, [&](const std::string& prefix) {
        prefs::IniStore store(path);
        bool ok = true;
        // setInt() stands before ok so that the later writes still run after a failed one; the
        // other way round the first failure would skip the rest.
        for (int i = 0; i < kWrites; ++i) ok = store.setInt(prefix + std::to_string(i), i) && ok;
        return ok;
    }));
    prefs::IniStore store(path);
    for (const char* prefix : {"A", "B"}) {
        for (int i = 0; i < kWrites; ++i) EXPECT_EQ(store.getInt(prefix + std::to_string(i)), i) << prefix << i;
    }
}

// The temporary files a killed writer left beside the store go when the
// store opens at the next start; those of a living process, and files that
// only look alike, stay.
TEST(IniStore, TheNextStartClearsAbandonedTemporaryFiles) {
    TempDir dir;
    const fs::path file = dir.write("c.ini", "A=1\n");
    // The child ends at once and is waited for, which gives a process id that no longer exists;
    // without waitpid() it would linger as a zombie that still holds the id. _exit() keeps the
    // child from running the test program's exit handlers.
    const pid_t dead = ::fork();
    ASSERT_GE(dead, 0);
    if (dead == 0) ::_exit(0);
    ASSERT_EQ(::waitpid(dead, nullptr, 0), dead);
    const std::string deadPid = std::to_string(dead);
    const std::string ownPid = std::to_string(::getpid());
    // Only "c.ini.tmp.", a dead process id, a dot and a number make a file to remove, so the .0
    // and .17 files go. Process 1 is alive, x is no id, one name lacks the final number and one
    // belongs to another ini file.
    for (const std::string& name : {"c.ini.tmp." + deadPid + ".0", "c.ini.tmp." + deadPid + ".17",
                                    "c.ini.tmp." + ownPid + ".3", std::string("c.ini.tmp.1.0"), std::string("c.ini.tmp.x.0"),
                                    "c.ini.tmp." + deadPid, "outro.ini.tmp." + deadPid + ".0"}) {
        dir.write(name, "meio escrito");
    }
    // Kind 1 is the ini store. Making it is enough to clear the files, without a read or write of
    // a key, and the clearing takes the lock, hence c.ini.lock in the list.
    const auto store = makePrefsStore(1, file.string(), "");
    std::vector<std::string> kept = {"c.ini",         "c.ini.lock",    "c.ini.tmp." + deadPid,
                                     "c.ini.tmp." + ownPid + ".3", "c.ini.tmp.1.0", "c.ini.tmp.x.0",
                                     "outro.ini.tmp." + deadPid + ".0"};
    std::sort(kept.begin(), kept.end());
    EXPECT_EQ(filesIn(dir.path()), kept);
    EXPECT_EQ(readFile(file), "A=1\n");
    // Nothing left to clear: no lock file is made for it.
    TempDir clean;
    const fs::path other = clean.write("d.ini", "");
    makePrefsStore(1, other.string(), "");
    EXPECT_EQ(filesIn(clean.path()), std::vector<std::string>{"d.ini"});
}

// A number is not offered as text nor a text as a number, and an empty text is a value, not a
// missing one.
TEST(MemoryStore, IntegersAndTextsAreApart) {
    prefs::MemoryStore store;
    EXPECT_TRUE(store.setInt("Largura", 800));
    EXPECT_EQ(store.getInt("Largura"), 800);
    EXPECT_EQ(store.getString("Largura"), std::nullopt);
    EXPECT_TRUE(store.setString("Nome", ""));
    EXPECT_EQ(store.getString("Nome"), std::string());
    EXPECT_EQ(store.getInt("Nome"), std::nullopt);
    EXPECT_TRUE(store.setInt("Largura", 1024));
    EXPECT_EQ(store.getInt("Largura"), 1024);
}

// Unlike an IniStore, this store makes the missing folders of its path and changes a value in its
// place, so Largura stays first after its second write.
TEST(RegistryStore, RoundTripsThroughItsFile) {
    TempDir dir;
    const std::string file = (dir.path() / "cfg" / "ovira" / "registro.ini").string();
    {
        prefs::RegistryStore store(file);
        EXPECT_EQ(store.getInt("Largura"), std::nullopt);
        EXPECT_TRUE(store.setInt("Largura", 1280));
        EXPECT_TRUE(store.setInt("Negativo", -2));
        EXPECT_TRUE(store.setString("CacaNome", "Jo\xC3\xA3o=100%\nsegunda linha"));
        EXPECT_TRUE(store.setString("Vazio", ""));
        EXPECT_TRUE(store.setInt("Largura", 1600));
    }
    // Numbers are stored as 32-bit hex: 1600 is 640, and -2 in two's complement is fffffffe. In
    // texts "=", "%" and the line break become %3d, %25 and %0a, which keeps each value on one
    // line; UTF-8 bytes pass unchanged.
    EXPECT_EQ(readFile(file),
              "[SOFTWARE\\Holvan\\Qo\\Config]\n"
              "Largura=dword:00000640\n"
              "Negativo=dword:fffffffe\n"
              "CacaNome=sz:Jo\xC3\xA3o%3d100%25%0asegunda linha\n"
              "Vazio=sz:\n");
    prefs::RegistryStore reopened(file);
    EXPECT_EQ(reopened.getInt("Largura"), 1600);
    EXPECT_EQ(reopened.getInt("largura"), 1600);  // value names ignore case, as in the registry
    EXPECT_EQ(reopened.getInt("Negativo"), -2);
    EXPECT_EQ(reopened.getString("CacaNome"), std::string("Jo\xC3\xA3o=100%\nsegunda linha"));
    EXPECT_EQ(reopened.getString("Vazio"), std::string());
}

TEST(RegistryStore, TypesFollowTheRegistryRules) {
    TempDir dir;
    prefs::RegistryStore store((dir.path() / "r.ini").string());
    ASSERT_TRUE(store.setInt("Palavra", 7));
    EXPECT_EQ(store.getString("Palavra"), std::nullopt);
    // Read as a number, a text yields its raw little-endian UTF-16 bytes. "A" with its NUL is 41
    // 00 00 00, so 0x41, and "" is the NUL alone, so 0. "AB" takes 6 bytes, and so does the last
    // case, a surrogate pair of 4 plus the NUL; neither fits in 4.
    struct Case {
        const char* text;
        std::optional<int32_t> asInt;  // the UTF-16 bytes with their NUL, when at most 4
    };
    const Case cases[] = {
        {"", 0},
        {"A", 0x41},
        {"\xC3\xA9", 0xE9},
        {"AB", std::nullopt},
        {"\xF0\x9F\x99\x82", std::nullopt},
    };
    for (const Case& c : cases) {
        ASSERT_TRUE(store.setString("Texto", c.text));
        EXPECT_EQ(store.getInt("Texto"), c.asInt) << c.text;
        EXPECT_EQ(store.getString("Texto"), std::string(c.text));
    }
}

// NULs at the end fall away, one or several, while those at the start or inside stay. The lengths
// are spelled out because a std::string built from a bare literal stops at the first NUL.
TEST(RegistryStore, TextKeepsEmbeddedBytesAndLosesTrailingNuls) {
    TempDir dir;
    prefs::RegistryStore store((dir.path() / "r.ini").string());
    struct Case {
        std::string stored;
        std::string read;
    } cases[] = {
        {std::string("a\0b", 3), std::string("a\0b", 3)},
        {std::string("ab\0\0", 4), "ab"},
        {std::string("\0", 1), ""},
        {std::string("\0x\0", 3), std::string("\0x", 2)},
        {"\x01\x7F\n\r=%[]", "\x01\x7F\n\r=%[]"},
    };
    for (const Case& c : cases) {
        ASSERT_TRUE(store.setString("Texto", c.stored));
        EXPECT_EQ(store.getString("Texto"), c.read) << c.read.size();
    }
}

// Both stores stay open, so a read has to reflect what the other wrote since, and a write by b
// must keep the value that a added after b was made.
TEST(RegistryStore, TwoStoresOnOneFileSeeEachOther) {
    TempDir dir;
    const std::string file = (dir.path() / "r.ini").string();
    prefs::RegistryStore a(file);
    prefs::RegistryStore b(file);
    ASSERT_TRUE(a.setInt("VolumeLevel", 3));
    ASSERT_TRUE(b.setInt("FrameRate", 60));
    ASSERT_TRUE(b.setString("CacaAlcance", "6"));
    EXPECT_EQ(a.getInt("FrameRate"), 60);
    EXPECT_EQ(a.getString("CacaAlcance"), std::string("6"));
    EXPECT_EQ(b.getInt("VolumeLevel"), 3);
    ASSERT_TRUE(a.setInt("FrameRate", 120));
    EXPECT_EQ(prefs::RegistryStore(file).getInt("FrameRate"), 120);
    EXPECT_EQ(prefs::RegistryStore(file).getInt("VolumeLevel"), 3);
}

TEST(RegistryStore, DefaultFileFollowsXdgConfigHome) {
    TempDir dir;
    const char* old = std::getenv("XDG_CONFIG_HOME");
    // Copied, because the text that getenv() points to may change once setenv() runs.
    const std::string saved = old ? old : "";
    ::setenv("XDG_CONFIG_HOME", dir.path().c_str(), 1);
    prefs::RegistryStore store;
    const bool written = store.setInt("VSync", 0);
    // Put back before the expectations, and removed if it was not set before, since an empty
    // variable is not the same as none. The store still names its file under the test folder
    // afterwards, so its path was settled earlier.
    if (old) ::setenv("XDG_CONFIG_HOME", saved.c_str(), 1);
    else ::unsetenv("XDG_CONFIG_HOME");
    EXPECT_TRUE(written);
    EXPECT_EQ(store.registryFile(), dir.withSlash() + "ovira/registro.ini");
    EXPECT_EQ(readFile(dir.path() / "ovira" / "registro.ini"), "[SOFTWARE\\Holvan\\Qo\\Config]\nVSync=dword:00000000\n");
}

// One path needs a folder where a regular file stands, the other names a folder as the file; both
// writes return false.
TEST(RegistryStore, UnwritableFileFailsCleanly) {
    TempDir dir;
    const fs::path file = dir.write("arquivo", "x");
    prefs::RegistryStore under((file / "registro.ini").string());
    EXPECT_FALSE(under.setInt("A", 1));
    EXPECT_EQ(under.getInt("A"), std::nullopt);
    fs::create_directories(dir.path() / "pasta");
    prefs::RegistryStore onFolder((dir.path() / "pasta").string());
    EXPECT_FALSE(onFolder.setString("A", "1"));
    EXPECT_EQ(readFile(file), "x");
}

// Kind 0 is memory, 1 ini and 2 registry, and an unknown one such as 7 ends up as memory. In these
// cases a set first flag leaves the choice between 1 and 0 to the path; otherwise the last flag
// picks 2 or 1. The base folder is used only when no path is given.
TEST(PrefsHelpers, StoreKindAndMaker) {
    EXPECT_EQ(prefsStoreKind(true, "x.ini", true), 1);
    EXPECT_EQ(prefsStoreKind(true, "", true), 0);
    EXPECT_EQ(prefsStoreKind(false, "", true), 2);
    EXPECT_EQ(prefsStoreKind(false, "", false), 1);
    const auto ini = makePrefsStore(1, "", "/base/");
    ASSERT_NE(dynamic_cast<prefs::IniStore*>(ini.get()), nullptr);
    EXPECT_EQ(dynamic_cast<prefs::IniStore*>(ini.get())->path(), "/base/ovira-config.ini");
    EXPECT_EQ(dynamic_cast<prefs::IniStore*>(makePrefsStore(1, "c.ini", "/base/").get())->path(), "c.ini");
    EXPECT_NE(dynamic_cast<prefs::RegistryStore*>(makePrefsStore(2, "", "").get()), nullptr);
    EXPECT_NE(dynamic_cast<prefs::MemoryStore*>(makePrefsStore(0, "", "").get()), nullptr);
    EXPECT_NE(dynamic_cast<prefs::MemoryStore*>(makePrefsStore(7, "c.ini", "").get()), nullptr);
}

TEST(PrefsHelpers, CopyKeysOnlyWhereMissing) {
    EXPECT_EQ(migratedPrefsKeys(), (std::vector<std::string>{"VolumeLevel", "FrameRate", "VSync"}));
    TempDir dir;
    prefs::IniStore source(dir.write("ovira-config.ini", "VolumeLevel=8\r\nFrameRate=60\r\nVSync=0\r\n").string());
    prefs::MemoryStore registry;
    registry.setInt("FrameRate", 144);
    registry.setString("VSync", "1");  // a text does not count as a value here
    // FrameRate already has 144 and keeps it. VolumeLevel is missing and VSync exists only as
    // text, so 2 are copied, and the second call finds nothing left to do.
    EXPECT_EQ(copyPrefsKeys(registry, source, migratedPrefsKeys()), 2);
    EXPECT_EQ(registry.getInt("VolumeLevel"), 8);
    EXPECT_EQ(registry.getInt("FrameRate"), 144);
    EXPECT_EQ(registry.getInt("VSync"), 0);
    EXPECT_EQ(copyPrefsKeys(registry, source, migratedPrefsKeys()), 0);
    EXPECT_EQ(readFile(dir.path() / "ovira-config.ini"), "VolumeLevel=8\r\nFrameRate=60\r\nVSync=0\r\n");
}

// A stored 12 loads as 5, the same as a missing level, but only the missing one is written back,
// and only when the flag is true. 0 is a valid level and must not be taken for missing.
TEST(PrefsHelpers, VolumeLevel) {
    prefs::MemoryStore high;
    high.setInt("VolumeLevel", 12);
    EXPECT_EQ(loadVolumeLevel(high, true), 5);
    EXPECT_EQ(high.getInt("VolumeLevel"), 12);  // nothing written
    prefs::MemoryStore none;
    EXPECT_EQ(loadVolumeLevel(none, false), 5);
    EXPECT_EQ(none.getInt("VolumeLevel"), std::nullopt);
    EXPECT_EQ(loadVolumeLevel(none, true), 5);
    EXPECT_EQ(none.getInt("VolumeLevel"), 5);
    EXPECT_TRUE(saveVolumeLevel(none, 0));
    EXPECT_EQ(loadVolumeLevel(none, true), 0);
    TempDir dir;
    fs::create_directories(dir.path() / "pasta");
    prefs::IniStore broken((dir.path() / "pasta").string());
    EXPECT_FALSE(saveVolumeLevel(broken, 3));
}

}  // namespace
