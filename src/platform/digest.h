// A 64-bit digest of a run of bytes, fed in parts: a save proves with it that a file it
// left on the disk still holds the bytes it wrote (a file cut short, changed or put in
// its place by another hand holds other bytes). It tells files apart; it is no seal
// against a forger, who could compute it as well as we do.
#pragma once
#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace kal {

class ContentDigest {
 public:
  ContentDigest();
  void add(std::string_view bytes);
  // The digest of every byte added, as 16 lower-case hexadecimal digits. The digest is
  // taken once: nothing is added after it.
  std::string hex();

 private:
  void stripes(const unsigned char* p, std::size_t count);
  std::array<std::uint64_t, 4> lanes_;
  std::array<unsigned char, 32> pending_{};
  std::size_t pending_size_ = 0;
  std::uint64_t length_ = 0;
};

// The digest of `bytes` at once.
std::string content_digest_hex(std::string_view bytes);

}  // namespace kal
