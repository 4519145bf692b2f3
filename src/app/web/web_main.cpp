// duskmere in the browser: the page's address parameters are the command line
// (?bot=demo&seed=3 runs as --bot demo --seed 3), read by the same parser, and the
// saves live in /save, a folder the page mounts on IndexedDB before the start. The
// navigation tiles baked for the shipped scenes are packed in /baked, where the
// navigation cache looks for them.
#include "app/runner.hpp"

#include <emscripten.h>

#include <cstdlib>
#include <iostream>
#include <sstream>

namespace {

// The parameters as "key=value" lines, decoded by the browser.
std::vector<std::string> addressArguments() {
    const char* text = emscripten_run_script_string(
        "(function(){var l=[];new URLSearchParams(location.search).forEach(function(v,k){l.push(k+'='+v);});"
        "return l.join('\\n');})()");
    std::vector<std::string> args;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) {
        auto eq = line.find('=');
        args.push_back("--" + line.substr(0, eq));
        if (eq != std::string::npos && eq + 1 < line.size()) args.push_back(line.substr(eq + 1));
    }
    return args;
}

}  // namespace

int main() {
    setenv("XDG_DATA_HOME", "/save", 1);
    setenv("XDG_CACHE_HOME", "/baked", 1);
    // Static: the browser's loop outlives main, and the run keeps referring to these.
    static dm::Options options;
    try {
        options = dm::parseOptions(addressArguments());
    } catch (const dm::UsageError& e) {
        std::cerr << "duskmere: " << e.what() << '\n';
        return 2;
    }
    options.content = "/content";
    return dm::runProgram(options, std::cout, std::cerr);
}
