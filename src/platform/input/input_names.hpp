// The named buttons and axes the game reads: an input script may name only these,
// so a typo is an error instead of a run where nothing happens.
#pragma once

#include <algorithm>
#include <array>
#include <string_view>

namespace dm {

inline constexpr std::array<std::string_view, 3> kButtonNames{"Fire1", "Fire2", "Jump"};
inline constexpr std::array<std::string_view, 4> kAxisNames{"Horizontal", "Vertical", "Mouse X", "Mouse Y"};

template <std::size_t N>
bool isNamed(const std::array<std::string_view, N>& names, std::string_view name) {
    return std::find(names.begin(), names.end(), name) != names.end();
}

}  // namespace dm
