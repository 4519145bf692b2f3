// Canvas fields.
#include "platform/ui/canvas.hpp"

#include "platform/content/fields.hpp"

namespace dm {

void Canvas::describe(Fields& f) { f.field("sortingOrder", sortingOrder); }

}  // namespace dm
