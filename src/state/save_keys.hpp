// The names of the saved keys that carry a key index, and the index ranges the
// game gives them meaning by.
#pragma once

#include <string>

namespace dm::save_keys {

inline constexpr int kFirstIndex = 0;
inline constexpr int kLastIndex = 55;
// Levels 1 to 30 sit at indices 26 to 55: the level number is the index minus 25.
inline constexpr int kLevelIndexOffset = 25;
inline constexpr int kFirstLevelIndex = 26;
// Winning level 15 leads to the ending.
inline constexpr int kFinalLevelIndex = 40;

inline std::string amount(int index) { return "Amount" + std::to_string(index); }
inline std::string level(int index) { return "Level" + std::to_string(index); }
inline std::string bought(int index) { return "Bought" + std::to_string(index); }

}  // namespace dm::save_keys
