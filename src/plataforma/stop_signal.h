// A stop asked by the system: SIGTERM or SIGINT set a flag that the main loop
// reads every frame, so a run ends its frame, prints its report and leaves
// as after any other stop. A second signal, a second or more after the
// first, ends the process at once.
#pragma once

namespace ovira::plataforma {

// Installs the two handlers; called once, before the window system starts.
void installStopHandlers();

// Whether a stop signal came since the start.
bool stopRequested();

}  // namespace ovira::plataforma
