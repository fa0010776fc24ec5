#include "frame/settings_file.h"

#include <algorithm>
#include <cctype>
#include <map>
#include <set>
#include <utility>
#include <vector>

#include "frame/program_state.h"
#include "frame/settings_screen.h"
#include "platform/number_text.h"
#include "platform/record_tables.h"
#include "points/file_dialogs.h"
#include "points/point_file.h"

namespace kal {

namespace {

struct NumberKey {
  const char* key;
  double Settings::*value;
};

const NumberKey kNumberKeys[] = {
    {"ZD", &Settings::ZD},   {"ZE", &Settings::ZE},   {"TN", &Settings::TN},     {"TZ", &Settings::TZ},
    {"T", &Settings::T},     {"VV", &Settings::VV},   {"ZAKE", &Settings::ZAKE}, {"GAMEN", &Settings::GAMEN},
    {"RG", &Settings::RG},   {"ZEH", &Settings::ZEH}, {"ZEE", &Settings::ZEE},   {"ZEI", &Settings::ZEI},
    {"ZEG", &Settings::ZEG}, {"ZEF", &Settings::ZEF}, {"COX", &Settings::COX},   {"MOX", &Settings::MOX},
};

}  // namespace

bool is_rounding_unit(double v) { return v == 10 || v == 20 || v == 100 || v == 1000; }

// The stored mouse correction multiplies every row the view reports and sizes the
// windows of each layout. The screen sizes' own factors lie between 0.9375 and 1.285,
// and a calibration clicked on its cross gives a ratio near 1. A factor beyond half or
// double of 1 corrects nothing: it sets the pointer's read-out far from the pointer and
// the windows beyond the screen, and far enough from 1 (a row divided by a factor of
// 1D-310 is infinite) it leaves the read-out no number at all.
bool usable_mouse_factor(double v) { return v >= 0.5 && v <= 2; }

namespace {

bool vv_forced(const Work& w) { return w.heights_forced == 1; }
bool ze_forced(const Work& w) { return w.heights_forced == 1 || w.section_profile_mode == 1; }

}  // namespace

double users_vv(const Kalvori& k) { return vv_forced(k.work) ? k.work.saved_vv : k.settings.VV; }
double users_ze(const Kalvori& k) {
  return ze_forced(k.work) ? k.work.saved_ze : users_setting(k, &Settings::ZE);
}

void set_users_vv(Kalvori& k, double v) {
  k.settings.VV = v;
  if (vv_forced(k.work)) k.work.saved_vv = v;
}

void set_users_ze(Kalvori& k, double v) {
  set_users_setting(k, &Settings::ZE, v);
  if (ze_forced(k.work)) k.work.saved_ze = v;
}

namespace {

// The keys whose value is a text: the rest of the line after the "=" (a path may hold
// blanks, "=" or a key's text). The job name's is written but never read back.
const char* const kTextKeys[] = {"ZA$", "VZ$", "VX$"};

// A byte that may stand in a key: a key's text found after one of them is the end of a
// longer word ("T=" in "ZAKET="), no key.
bool is_key_byte(unsigned char c) { return std::isalnum(c) || c == '$' || c == '_'; }

// The key whose text stands at `at` of the line, followed by its "=" (blanks or tabs
// between them, as a hand edit may put them), or null; `value_from` is then the place
// after the "=".
const char* key_at(std::string_view line, std::size_t at, std::size_t& value_from) {
  auto here = [&](const char* key) {
    const std::string_view k(key);
    if (!line.substr(at).starts_with(k)) return false;
    std::size_t e = at + k.size();
    while (e < line.size() && (line[e] == ' ' || line[e] == '\t')) ++e;
    if (e == line.size() || line[e] != '=') return false;
    value_from = e + 1;
    return true;
  };
  for (const NumberKey& nk : kNumberKeys)
    if (here(nk.key)) return nk.key;
  for (const char* key : kTextKeys)
    if (here(key)) return key;
  return nullptr;
}

bool is_text_key(std::string_view key) {
  return std::find(std::begin(kTextKeys), std::end(kTextKeys), key) != std::end(kTextKeys);
}

}  // namespace

std::vector<std::pair<Sjis, Sjis>> settings_line_values(std::string_view line) {
  std::vector<std::pair<Sjis, Sjis>> found;
  bool after_key_byte = false;
  std::size_t i = 0;
  while (i < line.size()) {
    const auto c = static_cast<unsigned char>(line[i]);
    if (is_lead_byte(c)) {
      i += 2;
      after_key_byte = false;
      continue;
    }
    std::size_t from = 0;
    const char* key = after_key_byte ? nullptr : key_at(line, i, from);
    if (!key) {
      after_key_byte = is_key_byte(c);
      ++i;
      continue;
    }
    if (is_text_key(key)) {
      found.emplace_back(key, sjis_trim(line.substr(from)));
      break;
    }
    // A number: from its first character to the blank (either width) or tab after it.
    auto blank_at = [&](std::size_t at) {
      return line[at] == ' ' || line[at] == '\t' || line.substr(at).starts_with("\x81\x40");
    };
    while (from < line.size() && blank_at(from)) from += line[from] == '\x81' ? 2 : 1;
    std::size_t end = from;
    while (end < line.size() && !blank_at(end))
      end += is_lead_byte(static_cast<unsigned char>(line[end])) ? 2 : 1;
    from = std::min(from, line.size());
    end = std::min(end, line.size());
    const std::string_view value = line.substr(from, end - from);
    found.emplace_back(key, Sjis(value));
    // Text right after a number ("ZD=2,VV=90") is looked through for keys as well.
    const std::size_t lead = number_end(value, 0);
    i = lead > 0 && lead < value.size() ? from + lead : end;
    after_key_byte = false;
  }
  return found;
}

bool is_settings_row(std::string_view line, std::string_view key) {
  for (const auto& [found, value] : settings_line_values(line))
    if (found == key) return true;
  return false;
}

Sjis mouse_factor_row(double factor) {
  const std::vector<Sjis> values{"MOX", number_to_string(factor) + " "};
  return record_line(records::kSettingsRow, values, "KALVORI.DEF");
}

void read_settings(Kalvori& k, const Sjis path) {
  Files& f = k.pf.files;
  Settings& s = k.settings;
  k.work.file_path.clear();
  // Read whole: a line of any length (a file edited by hand) is taken as it is. Each key
  // is found by its text and "=" wherever it stands in a line (after a label, after
  // another key's value, after a tab), as every version of the file writes it; the first
  // of a key counts. A line with an "=" but no key, a key given again, a number key whose
  // value is no number (the key then counts as not given), one with text after its number
  // (the number is taken) and one its row does not offer (the key falls to what it falls
  // to when not given) are told with the line's number, in the order of the lines.
  TextCursor in(f.take_input(4));
  std::vector<std::pair<long, Sjis>> told;
  auto tell = [&told](long number, const Sjis& what) {
    told.emplace_back(number, " 設定ファイルの " + sjis_trim(number_to_string(static_cast<double>(number))) +
                                  "行目: " + what);
  };
  std::map<Sjis, std::pair<Sjis, long>> values;
  // Lines of text that give no key: the settings' write does not write them again.
  std::vector<long> passed_over;
  long number = 0;
  while (!in.eof()) {
    const std::string_view line = in.line_view();
    ++number;
    const std::vector<std::pair<Sjis, Sjis>> found = settings_line_values(line);
    if (found.empty() && line.find('=') != std::string_view::npos)
      tell(number, "設定の項目が読めません（" + sjis_shown(sjis_trim(line)) + "）");
    else if (found.empty() && !sjis_trim(line).empty()) passed_over.push_back(number);
    for (const auto& [key, value] : found) {
      // The first of a key counts; a later one is told with its line.
      if (const auto [first, taken] = values.emplace(key, std::pair{value, number}); !taken)
        tell(number, key + "= は " + sjis_trim(number_to_string(static_cast<double>(first->second.second))) +
                         "行目にもあるので、この行の値 " + sjis_shown(value) + " は使いません");
    }
  }
  auto value_of = [&values](std::string_view key) {
    const auto found = values.find(Sjis(key));
    return found == values.end() ? Sjis() : found->second.first;
  };
  // A value the setting's row does not take (a rounding unit of 50, a layout number of 5, an
  // entry mode of 7), told once the value taken in its place is known.
  struct Refused {
    const NumberKey* key;
    long line;
    double value;
    Sjis text, why;
  };
  std::vector<Refused> refused;
  for (const NumberKey& nk : kNumberKeys) {
    s.*nk.value = 0;
    const auto found = values.find(nk.key);
    if (found == values.end()) continue;
    const auto& [text, line] = found->second;
    // The number at the value's start, as the file has always been read ("90" of "VV=90度");
    // text after it is told.
    const std::size_t lead = number_end(text, 0);
    const std::string_view number = std::string_view(text).substr(0, lead);
    if (lead == 0 || !spells_number(number)) {
      tell(line, Sjis(nk.key) + "= の値 " + sjis_shown(text) + " は数値ではないので使いません");
      continue;
    }
    const double v = value_or_zero(number);
    if (lead < text.size())
      tell(line, Sjis(nk.key) + "= の値 " + sjis_shown(text) + " は数値の後に文字があります。" +
                     sjis_shown(number) + " を使います");
    // The rounding units, the layout and the entry mode are held to what their rows offer:
    // the others are taken as read (a zone number, a view flag), as the file always was.
    const bool held = std::string_view(nk.key) == "ZE" || std::string_view(nk.key) == "TN" ||
                      std::string_view(nk.key) == "TZ" || std::string_view(nk.key) == "T" ||
                      std::string_view(nk.key) == "GAMEN";
    if (Sjis why = held ? setting_refusal(nk.key, v) : Sjis(); !why.empty()) {
      refused.push_back({&nk, line, v, Sjis(number), sjis_trim(why)});
      continue;
    }
    s.*nk.value = v;
  }
  s.VZ = value_of("VZ$");
  s.VX = value_of("VX$");
  // A rounding unit of 0 would make every rounding of its kind a division by zero, and
  // an unknown layout number leaves the windows unplaced.
  if (!is_rounding_unit(s.TN)) s.TN = 1000;
  if (!is_rounding_unit(s.TZ)) s.TZ = 1000;
  if (!is_rounding_unit(s.T)) s.T = 1000;
  if (s.GAMEN != 0 && s.GAMEN != 1 && s.GAMEN != 2) s.GAMEN = 0;
  if (s.COX == 0) s.COX = 1;
  // A value the key falls to anyway (the 0 of a file saved from one without the key) is
  // no change and not told.
  for (const Refused& r : refused)
    if (r.value != s.*r.key->value)
      tell(r.line, r.why + "（" + r.text + " は使わず " + sjis_trim(number_to_string(s.*r.key->value)) +
                       " にしました）");
  // A mouse correction the view cannot work with is named as the file holds it and left
  // out: the screen's own factor stays.
  if (s.MOX != 0 && !usable_mouse_factor(s.MOX)) {
    told.emplace_back(values.at("MOX").second, " 設定ファイルの MOX= は 0.5 から 2 までです（" +
                                                   sjis_shown(sjis_trim(value_of("MOX"))) +
                                                   " は使いません）");
    s.MOX = 0;
  }
  std::stable_sort(told.begin(), told.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
  // Each line told, and each passed over, is one the settings written over the file would
  // not give back as it was: such a write asks first.
  if (!path.empty()) {
    std::set<long> lines(passed_over.begin(), passed_over.end());
    for (const auto& [line, note] : told) lines.insert(line);
    f.forget_partly_read(path);
    for (long line : lines) f.note_not_taken(path, line);
  }
  std::vector<Sjis>& notes = k.frame.settings_notes;
  notes.clear();
  for (auto& [line, note] : told) notes.push_back(std::move(note));
  k.work.plain_input_mode = 1;
}

namespace {

// The rows of the settings, each its label (ending in its key and "=") and its value.
std::vector<std::pair<const char*, Sjis>> settings_row_values(const Settings& s) {
  auto num = [](double v) { return number_to_string(v); };
  return {{"仕事名 ZA$=", s.ZA},
          {"ＺＤモード   [ 1 2 3 4 ] ZD=", num(s.ZD)},
          {"ＺＥモード [ 0 1 2 3 4 ] ZE=", num(s.ZE)},
          {"座標丸め [ 10 100 1000 ] TN=", num(s.TN)},
          {"標高丸め [ 10 100 1000 ] TZ=", num(s.TZ)},
          {"距離丸め [ 10 100 1000 ]  T=", num(s.T)},
          {"鉛直角  水平    [ 0 90 ] VV=", num(s.VV)},
          {"座標系  ZAKE=", num(s.ZAKE)},
          {"ウインドウ配置 [ 0 1 2 ] GAMEN=", num(s.GAMEN)},
          {"バックカラー黒白[ 0 15 ] RG=", num(s.RG)},
          {"グラフィック方眼[ 1 -1 ] ZEH=", num(s.ZEH)},
          {"点名標示 [ 1 -1 ] ZEE=", num(s.ZEE)},
          {"標高標示 [ 1 -1 ] ZEI=", num(s.ZEI)},
          {"ﾏｰｸ・ｺｰﾄﾞ[ 1 -1 ] ZEG=", num(s.ZEG)},
          {"結線標示 [ 1 -1 ] ZEF=", num(s.ZEF)},
          {"通信ﾎﾟｰﾄ [ 1 2 3 4 5 ] COX=", num(s.COX)},
          {"使用ｴﾃﾞｨﾀ VZ$=", s.VZ},
          {"使用CAD VX$=", s.VX}};
}

void build_settings_rows(Kalvori& k, const Settings& s) {
  Sjis& r = k.work.settings_rows;
  r.clear();
  for (const auto& [label, value] : settings_row_values(s)) r += Sjis(label) + value + " /";
}

}  // namespace

void build_settings_rows(Kalvori& k) { build_settings_rows(k, k.settings); }

std::vector<Sjis> settings_screen_rows(const Settings& s) {
  std::vector<Sjis> rows;
  for (const auto& [label, value] : settings_row_values(s)) rows.push_back(Sjis(label) + value + " ");
  return rows;
}

// Writes the rows one per line by the settings table (label, "=", the value and one
// blank), then the mouse correction. A value the row cannot hold (a control byte in a
// path) is named, and its row left out: the key reads as not given.
static void write_settings_file(Kalvori& k, const Settings& s, const Sjis& path) {
  Platform& pf = k.pf;
  Files& f = pf.files;
  // A mouse calibration the file holds stays in it when this run has none of its own.
  Sjis kept_calibration;
  if (f.exists(path)) {
    TextCursor old(f.read_file(path));
    while (!old.eof() && kept_calibration.empty()) {
      const std::string_view line = old.line_view();
      if (is_settings_row(line, "MOX")) kept_calibration.assign(line);
    }
  }
  // The work folder's settings file is the program's own; any other is the user's output.
  f.recreate(path, 4, purpose_of(k, WriteRoad::Settings, path));
  for (const auto& [label, value] : settings_row_values(s)) {
    const std::string_view key(label);
    const std::vector<Sjis> values{Sjis(key.substr(0, key.size() - 1)), value + " "};
    Sjis line;
    if (const auto misfit = write_record(records::kSettingsRow, values, line)) {
      pf.print(" ", misfit->message(), nl);
      continue;
    }
    pf.fprint(4, line, nl);
  }
  if (k.settings.MOX != 0 && k.work.old_windows_flag == 0) {
    pf.fprint(4, mouse_factor_row(k.work.mouse_y_factor), nl);
  } else if (!kept_calibration.empty()) {
    pf.fprint(4, kept_calibration, nl);
  }
  f.close({4});
}

namespace {

// The job's file as the file dialogs leave it: a settings file chosen in one is no file of
// the job, so the job's folder, extension and path are given back afterwards.
struct JobFileKept {
  Kalvori& k;
  const Sjis folder, extension, path, current;
  explicit JobFileKept(Kalvori& kv)
      : k(kv),
        folder(kv.work.data_folder),
        extension(kv.work.file_extension),
        path(kv.work.file_path),
        current(kv.pf.files.current_folder()) {}
  void give_back() {
    k.work.data_folder = folder;
    k.work.file_extension = extension;
    k.work.file_path = path;
    return_to_folder(k, current);
  }
};

}  // namespace

void save_settings(Kalvori& k) {
  Work& w = k.work;
  Files& f = k.pf.files;
  JobFileKept job(k);
  w.saved_job_name = k.settings.ZA;
  k.settings.ZA = "KALVORI";
  w.file_extension = ".DEF";
  f.change_directory(w.work_folder);
  choose_save_file(k, WriteRoad::Settings);
  if (w.file_path.empty()) {
    k.settings.ZA = w.saved_job_name;
    job.give_back();
    return;
  }
  Sjis path = w.file_path;
  k.settings.ZA = w.saved_job_name;
  write_settings_in_force(k, path);
  job.give_back();
}

void write_settings_in_force(Kalvori& k, const Sjis& path) {
  // The file keeps the user's own VV and ZE, not values a running program forced.
  Settings own = k.settings;
  own.VV = users_vv(k);
  own.ZE = users_ze(k);
  own.ZD = users_setting(k, &Settings::ZD);
  build_settings_rows(k, own);
  write_settings_file(k, own, path);
}

void load_settings(Kalvori& k) {
  Work& w = k.work;
  Files& f = k.pf.files;
  JobFileKept job(k);
  w.saved_job_name = k.settings.ZA;
  k.settings.ZA.clear();
  w.file_extension = ".DEF";
  f.change_directory(w.work_folder);
  choose_open_file(k);
  if (w.file_path.empty()) {
    k.settings.ZA = w.saved_job_name;
    job.give_back();
    return;
  }
  f.open(w.file_path, FileMode::Input, 4);
  read_settings(k, w.file_path);
  f.close({4});
  // The values read are the user's own from now on, also while a program forces them.
  set_users_vv(k, k.settings.VV);
  set_users_ze(k, k.settings.ZE);
  set_users_setting(k, &Settings::ZD, k.settings.ZD);
  for (const Sjis& note : k.frame.settings_notes) k.pf.print(note, nl);
  k.settings.ZA = w.saved_job_name;
  job.give_back();
}

void set_default_settings(Kalvori& k) {
  Settings& s = k.settings;
  s.ZD = 2;
  s.ZE = 0;
  s.TN = 1000;
  s.TZ = 1000;
  s.T = 1000;
  s.VZ = "NOTEPAD.EXE";
  s.ZEE = 1;
  s.ZEF = 1;
  s.ZEG = 1;
  s.ZEH = 1;
  s.ZEI = -1;
  s.GAMEN = 0;
  s.RG = 0;
  // The instruments' port: the first one, as after reading a settings file without it.
  s.COX = 1;
  // plain_input_mode is left as it is (0 at start): without a settings file "M" at a
  // prompt switches nothing and the prompt asks again.
}

}  // namespace kal
