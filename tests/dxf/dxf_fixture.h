// A job program writing a drawing in its temporary home: the drawing's path and its work
// copy (where the writers write until the drawing is complete), channel 6 opened on the
// work copy for a writer called directly, and its bytes and entities read back.
#pragma once
#include "dxf/dxf.h"
#include "dxf/dxf_readers.h"
#include "frame/numeric.h"
#include "points/job_fixture.h"

namespace kal::test {

struct DxfProgram : JobProgram {
  explicit DxfProgram(std::vector<std::string> script = {}) : JobProgram(std::move(script)) {
    Work& w = k.work;
    w.work_folder = home.str();
    w.paper_width = f32(0.198f);
    w.paper_height = f32(0.279f);
    w.drawing_scale = 500;
    w.char_size = f32(1.8f);
    k.dxf.drawing_path = home.str() + "job.DXF";
  }
  std::filesystem::path path() const { return k.dxf.drawing_path; }
  std::filesystem::path work_copy() const { return dxf_work_copy_path(k); }
  // Runs `write` with channel 6 open on an empty drawing and gives the entities written.
  std::vector<DxfEntity> written(const std::function<void()>& write) {
    k.pf.files.recreate(dxf_work_copy_path(k), 6);
    k.pf.fprint(6, "  0", nl, "SECTION", nl, "  2", nl, "ENTITIES", nl);
    write();
    close_dxf_channel(k);
    return dxf_entities(read_file(work_copy()));
  }
};

}  // namespace kal::test
