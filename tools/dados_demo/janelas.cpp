// The texts the sample set gives the windows and boxes that the demo's
// runs open: the friend list's title, tabs and buttons.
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
}

}  // namespace ovira::demo_data
