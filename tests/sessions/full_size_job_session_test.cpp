// Whole sessions on jobs of 1,000 and 9,999 points with half as many connection lines:
// the printed drawing of the whole job and the job saved again as a point file. The
// pages and the saved files are pinned by their digests, taken from the program as it
// printed and saved before the printer streamed its pages and the load, the save and the
// view's redraw took their short roads: those changes must leave every page and every
// byte as they were.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include "dxf/dxf_readers.h"
#include "support/program.h"

namespace kal {
namespace {

// FNV-1a, 64 bits.
std::uint64_t digest(const std::string& bytes) {
  std::uint64_t h = 14695981039346656037ull;
  for (unsigned char c : bytes) {
    h ^= c;
    h *= 1099511628211ull;
  }
  return h;
}

// A job of n points over 400 x 300 m, named as a surveyor names them (mostly "T<i>",
// every 7th a plain number, every 50th a control point with a Japanese name), with
// heights, mark codes on some, and n / 2 two-vertex lines in several types and layers.
void write_job(const test::TempDir& home, long n) {
  test::NumberSeries next(20240611u);
  static const char* const codes[] = {"", "90", "93", "13ABC", ""};
  std::string prn, codes_part, vertices;
  char buf[160];
  for (long i = 1; i <= n; ++i) {
    const std::string code = codes[i % 5];
    std::snprintf(buf, sizeof buf, "%-16s%14.4f%14.4f%14.4f %s\r\n", test::surveyor_point_name(i).c_str(),
                  static_cast<double>(next(4000000)) / 10000, static_cast<double>(next(3000000)) / 10000,
                  static_cast<double>(next(1000000)) / 10000, code.c_str());
    prn += buf;
    codes_part += "*" + code + "\r\n";
  }
  for (long j = 1; j + 1 <= n; j += 2) {
    const long ends[2] = {j, 1 + (j * 7919 + 13) % n};
    for (int e = 0; e < 2; ++e) {
      const long p = ends[e];
      std::snprintf(buf, sizeof buf, "'%5ld=%-16s%2ld%3ld \r\n", p, test::surveyor_point_name(p).c_str(),
                    e == 0 ? 9L : 1 + p % 8, 1 + p % 15);
      vertices += buf;
    }
  }
  test::write_file(home.path() / "job.PRN", prn + "\x1a\r\n");
  test::write_file(home.path() / "job.SEN", codes_part + vertices + "\x03\r\n");
}

std::string hex(std::uint64_t v) {
  char buf[20];
  std::snprintf(buf, sizeof buf, "%016llx", static_cast<unsigned long long>(v));
  return buf;
}

struct FullSizeJobSession : ::testing::TestWithParam<long> {
  test::TempDir home;
  std::string at(const std::string& name) const { return (home.path() / name).string(); }
  test::SessionResult run(const std::vector<std::string>& script) {
    write_job(home, GetParam());
    return test::run_session(script, home, home.path(), {at("job.PRN")});
  }
};

struct Pinned {
  long points;
  const char* pages;     // digest of the page log
  std::size_t page_log;  // its length in bytes
  const char* prn;       // digests of the saved point and line files
  const char* sen;
};
const Pinned kPinned[] = {
    {1000, "1639dcdb0beed140", 430586, "665db67180abf26d", "ead42c3f10624d6b"},
    {9999, "66f74c9bf5678d23", 4165420, "1caac4e8310d71ab", "ce0926b9d4677c7d"},
};
const Pinned& pinned(long n) {
  for (const Pinned& p : kPinned)
    if (p.points == n) return p;
  return kPinned[0];
}

// The CAD program's print with everything on the sheet: lines in their layer colours,
// names, heights with two decimals (one on a half of its last decimal, 12.345, written
// 12.35 as the screen shows it), each point's own mark, a grid of 100 m and the
// frame, printed in black.
TEST_P(FullSizeJobSession, TheWholeJobPrintsTheSamePages) {
  auto r = run({"answer 9", "answer 5", "answer 1", "answer 2", "answer 12", "answer 2", "answer", "answer",
                "answer 10", "answer 100", "answer 1", "answer", "answer", "answer 4"});
  ASSERT_EQ(r.status, 0) << r.stderr_text;
  EXPECT_NE(r.transcript.find("print job ended"), std::string::npos);
  EXPECT_EQ(hex(digest(r.pages)), pinned(GetParam()).pages);
  EXPECT_EQ(r.pages.size(), pinned(GetParam()).page_log);
}

TEST_P(FullSizeJobSession, TheJobSavedAsAPointFileKeepsItsBytes) {
  auto r = run({"answer 5", "answer 4", "answer 1", "dialog " + at("out.PRN")});
  ASSERT_EQ(r.status, 0) << r.stderr_text;
  EXPECT_EQ(hex(digest(test::read_file(at("out.PRN")))), pinned(GetParam()).prn);
  EXPECT_EQ(hex(digest(test::read_file(at("out.SEN")))), pinned(GetParam()).sen);
  // Written in the program's own layout, the job comes back byte for byte.
  EXPECT_EQ(test::read_file(at("out.PRN")), test::read_file(at("job.PRN")));
  EXPECT_EQ(test::read_file(at("out.SEN")), test::read_file(at("job.SEN")));
}

INSTANTIATE_TEST_SUITE_P(Points, FullSizeJobSession, ::testing::Values(1000L, 9999L));

TEST(FullSizeJobDxfSession, TheThousandPointDrawingAtOneToTwoThousandReadsInEzdxf) {
  // The CAD program's sheet at 1:2000 from the origin 0, 0, unturned, and its DXF output
  // left at once: the default plot of the whole job. Some of its lines run within a tenth
  // of a degree of the sheet's east (their ends pulled out of the marks, Y), and their
  // texts are turned by so little that the angle needs the exponent form: every number group must still be a
  // number to the end of its item, and ezdxf must read the whole drawing.
  test::TempDir home;
  write_job(home, 1000);
  const std::string drawing = (home.path() / "job.DXF").string();
  auto r = test::run_session({"answer 9", "answer 4", "answer 3", "answer 2000", "answer 0", "answer 0",
                              "answer", "answer 6", "dialog " + drawing, "answer", "answer"},
                             home, home.path(), {(home.path() / "job.PRN").string()});
  ASSERT_EQ(r.status, 0) << r.stderr_text;
  ASSERT_TRUE(std::filesystem::exists(drawing)) << test::utf8(r.transcript);
  int small_turns = 0;
  for (const test::DxfEntity& e : test::dxf_entities(test::read_file(drawing))) {
    for (const auto& [code, value] : e.groups) {
      if (code < 10 || code > 59) continue;  // the number groups of the entities written
      char* end = nullptr;
      const double v = std::strtod(value.c_str(), &end);
      EXPECT_TRUE(end != value.c_str() && std::string(end).find_first_not_of(' ') == std::string::npos)
          << e.type << " " << code << " [" << value << "]";
      if (code == 50 && v != 0 && std::fabs(v) < 0.1) {
        ++small_turns;
        EXPECT_NE(value.find('E'), std::string::npos) << value;
      }
    }
  }
  EXPECT_GT(small_turns, 0);  // the case this drawing is here for
  if (!test::ezdxf_available())
    GTEST_SKIP() << "python3-ezdxf is not installed (scripts/setup.sh installs it)";
  const auto read = test::read_with_ezdxf(drawing);
  EXPECT_EQ(read.audit_errors, 0) << read.output;
  int lines = 0;
  for (const auto& [key, n] : read.counts) lines += key.second == "LINE" ? n : 0;
  EXPECT_GT(lines, 0) << read.output;
}

}  // namespace
}  // namespace kal
