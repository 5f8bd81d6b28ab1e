#include "app/startup_timings.h"

#include <cstdio>

namespace ovira::client {

void TemposInicio::telaLogin(Relogio::time_point agora) {
    if (!login_) login_ = agora;
}

void TemposInicio::primeiroQuadroMundo(Relogio::time_point agora) {
    if (!mundo_) mundo_ = agora;
}

std::string TemposInicio::linhaRelatorio() const {
    auto ms = [&](const std::optional<Relogio::time_point>& momento) {
        if (!momento) return -1.0;
        return std::chrono::duration<double, std::milli>(*momento - inicio_).count();
    };
    char linha[96];
    std::snprintf(linha, sizeof linha, "INICIO login=%.1fms mundo=%.1fms", ms(login_), ms(mundo_));
    return linha;
}

}  // namespace ovira::client
