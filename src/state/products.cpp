// Products: the first-run values, the counters' load and save.
#include "state/products.hpp"

#include "platform/core/world.hpp"
#include "platform/store/pref_store.hpp"
#include "state/save_keys.hpp"

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>

namespace dm {

namespace {

// The first item of each customisation slot group is owned and equipped from the start.
constexpr int kStartingItems[] = {0, 3, 7, 10, 14};
constexpr int kStatCount = 4;
constexpr float kStatMultiplier = 1.2f;

// base + level x whole part of the multiplier, held within int (the store is not validated).
int capacity(const PrefStore& store, const char* base, const std::string& level, const std::string& modifier) {
    double whole = std::trunc(static_cast<double>(store.getFloat(modifier)));
    double total = store.getInt(base) + static_cast<double>(store.getInt(level)) * whole;
    return static_cast<int>(std::clamp(total, double{std::numeric_limits<int>::min()},
                                       double{std::numeric_limits<int>::max()}));
}

void writeCounters(PrefStore& store) {
    store.setInt("ic", Products::IntergalacticCurrency);
    store.setInt("gm", Products::GrenadeAmmo);
    store.setInt("sm", Products::SniperAmmo);
    store.flush();
}

}  // namespace

void Products::awake() {
    if (!instance) {
        instance = this;
        world().markSurvivesSceneLoads(object());
    } else {
        // A scene holding a Products was loaded again; the duplicate still reloads the counters.
        destroy(*this);
    }
    writeFirstRunValuesIfNew(prefs());
    FirstTime = prefs().getInt("ft");
    load();
}

void Products::writeFirstRunValuesIfNew(PrefStore& store) {
    if (store.getInt("ft") == 0) writeFirstRunValues(store);
}

void Products::writeFirstRunValues(PrefStore& store) {
    store.setInt("ic", 0);
    store.setInt("gm", 5);
    store.setInt("sm", 5);
    store.setInt("gmmax", 10);
    store.setInt("smmax", 10);
    store.setInt("ft", 1);
    store.setInt("mute", 0);
    for (int n = save_keys::kFirstIndex; n <= save_keys::kLastIndex; ++n) {
        bool level = n >= save_keys::kFirstLevelIndex;
        store.setInt(save_keys::amount(n), level ? 0 : 1500);
        store.setInt(save_keys::level(n), level ? n - save_keys::kLevelIndexOffset : 0);
        store.setInt(save_keys::bought(n), 0);
    }
    for (int n : kStartingItems) {
        store.setInt(save_keys::bought(n), 1);
        store.setInt(save_keys::level(n), 1);
    }
    store.setInt(save_keys::bought(save_keys::kFirstLevelIndex), 1);
    store.setInt("currentlevel", 1);
    for (int k = 1; k <= kStatCount; ++k) {
        store.setInt("statlevel" + std::to_string(k), 1);
        store.setFloat("statmodif" + std::to_string(k), kStatMultiplier);
    }
}

void Products::load() {
    const PrefStore& store = prefs();
    IntergalacticCurrency = store.getInt("ic");
    GrenadeAmmo = store.getInt("gm");
    SniperAmmo = store.getInt("sm");
    // The multiplier counts only by its whole part: 1.2 adds one shot per upgrade.
    GrenadeAmmomax = capacity(store, "gmmax", "statlevel4", "statmodif4");
    SniperAmmomax = capacity(store, "smmax", "statlevel3", "statmodif3");
}

void Products::save() { writeCounters(prefs()); }

void Products::saveCounters(World& world) {
    if (Products* p = instance.get()) {
        p->save();
        return;
    }
    writeCounters(world.prefs());
}

void Products::resetStatics() {
    instance.reset();
    IntergalacticCurrency = GrenadeAmmo = SniperAmmo = 0;
    GrenadeAmmomax = SniperAmmomax = FirstTime = 0;
}

}  // namespace dm
