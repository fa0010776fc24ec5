#include "platform/digest.h"

#include <xxhash.h>

#include <new>

namespace kal {

struct ContentDigest::State {
  XXH64_state_t* s = XXH64_createState();
  State() {
    if (!s) throw std::bad_alloc();
    XXH64_reset(s, 0);
  }
  ~State() { XXH64_freeState(s); }
  State(const State&) = delete;
  State& operator=(const State&) = delete;
};

namespace {

std::string hex_of(std::uint64_t h) {
  static constexpr char kDigits[] = "0123456789abcdef";
  std::string out(16, '0');
  for (int i = 15; i >= 0; --i, h >>= 4) out[static_cast<std::size_t>(i)] = kDigits[h & 15];
  return out;
}

}  // namespace

ContentDigest::ContentDigest() : state_(std::make_unique<State>()) {}
ContentDigest::~ContentDigest() = default;
ContentDigest::ContentDigest(ContentDigest&&) noexcept = default;
ContentDigest& ContentDigest::operator=(ContentDigest&&) noexcept = default;

void ContentDigest::add(std::string_view bytes) { XXH64_update(state_->s, bytes.data(), bytes.size()); }

std::string ContentDigest::hex() { return hex_of(XXH64_digest(state_->s)); }

std::string content_digest_hex(std::string_view bytes) {
  return hex_of(XXH64(bytes.data(), bytes.size(), 0));
}

}  // namespace kal
