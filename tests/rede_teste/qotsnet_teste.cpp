// The overlay network's library as the tests know it: ours, with the five
// entry points the program requires and no network behind them. It answers
// from the environment, read at every call:
//   QOTSNET_TESTE_ESTADOS  states to report, one per call, comma-separated;
//                          the last one repeats (default 2, connected)
//   QOTSNET_TESTE_TEXTO    the text that goes with them
//   QOTSNET_TESTE_PORTA    what a dial answers (the local port it hands
//                          out, or anything else); without it a dial fails
// A start with the key "recusar-inicio" fails. The state folder gets the
// file "qotsnet-teste.txt" with what the program handed over (the key only
// as its length) and every dial.
// Built without qotsnet_parar (QOTSNET_NO_STOP) it is an incomplete one.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

std::string g_pasta;
int g_chamadasEstado = 0;

std::string env(const char* nome) {
    const char* v = std::getenv(nome);
    return v ? v : "";
}

void anotar(const std::string& linha) {
    if (g_pasta.empty()) return;
    if (FILE* f = std::fopen((g_pasta + "/qotsnet-teste.txt").c_str(), "a")) {
        std::fprintf(f, "%s\n", linha.c_str());
        std::fclose(f);
    }
}

void copiar(char* destino, int tamanho, const std::string& texto) {
    if (tamanho <= 0) return;
    std::snprintf(destino, static_cast<size_t>(tamanho), "%s", texto.c_str());
}

}  // namespace

extern "C" {

__attribute__((visibility("default"))) int qotsnet_iniciar(const char* chave, const char* pasta, const char* nome,
                                                           const char* extra, int log) {
    if (std::strcmp(chave, "recusar-inicio") == 0) return 3;
    g_pasta = pasta;
    anotar("nome=" + std::string(nome) + " chave=" + std::to_string(std::strlen(chave)) + " bytes extra=" + extra +
           " log=" + std::to_string(log));
    return 0;
}

__attribute__((visibility("default"))) int qotsnet_estado(char* texto, int tamanho) {
    const std::string estados = env("QOTSNET_TESTE_ESTADOS");
    int estado = 2;
    if (!estados.empty()) {
        size_t inicio = 0;
        for (int i = 0; i < g_chamadasEstado; ++i) {
            const size_t virgula = estados.find(',', inicio);
            if (virgula == std::string::npos) break;
            inicio = virgula + 1;
        }
        estado = std::atoi(estados.c_str() + inicio);
    }
    ++g_chamadasEstado;
    copiar(texto, tamanho, env("QOTSNET_TESTE_TEXTO"));
    return estado;
}

__attribute__((visibility("default"))) void qotsnet_ip(char* texto, int tamanho) { copiar(texto, tamanho, "100.64.0.9"); }

__attribute__((visibility("default"))) int qotsnet_discar(const char* host, uint16_t porta, int timeoutMs, char* erro,
                                                          int tamanho) {
    anotar("discar=" + std::string(host) + ":" + std::to_string(porta) + " espera=" + std::to_string(timeoutMs));
    const std::string destino = env("QOTSNET_TESTE_PORTA");
    if (destino.empty()) {
        copiar(erro, tamanho, "sem destino para " + std::string(host));
        return 0;
    }
    const int saida = std::atoi(destino.c_str());
    if (saida < 1 || saida > 65535) copiar(erro, tamanho, "porta fora do alcance");
    return saida;
}

#ifndef QOTSNET_NO_STOP
__attribute__((visibility("default"))) void qotsnet_parar() {}
#endif
}
