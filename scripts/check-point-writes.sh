#!/bin/sh
# Fails when a source in src/ outside the point table writes a point's name, number,
# coordinates or code, the point count or the marks of the slots stored.
#
# The one place allowed: src/points/point_table.cpp, the point table's own store, rename
# and closing up (store_point, rename_point, hold_name_form, PointRenames,
# close_up_points, take_points_read_anew, put_points_back), which carry every record on a
# point (connection vertices, route slots and labels, parcel records of K.D) with it.
# The follow steps they take are defined beside it, in src/points/point_links.cpp (the
# lines and the route) and src/area/lot_file.cpp (the parcels), and called from nowhere
# else.
#
# Banned everywhere else in src/:
#   1. NameWrites, the table's name writer.
#   2. A write into point_names: "=", "+=", assign, append, insert, erase, replace,
#      resize, clear, swap, push_back, pop_back, set, redim on point_names[...] or
#      point_names.at(...), or a const_cast of it.
#   2a. A cast that takes the const off a name or the table (a C cast, const_cast,
#      reinterpret_cast).
#   2b. The names replaced whole: point_names assigned, swapped or its operator= called
#      (the copy assignment is public for the table's own copies).
#   2c. The name index's types, NameTable and PointNames, named outside the table and the
#      name rule (a cast to the private base or to the table's own type needs the name).
#   2d. Any const_cast, and any reinterpret_cast or C cast to a type that is not const:
#      the const taken off through a variable bound on a line before (a reference to a
#      name, the raw vector of a coordinate) shows no table member on the cast's line.
#      The few casts of the program that take no const off a point, each named below by
#      its line: the converter's input of src/platform/sjis.cpp, the profile's own scalar
#      of src/route/profile_values.cpp, the desktop's pixels of
#      src/platform/qt/qt_windows.cpp.
#   2e. A friend of the table added to src/points/point_table.h: its friends are named
#      below (NameWrites, put_points_back, take_points_read_anew), each a road of the table.
#   3. The table replaced whole (a point moved to another number outside the table):
#      "k.points =", "k_.points =", swap of k.points.
#   4. The follow steps: follow_rename, move_links, renumber_links, rename_lot_records,
#      renumber_lot_records (called only from point_table.cpp; defined in the files above).
#   6. The codes, the point count and the stored marks written past the table's roads
#      (set_point_code, set_point_count, raise_point_count, mark_point_stored): TableWrites,
#      their writer, named; an assignment to point_count or into point_stored; a write into
#      point_codes (as 2 for the names). The compiler holds these too (CodeTable,
#      PointCount and StoredMarks are read-only outside TableWrites).
#   5. A coordinate written past the table's store (set_point_xyz and its kin,
#      store_point, PointMoves), which refuses a value no coordinate holds and a figure
#      the job's file cannot hold: CoordinateWrites, the columns' writer, named; set,
#      clear or redim called on point_x, point_y or point_z; a CoordinateTable named but
#      as a const reference or pointer (a column held to be written through a name of
#      one's own); a friend of the column added (2e).
#   7. The job's records written past their stores' roads: the connection vertices
#      (set_vertex_point and its kin, set_vertex_count, empty_vertices, put_vertices_back:
#      LineWrites in src/drawing/line_store.cpp), the field-book records and notes and their
#      count (set_field_book_record, set_field_book_note, set_field_book_count,
#      empty_field_book: FieldBookWrites in src/fieldbook/memory.cpp) and the route
#      (set_route_value, set_route_label, set_alignment_value, empty_route_data and its kin,
#      put_route_back: RouteWrites in src/route/route_tables.cpp). Banned elsewhere: a
#      writer named; an assignment to a column or a count (k.work.field_book_count copied
#      from another count, a column assigned whole); a record table's type
#      (RecordTable, RecordCount) named outside the stores' headers (a specialisation or a
#      type of one's own that its friend would reach); a friend added to
#      src/platform/job_records.h; a store remade in place (construct_at, destroy_at, a
#      placement new), which only the writers do. The compiler holds the rest (the columns
#      and the counts are read-only outside their writer); a write through a pointer or a
#      reference into a column needs a cast, which 2d refuses.
#   8. The parcels of K.D written past the roads of src/area/lot_file.cpp (the block of a
#      parcel recorded, write_lot_record, open_lot_file, delete_lot_file, empty_lot_file,
#      begin_lot_rewrite and its kin): a parcel record printed to a file elsewhere; K.D's
#      path (lot_file_path) opened for writing, made anew, killed, deleted, copied or
#      renamed, on its line or through a variable that holds it; the name "K.D" spelt but by
#      the work files' start and end (src/frame/startup.cpp, src/frame/quit.cpp), the write
#      gate's table and the name rule's words. (The user's own editor, run on K.D, is the
#      user's write.)
#
# The compiler holds 1, 2 and 5 too (the names and the columns are read-only outside
# NameWrites and CoordinateWrites, which only the table's library may include); this
# check names the bypass that a cast, a writer declared by hand or a new friend would make.
# Out of reach of this text check: a cast spelt by a macro or a template of one's own (a
# helper that casts whatever it is handed); a memcpy or a pointer's arithmetic from a const
# pointer needs a const_cast or a C cast, which 2d refuses.
set -eu
cd "$(dirname "$0")/.."

