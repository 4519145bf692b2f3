// duskmere: the game's program.
#include "app/runner.hpp"

#include <iostream>

// Parses the arguments, then hands over to runProgram; a usage mistake is printed and ends with
// exit code 2.
int main(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    dm::Options options;
    try {
        options = dm::parseOptions(args);
    } catch (const dm::UsageError& e) {
        std::cerr << "duskmere: " << e.what() << "\nTry 'duskmere --help'.\n";
        return 2;
    }
    return dm::runProgram(options, std::cout, std::cerr);
}
