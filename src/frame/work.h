// The shared working variables: everything that routines of two subsystems read or set,
// under the names the routines know them by. Several of them carry different meanings in
// turn; they are kept as one member each, their roles listed at the declaration. A
// routine that uses one in a role other than its name binds a local reference named for
// the role (double& slope_distance = w.drawing_scale).
#pragma once
#include <cstdint>

#include "frame/local_frame_record.h"
#include "frame/saved_station_record.h"
#include "platform/job_records.h"
#include "platform/sjis.h"

namespace kal {

struct FieldBookWrites;

struct Work {
  // Constants set at start-up.
  double pi = 3.14159265358979;
  double tiny_value = 1e-8;
  double tiny_value2 = 2e-8;
  Sjis version_text;

  // Folders and the job file.
  Sjis work_folder;
  Sjis data_folder;
  Sjis file_extension;
  Sjis file_path;
  // The job's own file (its point or SIMA file) as the job was last read or saved under
  // it; the job's other files are named beside it (job_file). Only the roads that read
  // or save the job set it: file_path, which every dialog and many routines reuse, never
  // names the job's files.
  Sjis job_file_path;
  Sjis saved_job_name;
  double old_windows_flag = 0;
  Sjis sound_command_prefix;
  Sjis pick_sound_command;

  // Errors.
  int error_number = 0;
  int error_line = 0;
  // What broke off the last computation when it was no run-time error (an exception of
  // the library or of a check of the program's own), as the trampoline caught it.
  Sjis failure_text;
  bool failure_refused_record = false;  // the failure a record its format cannot hold

  // Prompt answer variables.
  Sjis input_text, input_raw, input_copy, edit_line;
  double input_value = 0;
  double help_topic = 0;
  double plain_input_mode = 0;
  double prompt_col = 0, prompt_row = 0;
  double angle_prompt_flag = 0, direction_prompt_flag = 0, distance_prompt_flag = 0, guide_input_flag = 0,
         coordinate_pick_flag = 0, number_prompt_flag = 0, text_prompt_flag = 0;
  double readout_mode = 0;
  double answer_ready = 0;
  double marked_point = 0;
  Sjis prompt_key;
  double prompt_key_code = 0;
  double screen_cursor_col = 0, screen_cursor_row = 0;
  Sjis screen_cursor_key, edit_cursor_char;
  double edit_col = 0, cell_code = 0;
  double word_test_result = 0;
  double redraw_request = 0;
  double pan_state = 0;
  double last_offered_point = 0;
  double arc_mode = 0, offer_list_end_col = 0, coordinate_pick_pressed = 0, drag_label_shown = 0,
         left_drag_armed = 0, intersection_mode = 0;

  // Help navigator.
  double no_help_file = 0;
  double help_countdown = 0;
  Sjis help_title;
  double nav_picture_drawn = 0;

  // Point in hand and selection.
  // The point in hand. cur_y also carries a point number from a lookup to its take.
  double cur_x = 0, cur_y = 0, cur_z = 0;
  // Its name: the name found by a lookup or pick, the automatic name offered next, or the
  // name a registration stores; what the result line prints and the view labels. Set only
  // from an answer's name (never from the prompt's line) or from the table.
  Sjis cur_name;
  double found_x = 0, found_y = 0, found_z = 0;
  double prev_x = 0, prev_y = 0, prev_z = 0;
  double saved_x = 0, saved_y = 0;
  double last_point = 0;
  // Whether the last pick ended in coordinates (typed or clicked) rather than a point of
  // the table; last_point then still names the point taken before.
  bool picked_coordinates = false;
  double pick_mode = 0;
  double selection_last = 0;
  double selection_pos = 0;
  // Where a point list typed at a pick ("O") goes in point_selection: from entry 0 (the
  // list the item then takes point by point), from the entry an item is filling when it
  // holds the entries before it (a parcel's boundary), or nowhere (kNoPickList) while the
  // entries hold what the item still needs (a parcel being divided, a list being typed).
  double pick_list_from = 0;
  double calc_point_count = 0;
  double point_index = 0;
  double next_point_no = 0;
  Sjis name_prefix;
  // The occupied point (the instrument station, or A of the A, B, C picks). Also: the
  // last point of the running polygon (last_x, last_y in accumulate_polygon_area).
  double occupied_x = 0, occupied_y = 0, occupied_z = 0;
  Sjis occupied_name;
  double lookup_retry = 0;
  double local_mode = 0;

