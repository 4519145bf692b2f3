// RemoveWhenEmpty: checked each frame, so the wrapper goes the frame after its last child.
#include "enemies/remove_when_empty.hpp"

#include "platform/core/scene_object.hpp"

namespace dm {

void RemoveWhenEmpty::update() {
    if (object().childCount() == 0) destroy(object());
}

}  // namespace dm
