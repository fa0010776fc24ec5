// Files and channels: open modes, line and field input, output positions, names,
// job-file backups and directory listings, on a scratch folder.
#include "platform/files.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <random>
#include <sstream>
#include <variant>

#include "file_native.h"
#include "platform/digest.h"
#include "support/error_of.h"
#include "support/program.h"
#include "support/rename_list.h"
#include "support/tagged_pair.h"

namespace kal {
namespace {

namespace fs = std::filesystem;

// The file `name` as a load reads it: a look at its job, then its bytes.
Sjis load(Files& files, const Sjis& name) {
  files.look_at_job(name);
  return files.read_file(name);
}

// Throws every error, except 63 and 64 when `pass_over` is set (as the main handler).
struct TestSink : ErrorSink {
  bool pass_over = false;
  std::vector<int> passed;
  bool fail(int number, std::source_location at) override {
    if (pass_over && (number == 63 || number == 64)) {
      passed.push_back(number);
      return false;
    }
    throw ProgramError{number, static_cast<int>(at.line()), at.file_name()};
  }
};

// A UTF-8 file name written in the source (narrow literals here are CP932).
std::string u8name(const char8_t* s) { return reinterpret_cast<const char*>(s); }

class FilesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    char tmpl[] = "/tmp/kal-files-XXXXXX";
    ASSERT_NE(::mkdtemp(tmpl), nullptr);
    dir = tmpl;
    files.change_directory(dir);
  }
  void TearDown() override {
    std::error_code ec;
    fs::remove_all(dir, ec);
  }
  void write(const std::string& name, std::string_view bytes) {
    std::ofstream(dir + "/" + name, std::ios::binary) << bytes;
  }
  std::string read(const std::string& name) {
    std::ifstream in(dir + "/" + name, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }
  bool on_disk(const std::string& name) { return fs::exists(dir + "/" + name); }

  std::string dir;
  TestSink sink;
  Files files{sink};
};

// ---- opening ----

TEST_F(FilesTest, OpenErrors) {
  write("old.txt", "x");
  fs::create_directory(dir + "/folder");
  struct Case {
    Sjis name;
    FileMode mode;
    int channel;
    int error;
  };
  const Case cases[] = {
      {"old.txt", FileMode::Input, 0, 50},
      {"old.txt", FileMode::Input, 256, 50},
      {"a*.txt", FileMode::Output, 1, 55},
      {"a?.txt", FileMode::Input, 1, 55},
      {Sjis(261, 'a'), FileMode::Output, 1, 55},
      {"", FileMode::Input, 1, 55},
      {"A\x81", FileMode::Output, 1, 55},  // a lone lead byte has no UTF-8 form
      {"missing.txt", FileMode::Input, 1, 63},
      {"nofolder/new.txt", FileMode::Output, 1, 76},  // the folder is named, not the file
      {"old.txt", FileMode::Output, 1, 64},
      {"OLD.TXT", FileMode::Output, 1, 64},  // case-blind: never a second file
      {"folder", FileMode::Input, 1, 75},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name.substr(0, 20) + " channel " + std::to_string(c.channel));
    EXPECT_EQ(error_of([&] { files.open(c.name, c.mode, c.channel); }), c.error);
    EXPECT_FALSE(files.is_open(1));
  }
  EXPECT_EQ(read("old.txt"), "x");
}

TEST_F(FilesTest, ChannelInUseAndWrongDirection) {
  write("in.txt", "A\r\n");
  files.open("in.txt", FileMode::Input, 3);
  files.open("out.txt", FileMode::Output, 255);
  EXPECT_EQ(error_of([&] { files.open("other.txt", FileMode::Append, 3); }), 52);
  EXPECT_EQ(error_of([&] { files.print(3, "x"); }), 51);
  EXPECT_EQ(error_of([&] { files.eof(255); }), 51);
  EXPECT_EQ(error_of([&] { files.line_input(255); }), 51);
  EXPECT_EQ(error_of([&] { files.print(4, "x"); }), 57);
  EXPECT_EQ(error_of([&] { files.print(256, "x"); }), 50);
  EXPECT_EQ(error_of([&] { files.line_input(0); }), 50);
  files.close({3, 4, 9});  // channels not open are passed over
  EXPECT_FALSE(files.is_open(3));
  EXPECT_TRUE(files.is_open(255));
  files.close_all();
  EXPECT_FALSE(files.is_open(255));
  EXPECT_EQ(error_of([&] { files.print(255, "x"); }), 57);
}

// A capture keeps what is printed on its channel in memory; a file open there before is
// set aside untouched and open again afterwards, at its column, also when the writer
// breaks off with an error. Closing the channel inside ends nothing.
TEST_F(FilesTest, CaptureOutputSetsTheChannelsFileAside) {
  files.open("out.txt", FileMode::Output, 1);
  files.print(1, "ab");
  const Sjis kept = files.capture_output(1, [&] {
    files.print(1, "~1,x");
    files.newline(1);
    EXPECT_EQ(files.column(1), 0);
    files.close({1});
  });
  EXPECT_EQ(kept, "~1,x\r\n");
  EXPECT_EQ(files.column(1), 2);
  EXPECT_EQ(error_of([&] {
              files.capture_output(1, [&] {
                files.print(1, "lost");
                files.print(7, "x");  // 57: not open
              });
            }),
            57);
  files.print(1, "c");
  files.close({1});
  EXPECT_EQ(read("out.txt"), "abc");
  // A channel with nothing open on it is empty again after the capture.
  EXPECT_EQ(files.capture_output(2, [&] { files.print(2, "z"); }), "z");
  EXPECT_FALSE(files.is_open(2));
}

TEST_F(FilesTest, PassedOverErrorSkipsTheOperation) {
  sink.pass_over = true;
  write("job.prn", "OLD");
  files.open("missing.prn", FileMode::Input, 1);
  files.open("job.prn", FileMode::Output, 2);
  files.kill("missing.prn");
  EXPECT_EQ(sink.passed, (std::vector<int>{63, 64, 63}));
  EXPECT_FALSE(files.is_open(1));
  EXPECT_FALSE(files.is_open(2));
  EXPECT_EQ(read("job.prn"), "OLD");
  EXPECT_EQ(error_of([&] { files.line_input(1); }), 57);  // not passed over
}

TEST_F(FilesTest, AppendAndRecreate) {
  struct Case {
    const char* before;  // nullptr: no file
    const char* written;
    std::string after;
  };
  const Case cases[] = {
      {nullptr, "B", "B\r\n"},
      {"A\r\n", "B", "A\r\nB\r\n"},
      {"A\r\n\x1a", "B", "A\r\nB\r\n"},      // the final Ctrl+Z is written over
      {"A\x1a\r\n", "B", "A\x1a\r\nB\r\n"},  // not the last byte: kept
      {"A\r\n\x1a", nullptr, "A\r\n\x1a"},   // nothing written: the file is unchanged
      {"\x1a", "B", "B\r\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.after);
    fs::remove(dir + "/a.txt");
    if (c.before) write("a.txt", c.before);
    files.open("a.txt", FileMode::Append, 5);
    if (c.written) {
      files.print(5, c.written);
      files.newline(5);
    }
    files.close({5});
    EXPECT_EQ(read("a.txt"), c.after);
  }
  // Re-creation: append (creates), close, kill, output; closing adds no byte.
  files.open("new.txt", FileMode::Append, 1);
  files.close({1});
  EXPECT_EQ(files.file_size("new.txt"), 0);
  files.kill("new.txt");
  files.open("new.txt", FileMode::Output, 1);
  files.print(1, "Z");
  EXPECT_EQ(files.lof(1), 1);
  files.close();
  EXPECT_EQ(read("new.txt"), "Z");
}

// ---- output positions ----

TEST_F(FilesTest, ZonesTabsAndColumns) {
  files.open("out.txt", FileMode::Output, 6);
  files.print(6, "AB");
  files.next_zone(6);  // to column 14
  files.print(6, "12345678901234");
  files.next_zone(6);  // already at 28: a whole zone more
  EXPECT_EQ(files.column(6), 42);
  files.newline(6);
  EXPECT_EQ(files.column(6), 0);
  files.next_zone(6);  // at the start of a line: a whole zone
  files.newline(6);
  files.tab(6, 15);
  files.print(6, "X");
  files.tab(6, 16);  // at 16 already: nothing
  files.tab(6, 3);   // past it: a line end and 3 blanks
  files.print(6, "\t");
  EXPECT_EQ(files.column(6), 8);
  files.print(6, "\x8c\x76");  // one double-byte character: two columns
  EXPECT_EQ(files.column(6), 10);
  files.print(6, "ab\r");
  EXPECT_EQ(files.column(6), 0);
  EXPECT_EQ(error_of([&] { files.tab(6, 256); }), 5);
  EXPECT_EQ(error_of([&] { files.tab(6, -1); }), 5);
  files.close({6});
  std::string want = "AB" + std::string(12, ' ') + "12345678901234" + std::string(14, ' ') + "\r\n" +
                     std::string(14, ' ') + "\r\n" + std::string(15, ' ') + "X" + "\r\n" +
                     std::string(3, ' ') + "\t\x8c\x76" + "ab\r";
  EXPECT_EQ(read("out.txt"), want);
}

// ---- line input ----

TEST_F(FilesTest, LineInput) {
  struct Case {
    std::string bytes;
    std::vector<std::string> lines;
  };
  const Case cases[] = {
      {"", {}},
      {"A\r\nB\r\n", {"A", "B"}},
      {"A\r\nB", {"A", "B"}},
      {"A\nB\n", {"A", "B"}},                  // an LF alone ends a line (a file saved on Linux)
      {"A\nB\rC\r\nD", {"A", "B", "C", "D"}},  // as CR LF and CR alone do
      {"A\n\nB", {"A", "", "B"}},
      {"A\rB\r\r\nC", {"A", "B", "", "C"}},
      {"\r\n", {""}},
      {"A\r\n\x1a", {"A"}},                          // a last Ctrl+Z is never read
      {"A\r\n\x1a\r\n", {"A", "\x1a"}},              // the end line of the point files
      {"A\x1a", {"A"}},                              // a last Ctrl+Z ends the line
      {"\x1aX\x1a\r\n", {"\x1aX\x1a"}},              // elsewhere it is data
      {std::string("A\0B\0\r\n\0", 7), {"AB", ""}},  // NULs dropped
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::PrintToString(c.bytes));
    write("in.txt", c.bytes);
    files.open("in.txt", FileMode::Input, 1);
    EXPECT_EQ(files.lof(1), static_cast<long>(c.bytes.size()));
    std::vector<std::string> got;
    while (!files.eof(1) && got.size() < 10) got.push_back(files.line_input(1));
    EXPECT_EQ(got, c.lines);
    if (c.bytes.empty() || c.bytes.back() != '\x1a') {
      EXPECT_EQ(error_of([&] { files.line_input(1); }), 54);
    }
    files.close({1});
  }
}

TEST_F(FilesTest, LineLengthLimit) {
  write("in.txt", std::string(32767, 'a') + "\r\n" + std::string(32768, 'b') + "\r\nC");
  files.open("in.txt", FileMode::Input, 1);
  EXPECT_EQ(files.line_input(1).size(), 32767u);
  EXPECT_EQ(error_of([&] { files.line_input(1); }), 15);
}

TEST_F(FilesTest, ALongLineIsNamedWithItsFileAndLine) {
  write("in.txt", "A\r\nB\r\n" + std::string(32768, 'b') + "\r\nC");
  files.open("in.txt", FileMode::Input, 1);
  files.line_input(1);
  files.line_input(1);
  EXPECT_EQ(error_of([&] { files.line_input(1); }), 15);
  ASSERT_TRUE(files.last_failure().has_value());
  EXPECT_EQ(files.last_failure()->reason, "3行目が長すぎます（1行は32767バイトまで）");
  EXPECT_EQ(files.last_failure()->name, dir + "/in.txt");
}

