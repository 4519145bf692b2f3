// The trace: one JSON object a line, recording what a reviewer needs to follow a
// run. Every event carries frame, time (game clock), real (real time) and event.
#pragma once

#include <cstdint>
#include <functional>
#include <initializer_list>
#include <iosfwd>
#include <memory>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace dm {

struct TraceValue {
    std::variant<std::int64_t, double, bool, std::string> value;
    TraceValue(int v) : value(std::int64_t{v}) {}
    TraceValue(std::int64_t v) : value(v) {}
    TraceValue(float v) : value(double{v}) {}
    TraceValue(double v) : value(v) {}
    TraceValue(bool v) : value(v) {}
    TraceValue(const char* v) : value(std::string(v)) {}
    TraceValue(std::string_view v) : value(std::string(v)) {}
    TraceValue(std::string v) : value(std::move(v)) {}
};

struct TraceField {
    const char* key;
    TraceValue value;
};

struct TraceClock {
    std::int64_t frame = 0;
    double time = 0;
    double real = 0;
};

class Trace {
public:
    Trace();
    ~Trace();
    // Writes lines to the stream (not owned); null switches writing off.
    void setStream(std::ostream* out) { out_ = out; }
    // Keeps every line in memory too (for tests).
    void setRecording(bool on) { recording_ = on; }
    const std::vector<std::string>& lines() const { return lines_; }
    void setClock(std::function<TraceClock()> clock) { clock_ = std::move(clock); }

    void event(std::string_view name, std::initializer_list<TraceField> fields = {});
    bool active() const { return out_ || recording_; }
    // Flushes the stream; false once any write to it has failed. The reason is the
    // system's (errno) at the first failure, empty while writes succeed.
    bool flush();
    const std::string& writeError() const { return writeError_; }

private:
    std::ostream* out_ = nullptr;
    bool recording_ = false;
    std::vector<std::string> lines_;
    std::function<TraceClock()> clock_;
    std::string writeError_;

    void checkStream();
};

}  // namespace dm
