// The drawing file: its fixed beginning (header, line types, text style, layers, empty
// blocks, the head of the entities), its re-creation and reopening on channel 6, and its
// completion with the title text and the closing records.
//
// Everything a visit of the DXF output writes goes to the work copy in the work folder
// first; the drawing under its own name is written only when it is complete, beside the
// old one, which it replaces once it is whole on the disk (the job files' save). A kill,
// a full disk or an error on the way leaves the old drawing as it was. A visit left
// otherwise than by its exit completes the drawing from its whole plots.
#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <initializer_list>

#include "console/prompt.h"
#include "console/question.h"
#include "dxf/dxf.h"
#include "frame/frame.h"
#include "frame/numeric.h"
#include "platform/drawing_records.h"
#include "platform/number_items.h"
#include "platform/number_text.h"
#include "points/file_dialogs.h"

namespace kal {

namespace {

constexpr int kDxf = 6;
// The lines are gathered and handed to channel 6 this many bytes at a time.
constexpr std::size_t kBlock = 64 * 1024;

// The line being gathered ends.
void end_line(Kalvori& k) {
  Sjis& gathered = k.dxf.gathered_lines;
  gathered += "\r\n";
  if (gathered.size() >= kBlock) hand_over_dxf_lines(k);
}

void dxf_lines(Kalvori& k, std::initializer_list<const char*> lines) {
  for (const char* s : lines) dxf_line(k, s);
}

void write_header_section(Kalvori& k) {
  const Work& w = k.work;
  const double width = w.paper_width * 1000;
  const double height = w.paper_height * 1000;
  dxf_lines(k, {"  0", "SECTION", "  2", "HEADER"});
  // The texts are Shift-JIS: said here, so that CAD programs read the names without being told.
  dxf_lines(k, {"  9", "$DWGCODEPAGE", "  3", "ANSI_932"});
  dxf_lines(k, {"  9", "$PDMODE", "70", " 3"});
  dxf_lines(k, {"9", "$PDSIZE", " 40", "0.1"});
  dxf_lines(k, {"  9", "$EXTMIN", " 10", "0.0", " 20", "0.0", " 30", "0.0"});
  // The upper-right corners: the paper's width and height in millimetres.
  auto corner = [&](const char* name, bool with_z) {
    dxf_lines(k, {"  9", name});
    dxf_group(k, " 10", width);
    dxf_group(k, " 20", height);
    if (with_z) dxf_lines(k, {" 30", "0.0"});
  };
  corner("$EXTMAX", true);
  dxf_lines(k, {"  9", "$PEXTMIN", " 10", "0.0", " 20", "0.0", " 30", "0.0"});
  corner("$PEXTMAX", true);
  dxf_lines(k, {"  9", "$PLIMMIN", " 10", "0.0", " 20", "0.0"});
  corner("$PLIMMAX", false);
  dxf_lines(k, {"  9", "$LIMMIN", " 10", "0", " 20", "0"});
  corner("$LIMMAX", false);
  dxf_lines(k, {"9", "$LTSCALE", " 40", "0.1"});
  dxf_lines(k, {"  9", "$TEXTSTYLE", "  7", "STANDARD"});
  dxf_lines(k, {"  0", "ENDSEC"});
}

// The nine line types, in the order of the table (not of the line types), with the
// widths of their code and value lines as the drawing has always had them.
void write_linetype_table(Kalvori& k) {
  dxf_lines(k, {"  0", "TABLE", "  2", "LTYPE", " 70", "     5"});
  struct Entry {
    const char* name;
    const char* flags_code;
    const char* flags;
    const char* description;
    const char* align_code;
    const char* align;
    const char* count_code;
    const char* count;
    const char* total;
    std::initializer_list<const char*> elements;
  };
  const Entry entries[] = {
      {"CONTINUOUS", " 70", "    64", "Solid line", " 72", "    65", " 73", "     0", "0.0", {}},
      {"HIDDEN",
       " 70",
       "    64",
       "-- -- -- -- -- -- --",
       " 72",
       "    65",
       " 73",
       "     2",
       "20.0",
       {"15.0", "-5.0"}},
      {"HIDDEN2",
       " 70",
       "    64",
       "- - - - - - - -",
       " 72",
       "    65",
       " 73",
       "     2",
       "10.0",
       {"6.0", "-4.0"}},
      {"HIDDENX2",
       " 70",
       "    64",
       "----- ----- ----- -----",
       " 72",
       "    65",
       " 73",
       "     2",
       "40.0",
       {"34.0", "-6.0"}},
      {"DOT",
       " 70",
       "   64",
       "\xA5\xA5\xA5\xA5\xA5\xA5\xA5\xA5\xA5\xA5\xA5\xA5\xA5\xA5\xA5\xA5\xA5\xA5\xA5\xA5\xA5\xA5\xA5\xA5",
       "72",
       "   65",
       "73",
       "     2",
       "30",
       {"3.0", "-27.0"}},
      {"DASHDOT",
       " 70",
       "    64",
       "--\xA5--\xA5--\xA5--\xA5--\xA5--\xA5--\xA5--",
       " 72",
       "    65",
       " 73",
       "     4",
       "35.0",
       {"20.0", "-6.0", "3.0", "-6.0"}},
      {"CENTER",
       " 70",
       "    64",
       "--- - --- - --- - ---",
       " 72",
       "    65",
       " 73",
       "     4",
       "70.0",
       {"50.0", "-8.0", "4.0", "-8.0"}},
      {"DIVIDE",
       "70",
       "   64",
       "--\xA5\xA5--\xA5\xA5--\xA5\xA5--\xA5\xA5--\xA5\xA5--",
       " 72",
       "   65",
       "73",
       "    6",
       "41.0",
       {"20.0", "-5.0", "3.0", "-5.0", "3.0", "-5.0"}},
      {"DIVIDEX2",
       "70",
       "   64",
       "--- - - ---- - - ----",
       " 72",
       "   65",
       "73",
       "    6",
       "81.0",
       {"50.0", "-8.0", "5.0", "-5.0", "5.0", "-8.0"}},
  };
  for (const Entry& e : entries) {
    dxf_lines(k, {"  0", "LTYPE", "  2", e.name, e.flags_code, e.flags, "  3", e.description, e.align_code,
                  e.align, e.count_code, e.count, " 40", e.total});
    for (const char* length : e.elements) dxf_lines(k, {" 49", length});
  }
  dxf_lines(k, {"  0", "ENDTAB"});
}

void write_layer(Kalvori& k, const Sjis& name, const Sjis& colour) {
  dxf_lines(k, {"  0", "LAYER"});
  dxf_value(k, "  2", name);
  dxf_lines(k, {" 70", "   0", " 62"});
  dxf_line(k, colour);
  dxf_lines(k, {"  6", "CONTINUOUS"});
}

// The text style KANJI, the 30 layers (16 numbered, 14 named; four named ones serve the
// profile drawing while it is on), the end of the tables, the empty blocks and the head
// of the entities.
void write_style_and_layer_tables(Kalvori& k) {
  dxf_lines(k, {"  0", "TABLE",  "  2", "STYLE", " 70", "     2",  "  0", "STYLE", "  2", "KANJI",
                " 70", "    64", " 40", "0.0",   " 41", "1.0",     " 50", "0.0",   " 71", "     0",
                " 42", "0.2",    "  3", "TXT",   "  4", "BIGFONT", "  0", "ENDTAB"});
  dxf_lines(k, {"  0", "TABLE", "  2", "LAYER", " 70", "  10"});
  for (int n = 1; n <= 16; ++n) {
    const Sjis colour = n == 1 ? Sjis("252") : std::to_string(static_cast<int>(std::floor(1.5 * n))) + "2";
    write_layer(k, std::to_string(n), colour);
  }
  const bool profile = k.work.profile_drawing_on != 0;
  write_layer(k, "ポイント", "40");
  write_layer(k, "マ-ク", "232");
  write_layer(k, "点名", "122");
  write_layer(k, "標高", "6");
  write_layer(k, "距離", "5");
  write_layer(k, "方向角", "2");
  write_layer(k, "コ-ド", "3");
  write_layer(k, "方眼", "4");
  write_layer(k, "タイトル", "7");
  write_layer(k, profile ? "縦断枠" : "コンタ", "122");
  write_layer(k, "結果", "13");
  write_layer(k, profile ? "縦断値" : "地番", "210");
  write_layer(k, profile ? "縦断線" : "地番外", "232");
  write_layer(k, profile ? "計画線" : "三斜番号", number_to_string(profile ? 170 : 90) + " ");
  dxf_lines(k, {"  0", "ENDTAB", "  0", "ENDSEC", "  0", "SECTION", "  2", "BLOCKS", "  0", "ENDSEC", "  0",
                "SECTION", "  2", "ENTITIES"});
}

// The drawing's channel given up after a failure: the new drawing is not put in the old
// one's place (its temporary file goes when the channel closes).
void drop_drawing_channel(Kalvori& k) {
  Files& f = k.pf.files;
  f.abandon_job_writes();
  try {
    f.close({kDxf});
  } catch (...) {
  }
}

// The drawing written so far is named: any answer goes on.
const Question kReadTheWrittenDrawing{.label = " [Enter] ",
                                      .topic = 0,
                                      .prompt = prompt_text,
                                      .takes = Question::Takes::Text,
                                      .enter = Question::Enter::Default};

// A number in the exponent form with the fewest digits that read back as the number
// itself, laid out as the free form writes it: a blank for its plus sign, "E", the
// exponent's sign and three digits ("2.4691357802469135E+015").
Sjis exact_exponent_text(double v) {
  char buf[40];
  const auto [end, error] = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::scientific);
  const std::string_view text(buf, static_cast<std::size_t>(end - buf));
  const std::size_t e = text.find('e');
  if (error != std::errc() || e == std::string_view::npos || e + 2 >= text.size()) return number_to_string(v);
  Sjis exponent(text.substr(e + 2));
  if (exponent.size() < 3) exponent.insert(0, 3 - exponent.size(), '0');
  return Sjis(v < 0 ? "" : " ") + Sjis(text.substr(0, e)) + "E" + text[e + 1] + exponent;
}

// Lines named since the user was last told, three of them and the count of the others.
void show_named_lines(Kalvori& k, std::vector<Sjis>& named) {
  Platform& pf = k.pf;
  pf.color(2);
  constexpr std::size_t kShown = 3;
  for (std::size_t i = 0; i < named.size() && i < kShown; ++i) pf.print(" " + named[i], nl);
  if (named.size() > kShown) pf.print(" ほか " + std::to_string(named.size() - kShown) + " 件", nl);
  pf.color(7);
  named.clear();
}

Sjis two_digits(int v) {
  char buf[8];
  std::snprintf(buf, sizeof buf, "%02d", v % 100);
  return buf;
}

}  // namespace

