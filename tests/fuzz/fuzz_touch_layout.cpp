// The touch layout text of "toque.txt": any bytes either give a layout with
// a joystick line behind it or an error that names the file, and a refused
// text leaves the layout as it was.
#include <cstddef>
#include <cstdint>
#include <string>

#include "input/touch_layout.h"
#include "plataforma/ascii.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    ovira::client::TouchLayout layout = ovira::client::defaultTouchLayout();
    const ovira::client::TouchLayout before = layout;
    std::string error;
    if (ovira::client::parseTouchLayout(text, layout, &error)) {
        if (!error.empty() || ovira::toLower(text).find("joystick") == std::string::npos) __builtin_trap();
        for (const auto& button : layout.buttons) {
            if (button.kind > ovira::client::kTouchGroundNames || button.id.empty()) __builtin_trap();
            if (button.kind == ovira::client::kTouchKey && button.key == 0) __builtin_trap();
        }
        layout.mirror();
    } else if (error.rfind("toque.txt", 0) != 0 || !(layout == before)) {
        __builtin_trap();
    }
    return 0;
}
