#include "app/web/web_page.hpp"

#include "platform/audio/audio_system.hpp"
#include "platform/audio/openal_audio.hpp"
#include "platform/core/scene_object.hpp"
#include "platform/core/world.hpp"

#include <emscripten.h>

#include <cmath>
#include <cstdio>
#include <string>

namespace dm::web {

namespace {
World* pageWorld = nullptr;
}  // namespace

void setWorld(World* world) { pageWorld = world; }

void syncSaves() {
    // One write at a time; a flush during a write marks the next one due.
    EM_ASM({
        var page = Module.duskmere;
        if (page.syncing) { page.syncAgain = true; return; }
        page.syncing = true;
        var write = function() {
            FS.syncfs(false, function(err) {
                if (err) console.error('duskmere: the save was not written to browser storage: ' + err);
                else page.saved += 1;
                if (page.syncAgain) { page.syncAgain = false; write(); } else { page.syncing = false; }
            });
        };
        write();
    });
}

void reportFrame(long long frame, int scene) {
    EM_ASM({
        var page = Module.duskmere;
        page.frames = $0;
        page.scene = $1;
        if (!page.firstFrame) page.firstFrame = performance.now();
    }, static_cast<double>(frame), scene);
}

void exposeSound() {
    // AL is emscripten's OpenAL over Web Audio; its context owns the AudioContext and
    // the gain node every voice goes through (where a page may listen in).
    EM_ASM({
        if (typeof AL === 'undefined' || !AL.currentCtx) return;
        Module.duskmere.audioContext = AL.currentCtx.audioCtx;
        Module.duskmere.audioOutput = AL.currentCtx.gain;
    });
}

void reportEnded() {
    EM_ASM({ Module.duskmere.ended = true; });
}

}  // namespace dm::web

// For the page: "x y z" of the object at `path` in the active scene, or "" when there
// is none. The text lives until the next call.
extern "C" EMSCRIPTEN_KEEPALIVE const char* dm_web_position(const char* path) {
    static std::string text;
    text.clear();
    dm::SceneObject* object = dm::web::pageWorld ? dm::web::pageWorld->findByPath(path) : nullptr;
    if (object) {
        dm::Vec3 p = object->transform().position();
        char buffer[96];
        std::snprintf(buffer, sizeof buffer, "%g %g %g", p.x, p.y, p.z);
        text = buffer;
    }
    return text.c_str();
}

// For the page: the voices the sound output is playing, or -1 without an output.
extern "C" EMSCRIPTEN_KEEPALIVE int dm_web_voices() {
    auto* sound = dm::web::pageWorld ? dm::web::pageWorld->system<dm::AudioSystem>() : nullptr;
    auto* output = sound ? dynamic_cast<dm::OpenAlAudio*>(&sound->backend()) : nullptr;
    return output ? output->voicesInUse() : -1;
}

// For the page: where the head looks, as degrees of turn about the up axis (positive
// to the right), or 0 before the game runs.
extern "C" EMSCRIPTEN_KEEPALIVE double dm_web_head_yaw() {
    if (!dm::web::pageWorld) return 0;
    dm::Vec3 ahead = dm::web::pageWorld->input().headPose() * dm::Vec3{0, 0, 1};
    return std::atan2(ahead.x, ahead.z) * 180.0 / 3.14159265358979;
}
