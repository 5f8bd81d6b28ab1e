/*
 * Checks a registry of typed values kept in a text file, and the file primitives it rests on. The
 * small builders below make typed values. Some tests push these through the text functions alone,
 * others through registry objects and child processes that share one file. The later tests
 * exercise the lock, the whole-file read and the two replacing writers directly. Tests that touch
 * the disk work in a temporary folder of their own, and those that alter the environment or a
 * descriptor put it back before checking results.
 */
#include "plataforma/user_registry.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <iterator>
#include <vector>

#include "plataforma/atomic_file.h"
#include "support/full_disk.h"
#include "support/child_processes.h"
#include "support/temp_dir.h"

namespace {

using namespace ovira::plataforma;
using ovira::test::readFile;
using ovira::test::TempDir;

// Spelled in capitals while the hand-written file below has its header in small letters, so
// reading through it also shows that keys match whatever their case.
constexpr const char* kKey = "SOFTWARE\\Holvan\\Qo\\Config";

// Stores the lowest byte first by shifting, whatever the host's byte order: 0x500 becomes 00 05 00
// 00.
RegistryValue word(uint32_t v) {
    RegistryValue out;
    out.type = static_cast<uint32_t>(RegistryType::Word);
    for (int i = 0; i < 4; ++i) out.data += static_cast<char>((v >> (8 * i)) & 0xFF);
    return out;
}

// The data is the characters alone, with no closing zero, which is why "[x]" compares equal after
// a read.
RegistryValue text(std::string t) {
    RegistryValue out;
    out.type = static_cast<uint32_t>(RegistryType::Text);
    out.data = std::move(t);
    return out;
}

TEST(UserRegistry, ReadsTheFileFormatAndKeepsForeignLines) {
    TempDir dir;
    // The pair before the first header belongs to no key, the two-digit dword is malformed, and
    // one line has no equals sign. These give no value, yet a later write must carry them through.
    const std::string file = dir.write("r.ini",
                                       "# escrito a mao\r\n"
                                       "solto=sz:fora de chave\n"
                                       "[software\\holvan\\qo\\config]\n"
                                       "Largura=dword:00000500\r\n"
                                       "Quebrado=dword:12\n"
                                       "Bytes=hex(3):00ff10\n"
                                       "Nome=sz:a%3db%25%0a\n"
                                       "linha sem igual\n"
                                       "\n"
                                       "[Outra\\Chave]\n"
                                       "Altura=dword:00000300\n")
                                 .string();
    const UserRegistry reg(file);
    // Found under another case, and the CR that ends its line does not spoil the number.
    const auto width = reg.read(kKey, "LARGURA");
    ASSERT_TRUE(width.has_value());
    EXPECT_EQ(width->type, 4u);
    EXPECT_EQ(width->data, std::string("\x00\x05\x00\x00", 4));
    EXPECT_FALSE(reg.read(kKey, "Quebrado").has_value());
    const auto bytes = reg.read(kKey, "Bytes");
    ASSERT_TRUE(bytes.has_value());
    EXPECT_EQ(bytes->type, 3u);
    EXPECT_EQ(bytes->data, std::string("\x00\xff\x10", 3));
    // The escapes stand for characters that would otherwise disturb the line: %3d is the equals
    // sign, %25 the percent sign and %0a a line feed.
    EXPECT_EQ(reg.read(kKey, "Nome")->data, "a=b%\n");
    // The name exists, but under the other key, so a lookup must stop at the next header.
    EXPECT_FALSE(reg.read(kKey, "Altura").has_value());
    EXPECT_FALSE(reg.read(kKey, "solto").has_value());
    EXPECT_TRUE(reg.read("Outra\\Chave", "Altura").has_value());

    UserRegistry writer(file);
    // Three places a write can land: an unreadable line of the same name is replaced where it
    // stands, a new name goes after its section's last line and before the blank one, and a new
    // key gets a section at the end.
    ASSERT_TRUE(writer.write(kKey, "Quebrado", word(1)));
    ASSERT_TRUE(writer.write(kKey, "Novo", text("[x]")));
    ASSERT_TRUE(writer.write("Terceira", "V", word(2)));
    // Lines other than the changed ones keep their bytes, CRs included.
    EXPECT_EQ(readFile(file),
              "# escrito a mao\r\n"
              "solto=sz:fora de chave\n"
              "[software\\holvan\\qo\\config]\n"
              "Largura=dword:00000500\r\n"
              "Quebrado=dword:00000001\n"
              "Bytes=hex(3):00ff10\n"
              "Nome=sz:a%3db%25%0a\n"
              "linha sem igual\n"
              "Novo=sz:%5bx%5d\n"
              "\n"
              "[Outra\\Chave]\n"
              "Altura=dword:00000300\n"
              "\n"
              "[Terceira]\n"
              "V=dword:00000002\n");
    // This object was made and used before the other one wrote, so the value is found only if a
    // read goes back to the file.
    EXPECT_EQ(reg.read(kKey, "novo")->data, "[x]");
}

TEST(UserRegistry, RewriteKeepsOtherLinesExactly) {
    // "[K]\r" is not a header (one CR is ignored, the second is not); written
    // back with one CR less it would become one and move the values below it.
    const std::string original = "[K]\r\r\nA=dword:00000001\r\n[J]\nA=dword:00000002";
    // The original ends without a line feed, so the last line has to be closed before B can follow
    // it.
    const std::string changed = textWithValue(original, "J", "B", word(3));
    EXPECT_EQ(changed, "[K]\r\r\nA=dword:00000001\r\n[J]\nA=dword:00000002\nB=dword:00000003\n");
    EXPECT_EQ(valueInText(changed, "J", "A")->data, word(2).data);
    EXPECT_EQ(valueInText(changed, "J", "B")->data, word(3).data);
    // With no valid header above it, the first A belongs to no key. Had the first line turned into
    // a header, this lookup would find it.
    EXPECT_FALSE(valueInText(changed, "K", "A").has_value());
}

// A raw value's type is written in decimal: every digit counts, 0 and 9
// included, up to the largest 32-bit type; any other character, or a larger
// number, makes the line unreadable.
TEST(UserRegistry, RawValueTypesAreDecimal) {
    // The slash and the colon sit just before 0 and just after 9 in ASCII, which catches a range
    // check that is off by one. 4294967296 is 2 to the 32nd and would wrap to 0 if overflow went
    // unnoticed.
    const struct {
        const char* typeText;
        bool ok;
        uint32_t type;
    } cases[] = {
        {"0", true, 0},           {"9", true, 9},           {"10", true, 10},
        {"4294967295", true, 0xFFFFFFFFu}, {"4294967296", false, 0}, {"/", false, 0},
        {":", false, 0},          {"1a", false, 0},
    };
    for (const auto& c : cases) {
        const std::string text = std::string("[K]\nA=hex(") + c.typeText + "):00ff\n";
        const auto value = valueInText(text, "K", "A");
        ASSERT_EQ(value.has_value(), c.ok) << c.typeText;
        if (!c.ok) continue;
        EXPECT_EQ(value->type, c.type) << c.typeText;
        EXPECT_EQ(value->data, std::string("\x00\xff", 2)) << c.typeText;
    }
}

TEST(UserRegistry, OddNamesAndTypesRoundTrip) {
    TempDir dir;
    UserRegistry reg((dir.path() / "r.ini").string());
    RegistryValue blob;
    blob.type = 11;
    blob.data = std::string("\x00\x01\xfe", 3);
    // Holds characters the format itself uses: brackets, the equals sign, the percent sign and
    // both line-end characters. Written unescaped, they would break the line or pass for a header.
    const std::string name = "[a=b]%\r\n\x7f";
    ASSERT_TRUE(reg.write("K]", name, blob));
    ASSERT_TRUE(reg.write("K]", "Curta", RegistryValue{4, "ab"}));  // a word of the wrong size stays raw
    // The key's own bracket must not close its header early, and its case still does not matter.
    const auto back = reg.read("k]", name);
    ASSERT_TRUE(back.has_value());
    EXPECT_EQ(back->type, 11u);
    EXPECT_EQ(back->data, blob.data);
    EXPECT_EQ(reg.read("K]", "Curta")->data, "ab");
    EXPECT_EQ(reg.read("K]", "Curta")->type, 4u);
}

TEST(UserRegistry, MissingOrUnusableFiles) {
    TempDir dir;
    EXPECT_FALSE(UserRegistry((dir.path() / "none.ini").string()).read(kKey, "A").has_value());
    // Braces are needed here: with parentheses the line would declare a function instead of an
    // object.
    UserRegistry empty{std::string()};
    EXPECT_FALSE(empty.read(kKey, "A").has_value());
    std::string error;
    EXPECT_FALSE(empty.write(kKey, "A", word(1), &error));
    EXPECT_FALSE(error.empty());
    // Creating the first value makes the folders of the file.
    UserRegistry deep((dir.path() / "a" / "b" / "r.ini").string());
    EXPECT_TRUE(deep.write(kKey, "A", word(1)));
    EXPECT_EQ(deep.read(kKey, "A")->data, std::string("\x01\x00\x00\x00", 4));
}

TEST(UserRegistry, ConfigFolderFromTheEnvironment) {
    // Copies the text, because a later setenv may invalidate the pointer getenv gave. An unset
    // variable stays distinct from an empty one, so it can be unset again.
    const auto keep = [](const char* name) {
        const char* v = std::getenv(name);
        return v ? std::optional<std::string>(v) : std::nullopt;
    };
    const auto xdg = keep("XDG_CONFIG_HOME");
    const auto home = keep("HOME");
    const auto restore = [](const char* name, const std::optional<std::string>& v) {
        if (v) ::setenv(name, v->c_str(), 1);
        else ::unsetenv(name);
    };
    ::setenv("HOME", "/casa/jogador", 1);
    ::setenv("XDG_CONFIG_HOME", "/xdg", 1);
    const std::string fromXdg = userConfigFolder();
    ::setenv("XDG_CONFIG_HOME", "relativa", 1);
    // A relative folder is passed over and the answer falls back to the home's .config.
    const std::string relative = userConfigFolder();
    ::unsetenv("XDG_CONFIG_HOME");
    const std::string fromHome = defaultRegistryFile();
    // Results were gathered first, so the environment is whole again before the checks.
    restore("XDG_CONFIG_HOME", xdg);
    restore("HOME", home);
    EXPECT_EQ(fromXdg, "/xdg/ovira/");
    EXPECT_EQ(relative, "/casa/jogador/.config/ovira/");
    EXPECT_EQ(fromHome, "/casa/jogador/.config/ovira/registro.ini");
}

// Each child process writes its own keys, one write per key, to one file.
TEST(UserRegistry, WritersInTwoProcessesLoseNothing) {
    TempDir dir;
    const std::string file = (dir.path() / "cfg" / "registro.ini").string();
    constexpr int kWrites = 60;
    EXPECT_TRUE(ovira::test::runInChildren({"A", "B"}, [&](const std::string& prefix) {
        bool ok = true;
        for (int i = 0; i < kWrites; ++i) {
            // The write stands left of the && so that it still runs after an earlier failure. Each
            // round makes a fresh object and rewrites the shared file, so an unlocked
            // read-change-write in one child could drop the other's key.
            ok = UserRegistry(file).write(kKey, prefix + std::to_string(i), word(static_cast<uint32_t>(i))) && ok;
        }
        return ok;
    }));
    const UserRegistry registry(file);
    // Both children have ended, so all 120 keys must be there, each with its own number.
    for (const char* prefix : {"A", "B"}) {
        for (int i = 0; i < kWrites; ++i) {
            const auto value = registry.read(kKey, prefix + std::to_string(i));
            ASSERT_TRUE(value.has_value()) << prefix << i;
            EXPECT_EQ(value->data, word(static_cast<uint32_t>(i)).data);
        }
    }
}

TEST(UserRegistry, AWriterWaitsForTheLockAndRereadsTheFile) {
    TempDir dir;
    const std::string file = (dir.path() / "registro.ini").string();
    ASSERT_TRUE(UserRegistry(file).write(kKey, "Primeiro", word(1)));
    pid_t pid = -1;
    {
        const FileLock lock(file);
        ASSERT_TRUE(lock.isLocked()) << lock.error();
        pid = ::fork();
        ASSERT_GE(pid, 0);
        // Leaving through _exit skips destructors, so the child does not tear down its copies of
        // the lock and the temporary folder.
        if (pid == 0) ::_exit(UserRegistry(file).write(kKey, "Filho", word(2)) ? 0 : 1);
        // While the lock is held the child's write cannot land, and a change
        // made under the lock is what the child then reads and keeps.
        ::usleep(200 * 1000);
        EXPECT_FALSE(UserRegistry(file).read(kKey, "Filho").has_value());
        std::string text;
        ASSERT_EQ(readEntireFile(file, text), ReadResult::Ok);
        // Written directly, since the registry's own write would wait for the lock this block is
        // holding.
        ASSERT_TRUE(writeFileAtomically(file, textWithValue(text, kKey, "Segundo", word(3))));
    }
    // Waited for after the block, because the child cannot finish while the lock is held; waiting
    // inside would hang.
    int status = 0;
    ASSERT_EQ(::waitpid(pid, &status, 0), pid);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    const UserRegistry registry(file);
    // Had the child read the file before getting the lock, its write would have wiped out the
    // second value.
    EXPECT_TRUE(registry.read(kKey, "Primeiro").has_value());
    EXPECT_TRUE(registry.read(kKey, "Segundo").has_value());
    EXPECT_TRUE(registry.read(kKey, "Filho").has_value());
}

TEST(AtomicFile, LockFailsOnAPathThatCannotHoldIt) {
    TempDir dir;
    const std::string blocker = dir.write("arquivo", "x");
    // A plain file stands where a folder is needed, so the lock file cannot be created beneath it.
    const FileLock under(blocker + "/registro.ini");
    EXPECT_FALSE(under.isLocked());
    EXPECT_NE(under.error().find("registro.ini.lock"), std::string::npos) << under.error();
    const FileLock empty("");
    EXPECT_FALSE(empty.isLocked());
}

// With the standard input closed the lock file takes descriptor 0; the lock
// is still given back when it goes.
TEST(AtomicFile, ALockOnDescriptorZeroIsReleased) {
    TempDir dir;
    const std::string file = (dir.path() / "registro.ini").string();
    // Keeps the standard input under another number. Once 0 is closed, the next open gets it,
    // being the lowest free descriptor.
    const int saved = ::dup(0);
    ASSERT_GE(saved, 0);
    ::close(0);
    bool locked = false;
    std::error_code ec;
    std::filesystem::path onZero;
    {
        const FileLock lock(file);
        locked = lock.isLocked();
        // Shows that the lock file really landed on 0; otherwise the test would prove nothing. The
        // error code form does not throw on failure, so the standard input still gets restored.
        onZero = std::filesystem::read_symlink("/proc/self/fd/0", ec);
    }
    // A separate open has its own flock ownership, so a leftover lock conflicts even within one
    // process. LOCK_NB makes that a failure instead of a hang.
    const int other = ::open((file + ".lock").c_str(), O_RDWR | O_CLOEXEC);
    const bool free = other >= 0 && ::flock(other, LOCK_EX | LOCK_NB) == 0;
    if (other >= 0) ::close(other);
    ::dup2(saved, 0);
    ::close(saved);
    EXPECT_TRUE(locked);
    EXPECT_EQ(onZero.filename().string(), "registro.ini.lock") << ec.message();
    EXPECT_TRUE(free) << "the lock outlived its owner";
}

TEST(AtomicFile, ReadsAndReplacesWholeFiles) {
    TempDir dir;
    // Starts with junk so that the empty check shows a missing file clears the caller's string.
    std::string content = "lixo";
    EXPECT_EQ(readEntireFile((dir.path() / "none").string(), content), ReadResult::Missing);
    EXPECT_TRUE(content.empty());
    // A folder exists but cannot be read as a file, so the answer differs from a missing one.
    EXPECT_EQ(readEntireFile(dir.path().string(), content), ReadResult::Failed);
    const std::string file = (dir.path() / "f").string();
    EXPECT_TRUE(writeFileAtomically(file, std::string("a\0b", 3)));
    EXPECT_EQ(readEntireFile(file, content), ReadResult::Ok);
    EXPECT_EQ(content, std::string("a\0b", 3));
    EXPECT_TRUE(writeFileAtomically(file, ""));
    EXPECT_EQ(readFile(file), "");
    std::string error;
    EXPECT_FALSE(writeFileAtomically(dir.path().string(), "x", &error));
    EXPECT_FALSE(error.empty());
    EXPECT_FALSE(writeFileAtomically("", "x"));
}

// Both writers on a disk with room for less than the new bytes: the old file
// stays byte for byte, nothing is left beside it, and the reason is the
// system's. The private writer leaves a file only its owner may read, also
// where a wider one stood.
TEST(AtomicFile, AFullDiskLeavesTheOldFileWhole) {
    for (const bool ownerOnly : {false, true}) {
        SCOPED_TRACE(ownerOnly);
        TempDir dir;
        const std::string file = (dir.path() / "f").string();
        dir.write("f", "o bom e velho");
        ::chmod(file.c_str(), 0644);
        const auto write = [&](const std::string& bytes, std::string* error) {
            return ownerOnly ? writeFilePrivately(file, bytes, error) : writeFileAtomically(file, bytes, error);
        };
        std::string error;
        {
            // 512 bytes of room against 4096 to write, so the write breaks off partway. The block
            // ends the shortage before the second attempt, which must succeed.
            const ovira::test::FullDisk full(512);
            EXPECT_FALSE(write(std::string(4096, 'n'), &error));
        }
        EXPECT_NE(error.find(std::strerror(EFBIG)), std::string::npos) << error;
        EXPECT_EQ(readFile(file), "o bom e velho");
        // One entry in the folder means that no half-written temporary file was left next to the
        // old one.
        EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()), std::filesystem::directory_iterator()), 1);

        ASSERT_TRUE(write(std::string(4096, 'n'), &error)) << error;
        EXPECT_EQ(readFile(file), std::string(4096, 'n'));
        struct stat info {};
        ASSERT_EQ(::stat(file.c_str(), &info), 0);
        // The mask drops the file-type bits. The file stood at 0644 before, so the private writer
        // must narrow it to 0600 while the other leaves it at 0644.
        EXPECT_EQ(info.st_mode & 0777, ownerOnly ? 0600u : 0644u);
    }
}

}  // namespace
