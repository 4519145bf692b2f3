// The player's economy: writes the first-run values into a fresh store and keeps
// the live counters (currency, special ammunition) the rest of the game changes.
#pragma once

#include "platform/core/component.hpp"

namespace dm {

class PrefStore;

class Products : public Component {
public:
    // The surviving instance; empty until the first Products is created.
    static inline Ref<Products> instance;
    static inline int IntergalacticCurrency = 0;
    static inline int GrenadeAmmo = 0;
    static inline int SniperAmmo = 0;
    static inline int GrenadeAmmomax = 0;
    static inline int SniperAmmomax = 0;
    static inline int FirstTime = 0;

    // Creation: the singleton rule, the first-run check, then load.
    void awake() override;

    // Reads the store into the counters and computes the two capacities.
    void load();
    // Writes "ic", "gm" and "sm" from the counters and flushes the store.
    void save();

    // What every changer of a counter calls: saves through the surviving
    // instance, or, when no Products was ever created (a level run on its own),
    // writes the counters into this world's store all the same.
    static void saveCounters(World& world);

    // The first-run values, written once into a store that has none ("ft" unset).
    static void writeFirstRunValuesIfNew(PrefStore& store);

    // Back to a program that has created no Products yet (tests).
    static void resetStatics();

private:
    static void writeFirstRunValues(PrefStore& store);
};

}  // namespace dm
