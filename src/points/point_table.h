// The point table: parallel tables indexed by point number 0..point_capacity. Element 0
// exists but is no point. An empty slot holds the default name of its number (the number
// text: a blank and the digits), X = Y = Z = 0 and an empty code text.
//
// Code text: byte 1 the line-type digit of the connection line that joins the point
// ("9" none), byte 2 the mark digit, then the code proper; "NULL" marks a point for
// deletion.
#pragma once
#include <cstddef>
#include <cstdint>
#include <exception>
#include <source_location>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "frame/numeric.h"
#include "platform/sjis.h"
#include "platform/table.h"

namespace kal {

struct Kalvori;

// The point names, with sorted indexes for the lookups by name. Any access that could
// change a name (a reference that is not const, a new dimension) marks the indexes out
// of date. The first lookup after that scans the table; a second one before any change
// builds the index again, so that runs of lookups take it. set() keeps a current index
// current.
class NameTable {
 public:
  using Loc = std::source_location;
  void redim(long bound) {
    names_.redim(bound);
    changed();
  }
  long bound() const { return names_.bound(); }
  bool dimensioned() const { return names_.dimensioned(); }
  Sjis& at(double i, Loc loc = Loc::current()) {
    changed();
    return names_.at(i, loc);
  }
  const Sjis& at(double i, Loc loc = Loc::current()) const { return names_.at(i, loc); }
  Sjis& operator[](long i) { return at(static_cast<double>(i)); }
  const Sjis& operator[](long i) const { return at(static_cast<double>(i)); }
  const std::vector<Sjis>& raw() const { return names_.raw(); }
  // Names the point i, keeping the indexes.
  void set(long i, const Sjis& name);

  // The points 1..last named exactly `name`, in ascending order.
  std::vector<long> named(std::string_view name, long last) const;
  // The lowest of them; 0 when none.
  long first_named(std::string_view name, long last) const;
  // The points 1..last whose held names begin with `prefix`, in ascending order.
  std::vector<long> with_prefix(std::string_view prefix, long last) const;
  // The points 1..last whose held name (held_name) is the held form of `name`, in
  // ascending order. The name rule's one lookup (points_named) asks it.
  std::vector<long> held_named(std::string_view name, long last) const;
  // The points 1..last that bear `written`, a name as a file holds it (bears_written_name
  // with `width`), in ascending order: the lookup of a name no point bears as it stands
  // (points_written_as).
  std::vector<long> written_as(std::string_view written, std::size_t width, long last) const;

 private:
  using Entry = std::pair<Sjis, long>;
  struct Index {
    std::vector<Entry> entries;  // sorted by text, then number
    // For the exact index: each entry's first eight bytes read as one big-endian number
    // (zeros past its end), which orders the entries as their texts do.
    std::vector<std::uint64_t> heads;
    bool current = false;
    int lookups = 0;  // lookups since the last change
  };
  void changed() {
    exact_.current = held_.current = written_.current = false;
    exact_.lookups = held_.lookups = written_.lookups = 0;
  }
  // The index, or null when this lookup is to scan the table.
  const std::vector<Entry>* exact() const;
  const std::vector<Entry>* held() const;
  // The written index: the points under each name as the point file writes it ("W" and
  // the name) and, for a name longer than `width`, under that name cut to it ("C" and the
  // cut name), each list in ascending order.
  using WrittenIndex = std::unordered_map<Sjis, std::vector<long>>;
  const WrittenIndex* written_index(std::size_t width) const;

  Table<Sjis> names_;
  mutable Index exact_, held_, written_;
  mutable WrittenIndex written_numbers_;
  mutable std::size_t written_width_ = 0;
};

// One coordinate column of the points (X, Y or Z). It is read freely; a value enters it
// only through the table's own store (set_point_xyz and its kin, store_point, PointMoves:
// CoordinateWrites in point_table.cpp), which refuses a value no coordinate can hold and
// a figure the job's file cannot hold, so that every value read from it is one the job
// keeps. scripts/check-point-writes.sh names a write from anywhere else.
class CoordinateTable {
 public:
  using Loc = std::source_location;
  long bound() const { return values_.bound(); }
  bool dimensioned() const { return values_.dimensioned(); }
  double at(double i, Loc loc = Loc::current()) const { return values_.at(i, loc); }
  double operator[](long i) const { return values_[i]; }
  const std::vector<double>& raw() const { return values_.raw(); }

