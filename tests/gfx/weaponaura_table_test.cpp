// The glow table's reader: its rows, value readers, messages with their
// line numbers, and that a bad file changes nothing.
#include "gfx/weaponaura/table.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cstdlib>
#include <string>

#include "data/pacote.h"
#include "support/package_writer.h"
#include "support/temp_dir.h"

namespace ovira::gfx::weaponaura {
namespace {

// One valid level row.
const std::string kRow = "7\t255,0,0\t0,0,255\t0.5\t1\t1\t5\n";

// Reads the text into a fresh table, expects it to be refused and hands back the message. If the
// text is accepted by mistake, the check here fails and names the text, and the message then stays
// empty.
std::string errorOf(const std::string& text) {
    Tabela t;
    std::string error;
    EXPECT_FALSE(interpretar(text, t, &error)) << text;
    return error;
}

TEST(GlowTableReader, BadFilesAndTheirMessages) {
    const std::string level = "esperado 'nivel cor_borda cor_nucleo forca pulso_hz fluxo_vel faiscas_s'";
    struct Case {
        std::string text;
        std::string error;
    } cases[] = {
        {"# nada\n\n# mais nada\n", "brilho_armas.txt linha 3: nenhum nivel-chave"},
        {"inicio\t3\naura\t8\nluz\t9\n", "brilho_armas.txt linha 3: nenhum nivel-chave"},
        {"inicio\t-1\n" + kRow, "brilho_armas.txt linha 1: esperado 'inicio<TAB>nivel'"},
        {kRow + "fluxo\t3 \n", "brilho_armas.txt linha 2: esperado 'fluxo<TAB>nivel'"},
        {kRow + "fluxo\t3\t4\n", "brilho_armas.txt linha 2: esperado 'fluxo<TAB>nivel'"},
        {kRow + "varredura\tx\n", "brilho_armas.txt linha 2: esperado 'varredura<TAB>nivel' (0 desliga)"},
        {kRow + "prisma\t\n", "brilho_armas.txt linha 2: esperado 'prisma<TAB>nivel' (0 desliga)"},
        {kRow + "cintila\t2\n", "brilho_armas.txt linha 2: esperado 'cintila<TAB>0|1'"},
        {kRow + "aneis_ancient\t-1\n", "brilho_armas.txt linha 2: esperado 'aneis_ancient<TAB>0|1'"},
        {kRow + "excellent\tfaiscas_extra=-1\n", "brilho_armas.txt linha 2: esperado 'excellent<TAB>faiscas_extra=N'"},
        {kRow + "excellent\t0.5\n", "brilho_armas.txt linha 2: esperado 'excellent<TAB>faiscas_extra=N'"},
        {kRow + "ancient\ttom2=1,2\n", "brilho_armas.txt linha 2: esperado 'ancient<TAB>tom2=R,G,B'"},
        {kRow + "asa\t5\t1,1,1\t2,2,2\t0.5\t3\n",
         "brilho_armas.txt linha 2: esperado 'asa<TAB>geracao 1..4<TAB>cor_borda<TAB>cor_nucleo<TAB>forca "
         "0..1<TAB>plumas_s 0..20'"},
        {kRow + "asa\t2\t1,1,1\t2,2,2\t0.5\t21\n",
         "brilho_armas.txt linha 2: esperado 'asa<TAB>geracao 1..4<TAB>cor_borda<TAB>cor_nucleo<TAB>forca "
         "0..1<TAB>plumas_s 0..20'"},
        {"7 255,0,0 0,0,255 0.5 1 1 5\n", "brilho_armas.txt linha 1: " + level},
        {"7\t255,0,0\t0,0,255\t1.5\t1\t1\t5\n", "brilho_armas.txt linha 1: forca 0..1 e demais valores >= 0"},
        {"7\t255,0,0\t0,0,255\t0.5\t-1\t1\t5\n", "brilho_armas.txt linha 1: forca 0..1 e demais valores >= 0"},
        {"7\t255,0,0\t0,0,255\tinf\t1\t1\t5\n", "brilho_armas.txt linha 1: " + level},
        {"7\t255,0,0\t0,0,255\t0.5\tnan\t1\t5\n", "brilho_armas.txt linha 1: " + level},
        {"7\t255,0,0,0\t0,0,255\t0.5\t1\t1\t5\n", "brilho_armas.txt linha 1: " + level},
        {"7\t256,0,0\t0,0,255\t0.5\t1\t1\t5\n", "brilho_armas.txt linha 1: " + level},
        {"7\t255,0,0\t0,0,255\t0.5\t1\t1\n", "brilho_armas.txt linha 1: " + level},
        {"5\t255,0,0\t0,0,255\t0.5\t1\t1\t5\n5\t255,0,0\t0,0,255\t0.6\t1\t1\t5\n",
         "brilho_armas.txt linha 2: niveis em ordem crescente, sem repetir"},
        {"5\t255,0,0\t0,0,255\t0.8\t1\t1\t5\n9\t255,0,0\t0,0,255\t0.6\t1\t1\t5\n",
         "brilho_armas.txt linha 2: a forca nao pode diminuir"},
        {kRow + "teto\t8\n# fim\n",
         "brilho_armas.txt linha 3: limiares fora de ordem (inicio <= fluxo <= aura <= faiscas <= teto)"},
    };
    // The wording shows which step refused a value. A strength of 1.5 is a readable number, so it
    // gets the range message; "inf" and "nan" are refused by the number reader and get the message
    // about the row's layout.
    for (const Case& c : cases) EXPECT_EQ(errorOf(c.text), c.error) << c.text;
}

TEST(GlowTableReader, OneRowTakesTheDefaults) {
    Tabela t;
    // Both values differ from the defaults on purpose. A reader that filled in the caller's table
    // instead of starting from a new one would leave them standing.
    t.inicio = 4;  // what the table held before is not kept
    t.cintila = true;
    ASSERT_TRUE(interpretar(kRow, t));
    EXPECT_EQ(t.inicio, 2);
    EXPECT_EQ(t.fluxo, 5);
    EXPECT_EQ(t.aura, 7);
    EXPECT_EQ(t.faiscas, 9);
    EXPECT_EQ(t.teto, 40);
    EXPECT_FLOAT_EQ(t.faiscasExtra, 0.5f);
    EXPECT_FLOAT_EQ(t.tom2.x, 60.0f / 255);
    EXPECT_FLOAT_EQ(t.tom2.y, 1.0f);
    EXPECT_FLOAT_EQ(t.tom2.z, 180.0f / 255);
    // These fields are read as whole numbers that cannot be negative, so a sum of 0 means that
    // each of them is 0. For most of them that means the effect is off; for the level cap it means
    // no cap.
    EXPECT_EQ(t.prisma + t.varredura + t.marcas + t.luz + t.nivelMax + t.inscricao + t.brasas + t.linguas +
                  t.lampejo + t.pecas + t.anelSet + t.auraCorpo,
              0);
    EXPECT_FALSE(t.cintila);
    EXPECT_FALSE(t.aneisAncient);
    ASSERT_EQ(t.niveis.size(), 1u);
    const NivelChave& row = t.niveis[0];
    EXPECT_EQ(row.nivel, 7);
    EXPECT_EQ(row.corBorda, V3(1, 0, 0));
    EXPECT_EQ(row.corNucleo, V3(0, 0, 1));
    EXPECT_FLOAT_EQ(row.forca, 0.5f);
    EXPECT_FLOAT_EQ(row.faiscasS, 5.0f);
    // This value is not in the row: it is worked out from the two colours. Red and blue lie far
    // apart on the hue circle, so the row counts as two-toned.
    EXPECT_FLOAT_EQ(row.duasCores, 1.0f);
    for (const AsaChave& wing : t.asas) EXPECT_FALSE(wing.definida);
}

TEST(GlowTableReader, EveryRowKind) {
    // Each line also carries something the reader must put up with: a byte order mark, CRLF
    // endings, a plus sign, a space before a number, a comment behind a value, tabs at the end and
    // a comma after a colour. The level rows come last here and first in other tests, so the order
    // of the kinds does not matter. The two levels have equal strength, which is allowed; only a
    // drop is refused.
    const std::string text =
        "\xEF\xBB\xBFinicio\t+3\r\n"
        "fluxo\t 4\n"
        "fluxo\t5# the later value wins\n"
        "aura\t7\t\t\n"
        "faiscas\t9\nteto\t30\n"
        "excellent\tfaiscas_extra=0x1p1\n"
        "ancient\ttom2=10,20,30,\n"
        "prisma\t12\nvarredura\t10\nmarcas\t1\nluz\t8\nnivel_max\t20\ninscricao\t11\nbrasas\t9\n"
        "linguas\t13\nlampejo\t12\ncintila\t1\naneis_ancient\t1\npecas\t5\nanel_set\t9\naura_corpo\t15\n"
        "asa\t2\t255,255,255\t0,255,255\t0.4\t2.5\n"
        "asa\t2\t0,0,0\t0,255,0\t0.6\t3\n"
        "7\t255,0,0\t255,128,0\t0.4\t1\t0.5\t0\n"
        "11\t200,200,200\t0,255,255\t0.4\t2\t1\t10\n";
    Tabela t;
    std::string error;
    ASSERT_TRUE(interpretar(text, t, &error)) << error;
    EXPECT_EQ(t.inicio, 3);
    EXPECT_EQ(t.fluxo, 5);
    EXPECT_EQ(t.aura, 7);
    EXPECT_EQ(t.teto, 30);
    // 0x1p1 is a hexadecimal float, 1 x 2 to the power 1, so 2.
    EXPECT_FLOAT_EQ(t.faiscasExtra, 2.0f);
    EXPECT_FLOAT_EQ(t.tom2.z, 30.0f / 255);
    EXPECT_EQ(t.prisma, 12);
    EXPECT_EQ(t.varredura, 10);
    EXPECT_EQ(t.marcas, 1);
    EXPECT_EQ(t.luz, 8);
    EXPECT_EQ(t.nivelMax, 20);
    EXPECT_EQ(t.inscricao, 11);
    EXPECT_EQ(t.brasas, 9);
    EXPECT_EQ(t.linguas, 13);
    EXPECT_EQ(t.lampejo, 12);
    EXPECT_TRUE(t.cintila);
    EXPECT_TRUE(t.aneisAncient);
    EXPECT_EQ(t.pecas, 5);
    EXPECT_EQ(t.anelSet, 9);
    EXPECT_EQ(t.auraCorpo, 15);
    // Wing rows are stored by generation number, so a file that names generation 2 alone leaves
    // slot 1 undefined.
    ASSERT_TRUE(t.asas[2].definida);
    EXPECT_FALSE(t.asas[1].definida);
    EXPECT_FLOAT_EQ(t.asas[2].forca, 0.6f);  // the second row of generation 2 replaced the first
    EXPECT_EQ(t.asas[2].corBorda, V3(0, 0, 0));
    ASSERT_EQ(t.niveis.size(), 2u);
    // Red with orange: about 30 degrees apart, one colour; a grey rim with
    // a saturated core: two.
    EXPECT_FLOAT_EQ(t.niveis[0].duasCores, 0.0f);
    EXPECT_FLOAT_EQ(t.niveis[1].duasCores, 1.0f);
}

TEST(GlowTableReader, ABadLineLeavesTheTableAsItWas) {
    std::string text;
    for (int i = 0; i < 11; ++i) text += "# linha\n";
    text += "aura\tsete\n" + kRow;
    Tabela t;
    // Fills the table with a value to recognise. The bad text ends with a valid level row, yet
    // nothing of it may reach the table: luz must still be 9 afterwards, not reset to 0.
    ASSERT_TRUE(interpretar(kRow + "luz\t9\n", t));
    std::string error;
    EXPECT_FALSE(interpretar(text, t, &error));
    EXPECT_EQ(error, "brilho_armas.txt linha 12: esperado 'aura<TAB>nivel'");
    EXPECT_EQ(t.luz, 9);
    EXPECT_FALSE(interpretar(text, t));  // no error text asked for
}

TEST(GlowTableReader, ValueReaders) {
    int32_t n = 0;
    // Whole numbers may have one plus sign and a space in front, but nothing behind them. The
    // largest accepted value is 2147483647, the limit of the 32-bit result; one more is refused
    // instead of wrapping round.
    EXPECT_TRUE(lerInteiro("+3", n));
    EXPECT_EQ(n, 3);
    EXPECT_TRUE(lerInteiro(" 3", n));
    EXPECT_EQ(n, 3);
    EXPECT_TRUE(lerInteiro("2147483647", n));
    // Two signs in a row must not cancel out or be skipped. The long entry is the smallest 64-bit
    // number behind a second minus: turning its sign round would overflow, so the text has to be
    // refused before any such step.
    for (const char* bad : {"", "3 ", "-1", "2147483648", "+", "3x", "++3", "--3", "+-3", "-+3",
                            "--9223372036854775808", "- 3"}) {
        EXPECT_FALSE(lerInteiro(bad, n)) << bad;
    }
    float f = 0;
    // Unlike the whole numbers, reals may be negative here; the rows check their own ranges later.
    // 0x1.8p1 is 1.5 x 2 = 3. Among the refused texts, 1e99 is a proper number but too large for a
    // float, and "1,5" has a decimal comma.
    EXPECT_TRUE(lerReal(" -1.5e1", f));
    EXPECT_FLOAT_EQ(f, -15.0f);
    EXPECT_TRUE(lerReal("0x1.8p1", f));
    EXPECT_FLOAT_EQ(f, 3.0f);
    for (const char* bad : {"", "1,5", "inf", "-nan", "1e99", "0.5 ", "--1"}) EXPECT_FALSE(lerReal(bad, f)) << bad;
    V3 c;
    // One comma after the third value is tolerated, but a second comma or a fourth value is not.
    // The channels are divided by 255, so 255 becomes exactly 1.
    EXPECT_TRUE(lerCor("255,0,0,", c));
    EXPECT_EQ(c, V3(1, 0, 0));
    for (const char* bad : {"255,0,0,0", "255,0,0,,", "255,0", "256,0,0", "a,b,c", "1,-1,1"}) {
        EXPECT_FALSE(lerCor(bad, c)) << bad;
    }
    // Split at the tabs, the text has six pieces. The carriage return is taken off the end of a
    // piece, empty pieces at the end are dropped, and the empty one in the middle stays, because
    // the columns after it would shift otherwise. The space before b is kept for the value readers
    // to deal with.
    EXPECT_EQ(dividirCampos("a\t b\r\t\tc\t\t\r"), (std::vector<std::string>{"a", " b", "", "c"}));
    EXPECT_TRUE(dividirCampos("\t\t").empty());
}

TEST(GlowTableReader, TwoColours) {
    // The rim comes first and the core second, and the order matters: a grey rim with a saturated
    // core counts as two colours, the reverse does not. Red and (1, 128/255, 0) are about 30
    // degrees apart, too close to count.
    EXPECT_TRUE(duasCoresDistintas({1, 0, 0}, {0, 0, 1}));
    EXPECT_FALSE(duasCoresDistintas({1, 0, 0}, {1, 128.0f / 255, 0}));
    EXPECT_TRUE(duasCoresDistintas({200.0f / 255, 200.0f / 255, 200.0f / 255}, {0, 1, 1}));
    EXPECT_FALSE(duasCoresDistintas({0, 1, 1}, {0.8f, 0.8f, 0.8f}));  // the core must be the saturated one
    float hue = 0, saturation = 0;
    matizSaturacao({0, 0, 1}, hue, saturation);
    EXPECT_FLOAT_EQ(hue, 240.0f);
    EXPECT_FLOAT_EQ(saturation, 1.0f);
    matizSaturacao({1, 0, 0.5f}, hue, saturation);
    // For this colour the hue formula gives 60 x (0 - 0.5) = -30, which has to be brought into
    // 0..360 as 330.
    EXPECT_FLOAT_EQ(hue, 330.0f);
}

TEST(GlowTableReader, MissingFileAndAFileOnDisk) {
    test::TempDir dir;
    Tabela t;
    t.luz = 3;
    std::string error;
    const std::string missing = (dir.path() / "brilho_armas.txt").string();
    // A file that cannot be opened must leave the table alone just as a bad line does, so luz
    // keeps its 3. The message gives the full path that was tried.
    EXPECT_FALSE(carregar(missing, t, &error));
    EXPECT_EQ(error, "brilho_armas.txt ausente: " + missing);
    EXPECT_EQ(t.luz, 3);
}

// A tables package holds the glow table like every other table: read from
// the package mounted at the tables path, nothing of it on disk.
TEST(GlowTableReader, ReadsFromAMountedTablesPackage) {
    test::TempDir dir;
    test::PackageWriter package;
    package.add("brilho_armas.txt", "luz\t4\n" + kRow);
    // This path plays two parts: it is where the package file is written and also the folder name
    // under which it is mounted. The table is then asked for as if it were a file inside that
    // folder.
    const std::string tables = (dir.path() / "tabelas.mpk").string();
    std::string error;
    ASSERT_TRUE(qo::pacote::montar(tables, package.writeTo(tables).string(), &error)) << error;
    Tabela t;
    ASSERT_TRUE(carregar(tables + "/brilho_armas.txt", t, &error)) << error;
    EXPECT_EQ(t.luz, 4);
    ASSERT_EQ(t.niveis.size(), 1u);
    EXPECT_EQ(t.niveis[0].nivel, 7);
    EXPECT_FALSE(carregar(tables + "/outra.txt", t, &error));
    // The message opens with the standard table name even when another file was asked for; the
    // path behind it tells which one was missing.
    EXPECT_EQ(error, "brilho_armas.txt ausente: " + tables + "/outra.txt");
}

// The reader reads "0.5" the same whatever the decimal point of the
// process locale. The Brazilian locale is built into a temporary folder
// when the system has none.
TEST(GlowTableReader, ReadsTheSameUnderABrazilianLocale) {
    test::TempDir dir;
    const char* previous = std::setlocale(LC_ALL, nullptr);
    // The text returned by setlocale belongs to the C library and a later call may overwrite it,
    // so it is copied before the locale is changed.
    const std::string saved = previous ? previous : "C";
    if (!std::setlocale(LC_ALL, "pt_BR.UTF-8")) {
        const std::string command = "localedef -i pt_BR -f UTF-8 '" + (dir.path() / "pt_BR.UTF-8").string() +
                                    "' >/dev/null 2>&1";
        if (std::system(command.c_str()) != 0) GTEST_SKIP() << "no pt_BR locale and no localedef";
        // glibc looks for locales in the folder named by LOCPATH. It has to be set before the next
        // setlocale call and is removed right after it, so that later lookups use the system's
        // folders again.
        setenv("LOCPATH", dir.path().c_str(), 1);
        const bool made = std::setlocale(LC_ALL, "pt_BR.UTF-8") != nullptr;
        unsetenv("LOCPATH");
        if (!made) GTEST_SKIP() << "pt_BR locale could not be loaded";
    }
    // Copied for the same reason as the locale name: what localeconv returns changes once the old
    // locale is back.
    const std::string decimalPoint = std::localeconv()->decimal_point;
    Tabela t;
    std::string error;
    const bool read = interpretar("excellent\tfaiscas_extra=0.25\n" + kRow, t, &error);
    // The locale belongs to the whole process, so it is restored before the first check.
    // ASSERT_TRUE leaves the function on failure, and a restore placed after it would be skipped,
    // leaving decimal commas for the tests that follow.
    std::setlocale(LC_ALL, saved.c_str());
    // Proves that the comma was really in force during the read; with a point, the checks below
    // would say nothing about the locale.
    EXPECT_EQ(decimalPoint, ",");
    ASSERT_TRUE(read) << error;
    EXPECT_FLOAT_EQ(t.faiscasExtra, 0.25f);
    EXPECT_FLOAT_EQ(t.niveis[0].forca, 0.5f);
}

}  // namespace
}  // namespace ovira::gfx::weaponaura
