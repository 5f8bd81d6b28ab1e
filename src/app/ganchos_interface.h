// The shell's wiring of the interface: where the input queue sends keys,
// typed text, the wheel and the potion keys (the interface's own handlers),
// and whether the interface draws the pointer. The interface reaches the
// game's operations itself; what is left here is what only the shell knows.
#pragma once

namespace ovira::client {

class StepInput;
class Ui;

struct InterfaceHookOptions {
    // Touch screens: no pointer is drawn (a finger has none).
    bool touch = false;
};

// Called once, after the interface and the input queue exist and before the
// first frame. Both must outlive the wiring's use.
void installInterfaceHooks(Ui& ui, StepInput& input, const InterfaceHookOptions& options);

}  // namespace ovira::client
