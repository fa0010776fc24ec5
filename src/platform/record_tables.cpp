#include "platform/record_tables.h"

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
                              true};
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
                                true};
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
                                  true};

// The computation reads a sight's name from columns 36-43: a ninth byte would be lost.
const RecordLayout kBookObservation{"野帳 観測記録",
                                    0,
                                    {{"記号", K::Code, 1, 1},
                                     {"斜距離", K::Number, 2, 8, 0, true, false, 3},
                                     {"鉛直角", K::Angle, 10, 9, 0, true, false, 4},
                                     {"水平角", K::Angle, 19, 9, 0, true, false, 4},
                                     {"目標高", K::Number, 28, 7, 0, true, false, 3},
                                     {"点名", K::Name, 36, 9, 8}},
                                    44};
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
                                    {"印", K::Code, 17}}};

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
    RecordLayoutEntry(&kRouteLabel),
    RecordLayoutEntry(&kSurveyTableRow),
};
}  // namespace

}  // namespace kal::records
