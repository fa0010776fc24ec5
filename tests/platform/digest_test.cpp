// The digest a save proves its files with: against values worked out by the xxhsum tool
// (its 64-bit form), whole and fed in parts of every size.
#include "platform/digest.h"

#include <gtest/gtest.h>

#include <string>

namespace kal {
namespace {

TEST(ContentDigest, KnownValuesWholeAndInPieces) {
  struct Case {
    std::string bytes;
    const char* digest;
  };
  const Case cases[] = {
      {"", "ef46db3751d8e999"},
      {"abc", "44bc2cf5ad770999"},
      {"abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq", "f06103773e8585df"},
      {std::string(1000000, 'a'), "dc483aaa9b4fdc40"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.bytes.substr(0, 20));
    EXPECT_EQ(content_digest_hex(c.bytes), c.digest);
    for (std::size_t part : {1u, 3u, 7u, 8u, 31u, 32u, 33u, 200u, 4099u}) {
      if (c.bytes.size() > 100000 && part < 31) continue;
      ContentDigest d;
      for (std::size_t at = 0; at < c.bytes.size(); at += part)
        d.add(std::string_view(c.bytes).substr(at, part));
      EXPECT_EQ(d.hex(), c.digest) << part;
    }
  }
}

// A file cut short or changed in one byte anywhere is told apart.
TEST(ContentDigest, AFileCutShortOrChangedGivesAnotherDigest) {
  std::string bytes;
  for (int i = 0; i < 5000; ++i) bytes += "  " + std::to_string(i) + " 1234.5678 -98765.4321 0.0000\r\n";
  const std::string whole = content_digest_hex(bytes);
  for (std::size_t at :
       {std::size_t{0}, std::size_t{31}, std::size_t{32}, bytes.size() / 2, bytes.size() - 1}) {
    std::string changed = bytes;
    changed[at] ^= 1;
    EXPECT_NE(content_digest_hex(changed), whole) << at;
    EXPECT_NE(content_digest_hex(std::string_view(bytes).substr(0, at)), whole) << at;
  }
}

}  // namespace
}  // namespace kal
