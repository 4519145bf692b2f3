// The arena's wave spawner: endless waves of randomly chosen enemies at randomly
// chosen spawn points, the next one 3 s after the last enemy of a wave has died.
// Its class-wide counters are read and changed by every enemy death and outlive
// scene loads.
#pragma once

#include "platform/content/fields.hpp"
#include "platform/core/component.hpp"

#include <vector>

namespace dm {

class Text;

class Spawner : public Component {
public:
    // Each kind carries its Enemy on its first child.
    std::vector<TemplateRef> TypesofEnemies;
    std::vector<Ref<SceneObject>> spawnPoints;
    // The number of the wave to spawn next: 0 until an arena has been started since launch.
    static inline int Wave = 0;
    int waveEnemiesSpawn = 0;
    static inline bool waveCleared = false;
    static inline int currentEnemies = 0;
    Ref<Text> WaveCounter;

    void start() override;
    void update() override;
    void describe(Fields& f) override;
    std::string validate() const override;

    // Back to the values of a freshly started program (tests).
    static void resetStatics();

private:
    void SpawnWave();
    // Copies one randomly drawn kind at a randomly drawn point; false when it cannot.
    bool spawnOne(int health);
};

}  // namespace dm