table=src/points/point_table.cpp
found=0
report() {
  echo "check-point-writes: $1" >&2
  echo "$2" >&2
  found=1
}

# Every file under src/, whatever its extension and whether git knows it yet.
sources=$(find src -type f | sort)

others=$(printf '%s\n' $sources | grep -v -x -e "$table" -e src/points/point_table.h -e src/points/raw/point_table_raw.h || true)

coordinate_write='\bpoint_[xyz][[:space:]]*(\.|->)[[:space:]]*(set|clear|redim)[[:space:]]*\('
# A CoordinateTable named as anything but a const reference or pointer to one.
coordinate_held='\bCoordinateTable\b'
coordinate_read='\bconst[[:space:]]+(kal::)?CoordinateTable[[:space:]]*[&*]'

# An assignment to the count, a write into the stored marks, a write into a code.
table_write='(\.|->)point_count[[:space:]]*([-+*/]?=[^=]|\+\+|--)|(\+\+|--)[[:space:]]*[A-Za-z_][][A-Za-z0-9_.>()-]*point_count\b|point_stored(\[[^]]*\])?[[:space:]]*(=[^=]|\.(assign|resize|clear|push_back|flip|swap)[[:space:]]*\()|point_codes(\[[^]]*\]|\.at\([^;]*\))[[:space:]]*(=[^=]|\+=|\.(assign|append|insert|erase|replace|resize|clear|swap|push_back|pop_back)[[:space:]]*\()|point_codes\.redim'
name_write='point_names(\[[^]]*\]|\.at\([^;]*\))[[:space:]]*(=[^=]|\+=|\.(assign|append|insert|erase|replace|resize|clear|swap|push_back|pop_back)[[:space:]]*\()|point_names\.(set|redim)[[:space:]]*\(|const_cast<[^>]*>\([^)]*point_names'
whole_table='\b(k_?\.|->)points[[:space:]]*=[^=]|swap\([^)]*\b(k_?\.|->)points\b'
# A cast that takes the const off a name or the table: a C cast to a reference or pointer
# of no const type, const_cast or reinterpret_cast, applied to point_names or k.points.
cast_off='\((kal::)?(Sjis|std::string|std::vector<[^>]*>|NameTable|PointNames|PointTable|[A-Za-z_]+)[[:space:]]*[&*]+[[:space:]]*\)[[:space:]]*&?[[:space:]]*[A-Za-z_][][A-Za-z0-9_.>()-]*(point_names|\.points\b)|(const_cast|reinterpret_cast)<[^;]*>\([^;]*(point_names|\bk_?\.points\b|->points\b)'
whole_names='\bpoint_names[[:space:]]*=[^=]|\bpoint_names[[:space:]]*\.[[:space:]]*(operator|swap)\b|swap[[:space:]]*\([^;]*\bpoint_names\b'
index_types='\b(NameTable|PointNames)\b'
# (Perl-style, for the lookaheads: a cast to a const type and a declaration's parameter list
# followed by its qualifiers take no const off.)
any_cast='\bconst_cast\s*<|\breinterpret_cast\s*<(?!\s*const\b)|\(\s*(?!const\b)(?:kal::|std::)?[A-Za-z_][\w:<>, ]*\s*[&*]+\s*\)\s*(?!(?:noexcept|override|const|final)\b)[&*]?[A-Za-z_(]'
known_casts='^src/platform/sjis\.cpp:[0-9]+:.*(reinterpret_cast<iconv_t>\(-1\)|const_cast<char\*>\(s\.data\(\)\))|^src/route/profile_values\.cpp:[0-9]+:.*const_cast<double\*>\(profile_scalar\(std::as_const\(k\), f\)\)|^src/platform/qt/qt_windows\.cpp:[0-9]+:.*reinterpret_cast<QRgb\*>\((image\.|image->)bits\(\)\)'
friends='friend struct NameWrites;|friend struct CoordinateWrites;|friend struct TableWrites;|friend struct PointTable;  // the table.s own copies|friend void put_points_back\(Kalvori& k, PointTable before\);|friend void take_points_read_anew\(Kalvori& k, PointTable before, const std::vector<double>& new_number,'
follow='\b(follow_rename|move_links|renumber_links|rename_lot_records|renumber_lot_records)[[:space:]]*\('