// Input takes regular files only. A pipe would keep the reader waiting and a device such
// as /dev/zero would never end: neither is opened for reading, and the failure says what
// the name is.
TEST_F(FilesTest, InputTakesRegularFilesOnlyAndSaysWhatTheNameIs) {
  ASSERT_EQ(::mkfifo((dir + "/pipe.PRN").c_str(), 0600), 0);
  fs::create_symlink("/dev/zero", dir + "/zero.PRN");
  fs::create_directory(dir + "/folder.PRN");
  write("plain.PRN", "A 1 2\r\n");
  struct Case {
    const char* name;
    int error;
    Sjis reason;
  };
  const Case cases[] = {
      {"pipe.PRN", 55, "名前付きパイプ（FIFO）なのでファイルとして読めません"},
      {"zero.PRN", 55, "デバイスなのでファイルとして読めません"},
      {"folder.PRN", 75, "フォルダなのでファイルとして使えません"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    files.clear_last_failure();
    EXPECT_EQ(error_of([&] { files.open(c.name, FileMode::Input, 1); }), c.error);
    EXPECT_FALSE(files.is_open(1));
    ASSERT_TRUE(files.last_failure().has_value());
    EXPECT_EQ(files.last_failure()->reason, c.reason);
    EXPECT_EQ(files.last_failure()->name, dir + "/" + c.name);
    EXPECT_EQ(files.not_a_file(c.name), c.reason);
    // Nor is one copied, or read whole.
    EXPECT_NE(error_of([&] { files.copy(c.name, "copy.PRN"); }), 0);
    EXPECT_FALSE(on_disk("copy.PRN"));
    EXPECT_EQ(load(files, c.name), "");
  }
  EXPECT_EQ(files.not_a_file("plain.PRN"), "");
  EXPECT_EQ(files.not_a_file("missing.PRN"), "");
  EXPECT_EQ(load(files, "plain.PRN"), "A 1 2\r\n");
}

// A job file holds no line longer than the line input takes: such a line (ended by CR,
// LF or both) is refused at the opening, with its file and line, and the reading stops
// there. Other files (settings and help texts, pictures) are read whole.
TEST_F(FilesTest, AJobFileWithALineLongerThanAnyLineIsRefused) {
  files.set_job_file_extensions({"PRN", "SEN"});
  const std::string longest(Files::kMaxLine, 'b');
  const std::string too_long = longest + "b";
  // 65 lines of 1,000 bytes, every other one ended by LF and an empty line after it (CR
  // alone): the line after them (line 99) runs on over the first 64 KiB.
  std::string lines_before;
  for (int i = 0; i < 65; ++i) lines_before += std::string(998, 'a') + (i % 2 ? "\r\n" : "\n\r");
  struct Case {
    std::string bytes;
    int line;  // of the line too long; 0: none
  };
  const Case cases[] = {
      {lines_before + longest + "\r\n" + longest + "\r" + longest, 0},
      {lines_before + longest + "\r\n" + too_long, 100},
      {"A\r\nB\r\n" + too_long + "\r\nC\r\n", 3},
      {"A\nB\r" + too_long, 3},
      {too_long, 1},
      {"A\r\n" + longest + "\r\n" + longest + "\n" + longest, 0},
      {"A\r\n\x1a\r\n", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    write("job.PRN", c.bytes);
    write("notes.txt", c.bytes);
    files.clear_last_failure();
    if (c.line == 0) {
      files.open("job.PRN", FileMode::Input, 1);
      EXPECT_EQ(files.take_input(1), c.bytes);
      files.close({1});
      EXPECT_EQ(load(files, "job.PRN"), c.bytes);
      continue;
    }
    const Sjis reason = std::to_string(c.line) + "行目が長すぎます（1行は32767バイトまで）";
    EXPECT_EQ(error_of([&] { files.open("job.PRN", FileMode::Input, 1); }), 15);
    EXPECT_FALSE(files.is_open(1));
    ASSERT_TRUE(files.last_failure().has_value());
    EXPECT_EQ(files.last_failure()->reason, reason);
    EXPECT_EQ(files.last_failure()->name, dir + "/job.PRN");
    files.clear_last_failure();
    EXPECT_EQ(error_of([&] { load(files, "job.PRN"); }), 15);
    ASSERT_TRUE(files.last_failure().has_value());
    EXPECT_EQ(files.last_failure()->reason, reason);
    // Not a job file: read whole.
    files.open("notes.txt", FileMode::Input, 1);
    EXPECT_EQ(files.take_input(1), c.bytes);
    files.close({1});
  }
}

// Lines of every length about the limit, ended by CR LF, LF or CR alone, with short
// lines between them so that the 64 KiB reads cut them anywhere: a job file is refused
// at its first line too long, named by its number, and read whole when it has none.
TEST_F(FilesTest, TheFirstLineTooLongIsFoundWhereverTheReadsCutTheText) {
  files.set_job_file_extensions({"PRN", "SEN"});
  std::mt19937 rng(58);
  static const char* const ends[] = {"\r\n", "\n", "\r"};
  for (int round = 0; round < 40; ++round) {
    SCOPED_TRACE(round);
    std::string bytes;
    int first_too_long = 0, line = 0;
    const int lines = 2 + static_cast<int>(rng() % 8);
    for (int i = 0; i < lines; ++i) {
      ++line;
      std::size_t length =
          rng() % 3 == 0 ? 1 + rng() % 2000 : Files::kMaxLine - 3 + rng() % (round % 4 == 0 ? 5 : 4);
      if (length > Files::kMaxLine && first_too_long == 0) first_too_long = line;
      bytes += std::string(length, static_cast<char>('a' + i));
      // An end after the last line or not; an empty line now and then.
      const std::string end = ends[rng() % 3];
      if (i + 1 < lines || rng() % 2) bytes += end;
      if (i + 1 < lines && rng() % 5 == 0) {
        bytes += end == "\r" ? "\r" : "\n";  // never the LF of a CR LF
        ++line;
      }
    }
    write("job.PRN", bytes);
    files.clear_last_failure();
    if (first_too_long == 0) {
      EXPECT_EQ(load(files, "job.PRN"), bytes);
      continue;
    }
    EXPECT_EQ(error_of([&] { load(files, "job.PRN"); }), 15);
    ASSERT_TRUE(files.last_failure().has_value());
    EXPECT_EQ(files.last_failure()->reason,
              std::to_string(first_too_long) + "行目が長すぎます（1行は32767バイトまで）");
  }
}

// Bytes this process has read from files so far.
long long bytes_read_so_far() {
  std::ifstream io("/proc/self/io");
  std::string key;
  long long value = 0;
  while (io >> key >> value)
    if (key == "rchar:") return value;
  return -1;
}

// A job file is refused as soon as its reading meets a line too long, and one larger than
// any job can be before a byte of it is read: neither is ever held whole in memory.
TEST_F(FilesTest, AJobFileTooLongOrTooLargeIsRefusedBeforeItIsReadWhole) {
  files.set_job_file_extensions({"PRN", "SEN"});
  constexpr long long kEndless = 48ll << 20;
  {
    std::ofstream out(dir + "/endless.PRN", std::ios::binary);
    const std::string block(1 << 20, 'x');
    out << "A 1 2 3\r\n";
    for (long long n = 0; n < kEndless; n += static_cast<long long>(block.size())) out << block;
  }
  // Far beyond any job, and taking no room on the disk.
  const int fd = ::open((dir + "/huge.SEN").c_str(), O_WRONLY | O_CREAT, 0644);
  ASSERT_GE(fd, 0);
  ASSERT_EQ(::ftruncate(fd, 3ll << 30), 0);
  ::close(fd);
  struct Case {
    const char* name;
    int number;
    Sjis reason;
  };
  const Case cases[] = {
      {"endless.PRN", 15, "2行目が長すぎます（1行は32767バイトまで）"},
      {"huge.SEN", 7, "ジョブのファイルにしては大きすぎます（2147483648バイトまで）"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    for (bool channel : {true, false}) {
      files.clear_last_failure();
      const long long before = bytes_read_so_far();
      ASSERT_GE(before, 0);
      const int error = error_of([&] {
        if (channel) {
          files.open(c.name, FileMode::Input, 1);
        } else {
          load(files, c.name);
        }
      });
      EXPECT_LT(bytes_read_so_far() - before, 1 << 20);
      EXPECT_EQ(error, c.number);
      EXPECT_FALSE(files.is_open(1));
      ASSERT_TRUE(files.last_failure().has_value());
      EXPECT_EQ(files.last_failure()->reason, c.reason);
      EXPECT_EQ(files.last_failure()->name, dir + "/" + c.name);
    }
  }
}

// A job file of short lines that does not fit in the memory left: refused with its name
// and the reason, never an end of the program. (The memory is capped in a child process;
// under AddressSanitizer, which reserves its own memory, there is no such cap.)
TEST_F(FilesTest, AJobFileBeyondTheMemoryIsRefusedWithItsName) {
#if defined(__SANITIZE_ADDRESS__)
  GTEST_SKIP() << "no memory cap under AddressSanitizer";
#else
  {
    std::ofstream out(dir + "/many.PRN", std::ios::binary);
    std::string block;
    while (block.size() < (1u << 20)) block += "P 1.0 2.0 3.0\r\n";
    for (int i = 0; i < 256; ++i) out << block;
  }
  const pid_t pid = ::fork();
  if (pid == 0) {
    long vm_kb = 0;
    std::ifstream status("/proc/self/status");
    for (std::string key; status >> key;)
      if (key == "VmSize:") status >> vm_kb;
    rlimit cap{};
    cap.rlim_cur = cap.rlim_max = static_cast<rlim_t>(vm_kb) * 1024 + (64u << 20);
    ::setrlimit(RLIMIT_AS, &cap);
    TestSink child_sink;
    Files child{child_sink};
    child.change_directory(dir);
    child.set_job_file_extensions({"PRN"});
    const int error = error_of([&] { child.read_file("many.PRN"); });
    const bool named = child.last_failure() && child.last_failure()->name == dir + "/many.PRN" &&
                       child.last_failure()->reason == "メモリが足りません";
    ::_exit(error == 7 && named ? 0 : 10 + error % 100);
  }
  int status = 0;
  ::waitpid(pid, &status, 0);
  ASSERT_TRUE(WIFEXITED(status)) << status;
  EXPECT_EQ(WEXITSTATUS(status), 0);
#endif
}

// Text from other programs may begin with the UTF-8 byte-order mark: it is no part of the
// text, and text so marked is UTF-8, taken in Shift-JIS where it has a form there.
TEST_F(FilesTest, AUtf8ByteOrderMarkIsLeftOut) {
  const std::string mark = "\xEF\xBB\xBF";
  struct Case {
    std::string bytes;
    Sjis text;
  };
  const Case cases[] = {
      {mark + "A1 1 2\r\n\x1a\r\n", "A1 1 2\r\n\x1a\r\n"},
      {mark + u8name(u8"基準点,ｱ,1\r\n"), "基準点,ｱ,1\r\n"},
      {mark + "基準点 1\r\n", "基準点 1\r\n"},  // Shift-JIS after all: the bytes kept
      {mark, ""},
      {mark + mark + "A1\r\n", "A1\r\n"},                    // a mark written twice
      {"基準点" + mark + "\r\n", "基準点" + mark + "\r\n"},  // inside the text it is text
      {mark.substr(0, 2) + "A", mark.substr(0, 2) + "A"},    // no whole mark
  };
  files.set_job_file_extensions({"PRN"});
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::PrintToString(c.bytes));
    for (const char* name : {"in.PRN", "in.txt"}) {
      write(name, c.bytes);
      files.open(name, FileMode::Input, 1);
      EXPECT_EQ(files.take_input(1), c.text);
      files.close({1});
      EXPECT_EQ(load(files, name), c.text);
    }
  }
}

// A text an editor saved in UTF-8 without a mark is read in Shift-JIS, by every road in
// (an opening for input, a whole reading), job file or not; its lines are measured in that
// form. One holding a character Shift-JIS has no form for is refused (13) by both roads,
// naming the line and the character, and a save over it asks first.
TEST_F(FilesTest, AUtf8TextWithoutAMarkIsReadInShiftJisOrRefusedWithItsLine) {
  files.set_job_file_extensions({"PRN"});
  // 12,000 kanji are 36,000 bytes in UTF-8 and 24,000 in Shift-JIS: within a line.
  std::string kanji_line_u8, kanji_line;
  for (int i = 0; i < 12000; ++i) {
    kanji_line_u8 += u8name(u8"測");
    kanji_line += "測";
  }
  const struct {
    std::string bytes;
    Sjis text;
  } read_cases[] = {
      {u8name(u8"\r\n1 ROUTE 測線\r\n*A  B\r\n"), "\r\n1 ROUTE 測線\r\n*A  B\r\n"},
      {u8name(u8"測点 1 2 3\r\n\x1a\r\n"), "測点 1 2 3\r\n\x1a\r\n"},
      {"A " + kanji_line_u8 + "\r\n", "A " + kanji_line + "\r\n"},
      {"測点 1 2 3\r\n", "測点 1 2 3\r\n"},  // Shift-JIS as it is
  };
  for (const auto& c : read_cases) {
    SCOPED_TRACE(c.text.substr(0, 20));
    for (const char* name : {"in.PRN", "in.txt"}) {
      write(name, c.bytes);
      files.open(name, FileMode::Input, 1);
      EXPECT_EQ(files.take_input(1), c.text);
      files.close({1});
      EXPECT_EQ(load(files, name), c.text);
      EXPECT_FALSE(files.not_read_whole(name).has_value());
    }
  }
  const Sjis reason = "UTF-8 のテキストで、2行目の文字 U+1F600 はシフトJISにないので読込めません";
  for (const char* name : {"in.PRN", "in.txt"}) {
    SCOPED_TRACE(name);
    write(name, u8name(u8"A 1 2\r\n測点\U0001F600 1 2\r\n"));
    files.clear_last_failure();
    EXPECT_EQ(error_of([&] { files.open(name, FileMode::Input, 1); }), 13);
    EXPECT_FALSE(files.is_open(1));
    ASSERT_TRUE(files.last_failure().has_value());
    EXPECT_EQ(files.last_failure()->reason.substr(0, reason.size()), reason);
    files.clear_last_failure();
    EXPECT_EQ(error_of([&] { files.read_file(name); }), 13);
    ASSERT_TRUE(files.last_failure().has_value());
    EXPECT_EQ(files.last_failure()->reason.substr(0, reason.size()), reason);
    EXPECT_TRUE(files.not_read_whole(name).has_value());
  }
}

// The line rules byte by byte, the reference for the reader: each line, or "#15" for a
// line too long, up to the end of the file.
std::vector<std::string> lines_by_bytes(const std::string& d) {
  std::vector<std::string> out;
  std::size_t pos = 0;
  auto final_ctrl_z = [&] { return pos + 1 == d.size() && d[pos] == '\x1a'; };
  while (pos < d.size() && !final_ctrl_z()) {
    std::string line;
    bool too_long = false;
    while (pos < d.size()) {
      char b = d[pos];
      if (b == '\r' || b == '\n') {  // a CR LF pair, an LF or a CR alone ends the line
        ++pos;
        if (b == '\r' && pos < d.size() && d[pos] == '\n') ++pos;
        break;
      }
      if (final_ctrl_z()) {
        ++pos;
        break;
      }
      ++pos;
      if (b == 0) continue;
      if (line.size() >= Files::kMaxLine) {
        too_long = true;
        continue;
      }
      line += b;
    }
    out.push_back(too_long ? "#15" : line);
  }
  return out;
}

TEST_F(FilesTest, LineInputMatchesTheByteRules) {
  const std::string pieces[] = {"A",
                                "xyz",
                                "\r",
                                "\n",
                                "\r\n",
                                "\x1a",
                                std::string(1, '\0'),
                                "\x82\xa0",
                                std::string(32766, 'L'),
                                std::string(32767, 'M')};
  std::mt19937 random(7);
  for (int round = 0; round < 300; ++round) {
    std::string bytes;
    const int n = static_cast<int>(random() % 10);
    for (int i = 0; i < n; ++i) bytes += pieces[random() % std::size(pieces)];
    SCOPED_TRACE(::testing::PrintToString(bytes.size() < 80 ? bytes : std::to_string(bytes.size())));
    write("in.txt", bytes);
    files.open("in.txt", FileMode::Input, 1);
    std::vector<std::string> got;
    while (!files.eof(1)) {
      std::string line;
      int e = error_of([&] { line = files.line_input(1); });
      got.push_back(e == 15 ? "#15" : line);
      if (e != 0 && e != 15) break;
    }
    EXPECT_EQ(got, lines_by_bytes(bytes));
    files.close({1});
  }
}

// ---- field input ----

TEST_F(FilesTest, FieldInput) {
  using Want = std::variant<std::string, double, int>;  // int: the error expected
  struct Case {
    std::string bytes;
    std::vector<Want> fields;
  };
  const Case cases[] = {
      {"AB, CD ,EF\r\nG", {"AB", "CD", "EF", "G"}},
      {"a:b", {"a", "b"}},
      {"  x y  \r\n\r\nz", {"x y", "", "z"}},  // inner blanks kept, ends dropped
      {"A\nB,\tC\t", {"A", "B", "\tC\t"}},     // an LF alone ends a field as a line end; tabs belong to it
      {"\"open\nnext", {"open", "next"}},      // and a quoted one
      {"1 \nX", {1.0, "X"}},
      {"\"x, y: z\" ,next", {"x, y: z", "next"}},
      {"\"q\"  zz,r", {"q", "z", "r"}},      // a byte after the quote is lost
      {"\"open\r\nnext", {"open", "next"}},  // a CR ends a quoted field
      {std::string("A\0B,C\x1a", 6), {"AB", "C", 54}},
      {"X\r\n\x1a", {"X", 54}},
      {"12 34,5\r\n", {12.0, 34.0, 5.0}},  // a blank ends a number
      {"1.5 ,  -2.25:\"7\"", {1.5, -2.25, 7.0}},
      {"1 \r\nX", {1.0, "X"}},  // the line end after the blank too
      {"3 A", {3.0, "A"}},      // another byte starts the next field
      {"2.5E2,-1D1", {250.0, -10.0}},
      {"&H1F,&O17", {31.0, 15.0}},
      {"12a,4", {58}},
      {",4", {58}},
      {"4,", {4.0, 54}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::PrintToString(c.bytes));
    write("in.txt", c.bytes);
    files.open("in.txt", FileMode::Input, 2);
    for (const Want& w : c.fields) {
      if (auto* s = std::get_if<std::string>(&w)) {
        EXPECT_EQ(files.input_text_field(2), *s);
      } else if (auto* d = std::get_if<double>(&w)) {
        EXPECT_EQ(files.input_number_field(2), *d);
      } else {
        int e = std::get<int>(w);
        EXPECT_EQ(error_of([&] {
                    if (e == 58) {
                      files.input_number_field(2);
                    } else {
                      files.input_text_field(2);
                    }
                  }),
                  e);
        break;
      }
    }
    files.close({2});
  }
}

// ---- names ----

TEST_F(FilesTest, NamesAreCaseBlind) {
  fs::create_directory(dir + "/Sub");
  write("Sub/Job.Sen", "L1\r\n");
  EXPECT_TRUE(files.exists("SUB/JOB.SEN"));
  EXPECT_TRUE(files.exists(dir + "/sub/job.sen"));
  EXPECT_FALSE(files.exists("Sub"));  // a folder is no file
  EXPECT_TRUE(files.folder_exists("sub"));
  EXPECT_EQ(files.resolve("sub/JOB.SEN"), dir + "/Sub/Job.Sen");
  EXPECT_EQ(files.resolve("sub/new.sen"), dir + "/Sub/new.sen");
  EXPECT_EQ(error_of([&] { files.exists("*.SEN"); }), 55);

  files.open("sub/JOB.SEN", FileMode::Append, 1);
  files.print(1, "L2");
  files.newline(1);
  EXPECT_EQ(error_of([&] { files.kill("SUB/job.sen"); }), 52);  // open on a channel
  files.close({1});
  EXPECT_EQ(read("Sub/Job.Sen"), "L1\r\nL2\r\n");
  EXPECT_EQ(std::distance(fs::directory_iterator(dir + "/Sub"), fs::directory_iterator()), 1);

  files.kill("sub/JOB.sen");
  EXPECT_FALSE(on_disk("Sub/Job.Sen"));
  EXPECT_FALSE(files.exists("sub/job.sen"));
  EXPECT_EQ(files.file_size("sub/job.sen"), -1);
}

TEST_F(FilesTest, KillErrors) {
  fs::create_directory(dir + "/folder");
  EXPECT_EQ(error_of([&] { files.kill("missing.txt"); }), 63);
  EXPECT_EQ(error_of([&] { files.kill("folder"); }), 63);
  EXPECT_EQ(error_of([&] { files.kill("COM1:"); }), 55);
  ASSERT_EQ(::mkfifo((dir + "/pipe").c_str(), 0600), 0);
  EXPECT_EQ(error_of([&] { files.kill("pipe"); }), 55);  // not a file: a device
  EXPECT_EQ(error_of([&] { files.kill(Sjis(261, 'k')); }), 55);
  EXPECT_EQ(error_of([&] { files.kill("*"); }), 55);
}

// Each refusal of a deletion, or of a folder made current, keeps the file or folder and the
// reason for the error report, the error number as before.
TEST_F(FilesTest, RefusedDeletionsAndFoldersNameTheFileAndTheReason) {
  fs::create_directory(dir + "/folder");
  ASSERT_EQ(::mkfifo((dir + "/pipe").c_str(), 0600), 0);
  write("open.txt", "O\r\n");
  files.open("open.txt", FileMode::Input, 3);
  write("plain.txt", "P");
  const Sjis deep = "/" + Sjis(260, 'd');
  const struct Case {
    const char* what;
    std::function<void()> step;
    int number;
    Sjis reason;
    Sjis name;
  } cases[] = {
      {"kill a folder", [&] { files.kill("folder"); }, 63, "フォルダなのでファイルとして削除できません",
       dir + "/folder"},
      {"kill a pipe", [&] { files.kill("pipe"); }, 55, "名前付きパイプ（FIFO）なので削除できません",
       dir + "/pipe"},
      {"kill a device", [&] { files.kill("/dev/null"); }, 55, "デバイスなので削除できません", "/dev/null"},
      {"kill a port", [&] { files.kill("COM1:"); }, 55, "デバイスなので削除できません", "COM1:"},
      {"kill a file open on a channel", [&] { files.kill("OPEN.TXT"); }, 52,
       "このプログラムが開いているので削除できません", dir + "/open.txt"},
      {"folder missing", [&] { files.change_directory("none"); }, 63, "フォルダがありません", dir + "/none"},
      {"folder that is a file", [&] { files.change_directory("plain.txt"); }, 63, "フォルダではありません",
       dir + "/plain.txt"},
      {"folder past 260 bytes", [&] { files.change_directory(deep); }, 5,
       "フォルダの名前が長すぎます（260 バイトまで）", deep},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    files.clear_last_failure();
    EXPECT_EQ(error_of(c.step), c.number);
    ASSERT_TRUE(files.last_failure());
    EXPECT_EQ(files.last_failure()->number, c.number);
    EXPECT_EQ(files.last_failure()->reason, c.reason);
    EXPECT_EQ(files.last_failure()->name, c.name);
  }
  files.close({3});
  EXPECT_EQ(files.current_folder(), dir);
  EXPECT_TRUE(on_disk("folder") && on_disk("pipe") && on_disk("open.txt"));
}

TEST_F(FilesTest, JapaneseNamesGoToTheSystemAsUtf8) {
  files.open("測点.PRN", FileMode::Output, 1);  // CP932 in the program
  files.close({1});
  EXPECT_TRUE(on_disk(u8name(u8"測点.PRN")));
  EXPECT_TRUE(files.exists("測点.prn"));
}

TEST_F(FilesTest, CopyReplacesTheDestination) {
  write("a.txt", "NEW\r\n");
  write("b.txt", "OLD OLD OLD");
  files.copy("A.TXT", "b.txt");
  EXPECT_EQ(read("b.txt"), "NEW\r\n");
  files.copy("a.txt", "c.txt");
  EXPECT_EQ(read("c.txt"), "NEW\r\n");
  EXPECT_EQ(error_of([&] { files.copy("none.txt", "b.txt"); }), 63);
  EXPECT_EQ(read("b.txt"), "NEW\r\n");
  EXPECT_EQ(std::distance(fs::directory_iterator(dir), fs::directory_iterator()), 3);
}

// The results file's bytes, held for it, fail to reach the disk when another file is
// opened, copied, listed or tested: the failure is raised there, error 67 naming the
// results file, and that other step is not taken. The file's later writes and its closing
// raise nothing more: it was told once.
TEST_F(FilesTest, AFlushThatFailsBeforeAnotherFileIsUsedIsTold) {
  write("other.txt", "O\r\n");
  const std::vector<std::pair<const char*, std::function<void()>>> uses = {
      {"open", [&] { files.open("other.txt", FileMode::Input, 2); }},
      {"copy", [&] { files.copy("other.txt", "copy.txt"); }},
      {"exists", [&] { files.exists("other.txt"); }},
      {"file size", [&] { files.file_size("other.txt"); }},
      {"reading", [&] { files.read_file("other.txt"); }},
      {"listing", [&] { files.dir_search_open(1, "*.txt"); }},
  };
  for (const auto& [what, use] : uses) {
    SCOPED_TRACE(what);
    files.open("PRINTR.DAT", FileMode::Append, 5);
    files.print(5, "LINE 1");
    files.newline(5);
    files.fault_for_test = [](Files::Step step, const std::string& path) {
      return step == Files::Step::Write && path.ends_with("/PRINTR.DAT") ? ENOSPC : 0;
    };
    files.clear_last_failure();
    EXPECT_EQ(error_of(use), 67);
    ASSERT_TRUE(files.last_failure());
    EXPECT_EQ(files.last_failure()->name, dir + "/PRINTR.DAT");
    EXPECT_FALSE(files.is_open(2));
    EXPECT_FALSE(on_disk("copy.txt"));
    EXPECT_EQ(error_of([&] { files.dir_search_next(1); }), 5);  // no listing was opened
    EXPECT_EQ(error_of([&] {
                files.print(5, "LINE 2");
                files.close({5});
              }),
              0);
    files.fault_for_test = nullptr;
    files.kill("PRINTR.DAT");
  }
}

TEST_F(FilesTest, CurrentFolder) {
  fs::create_directories(dir + "/d1/d2");
  write("d1/d2/f.txt", "F");
  files.change_directory("d1/");
  EXPECT_EQ(files.current_folder(), dir + "/d1");
  files.change_directory("D2/../d2");
  EXPECT_EQ(files.current_folder(), dir + "/d1/d2");
  EXPECT_TRUE(files.exists("f.txt"));
  files.change_directory("/");
  EXPECT_EQ(files.current_folder(), "/");
  EXPECT_EQ(error_of([&] { files.change_directory(dir + "/none"); }), 63);
  EXPECT_EQ(error_of([&] { files.change_directory(dir + "/d1/d2/f.txt"); }), 63);
  EXPECT_EQ(error_of([&] { files.change_directory("/" + Sjis(260, 'd')); }), 5);
  EXPECT_EQ(files.current_folder(), "/");
}

// ---- job files ----

class JobFileTest : public FilesTest {
 protected:
  void SetUp() override {
    FilesTest::SetUp();
    fs::create_directory(dir + "/work");
    files.set_job_file_extensions({".PRN", "SEN"});
    files.set_work_folder(dir + "/work");
    files.on_save_discarded = [this](const Sjis& name) { discarded.push_back(name); };
    write("job.prn", "OLD\r\n");
  }
  // Starts writing `bytes` as the new job.prn.
  void save(const std::string& bytes) {
    files.recreate("job.prn", 1);
    files.print(1, bytes);
  }
  // The folder's entries but the work folder.
  std::vector<std::string> entries() {
    std::vector<std::string> out;
    // (The lock file of the folder's saves stays, and is no file of the job.)
    for (const auto& e : fs::directory_iterator(dir))
      if (e.path().filename() != "work" && e.path().filename() != ".kalvori-lock")
        out.push_back(e.path().filename().string());
    std::sort(out.begin(), out.end());
    return out;
  }
  std::vector<Sjis> discarded;
};

TEST_F(JobFileTest, OldContentStaysUntilTheSaveIsClosed) {
  save("NEW\r\n");
  EXPECT_EQ(read("job.prn"), "OLD\r\n");
  files.close({1});
  EXPECT_EQ(read("job.prn"), "NEW\r\n");
  EXPECT_EQ(entries(), std::vector<std::string>{"job.prn"});  // no temporary file, no job.prn~
  EXPECT_TRUE(discarded.empty());
  // A new job file appears only when closed; output onto an existing one is still 64.
  files.open("new.sen", FileMode::Output, 2);
  files.print(2, "S");
  EXPECT_FALSE(on_disk("new.sen"));
  files.close({2});
  EXPECT_EQ(read("new.sen"), "S");
  EXPECT_EQ(error_of([&] { files.open("NEW.SEN", FileMode::Output, 2); }), 64);
}

TEST_F(JobFileTest, SaveBrokenOffByAnErrorKeepsTheOldContent) {
  save("HALF");
  files.abandon_job_writes();
  files.close_all();
  EXPECT_EQ(read("job.prn"), "OLD\r\n");
  EXPECT_EQ(entries(), std::vector<std::string>{"job.prn"});
  ASSERT_EQ(discarded.size(), 1u);
  EXPECT_EQ(discarded[0], dir + "/job.prn");
}

// Any other file, a work file too, is replaced as a job file is: the old one stays until
// the new one is whole.
TEST_F(JobFileTest, OtherFilesAreReplacedWholeToo) {
  write("notes.txt", "T");
  write("work/K.PRN", "W");
  files.recreate("notes.txt", 1);
  files.recreate("work/k.prn", 2);
  files.print(1, "N");
  EXPECT_EQ(read("notes.txt"), "T");
  EXPECT_EQ(read("work/K.PRN"), "W");
  files.close_all();
  EXPECT_EQ(read("notes.txt"), "N");
  EXPECT_EQ(read("work/K.PRN"), "");
  files.kill("job.prn");  // a job file is killed as any other
  EXPECT_EQ(entries(), std::vector<std::string>{"notes.txt"});
}

// Writes beyond a file size limit fail as a full disk does.
class SizeLimit {
 public:
  explicit SizeLimit(rlim_t bytes) {
    ::getrlimit(RLIMIT_FSIZE, &old_);
    old_handler_ = ::signal(SIGXFSZ, SIG_IGN);
    rlimit r = old_;
    r.rlim_cur = bytes;
    ::setrlimit(RLIMIT_FSIZE, &r);
  }
  ~SizeLimit() {
    ::setrlimit(RLIMIT_FSIZE, &old_);
    ::signal(SIGXFSZ, old_handler_);
  }

 private:
  rlimit old_{};
  sighandler_t old_handler_;
};

TEST_F(JobFileTest, FailedWriteAtCloseKeepsTheOldContent) {
  int error = 0;
  {
    SizeLimit limit(100);
    save(std::string(300, 'n'));
    error = error_of([&] { files.close({1}); });
  }
  EXPECT_EQ(error, 67);
  EXPECT_EQ(read("job.prn"), "OLD\r\n");
  EXPECT_EQ(entries(), std::vector<std::string>{"job.prn"});
  ASSERT_EQ(discarded.size(), 1u);
}

TEST_F(JobFileTest, FailedWriteDuringPrintKeepsTheOldContentAtCloseAll) {
  int print_error = 0, close_error = 0;
  {
    SizeLimit limit(1000);
    save("");
    print_error = error_of([&] { files.print(1, std::string(40000, 'n')); });
    close_error = error_of([&] { files.close_all(); });
  }
  EXPECT_EQ(print_error, 67);
  EXPECT_EQ(close_error, 0);  // reported once only
  EXPECT_EQ(read("job.prn"), "OLD\r\n");
  EXPECT_EQ(discarded.size(), 1u);
}

// Each step of a save failing as the system would fail it: the old file stays, no
// temporary file is left, and the failure names its reason and the file.
TEST_F(JobFileTest, InjectedFailuresKeepTheOldFileAndTellWhy) {
  struct Case {
    Files::Step step;
    int err;
    int number;
    Sjis reason;
  };
  // The temporary file is made in the job's folder: a folder that may not be written is
  // named as the folder.
  const Case cases[] = {
      {Files::Step::Create, EACCES, 75, "フォルダに書込む権限がありません"},
      {Files::Step::Write, ENOSPC, 67, "ディスクがいっぱいです"},
      {Files::Step::Sync, EIO, 67, "ディスクの読み書きに失敗しました"},
      {Files::Step::Rename, EROFS, 73, "書込のできないディスクです"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.step));
    files.fault_for_test = [&](Files::Step step, const std::string&) { return step == c.step ? c.err : 0; };
    int error = error_of([&] {
      save("NEW\r\n");
      files.close({1});
    });
    files.close_all();
    EXPECT_EQ(error, c.number);
    EXPECT_EQ(read("job.prn"), "OLD\r\n");
    EXPECT_EQ(entries(), std::vector<std::string>{"job.prn"});
    ASSERT_TRUE(files.last_failure().has_value());
    EXPECT_EQ(files.last_failure()->number, c.number);
    EXPECT_EQ(files.last_failure()->reason, c.reason);
    EXPECT_EQ(files.last_failure()->name, c.step == Files::Step::Create ? dir : dir + "/job.prn");
  }
  files.fault_for_test = nullptr;
  save("NEW\r\n");
  files.close({1});
  EXPECT_EQ(read("job.prn"), "NEW\r\n");
}

