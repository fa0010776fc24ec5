// The SIMA coordinate file ".SIM": the job's points ("A01" records between "A00," and
// "A99,") and, on request, the parcels of K.D with their boundary points looked up by
// name; read back with "A01", "H01" and "I02" points and the parcel lines after "A99" or
// "I99" appended to K.D. Its companions are the job's ".SEN" and ".csv" (a copy of the
// land-survey table K.csv).
#pragma once
#include "frame/kalvori.h"

namespace kal {

struct ReadReport;

// " 1:座標+画地ｶｷｺﾐ  1.1:座標ｶｷｺﾐ  2:1ﾌﾞｶｷｺﾐ  3:ﾖﾐｺﾐ  4:ﾂｲｶﾖﾐｺﾐ" / " 5:ｴﾃﾞｨﾀ ".
[[noreturn]] void sima_file_menu(Kalvori& k);
// Values 1 (points and parcels), 1.1 (points) and 2 (chosen points) in menu_k and
// direction_angle. Ends at the coordinate-management menu.
[[noreturn]] void write_sima_file(Kalvori& k);
// The same save through the save dialog; false when no file was chosen.
bool save_sima_file(Kalvori& k);
// Every point and the parcels of K.D saved to a SIMA file chosen in the save dialog, as
// 1:座標+画地ｶｷｺﾐ does; false when no file was chosen.
bool save_job_with_parcels(Kalvori& k);
// Reads the chosen file: direction_angle 3 in place of the job, 4 after point_count.
// Without `ask_file` (the start-up) the file in file_path is read from point_index on.
// Ends in after_point_file_read.
[[noreturn]] void load_sima_file(Kalvori& k, bool ask_file = true);

// The point records: those of the file (the place in the list, the whole name, 6
// decimals) or those sent over the serial line (the point's number, the name cut to 8
// bytes, 4 decimals).
enum class SimaRecords { File, Line };
// Refuses (and goes to the end of the computation) when a selected point's coordinate
// does not fit its field of the records.
void refuse_sima_points_not_fitting(Kalvori& k, SimaRecords records = SimaRecords::File);
// The header, the point records of point_selection 0..selection_last and "A99," on
// channel 1. Returns how many names were cut (always 0 for the file); each cut name is
// logged in the results file with its place in the list.
long write_sima_points(Kalvori& k, SimaRecords records = SimaRecords::File, const Sjis& head = {});
// The head record G00 naming the job (a comma in the name written as "_", said): a send
// makes it, and says so, before its port is opened.
Sjis sima_head_record(Kalvori& k);
// The parcel section from K.D (`kd_bytes`) on channel 1. Boundary and triangle points
// whose names no point bears are left out and listed in `unresolved`.
void write_sima_parcels(Kalvori& k, std::string_view kd_bytes, ReadReport& unresolved);
// The records of a SIMA file's text, points stored from point_index on; the lines after
// "A99" / "I99" are appended to channel 4 (not those of received records). Received records
// (SimaRecords::Line) read their coordinates as typed answers are read, with every digit they hold.
void read_sima_records(Kalvori& k, Sjis bytes, ReadReport& report, SimaRecords records = SimaRecords::File);

}  // namespace kal