  // Menus and the main loop.
  // The direction angle (degrees clockwise from north; the station's zero direction).
  // Also: the choice at the main and coordinate menus and the result menu's answer handed
  // to the main menu (menu_choice), the number of the point being entered or listed, the
  // position in a parcel's point list (list_position).
  double direction_angle = 0;
  double last_program = 0;
  double menu_enter_flag = 0;
  double start_vertex_count = 0, start_point_count = 0;
  double search_pending = 0, search_x = 0, search_y = 0;
  Sjis search_name;
  double heights_forced = 0, saved_vv = 0, saved_ze = 0;
  double profile_pending = 0, profile_drawing_on = 0;
  double paper_width = 0, paper_height = 0;
  double distance_decimals = 0;
  // The input mode of the point input (the menu's choice). Also: the largest X of the
  // plot extents (extent_max_x); Y of the running polygon's first point (first_y); the
  // mode of the field-book calculation (1 continuous, 2 single, 3 manual), which the
  // record reduction reads to choose how a computed point is registered.
  double calculation_mode = 0;
  // The horizontal distance of a leg or an observation. Also: the largest Y of the plot
  // extents (extent_max_y).
  double horizontal_distance = 0;
  double pending_line_flushed = 0;

  // Numeric helpers.
  double angle_deg = 0;
  Sjis angle_text;
  double route_rounding = 0;
  double grid_scale_factor = 0;

  // View state.
  double view_scale = 0;
  double view_origin_x = 0, view_origin_y = 0;
  double view_axis_ratio = 0;
  double view_width_px = 0, view_height_px = 0, view_half_width = 0, view_half_height = 0;
  double view_initial_width = 0, view_initial_height = 0;
  double navigator_width = 0, navigator_height = 0;
  double layout_scale = 0, mouse_y_factor = 0;
  double view_font_size = 0, view_font_offset = 0;
  double navigator_font_size = 9;  // points
  double mouse_x = 0, mouse_y = 0;
  double background_picture_on = 0;
  double accent_colour = 0;
  Sjis print_font_name;
  // View interaction shared with the drawing, area, route and point programs.
  double fg_colour = 0;                    // colour the programs draw with on the view (F7)
  double saved_gamen = 0;                  // layout kept while a screen shows layout 0
  double view_char_size = 0;               // text cell size for labels in the view
  double click_column = 0, click_row = 0;  // text cell of the last click in the main window
  double click_scrolled = 0;               // the text screen's rows_scrolled at that click
  double click_count = 0;                  // the clicks in the main window so far
  double click_x = 0, click_y = 0;         // world X, Y of the last left press in the view
  double pan_start_x = 0, pan_start_y = 0;
  double box_x_min = 0, box_x_max = 0, box_y_min = 0, box_y_max = 0;
  double pick_axis = 0, chainage_td = 0;
  double object_pick_mode = 0, point_in_lot = 0, shoelace_state = 0, plot_factor = 0;
  double lot_label_count = 0;
  // Where the items of the land-survey table stand beside the parcel numbers: 0 when the
  // view's labels / the printed and DXF drawings / the sheet headings show them, -9 when
  // they do not; and for which parcels' rows (0 none, 1 all, 2 rows marked "*", 3 元地,
  // 4 用地, 5 用地 and 残地).
  double show_items_on_screen = 0, show_items_in_drawings = 0, show_items_in_tables = 0;
  double lot_display_mode = 0;
  // The parcel in hand: "1" closed, "2" open (no closing side), empty when none was named.
  Sjis lot_type;
  // The number typed at a program's menu, decimal part included. Also: the plot's scale
  // by the view's width while a plot is fitted (scale_by_width).
  double menu_k = 0;
  // The first point whose code and the first vertex the connection-line writer saves.
  double first_attribute_point = 0, first_line_record = 0;
  double nav_picture_row = 0, nav_picture_col = 0;
  // The background picture read from a bitmap (its path stands for the picture object).
  Sjis background_picture;
  double background_loaded = 0, background_scale = 0;
  double background_bmp_width = 0;   // receives the picture's height in pixels
  double background_bmp_height = 0;  // receives its width

