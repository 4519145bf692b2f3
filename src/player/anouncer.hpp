// The on-screen announcement: shown for a few seconds, then it hides itself.
#pragma once

#include "platform/core/component.hpp"

namespace dm {

class anouncer : public Component {
public:
    // Seconds the announcement stays up; one value for every announcer.
    static inline float timer = 0;

    void start() override;
    void update() override;

    static void resetStatics() { timer = 0; }

private:
    bool heldForReading() const;
};

}  // namespace dm
