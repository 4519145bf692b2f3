// Every sound the content names is a clip the sound tool made, and a readable one.
#include "platform/audio/wav_clip.hpp"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <filesystem>
#include <fstream>
#include <set>

namespace dm {
namespace {

namespace fs = std::filesystem;
const fs::path kContent = fs::path(DUSKMERE_SOURCE_DIR) / "content";

// Walks the whole JSON tree without knowing its layout, so a sound source is found at any depth
// and under any key. Names go into a set, so a clip used many times is checked once.
void collectClips(const nlohmann::json& j, const std::string& file, std::set<std::string>& clips) {
    if (j.is_object()) {
        // A missing key gives the empty default, but a "type" that is not a string makes value()
        // throw.
        if (j.value("type", "") == "AudioSource") {
            std::string clip = j.value("clip", "");
            EXPECT_FALSE(clip.empty()) << file << ": a sound source without a clip";
            clips.insert(clip);
        }
        for (const auto& [key, value] : j.items()) collectClips(value, file, clips);
    } else if (j.is_array()) {
        for (const auto& value : j) collectClips(value, file, clips);
    }
}

// Compares two sets in both directions: names used in scenes and templates, and file stems in the
// sounds folder. Adding a sound therefore needs both the file and a source that names it.
TEST(ContentClips, EveryNamedClipExistsAndEveryClipIsNamed) {
    std::set<std::string> named;
    for (const char* folder : {"scenes", "templates"})
        for (const auto& entry : fs::directory_iterator(kContent / folder)) {
            std::ifstream in(entry.path());
            collectClips(nlohmann::json::parse(in), entry.path().string(), named);
        }
    std::set<std::string> made;
    for (const auto& entry : fs::directory_iterator(kContent / "sounds")) made.insert(entry.path().stem().string());
    for (const std::string& clip : named) {
        SCOPED_TRACE(clip);
        // Fatal, because the next step reads the file. The test stops at the first missing name in
        // sorted order, and the later checks don't run.
        ASSERT_TRUE(made.count(clip)) << "no content/sounds/" << clip << ".wav: run tools/make_sounds.py";
        Clip c = readWav(kContent / "sounds" / (clip + ".wav"));
        EXPECT_EQ(c.channels, 1) << "3D sounds must be mono to be placed";
        // Rejects empty or near-empty clips; at 44100 samples a second, a clip needs more than 882
        // samples per channel.
        EXPECT_GT(c.seconds(), 0.02);
    }
    // Not fatal, so one run lists every unused clip.
    for (const std::string& clip : made) EXPECT_TRUE(named.count(clip)) << clip << ".wav is made but never played";
    // The kinds of sound a player expects to hear.
    for (const char* clip : {"pistol_shot", "rifle_shot", "sniper_shot", "grenade_launch", "reload", "heat_alarm",
                             "explosion", "hit", "enemy_death", "pickup_health", "pickup_currency", "footstep",
                             "gaze_tick", "gaze_confirm", "door_open", "platform_hum", "music_menu", "music_level"})
        EXPECT_TRUE(named.count(clip)) << clip;
}

}  // namespace
}  // namespace dm
