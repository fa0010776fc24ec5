// A device on a numbered channel (a serial port): the channel table hands its reads and
// writes to the device instead of a file. Failures go through the ErrorSink as for files;
// a read whose failure was passed over returns nothing, so the caller's target keeps its
// old content.
#pragma once
#include <cstddef>
#include <optional>
#include <source_location>
#include <string_view>

#include "platform/sjis.h"

namespace kal {

class ChannelDevice {
 public:
  using Loc = std::source_location;
  virtual ~ChannelDevice() = default;
  virtual void write(std::string_view bytes, Loc at) = 0;
  // Up to CR (not kept); LF dropped wherever it stands.
  virtual std::optional<Sjis> read_line(Loc at) = 0;
  // The first field of one line; the rest of the line is dropped.
  virtual std::optional<Sjis> read_field(Loc at) = 0;
  // Exactly n bytes, none special.
  virtual std::optional<Sjis> read_chars(std::size_t n, Loc at) = 0;
  // Received bytes waiting now (never waits).
  virtual std::size_t waiting() = 0;
  // How many bytes the last read had taken when it failed (they were discarded with it);
  // 0 when it ended whole, or failed before any byte came.
  virtual std::size_t cut_by_failure() const { return 0; }
};

// "COMn:" at the start of a channel name (letters in any case) names a serial port.
inline bool is_serial_device_name(std::string_view name) {
  if (name.size() < 5) return false;
  auto up = [](char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c; };
  if (up(name[0]) != 'C' || up(name[1]) != 'O' || up(name[2]) != 'M') return false;
  std::size_t i = 3;
  while (i < name.size() && name[i] >= '0' && name[i] <= '9') ++i;
  return i > 3 && i < name.size() && name[i] == ':';
}

}  // namespace kal
