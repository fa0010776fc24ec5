#include "platform/record_tables.h"

#include <optional>

namespace kal::records {

using K = FieldKind;

const RecordLayout kSdStation{"SD C00TP",
                              ',',
                              {{"記録", K::Code, 1, 5},
                               {"器械点", K::Name, 2},
                               {"X", K::Number, 3},
                               {"Y", K::Number, 4},
                               {"Z", K::Number, 5},
                               {"器械高", K::Number, 6}},
                              0,
                              true,
                              true,
                              "",
                              false,
                              "",
                              "C00TP"};
const RecordLayout kSdStationNames{"SD E10NM",
                                   ',',
                                   {{"記録", K::Code, 1, 5},
                                    {"器械点", K::Name, 2},
                                    {"後視点", K::Name, 3},
                                    {"予備1", K::Text, 4},
                                    {"予備2", K::Text, 5}},
                                   0,
                                   true,
                                   true};
const RecordLayout kSdBacksight{"SD D00TP",
                                ',',
                                {{"記録", K::Code, 1, 5},
                                 {"器械点", K::Name, 2},
                                 {"後視点", K::Name, 3},
                                 {"後視水平角", K::Angle, 4},
                                 {"後視鉛直角", K::Angle, 5}},
                                0,
                                false,
                                true,
                                "",
                                false,
                                "",
                                "D00TP"};
const RecordLayout kSdObservation{"SD E00TP",
                                  ',',
                                  {{"記録", K::Code, 1, 5},
                                   {"器械点", K::Name, 2},
                                   {"点名", K::Name, 3},
                                   {"正反", K::Code, 4, 1},
                                   {"水平角", K::Angle, 5},
                                   {"鉛直角", K::Angle, 6},
                                   {"斜距離", K::Number, 7},
                                   {"目標高", K::Number, 8},
                                   {"備考", K::Text, 9}},
                                  0,
                                  true,
                                  true,
                                  "",
                                  false,
                                  "",
                                  "E00TP"};

// The computation reads a sight's name from columns 36-43: a ninth byte would be lost.
const RecordLayout kBookObservation{"野帳 観測記録",
                                    0,
                                    {{"記号", K::Code, 1, 1},
                                     {"斜距離", K::Number, 2, 8, 0, true, false, 3},
                                     {"鉛直角", K::Angle, 10, 9, 0, true, false, 4},
                                     {"水平角", K::Angle, 19, 9, 0, true, false, 4},
                                     {"目標高", K::Number, 28, 7, 0, true, false, 3},
                                     {"点名", K::Name, 36, 9, 8}},
                                    44,
                                    false,
                                    false,
                                    "",
                                    false,
                                    "",
                                    "'"};
// The computation reads the short record's station from columns 2-9, its backsight from
// 11-18 and its height from column 20 on.
const RecordLayout kBookStationShort{"野帳 器械点記録",
                                     0,
                                     {{"記号", K::Code, 1, 1},
                                      {"器械点", K::Name, 2, 9, 8},
                                      {"後視点", K::Name, 11, 10, 8},
                                      {"器械高", K::Number, 21, 7}},
                                     27};
const RecordLayout kBookStationNoBacksight{
    "野帳 器械点記録 (後視点なし)",
    0,
    {{"記号", K::Code, 1, 1}, {"器械点", K::Name, 2, 9, 8}, {"器械高", K::Number, 20, 7}},
    26};
// The long record: station 2-18 and backsight 19-35, read as 16 bytes each, the height
// from column 36 (its text, with a sign column before it, ending past column 40, which
// tells the long record).
const RecordLayout kBookStationLong{"野帳 器械点記録 (長)",
                                    0,
                                    {{"記号", K::Code, 1, 1},
                                     {"器械点", K::Name, 2, 17, 16},
                                     {"後視点", K::Name, 19, 17, 16},
                                     {"器械高", K::Number, 36, 7}},
                                    42};

const RecordLayout kBookFileLine{
    "野帳ファイル 行", 0, {{"記録", K::Text, 1, 44}, {"備考", K::Text, 45, 0}}, 0};
const RecordLayout kBookReceivedLine{
    "野帳 受信行", 0, {{"記録", K::Text, 1, 44}, {"備考", K::Text, 45, 20, 0, false, true}}, 0};

// The running elevation reads the name from columns 2-9, the distance from 12-18 and the
// staff reading from 19-26.
const RecordLayout kBookLevelSight{"野帳 レベル観測記録",
                                   0,
                                   {{"記号", K::Code, 1, 1},
                                    {"点名", K::Name, 2, 10, 8},
                                    {"距離", K::Number, 12, 7, 0, true, false, 3},
                                    {"標尺", K::Number, 19, 8, 0, true, false, 4}},
                                   26};

const RecordLayout kRouteLabel{
    "路線 ラベル", 0, {{"記号", K::Code, 1, 2}, {"路線の点名", K::Name, 3, 10, 0, false, true}}, 12};

Sjis route_label(std::string_view name, bool* shortened) {
  const LayoutField& f = kRouteLabel["路線の点名"];
  if (shortened) *shortened = shortens(f, name);
  Sjis line;
  const std::vector<Sjis> values{"$ ", Sjis(name)};
  // A name is held without control bytes; one that holds any is labelled without them.
  if (write_record(kRouteLabel, values, line)) {
    Sjis clean;
    for (char c : name)
      if (static_cast<unsigned char>(c) >= 0x20) clean += c;
    return route_label(clean, shortened);
  }
  return line;
}

// A time such as 10:30 is written in quotes, so that the spreadsheet keeps it as text; a
// cell of several lines too, as the spreadsheet writes it.
const RecordLayout kSurveyTableRow{"土地調査表 K.csv",
                                   ',',
                                   {{"出有", K::Code, 1},
                                    {"町村", K::Text, 2},
                                    {"大字", K::Text, 3},
                                    {"字", K::Text, 4},
                                    {"地番", K::Name, 5},
                                    {"公簿地目", K::Text, 6},
                                    {"現況地目", K::Text, 7},
                                    {"公簿面積", K::Text, 8},
                                    {"実測面積", K::Text, 9},
                                    {"用途", K::Text, 10},
                                    {"住所", K::Text, 11},
                                    {"所有者", K::Text, 12},
                                    {"備考１", K::Text, 13},
                                    {"立会者住所", K::Text, 14},
                                    {"立会者", K::Text, 15},
                                    {"備考２", K::Text, 16},
                                    {"印", K::Code, 17}},
                                   0,
                                   false,
                                   true,
                                   ":",
                                   true};

const RecordLayout kPointFileLine{"点ファイル .PRN",
                                  0,
                                  {{"点名", K::Name, 1, 16, 115, false, false, 0, false, true},
                                   {"X", K::Number, 18, 13, 0, true, false, 4},
                                   {"Y", K::Number, 32, 13, 0, true, false, 4},
                                   {"Z", K::Number, 46, 13, 0, true, false, 4},
                                   {"記号", K::Text, 60, 0}},
                                  0};
const RecordLayout kDStreamLine{"D転送 座標",
                                0,
                                {{"点名", K::Name, 1, 8},
                                 {"X", K::Number, 10, 11, 0, true, false, 3},
                                 {"Y", K::Number, 22, 11, 0, true, false, 3},
                                 {"Z", K::Number, 34, 11, 0, true, false, 3},
                                 {"記号", K::Text, 46, 0}},
                                0};
const RecordLayout kDReceiveLine{"D転送 受信",
                                 0,
                                 {{"点名", K::Name, 1, 8},
                                  {"X", K::Number, 9, 11, 0, true, false, 3},
                                  {"Y", K::Number, 21, 11, 0, true, false, 3},
                                  {"Z", K::Number, 33, 11, 0, true, false, 3}},
                                 43};
const RecordLayout kSheetCode{"表計算 記号", 0, {{"記号", K::Text, 1, 50, 0, false, true}}, 50};

const RecordLayout kSimaPoint{"SIMA A01",
                              ',',
                              {{"記録", K::Code, 1, 3},
                               {"番号", K::Number, 2, 6},
                               {"点名", K::Name, 3, 115},
                               {"X", K::Number, 4, 16, 0, true, false, 6},
                               {"Y", K::Number, 5, 16, 0, true, false, 6},
                               {"Z", K::Number, 6, 13, 0, true, false, 4}},
                              0,
                              true,
                              false,
                              "",
                              false,
                              "",
                              "A01"};
const RecordLayout kSimaLinePoint{"SIMA A01 (送信)",
                                  ',',
                                  {{"記録", K::Code, 1, 3},
                                   {"番号", K::Number, 2, 6},
                                   {"点名", K::Name, 3, 8},
                                   {"X", K::Number, 4, 14, 0, true, false, 4},
                                   {"Y", K::Number, 5, 14, 0, true, false, 4},
                                   {"Z", K::Number, 6, 13, 0, true, false, 4}},
                                  0,
                                  true,
                                  false,
                                  "",
                                  false,
                                  "",
                                  "A01"};
// The parcel's text runs to the record's end, commas and all (its own closing comma too).
const RecordLayout kSimaParcelHead{.format = "SIMA D00",
                                   .delimiter = ',',
                                   .fields = {{"記録", K::Code, 1, 3},
                                              {"画地番号", K::Number, 2},
                                              {"画地", K::Text, 3, 49, 0, false, true, 0, true}},
                                   .code = "D00"};

const RecordLayout kLineVertex{"結線 .SEN",
                               0,
                               {{"記号", K::Code, 1, 1},
                                {"点番号", K::Number, 2, 5, 0, true},
                                {"形", K::Code, 7, 1},
                                {"点名", K::Name, 8, 16, 0, false, true},
                                {"線種", K::Number, 25, 1},
                                {"レイヤー", K::Number, 27, 2, 0, true},
                                {"円弧", K::Text, 30}},
                               0,
                               false,
                               false,
                               "",
                               false,
                               "",
                               "'"};
const RecordLayout kLineVertexShort{"結線 .SEN (短)",
                                    0,
                                    {{"記号", K::Code, 1, 1},
                                     {"点番号", K::Number, 2, 5, 0, true},
                                     {"形", K::Code, 7, 1},
                                     {"点名", K::Name, 8, 8},
                                     {"線種", K::Number, 17, 1},
                                     {"レイヤー", K::Number, 19, 2, 0, true},
                                     {"円弧", K::Text, 22, 99}},
                                    120,
                                    false,
                                    false,
                                    "",
                                    false,
                                    "",
                                    "'"};

const RecordLayout kLotHead{
    "画地 K.D D00",
    ',',
    {{"記録", K::Code, 1, 3}, {"画地番号", K::Number, 2}, {"地番", K::Name, 3, 20}, {"種類", K::Code, 4, 1}},
    0,
    true,
    false,
    "",
    false,
    "",
    "D00"};
const RecordLayout kSdr3pJob{
    .format = "SDR3P J01",
    .delimiter = 0,
    .fields = {{"記録", K::Code, 1, 3}, {"ジョブ名", K::Text, 12, 11, 0, false, true}},
    .length = 22,
    .code = "J01"};
const RecordLayout kSdr3pStation{.format = "SDR3P K01",
                                 .delimiter = 0,
                                 .fields = {{"記録", K::Code, 1, 3},
                                            {"器械点", K::Name, 12, 9},
                                            {"器械高", K::Number, 28, 6, 0, true, false, 3},
                                            {"記号", K::Code, 35, 5}},
                                 .length = 55,
                                 .code = "K01"};
// A sight line's fields after the name: its numbers, each ending a blank before the next.
namespace {
std::vector<LayoutField> sdr3p_sight_fields(const char* name) {
  return {{"記録", K::Code, 1, 4},
          {"番号", K::Code, 5, 4},
          {name, K::Name, 12, 8},
          {"目標高", K::Number, 28, 6, 0, true, false, 3},
          {"水平角", K::Angle, 37, 8, 0, true, false, 4},
          {"鉛直角", K::Angle, 48, 8, 0, true, false, 4},
          {"斜距離", K::Number, 59, 8, 0, true, false, 3}};
}
}  // namespace
// (A backsight's line is D27R; a sight's D27R or D27L, known by its first three bytes. The
// backsight is the D27R line that follows a station's K09.)
const RecordLayout kSdr3pBacksight{.format = "SDR3P D27R 後視",
                                   .delimiter = 0,
                                   .fields = sdr3p_sight_fields("後視点"),
                                   .length = 79,
                                   .code = "D27R"};
const RecordLayout kSdr3pSight{.format = "SDR3P D27",
                               .delimiter = 0,
                               .fields = sdr3p_sight_fields("点名"),
                               .length = 79,
                               .code = "D27",
                               .code_bytes = 3};

namespace {
const RecordLayoutEntry kEntries[] = {
    RecordLayoutEntry(&kSdStation),
    RecordLayoutEntry(&kSdStationNames),
    RecordLayoutEntry(&kSdBacksight),
    RecordLayoutEntry(&kSdObservation),
    RecordLayoutEntry(&kBookObservation),
    RecordLayoutEntry(&kBookStationShort),
    RecordLayoutEntry(&kBookStationNoBacksight),
    RecordLayoutEntry(&kBookStationLong),
    RecordLayoutEntry(&kBookLevelSight),
    RecordLayoutEntry(&kBookReceivedLine),
    RecordLayoutEntry(&kBookFileLine),
    RecordLayoutEntry(&kRouteLabel),
    RecordLayoutEntry(&kSurveyTableRow),
    RecordLayoutEntry(&kPointFileLine),
    RecordLayoutEntry(&kDStreamLine),
    RecordLayoutEntry(&kDReceiveLine),
    RecordLayoutEntry(&kSheetCode),
    RecordLayoutEntry(&kSimaPoint),
    RecordLayoutEntry(&kSimaLinePoint),
    RecordLayoutEntry(&kSimaParcelHead),
    RecordLayoutEntry(&kLineVertex),
    RecordLayoutEntry(&kLineVertexShort),
    RecordLayoutEntry(&kLotHead),
    RecordLayoutEntry(&kSdr3pJob),
    RecordLayoutEntry(&kSdr3pStation),
    RecordLayoutEntry(&kSdr3pBacksight),
    RecordLayoutEntry(&kSdr3pSight),
};
}  // namespace

const RecordLayout kLotBoundary{
    "画地 K.D B01",
    ',',
    {{"記録", K::Code, 1, 3}, {"点番号", K::Number, 2}, {"点名", K::Name, 3, 0, 0, false, false, 0, true}},
    0,
    true,
    false,
    "",
    false,
    "",
    "B01"};
const RecordLayout kLotTriangle{"画地 K.D E01",
                                ',',
                                {{"記録", K::Code, 1, 3},
                                 {"点番号A", K::Number, 2},
                                 {"点名A", K::Name, 3, 0, 0, false, false, 0, true},
                                 {"点番号B", K::Number, 4},
                                 {"点名B", K::Name, 5, 0, 0, false, false, 0, true},
                                 {"点番号C", K::Number, 6},
                                 {"点名C", K::Name, 7, 0, 0, false, false, 0, true}},
                                0,
                                true,
                                false,
                                "",
                                false,
                                "",
                                "E01"};
namespace {
// A record that is its three-byte code alone, and a comma: the marks of a file's parts.
RecordLayout code_mark(const char* format, const char* code) {
  return {.format = format,
          .delimiter = ',',
          .fields = {{"記録", FieldKind::Code, 1, 3}},
          .ends_with_delimiter = true,
          .code = code};
}
}  // namespace
const RecordLayout kLotTrianglesStart = code_mark("画地 K.D E00", "E00");
const RecordLayout kLotTrianglesEnd = code_mark("画地 K.D E99", "E99");
const RecordLayout kLotEnd = code_mark("画地 K.D D99", "D99");

namespace {
const RecordLayoutEntry kLotEntries[] = {
    RecordLayoutEntry(&kLotBoundary),
    RecordLayoutEntry(&kLotTriangle),
    RecordLayoutEntry(&kLotTrianglesStart),
    RecordLayoutEntry(&kLotTrianglesEnd),
    RecordLayoutEntry(&kLotEnd),
};
}  // namespace

const RecordLayout kSdr3pHead{.format = "SDR3P H01",
                              .delimiter = 0,
                              .fields = {{"記録", K::Code, 1, 3},
                                         {"器械", K::Code, 12, 7},
                                         {"版", K::Code, 23, 9},
                                         {"日付", K::Text, 34, 8},
                                         {"時刻", K::Text, 45, 8}},
                              .length = 55,
                              .code = "H01"};
const RecordLayout kSdr3pInstrument{
    .format = "SDR3P K02",
    .delimiter = 0,
    .fields = {{"記録", K::Code, 1, 3}, {"器械", K::Code, 12, 7}, {"器械番号", K::Code, 23, 6}},
    .length = 33,
    .code = "K02"};
const RecordLayout kSdr3pSettings{.format = "SDR3P K03",
                                  .delimiter = 0,
                                  .fields = {{"記録", K::Code, 1, 3},
                                             {"設定1", K::Code, 12, 11, 0, true},
                                             {"設定2", K::Code, 23, 11, 0, true},
                                             {"設定3", K::Code, 34, 11, 0, true},
                                             {"設定4", K::Code, 45, 11, 0, true}},
                                  .length = 55,
                                  .code = "K03"};
const RecordLayout kSdr3pDate{.format = "SDR3P K04",
                              .delimiter = 0,
                              .fields = {{"記録", K::Code, 1, 3}, {"日付", K::Text, 12, 8}},
                              .length = 44,
                              .code = "K04"};
const RecordLayout kSdr3pWeather{.format = "SDR3P K05",
                                 .delimiter = 0,
                                 .fields = {{"記録", K::Code, 1, 3},
                                            {"天候", K::Text, 12, 11},
                                            {"風", K::Text, 23, 11},
                                            {"気温", K::Number, 34, 11, 0, true, false, 1},
                                            {"気圧", K::Number, 45, 11, 0, true},
                                            {"補正", K::Number, 56, 11, 0, true}},
                                 .length = 66,
                                 .code = "K05"};
namespace {
RecordLayout sdr3p_times(const char* format, const char* code) {
  return {.format = format,
          .delimiter = 0,
          .fields = {{"記録", K::Code, 1, 3},
                     {"時刻1", K::Text, 12, 8},
                     {"時刻2", K::Text, 23, 8},
                     {"時刻3", K::Text, 34, 8},
                     {"時刻4", K::Text, 45, 8}},
          .length = 55,
          .code = code};
}
}  // namespace
const RecordLayout kSdr3pTimes = sdr3p_times("SDR3P K06", "K06");
const RecordLayout kSdr3pTimesAgain = sdr3p_times("SDR3P K07", "K07");
const RecordLayout kSdr3pMark{
    .format = "SDR3P K08", .delimiter = 0, .fields = {{"記録", K::Code, 1, 3}}, .length = 23, .code = "K08"};
const RecordLayout kSdr3pNumbers{.format = "SDR3P K09",
                                 .delimiter = 0,
                                 .fields = {{"記録", K::Code, 1, 3},
                                            {"値1", K::Number, 12, 11, 0, true},
                                            {"値2", K::Number, 23, 11, 0, true},
                                            {"値3", K::Number, 34, 11, 0, true},
                                            {"値4", K::Number, 45, 11, 0, true},
                                            {"値5", K::Number, 56, 11, 0, true}},
                                 .length = 66,
                                 .code = "K09"};

namespace {
const RecordLayoutEntry kSdr3pFixedEntries[] = {
    RecordLayoutEntry(&kSdr3pHead),       RecordLayoutEntry(&kSdr3pInstrument),
    RecordLayoutEntry(&kSdr3pSettings),   RecordLayoutEntry(&kSdr3pDate),
    RecordLayoutEntry(&kSdr3pWeather),    RecordLayoutEntry(&kSdr3pTimes),
    RecordLayoutEntry(&kSdr3pTimesAgain), RecordLayoutEntry(&kSdr3pMark),
    RecordLayoutEntry(&kSdr3pNumbers),
};
}  // namespace

const RecordLayout kBookRegistered{"野帳 登録点記録",
                                   0,
                                   {{"記号", K::Code, 1, 1},
                                    {"斜距離", K::Number, 2, 8, 0, true, false, 3},
                                    {"鉛直角", K::Angle, 10, 9, 0, true, false, 4},
                                    {"水平角", K::Angle, 19, 9, 0, true, false, 4},
                                    {"目標高", K::Number, 28, 7, 0, true, false, 3},
                                    {"点名", K::Name, 36, 9},
                                    {"器械点", K::Text, 45, 0}},
                                   0,
                                   false,
                                   false,
                                   "",
                                   false,
                                   "",
                                   "'"};

// The station part as the station program's set-up builds it: the names in nine columns
// each, a longer one shortened at a character boundary, and the height from column 20 to
// the record's end (six bytes for a height under 10 m; a higher one whole).
const RecordLayout kRegisteredStation{"野帳 登録点記録の器械点",
                                      0,
                                      {{"記号", K::Code, 1, 1},
                                       {"器械点", K::Name, 2, 9, 0, false, true},
                                       {"後視点", K::Name, 11, 9, 0, false, true},
                                       {"器械高", K::Number, 20, 0, 0, false, false, 3}},
                                      0,
                                      false,
                                      false,
                                      "",
                                      false,
                                      "",
                                      "*"};

namespace {
const RecordLayoutEntry kRegisteredEntries[] = {RecordLayoutEntry(&kBookRegistered),
                                                RecordLayoutEntry(&kRegisteredStation)};
}  // namespace

// The start record's height has the fourteen columns the closed record gives it, so
// that a run can close on every height it starts on.
const RecordLayout kBookLevelStart{"野帳 レベル出発記録",
                                   0,
                                   {{"記号", K::Code, 1, 2},
                                    {"出発点", K::Name, 3, 20},
                                    {"標高記号", K::Code, 23, 3},
                                    {"仮標高", K::Number, 26, 14, 0, false, false, 4}}};
const RecordLayout kBookLevelStartClosed{"野帳 レベル出発記録 (閉合)",
                                         0,
                                         {{"記号", K::Code, 1, 2},
                                          {"出発点", K::Name, 3, 8, 0, false, true},
                                          {"矢印", K::Code, 11, 3},
                                          {"終点", K::Name, 14, 8},
                                          {"標高記号", K::Code, 25, 3},
                                          {"仮標高", K::Number, 28, 14, 0, false, false, 4}}};

namespace {
const RecordLayoutEntry kLevelStartEntries[] = {RecordLayoutEntry(&kBookLevelStart),
                                                RecordLayoutEntry(&kBookLevelStartClosed)};
}  // namespace

const RecordLayout kBookLeg{
    "野帳 移器記録",
    0,
    {{"記号", K::Code, 1, 1}, {"観測", K::Text, 2, 43}, {"器械高", K::Number, 45, 7, 0, false, false, 3}},
    0,
    false,
    false,
    "",
    false,
    "",
    "T"};

namespace {
const RecordLayoutEntry kLegEntry(&kBookLeg);
}  // namespace

Sjis leg_record(std::string_view sight, std::string_view height, std::optional<FieldMisfit>* misfit) {
  Sjis line;
  const std::vector<Sjis> values{kBookLeg.code, Sjis(mid_view(sight, 2, 43)), Sjis(height)};
  std::optional<FieldMisfit> bad = write_record(kBookLeg, values, line);
  if (misfit) *misfit = bad;
  if (bad) return Sjis();
  // Filled to column 44 whatever the sight's length; nothing after the height.
  return height.empty() ? line.substr(0, 44) : line.substr(0, 44 + height.size());
}

// The saved point list .DD: the point's number printed in the first 14 columns (left, a
// blank before and after its digits), the name from column 15 as the table holds it.
const RecordLayout kPointListLine{
    "点リスト .DD", 0, {{"点番号", K::Number, 1, 14}, {"点名", K::Name, 15, 0}}, 0};

namespace {
const RecordLayoutEntry kPointListEntry(&kPointListLine);
}  // namespace

}  // namespace kal::records

