// Data roots: root lists, case-insensitive lookup, later-edition fallbacks,
// package-covered roots, HD folders and HD substitution of textures.
#include "data/data_roots.h"

#include <gtest/gtest.h>

#include "data/pacote.h"
#include "support/image_encoding.h"
#include "support/package_writer.h"
#include "support/temp_dir.h"

namespace {

using ovira::gfx::Assets;
using ovira::test::PackageWriter;
using ovira::test::TempDir;

// The HD rule is handed in as a function, so the roots and their HD folders both come from the one
// list text, and no test has to fill hdRoots by hand unless it wants to.
Assets assetsOf(const std::string& list) { return Assets(list, ovira::gfx::hdRootFor); }

// Folds success and failure into one string: a failed read yields the marker "<falhou>", so a test
// can compare content and failure in the same way. For that to work, no fixture file may contain
// the marker as its text. The error pointer is passed on as given and may be null.
std::string readText(const Assets& assets, const std::string& relative, std::string* error = nullptr) {
    std::vector<uint8_t> bytes;
    if (!assets.readFile(relative, bytes, error)) return "<falhou>";
    return std::string(bytes.begin(), bytes.end());
}

TEST(Assets, BuildsRootsFromTheListText) {
    struct Case {
        const char* list;
        std::vector<std::string> roots;
    } cases[] = {
        {"a;b", {"a", "b"}},
        {"a;;b;", {"a", "b"}},
        {";;", {";;"}},
        {"", {""}},
        {"Data", {"Data"}},
    };
    // Empty entries are dropped, so "a;;b;" gives a and b. When nothing is left after dropping,
    // the whole text becomes the single root: ";;" stays ";;" and "" stays "". The list therefore
    // has at least one root in each case, which the call to back() below depends on.
    for (const Case& c : cases) {
        Assets assets = assetsOf(c.list);
        EXPECT_EQ(assets.roots, c.roots) << c.list;
        // The primary root is the last entry, although lookups try the first entry first.
        EXPECT_EQ(assets.primaryRoot, c.roots.back()) << c.list;
        // These relative names resolve against the working directory, so the check holds only
        // while no folder such as Data-HD sits there.
        EXPECT_TRUE(assets.hdRoots.empty()) << c.list;
    }
}

TEST(Assets, KeepsTheHdFoldersThatExist) {
    TempDir dir;
    dir.write("A/x", "");
    dir.write("A-HD/x", "");
    dir.write("B/x", "");
    dir.write("C-HD", "a file, not a folder");
    std::string a = (dir.path() / "A").string(), b = (dir.path() / "B").string(), c = (dir.path() / "C").string();
    // The slash after A must be removed before "-HD" is added, otherwise the candidate would be
    // "A/-HD". B has no HD sibling, and C-HD is a plain file, so neither contributes an entry.
    // Folder C itself is never created, yet it still becomes the primary root: roots are not
    // checked for existence.
    Assets assets = assetsOf(a + "/;" + b + ";" + c);
    ASSERT_EQ(assets.hdRoots.size(), 1u);
    EXPECT_EQ(assets.hdRoots[0], a + "-HD");
    EXPECT_EQ(assets.primaryRoot, c);
}

TEST(Assets, FirstRootWinsWhateverTheCase) {
    TempDir dir;
    dir.write("A/player/PLAYER.BMD", "de A");
    dir.write("B/Player/Player.bmd", "de B");
    dir.write("B/Player/So.bmd", "so em B");
    std::string a = (dir.path() / "A").string(), b = (dir.path() / "B").string();
    Assets assets = assetsOf(a + ";" + b);
    // The request matches B's spelling exactly, but A still wins with its differently cased file.
    // Root order outranks spelling.
    EXPECT_EQ(readText(assets, "Player/Player.bmd"), "de A");
    EXPECT_EQ(readText(assets, "PLAYER/so.BMD"), "so em B");
    std::string error;
    EXPECT_EQ(readText(assets, "Player/Falta.bmd", &error), "<falhou>");
    // The message repeats the path as it was requested and names no root, since the file was
    // missing from both.
    EXPECT_EQ(error, "not found: Player/Falta.bmd");
}

TEST(ResolveDataPath, MatchesOneComponentAtATime) {
    TempDir dir;
    dir.write("R/World1/EncTerrain1.att", "t");
    dir.write("R/Dir.Com.Ponto/a", "p");
    dir.write("R/fora.txt", "f");
    std::string r = (dir.path() / "R").string();
    struct Case {
        const char* relative;
        std::string expected;
    } cases[] = {
        {"world1/encterrain1.ATT", r + "/World1/EncTerrain1.att"},
        {"WORLD1", r + "/World1"},
        {"dir.com.ponto/A", r + "/Dir.Com.Ponto/a"},
        {"World1/", ""},                     // trailing slash
        {"World1//EncTerrain1.att", ""},     // doubled slash
        {"/World1/EncTerrain1.att", ""},     // leading slash
        {"World1\\EncTerrain1.att", ""},     // a backslash is an ordinary byte here
        {"World1/../fora.txt", ""},          // no parent components
        {"./fora.txt", ""},
        {"", ""},
        {"World1/EncTerrain1.att/x", ""},
    };
    // A hit returns the spelling found on disk, not the one requested, and a folder is as valid a
    // result as a file. Failure is an empty string. The last case tries to go below a regular
    // file, which counts as not found.
    for (const Case& c : cases) EXPECT_EQ(ovira::data::resolveDataPath(r, c.relative), c.expected) << c.relative;
    // A root that already ends in a slash must not produce a doubled one in the result.
    EXPECT_EQ(ovira::data::resolveDataPath(r + "/", "FORA.txt"), r + "/fora.txt");
    EXPECT_EQ(ovira::data::resolveDataPath((dir.path() / "falta").string(), "fora.txt"), "");
}

TEST(ResolveDataPath, PrefersTheExactSpellingThenTheSmallestName) {
    TempDir dir;
    // The three names differ only in case, so this test needs a file system that keeps them as
    // separate files.
    dir.write("R/tex.JPG", "maiusculas");
    dir.write("R/Tex.jpg", "mista");
    dir.write("R/tex.jpg", "minusculas");
    std::string r = (dir.path() / "R").string();
    EXPECT_EQ(ovira::data::resolveDataPath(r, "Tex.jpg"), r + "/Tex.jpg");
    EXPECT_EQ(ovira::data::resolveDataPath(r, "tex.jpg"), r + "/tex.jpg");
    // No file has this exact spelling, so byte order decides: "T" sorts before "t", and then "J"
    // before "j". The result thus doesn't depend on the order in which the directory is listed.
    EXPECT_EQ(ovira::data::resolveDataPath(r, "TEX.JPG"), r + "/Tex.jpg");  // "Tex.jpg" < "tex.JPG" < "tex.jpg"
}

TEST(Assets, LaterEditionFoldersFallBackToTheClassicOnes) {
    struct Case {
        const char* in;
        const char* out;
    } cases[] = {
        {"MonsterY14/m1.bmd", "Monster/m1.bmd"}, {"monstery14/a/b.bmd", "Monster/a/b.bmd"},
        {"EffectY14/x.jpg", "Effect/x.jpg"},     {"NPCY14/x.bmd", "NPC/x.bmd"},
        {"MonsterY14/", ""},                     {"MonsterY14", ""},
        {"Monster/m1.bmd", ""},                  {"Data/MonsterY14/x", ""},
    };
    // An empty result means there is no classic variant. The folder must be the first component
    // and something must follow its slash, so "MonsterY14/" and "Data/MonsterY14/x" give nothing.
    // The match ignores case, but the classic name comes out in its fixed spelling.
    for (const Case& c : cases) EXPECT_EQ(ovira::gfx::classicFolderVariant(c.in), c.out) << c.in;

    TempDir dir;
    dir.write("A/MonsterY14/m1.bmd", "novo em A");
    dir.write("B/monster/M1.bmd", "classico em B");
    dir.write("A/MonsterY14/m2.bmd", "so novo");
    std::string a = (dir.path() / "A").string(), b = (dir.path() / "B").string();
    Assets assets = assetsOf(a + ";" + b);
    // The classic name is tried across the roots before the requested one: A holds an exact match,
    // yet the classic file in B is returned. The Y14 file is used only when no root has a classic
    // counterpart, as with m2.
    EXPECT_EQ(readText(assets, "MonsterY14/m1.bmd"), "classico em B");
    EXPECT_EQ(readText(assets, "MonsterY14/m2.bmd"), "so novo");
}

TEST(Assets, APackageRootHidesTheFolderBelowIt) {
    TempDir dir;
    dir.write("A/Local/Item.bmd", "disco A");
    dir.write("A/Local/Texto.txt", "disco A");
    dir.write("B/Local/Item.bmd", "disco B");
    dir.write("B/Local/Ruim.bmd", "disco B");
    PackageWriter writer;
    writer.add("Local\\Texto.txt", "pacote A");
    // Replaces the stored checksum, so the entry is listed in the package but fails when read. It
    // has to be set before writeTo produces the file.
    writer.add("local/ruim.bmd", "corrompido").crc = 7;
    std::string a = (dir.path() / "A").string(), b = (dir.path() / "B").string();
    // The mount is tied to the path text of the root, since the lookups below receive only that
    // string. It must use the same spelling as the root list.
    ASSERT_TRUE(qo::pacote::montar(a, writer.writeTo(dir.path() / "a.mpk").string()));
    Assets assets = assetsOf(a + ";" + b);

    // The file exists on disk under A but not in the package, so A reports nothing and the later
    // read moves on to B.
    EXPECT_EQ(ovira::data::resolveDataPath(a, "local/item.bmd"), "");
    // For a packaged file the result is the root, a slash and the entry name as stored, backslash
    // included. It identifies an entry and is not a path to open on disk, even though the request
    // with "/" matched it.
    EXPECT_EQ(ovira::data::resolveDataPath(a, "local/texto.TXT"), a + "/Local\\Texto.txt");
    EXPECT_EQ(readText(assets, "Local/Item.bmd"), "disco B");
    EXPECT_EQ(readText(assets, "Local/Texto.txt"), "pacote A");
    // The package has the file but cannot read it: B is not tried.
    std::string error;
    EXPECT_EQ(readText(assets, "Local/Ruim.bmd", &error), "<falhou>");
    // The message carries the package path and the stored entry name in lower case, not the
    // requested "Local/Ruim.bmd".
    EXPECT_EQ(error, dir.path().string() + "/a.mpk: local/ruim.bmd corrompido (CRC32)");
}

TEST(Assets, SetHdFolder) {
    TempDir dir;
    dir.write("HD/x", "");
    std::string hd = (dir.path() / "HD").string(), missing = (dir.path() / "falta").string();
    Assets assets = assetsOf("x");
    struct Case {
        std::string folder;
        std::vector<std::string> roots;
        std::string warning;
    } cases[] = {
        {hd, {hd}, ""},
        {"NENHUMA", {}, ""},
        {"", {}, ""},
        {missing, {}, "aviso: pasta de texturas HD inexistente: " + missing + " (usando só os originais)\n"},
    };
    for (const Case& c : cases) {
        // Seeds a leftover entry so that a call which changes nothing would be noticed. Each case
        // must replace the list, including those that end with no HD folder. "NENHUMA" and the
        // empty string switch HD off silently, while a missing folder also prints a warning.
        assets.hdRoots = {"antes"};
        testing::internal::CaptureStderr();
        assets.setHdFolder(c.folder);
        EXPECT_EQ(testing::internal::GetCapturedStderr(), c.warning) << c.folder;
        EXPECT_EQ(assets.hdRoots, c.roots) << c.folder;
    }
    PackageWriter writer;
    writer.add("a.png", "");
    ASSERT_TRUE(qo::pacote::montar(qo::pacote::raizHd(missing), writer.writeTo(dir.path() / "p/hd.mpk").string()));
    // The folder is absent from disk and was rejected with a warning above. Its HD root is
    // accepted now because a package is mounted on it.
    assets.setHdFolder(qo::pacote::raizHd(missing));
    EXPECT_EQ(assets.hdRoots, std::vector<std::string>{missing + "/@hd"});
}

TEST(PathFolder, TheTextBeforeTheLastSlash) {
    using ovira::gfx::pathFolder;
    // The result has no trailing slash. An empty result covers both a bare file name and an empty
    // path.
    EXPECT_EQ(pathFolder("Player/Player.bmd"), "Player");
    EXPECT_EQ(pathFolder("Data/Item/Sword01.bmd"), "Data/Item");
    EXPECT_EQ(pathFolder("Sword01.bmd"), "");
    EXPECT_EQ(pathFolder(""), "");
    // Model paths use "/" only: a path without one has no folder, whatever
    // kind of model it names.
    EXPECT_EQ(pathFolder("Item\\Sword01.bmd"), "");
    EXPECT_EQ(pathFolder("Data/Item\\Sword01.bmd"), "Data");
}

TEST(CheckHdSize, Table) {
    struct Case {
        int w, h, hw, hh, factor;
        const char* error;
    } cases[] = {
        {4, 4, 8, 8, 2, ""},
        {3, 5, 48, 80, 16, ""},
        {4, 4, 8, 12, 0, "fator diferente por eixo (8x12 sobre 4x4)"},
        {4, 4, 4, 4, 0, "fator menor que 2 (4x4 sobre 4x4)"},
        {2, 2, 34, 34, 0, "fator maior que 16 (34x34 sobre 2x2)"},
        {4, 4, 10, 8, 0, "tamanho HD não é múltiplo inteiro do original (10x8 sobre 4x4)"},
        {0, 4, 8, 8, 0, "dimensões vazias (8x8 sobre 0x4)"},
        {4, 4, 8, 0, 0, "dimensões vazias (8x0 sobre 4x4)"},
    };
    // The factor is the HD size divided by the original and must be the same whole number, 2 to
    // 16, on both axes. 48x80 over 3x5 gives 16 and passes; 34 over 2 gives 17 and fails. 10x8
    // over 4x4 shows why remainders matter: truncated division would give 2 on both axes. On
    // failure the factor is 0 and the text says why; on success the text stays empty.
    for (const Case& c : cases) {
        std::string error;
        EXPECT_EQ(ovira::gfx::checkHdSize(c.w, c.h, c.hw, c.hh, &error), c.factor) << c.error;
        EXPECT_EQ(error, c.error);
    }
}

// Gives each test its own Data folder with a Data-HD sibling, along with helpers that build the
// original in memory, put a replacement on disk and run the substitution. The original's pixels
// never come from a file, which is why tree.OZJ can be empty.
class HdTexture : public testing::Test {
protected:
    void SetUp() override {
        data = (dir.path() / "Data").string();
        dir.write("Data/Object1/tree.OZJ", "");
        // Data-HD must exist before Assets is constructed, because only HD folders that exist at
        // that point are kept as roots.
        dir.write("Data-HD/x", "");
    }