  // Drawing state read by the frame.
  double current_line_type = 0, erase_line_mode = 0, current_layer = 0, point_mark = 0, palette_mode = 0,
         tool_frame_colour = 0;
  double palette_fill_colour = 0;
  // The layer row being drawn in the tool palette (left at 16 after it).
  double layer_input = 0;
  double drawing_setup_done = 0, printer_chosen = 0, cad_plot_flag = 0;
  // Whether the drawing shows point names. Also: 1 for a plan plot, else a profile plot
  // (plan_view); the signed area of the running polygon (polygon_area); tiny_value when
  // every horizontal angle is a direction angle (angles_are_directions, traverse);
  // whether the point input has been given a number (number_given); the point
  // correction's kind (correction_kind); the route records read from a line file.
  double plot_names_flag = 0;
  // The sheet's origin. sheet_origin_x also: the horizontal angle H of an observation,
  // DDD.MMSS (horizontal_angle); with sheet_origin_y the smallest X and Y of the plot
  // extents; X of the running polygon's second point (second_x), and sheet_origin_y its
  // running sum of middle terms (middle_sum).
  double sheet_origin_x = 0, sheet_origin_y = 0;
  // The drawing's scale. Also: the observed distance, slope S or horizontal L
  // (observed_distance); 1 when the station was given by coordinates
  // (station_by_coordinates); the area a parcel division aims at (division_target).
  double drawing_scale = 0;
  // The drawing's character size. Also: the observation's vertical reading V, DDD.MMSS,
  // or its height difference z (vertical_value).
  double char_size = 0;
  // 1 once the prompt's full redraw has cleared the view since the last marker of the
  // point in hand (also known as marker_cleared).
  double marker_shown = 0;

  // Reset by the frame for other programs.
  double stake_out_mode = 0;
  double profile_vertical_scale = 0, profile_horizontal_scale = 0;
  double cum_slope_distance = 0, total_distance = 0;
  double saved_target_height = 0, saved_instrument_height = 0;
  // The saved station of the instrument-station program (store_station): read through
  // standing_saved_station, which works it from its points as they stand.
  SavedStation saved_station;
  double hold_x = 0, hold_y = 0;  // a point held between two observations (eccentric set-up)
  Sjis angle_prompt;
  double work_x = 0;
  double levelling_status = 0, setout_active = 0, instrument_line_height = 0;
  double reverse_traverse_print_mode = 0, calculation_print_mode = 0, setout_print_off = 0;
  double division_area_flag = 0, live_area_mode = 0, distance_mode = 0;
  double recorded_traverse_kind = 0, short_name_mode = 0, station_setup_flag = 0;
  double simple_print_off = 0, water_surface_mode = 0, area_sheet_form = 0, zero_direction = 0;
  double route_plot_flag = 0;
  Sjis print_heading_line;
  double name_number = 0;  // trailing number of the automatic name series (with name_prefix)

