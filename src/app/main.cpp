// kalvori: picks the backend, sets up the folders and runs the program.
//
//   kalvori [--headless --script FILE] [--home DIR] [--screen OUT] [--transcript OUT]
//           [--pages OUT] [JOBFILE]
//
// --pages writes the printed pages of a headless run: one line per drawing call, in mm.
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "file_native.h"
#include "frame/session.h"
#include "platform/headless/headless_backend.h"
#include "platform/platform.h"

#ifdef KALVORI_HAVE_QT
#include "platform/qt/qt_backend.h"
#endif

namespace fs = std::filesystem;

namespace {

struct Options {
  bool headless = false;
  std::string script, home, screen, transcript, pages, job_file;
};

void usage() {
  std::fprintf(stderr,
               "usage: kalvori [--headless --script FILE] [--home DIR] [--screen OUT] "
               "[--transcript OUT] [--pages OUT] [JOBFILE]\n");
}

bool parse(int argc, char** argv, Options& o) {
  for (int i = 1; i < argc; ++i) {
    std::string a = argv[i];
    auto value = [&](std::string& into) {
      if (i + 1 >= argc) return false;
      into = argv[++i];
      return true;
    };
    if (a == "--headless") {
      o.headless = true;
    } else if (a == "--script") {
      if (!value(o.script)) return false;
    } else if (a == "--home") {
      if (!value(o.home)) return false;
    } else if (a == "--screen") {
      if (!value(o.screen)) return false;
    } else if (a == "--transcript") {
      if (!value(o.transcript)) return false;
    } else if (a == "--pages") {
      if (!value(o.pages)) return false;
    } else if (!a.empty() && a[0] == '-') {
      return false;
    } else if (o.job_file.empty()) {
      o.job_file = a;
    } else {
      return false;
    }
  }
  return !o.headless || !o.script.empty();
}

std::string default_home() {
  if (const char* h = std::getenv("KALVORI_HOME"); h && *h) return h;
  const char* user = std::getenv("HOME");
  return std::string(user ? user : ".") + "/.local/share/kalvori";
}

// The installed data folder beside bin/, else the source tree's data/.
std::string program_folder(const char* argv0) {
  std::error_code ec;
  fs::path exe = fs::read_symlink("/proc/self/exe", ec);
  if (ec) exe = fs::absolute(argv0, ec);
  fs::path installed = exe.parent_path().parent_path() / "share" / "kalvori";
  if (fs::exists(installed / "KALVORI.lst", ec)) return installed.string();
  return KALVORI_DATA_DIR;
}

bool write_utf8(const std::string& path, const std::string& text) {
  return kal::native_files::write_whole(path, text);
}

}  // namespace

int main(int argc, char** argv) {
  Options o;
  if (!parse(argc, argv, o)) {
    usage();
    return 64;
  }
  std::error_code ec;
  std::string start = fs::current_path(ec).string();
  kal::FolderSetup setup =
      kal::prepare_folders(o.home.empty() ? default_home() : o.home, program_folder(argv[0]), start);
  if (!setup.error.empty()) {
    std::fprintf(stderr, "kalvori: %s\n", setup.error.c_str());
    return 1;
  }
  kal::Sjis command_line;
  if (!o.job_file.empty()) {
    bool ok = true;
    command_line = kal::utf8_to_sjis(fs::absolute(o.job_file, ec).lexically_normal().string(), &ok);
    if (!ok) {
      std::fprintf(stderr, "kalvori: the file name has no Shift-JIS form: %s\n", o.job_file.c_str());
      return 1;
    }
  }

  int status = 0;
  if (o.headless) {
    bool ok = true;
    std::vector<std::string> script = kal::HeadlessBackend::read_script(o.script, &ok);
    if (!ok) {
      std::fprintf(stderr, "kalvori: cannot read the script %s\n", o.script.c_str());
      return 1;
    }
    kal::HeadlessBackend backend(std::move(script));
    // The pages go to their file as they are printed, not held to the end of the run.
    if (!o.pages.empty()) backend.log_pages_to(o.pages);  // a failure shows at its end
    kal::Platform pf(backend);
    pf.folders = setup.folders;
    pf.command_line = command_line;
    pf.files.set_work_folder(setup.folders.work);
    pf.files.change_directory(setup.folders.start);
    status = kal::run_kalvori(pf);
    if (!o.screen.empty() && !write_utf8(o.screen, backend.screen_dump())) status = 1;
    if (!o.transcript.empty() && !write_utf8(o.transcript, backend.transcript())) status = 1;
    if (!o.pages.empty() && !backend.finish_page_log()) status = 1;
  } else {
#ifdef KALVORI_HAVE_QT
    status = kal::run_desktop(argc, argv, setup.folders, command_line);
#else
    std::fprintf(stderr, "kalvori: this build has no desktop windows; use --headless --script FILE\n");
    status = 1;
#endif
  }
  kal::release_folders(setup);
  return status;
}