 private:
  friend struct CoordinateWrites;
  void redim(long bound) { values_.redim(bound); }
  // Point i's value v; false (and nothing stored) when v is no coordinate. Error 9
  // outside the table either way.
  bool set(double i, double v, Loc loc = Loc::current()) {
    double& slot = values_.at(i, loc);
    if (!usable_coordinate(v)) return false;
    slot = v;
    return true;
  }
  // Every value back to 0.
  void clear() {
    for (double& v : values_.raw()) v = 0;
  }
  Table<double> values_;
};

// The point names as the program reads them. A name enters the table only through the
// table's own store and rename (store_point, rename_point, PointRenames, close_up_points,
// take_points_read_anew: NameWrites in point_table.cpp), which carry every record on the
// point with it; scripts/check-point-writes.sh keeps it so.
// The lookups by name are the name rule's (points_named and points_named_from in
// point_name.cpp): scripts/check-symbols.py fails the build on an object of the program
// outside the rule that calls them.
class PointNames : private NameTable {
 public:
  using Loc = std::source_location;
  using NameTable::bound;
  using NameTable::dimensioned;
  using NameTable::first_named;
  using NameTable::held_named;
  using NameTable::named;
  using NameTable::with_prefix;
  using NameTable::written_as;
  const Sjis& at(double i, Loc loc = Loc::current()) const { return NameTable::at(i, loc); }
  const Sjis& operator[](long i) const { return NameTable::operator[](i); }

 private:
  friend struct NameWrites;
};

// The code texts of the points (k.points.point_codes), read freely: a code enters them
// only through the table's roads (set_point_code, the table's own store and closing up:
// TableWrites in point_table.cpp). scripts/check-point-writes.sh keeps it so.
class CodeTable {
 public:
  using Loc = std::source_location;
  long bound() const { return codes_.bound(); }
  bool dimensioned() const { return codes_.dimensioned(); }
  const Sjis& at(double i, Loc loc = Loc::current()) const { return codes_.at(i, loc); }
  const Sjis& operator[](long i) const { return codes_[i]; }
  const std::vector<Sjis>& raw() const { return codes_.raw(); }

 private:
  friend struct TableWrites;
  Table<Sjis> codes_;
};

// The highest point number in use (k.points.point_count), read as a number: it changes
// only through the table's roads (set_point_count, raise_point_count, recount_points, the
// table's own store and closing up: TableWrites in point_table.cpp).
class PointCount {
 public:
  PointCount() = default;
  PointCount(const PointCount&) = default;
  operator double() const { return value_; }

 private:
  friend struct TableWrites;
  friend struct PointTable;  // the table's own copies
  PointCount& operator=(const PointCount&) = default;
  double value_ = 0;
};

// Which slots hold a point stored there (k.points.point_stored), read freely: marked only
// through the table's roads (mark_point_stored, the table's own store and closing up:
// TableWrites in point_table.cpp).
class StoredMarks {
 public:
  bool operator[](std::size_t slot) const { return marks_[slot]; }
  std::size_t size() const { return marks_.size(); }

 private:
  friend struct TableWrites;
  std::vector<bool> marks_;
};

// A table is copied freely (a read in place keeps the one before it), but it takes the
// place of the job's table only through the table's own roads (take_points_read_anew,
// put_points_back), which carry the records on its points.
struct PointTable {
  PointTable() = default;
  PointTable(const PointTable&) = default;
  PointTable(PointTable&&) = default;
  ~PointTable() = default;

  long point_capacity = 9999;
  PointCount point_count;  // the highest point number in use
  PointNames point_names;
  CoordinateTable point_x, point_y, point_z;
  CodeTable point_codes;
  // Slots 0..point_capacity that hold a point read, received or typed in since the table
  // was made or the slot emptied: such a point stays a point under its own default name
  // at X = 0.
  StoredMarks point_stored;
  Table<std::int16_t> point_selection;  // entries 0..selection_last (k.work)
  // The points the current computation took or made, in order: entries
  // 0..calc_point_count - 1 (k.work), emptied at every pass of the main menu. Indexes
  // 0..2 x point_capacity.
  Table<std::int16_t> calc_points;
  // A digest of the points and connection lines as the job's file last held them.
  std::uint64_t saved_digest = 0;
  // How many times the table was emptied for another job (delete_all_points). A set-up
  // kept from before such a read holds a number of the table before: it finds its point
  // again by its name (point_found_again).
  std::uint64_t jobs_read = 0;
  // The file that holds the job whole, as last saved or read ("" for none known); and
  // whether some points chosen were saved over that file, which then lacks the others:
  // the job is then unsaved until it is saved whole or another is read.
  Sjis saved_file;
  bool job_file_partial = false;
  // The file of the kind the job is kept in, whose fields bound the figures the table
  // stores (job_file_holds): the job's file as last saved or read, or a file being read
  // whole into the table, from the start of its read ("" for none: a point file).
  Sjis figures_file;
  // Set by a load that took the job whole from its file, for the names' normal form that
  // follows it: the job is marked saved once that is done.
  bool read_whole = false;
  // Slots the running deletion or duplicate edit has marked "NULL" (1), up to the
  // compaction that removes them: a point whose own code text is "NULL" is not marked.
  std::vector<std::uint8_t> deletion_marks;

