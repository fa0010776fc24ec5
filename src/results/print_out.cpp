// The results print-out: the calculation book in PRINTR.DAT as numbered pages with a
// header line, written to the page file P.D and sent to the printer page by page.
#include <cstdio>
#include <limits>

#include "console/prompt.h"
#include "console/question.h"
#include "platform/number_text.h"
#include "points/file_dialogs.h"
#include "results/results.h"

namespace kal {

namespace {

constexpr int kResults = 5;
constexpr int kPages = 6;
const char* const kFormFeed = "\x0C";

// One line advance of a text line in the print-out's font, in 0.1 mm: it serves the
// measuring and the print.
double line_advance(double size) { return size * 254.0 / 72.0 * 1.2; }

// Whether the printer's page is wider than high.
bool landscape(Printer& printer) { return printer.device_caps(4) / printer.device_caps(6) > 1; }

Sjis page_file_name(const Kalvori& k) { return k.work.work_folder + "P.D"; }

// Sends P.D to the printer as one job: a form-feed line ends a page; the header line
// (the second line, or the fifth in landscape) is printed in bold italic. A page with
// nothing printed on it is not started (the blank page after the last form feed).
void print_page_file(Kalvori& k, double size) {
  Files& f = k.pf.files;
  Printer& printer = k.pf.printer;
  start_print_job(k);
  printer.font_name(k.work.print_font_name);
  printer.font_size(size);
  const bool wide = landscape(printer);
  f.open(page_file_name(k), FileMode::Input, kPages);
  bool page_open = false;
  double y = 0;
  int i = 0;
  while (!f.eof(kPages)) {
    Sjis line = f.line_input(kPages);
    if (line == kFormFeed) {
      if (page_open) printer.end_page();
      page_open = false;
      y = 0;
      i = 0;
      continue;
    }
    if (!page_open) printer.start_page();
    page_open = true;
    bool header = i == 1 || (wide && i == 4);
    printer.font_style(header, header);
    printer.move_to(0, y);
    printer.text(0, line);
    y += line_advance(size);
    ++i;
  }
  f.close({kPages});
  if (page_open) printer.end_page();
  end_print_job(k);
}

// The print's size, 11 when Enter is typed; "明" and "ｺﾞｼ" choose the font (a click on
// one gives its word as typed and 0). A size too small or too large is told below with
// its own reason.
const Question kPrintSize{.label = "ﾌｫﾝﾄ,ｻｲｽﾞ",
                          .topic = 193,
                          .prompt = prompt_number,
                          .low = -std::numeric_limits<double>::infinity(),
                          .high = std::numeric_limits<double>::infinity(),
                          .enter = Question::Enter::Default,
                          .commands = {"明", "ｺﾞｼ"}};
// The work's name, the date (Enter keeps today's) and what a "_" line between blocks
// does: 0 (Enter) an empty line, 1 a new page, any other number nothing (the book printed
// without its separators).
const Question kWorkName{.label = "作業名＝ ",
                         .topic = 253,
                         .prompt = prompt_text,
                         .takes = Question::Takes::Text,
                         .enter = Question::Enter::Default,
                         .blanks_are_text = true};
const Question kPrintDate{.label = "年月日＝ ",
                          .topic = 190,
                          .prompt = prompt_text,
                          .takes = Question::Takes::Text,
                          .enter = Question::Enter::Default,
                          .blanks_are_text = true};
const Question kPageAtBlock{
    .label = " _ 毎改ﾍﾟｰｼﾞ[0,1] 0 ", .topic = 191, .prompt = prompt_text, .enter = Question::Enter::Default};

// "ﾌｫﾝﾄ,ｻｲｽﾞ": the font chosen by its word, the size typed (11 when none). A size no page
// can be laid out in is named and asked again.
double ask_print_size(Kalvori& k) {
  Platform& pf = k.pf;
  Work& w = k.work;
  for (;;) {
    double size = 11;
    int row = pf.screen.cursor_row();
    auto put_label = [&] {
      bool mincho = w.print_font_name != "ＭＳ ゴシック";
      pf.print("ﾌｫﾝﾄ,ｻｲｽﾞ[ ");
      if (mincho) pf.color(13);
      pf.print("明");
      pf.color(7);
      pf.print(" ");
      if (!mincho) pf.color(13);
      pf.print("ｺﾞｼ");
      pf.color(7);
      pf.print(" ][ 7 8 9 10 11 12 ] 11 ");
    };
    const Answer answered = ask_labelled(k, kPrintSize, put_label);
    if (answered.is_value()) size = answered.value;
    // The font's word typed, or clicked in the label (which answers with its value, 0).
    const Sjis font =
        answered.kind == Answer::Kind::Command ? answered.command : sjis_trim(answered.recorded_line());
    if (font == "明" || font == "ｺﾞｼ") {
      w.print_font_name = font == "明" ? "ＭＳ 明朝" : "ＭＳ ゴシック";
      pf.locate(0, row);
      continue;
    }
    // The page is laid out in tenths of a millimetre: a size whose line advance is less
    // than one of them (below 72 / 304.8 points, about 0.236) puts every line on the
    // one before it, and its margin of 78 / size blanks grows without end; a size of 0
    // or less (a letter reads as 0) has no margin and no line advance at all.
    if (!(size > 0 && line_advance(size) >= 1)) {
      pf.print(" ｻｲｽﾞが小さすぎます", nl);
      continue;
    }
    return size;
  }
}

// Measuring: n, the fewest lines of the size whose advances pass the printable height,
// and from it the lines of a page, four fewer rounded down to a multiple of 5. With a
// line advance of at least one unit the count stays within the page's height in units;
// a size whose page holds fewer than nine lines gives no line (0 or less).
long page_lines(Printer& printer, double size) {
  const double height = printer.device_caps(6);
  long n = 0;
  double y = 0;
  do {
    y += line_advance(size);
    ++n;
  } while (!(y / 10 > height));
  return 5 * static_cast<long>(float_floor((n - 4) / 5.0));
}

}  // namespace

void start_print_job(Kalvori& k) {
  Printer& printer = k.pf.printer;
  printer.output_folder(k.work.data_folder);
  printer.start_doc(Printer::document_name(k.settings.ZA));
}

void end_print_job(Kalvori& k) {
  const Sjis pdf = k.pf.printer.end_doc();
  k.pf.printer.release();
  tell_pdf_file(k, pdf);
}

void tell_pdf_file(Kalvori& k, const Sjis& pdf) {
  if (!pdf.empty()) k.pf.message_box("PDFファイルに出力しました\n" + pdf, "ﾌﾟﾘﾝﾄ出力", BoxKind::Notice);
}

Sjis date_string(Kalvori& k) {
  std::tm t = k.pf.be.local_time();
  char buf[40];
  std::snprintf(buf, sizeof buf, "%04d/%02d/%02d", t.tm_year + 1900, t.tm_mon + 1, t.tm_mday);
  return buf;
}

void print_results_file(Kalvori& k) {
  Platform& pf = k.pf;
  Work& w = k.work;
  pf.files.open(results_file_name(k), FileMode::Input, kResults);
  if (w.report_title.empty()) {
    const Answer work_name_answer = ask(k, kWorkName);
    w.report_title = work_name_answer.word();
  }
  Sjis date = date_string(k);
  const Answer print_date_answer = ask_labelled(k, kPrintDate, [&] { pf.print(kPrintDate.label, date); });
  if (!print_date_answer.word().empty()) date = print_date_answer.word();
  const Answer blocks = ask(k, kPageAtBlock);
  double block_mode = blocks.is_value() ? blocks.value : 0;
  double page_no = 1;

  // The size is asked again when the page cannot hold a line of it.
  Printer& printer = pf.printer;
  double size = 11;
  long lines = 0;
  for (;;) {
    size = ask_print_size(k);
    printer.release();
    // A print into the job's own files is refused and the dialog shown again.
    bool confirmed = false;
    while ((confirmed = printer.dialog()) && !print_file_taken(k)) printer.release();
    if (!confirmed) return;  // cancelled: nothing is printed
    lines = page_lines(printer, size);
    if (lines > 0) break;
    pf.print(" ｻｲｽﾞが大きすぎます", nl);
  }
  const long margin = float_to_int32(78 / size);

  // Writing the page file.
  Files& f = pf.files;
  f.recreate(page_file_name(k), kPages, WritePurpose::ProgramFile);
  Sjis blanks(static_cast<std::size_t>(margin), ' ');
  Sjis last_printed, line;
  long count = 0;
  for (;;) {
    // A new page.
    count = 0;
    pf.fprint(kPages, nl);
    if (landscape(printer)) {
      count = 3;
      pf.fprint(kPages, nl, nl, nl);
    }
    // A page number of more digits than its field is written whole: page 100 is no page 10.
    const Sjis page = number_to_string(page_no);
    Sjis header = print_using("  &                    &現場=&                    &(&        &) Page& &",
                              {w.report_title, k.settings.ZA, date, page});
    if (page.size() > 3) header.replace(header.size() - 3, 3, page);
    pf.fprint(kPages, blanks, header, nl);
    pf.fprint(kPages, nl);
    if (page_no > 1 && !w.print_heading_line.empty() && instr(last_printed, "=") == 0 && line != "_" &&
        block_mode != 1) {
      pf.fprint(kPages, blanks, w.print_heading_line, nl);
      count += 1;
    }
    bool finished = false;
    for (;;) {
      if (f.eof(kResults)) {
        pf.fprint(kPages, kFormFeed, nl);
        finished = true;
        break;
      }
      // (A book read from another program, or cut by a kill, may hold half a character:
      // printed as "?".)
      line = sjis_shown(f.line_input(kResults));
      if (line == "_" && block_mode == 0) {
        pf.fprint(kPages, nl);
        count += 1;
      }
      if (line != "_") {
        pf.fprint(kPages, blanks, line, nl);
        last_printed = line;
        count += 1;
      } else if (f.eof(kResults)) {
        pf.fprint(kPages, kFormFeed, nl);
        finished = true;
        break;
      }
      if (count == lines || (count == lines - 1 && line.empty()) ||
          (line == "_" && block_mode == 1 && count != 0)) {
        count = 0;
        page_no += 1;
        pf.fprint(kPages, kFormFeed, nl);
        break;
      }
    }
    if (finished) break;
  }
  f.close_all();
  print_page_file(k, size);
}

}  // namespace kal
