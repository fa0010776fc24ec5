// State that only the DXF output touches.
#pragma once
#include "platform/sjis.h"

namespace kal {

struct DxfState {
  // The drawing being written: the one path the save dialog gave it. Every writer, the
  // completion, the work copy and the CAD program use this name, so that the drawing is
  // one file whatever the letter case of its extension.
  Sjis drawing_path;
  // The trimming of line ends inside marks, from one showing of the DXF menu to the
  // next: the length of the end last worked out (sheet mm), 1 once the question was
  // asked, 1 after the answer "N".
  double dxf_trim_length = 0, dxf_trim_asked = 0, dxf_trim_off = 0;
  // 1 once a grid interval was typed in this visit of the DXF output.
  double dxf_grid_chosen = 0;
  // The height of the circle or arc being written, in sheet mm.
  double figure_z = 0;
};

}  // namespace kal