 private:
  PointTable& operator=(const PointTable&) = default;
  PointTable& operator=(PointTable&&) = default;
  friend void put_points_back(Kalvori& k, PointTable before);
  friend void take_points_read_anew(Kalvori& k, PointTable before, const std::vector<double>& new_number,
                                    const std::vector<long>& renamed);
};

// The default name of point i: the number text of i (" 12" for point 12).
Sjis default_point_name(double i);

// Start-up: the five point arrays and point_selection with indexes 0..point_capacity,
// every point with its default name.
void dimension_point_tables(Kalvori& k);
// A read in place of the table begins: the table as it was is handed back (for
// take_points_read_anew, or put_points_back when the read fails) and every slot is left
// empty under its default name (point_selection is kept).
PointTable begin_points_read_anew(Kalvori& k);
// The ways into the coordinate columns. Point i's X and Y, or its Z: a value that no
// coordinate may hold is not stored but refused as a computed point is
// (refuse_unusable_point): the point is named with its values and the computation ends,
// the points stored before kept. Error 9 outside the table.
void set_point_coordinates(Kalvori& k, double i, double x, double y);
void set_point_height(Kalvori& k, double i, double z);
// Both at once, checked before either is stored.
void set_point_xyz(Kalvori& k, double i, double x, double y, double z);

// The change set of one command (a transformation, a conversion, a list of points stored
// from a number): every change is taken first and checked as a whole before any is
// stored, so that the change is applied whole or not at all. store() stores them all; or,
// where any holds a value no coordinate may hold, a figure the job's file cannot hold or
// a name it cannot hold, names every such point with its figures or its name, says that
// no point was changed and ends the computation, the table as it was. A point changed
// twice takes the second change from the first (x(), y(), z() and name() give a point as
// the changes so far leave it). Error 9 outside the table.
class PointMoves {
 public:
  explicit PointMoves(Kalvori& k) : k_(k) {}
  void move_xy(double i, double x, double y);
  void move_z(double i, double z);
  void move_xyz(double i, double x, double y, double z);
  // Point i to bear `name` (a point that stood in the slot takes its records with it).
  void give_name(double i, const Sjis& name);
  double x(double i) const { return value(i, 0); }
  double y(double i) const { return value(i, 1); }
  double z(double i) const { return value(i, 2); }
  const Sjis& name(double i) const;
  // The check alone: returns when every change may be stored (a computation that stores
  // the points by its own store afterwards, nothing of them then refused).
  void check();
  void store();

