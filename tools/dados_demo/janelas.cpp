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
    texts[1654] = "Saia da guilda antes de apagar o personagem.";
}

}  // namespace ovira::demo_data
