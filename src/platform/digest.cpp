#include "platform/digest.h"

#include <algorithm>
#include <cstring>

namespace kal {

namespace {

// The five odd constants of the mixing rounds.
constexpr std::uint64_t kP1 = 0x9E3779B185EBCA87ull;
constexpr std::uint64_t kP2 = 0xC2B2AE3D27D4EB4Full;
constexpr std::uint64_t kP3 = 0x165667B19E3779F9ull;
constexpr std::uint64_t kP4 = 0x85EBCA77C2B2AE63ull;
constexpr std::uint64_t kP5 = 0x27D4EB2F165667C5ull;

constexpr std::uint64_t rotl(std::uint64_t x, int n) { return (x << n) | (x >> (64 - n)); }

// Eight bytes, low byte first, whatever the processor's order.
std::uint64_t word64(const unsigned char* p) {
  std::uint64_t v = 0;
  for (int i = 7; i >= 0; --i) v = v << 8 | p[i];
  return v;
}

std::uint64_t word32(const unsigned char* p) {
  return std::uint64_t{p[0]} | std::uint64_t{p[1]} << 8 | std::uint64_t{p[2]} << 16 |
         std::uint64_t{p[3]} << 24;
}

constexpr std::uint64_t mix(std::uint64_t lane, std::uint64_t word) {
  return rotl(lane + word * kP2, 31) * kP1;
}

constexpr std::uint64_t merge(std::uint64_t h, std::uint64_t lane) { return (h ^ mix(0, lane)) * kP1 + kP4; }

}  // namespace

ContentDigest::ContentDigest() : lanes_{kP1 + kP2, kP2, 0, 0 - kP1} {}

void ContentDigest::stripes(const unsigned char* p, std::size_t count) {
  std::uint64_t a = lanes_[0], b = lanes_[1], c = lanes_[2], d = lanes_[3];
  for (std::size_t i = 0; i < count; ++i, p += 32) {
    a = mix(a, word64(p));
    b = mix(b, word64(p + 8));
    c = mix(c, word64(p + 16));
    d = mix(d, word64(p + 24));
  }
  lanes_ = {a, b, c, d};
}

void ContentDigest::add(std::string_view bytes) {
  const auto* p = reinterpret_cast<const unsigned char*>(bytes.data());
  std::size_t n = bytes.size();
  length_ += n;
  if (pending_size_ > 0) {
    const std::size_t take = std::min(n, pending_.size() - pending_size_);
    std::memcpy(pending_.data() + pending_size_, p, take);
    pending_size_ += take;
    p += take;
    n -= take;
    if (pending_size_ < pending_.size()) return;
    stripes(pending_.data(), 1);
    pending_size_ = 0;
  }
  stripes(p, n / 32);
  p += n / 32 * 32;
  n %= 32;
  std::memcpy(pending_.data(), p, n);
  pending_size_ = n;
}

std::string ContentDigest::hex() {
  std::uint64_t h;
  if (length_ >= 32) {
    const auto& [a, b, c, d] = lanes_;
    h = rotl(a, 1) + rotl(b, 7) + rotl(c, 12) + rotl(d, 18);
    for (const std::uint64_t lane : lanes_) h = merge(h, lane);
  } else {
    h = kP5;
  }
  h += length_;
  const unsigned char* p = pending_.data();
  std::size_t n = pending_size_;
  for (; n >= 8; p += 8, n -= 8) h = rotl(h ^ mix(0, word64(p)), 27) * kP1 + kP4;
  if (n >= 4) {
    h = rotl(h ^ word32(p) * kP1, 23) * kP2 + kP3;
    p += 4;
    n -= 4;
  }
  for (; n > 0; ++p, --n) h = rotl(h ^ *p * kP5, 11) * kP1;
  h ^= h >> 33;
  h *= kP2;
  h ^= h >> 29;
  h *= kP3;
  h ^= h >> 32;
  static constexpr char kDigits[] = "0123456789abcdef";
  std::string out(16, '0');
  for (int i = 15; i >= 0; --i, h >>= 4) out[static_cast<std::size_t>(i)] = kDigits[h & 15];
  return out;
}

std::string content_digest_hex(std::string_view bytes) {
  ContentDigest d;
  d.add(bytes);
  return d.hex();
}

}  // namespace kal
