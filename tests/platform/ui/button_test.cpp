// Buttons under the pointer: highlight on enter and exit, presses on submit, and
// the interactable flag that stops both.
#include "ui_scene.hpp"

#include "platform/content/registry.hpp"
#include "platform/ui/button.hpp"
#include "platform/ui/event_handlers.hpp"
#include "platform/ui/text.hpp"
#include "platform/ui/ui_registry.hpp"

#include <gtest/gtest.h>

namespace dm {
namespace {

class ButtonTest : public ::testing::Test {
protected:
    ButtonTest() {
        // The button is expected to take this Image as its target graphic without being told; the
        // first test checks it.
        object.addComponent<Image>();
        button = &object.addComponent<Button>();
        button->onClick.addListener([this] { ++clicks; });
    }
    Color tint() const { return object.getComponent<Image>()->tint(); }

    World world;
    // Initialised from world, so it has to be declared after it: members are initialised in
    // declaration order.
    SceneObject& object = world.createObject("Button");
    Button* button = nullptr;
    PointerEventData pointer;
    int clicks = 0;
};

TEST_F(ButtonTest, HighlightsWhileThePointerIsOver) {
    EXPECT_EQ(findSelectable(object), button);
    EXPECT_EQ(findSubmitHandler(object), button);
    EXPECT_EQ(button->targetGraphic, object.getComponent<Image>());
    EXPECT_EQ(tint(), button->normalColor);

    EXPECT_TRUE(executePointerEnter(object, pointer));
    EXPECT_TRUE(button->isHighlighted());
    EXPECT_EQ(tint(), button->highlightedColor);
    EXPECT_TRUE(executePointerExit(object, pointer));
    EXPECT_FALSE(button->isHighlighted());
    EXPECT_EQ(tint(), button->normalColor);
    // Hovering alone must not count as a click.
    EXPECT_EQ(clicks, 0);
}

TEST_F(ButtonTest, SubmitAndPressRunOnClickOnlyWhenUsable) {
    struct Case {
        const char* what;
        void (*set)(Button&);
        bool handled;  // some live handler took the submit
        int clicks;    // after a submit and a press from code
    };
    // A usable button gets 2 clicks, one from the submit and one from press(). One that is not
    // interactable still takes the submit but runs nothing, while a disabled or inactive one is
    // not a live handler, so the submit goes unhandled.
    const Case cases[] = {
        {"usable", [](Button&) {}, true, 2},
        {"not interactable", [](Button& b) { b.setInteractable(false); }, true, 0},
        {"disabled", [](Button& b) { b.setEnabled(false); }, false, 0},
        {"inactive", [](Button& b) { b.object().setActive(false); }, false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A new world for each case keeps one case's state out of the next. The button has no
        // Image here, so pressing must work without a graphic.
        World w;
        SceneObject& o = w.createObject("Button");
        Button& b = o.addComponent<Button>();
        int n = 0;
        b.onClick.addListener([&] { ++n; });
        c.set(b);
        EXPECT_EQ(executeSubmit(o, pointer), c.handled);
        b.press();
        EXPECT_EQ(n, c.clicks);
    }
}

TEST_F(ButtonTest, NotInteractableShowsDisabledAndNeverHighlights) {
    button->setInteractable(false);
    EXPECT_EQ(tint(), button->disabledColor);
    // The button must remember this enter even though it shows nothing, since no second enter
    // arrives before it becomes usable again.
    executePointerEnter(object, pointer);
    EXPECT_FALSE(button->isHighlighted());
    EXPECT_EQ(tint(), button->disabledColor);
    // The pointer is still over it when it becomes usable again.
    button->setInteractable(true);
    EXPECT_TRUE(button->isHighlighted());
    EXPECT_EQ(tint(), button->highlightedColor);
}

TEST_F(ButtonTest, DeactivatingForgetsThePointer) {
    executePointerEnter(object, pointer);
    // Deactivating drops the record of the pointer. After reactivation the button stays normal
    // until a new enter, unlike the interactable flag, which keeps that record.
    object.setActive(false);
    EXPECT_FALSE(executePointerExit(object, pointer));  // no live handler to tell
    object.setActive(true);
    EXPECT_FALSE(button->isHighlighted());
    EXPECT_EQ(tint(), button->normalColor);
}

TEST_F(ButtonTest, TintsTheTargetGraphicSetInContent) {
    world.beginBuild();
    SceneObject& root = world.createObject("Row");
    Text& label = world.createObject("Label", &root).addComponent<Text>();
    root.addComponent<Image>();
    Button& b = root.addComponent<Button>();
    // Set before endBuild, while the root has an Image of its own. A button that preferred its own
    // object's graphic would tint the Image and fail both checks below.
    b.targetGraphic = &label;
    world.endBuild(root);

    executePointerEnter(root, pointer);
    EXPECT_EQ(label.tint(), b.highlightedColor);
    EXPECT_EQ(root.getComponent<Image>()->tint(), Color{});
}

TEST(UiRegistryTest, RegistersTheConcreteTypesAndThePressOperation) {
    ComponentRegistry registry;
    registerUiComponents(registry);
    for (const char* name : {"Camera", "Canvas", "Image", "Text", "Button", "EventSystem"}) {
        const ComponentType* type = registry.find(name);
        ASSERT_NE(type, nullptr) << name;
        // The created component is a temporary that lives to the end of this expression, long
        // enough for the type check.
        EXPECT_TRUE(type->isInstance(*type->create())) << name;
    }
    EXPECT_EQ(registry.find("Graphic"), nullptr);
    EXPECT_EQ(registry.find("Selectable"), nullptr);

    World world;
    Button& b = world.createObject("Button").addComponent<Button>();
    int clicks = 0;
    b.onClick.addListener([&] { ++clicks; });
    // Looks the operation up by name and passes it the component; the effect must be one click, as
    // with press().
    registry.find("Button")->operations.at("Press")(b);
    EXPECT_EQ(clicks, 1);
}

}  // namespace
}  // namespace dm
