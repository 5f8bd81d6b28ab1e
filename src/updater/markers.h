// Named points of an update run at which a test may stop the whole process,
// to show that a kill there leaves an installation that starts and a state
// file that reads. The program itself installs no marker: mark() then does
// nothing.
#pragma once

namespace ovira::client::atualizador {

// Points passed, in the order a run meets them.
inline constexpr const char* kMarkFileDownloaded = "arquivo-baixado";   // verified, not yet renamed
inline constexpr const char* kMarkStateWritten = "estado-escrito";      // state file written, not yet renamed
inline constexpr const char* kMarkExecutableSwap = "troca-executavel";  // old file kept aside, new one not yet in place

using Marker = void (*)(const char* point);

// Installs the marker (null: none). Safe while a run is going.
void setMarker(Marker marker);
void mark(const char* point);

}  // namespace ovira::client::atualizador