 private:
  struct Move {
    long i = 0;
    double xyz[3] = {0, 0, 0};
    bool with_xy = false, with_z = false, with_name = false;
    Sjis name;
  };
  Move& move_of(double i);
  double value(double i, int axis) const;
  Kalvori& k_;
  std::vector<Move> moves_;
  std::unordered_map<long, std::size_t> of_point_;  // a point's place in moves_
};

// Point i's code text. Error 9 outside the table.
void set_point_code(Kalvori& k, double i, const Sjis& code);
// point_count = n (a read that filled the table up to n); raise_point_count: n when that
// is more than point_count.
void set_point_count(Kalvori& k, double n);
void raise_point_count(Kalvori& k, double n);

// A slot is used when a point was stored in it, its X is not 0 or its name differs from
// the default name of its number.
bool point_slot_used(const Kalvori& k, double i);
// Slot i holds a point stored there (read, received or typed in); or, `stored` false, no
// longer does.
void mark_point_stored(Kalvori& k, double i, bool stored = true);

// ---- The one store and rename of a point ----
// Every record that holds a point (a connection vertex, a point slot of the series route
// with its label, a boundary or triangle record of a parcel in K.D, a point the saved
// station or the local frame was set up from; the point list and the rows of the browser
// and the sheet hold points by number) stays on its point through these: no caller has a
// step of its own to take.
//
// The table's roads by which a point's name or number changes; every road of the program
// (the point input, the correction, the browser, the sheet, the registrations, the reads,
// the deletion and the duplicate edit) goes through one of them. The record walk of the
// tests drives each one listed here.
enum class PointEdit {
  StoreOver,
  Rename,
  HoldForm,
  RenameMany,
  KeepCopyOn,
  CloseUp,
  DeleteAbove,
  ReadAnew,
  PutBack
};
inline constexpr PointEdit kPointEdits[] = {
    PointEdit::StoreOver,   PointEdit::Rename,     PointEdit::HoldForm,
    PointEdit::RenameMany,  PointEdit::KeepCopyOn, PointEdit::CloseUp,
    PointEdit::DeleteAbove, PointEdit::ReadAnew,   PointEdit::PutBack};

// Names point n `name`. A point that stood in the slot under another name is renamed:
// its records take the new name with it. Error 9 outside the table.
void rename_point(Kalvori& k, double n, const Sjis& name);
// Point n's name in the form names are held in (`held`, the name rule): the records find
// it as they did, since they compare names without their blanks at either end, and keep
// their copies as written. A `held` that is another name is a rename (rename_point).
void hold_name_form(Kalvori& k, double n, const Sjis& held);
// Stores a point in slot n: X, Y, Z (a value no coordinate may hold refused as
// set_point_xyz refuses it, before anything changes) and the name, as rename_point names it.
void store_point(Kalvori& k, double n, const Sjis& name, double x, double y, double z);
// Refuses, as store_point would and before anything is written, a point store_point could
// not store in slot n: for a store whose other steps (the point's connection vertices) must
// not go ahead of a refused point.
void check_point_store(Kalvori& k, double n, const Sjis& name, double x, double y, double z);

// The user's word before points of the job are replaced where the user did not name them
// as the ones to replace (a series of points stored from a start number on, a name the
// program proposed): the points standing at the numbers first..last (last 0: up to the
// last point) are named and " 上書きしますか [Y,N] N" asked. True when no point stands
// there or the answer is Y; false (the caller stores nothing there) for N or Enter. A
// point named by the user (its number typed at a point's own number prompt, its name typed
// and its number taken, its row edited) is replaced without it.
bool may_replace_points(Kalvori& k, double first, double last = 0);

// Many points renamed at once (the records on every point 1..last taken once, before the
// first): each renamed point's records take its new name at finish(), and a copy that is
// to go (keep_on) hands its records to the point kept in its place, whatever name it was
// given. The names are checked whole at finish(): where a point that stays would bear a
// name the job's file cannot hold, every point takes back the name it bore before the
// first rename, the refused names are told and the computation ends. Records left
// unfollowed when a jump leaves before finish() follow in the destructor, the parcels of
// K.D excepted.
struct PointLinks;
class PointRenames {
 public:
  PointRenames(Kalvori& k, long last);
  PointRenames(const PointRenames&) = delete;
  PointRenames& operator=(const PointRenames&) = delete;
  ~PointRenames() noexcept(false);
  void give_name(double n, const Sjis& name);
  void keep_on(long copy, long kept);
  void finish();

 private:
  void take_links();
  void follow(bool with_lots);
  Kalvori& k_;
  long last_;
  std::vector<PointLinks> links_;
  std::vector<long> kept_for_;
  std::unordered_map<long, Sjis> named_before_;  // each renamed slot and its name before
  bool taken_ = false, done_ = false;
};

// The table closes up: `new_number` gives each slot 1..size - 1 its new number, 0 for a
// point removed, the kept ones in their order. Every record follows its point down the
// table (a record on a removed point goes to the kept point of the same name and place,
// where there is one); the slots left over are emptied and point_count is the kept count.
void close_up_points(Kalvori& k, const std::vector<double>& new_number);
// The table read anew from the rows of the sheet (k.points) takes the place of the table
// it was read from (`before`): the records follow each point of `before` to its number in
// the new one (`new_number`, 0 for a row deleted there: the segments at it go with it), and
// those of a point renamed in its row (`renamed`) take its new name.
void take_points_read_anew(Kalvori& k, PointTable before, const std::vector<double>& new_number,
                           const std::vector<long>& renamed);
// A read in place of the table that failed: the table as it was before it (`before`),
// the records kept by the caller as they were.
void put_points_back(Kalvori& k, PointTable before);

// point_count = the highest used number (0 for none), next_point_no = point_count + 1.
void recount_points(Kalvori& k);
// The table's delete of every point: the point arrays, the connection-line store,
// route_data and vertical_alignment emptied together, so that no record is left on a point
// that is gone; line_vertex_count = 0. point_count, next_point_no, point_selection and
// route_labels stay. No file then holds the job; jobs_read counts one more.
void delete_all_points(Kalvori& k);
// The table's delete of the points above `kept` (up to point_count): closed up as a
// deletion closes the table up, the records on them going with them; point_count is
// `kept`, or what it was when that is less.
void delete_points_above(Kalvori& k, double kept);

// The job's points and lines were just saved whole, or read in place of the table.
void mark_points_saved(Kalvori& k);
// Points or connection lines were registered, changed or deleted since the job was last
// saved or read (an empty table has nothing to lose).
bool points_unsaved(const Kalvori& k);

// Takes a point name in cur_name. Sets name_prefix and name_number so that the next
// automatic name follows it; leaves cur_name without trailing blanks and, when it
// begins with a digit 1 to 9, with one blank put in front (the form of the default names).
void split_point_name(Kalvori& k);
// The same for a name already in its final form (no leading-digit rule).
void split_trailing_number(Kalvori& k);

}  // namespace kal
