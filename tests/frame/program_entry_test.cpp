// Every program of the main menu starts from the state it sets or the user chose: after a
// job load and after each other program, however that one was left (by its own way out,
// or broken off at a question), the settings a program held are the user's again and the
// working variables a program reads before it sets them hold nothing left behind.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "cogo/cogo.h"
#include "cogo/transform.h"
#include "fieldbook/fieldbook.h"
#include "frame/frame.h"
#include "frame/program_state.h"
#include "point_table_raw.h"
#include "points/job_fixture.h"
#include "points/point_table.h"
#include "points/simple_input.h"
#include "station/station.h"

namespace kal {
namespace {

// The user's settings: ZD 1 (print only) and ZE 3.
constexpr double kUsersZd = 1, kUsersZe = 3;

// What runs before the program looked at: its script and its routine, run until it stops
// (at a question the script has no answer for, at a jump out, or at an error).
struct Before {
  std::string what;
  std::vector<std::string> script;
  std::function<void(Kalvori&)> run;
};

std::vector<Before> befores() {
  std::vector<Before> list = {
      // A job read: the view is fitted to its points.
      {"a job load", {}, [](Kalvori& k) { show_all_points(k); }},
      {"the cross-section menu broken off", {}, [](Kalvori& k) { start_cross_section_transform(k); }},
      {"the cross-section menu left", {"answer"}, [](Kalvori& k) { start_cross_section_transform(k); }},
      {"the simple point input broken off", {}, [](Kalvori& k) { simple_point_input(k); }},
      {"the station's radial observation broken off", {"answer 2"}, [](Kalvori& k) { station_menu(k); }},
      // The saved station set up on A with the backsight B, then A corrected.
      {"the station set up on A, then A moved",
       {"answer 1", "answer A", "answer B", "answer"},
       [](Kalvori& k) {
         try {
           station_menu(k);
         } catch (Jump&) {
         }
         set_point_coordinates(k, 1, 500, 600);
       }},
      // The station program's local xy frame set on A towards B (straight, no turn, no
      // chainage), then A corrected.
      {"the xy frame set on A towards B, then A moved",
       {"answer 5", "answer A", "answer B", "answer", "answer", "answer"},
       [](Kalvori& k) {
         try {
           station_menu(k);
         } catch (Jump&) {
         }
         set_point_coordinates(k, 1, 500, 600);
       }},
  };
  for (const MainMenuProgram& program : main_menu_programs()) {
    const int n = program.number;
    list.push_back({"program " + std::to_string(n), {}, [n](Kalvori& k) { dispatch_program(k, n); }});
  }
  return list;
}

void run_until_stopped(test::JobProgram& p, const std::function<void()>& f) {
  try {
    f();
  } catch (Jump&) {
    p.pf.files.abandon_job_writes();
  } catch (EndProgram&) {
  } catch (ProgramError&) {
  }
}

// A job of two points 100 m apart, the user's ZD and ZE, and the printer file open, as
// every program finds them after a load.
void set_up_job(test::JobProgram& p) {
  Kalvori& k = p.k;
  p.set_point(1, "A", 0, 0, 10, "");
  p.set_point(2, "B", 37, 100, 10, "");
  TableWrites::count(k.points.point_count, 2);
  k.work.last_point = 1;
  k.settings.ZD = kUsersZd;
  k.settings.ZE = kUsersZe;
  k.pf.files.open(k.work.work_folder + "PRINTR.DAT", FileMode::Append, 5);
}

TEST(ProgramEntry, EveryProgramStartsFromTheStateItSetsOrTheUserChose) {
  for (const Before& before : befores()) {
    for (const MainMenuProgram& program : main_menu_programs()) {
      SCOPED_TRACE("program " + std::to_string(program.number) + " after " + before.what);
      auto program_run = std::make_unique<test::JobProgram>(before.script);
      test::JobProgram& p = *program_run;
      Kalvori& k = p.k;
      Work& w = k.work;
      // Two points 100 m apart across the view: fitted to them, its scale has a fraction.
      set_up_job(p);
      w.view_width_px = 600;
      w.view_height_px = 600;
      run_until_stopped(p, [&] { before.run(k); });
      run_until_stopped(p, [&] { dispatch_program(k, program.number); });
      EXPECT_EQ(k.settings.ZD, kUsersZd);
      EXPECT_EQ(k.settings.ZE, kUsersZe);
      for (const KeptValue& v : kept_values()) EXPECT_TRUE(v.stands(k)) << v.name;
    }
  }
}

// The roads that start a calculation inside a program, without the main menu's dispatch:
// each item of the field-book menu that comes back to it (answered so that it does, with
// a fraction where it asks a number) and the coordinate-geometry menu entered again after
// its radial observation was broken off. The next pass of the menu holds nothing an
// earlier item left.
struct InnerRoad {
  std::string what;
  std::vector<std::string> script;
  std::function<void(Kalvori&)> run;
  int menu_topic;  // the help topic of the menu's question: the road came back to it
};

std::vector<InnerRoad> inner_roads() {
  // The answers that bring each returning item back to the field-book menu.
  const std::map<int, std::vector<std::string>> answers = {
      {6, {"5.1"}},      // the file menu: no item of it
      {7, {"1.1", ""}},  // the SD conversions: an empty memory writes nothing (Enter)
      {8, {"1", ""}},    // the options: ZJ 1, ZN kept
  };
  std::vector<InnerRoad> list;
  for (const FieldBookMenuItem& item : field_book_menu_returning_items()) {
    const auto a = answers.find(item.number);
    EXPECT_NE(a, answers.end()) << "no answers bring item " << item.number << " back";
    if (a == answers.end()) continue;
    std::vector<std::string> script = {"answer " + std::to_string(item.number)};
    for (const std::string& s : a->second) script.push_back("answer " + s);
    list.push_back({"field-book item " + std::to_string(item.number), script,
                    [](Kalvori& k) { field_book_menu(k); }, 219});
  }
  list.push_back({"coordinate-geometry item 13 broken off, its menu entered again",
                  {"answer 13"},
                  [](Kalvori& k) {
                    try {
                      coordinate_geometry_menu(k);
                    } catch (EndProgram&) {
                    }
                    coordinate_geometry_menu(k);
                  },
                  25});
  return list;
}

TEST(ProgramEntry, EveryPassOfAProgramsOwnMenuStartsFromTheStateItSets) {
  for (const InnerRoad& road : inner_roads()) {
    SCOPED_TRACE(road.what);
    auto program_run = std::make_unique<test::JobProgram>(road.script);
    test::JobProgram& p = *program_run;
    Kalvori& k = p.k;
    Work& w = k.work;
    set_up_job(p);
    run_until_stopped(p, [&] { road.run(k); });
    EXPECT_EQ(w.help_topic, road.menu_topic);
    for (const KeptValue& v : kept_values()) {
      if (v.every_pass) {
        EXPECT_TRUE(v.stands(k)) << v.name;
      }
    }
  }
}

// A setting held inside another hold gives back the outer hold's value; the user's value
// comes back when the program is left, also one the user set while it was held.
TEST(ProgramEntry, HeldSettingsNestAndKeepWhatTheUserSets) {
  auto p = std::make_unique<test::JobProgram>();
  Kalvori& k = p->k;
  k.settings.ZD = 1;
  hold_setting(k, &Settings::ZD, 3);
  hold_setting(k, &Settings::ZD, 4);
  EXPECT_EQ(k.settings.ZD, 4);
  EXPECT_EQ(users_setting(k, &Settings::ZD), 1);
  give_back_setting(k, &Settings::ZD);
  EXPECT_EQ(k.settings.ZD, 3);
  set_users_setting(k, &Settings::ZD, 2);
  EXPECT_EQ(k.settings.ZD, 2);
  hold_setting(k, &Settings::ZD, 3);
  give_back_held_settings(k);
  EXPECT_EQ(k.settings.ZD, 2);
  EXPECT_TRUE(k.frame.held_settings.empty());
}

}  // namespace
}  // namespace kal
