// The browser build's CRC-32 gives the desktop's (zlib's) checksum, so a save is
// checked alike wherever it was written.
#include "platform/store/crc32.hpp"

#include <gtest/gtest.h>

#include <string>

namespace dm {
namespace {

TEST(Crc32, PortableAgreesWithZlibPieceByPiece) {
    EXPECT_EQ(crc32Update(0, "123456789", 9), 0xCBF43926u) << "the standard check value";
    const std::string pieces[] = {"", "ic", std::string("\0\1", 2), "Level12", std::string(300, '\xff')};
    std::uint32_t zlib = 0, portable = 0;
    for (const std::string& p : pieces) {
        zlib = crc32Update(zlib, p.data(), p.size());
        portable = portableCrc32Update(portable, p.data(), p.size());
        EXPECT_EQ(portable, zlib) << "after " << p.size() << " bytes";
    }
}

}  // namespace
}  // namespace dm
