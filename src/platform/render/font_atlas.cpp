// Glyphs through stb_truetype's distance fields, packed row by row into one atlas.
#include "platform/render/font_atlas.hpp"

#include <stb_truetype.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <iterator>

namespace dm {

namespace {
// Renders code points 32 to 126 and 160 to 255 as distance fields into a single-channel atlas, and
// decodes UTF-8 into code points. The constructor does the packing, left to right in rows, and
// divides the metrics by the pixel height so that they scale with any font size. Later lookups
// only read the finished table.
constexpr float kPixelHeight = 40;  // glyph size rendered into the atlas
constexpr int kPadding = 5;         // distance-field reach around each glyph, pixels
constexpr unsigned char kOnEdge = 128;
// With a padding of 5 the value changes by 25.6 a pixel, so it falls from 128 on the edge to 0
// five pixels outside.
constexpr float kDistanceScale = 128.0f / kPadding;
constexpr int kAtlasSize = 1024;
}  // namespace

std::filesystem::path FontAtlas::defaultFontFile() { return "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf"; }

FontAtlas::FontAtlas(const std::filesystem::path& ttf) {
    std::ifstream in(ttf, std::ios::binary);
    if (!in) throw FontError("cannot read the font '" + ttf.string() + "' (Debian's fonts-dejavu-core provides it)");
    std::vector<unsigned char> data((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    stbtt_fontinfo font;
    if (data.empty() || !stbtt_InitFont(&font, data.data(), stbtt_GetFontOffsetForIndex(data.data(), 0)))
        throw FontError("'" + ttf.string() + "' is not a TrueType font");
    float scale = stbtt_ScaleForPixelHeight(&font, kPixelHeight);
    int ascent, descent, gap;
    stbtt_GetFontVMetrics(&font, &ascent, &descent, &gap);
    const float em = kPixelHeight;  // metrics below are in units of the pixel height
    ascent_ = static_cast<float>(ascent) * scale / em;
    descent_ = static_cast<float>(descent) * scale / em;
    lineGap_ = static_cast<float>(gap) * scale / em;

    width_ = height_ = kAtlasSize;
    pixels_.assign(static_cast<std::size_t>(width_ * height_), 0);
    glyphs_.resize(256);
    int penX = 1, penY = 1, rowHeight = 0;
    for (int cp = 32; cp < 256; ++cp) {
        // Codes 127 to 159 are control codes. Their entries keep a zero advance, which sends
        // glyph() to '?'.
        if (cp >= 127 && cp < 160) continue;
        Glyph& g = glyphs_[static_cast<std::size_t>(cp)];
        int adv, lsb;
        stbtt_GetCodepointHMetrics(&font, cp, &adv, &lsb);
        g.advance = static_cast<float>(adv) * scale / em;
        int w = 0, h = 0, xoff = 0, yoff = 0;
        unsigned char* sdf = stbtt_GetCodepointSDF(&font, scale, cp, kPadding, kOnEdge, kDistanceScale, &w, &h, &xoff, &yoff);
        // The advance is already stored, so a space still moves the pen.
        if (!sdf) continue;  // blank glyphs (the space) have no bitmap
        // One pixel stays free between glyphs. With the pen at 1000, a glyph 30 wide needs 1031 of
        // 1024 and starts a new row.
        if (penX + w + 1 > width_) {
            penX = 1;
            penY += rowHeight + 1;
            rowHeight = 0;
        }
        if (penY + h + 1 > height_) {
            stbtt_FreeSDF(sdf, nullptr);
            throw FontError("the glyphs of '" + ttf.string() + "' do not fit the atlas");
        }
        // Atlas rows run from the bottom (GL's texture origin); stb's from the top.
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
                pixels_[static_cast<std::size_t>((height_ - 1 - (penY + y)) * width_ + penX + x)] = sdf[y * w + x];
        stbtt_FreeSDF(sdf, nullptr);
        g.size = {static_cast<float>(w) / em, static_cast<float>(h) / em};
        // stb measures yoff downwards from the baseline to the top edge. With yoff -30 and h 40
        // the bottom lies 10 pixels below the baseline, giving -0.25 em.
        g.offset = {static_cast<float>(xoff) / em, -static_cast<float>(yoff + h) / em};
        float u0 = static_cast<float>(penX) / static_cast<float>(width_);
        float u1 = static_cast<float>(penX + w) / static_cast<float>(width_);
        float vTop = static_cast<float>(height_ - penY) / static_cast<float>(height_);
        float vBottom = static_cast<float>(height_ - penY - h) / static_cast<float>(height_);
        g.uv = {u0, vBottom, u1, vTop};
        penX += w + 1;
        rowHeight = std::max(rowHeight, h);
    }
}

const Glyph& FontAtlas::glyph(char32_t cp) const {
    if (cp < glyphs_.size() && (glyphs_[cp].advance > 0)) return glyphs_[cp];
    return glyphs_['?'];
}

std::u32string decodeUtf8(std::string_view s) {
    std::u32string out;
    for (std::size_t i = 0; i < s.size();) {
        auto c = static_cast<unsigned char>(s[i]);
        int n = c < 0x80 ? 0 : (c >> 5) == 6 ? 1 : (c >> 4) == 14 ? 2 : (c >> 3) == 30 ? 3 : -1;
        // Rejects a stray continuation byte, an invalid lead byte, or a sequence cut off by the
        // end of the text.
        if (n < 0 || i + static_cast<std::size_t>(n) >= s.size() + (n == 0 ? 1 : 0)) {
            out.push_back(U'\uFFFD');
            ++i;
            continue;
        }
        // The mask keeps the lead byte's payload. For C3 A9 it leaves 3, and the loop makes (3 <<
        // 6) | 0x29 = 0xE9.
        char32_t cp = n == 0 ? c : (c & (0x3F >> n));
        bool ok = true;
        for (int k = 1; k <= n; ++k) {
            auto cc = static_cast<unsigned char>(s[i + static_cast<std::size_t>(k)]);
            if ((cc & 0xC0) != 0x80) ok = false;
            cp = (cp << 6) | (cc & 0x3F);
        }
        out.push_back(ok ? cp : U'\uFFFD');
        // After a bad sequence only the lead byte is skipped, so a valid character right behind it
        // is still decoded.
        i += ok ? static_cast<std::size_t>(n) + 1 : 1;
    }
    return out;
}

}  // namespace dm
