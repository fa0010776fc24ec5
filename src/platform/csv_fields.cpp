#include "platform/csv_fields.h"

#include <algorithm>

namespace kal {

std::vector<Sjis> comma_fields(std::string_view line) {
  std::vector<Sjis> fields;
  std::size_t at = 0;
  for (;;) {
    while (at < line.size() && line[at] == ' ') ++at;
    Sjis f;
    if (at < line.size() && line[at] == '"') {
      for (++at; at < line.size(); ++at) {
        if (line[at] != '"') {
          f += line[at];
        } else if (at + 1 < line.size() && line[at + 1] == '"') {
          f += '"';
          ++at;
        } else {
          ++at;
          break;
        }
      }
      at = std::min(line.find(',', at), line.size());
    } else {
      const std::size_t end = std::min(line.find(',', at), line.size());
      f.assign(line.substr(at, end - at));
      while (!f.empty() && f.back() == ' ') f.pop_back();
      at = end;
    }
    fields.push_back(std::move(f));
    if (at >= line.size()) return fields;
    ++at;  // the comma
  }
}

Sjis comma_field(const Sjis& text, std::string_view also) {
  if (text.find_first_of(",\"") == Sjis::npos && (also.empty() || text.find_first_of(also) == Sjis::npos))
    return text;
  Sjis quoted = "\"";
  for (char c : text) {
    quoted += c;
    if (c == '"') quoted += '"';
  }
  return quoted + "\"";
}

}  // namespace kal
