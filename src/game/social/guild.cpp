/*
 * Turns guild results and requests from the server into text numbers, supplies built-in Portuguese
 * wording for those numbers, and answers two small display questions about marks and tabs. The
 * functions share no mutable state, so they can be called in any order. A result code first
 * becomes a number, with -1 meaning there is nothing to show; that number can then be looked up in
 * the fallback tables. The general lookup tries its own table before the rank and relation table,
 * so a caller needs only that one.
 */
#include "game/social/guild.h"

#include <iterator>
#include <utility>

#include "game/game_rules.h"

namespace ovira::client {

// Masking keeps the palette index within 0 to 15 whatever comes in: 17 reads as 1, and -1 as 15.
uint32_t guildMarkPixel(int32_t index) { return rules::guildMarkColor(index & 0x0F, true); }

bool capeShowsGuildMark(int32_t map, int32_t guild, bool isPlayer, float opacity, bool known, bool hidden) {
    const bool labyrinth = map >= 18 && map <= 23;
    // Members of the unregistered guild show theirs without a known mark.
    constexpr int32_t kUnregisteredGuild = 1999;
    // The mark must be known except for guild 1999: with known false, guild 1999 passes this test
    // and guild 5 does not. Opacity is compared with exactly zero, so a figure at 0.01 still
    // counts as visible.
    if (labyrinth || guild < 0 || !isPlayer || opacity == 0.0f || !(guild == kUnregisteredGuild || known)) return false;
    return !hidden;
}

}  // namespace ovira::client