void hand_over_dxf_lines(Kalvori& k) {
  Sjis& gathered = k.dxf.gathered_lines;
  if (gathered.empty()) return;
  Sjis block;
  block.swap(gathered);
  k.pf.fprint(kDxf, block);
  block.clear();
  gathered.swap(block);  // the room is kept for the next block
}

void dxf_line(Kalvori& k, const Sjis& text) {
  // A control byte inside a value would break the drawing's line pairs (a CR or LF starts
  // a new line, a Ctrl+Z ends the file for some readers), and point codes, names and the
  // results file's lines come from outside: each such byte is written as "■". The trail
  // byte of a double-byte character is never a control byte.
  auto control = [](char c) {
    const auto b = static_cast<unsigned char>(c);
    return b < 0x20 || b == 0x7F;
  };
  Sjis& gathered = k.dxf.gathered_lines;
  if (std::none_of(text.begin(), text.end(), control)) {
    gathered += text;
  } else {
    for (char c : text) {
      if (control(c)) {
        gathered += "■";
      } else {
        gathered.push_back(c);
      }
    }
  }
  end_line(k);
}

void dxf_number(Kalvori& k, double v) { dxf_number_unrounded(k, round_6_decimals(v)); }

void dxf_number_unrounded(Kalvori& k, double v) {
  // A number item: its free-format text and one blank, in the exponent form with the letter
  // E (the one DXF readers take) where fifteen places do not hold it.
  Sjis& gathered = k.dxf.gathered_lines;
  if (!append_decimal_item(gathered, v)) {
    Sjis text = number_to_e_text(v);
    text = checked_dxf_number(v, text);
    if (std::fabs(v) >= 1e15) name_far_dxf_number(k, text);
    gathered += text;
    gathered += ' ';
  }
  end_line(k);
}