if hits=$(printf '%s\n' $others | xargs grep -n -E '\bNameWrites\b' 2>/dev/null); then
  report "the point table's name writer is named outside $table" "$hits"
fi
if hits=$(printf '%s\n' $others | xargs grep -n -E '\bCoordinateWrites\b' 2>/dev/null); then
  report "the coordinate columns' writer is named outside $table (use set_point_xyz, store_point or PointMoves)" "$hits"
fi
if hits=$(printf '%s\n' $others | xargs grep -n -E '\bTableWrites\b' 2>/dev/null); then
  report "the writer of the point codes, the point count and the stored marks is named outside $table (use set_point_code, set_point_count, raise_point_count or mark_point_stored)" "$hits"
fi
if hits=$(printf '%s\n' $others | xargs grep -n -E "$table_write" 2>/dev/null); then
  report "a point code, the point count or a stored mark is written outside the point table (use set_point_code, set_point_count, raise_point_count or mark_point_stored)" "$hits"
fi
if hits=$(printf '%s\n' $others | xargs grep -n -E "$coordinate_write" 2>/dev/null); then
  report "a coordinate is written outside the point table's store (use set_point_xyz, store_point or PointMoves)" "$hits"
fi
if hits=$(printf '%s\n' $others | xargs grep -n -E "$coordinate_held" 2>/dev/null | grep -v -E "$coordinate_read" | grep -v -E '^[^:]*:[0-9]+:[[:space:]]*//'); then
  report "a coordinate column is held but as a const reference outside the point table (use set_point_xyz, store_point or PointMoves)" "$hits"
fi
if hits=$(printf '%s\n' $others | xargs grep -n -E "$name_write" 2>/dev/null); then
  report "a point name is written outside the point table (use rename_point or store_point)" "$hits"
fi
if hits=$(printf '%s\n' $others | xargs grep -n -E "$cast_off" 2>/dev/null | grep -v -E '(\(|<)const '); then
  report "a point name or the point table is written through a cast (use rename_point or store_point)" "$hits"
fi
if hits=$(printf '%s\n' $others | xargs grep -n -E "$whole_names" 2>/dev/null | grep -v -E '^[^:]*:[0-9]+:[[:space:]]*//'); then
  report "the point names are replaced whole outside the point table (use rename_point or store_point)" "$hits"
