// Building the pause board and filling its rings.
#include "app/desktop/pause_panel.hpp"

#include "platform/core/scene_object.hpp"
#include "platform/input/head_tracking.hpp"
#include "platform/render/camera.hpp"
#include "platform/settings/player_settings.hpp"
#include "platform/ui/canvas.hpp"
#include "platform/ui/image.hpp"
#include "platform/ui/text.hpp"

namespace dm {

namespace {

// Builds a board in the world and turns looking at it into choices. open takes the board's place
// from the head, build creates the scene objects with an entry for each button, and update casts a
// ray from the head, fills the ring of the button it hits and activates that button once the ring
// is full. Settings, Back and the step buttons are handled inside the panel; the other choices go
// back to the caller. Changing page destroys the board and builds a new one in the same place, so
// entry indexes and references do not carry over.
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
    {"Settings", "Settings", PauseChoice::Settings},
};

// The settings a player reaches for in the middle of a level; the menu has them all.
constexpr std::string_view kPauseSettings[] = {"gaze.dwell",   "gaze.grace",  "comfort.turn",   "comfort.vignette",
                                              "sound.master", "access.subtitles", "access.textSize"};

Text& addLabel(World& world, SceneObject& parent, const char* name, const std::string& text, Vec3 at, float width) {
    Text& label = world.createObject(name, &parent).addComponent<Text>();
    label.text = text;
    label.fontSize = 18;
    label.width = width;
    label.height = 0.12f;
    label.raycastTarget = false;
    label.transform().setLocalPosition(at);
    return label;
}

// Null when there is no head tracking system or no head in it. open then keeps the pose it last
// had, and gazed reports no button.
const Transform* headTransform(World& world) {
    auto* heads = world.system<HeadTrackingSystem>();
    HeadTracking* head = heads ? heads->firstHead() : nullptr;
    return head ? &head->transform() : nullptr;
}

}  // namespace

void PausePanel::open() {
    if (isOpen()) return;
    if (const Transform* head = headTransform(world_)) {
        // The whole head rotation is used, tilt included, so the board faces a player who is
        // looking up or down as well.
        position_ = head->position() + head->forward() * kBoardDistance;
        rotation_ = head->rotation();
    }
    // The player's own gaze time, once chosen, serves this board too.
    const PlayerSettings& settings = playerSettings(world_);
    if (settings.chosen("gaze.dwell")) dwellSeconds = settings.values().gazeDwell;
    build(false);
}

void PausePanel::showSettings(bool shown) {
    if (!isOpen()) return;
    if (SceneObject* old = root_.get()) world_.destroy(*old);
    // The stored pose is not taken again, so the new page stands where the old one stood even if
    // the head has turned since.
    build(shown);
}

void PausePanel::build(bool settingsPage) {
    SceneObject& root = world_.createObject("PausePanel");
    // Survives a scene load the game itself asks for while paused (the victory freeze).
    world_.markSurvivesSceneLoads(root);
    root.transform().setPositionAndRotation(position_, rotation_);
    root.addComponent<Canvas>().sortingOrder = kOnTop;
    Text& title = addLabel(world_, root, "Title", settingsPage ? "Settings" : "Paused", {0, 0.45f, 0}, 0.8f);
    title.fontSize = 24;
    title.height = 0.15f;
    entries_.clear();
    if (settingsPage) {
        float y = 0.25f;
        for (std::string_view key : kPauseSettings) {
            addSettingRow(root, key, y);
            y -= 0.16f;
        }
        // Seven rows step down from 0.25 by 0.16, the last at -0.71. The loop leaves y at -0.87,
        // which puts Back at -0.91. Back carries the Settings choice, so pressing it toggles the
        // page like the Settings button.
        addButton(root, "Back", "Back", {0, y - 0.04f, 0}, 0.7f, PauseChoice::Settings);
    } else {
        float y = 0.2f;
        for (const Row& row : kRows) {
            addButton(root, row.name, row.label, {0, y, 0}, 0.7f, row.choice);
            y -= 0.2f;
        }
    }
    root_ = root;
    settingsShown_ = settingsPage;
    // The old index pointed into the entries of the previous page and would now name an unrelated
    // button.
    gazed_ = -1;
    dwell_ = 0;
}

