// Damaged input through the readers: the job formats' fixture files, changed by a seeded
// generator (bytes changed, cut, repeated; huge, negative and odd numbers put in; record
// marks, separators, Ctrl+Z and NUL bytes put anywhere), are read in-process. No reader
// may crash, trip a sanitizer, or let a run-time error reach the user as a bare number:
// each reports what it could not read and keeps the rest.
//
// CI runs a few seconds of it from a fixed seed. scripts/fuzz-readers.sh runs it for
// long, from a fresh seed, under the sanitizers (see there); KALVORI_FUZZ_ROUNDS and
// KALVORI_FUZZ_SEED set the rounds per reader and the seed, KALVORI_FUZZ_READER picks
// one reader by name.
#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "area/lot_file.h"
#include "drawing/line_file.h"
#include "fieldbook/fieldbook.h"
#include "frame/frame.h"
#include "points/point_file.h"
#include "points/point_list.h"
#include "support/program.h"
#include "transfer/sima_file.h"

namespace kal {
namespace {

namespace fs = std::filesystem;

long setting(const char* name, long fallback) {
  const char* v = std::getenv(name);
  return v && *v ? std::strtol(v, nullptr, 10) : fallback;
}

// Texts that readers meet at their edges.
const std::vector<std::string> kTokens = {"1E39",
                                          "1E309",
                                          "-1E309",
                                          "2E40",
                                          "-2147483649",
                                          "2147483648",
                                          "32767",
                                          "32768",
                                          "-32769",
                                          "10000",
                                          "9999",
                                          "-1",
                                          "0",
                                          "00",
                                          "1234567890123",
                                          ".",
                                          "-",
                                          "+",
                                          "E",
                                          "D",
                                          "&H",
                                          "&HFFFFFFFFFF",
                                          ",",
                                          ",,",
                                          " ",
                                          "\t",
                                          "\r\n",
                                          "\n",
                                          "\r",
                                          "\x1a",
                                          "\x03",
                                          "\x12",
                                          std::string(1, '\0'),
                                          "\x81",
                                          "\x82\xa0",
                                          "A01,",
                                          "A99,",
                                          "D00,",
                                          "D99,",
                                          "B01,",
                                          "E01,",
                                          "'",
                                          "*",
                                          "/",
                                          "^",
                                          "~1,",
                                          "~3,",
                                          "E30",
                                          "NULL",
                                          "\"",
                                          "9999999999.9999"};

// One to four changes of a fixture's bytes.
std::string mutate(std::string s, std::mt19937_64& gen) {
  auto pick = [&gen](std::size_t n) { return n == 0 ? 0 : static_cast<std::size_t>(gen() % n); };
  const int changes = 1 + static_cast<int>(gen() % 4);
  for (int c = 0; c < changes; ++c) {
    const std::size_t at = pick(s.size() + 1);
    switch (gen() % 8) {
      case 0:  // a byte changed
        if (!s.empty()) s[pick(s.size())] = static_cast<char>(gen());
        break;
      case 1:  // a token put in
      case 2:
        s.insert(at, kTokens[pick(kTokens.size())]);
        break;
      case 3: {  // a number replaced by a token
        const std::size_t d = s.find_first_of("0123456789", at);
        if (d == std::string::npos) break;
        std::size_t e = d;
        while (e < s.size() && ((s[e] >= '0' && s[e] <= '9') || s[e] == '.')) ++e;
        s.replace(d, e - d, kTokens[pick(kTokens.size())]);
        break;
      }
      case 4:  // a span taken out
        s.erase(at, pick(64) + 1);
        break;
      case 5:  // cut short
        s.resize(at);
        break;
      case 6: {  // a line repeated many times
        const std::size_t start = s.rfind('\n', at == 0 ? 0 : at - 1);
        const std::size_t from = start == std::string::npos ? 0 : start + 1;
        const std::size_t end = s.find('\n', from);
        const std::string line =
            s.substr(from, end == std::string::npos ? std::string::npos : end - from + 1);
        std::string many;
        for (std::size_t n = 1 + pick(300); n > 0; --n) many += line;
        s.insert(from, many);
        break;
      }
      default:  // a very long line
        s.insert(at, std::string(1 + pick(40000), static_cast<char>('0' + gen() % 10)));
        break;
    }
  }
  return s;
}

std::string printable(const std::string& s) {
  static const char* hex = "0123456789ABCDEF";
  std::string out;
  for (unsigned char c : s.substr(0, 400)) {
    if (c >= 0x20 && c < 0x7f && c != '\\') {
      out += static_cast<char>(c);
    } else {
      out += "\\x";
      out += hex[c >> 4];
      out += hex[c & 15];
    }
  }
  if (s.size() > 400) out += "... (" + std::to_string(s.size()) + " bytes)";
  return out;
}

// A program for one reading: small tables, Enter for every report.
struct Reading : test::TestProgram {
  explicit Reading(std::vector<std::string> script = std::vector<std::string>(4, "answer"))
      : TestProgram(std::move(script)) {
    test::configure(k, 60);
    pf.rt.arm(ErrorHandler::Main);
    k.settings.ZA = "JOB";
    k.work.point_index = 1;
  }
};

struct Reader {
  const char* name;
  std::string fixture;
  std::function<void(const std::string& bytes)> read;
};

std::vector<Reader> readers() {
  const std::string golden = KALVORI_TEST_DIR "/points/golden/";
  return {
      {"point file", test::read_file(golden + "job.PRN"),
       [](const std::string& bytes) {
         Reading r;
         read_point_text(r.k, bytes);
         after_point_file_read(r.k);
       }},
      {"line file", test::read_file(golden + "job.SEN"),
       [](const std::string& bytes) {
         Reading r;
         ReadReport report;
         read_line_records(r.k, bytes, true, report);
         show_read_report(r.k, report);
       }},
      {"route file", test::read_file(golden + "job.SEN"),
       [](const std::string& bytes) {
         Reading r;
         ReadReport report;
         read_line_records(r.k, bytes, false, report);
       }},
      {"SIMA file", test::read_file(golden + "job.SIM"),
       [](const std::string& bytes) {
         Reading r;
         // The parcel lines after the points go to the parcel file, open as the load leaves it.
         r.k.pf.files.open(r.k.work.work_folder + "K.D", FileMode::Append, 4);
         ReadReport report;
         read_sima_records(r.k, bytes, report);
         r.k.points.point_count = r.k.work.point_index - 1;
         after_point_file_read(r.k);
       }},
      {"SIMA receive", test::read_file(golden + "job.SIM"),
       [](const std::string& bytes) {
         Reading r;
         ReadReport report;
         read_sima_records(r.k, bytes, report, SimaRecords::Line);
       }},
      {"parcel file",
       "D00,1 ,LOT1,A,\r\nB01,1,A1,\r\nB01,3,P3,\r\nE00,\r\nE01,1,A1,3,P3,2,B2,\r\nE99,\r\nD99,\r\n",
       [](const std::string& bytes) { parse_lot_blocks(bytes); }},
      {"chosen-points list", " 3            A2\r\n 1            BM1\r\n 10           T.10\r\n",
       [](const std::string& bytes) {
         const test::TempDir dir;
         Reading r({"answer F", "dialog " + dir.str() + "list.DD", "answer", "answer"});
         test::write_file(dir.path() / "list.DD", bytes);
         r.k.work.selection_last = -1;
         r.k.points.point_count = 10;
         prompt_point_list(r.k);
       }},
      {"field-book file", test::read_file(KALVORI_TEST_DIR "/fieldbook/golden/plain.Y"),
       [](const std::string& bytes) {
         Reading r;
         const fs::path file = r.home.path() / "BOOK.Y";
         test::write_file(file, bytes);
         r.k.work.file_path = file.string();
         read_field_book_file(r.k);
       }},
  };
}

TEST(DamagedInputFuzz, EveryReaderReportsAndKeepsGoing) {
  const long rounds = setting("KALVORI_FUZZ_ROUNDS", 40);
  const auto seed = static_cast<std::uint64_t>(setting("KALVORI_FUZZ_SEED", 46));
  const char* only = std::getenv("KALVORI_FUZZ_READER");
  for (const Reader& reader : readers()) {
    if (only && *only && reader.name != std::string(only)) continue;
    std::mt19937_64 gen(seed);
    for (long round = 0; round < rounds; ++round) {
      const std::string bytes = round == 0 ? reader.fixture : mutate(reader.fixture, gen);
      std::string escaped;
      try {
        reader.read(bytes);
      } catch (const ProgramError& e) {
        escaped = "error " + std::to_string(e.number) + " at " + e.file + ":" + std::to_string(e.line);
      } catch (const Jump&) {
        // A reader that ends by going to its menu or the end of the computation.
      } catch (const EndProgram&) {
        // More questions than the answers given: the reading itself is over.
      }
      ASSERT_EQ(escaped, "") << reader.name << ", seed " << seed << ", round " << round << ": "
                             << printable(bytes);
    }
  }
}

}  // namespace
}  // namespace kal
