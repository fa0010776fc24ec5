// A 64-bit digest of a run of bytes, fed in parts: a save proves with it that a file it
// left on the disk still holds the bytes it wrote (a file cut short, changed or put in
// its place by another hand holds other bytes). It tells files apart; it is no seal
// against a forger, who could compute it as well as we do. It is XXH64 with seed 0, as
// the xxHash library computes it, so that lists written by earlier runs still prove.
#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

namespace kal {

class ContentDigest {
 public:
  ContentDigest();
  ~ContentDigest();
  ContentDigest(ContentDigest&&) noexcept;
  ContentDigest& operator=(ContentDigest&&) noexcept;
  void add(std::string_view bytes);
  // The digest of every byte added, as 16 lower-case hexadecimal digits. The digest is
  // taken once: nothing is added after it.
  std::string hex();

 private:
  struct State;
  std::unique_ptr<State> state_;
};

// The digest of `bytes` at once.
std::string content_digest_hex(std::string_view bytes);

}  // namespace kal
