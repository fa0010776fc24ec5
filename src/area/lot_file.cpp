#include "area/lot_file.h"

#include "frame/kalvori.h"

namespace kal {

Sjis lot_file_path(const Kalvori& k) { return k.work.work_folder + "K.D"; }
Sjis survey_csv_path(const Kalvori& k) { return k.work.work_folder + "K.csv"; }

void delete_work_file(Kalvori& k, const Sjis& path) {
  if (k.pf.files.exists(path)) k.pf.files.kill(path);
}

void empty_lot_file(Kalvori& k) {
  k.pf.files.close({4});
  delete_work_file(k, lot_file_path(k));
  k.pf.files.open(lot_file_path(k), FileMode::Append, 4);
}

}  // namespace kal
