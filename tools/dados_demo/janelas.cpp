// The texts the sample set gives the windows and boxes that the demo's
// runs open: the friend list's title, tabs and buttons, a letter's title,
// and the lines of the coded message box before the world.
#include <utility>

#include "conteudo.h"

namespace ovira::demo_data {

void addWindowTexts(std::vector<std::string>& texts) {
    if (texts.size() < 1100) texts.resize(1100);
    // The friend list: its title while the friend server answers and while
    // it does not, its three tabs and the buttons under its lists.
    texts[990] = "Amigos";
    texts[1066] = "Amigos (sem servidor)";
    texts[1032] = "Amigos";
    texts[1034] = "Cartas";
    texts[1033] = "Avisos";
    texts[1018] = "Incluir";
    texts[1019] = "Excluir";
    texts[1020] = "Conversa";
    texts[1015] = "Escrever";
    texts[1027] = "Ler";
    texts[1010] = "Responder";
    texts[1011] = "Apagar";
    // A letter's window title, and the news of a letter come in.
    texts[1054] = "Carta: %s";
    texts[1062] = "Chegou uma carta nova.";
    // The coded message box: the answers of the login, of a new character
    // and of a deletion, each a line or two.
    const std::pair<int, const char*> coded[] = {
        {394, "Personagem criado."},
        {395, "Boa viagem!"},
        {396, "N\xC3\xA3o foi poss\xC3\xADvel criar o personagem."},
        {397, " ser\xC3\xA1 apagado."},
        {398, "Digite o c\xC3\xB3" "digo da conta para confirmar."},
        {399, "Personagens acima do n\xC3\xADvel 79"},
        {400, "n\xC3\xA3o podem ser apagados."},
        {401, "C\xC3\xB3" "digo incorreto."},
        {402, "Sem conex\xC3\xA3o com o servidor do jogo."},
        {403, "Aguarde um pouco."},
        {404, "Tente de novo mais tarde."},
        {405, "Esta vers\xC3\xA3o do jogo est\xC3\xA1 velha."},
        {406, "Atualize-a e entre de novo."},
        {407, "Senha incorreta."},
        {408, "N\xC3\xA3o foi poss\xC3\xADvel entrar."},
        {409, "Esta conta est\xC3\xA1 bloqueada."},
        {410, "A conta ainda n\xC3\xA3o foi ativada."},
        {411, "O per\xC3\xADodo de jogo acabou."},
        {412, "O tempo de jogo acabou."},
        {413, "O acesso deste lugar est\xC3\xA1 fechado."},
        {414, "Conta n\xC3\xA3o encontrada."},
        {415, "Esta conta j\xC3\xA1 est\xC3\xA1 em jogo."},
        {416, "O servidor est\xC3\xA1 cheio."},
        {417, "Esta conta est\xC3\xA1 suspensa."},
        {433, "Tentativas demais. Espere um pouco."},
        {434, "Este personagem n\xC3\xA3o pode entrar agora."},
        {435, "Esta conta precisa de uma verifica\xC3\xA7\xC3\xA3o."},
        {438, "O personagem n\xC3\xA3o foi apagado."},
        {439, "Personagem de guilda n\xC3\xA3o pode ser apagado."},
        {597, "Conta sem permiss\xC3\xA3o neste servidor."},
        {598, "Servidor s\xC3\xB3 para contas de teste."},
        {599, "Servidor em manuten\xC3\xA7\xC3\xA3o."},
    };
    for (const auto& [number, line] : coded) texts[static_cast<size_t>(number)] = line;
    if (texts.size() < 1655) texts.resize(1655);
    // The words of the windows a new player opens first (the shop, the
    // bag, the character, party, quest, command and pet windows, the
    // tooltips and the NPCs' chatter), where the table once left the
    // code's placeholders showing.
    const std::pair<int, const char*> windows[] = {
        {63, "Pre\xC3\xA7o de venda: %s"},
        {64, "Velocidade de ataque: %d"},
        {69, "Quantidade: %d"},
        {76, "N\xC3\xADvel necess\xC3\xA1rio: %d"},
        {180, "Guilda"},
        {190, "Grupo"},
        {191, "Digite /party com o cursor"},
        {192, "sobre o jogador com quem"},
        {193, "deseja formar um grupo,"},
        {194, "e o grupo ser\xC3\xA1"},
        {195, "criado com ele."},
        {196, "Voc\xC3\xAA pode dividir mais Exp com"},
        {197, "os membros do grupo conforme o n\xC3\xADvel."},
        {200, "N\xC3\xADvel: %d"},
        {201, "Exp: %u/%u"},
        {202, "For\xC3\xA7" "a: %d"},
        {203, "Dano(taxa): %d~%d (%d)"},
        {205, "Agilidade: %d"},
        {206, "Defesa (Esquiva): %d (%d +%d)"},
        {210, "Vitalidade: %d"},
        {211, "Vida: %d / %d"},
        {212, "Energia: %d"},
        {213, "Mana: %d / %d"},
        {217, "Pontos: %d"},
        {220, "Fechar"},
        {221, "Fechar a janela do grupo (P)"},
        {224, "Zen"},
        {230, "Loja"},
        {234, "Ba\xC3\xBA"},
        {240, "Abrir"},
        {266, "Taxa do ba\xC3\xBA"},
        {388, "Fechar"},
        {582, "Dano com habilidade: %d%%"},
        {609, "Conversa encerrada"},
        {735, "Lavagem especial"},
        {927, "Fechar (%s)"},
        {930, "Miss\xC3\xA3o: n\xC3\xA3o conclu\xC3\xAD" "da"},
        {931, "Miss\xC3\xA3o: em andamento"},
        {932, "Miss\xC3\xA3o: conclu\xC3\xAD" "da"},
        {933, "Janela de comandos de teletransporte"},
        {934, "Mapa"},
        {935, "N\xC3\xADvel m\xC3\xADn."},
        {936, "Custo"},
        {938, "Janela de comandos"},
        {989, "Op\xC3\xA7\xC3\xB5" "es do Conjunto"},
        {1002, "Fechar"},
        {1067, "A lista de amigos abre a partir do n\xC3\xADvel 6."},
        {1104, "[Loja] "},
        {1140, "Miss\xC3\xA3o"},
        {1141, "Arena"},
        {1142, "Castelo"},
        {1158, "A pra\xC3\xA7" "a anda tranquila hoje."},
        {1217, "Mascote"},
        {1309, "Criar"},
        {1620, "Pre\xC3\xA7o de compra: %s(%s)"},
        {1623, "Imposto: %d%% (alterar)"},
    };
    for (const auto& [number, line] : windows) texts[static_cast<size_t>(number)] = line;
    // The letter window's buttons, labels and refusals, the boxes' OK and
    // Cancel, the castle guard's fee window, the siege lists' failure, and
    // the potions the jewel mixes brew: their title is the potion's name
    // followed by text 1412, the mix word (the catapult window's fourth
    // line reads the same number; the mix is what a player meets first).
    const std::pair<int, const char*> more[] = {
        {228, "OK"},
        {229, "Cancelar"},
        {860, "N\xC3\xA3o foi poss\xC3\xADvel obter a lista."},
        {1000, "Destinat\xC3\xA1rio:  "},
        {1001, "Enviar"},
        {1003, "Anterior"},
        {1004, "Pr\xC3\xB3xima"},
        {1005, "T\xC3\xADtulo:  "},
        {1006, "Digite o destinat\xC3\xA1rio."},
        {1007, "Digite o t\xC3\xADtulo."},
        {1008, "Escreva o texto da carta."},
        {1009, "Descartar esta carta?"},
        {1071, "Nova carta (at\xC3\xA9 %d letras)"},
        {1412, "(mistura)"},
        {1413, "Po\xC3\xA7\xC3\xA3o da B\xC3\xAAn\xC3\xA7\xC3\xA3o"},
        {1414, "Po\xC3\xA7\xC3\xA3o da Alma"},
        {1415, "Po\xC3\xA7\xC3\xA3o do Vigor"},
        {1593, "Entrar"},
        {1596, "Guarda"},
        {1627, "Entrada n\xC3\xA3o permitida"},
        {1628, "Zen insuficiente para entrar"},
        {1629, "A guilda dona do castelo"},
        {1630, "fechou esta \xC3\xA1rea"},
        {1631, "aos visitantes."},
        {1632, "Taxa de entrada: %s zen"},
        {1633, "Pague a taxa para entrar"},
        {1634, "na \xC3\xA1rea de ca\xC3\xA7" "a."},
    };
    for (const auto& [number, line] : more) texts[static_cast<size_t>(number)] = line;
    // Texts of the trade, own-shop, repair, pet-trainer, jewel-mix, party
    // and guild windows that the runs with hand-made server frames open,
    // worded as the windows word them when the table lacks them.
    if (texts.size() < 1810) texts.resize(1810);
    const std::pair<int, const char*> trades[] = {
        {71, "Durabilidade: %d"},
        {620, "Excelente"},
        {74, "(Faltam %d)"},
        {226, "Troca"},
        {227, "Troca de Zen"},
        {238, "Custo do reparo: %s"},
        {239, "Reparar tudo"},
        {242, "Ba\xC3\xBA Fechar/Abrir"},
        {358, "Vida: %d/%d"},
        {363, "Invent\xC3\xA1rio(I,V)"},
        {365, "Confira sempre"},
        {366, "o n\xC3\xADvel do item e do jogador"},
        {367, "antes de come\xC3\xA7" "ar a negociar"},
        {368, "N\xC3\xADvel"},
        {369, "Cerca de %d"},
        {370, "Aviso!"},
        {422, "Digite a quantidade de Zen a transferir"},
        {424, "Voc\xC3\xAA pode transferir at\xC3\xA9 50 kk por vez"},
        {425, "Voc\xC3\xAA recebeu um convite para o grupo"},
        {447, "Concordo com o acordo acima"},
        {536, "Item caro demais!!!"},
        {539, "Deseja lavar o item?"},
        {572, "Se usar, seu item ser\xC3\xA1 elevado at\xC3\xA9 o n\xC3\xADvel 6 no m\xC3\xA1ximo"},
        {580, "Faltam itens"},
        {584, "%s chance de sucesso: %d%%"},
        {586, "Voc\xC3\xAA precisa de Joia do Caos %s"},
        {587, "para come\xC3\xA7" "ar a lavagem"},
        {590, "Voc\xC3\xAA perder\xC3\xA1 o item"},
        {591, "Lavagem"},
        {685, "Minhas infos"},
        {695, "Escolha 4 d\xC3\xADgitos para a senha"},
        {734, "Escolha o programa de lavagem"},
        {736, "Criar Arma de Chaos"},
        {744, "Absorve %d%% de dano adicional"},
        {1022, "Local atual"},
        {1102, "Loja"},
        {1103, "Ainda aberta"},
        {1105, "Digite o nome da loja"},
        {1106, "Aplicar"},
        {1107, "Abrir"},
        {1108, "Fechar"},
        {1125, "Abrir loja (S)"},
        {1127, "Fechar loja particular (S)"},
        {1128, "Digite o nome da loja"},
        {1129, "Digite o pre\xC3\xA7o de venda"},
        {1131, "Deseja abrir a loja?"},
        {1134, "Todos os itens podem ser"},
        {1135, "vendidos usando apenas zen"},
        {1188, "Aumenta em %d o alcance de ataque"},
        {1202, "Ol\xC3\xA1"},
        {1203, "%s, quais s\xC3\xA3o as suas ordens?"},
        {1205, "Ressuscitar esp\xC3\xADrito"},
        {1227, "Treinador"},
        {1228, "Selecione o mascote que deseja reviver"},
        {1307, "Posi\xC3\xA7\xC3\xA3o"},
        {1330, "Membro da Guilda"},
        {1389, "Nome"},
        {1636, "Zen necess\xC3\xA1rio para a po\xC3\xA7\xC3\xA3o"},
        {1808, "Combinar %d (%d zen necess\xC3\xA1rios)"},
        {1809, "Tem certeza que deseja combinar %s de %d?"},
    };
    for (const auto& [number, line] : trades) texts[static_cast<size_t>(number)] = line;
    texts[1654] = "Saia da guilda antes de apagar o personagem.";
}

}  // namespace ovira::demo_data
