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
// Built without qotsnet_parar (QOTSNET_WITHOUT_STOP) it is an incomplete one.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

std::string g_folder;
int g_stateCalls = 0;

std::string env(const char* name) {
    const char* v = std::getenv(name);
    return v ? v : "";
}

void note(const std::string& line) {
    if (g_folder.empty()) return;
    if (FILE* f = std::fopen((g_folder + "/qotsnet-teste.txt").c_str(), "a")) {
        std::fprintf(f, "%s\n", line.c_str());
        std::fclose(f);
    }
}

void copyOut(char* target, int size, const std::string& text) {
    if (size <= 0) return;
    std::snprintf(target, static_cast<size_t>(size), "%s", text.c_str());
}

}  // namespace

extern "C" {

__attribute__((visibility("default"))) int qotsnet_iniciar(const char* key, const char* folder, const char* name,
                                                           const char* extra, int log) {
    if (std::strcmp(key, "recusar-inicio") == 0) return 3;
    g_folder = folder;
    note("nome=" + std::string(name) + " chave=" + std::to_string(std::strlen(key)) + " bytes extra=" + extra +
         " log=" + std::to_string(log));
    return 0;
}

__attribute__((visibility("default"))) int qotsnet_estado(char* text, int size) {
    const std::string states = env("QOTSNET_TESTE_ESTADOS");
    int state = 2;
    if (!states.empty()) {
        size_t start = 0;
        for (int i = 0; i < g_stateCalls; ++i) {
            const size_t comma = states.find(',', start);
            if (comma == std::string::npos) break;
            start = comma + 1;
        }
        state = std::atoi(states.c_str() + start);
    }
    ++g_stateCalls;
    copyOut(text, size, env("QOTSNET_TESTE_TEXTO"));
    return state;
}

__attribute__((visibility("default"))) void qotsnet_ip(char* text, int size) { copyOut(text, size, "100.64.0.9"); }

__attribute__((visibility("default"))) int qotsnet_discar(const char* host, uint16_t port, int timeoutMs, char* error,
                                                          int size) {
    note("discar=" + std::string(host) + ":" + std::to_string(port) + " espera=" + std::to_string(timeoutMs));
    const std::string target = env("QOTSNET_TESTE_PORTA");
    if (target.empty()) {
        copyOut(error, size, "sem destino para " + std::string(host));
        return 0;
    }
    const int answer = std::atoi(target.c_str());
    if (answer < 1 || answer > 65535) copyOut(error, size, "porta fora do alcance");
    return answer;
}

#ifndef QOTSNET_WITHOUT_STOP
__attribute__((visibility("default"))) void qotsnet_parar() {}
#endif
}
