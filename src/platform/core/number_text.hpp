// Floating-point numbers to and from text, locale-free, with std::from_chars and
// std::to_chars semantics. The browser toolchain's standard library lacks the floating
// overloads, so there the same contract is met by a small fallback.
#pragma once

#include <charconv>

namespace dm {

// Like std::from_chars for double: no leading whitespace or '+', `fixed` refuses an
// exponent; result_out_of_range when the value does not fit a double.
std::from_chars_result parseFloating(const char* first, const char* last, double& value,
                                     std::chars_format format = std::chars_format::general);
std::from_chars_result parseFloating(const char* first, const char* last, float& value,
                                     std::chars_format format = std::chars_format::general);

// Like std::to_chars for float: the shortest text that reads back as the same value.
std::to_chars_result formatFloating(char* first, char* last, float value);

// The fallback itself, built on every platform so that it is tested against the
// standard library where that has the real thing.
template <class T>
std::from_chars_result portableParseFloating(const char* first, const char* last, T& value, std::chars_format format);
std::to_chars_result portableFormatFloating(char* first, char* last, float value);

}  // namespace dm
