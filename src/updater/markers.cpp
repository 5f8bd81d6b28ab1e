#include "updater/markers.h"

#include <atomic>

namespace ovira::client::atualizador {

namespace {

std::atomic<Marker> gMarker{nullptr};

}  // namespace

void setMarker(Marker marcador) { gMarker.store(marcador); }

void mark(const char* ponto) {
    if (Marker m = gMarker.load()) m(ponto);
}

}  // namespace ovira::client::atualizador
