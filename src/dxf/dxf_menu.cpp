// The DXF menu, the work copy of the drawing and the CAD program started on it.
#include <filesystem>
#include <fstream>
#include <iterator>

#include "console/outside_programs.h"
#include "console/prompt.h"
#include "console/question.h"
#include "console/view.h"
#include "dxf/dxf.h"
#include "frame/frame.h"
#include "frame/help.h"
#include "platform/number_text.h"
#include "points/file_dialogs.h"

namespace kal {

namespace {

constexpr int kDxf = 6;

// The DXF menu: Enter, 0 or a number past the items closes the drawing and leaves.
const Question kDxfMenu{.label = " 1:初期設定  2:ﾌﾟﾛｯﾄ追加  3:線追加  4:CAD起動 ",
                        .topic = 180,
                        .prompt = prompt_number,
                        .low = 0,
                        .high = kMenuAnswerCeiling,
                        .enter = Question::Enter::Leaves};

// The bytes of a file (empty when it cannot be read), to tell whether the CAD program
// changed the drawing.
std::string file_bytes(Kalvori& k, const Sjis& name) {
  std::ifstream in(std::filesystem::path(sjis_to_utf8(k.pf.files.resolve(name))), std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// A name beside the drawing that no file has yet: the job name, "_CAD" and a number.
Sjis free_name_for_cad_save(Kalvori& k, const Sjis& drawing) {
  Sjis stem = drawing, ext;
  const std::size_t slash = sjis_rfind_char(drawing, '/');
  const std::size_t dot = sjis_rfind_char(drawing, '.');
  if (dot != Sjis::npos && (slash == Sjis::npos || dot > slash)) {
    stem = drawing.substr(0, dot);
    ext = drawing.substr(dot);
  }
  for (int n = 1;; ++n) {
    Sjis candidate = stem + "_CAD" + std::to_string(n) + ext;
    if (!k.pf.files.exists(candidate)) return candidate;
  }
}

}  // namespace

[[noreturn]] void dxf_output_menu(Kalvori& k) {
  Work& w = k.work;
  Platform& pf = k.pf;
  DxfState& d = k.dxf;
  create_dxf_file(k);
  w.plot_lines_mode = 1;
  d.dxf_grid_chosen = 0;
  // Left by a jump ("N" at the plot settings, F2) or an error, the drawing keeps what was
  // plotted into it.
  try {
    for (;;) {
      d.dxf_trim_length = 0;
      d.dxf_trim_asked = 0;
      d.dxf_trim_off = 0;
      const Answer a = ask(k, kDxfMenu);
      const int choice = a.is_value() ? menu_number(float_to_int16(a.value)) : 0;
      switch (choice) {
        case 1:
          dxf_plot_settings(k);
          continue;
        case 2:
          add_dxf_plot(k);
          continue;
        case 3:
          add_dxf_lines(k);
          continue;
        case 4:
          start_cad_program(k);
          continue;
        default:
          break;
      }
      close_dxf_file(k);
      // A work copy that is not there is no failure.
      if (pf.files.exists(dxf_work_copy_path(k)))
        pf.files.kill(dxf_work_copy_path(k), WritePurpose::ProgramFile);
      d.whole_length = 0;  // the visit is over
      go_to(Entry::FinishComputation);
    }
  } catch (const Jump&) {
    complete_broken_off_dxf(k, true);
    throw;
  } catch (const ProgramError&) {
    complete_broken_off_dxf(k);
    throw;
  }
}

void start_cad_program(Kalvori& k) {
  Work& w = k.work;
  Platform& pf = k.pf;
  DxfState& d = k.dxf;
  Settings& s = k.settings;
  if (!outside_program_installed(k, s.VX)) {
    play_sound(k, "ding.wav");
    w.help_topic = 121;
    show_help(k);
    const Sjis program = choose_program_file(k);
    if (program.empty()) return;
    s.VX = program;
  }
  if (w.dxf_closed == 0) {
    w.dxf_closed = 1;
    close_dxf_file(k);
  }
  w.help_topic = 312;
  show_help_framed(k);
  pf.print(s.VX, " ", d.drawing_path, nl);
  // What the CAD program is shown, to tell afterwards whether it saved into the file.
  const std::string shown = file_bytes(k, d.drawing_path);
  windows_not_topmost(k);
  run_outside_program(k, s.VX, d.drawing_path, true);
  windows_topmost(k);
  // The drawing stays as the CAD program was shown it, and the work copy takes the next
  // plots. Whatever the CAD program saved into the drawing is kept under another name,
  // and the user is told.
  const bool there = pf.files.exists(d.drawing_path);
  const bool changed = there && file_bytes(k, d.drawing_path) != shown;
  bool kept_aside = !changed;
  if (changed) {
    const Sjis kept = free_name_for_cad_save(k, d.drawing_path);
    kept_aside = side_file_may_be_written(k, WriteRoad::CadDrawingKept, kept);
    if (kept_aside) {
      pf.files.copy(d.drawing_path, kept, WritePurpose::UserOutput);
      pf.print(" CADで保存された図面は ", kept, " に残しました", nl);
    }
  }
  // (What the CAD program saved stays in the drawing where it could not be kept aside.)
  if ((changed || !there) && !shown.empty() && kept_aside) write_drawing_bytes(k, shown);
  pf.files.open(dxf_work_copy_path(k), FileMode::Append, kDxf, WritePurpose::ProgramFile);
  w.dxf_closed = 0;
}

}  // namespace kal
