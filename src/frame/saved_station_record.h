// The saved station of the instrument-station program, as the shared working variables
// hold it.
#pragma once
#include "frame/local_frame_record.h"
#include "platform/sjis.h"

namespace kal {

// The saved station's figures: the names shown for the station and its backsight, where
// the station stands, its height, and the zero direction of the horizontal circle (the
// backsight direction, decimal degrees below 360).
struct StationFigures {
  Sjis name, backsight_name;
  double x = 0, y = 0, z = 0, direction = 0;
};

// The saved station keeps the points it was set up from, so that it never works from
// their coordinates as they were: its figures are read only through the functions of
// station/saved_station.h, which work them again from those points as they stand, or
// drop the station with words when they are gone.
class SavedStation {
 private:
  friend struct SavedStationKeeper;
  // The point table carries the station's points with its edits (point_links.cpp).
  friend struct SetUpRecords;
  // A point the set-up was made from: its number in the table and its name (number 0:
  // none), and where it stood when the figures were last worked from it.
  using Source = LocalFramePoint;
  StationFigures figures_;
  Source station_, backsight_;
  // The station was worked through observations from its points (an eccentric set-up):
  // when they move it is dropped rather than worked again.
  bool eccentric_ = false;
  // Which of the two points each shown name is the name of (none: a name of no point, as
  // the station worked through observations), so that the names follow their points.
  enum class NameOf { None, Station, Backsight };
  NameOf name_of_ = NameOf::None, backsight_name_of_ = NameOf::None;
};

}  // namespace kal
