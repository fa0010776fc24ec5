// The serial link to the instruments on channel 3 at 1200 bit/s: the digital level
// ("LM", one line back) and the total station (DC1 or NUL, one field back, DC2 to stop).
#include "console/prompt.h"
#include "console/question.h"
#include "frame/frame.h"
#include "frame/numeric.h"
#include "platform/number_text.h"
#include "platform/record_layout.h"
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

// A number field of the reply as its table cuts it, read whole by the records' one rule
// (blanks about it aside); one that holds more than a number is told, and nothing of it is
// taken.
std::optional<double> instrument_reply_number(Kalvori& k, const LayoutField& field, std::string_view text) {
  if (const auto v = field_number(text)) return v;
  tell_unreadable_reply_field(k, field, text);
  return std::nullopt;
}

// Character n (from 1) of a text, or nothing.
bool char_is(const Sjis& s, std::size_t n, char c) { return s.size() >= n && s[n - 1] == c; }

void send_line(Kalvori& k, const Sjis& code) { send_instrument_line(k, code); }

// The slope distance typed after the angles are measured: "P" gives the measurement up;
// Enter, a word or a negative distance is asked again.
const Question kTypedSlopeDistance{.label = "[ﾔﾒﾙ=P] S=", .prompt = prompt_text, .low = 0, .commands = {"P"}};

}  // namespace

void tell_unreadable_reply_field(Kalvori& k, const LayoutField& field, std::string_view text) {
  k.pf.color(2);
  k.pf.print(" 応答の", FieldMisfit{&field, sjis_shown(sjis_trim(text)), Misfit::NotANumber}.message(), nl);
  k.pf.color(7);
}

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

bool read_digital_level(Kalvori& k) {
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
  // The reply's fields by its table, each read whole: the staff reading up to the comma
  // after it, the distance after the comma (or the first nine characters). A reply the
  // instrument marked as failed, or that never came, is not read.
  if (char_is(w.read_line, static_cast<std::size_t>(records::kLevelReply["標尺"].place), 'E') ||
      k.pf.rt.com_failed == 1) {
    w.target_height = level_distance = 0;
    k.pf.files.close({kInstrument});
    return true;
  }
  const LayoutField& staff_field = records::kLevelReply["標尺"];
  Sjis staff = field_columns(staff_field, w.read_line);
  staff = staff.substr(0, staff.find(','));
  const bool with_comma = w.read_line.find(',') != Sjis::npos;
  const LayoutField& distance_field =
      with_comma ? records::kLevelReplyDistance["距離"] : records::kLevelReplyNoComma["距離"];
  const Sjis distance = with_comma ? field_text(records::kLevelReplyDistance, distance_field, w.read_line)
                                   : field_columns(distance_field, w.read_line);
  const auto staff_value = instrument_reply_number(k, staff_field, staff);
  // Level without distance: the distance is not taken.
  const auto distance_value = w.field_book_data_type == 1
                                  ? std::optional<double>(0)
                                  : instrument_reply_number(k, distance_field, distance);
  k.pf.files.close({kInstrument});
  if (!staff_value || !distance_value) {
    w.target_height = level_distance = 0;
    return false;
  }
  w.target_height = *staff_value;
  level_distance = round_6_decimals(*distance_value);
  if (w.field_book_data_type == 1) level_distance = 0;
  return true;
}

bool read_barcode_level(Kalvori& k) {
  Work& w = k.work;
  if (!instrument_port_ready(k)) return false;
  k.pf.print("  ﾊﾞ-ｺ-ﾄﾞｶﾝｿｸﾁｭｳ (=_*)  ");
  w.distance_mode = 0;
  const bool read = read_digital_level(k);
  if (!read || char_is(w.read_line, static_cast<std::size_t>(records::kLevelReply["標尺"].place), 'E') ||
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
  const LayoutField &s_field = layout["斜距離"], &v_field = layout["鉛直角"], &h_field = layout["水平角"];
  w.vertical_answer = field_columns(v_field, reply);
  // An "E" in the distance's or the horizontal angle's first character marks the
  // instrument's error; a reply that never came is no measurement either. Any other reply
  // has each field read whole: one that is no number (an exponent, a letter) is told and
  // the measurement fails. The "S" command's distance is typed, not read.
  bool failed = char_is(reply, static_cast<std::size_t>(s_field.place), 'E') ||
                char_is(reply, static_cast<std::size_t>(h_field.place), 'E') || k.pf.rt.com_failed == 1;
  if (!failed) {
    const auto s = w.field_command == "S"
                       ? std::optional<double>(0)
                       : instrument_reply_number(k, s_field, field_columns(s_field, reply));
    const auto v = instrument_reply_number(k, v_field, w.vertical_answer);
    const auto h = instrument_reply_number(k, h_field, field_columns(h_field, reply));
    failed = !s || !v || !h;
    slope_distance = s.value_or(0) / 1000;
    vertical_angle = v.value_or(0) / 10000;
    horizontal_angle = h.value_or(0) / 10000;
  } else {
    slope_distance = vertical_angle = horizontal_angle = 0;
  }
  if (w.field_command == "^") slope_distance += 0.03f;
  if (failed || vertical_angle == 0) {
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