  // Point services: the lookup, the pick, the point list, the A, B, C picks.
  double lookup_failed = 0;
  Sjis work_text_g;  // the last answer given to a lookup that found a point
  Sjis work_text_b;  // the screen plot's last key ("\r": the lookup highlights nothing)
  double pick_box_x_min = 0, pick_box_x_max = 0, pick_box_y_min = 0, pick_box_y_max = 0;
  double reg_start_no = 0;
  double prev_target_x = 0, prev_target_y = 0, prev_target_z = 0;
  double quiet_prompt_flag = 0;
  Sjis read_line, y_text;  // the X and Y labels of coordinate prompts and lines
  Sjis replace_from_text;
  Sjis point_a_name, point_c_name;
  // The station's height and the direction of a leg. Also: X and Y of B of the A, B, C
  // picks (b_x, b_y); station_height the rule of the line change at deleted points
  // (segment_rule: 2 = either end listed); leg_direction the plot's scale (plot_scale).
  double station_height = 0, leg_direction = 0;
  // The counter of a parcel's boundary input: the entry being filled.
  double work_n = 0;
  // The straight-line extension's "W" mode; the area menu empties it. Also: the name of
  // the parcel the division registers.
  Sjis work_text_f;
  // The back direction of the station. Also: X of C of the A, B, C picks (c_x), the
  // action of the line change at deleted points (segment_action: 6 = line type 9); with
  // point_c_y the point before the last of the running polygon (before_x, before_y).
  double back_direction = 0, point_c_y = 0;  // point_c_y: Y of C
  double offset_b_x = 0, offset_b_y = 0;
  // The local set-out frame of the instrument station.
  double local_origin_x = 0, local_origin_y = 0, local_origin_z = 0, local_rotation = 0,
         local_curve_radius = 0, local_chainage_offset = 0;
  // The points the frame above was set on, while it follows them (station/local_axes.h).
  LocalFrameRecord local_frame_record;
  // Plotting of single points into the view. marker_style is the text colour of the
  // point name (also known as name_colour); leg_colour the colour of the leg line from the
  // occupied point; marked_point_label the label last written beside the marker.
  double draw_colour = 0, marker_style = 0, marker_col = 0, marker_row = 0, leg_colour = 0;
  Sjis marked_point_label;
  // The layer (graphics colour) of a chain of selected points.
  double vertex_layer = 0;

  // Connection-line segments on the view, on the print and in the DXF file: the vertex
  // whose segment is drawn (plot_index), its start and end points (work_m,
  // segment_end_point), its layer and colour (segment_style), the signed radius of its
  // arc; the chord (seg_from_point, seg_to_point, seg_length and its bearing work_aa), the
  // arc's centre X, Y (work_ab, work_b) and its start and end angles (east 0, south 90).
  double plot_index = 0, work_m = 0, segment_end_point = 0, segment_style = 0, arc_radius = 0;
  double seg_from_point = 0, seg_to_point = 0, seg_length = 0, work_aa = 0, work_ab = 0, work_b = 0;
  double arc_start_angle = 0, arc_end_angle = 0;

  // Registration of computed points, the result line and the observation record.
  double register_x = 0, register_y = 0, reg_point_no = 0;
  double registration_offset = 0, height_offset = 0, local_offset_y = 0;
  double local_radius = 0, local_angle = 0;
  Sjis point_code_text, line_type_text;
  Sjis result_point_name, result_line, print_name_field, annotation_text;
  Sjis mark_char, mark_code_text, horizontal_angle_text, vertical_answer;
  Sjis name_scan_text;  // the instrument link's stop code (mark_code_text its request code)
  double print_line_count = 0, print_each_point = 0, field_book_index = 0;
  double reduced_distance = 0;
  double station_radial_flag = 0, obs_record_state = 0;
  double ZJ = 0;  // field-book option: registering also writes the observation record
  Sjis station_record, station_reference, record_note;
  // horizontal_angle_text (above) is also the observation's formatted horizontal angle.
  Sjis slope_distance_text, vertical_angle_text, target_height_text;
  // The records the field-book memory holds (k.fieldbook), set through its roads alone.
  RecordCount<FieldBookWrites> field_book_count;
  double field_book_data_type = 0;
  // instrument_height also: X of the running polygon's first point (first_x).
  double instrument_height = 0, target_height = 0;
  Sjis report_title;
  double plot_result_text = 0;

  // Settings rows (each row: label, value, " /") and the navigator's text cursor.
  Sjis settings_rows;
  double nav_text_col = 0, nav_text_row = 0;

  // One rod reading from the saved station.
  double rod_distance = 0, obs_horizontal_angle = 0;
  double measured_x = 0, measured_y = 0, measured_z = 0;
  double second_inst_angle = 0;
  double setout_length = 0, forward_intersection_mode = 0;

