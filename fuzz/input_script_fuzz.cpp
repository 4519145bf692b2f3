// The input-script parser over any bytes: a script or an InputScriptError.
#include "fuzz_support.hpp"

#include "platform/input/input_script.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    try {
        dm::parseInputScript(dm::fuzz::bytes(data, size), "fuzz.txt");
    } catch (const dm::InputScriptError&) {
    }
    return 0;
}
