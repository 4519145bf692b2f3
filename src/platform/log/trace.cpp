// Trace lines written with nlohmann-json so every string is escaped properly.
#include "platform/log/trace.hpp"

#include "platform/core/number_text.hpp"

#include <nlohmann/json.hpp>

#include <cerrno>
#include <cstring>
#include <charconv>
#include <cmath>
#include <ostream>

namespace dm {

double TraceValue::shortest(float v) {
    // Infinities and NaN skip the trip through text.
    if (!std::isfinite(v)) return v;
    char buf[32];
    auto res = formatFloating(buf, buf + sizeof buf, v);
    // Widening 0.1f directly gives 0.10000000149; parsing its short text "0.1" as a double gives
    // the value that prints as 0.1.
    double out = v;
    parseFloating(buf, res.ptr, out);
    return out;
}

TraceValue TraceValue::owned() const {
    // The temporary string picks the constructor that moves text in; a named string would only be
    // borrowed again.
    if (auto* text = std::get_if<std::string_view>(&value)) return std::string(*text);
    return *this;
}

Trace::Trace() = default;
Trace::~Trace() = default;

void Trace::event(std::string_view name, std::initializer_list<TraceField> fields) {
    if (active()) write(name, nullptr, fields);
}

void Trace::event(std::string_view name, std::string_view path, std::initializer_list<TraceField> fields) {
    if (!active()) return;
    std::string p(path);
    write(name, &p, fields);
}

void Trace::write(std::string_view name, const std::string* path, std::initializer_list<TraceField> fields) {
    TraceClock c = clock_ ? clock_() : TraceClock{};
    // The ordered kind keeps keys as inserted, so frame, time, real and event lead the line.
    nlohmann::ordered_json j;
    j["frame"] = c.frame;
    j["time"] = c.time;
    j["real"] = c.real;
    j["event"] = std::string(name);
    if (path) j["path"] = *path;
    for (const TraceField& f : fields)
        std::visit(
            [&](const auto& v) {
                using V = std::decay_t<decltype(v)>;
                if constexpr (std::is_same_v<V, float>) j[f.key] = TraceValue::shortest(v);
                else if constexpr (std::is_same_v<V, std::string_view>) j[f.key] = std::string(v);
                else j[f.key] = v;
            },
            f.value.value);
    // Invalid UTF-8 is replaced rather than throwing, and the indent of -1 keeps the object on one
    // line.
    std::string line = j.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
    if (out_) {
        // Cleared so that an older, unrelated error is not reported as the reason.
        errno = 0;
        *out_ << line << '\n';
        checkStream();
    }
    // The line is moved away here, so the stream must have been written first.
    if (recording_) lines_.push_back(std::move(line));
}

void Trace::checkStream() {
    // Only the first failure is kept; later ones leave its reason in place.
    if (*out_ || !writeError_.empty()) return;
    writeError_ = errno != 0 ? std::strerror(errno) : "write failed";
}

bool Trace::flush() {
    if (out_) {
        errno = 0;
        out_->flush();
        // Buffered text may fail only once it is flushed, so the stream is checked again.
        checkStream();
    }
    return writeError_.empty();
}

}  // namespace dm
