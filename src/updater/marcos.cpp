/*
 * Holds one callback for the whole process in an atomic; marcar() does nothing while it is null.
 */
#include "updater/marcos.h"

#include <atomic>

namespace ovira::client::atualizador {

namespace {

std::atomic<Marcador> gMarcador{nullptr};

}  // namespace

void definirMarcador(Marcador marcador) { gMarcador.store(marcador); }

void marcar(const char* ponto) {
    if (Marcador m = gMarcador.load()) m(ponto);
}

}  // namespace ovira::client::atualizador
