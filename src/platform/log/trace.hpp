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

// A value of a trace line. Made cheaply (floats and borrowed texts stay as they are)
// because most lines are made while no trace is written; a borrowed text must
// outlive the event call, which all callers' arguments do.
struct TraceValue {
    std::variant<std::int64_t, double, float, bool, std::string_view, std::string, std::vector<double>> value;
    TraceValue(int v) : value(std::int64_t{v}) {}
    TraceValue(std::int64_t v) : value(v) {}
    TraceValue(float v) : value(v) {}
    TraceValue(double v) : value(v) {}
    TraceValue(bool v) : value(v) {}
    TraceValue(const char* v) : value(std::string_view(v)) {}
    TraceValue(std::string_view v) : value(v) {}
    TraceValue(const std::string& v) : value(std::string_view(v)) {}
    TraceValue(std::string&& v) : value(std::move(v)) {}
    TraceValue(std::vector<double> v) : value(std::move(v)) {}
    bool operator==(const TraceValue&) const = default;
    // A copy that owns its text, to keep beyond the call.
    TraceValue owned() const;

    // A float prints with the digits it has (0.1, not 0.10000000149).
    static double shortest(float v);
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
    // An event about one object: its path comes right after the event's name.
    void event(std::string_view name, std::string_view path, std::initializer_list<TraceField> fields);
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

    void write(std::string_view name, const std::string* path, std::initializer_list<TraceField> fields);
};

}  // namespace dm
