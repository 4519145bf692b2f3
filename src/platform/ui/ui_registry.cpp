// Registers the concrete UI types; Graphic and Selectable are only bases.
#include "platform/ui/ui_registry.hpp"

#include "platform/content/registry.hpp"
#include "platform/render/camera.hpp"
#include "platform/ui/button.hpp"
#include "platform/ui/canvas.hpp"
#include "platform/ui/event_system.hpp"
#include "platform/ui/image.hpp"
#include "platform/ui/text.hpp"

namespace dm {

void registerUiComponents(ComponentRegistry& registry) {
    registry.add<Camera>("Camera");
    registry.add<Canvas>("Canvas");
    registry.add<Image>("Image");
    registry.add<Text>("Text");
    registry.add<Button>("Button").op("Press", &Button::press);
    registry.add<EventSystem>("EventSystem");
}

}  // namespace dm