    ovira::gfx::Image original(int w, int h, uint8_t alpha = 255) {
        ovira::gfx::Image image;
        image.width = w;
        image.height = h;
        image.rgba = ovira::test::patternPixels(w, h, alpha);
        return image;
    }

    // The ".png" is added after the full original name, extension included, so callers pass names
    // such as "T/a.png.png".
    void putHd(const std::string& relative, int w, int h, uint8_t alpha = 255) {
        dir.write("Data-HD/" + relative, ovira::test::encodePng(w, h, ovira::test::patternPixels(w, h, alpha)));
    }

    // Runs the HD step and returns what it printed.
    std::string run(ovira::gfx::Image& image, const std::string& path, bool flip = false, bool wanted = true) {
        // Roots are built anew on each run, inside the helper, so a test can add HD files between
        // runs.
        Assets assets = assetsOf(data);
        testing::internal::CaptureStderr();
        ovira::gfx::tryHdTexture(wanted, assets, image, path, flip);
        return testing::internal::GetCapturedStderr();
    }

    TempDir dir;
    std::string data;
};

TEST_F(HdTexture, AttachesAWholeFactorReplacement) {
    putHd("object1/TREE.ozj.png", 8, 6, 100);
    auto image = original(4, 3);
    EXPECT_EQ(run(image, "Object1/tree.OZJ"), "");
    EXPECT_EQ(image.hdScale, 2);
    auto expected = ovira::test::patternPixels(8, 6, 255);  // opaque original: alpha forced
    EXPECT_EQ(image.hdRgba, expected);
    EXPECT_EQ(image.rgba, ovira::test::patternPixels(4, 3));

    auto translucent = original(4, 3);
    // A translucent original keeps the alpha of the replacement, here 100, where an opaque one has
    // it forced to 255.
    translucent.translucent = true;
    EXPECT_EQ(run(translucent, "Object1/tree.OZJ", /*flip=*/true), "");
    ASSERT_EQ(translucent.hdScale, 2);
    auto source = ovira::test::patternPixels(8, 6, 100);
    // Checks the vertical flip row by row. A row is 8 pixels of 4 bytes, so 32 bytes, and output
    // row 0 must equal source row 5, bytes 160 to 191.
    for (size_t row = 0; row < 6; ++row)
        EXPECT_TRUE(std::equal(source.begin() + static_cast<long>((5 - row) * 32), source.begin() + static_cast<long>((6 - row) * 32),
                               translucent.hdRgba.begin() + static_cast<long>(row * 32)))
            << row;

    auto untouched = original(4, 3);
    EXPECT_EQ(run(untouched, "Object1/tree.OZJ", false, /*wanted=*/false), "");
    EXPECT_EQ(untouched.hdScale, 1);
    EXPECT_TRUE(untouched.hdRgba.empty());
    auto none = original(4, 3);
    // A texture without a replacement is the normal case, so it prints nothing and keeps scale 1.
    EXPECT_EQ(run(none, "Object1/falta.OZJ"), "");
    EXPECT_EQ(none.hdScale, 1);
}

TEST_F(HdTexture, RejectsWithOneWarning) {
    struct Case {
        const char* name;
        int w, h;
        const char* reason;
    } cases[] = {
        {"a.png", 8, 9, "fator diferente por eixo (8x9 sobre 4x3)"},
        {"b.png", 4, 3, "fator menor que 2 (4x3 sobre 4x3)"},
        {"c.png", 68, 51, "fator maior que 16 (68x51 sobre 4x3)"},
    };
    for (const Case& c : cases) {
        putHd(std::string("T/") + c.name + ".png", c.w, c.h);
        auto image = original(4, 3);
        // Stale HD data is planted first: a rejection must reset the scale to 1 and clear the
        // pixels, not merely leave the image as it was.
        image.hdScale = 3;
        image.hdRgba = {1, 2, 3};
        std::string warning = run(image, std::string("T/") + c.name);
        EXPECT_EQ(warning, "aviso: textura HD rejeitada " + data + "-HD/T/" + c.name + ".png: " + c.reason +
                               "; usando o original\n");
        EXPECT_EQ(image.hdScale, 1);
        EXPECT_TRUE(image.hdRgba.empty());
        EXPECT_EQ(image.rgba, ovira::test::patternPixels(4, 3));
    }
    dir.write("Data-HD/T/lixo.png", "isto não é PNG");
    auto image = original(4, 3);
    EXPECT_EQ(run(image, "T/lixo"), "aviso: textura HD rejeitada " + data + "-HD/T/lixo.png: PNG ilegível; usando o original\n");
    putHd("T/bom.png", 8, 6);
    auto broken = original(4, 3);
    // The replacement is a good 8x6 file; it is the original that is broken, with 47 bytes instead
    // of 4 * 3 * 4 = 48. The step must notice the mismatch between size and buffer before
    // attaching anything.
    broken.rgba.pop_back();
    EXPECT_EQ(run(broken, "T/bom"), "aviso: textura HD rejeitada " + data + "-HD/T/bom.png: imagem inválida; usando o original\n");
    EXPECT_EQ(broken.hdScale, 1);
}

TEST_F(HdTexture, TriesTheClassicFolderNameFirst) {
    // The two sizes tell which file was used: 8 over 4 gives scale 2 for the classic folder, 12
    // over 4 gives scale 3 for the Y14 one.
    putHd("Monster/m.jpg.png", 8, 8);
    putHd("MonsterY14/m.jpg.png", 12, 12);
    auto image = original(4, 4);
    EXPECT_EQ(run(image, "MonsterY14/m.jpg"), "");
    EXPECT_EQ(image.hdScale, 2);
    putHd("MonsterY14/so.jpg.png", 12, 12);
    auto other = original(4, 4);
    EXPECT_EQ(run(other, "MonsterY14/so.jpg"), "");
    EXPECT_EQ(other.hdScale, 3);
}

TEST_F(HdTexture, ComesFromAnHdPackage) {
    PackageWriter writer;
    writer.add("Object1/tree.OZJ.png", ovira::test::encodePng(16, 12, ovira::test::patternPixels(16, 12)));
    writer.writeTo(dir.path() / "Cliente/x/hd.mpk");
    std::string folder = (dir.path() / "Cliente").string();
    // Mounts the packages found under the folder, subfolders included, and returns how many there
    // were. This has to happen before setHdFolder, which would otherwise find nothing behind that
    // HD root.
    ASSERT_EQ(qo::pacote::montarPasta(folder), 1);
    Assets assets = assetsOf(data);
    assets.setHdFolder(qo::pacote::raizHd(folder));
    auto image = original(4, 3);
    ovira::gfx::tryHdTexture(true, assets, image, "object1/TREE.ozj", false);
    // The package entry is 16x12 over 4x3, so the scale is 4, and the entry is matched without
    // regard to case.
    EXPECT_EQ(image.hdScale, 4);
    EXPECT_EQ(image.hdRgba, ovira::test::patternPixels(16, 12));
}

TEST(DecodeImage, DecodesPngAndRefusesJunk) {
    auto png = ovira::test::encodePng(3, 2, ovira::test::patternPixels(3, 2, 7));
    ovira::gfx::Image image;
    // Sets fields to values a fresh image would not have, to separate what decoding overwrites
    // from what it leaves alone. Both flags are cleared, and translucent stays false even though
    // the pixels have alpha 7, so it is not derived from the alpha channel. hdScale is kept, so a
    // caller reusing an image must reset the HD state itself.
    image.translucent = true;
    image.fromTga = true;
    image.hdScale = 5;
    ASSERT_TRUE(ovira::gfx::decodeImage(png.data(), png.size(), image));
    EXPECT_EQ(image.width, 3);
    EXPECT_EQ(image.height, 2);
    EXPECT_EQ(image.rgba, ovira::test::patternPixels(3, 2, 7));
    EXPECT_FALSE(image.translucent);
    EXPECT_FALSE(image.fromTga);
    EXPECT_EQ(image.hdScale, 5);
    EXPECT_TRUE(image.consistent());
    // Half a PNG still starts with a valid signature, so this checks that truncated data is
    // refused rather than partly decoded.
    png.resize(png.size() / 2);
    EXPECT_FALSE(ovira::gfx::decodeImage(png.data(), png.size(), image));
    EXPECT_FALSE(ovira::gfx::decodeImage(nullptr, 0, image));
}

}  // namespace
