// Follows described fields of components while a run goes on: each change of a
// watched field ("Player:PlayerManager.CurrentHp") becomes a "watch" trace event.
#pragma once

#include "platform/log/trace.hpp"

#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace dm {

class Content;
class World;
struct ComponentType;

// A watch that names nothing the content has; the message says what.
class WatchError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

struct WatchedField {
    std::string path;
    std::string component;
    std::string field;
};

// Splits "PATH:Component.field"; throws WatchError when a part is missing.
WatchedField parseWatch(std::string_view text);

class FieldWatch {
public:
    // Checks every watch against the content: an object at the path in some scene,
    // holding the component, whose description has a field of a readable kind.
    FieldWatch(const Content& content, World& world, const std::vector<std::string>& watches);

    // Reads every watched field once; traces those that differ from what was last traced.
    void sample();
    bool empty() const { return watches_.empty(); }

private:
    struct Watch {
        WatchedField what;
        const ComponentType* type = nullptr;
        std::optional<TraceValue> last;
    };
    std::optional<TraceValue> read(const Watch& w) const;

    World& world_;
    std::vector<Watch> watches_;
};

}  // namespace dm
