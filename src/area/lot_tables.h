// The tables of the area programs: the labels they put on the view (a parcel's name, or
// "*" and a number, at the mean of its boundary points; "^" and a number at a triangle's
// centroid), indexes 0..lot_label_count - 1 (k.work), and the record of the land-survey
// table being read.
#pragma once
#include "platform/sjis.h"
#include "platform/table.h"

namespace kal {

struct LotTables {
  Table<double> label_x, label_y;  // world X (north) and Y (east) of each label
  Table<Sjis> label_texts;
  Table<Sjis> survey_csv_fields;  // the fields of one K.csv record, slot 0 its head
};

}  // namespace kal
