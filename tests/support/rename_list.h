// A save's rename list in the first format, as the build before wrote it: each file of
// the job with the temporary file holding its new bytes, their size and digest, then
// "end" and the list's own digest, every field ended by a NUL.
#pragma once
#include <string>
#include <tuple>
#include <vector>

#include "platform/digest.h"

namespace kal::test {

// `files`: the job's file name, its temporary file's name and the new bytes, each in
// the folder `folder`.
inline std::string first_format_rename_list(
    const std::string& folder, const std::vector<std::tuple<std::string, std::string, std::string>>& files) {
  std::string list;
  auto field = [&](const std::string& f) { list += f + std::string(1, '\0'); };
  field("kalvori save 1");
  for (const auto& [file, temp, bytes] : files)
    for (const std::string& f : {std::string("file"), file, folder + "/" + file, temp,
                                 std::to_string(bytes.size()), content_digest_hex(bytes)})
      field(f);
  const std::string digest = content_digest_hex(list);
  field("end");
  field(digest);
  return list;
}

}  // namespace kal::test