// A point file and its line file saved together: neither is replaced until both are
// whole; a rename that fails half-way names each file with what became of it.
TEST_F(JobFileTest, FilesSavedTogetherAreReplacedTogether) {
  std::vector<Sjis> replaced;
  files.on_save_replaced = [&](const Sjis& name) { replaced.push_back(name); };
  const std::string prn = dir + "/job.prn", sen = dir + "/job.sen";
  struct Case {
    Files::Step step;
    int err;
    int number;
    const char* file_after[2];
    std::vector<Sjis> replaced, discarded;
  };
  const Case cases[] = {
      {Files::Step::Write, 0, 0, {"NEW P", "NEW S"}, {}, {}},
      {Files::Step::Write, ENOSPC, 67, {"OLD\r\n", "OLD S"}, {}, {sen, prn}},
      {Files::Step::Sync, EIO, 67, {"OLD\r\n", "OLD S"}, {}, {sen, prn}},
      {Files::Step::Rename, EIO, 67, {"NEW P", "OLD S"}, {prn}, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.number);
    write("job.prn", "OLD\r\n");
    write("job.sen", "OLD S");
    replaced.clear();
    discarded.clear();
    files.fault_for_test = [&](Files::Step step, const std::string& path) {
      return step == c.step && path == sen ? c.err : 0;
    };
    int error = error_of([&] {
      files.begin_job_save();
      save("NEW P");
      files.close({1});
      EXPECT_EQ(read("job.prn"), "OLD\r\n");  // whole on the disk, not yet in place
      files.recreate("job.sen", 1);
      files.print(1, "NEW S");
      files.close({1});
      files.commit_job_save();
    });
    if (error) files.abandon_job_writes();  // as the program does after an error
    EXPECT_EQ(error, c.number);
    EXPECT_EQ(read("job.prn"), c.file_after[0]);
    EXPECT_EQ(read("job.sen"), c.file_after[1]);
    EXPECT_EQ(replaced, c.replaced);
    EXPECT_EQ(discarded, c.discarded);
    // A commit broken off after a rename is finished by the next look.
    files.fault_for_test = nullptr;
    if (!c.replaced.empty()) {
      EXPECT_EQ(load(files, "job.sen"), "NEW S");
    }
    EXPECT_EQ(entries(), (std::vector<std::string>{"job.prn", "job.sen"}));
    if (c.number) {
      EXPECT_EQ(files.last_failure()->name, sen);
    }
  }
  // A save of the two broken off before its commit keeps both.
  files.fault_for_test = nullptr;
  write("job.prn", "OLD\r\n");
  files.begin_job_save();
  save("HALF");
  files.close({1});
  files.abandon_job_writes();
  EXPECT_EQ(read("job.prn"), "OLD\r\n");
  EXPECT_EQ(entries(), (std::vector<std::string>{"job.prn", "job.sen"}));
}

// Files named as temporary files of saves, old or new, are left where they are by the
// next save in their folder: a time tells nothing about who wrote a file (the program's
// clock need not be the disk's), and a file's name is no proof either.
TEST_F(JobFileTest, ASaveLeavesFilesThatOnlyLookLikeTemporaryFiles) {
  const struct {
    const char* name;
    bool stale;
  } entries_before[] = {
      {".job.prn~a1B2c3", true},  {".other.SEN~zzzzzz", true}, {".kalvori-copy-Q1w2E3", true},
      {".job.prn~x9y8z7", false}, {".notes.txt~a1B2c3", true}, {".job.prn~short", true},
      {"job.prn~", true},
  };
  std::vector<std::string> kept = {"job.prn"};
  for (const auto& e : entries_before) {
    write(e.name, "T");
    // Last written an hour before this program started, or a moment from now.
    const std::time_t when = std::time(nullptr) + (e.stale ? -3600 : 5);
    const timespec times[2] = {{when, 0}, {when, 0}};
    ASSERT_EQ(::utimensat(AT_FDCWD, (dir + "/" + e.name).c_str(), times, 0), 0);
    kept.push_back(e.name);
  }
  std::sort(kept.begin(), kept.end());
  save("NEW\r\n");
  files.close({1});
  EXPECT_EQ(entries(), kept);
  EXPECT_EQ(read("job.prn"), "NEW\r\n");
}

// A save of two files stopped dead after its commit (here by the fault hook throwing
// where a kill would end the program): whatever looks at the job next, through another
// program's file layer, finds both new files, and no list of renames is left. A list cut
// short before the commit changes nothing. A commit that cannot write its list keeps both
// old files.
TEST_F(JobFileTest, ASaveStoppedAfterItsCommitIsFinishedAtTheNextLook) {
  struct Stop {};
  // Under a short name, and under a name too long to stand whole in the list's name.
  for (const std::string& stem : {std::string("job"), std::string(236, 'j')}) {
    const std::string prn = dir + "/" + stem + ".prn", sen = dir + "/" + stem + ".sen";
    using Look = std::function<void(Files&)>;
    const std::pair<const char*, Look> looks[] = {
        {"read",
         [&](Files& f) {
           f.look_at_job(stem + ".sen");
           EXPECT_EQ(f.read_file(stem + ".sen"), "NEW S");
         }},
        {"exists",
         [&](Files& f) {
           f.look_at_job(sjis_upper(stem) + ".SEN");
           EXPECT_TRUE(f.exists(sjis_upper(stem) + ".SEN"));
         }},
        {"size",
         [&](Files& f) {
           f.look_at_job(stem + ".prn");
           EXPECT_EQ(f.file_size(stem + ".prn"), 5);
         }},
        {"save",
         [&](Files& f) {
           f.recreate(stem + ".prn", 1);
           f.print(1, "NEW P");
           f.close({1});
         }},
    };
    const std::pair<Files::Step, std::string> stops[] = {
        {Files::Step::Rename, prn}, {Files::Step::Rename, sen}, {Files::Step::Settle, prn}};
    for (const auto& [step, path] : stops) {
      for (const auto& [what, look] : looks) {
        SCOPED_TRACE(std::string(what) + " " + path + " " + std::to_string(static_cast<int>(step)));
        fs::remove(sen);
        write(stem + ".prn", "OLD\r\n");
        {
          TestSink stopped_sink;
          Files stopped{stopped_sink};
          stopped.change_directory(dir);
          stopped.set_job_file_extensions({"PRN", "SEN"});
          stopped.fault_for_test = [&, step = step, path = path](Files::Step st, const std::string& p) {
            if (st == step && p == path) throw Stop{};
            return 0;
          };
          stopped.begin_job_save();
          for (const char* ext : {".prn", ".sen"}) {
            stopped.recreate(stem + ext, 1);
            stopped.print(1, std::string("NEW ") + (ext[1] == 'p' ? "P" : "S"));
            stopped.close({1});
          }
          EXPECT_THROW(stopped.commit_job_save(), Stop);
        }
        bool list = false;
        for (const std::string& e : entries())
          if (e.rfind(".kalvori-save-", 0) == 0) list = true;
        EXPECT_TRUE(list);
        Files next{sink};
        next.change_directory(dir);
        next.set_job_file_extensions({"PRN", "SEN"});
        look(next);
        EXPECT_EQ(read(stem + ".prn"), "NEW P");
        EXPECT_EQ(read(stem + ".sen"), "NEW S");
        for (const std::string& e : entries()) EXPECT_TRUE(e == stem + ".prn" || e == stem + ".sen") << e;
      }
    }
    fs::remove(prn);
    fs::remove(sen);
  }
  const std::string prn = dir + "/job.prn", sen = dir + "/job.sen";
  // A list cut short: the save never came to its commit.
  write("job.prn", "OLD\r\n");
  write("job.sen", "OLD S");
  write(".job.sen~Ab12Cd", "NEW S");
  write(".kalvori-save-Zz98Yy", dir + "/.job.sen~Ab12Cd" + std::string(1, '\0') + sen);
  EXPECT_EQ(load(files, "job.prn"), "OLD\r\n");
  EXPECT_EQ(read("job.sen"), "OLD S");
  // Nothing proves who left the cut list and its file: they stay.
  EXPECT_EQ(entries(),
            (std::vector<std::string>{".job.sen~Ab12Cd", ".kalvori-save-Zz98Yy", "job.prn", "job.sen"}));
  fs::remove(dir + "/.job.sen~Ab12Cd");
  fs::remove(dir + "/.kalvori-save-Zz98Yy");
  // No room for the list: both old files stay, and the failure names the first file.
  files.fault_for_test = [&](Files::Step st, const std::string&) {
    return st == Files::Step::Commit ? ENOSPC : 0;
  };
  const int error = error_of([&] {
    files.begin_job_save();
    save("NEW P");
    files.close({1});
    files.recreate("job.sen", 1);
    files.print(1, "NEW S");
    files.close({1});
    files.commit_job_save();
  });
  EXPECT_EQ(error, 67);
  EXPECT_EQ(files.last_failure()->name, prn);
  EXPECT_EQ(read("job.prn"), "OLD\r\n");
  EXPECT_EQ(read("job.sen"), "OLD S");
  EXPECT_EQ(discarded, (std::vector<Sjis>{prn, sen}));
  // Another program looks at the folder in the middle of the commit and does the renames
  // of the list itself: the save ends whole all the same, with nothing to tell.
  discarded.clear();
  files.fault_for_test = [&](Files::Step st, const std::string& p) {
    if (st == Files::Step::Rename && p == sen) {
      TestSink other_sink;
      Files other{other_sink};
      other.change_directory(dir);
      other.set_job_file_extensions({"PRN", "SEN"});
      EXPECT_TRUE(other.exists("job.prn"));
    }
    return 0;
  };
  EXPECT_EQ(error_of([&] {
              files.begin_job_save();
              save("NEW P");
              files.close({1});
              files.recreate("job.sen", 1);
              files.print(1, "NEW S");
              files.close({1});
              files.commit_job_save();
            }),
            0);
  EXPECT_EQ(read("job.prn"), "NEW P");
  EXPECT_EQ(read("job.sen"), "NEW S");
  EXPECT_TRUE(discarded.empty());
  EXPECT_EQ(entries(), (std::vector<std::string>{"job.prn", "job.sen"}));
}

