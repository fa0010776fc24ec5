// A save of a job's point and line files together, each holding `tag` and its kind.
#pragma once
#include <string>

#include "platform/files.h"

namespace kal {

inline void save_tagged_pair(Files& f, const std::string& prn, const std::string& sen,
                             const std::string& tag) {
  f.begin_job_save();
  f.recreate(prn, 1, WritePurpose::JobSave);
  f.print(1, tag + " P");
  f.close({1});
  f.recreate(sen, 1, WritePurpose::JobSave);
  f.print(1, tag + " S");
  f.close({1});
  f.commit_job_save();
}

}  // namespace kal
