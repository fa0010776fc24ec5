// The exchange with an SD data collector over the transfer port: the field-book memory
// in the data frame (a line of STX, the elements, a line of ETX), and points as "E30"
// coordinate lines in the same frame.
#pragma once
#include <optional>
#include <string_view>

#include "frame/kalvori.h"
#include "platform/record_layout.h"
#include "points/point_file.h"

namespace kal {

// " 1:ﾃﾞｰﾀ受信  2:ﾃﾞｰﾀ送信  3:座標受信  4:座標送信  5:SDﾌｧｲﾙ ".
[[noreturn]] void sd_comm_menu(Kalvori& k);
// Sends elements 0..field_book_count of the field-book memory in the data frame, then
// the coordinate-management menu.
[[noreturn]] void send_sd_data(Kalvori& k);
// Stores the received "E30" lines as points from the start number on, up to a line
// starting with byte 18 or 3.
[[noreturn]] void receive_sd_coordinates(Kalvori& k);
// Sends the points chosen in the point-list input as "E30" lines in the frame.
[[noreturn]] void send_sd_coordinates(Kalvori& k);

// The "E30" coordinate record of point i under `name` (records::kSdCoordinate): the name,
// X, Y, Z in free format and the code text, each followed by a comma. A value the record
// cannot hold is given back, and `line` left as it was.
std::optional<FieldMisfit> sd_coordinate_line(const Kalvori& k, double i, const Sjis& name, Sjis& line);
// Whether a received line is a coordinate record: its first three bytes are "E30".
bool is_sd_coordinate_record(std::string_view line);
// Reads an "E30" record into point i by its table: the name, X, Y, Z and the code text
// (without the closing comma, so that a sent code comes back as it was), each field
// whole. A coordinate that is no number is named in the report by the line's number in
// the receive and taken as 0; a figure the job's file cannot hold is named and the point
// not taken (false).
bool store_sd_coordinate_line(Kalvori& k, const Sjis& line, double i, ReadReport& report, long line_number);

}  // namespace kal
