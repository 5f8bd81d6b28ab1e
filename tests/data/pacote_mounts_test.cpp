// Mounted packages: covered paths, lookups across mounts, the HD packages of
// a folder, and reads while another thread mounts.
#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "data/pacote.h"
#include "support/package_writer.h"
#include "support/temp_dir.h"

namespace {

using ovira::test::PackageWriter;
using ovira::test::TempDir;

// Reads a whole file through the mounts and returns it as text. A failed read returns the marker
// "<falhou>" so that comparisons show it plainly, and the reason goes to error when the caller
// passes one.
std::string textOf(const std::string& path, std::string* error = nullptr) {
    std::vector<uint8_t> bytes;
    if (!qo::pacote::lerArquivo(path, bytes, error)) return "<falhou>";
    return std::string(bytes.begin(), bytes.end());
}

// Mounts are process-wide and permanent, so every test mounts under its own
// temporary folder.
TEST(PackageMount, TwoPackagesAtOneRoot) {
    TempDir dir;
    PackageWriter first, second;
    // Both packages hold a comum.txt, spelled in different case, so the checks below show that the
    // package mounted first wins. The backslash in Sub\so2.txt tests lookups that use a forward
    // slash.
    first.add("comum.txt", "do primeiro");
    first.add("so1.txt", "so no primeiro");
    second.add("Comum.TXT", "do segundo");
    second.add("Sub\\so2.txt", "so no segundo");
    std::string root = (dir.path() / "raiz").string();
    std::string error;
    ASSERT_TRUE(qo::pacote::montar(root, first.writeTo(dir.path() / "p1.mpk").string(), &error)) << error;
    // The trailing slash must not create a second root: files of both packages are then found
    // under the same prefix.
    ASSERT_TRUE(qo::pacote::montar(root + "/", second.writeTo(dir.path() / "p2.mpk").string(), &error)) << error;

    EXPECT_EQ(textOf(root + "/comum.txt"), "do primeiro");
    EXPECT_EQ(textOf(root + "\\SO1.txt"), "so no primeiro");
    EXPECT_EQ(textOf(root + "/sub/so2.txt"), "so no segundo");
    EXPECT_TRUE(qo::pacote::existe(root + "/sub/SO2.txt"));
    // The answer is the root, one slash and the name as stored in the package, not as it was asked
    // for. That is why the result keeps the capital S and the backslash.
    EXPECT_EQ(qo::pacote::caminhoNoPacote(root, "sub/so2.txt"), root + "/Sub\\so2.txt");
    EXPECT_EQ(qo::pacote::caminhoNoPacote(root + "//", "COMUM.txt"), root + "/comum.txt");
    EXPECT_EQ(qo::pacote::caminhoNoPacote(root, "falta.txt"), "");
    // The stored name that caminhoNoPacote gives reads back through the mounts.
    EXPECT_EQ(textOf(qo::pacote::caminhoNoPacote(root, "sub/so2.txt")), "so no segundo");
}

TEST(PackageMount, ACoveredPathIsNeverReadFromDisk) {
    TempDir dir;
    dir.write("dados/no-disco.txt", "disco");
    dir.write("dados/pasta/x.txt", "disco");
    PackageWriter writer;
    writer.add("no-pacote.txt", "pacote");
    std::string root = (dir.path() / "dados").string();
    ASSERT_TRUE(qo::pacote::montar(root, writer.writeTo(dir.path() / "d.mpk").string()));

    std::string error;
    // Filled beforehand so that the check below proves a failed read empties the buffer rather
    // than leaving old bytes for the caller.
    std::vector<uint8_t> out{1, 2, 3};
    EXPECT_FALSE(qo::pacote::lerArquivo(root + "/no-disco.txt", out, &error));
    EXPECT_EQ(error, "não está no pacote: " + root + "/no-disco.txt");
    EXPECT_TRUE(out.empty());
    EXPECT_FALSE(qo::pacote::existe(root + "/no-disco.txt"));
    // The folder exists on disk, but the mount hides folders as well as files.
    EXPECT_FALSE(qo::pacote::existe(root + "/pasta"));
    // The mount root itself is covered but names nothing.
    EXPECT_TRUE(qo::pacote::coberto(root));
    EXPECT_FALSE(qo::pacote::existe(root));
    EXPECT_FALSE(qo::pacote::lerArquivo(root, out, &error));
    EXPECT_EQ(error, "não está no pacote: " + root);

    // Starts false so that the call itself must set it. The flag tells the caller that the path
    // belongs to a mount, separately from whether the read worked.
    bool covered = false;
    EXPECT_TRUE(qo::pacote::lerDoPacote(root + "/no-pacote.txt", out, &error, &covered));
    EXPECT_TRUE(covered);
    EXPECT_EQ(textOf(root + "/no-pacote.txt"), "pacote");
    qo::pacote::Arquivo packaged(root + "/no-pacote.txt");
    std::string word;
    EXPECT_TRUE(packaged >> word);
    EXPECT_EQ(word, "pacote");
    // Arquivo is used like an input stream: a file absent from the package leaves it in the failed
    // state from construction, so extraction stops at once.
    qo::pacote::Arquivo missingFile(root + "/no-disco.txt");
    EXPECT_TRUE(missingFile.fail());
    EXPECT_FALSE(missingFile >> word);

    // A sibling folder whose name only starts like the root is not covered.
    dir.write("dados2/x.txt", "irmao");
    // root + "2/x.txt" is dados2/x.txt. A comparison of leading characters alone would claim it
    // for the mount; the match has to end at a path separator.
    EXPECT_FALSE(qo::pacote::coberto(root + "2/x.txt"));
    EXPECT_EQ(textOf(root + "2/x.txt"), "irmao");
}

TEST(PackageMount, UncoveredPathsComeFromDisk) {
    TempDir dir;
    auto file = dir.write("solto.txt", "no disco").string();
    EXPECT_FALSE(qo::pacote::coberto(file));
    EXPECT_EQ(textOf(file), "no disco");
    EXPECT_TRUE(qo::pacote::existe(file));
    // Outside the mounts, existe is also true for a folder, although reading that folder fails
    // below.
    EXPECT_TRUE(qo::pacote::existe(dir.path().string()));
    EXPECT_FALSE(qo::pacote::existe(""));
    std::string missing = (dir.path() / "falta.txt").string(), error;
    EXPECT_EQ(textOf(missing, &error), "<falhou>");
    EXPECT_EQ(error, "cannot open " + missing);
    EXPECT_FALSE(qo::pacote::existe(missing));
    EXPECT_EQ(textOf(dir.path().string(), &error), "<falhou>");
    EXPECT_TRUE(qo::pacote::Arquivo(missing).fail());
    // The file is on disk, yet no package is mounted at this root, so there is no stored name to
    // return.
    EXPECT_EQ(qo::pacote::caminhoNoPacote(dir.path().string(), "solto.txt"), "");
}

TEST(PackageMount, MountingTwiceAndAtAnotherRoot) {
    TempDir dir;
    PackageWriter writer;
    writer.add("a.txt", "A");
    auto package = writer.writeTo(dir.path() / "Pacote.mpk");
    std::string root1 = (dir.path() / "r1").string(), root2 = (dir.path() / "r2").string();
    ASSERT_TRUE(qo::pacote::montar(root1, package.string()));
    ASSERT_TRUE(qo::pacote::montar(root2, package.string()));
    EXPECT_EQ(textOf(root1 + "/a.txt"), "A");
    EXPECT_EQ(textOf(root2 + "/a.txt"), "A");
    // Already mounted at that root (the same path in another spelling): not opened again.
    std::filesystem::remove(package);
    // With the package file gone, the mount can only succeed by recognising the pair of root and
    // package. The name is given in capitals and the root with a slash, so both are compared after
    // normalising.
    std::string error;
    EXPECT_TRUE(qo::pacote::montar(root1 + "/", (dir.path() / "PACOTE.MPK").string(), &error)) << error;
    // r3 is a new root, so the package has to be opened and the mount fails. A failed mount must
    // not leave its root covered, or disk files below it would vanish.
    EXPECT_FALSE(qo::pacote::montar((dir.path() / "r3").string(), package.string(), &error));
    EXPECT_EQ(error, package.string() + ": não abriu");
    EXPECT_FALSE(qo::pacote::coberto((dir.path() / "r3").string()));
}

// A package can be mounted with its own file path as the root. Its contents are then read as if
// the .mpk were a folder, and the path of the package itself counts as covered.
TEST(PackageMount, TablesPackageIsAddressedByItsOwnPath) {
    TempDir dir;
    PackageWriter writer;
    writer.add("Tabelas/itens.txt", "espada");
    auto package = writer.writeTo(dir.path() / "tabelas.MPK").string();
    ASSERT_TRUE(qo::pacote::montar(package, package));
    EXPECT_EQ(textOf(package + "/tabelas/ITENS.txt"), "espada");
    EXPECT_TRUE(qo::pacote::coberto(package));
}

TEST(PackageMount, HdPackagesOfAFolder) {
    TempDir dir;
    PackageWriter hd;
    hd.add("Object1/tree.OZJ.png", "png");
    PackageWriter extra;
    extra.add("Item/x.png", "x");
    // Only packages exactly one folder below D count, named hd.mpk or hd- followed by at least one
    // character, in any case. The two written here qualify; each of the later entries breaks one
    // of these conditions.
    hd.writeTo(dir.path() / "D/x/HD.MPK");
    extra.writeTo(dir.path() / "D/y/hd-extra.mpk");
    hd.writeTo(dir.path() / "D/hd.mpk");            // directly in the folder: ignored
    hd.writeTo(dir.path() / "D/y/hd-.mpk");         // too short a name
    hd.writeTo(dir.path() / "D/y/hdextra.mpk");     // no dash
    hd.writeTo(dir.path() / "D/z/sub/hd.mpk");      // two levels down
    std::filesystem::create_directories(dir.path() / "D/w/hd-pasta.mpk");  // a folder, not a file
    std::string folder = (dir.path() / "D").string();

    // The folder is passed with a trailing slash and the expected paths hold a single one. They
    // also keep the spelling found on disk, as in HD.MPK.
    auto list = qo::pacote::listarPacotes(folder + "/");
    ASSERT_EQ(list.size(), 2u);
    EXPECT_EQ(list[0], folder + "/x/HD.MPK");
    EXPECT_EQ(list[1], folder + "/y/hd-extra.mpk");
    EXPECT_EQ(qo::pacote::raizHd(folder + "/\\/"), folder + "/@hd");

    std::string error;
    // The return value counts the packages mounted. Both land on the one virtual root folder/@hd,
    // which is not a folder on disk, so files of either are read under the same prefix.
    EXPECT_EQ(qo::pacote::montarPasta(folder, &error), 2);
    EXPECT_EQ(error, "");
    EXPECT_EQ(textOf(folder + "/@hd/object1/tree.ozj.png"), "png");
    EXPECT_EQ(textOf(folder + "/@HD/item/X.png"), "x");
    EXPECT_TRUE(qo::pacote::listarPacotes(folder + "/falta").empty());

    // Broken packages are skipped, their reasons joined with "; ".
    dir.write("E/a/hd.mpk", "lixo");
    dir.write("E/b/hd-b.mpk", "");
    std::string folderE = (dir.path() / "E").string();
    // The text already in error must survive: new reasons are appended after it rather than
    // replacing it.
    error = "antes";
    EXPECT_EQ(qo::pacote::montarPasta(folderE, &error), 0);
    EXPECT_EQ(error, "antes; " + folderE + "/a/hd.mpk: menor que o cabeçalho; " + folderE +
                         "/b/hd-b.mpk: menor que o cabeçalho");
}

// Four threads read from one mounted package while the main thread keeps adding mounts. A read
// must return whole and correct contents at any moment, even as the list of mounts grows.
TEST(PackageMount, ThreadsReadWhileAnotherMounts) {
    TempDir dir;
    PackageWriter writer;
    // File i holds 1000 + 37 * i copies of one letter, so both a wrong length and bytes from
    // another file show up. f3, for example, is 1111 times 'd'.
    for (int i = 0; i < 20; ++i) writer.add("f" + std::to_string(i), std::string(1000 + i * 37, static_cast<char>('a' + i)));
    auto package = writer.writeTo(dir.path() / "fio.mpk").string();
    std::string root = (dir.path() / "fio").string();
    ASSERT_TRUE(qo::pacote::montar(root, package));

    std::atomic<bool> stop{false};
    std::atomic<int> failures{0};
    std::vector<std::thread> readers;
    for (int t = 0; t < 4; ++t)
        readers.emplace_back([&, t] {
            std::vector<uint8_t> out;
            // Runs until stop is set, but for at least 50 rounds, so a thread that starts late
            // still reads. Adding t to the round makes the threads begin on different files.
            for (int round = 0; !stop.load() || round < 50; ++round) {
                int i = (round + t) % 20;
                if (!qo::pacote::lerArquivo(root + "/f" + std::to_string(i), out) ||
                    out != std::vector<uint8_t>(1000 + static_cast<size_t>(i) * 37, static_cast<uint8_t>('a' + i)))
                    failures.fetch_add(1);
            }
        });
    int mounted = 0;
    for (int m = 0; m < 40; ++m) {
        // New roots and the same root again: both take the list's lock.
        mounted += qo::pacote::montar((dir.path() / ("outra" + std::to_string(m))).string(), package);
        mounted += qo::pacote::montar(root, (dir.path() / "fio.mpk").string());
    }
    // The readers hold references to the locals of this test, so they are stopped and joined
    // before the counters are checked and before anything goes out of scope.
    stop = true;
    for (auto& r : readers) r.join();
    // 40 rounds with two mounts each; repeating a mount that already exists also counts as
    // success.
    EXPECT_EQ(mounted, 80);
    EXPECT_EQ(failures.load(), 0);
    EXPECT_EQ(textOf((dir.path() / "outra39" / "f3").string()), std::string(1111, 'd'));
}

}  // namespace
