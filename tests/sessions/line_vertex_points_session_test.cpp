// Whole sessions of a line whose vertices are points with long names: the line file holds
// a vertex by its point's number and its name cut to 16 bytes, so points whose names share
// those bytes are told apart by the number alone. Once the points are renumbered (the
// point file edited elsewhere, a point deleted and the line file read again) each vertex
// comes back to the point it was drawn to, or the reading says which it cannot tell.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <sstream>

#include "support/program.h"

namespace kal {
namespace {

namespace fs = std::filesystem;

// A point file as the program writes one, the points 10 m apart on the X axis.
void write_points(const fs::path& path, const std::vector<std::string>& names) {
  std::string text;
  for (std::size_t i = 0; i < names.size(); ++i) {
    char figures[64];
    std::snprintf(figures, sizeof figures, "%14.4f%14.4f%14.4f \r\n", 10.0 * static_cast<double>(i), 0.0,
                  0.0);
    std::string name = names[i];
    if (name.size() < 16) name.append(16 - name.size(), ' ');
    text += name + figures;
  }
  test::write_file(path, text + "\x1a\r\n");
}

// Two names that share their first 16 bytes (8 double-byte characters), and a third.
const std::string kName78 = "測点１２３４５６７８";
const std::string kName79 = "測点１２３４５６７９";
const std::string kName7A = "測点１２３４５６７Ａ";

// The line editor draws points 1, 2 and 3 as one line; the job saved over its file.
std::vector<std::string> draw_line(const std::vector<std::string>& points, const std::string& save_as) {
  std::vector<std::string> s = {"answer", "answer 1"};
  for (const std::string& p : points) s.push_back("answer " + p);
  s.insert(s.end(), {"answer", "answer", "answer", "answer", "answer 5", "answer 4", "answer 1",
                     "dialog " + save_as, "msgbox ok"});
  return s;
}

// Opened and saved under another name: the line file written is the one read.
std::vector<std::string> save_as(const std::string& path) {
  return {"answer 5", "answer 4", "answer 1", "dialog " + path, "msgbox ok"};
}

TEST(LineVertexPointsSession, AVertexComesBackToItsPointThroughARenumberingOrIsTold) {
  struct Case {
    const char* what;
    std::vector<std::string> drawn_job;   // the job the line is drawn in
    std::vector<std::string> drawn;       // the line, by point numbers
    std::vector<std::string> edited_job;  // the point file as edited elsewhere (empty: kept)
    std::vector<int> want;                // the vertices' points in the line file saved again
    const char* told;                     // words the reading says ("" for none)
  };
  const std::vector<Case> cases = {
      {"a point put in before them",
       {kName78, kName79, "B"},
       {"1", "2", "3"},
       {"P0", kName78, kName79, "B"},
       {2, 3, 4},
       ""},
      {"a point taken out before them",
       {"P0", kName78, kName79, "B"},
       {"2", "3", "4"},
       {kName78, kName79, "B"},
       {1, 2, 3},
       ""},
      {"the two drawn the other way round",
       {kName78, kName79, "B"},
       {"3", "2", "1"},
       {"P0", kName78, kName79, "B"},
       {4, 3, 2},
       ""},
      {"the points as they were: the numbers hold",
       {kName78, kName79, "B"},
       {"2", "1", "3"},
       {},
       {2, 1, 3},
       ""},
      // Three points share the bytes and the line names two of them: after the points
      // were renumbered, which two cannot be told.
      {"a third point of the shared bytes",
       {kName78, kName79, kName7A, "B"},
       {"1", "2", "4"},
       {"P0", kName78, kName79, kName7A, "B"},
       {},
       "に共通で"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    test::TempDir home;
    const fs::path job = home.path() / "j.PRN";
    write_points(job, c.drawn_job);
    auto drawn = test::run_session(draw_line(c.drawn, job.string()), home, home.path(), {job.string()});
    ASSERT_EQ(drawn.status, 0) << drawn.stderr_text << drawn.transcript;
    if (!c.edited_job.empty()) write_points(job, c.edited_job);
    test::TempDir home2;
    const fs::path out = home.path() / "out.PRN";
    auto read = test::run_session(save_as(out.string()), home2, home.path(), {job.string()});
    ASSERT_EQ(read.status, 0) << read.stderr_text << read.transcript;
    if (*c.told) {
      EXPECT_TRUE(test::contains(read.transcript, c.told)) << read.transcript;
      EXPECT_TRUE(test::contains(read.transcript, kName78 + ", " + kName79 + ", " + kName7A))
          << read.transcript;
      continue;
    }
    EXPECT_EQ(test::vertex_points(home.path() / "out.SEN"), c.want)
        << test::read_file(home.path() / "out.SEN");
    EXPECT_FALSE(test::contains(read.transcript, "に共通で")) << read.transcript;
  }
}

// The same inside the program: a point deleted before them (the table closes up), then
// the line editor's item 9 reads the job's line file again without a save. The line runs
// on from the first of the two to the second and on to B.
TEST(LineVertexPointsSession, ALineReadAgainAfterAPointIsDeletedKeepsItsEnds) {
  test::TempDir home;
  const fs::path job = home.path() / "j.PRN";
  write_points(job, {"P0", kName78, kName79, "B"});
  auto drawn = test::run_session(draw_line({"2", "3", "4"}, job.string()), home, home.path(), {job.string()});
  ASSERT_EQ(drawn.status, 0) << drawn.stderr_text << drawn.transcript;
  test::TempDir home2;
  const fs::path out = home.path() / "out.PRN";
  std::vector<std::string> script = {"answer 5", "answer 6", "answer 1",      "answer",    "answer",
                                     "answer",   "answer 9", "msgbox cancel", "msgbox ok", "answer"};
  for (const std::string& a : save_as(out.string())) script.push_back(a);
  auto r = test::run_session(script, home2, home.path(), {job.string()});
  ASSERT_EQ(r.status, 0) << r.stderr_text << r.transcript;
  EXPECT_EQ(test::vertex_points(home.path() / "out.SEN"), (std::vector<int>{1, 2, 3}))
      << test::read_file(home.path() / "out.SEN") << r.transcript;
}

}  // namespace
}  // namespace kal
