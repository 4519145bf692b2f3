// MenuController has no behaviour; this file keeps one source per component.
#include "menus/menu_controller.hpp"