namespace kal::records {

const RecordLayout kBookFileLegLine{"野帳ファイル 移器の行",
                                    0,
                                    {{"記録", FieldKind::Text, 1, 44},
                                     {"符号", FieldKind::Code, 45, 1},
                                     {"器械高", FieldKind::Number, 46, 1, 24, false, false, 3, false, true},
                                     {"備考", FieldKind::Text, 55, 0}}};

namespace {
const RecordLayoutEntry kLegLineEntry(&kBookFileLegLine);
}  // namespace

}  // namespace kal::records

namespace kal::records {

const RecordLayout kSimaBoundary{"SIMA B01",
                                 ',',
                                 {{"記録", FieldKind::Code, 1, 3},
                                  {"点番号", FieldKind::Number, 2},
                                  {"点名", FieldKind::Name, 3, 115, 0, false, false, 0, true}},
                                 0,
                                 true,
                                 false,
                                 "",
                                 false,
                                 "",
                                 "B01"};
const RecordLayout kSimaTriangle{"SIMA E01",
                                 ',',
                                 {{"記録", FieldKind::Code, 1, 3},
                                  {"点番号A", FieldKind::Number, 2},
                                  {"点名A", FieldKind::Name, 3, 115, 0, false, false, 0, true},
                                  {"点番号B", FieldKind::Number, 4},
                                  {"点名B", FieldKind::Name, 5, 115, 0, false, false, 0, true},
                                  {"点番号C", FieldKind::Number, 6},
                                  {"点名C", FieldKind::Name, 7, 115, 0, false, false, 0, true}},
                                 0,
                                 true,
                                 false,
                                 "",
                                 false,
                                 "",
                                 "E01"};

namespace {
const RecordLayoutEntry kSimaParcelEntries[] = {RecordLayoutEntry(&kSimaBoundary),
                                                RecordLayoutEntry(&kSimaTriangle)};
}  // namespace

const RecordLayout kSimaProfilePoint{"SIMA H01 縦断",
                                     ',',
                                     {{"記録", K::Code, 1, 3},
                                      {"点名", K::Name, 2, 115},
                                      {"Y", K::Number, 3, 11, 0, true, false, 3},
                                      {"X", K::Number, 4, 11, 0, true, false, 3},
                                      {"Z", K::Number, 5, 10, 0, true, false, 3},
                                      {"区分", K::Code, 6, 1}},
                                     0,
                                     true,
                                     false,
                                     "",
                                     false,
                                     "",
                                     "H01"};
const RecordLayout kSimaSectionCentre{"SIMA I01 横断中心",
                                      ',',
                                      {{"記録", K::Code, 1, 3},
                                       {"点名", K::Name, 2, 115},
                                       {"Y", K::Number, 3, 11, 0, true, false, 3},
                                       {"X", K::Number, 4, 11, 0, true, false, 3},
                                       {"Z", K::Number, 5, 11, 0, true, false, 3}},
                                      0,
                                      true,
                                      false,
                                      "",
                                      false,
                                      "",
                                      "I01"};
const RecordLayout kSimaSectionPoint{"SIMA I02 横断",
                                     ',',
                                     {{"記録", K::Code, 1, 3},
                                      {"点名", K::Name, 2, 115},
                                      {"Y", K::Number, 3, 11, 0, true, false, 3},
                                      {"X", K::Number, 4, 11, 0, true, false, 3}},
                                     0,
                                     true,
                                     false,
                                     "",
                                     false,
                                     "",
                                     "I02"};
const RecordLayout kSettingsRow{
    "設定 KALVORI.DEF", '=', {{"項目", K::Code, 1}, {"値", K::Text, 2, 0, 0, false, false, 0, true}}, 0};
const RecordLayout kPointSheetRow{"表計算 x.csv",
                                  ',',
                                  {{"点名", K::Name, 1},
                                   {"X", K::Number, 2, 0, 0, true, false, 5},
                                   {"Y", K::Number, 3, 0, 0, true, false, 5},
                                   {"Z", K::Number, 4, 0, 0, true, false, 4},
                                   {"記号", K::Text, 5}},
                                  0,
                                  false,
                                  true,
                                  "",
                                  false,
                                  " "};

const RecordLayout kSimaHead{
    "SIMA G00",
    ',',
    {{"記録", FieldKind::Code, 1, 3}, {"版", FieldKind::Code, 2, 2}, {"仕事名", FieldKind::Text, 3}},
    0,
    true,
    false,
    "",
    false,
    "",
    "G00"};
const RecordLayout kSdFileHead{"SD B00NM",
                               ',',
                               {{"記録", FieldKind::Code, 1, 5},
                                {"ファイル名", FieldKind::Text, 2},
                                {"単位", FieldKind::Code, 3, 1},
                                {"設定", FieldKind::Code, 4, 4}},
                               0,
                               true,
                               true};

namespace {
const RecordLayoutEntry kFileEntries[] = {
    RecordLayoutEntry(&kSimaProfilePoint), RecordLayoutEntry(&kSimaSectionCentre),
    RecordLayoutEntry(&kSimaSectionPoint), RecordLayoutEntry(&kSettingsRow),
    RecordLayoutEntry(&kPointSheetRow),
};
const RecordLayoutEntry kHeadEntries[] = {RecordLayoutEntry(&kSimaHead), RecordLayoutEntry(&kSdFileHead)};
}  // namespace

}  // namespace kal::records

