// A look over JSON text before it is parsed, for what the parser would only meet
// too late: nesting deeper than content may go (the parser and the compilers
// recurse) and numbers beyond the range of a double.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace dm {

// Arrays and objects inside one another, counted from the outermost: a scene
// object's child sits two levels below it ("children": [ ... ]), so this allows
// hierarchies some 500 objects deep.
inline constexpr int kMaxContentNesting = 1000;

struct JsonProblem {
    std::string objectPath;  // the "name"s of the enclosing objects, joined by '/'
    std::string field;       // the key the problem sits under
    std::string what;        // with line and column
};

// The first problem found, or none. Malformed text is left to the parser, which
// words its complaint better.
std::optional<JsonProblem> checkJsonText(std::string_view text);

}  // namespace dm
