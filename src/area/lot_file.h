// The parcel work file "K.D" and the land-survey table "K.csv" in the work folder, as
// the job files move them. A parcel block of K.D: "D00, N ,name,type," / one
// "B01, N ,name," per boundary point / optionally "E00,", "E01," triangles and "E99," /
// "D99,".
#pragma once
#include "platform/sjis.h"

namespace kal {

struct Kalvori;

Sjis lot_file_path(const Kalvori& k);    // work_folder + "K.D"
Sjis survey_csv_path(const Kalvori& k);  // work_folder + "K.csv"
// Deletes K.D (a missing one is no failure) and opens it anew, empty, for append on
// channel 4: the parcels of the previous job are dropped.
void empty_lot_file(Kalvori& k);
// Deletes a work file when it is there.
void delete_work_file(Kalvori& k, const Sjis& path);

}  // namespace kal