// The returned reference points into entries_ and holds only until the next button is added, which
// may move the vector's storage.
PausePanel::Entry& PausePanel::addButton(SceneObject& root, const char* name, const char* label, Vec3 at, float width,
                                         PauseChoice choice) {
    SceneObject& button = world_.createObject(name, &root);
    button.transform().setLocalPosition(at);
    Image& face = button.addComponent<Image>();
    face.width = width;
    face.height = 0.15f;
    face.color = kButton;
    addLabel(world_, button, "Label", label, {0, 0, 0}, width - 0.05f);
    Image& ring = world_.createObject("Ring", &button).addComponent<Image>();
    ring.width = width;
    ring.height = 0.02f;
    ring.color = kRing;
    ring.raycastTarget = false;
    ring.setFillAmount(0);
    ring.transform().setLocalPosition({0, -0.065f, 0});
    entries_.push_back({Ref<SceneObject>(button), Ref<Image>(ring), choice, {}, 0, {}});
    return entries_.back();
}

// Name, a step down, the value, a step up: the menu's settings rows, built here.
void PausePanel::addSettingRow(SceneObject& root, std::string_view key, float y) {
    // The result is used without a null test, so a key listed in kPauseSettings must be one that
    // PlayerSettings knows.
    const SettingSpec& spec = *PlayerSettings::find(key);
    const std::string name(key);
    SceneObject& row = world_.createObject(name, &root);
    row.transform().setLocalPosition({0, y, 0});
    addLabel(world_, row, "Name", std::string(spec.label), {-0.42f, 0, 0}, 0.5f);
    Text& value = addLabel(world_, row, "Value", PlayerSettings::describeValue(spec, playerSettings(world_).get(key)),
                           {0.3f, 0, 0}, 0.3f);
    // Down sits at 0.08 and up at 0.52, with the value centred between them at 0.3. The choice is
    // None, so a step does its work in activate and the caller sees nothing to carry out.
    for (int direction : {-1, +1}) {
        Entry& e = addButton(row, direction < 0 ? "Down" : "Up", direction < 0 ? "-" : "+",
                             {direction < 0 ? 0.08f : 0.52f, 0, 0}, 0.13f, PauseChoice::None);
        e.setting = name;
        e.direction = direction;
        e.value = value;
    }
}

void PausePanel::stepSetting(Entry& e) {
    PlayerSettings* settings = mutablePlayerSettings(world_);
    // Without settings that can be changed, the press does nothing. Otherwise the label is read
    // back after the step, so it shows what the settings hold.
    if (!settings) return;
    settings->step(e.setting, e.direction);
    if (Text* value = e.value.get())
        value->text = PlayerSettings::describeValue(*PlayerSettings::find(e.setting), settings->get(e.setting));
}

SceneObject* PausePanel::stepButton(std::string_view key, int direction) const {
    for (const Entry& e : entries_)
        if (e.setting == key && e.direction == direction) return e.button.get();
    return nullptr;
}

void PausePanel::close() {
    // Closing twice is fine, as the destructor may do: root_ then gives null and the rest only
    // resets state.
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
        // Only button faces are tested, so labels and rings cannot catch the gaze. If faces
        // overlap, the entry added first wins.
        SceneObject* button = entries_[i].button.get();
        Image* face = button ? button->getComponent<Image>() : nullptr;
        if (face && face->intersect(ray)) return i;
    }
    return -1;
}

PauseChoice PausePanel::update(float realDelta) {
    if (!isOpen()) return PauseChoice::None;
    int now = gazed();
    // Moving to another button, or off the board, gives the old button its colour back, empties
    // its ring and starts the time from zero; partial gazes do not add up.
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
    // With dwellSeconds at 2, half a second of gazing fills a quarter of the ring.
    if (Image* ring = e.ring.get()) ring->setFillAmount(dwell_ / dwellSeconds);
    if (dwell_ < dwellSeconds) return PauseChoice::None;
    // Cleared before activating, so a gaze that stays on a step button presses it again after
    // another full dwell: at 1.5 seconds, 4.5 seconds of gazing give about three steps.
    dwell_ = 0;
    return activate(e);
}

// The board's own buttons (settings, their steps, back) act here; the others are
// the caller's to carry out.
PauseChoice PausePanel::activate(Entry& e) {
    if (e.choice == PauseChoice::Settings) {
        // This rebuilds entries_, so e no longer refers to a live entry afterwards and must not be
        // read again.
        showSettings(!settingsShown_);
        return PauseChoice::None;
    }
    if (!e.setting.empty()) stepSetting(e);
    return e.choice;
}

PauseChoice PausePanel::pressGazed() {
    int now = isOpen() ? gazed() : -1;
    // None means either that no button was under the gaze or that the panel dealt with the press
    // itself.
    return now >= 0 ? activate(entries_[now]) : PauseChoice::None;
}

SceneObject* PausePanel::button(PauseChoice choice) const {
    // The search covers the page now built. On the settings page, Settings finds the Back button,
    // and Resume or Quit gives null.
    for (const Entry& e : entries_)
        if (e.choice == choice) return e.button.get();
    return nullptr;
}

}  // namespace dm
