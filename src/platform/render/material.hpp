// A material: the named colour and texture placement properties a renderer draws
// with. Shared as a data asset; a renderer can make its own copy to change alone.
#pragma once

#include "platform/content/fields.hpp"
#include "platform/core/math.hpp"

#include <string>
#include <string_view>
#include <vector>

namespace dm {

class Material : public DataAsset {
public:
    // The standard property names.
    static constexpr std::string_view kColor = "_Color";
    static constexpr std::string_view kEmissionColor = "_EmissionColor";
    static constexpr std::string_view kMainTexture = "_MainTex";

    // The standard properties, as content sets them; the named calls below reach
    // the same values. Texture placement uses x and y only.
    Color color{1, 1, 1, 1};
    Color emissionColor{0, 0, 0, 1};
    Vec3 mainTextureOffset{0, 0, 0};
    Vec3 mainTextureScale{1, 1, 1};
    // A PNG file in the content folder (empty: plain colour); offset and scale
    // place it, so a sprite sheet animates by moving the offset cell to cell.
    std::string mainTexture;
    // Unlit: drawn in its colour as it is, with no sun, shade or fog (effects, signs).
    bool unlit = false;

    // Any other name becomes a property of this material when first set. Reading
    // a property the material does not have is a programming error (std::logic_error).
    void setColor(std::string_view name, Color value) { colorSlot(name) = value; }
    Color getColor(std::string_view name) const;
    bool hasColor(std::string_view name) const;
    void setTextureOffset(std::string_view name, Vec2 offset);
    Vec2 getTextureOffset(std::string_view name) const;
    void setTextureScale(std::string_view name, Vec2 scale);
    Vec2 getTextureScale(std::string_view name) const;
    bool hasTexture(std::string_view name) const;

    void describe(Fields& f) override;

private:
    struct NamedColor {
        std::string name;
        Color value;
    };
    struct NamedTexture {
        std::string name;
        Vec2 offset{0, 0};
        Vec2 scale{1, 1};
    };
    Color& colorSlot(std::string_view name);
    const Color* findColor(std::string_view name) const;
    const NamedTexture* findTexture(std::string_view name) const;
    NamedTexture& textureSlot(std::string_view name);

    // Properties beyond the standard ones.
    std::vector<NamedColor> colors_;
    std::vector<NamedTexture> textures_;
};

}  // namespace dm
