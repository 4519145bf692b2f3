// doorlock: a marker component placed on locked doors; it does nothing itself.
#pragma once

#include "platform/core/component.hpp"

namespace dm {

class doorlock : public Component {};

}  // namespace dm
