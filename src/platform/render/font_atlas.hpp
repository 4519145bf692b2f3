// The interface font as signed-distance-field glyphs in one atlas, so text stays
// sharp at any distance and scale. CPU data only: the backend uploads the pixels.
#pragma once

#include "platform/core/math.hpp"

#include <cstdint>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace dm {

class FontError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

struct Glyph {
    float advance = 0;           // in em units
    Vec2 offset{0, 0};           // bottom-left corner of the quad from the pen, em units
    Vec2 size{0, 0};             // quad size, em units
    glm::vec4 uv{0, 0, 0, 0};    // atlas rectangle (u0, v0 bottom, u1, v1 top)
};

class FontAtlas {
public:
    // Reads a TrueType file and renders its Latin glyphs. Throws FontError.
    explicit FontAtlas(const std::filesystem::path& ttf);

    // The glyph of a code point; a missing one reads as '?'.
    const Glyph& glyph(char32_t codepoint) const;
    float ascent() const { return ascent_; }    // em units above the baseline
    float descent() const { return descent_; }  // below, negative
    float lineHeight() const { return ascent_ - descent_ + lineGap_; }

    int width() const { return width_; }
    int height() const { return height_; }
    // One byte a pixel, rows from the bottom: 128 at the glyph's edge, rising inside.
    const std::vector<std::uint8_t>& pixels() const { return pixels_; }

    // The system's DejaVu Sans (Debian's fonts-dejavu-core).
    static std::filesystem::path defaultFontFile();

private:
    std::vector<Glyph> glyphs_;  // by code point, 0..255
    float ascent_ = 0.8f, descent_ = -0.2f, lineGap_ = 0;
    int width_ = 0, height_ = 0;
    std::vector<std::uint8_t> pixels_;
};

// UTF-8 to code points; malformed bytes read as U+FFFD.
std::u32string decodeUtf8(std::string_view text);

}  // namespace dm
