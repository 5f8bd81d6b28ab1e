/*
 * Checks the list of "name=value" lines that describes a build: what was compiled in, what the
 * package brings, the defaults of the preferences and which table files can be found. Two helpers
 * supply a complete set of facts and resources, so a test changes a field and compares single
 * lines by name. One test pins order and counts, while the texture and table lines are checked
 * against real folders and a mounted package.
 */
#include "config/resource_report.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

#include "config/settings.h"
#include "data/pacote.h"
#include "support/package_writer.h"
#include "support/temp_dir.h"

namespace {

using namespace ovira::client;
using ovira::test::TempDir;

BuiltInFacts fullFacts() {
    BuiltInFacts facts;
    facts.capabilities = 0x3FFFF;
    // Some labels are split after an escape because the next letter is a hex digit: in "\xAD"
    // "deo" the d and e would otherwise become part of the escape.
    facts.settingsTabLabels = {"Jogo",  "V\xC3\xAD" "deo", "Gr\xC3\xA1" "ficos", "Efeitos",  "Ray tracing", "Interface",
                               "Som",   "Ca\xC3\xA7" "a",  "Toque",               "Controle", "Bot\xC3\xB5" "es"};
    facts.serverAddressByName = false;
    facts.applicableJewels = true;
    return facts;
}

BuildResources resourcesWith(const std::string& tables, std::vector<std::string> clientData = {}) {
    BuildResources r;
    r.server = "127.0.0.1:44405";
    // The compiled overrides go in as the defaults, so the padrao lines show them and not the bare
    // defaults of the preferences.
    r.defaults = kCompiledSettingOverrides;
    r.tables = tables;
    r.clientData = std::move(clientData);
    return r;
}

// The value of the line "name=value", or nothing when there is no such line.
std::optional<std::string> valueOf(const std::vector<std::string>& lines, const std::string& name) {
    for (const std::string& line : lines) {
        // The "=" belongs to the match, so pacote.texturasHd does not hit the line of
        // pacote.texturasHd.qopk. The value may itself contain "=", as the one of pacote.padroes
        // does.
        if (line.rfind(name + "=", 0) == 0) return line.substr(name.size() + 1);
    }
    return std::nullopt;
}

size_t countPrefix(const std::vector<std::string>& lines, const std::string& prefix) {
    return static_cast<size_t>(std::count_if(lines.begin(), lines.end(),
                                             [&](const std::string& l) { return l.rfind(prefix, 0) == 0; }));
}

// The listed accented letters lose their accent and a blank becomes "_", so "Ray tracing" turns
// into a key without a gap. A letter outside that list, as in the last case, keeps its bytes.
TEST(ResourceReport, TabLabelsBecomeKeys) {
    EXPECT_EQ(settingsTabKey("V\xC3\xAD" "deo"), "Video");
    EXPECT_EQ(settingsTabKey("Ray tracing"), "Ray_tracing");
    EXPECT_EQ(settingsTabKey("Bot\xC3\xB5" "es"), "Botoes");
    EXPECT_EQ(settingsTabKey("Ca\xC3\xA7" "a"), "Caca");
    EXPECT_EQ(settingsTabKey("\xC3\x81gua \xC3\xA2\xC3\xA3\xC3\xAA\xC3\xB3\xC3\xB4\xC3\xBA"), "Agua_aaeoou");
    EXPECT_EQ(settingsTabKey("\xC3\xBC"), "\xC3\xBC");  // other letters stay
}

TEST(ResourceReport, ShapeAndCompiledLines) {
    TempDir dir;
    const auto lines = resourceReport(resourcesWith(dir.path().string()), fullFacts());
    ASSERT_GE(lines.size(), 14u);
    EXPECT_EQ(lines[0], "compilado.caps=0x3FFFF");
    EXPECT_EQ(lines[1], "compilado.cap.WideItem=sim");
    EXPECT_EQ(lines[13], "compilado.cap.MasterLevel=sim");
    EXPECT_EQ(countPrefix(lines, "compilado.cap."), 13u);
    EXPECT_EQ(countPrefix(lines, "compilado.aba."), 11u);
    // The capability lines end at index 13, so the 11 tabs take 14 to 24 in the order of the
    // labels.
    EXPECT_EQ(lines[14], "compilado.aba.Jogo=sim");
    EXPECT_EQ(lines[24], "compilado.aba.Botoes=sim");
    EXPECT_EQ(countPrefix(lines, "compilado.preferencia."), 62u);
    EXPECT_EQ(countPrefix(lines, "padrao."), 62u);
    EXPECT_EQ(countPrefix(lines, "tabela."), 28u);
    // That makes 193 lines: the groups counted above, the caps line and 16 more.
    EXPECT_EQ(lines.size(), 14u + 11u + 62u + 6u + 10u + 62u + 28u);
    EXPECT_EQ(valueOf(lines, "compilado.controle.botoes"), "16");
    EXPECT_EQ(valueOf(lines, "compilado.raytracing"), "sim");
    EXPECT_EQ(valueOf(lines, "compilado.enderecoPorNome"), "nao");
    EXPECT_EQ(valueOf(lines, "compilado.joiasPlugin"), "sim");
    EXPECT_EQ(valueOf(lines, "pacote.servidor"), "127.0.0.1:44405");
    EXPECT_EQ(valueOf(lines, "pacote.padroes"), kCompiledSettingOverrides);
    EXPECT_EQ(valueOf(lines, "pacote.perfil"), "legado");
    EXPECT_EQ(valueOf(lines, "pacote.conteudo"), "nenhum");
    EXPECT_EQ(lines.back(), "tabela.movereq-y14.txt=nao");

    BuiltInFacts partial = fullFacts();
    // 0x41 sets bits 0 and 6 only, which turns WideItem and WideMap to sim and leaves WideZen at
    // nao.
    partial.capabilities = 0x41;
    const auto some = resourceReport(resourcesWith(dir.path().string()), partial);
    EXPECT_EQ(some[0], "compilado.caps=0x41");
    EXPECT_EQ(valueOf(some, "compilado.cap.WideItem"), "sim");
    EXPECT_EQ(valueOf(some, "compilado.cap.WideZen"), "nao");
    EXPECT_EQ(valueOf(some, "compilado.cap.WideMap"), "sim");
}

TEST(ResourceReport, DefaultValuesWithTheCompiledOverrides) {
    TempDir dir;
    const auto lines = resourceReport(resourcesWith(dir.path().string()), fullFacts());
    const std::pair<const char*, const char*> expected[] = {
        {"padrao.Interface", "gotica"},    {"padrao.BrilhoArmas", "melhorado"}, {"padrao.Largura", "1280"},
        {"padrao.Altura", "720"},          {"padrao.FrameRate", "30"},          {"padrao.EscalaUi", "0"},
        {"padrao.BloomIntensidade", "1"},  {"padrao.RtForca", "0.7"},           {"padrao.ControleA", "contexto"},
    };
    for (const auto& [name, value] : expected) EXPECT_EQ(valueOf(lines, name), value) << name;

    // A broken piece of the defaults is left out silently.
    BuildResources broken = resourcesWith(dir.path().string());
    // Interface falls back to classica, the preference's own default, and not to the gotica of the
    // compiled overrides. The Largura after the broken piece still applies.
    broken.defaults = "Interface=talvez,Largura=1600";
    broken.server.clear();
    broken.updateUrl = "https://atualizacao.exemplo/qo";
    broken.extendedProfile = true;
    const auto other = resourceReport(broken, fullFacts());
    EXPECT_EQ(valueOf(other, "padrao.Interface"), "classica");
    EXPECT_EQ(valueOf(other, "padrao.Largura"), "1600");
    EXPECT_EQ(valueOf(other, "pacote.servidor"), "demo");
    EXPECT_EQ(valueOf(other, "pacote.conteudo"), "https://atualizacao.exemplo/qo");
    EXPECT_EQ(valueOf(other, "pacote.perfil"), "estendido");
}

TEST(ResourceReport, TablesSourceKind) {
    const std::pair<const char*, const char*> cases[] = {
        {"/x/tabelas", "texto"}, {"/x/ovira.mpk", "qopk"}, {"/x/OVIRA.MPK", "qopk"},
        {"a.Mpk", "qopk"},       {".mpk", "texto"},        {"/x/ovira.mp", "texto"},
    };
    for (const auto& [tables, kind] : cases) {
        EXPECT_EQ(valueOf(resourceReport(resourcesWith(tables), fullFacts()), "pacote.tabelas"), kind) << tables;
    }
}

TEST(ResourceReport, HdTexturesAndTableFilesFromTheDisk) {
    TempDir dir;
    const std::string data = (dir.path() / "Data").string();
    std::filesystem::create_directories(data);
    const std::string tables = (dir.path() / "tabelas").string();
    dir.write("tabelas/brilho_armas.txt", "x");
    dir.write("tabelas/pt-br/text.tsv", "x");
    dir.write("tabelas/Monster-y14.txt", "x");

    BuildResources r = resourcesWith(tables, {data});
    r.monsterData = tables + "/Monster-y14.txt";
    auto lines = resourceReport(r, fullFacts());
    EXPECT_EQ(valueOf(lines, "pacote.texturasHd"), "nao");
    EXPECT_EQ(valueOf(lines, "pacote.texturasHd.qopk"), "nao");
    EXPECT_EQ(valueOf(lines, "pacote.monstros"), "sim");
    EXPECT_EQ(valueOf(lines, "tabela.brilho_armas.txt"), "sim");
    EXPECT_EQ(valueOf(lines, "tabela.pt-br/text.tsv"), "sim");
    EXPECT_EQ(valueOf(lines, "tabela.gate-y14.txt"), "nao");

    // The HD folder is a sibling named after the client data folder: Data-HD beside Data, not
    // inside it.
    std::filesystem::create_directories(data + "-HD");
    lines = resourceReport(r, fullFacts());
    EXPECT_EQ(valueOf(lines, "pacote.texturasHd"), "sim");
    EXPECT_EQ(valueOf(lines, "pacote.texturasHd.qopk"), "nao");
    // The folder given with trailing separators has the HD folder the run
    // then uses.
    for (const std::string& spelling : {data + "/", data + "//", data + "\\"}) {
        // The separators have to come off first, or "Data/" would lead to "Data/-HD".
        EXPECT_EQ(valueOf(resourceReport(resourcesWith(tables, {spelling}), fullFacts()), "pacote.texturasHd"), "sim")
            << spelling;
    }

    // A package in a sub-folder of the second client-data folder.
    const std::string second = (dir.path() / "Outro").string();
    ovira::test::PackageWriter hd;
    hd.add("a.png", "x");
    std::filesystem::create_directories(second + "/Mapa");
    hd.writeTo(second + "/Mapa/hd.mpk");
    // The first folder does not exist and must not end the search. The second has no -HD sibling,
    // so the package in its sub-folder alone turns both lines to sim.
    BuildResources two = resourcesWith(tables, {(dir.path() / "Nada").string(), second});
    lines = resourceReport(two, fullFacts());
    EXPECT_EQ(valueOf(lines, "pacote.texturasHd"), "sim");
    EXPECT_EQ(valueOf(lines, "pacote.texturasHd.qopk"), "sim");

    // Monster-y14.txt is still on the disk, but the line follows the configured path, and an empty
    // one gives nao.
    r.monsterData.clear();
    EXPECT_EQ(valueOf(resourceReport(r, fullFacts()), "pacote.monstros"), "nao");
}

TEST(ResourceReport, TableFilesFromAMountedPackage) {
    TempDir dir;
    ovira::test::PackageWriter package;
    package.add("item_ids_ext.txt", "x");
    package.add("hud/toque/anel.png", "x");
    const std::string path = (dir.path() / "ovira.mpk").string();
    package.writeTo(path);
    // The package is mounted under its own path, so names looked up below the tables path are
    // found inside it; brilho_armas.txt was not added and stays nao.
    ASSERT_TRUE(qo::pacote::montar(path, path));
    const auto lines = resourceReport(resourcesWith(path), fullFacts());
    EXPECT_EQ(valueOf(lines, "pacote.tabelas"), "qopk");
    EXPECT_EQ(valueOf(lines, "tabela.item_ids_ext.txt"), "sim");
    EXPECT_EQ(valueOf(lines, "tabela.hud/toque/anel.png"), "sim");
    EXPECT_EQ(valueOf(lines, "tabela.brilho_armas.txt"), "nao");
}

}  // namespace
