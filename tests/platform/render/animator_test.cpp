// Animator parameters: per-kind names, defaults, overwrites and triggers.
#include "platform/render/animator.hpp"

#include <gtest/gtest.h>

#include <string>

namespace dm {
namespace {

// Exercises the parameter store behind the animator through its setters and getters alone.
// Integers, floats and booleans live under separate names, so one name can hold a value of each
// kind at once. Triggers have no getter of their own here and are read back through getBool.
TEST(AnimatorTest, UnsetNamesReadFalseOrZero) {
    Animator a;
    EXPECT_FALSE(a.getBool("Walk"));
    EXPECT_EQ(a.getInteger("Walk"), 0);
    EXPECT_EQ(a.getFloat("Walk"), 0.0f);
}

TEST(AnimatorTest, EachKindKeepsItsOwnNames) {
    Animator a;
    a.setInteger("Speed", 3);
    EXPECT_EQ(a.getInteger("Speed"), 3);
    EXPECT_EQ(a.getFloat("Speed"), 0.0f);
    EXPECT_FALSE(a.getBool("Speed"));
    // Writing the float must not disturb the integer already stored under the same name.
    a.setFloat("Speed", 0.5f);
    EXPECT_EQ(a.getInteger("Speed"), 3);
    EXPECT_EQ(a.getFloat("Speed"), 0.5f);
}

TEST(AnimatorTest, ManyNamesKeepTheirValuesThroughOverwrites) {
    Animator a;
    constexpr int kNames = 40;  // enough to make the tables grow several times
    // The second round overwrites every value: p3 goes from 30 to 31, from 3.0 to 3.25 and from
    // false to true.
    for (int round = 0; round < 2; ++round)
        for (int i = 0; i < kNames; ++i) {
            std::string name = std::string("p").append(std::to_string(i));
            a.setInteger(name, i * 10 + round);
            a.setFloat(name, static_cast<float>(i) + 0.25f * static_cast<float>(round));
            a.setBool(name, (i + round) % 2 == 0);
        }
    for (int i = 0; i < kNames; ++i) {
        std::string name = std::string("p").append(std::to_string(i));
        EXPECT_EQ(a.getInteger(name), i * 10 + 1) << name;
        EXPECT_EQ(a.getFloat(name), static_cast<float>(i) + 0.25f) << name;
        EXPECT_EQ(a.getBool(name), (i + 1) % 2 == 0) << name;
    }
}

TEST(AnimatorTest, TriggerStaysSetUntilReset) {
    Animator a;
    a.setTrigger("Fire");
    EXPECT_TRUE(a.getBool("Fire"));
    a.setTrigger("Fire");
    EXPECT_TRUE(a.getBool("Fire"));
    a.resetTrigger("Fire");
    EXPECT_FALSE(a.getBool("Fire"));
    // Resetting a name that was never set is allowed and leaves it reading false.
    a.resetTrigger("Reload");
    EXPECT_FALSE(a.getBool("Reload"));
}

}  // namespace
}  // namespace dm
