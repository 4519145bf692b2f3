// Heap buffers of text fields left by removed components, handed on to the text
// fields of the next template copies. A shot's mesh name ("models/enemy_bullet.gltf")
// is longer than a string keeps in place, so without this every copy of a shot
// would allocate for it; with it a steady fight of copies and removals does not.
#pragma once

#include <string>

namespace dm {

class Component;

namespace text_spares {

// Takes the heap buffers of the component's text fields; call only when nothing
// reads its fields again (it is about to be deleted).
void keepFrom(Component& c);
// target = value, first taking a kept buffer when target's own is too small.
void assign(std::string& target, const std::string& value);
// How many buffers are kept now.
std::size_t count();

}  // namespace text_spares
}  // namespace dm