// ---- saves killed after their commit, and what else a job's folder may hold ----

// A job's folder as a user's may be: the job's own pair, other files beside it, and a
// folder outside it. A save of several files is stopped dead (the fault hook throws
// where a kill would end the program) in a program of its own; the next program looks.
class KilledSaveTest : public JobFileTest {
 protected:
  struct Stop {};
  void SetUp() override {
    JobFileTest::SetUp();
    files.set_job_file_extensions({"PRN", "SEN", "SIM", "CSV"});
    fs::remove(dir + "/job.prn");
  }
  // Every entry under the test folder but the work folder: a file's bytes, a link's
  // target.
  std::map<std::string, std::string> snapshot() {
    std::map<std::string, std::string> out;
    for (auto it = fs::recursive_directory_iterator(dir); it != fs::recursive_directory_iterator(); ++it) {
      const std::string rel = fs::relative(it->path(), dir).string();
      if (rel == "work") {
        it.disable_recursion_pending();
        continue;
      }
      if (it->path().filename() == ".kalvori-lock") continue;  // the folder's lock file stays
      if (it->is_symlink()) {
        out[rel] = "link " + fs::read_symlink(it->path()).string();
      } else if (it->is_directory()) {
        out[rel] = "folder";
      } else {
        out[rel] = "file " + read(rel);
      }
    }
    return out;
  }
  // Empties the test folder but for the work folder.
  void clear() {
    for (const auto& e : fs::directory_iterator(dir))
      if (e.path().filename() != "work") fs::remove_all(e.path());
  }
  // The entries of `folder` (relative to the test folder) whose names begin with `start`.
  std::vector<std::string> named(const std::string& folder, const std::string& start) {
    std::vector<std::string> out;
    for (const auto& e : fs::directory_iterator(dir + "/" + folder))
      if (e.path().filename().string().rfind(start, 0) == 0 && e.path().filename() != ".kalvori-lock")
        out.push_back(e.path().string());
    std::sort(out.begin(), out.end());
    return out;
  }
  static std::string slurp(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }
  static void set_times(const std::string& path, std::time_t when) {
    const timespec times[2] = {{when, 0}, {when, 0}};
    ASSERT_EQ(::utimensat(AT_FDCWD, path.c_str(), times, AT_SYMLINK_NOFOLLOW), 0) << path;
  }
  static void save_pair(Files& f, const std::string& prn, const std::string& sen, const std::string& tag) {
    save_tagged_pair(f, prn, sen, tag);
  }
  // A save of the pair by another program, stopped dead at its nth step of kind `step`.
  void stopped_save(const std::string& prn, const std::string& sen, Files::Step step, int nth,
                    const std::string& tag = "NEW") {
    TestSink stopped_sink;
    Files stopped{stopped_sink};
    stopped.change_directory(dir);
    stopped.set_job_file_extensions({"PRN", "SEN", "SIM", "CSV"});
    int seen = 0;
    stopped.fault_for_test = [&](Files::Step st, const std::string&) {
      if (st == step && ++seen == nth) throw Stop{};
      return 0;
    };
    try {
      save_pair(stopped, prn, sen, tag);
    } catch (const Stop&) {
    }
  }
  // The next program to look at the folder, telling what its looks did.
  struct Next {
    explicit Next(const std::string& dir) {
      files.change_directory(dir);
      files.set_job_file_extensions({"PRN", "SEN", "SIM", "CSV"});
      files.on_killed_save_finished = [this](const Sjis& n) { finished.push_back(n); };
      files.on_killed_save_left = [this](const Sjis& n) { left.push_back(n); };
      files.on_killed_save_leftovers = [this](const Sjis& n) { leftovers.push_back(n); };
      files.on_killed_save_changed = [this](const Sjis& n) { changed.push_back(n); };
      files.on_killed_save_stuck = [this](const Sjis& n) { stuck.push_back(n); };
      files.on_killed_save_note = [this](Files::KilledSaveNote what, const Sjis& n, const Sjis& detail) {
        notes.push_back({what, n});
        details.push_back(detail);
      };
    }
    // The notes of a kind, by the names they carry.
    std::vector<Sjis> noted(Files::KilledSaveNote what) const {
      std::vector<Sjis> out;
      for (const auto& [w, n] : notes)
        if (w == what) out.push_back(n);
      return out;
    }
    TestSink sink;
    Files files{sink};
    std::vector<Sjis> finished, left, leftovers, changed, stuck;
    std::vector<std::pair<Files::KilledSaveNote, Sjis>> notes;
    std::vector<Sjis> details;
  };
};