  // Traverse: the menus, the station set-up, the observation and the leg to a target.
  double obs_return_mode = 0, return_menu_selector = 0;
  double station_point_no = 0, instrument_height_set = 0, observed_z = 0;
  // The points of the table the last station set-up was made from, 0 for none (a station
  // given by coordinates, a direction typed): the station's, set by the backsight step,
  // and the backsight's, set when it is picked.
  double set_up_station_point = 0, set_up_backsight_point = 0;
  double last_horizontal_angle = 0;
  Sjis field_command, station_backsight_text, observed_point_name, station_print_name;
  Sjis saved_angle_text, leg_angle_text;
  double height_difference = 0, leg_slope_distance = 0, leg_vertical_angle = 0, contour_gradient = 0,
         section_profile_mode = 0;
  // The contour crossings of a leg: the pitch, the level listed and its distance.
  double sheet_u2 = 0, contour_level = 0, contour_distance = 0;
  // The print fields of an observation line.
  // work_v: the observation's horizontal angle (DDD.MMSS).
  double work_v = 0, obs_slope_distance = 0, obs_vertical_angle = 0;
  Sjis value_label, observed_angle_text;
  double mean_earth_radius = 0;  // radius of the zone last computed (grid scale factor)
  Sjis work_text_d;              // name of a record's point
  // The backsight field of the last station record the single and manual calculations
  // met, with one blank after it (the field-book input asks no angle after "ｵｳﾀﾞﾝ    ").
  Sjis backsight_name;
  // The levelling dispatch of the calculation: the staff reading of the record in hand
  // and the height of the line of sight.
  double work_s = 0, work_p = 0;

  // Coordinate management: the point input's run state, the parcel reader's block flag,
  // and the drawing settings the result menu's plot sets before it hands over.
  // The drawing's connection-line option (0 none, 1 one colour, 2 layer colours). Also:
  // 1 once a run of automatic names of the point input has shown its prompt
  // (auto_names_asked).
  double plot_lines_mode = 0;
  double lot_block_flag = 0;
  double sheet_rotation = 0, print_setup_flag = 0, dxf_plotted = 0, plot_frame_flag = 0;
  Sjis line_choice_text;

  // Coordinate geometry. The C-to-D offset of the last D of the four-point intersection
  // (an empty D answer repeats it; the menu clears it). The intersection angle IA at a
  // corner, DDD.MMSS, never negative. The half perimeter of a triangle given by its
  // sides (triangle_half_perimeter; its longest side goes to target_height).
  double offset_d_x = 0, offset_d_y = 0;
  double intersection_angle = 0;
  double work_w = 0;

  // Set-out commands and the line, arc and clothoid extensions.
  Sjis setout_command;              // the answer at a set-out prompt; its command character after the split
  Sjis x_text;                      // the label of a set-out prompt ("L=", "WL=", "W=")
  double setout_turn_angle = 0;     // the value typed in front of a set-out command
  double setout_cmd_handled = 0;    // 1 when the answer was a command already carried out
  double setout_grade = 0;          // grade in percent from which a set-out height is counted
  double setout_start_z = 0;        // height from which a set-out height is counted
  double turning_point_length = 0;  // the height tool's length at its last turning point
  double line_grade = 0;            // grade in percent of the line or arc being extended
  double work_u = 0;                // reference length that the set-out command "V" divides
  double slope_ratio = 0;           // the height tool's horizontal length per unit of height

  // Clothoids and curve elements.
  double clothoid_parameter = 0;            // A, positive curving right
  double clothoid_distance = 0;             // length along the clothoid from its start
  double clothoid_chord = 0;                // chord from the clothoid's start to the point
  double clothoid_tau = 0;                  // tangent angle at the point, degrees, signed like A
  double chord_bearing = 0;                 // bearing of that chord
  double curve_radius = 0;                  // R of the circular arc
  double clothoid_a1 = 0, clothoid_a2 = 0;  // entry and exit clothoid parameters (0 = none)
  double element_bearing = 0;               // bearing of the incoming tangent
  double curve_screen_layout = 0;           // 1 while the curve lines go to fixed rows
  // The clothoid in hand: shift, centre abscissa and ordinate, long and short tangents,
  // normal abscissa and length, and its angle texts.
  double clothoid_shift = 0, clothoid_xm = 0, clothoid_ym = 0, clothoid_long_tangent = 0,
         clothoid_short_tangent = 0, clothoid_normal_x = 0, clothoid_normal_length = 0;
  Sjis clothoid_tau_text, clothoid_sigma_text;
  // The entry clothoid kept by the curve computation.
  double entry_tau = 0, entry_clothoid_shift = 0, entry_clothoid_xm = 0, entry_clothoid_length = 0,
         entry_clothoid_chord = 0, entry_chord_bearing = 0;
  // The curve's results: tangent lengths, total length and the circular arc's elements.
  double entry_tangent_length = 0, exit_tangent_length = 0, curve_total_length = 0;
  double tangent_length = 0, arc_length = 0, secant_length = 0, arc_central_angle = 0;
  Sjis curve_kind;                      // "IA" for a simple curve, "θ" with clothoids
  double saved_intersection_angle = 0;  // IA as the curve computation received it

