// Animator fields.
#include "platform/render/animator.hpp"

#include "platform/content/fields.hpp"

namespace dm {

void Animator::describe(Fields& f) { f.field("controller", controller); }

}  // namespace dm
