// What the game tells the page it runs in (web/index.html): progress a player or a
// test can watch, and when the saves must go to the browser's storage.
#pragma once

namespace dm {
class World;
}

namespace dm::web {

// The world the page may ask about (where an object is), for the page's tests.
void setWorld(World* world);

// Writes the save folder (an IndexedDB mount) back to the browser's storage.
void syncSaves();
// Once a frame: how far the game is.
void reportFrame(long long frame, int scene);
// Hands the page the Web Audio context of the sound output, for the page to resume
// on the first tap (a browser starts sound only from a gesture).
void exposeSound();
// The run ended (a bot that finished, a quit): the page shows its last picture.
void reportEnded();

}  // namespace dm::web
