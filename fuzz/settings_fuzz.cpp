// Settings text and a command-line override over any bytes: a first line that
// holds '=' and does not open an object is the override KEY=VALUE (as --set
// takes it), the rest the settings file.
#include "fuzz_support.hpp"

#include "platform/content/content.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text = dm::fuzz::bytes(data, size);
    const std::size_t newline = text.find('\n');
    const std::string_view first = text.substr(0, newline);
    std::string_view settings = text;
    std::vector<dm::SettingOverride> overrides;
    if (std::size_t eq = first.find('='); eq != std::string_view::npos && eq > 0 && !first.starts_with('{')) {
        overrides.emplace_back(std::string(first.substr(0, eq)), std::string(first.substr(eq + 1)));
        settings = newline == std::string_view::npos ? std::string_view{} : text.substr(newline + 1);
    }
    try {
        dm::parseSettings(settings, "settings.json", overrides);
    } catch (const dm::ContentError&) {
    }
    return 0;
}
