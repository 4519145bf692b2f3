// The system opener in the browser: the page opens the address in a new tab, cut off
// from the game's page (noopener), after the same allow-list check as on the desktop.
#include "platform/links/links.hpp"

#include <emscripten.h>

namespace dm {

DesktopLinks::~DesktopLinks() = default;

void DesktopLinks::reapFinished() {}

bool DesktopLinks::open(std::string_view address) {
    if (!isAllowedLink(address)) return false;
    std::string text(address);
    return EM_ASM_INT(
               {
                   if (typeof window === 'undefined') return 0;
                   return window.open(UTF8ToString($0), '_blank', 'noopener') !== undefined ? 1 : 0;
               },
               text.c_str()) != 0;
}

}  // namespace dm
