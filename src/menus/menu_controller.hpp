// A menu component that does nothing; scenes still carry it. Its start and frame
// tick are empty, so it overrides neither and the engine never calls it.
#pragma once

#include "platform/core/component.hpp"

namespace dm {

class MenuController : public Component {};

}  // namespace dm