namespace ovira::rules {
namespace {

// Linear scan in which the first match wins, so the tables need no sorting. Each entry's text must
// be non-null, because it is converted to std::string.
std::string fallbackIn(const std::pair<int32_t, const char*>* table, size_t size, int32_t id) {
    for (size_t i = 0; i < size; ++i)
        if (table[i].first == id) return table[i].second;
    return {};
}

}  // namespace

// The texts are consecutive: 0 gives 503 and 7 gives 510.
int32_t guildJoinResultText(int32_t result) { return result >= 0 && result <= 7 ? 503 + result : -1; }

int32_t guildLeaveResultText(int32_t result) {
    if (result >= 0 && result <= 4) return 511 + result;
    // Result 5 breaks the run because 516, the next number, is already a creation text.
    return result == 5 ? 568 : -1;
}

int32_t guildCreateResultText(int32_t result) {
    switch (result) {
        case 0: return 516;
        case 2: return 517;
        case 3: return 518;
        case 4: return 940;
        case 5: return 941;
        case 6: return 942;
        // Result 1 also ends here, so a caller can't tell it from an unknown code by the return
        // value.
        default: return -1;
    }
}

int32_t guildAssignResultText(int32_t kind, int32_t result) {
    switch (result) {
        // Only result 1 depends on the kind: 1, 2 and 3 give 1374, 1375 and 1376. The other
        // results read the same for every kind.
        case 1: return kind >= 1 && kind <= 3 ? 1373 + kind : -1;
        case 16: return 522;
        case 17: return 1386;
        case 18: return 1326;
        case 19: return 1327;
        default: return -1;
    }
}

int32_t guildRelationResultText(int32_t relation, int32_t request, int32_t result) {
    if (result == 1) {
        if (relation == 1) {
            switch (request) {
                case 1: return 1381;
                case 2: return 1382;
                case 16: return 1635;
                default: return -1;
            }
        }
        // Any relation other than 1 lands here, and any request other than 1 gives 1384; unlike
        // guildRelationRequestTexts, unknown relations are not filtered out.
        return request == 1 ? 1383 : 1384;
    }
    // A consecutive run: 21 gives 1250 and 26 gives 1255.
    if (result >= 21 && result <= 26) return result + 1229;
    switch (result) {
        case 0: return 1328;
        case 16: return 1637;
        case 17: return 1386;
        case 27: return 1333;
        case 28: return 1329;
        case 29: return 1331;
        case 30: return 1287;
        case 32: return 1268;
        default: return -1;
    }
}

std::vector<int32_t> guildRelationRequestTexts(int32_t relation, int32_t request) {
    // The order is the order of reading: heading, what is asked, then the closing question. The
    // fallbacks of 1281 and 1282 hold a %s for a name, while those of the hostility texts below
    // hold none.
    if (relation == 1) return {1280, request == 1 ? 1281 : 1282, 1283};
    if (relation == 2) return {1284, request == 1 ? 1286 : 1285, 1283};
    return {};
}

std::string guildTextFallback(int32_t id) {
    static const std::pair<int32_t, const char*> guildTextFallbacks[] = {
        {522, "A guilda não existe"},
        {1250, "Aliança de Guildas"},
        {1251, "Hostilidade entre Guildas"},
        {1252, "Alianças de Guildas existentes."},
        {1253, "Lista de Guildas hostis."},
        {1254, "Não existe aliança de Guildas."},
        {1255, "Não há Guildas hostis."},
        {1268, "o pedido foi recusado"},
        {1280, "Para aliança de Guildas"},
        {1281, "Você recebeu um pedido de adesão de %s"},
        {1282, "Você recebeu um pedido de saída de %s"},
        {1283, "Você aceita?"},
        {1284, "Para Guilda hostil"},
        {1285, "O pedido recebido foi recusado."},
        {1286, "O pedido recebido foi aceito."},
        {1287, "O número máximo de Guildas em uma aliança é 7"},
        {1326, "Não é possível nomear para um cargo mais alto"},
        {1327, "Nomeação incorreta"},
        {1328, "Falhou"},
        {1329, "Influência"},
        {1331, "Requisitos incompletos para formar a aliança"},
        {1333, "Este não é o Comandante da aliança"},
        {1374, "Nomeação"},
        {1375, "Mudança"},
        {1376, "Cancelar"},
        {1381, "A aliança foi aceita com sucesso"},
        {1382, "A saída da aliança foi concluída com sucesso"},
        {1383, "Uma Guilda hostil apareceu."},
        {1384, "A Guilda hostil não está presente."},
        {1386, "Sem autorização"},
        {1635, "Dissolver aliança (guilda) ou pedir aliança não é permitido durante o período de cerco"},
        {1637, "A função de aliança será restrita devido ao Cerco ao Castelo."},
    };
    // The array's size is taken from the table itself, so a new row needs no count changed.
    return fallbackIn(guildTextFallbacks, std::size(guildTextFallbacks), id);
}

std::string guildMessageFallback(int32_t id) {
    static const std::pair<int32_t, const char*> kMessages[] = {
        {427, "Se quiser sair da sua guilda"},
        {428, "você deve informar seu número de ID privado"},
        {429, "Você recebeu uma oferta para entrar em uma guilda."},
        {503, "O Mestre da Guilda recusou sua entrada na guilda."},
        {504, "Você entrou na guilda"},
        {505, "A guilda está com o limite de membros completo"},
        {506, "O jogador saiu do jogo"},
        {507, "Este jogador não é o Mestre da Guilda"},
        {508, "Você não pode estar em mais de uma guilda"},
        {509, "O Mestre da Guilda está ocupado e não pode aceitar você"},
        {510, "Somente acima do nível 6 você pode entrar em uma guilda"},
        {511, "O número de ID está incorreto"},
        {512, "Você saiu da guilda"},
        {513, "Somente o Mestre da Guilda pode dissolver a guilda"},
        {514, "Você foi expulso da guilda"},
        {515, "A guilda foi dissolvida"},
        {516, "Já existe uma guilda com este nome"},
        {517, "O nome da guilda deve ter pelo menos 4 caracteres"},
        {518, "Você já está em uma guilda"},
        {568, "O membro da guilda foi removido"},
        {940, "Não há espaço para um nome de guilda maior"},
        {941, "Não use símbolos no nome da guilda"},
        {942, "Nome reservado"},
        {1270, "O líder da aliança não pode dissolver a Guilda"},
        {1271, "O líder da aliança não pode retirar a Guilda"},
        {1363, "Você já dissolveu uma Guilda!"},
        {1364, "Todos os itens e zen do cofre da guilda serão perdidos"},
        {1365, "O ranking da guilda será apagado"},
        {1366, "Deseja dissolver a Guilda?"},
        {1367, "Personagem '%s'"},
        {1368, "Deseja apagar o ranking?"},
        {1369, "Deseja executar?"},
        {1387, "Pedido a %s para sair da aliança."},
    };
    const std::string own = fallbackIn(kMessages, std::size(kMessages), id);
    // An empty string stands for "not found", so the search moves on to the second table: 522 is
    // missing above and is found there. A number present in both would take its wording from this
    // one.
    return own.empty() ? guildTextFallback(id) : own;
}

int32_t guildTabAt(int32_t windowX, int32_t x, int32_t y) {
    // Both ends count, giving 16 rows. Unlike x, y is not shifted by a window position.
    if (y < 75 || y > 90) return -1;
    static constexpr int32_t kLeft[3] = {15, 67, 119};
    for (int32_t i = 0; i < 3; ++i) {
        const int32_t left = windowX + kLeft[i];
        // The right edge is excluded, and the lefts lie 52 apart, so neighbouring tabs touch
        // without overlapping. With windowX 100, tab 1 covers 167 to 218 and x 219 already belongs
        // to tab 2.
        if (x >= left && x < left + 52) return i;
    }
    return -1;
}

}  // namespace ovira::rules
