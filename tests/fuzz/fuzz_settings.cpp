// Player and command-line texts for settings: every option's parser, the
// override text and the map's text setter must take any bytes.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "config/settings.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace ovira::client;
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    Settings settings;
    for (const SettingOption& option : settingOptions()) {
        const auto value = option.parse(text);
        // A parsed value is always one the option accepts.
        if (value && !option.isValid(*value)) std::abort();
        std::string error;
        settings.setText(option.key, text, &error);
    }
    std::vector<std::string> rejected;
    applySettingOverrides(settings, text, &rejected);
    for (const SettingOption& option : settingOptions()) {
        if (!option.isValid(settings.get(option.key))) std::abort();
    }
    return 0;
}