fi
if hits=$(printf '%s\n' $others | grep -v -x -e src/points/point_name.h -e src/points/point_name.cpp | xargs grep -n -E "$index_types" 2>/dev/null | grep -v -E '^[^:]*:[0-9]+:[[:space:]]*//'); then
  report "the point table's name index is named outside the table and the name rule (a cast to it writes names: use rename_point or store_point)" "$hits"
fi
if hits=$(printf '%s\n' $others | xargs grep -H -n -P "$any_cast" 2>/dev/null | grep -v -E '^[^:]*:[0-9]+:[[:space:]]*//' | grep -v -E "$known_casts"); then
  report "a cast that may take the const off (const_cast, or a reinterpret_cast or C cast to a type that is not const) outside the point table and the casts named at the top of scripts/check-point-writes.sh (use rename_point or store_point)" "$hits"
fi
if hits=$(grep -n -E '\bfriend\b' src/points/point_table.h | grep -v -E "^[0-9]+:[[:space:]]*($friends)"); then
  report "a friend added to the point table (src/points/point_table.h) beyond its roads" "$hits"
fi
if hits=$(printf '%s\n' $others | xargs grep -n -E "$whole_table" 2>/dev/null | grep -v -E 'const PointTable|PointTable& [a-z_]+ = k_?\.points;'); then
  report "the point table is replaced whole outside it" "$hits"
fi
# The follow steps: their own definitions and the calls between them are allowed in
# the two files that define them.
for f in $others; do
  case "$f" in
    src/points/point_links.cpp | src/points/point_links.h | src/area/lot_file.cpp | src/area/lot_file.h) continue ;;
  esac
  if hits=$(grep -n -E "$follow" "$f" 2>/dev/null); then
    report "a record follow step is taken outside the point table in $f (the table's store and rename take it)" "$hits"
  fi
done
# Within point_links.cpp only follow_rename may call the parcels' rename.
if hits=$(grep -n -E '\b(renumber_lot_records)[[:space:]]*\(' src/points/point_links.cpp 2>/dev/null); then
  report "a record follow step is taken outside the point table in src/points/point_links.cpp" "$hits"
fi

# ---- the job's records ----
record_writers='src/drawing/line_store.cpp|src/fieldbook/memory.cpp|src/route/route_tables.cpp'
record_headers='src/platform/job_records.h|src/drawing/line_store.h|src/fieldbook/fieldbook_state.h|src/route/route_tables.h|src/frame/work.h'
record_others=$(printf '%s\n' $sources | grep -v -x -E "$record_writers|$record_headers" || true)
record_columns='line_vertex_(point|name|type|layer|arc|count)|field_book_(records|notes|count)|route_data|route_labels|vertical_alignment'
if hits=$(printf '%s\n' $record_others | xargs grep -n -E '\b(LineWrites|FieldBookWrites|RouteWrites)\b' 2>/dev/null); then
  report "a writer of the job's records is named outside its store (use the store's roads: set_vertex_point, set_field_book_record, set_route_value and their kin)" "$hits"
