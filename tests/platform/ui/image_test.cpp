// The fill amount stays within 0..1 whether code or content sets it.
#include "platform/content/fields.hpp"
#include "platform/ui/image.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>

namespace dm {
namespace {

// Sets the fill amount by two routes, through the setter and by writing directly into the field
// that describe() exposes, and expects the same limited value back. The direct write passes no
// setter, so the limit has to hold when the value is read. describedFloat returns null when no
// float field has the name.
float* describedFloat(Image& image, const char* name) {
    FieldList list;
    image.describe(list);
    for (const FieldInfo& f : list.fields)
        if (std::strcmp(f.name, name) == 0 && f.type == FieldType::Float) return static_cast<float*>(f.target);
    return nullptr;
}

TEST(ImageTest, FillAmountIsHeldWithinRange) {
    const struct {
        float set, held;
    } cases[] = {{-0.5f, 0}, {0, 0}, {0.25f, 0.25f}, {1, 1}, {7, 1}};
    for (auto c : cases) {
        Image byCode;
        byCode.setFillAmount(c.set);
        EXPECT_FLOAT_EQ(byCode.fillAmount(), c.held) << c.set;

        Image byContent;
        float* field = describedFloat(byContent, "fillAmount");
        ASSERT_NE(field, nullptr);
        *field = c.set;
        EXPECT_FLOAT_EQ(byContent.fillAmount(), c.held) << c.set;
    }
    Image image;
    // NaN fails every ordered comparison, so a plain range check could let it through; it must
    // read as 0.
    image.setFillAmount(std::numeric_limits<float>::quiet_NaN());
    EXPECT_EQ(image.fillAmount(), 0);
}

}  // namespace
}  // namespace dm
