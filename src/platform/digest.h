// SHA-256 of a run of bytes, fed in parts: a save proves with it that a file it left on
// the disk still holds the bytes it wrote.
#pragma once
#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace kal {

class Sha256 {
 public:
  // The processor's SHA instructions where it has them, else the portable rounds; the
  // digest is the same.
  enum class Engine { Fastest, Portable };
  explicit Sha256(Engine engine = Engine::Fastest);
  void add(std::string_view bytes);
  // The digest of every byte added, as 64 lower-case hexadecimal digits. The digest is
  // taken once: nothing is added after it.
  std::string hex();

 private:
  void blocks(const unsigned char* p, std::size_t count);
  bool instructions_;
  std::array<std::uint32_t, 8> h_;
  std::array<unsigned char, 64> pending_{};
  std::size_t pending_size_ = 0;
  std::uint64_t length_ = 0;
};

// The digest of `bytes` at once.
std::string sha256_hex(std::string_view bytes);

}  // namespace kal
