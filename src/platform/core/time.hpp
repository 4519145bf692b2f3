// The clocks a component reads: frame time, fixed step, game clock, time since
// level load, time scale and real time.
#pragma once

#include <cstdint>

namespace dm {

class Time {
public:
    // Scaled frame time; inside physics ticks, the fixed step length.
    float deltaTime() const { return delta_; }
    float unscaledDeltaTime() const { return static_cast<float>(unscaledDeltaTime_); }
    float fixedDeltaTime() const { return fixedDeltaTime_; }
    // Scaled time since the program began; inside physics ticks, the time of that step.
    float time() const { return static_cast<float>(inFixedStep_ ? fixedTime_ : clock_); }
    double clock() const { return clock_; }
    float timeSinceLevelLoad() const { return static_cast<float>(clock_ - levelLoadClock_); }
    // Unscaled time since the program began.
    float realtimeSinceStartup() const { return static_cast<float>(realTime_); }
    double realTime() const { return realTime_; }
    float timeScale() const { return timeScale_; }
    std::int64_t frameCount() const { return frameCount_; }
    bool inFixedStep() const { return inFixedStep_; }

private:
    friend class World;
    // What deltaTime() answers, kept up to date by the world: ticks read it directly.
    void refreshDelta() { delta_ = inFixedStep_ ? fixedDeltaTime_ : static_cast<float>(deltaTime_); }
    float delta_ = 0;
    double deltaTime_ = 0;
    double unscaledDeltaTime_ = 0;
    float fixedDeltaTime_ = 0.02f;
    double clock_ = 0;
    double fixedTime_ = 0;
    double levelLoadClock_ = 0;
    double realTime_ = 0;
    float timeScale_ = 1;
    std::int64_t frameCount_ = 0;
    bool inFixedStep_ = false;
};

}  // namespace dm
