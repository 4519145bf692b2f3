// Trace lines written with nlohmann-json so every string is escaped properly.
#include "platform/log/trace.hpp"

#include <nlohmann/json.hpp>

#include <cerrno>
#include <cstring>
#include <ostream>

namespace dm {

Trace::Trace() = default;
Trace::~Trace() = default;

void Trace::event(std::string_view name, std::initializer_list<TraceField> fields) {
    if (!active()) return;
    TraceClock c = clock_ ? clock_() : TraceClock{};
    nlohmann::ordered_json j;
    j["frame"] = c.frame;
    j["time"] = c.time;
    j["real"] = c.real;
    j["event"] = std::string(name);
    for (const TraceField& f : fields)
        std::visit([&](const auto& v) { j[f.key] = v; }, f.value.value);
    std::string line = j.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
    if (out_) {
        errno = 0;
        *out_ << line << '\n';
        checkStream();
    }
    if (recording_) lines_.push_back(std::move(line));
}

void Trace::checkStream() {
    if (*out_ || !writeError_.empty()) return;
    writeError_ = errno != 0 ? std::strerror(errno) : "write failed";
}

bool Trace::flush() {
    if (out_) {
        errno = 0;
        out_->flush();
        checkStream();
    }
    return writeError_.empty();
}

}  // namespace dm
