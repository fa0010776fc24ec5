// The routes to the questions of the electronic field book, walked with the hurried
// answers.
#include <gtest/gtest.h>

#include "support/question_walk.h"

namespace kal {
namespace {

// The field book (main menu 10): traverse data from A to B with an instrument height,
// then level data without and with distances.
#define FIELD_BOOK "answer 10"
#define TRAVERSE FIELD_BOOK, "answer 3", "answer 0", "answer A", "answer B"
#define SIGHT TRAVERSE, "answer 1.5", "answer 100", "answer 90", "answer 45", "answer"
#define LEVEL FIELD_BOOK, "answer 3", "answer 1", "answer A"
#define LEVEL_S FIELD_BOOK, "answer 3", "answer 2", "answer A", "answer", "answer 1.5"
#define NOTES                                                                                   \
  FIELD_BOOK, "answer 8", "answer", "answer 3", "answer 3", "answer 0", "answer A", "answer B", \
      "answer 1.5", "answer 100", "answer 90", "answer 45", "answer", "answer"

const test::QuestionRoutes kRoutes{{
    {" 6:野帳ﾌｧｲﾙ  7:SD変換  8:ｵﾌﾟｼｮﾝ    9:追加入力 ", 219, {FIELD_BOOK}},
    {"  0:トラバース   1:レベル   2:レベル＋Ｓ ",
     300,
     {FIELD_BOOK, "answer 3"},
     "  0:トラバース   1:レベル   2:レベル＋Ｓ  0 "},
    {"ｷｼﾞｭﾝﾃﾝ=", 223, {FIELD_BOOK, "answer 3", "answer 0"}},
    {"ﾊﾞｯｸ=", 224, {FIELD_BOOK, "answer 3", "answer 0", "answer A"}},
    {"ｷｶｲﾀﾞｶ=", 237, {TRAVERSE}},
    // @, S and ^ read the instrument.
    {"S=", 220, {TRAVERSE, "answer 1.5"}, "", "", {}, "", {}, {"@", "S", "^"}},
    {"L=", 221, {TRAVERSE, "answer 1.5", "answer C"}, "", "", {}, "", {}, {"@", "S", "^"}},
    {"V=", 230, {TRAVERSE, "answer 1.5", "answer 100"}},
    {"H=", 225, {TRAVERSE, "answer 1.5", "answer 100", "answer 90"}},
    {"ﾃﾝﾒｲ=", 226, {SIGHT}, "[P,L,=]ﾃﾝﾒｲ=T.1 "},
    {"ﾉ-ﾄ=", -1, {TRAVERSE, "answer 1.5", "answer N"}},
    {"ﾀ-ﾝﾃﾝ I=", 222, {SIGHT, "answer", "answer P"}},
    {"ﾎｳｼｬﾃﾞ-ﾀﾞﾄｳﾛｸ [0,1] ZJ=", 217, {FIELD_BOOK, "answer 8"}, "ﾎｳｼｬﾃﾞ-ﾀﾞﾄｳﾛｸ [0,1] ZJ= 0"},
    {"Y ﾊﾟﾗﾒ-ﾀ  [0,1,2,3] ZN=", 218, {FIELD_BOOK, "answer 8", "answer"}, "Y ﾊﾟﾗﾒ-ﾀ  [0,1,2,3] ZN= 0"},
    {"ﾃﾝｼﾞｮｳﾎｳ= ", 227, {NOTES}, "ﾃﾝｼﾞｮｳﾎｳ= 8"},
    {"ｾﾝｼｭ=", 228, {NOTES, "answer"}, "ｾﾝｼｭ=9"},
    {"ﾎｿｸ=", 229, {NOTES, "answer", "answer"}},
    {"BSﾃﾝﾒｲ=", 296, {FIELD_BOOK, "answer 3", "answer 1"}},
    {"仮標高=", 297, {LEVEL}, "仮標高= 10 "},
    {"BS=", 298, {LEVEL, "answer"}, "[ﾊﾞ-ｺ-ﾄﾞ= @ ]BS=", "", {}, "", {}, {"@"}},
    {"FS=", 301, {LEVEL, "answer", "answer 1.5"}, "", "", {}, "", {}, {"@", "S", "^"}},
    {"S=", 299, {LEVEL_S}, "S= 0 "},
    {"S=", -1, {LEVEL_S, "answer 20", "answer 1.2"}, "S=  0 "},
    {" 4:Yﾃﾞｰﾀ-->SDR3Pﾌｧｲﾙ  5:SDR3Pﾌｧｲﾙ計算 ", 258, {FIELD_BOOK, "answer 7"}},
    {" 0:結線データ無し  1:結線データ有り  0",
     295,
     {FIELD_BOOK, "answer 7", "answer 2", "dialog x.SD"},
     "",
     "",
     {{"x.SD", ""}}},
    {" ﾌｧｲﾙ 1:ｶｷｺﾐ  2:ﾖﾐｺﾐ  3:ﾂｲｶ  4:ｴﾃﾞｨﾀ ", 24, {FIELD_BOOK, "answer 6"}},
    {" 1:Yｼﾞｭｼﾝ  1.1:他ｼﾞｭｼﾝ  2:Yｿｳｼﾝ ", 151, {"answer 8", "answer 5"}},
}};

TEST(QuestionWalk, Fieldbook) { test::walk_routes(kRoutes, 0, 2); }

TEST(QuestionWalk, FieldbookContinued) { test::walk_routes(kRoutes, 1, 2); }

}  // namespace
}  // namespace kal