void name_far_dxf_number(Kalvori& k, const Sjis& text) {
  const Sjis words = Sjis(records::kDxfNumberGroup["座標値"].label) + " " + sjis_trim(text) +
                     " は整数部が 15 桁を超えるので指数の形で書きました";
  std::vector<Sjis>& named = k.dxf.far_numbers;
  if (std::find(named.begin(), named.end(), words) == named.end()) named.push_back(words);
}

void tell_far_dxf_numbers(Kalvori& k) { show_named_lines(k, k.dxf.far_numbers); }

Sjis checked_dxf_number(double v, const Sjis& text) {
  // The free form holds 15 digits: a number of more whole digits and decimals is read back
  // as another, more than half a unit of the sixth decimal away. Such a number is written
  // as the fewest of its six decimals that the drawing's number field gives back as the
  // number. A whole part of more than fifteen digits has no such text: the exponent form,
  // as the drawings of earlier builds hold it, with as many digits as give the number back.
  const auto back = records::dxf_number_value(text);
  if (back && std::fabs(*back - v) < 5e-7) return text;
  if (std::fabs(v) >= 1e15) return exact_exponent_text(v);
  const LayoutField& field = records::kDxfNumberGroup["座標値"];
  for (int decimals = 0; decimals <= 6; ++decimals) {
    const Sjis whole = sjis_trim(format_decimals(v, decimals));
    if (check_field(records::kDxfNumberGroup, field, whole)) continue;
    if (const auto read = records::dxf_number_value(whole); read && std::fabs(*read - v) < 5e-7)
      return v < 0 ? whole : " " + whole;
  }
  return text;
}

