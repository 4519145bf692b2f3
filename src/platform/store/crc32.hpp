// The store's checksum: CRC-32 (the zlib/PNG polynomial). zlib computes it where the
// build has zlib; the browser build has none, so a table-driven version of the same
// function stands in there, and is checked against zlib on the desktop.
#pragma once

#include <cstddef>
#include <cstdint>

namespace dm {

// Continues a CRC-32 (start from 0) over `size` more bytes.
std::uint32_t crc32Update(std::uint32_t crc, const void* data, std::size_t size);
std::uint32_t portableCrc32Update(std::uint32_t crc, const void* data, std::size_t size);

}  // namespace dm