namespace kal::records {

const RecordLayout kSimaPointsStart = code_mark("SIMA A00", "A00");
const RecordLayout kSimaPointsEnd = code_mark("SIMA A99", "A99");
const RecordLayout kSimaParcelEnd = code_mark("SIMA D99", "D99");
const RecordLayout kSimaProfileEnd = code_mark("SIMA H99", "H99");
const RecordLayout kSimaSectionEnd = code_mark("SIMA I99", "I99");
const RecordLayout kSimaTrianglesStart = code_mark("SIMA E00", "E00");
const RecordLayout kSimaTrianglesEnd = code_mark("SIMA E99", "E99");
const RecordLayout kSimaNote{.format = "SIMA Z00",
                             .delimiter = ',',
                             .fields = {{"記録", FieldKind::Code, 1, 3}, {"注記", FieldKind::Text, 2}},
                             .code = "Z00"};

namespace {
RecordLayout sima_start(const char* format, const char* code) {
  return {.format = format,
          .delimiter = ',',
          .fields = {{"記録", FieldKind::Code, 1, 3},
                     {"予備1", FieldKind::Text, 2},
                     {"予備2", FieldKind::Text, 3}},
          .ends_with_delimiter = true,
          .code = code};
}
}  // namespace

const RecordLayout kSimaProfileStart = sima_start("SIMA H00", "H00");
const RecordLayout kSimaSectionStart = sima_start("SIMA I00", "I00");

const RecordLayout kSdr3pJobSettings{
    .format = "SDR3P J02",
    .delimiter = 0,
    .fields = {{"記録", FieldKind::Code, 1, 3}, {"設定", FieldKind::Code, 12, 2}},
    .length = 33,
    .code = "J02"};
const RecordLayout kSdr3pJobEnd{.format = "SDR3P J03",
                                .delimiter = 0,
                                .fields = {{"記録", FieldKind::Code, 1, 3}},
                                .length = 23,
                                .code = "J03"};
const RecordLayout kSdr3pClosing{
    .format = "SDR3P D00",
    .delimiter = 0,
    .fields = {{"記録", FieldKind::Code, 1, 3}, {"番号", FieldKind::Code, 12, 3}},
    .length = 14,
    .code = "D00"};

const RecordLayout kSdJobHead{.format = "SD A00NM",
                              .delimiter = ',',
                              .fields = {{"記録", FieldKind::Code, 1, 5},
                                         {"版", FieldKind::Code, 2},
                                         {"器械", FieldKind::Text, 3},
                                         {"日付", FieldKind::Text, 4},
                                         {"時刻", FieldKind::Text, 5},
                                         {"設定", FieldKind::Code, 6},
                                         {"行数", FieldKind::Number, 7}},
                              .quotes = true,
                              .code = "A00NM"};
const RecordLayout kSdScale{.format = "SD B10NM",
                            .delimiter = ',',
                            .fields = {{"記録", FieldKind::Code, 1, 5},
                                       {"縮尺係数", FieldKind::Number, 2},
                                       {"設定", FieldKind::Code, 3}},
                            .quotes = true,
                            .code = "B10NM"};
const RecordLayout kSdTime{
    .format = "SD G00TS",
    .delimiter = ',',
    .fields = {{"記録", FieldKind::Code, 1, 5}, {"日付", FieldKind::Text, 2}, {"時刻", FieldKind::Text, 3}},
    .quotes = true,
    .code = "G00TS"};

const RecordLayout kSdInstrument{.format = "SD B20NM",
                                 .delimiter = ',',
                                 .fields = {{"記録", FieldKind::Code, 1, 5},
                                            {"区切り", FieldKind::Code, 2},
                                            {"器械", FieldKind::Text, 3},
                                            {"設定1", FieldKind::Code, 4},
                                            {"設定2", FieldKind::Code, 5},
                                            {"設定3", FieldKind::Code, 6}},
                                 .quotes = true,
                                 .code = "B20NM"};
const RecordLayout kSdStationSettings{.format = "SD C10NM",
                                      .delimiter = ',',
                                      .fields = {{"記録", FieldKind::Code, 1, 5},
                                                 {"予備1", FieldKind::Text, 2},
                                                 {"予備2", FieldKind::Text, 3},
                                                 {"予備3", FieldKind::Text, 4},
                                                 {"設定", FieldKind::Code, 5}},
                                      .quotes = true,
                                      .code = "C10NM"};
const RecordLayout kSdStationMarks{
    .format = "SD C20NM",
    .delimiter = ',',
    .fields = {{"記録", FieldKind::Code, 1, 5}, {"設定1", FieldKind::Code, 2}, {"設定2", FieldKind::Code, 3}},
    .ends_with_delimiter = true,
    .quotes = true,
    .code = "C20NM"};

const RecordLayout kLineCode{.format = "結線 .SEN 属性",
                             .delimiter = 0,
                             .fields = {{"記号", FieldKind::Code, 1, 1}, {"属性", FieldKind::Text, 2, 0}},
                             .code = "*"};
const RecordLayout kLineRoute{.format = "結線 .SEN 路線",
                              .delimiter = 0,
                              .fields = {{"記号", FieldKind::Code, 1, 1},
                                         {"符号", FieldKind::Code, 2, 1},
                                         {"値", FieldKind::Text, 3, 14, 24, false, false, 0, false, true},
                                         {"ラベル", FieldKind::Text, 18, 0}},
                              .code = "/"};
const RecordLayout kLineVertical{.format = "結線 .SEN 縦断",
                                 .delimiter = 0,
                                 .fields = {{"記号", FieldKind::Code, 1, 1}, {"値", FieldKind::Text, 2, 0}},
                                 .code = "^"};
const RecordLayout kLineProfile{
    .format = "結線 .SEN 縦断設定",
    .delimiter = ',',
    .fields = {{"記録", FieldKind::Code, 1, 2}, {"値", FieldKind::Text, 2, 0, 0, false, false, 0, true}}};

namespace {
const RecordLayoutEntry kMarkEntries[] = {
    RecordLayoutEntry(&kSimaPointsStart),
    RecordLayoutEntry(&kSimaPointsEnd),
    RecordLayoutEntry(&kSimaParcelEnd),
    RecordLayoutEntry(&kSimaProfileEnd),
    RecordLayoutEntry(&kSimaSectionEnd),
    RecordLayoutEntry(&kSimaTrianglesStart),
    RecordLayoutEntry(&kSimaTrianglesEnd),
    RecordLayoutEntry(&kSimaNote),
    RecordLayoutEntry(&kSdJobHead),
    RecordLayoutEntry(&kSdScale),
    RecordLayoutEntry(&kSdTime),
    RecordLayoutEntry(&kLineCode),
    RecordLayoutEntry(&kLineRoute),
    RecordLayoutEntry(&kLineVertical),
    RecordLayoutEntry(&kLineProfile),
    RecordLayoutEntry(&kSdInstrument),
    RecordLayoutEntry(&kSdStationSettings),
    RecordLayoutEntry(&kSdStationMarks),
    RecordLayoutEntry(&kSimaProfileStart),
    RecordLayoutEntry(&kSimaSectionStart),
    RecordLayoutEntry(&kSdr3pJobSettings),
    RecordLayoutEntry(&kSdr3pJobEnd),
    RecordLayoutEntry(&kSdr3pClosing),
};
}  // namespace

}  // namespace kal::records