void dxf_value(Kalvori& k, const char* code, const Sjis& value) {
  const RecordLayout& layout = records::dxf_group_layout(records::dxf_group_code(code).value_or(1));
  if (auto misfit = check_field(layout, layout.fields[1], value)) {
    Sjis shown;
    for (char c : value) {
      const auto b = static_cast<unsigned char>(c);
      if (b < 0x20 || b == 0x7F) {
        shown += "■";
      } else {
        shown.push_back(c);
      }
    }
    k.dxf.named_values.push_back(Sjis(misfit->field->label) + " " + shown +
                                 " の制御文字を ■ にして書きました");
  }
  dxf_line(k, code);
  dxf_line(k, value);
}

void tell_named_dxf_values(Kalvori& k) {
  if (k.dxf.named_values.empty()) return;
  k.pf.print(nl);
  show_named_lines(k, k.dxf.named_values);
  ask(k, kReadTheWrittenDrawing);
}

void dxf_text_head(Kalvori& k, const Sjis& layer, double x, double y) {
  dxf_line(k, "  0");
  dxf_line(k, "TEXT");
  dxf_value(k, "  8", layer);
  dxf_group(k, " 10", x);
  dxf_group(k, " 20", y);
}

void dxf_text_tail(Kalvori& k, const Sjis& text) {
  dxf_value(k, "  1", text);
  dxf_line(k, "  7");
  dxf_line(k, "KANJI");
}

void dxf_group(Kalvori& k, const char* code, double v) {
  dxf_line(k, code);
  dxf_number(k, v);
}

void create_dxf_file(Kalvori& k) {
  Work& w = k.work;
  w.file_extension = ".DXF";
  choose_save_file(k, WriteRoad::Drawing);
  if (w.file_path.empty()) go_to(Entry::RepeatLastProgram);
  // The chosen file itself is the drawing from now on.
  k.dxf.drawing_path = w.file_path;
  write_dxf_header_tables(k);
}

