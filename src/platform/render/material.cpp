// Material properties by name: the standard ones live in the content fields,
// the rest in small lists.
#include "platform/render/material.hpp"

#include <stdexcept>

namespace dm {

namespace {

[[noreturn]] void missing(const Material& m, const char* kind, std::string_view name) {
    throw std::logic_error("material '" + m.assetName() + "' has no " + kind + " property '" + std::string(name) + "'");
}

}  // namespace

// Finds or creates: a new name is appended with a default colour for setColor() to overwrite. The
// standard names return before the list is reached, so colors_ never holds them. The reference
// lasts until the next append, which may move the storage.
Color& Material::colorSlot(std::string_view name) {
    if (name == kColor) return color;
    if (name == kEmissionColor) return emissionColor;
    for (NamedColor& c : colors_)
        if (c.name == name) return c.value;
    return colors_.emplace_back(NamedColor{std::string(name), Color{}}).value;
}

// The reading twin of colorSlot(): it appends nothing and gives nullptr for an unknown name, which
// getColor() turns into an exception.
const Color* Material::findColor(std::string_view name) const {
    if (name == kColor) return &color;
    if (name == kEmissionColor) return &emissionColor;
    for (const NamedColor& c : colors_)
        if (c.name == name) return &c.value;
    return nullptr;
}

Color Material::getColor(std::string_view name) const {
    const Color* c = findColor(name);
    if (!c) missing(*this, "colour", name);
    return *c;
}

bool Material::hasColor(std::string_view name) const { return findColor(name) != nullptr; }

// Searches the extra textures, where kMainTexture is never stored, so callers handle that name
// first.
const Material::NamedTexture* Material::findTexture(std::string_view name) const {
    for (const NamedTexture& t : textures_)
        if (t.name == name) return &t;
    return nullptr;
}

// A new entry starts with offset (0, 0) and scale (1, 1), so setting just the scale of a new name
// makes its offset readable too.
Material::NamedTexture& Material::textureSlot(std::string_view name) {
    for (NamedTexture& t : textures_)
        if (t.name == name) return t;
    return textures_.emplace_back(NamedTexture{std::string(name)});
}

void Material::setTextureOffset(std::string_view name, Vec2 offset) {
    if (name == kMainTexture) {
        // The field is a Vec3; setting x and y singly leaves its z alone.
        mainTextureOffset.x = offset.x;
        mainTextureOffset.y = offset.y;
    } else {
        textureSlot(name).offset = offset;
    }
}

Vec2 Material::getTextureOffset(std::string_view name) const {
    if (name == kMainTexture) return {mainTextureOffset.x, mainTextureOffset.y};
    const NamedTexture* t = findTexture(name);
    if (!t) missing(*this, "texture", name);
    return t->offset;
}

void Material::setTextureScale(std::string_view name, Vec2 scale) {
    if (name == kMainTexture) {
        mainTextureScale.x = scale.x;
        mainTextureScale.y = scale.y;
    } else {
        textureSlot(name).scale = scale;
    }
}

Vec2 Material::getTextureScale(std::string_view name) const {
    if (name == kMainTexture) return {mainTextureScale.x, mainTextureScale.y};
    const NamedTexture* t = findTexture(name);
    if (!t) missing(*this, "texture", name);
    return t->scale;
}

// The main texture counts as present even while mainTexture is empty, since its offset and scale
// can be read regardless.
bool Material::hasTexture(std::string_view name) const { return name == kMainTexture || findTexture(name) != nullptr; }

// Describes the standard properties; entries of colors_ and textures_ are left out.
void Material::describe(Fields& f) {
    f.field("color", color);
    f.field("emissionColor", emissionColor);
    f.field("mainTextureOffset", mainTextureOffset);
    f.field("mainTextureScale", mainTextureScale);
    f.field("mainTexture", mainTexture);
    f.field("unlit", unlit);
}

}  // namespace dm
