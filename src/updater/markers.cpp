/*
 * Loads the pointer once per mark, so a concurrent change cannot null it before the call.
 */
#include "updater/markers.h"

#include <atomic>

namespace ovira::client::atualizador {

namespace {

std::atomic<Marker> gMarker{nullptr};

}  // namespace

void setMarker(Marker marker) { gMarker.store(marker); }

void mark(const char* point) {
    if (Marker m = gMarker.load()) m(point);
}

}  // namespace ovira::client::atualizador
