// The serial link to the instruments on channel 3 at 1200 bit/s: the digital level
// ("LM", one line back) and the total station (DC1 or NUL, one field back, DC2 to stop).
#include "console/prompt.h"
#include "console/question.h"
#include "frame/frame.h"
#include "frame/numeric.h"
#include "platform/number_text.h"
#include "platform/record_tables.h"
#include "points/point_input.h"
#include "points/target_height.h"
#include "traverse/traverse.h"

namespace kal {

namespace {

constexpr int kInstrument = kInstrumentChannel;
const Sjis kDc1 = "\x11";
const Sjis kDc2 = "\x12";
const Sjis kNul = Sjis(1, '\0');

// The number at the start of a piece of the reply, read as a typed reading is read (the
// piece may run on into a comma and the next field).
double number_of(const Sjis& text) {
  const std::size_t start = text.find_first_not_of(' ');
  if (start == Sjis::npos) return 0;
  std::size_t end = start;
  if (text[end] == '+' || text[end] == '-') ++end;
  while (end < text.size() && ((text[end] >= '0' && text[end] <= '9') || text[end] == '.')) ++end;
  return answer_number(text.substr(start, end - start));
}

// Character n (from 1) of a text, or nothing.
bool char_is(const Sjis& s, std::size_t n, char c) { return s.size() >= n && s[n - 1] == c; }

void send_line(Kalvori& k, const Sjis& code) { send_instrument_line(k, code); }

// The slope distance typed after the angles are measured: "P" gives the measurement up;
// Enter, a word or a negative distance is asked again.
const Question kTypedSlopeDistance{.label = "[ﾔﾒﾙ=P] S=", .prompt = prompt_text, .low = 0, .commands = {"P"}};

}  // namespace

bool instrument_port_ready(Kalvori& k) {
  // COX 1 to 5 stands for the ports COM0: to COM4:.
  const double n = k.settings.COX;
  if (n >= 0.5 && n <= 5.5 && float_to_int16(n) >= 1 && float_to_int16(n) <= 5) return true;
  k.pf.color(2);
  k.pf.print(nl, " 通信ポート COX= が設定されていません", nl);
  k.pf.color(7);
  play_sound(k, "chord.wav");
  return false;
}

void open_instrument_port(Kalvori& k, const char* options) {
  if (!instrument_port_ready(k)) go_to(Entry::RepeatLastProgram);
  int port = float_to_int16(k.settings.COX) - 1;
  k.pf.serial.set_speed(port, 1200);
  k.pf.files.open("COM" + std::to_string(port) + options, FileMode::Append, kInstrument);
}

void send_instrument_line(Kalvori& k, const Sjis& code) { k.pf.fprint(kInstrument, code, nl); }

void read_digital_level(Kalvori& k) {
  Work& w = k.work;
  double& level_distance = w.drawing_scale;
  k.pf.rt.com_failed = 0;
  open_instrument_port(k, ":(f8n2X8,RD15000)");
  send_line(k, "LM");
  // A reply that never came must not pass for this reading.
  w.read_line.clear();
  k.pf.safe_point();
  w.read_line = k.pf.files.line_input(kInstrument);
  k.pf.color(4);
  k.pf.print(w.read_line, nl);
  k.pf.color(7);
  // The reply's fields by its table: the distance after the comma read whole.
  w.target_height = number_of(field_columns(records::kLevelReply["標尺"], w.read_line));
  const Sjis distance =
      w.read_line.find(',') == Sjis::npos
          ? field_columns(records::kLevelReplyNoComma["距離"], w.read_line)
          : field_text(records::kLevelReplyDistance, records::kLevelReplyDistance["距離"], w.read_line);
  level_distance = round_6_decimals(number_of(distance));
  if (w.field_book_data_type == 1) level_distance = 0;
  k.pf.files.close({kInstrument});
}

bool read_barcode_level(Kalvori& k) {
  Work& w = k.work;
  if (!instrument_port_ready(k)) return false;
  k.pf.print("  ﾊﾞ-ｺ-ﾄﾞｶﾝｿｸﾁｭｳ (=_*)  ");
  w.distance_mode = 0;
  read_digital_level(k);
  if (char_is(w.read_line, static_cast<std::size_t>(records::kLevelReply["標尺"].place), 'E') ||
      k.pf.rt.com_failed == 1) {
    k.pf.color(2);
    k.pf.print(" 　　ｼｯﾊﾟｲｼﾏｼﾀ(^o~;)>", nl);
    play_sound(k, "chord.wav");
    k.pf.color(7);
    return false;
  }
  return true;
}

void open_total_station_link(Kalvori& k) {
  k.pf.rt.com_failed = 0;
  reopen_total_station_link(k);
}

void reopen_total_station_link(Kalvori& k) {
  Work& w = k.work;
  open_instrument_port(k, ":(f8n2X8,RD20000)");
  w.name_scan_text = kDc2;
  w.mark_code_text = w.field_command == "S" ? kNul : kDc1;
}

bool measure_with_total_station(Kalvori& k, bool recorded) {
  Work& w = k.work;
  double& slope_distance = w.drawing_scale;
  double& vertical_angle = w.char_size;
  double& horizontal_angle = w.sheet_origin_x;
  Sjis& reply = k.traverse.instrument_reply.at(0);
  if (!instrument_port_ready(k)) return false;
  k.pf.print("  ｺｳﾊ ﾊｯｼﾝﾁｭｳ (*_*)");
  if (w.field_command == "^") {
    k.pf.color(6);
    k.pf.print("          定数 0mm で観測(-30mmのとき)", nl);
    k.pf.color(7);
  } else {
    k.pf.print(nl);
  }
  w.distance_mode = 0;
  open_total_station_link(k);
  send_line(k, w.mark_code_text);
  // A reply that never came must not pass for this measurement.
  reply.clear();
  k.pf.safe_point();
  reply = k.pf.files.input_text_field(kInstrument);
  send_line(k, w.name_scan_text);
  k.pf.files.close({kInstrument});
  k.pf.print(reply, nl);
  const RecordLayout& layout = records::kTotalStationReply;
  slope_distance = number_of(field_columns(layout["斜距離"], reply)) / 1000;
  vertical_angle = number_of(field_columns(layout["鉛直角"], reply)) / 10000;
  horizontal_angle = number_of(field_columns(layout["水平角"], reply)) / 10000;
  w.vertical_answer = field_columns(layout["鉛直角"], reply);
  if (w.field_command == "^") slope_distance += 0.03f;
  if (vertical_angle == 0 || char_is(reply, static_cast<std::size_t>(layout["斜距離"].place), 'E') ||
      char_is(reply, static_cast<std::size_t>(layout["水平角"].place), 'E') || k.pf.rt.com_failed == 1) {
    k.pf.color(2);
    k.pf.print("ｼｯﾊﾟｲｼﾏｼﾀ (^o^;)", nl);
    k.pf.color(7);
    // The stop code once more, so that an instrument still measuring stops.
    reopen_total_station_link(k);
    send_line(k, w.name_scan_text);
    k.pf.files.close({kInstrument});
    play_sound(k, "chord.wav");
    return false;
  }
  if (w.field_command == "S") {
    const Answer a = ask(k, kTypedSlopeDistance);
    if (a.is_command("P")) {
      vertical_angle = 0;
      return false;
    }
    slope_distance = a.value;
  }
  ask_target_height(k, recorded);
  return true;
}

}  // namespace kal
