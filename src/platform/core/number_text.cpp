// std::from_chars / std::to_chars for floating point where the library has them; a
// scanner plus strtod/snprintf where it does not (the program never changes the C
// locale, so '.' is the decimal point for both).
#include "platform/core/number_text.hpp"

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <string>
#include <system_error>

#if defined(__cpp_lib_to_chars) && __cpp_lib_to_chars >= 201611L
// Set when the library announces complete charconv support. The parseFloating and formatFloating
// wrappers choose by it at compile time; the portable versions are built either way.
#define DM_FLOATING_CHARCONV 1
#endif

namespace dm {

namespace {

// Returns p unchanged when no digit is there, which scan uses to detect a missing number or
// exponent.
const char* digits(const char* p, const char* last) {
    while (p != last && *p >= '0' && *p <= '9') ++p;
    return p;
}

bool startsWith(const char* p, const char* last, const char* word) {
    // Setting bit 0x20 folds ASCII capitals to lower case, so `word` must be given in lower-case
    // letters.
    for (; *word; ++word, ++p)
        if (p == last || (*p | 0x20) != *word) return false;
    return true;
}

// The end of the longest prefix that from_chars would read, or `first` when none.
const char* scan(const char* first, const char* last, std::chars_format format) {
    const char* p = first;
    if (p != last && *p == '-') ++p;
    // The longer word has to be tried first, or "infinity" would end after "inf".
    if (startsWith(p, last, "infinity")) return p + 8;
    if (startsWith(p, last, "inf") || startsWith(p, last, "nan")) return p + 3;
    const char* intEnd = digits(p, last);
    const char* end = intEnd;
    if (end != last && *end == '.') end = digits(end + 1, last);
    // Accepts "5." and ".5" but refuses a lone ".", where end is just one past intEnd. Returning
    // `first` also gives back a minus sign already passed.
    if (intEnd == p && end - intEnd <= 1) return first;  // no digit at all
    if (format != std::chars_format::fixed && end != last && (*end == 'e' || *end == 'E')) {
        const char* e = end + 1;
        if (e != last && (*e == '+' || *e == '-')) ++e;
        const char* expEnd = digits(e, last);
        // The exponent counts only if it has a digit: "1e+" is read as "1", with the end left at
        // the 'e'.
        if (expEnd != e) end = expEnd;
    }
    return end;
}

}  // namespace

template <class T>
std::from_chars_result portableParseFloating(const char* first, const char* last, T& value, std::chars_format format) {
    const char* end = scan(first, last, format);
    if (end == first) return {first, std::errc::invalid_argument};
    // strtod needs a terminated string, which the input range need not be. The copy also limits it
    // to what scan accepted: for "0x10" it sees "0" and cannot read hexadecimal.
    std::string text(first, end);
    // strtod sets errno on a range error but never clears it, so an old ERANGE would be mistaken
    // for a new one.
    errno = 0;
    double d = std::strtod(text.c_str(), nullptr);
    // A written "inf" passes, since it raises no ERANGE. The second test serves float: 1e39 is
    // finite as a double but too large for the target.
    bool overflow = (errno == ERANGE && std::isinf(d)) || (std::isfinite(d) && std::fabs(d) > double(std::numeric_limits<T>::max()));
    // Only a nonzero number that collapsed to 0, such as "1e-400", counts as underflow. On either
    // failure `value` keeps its old content.
    bool underflow = errno == ERANGE && d == 0 && text.find_first_of("123456789") != std::string::npos;
    if (overflow || underflow) return {end, std::errc::result_out_of_range};
    value = static_cast<T>(d);
    return {end, std::errc{}};
}
// The template's body is visible only in this source file, so other files can link only to the
// types instantiated here.
template std::from_chars_result portableParseFloating(const char*, const char*, double&, std::chars_format);
template std::from_chars_result portableParseFloating(const char*, const char*, float&, std::chars_format);

std::to_chars_result portableFormatFloating(char* first, char* last, float value) {
    // The fewest significant digits that read back as the same float.
    char buf[48];
    int n = 0;
    for (int precision = 1; precision <= 9; ++precision) {
        n = std::snprintf(buf, sizeof buf, "%.*g", precision, double(value));
        // Nine significant digits are enough for any float, so the loop ends with a match: 0.1f
        // already stops at "0.1". NaN never equals itself and needs its own exit.
        if (std::isnan(value) || std::strtof(buf, nullptr) == value) break;
    }
    // The length is checked before copying, so a short buffer is left untouched. As with
    // std::to_chars, no terminator is written.
    if (n < 0 || n > last - first) return {last, std::errc::value_too_large};
    for (int i = 0; i < n; ++i) first[i] = buf[i];
    return {first + n, std::errc{}};
}

std::from_chars_result parseFloating(const char* first, const char* last, double& value, std::chars_format format) {
#ifdef DM_FLOATING_CHARCONV
    return std::from_chars(first, last, value, format);
#else
    return portableParseFloating(first, last, value, format);
#endif
}

std::from_chars_result parseFloating(const char* first, const char* last, float& value, std::chars_format format) {
#ifdef DM_FLOATING_CHARCONV
    return std::from_chars(first, last, value, format);
#else
    return portableParseFloating(first, last, value, format);
#endif
}

std::to_chars_result formatFloating(char* first, char* last, float value) {
#ifdef DM_FLOATING_CHARCONV
    return std::to_chars(first, last, value);
#else
    return portableFormatFloating(first, last, value);
#endif
}

}  // namespace dm
