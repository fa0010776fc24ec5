// The tables of the SD transfer's coordinate records, the datum-conversion tool's files
// and the instruments' replies (declared in record_tables.h).
#include "platform/record_tables.h"

namespace kal::records {

using K = FieldKind;

const RecordLayout kSdCoordinate{"SD転送 E30",
                                 ',',
                                 {{"記録", K::Code, 1},
                                  {"点名", K::Name, 2},
                                  {"X", K::Number, 3},
                                  {"Y", K::Number, 4},
                                  {"Z", K::Number, 5},
                                  {"記号", K::Text, 6, 0, 0, false, false, 0, true}},
                                 0,
                                 true,
                                 false,
                                 "",
                                 false,
                                 "",
                                 "E30SO",
                                 3};

const RecordLayout kDatumInputLine{"測地変換 .in",
                                   0,
                                   {{"X", K::Number, 1, 13, 0, true, false, 5},
                                    {"Y", K::Number, 15, 13, 0, true, false, 5},
                                    {"点名", K::Text, 29, 0}}};
const RecordLayout kDatumOutputLine{
    "測地変換 .out",
    ' ',
    {{"X", K::Number, 1}, {"Y", K::Number, 2}, {"点名", K::Text, 3, 0, 0, false, false, 0, true}}};

Sjis datum_output_fields(std::string_view line) {
  Sjis out;
  bool blank = true;  // the leading blanks are dropped as a run after a separator
  for (char c : line) {
    if (c == ' ') {
      if (!blank) out += c;
      blank = true;
    } else {
      out += c;
      blank = false;
    }
  }
  return out;
}

const RecordLayout kTotalStationReply{"トータルステーション 応答",
                                      0,
                                      {{"斜距離", K::Number, 1, 8, 0, true},
                                       {"鉛直角", K::Number, 9, 8, 0, true},
                                       {"水平角", K::Number, 17, 8, 0, true}},
                                      24};
const RecordLayout kLevelReply{
    "デジタルレベル 応答", 0, {{"記号", K::Code, 1, 3}, {"標尺", K::Number, 4, 9}}};
const RecordLayout kLevelReplyDistance{
    "デジタルレベル 応答の距離", ',', {{"読み", K::Text, 1}, {"距離", K::Number, 2}}};
const RecordLayout kLevelReplyNoComma{
    "デジタルレベル 応答の距離 (コンマなし)", 0, {{"距離", K::Number, 1, 9}}};

const RecordLayout kDigitizerReply{"読取り機 応答",
                                   0,
                                   {{"記号", K::Code, 1, 1}, {"座標", K::Number, 3, 0, 0, false, false, 3}},
                                   0,
                                   false,
                                   false,
                                   "",
                                   false,
                                   "",
                                   "X"};

const RecordLayout kProgramLine{"プログラム転送 行", 0, {{"行", K::Text, 1, 0}}};
const RecordLayout kProgramEnd{
    "プログラム転送 終わり", 0, {{"記号", K::Code, 1, 0}}, 0, false, false, "", false, "", "\x1a"};

const RecordLayout kKeyRow{"設定 ports.ini programs.ini",
                           '=',
                           {{"キー", K::Code, 1}, {"値", K::Text, 2, 0, 0, false, false, 0, true}},
                           0};

std::optional<KeyRow> key_row(std::string_view line) {
  auto trim = [](std::string_view t) {
    const std::size_t a = t.find_first_not_of(" \t\r\n");
    if (a == std::string_view::npos) return std::string_view();
    return t.substr(a, t.find_last_not_of(" \t\r\n") - a + 1);
  };
  const std::string_view row = trim(line);
  if (row.empty() || row[0] == ';' || row[0] == '#' || row.find(kKeyRow.delimiter) == std::string_view::npos)
    return std::nullopt;
  const std::vector<Sjis> f = read_record(kKeyRow, row);
  return KeyRow{Sjis(trim(f[0])), Sjis(trim(f[1]))};
}

namespace {
const RecordLayoutEntry kSerialEntries[] = {
    RecordLayoutEntry(&kSdCoordinate),
    RecordLayoutEntry(&kDatumInputLine),
    RecordLayoutEntry(&kDatumOutputLine),
    RecordLayoutEntry(&kTotalStationReply),
    RecordLayoutEntry(&kLevelReply),
    RecordLayoutEntry(&kLevelReplyDistance),
    RecordLayoutEntry(&kLevelReplyNoComma),
    RecordLayoutEntry(&kDigitizerReply),
    RecordLayoutEntry(&kProgramLine),
    RecordLayoutEntry(&kProgramEnd),
    RecordLayoutEntry(&kKeyRow),
};
}  // namespace

}  // namespace kal::records
