// The look over JSON text: one pass, no recursion, keeping per open array or
// object only what an error message needs (the current key, the object's name).
#include "platform/content/json_check.hpp"

#include <cmath>
#include <cstdlib>
#include <vector>

namespace dm {

namespace {

// One open bracket. For an array, key and name stay empty; for an object, key holds until the next
// key replaces it.
struct Level {
    bool object = false;
    bool expectKey = false;
    std::string key;
    std::string name;
};

// Deliberately loose: "1-2" is taken as one token, since the number's grammar is the parser's
// concern.
bool isNumberChar(char c) { return (c >= '0' && c <= '9') || c == '-' || c == '+' || c == '.' || c == 'e' || c == 'E'; }

class Scanner {
public:
    explicit Scanner(std::string_view text) : text_(text) {}

    std::optional<JsonProblem> run() {
        while (pos_ < text_.size()) {
            char c = text_[pos_];
            if (c == '{' || c == '[') {
                // Tested before the push, so 1000 open levels pass and the next opening bracket is
                // refused.
                if (levels_.size() >= static_cast<std::size_t>(kMaxContentNesting))
                    return problem("nested deeper than " + std::to_string(kMaxContentNesting) + " levels");
                levels_.push_back({c == '{', c == '{', {}, {}});
                ++pos_;
            } else if (c == '}' || c == ']') {
                // The closing bracket's kind is not compared with the opening one, and a surplus
                // one is ignored.
                if (!levels_.empty()) levels_.pop_back();
                ++pos_;
            } else if (c == ',') {
                // Only in an object does a comma announce a key; in an array the next string is
                // another value.
                if (!levels_.empty() && levels_.back().object) levels_.back().expectKey = true;
                ++pos_;
            } else if (c == '"') {
                if (!readString()) return std::nullopt;
            } else if (c == '-' || (c >= '0' && c <= '9')) {
                if (auto p = readNumber()) return p;
            } else {
                // Whitespace, colons and the letters of true, false and null.
                ++pos_;
            }
        }
        return std::nullopt;
    }

private:
    // False for an unterminated string: the parser says so.
    bool readString() {
        // A backslash skips the next character too, so an escaped quote does not end the string. A
        // backslash at the very end can carry pos_ past the size, hence the >= below. The text is
        // kept with its escapes undecoded.
        std::size_t start = ++pos_;
        while (pos_ < text_.size() && text_[pos_] != '"') pos_ += text_[pos_] == '\\' ? 2 : 1;
        if (pos_ >= text_.size()) return false;
        std::string value(text_.substr(start, pos_ - start));
        ++pos_;
        if (levels_.empty() || !levels_.back().object) return true;
        Level& level = levels_.back();
        if (level.expectKey) {
            level.key = std::move(value);
            level.expectKey = false;
        } else if (level.key == "name") {
            level.name = std::move(value);
        }
        return true;
    }

    std::optional<JsonProblem> readNumber() {
        std::size_t start = pos_;
        while (pos_ < text_.size() && isNumberChar(text_[pos_])) ++pos_;
        std::string token(text_.substr(start, pos_ - start));
        // strtod needs a terminated string, hence the copy. It returns infinity for 1e999, while
        // 1e-999 comes out finite and passes.
        if (!std::isinf(std::strtod(token.c_str(), nullptr))) return std::nullopt;
        // Back to the first character, so that the reported column is where the number begins.
        pos_ = start;
        return problem("the number " + token + " is beyond the range of a number");
    }

    JsonProblem problem(const std::string& what) const {
        JsonProblem p;
        // For {"name":"A","children":[{"name":"B","x":1e999}]} the path is "A/B" and the field
        // "x". A name that comes after the problem has not been read yet and is left out.
        for (const Level& level : levels_)
            if (level.object && !level.name.empty()) p.objectPath += (p.objectPath.empty() ? "" : "/") + level.name;
        // Innermost object first, passing over arrays, so a number inside a list is reported under
        // the list's key.
        for (auto it = levels_.rbegin(); it != levels_.rend(); ++it)
            if (it->object) {
                p.field = it->key;
                break;
            }
        std::size_t line = 1, column = 1;
        for (std::size_t i = 0; i < pos_; ++i) {
            column = text_[i] == '\n' ? 1 : column + 1;
            line += text_[i] == '\n';
        }
        p.what = what + " (line " + std::to_string(line) + ", column " + std::to_string(column) + ")";
        return p;
    }

    std::string_view text_;
    std::size_t pos_ = 0;
    std::vector<Level> levels_;
};

}  // namespace

std::optional<JsonProblem> checkJsonText(std::string_view text) { return Scanner(text).run(); }

}  // namespace dm
