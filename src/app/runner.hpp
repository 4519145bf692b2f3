// The program: reads content, opens the save store and runs the game.
#pragma once

#include "app/options.hpp"

#include <iosfwd>

namespace dm {

// Exit codes: 0 fine, 1 the game failed while running, 2 bad arguments or input
// script, 3 bad content, 4 unreadable save store.
int runProgram(const Options& options, std::ostream& out, std::ostream& err);

}  // namespace dm
