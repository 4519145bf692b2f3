// CRC-32 through zlib, or the reflected table method where zlib is missing.
#include "platform/store/crc32.hpp"

#include <array>

#if __has_include(<zlib.h>)
#include <zlib.h>
#define DM_HAVE_ZLIB 1
#endif

namespace dm {

namespace {
constexpr std::array<std::uint32_t, 256> kTable = [] {
    std::array<std::uint32_t, 256> t{};
    for (std::uint32_t i = 0; i < 256; ++i) {
        std::uint32_t c = i;
        for (int k = 0; k < 8; ++k) c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
        t[i] = c;
    }
    return t;
}();
}  // namespace

std::uint32_t portableCrc32Update(std::uint32_t crc, const void* data, std::size_t size) {
    const auto* p = static_cast<const unsigned char*>(data);
    crc = ~crc;
    for (std::size_t i = 0; i < size; ++i) crc = kTable[(crc ^ p[i]) & 0xFFu] ^ (crc >> 8);
    return ~crc;
}

std::uint32_t crc32Update(std::uint32_t crc, const void* data, std::size_t size) {
#ifdef DM_HAVE_ZLIB
    // zlib takes at most 4 GiB a call; store entries are far smaller.
    return static_cast<std::uint32_t>(crc32(crc, static_cast<const Bytef*>(data), static_cast<uInt>(size)));
#else
    return portableCrc32Update(crc, data, size);
#endif
}

}  // namespace dm