void write_dxf_header_tables(Kalvori& k) {
  Files& f = k.pf.files;
  // Whatever an earlier drawing left unwritten (one broken off by an error) is not this one's.
  DxfState& d = k.dxf;
  d.gathered_lines.clear();
  d.named_values.clear();
  d.whole_length = 0;
  d.whole_plot = false;
  d.drawing_failed = false;
  f.recreate(dxf_work_copy_path(k), kDxf, WritePurpose::ProgramFile);
  write_header_section(k);
  dxf_lines(k, {"  0", "SECTION", "  2", "TABLES"});
  write_linetype_table(k);
  write_style_and_layer_tables(k);
  close_dxf_channel(k);
  k.dxf.begun_length = dxf_drawing_length(k);
  k.dxf.whole_length = k.dxf.begun_length;
}

void reopen_dxf_for_append(Kalvori& k) {
  close_dxf_channel(k);
  // Only whole plots and line adds lie before a reopening.
  k.dxf.whole_length = dxf_drawing_length(k);
  k.pf.files.open(dxf_work_copy_path(k), FileMode::Append, kDxf, WritePurpose::ProgramFile);
  // The far numbers of the plot or line add just made whole are told now.
  tell_far_dxf_numbers(k);
}

void close_dxf_channel(Kalvori& k) {
  if (k.pf.files.is_open(kDxf)) hand_over_dxf_lines(k);
  k.dxf.gathered_lines.clear();
  k.pf.files.close({kDxf});
}

Sjis dxf_work_copy_path(const Kalvori& k) { return k.work.work_folder + "K.DXF"; }

void close_dxf_file(Kalvori& k) {
  plot_dxf_with_defaults(k);
  close_dxf_channel(k);
  try {
    write_complete_drawing(k, k.work.char_size);
    tell_far_dxf_numbers(k);
  } catch (...) {
    // Reported by the error handler; the visit it breaks off does not try it again.
    k.dxf.drawing_failed = true;
    throw;
  }
}

void write_complete_drawing(Kalvori& k, double title_height) {
  Files& f = k.pf.files;
  // The drawing is written as a job file, whatever its name: beside the old one, which it
  // replaces once it is whole on the disk, keeping its mode, and through a link into the
  // file the link names. Its bytes are the work copy's as far as appending to it would start, then the
  // closing records; the work copy itself is left as it was. Nothing here waits for the
  // user or takes a window's request, so no handler comes between.
  const long open_length = dxf_drawing_length(k);
  std::ifstream in(std::filesystem::path(sjis_to_utf8(f.resolve(dxf_work_copy_path(k)))), std::ios::binary);
  // Without its work copy there is no drawing to write: the old one stays.
  if (!in) return;
  f.recreate_whole(k.dxf.drawing_path, kDxf, WritePurpose::UserOutput);
  try {
    std::string block(kBlock, '\0');
    for (long left = open_length; left > 0;) {
      in.read(block.data(), static_cast<std::streamsize>(std::min<long>(left, kBlock)));
      const long got = static_cast<long>(in.gcount());
      // A work copy shorter than it was a moment ago gives no drawing.
      if (got <= 0) throw_error(54);
      f.print(kDxf, std::string_view(block.data(), static_cast<std::size_t>(got)));
      left -= got;
    }
    Sjis& gathered = k.dxf.gathered_lines;
    gathered.clear();
    write_dxf_closing_records(k, title_height);
    f.print(kDxf, gathered);
    gathered.clear();
    f.close({kDxf});
  } catch (...) {
    drop_drawing_channel(k);
    throw;
  }
}

void write_drawing_bytes(Kalvori& k, const std::string& bytes) {
  Files& f = k.pf.files;
  f.recreate_whole(k.dxf.drawing_path, kDxf, WritePurpose::UserOutput);
  try {
    f.print(kDxf, bytes);
    f.close({kDxf});
  } catch (...) {
    drop_drawing_channel(k);
    throw;
  }
}

