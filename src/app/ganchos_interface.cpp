#include "app/ganchos_interface.h"

#include "input/step_input.h"
#include "ui/ui.h"

namespace ovira::client {

void installInterfaceHooks(Ui& ui, StepInput& input, const InterfaceHookOptions& options) {
    input.useUiHandlers();
    // The system pointer stays hidden in a window because the interface
    // draws its own as the last quad of every frame.
    ui.cursorHidden = options.touch;
}

}  // namespace ovira::client
