// A stand-in for the datum-conversion tool, for the tests: reads BASE.in and writes
// BASE.out with every point shifted by a fixed amount (X + 0.5, Y - 0.25), after two
// comment lines. Options before BASE: --drop-last leaves the last point out, --none
// writes no output at all, --huge writes the last point's X as the largest double (in
// plain digits), --beyond writes the last point's Y as 400 nines (beyond any double),
// --x-only writes the last point's line with its X alone, --lf ends its
// lines with LF alone.
#include <cfloat>
#include <cstdio>
#include <fstream>
#include <string>

int main(int argc, char** argv) {
  bool drop_last = false, huge = false, beyond = false, x_only = false, lf = false;
  std::string base;
  for (int i = 1; i < argc; ++i) {
    std::string a = argv[i];
    if (a == "--none") return 0;
    if (a == "--lf") {
      lf = true;
    } else if (a == "--drop-last") {
      drop_last = true;
    } else if (a == "--huge") {
      huge = true;
    } else if (a == "--beyond") {
      beyond = true;
    } else if (a == "--x-only") {
      x_only = true;
    } else {
      base = a;
    }
  }
  std::ifstream in(base + ".in", std::ios::binary);
  if (!in) return 1;
  std::string out_text = "# stand-in datum conversion\r\n#  X(m)  Y(m)  name\r\n";
  std::string line, last;
  while (std::getline(in, line)) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line.empty() || line[0] == '#') continue;
    double x = 0, y = 0;
    int used = 0;
    if (std::sscanf(line.c_str(), "%lf %lf %n", &x, &y, &used) < 2) continue;
    char buf[400];
    std::snprintf(buf, sizeof buf, "%.5f %.5f ", x + 0.5, y - 0.25);
    out_text += last;
    last = std::string(buf) + line.substr(static_cast<std::size_t>(used)) + "\r\n";
  }
  if (huge) {
    char buf[400];
    std::snprintf(buf, sizeof buf, "%.5f", DBL_MAX);
    last = buf + last.substr(last.find(' '));
  }
  if (beyond) {
    const std::size_t y = last.find(' ') + 1, name = last.find(' ', y);
    last = last.substr(0, y) + std::string(400, '9') + last.substr(name);
  }
  if (x_only) last = last.substr(0, last.find(' ')) + "\r\n";
  if (!drop_last) out_text += last;
  if (lf) {
    std::string bare;
    for (char c : out_text)
      if (c != '\r') bare += c;
    out_text = bare;
  }
  std::ofstream(base + ".out", std::ios::binary) << out_text;
  return 0;
}
