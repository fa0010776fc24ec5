#include "dxf/dxf_readers.h"

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <sstream>

extern char** environ;

namespace kal::test {

int run_capture(const std::vector<std::string>& args, std::string& out) {
  int fds[2];
  if (pipe(fds) != 0) return -1;
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, fds[1], 1);
  posix_spawn_file_actions_adddup2(&actions, fds[1], 2);
  posix_spawn_file_actions_addclose(&actions, fds[0]);
  std::vector<std::string> copy = args;
  std::vector<char*> argv;
  for (std::string& a : copy) argv.push_back(a.data());
  argv.push_back(nullptr);
  pid_t pid = 0;
  int failed = posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  close(fds[1]);
  if (failed != 0) {
    close(fds[0]);
    return -1;
  }
  char buf[4096];
  ssize_t n;
  while ((n = read(fds[0], buf, sizeof buf)) > 0) out.append(buf, static_cast<std::size_t>(n));
  close(fds[0]);
  int status = 0;
  waitpid(pid, &status, 0);
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

namespace {

// The Debian package installs ezdxf for the system's python.
const char* const kPython = "/usr/bin/python3";

const char* const kEzdxfScript = R"(
import sys, collections, ezdxf
sys.stdout.reconfigure(encoding='utf-8')
doc = ezdxf.readfile(sys.argv[1])
auditor = doc.audit()
print('AUDIT', len(auditor.errors))
for e in auditor.errors:
    print('ERROR', e.message)
counts = collections.Counter((e.dxf.layer, e.dxftype()) for e in doc.modelspace())
for (layer, kind), n in sorted(counts.items()):
    print('COUNT', layer, kind, n, sep='\t')
for e in doc.modelspace().query('TEXT'):
    print('TEXT', e.dxf.text, sep='\t')
)";

const char* const kEzdxfTexts = R"(
import sys, ezdxf
sys.stdout.reconfigure(encoding='utf-8')
with open(sys.argv[1], encoding='cp932') as f:
    doc = ezdxf.read(f)
for e in doc.modelspace().query('TEXT'):
    if e.dxf.layer == sys.argv[2]:
        p = e.dxf.insert
        print('TEXT', repr(p.x), repr(p.y), repr(e.dxf.height), repr(e.dxf.width), e.dxf.text, sep='\t')
)";

}  // namespace

std::string DxfEntity::text(int code) const {
  for (const auto& g : groups)
    if (g.first == code) return g.second;
  return "";
}

double DxfEntity::number(int code) const { return std::strtod(text(code).c_str(), nullptr); }

bool DxfEntity::has(int code) const {
  for (const auto& g : groups)
    if (g.first == code) return true;
  return false;
}

std::vector<std::string> dxf_lines_of(const std::string& bytes) {
  std::vector<std::string> lines;
  std::size_t start = 0;
  while (start < bytes.size()) {
    std::size_t end = bytes.find("\r\n", start);
    if (end == std::string::npos) {
      lines.push_back(bytes.substr(start));
      break;
    }
    lines.push_back(bytes.substr(start, end - start));
    start = end + 2;
  }
  return lines;
}

std::vector<DxfEntity> dxf_entities(const std::string& bytes) {
  std::vector<std::string> lines = dxf_lines_of(bytes);
  std::vector<DxfEntity> out;
  bool in_entities = false;
  for (std::size_t i = 0; i + 1 < lines.size(); i += 2) {
    const int code = std::atoi(lines[i].c_str());
    const std::string& value = lines[i + 1];
    if (code == 2 && value == "ENTITIES") {
      in_entities = true;
      continue;
    }
    if (!in_entities) continue;
    if (code == 0) {
      if (value == "ENDSEC" || value == "EOF") break;
      out.push_back(DxfEntity{value, {}});
    } else if (!out.empty()) {
      out.back().groups.emplace_back(code, value);
    }
  }
  return out;
}

bool ezdxf_available() {
  std::string out;
  return run_capture({kPython, "-c", "import ezdxf"}, out) == 0;
}

EzdxfResult read_with_ezdxf(const std::filesystem::path& file) {
  EzdxfResult r;
  run_capture({kPython, "-c", kEzdxfScript, file.string()}, r.output);
  std::istringstream in(r.output);
  std::string line;
  while (std::getline(in, line)) {
    if (line.rfind("AUDIT ", 0) == 0) r.audit_errors = std::atoi(line.c_str() + 6);
    if (line.rfind("COUNT\t", 0) == 0) {
      std::istringstream fields(line.substr(6));
      std::string layer, kind, n;
      std::getline(fields, layer, '\t');
      std::getline(fields, kind, '\t');
      std::getline(fields, n, '\t');
      r.counts[{layer, kind}] = std::atoi(n.c_str());
    }
    if (line.rfind("TEXT\t", 0) == 0) r.texts.push_back(line.substr(5));
  }
  return r;
}

std::vector<EzdxfText> texts_with_ezdxf(const std::filesystem::path& file, const std::string& layer) {
  std::string out;
  run_capture({kPython, "-c", kEzdxfTexts, file.string(), layer}, out);
  std::vector<EzdxfText> texts;
  std::istringstream in(out);
  std::string line;
  while (std::getline(in, line)) {
    if (line.rfind("TEXT\t", 0) != 0) continue;
    std::istringstream fields(line.substr(5));
    std::string x, y, h, w;
    EzdxfText t;
    std::getline(fields, x, '\t');
    std::getline(fields, y, '\t');
    std::getline(fields, h, '\t');
    std::getline(fields, w, '\t');
    std::getline(fields, t.text);
    t.x = std::strtod(x.c_str(), nullptr);
    t.y = std::strtod(y.c_str(), nullptr);
    t.height = std::strtod(h.c_str(), nullptr);
    t.width = std::strtod(w.c_str(), nullptr);
    texts.push_back(t);
  }
  return texts;
}

bool ogrinfo_available() {
  std::string out;
  return run_capture({"ogrinfo", "--version"}, out) == 0;
}

OgrResult read_with_ogrinfo(const std::filesystem::path& file) {
  OgrResult r;
  r.status = run_capture({"ogrinfo", "-ro", "-al", "-q", file.string()}, r.output);
  std::istringstream in(r.output);
  std::string line, layer;
  const std::string key = "  Layer (String) = ", text_key = "  Text (String) = ";
  while (std::getline(in, line)) {
    if (line.rfind("OGRFeature", 0) == 0) layer.clear();
    if (line.rfind(key, 0) == 0) layer = line.substr(key.size());
    if (line.rfind(text_key, 0) == 0) r.texts.push_back(line.substr(text_key.size()));
    for (const char* kind : {"LINESTRING", "POINT"}) {
      const std::string prefix = std::string("  ") + kind;
      if (line.rfind(prefix, 0) == 0 && (line.size() == prefix.size() || line[prefix.size()] == ' '))
        ++r.counts[{layer, kind}];
    }
  }
  return r;
}

}  // namespace kal::test