void write_dxf_closing_records(Kalvori& k, double title_height) {
  Work& w = k.work;
  const std::tm t = k.pf.be.local_time();
  Sjis head = two_digits(t.tm_year) + "/" + two_digits(t.tm_mon + 1) + "/" + two_digits(t.tm_mday);
  head += " Job=" + k.settings.ZA + "  S=1/" + number_to_string(float_floor(w.drawing_scale));
  w.angle_deg = dms_to_degrees(w.sheet_rotation);
  angle_to_dms_text(k);
  Sjis& title = w.work_text_g;
  title = string_to_fullwidth(head) + "  原点  X=" + format_decimals(w.sheet_origin_x, 3) +
          " Y=" + format_decimals(w.sheet_origin_y, 3) + "  回転角=" + sjis_ltrim(w.angle_text);
  dxf_lines(k, {"  0", "TEXT", "  8", "タイトル", " 10", "0", " 20", "5", " 40"});
  dxf_number(k, title_height);
  dxf_value(k, "  1", title);
  dxf_lines(k, {"  7", "KANJI", "  0", "ENDSEC", "  0", "EOF"});
}

long dxf_drawing_length(Kalvori& k) {
  // Appending writes over a final Ctrl+Z, so such a byte does not count.
  std::ifstream in(std::filesystem::path(sjis_to_utf8(k.pf.files.resolve(dxf_work_copy_path(k)))),
                   std::ios::binary | std::ios::ate);
  if (!in) return 0;
  long length = static_cast<long>(in.tellg());
  if (length > 0) {
    in.seekg(length - 1);
    if (in.get() == 26) --length;
  }
  return length;
}

void complete_broken_off_dxf(Kalvori& k, bool wait_for_enter) {
  Files& f = k.pf.files;
  DxfState& d = k.dxf;
  if (d.whole_length == 0) return;  // no visit under way, or its drawing seen to already
  const long kept_length = d.whole_length;
  d.whole_length = 0;
  // What a plot or line add had not yet handed over is dropped with the rest of it.
  d.gathered_lines.clear();
  d.far_numbers.clear();
  // Whatever fails here too (the disk that failed the plot, say) leaves the drawing as
  // it is; the failure that broke the visit off is the one reported.
  try {
    f.close({kDxf});
  } catch (...) {
  }
  const std::filesystem::path work_copy(sjis_to_utf8(f.resolve(dxf_work_copy_path(k))));
  std::error_code failed;
  // A work copy now shorter than its whole plots (one made again by another run sharing
  // the work folder, say) is not this drawing's: it is never padded out to that length.
  const std::uintmax_t now = std::filesystem::file_size(work_copy, failed);
  if (!failed && now < static_cast<std::uintmax_t>(kept_length))
    failed = std::make_error_code(std::errc::io_error);
  if (!failed && !f.cut_quietly(dxf_work_copy_path(k), static_cast<std::uintmax_t>(kept_length),
                                WritePurpose::ProgramFile))
    failed = std::make_error_code(std::errc::io_error);
  // Nothing but line adds, or nothing but the fixed beginning, does not replace the old
  // drawing; nor is a drawing the completion could not write tried again.
  bool written = false;
  if (!failed && d.whole_plot && kept_length > d.begun_length && !d.drawing_failed) {
    try {
      write_complete_drawing(k, d.whole_plot_title_height);
      written = true;
    } catch (...) {
    }
  }
  // The visit of the DXF output ends here: its work copy goes.
  try {
    if (f.exists(dxf_work_copy_path(k))) f.kill(dxf_work_copy_path(k), WritePurpose::ProgramFile);
  } catch (...) {
  }
  f.clear_last_failure();
  if (written) {
    k.pf.print(nl);
    k.pf.print(" ここまでのﾌﾟﾛｯﾄを ", d.drawing_path, " に書きました");
    if (wait_for_enter) {
      // The next menu clears the screen: the user reads the message first.
      ask(k, kReadTheWrittenDrawing);
    } else {
      k.pf.print(nl);
    }
  }
}

}  // namespace kal
