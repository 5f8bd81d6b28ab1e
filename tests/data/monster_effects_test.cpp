/*
 * Checks the text script that ties monster skills to their visuals and sounds, and the geometry
 * that places them. parse reads tab-separated rows: a unit row (unidade, legado or sem) opens an
 * entry in script.units, and the step rows after it are added to the unit whose id they carry. A
 * parse that fails leaves the earlier units in place and reports one message with a line number.
 * readMonsterSkillFx fills the same kind of script from a file. fxTargetPoints turns a step's
 * place and an FxContext into points, using the heading convention that headingDegrees shows.
 */
#include "data/monster_effects.h"

#include <gtest/gtest.h>

#include <cmath>

#include "support/temp_dir.h"

namespace ovira::client {
namespace {

// One sample of each row kind, shared by the parse test and the file test. It declares three
// units: 12 with six steps, legacy skill 7 addressed as L7, and 0x20, which carries a reason
// instead of steps. The faisca row ends in \r\n on purpose, so a carriage return left on the last
// field would spoil its delay of 60000.
constexpr const char* kScript =
    "# monster skill effects\n"
    "unidade\t12\tmagia\t150\tBola de brasa\n"
    "efeito\t12\t31\t2\tmira\t0\n"
    "junta\t12\t7\t1\tmonstro\talvo\t35.5\t100\n"
    "skill42\t12\t9\talvo\t200\tx3\n"
    "modelo\t12\tEffect/brasa.bmd\tarea\t1.5\t40\t300\t20\topaco\tx4\n"
    "som\t12\tSound/sBrasa.wav\t0\n"
    "faisca\t12\tfrente\t60000\r\n"
    "legado\t7\tataque1\tGolpe antigo\n"
    "efeito\tL7\t1\t0\talvo\t0\n"
    "sem\t0x20\tSilencio\tnada a mostrar\n";

TEST(MonsterSkillFx, ParsesUnitsAndSteps) {
    MonsterSkillFxScript script;
    std::string error;
    ASSERT_TRUE(script.parse(kScript, &error)) << error;
    ASSERT_EQ(script.units.size(), 3u);
    const FxUnit& u = script.units.at(12);
    // The action column holds a word that becomes a number: magia gives -2 here, ataque1 gives 3
    // for the legacy unit, and a sem unit, which has no action column, gets -3.
    EXPECT_EQ(u.action, -2);
    EXPECT_EQ(u.delay, 150);
    EXPECT_EQ(u.name, "Bola de brasa");
    ASSERT_EQ(u.steps.size(), 6u);
    EXPECT_EQ(u.steps[0].kind, kFxEffect);
    EXPECT_EQ(u.steps[0].type, 31);
    EXPECT_EQ(u.steps[0].sub, 2);
    EXPECT_EQ(u.steps[0].where, kFxAim);
    EXPECT_EQ(u.steps[1].kind, kFxJoint);
    EXPECT_EQ(u.steps[1].where, kFxMonster);
    EXPECT_EQ(u.steps[1].to, kFxTarget);
    EXPECT_FLOAT_EQ(u.steps[1].width, 35.5f);
    EXPECT_EQ(u.steps[1].delay, 100);
    // This step came from the skill42 row: 9 is its skill column, stored in type, and the trailing
    // x3 becomes repeat 3.
    EXPECT_EQ(u.steps[2].type, 9);
    EXPECT_EQ(u.steps[2].repeat, 3);
    EXPECT_EQ(u.steps[3].file, "Effect/brasa.bmd");
    EXPECT_EQ(u.steps[3].where, kFxArea);
    EXPECT_FLOAT_EQ(u.steps[3].scale, 1.5f);
    EXPECT_EQ(u.steps[3].life, 40);
    EXPECT_EQ(u.steps[3].delay, 300);
    EXPECT_FLOAT_EQ(u.steps[3].height, 20.0f);
    // opaco on the row clears additive; the boundary test below covers the opposite word, aditivo.
    EXPECT_FALSE(u.steps[3].additive);
    EXPECT_EQ(u.steps[3].repeat, 4);
    EXPECT_EQ(u.steps[4].kind, kFxSound);
    EXPECT_EQ(u.steps[4].file, "Sound/sBrasa.wav");
    EXPECT_EQ(u.steps[5].kind, kFxSpark);
    EXPECT_EQ(u.steps[5].where, kFxFront);
    EXPECT_EQ(u.steps[5].delay, 60000);
    // Legacy units share the map with ordinary ones by shifting their ids by kFxLegacyBase. The
    // error table prints L7 as 100007, so the base is 100000 and this looks up the same key.
    const FxUnit& legacy = script.units.at(kFxLegacyBase + 7);
    EXPECT_EQ(legacy.action, 3);
    EXPECT_EQ(legacy.delay, 0);
    ASSERT_EQ(legacy.steps.size(), 1u);
    // Unit ids may be written in hexadecimal: 0x20 in the script is key 32.
    const FxUnit& none = script.units.at(32);
    EXPECT_TRUE(none.noEffect);
    EXPECT_EQ(none.action, -3);
    EXPECT_EQ(none.reason, "nada a mostrar");
}

TEST(MonsterSkillFx, ErrorsNameTheLineAndKeepTheOldUnits) {
    struct Case {
        std::string text;
        std::string error;
    } cases[] = {
        {"unidade\n", "linha 1: campos de menos"},
        {"efeito\tL7\t1\t0\talvo\t0\nlegado\t7\tataque\tX\n",
         "linha 1: passo antes da linha 'unidade' da unidade 100007"},
        {"legado\t7\tataque\tX\nunidade\tL7\tataque\t0\tY\n", "linha 2: unidade L7 repetida"},
        {"legado\t256\tataque\tX\n", "linha 1: legado: skill do 42.17 0..255"},
        {"unidade\tLx\tataque\t0\tX\n", "linha 1: passo de legado invalido 'Lx'"},
        {"unidade\t100000\tataque\t0\tX\n", "linha 1: unidade invalida '100000'"},
        {"unidade\t1\tataque\t-1\tX\n", "linha 1: unidade: U ACAO ATRASO NOME"},
        {"unidade\t1\tpulo\t0\tX\n", "linha 1: unidade: U ACAO ATRASO NOME"},
        {"unidade\t1\t64\t0\tX\n", "linha 1: unidade: U ACAO ATRASO NOME"},
        {"legado\t1\tataque\n", "linha 1: legado: S ACAO NOME"},
        {"sem\t1\tX\t\n", "linha 1: sem: U NOME MOTIVO"},
        {"sem\t1\tX\tY\nefeito\t1\t1\t0\talvo\t0\n", "linha 2: passo numa unidade 'sem'"},
        {"unidade\t1\tataque\t0\tX\nefeito\t1\t1\t0\talvo\t0\tx17\n", "linha 2: efeito: U TIPO SUB ONDE ATRASO [xN]"},
        {"unidade\t1\tataque\t0\tX\nefeito\t1\t1\t0\talvo\t0\tx4\ta\n",
         "linha 2: efeito: U TIPO SUB ONDE ATRASO [xN]"},
        {"unidade\t1\tataque\t0\tX\nefeito\t1\t1\t0\tlonge\t0\n", "linha 2: efeito: U TIPO SUB ONDE ATRASO [xN]"},
        {"unidade\t1\tataque\t0\tX\nefeito\t1\t1\t0\talvo\t60001\n", "linha 2: atraso fora de 0..60000 ms"},
        {"unidade\t1\tataque\t0\tX\njunta\t1\t1\t0\talvo\tmira\tinf\t0\n",
         "linha 2: junta: U TIPO SUB DE PARA LARGURA ATRASO"},
        {"unidade\t1\tataque\t0\tX\nskill42\t1\t0\talvo\t0\n", "linha 2: skill42: U SKILL ONDE ATRASO [xN]"},
        {"unidade\t1\tataque\t0\tX\nmodelo\t1\tEffect/../x.bmd\talvo\t1\t1\t0\t0\taditivo\n",
         "linha 2: modelo: caminho relativo a Data/ com '/'"},
        {"unidade\t1\tataque\t0\tX\nmodelo\t1\tEffect\\x.bmd\talvo\t1\t1\t0\t0\taditivo\n",
         "linha 2: modelo: caminho relativo a Data/ com '/'"},
        {"unidade\t1\tataque\t0\tX\nmodelo\t1\tEffect/x.bmd\talvo\t0\t1\t0\t0\taditivo\n",
         "linha 2: modelo: U ARQUIVO ONDE ESCALA VIDA ATRASO ALTURA aditivo|opaco [xN]"},
        {"unidade\t1\tataque\t0\tX\nsom\t1\t\t0\n", "linha 2: som: U ARQUIVO ATRASO"},
        {"unidade\t1\tataque\t0\tX\nfaisca\t1\tmira\n", "linha 2: faisca: U ONDE ATRASO [xN]"},
        {"unidade\t1\tataque\t0\tX\nbrilho\t1\tmira\t0\n", "linha 2: palavra desconhecida 'brilho'"},
        {"unidade\t1\tataque\t0\tX\nefeito\t1\t1\t0\talvo\t0\n\nunidade\t5\tataque\t0\tY\n",
         "linha 0: unidade 5 sem nenhum passo (use 'sem' com o motivo)"},
    };
    for (const Case& c : cases) {
        MonsterSkillFxScript script;
        // Loads unit 9 first, so that the failed parse below has something to lose. Several cases
        // read valid rows before the bad one, so a parser that wrote straight into units would be
        // caught by the final size check.
        ASSERT_TRUE(script.parse("sem\t9\tX\tY\n", nullptr));
        std::string error;
        EXPECT_FALSE(script.parse(c.text, &error)) << c.text;
        // The file name is part of the message even though the text comes from memory here.
        EXPECT_EQ(error, "monster_skill_fx.txt " + c.error) << c.text;
        EXPECT_EQ(script.units.size(), 1u) << c.text;
    }
}

TEST(MonsterSkillFx, SoundAndModelPathsStayBelowTheDataRoots) {
    struct Case {
        const char* path;
        bool accepted;
    } cases[] = {
        {"Sound/sFogo.wav", true},  {"Effect/Fogo.bmd", true},  {"x.wav", true},
        {"/etc/passwd", false},     {"../x.wav", false},        {"Sound/../../x.wav", false},
        {"Sound/..", false},        {"Sound\\x.wav", false},   {"C:/x.wav", false},
        {"Sound//x.wav", false},    {"./x.wav", false},         {"Sound/x.wav/", false},
    };
    for (const Case& c : cases) {
        const std::string unit = "unidade\t1\tataque\t0\tX\n";
        const std::string sound = unit + "som\t1\t" + c.path + "\t0\n";
        const std::string model = unit + "modelo\t1\t" + c.path + "\talvo\t1\t1\t0\t0\taditivo\n";
        for (const auto& [text, message] : {std::pair{sound, "som: caminho relativo a Data/ com '/'"},
                                            std::pair{model, "modelo: caminho relativo a Data/ com '/'"}}) {
            MonsterSkillFxScript script;
            std::string error;
            EXPECT_EQ(script.parse(text, &error), c.accepted) << text;
            if (!c.accepted) EXPECT_EQ(error, std::string("monster_skill_fx.txt linha 2: ") + message) << text;
        }
    }
}

TEST(MonsterSkillFx, AcceptsTheBoundaries) {
    MonsterSkillFxScript script;
    std::string error;
    // The largest accepted values: a delay of 60000 and a repeat of x16, where the error table
    // refuses 60001 and x17. The model's height may be negative, here -5, and its trailing xN may
    // be left out.
    EXPECT_TRUE(script.parse("unidade\t1\tataque\t0\tX\nefeito\t1\t1\t0\talvo\t60000\tx16\n"
                             "modelo\t1\tEffect/x.bmd\talvo\t1\t1\t0\t-5\taditivo\n",
                             &error))
        << error;
    EXPECT_TRUE(script.units.at(1).steps[1].additive);
}

TEST(MonsterSkillFx, ReadsThroughTheFileLayer) {
    test::TempDir dir;
    MonsterSkillFxScript script;
    std::string error;
    // Built by hand with a slash because the error must echo the path exactly as it was passed.
    const std::string missing = dir.path().string() + "/monster_skill_fx.txt";
    EXPECT_FALSE(readMonsterSkillFx(script, missing, &error));
    EXPECT_EQ(error, missing + ": nao encontrado");
    const std::string path = dir.write("monster_skill_fx.txt", kScript).string();
    EXPECT_TRUE(readMonsterSkillFx(script, path, &error)) << error;
    EXPECT_EQ(script.units.size(), 3u);
}

TEST(MonsterSkillFx, TargetPoints) {
    FxContext x;
    // The three positions differ in x and y, so a result shows which one was used. Their heights
    // are nonzero because near also demands a z of 0, which proves that the points do not copy the
    // height.
    x.caster = {1000, 1000, 50};
    x.target = {1200, 900, 10};
    x.aim = {1100, 1100, 5};
    x.hasTarget = true;
    x.heading = 90;
    x.shape = 4;
    x.coneAngle = 0;
    x.areaSize = 2;
    auto near = [](const FxPoint& p, float px, float py) {
        return std::abs(p[0] - px) < 0.01f && std::abs(p[1] - py) < 0.01f && p[2] == 0.0f;
    };
    // The cone: three points 140 away at heading - 45, heading, heading + 45.
    auto cone = fxTargetPoints(kFxArea, 3, x);
    ASSERT_EQ(cone.size(), 3u);
    // Heading 0 points to -y and 90 to +x. The first cone point, at 90 - 45 = 45 degrees,
    // therefore lies r = 140 * sqrt(0.5), about 99, towards +x and the same towards -y, near
    // (1099, 901).
    const float r = 140.0f * std::sqrt(0.5f);
    EXPECT_TRUE(near(cone[0], 1000 + r, 1000 - r));
    EXPECT_TRUE(near(cone[1], 1140, 1000));
    EXPECT_TRUE(near(cone[2], 1000 + r, 1000 + r));

    auto target = fxTargetPoints(kFxTarget, 0, x);
    ASSERT_EQ(target.size(), 1u);
    EXPECT_TRUE(near(target[0], 1200, 900));
    // Without a target, the target place falls back to the aim point instead of yielding no
    // points.
    x.hasTarget = false;
    EXPECT_TRUE(near(fxTargetPoints(kFxTarget, 1, x)[0], 1100, 1100));
    EXPECT_TRUE(near(fxTargetPoints(kFxMonster, 1, x)[0], 1000, 1000));
    // Index 1 is the second of two points in front, 150 from the caster along heading 90.
    EXPECT_TRUE(near(fxTargetPoints(kFxFront, 2, x)[1], 1150, 1000));

    // Shape 1 lays the points in a line along the heading, 100 apart: 1100, then 1200.
    x.shape = 1;
    auto line = fxTargetPoints(kFxArea, 2, x);
    ASSERT_EQ(line.size(), 2u);
    EXPECT_TRUE(near(line[0], 1100, 1000));
    EXPECT_TRUE(near(line[1], 1200, 1000));
    x.shape = 0;
    // In shape 0 a single point sits on the caster, while several spread over a circle of radius
    // 120. Four points are a quarter turn apart, so the second lies at +y.
    EXPECT_TRUE(near(fxTargetPoints(kFxArea, 1, x)[0], 1000, 1000));
    auto circle = fxTargetPoints(kFxArea, 4, x);
    ASSERT_EQ(circle.size(), 4u);
    EXPECT_TRUE(near(circle[0], 1120, 1000));
    EXPECT_TRUE(near(circle[1], 1000, 1120));
    x.shape = 2;
    EXPECT_TRUE(near(fxTargetPoints(kFxArea, 1, x)[0], 1100, 1100));
    // A place value outside the known ones gives points at the origin, and the list still has the
    // requested entry to index.
    EXPECT_TRUE(near(fxTargetPoints(9, 1, x)[0], 0, 0));
}

// The last argument is the heading to keep when the two points are too close to give a direction.
// The third call moves by (0.5, -0.5), about 0.71 in length, and gets the 7 back; the longer moves
// ignore it.
TEST(MonsterSkillFx, Heading) {
    EXPECT_FLOAT_EQ(headingDegrees({100, 100, 0}, {100, 50, 0}, 7), 0.0f);
    EXPECT_FLOAT_EQ(headingDegrees({100, 100, 0}, {150, 100, 0}, 7), 90.0f);
    EXPECT_FLOAT_EQ(headingDegrees({100, 100, 0}, {100.5f, 99.5f, 0}, 7), 7.0f);
}

}  // namespace
}  // namespace ovira::client