// Files that look like this program's own (marks, lists and temporary files in the
// forms of earlier saves, hidden backups) but that no save of the job wrote, and links:
// opening the job and saving it change nothing but the job's own pair.
TEST_F(KilledSaveTest, FilesItNeverWroteAreNeverActedOn) {
  const std::string nul(1, '\0');
  auto list_of = [&](const std::string& temp, const std::string& target) {
    return dir + "/" + temp + nul + dir + "/" + target + nul + "end" + nul;
  };
  struct Case {
    const char* what;
    std::function<void()> make;
  };
  const Case cases[] = {
      {"a mark for the job's point file",
       [&] {
         write(".kalvori-save-Ab12Cd.job.prn", "MARK");
         write(".job.sen~Ab12Cd", "TEMP S");
       }},
      {"marks for another job's files",
       [&] {
         write(".kalvori-save-Ab12Cd.other.sen", "MARK");
         write(".other.prn~Ab12Cd", "TEMP");
         write(".kalvori-save-Cd34Ef.OTHER.PRN", "MARK");
       }},
      {"a mark for a user's spreadsheet", [&] { write(".kalvori-save-Qq11Ww.budget.csv", "MARK"); }},
      {"a mark that is a link out of the folder",
       [&] { fs::create_symlink(dir + "/elsewhere/x.prn", dir + "/.kalvori-save-Ab12Cd.job.prn"); }},
      {"a list onto a file that is no job file",
       [&] {
         write(".job.prn~Ab12Cd", "TEMP");
         write(".kalvori-save-Zz98Yy", list_of(".job.prn~Ab12Cd", "notes.txt"));
       }},
      {"a list onto another job's file",
       [&] {
         write(".job.prn~Ab12Cd", "TEMP");
         write(".kalvori-save-Zz98Yy", list_of(".job.prn~Ab12Cd", "other.prn"));
       }},
      {"a list onto a link in the folder",
       [&] {
         fs::create_symlink(dir + "/elsewhere/x.prn", dir + "/link.prn");
         write(".link.prn~Ab12Cd", "TEMP");
         write(".kalvori-save-Zz98Yy", list_of(".link.prn~Ab12Cd", "link.prn"));
       }},
      {"a list that is a link to a list kept elsewhere",
       [&] {
         write(".job.prn~Ab12Cd", "TEMP");
         write("elsewhere/list", list_of(".job.prn~Ab12Cd", "job.prn"));
         fs::create_symlink(dir + "/elsewhere/list", dir + "/.kalvori-save-Zz98Yy");
       }},
      {"hidden files that look like temporary files, last written long ago",
       [&] {
         for (const char* name : {".job.prn~backup", ".budget.csv~backup", ".kalvori-copy-Q1w2E3",
                                  ".job.sen~x9y8z7", ".kalvori-save-job~Ab12Cd"}) {
           write(name, "KEEP");
           set_times(dir + "/" + name, std::time(nullptr) - 3600);
         }
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    clear();
    fs::create_directory(dir + "/elsewhere");
    write("elsewhere/x.prn", "OUTSIDE");
    write("job.prn", "OLD P");
    write("job.sen", "OLD S");
    write("notes.txt", "NOTES");
    write("budget.csv", "BUDGET");
    write("other.prn", "OTHER P");
    write("other.sen", "OTHER S");
    c.make();
    std::map<std::string, std::string> before = snapshot();
    Next next(dir);
    EXPECT_EQ(load(next.files, "job.prn"), "OLD P");
    EXPECT_TRUE(next.files.exists("JOB.SEN"));
    EXPECT_EQ(load(next.files, "other.prn"), "OTHER P");
    EXPECT_EQ(next.files.file_size("budget.csv"), 6);
    EXPECT_EQ(snapshot(), before);
    save_pair(next.files, "job.prn", "job.sen", "NEW");
    before["job.prn"] = "file NEW P";
    before["job.sen"] = "file NEW S";
    EXPECT_EQ(snapshot(), before);
    EXPECT_TRUE(next.finished.empty());
    EXPECT_TRUE(next.left.empty());
  }
}

// A save of a point file and its line file under any spelling of their names (a name
// through "./", through a linked folder, a point file that is a link into another
// folder), stopped at each step of its commit: the next look at the job, under any
// spelling, finds the pair both old (stopped before the commit) or both new, with the
// link kept and nothing of the save left.
TEST_F(KilledSaveTest, ASaveIsFinishedWhateverTheSpellingOfItsNames) {
  struct Spelling {
    const char* what;
    std::string prn, sen;
    std::vector<std::string> looks;
    bool linked_prn;
  };
  const Spelling spellings[] = {
      {"plain", "real/job.prn", "real/job.sen", {"real/job.prn", "real/JOB.SEN"}, false},
      {"through ./", "real/job.prn", "real/./job.sen", {"./real/job.sen", "real/./job.prn"}, false},
      {"the point file through a linked folder",
       "lnk/job.prn",
       "real/job.sen",
       {"real/job.sen", "lnk/job.prn"},
       false},
      {"both through a linked folder", "lnk/job.prn", "lnk/job.sen", {"real/job.prn", "lnk/job.sen"}, false},
      {"a point file linked into another folder",
       "real/job.prn",
       "real/job.sen",
       {"real/job.sen", "lnk/job.prn"},
       true},
  };
  struct Moment {
    Files::Step step;
    int nth;
    bool made;
    std::size_t finished;
  };
  const Moment moments[] = {{Files::Step::Commit, 1, false, 0},
                            {Files::Step::Rename, 1, true, 2},
                            {Files::Step::Rename, 2, true, 1},
                            {Files::Step::Settle, 1, true, 0}};
  for (const Spelling& s : spellings) {
    for (const Moment& m : moments) {
      for (const std::string& look : s.looks) {
        SCOPED_TRACE(std::string(s.what) + ", stopped at step " + std::to_string(static_cast<int>(m.step)) +
                     " #" + std::to_string(m.nth) + ", look at " + look);
        clear();
        fs::create_directory(dir + "/real");
        fs::create_directory(dir + "/elsewhere");
        fs::create_directory_symlink(dir + "/real", dir + "/lnk");
        if (s.linked_prn) {
          write("elsewhere/x.prn", "OLD P");
          fs::create_symlink(dir + "/elsewhere/x.prn", dir + "/real/job.prn");
        } else {
          write("real/job.prn", "OLD P");
        }
        write("real/job.sen", "OLD S");
        stopped_save(s.prn, s.sen, m.step, m.nth);
        Next next(dir);
        next.files.look_at_job(look);
        const std::string tag = m.made ? "NEW" : "OLD";
        EXPECT_EQ(read("real/job.prn"), tag + " P");
        EXPECT_EQ(read("real/job.sen"), tag + " S");
        EXPECT_EQ(fs::is_symlink(dir + "/real/job.prn"), s.linked_prn);
        if (m.made) {
          EXPECT_EQ(named("real", "."), std::vector<std::string>{});
          EXPECT_EQ(named("elsewhere", "."), std::vector<std::string>{});
        }
        EXPECT_EQ(next.finished.size(), m.finished);
        EXPECT_TRUE(next.left.empty());
      }
    }
  }
}

// A save stopped after its commit whose files are no longer what it wrote, or whose list
// is not where and what it wrote, is left as it is: the job stays old, nothing is
// removed, and the look says so where it concerns the job.
TEST_F(KilledSaveTest, ASaveThatCannotBeProvenWholeIsLeftAsItIs) {
  fs::create_directory(dir + "/elsewhere");
  auto flip = [](const std::string& path, std::size_t at) {
    std::fstream f(path, std::ios::in | std::ios::out | std::ios::binary);
    f.seekg(static_cast<std::streamoff>(at));
    const char c = static_cast<char>(f.get());
    f.seekp(static_cast<std::streamoff>(at));
    f.put(static_cast<char>(c ^ 1));
  };
  struct Case {
    const char* what;
    std::function<void(const std::string& list, const std::vector<std::string>& temps)> spoil;
    bool told;
  };
  const Case cases[] = {
      {"a temporary file's bytes changed", [&](auto&, auto& temps) { flip(temps[0], 1); }, true},
      {"a temporary file cut short", [&](auto&, auto& temps) { fs::resize_file(temps[1], 3); }, true},
      {"a temporary file gone", [&](auto&, auto& temps) { fs::remove(temps[0]); }, true},
      {"a temporary file made a link to a whole copy",
       [&](auto&, auto& temps) {
         fs::copy_file(temps[1], dir + "/elsewhere/copy");
         fs::remove(temps[1]);
         fs::create_symlink(dir + "/elsewhere/copy", temps[1]);
       },
       true},
      {"the list made a link to itself kept elsewhere",
       [&](auto& list, auto&) {
         fs::rename(list, dir + "/elsewhere/list");
         fs::create_symlink(dir + "/elsewhere/list", list);
       },
       false},
      {"a byte of the list changed", [&](auto& list, auto&) { flip(list, fs::file_size(list) / 2); }, false},
      {"the list cut short", [&](auto& list, auto&) { fs::resize_file(list, fs::file_size(list) - 2); },
       false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    for (const std::string& e : named("", ".")) fs::remove(e);
    write("job.prn", "OLD P");
    write("job.sen", "OLD S");
    stopped_save("job.prn", "job.sen", Files::Step::Rename, 1);
    const std::vector<std::string> lists = named("", ".kalvori-save"), temps = named("", ".job.");
    ASSERT_EQ(lists.size(), 1u);
    ASSERT_EQ(temps.size(), 2u);
    c.spoil(lists[0], temps);
    const std::map<std::string, std::string> before = snapshot();
    Next next(dir);
    EXPECT_EQ(load(next.files, "job.prn"), "OLD P");
    EXPECT_EQ(load(next.files, "job.sen"), "OLD S");
    EXPECT_EQ(snapshot(), before);
    EXPECT_TRUE(next.finished.empty());
    if (c.told) {
      EXPECT_EQ(next.left, (std::vector<Sjis>{dir + "/job.prn", dir + "/job.sen"}));
    } else {
      EXPECT_TRUE(next.left.empty());
    }
  }
  for (const std::string& e : named("", ".")) fs::remove(e);
  fs::remove_all(dir + "/elsewhere");

  // Another job's save stopped after its commit, beside this one: a look at this job
  // leaves it, also under this job's name; a look at that job finishes it.
  write("job.prn", "OLD P");
  write("job.sen", "OLD S");
  write("other.prn", "OLD P");
  write("other.sen", "OLD S");
  stopped_save("other.prn", "other.sen", Files::Step::Rename, 1);
  for (bool renamed : {false, true}) {
    SCOPED_TRACE(renamed ? "its list under this job's name" : "its list under its own name");
    const std::vector<std::string> lists = named("", ".kalvori-save");
    ASSERT_EQ(lists.size(), 1u);
    if (renamed) {
      std::string as_job = lists[0];
      const std::size_t other = as_job.rfind("other");
      ASSERT_NE(other, std::string::npos);
      as_job.replace(other, 5, "job");
      fs::rename(lists[0], as_job);
    }
    const std::map<std::string, std::string> before = snapshot();
    Next next(dir);
    EXPECT_EQ(load(next.files, "job.prn"), "OLD P");
    next.files.recreate("job.sen", 1);
    next.files.close({1});
    EXPECT_EQ(read("job.sen"), "");
    std::map<std::string, std::string> after = snapshot();
    after["job.sen"] = "file OLD S";
    EXPECT_EQ(after, before);
    EXPECT_TRUE(next.finished.empty());
    write("job.sen", "OLD S");
    if (renamed) {
      fs::rename(named("", ".kalvori-save")[0], lists[0]);
    }
  }
  Next next(dir);
  EXPECT_EQ(load(next.files, "OTHER.SEN"), "NEW S");
  EXPECT_EQ(read("other.prn"), "NEW P");
  EXPECT_EQ(next.finished, (std::vector<Sjis>{dir + "/other.prn", dir + "/other.sen"}));
  EXPECT_EQ(entries(), (std::vector<std::string>{"job.prn", "job.sen", "other.prn", "other.sen"}));

  // The folder of a stopped save copied elsewhere (to a stick, as a backup): the copy's
  // list names the copy's own files, as a moved folder's does, so a look at the copy
  // finishes the copy's save and changes nothing in the first folder.
  fs::create_directory(dir + "/copy");
  stopped_save("job.prn", "job.sen", Files::Step::Rename, 1);
  for (const auto& e : fs::directory_iterator(dir))
    if (e.is_regular_file()) fs::copy_file(e.path(), dir + "/copy/" + e.path().filename().string());
  auto first_folder = [&] {
    std::map<std::string, std::string> out = snapshot();
    std::erase_if(out, [](const auto& e) { return e.first.rfind("copy", 0) == 0; });
    return out;
  };
  const std::map<std::string, std::string> before = first_folder();
  Next copy(dir + "/copy");
  EXPECT_EQ(load(copy.files, "job.prn"), "NEW P");
  EXPECT_EQ(read("copy/job.sen"), "NEW S");
  EXPECT_EQ(first_folder(), before);
  EXPECT_EQ(copy.finished, (std::vector<Sjis>{dir + "/copy/job.prn", dir + "/copy/job.sen"}));
  Next here(dir);
  EXPECT_EQ(load(here.files, "job.prn"), "NEW P");
  EXPECT_EQ(read("job.sen"), "NEW S");
}

// Lists in the very form this program writes, with true sizes and digests, made by
// hand: a look acts on one only when every rename it names goes onto this job's own file
// where its name resolves now, from a temporary file beside it; it leaves any other whole.
TEST_F(KilledSaveTest, AListInThisProgramsFormActsOnlyOnTheJobsOwnFiles) {
  fs::create_directory(dir + "/elsewhere");
  const std::string real = fs::canonical(dir).string();
  const std::string bytes = "LISTED";
  struct Entry {
    std::string named, target, from;
  };
  auto list_of = [&](const std::vector<Entry>& entries) {
    std::string b;
    auto field = [&](const std::string& f) { b += f + std::string(1, '\0'); };
    field("kalvori save 1");
    for (const Entry& e : entries) {
      field("file");
      field(e.named);
      field(e.target);
      field(e.from);
      field(std::to_string(bytes.size()));
      field(content_digest_hex(bytes));
    }
    const std::string digest = content_digest_hex(b);
    field("end");
    field(digest);
    return b;
  };
  struct Case {
    const char* what;
    std::vector<Entry> entries;
    bool acts;
  };
  const Case cases[] = {
      {"as a save writes it", {{"job.prn", real + "/job.prn", ".job.prn~Ab12Cd"}}, true},
      {"onto a file that is no job file", {{"notes.txt", real + "/notes.txt", ".notes.txt~Ab12Cd"}}, false},
      {"onto another job's file", {{"other.prn", real + "/other.prn", ".other.prn~Ab12Cd"}}, false},
      {"onto the job's name in another folder",
       {{"job.prn", real + "/elsewhere/job.prn", ".job.prn~Ab12Cd"}},
       false},
      {"onto a name out of the folder",
       {{"../job.prn", fs::canonical(dir + "/..").string() + "/job.prn", ".job.prn~Ab12Cd"}},
       false},
      {"from a file of another folder", {{"job.prn", real + "/job.prn", "elsewhere/.job.prn~Ab12Cd"}}, false},
      {"from a file not named as a temporary file", {{"job.prn", real + "/job.prn", "notes.txt"}}, false},
      {"with another job's file beside the job's",
       {{"job.prn", real + "/job.prn", ".job.prn~Ab12Cd"},
        {"other.prn", real + "/other.prn", ".other.prn~Ab12Cd"}},
       false},
      {"onto one file twice",
       {{"job.prn", real + "/job.prn", ".job.prn~Ab12Cd"}, {"JOB.PRN", real + "/job.prn", ".job.prn~Ab12Cd"}},
       false},
      {"of no rename", {}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    for (const auto& e : fs::directory_iterator(dir))
      if (e.is_regular_file()) fs::remove(e.path());
    for (const auto& e : fs::directory_iterator(dir + "/elsewhere")) fs::remove(e.path());
    write("job.prn", "OLD P");
    write("notes.txt", "NOTES");
    write("other.prn", "OTHER P");
    for (const Entry& e : c.entries)
      if (e.from != "notes.txt") write(e.from, bytes);
    write(".kalvori-save-job~Ab12Cd", list_of(c.entries));
    std::map<std::string, std::string> before = snapshot();
    Next next(dir);
    EXPECT_EQ(load(next.files, "job.prn"), c.acts ? bytes : "OLD P");
    if (c.acts) {
      before.erase(".job.prn~Ab12Cd");
      before.erase(".kalvori-save-job~Ab12Cd");
      before["job.prn"] = "file " + bytes;
      EXPECT_EQ(next.finished, std::vector<Sjis>{dir + "/job.prn"});
    } else {
      EXPECT_TRUE(next.finished.empty());
    }
    EXPECT_EQ(snapshot(), before);
    next.files.recreate("job.prn", 1);
    next.files.print(1, "NEW P");
    next.files.close({1});
    before["job.prn"] = "file NEW P";
    EXPECT_EQ(snapshot(), before);
  }
}

// The program's clock and the disk's need not agree, nor the times of the save's files
// with either: a save whose temporary files bear any time, with another program looking
// at the job and saving beside it meanwhile, ends whole; one stopped after its commit is finished all the
// same.
TEST_F(KilledSaveTest, TheTimesOfTheFilesDecideNothing) {
  const std::time_t now = std::time(nullptr);
  for (const std::time_t when : {now - 3600, now + 3600, std::time_t{86400}}) {
    SCOPED_TRACE(when - now);
    write("job.prn", "OLD P");
    write("job.sen", "OLD S");
    files.fault_for_test = [&](Files::Step st, const std::string& path) {
      if (st == Files::Step::Create && path == dir + "/job.sen") {
        for (const std::string& temp : named("", ".job.prn~")) set_times(temp, when);
        Next other(dir);
        EXPECT_EQ(load(other.files, "job.prn"), "OLD P");
        other.files.recreate("notes.prn", 1);
        other.files.close({1});
        fs::remove(dir + "/notes.prn");
      }
      return 0;
    };
    EXPECT_EQ(error_of([&] { save_pair(files, "job.prn", "job.sen", "NEW"); }), 0);
    files.fault_for_test = nullptr;
    EXPECT_EQ(read("job.prn"), "NEW P");
    EXPECT_EQ(read("job.sen"), "NEW S");
    EXPECT_EQ(entries(), (std::vector<std::string>{"job.prn", "job.sen"}));

    write("job.prn", "OLD P");
    write("job.sen", "OLD S");
    stopped_save("job.prn", "job.sen", Files::Step::Rename, 1);
    for (const std::string& e : named("", ".")) set_times(e, when);
    Next next(dir);
    EXPECT_EQ(load(next.files, "job.sen"), "NEW S");
    EXPECT_EQ(read("job.prn"), "NEW P");
    EXPECT_EQ(entries(), (std::vector<std::string>{"job.prn", "job.sen"}));
  }
}

// A second run of the program saving in the same folder, here while the first one holds
// its save's files for the commit (written, as far as the second knows, before it
// started): the first run's save ends whole all the same.
TEST_F(KilledSaveTest, ASecondRunInTheFolderLeavesTheFirstRunsSaveAlone) {
  write("job.prn", "OLD P");
  write("job.sen", "OLD S");
  files.begin_job_save();
  for (const char* ext : {"prn", "sen"}) {
    files.recreate(std::string("job.") + ext, 1);
    files.print(1, std::string("FIRST ") + static_cast<char>(ext[0] - 'a' + 'A'));
    files.close({1});
  }
  for (const std::string& e : named("", ".")) set_times(e, std::time(nullptr) - 3600);
  Next second(dir);
  save_pair(second.files, "other.prn", "other.sen", "SECOND");
  save_pair(second.files, "job.prn", "job.sen", "SECOND");
  EXPECT_EQ(read("job.prn"), "SECOND P");
  EXPECT_EQ(error_of([&] { files.commit_job_save(); }), 0);
  EXPECT_EQ(read("job.prn"), "FIRST P");
  EXPECT_EQ(read("job.sen"), "FIRST S");
  EXPECT_EQ(read("other.prn"), "SECOND P");
  EXPECT_EQ(read("other.sen"), "SECOND S");
  EXPECT_TRUE(discarded.empty());
  EXPECT_EQ(entries(), (std::vector<std::string>{"job.prn", "job.sen", "other.prn", "other.sen"}));
}

// A temporary file of the save taken away before the commit (or put back by another
// hand): the save fails and says so, both old files stay, and a file put under the
// temporary's name by another hand is not removed.
TEST_F(KilledSaveTest, ATemporaryFileGoneAtTheCommitFailsTheSave) {
  const std::string prn = dir + "/job.prn", sen = dir + "/job.sen";
  for (bool put_back : {false, true}) {
    SCOPED_TRACE(put_back ? "put back" : "gone");
    for (const std::string& e : named("", ".")) fs::remove(e);
    write("job.prn", "OLD P");
    write("job.sen", "OLD S");
    discarded.clear();
    std::string temp;
    files.fault_for_test = [&](Files::Step st, const std::string& path) {
      if (st == Files::Step::Sync && path == sen) {
        temp = named("", ".job.prn~").at(0);
        const std::string bytes = slurp(temp);
        fs::remove(temp);
        if (put_back) std::ofstream(temp, std::ios::binary) << bytes;
      }
      return 0;
    };
    const int error = error_of([&] { save_pair(files, "job.prn", "job.sen", "NEW"); });
    files.fault_for_test = nullptr;
    EXPECT_NE(error, 0);
    EXPECT_EQ(read("job.prn"), "OLD P");
    EXPECT_EQ(read("job.sen"), "OLD S");
    EXPECT_EQ(discarded, (std::vector<Sjis>{prn, sen}));
    EXPECT_EQ(named("", "."), put_back ? std::vector<std::string>{temp} : std::vector<std::string>{});
  }
}

// A save of chosen points puts the job's old line file aside as part of its commit: with
// the save made (also when a look finishes it after a kill), and never without it.
TEST_F(KilledSaveTest, AnOldLineFileGoesAsideOnlyWithTheSave) {
  const std::string prn = dir + "/job.prn";
  struct Case {
    const char* what;
    Files::Step step;
    int nth;
    bool stop;  // stopped dead there (else the step fails)
    bool made;
  };
  const Case cases[] = {
      {"made", Files::Step::Write, 0, false, true},
      {"the point file's flush failing", Files::Step::Sync, 1, false, false},
      {"no room for the list", Files::Step::Commit, 1, false, false},
      {"stopped before the list", Files::Step::Commit, 1, true, false},
      {"stopped at the point file's rename", Files::Step::Rename, 1, true, true},
      {"stopped at the line file's setting aside", Files::Step::Rename, 2, true, true},
      {"stopped after both", Files::Step::Settle, 1, true, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    for (const std::string& e : named("", ".")) fs::remove(e);
    write("job.prn", "OLD P");
    write("job.sen", "OLD S");
    write("job.sen~", "OLDER S");
    int told = 0;
    {
      TestSink saving_sink;
      Files saving{saving_sink};
      saving.change_directory(dir);
      saving.set_job_file_extensions({"PRN", "SEN"});
      int seen = 0;
      saving.fault_for_test = [&](Files::Step st, const std::string&) {
        if (st != c.step || ++seen != c.nth) return 0;
        if (c.stop) throw Stop{};
        return EIO;
      };
      try {
        saving.begin_job_save();
        saving.recreate("job.prn", 1);
        saving.print(1, "NEW P");
        saving.close({1});
        saving.set_aside_at_commit("JOB.SEN", [&] { ++told; });
        saving.commit_job_save();
      } catch (const Stop&) {
      } catch (const ProgramError&) {
        saving.abandon_job_writes();
      }
    }
    Next next(dir);
    EXPECT_EQ(load(next.files, "job.prn"), c.made ? "NEW P" : "OLD P");
    EXPECT_EQ(on_disk("job.sen"), !c.made);
    EXPECT_EQ(read(c.made ? "job.sen~" : "job.sen"), "OLD S");
    if (!c.made) {
      EXPECT_EQ(read("job.sen~"), "OLDER S");
    }
    EXPECT_EQ(told, c.made && !c.stop ? 1 : 0);
    if (c.made) {
      EXPECT_EQ(named("", "."), std::vector<std::string>{});
    }
  }
  // Outside a save of several files the line file goes aside at once.
  write("job.sen", "OLD S");
  int told = 0;
  files.set_aside_at_commit("job.sen", [&] { ++told; });
  EXPECT_EQ(told, 1);
  EXPECT_FALSE(on_disk("job.sen"));
  EXPECT_EQ(read("job.sen~"), "OLD S");
  files.set_aside_at_commit("job.sen", [&] { ++told; });
  EXPECT_EQ(told, 1);
}

// A save stopped before or between its renames, then a file of the job changed by another
// hand (a point added in a text editor, the file removed, made, or saved by another run):
// the look replaces nothing and names the changed file. A save none of whose renames was
// done loses its hidden files, which nothing can finish now; one stopped between its
// renames keeps them, the only copy of its new line file, and says so at every look.
// Where nothing changed the save is finished.
TEST_F(KilledSaveTest, ASaveIsNeverFinishedOverAFileChangedSinceItBegan) {
  const std::string prn = dir + "/job.prn", sen = dir + "/job.sen";
  struct Case {
    const char* what;
    bool old_prn;    // a point file there when the save began
    int stopped_at;  // the rename the save was stopped at
    std::function<void()> change;
    const char* prn_after;  // nullptr: no file
    const char* sen_after;
    std::vector<Sjis> changed;
    bool kept = false;  // the list and the line file's temporary file stay
  };
  const Case cases[] = {
      {"a point added to the point file",
       true,
       1,
       [&] { write("job.prn", "OLD P\r\nK3 1 2 3"); },
       "OLD P\r\nK3 1 2 3",
       "OLD S",
       {prn}},
      {"the point file removed", true, 1, [&] { fs::remove(prn); }, nullptr, "OLD S", {prn}},
      {"a point file made where there was none",
       false,
       1,
       [&] { write("job.prn", "HAND P"); },
       "HAND P",
       "OLD S",
       {prn}},
      {"the line file changed after the point file's rename",
       true,
       2,
       [&] { write("job.sen", "HAND S"); },
       "NEW P",
       "HAND S",
       {sen},
       true},
      {"the point file saved again after its rename",
       true,
       2,
       [&] { write("job.prn", "OTHER P"); },
       "OTHER P",
       "OLD S",
       {prn},
       true},
      {"nothing changed", true, 1, [] {}, "NEW P", "NEW S", {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    clear();
    if (c.old_prn) write("job.prn", "OLD P");
    write("job.sen", "OLD S");
    stopped_save("job.prn", "job.sen", Files::Step::Rename, c.stopped_at);
    ASSERT_EQ(named("", ".kalvori-save").size(), 1u);
    c.change();
    Next next(dir);
    load(next.files, "job.sen");
    EXPECT_EQ(on_disk("job.prn"), c.prn_after != nullptr);
    if (c.prn_after) {
      EXPECT_EQ(read("job.prn"), c.prn_after);
    }
    EXPECT_EQ(read("job.sen"), c.sen_after);
    EXPECT_EQ(next.changed, c.changed);
    EXPECT_EQ(next.finished.empty(), !c.changed.empty());
    EXPECT_TRUE(next.left.empty());
    if (c.kept) {
      const std::vector<std::string> lists = named("", ".kalvori-save"), temps = named("", ".job.sen~");
      EXPECT_EQ(lists.size(), 1u);
      ASSERT_EQ(temps.size(), 1u);
      EXPECT_EQ(slurp(temps[0]), "NEW S");
      // The file the save did replace is named new, the one it did not old.
      const bool line_file_changed = c.changed == std::vector<Sjis>{sen};
      EXPECT_EQ(next.noted(Files::KilledSaveNote::New),
                line_file_changed ? std::vector<Sjis>{prn} : std::vector<Sjis>{});
      EXPECT_EQ(next.noted(Files::KilledSaveNote::Old),
                line_file_changed ? std::vector<Sjis>{} : std::vector<Sjis>{sen});
      EXPECT_EQ(next.noted(Files::KilledSaveNote::Kept), std::vector<Sjis>{lists[0] + " " + temps[0]});
      // Told at every run's look, until the user ends it.
      Next again(dir);
      load(again.files, "job.prn");
      EXPECT_EQ(again.changed, c.changed);
      EXPECT_TRUE(again.finished.empty() && again.left.empty());
      continue;
    }
    EXPECT_EQ(named("", "."), std::vector<std::string>{});
    // Told once: a second look finds nothing left.
    Next again(dir);
    load(again.files, "job.prn");
    EXPECT_TRUE(again.changed.empty() && again.finished.empty() && again.left.empty());
  }
}

// A look that cannot do a rename of a proven list (a disk failing, a file system come back
// read-only): the job's files are neither opened nor read as if whole, the failure names
// the file left old and why, the user is told once, and a later look finishes the save.
TEST_F(KilledSaveTest, ALookThatCannotFinishASaveOpensNothingOfTheJob) {
  const std::string prn = dir + "/job.prn", sen = dir + "/job.sen";
  write("job.prn", "OLD P");
  write("job.sen", "OLD S");
  stopped_save("job.prn", "job.sen", Files::Step::Rename, 2);
  ASSERT_EQ(read("job.prn"), "NEW P");
  const std::map<std::string, std::string> before = snapshot();
  Next next(dir);
  for (int err : {EIO, EROFS}) {
    next.files.fault_for_test = [&](Files::Step st, const std::string&) {
      return st == Files::Step::Rename ? err : 0;
    };
    const std::pair<const char*, std::function<void()>> uses[] = {
        {"open the point file", [&] { next.files.open("job.prn", FileMode::Input, 1); }},
        {"open the line file", [&] { next.files.open("JOB.SEN", FileMode::Input, 1); }},
        {"read the line file", [&] { load(next.files, "job.sen"); }},
        {"save the point file", [&] { next.files.recreate("job.prn", 1); }},
    };
    for (const auto& [what, use] : uses) {
      SCOPED_TRACE(what);
      EXPECT_EQ(error_of(use), error_from_errno(err));
      EXPECT_FALSE(next.files.is_open(1));
      EXPECT_EQ(next.files.last_failure()->name, sen);
      EXPECT_EQ(snapshot(), before);
    }
  }
  EXPECT_EQ(next.stuck, std::vector<Sjis>{sen});
  EXPECT_TRUE(next.finished.empty());
  next.files.fault_for_test = nullptr;
  EXPECT_EQ(load(next.files, "job.sen"), "NEW S");
  EXPECT_EQ(next.finished, std::vector<Sjis>{sen});
  EXPECT_EQ(named("", "."), std::vector<std::string>{});
}

// A save stopped before any of its renames, whose renames the next look is refused (its
// folder made read-only): the old pair is whole, so the job opens as it lies, each file
// named as old and the hidden list and temporary files named; a look that can rename them
// finishes the save.
TEST_F(KilledSaveTest, ALookRefusedBeforeAnyRenameOpensTheOldPairAndNamesWhatIsLeft) {
  write("job.prn", "OLD P");
  write("job.sen", "OLD S");
  stopped_save("job.prn", "job.sen", Files::Step::Rename, 1);
  const std::vector<std::string> hidden = named("", ".");
  ASSERT_EQ(hidden.size(), 3u);  // the list and the two temporary files
  Next next(dir);
  next.files.fault_for_test = [](Files::Step st, const std::string&) {
    return st == Files::Step::Rename ? EROFS : 0;
  };
  EXPECT_EQ(load(next.files, "job.prn"), "OLD P");
  EXPECT_EQ(load(next.files, "job.sen"), "OLD S");
  EXPECT_EQ(next.noted(Files::KilledSaveNote::Old), (std::vector<Sjis>{dir + "/job.prn", dir + "/job.sen"}));
  const std::vector<Sjis> kept = next.noted(Files::KilledSaveNote::Kept);
  ASSERT_EQ(kept.size(), 1u);
  for (const std::string& h : hidden) EXPECT_NE(kept[0].find(h), std::string::npos) << h;
  EXPECT_TRUE(next.stuck.empty());
  Next later(dir);
  EXPECT_EQ(load(later.files, "job.sen"), "NEW S");
  EXPECT_EQ(read("job.prn"), "NEW P");
}

// A save stopped between its renames (the point file new, the line file's new bytes still
// under their temporary name) whose last rename the next look may not make (the folder made
// read-only: EACCES, or EPERM): the save's new pair is whole, so the job opens as that
// pair, the line file read from its temporary file; each file is named, new or waiting,
// with the hidden files kept, once. Nothing is renamed, and a look that may rename finishes
// the save.
TEST_F(KilledSaveTest, ALookRefusedTheRightToRenameOpensTheNewPairFromItsTemporaryFile) {
  for (const int refused : {EACCES, EPERM}) {
    SCOPED_TRACE(refused);
    for (const auto& e : fs::directory_iterator(dir)) fs::remove_all(e.path());
    write("job.prn", "OLD P");
    write("job.sen", "OLD S");
    stopped_save("job.prn", "job.sen", Files::Step::Rename, 2);
    ASSERT_EQ(read("job.prn"), "NEW P");
    const std::vector<std::string> hidden = named("", ".");
    ASSERT_EQ(hidden.size(), 2u);  // the list and the line file's temporary file
    const std::string temp = hidden[0].starts_with(dir + "/.job.sen~") ? hidden[0] : hidden[1];
    const std::map<std::string, std::string> before = snapshot();
    Next next(dir);
    next.files.fault_for_test = [&](Files::Step st, const std::string&) {
      return st == Files::Step::Rename ? refused : 0;
    };
    EXPECT_EQ(load(next.files, "job.prn"), "NEW P");
    EXPECT_EQ(load(next.files, "job.sen"), "NEW S");
    next.files.set_job_pairs({{"PRN", "SEN"}});
    EXPECT_EQ(load(next.files, "job.prn"), "NEW P");
    EXPECT_EQ(load(next.files, "JOB.SEN"), "NEW S");
    EXPECT_EQ(snapshot(), before);
    EXPECT_EQ(next.noted(Files::KilledSaveNote::New), std::vector<Sjis>{dir + "/job.prn"});
    EXPECT_EQ(next.noted(Files::KilledSaveNote::Waiting), std::vector<Sjis>{dir + "/job.sen"});
    EXPECT_NE(std::find(next.details.begin(), next.details.end(), temp), next.details.end());
    const std::vector<Sjis> kept = next.noted(Files::KilledSaveNote::Kept);
    ASSERT_EQ(kept.size(), 1u);
    for (const std::string& h : hidden) EXPECT_NE(kept[0].find(h), std::string::npos) << h;
    EXPECT_TRUE(next.stuck.empty());
    EXPECT_TRUE(next.finished.empty());
    Next later(dir);
    EXPECT_EQ(load(later.files, "job.prn"), "NEW P");
    EXPECT_EQ(read("job.sen"), "NEW S");
    EXPECT_EQ(later.finished, std::vector<Sjis>{dir + "/job.sen"});
    EXPECT_EQ(named("", "."), std::vector<std::string>{});
  }
}

// Testing a job file's name or reading its bytes changes nothing on the disk: a save
// stopped after its commit is finished by the look of an opening or a save alone.
TEST_F(KilledSaveTest, ATestOfANameOrAReadingRenamesNothing) {
  write("job.prn", "OLD P");
  write("job.sen", "OLD S");
  stopped_save("job.prn", "job.sen", Files::Step::Rename, 1);
  const std::map<std::string, std::string> before = snapshot();
  Next next(dir);
  EXPECT_TRUE(next.files.exists("JOB.SEN"));
  EXPECT_EQ(next.files.file_size("job.sen"), 5);
  EXPECT_EQ(next.files.not_a_file("job.prn"), "");
  EXPECT_EQ("file " + next.files.read_file("job.prn"), before.at("job.prn"));
  EXPECT_EQ("file " + next.files.read_file("JOB.SEN"), before.at("job.sen"));
  EXPECT_EQ(snapshot(), before);
  EXPECT_TRUE(next.finished.empty());
  next.files.look_at_job("Job.Sen");
  EXPECT_EQ(read("job.prn"), "NEW P");
  EXPECT_EQ(read("job.sen"), "NEW S");
  EXPECT_EQ(entries(), (std::vector<std::string>{"job.prn", "job.sen"}));
}

// Two runs committing saves of one job at the same moment: the second waits for the
// first, or is told its save failed and keeps both old files; never a point file of one
// run beside the line file of the other. A file system with no lock saves as before.
TEST_F(KilledSaveTest, TwoRunsSavingOneJobAtOnceNeverMixTheirFiles) {
  const std::string prn = dir + "/job.prn", sen = dir + "/job.sen";
  write("job.prn", "OLD P");
  write("job.sen", "OLD S");
  // In one process: the second run commits while the first is between its renames, and
  // does not wait long.
  Next second(dir);
  second.files.lock_patience_ms = 50;
  std::vector<Sjis> second_discarded;
  second.files.on_save_discarded = [&](const Sjis& n) { second_discarded.push_back(n); };
  int second_error = -1;
  files.fault_for_test = [&](Files::Step st, const std::string& path) {
    if (st == Files::Step::Rename && path == sen && second_error < 0)
      second_error = error_of([&] { save_pair(second.files, "job.prn", "job.sen", "SECOND"); });
    return 0;
  };
  EXPECT_EQ(error_of([&] { save_pair(files, "job.prn", "job.sen", "FIRST"); }), 0);
  EXPECT_EQ(second_error, 75);
  EXPECT_EQ(second.files.last_failure()->reason,
            "このジョブはほかの実行が読込中か保存中なので、保存しませんでした。しばらくしてからもう一度保存"
            "してください");
  EXPECT_EQ(second_discarded, (std::vector<Sjis>{prn, sen}));
  EXPECT_EQ(read("job.prn"), "FIRST P");
  EXPECT_EQ(read("job.sen"), "FIRST S");
  EXPECT_EQ(named("", "."), std::vector<std::string>{});

  // In two processes: the child stops between its renames for a moment; the parent's
  // commit in that moment waits for it and then makes its own pair whole.
  int ready[2];
  ASSERT_EQ(::pipe(ready), 0);
  const pid_t child = ::fork();
  if (child == 0) {
    TestSink child_sink;
    Files f{child_sink};
    f.change_directory(dir);
    f.set_job_file_extensions({"PRN", "SEN"});
    f.fault_for_test = [&](Files::Step st, const std::string& path) {
      if (st == Files::Step::Rename && path == sen) {
        (void)!::write(ready[1], "r", 1);
        ::usleep(300 * 1000);
      }
      return 0;
    };
    try {
      save_pair(f, "job.prn", "job.sen", "CHILD");
    } catch (...) {
      ::_exit(1);
    }
    ::_exit(0);
  }
  char c = 0;
  ASSERT_EQ(::read(ready[0], &c, 1), 1);
  files.fault_for_test = nullptr;
  // (However long the busy machine keeps the child between its renames.)
  const int patience = files.lock_patience_ms;
  files.lock_patience_ms = 600000;
  EXPECT_EQ(error_of([&] { save_pair(files, "job.prn", "job.sen", "PARENT"); }), 0);
  files.lock_patience_ms = patience;
  int status = 0;
  ::waitpid(child, &status, 0);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  EXPECT_EQ(read("job.prn"), "PARENT P");
  EXPECT_EQ(read("job.sen"), "PARENT S");
  ::close(ready[0]);
  ::close(ready[1]);

  for (int err : {ENOLCK, EOPNOTSUPP}) {
    files.fault_for_test = [&](Files::Step st, const std::string&) {
      return st == Files::Step::Lock ? err : 0;
    };
    EXPECT_EQ(error_of([&] { save_pair(files, "job.prn", "job.sen", "UNLOCKED"); }), 0);
    EXPECT_EQ(read("job.prn"), "UNLOCKED P");
    EXPECT_EQ(read("job.sen"), "UNLOCKED S");
  }
}

// A rename that fails inside a commit: the first, and nothing was replaced (both old,
// nothing left); a later one, and the files still waiting stay for the next look, which
// finishes the save; the user is told which files wait.
TEST_F(KilledSaveTest, ARenameFailingInsideACommitLeavesNoMixedPairForGood) {
  const std::string prn = dir + "/job.prn", sen = dir + "/job.sen";
  std::vector<Sjis> replaced, pending;
  files.on_save_replaced = [&](const Sjis& n) { replaced.push_back(n); };
  files.on_save_pending = [&](const Sjis& n) { pending.push_back(n); };
  struct Case {
    const char* failing;
    int err;
    std::vector<Sjis> replaced, pending, discarded;
    const char* after[2];  // after the next look
  };
  const Case cases[] = {
      {"job.prn", EIO, {}, {}, {prn, sen}, {"OLD P", "OLD S"}},
      {"job.sen", ENOSPC, {prn}, {sen}, {}, {"NEW P", "NEW S"}},
      {"job.sen", EIO, {prn}, {sen}, {}, {"NEW P", "NEW S"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.failing) + " " + std::to_string(c.err));
    clear();
    write("job.prn", "OLD P");
    write("job.sen", "OLD S");
    replaced.clear();
    pending.clear();
    discarded.clear();
    files.fault_for_test = [&](Files::Step st, const std::string& path) {
      return st == Files::Step::Rename && path == dir + "/" + c.failing ? c.err : 0;
    };
    EXPECT_EQ(error_of([&] { save_pair(files, "job.prn", "job.sen", "NEW"); }), error_from_errno(c.err));
    files.fault_for_test = nullptr;
    EXPECT_EQ(replaced, c.replaced);
    EXPECT_EQ(pending, c.pending);
    EXPECT_EQ(discarded, c.discarded);
    Next next(dir);
    EXPECT_EQ(load(next.files, "job.prn"), c.after[0]);
    EXPECT_EQ(read("job.sen"), c.after[1]);
    EXPECT_EQ(named("", "."), std::vector<std::string>{});
  }
}

// A flush of a folder that fails (the list's own folder, or the folder of a temporary
// file beside a linked job file) fails the save before any rename: both old files stay
// and nothing hidden is left. A file system that does not flush folders saves.
TEST_F(KilledSaveTest, AFolderFlushThatFailsFailsTheSaveBeforeAnyRename) {
  fs::create_directory(dir + "/elsewhere");
  const std::string prn = dir + "/job.prn", sen = dir + "/job.sen";
  const std::string elsewhere = fs::canonical(dir + "/elsewhere").string();
  struct Case {
    const char* what;
    int err;
    bool only_elsewhere;
    bool made;
  };
  const Case cases[] = {
      {"every folder", EIO, false, false},
      {"the folder of the linked line file", EIO, true, false},
      {"folders that cannot be flushed", EINVAL, false, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    clear();
    fs::create_directory(dir + "/elsewhere");
    write("job.prn", "OLD P");
    write("elsewhere/x.sen", "OLD S");
    fs::create_symlink("elsewhere/x.sen", sen);
    discarded.clear();
    files.fault_for_test = [&](Files::Step st, const std::string& path) {
      return st == Files::Step::FlushFolder && (!c.only_elsewhere || path == elsewhere) ? c.err : 0;
    };
    EXPECT_EQ(error_of([&] { save_pair(files, "job.prn", "job.sen", "NEW"); }), c.made ? 0 : 67);
    files.fault_for_test = nullptr;
    EXPECT_EQ(read("job.prn"), c.made ? "NEW P" : "OLD P");
    EXPECT_EQ(read("elsewhere/x.sen"), c.made ? "NEW S" : "OLD S");
    EXPECT_TRUE(fs::is_symlink(sen));
    EXPECT_EQ(discarded, (c.made ? std::vector<Sjis>{} : std::vector<Sjis>{prn, sen}));
    EXPECT_EQ(named("", "."), std::vector<std::string>{});
    EXPECT_EQ(named("elsewhere", "."), std::vector<std::string>{});
  }
}

// A list that cannot be proven names, after the job's files, the hidden files a user
// would remove to end it: the list and the temporary files there are.
TEST_F(KilledSaveTest, AListThatCannotBeProvenNamesItsHiddenFiles) {
  write("job.prn", "OLD P");
  write("job.sen", "OLD S");
  stopped_save("job.prn", "job.sen", Files::Step::Rename, 1);
  const std::vector<std::string> lists = named("", ".kalvori-save"), temps = named("", ".job.");
  ASSERT_EQ(lists.size(), 1u);
  ASSERT_EQ(temps.size(), 2u);
  write(fs::path(temps[1]).filename().string(), "SPOILT");
  Next next(dir);
  EXPECT_EQ(load(next.files, "job.prn"), "OLD P");
  EXPECT_EQ(next.left, (std::vector<Sjis>{dir + "/job.prn", dir + "/job.sen"}));
  EXPECT_EQ(next.leftovers, std::vector<Sjis>{lists[0] + " " + temps[0] + " " + temps[1]});
  for (const std::string& f : lists) {
    EXPECT_TRUE(fs::exists(f));
  }
}

// A killed save the look cannot prove, and whose hidden temporary file holds the only
// copy of a new file of the save: the look names that file as well as the list. A save
// killed between its renames whose line file was then replaced by a link to a copy of
// itself in another folder; a list of an earlier run, of absolute targets, whose folder
// was moved since.
TEST_F(KilledSaveTest, AnUnprovenLookNamesTheHiddenTemporaryFile) {
  // The folder "a" as a save killed in it left it: the list and the temporary files kept.
  struct Case {
    const char* what;
    std::function<void()> make;
  };
  const Case cases[] = {
      {"the line file made a link to a copy of itself",
       [&] {
         fs::create_directory(dir + "/a");
         fs::create_directory(dir + "/elsewhere");
         write("a/job.prn", "OLD P");
         write("a/job.sen", "OLD S");
         stopped_save("a/job.prn", "a/job.sen", Files::Step::Rename, 2);
         ASSERT_EQ(named("a", ".job.").size(), 1u);
         fs::copy_file(dir + "/a/job.sen", dir + "/elsewhere/job.sen");
         fs::remove(dir + "/a/job.sen");
         fs::create_symlink(dir + "/elsewhere/job.sen", dir + "/a/job.sen");
       }},
      {"a list of absolute targets, its folder moved",
       [&] {
         fs::create_directory(dir + "/before");
         const std::string was = fs::canonical(dir + "/before").string();
         std::string b;
         auto field = [&](const std::string& f) { b += f + std::string(1, '\0'); };
         field("kalvori save 1");
         for (const char* f : {"job.prn", "job.sen"}) {
           field("file");
           field(f);
           field(was + "/" + f);
           field(std::string(".") + f + "~Ab12Cd");
           field("3");
           field(content_digest_hex("NEW"));
         }
         const std::string digest = content_digest_hex(b);
         field("end");
         field(digest);
         write("before/.kalvori-save-job~Ab12Cd", b);
         write("before/.job.sen~Ab12Cd", "NEW");
         write("before/job.prn", "NEW");
         write("before/job.sen", "OLD");
         fs::rename(dir + "/before", dir + "/a");
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    clear();
    c.make();
    const std::vector<std::string> lists = named("a", ".kalvori-save"), temps = named("a", ".job.");
    ASSERT_EQ(lists.size(), 1u);
    ASSERT_EQ(temps.size(), 1u);
    const std::map<std::string, std::string> before = snapshot();
    Next next(dir + "/a");
    load(next.files, "job.prn");
    EXPECT_EQ(snapshot(), before);
    EXPECT_EQ(next.left, (std::vector<Sjis>{dir + "/a/job.prn", dir + "/a/job.sen"}));
    EXPECT_EQ(next.leftovers, std::vector<Sjis>{lists[0] + " " + temps[0]});
  }
}

// A flush of the folder that fails after a commit's renames: the files are in place, but
// their entries may not be on the disk yet. The save is told failed (67, naming the
// file) and each file named as new, for a pair as for a file saved alone (a SIMA file
// with no line file); the next look finds the save made.
TEST_F(KilledSaveTest, AFolderFlushThatFailsAfterTheRenamesIsTold) {
  std::vector<Sjis> replaced;
  files.on_save_replaced = [&](const Sjis& n) { replaced.push_back(n); };
  const std::string real = fs::canonical(dir).string();
  const std::vector<std::string> pair = {"job.prn", "job.sen"}, alone = {"job.sim"};
  for (const std::vector<std::string>& saved : {pair, alone}) {
    SCOPED_TRACE(saved.front());
    clear();
    replaced.clear();
    for (const std::string& f : saved) write(f, "OLD");
    std::size_t renames = 0;
    files.fault_for_test = [&](Files::Step st, const std::string&) {
      if (st == Files::Step::Rename) ++renames;
      return st == Files::Step::FlushFolder && renames == saved.size() ? EIO : 0;
    };
    EXPECT_EQ(error_of([&] {
                files.begin_job_save();
                for (const std::string& f : saved) {
                  files.recreate(f, 1);
                  files.print(1, "NEW");
                  files.close({1});
                }
                files.commit_job_save();
              }),
              67);
    files.fault_for_test = nullptr;
    std::vector<Sjis> names;
    for (const std::string& f : saved) {
      EXPECT_EQ(read(f), "NEW");
      names.push_back(dir + "/" + f);
    }
    EXPECT_EQ(replaced, names);
    ASSERT_TRUE(files.last_failure().has_value());
    EXPECT_EQ(files.last_failure()->name, real + "/" + saved.front());
    Next next(dir);
    EXPECT_EQ(load(next.files, saved.front()), "NEW");
    EXPECT_TRUE(next.finished.empty());
    EXPECT_EQ(named("", "."), std::vector<std::string>{});
  }
}

// A look that finishes a killed save but whose flush of the folder after its renames fails:
// the file it put in place is named, and the opening is told the failure, error 67 naming
// the save's first file in that folder, as a commit's is; the next look finds the renames
// done.
TEST_F(KilledSaveTest, ALooksFolderFlushThatFailsAfterItsRenamesIsTold) {
  write("job.prn", "OLD P");
  write("job.sen", "OLD S");
  stopped_save("job.prn", "job.sen", Files::Step::Rename, 2);
  ASSERT_EQ(read("job.prn"), "NEW P");
  Next next(dir);
  bool renamed = false;
  next.files.fault_for_test = [&](Files::Step st, const std::string&) {
    if (st == Files::Step::Rename) renamed = true;
    return st == Files::Step::FlushFolder && renamed ? EIO : 0;
  };
  next.files.look_at_job("job.prn");
  EXPECT_EQ(error_of([&] { next.files.open("job.prn", FileMode::Input, 1); }), 67);
  ASSERT_TRUE(next.files.last_failure().has_value());
  EXPECT_EQ(next.files.last_failure()->name, dir + "/job.prn");
  EXPECT_EQ(next.finished, std::vector<Sjis>{dir + "/job.sen"});
  EXPECT_EQ(read("job.sen"), "NEW S");
  Next later(dir);
  EXPECT_EQ(load(later.files, "job.prn"), "NEW P");
  EXPECT_TRUE(later.finished.empty());
  EXPECT_EQ(named("", "."), std::vector<std::string>{});
}

// A save of chosen points whose line file is a link to another job's line file: the link,
// the job's own entry, goes aside beside the job (with the save, after a look that
// finishes it, or at once outside a save); the other job's file stays as it was.
TEST_F(KilledSaveTest, ALinkedLineFileGoesAsideAsTheJobsOwnEntry) {
  enum class How { Saved, StoppedAtTheAside, AtOnce };
  for (How how : {How::Saved, How::StoppedAtTheAside, How::AtOnce}) {
    SCOPED_TRACE(static_cast<int>(how));
    clear();
    fs::create_directory(dir + "/other");
    write("other/X.SEN", "OTHER S");
    write("job.prn", "OLD P");
    fs::create_symlink("other/X.SEN", dir + "/job.sen");
    int told = 0;
    if (how == How::AtOnce) {
      files.set_aside_at_commit("job.sen", [&] { ++told; });
    } else {
      TestSink saving_sink;
      Files saving{saving_sink};
      saving.change_directory(dir);
      saving.set_job_file_extensions({"PRN", "SEN"});
      saving.fault_for_test = [&](Files::Step st, const std::string& path) {
        if (how == How::StoppedAtTheAside && st == Files::Step::Rename && path == dir + "/job.sen~")
          throw Stop{};
        return 0;
      };
      try {
        saving.begin_job_save();
        saving.recreate("job.prn", 1);
        saving.print(1, "NEW P");
        saving.close({1});
        saving.set_aside_at_commit("JOB.SEN", [&] { ++told; });
        saving.commit_job_save();
      } catch (const Stop&) {
      }
      Next next(dir);
      EXPECT_EQ(load(next.files, "job.prn"), "NEW P");
    }
    EXPECT_EQ(told, how == How::StoppedAtTheAside ? 0 : 1);
    EXPECT_EQ(read("other/X.SEN"), "OTHER S");
    EXPECT_EQ(named("other", ""), std::vector<std::string>{dir + "/other/X.SEN"});
    EXPECT_FALSE(fs::exists(fs::symlink_status(dir + "/job.sen")));
    ASSERT_TRUE(fs::is_symlink(dir + "/job.sen~"));
    EXPECT_EQ(fs::read_symlink(dir + "/job.sen~"), "other/X.SEN");
    EXPECT_EQ(named("", "."), std::vector<std::string>{});
  }
}

// A save of chosen points whose old line file cannot be read: the save fails naming the
// line file, and both old files stay.
TEST_F(KilledSaveTest, AnOldLineFileThatCannotBeReadFailsTheSave) {
  const std::string prn = dir + "/job.prn", sen = dir + "/job.sen";
  write("job.prn", "OLD P");
  write("job.sen", "OLD S");
  files.fault_for_test = [&](Files::Step st, const std::string&) {
    return st == Files::Step::Read ? EACCES : 0;
  };
  int told = 0;
  EXPECT_EQ(error_of([&] {
              files.begin_job_save();
              save("NEW P");
              files.close({1});
              files.set_aside_at_commit("job.sen", [&] { ++told; });
              files.commit_job_save();
            }),
            75);
  EXPECT_EQ(files.last_failure()->name, sen);
  EXPECT_EQ(told, 0);
  EXPECT_EQ(discarded, std::vector<Sjis>{prn});
  EXPECT_EQ(entries(), (std::vector<std::string>{"job.prn", "job.sen"}));
  EXPECT_EQ(read("job.prn"), "OLD P");
  EXPECT_EQ(read("job.sen"), "OLD S");
}

// A save stopped between its renames (the point file new, the line file's new bytes
// waiting), then the line file edited by hand: the new line file, found nowhere else, is
// kept with the list, the user is told which file is new and where the rest lies; once
// the line file is put back as it was, a look finishes the save.
TEST_F(KilledSaveTest, AHalfDoneSaveKeepsItsWaitingFilesUntilItIsFinished) {
  const std::string prn = dir + "/job.prn", sen = dir + "/job.sen";
  write("job.prn", "OLD P");
  write("job.sen", "OLD S");
  stopped_save("job.prn", "job.sen", Files::Step::Rename, 2);
  ASSERT_EQ(read("job.prn"), "NEW P");
  write("job.sen", "HAND S");
  const std::vector<std::string> hidden = named("", ".");
  ASSERT_EQ(hidden.size(), 2u);  // the line file's temporary file and the list
  for (int run = 0; run < 2; ++run) {
    SCOPED_TRACE(run);
    Next next(dir);
    EXPECT_EQ(load(next.files, "job.sen"), "HAND S");
    EXPECT_EQ(load(next.files, "job.prn"), "NEW P");
    ASSERT_EQ(named("", "."), hidden);
    EXPECT_EQ(slurp(named("", ".job.sen~")[0]), "NEW S");
    EXPECT_EQ(next.changed, std::vector<Sjis>{sen});
    EXPECT_EQ(next.noted(Files::KilledSaveNote::New), std::vector<Sjis>{prn});
    EXPECT_EQ(next.noted(Files::KilledSaveNote::Kept),
              std::vector<Sjis>{named("", ".kalvori-save")[0] + " " + named("", ".job.sen~")[0]});
    EXPECT_TRUE(next.finished.empty());
  }
  write("job.sen", "OLD S");
  Next next(dir);
  EXPECT_EQ(load(next.files, "job.prn"), "NEW P");
  EXPECT_EQ(read("job.sen"), "NEW S");
  EXPECT_EQ(next.finished, std::vector<Sjis>{sen});
  EXPECT_EQ(named("", "."), std::vector<std::string>{});
}

// A file of the job the look cannot read (its rights taken away for a while, a disk
// failing): it is neither as before nor changed. Everything stays, the user is told which
// file and why, and a look that can read it finishes the save.
TEST_F(KilledSaveTest, AFileTheLookCannotReadKeepsTheSaveForALaterLook) {
  const std::string prn = dir + "/job.prn", sen = dir + "/job.sen";
  for (const int err : {EACCES, EIO}) {
    for (const char* unreadable : {"job.sen", "job.prn"}) {
      SCOPED_TRACE(std::string(unreadable) + " " + std::to_string(err));
      clear();
      write("job.prn", "OLD P");
      write("job.sen", "OLD S");
      stopped_save("job.prn", "job.sen", Files::Step::Rename, 1);
      const std::map<std::string, std::string> before = snapshot();
      {
        Next next(dir);
        next.files.fault_for_test = [&](Files::Step st, const std::string& path) {
          return st == Files::Step::Read && path == dir + "/" + unreadable ? err : 0;
        };
        next.files.look_at_job("job.prn");
        EXPECT_EQ(snapshot(), before);
        EXPECT_EQ(next.noted(Files::KilledSaveNote::Unreadable), std::vector<Sjis>{dir + "/" + unreadable});
        ASSERT_FALSE(next.details.empty());
        EXPECT_EQ(next.details.front(), err == EACCES ? "使う権限がありません（書込か読込が許されていません）"
                                                      : "ディスクの読み書きに失敗しました");
        EXPECT_EQ(next.noted(Files::KilledSaveNote::Kept).size(), 1u);
        EXPECT_TRUE(next.changed.empty() && next.finished.empty());
      }
      Next next(dir);
      EXPECT_EQ(load(next.files, "job.prn"), "NEW P");
      EXPECT_EQ(read("job.sen"), "NEW S");
      EXPECT_EQ(next.finished, (std::vector<Sjis>{prn, sen}));
      EXPECT_EQ(named("", "."), std::vector<std::string>{});
    }
  }
}

// The job's folder moved, or a stick mounted under another name, after a save was stopped:
// the list names its files from its own folder, so the look there finishes the save.
TEST_F(KilledSaveTest, AFolderMovedAfterAStoppedSaveFinishesIt) {
  fs::create_directory(dir + "/a");
  write("a/job.prn", "OLD P");
  write("a/job.sen", "OLD S");
  stopped_save("a/job.prn", "a/job.sen", Files::Step::Rename, 1);
  fs::rename(dir + "/a", dir + "/b");
  Next next(dir + "/b");
  EXPECT_EQ(load(next.files, "job.prn"), "NEW P");
  EXPECT_EQ(read("b/job.sen"), "NEW S");
  EXPECT_EQ(next.finished, (std::vector<Sjis>{dir + "/b/job.prn", dir + "/b/job.sen"}));
  EXPECT_EQ(named("b", "."), std::vector<std::string>{});
}

// A list of the first format holds no state of the files it replaces: it is finished only
// where each file is no newer than the list; over a file changed since, nothing is touched.
TEST_F(KilledSaveTest, AnOldFormatListIsNotFinishedOverAFileNewerThanItself) {
  const std::string real = fs::canonical(dir).string();
  const std::string bytes = "LISTED";
  std::string list;
  auto field = [&](const std::string& f) { list += f + std::string(1, '\0'); };
  field("kalvori save 1");
  for (const std::string& f :
       {std::string("file"), std::string("job.prn"), real + "/job.prn", std::string(".job.prn~Ab12Cd"),
        std::to_string(bytes.size()), content_digest_hex(bytes)})
    field(f);
  const std::string digest = content_digest_hex(list);
  field("end");
  field(digest);
  const std::time_t now = std::time(nullptr);
  for (const bool edited : {true, false}) {
    SCOPED_TRACE(edited ? "the point file edited after the list" : "the point file older than the list");
    clear();
    write("job.prn", "OLD P\r\nK3 1 2 3");
    write(".job.prn~Ab12Cd", bytes);
    write(".kalvori-save-job~Ab12Cd", list);
    set_times(dir + "/.kalvori-save-job~Ab12Cd", now - 3600);
    set_times(dir + "/job.prn", edited ? now : now - 7200);
    const std::map<std::string, std::string> before = snapshot();
    Next next(dir);
    EXPECT_EQ(load(next.files, "job.prn"), edited ? "OLD P\r\nK3 1 2 3" : bytes);
    if (edited) {
      EXPECT_EQ(snapshot(), before);
      EXPECT_EQ(next.changed, std::vector<Sjis>{dir + "/job.prn"});
      EXPECT_EQ(next.noted(Files::KilledSaveNote::Kept).size(), 1u);
      EXPECT_TRUE(next.finished.empty());
    } else {
      EXPECT_EQ(next.finished, std::vector<Sjis>{dir + "/job.prn"});
      EXPECT_EQ(named("", "."), std::vector<std::string>{});
    }
  }
}

// A save stopped before its renames, then a file of the job changed: the save can never
// be finished, and nothing of it was done; its hidden files go, and the message names them.
TEST_F(KilledSaveTest, ASaveThatCanNeverBeFinishedNamesWhatItDropped) {
  write("job.prn", "OLD P");
  write("job.sen", "OLD S");
  stopped_save("job.prn", "job.sen", Files::Step::Rename, 1);
  const std::vector<std::string> lists = named("", ".kalvori-save"), temps = named("", ".job.");
  write("job.prn", "HAND P");
  Next next(dir);
  EXPECT_EQ(load(next.files, "job.prn"), "HAND P");
  EXPECT_EQ(next.changed, std::vector<Sjis>{dir + "/job.prn"});
  EXPECT_EQ(next.noted(Files::KilledSaveNote::Dropped),
            std::vector<Sjis>{lists[0] + " " + temps[0] + " " + temps[1]});
  EXPECT_EQ(named("", "."), std::vector<std::string>{});
}

// Another user's save of the job, killed in a shared folder: it is theirs to finish and
// nothing of it is touched, but the user who opens the job is told whose it is, which
// files it concerns, before they are read.
TEST_F(KilledSaveTest, AnotherUsersKilledSaveIsFinishedOnceItsRunIsGone) {
  const uid_t other = 4242;
  // (Its run alive: it holds its list's lock, as a commit under way does.)
  for (const bool gone : {true, false}) {
    SCOPED_TRACE(gone ? "its run gone" : "its run alive");
    clear();
    write("job.prn", "OLD P");
    write("job.sen", "OLD S");
    stopped_save("job.prn", "job.sen", Files::Step::Rename, 1);
    for (const std::string& e : named("", "."))
      if (::lchown(e.c_str(), other, other) != 0) GTEST_SKIP() << "no right to give a file to another user";
    const std::string list = named("", ".kalvori-save")[0];
    const int held = ::open(list.c_str(), O_RDWR | O_CLOEXEC);
    struct flock fl = {};
    fl.l_type = F_WRLCK;
    fl.l_whence = SEEK_SET;
    if (!gone) {
      ASSERT_EQ(::fcntl(held, F_OFD_SETLK, &fl), 0);
    }
    struct Closed {
      int fd;
      ~Closed() { ::close(fd); }
    } closed{held};
    const std::map<std::string, std::string> before = snapshot();
    Next next(dir);
    if (gone) {
      // Its run is gone and nothing changed since: finished as its owner would.
      EXPECT_EQ(load(next.files, "job.prn"), "NEW P");
      EXPECT_EQ(read("job.sen"), "NEW S");
      EXPECT_EQ(next.finished, (std::vector<Sjis>{dir + "/job.prn", dir + "/job.sen"}));
      EXPECT_TRUE(next.noted(Files::KilledSaveNote::OtherUser).empty());
      EXPECT_EQ(named("", "."), std::vector<std::string>{});
      continue;
    }
    EXPECT_EQ(load(next.files, "job.prn"), "OLD P");
    EXPECT_EQ(snapshot(), before);
    EXPECT_EQ(next.noted(Files::KilledSaveNote::OtherUser),
              std::vector<Sjis>{dir + "/job.prn " + dir + "/job.sen (" + list + ")"});
    ASSERT_EQ(next.details.size(), 1u);
    EXPECT_FALSE(next.details[0].empty());
    EXPECT_TRUE(next.finished.empty() && next.left.empty());
    // Once a run.
    load(next.files, "job.sen");
    EXPECT_EQ(next.notes.size(), 1u);
  }
}

// Another user's save of the job, killed, left by a build before this one (a list of the
// first format, readable by its owner only) or in a sticky folder, which this user may not
// finish: the user who opens the job is told the files may be mixed only where one rename
// of it was done and another was not, and a save over them is said to be over a mixed pair
// until the pair is saved over. A list this user cannot read is told, unless a file of the
// job was saved after it.
TEST_F(KilledSaveTest, AnotherUsersSaveLeftBetweenItsRenamesIsToldUntilSavedOver) {
  const uid_t other = 4242;
  const std::string real = fs::canonical(dir).string();
  const std::string prn = dir + "/job.prn", sen = dir + "/job.sen";
  const std::string list_name = ".kalvori-save-job~Qw12Er";
  auto old_format_list = [&] {
    return test::first_format_rename_list(
        real, {{"job.prn", ".job.prn~Ab12Cd", "NEW P"}, {"job.sen", ".job.sen~Xy34Zw", "NEW S"}});
  };
  // The save as its kill left it: `renamed`, its point file's rename done.
  auto left = [&](bool renamed) {
    clear();
    const std::time_t now = std::time(nullptr);
    write("job.prn", renamed ? "NEW P" : "OLD P");
    write("job.sen", "OLD S");
    if (!renamed) write(".job.prn~Ab12Cd", "NEW P");
    write(".job.sen~Xy34Zw", "NEW S");
    write(list_name, old_format_list());
    for (const std::string& e : named("", "."))
      if (::lchown(e.c_str(), other, other) != 0) return false;
    ::chmod((dir + "/" + list_name).c_str(), 0600);
    for (const std::string& f : {prn, sen}) set_times(f, now - 7200);
    set_times(dir + "/" + list_name, now - 3600);
    return true;
  };
  const std::string told = prn + " " + sen + " (" + dir + "/" + list_name + ")";
  const std::vector<Sjis> both = {prn, sen};

  for (const bool renamed : {true, false}) {
    SCOPED_TRACE(renamed ? "between its renames" : "before its renames");
    if (!left(renamed)) GTEST_SKIP() << "no right to give a file to another user";
    const std::map<std::string, std::string> before = snapshot();
    Next next(dir);
    EXPECT_EQ(load(next.files, "job.prn"), renamed ? "NEW P" : "OLD P");
    EXPECT_EQ(next.noted(Files::KilledSaveNote::OtherUser),
              renamed ? std::vector<Sjis>{told} : std::vector<Sjis>{});
    EXPECT_EQ(next.files.left_mixed_by_other_user("job.prn"), renamed ? both : std::vector<Sjis>{});
    EXPECT_EQ(next.files.left_mixed_by_other_user("JOB.SEN"), renamed ? both : std::vector<Sjis>{});
    EXPECT_EQ(snapshot(), before);
    EXPECT_TRUE(next.finished.empty());
  }

  // Saved over (the user said OK): the pair is this save's, and no one is told again.
  ASSERT_TRUE(left(true));
  {
    Next next(dir);
    save_pair(next.files, "job.prn", "job.sen", "MINE");
    EXPECT_EQ(read("job.prn"), "MINE P");
    EXPECT_EQ(read("job.sen"), "MINE S");
    EXPECT_TRUE(next.files.left_mixed_by_other_user("job.prn").empty());
  }
  {
    Next next(dir);
    EXPECT_EQ(load(next.files, "job.prn"), "MINE P");
    EXPECT_TRUE(next.noted(Files::KilledSaveNote::OtherUser).empty());
    EXPECT_TRUE(next.files.left_mixed_by_other_user("job.prn").empty());
  }

  // A list this user cannot read: what it renamed cannot be read, but what waits beside
  // the job's files can be seen. Told only where a temporary file waits for one file of
  // the job and not for another, and no file of the job was saved after the list.
  struct Unread {
    const char* what;
    bool renamed, saved_since, told;
  };
  for (const Unread& u : {Unread{"between its renames", true, false, true},
                          Unread{"between its renames, a file saved after it", true, true, false},
                          Unread{"before its renames", false, false, false}}) {
    SCOPED_TRACE(std::string("unreadable list, ") + u.what);
    ASSERT_TRUE(left(u.renamed));
    if (u.saved_since) set_times(prn, std::time(nullptr));
    Next next(dir);
    next.files.fault_for_test = [&](Files::Step st, const std::string& path) {
      return st == Files::Step::Read && path == dir + "/" + list_name ? EACCES : 0;
    };
    load(next.files, "job.prn");
    EXPECT_EQ(next.noted(Files::KilledSaveNote::OtherUser).size(), u.told ? 1u : 0u);
    EXPECT_EQ(next.files.left_mixed_by_other_user("job.prn"), u.told ? both : std::vector<Sjis>{});
  }
}

// A folder that can be entered but not listed hides any list: the user who opens a job of
// it is told, once a run, that an unfinished save cannot be ruled out; a new job's first
// save there says nothing.
TEST_F(KilledSaveTest, AFolderThatCannotBeListedIsToldOnce) {
  write("job.prn", "OLD P");
  Next next(dir);
  next.files.fault_for_test = [&](Files::Step st, const std::string&) {
    return st == Files::Step::List ? EACCES : 0;
  };
  next.files.look_at_job("new.prn");
  EXPECT_TRUE(next.notes.empty());
  EXPECT_EQ(load(next.files, "job.prn"), "OLD P");
  EXPECT_EQ(load(next.files, "JOB.SEN"), "");
  save_pair(next.files, "job.prn", "job.sen", "NEW");
  EXPECT_EQ(next.noted(Files::KilledSaveNote::Unlisted), std::vector<Sjis>{fs::path(dir).string()});
  EXPECT_EQ(read("job.prn"), "NEW P");
}

// A line file that is a link to a file that is gone: the save and its commit agree that it
// is no file, and the pair is saved, the new line file in the link's place.
TEST_F(KilledSaveTest, ALineFileLinkThatLeadsNowhereIsSavedOver) {
  write("job.prn", "OLD P");
  fs::create_symlink("gone.sen", dir + "/job.sen");
  EXPECT_EQ(error_of([&] { save_pair(files, "job.prn", "job.sen", "NEW"); }), 0);
  EXPECT_EQ(read("job.prn"), "NEW P");
  EXPECT_EQ(read("job.sen"), "NEW S");
  EXPECT_FALSE(fs::is_symlink(dir + "/job.sen"));
  EXPECT_EQ(named("", "."), std::vector<std::string>{});
  // Stopped between its renames, it is finished by the next look.
  clear();
  write("job.prn", "OLD P");
  fs::create_symlink("gone.sen", dir + "/job.sen");
  stopped_save("job.prn", "job.sen", Files::Step::Rename, 2);
  Next next(dir);
  EXPECT_EQ(load(next.files, "job.sen"), "NEW S");
  EXPECT_EQ(read("job.prn"), "NEW P");
  EXPECT_EQ(next.finished, std::vector<Sjis>{dir + "/job.sen"});
}

// The old line file of a save of chosen points cannot go aside (a folder named job.sen~,
// a user's backup, in its way): the failure names job.sen~ and why, the point file is
// saved, and the job's files open as they are from then on; a look finishing a stopped
// save says the same and finishes it.
TEST_F(KilledSaveTest, AnOldLineFileThatCannotGoAsideNeverHoldsTheJob) {
  const std::string prn = dir + "/job.prn", sen = dir + "/job.sen";
  write("job.prn", "OLD P");
  write("job.sen", "OLD S");
  fs::create_directory(dir + "/job.sen~");
  int told = 0;
  EXPECT_EQ(error_of([&] {
              files.begin_job_save();
              save("NEW P");
              files.close({1});
              files.set_aside_at_commit("job.sen", [&] { ++told; });
              files.commit_job_save();
            }),
            error_from_errno(EISDIR));
  EXPECT_EQ(files.last_failure()->name, sen + "~");
  EXPECT_EQ(told, 0);
  EXPECT_EQ(named("", "."), std::vector<std::string>{});
  Next next(dir);
  EXPECT_EQ(load(next.files, "job.prn"), "NEW P");
  EXPECT_EQ(load(next.files, "job.sen"), "OLD S");
  EXPECT_TRUE(next.stuck.empty() && next.notes.empty());

  // Stopped at the setting aside, the folder made meanwhile.
  clear();
  write("job.prn", "OLD P");
  write("job.sen", "OLD S");
  {
    TestSink saving_sink;
    Files saving{saving_sink};
    saving.change_directory(dir);
    saving.set_job_file_extensions({"PRN", "SEN"});
    saving.fault_for_test = [&](Files::Step st, const std::string& path) {
      if (st == Files::Step::Rename && path == sen + "~") throw Stop{};
      return 0;
    };
    saving.begin_job_save();
    saving.recreate("job.prn", 1);
    saving.print(1, "NEW P");
    saving.close({1});
    saving.set_aside_at_commit("job.sen", nullptr);
    EXPECT_THROW(saving.commit_job_save(), Stop);
  }
  fs::create_directory(dir + "/job.sen~");
  Next later(dir);
  EXPECT_EQ(load(later.files, "job.prn"), "NEW P");
  EXPECT_EQ(load(later.files, "job.sen"), "OLD S");
  EXPECT_TRUE(later.stuck.empty());
  EXPECT_EQ(later.noted(Files::KilledSaveNote::AsideFailed), std::vector<Sjis>{sen + "~"});
  EXPECT_EQ(later.details, std::vector<Sjis>{"フォルダなのでファイルとして使えません"});
  EXPECT_EQ(named("", "."), std::vector<std::string>{});
}

// A file of the job's name that is none of the job's own (a drawing job.dxf) is written
// without a look at the job: a stopped save of the job waits for its own files' look.
TEST_F(KilledSaveTest, ADrawingOfTheJobsNameLeavesItsStoppedSaveAlone) {
  write("job.prn", "OLD P");
  write("job.sen", "OLD S");
  stopped_save("job.prn", "job.sen", Files::Step::Rename, 1);
  const std::map<std::string, std::string> before = snapshot();
  Next next(dir);
  next.files.set_job_file_extensions({"PRN", "SEN", "DXF"}, {"PRN", "SEN"});
  next.files.fault_for_test = [&](Files::Step st, const std::string&) {
    return st == Files::Step::Rename ? EIO : 0;
  };
  for (const bool whole : {true, false}) {
    if (whole) {
      next.files.recreate_whole("job.dxf", 1, WritePurpose::UserOutput);
    } else {
      next.files.recreate("JOB.DXF", 1);
    }
    next.files.print(1, "EOF");
    next.files.fault_for_test = nullptr;
    next.files.close({1});
    EXPECT_EQ(load(next.files, "job.dxf"), "EOF");
  }
  std::map<std::string, std::string> after = snapshot();
  after.erase("job.dxf");
  EXPECT_EQ(after, before);
  EXPECT_TRUE(next.finished.empty());
  EXPECT_EQ(load(next.files, "job.prn"), "NEW P");
}

// A file replaced whole whatever its name (a drawing saved as plan.txt): a failed write
// keeps the old bytes; a whole one replaces them.
TEST_F(JobFileTest, AFileReplacedWholeKeepsItsOldBytesWhenAWriteFails) {
  for (int err : {ENOSPC, EIO, 0}) {
    SCOPED_TRACE(err);
    write("plan.txt", "OLD DRAWING\r\nEOF\r\n");
    files.fault_for_test = [&](Files::Step st, const std::string&) {
      return st == Files::Step::Write ? err : 0;
    };
    const int error = error_of([&] {
      files.recreate_whole("plan.txt", 1, WritePurpose::UserOutput);
      files.print(1, std::string(40000, 'D'));
      files.close({1});
    });
    files.fault_for_test = nullptr;
    if (error) {
      // As the program does after an error.
      files.abandon_job_writes();
      files.close_all();
    }
    EXPECT_EQ(error, err ? 67 : 0);
    EXPECT_EQ(read("plan.txt"), err ? "OLD DRAWING\r\nEOF\r\n" : std::string(40000, 'D'));
    EXPECT_EQ(entries(), (std::vector<std::string>{"job.prn", "plan.txt"}));
  }
}

// ---- directory listing ----

// A save over a name that holds no file to replace is refused with what the name is, as
// the reading names it: a pipe, a device.
TEST_F(JobFileTest, ASaveOverAPipeOrADeviceNamesWhatItIs) {
  ASSERT_EQ(::mkfifo((dir + "/pipe.sen").c_str(), 0644), 0);
  fs::create_symlink("/dev/null", dir + "/device.sen");
  struct Case {
    const char* name;
    Sjis reason;
  };
  for (const Case& c : {Case{"pipe.sen", "名前付きパイプ（FIFO）なのでファイルとして使えません"},
                        Case{"device.sen", "デバイスなのでファイルとして使えません"}}) {
    SCOPED_TRACE(c.name);
    files.clear_last_failure();
    EXPECT_EQ(error_of([&] { files.recreate(c.name, 1); }), 75);
    ASSERT_TRUE(files.last_failure());
    EXPECT_EQ(files.last_failure()->reason, c.reason);
    EXPECT_FALSE(files.is_open(1));
  }
}

TEST_F(FilesTest, DirectoryListing) {
  write("a.prn", "");
  write("B.PRN", "");
  ::chmod((dir + "/B.PRN").c_str(), 0444);
  fs::create_directory(dir + "/c.PRN");
  write("d.txt", "");
  write("点.PRN", "");  // CP932 bytes on disk: a name the program cannot hold
  write(u8name(u8"点.prn"), "");

  struct Case {
    Sjis pattern;
    std::vector<Sjis> attributes;
  };
  const Case cases[] = {
      {"*.prn", {"-R-", "---", "D--", "---"}},  // B.PRN a.prn c.PRN 点.prn in byte order
      {dir + "/B.prn", {"-R-"}},
      {"?.PRN", {"-R-", "---", "D--", "---"}},  // "?" takes a double-byte character whole
      {"*.TXT", {"---"}},
      {"none.prn", {}},
      {"nofolder/*", {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.pattern);
    files.dir_search_open(1, c.pattern);
    std::vector<Sjis> got;
    while (!files.dir_search_done(1) && got.size() < 10) {
      got.push_back(files.dir_search_field(1, 4));
      files.dir_search_next(1);
    }
    EXPECT_EQ(got, c.attributes);
    files.dir_search_close(1);
  }
  files.dir_search_open(2, "*");
  EXPECT_EQ(error_of([&] { files.dir_search_open(2, "*"); }), 52);
  files.dir_search_close(2);
  EXPECT_EQ(error_of([&] { files.dir_search_next(2); }), 5);
  EXPECT_EQ(error_of([&] { files.dir_search_done(3); }), 5);
}

TEST(ErrorFromErrno, SystemFailures) {
  const std::pair<int, int> cases[] = {
      {ENOENT, 63}, {ENOTDIR, 63},    {EEXIST, 64},    {EACCES, 75},       {EPERM, 75},
      {EMFILE, 66}, {ENOSPC, 67},     {EROFS, 73},     {ENAMETOOLONG, 61}, {ENOMEM, 7},
      {EINVAL, 5},  {EOPNOTSUPP, 28}, {ENOMEDIUM, 72}, {ENXIO, 60},        {EXDEV, 27},
  };
  for (auto [err, number] : cases) EXPECT_EQ(error_from_errno(err), number) << err;
}

// A headless run's screen or transcript named on its command line (the native write beside
// the file layer): a pipe or a device there (a screen sent to /dev/null) is written to as
// it is and stays what it is; through a link the file it names gets the bytes and the link
// stays; a plain file is replaced whole.
TEST(NativeWrites, AWholeWriteLeavesAPipeOrADeviceAndALinkWhatTheyAre) {
  const test::TempDir dir;
  const std::string pipe = dir.str() + "screen.fifo", real = dir.str() + "real.txt",
                    link = dir.str() + "link.txt";
  ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
  // A reader holds the pipe open, so that the write neither blocks nor fails.
  const int reader = ::open(pipe.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  ASSERT_GE(reader, 0);
  EXPECT_TRUE(native_files::write_whole(pipe, "screen\r\n"));
  struct stat st;
  ASSERT_EQ(::lstat(pipe.c_str(), &st), 0);
  EXPECT_TRUE(S_ISFIFO(st.st_mode));
  char got[16] = {};
  EXPECT_EQ(::read(reader, got, sizeof got), 8);
  EXPECT_EQ(std::string(got), "screen\r\n");
  ::close(reader);
  test::write_file(real, "old");
  fs::create_symlink("real.txt", link);
  EXPECT_TRUE(native_files::write_whole(link, "new"));
  EXPECT_TRUE(fs::is_symlink(fs::symlink_status(link)));
  EXPECT_EQ(test::read_file(real), "new");
  EXPECT_TRUE(native_files::write_whole(real, "newer"));
  EXPECT_EQ(test::read_file(real), "newer");
  EXPECT_TRUE(native_files::write_whole(dir.str() + "new.txt", "first"));
  EXPECT_EQ(test::read_file(dir.str() + "new.txt"), "first");
  // Nothing of the writes is left beside them.
  for (const auto& e : fs::directory_iterator(dir.path()))
    EXPECT_NE(e.path().filename().string()[0], '.') << e.path();
}

}  // namespace
}  // namespace kal
