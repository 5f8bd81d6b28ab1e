/*
 * Runs the command line parser over tables of arguments and checks the LaunchOptions record it
 * fills, the wording of its refusals and the folders it works out. Most tests go through parse(),
 * which builds an argv and may name a program folder; the ini tests point that at a temporary
 * folder whose files they write themselves. The last test starts the built program and looks at
 * its exit code and standard error, since the order of options and the printed usage text show
 * only there.
 */
#include "app/opcoes.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "app/fontes_dados.h"
#include "support/program_run.h"
#include "support/temp_dir.h"

namespace {

using namespace ovira::client;

// The options are kept even when ok is false, because tests look at the refusal text and at what
// was set before the refusal.
struct Parsed {
    bool ok;
    LaunchOptions options;
};

// An empty base stands for an unknown program folder, so no ini and no default data folder can be
// found through it.
Parsed parse(std::vector<std::string> args, const std::string& base = "") {
    args.insert(args.begin(), "ovira");
    std::vector<const char*> argv;
    // The pointers refer into the strings of args, so the program name has to be inserted before
    // this loop; a later change to args could leave them dangling. No null pointer closes the
    // array, so the parser has to go by the count.
    for (const auto& a : args) argv.push_back(a.c_str());
    Parsed p{false, {}};
    p.ok = parseCommandLineWithBase(static_cast<int>(argv.size()), argv.data(), p.options, base);
    return p;
}

// Several defaults lie apart from what a given option stores: --fps -5 is stored as 0 and
// --tripulacao-intro 5 as 1, so the -1 in those fields still tells that the option was absent.
TEST(Opcoes, DefaultsOfTheRecord) {
    const LaunchOptions o;
    EXPECT_EQ(o.serverGroup, -1);
    EXPECT_EQ(o.width, 1024);
    EXPECT_EQ(o.height, 768);
    EXPECT_EQ(o.demoX, 130);
    EXPECT_EQ(o.demoY, 134);
    EXPECT_TRUE(o.grass);
    EXPECT_TRUE(o.interpolate);
    EXPECT_EQ(o.fps, -1);
    EXPECT_EQ(o.demoMonsters, 6);
    EXPECT_EQ(o.glowQuality, 4);
    EXPECT_FLOAT_EQ(o.facing, 1.0e9f);
    EXPECT_FLOAT_EQ(o.camPitch, -45.0f);
    EXPECT_FLOAT_EQ(o.camYaw, 41.0f);
    EXPECT_FLOAT_EQ(o.camDistance, 1720.0f);
    EXPECT_FLOAT_EQ(o.camFov, 30.0f);
    EXPECT_FLOAT_EQ(o.camZ, -88.0f);
    EXPECT_EQ(o.demoQuestState, 255);
    EXPECT_EQ(o.demoNpcs, 1);
    EXPECT_EQ(o.openCreationAfter, -1.0);
    EXPECT_EQ(o.tripulacaoIntro, -1);
    EXPECT_EQ(o.rtDump, -1);
}

// Each row is a command line that must be accepted, with a check of the fields it sets. A function
// per row lets rows look at fields of different types.
TEST(Opcoes, AcceptedValuesTable) {
    struct Case {
        std::vector<std::string> args;
        std::function<void(const LaunchOptions&)> check;
    };
    // Single integers are read from their leading digits: "12abc" gives 12, "  -3" gives -3, and
    // "x" gives 0 without a refusal. A repeated option with one value keeps the last one.
    const std::vector<Case> cases = {
        {{"--account", "a", "--account", "b"}, [](auto& o) { EXPECT_EQ(o.account, "b"); }},
        {{"--password", "--demo"}, [](auto& o) {
             EXPECT_EQ(o.password, "--demo");  // a value may begin with "--"
             EXPECT_FALSE(o.demo);
         }},
        {{"--brilho-armas", "Qualquer"}, [](auto& o) { EXPECT_EQ(o.brilhoArmas, "Qualquer"); }},
        {{"--server", "12abc"}, [](auto& o) { EXPECT_EQ(o.serverIndex, 12); }},
        {{"--server", "x"}, [](auto& o) { EXPECT_EQ(o.serverIndex, 0); }},
        {{"--volume", "  -3"}, [](auto& o) { EXPECT_EQ(o.volume, -3); }},
        {{"--duration", "2.5s"}, [](auto& o) { EXPECT_DOUBLE_EQ(o.duration, 2.5); }},
        {{"--duration", "0"}, [](auto& o) { EXPECT_DOUBLE_EQ(o.duration, 0.0); }},
        {{"--gl", "4.3"}, [](auto& o) { EXPECT_FALSE(o.gl33); }},
        {{"--facing", "1.25"}, [](auto& o) { EXPECT_FLOAT_EQ(o.facing, 1.25f); }},
        {{"--headless", "--mute", "--toque"}, [](auto& o) {
             EXPECT_TRUE(o.headless);
             EXPECT_TRUE(o.mute);
             EXPECT_TRUE(o.touch);
         }},
        {{"--size", "800x600"}, [](auto& o) {
             EXPECT_EQ(o.width, 800);
             EXPECT_EQ(o.height, 600);
             // sizeGiven records that the option was used, which the numbers alone cannot tell
             // when they equal the default 1024x768.
             EXPECT_TRUE(o.sizeGiven);
         }},
        {{"--mouse", "10:20"}, [](auto& o) {
             EXPECT_EQ(o.mouseX, 10);
             EXPECT_EQ(o.mouseY, 20);
         }},
        {{"--mouse", "7"}, [](auto& o) {
             EXPECT_EQ(o.mouseX, 7);
             EXPECT_EQ(o.mouseY, -1);
         }},
        {{"--mouse", "x:5"}, [](auto& o) {
             // When the first number cannot be read the second is not tried, so the valid 5 is
             // lost and both stay at -1.
             EXPECT_EQ(o.mouseX, -1);
             EXPECT_EQ(o.mouseY, -1);
         }},
        {{"--mouse", "3;4"}, [](auto& o) {
             // Only a colon separates the two: reading ends at the semicolon, keeping the 3 and
             // leaving mouseY at -1.
             EXPECT_EQ(o.mouseX, 3);
             EXPECT_EQ(o.mouseY, -1);
         }},
        {{"--mouse", " -2147483648: 2147483647"}, [](auto& o) {
             // The outermost values of an int are accepted; one step further, 2147483648 or
             // -2147483649, is in the refused table. Blanks before either number are skipped.
             EXPECT_EQ(o.mouseX, INT_MIN);
             EXPECT_EQ(o.mouseY, INT_MAX);
         }},
        {{"--size", " 640x 480"}, [](auto& o) {
             // A blank may stand before a number but not before the x: "800 x600" is in the
             // refused table.
             EXPECT_EQ(o.width, 640);
             EXPECT_EQ(o.height, 480);
         }},
        {{"--duration", "1e308"}, [](auto& o) { EXPECT_DOUBLE_EQ(o.duration, 1e308); }},
        {{"--cam-z", "notanumber"}, [](auto& o) { EXPECT_FLOAT_EQ(o.camZ, 0.0f); }},
        {{"--fps", "-5"}, [](auto& o) { EXPECT_EQ(o.fps, 0); }},
        {{"--fps", "3"}, [](auto& o) { EXPECT_EQ(o.fps, 3); }},
        {{"--vsync", "7"}, [](auto& o) { EXPECT_EQ(o.vsync, 1); }},
        {{"--interp", "0"}, [](auto& o) { EXPECT_FALSE(o.interpolate); }},
        {{"--tripulacao-intro", "5"}, [](auto& o) { EXPECT_EQ(o.tripulacaoIntro, 1); }},
        {{"--teclado-simulado", "2"}, [](auto& o) { EXPECT_FLOAT_EQ(o.simulatedKeyboard, 0.8f); }},
        {{"--teclado-simulado", "-1"}, [](auto& o) { EXPECT_FLOAT_EQ(o.simulatedKeyboard, 0.0f); }},
        {{"--demo-quest", "7:0x1ff"}, [](auto& o) {
             // The state follows C's number prefixes: 0x1ff is 511 and ends up as 255, and the 012
             // of the next row is octal, so 10. Without a state the default 255 stays.
             EXPECT_EQ(o.demoQuest, 7);
             EXPECT_EQ(o.demoQuestState, 255);
         }},
        {{"--demo-quest", "7:012"}, [](auto& o) { EXPECT_EQ(o.demoQuestState, 10); }},
        {{"--demo-quest", "7"}, [](auto& o) { EXPECT_EQ(o.demoQuestState, 255); }},
        {{"--demo-equip", "0:1/5:9,,2:-1", "--demo-equip", "4:7"}, [](auto& o) {
             // Three entries come from two options: the empty item between the commas is skipped,
             // and a second --demo-equip adds to the list instead of replacing it.
             ASSERT_EQ(o.demoEquipment.size(), 3u);
             // The code written as 1/5 comes out as 37, which fits 1 × 32 + 5; a plain number such
             // as the -1 below is taken as it is.
             EXPECT_EQ(o.demoEquipment[0].code, 37);
             EXPECT_EQ(o.demoEquipment[0].level, 9);
             EXPECT_EQ(o.demoEquipment[1].place, 2);
             EXPECT_EQ(o.demoEquipment[1].code, -1);
             EXPECT_EQ(o.demoEquipment[2].place, 4);
         }},
        {{"--demo-chao", "1:2"}, [](auto& o) { EXPECT_EQ(o.demoGround.size(), 1u); }},
        {{"--demo-skills", "1,,2,"}, [](auto& o) { EXPECT_EQ(o.demoSkills, (std::vector<int>{1, 2})); }},
        {{"--demo-clima", "0x1F"}, [](auto& o) { EXPECT_EQ(o.demoWeather, 0x1Fu); }},
        {{"--demo-ext", "ff"}, [](auto& o) { EXPECT_EQ(o.demoExt, 0xFFu); }},
        {{"--demo-pos", "10", "20"}, [](auto& o) {
             EXPECT_EQ(o.demoX, 10);
             EXPECT_EQ(o.demoY, 20);
         }},
        {{"--cam", "-30", "10", "900", "45"}, [](auto& o) {
             // The option takes four arguments in the order pitch, yaw, distance, field of view;
             // checking the first and the last shows that none was shifted.
             EXPECT_FLOAT_EQ(o.camPitch, -30.0f);
             EXPECT_FLOAT_EQ(o.camFov, 45.0f);
             EXPECT_TRUE(o.camGiven);
         }},
        {{"--gl", "3.3"}, [](auto& o) { EXPECT_TRUE(o.gl33); }},
        {{"--no-grass", "--no-shadow"}, [](auto& o) {
             // The Given flags set an explicit choice apart from a value that merely is the
             // default.
             EXPECT_FALSE(o.grass);
             EXPECT_TRUE(o.grassGiven);
             EXPECT_TRUE(o.noShadow);
             EXPECT_TRUE(o.shadowGiven);
         }},
        {{"--profile", "legado"}, [](auto& o) {
             // Profile names are compared with their case: "estendido" is accepted in the ini
             // test, while "Estendido" is refused.
             EXPECT_FALSE(o.extendedProfile);
             EXPECT_TRUE(o.profileGiven);
         }},
        {{"--profile", "extended"}, [](auto& o) { EXPECT_TRUE(o.extendedProfile); }},
        {{"--hd-dir"}, [](auto& o) {
             // Without a value the option still counts as given, with an empty folder; --size and
             // --duration are refused in the same position.
             EXPECT_TRUE(o.hdDir.empty());
             EXPECT_TRUE(o.hdDirGiven);
         }},
        {{"--cs"}, [](auto& o) { EXPECT_EQ(o.cs, compiledServerAddress()); }},
        {{"--gs", "h:1"}, [](auto& o) {
             // With --gs the address stays out of cs, which is not filled with the compiled one as
             // it is when no address option is given and the ini defaults apply.
             EXPECT_EQ(o.gs, "h:1");
             EXPECT_TRUE(o.cs.empty());
         }},
        // Times are real numbers; a negative one is an option's "off".
        {{"--abrir-criacao", "-1"}, [](auto& o) { EXPECT_DOUBLE_EQ(o.openCreationAfter, -1.0); }},
        {{"--selecionar", "2.5e0"}, [](auto& o) { EXPECT_DOUBLE_EQ(o.selectAfter, 2.5); }},
        {{"--duration", "-5"}, [](auto& o) { EXPECT_DOUBLE_EQ(o.duration, -5.0); }},
        {{"--shot-every", "-1"}, [](auto& o) { EXPECT_DOUBLE_EQ(o.shotEvery, -1.0); }},
        {{"--flow-shots", "x"}, [](auto& o) { EXPECT_DOUBLE_EQ(o.flowShots, 0.0); }},
        // Only "3.3" asks for that context.
        {{"--gl", "3.30"}, [](auto& o) { EXPECT_FALSE(o.gl33); }},
        {{"--gl", "2.1"}, [](auto& o) { EXPECT_FALSE(o.gl33); }},
        {{"--gl"}, [](auto& o) { EXPECT_FALSE(o.gl33); }},
        // Two numbers are a size; the settings judge it when applied.
        {{"--size", "0x0"}, [](auto& o) {
             EXPECT_EQ(o.width, 0);
             EXPECT_EQ(o.height, 0);
             EXPECT_TRUE(o.sizeGiven);
         }},
        {{"--size", "-800x600"}, [](auto& o) { EXPECT_EQ(o.width, -800); }},
        {{"--size", "800x100000"}, [](auto& o) { EXPECT_EQ(o.height, 100000); }},
        {{"--size", "2147483647x-2147483648px"}, [](auto& o) {
             // Text after the second number is ignored, here the "px".
             EXPECT_EQ(o.width, INT_MAX);
             EXPECT_EQ(o.height, INT_MIN);
         }},
    };
    for (const auto& c : cases) {
        std::vector<std::string> args = {"--client-data", "/d"};
        // The row's arguments go last, so that an option tested without its value, such as
        // --hd-dir or --cs, really ends the command line and does not swallow the next word.
        args.insert(args.end(), c.args.begin(), c.args.end());
        const Parsed p = parse(args);
        EXPECT_TRUE(p.ok) << c.args[0] << " " << p.options.refusal;
        c.check(p.options);
    }
}

TEST(Opcoes, RefusedCommandLines) {
    // Apart from an unknown option or a stray word, rows fail on missing or malformed values and
    // on numbers out of range. The range depends on the field: --facing refuses 1e39 because a
    // float ends near 3.4e38, while --duration accepts 1e308 as a double.
    const std::vector<std::vector<std::string>> cases = {
        {"--client-data", "/d", "--bogus"},
        // A run length that is no number would leave the run without its end.
        {"--client-data", "/d", "--duration"},
        {"--client-data", "/d", "--duration", "abc"},
        {"--client-data", "/d", "solto"},
        {"--client-data", "/d", "--size", "800"},
        {"--client-data", "/d", "--size"},
        {"--client-data", "/d", "--profile", "Estendido"},
        {"--client-data", "/d", "--demo-equip", "3"},
        {"--client-data", "/d", "--demo-chao", "3:x"},
        // Numbers too large for an int, which sscanf would have left undefined.
        {"--client-data", "/d", "--size", "2147483648x600"},
        {"--client-data", "/d", "--size", "800x99999999999999999999"},
        {"--client-data", "/d", "--size", "-2147483649x600"},
        {"--client-data", "/d", "--mouse", "2147483648:1"},
        {"--client-data", "/d", "--mouse", "1:-2147483649"},
        {"--client-data", "/d", "--size", "800 x600"},
        // Real numbers that are not finite.
        {"--client-data", "/d", "--duration", "nan"},
        {"--client-data", "/d", "--shot-every", "inf"},
        {"--client-data", "/d", "--flow-shots", "-Infinity"},
        {"--client-data", "/d", "--abrir-criacao", "1e999"},
        {"--client-data", "/d", "--selecionar", "NAN(1)"},
        {"--client-data", "/d", "--facing", "nan"},
        {"--client-data", "/d", "--facing", "1e39"},  // beyond a float
        {"--client-data", "/d", "--teclado-simulado", "inf"},
        {"--client-data", "/d", "--teclado-simulado", "nan"},
        {"--client-data", "/d", "--cam", "0", "0", "inf", "30"},
        {"--client-data", "/d", "--cam", "0", "0", "0", "nan"},
        {"--client-data", "/d", "--cam-z", "-inf"},
        {},  // no client data and no known base folder
    };
    for (const auto& args : cases) {
        const Parsed p = parse(args);
        // The last row is empty, and calling back() on an empty vector is undefined, hence the
        // test before it.
        EXPECT_FALSE(p.ok) << (args.empty() ? "" : args.back());
        EXPECT_FALSE(p.options.refusal.empty()) << (args.empty() ? "" : args.back());
    }
}

TEST(Opcoes, TheRefusalNamesTheOption) {
    struct Case {
        std::vector<std::string> args;
        const char* refusal;
    };
    // The message names the option and not its value: "--duration abc" is reported as --duration.
    // The last row has no refused option; --demo removes the need for a server address but not for
    // the client data.
    const Case cases[] = {
        {{"--client-data", "/d", "--duration", "abc"}, "op\xC3\xA7\xC3\xA3o recusada: --duration"},
        {{"--demo", "--client-data", "/d", "--size", "5"}, "op\xC3\xA7\xC3\xA3o recusada: --size"},
        {{"--client-data", "/d", "--talvez"}, "op\xC3\xA7\xC3\xA3o recusada: --talvez"},
        {{"--demo"}, "falta --client-data"},
    };
    for (const Case& c : cases) EXPECT_EQ(parse(c.args).options.refusal, c.refusal) << c.args.back();
    EXPECT_EQ(parse({"--client-data", "/d", "--demo"}).options.refusal, "");
}

// Arguments are handled from left to right and the first refusal ends the pass. What came before
// it stays in the record, here --recursos, while the --account after it is not read.
TEST(Opcoes, RefusalStopsThePassAndSkipsTheLegacyIni) {
    const Parsed p = parse({"--recursos", "--bogus", "--account", "x"});
    EXPECT_FALSE(p.ok);
    EXPECT_TRUE(p.options.resourcesReport);
    EXPECT_TRUE(p.options.account.empty());
    EXPECT_TRUE(p.options.cs.empty());  // readLegacyIni did not run
    EXPECT_TRUE(p.options.tables.empty());
}

TEST(Opcoes, LegacyIniFromTheProgramFolder) {
    ovira::test::TempDir dir;
    // The file begins with a UTF-8 byte order mark, ends its lines with CR LF and has blanks
    // around "=" and ";", none of which may reach the values checked below.
    dir.write("ovira.ini",
              "\xEF\xBB\xBF[perfil]\r\n"
              "dados = Data ; /abs/Data2 \r\n"
              "tabelas = minhas-tabelas\r\n"
              "perfil = legado\r\n"
              "monstros = Monstros.txt\r\n"
              "texturashd = hd\r\n"
              "Bloom = 1\r\n");
    const std::string base = dir.withSlash();
    const Parsed p = parse({"--demo"}, base);
    EXPECT_TRUE(p.ok);
    // Each entry of the folder list is resolved by itself: the relative one gets the program
    // folder in front, the absolute one stays, and they are joined again without blanks.
    EXPECT_EQ(p.options.clientData, base + "Data;/abs/Data2");
    EXPECT_EQ(p.options.tables, base + "minhas-tabelas");
    EXPECT_FALSE(p.options.extendedProfile);
    // The monster file is looked up inside the tables folder, not in the program folder.
    EXPECT_EQ(p.options.monsterData, base + "minhas-tabelas/Monstros.txt");
    EXPECT_TRUE(p.options.hdDirGiven);
    EXPECT_EQ(p.options.hdDir, base + "hd");
    // Keys are stored in lower case, so "Bloom" in the file is found as "bloom".
    EXPECT_EQ(p.options.legacyIni.at("bloom"), "1");
    EXPECT_TRUE(p.options.cs.empty());  // demo needs no address

    // The command line wins over the profile.
    const Parsed q = parse({"--client-data", "/cli", "--profile", "estendido", "--hd-dir", "nenhuma", "--cs", "h:1"}, base);
    EXPECT_TRUE(q.ok);
    EXPECT_EQ(q.options.clientData, "/cli");
    EXPECT_TRUE(q.options.extendedProfile);
    // "nenhuma" is kept as a bare word; putting the program folder in front would turn it into a
    // path.
    EXPECT_EQ(q.options.hdDir, "nenhuma");
}

// The folder starts empty and files are added between the parses, so the order of the steps
// matters: each parse depends on what is on disk by then.
TEST(Opcoes, LegacyIniDefaultsWithoutAProfile) {
    ovira::test::TempDir dir;
    const std::string base = dir.withSlash();
    const Parsed p = parse({}, base);
    EXPECT_TRUE(p.ok);
    EXPECT_EQ(p.options.clientData, base + "Data");
    EXPECT_EQ(p.options.cs, compiledServerAddress());
    EXPECT_TRUE(p.options.extendedProfile);
    // The package is named although the folder is still empty, because updates are not switched
    // off in this parse.
    EXPECT_EQ(p.options.tables, base + "Data/Local/ovira.mpk");
    // The package file is treated like a folder, with the monster table as a path inside it.
    EXPECT_EQ(p.options.monsterData, base + "Data/Local/ovira.mpk/Monster-y14.txt");

    // Without updates the package counts only when it exists.
    const Parsed q = parse({"--sem-atualizar"}, base);
    // Neither a package nor a tables folder exists yet, so the folder compiled into the program is
    // what remains.
    EXPECT_EQ(q.options.tables, compiledTablesFolder());
    dir.write("Data/Local/ovira.mpk", "QOPK");
    const Parsed r = parse({"--sem-atualizar"}, base);
    EXPECT_EQ(r.options.tables, base + "Data/Local/ovira.mpk");
    // With actor_models.txt in it, the program folder's own tabelas is chosen over the compiled
    // folder. --client-data /nada turns the package search away from the package written above.
    dir.write("tabelas/actor_models.txt", "");
    const Parsed s = parse({"--sem-atualizar", "--client-data", "/nada"}, base);
    EXPECT_EQ(s.options.tables, base + "tabelas");
}

// The package belongs to the last folder of the list. When that entry is empty, as in "/a;", the
// result is empty and does not fall back to /a.
TEST(Opcoes, PerUserPackagePath) {
    EXPECT_EQ(perUserPackagePath(""), "");
    EXPECT_EQ(perUserPackagePath("/a;"), "");
    EXPECT_EQ(perUserPackagePath("/a;/b"), "/b/Local/ovira.mpk");
    EXPECT_EQ(perUserPackagePath("/a"), "/a/Local/ovira.mpk");
}

// A second copy of the usage text, so a change to usageText has to be made here too. It holds
// letters outside ASCII, so the source must stay in UTF-8 for the bytes to match.
const char* const kExpectedUsage =
    "usage: ovira --client-data DIR (--cs host:port | --gs host:port | --demo) [--account A --password P --char NAME] [--server N]\n"
    "             [--size WxH] [--headless] [--auto script] [--duration S] [--shots DIR] [--shot-every S] [--log FILE] [--monster-data Monster.txt]\n"
    "             [--font file.ttf] [--tables DIR] [--demo-map N --demo-pos X Y] [--no-grass] [--no-shadow]\n"
    "             [--fps N (0 = unlimited)] [--vsync 0|1] [--interp 0|1] [--hd-dir DIR|nenhuma] [--tripulacao-intro 0|1]\n"
    "             [--brilho-armas melhorado|4217] [--brilho-qualidade baixa|media|alta] [--brilho-outros reduzido|completo]\n"
    "             [--bloom 0|1] [--bloom-intensidade X] [--bloom-raio X] [--bloom-qualidade baixa|alta] [--distorcao-calor 0|1]\n"
    "             [--antiserrilhado 0|2|4|8] [--rt 0|1] [--rt-qualidade baixa|media|alta] [--rt-resolucao meia|cheia]\n"
    "             [--rt-sombras 0|1] [--rt-oclusao 0|1] [--rt-forca 0..1] [--rt-raio-ao 50..800] [--rt-dump N]\n"
    "             [--texturas baixa|media|alta] [--gl 3.3]\n"
    "             [--tela ROTEIRO] [--cadastrar EMAIL]   (docs/cliente/37: login antes do servidor e cadastro)\n"
    "  (as escolhas do jogador ficam no registro e na janela Configurações; estas opções só valem nesta execução)\n";

// Turning usageText into a std::string makes the comparison go by content and not by pointer.
TEST(Opcoes, UsageTextByteForByte) { EXPECT_EQ(std::string(usageText), kExpectedUsage); }

// The program's exit code for the arguments; its standard error in stderrText.
int runBinary(const std::string& args, std::string& stderrText) {
    const ovira::test::ProgramRun run = ovira::test::runBinary(OVIRA_BINARY_PATH, args);
    stderrText = run.err;
    return run.exitCode;
}

// Three exit codes are told apart: 2 for a refused command line, 3 when the key files cannot be
// read, and 0 when --recursos was seen before a refusal.
TEST(Opcoes, ProgramExitCodes) {
    std::string err;
    EXPECT_EQ(runBinary("--client-data /d --bogus", err), 2);
    // The whole of standard error is compared: the refusal line with the program's name, then the
    // usage text and nothing else.
    EXPECT_EQ(err, std::string("ovira: op\xC3\xA7\xC3\xA3o recusada: --bogus\n") + kExpectedUsage);
    EXPECT_EQ(runBinary("--client-data /d --demo --duration abc", err), 2);
    // rfind with position 0 can match only at the start, so this is a test for the prefix; the
    // output is shown if it fails.
    EXPECT_EQ(err.rfind("ovira: op\xC3\xA7\xC3\xA3o recusada: --duration\n", 0), 0u) << err;
    // The same two arguments in both orders: here the refusal comes first and --recursos is not
    // reached, while in the next line it is already recorded when the refusal comes.
    EXPECT_EQ(runBinary("--bogus --recursos", err), 2);
    EXPECT_EQ(runBinary("--recursos --bogus", err), 0);
    // Past the command line the start-up needs the key files of the data folder.
    EXPECT_EQ(runBinary("--client-data /d --demo --sem-atualizar --headless", err), 3);
    // Reaching this message proves that the command line was accepted. The test relies on the
    // machine having no readable /d/Enc1.dat, and it searches the output because other lines may
    // surround the message.
    EXPECT_NE(err.find("keys: cannot read /d/Enc1.dat\n"), std::string::npos) << err;
    // Values the parser takes as they are go on to the start-up as well.
    EXPECT_EQ(runBinary("--client-data /d --demo --sem-atualizar --headless --gl 3.30 --abrir-criacao -1", err), 3);
    // The same message as before shows that 3.30 and -1 did not stop the program earlier.
    EXPECT_NE(err.find("keys: cannot read /d/Enc1.dat\n"), std::string::npos) << err;
}

}  // namespace