fi
for pair in 'LineWrites:src/drawing/line_store' 'FieldBookWrites:src/fieldbook/memory|src/fieldbook/fieldbook_state|src/frame/work' 'RouteWrites:src/route/route_tables'; do
  writer=${pair%%:*}
  own=${pair#*:}
  if hits=$(printf '%s\n' $sources | grep -E "^src/(drawing/line_store|fieldbook/memory|fieldbook/fieldbook_state|frame/work|route/route_tables)\." | grep -v -E "^($own)\." | xargs grep -n -E "\b$writer\b" 2>/dev/null); then
    report "a writer of the job's records is named in another store's source" "$hits"
  fi
done
if hits=$(printf '%s\n' $record_others | xargs grep -n -E "\b($record_columns)[[:space:]]*(=[^=]|\+=|-=|\+\+|--)|(\+\+|--)[[:space:]]*[A-Za-z_][][A-Za-z0-9_.>()-]*\b($record_columns)\b" 2>/dev/null | grep -v -E '^[^:]*:[0-9]+:[[:space:]]*//'); then
  report "a record of the job (a vertex, a field-book record, the route) or its count is assigned outside its store (use the store's roads)" "$hits"
fi
if hits=$(printf '%s\n' $record_others | xargs grep -n -E '\b(RecordTable|RecordCount)\b' 2>/dev/null | grep -v -E '^[^:]*:[0-9]+:[[:space:]]*//'); then
  report "a record table's type is named outside the stores' headers (read the columns as they are; write through the store's roads)" "$hits"
fi
if hits=$(grep -n -E '\bfriend\b' src/platform/job_records.h | grep -v -E '^[0-9]+:[[:space:]]*friend W;'); then
  report "a friend added to the record tables (src/platform/job_records.h) beyond their writer" "$hits"
fi
if hits=$(printf '%s\n' $sources | grep -v -x -E "$record_writers" | xargs grep -n -E '\b(construct_at|destroy_at)\b|\bnew[[:space:]]*\([^)]*&' 2>/dev/null | grep -v -E '^[^:]*:[0-9]+:[[:space:]]*//'); then
  report "an object is remade in place (construct_at, destroy_at, a placement new) outside the record writers: a store of the job's records is replaced only through its roads (put_vertices_back, put_route_back)" "$hits"
fi

# ---- the parcels of K.D ----
lot_store=src/area/lot_file.cpp
lot_others=$(printf '%s\n' $sources | grep -v -x -e "$lot_store" || true)
lot_write='\b(recreate|open_emptied|kill|delete_work_file|copy|rename|write_work_file)\b|FileMode::(Append|Output)|WritePurpose'
if hits=$(printf '%s\n' $lot_others | xargs grep -n -E '\b(fprint|print)[[:space:]]*\([^;]*\b(lot_(triangle|boundary|mark)_record|head_record)[[:space:]]*\(' 2>/dev/null); then
  report "a parcel record is printed outside $lot_store (use write_lot_record or the block's roads)" "$hits"
fi
if hits=$(printf '%s\n' $lot_others | xargs grep -n -E 'lot_file_path[[:space:]]*\(' 2>/dev/null | grep -E "$lot_write" | grep -v -E '^[^:]*:[0-9]+:[[:space:]]*//'); then
  report "the parcel file K.D is written outside $lot_store (use its roads: write_lot_record, open_lot_file, delete_lot_file, begin_lot_rewrite)" "$hits"
fi
for f in $lot_others; do
  for var in $(grep -o -E '\b[A-Za-z_][A-Za-z0-9_]*[[:space:]]*=[[:space:]]*lot_file_path[[:space:]]*\(' "$f" 2>/dev/null | sed -E 's/[[:space:]]*=.*//' | sort -u); do
    if hits=$(grep -n -E "\b$var\b" "$f" | grep -E "$lot_write" | grep -v -E '^[0-9]+:[[:space:]]*//'); then
      report "the parcel file K.D is written through a variable that holds its path in $f (use its roads in $lot_store)" "$hits"
    fi
  done
done
if hits=$(printf '%s\n' $lot_others | grep -v -x -e src/frame/startup.cpp -e src/frame/quit.cpp -e src/platform/write_gate.cpp -e src/points/point_name.cpp -e src/area/lot_file.h | xargs grep -n -F '"K.D"' 2>/dev/null); then
  report "the parcel file's name is spelt outside $lot_store (use lot_file_path and its roads)" "$hits"
fi

if [ "$found" -ne 0 ]; then
  echo "check-point-writes: failed; see the list of what is banned at the top of scripts/check-point-writes.sh" >&2
  exit 1
fi
echo "check-point-writes: no point name, number, coordinate or code, nor the count or a stored mark, is written outside the point table; no vertex, field-book record, route slot or parcel record outside its store"
