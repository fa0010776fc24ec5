// The digest a save proves its files with, against the published SHA-256 examples,
// whole and fed in parts of every size, by the processor's SHA instructions (where it
// has them) and by the portable rounds.
#include "platform/digest.h"

#include <gtest/gtest.h>

#include <string>

namespace kal {
namespace {

TEST(Sha256, PublishedExamplesWholeAndInPieces) {
  struct Case {
    std::string bytes;
    const char* digest;
  };
  const Case cases[] = {
      {"", "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855"},
      {"abc", "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad"},
      {"abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq",
       "248d6a61d20638b8e5c026930c3e6039a33ce45964ff2167f6ecedd419db06c1"},
      {"abcdefghbcdefghicdefghijdefghijkefghijklfghijklmghijklmnhijklmnoijklmnopjklmnopqklmnopqrlmnopqrsmnopq"
       "rs"
       "tnopqrstu",
       "cf5b16a778af8380036ce59e7b0492370b249b11e8f07a51afac45037afee9d1"},
      {std::string(1000000, 'a'), "cdc76e5c9914fb9281a1c7e284d73e67f1809a48a497200e046d39ccc7112cd0"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.bytes.substr(0, 20));
    EXPECT_EQ(sha256_hex(c.bytes), c.digest);
    for (const Sha256::Engine engine : {Sha256::Engine::Fastest, Sha256::Engine::Portable}) {
      for (std::size_t part : {1u, 3u, 55u, 56u, 63u, 64u, 65u, 200u, 4099u}) {
        if (c.bytes.size() > 100000 && part < 55) continue;
        Sha256 d(engine);
        for (std::size_t at = 0; at < c.bytes.size(); at += part)
          d.add(std::string_view(c.bytes).substr(at, part));
        EXPECT_EQ(d.hex(), c.digest) << part << (engine == Sha256::Engine::Portable ? " portable" : "");
      }
    }
  }
}

}  // namespace
}  // namespace kal
