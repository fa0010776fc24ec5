// The traverse program: its menus, the station set-up, the polar observation, the leg
// to a target, the print lines of the calculation book, the grid scale factor and the
// observation record store.
#pragma once
#include <optional>

#include "frame/kalvori.h"
#include "platform/record_layout.h"

namespace kal {

// Menus and the traverse run. None of these returns.
[[noreturn]] void traverse_menu(Kalvori& k);
[[noreturn]] void various_traverse_menu(Kalvori& k);
[[noreturn]] void traverse_observation_loop(Kalvori& k);
// Hands the record store to the editor and reads it back.
void edit_observations(Kalvori& k);

// Station set-up.
void set_up_station(Kalvori& k);
// The backsight step: a point picked (its leg shown) or Enter for a typed direction, then
// the eccentric correction. Every set-up of a station and its backsight passes here.
void set_up_backsight(Kalvori& k);
// The backsight picked from the occupied point, its leg shown; input_raw = "%" after an
// empty answer. A point on the station's own spot is refused (" 計算出来ません") and the
// backsight asked again, so that no set-up is oriented on a leg of no length.
void take_backsight_leg(Kalvori& k);
// The leg just shown (horizontal_distance) runs from the station to its own spot.
bool backsight_on_station(const Kalvori& k);
void finish_backsight_setup(Kalvori& k);
void ask_instrument_height(Kalvori& k);
void input_instrument_height(Kalvori& k);
void ask_station_height(Kalvori& k);
void input_point_a(Kalvori& k);
// "Aﾃﾝ" as the occupied point and the point in hand (its height with ZE 3), the back
// direction 180, "Bﾃﾝ" for the next pick; pick_ended after an empty answer.
void start_reverse_traverse(Kalvori& k);
// The eccentric set-up that ends every backsight step (nothing without a decimal part in
// menu_k).
void eccentric_station_correction(Kalvori& k);
// The eccentric set-up leaves the instrument on the eccentric point (menu_k with .1),
// oriented on the reference point, rather than back on the reference point.
bool set_up_stays_eccentric(const Kalvori& k);

// Reverse traverses (traverse items 4 and 5). The open run is also entered by other
// programs: for the multi-angle section with section_profile_mode 1, reg_point_no and
// first_attribute_point the profile's start number and saved_ze the ZE to restore.
[[noreturn]] void radial_reverse_traverse(Kalvori& k);
[[noreturn]] void open_reverse_traverse_entry(Kalvori& k);
[[noreturn]] void open_reverse_traverse(Kalvori& k);
// The levels of the pitch (ten times the decimal part of menu_k) the leg crosses, shown
// on the screen.
void contour_crossings(Kalvori& k);

// Leg to a target and station advance.
void pick_target_leg(Kalvori& k);
void show_leg_to_target(Kalvori& k);
void normalize_horizontal_angle(Kalvori& k);
void advance_station(Kalvori& k);

// Polar observation.
void input_polar_observation(Kalvori& k);
void reduce_observation(Kalvori& k);
void compute_polar_point(Kalvori& k);

// Instrument link (channel 3, the port of the setting COX).
constexpr int kInstrumentChannel = 3;
// Whether the setting COX names one of the five ports; when it names none, the user is
// told so (in plain words, with a sound) and false comes back.
bool instrument_port_ready(Kalvori& k);
// Speed 1200 for the port of the setting COX, then the port opened on channel 3 with the
// option text given (":(f8n2X8,RD5000)"). With no port set the user is told so and the
// program goes back to its menu.
void open_instrument_port(Kalvori& k, const char* options);
// A code sent to the instrument as one line.
void send_instrument_line(Kalvori& k, const Sjis& code);
// The total-station measurement of the commands "@", "S" and "^": false when it failed or
// no port is set (the failure is shown; S, V and H are left in drawing_scale, char_size
// and sheet_origin_x). `recorded`: the observation goes into the field-book memory, whose
// target-height field the height asked then must fit (ask_target_height).
bool measure_with_total_station(Kalvori& k, bool recorded);
// Clears com_failed and opens the port for the total station, leaving the stop code in
// name_scan_text and the request code in mark_code_text; the port stays open.
void open_total_station_link(Kalvori& k);
// The same without clearing com_failed.
void reopen_total_station_link(Kalvori& k);
// A number field of an instrument's reply is read whole by the records' one rule
// (field_number); one that holds more than a number (an exponent, a unit, a second number)
// is no reading: this tells it in red, naming the field and its text.
void tell_unreadable_reply_field(Kalvori& k, const LayoutField& field, std::string_view text);
// One reading of the digital level: read_line, the staff reading in target_height, the
// distance in drawing_scale. False when a field of the reply is no number (told; nothing
// of the reply is taken).
bool read_digital_level(Kalvori& k);
// The same with its wait message and failure report; false when it failed or no port is
// set.
bool read_barcode_level(Kalvori& k);

// Print lines of the results file.
void print_station_line(Kalvori& k);
void print_observation_line(Kalvori& k);
void print_observation_values(Kalvori& k);
void print_setout_leg(Kalvori& k);

// Grid scale factor.
void compute_scale_factor(Kalvori& k);
// compute_scale_factor, the factor offered at "縮尺係数＝" and written to the results
// file (the callers run it only while the distance column "球面距離" is on).
void offer_scale_factor(Kalvori& k);
// Radius of a zone of the plane rectangular system; 0 for a number outside the table.
double zone_mean_earth_radius(double zone);
// The factor at east coordinate y for radius r, rounded to six decimals.
double grid_scale_factor_at(double y, double r);

// Calculation books of the record store.
// The station and level-start records on the screen as the calculation meets them.
void show_record_heading(Kalvori& k);
// The 23 calculation items: report title, default flags, widths, the selection screen
// (not for calculation_print_mode 2), the heading line and the scale-factor step.
void set_up_calculation_items(Kalvori& k);
// The head of a station record: print mode (first head), station and backsight looked
// up by name, station line and heading line. False when the station is no stored point
// and none was picked: nothing is set up.
bool print_calculation_head(Kalvori& k);
// Its last steps alone, after a station set up by hand.
void finish_calculation_head(Kalvori& k);
// "始点登録[L,N] No. ": reg_start_no, start_no_point_count, discard_from_no. "N" goes to
// the re-run point; a number outside the point table is asked again.
void ask_start_point_number(Kalvori& k);
// One "'" or "T" record reduced, printed, registered; a "T" moves the station on.
void reduce_record_observation(Kalvori& k);
// Adjusts a connecting or closed traverse from its station record on.
void adjust_traverse(Kalvori& k);
// A levelling run's start record and its backsight and foresight records.
void start_level_block(Kalvori& k);
void process_level_record(Kalvori& k);
// The mode question and the pass over the whole store; returns to the calling menu's
// loop (after "N" at a start number the program starts again).
void compute_field_book_records(Kalvori& k);
// The same from the field-book menu (report title "電子野帳計算"); the program starts
// again afterwards.
[[noreturn]] void field_book_calculation(Kalvori& k);

// Observation record store.
// A number cut into a fixed record field: k positions before the point, d decimals.
Sjis record_number_field(double v, int k_positions, int decimals);
// A sight's target height as its field of the observation record holds it (right-aligned in
// the field's columns, with the field's decimals).
Sjis target_height_field(double v);
// Whether a number keeps all its leading digits in such a field.
bool record_field_fits(double v, int k_positions);
// The records the radial observation writes into the field book for the observation that
// format_observation_fields has just formatted: the sight of the observed point, and the
// leg to the next station with the instrument height there (its text; empty: none).
Sjis observation_sight_record(const Work& w);
Sjis observation_leg_record(const Work& w, const Sjis& height);
// Appends one record (and an empty note) at field_book_count + 1.
void append_field_book_record(Kalvori& k, const Sjis& record);
void get_record_kind(Kalvori& k);
void parse_station_record(Kalvori& k);
void parse_observation_record(Kalvori& k);
// The words that say an observation record's sight name is longer than the computation
// takes it (it is taken shortened before a character), none when it is taken whole.
std::optional<Sjis> sight_name_shortened(const Sjis& record);
// The text of the first numeric field of an observation record ("'" or "T") that the
// calculation cannot read (a value beyond what it holds), none when every field reads.
std::optional<Sjis> unreadable_observation_value(const Sjis& record);
// The instrument height of a station record ("*") as written when the calculation cannot
// read it (beyond what a double or a coordinate holds); none when it reads, or for any
// other record.
std::optional<Sjis> unreadable_station_height(const Sjis& record);
void trim_trailing_blanks(Kalvori& k);
void find_point_for_record(Kalvori& k);
void load_point(Kalvori& k);
// The layout test of a station record: true for the long layout.
bool is_long_station_record(const Sjis& record);

}  // namespace kal
