// The record walk: every road of the point table by which a point's name or number
// changes (kPointEdits), in a job where two points share a name, against every kind of
// record that holds a point (kPointRecordKinds). After each road every record stands for
// the point it stood for before (through a rename, a store over its number, a closing up),
// or, where that point was removed, for none.
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "area/lot_file.h"
#include "point_table_raw.h"
#include "points/job_fixture.h"
#include "points/point_links.h"
#include "points/point_ref.h"
#include "points/point_table.h"
#include "station/local_axes.h"
#include "station/saved_station.h"

namespace kal {
namespace {

// 1 A (0, 0), 2 B (20, 0), 3 C (20, 20), 4 A (100, 100): a namesake of 1, 5 "12" (0, 20)
// (as a file gives it, before its held form " 12"), 6 A (0, 0): a copy of 1. The lines A1-C3-A6 and 12-A4;
// the route's start on C and its first point on A4; parcel 1 on A1, B, C and parcel 2 on A4, 12, C;
// the saved station on A4 sighting B, and the local frame on the copy A6, its height from
// 12, its axis C -> A1.
void record_job(test::JobProgram& p) {
  p.set_point(1, "A", 0, 0, 0, "");
  p.set_point(2, "B", 20, 0, 0, "");
  p.set_point(3, "C", 20, 20, 0, "");
  p.set_point(4, "A", 100, 100, 0, "");
  p.set_point(5, "12", 0, 20, 0, "");
  p.set_point(6, "A", 0, 0, 0, "");
  Kalvori& k = p.k;
  TableWrites::count(k.points.point_count, 6);
  for (long i = 1; i <= 6; ++i) mark_point_stored(k, static_cast<double>(i));
  p.add_vertex(1, "A", 9, 1);
  p.add_vertex(3, "C", 1, 1);
  p.add_vertex(6, "A", 1, 1);
  p.add_vertex(5, "12", 9, 1);
  p.add_vertex(4, "A", 1, 1);
  set_route_value(k.route, 5, 3);
  set_route_label(k.route, 5, "C");
  set_route_value(k.route, 6, 4);
  set_route_label(k.route, 6, "A");
  set_route_value(k.route, 7, 9999);
  append_lot_block(k, 1, "1", "1", {1, 2, 3});
  append_lot_block(k, 2, "2", "1", {4, 5, 3});
  keep_saved_station(k, StationFigures{"A", "B", 100, 100, 0, 0}, 4, 2, false);
  keep_local_frame(k, "xy座標", 6, 5, false, 3, 1, 0, 0);
}

// Every record that holds a point, each read as the program reads it, with the point it
// stands for (0: none).
std::vector<std::pair<std::string, long>> records(Kalvori& k) {
  std::vector<std::pair<std::string, long>> out;
  for (PointRecordKind kind : kPointRecordKinds) {
    switch (kind) {
      case PointRecordKind::Vertex:
        for (long v = 1; v <= static_cast<long>(k.lines.line_vertex_count); ++v)
          out.emplace_back("vertex " + std::to_string(v), vertex_point(k, v));
        break;
      case PointRecordKind::RouteSlot:
        for (long s : route_point_slots(k))
          if (k.route.route_data[s] >= 1)
            out.emplace_back("route slot " + std::to_string(s),
                             route_label_point(k, k.route.route_labels[s], k.route.route_data[s], true));
        break;
      case PointRecordKind::ParcelRecord: {
        long r = 0;
        for (const LotBlock& b : read_lot_blocks(k))
          for (const LotPointRef& ref : b.boundary)
            out.emplace_back("parcel record " + std::to_string(++r),
                             static_cast<long>(lot_record_point(k, ref)));
        break;
      }
      case PointRecordKind::SetUp:
        for (std::size_t i = 0; i < kSetUpPoints; ++i) {
          Sjis why;
          out.emplace_back("set-up point " + std::to_string(i),
                           static_cast<long>(point_found_again(k, set_up_point(k, i), why).number));
        }
        break;
    }
  }
  return out;
}

struct Road {
  std::function<void(Kalvori&)> edit;
  std::map<long, long> moved;  // the points that change their number (0: removed)
};

// Each road of the table driven once: the store over point 1 under a new name while a
// namesake stands at 4 (a computed point registered over an existing number), renames to
// a name other points have, the held form, a copy handed to the point kept in its place,
// the closing up after a deletion and a copy's removal, the sheet's table read anew with
// a row renamed to a namesake, and a failed read put back.
Road road_of(PointEdit e) {
  switch (e) {
    case PointEdit::StoreOver:
      return {[](Kalvori& k) { store_point(k, 1, "Z", 10, 0, 0); }, {}};
    case PointEdit::Rename:
      return {[](Kalvori& k) { rename_point(k, 3, "A"); }, {}};
    case PointEdit::HoldForm:
      return {[](Kalvori& k) { hold_name_form(k, 5, " 12"); }, {}};
    case PointEdit::RenameMany:
      return {[](Kalvori& k) {
                PointRenames r(k, 6);
                r.give_name(4, "*A");
                r.give_name(1, "B");
                r.give_name(2, "A");
                r.finish();
              },
              {}};
    case PointEdit::KeepCopyOn:
      return {[](Kalvori& k) {
                PointRenames r(k, 6);
                r.give_name(6, "*A");
                r.keep_on(6, 1);
                r.finish();
              },
              {{6, 1}}};
    case PointEdit::CloseUp:
      // B (2) deleted, the copy of A (6) removed: A1 keeps the copy's records.
      return {[](Kalvori& k) {
                close_up_points(k, {0, 1, 0, 2, 3, 4, 0});
              },
              {{2, 0}, {3, 2}, {4, 3}, {5, 4}, {6, 1}}};
    case PointEdit::DeleteAbove:
      // The points above 5 deleted, as the results menu takes back a computation's: the
      // copy of A (6) leaves its records to A1.
      return {[](Kalvori& k) { delete_points_above(k, 5); }, {{6, 1}}};
    case PointEdit::ReadAnew:
      return {[](Kalvori& k) {
                // The sheet's rows read into the table made anew, row 3 renamed to A.
                PointTable before = begin_points_read_anew(k);
                const char* names[] = {"A", "B", "A", "A", "12", "A"};
                for (long i = 1; i <= 6; ++i)
                  store_point(k, static_cast<double>(i), names[i - 1], before.point_x[i], before.point_y[i],
                              0);
                TableWrites::count(k.points.point_count, 6);
                take_points_read_anew(k, std::move(before), {0, 1, 2, 3, 4, 5, 6}, {3});
              },
              {}};
    case PointEdit::PutBack:
      return {[](Kalvori& k) {
                PointTable before = begin_points_read_anew(k);  // a read in place that then failed
                put_points_back(k, std::move(before));
              },
              {}};
  }
  return {nullptr, {}};
}

TEST(RecordWalk, EveryRecordStaysOnItsPointThroughEveryRoadOfTheTable) {
  for (PointEdit e : kPointEdits) {
    SCOPED_TRACE(static_cast<int>(e));
    const Road road = road_of(e);
    ASSERT_TRUE(road.edit) << "a road of the point table the walk does not drive";
    test::JobProgram p;
    record_job(p);
    const auto before = records(p.k);
    ASSERT_EQ(before.size(), 5u + 2u + 6u + kSetUpPoints);
    road.edit(p.k);
    const auto after = records(p.k);
    ASSERT_EQ(after.size(), before.size());
    for (std::size_t r = 0; r < before.size(); ++r) {
      const long was = before[r].second;
      const auto moved = road.moved.find(was);
      EXPECT_EQ(after[r].second, moved == road.moved.end() ? was : moved->second) << before[r].first;
    }
  }
}

}  // namespace
}  // namespace kal
