// Building the pause board and filling its rings.
#include "app/desktop/pause_panel.hpp"

#include "platform/core/scene_object.hpp"
#include "platform/input/head_tracking.hpp"
#include "platform/render/camera.hpp"
#include "platform/ui/canvas.hpp"
#include "platform/ui/image.hpp"
#include "platform/ui/text.hpp"

namespace dm {

namespace {

constexpr float kBoardDistance = 2;  // metres in front of the eyes, as the menus stand
constexpr int kOnTop = 100;          // drawn over every canvas of the scene
const Color kButton{0.22f, 0.26f, 0.34f, 0.92f};
const Color kGazed{0.3f, 0.52f, 0.85f, 0.95f};
const Color kRing{0.35f, 0.85f, 1, 0.9f};

struct Row {
    const char* name;
    const char* label;
    PauseChoice choice;
};
const Row kRows[] = {
    {"Resume", "Resume", PauseChoice::Resume},
    {"Recenter", "Recenter view", PauseChoice::Recenter},
    {"ToMenu", "To menu", PauseChoice::ToMenu},
    {"Quit", "Quit", PauseChoice::Quit},
};

const Transform* headTransform(World& world) {
    auto* heads = world.system<HeadTrackingSystem>();
    HeadTracking* head = heads ? heads->firstHead() : nullptr;
    return head ? &head->transform() : nullptr;
}

}  // namespace

void PausePanel::open() {
    if (isOpen()) return;
    SceneObject& root = world_.createObject("PausePanel");
    // Survives a scene load the game itself asks for while paused (the victory freeze).
    world_.markSurvivesSceneLoads(root);
    if (const Transform* head = headTransform(world_))
        root.transform().setPositionAndRotation(head->position() + head->forward() * kBoardDistance, head->rotation());
    root.addComponent<Canvas>().sortingOrder = kOnTop;
    Text& title = world_.createObject("Title", &root).addComponent<Text>();
    title.text = "Paused";
    title.fontSize = 24;
    title.width = 0.8f;
    title.height = 0.15f;
    title.raycastTarget = false;
    title.transform().setLocalPosition({0, 0.45f, 0});
    entries_.clear();
    float y = 0.2f;
    for (const Row& row : kRows) {
        SceneObject& button = world_.createObject(row.name, &root);
        button.transform().setLocalPosition({0, y, 0});
        Image& face = button.addComponent<Image>();
        face.width = 0.7f;
        face.height = 0.15f;
        face.color = kButton;
        Text& label = world_.createObject("Label", &button).addComponent<Text>();
        label.text = row.label;
        label.fontSize = 18;
        label.width = 0.65f;
        label.height = 0.12f;
        label.raycastTarget = false;
        Image& ring = world_.createObject("Ring", &button).addComponent<Image>();
        ring.width = 0.7f;
        ring.height = 0.02f;
        ring.color = kRing;
        ring.raycastTarget = false;
        ring.setFillAmount(0);
        ring.transform().setLocalPosition({0, -0.065f, 0});
        entries_.push_back({Ref<SceneObject>(button), Ref<Image>(ring), row.choice});
        y -= 0.2f;
    }
    root_ = root;
    gazed_ = -1;
    dwell_ = 0;
}

void PausePanel::close() {
    if (SceneObject* root = root_.get()) world_.destroy(*root);
    root_.reset();
    entries_.clear();
    gazed_ = -1;
    dwell_ = 0;
}

int PausePanel::gazed() const {
    const Transform* head = headTransform(world_);
    if (!head) return -1;
    Ray ray{head->position(), head->forward()};
    for (int i = 0; i < static_cast<int>(entries_.size()); ++i) {
        SceneObject* button = entries_[i].button.get();
        Image* face = button ? button->getComponent<Image>() : nullptr;
        if (face && face->intersect(ray)) return i;
    }
    return -1;
}

PauseChoice PausePanel::update(float realDelta) {
    if (!isOpen()) return PauseChoice::None;
    int now = gazed();
    if (now != gazed_) {
        if (gazed_ >= 0)
            if (SceneObject* b = entries_[gazed_].button.get()) b->getComponent<Image>()->color = kButton;
        if (Image* ring = gazed_ >= 0 ? entries_[gazed_].ring.get() : nullptr) ring->setFillAmount(0);
        if (now >= 0)
            if (SceneObject* b = entries_[now].button.get()) b->getComponent<Image>()->color = kGazed;
        gazed_ = now;
        dwell_ = 0;
    }
    if (gazed_ < 0) return PauseChoice::None;
    dwell_ += realDelta;
    Entry& e = entries_[gazed_];
    if (Image* ring = e.ring.get()) ring->setFillAmount(dwell_ / dwellSeconds);
    if (dwell_ < dwellSeconds) return PauseChoice::None;
    dwell_ = 0;
    return e.choice;
}

PauseChoice PausePanel::pressGazed() const {
    int now = isOpen() ? gazed() : -1;
    return now >= 0 ? entries_[now].choice : PauseChoice::None;
}

SceneObject* PausePanel::button(PauseChoice choice) const {
    for (const Entry& e : entries_)
        if (e.choice == choice) return e.button.get();
    return nullptr;
}

}  // namespace dm
