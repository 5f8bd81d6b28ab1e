/*
 * Tests a registry of typed values kept in a text file, and the file helpers it is used with: a
 * lock, a whole-file read and two replacing writers. A value is a type number plus raw bytes;
 * gravar puts it on a line below its key's header and ler finds it again, while textoComValor and
 * valorNoTexto do the same on a string without a file. The later cases fork children, hold the
 * lock or limit the disk, to show that concurrent writes survive each other and that a failed
 * write leaves the old content.
 */
#include "plataforma/registro_usuario.h"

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

#include "plataforma/arquivo_atomico.h"
#include "support/full_disk.h"
#include "support/child_processes.h"
#include "support/temp_dir.h"

namespace {

using namespace ovira::plataforma;
using ovira::test::readFile;
using ovira::test::TempDir;

// Its letter case differs from the header in the first test's file, so the reads there succeed
// only if key names match without regard to case.
constexpr const char* kKey = "SOFTWARE\\Holvan\\Qo\\Config";

// Stores the lowest byte first whatever the host's byte order: 0x500 becomes 00 05 00 00.
ValorRegistro word(uint32_t v) {
    ValorRegistro out;
    out.tipo = static_cast<uint32_t>(TipoRegistro::Palavra);
    for (int i = 0; i < 4; ++i) out.dados += static_cast<char>((v >> (8 * i)) & 0xFF);
    return out;
}

// The bytes are just the characters of the string; no closing zero is added, and the expected
// values count on that.
ValorRegistro text(std::string t) {
    ValorRegistro out;
    out.tipo = static_cast<uint32_t>(TipoRegistro::Texto);
    out.dados = std::move(t);
    return out;
}

TEST(RegistroUsuario, ReadsTheFileFormatAndKeepsForeignLines) {
    TempDir dir;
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
    const RegistroUsuario reg(file);
    // The name matches in another letter case, and the CR that ends this line in the file is not
    // part of the value.
    const auto width = reg.ler(kKey, "LARGURA");
    ASSERT_TRUE(width.has_value());
    EXPECT_EQ(width->tipo, 4u);
    EXPECT_EQ(width->dados, std::string("\x00\x05\x00\x00", 4));
    // A dword needs eight hex digits. With two the value counts as absent and is not read as 0x12.
    EXPECT_FALSE(reg.ler(kKey, "Quebrado").has_value());
    const auto bytes = reg.ler(kKey, "Bytes");
    ASSERT_TRUE(bytes.has_value());
    EXPECT_EQ(bytes->tipo, 3u);
    EXPECT_EQ(bytes->dados, std::string("\x00\xff\x10", 3));
    // Escapes are a percent sign and two hex digits: %3d is the equals sign, %25 the percent sign
    // itself and %0a a line feed.
    EXPECT_EQ(reg.ler(kKey, "Nome")->dados, "a=b%\n");
    // A value belongs to the nearest header above it, so Altura is not found under this key, and
    // solto, above every header, is not found either.
    EXPECT_FALSE(reg.ler(kKey, "Altura").has_value());
    EXPECT_FALSE(reg.ler(kKey, "solto").has_value());
    EXPECT_TRUE(reg.ler("Outra\\Chave", "Altura").has_value());

    RegistroUsuario writer(file);
    // The three writes land in three places. A name already there is replaced on its own line,
    // even if that line was unreadable; a new name goes below the key's last line, before the
    // blank one; a new key goes to the end of the file after a blank line.
    ASSERT_TRUE(writer.gravar(kKey, "Quebrado", word(1)));
    ASSERT_TRUE(writer.gravar(kKey, "Novo", text("[x]")));
    ASSERT_TRUE(writer.gravar("Terceira", "V", word(2)));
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
    // reg was made before the writes, so finding the new value shows that ler looks at the file's
    // present content and not at a copy taken at construction.
    EXPECT_EQ(reg.ler(kKey, "novo")->dados, "[x]");
}

TEST(RegistroUsuario, RewriteKeepsOtherLinesExactly) {
    // "[K]\r" is not a header (one CR is ignored, the second is not); written
    // back with one CR less it would become one and move the values below it.
    const std::string original = "[K]\r\r\nA=dword:00000001\r\n[J]\nA=dword:00000002";
    // The last line of the original has no LF. One must be added before the new value, or both
    // would run together on one line.
    const std::string changed = textoComValor(original, "J", "B", word(3));
    EXPECT_EQ(changed, "[K]\r\r\nA=dword:00000001\r\n[J]\nA=dword:00000002\nB=dword:00000003\n");
    // The A under J holds 2. Getting 1 would mean that the line above the [J] header was taken
    // instead.
    EXPECT_EQ(valorNoTexto(changed, "J", "A")->dados, word(2).dados);
    EXPECT_EQ(valorNoTexto(changed, "J", "B")->dados, word(3).dados);
    EXPECT_FALSE(valorNoTexto(changed, "K", "A").has_value());
}

// A raw value's type is written in decimal: every digit counts, 0 and 9
// included, up to the largest 32-bit type; any other character, or a larger
// number, makes the line unreadable.
TEST(RegistroUsuario, RawValueTypesAreDecimal) {
    // The characters "/" and ":" stand just before "0" and just after "9" in ASCII. 4294967296 is
    // 2 to the 32nd, which would wrap to type 0 and pass as readable if the overflow went
    // unnoticed.
    const struct {
        const char* type;
        bool ok;
        uint32_t tipo;
    } cases[] = {
        {"0", true, 0},           {"9", true, 9},           {"10", true, 10},
        {"4294967295", true, 0xFFFFFFFFu}, {"4294967296", false, 0}, {"/", false, 0},
        {":", false, 0},          {"1a", false, 0},
    };
    for (const auto& c : cases) {
        const std::string text = std::string("[K]\nA=hex(") + c.type + "):00ff\n";
        const auto value = valorNoTexto(text, "K", "A");
        ASSERT_EQ(value.has_value(), c.ok) << c.type;
        if (!c.ok) continue;
        EXPECT_EQ(value->tipo, c.tipo) << c.type;
        EXPECT_EQ(value->dados, std::string("\x00\xff", 2)) << c.type;
    }
}

TEST(RegistroUsuario, OddNamesAndTypesRoundTrip) {
    TempDir dir;
    RegistroUsuario reg((dir.path() / "r.ini").string());
    ValorRegistro blob;
    blob.tipo = 11;
    blob.dados = std::string("\x00\x01\xfe", 3);
    // Brackets, the equals sign, the percent sign and line ends all have a meaning in the file, so
    // the name survives only if they are escaped on writing and restored on reading.
    const std::string name = "[a=b]%\r\n\x7f";
    ASSERT_TRUE(reg.gravar("K]", name, blob));
    ASSERT_TRUE(reg.gravar("K]", "Curta", ValorRegistro{4, "ab"}));  // a word of the wrong size stays raw
    const auto back = reg.ler("k]", name);
    ASSERT_TRUE(back.has_value());
    EXPECT_EQ(back->tipo, 11u);
    EXPECT_EQ(back->dados, blob.dados);
    EXPECT_EQ(reg.ler("K]", "Curta")->dados, "ab");
    EXPECT_EQ(reg.ler("K]", "Curta")->tipo, 4u);
}

TEST(RegistroUsuario, MissingOrUnusableFiles) {
    TempDir dir;
    EXPECT_FALSE(RegistroUsuario((dir.path() / "none.ini").string()).ler(kKey, "A").has_value());
    // With an empty path there is no file behind the registry: a read finds nothing and a write
    // fails with a message.
    RegistroUsuario empty{std::string()};
    EXPECT_FALSE(empty.ler(kKey, "A").has_value());
    std::string error;
    EXPECT_FALSE(empty.gravar(kKey, "A", word(1), &error));
    EXPECT_FALSE(error.empty());
    // Creating the first value makes the folders of the file.
    RegistroUsuario deep((dir.path() / "a" / "b" / "r.ini").string());
    EXPECT_TRUE(deep.gravar(kKey, "A", word(1)));
    EXPECT_EQ(deep.ler(kKey, "A")->dados, std::string("\x01\x00\x00\x00", 4));
}

TEST(RegistroUsuario, ConfigFolderFromTheEnvironment) {
    // Copies the value, since a later setenv may invalidate the pointer from getenv. An unset
    // variable gives nullopt, which keeps it apart from one set to an empty string.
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
    const std::string fromXdg = pastaConfiguracaoUsuario();
    ::setenv("XDG_CONFIG_HOME", "relativa", 1);
    // A relative XDG_CONFIG_HOME is ignored, and the folder comes from HOME as if the variable
    // were unset.
    const std::string relative = pastaConfiguracaoUsuario();
    ::unsetenv("XDG_CONFIG_HOME");
    const std::string fromHome = arquivoRegistroPadrao();
    // The environment is shared by the whole process, so it is put back before any expectation can
    // fail.
    restore("XDG_CONFIG_HOME", xdg);
    restore("HOME", home);
    EXPECT_EQ(fromXdg, "/xdg/ovira/");
    EXPECT_EQ(relative, "/casa/jogador/.config/ovira/");
    EXPECT_EQ(fromHome, "/casa/jogador/.config/ovira/registro.ini");
}

// Each child process writes its own keys, one write per key, to one file.
TEST(RegistroUsuario, WritersInTwoProcessesLoseNothing) {
    TempDir dir;
    const std::string file = (dir.path() / "cfg" / "registro.ini").string();
    constexpr int kWrites = 60;
    // A write rereads and replaces the whole file. Unless the lock covers both steps, one child
    // would overwrite what the other had just added, and some of the 120 values would be missing
    // below.
    EXPECT_TRUE(ovira::test::runInChildren({"A", "B"}, [&](const std::string& prefix) {
        bool ok = true;
        for (int i = 0; i < kWrites; ++i) {
            // The write stands before "&& ok", so it still runs after an earlier one has failed.
            ok = RegistroUsuario(file).gravar(kKey, prefix + std::to_string(i), word(static_cast<uint32_t>(i))) && ok;
        }
        return ok;
    }));
    const RegistroUsuario registro(file);
    for (const char* prefix : {"A", "B"}) {
        for (int i = 0; i < kWrites; ++i) {
            const auto value = registro.ler(kKey, prefix + std::to_string(i));
            ASSERT_TRUE(value.has_value()) << prefix << i;
            EXPECT_EQ(value->dados, word(static_cast<uint32_t>(i)).dados);
        }
    }
}

TEST(RegistroUsuario, AWriterWaitsForTheLockAndRereadsTheFile) {
    TempDir dir;
    const std::string file = (dir.path() / "registro.ini").string();
    ASSERT_TRUE(RegistroUsuario(file).gravar(kKey, "Primeiro", word(1)));
    pid_t pid = -1;
    {
        // The lock must go at the end of this block, before waitpid: the child waits for the lock,
        // and waiting for the child while holding it would never end.
        const TravaArquivo lock(file);
        ASSERT_TRUE(lock.travada()) << lock.erro();
        pid = ::fork();
        ASSERT_GE(pid, 0);
        // _exit ends the child without running the destructors or exit handlers it inherited from
        // the test process; its exit status carries the result.
        if (pid == 0) ::_exit(RegistroUsuario(file).gravar(kKey, "Filho", word(2)) ? 0 : 1);
        // While the lock is held the child's write cannot land, and a change
        // made under the lock is what the child then reads and keeps.
        ::usleep(200 * 1000);
        // This read happens while the lock is held and still has to return, so ler must not wait
        // for the lock.
        EXPECT_FALSE(RegistroUsuario(file).ler(kKey, "Filho").has_value());
        std::string text;
        ASSERT_EQ(lerArquivo(file, text), Leitura::Ok);
        // Writes the file directly because gravar would wait for the lock that this block itself
        // holds.
        ASSERT_TRUE(gravarArquivoAtomico(file, textoComValor(text, kKey, "Segundo", word(3))));
    }
    int status = 0;
    ASSERT_EQ(::waitpid(pid, &status, 0), pid);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    const RegistroUsuario registro(file);
    EXPECT_TRUE(registro.ler(kKey, "Primeiro").has_value());
    EXPECT_TRUE(registro.ler(kKey, "Segundo").has_value());
    EXPECT_TRUE(registro.ler(kKey, "Filho").has_value());
}

TEST(ArquivoAtomico, LockFailsOnAPathThatCannotHoldIt) {
    TempDir dir;
    // A regular file stands where a folder would be needed, so the lock file cannot be created
    // below it.
    const std::string blocker = dir.write("arquivo", "x");
    const TravaArquivo under(blocker + "/registro.ini");
    EXPECT_FALSE(under.travada());
    EXPECT_NE(under.erro().find("registro.ini.lock"), std::string::npos) << under.erro();
    const TravaArquivo empty("");
    EXPECT_FALSE(empty.travada());
}

// With the standard input closed the lock file takes descriptor 0; the lock
// is still given back when it goes.
TEST(ArquivoAtomico, ALockOnDescriptorZeroIsReleased) {
    TempDir dir;
    const std::string file = (dir.path() / "registro.ini").string();
    // Keeps the standard input aside. A new descriptor gets the lowest free number, so once 0 is
    // closed the lock file lands there.
    const int saved = ::dup(0);
    ASSERT_GE(saved, 0);
    ::close(0);
    // Results are only collected here and checked after the standard input is back, so a failed
    // expectation cannot leave the process without it.
    bool locked = false;
    std::error_code ec;
    std::filesystem::path onZero;
    {
        const TravaArquivo lock(file);
        locked = lock.travada();
        onZero = std::filesystem::read_symlink("/proc/self/fd/0", ec);
    }
    // A second open has a lock state of its own, so flock on it conflicts with a lock still held,
    // even within one process. LOCK_NB turns that conflict into a failure where it would otherwise
    // hang.
    const int other = ::open((file + ".lock").c_str(), O_RDWR | O_CLOEXEC);
    const bool free = other >= 0 && ::flock(other, LOCK_EX | LOCK_NB) == 0;
    if (other >= 0) ::close(other);
    ::dup2(saved, 0);
    ::close(saved);
    EXPECT_TRUE(locked);
    EXPECT_EQ(onZero.filename().string(), "registro.ini.lock") << ec.message();
    EXPECT_TRUE(free) << "the lock outlived its owner";
}

TEST(ArquivoAtomico, ReadsAndReplacesWholeFiles) {
    TempDir dir;
    // Starts with junk to show that a read of a missing file empties the string.
    std::string content = "lixo";
    EXPECT_EQ(lerArquivo((dir.path() / "none").string(), content), Leitura::Ausente);
    EXPECT_TRUE(content.empty());
    // A folder exists but cannot be read as a file, which is a failure and not an absence.
    EXPECT_EQ(lerArquivo(dir.path().string(), content), Leitura::Falha);
    const std::string file = (dir.path() / "f").string();
    // The explicit length keeps the zero byte inside the string, so a writer that stopped at it
    // would be noticed.
    EXPECT_TRUE(gravarArquivoAtomico(file, std::string("a\0b", 3)));
    EXPECT_EQ(lerArquivo(file, content), Leitura::Ok);
    EXPECT_EQ(content, std::string("a\0b", 3));
    EXPECT_TRUE(gravarArquivoAtomico(file, ""));
    EXPECT_EQ(readFile(file), "");
    std::string error;
    EXPECT_FALSE(gravarArquivoAtomico(dir.path().string(), "x", &error));
    EXPECT_FALSE(error.empty());
    EXPECT_FALSE(gravarArquivoAtomico("", "x"));
}

// Both writers on a disk with room for less than the new bytes: the old file
// stays byte for byte, nothing is left beside it, and the reason is the
// system's. The private writer leaves a file only its owner may read, also
// where a wider one stood.
TEST(ArquivoAtomico, AFullDiskLeavesTheOldFileWhole) {
    for (const bool privado : {false, true}) {
        SCOPED_TRACE(privado);
        TempDir dir;
        const std::string file = (dir.path() / "f").string();
        dir.write("f", "o bom e velho");
        ::chmod(file.c_str(), 0644);
        const auto write = [&](const std::string& bytes, std::string* error) {
            return privado ? gravarArquivoPrivado(file, bytes, error) : gravarArquivoAtomico(file, bytes, error);
        };
        std::string error;
        {
            // Room for 512 bytes against the 4096 written. The limit ends with this block, since
            // the second write further down must succeed.
            const ovira::test::FullDisk full(512);
            EXPECT_FALSE(write(std::string(4096, 'n'), &error));
        }
        // EFBIG is the system's error for exceeding a file size limit, so that is the text
        // expected here and not the one for a full device.
        EXPECT_NE(error.find(std::strerror(EFBIG)), std::string::npos) << error;
        EXPECT_EQ(readFile(file), "o bom e velho");
        // Only f itself may remain; a leftover temporary file would make the count 2.
        EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()), std::filesystem::directory_iterator()), 1);

        ASSERT_TRUE(write(std::string(4096, 'n'), &error)) << error;
        EXPECT_EQ(readFile(file), std::string(4096, 'n'));
        struct stat info {};
        ASSERT_EQ(::stat(file.c_str(), &info), 0);
        // The mask drops the file type bits from st_mode. The file was set to 0644 above, so 0600
        // shows that the private writer narrows an existing file.
        EXPECT_EQ(info.st_mode & 0777, privado ? 0600u : 0644u);
    }
}

}  // namespace