  // The drawing's print and DXF output, as the CAD program leaves them.
  // 1 once a drawing was added to the print of the work results (additional_plot).
  double additional_plot = 0;
  // 1 once the DXF output closed its file (dxf_closed).
  double dxf_closed = 0;
  // The point-name abbreviation: names are written from after its first occurrence.
  Sjis omitted_name_prefix;
  // The grid spacing of the print and the DXF drawing in metres (0 = no grid).
  double grid_interval = 0;
  // The mesh being drawn on the view: its spacing in metres and its colour.
  double view_grid_spacing = 0, view_grid_colour = 0;
  // The chainage interval of the numbered stations of a route (20 when not set).
  double station_interval = 0;
  // The conversion the series route computation left for the route menu to hand over:
  // 0 none, 1 ground profile, 2 planned profile, 3 centre with ground height, 4 centre
  // with planned height.
  double conversion_mode = 0;
  // The planned-height evaluation of the vertical alignment: the slot of the chainage of
  // the change point whose grade line or curve gave the last height. In a DXF plot: a
  // segment's first end, v in sheet mm (see sheet_v1 below).
  double sheet_v2 = 0;
  // That change point's start of vertical curve BVC (1e99 for the last change point).
  // In a DXF plot: a segment's second end, v in sheet mm.
  double work_o = 0;
  // That change point's grade into it, g1 (height per unit of length).
  double work_t = 0;
  // That change point's grade out of it, g2.
  double work_r = 0;
  // The DXF plot settings the frame asks and the content writer reads. menu_k holds the
  // elevation decimals (plot_height_decimals) and target_height the code-text switch
  // (plot_codes_flag) while a DXF plot runs.
  double dxf_3d = 0;              // exactly 1: the z groups (30, 31) are written
  double dxf_point_entities = 0;  // exactly 1: a POINT entity for every plotted point
  double dxf_mark_size = 0;       // the width of a whole mark in sheet millimetres
  Sjis work_text_c;               // the mark mode: "10" each point's own mark (plot_mark_mode)
  Sjis work_text_h;               // the mark drawn at every point, "" none (plot_mark_choice)
  Sjis plot_mark_text;            // the full-width mark text drawn at the point in hand
  // The connection-line type of the segment being written (0-8 drawn, 9 pen up) and its
  // DXF line-type name.
  double dxf_line_type = 0;
  Sjis dxf_linetype_name;
  // A segment's ends in sheet mm before the turn: the first end is sheet_u2, sheet_v2,
  // work_p, the second contour_level, work_o, work_s (sheet_v2 and work_o are declared
  // above with their vertical-alignment roles). The written distance text's midpoint:
  // marked_point (u) and sheet_v1 (v).
  double sheet_v1 = 0;
  // The point name the drawings write: without the omitted prefix and what stands before it.
  Sjis drawn_point_name;
  // The print settings keep their values in the DXF plot settings above, under the
  // print's own names.
  double& plot_height_decimals() { return menu_k; }
  double& plot_codes_flag() { return target_height; }
  Sjis& plot_mark_mode() { return work_text_c; }
  Sjis& plot_mark_choice() { return work_text_h; }
  // The number of a triangle label, and one land-survey field of a lot, as a drawing writes them.
  Sjis label_caption;
  Sjis lot_area_label;
};

}  // namespace kal
