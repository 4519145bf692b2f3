#include "platform/content/text_spares.hpp"

#include "platform/content/fields.hpp"

#include <vector>

namespace dm::text_spares {

namespace {
// Enough for the shots of a fight of a thousand enemies, whose bursts land together:
// a few hundred shots go in one frame and as many come in the next. A scene's worth of
// removed objects beyond that is simply freed.
constexpr std::size_t kMostKept = 1024;

std::vector<std::string>& kept() {
    static thread_local std::vector<std::string> spares = [] {
        std::vector<std::string> made;
        made.reserve(kMostKept);
        return made;
    }();
    return spares;
}

// What a string holds without a heap buffer.
const std::size_t kInPlace = std::string().capacity();
}  // namespace

void keepFrom(Component& c) {
    std::vector<std::string>& spares = kept();
    if (spares.size() == kMostKept) return;  // a scene's unload, once the list is full, costs nothing more
    static thread_local FieldList fields;
    fields.fields.clear();
    c.describe(fields);
    for (const FieldInfo& f : fields.fields) {
        if (f.type != FieldType::String) continue;
        auto& text = *static_cast<std::string*>(f.target);
        if (text.capacity() <= kInPlace) continue;
        if (spares.size() == kMostKept) return;
        spares.push_back(std::move(text));
    }
}

void assign(std::string& target, const std::string& value) {
    std::vector<std::string>& spares = kept();
    if (value.size() > target.capacity()) {
        for (std::size_t i = spares.size(); i-- > 0;) {
            if (spares[i].capacity() < value.size()) continue;
            target = std::move(spares[i]);
            if (i + 1 != spares.size()) spares[i] = std::move(spares.back());
            spares.pop_back();
            break;
        }
    }
    target = value;
}

std::size_t count() { return kept().size(); }

}  // namespace dm::text_spares
