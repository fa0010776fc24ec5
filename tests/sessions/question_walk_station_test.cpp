// The routes to the questions of the instrument-station program, its set-out commands and
// its height tool, walked with the hurried answers.
#include <gtest/gtest.h>

#include "support/question_walk.h"

namespace kal {
namespace {

// The station program (main menu 4) set up on A towards B with an instrument height.
#define STATION "answer 4"
#define SET_UP STATION, "answer 1", "answer A", "answer B", "answer 1.5"
// The guidance to C (distance IL= first).
#define GUIDANCE STATION, "answer 4", "answer C"
#define TO_REGISTRATION GUIDANCE, "answer 10", "answer 90"
// The straight-line extension from A along A-B, whose length takes the set-out commands.
#define EXTENSION "answer 2", "answer 12", "answer A", "answer B"
#define TOOL EXTENSION, "answer P"
#define TOOL_W TOOL, "answer W"

const test::QuestionRoutes kRoutes{{
    // The station program.
    {" 5:xy設/2,3    6:xy移動   7:1/2角   8:杭打 ", 84, {STATION}},
    {"ｷｶｲﾀﾞｶ=", 263, {STATION, "answer 1", "answer A", "answer B"}, "[B]ｷｶｲﾀﾞｶ= 0 "},
    {"Z=",
     184,
     {STATION, "answer 1", "answer C", "answer A", "answer 1.5"},
     "",
     "",
     {},
     "src/station/saved_station.cpp"},
    {"Z=", 263, {STATION, "answer 1", "answer A", "answer B", "answer B", "answer"}},
    {"z=", 264, {STATION, "answer 1", "answer A", "answer B", "answer B", "answer C"}},
    {"f=", 265, {STATION, "answer 1", "answer A", "answer B", "answer B", "answer C", "answer 1"}},
    {" 1:水面交会  2:機械２台  ENT:壁面交会 ", 85, {STATION, "answer 3"}},
    // @ reads the instrument, P reads it on and on.
    {"IH=", 87, {STATION, "answer 3", "answer"}, "[ｷｶｲ= @,ﾚﾝ= P ]IH=", "", {}, "", {}, {"@", "P"}},
    {"IV=", 88, {STATION, "answer 3", "answer", "answer 10"}},
    {"Z=", 86, {STATION, "answer 3", "answer 1"}, "Z= 0 "},
    {"IH=", 90, {STATION, "answer 3", "answer 1", "answer 5"}, "[ｷｶｲ= @ ]IH=", "", {}, "", {}, {"@"}},
    {"PH=", 89, {STATION, "answer 3", "answer 2"}, "PH= 0 "},
    {"f=", 11, {SET_UP, "answer 3", "answer"}, "f= 1.5 ", "", {}, "src/station/rod_readings.cpp"},
    // The stake-out (8) of C in three dimensions (ZE 3, stepped three times at the menu).
    {"f=",
     11,
     {"answer ZE=", "answer ZE=", "answer ZE=", SET_UP, "answer 8", "answer C"},
     "f= 1.5 ",
     "",
     {},
     "src/station/stake_out.cpp"},
    // @, S, U and ^ read the instrument.
    {"IL=", 95, {GUIDANCE}, "", "", {}, "", {}, {"@", "S", "U", "^"}},
    {"IS=", 96, {GUIDANCE, "answer C"}, "", "", {}, "", {}, {"@", "S", "U", "^"}},
    // The instrument's port leads to no device: the error is reported.
    {" メインメニューに戻ります", 235, {GUIDANCE, "answer @"}},
    {"IV=", 97, {GUIDANCE, "answer C", "answer 10"}},
    {"Iz=", 98, {SET_UP, "answer 4", "answer C", "answer 10"}},
    {"IH=", 99, {GUIDANCE, "answer 10"}},
    // The measurement is kept in the results, registered or not.
    {" 1:ﾄｳﾛｸｽﾙ  2:Zﾀﾞｹ  ENT:ｼﾅｲ ", 100, {TO_REGISTRATION}, "", "", {}, "", {"work/PRINTR.DAT"}},
    {"補正 z=", 262, {TO_REGISTRATION, "answer 2"}},
    {"[ 0:直線, 1:円右曲, -1:円左曲] 0  ", 91, {STATION, "answer 5", "answer A", "answer B"}},
    {"ｶｲﾃﾝｶｸ= 0 ", 92, {STATION, "answer 5", "answer A", "answer B", "answer"}},
    {"ﾆｹﾞ W=", 93, {STATION, "answer 5", "answer A", "answer B", "answer", "answer"}, "ﾆｹﾞ W= 0 "},
    // The set-out commands and the height tool.
    {"W=", 187, {EXTENSION, "answer C", "answer 10", "answer", "answer"}},
    {"ｼｮﾃﾝﾄｳﾛｸ[U] No. ",
     310,
     {EXTENSION, "answer +", "answer O", "answer A", "answer C", "answer"},
     "ｼｮﾃﾝﾄｳﾛｸ[U] No.  4 "},
    {"ﾌﾞﾝﾉ ", 48, {EXTENSION, "answer 4V"}, " 4 ﾌﾞﾝﾉ "},
    {"Tool=", 50, {TOOL}, "", "", {}, "", {"work/PRINTR.DAT"}},
    {"ﾜﾘ=", 55, {TOOL_W}, "ﾜﾘ= 0 "},
    {"z=", 56, {TOOL_W, "answer"}},
    {"Z=", 57, {TOOL_W, "answer", "answer"}, "", "", {}, "src/station/height_tool.cpp"},
    {"F.S=", 58, {TOOL_W, "answer", "answer", "answer"}},
    {"Iz=", 59, {TOOL_W, "answer", "answer", "answer", "answer"}},
    {"f=", 61, {TOOL_W, "answer", "answer", "answer", "answer", "answer 1"}},
    {"%=", 52, {TOOL, "answer %"}},
    {"L=", 53, {TOOL, "answer %", "answer 1"}},
    {"S=", 51, {TOOL, "answer 30A"}},
    {"FS=", 60, {TOOL, "answer F"}},
    {"BS=", 62, {TOOL, "answer F", "answer 1"}},
}};

TEST(QuestionWalk, Station) { test::walk_routes(kRoutes, 0, 2); }

TEST(QuestionWalk, StationContinued) { test::walk_routes(kRoutes, 1, 2); }

}  // namespace
}  // namespace kal
