// The weapon glow state, its reductions and small rules; the embers,
// sparks, lights and budget; the wing, armour and set-ring states.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "gfx/weaponaura/emitters.h"
#include "gfx/weaponaura/state.h"
#include "gfx/world/piece_glow.h"

namespace ovira::gfx::weaponaura {
namespace {

// Rows at 7 (strength 0.4) and 11 (strength 0.8).
Tabela twoRows() {
    // Two rows four levels apart, with round values on purpose: a level halfway between them gives
    // plain means, so expected numbers can be worked out by hand.
    Tabela t;
    NivelChave a;
    a.nivel = 7;
    a.corBorda = {1, 0, 0};
    a.corNucleo = {1, 0.5f, 0};
    a.forca = 0.4f;
    a.pulsoHz = 1;
    a.fluxoVel = 0.5f;
    a.faiscasS = 0;
    // The second row starts as a copy, so the core colour and the flow speed are equal in both
    // rows. Any difference found between the levels comes from the fields set below.
    NivelChave b = a;
    b.nivel = 11;
    b.corBorda = {0, 0, 1};
    b.forca = 0.8f;
    b.pulsoHz = 2;
    b.faiscasS = 10;
    b.duasCores = 1;
    t.niveis = {a, b};
    return t;
}

TEST(WeaponGlowState, KeyValuesBetweenAndBeyondTheRows) {
    const Tabela t = twoRows();
    // Level 9 is halfway from 7 to 11, so each value is the mean of the two rows: strength (0.4 +
    // 0.8) / 2 = 0.6, rim red (1 + 0) / 2 = 0.5. Even the two-tone flag is blended, which is why
    // it is a float.
    const Estado nine = calcular(t, 9, false, false, 0);
    EXPECT_TRUE(nine.ativo);
    EXPECT_NEAR(nine.forca, 0.6f, 1e-6);
    EXPECT_NEAR(nine.borda.x, 0.5f, 1e-6);
    EXPECT_NEAR(nine.duasCores, 0.5f, 1e-6);
    const Estado five = calcular(t, 5, false, false, 0);  // below the first row: the row unchanged
    EXPECT_FLOAT_EQ(five.forca, 0.4f);
    EXPECT_EQ(five.borda, V3(1, 0, 0));
    EXPECT_TRUE(five.bordaLigada);
    EXPECT_TRUE(five.fluxoLigado);
    EXPECT_FALSE(five.auraLigada);
    // Past the last row the values keep growing from that row instead of stopping. Two levels
    // above 11 the strength is 0.8 x (1 + 0.25 x ln 3), about 1.02, so code that uses the strength
    // must not count on a ceiling of 1. The pulse goes from 2 to 2.2 Hz and the sparks from 10 to
    // 11.6 a second.
    const Estado thirteen = calcular(t, 13, false, false, 0);
    EXPECT_NEAR(thirteen.forca, 0.8f * (1 + 0.25f * std::log(3.0f)), 1e-5);
    EXPECT_NEAR(thirteen.pulsoHz, 2.2f, 1e-5);
    EXPECT_NEAR(thirteen.faiscasS, 11.6f, 1e-4);
    EXPECT_TRUE(thirteen.faiscasLigadas);
    EXPECT_EQ(thirteen.corpo, V3(1, 0.5f, 0));  // the two-tone body is the core
    // The cap is applied to the level before the values are worked out: 15 becomes 11, which hits
    // the last row exactly and gives its 0.8 with no growth on top. Level 13 above was calculated
    // with the cap left at its default and was not held back.
    Tabela capped = t;
    capped.nivelMax = 11;
    EXPECT_EQ(calcular(capped, 15, false, false, 0).nivel, 11);
    EXPECT_FLOAT_EQ(calcular(capped, 15, false, false, 0).forca, 0.8f);
}

TEST(WeaponGlowState, BelowTheStartOnlyMarksAndSpecialsGlow) {
    Tabela t = twoRows();
    EXPECT_FALSE(calcular(t, 1, false, false, 0).ativo);
    EXPECT_FALSE(calcular(Tabela{}, 11, false, false, 0).ativo);  // no rows: nothing glows
    // Marks have a start level of their own, apart from the start of the glow. With it at 1, a
    // level 1 weapon becomes active and carries one mark while its rim stays off, so an active
    // state does not imply a visible rim.
    t.marcas = 1;
    const Estado marked = calcular(t, 1, false, false, 0);
    EXPECT_TRUE(marked.ativo);
    EXPECT_EQ(marked.marcas, 1);
    EXPECT_FALSE(marked.bordaLigada);
    EXPECT_EQ(calcular(t, 17, false, false, 0).marcas, 7);
    // Marks are switched off again so that the glint alone has to make the state active. It needs
    // both the table's switch and the third argument, and it works at level 0, far below the first
    // row.
    t.marcas = 0;
    t.cintila = true;
    EXPECT_TRUE(calcular(t, 0, true, false, 0).ativo);
    EXPECT_FLOAT_EQ(calcular(t, 0, true, false, 0).cintila, 1.0f);
}

TEST(WeaponGlowState, ExcellentSparksAndPhase) {
    const Tabela t = twoRows();
    // The level 7 row has a spark rate of 0, so the third argument is what brings the sparks: the
    // rate is raised to 4 and then multiplied by 1.5, giving 6. The same call without it, below,
    // leaves them off.
    const Estado e = calcular(t, 7, true, false, 1000);
    EXPECT_TRUE(e.faiscasLigadas);
    EXPECT_FLOAT_EQ(e.faiscasS, 6.0f);  // at least 4, times 1 + 0.5
    EXPECT_DOUBLE_EQ(e.fase, 2.0);      // 2 radians a second whatever the pulse
    EXPECT_FALSE(calcular(t, 7, false, false, 1000).faiscasLigadas);
    // 250 ms at 1 Hz is a quarter of a turn, 2 pi x 0.25 = pi / 2, and the pulse is at its peak of
    // 1 there.
    const Estado plain = calcular(t, 7, false, false, 250);
    EXPECT_NEAR(plain.fase, 3.14159265 / 2, 1e-6);  // 1 Hz
    EXPECT_NEAR(plain.pulso, 1.0f, 1e-6);
}

TEST(WeaponGlowState, WhiteRampFromLevelTwelve) {
    const Tabela t = twoRows();
    EXPECT_FLOAT_EQ(calcular(t, 12, false, false, 250).branco, 0.0f);
    // At level 25 the ramp has reached its full weight, so the white equals the cube of the pulse.
    // Cubing keeps it low through most of a beat: a pulse of 0.5 gives 0.125. The second check
    // makes sure the two sides do not agree merely by both being 0.
    const Estado top = calcular(t, 25, false, false, 333);
    EXPECT_NEAR(top.branco, top.pulso * top.pulso * top.pulso, 1e-6);
    EXPECT_GT(top.branco, 0.0f);
}

TEST(WeaponGlowState, Reductions) {
    Tabela t = twoRows();
    // Embers and tongues start at level 9 here, so the level 11 states below have them before the
    // reductions run. Without these two lines there would be no embers to take away.
    t.brasas = 9;
    t.linguas = 9;
    // The first value is the effects quality and the second says whether other players' glows are
    // drawn in full. The bool passed to atenuar marks the player's own weapon, and the last
    // argument is the distance.
    const DrawSettings full{2, true};
    Estado far = calcular(t, 11, false, false, 0);
    atenuar(far, full, false, 1600);
    EXPECT_TRUE(far.ativo);
    EXPECT_TRUE(far.bordaLigada);
    EXPECT_FALSE(far.auraLigada || far.fluxoLigado || far.faiscasLigadas);
    // None of the three amounts is negative, so a sum of 0 means that each of them is 0.
    EXPECT_EQ(far.brasas + far.linguas + far.faiscasS, 0.0f);
    // Exactly 1500 still counts as near; the cut needs a distance beyond it.
    Estado edge = calcular(t, 11, false, false, 0);
    atenuar(edge, full, false, 1500);
    EXPECT_TRUE(edge.auraLigada && edge.fluxoLigado && edge.faiscasLigadas);
    EXPECT_GT(edge.brasas, 0.0f);

    // With the second setting off, another player's weapon loses sparks and embers and has its
    // aura scaled to half, though the aura stays on. The same state marked as own passes through
    // unchanged.
    const DrawSettings reduced{2, false};
    Estado other = calcular(t, 11, false, false, 0);
    atenuar(other, reduced, false, 100);
    EXPECT_FALSE(other.faiscasLigadas);
    EXPECT_EQ(other.brasas, 0.0f);
    EXPECT_FLOAT_EQ(other.escalaAura, 0.5f);
    EXPECT_TRUE(other.auraLigada);
    Estado own = calcular(t, 11, false, false, 0);
    atenuar(own, reduced, true, 100);
    EXPECT_TRUE(own.faiscasLigadas);
    EXPECT_FLOAT_EQ(own.escalaAura, 1.0f);

    Estado low = calcular(t, 11, false, false, 0);
    // Quality 0 outranks ownership: even the player's own weapon at distance 0 loses aura, flow
    // and sparks. The rim survives this reduction as it does the far one.
    atenuar(low, DrawSettings{0, true}, true, 0);
    EXPECT_FALSE(low.auraLigada || low.fluxoLigado || low.faiscasLigadas);
    EXPECT_TRUE(low.bordaLigada);
}

TEST(WeaponGlowState, SmallRules) {
    // Weapon models run from 505 to 696, and the bounds are tested on both sides. Inside the range
    // 640 and 648 are left out one by one, not as a block, since 641 between them counts as a
    // weapon.
    for (int m : {504, 640, 648, 697}) EXPECT_FALSE(isWeaponModel(m)) << m;
    for (int m : {505, 641, 696}) EXPECT_TRUE(isWeaponModel(m)) << m;
    // The envelope is halfway up at 15, full at 60, down to a quarter at 145 and gone by 200.
    // Negative times and NaN give 0 as well; a NaN let through would spread into whatever is
    // multiplied by the result.
    EXPECT_FLOAT_EQ(envelopeImpulso(15), 0.5f);
    EXPECT_FLOAT_EQ(envelopeImpulso(60), 1.0f);
    EXPECT_FLOAT_EQ(envelopeImpulso(145), 0.25f);
    EXPECT_FLOAT_EQ(envelopeImpulso(200), 0.0f);
    EXPECT_FLOAT_EQ(envelopeImpulso(-1), 0.0f);
    EXPECT_FLOAT_EQ(envelopeImpulso(std::nan("")), 0.0f);
    // The heat starts with a jump, 0 at level 20 and 0.35 at 21, and then climbs to 1. It is held
    // there, so level 90 gives the same as level 50.
    EXPECT_FLOAT_EQ(calorDoNivel(20), 0.0f);
    EXPECT_FLOAT_EQ(calorDoNivel(21), 0.35f);
    EXPECT_FLOAT_EQ(calorDoNivel(50), 1.0f);
    EXPECT_FLOAT_EQ(calorDoNivel(90), 1.0f);
    EXPECT_EQ(corAncient(729 + 3), V3(1.0f, 0.7f, 0.2f));  // (732 - 505) mod 32 = 3
    // (600 - 505) mod 32 = 95 mod 32 = 31, a different remainder from the 3 above and so another
    // colour.
    EXPECT_EQ(corAncient(600), V3(0.1f, 0.6f, 1.0f));
    const V3 turned = girarMatiz({1, 0, 0}, 120);
    EXPECT_NEAR(turned.x, 0, 1e-6);
    EXPECT_NEAR(turned.y, 1, 1e-6);
    // A grey has no hue to turn, so it must come back exactly as it went in; the check is exact,
    // not within a tolerance.
    EXPECT_EQ(girarMatiz({0.3f, 0.3f, 0.3f}, 90), V3(0.3f, 0.3f, 0.3f));
    // Red turned into the middle of each of the six sectors, and backwards.
    const struct {
        float degrees;
        V3 colour;
    } hues[] = {
        {30, {1, 0.5f, 0}},  {90, {0.5f, 1, 0}},  {150, {0, 1, 0.5f}},  {210, {0, 0.5f, 1}},
        {270, {0.5f, 0, 1}}, {330, {1, 0, 0.5f}}, {-30, {1, 0, 0.5f}}, {390, {1, 0.5f, 0}},
    };
    // The last two entries check the wrap: -30 must land on the colour of 330, and 390 on that of
    // 30. An angle used without bringing it into 0..360 first would miss the six sectors.
    for (const auto& h : hues) {
        const V3 c = girarMatiz({1, 0, 0}, h.degrees);
        EXPECT_NEAR(c.x, h.colour.x, 1e-5) << h.degrees;
        EXPECT_NEAR(c.y, h.colour.y, 1e-5) << h.degrees;
        EXPECT_NEAR(c.z, h.colour.z, 1e-5) << h.degrees;
    }
    // This table has no level rows: the count of marks depends on the marks' start level and the
    // weapon level. Level 2 is below the start of 3, hence none.
    Tabela t;
    t.marcas = 3;
    EXPECT_EQ(quantasMarcas(t, 2), 0);
    EXPECT_EQ(quantasMarcas(t, 14), 4);
}

TEST(WeaponGlowState, BladeAxisFromTheBox) {
    // The longest side of the box, 30 along z, becomes the blade. It points to the end farther
    // from zero and starts at the opposite end. The wider of the two other sides, y from -2 to 2,
    // gives the side direction and a half width of 2.
    const EixoLamina z = eixoDaLamina({-1, -2, 0}, {1, 2, 30});
    EXPECT_EQ(z.direcao, V3(0, 0, 1));
    EXPECT_EQ(z.origem, V3(0, 0, 0));
    EXPECT_FLOAT_EQ(z.comprimento, 30);
    EXPECT_EQ(z.lado, V3(0, 1, 0));
    EXPECT_FLOAT_EQ(z.meiaLargura, 2);
    // Here x is longest, from -30 to 2. The end at -30 is farther from zero, so the direction is
    // -x and the blade starts at x = 2, the hilt end.
    const EixoLamina x = eixoDaLamina({-30, -1, -1}, {2, 1, 1});
    EXPECT_EQ(x.direcao, V3(-1, 0, 0));
    EXPECT_FLOAT_EQ(x.origem.x, 2);
    EXPECT_EQ(x.lado, V3(0, 1, 0));  // y wins the tie against z
}

TEST(WeaponGlowState, BodyTintAndEffectColours) {
    Estado e;
    // The nines are markers no colour would hold. When the state is inactive the function returns
    // false and must leave both outputs as the caller had them.
    V3 rim{9, 9, 9}, body{9, 9, 9};
    EXPECT_FALSE(coresDoEfeito(e, {1, 1, 1}, rim, body));
    EXPECT_EQ(rim, V3(9, 9, 9));
    EXPECT_EQ(tingirCorpo(e, ganhoPara(0)), V3(1, 1, 1));
    e.ativo = e.bordaLigada = true;
    e.forca = 0.64f;
    e.corpo = {1, 0, 0};
    e.borda = {1, 0, 0};
    e.nucleo = {0, 0, 1};
    // d = sqrt(0.64) x 0.5 = 0.4, g = 0.6.
    const V3 tint = tingirCorpo(e, ganhoPara(0));
    // Red: 0.6 x (1 + 0.4 x 1) = 0.84. Green, which the body colour lacks: 0.6 x (1 + 0) = 0.6.
    // The tint therefore darkens the channels that are missing more than it lifts the one that is
    // there.
    EXPECT_NEAR(tint.x, 0.84f, 1e-6);
    EXPECT_NEAR(tint.y, 0.6f, 1e-6);
    EXPECT_EQ(tingirCorpo(e, ganhoPara(5)), V3(1, 1, 1));  // no tint outside the known contexts
    ASSERT_TRUE(coresDoEfeito(e, {0.5f, 0.5f, 0.5f}, rim, body));
    // Four fifths of the effect's own 0.5 grey is coloured by the rim and one fifth stays grey.
    // Red gets 0.4 + 0.1 = 0.5; blue, absent from the rim, keeps just 0.1.
    EXPECT_NEAR(rim.x, 0.8f * 0.5f + 0.2f * 0.5f, 1e-6);
    EXPECT_NEAR(rim.z, 0.2f * 0.5f, 1e-6);
    EXPECT_FLOAT_EQ(ganhoPara(2).forcaLamina, 2.5f);
    EXPECT_TRUE(ganhoPara(2).alfa);
}

// ---- embers, sparks, lights

TEST(WeaponGlowEmitters, HashAndCounts) {
    // This pins the hash to exact values. Start times and positions of the embers and sparks are
    // drawn from it, so another hash would move every layout and break the constants used in the
    // fade test.
    EXPECT_FLOAT_EQ(hashUnit(1), 0.10152995586395264f);
    EXPECT_FLOAT_EQ(hashUnit(0), 0.0f);
    Estado e;
    e.ativo = true;
    EixoLamina a;
    a.comprimento = 100;
    std::vector<Brasa> embers;
    // The number alive at once is the rate times the 1.4 s an ember lives: 2 gives 2.8, so 3; 10
    // gives 14. A rate of 0.2 gives 0.28 and still yields one ember, so a small positive rate is
    // not lost.
    for (auto [amount, count] : {std::pair{2.0f, 3u}, {10.0f, 14u}, {0.2f, 1u}}) {
        e.brasas = amount;
        gerarBrasas(e, a, 0, 5, embers);
        EXPECT_EQ(embers.size(), count) << amount;
    }
    // The list still holds an ember from the loop, so this also shows that the generator empties
    // its output before it gives up on a blade without length. Callers can reuse one vector from
    // frame to frame.
    a.comprimento = 0;
    gerarBrasas(e, a, 0, 5, embers);
    EXPECT_TRUE(embers.empty());
    a.comprimento = 100;
    e.faiscasLigadas = true;
    std::vector<Faisca> sparks;
    // Sparks live 0.6 s: 6 a second gives 3.6, so 4, and 120 gives exactly 72. That is also the
    // ceiling, as 500 a second would otherwise give 300.
    for (auto [rate, count] : {std::pair{6.0f, 4u}, {120.0f, 72u}, {500.0f, 72u}}) {
        e.faiscasS = rate;
        gerarFaiscas(e, a, 0, 5, sparks);
        EXPECT_EQ(sparks.size(), count) << rate;
    }
    // The rate is still 500 here; the switch alone must stop the sparks and clear the list.
    e.faiscasLigadas = false;
    gerarFaiscas(e, a, 0, 5, sparks);
    EXPECT_TRUE(sparks.empty());
}

TEST(WeaponGlowEmitters, EmbersCycleEvery1400Ms) {
    Estado e;
    e.ativo = true;
    e.brasas = 4;
    EixoLamina a;
    a.comprimento = 100;
    std::vector<Brasa> first, next;
    // One full cycle apart the ages match, but each ember has moved to a new place. The position
    // must depend on the number of the cycle as well as on the seed, or embers would keep
    // appearing at the same spots.
    gerarBrasas(e, a, 0, 17, first);
    gerarBrasas(e, a, 1400, 17, next);
    ASSERT_EQ(first.size(), next.size());
    for (size_t i = 0; i < first.size(); ++i) {
        EXPECT_NEAR(first[i].idade, next[i].idade, 1e-5);
        EXPECT_FALSE(first[i].posicao == next[i].posicao) << i;
        // From 30 % of the blade to its tip, near the axis.
        EXPECT_GE(first[i].posicao.z, 30.0f - 1e-3);
        EXPECT_LE(first[i].posicao.z, 100.0f + 1e-3);
        EXPECT_LE(std::hypot(first[i].posicao.x, first[i].posicao.y), 3.0f + 1e-3);
    }
    std::vector<Brasa> again;
    gerarBrasas(e, a, 0, 17, again);
    EXPECT_EQ(again[0].posicao, first[0].posicao);  // the same seed and time, the same layout
}

TEST(WeaponGlowEmitters, EmberAndSparkFades) {
    // Ember 0 of seed s starts its cycle at unit(0xC1CF3FC3 ^ v ^ 0x4823032D);
    // with seed 0xB5A5, v = 0, and the key is 0x89EC3CEE.
    const float start = hashUnit(0xC1CF3FC3u ^ 0x4823032Du);
    Estado e;
    e.ativo = true;
    e.brasas = 0.5f;  // one ember
    EixoLamina a;
    a.comprimento = 50;
    std::vector<Brasa> embers;
    // Finds the time at which ember 0 has the wanted age. Age is the fraction of time / 1400 +
    // start, so start is taken off first; the extra 1 keeps the time positive. With a start of
    // 0.25 and an age of 0.5 the time is 1.25 cycles, or 1750 ms, and 1.25 + 0.25 leaves the
    // fraction 0.5.
    auto emberAt = [&](float age) {
        gerarBrasas(e, a, (age - start + 1.0) * 1400.0, 0xB5A5, embers);
        return embers.at(0);
    };
    EXPECT_NEAR(emberAt(0.15f).alfa, 1.0f, 1e-3);
    const Brasa half = emberAt(0.5f);
    EXPECT_NEAR(half.idade, 0.5f, 1e-4);
    EXPECT_NEAR(half.alfa, 0.63f, 0.01f);
    // (0.2 + 0.6) x 35 = 28 units of rise at half age. The size on the next line is 0.775 x 1.1 =
    // 0.8525, where 1.1 is 0.022 of the blade length of 50, so embers scale with the blade.
    EXPECT_NEAR(half.subida, (0.4f * 0.5f + 0.6f) * 35.0f, 1e-2);
    EXPECT_NEAR(half.tamanho, (1 - 0.225f) * 0.022f * 50, 1e-4);
    // Spark 0 with seed 0: v = 0.
    e.faiscasLigadas = true;
    e.faiscasS = 1;
    std::vector<Faisca> sparks;
    // Same inversion as for the ember, with a cycle of 600 ms. Seed 0 gives the spark the key that
    // 0xB5A5 gave the ember, which is why one start value serves both.
    auto sparkAt = [&](float age) {
        gerarFaiscas(e, a, (age - start + 1.0) * 600.0, 0, sparks);
        return sparks.at(0);
    };
    EXPECT_NEAR(sparkAt(0.2f).alfa, 1.0f, 1e-3);
    // Age 0.6 is halfway between the peak at 0.2 and the end at 1. The alpha there is 0.25, not
    // 0.5, so a spark fades faster at first than a straight line would.
    EXPECT_NEAR(sparkAt(0.6f).alfa, 0.25f, 1e-3);
}

TEST(WeaponGlowEmitters, BudgetAndLights) {
    EXPECT_EQ(cotaDeBrilhos(2), 300);
    EXPECT_EQ(cotaDeBrilhos(1), 150);
    EXPECT_EQ(cotaDeBrilhos(0), 0);
    // With 140 of 150 used, a request for 14 is cut to the 10 that are left, not refused. A full
    // budget gives 0. A negative count of used places must not hand out more than was asked for: 5
    // stays 5.
    EXPECT_EQ(caberNaCota(14, 140, 150), 10);
    EXPECT_EQ(caberNaCota(14, 150, 150), 0);
    EXPECT_EQ(caberNaCota(5, -3, 150), 5);

    std::vector<LuzDaArma> lights;
    for (int i = 0; i < 12; ++i) {
        LuzDaArma l;
        l.x = static_cast<float>(i);
        l.intensidade = static_cast<float>(i % 10);  // 0..9, then 0 and 1 again
        l.manter = i == 0 || i == 11;
        lights.push_back(l);
    }
    // The maximum of 8 counts the lights without the keep mark. Twelve lights therefore end as
    // ten, more than the maximum, and the survivors stay in their original order.
    limitarLuzes(lights, 8);
    std::vector<float> kept;
    for (const LuzDaArma& l : lights) kept.push_back(l.x);
    // The two kept ones stay whatever their strength; of the ten others
    // the two weakest (x 1 and x 10) go.
    EXPECT_EQ(kept, (std::vector<float>{0, 2, 3, 4, 5, 6, 7, 8, 9, 11}));

    Tabela t = twoRows();
    Estado e = calcular(t, 11, false, false, 0);
    LuzDaArma light;
    EXPECT_FALSE(luzDaArma(t, e, light));  // "luz" 0: no light
    // The light has a start level of its own: 12 is above this weapon's 11, so there is none, and
    // 11 itself is enough. Level 0 in the table means off, not from the first level on.
    t.luz = 12;
    EXPECT_FALSE(luzDaArma(t, e, light));
    t.luz = 11;
    ASSERT_TRUE(luzDaArma(t, e, light));
    // The light breathes by a fifth: at pulse 1, d is 0.8 and the blue 0.36; at pulse 0, d is 0.64
    // and the blue 0.288. Blue is the channel to check because the rim at level 11 is pure blue.
    const float d = (0.2f * e.pulso + 0.8f) * 0.8f;
    EXPECT_NEAR(light.cor.z, d * 0.45f, 1e-6);
    EXPECT_FLOAT_EQ(light.intensidade, light.cor.z);
    EXPECT_FLOAT_EQ(light.raio, 2.0f);
}

// Equal intensities keep their list order at the cut, however many lights
// the sort sees: the earlier of two equal lights stays.
TEST(WeaponGlowEmitters, TheLightCapKeepsTheEarlierOfEqualLights) {
    struct Case {
        const char* what;
        std::vector<float> intensities;
        std::vector<int> kept;  // indices of lights with `manter`
        int maximum;
        std::vector<float> left;  // x (the index) of the lights that remain
    };
    const std::vector<float> twenty(20, 0.5f);
    std::vector<float> firstEight, twentyAndTwoKept(20, 0.5f), eightOthersAndTheKept;
    for (int i = 0; i < 8; ++i) firstEight.push_back(static_cast<float>(i));
    // Lights 3 and 19 are kept and take none of the eight places: 0-2 and
    // 4-8 fill them.
    twentyAndTwoKept[3] = 0.9f;
    for (int i = 0; i < 9; ++i) eightOthersAndTheKept.push_back(static_cast<float>(i));
    eightOthersAndTheKept.push_back(19);
    // The twenty-light cases matter because std::sort promises no order among equal items, and a
    // short list can come out in order by luck. In the last case light 3 is also the brightest, so
    // it would use up a place if kept lights were counted.
    const Case cases[] = {
        {"a tie across the cut", {0.9f, 0.4f, 0.4f, 0.4f, 0.1f}, {}, 2, {0, 1}},
        {"the cut just past a tie", {0.4f, 0.9f, 0.4f, 0.1f}, {}, 3, {0, 1, 2}},
        {"twenty equal lights", twenty, {}, 8, firstEight},
        {"twenty equal lights, two kept", twentyAndTwoKept, {3, 19}, 8, eightOthersAndTheKept},
    };
    for (const Case& c : cases) {
        std::vector<LuzDaArma> lights;
        for (size_t i = 0; i < c.intensities.size(); ++i) {
            LuzDaArma l;
            l.x = static_cast<float>(i);
            l.intensidade = c.intensities[i];
            l.manter = std::find(c.kept.begin(), c.kept.end(), static_cast<int>(i)) != c.kept.end();
            lights.push_back(l);
        }
        limitarLuzes(lights, c.maximum);
        std::vector<float> left;
        for (const LuzDaArma& l : lights) left.push_back(l.x);
        EXPECT_EQ(left, c.left) << c.what;
    }
}

// ---- wings, armour pieces and the set ring

Tabela glowWithWings() {
    // The wing rows are indexed by generation, and slot 2 is the one filled in. The flag has to be
    // set along with the values, since it is what tells a row that was given from an empty slot.
    Tabela t = twoRows();
    t.asas[2].definida = true;
    t.asas[2].corBorda = {0, 1, 0};
    t.asas[2].corNucleo = {0, 0.5f, 0};
    t.asas[2].forca = 0.5f;
    t.asas[2].plumasS = 1;
    return t;
}

TEST(WingArmourRingStates, Wings) {
    const Tabela t = glowWithWings();
    // The arguments after the table are the wing, the level and the time. Wing 6 counts as
    // generation 4, which has no row here, so the lookup falls back to generation 2.
    const EstadoDaAsa six = estadoDaAsa(t, 6, 0, 0);
    EXPECT_TRUE(six.ativo);
    EXPECT_EQ(six.generation, 4);
    EXPECT_FLOAT_EQ(six.fluxoVel, 0.9f);
    EXPECT_TRUE(six.fluxoLigado);
    EXPECT_EQ(six.borda, V3(0, 1, 0));  // generation 2's row stands for 3 and 4
    EXPECT_FALSE(estadoDaAsa(t, 1, 0, 0).ativo);
    const EstadoDaAsa two = estadoDaAsa(t, 2, 0, 0);
    EXPECT_FLOAT_EQ(two.pulsoHz, 0.35f);
    EXPECT_FALSE(two.fluxoLigado);
    const EstadoDaAsa levelled = estadoDaAsa(t, 2, 11, 0);
    EXPECT_EQ(levelled.borda, V3(0, 0, 1));  // the weapon colours of the level
    // The larger of two strengths wins: 0.7 times the weapon strength at that level, or the wing
    // row's own. A level whose share came out below 0.5 would leave the row's value in place.
    EXPECT_FLOAT_EQ(levelled.forca, 0.56f);  // 0.7 x 0.8 beats the row's 0.5
    EXPECT_FLOAT_EQ(levelled.pulsoHz, 1.0f);

    EstadoDaAsa low = estadoDaAsa(t, 4, 0, 0);
    atenuarAsa(low, DrawSettings{0, true}, true, 0);
    EXPECT_FALSE(low.fluxoLigado);
    EXPECT_EQ(low.feathersPerSecond, 0.0f);
    // Another player's wings, with full effects for others off, keep half their feathers: 1 a
    // second becomes 0.5.
    EstadoDaAsa other = estadoDaAsa(t, 2, 0, 0);
    atenuarAsa(other, DrawSettings{2, false}, false, 10);
    EXPECT_FLOAT_EQ(other.feathersPerSecond, 0.5f);
    EXPECT_FLOAT_EQ(pulsoDaLuz(two, 0), 1.0f);
    // The wave lasts 1000 / 0.3 = 3333 ms, so 833 ms is a quarter of it, where the sine is 1 and
    // the light 15 % stronger. An inactive state gives 1 at any time, so multiplying by it changes
    // nothing.
    EXPECT_NEAR(pulsoDaLuz(two, 1000.0 / 1.2), 1.15f, 1e-5);  // a quarter of the 0.3 Hz wave
    EXPECT_FLOAT_EQ(pulsoDaLuz(EstadoDaAsa{}, 500), 1.0f);
}

TEST(WingArmourRingStates, Feathers) {
    const Tabela t = glowWithWings();
    const EstadoDaAsa wing = estadoDaAsa(t, 2, 0, 0);
    std::vector<V3> points;
    for (int i = 0; i < 30; ++i) points.push_back({static_cast<float>(i) * 10, 0, 0});
    std::vector<V3> edge;
    // 58 is a fifth of the span of 290. The points 0 to 50 and 240 to 290 lie in the two end
    // strips, and one in three of them is kept as a place where feathers start.
    pontosDaBorda(points, edge);
    // Every third point within 58 of either end of 0..290.
    EXPECT_EQ(edge, (std::vector<V3>{{0, 0, 0}, {30, 0, 0}, {240, 0, 0}, {270, 0, 0}}));
    std::vector<Feather> feathers;
    plumas(wing, edge, 0, 7, false, feathers);
    EXPECT_EQ(feathers.size(), 1u);  // 0.56 rounds to 1
    EstadoDaAsa busy = wing;
    busy.feathersPerSecond = 20;
    plumas(busy, edge, 1234, 7, true, feathers);
    EXPECT_EQ(feathers.size(), 10u);
    for (const Feather& p : feathers) {
        // The edge points lie at z = 0, so this says that feathers sink from where they started
        // and do not rise.
        EXPECT_LE(p.position.z, 0.0f);
        EXPECT_LE(p.size, 9.0f);
    }
    // These points differ in z alone, so there is no width to find two ends in, and the result is
    // empty. Both vectors still hold earlier results, so they must be cleared, and plumas must
    // cope with an empty edge.
    const std::vector<V3> upright = {{5, 5, 0}, {5, 5, 10}, {5, 5, 20}, {5, 5, 30}};
    pontosDaBorda(upright, edge);
    EXPECT_TRUE(edge.empty());
    plumas(busy, edge, 0, 7, true, feathers);
    EXPECT_TRUE(feathers.empty());
}

TEST(WingArmourRingStates, ArmourPieces) {
    Tabela t = twoRows();
    EXPECT_FALSE(estadoDaPeca(t, 11, false, false, 0).ativo);  // "pecas" 0: off
    // Pieces have their own start level, and 0 switches them off. At 9, level 11 glows with 0.4 of
    // the weapon strength, 0.4 x 0.8 = 0.32, while level 7 stays dark although the weapon table
    // has a row for it.
    t.pecas = 9;
    const Estado piece = estadoDaPeca(t, 11, false, false, 0);
    EXPECT_TRUE(piece.ativo && piece.bordaLigada);
    EXPECT_FALSE(piece.auraLigada || piece.faiscasLigadas);
    EXPECT_NEAR(piece.forca, 0.32f, 1e-6);
    EXPECT_FALSE(estadoDaPeca(t, 7, false, false, 0).ativo);
    // The glint ignores the start level of 9: at 7 the piece becomes active for the glint alone,
    // with no rim and no flow. Its strength is half the 1.0 that a weapon gets.
    t.cintila = true;
    const Estado glinting = estadoDaPeca(t, 7, true, false, 0);
    EXPECT_TRUE(glinting.ativo);
    EXPECT_FALSE(glinting.bordaLigada || glinting.fluxoLigado);
    EXPECT_FLOAT_EQ(glinting.cintila, 0.5f);
    Estado far = piece;
    atenuarPeca(far, DrawSettings{2, true}, 1600);
    EXPECT_FALSE(far.fluxoLigado);
    EXPECT_TRUE(far.bordaLigada);
}

TEST(WingArmourRingStates, SetRing) {
    Tabela t = twoRows();
    t.anelSet = 9;
    t.auraCorpo = 15;
    EXPECT_FALSE(estadoDoPrisma(t, 8, 0).on);
    // The ring count steps up at 13 and at 20; the cases sit on both sides of each step.
    struct Case {
        int level, rings;
    } cases[] = {{12, 1}, {13, 2}, {14, 2}, {19, 2}, {20, 3}, {25, 3}};
    for (const Case& c : cases) EXPECT_EQ(estadoDoPrisma(t, c.level, 0).ringCount, c.rings) << c.level;
    const Prisma nine = estadoDoPrisma(t, 9, 0);
    // The breath moves the ring between 0.22 x 0.85 = 0.187 and the full 0.22, so it dims slightly
    // but does not go out.
    EXPECT_NEAR(nine.ringStrength, 0.22f * (0.85f + 0.15f * nine.breath), 1e-6);
    EXPECT_FLOAT_EQ(nine.size, 78.0f);
    EXPECT_FLOAT_EQ(nine.bodyStrength, 0.0f);
    // 90 degrees in 10 seconds is 9 degrees a second, a full turn every 40 seconds.
    EXPECT_FLOAT_EQ(estadoDoPrisma(t, 9, 10000).rotation, 90.0f);
    const Prisma body = estadoDoPrisma(t, 15, 0);
    EXPECT_FLOAT_EQ(body.bodyStrength, 0.3f);
    // The body aura is handed on as a weapon-style state. Its start level is apart from the
    // ring's, so at level 9 the ring is on while this state is inactive.
    EXPECT_TRUE(auraDoCorpo(body).auraLigada);
    EXPECT_FALSE(auraDoCorpo(nine).ativo);

    // Level 25 is used because it has three rings and a body aura, so both far reductions can be
    // seen: one ring fewer and no aura.
    Prisma far = estadoDoPrisma(t, 25, 0);
    atenuarPrisma(far, DrawSettings{2, true}, true, 1600);
    EXPECT_EQ(far.ringCount, 2);
    EXPECT_EQ(far.bodyStrength, 0.0f);
    Prisma low = estadoDoPrisma(t, 25, 0);
    const float ring = low.ringStrength;
    atenuarPrisma(low, DrawSettings{0, true}, true, 0);
    EXPECT_EQ(low.bodyStrength, 0.0f);
    EXPECT_FLOAT_EQ(low.ringStrength, ring);  // the ring itself stays
    Prisma other = estadoDoPrisma(t, 25, 0);
    const float full = other.bodyStrength;
    atenuarPrisma(other, DrawSettings{2, false}, false, 10);
    EXPECT_FLOAT_EQ(other.bodyStrength, full / 2);
    EXPECT_GT(ganhoDaPeca().inflarNormal, 0.0f);
    EXPECT_FLOAT_EQ(ganhoDaAsa().forcaAura, 0.0f);
}

// The three far cut-offs start past 1500 world units: at 1500 itself the
// wings still stream, the piece keeps its flow and the set ring its body
// aura; a step further they are cut.
TEST(WingArmourRingStates, FarCutOffsStartPast1500) {
    const DrawSettings full{2, true};
    struct Case {
        float distance;
        bool kept;
    };
    // Both distances are exact as floats, so the second is truly just past the limit and rounding
    // cannot move it back.
    for (const Case c : {Case{1500.0f, true}, Case{1500.5f, false}}) {
        SCOPED_TRACE(c.distance);
        EstadoDaAsa wings = estadoDaAsa(glowWithWings(), 6, 0, 0);
        // The assertions before each reduction prove that the effect was on. Without them the cut
        // case would pass for a state that had nothing to lose.
        ASSERT_TRUE(wings.fluxoLigado);
        ASSERT_GT(wings.feathersPerSecond, 0.0f);
        atenuarAsa(wings, full, true, c.distance);
        EXPECT_EQ(wings.fluxoLigado, c.kept);
        EXPECT_EQ(wings.feathersPerSecond > 0, c.kept);

        Tabela pieces = twoRows();
        pieces.pecas = 9;
        pieces.cintila = true;
        Estado piece = estadoDaPeca(pieces, 11, true, false, 0);
        ASSERT_TRUE(piece.fluxoLigado);
        // A copy from before the reduction, so the near case can demand unchanged marks and rings
        // whatever numbers the table gives for this level.
        const Estado near = piece;
        atenuarPeca(piece, full, c.distance);
        EXPECT_EQ(piece.marcas, c.kept ? near.marcas : 0);
        EXPECT_EQ(piece.aneis, c.kept ? near.aneis : 0.0f);
        EXPECT_EQ(piece.fluxoLigado, c.kept);
        EXPECT_EQ(piece.cintila > 0, c.kept);

        Tabela ring = twoRows();
        ring.anelSet = 9;
        ring.auraCorpo = 15;
        Prisma prism = estadoDoPrisma(ring, 25, 0);
        ASSERT_GT(prism.bodyStrength, 0.0f);
        // Three rings are needed beforehand, because the far cut shows in the count as a drop from
        // 3 to 2 and does not remove the ring altogether.
        ASSERT_EQ(prism.ringCount, 3);
        const int32_t levelRings = prism.levelRings;
        atenuarPrisma(prism, full, true, c.distance);
        EXPECT_EQ(prism.levelRings, c.kept ? levelRings : 0);
        EXPECT_EQ(prism.bodyStrength > 0, c.kept);
        EXPECT_EQ(prism.ringCount, c.kept ? 3 : 2);
    }
}

}  // namespace
}  // namespace ovira::gfx::weaponaura
