#include "points/point_table.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <type_traits>

#include "area/lot_file.h"
#include "console/prompt.h"
#include "console/question.h"
#include "frame/frame.h"
#include "frame/kalvori.h"
#include "platform/number_text.h"
#include "point_table_raw.h"
#include "points/point_file.h"
#include "points/point_links.h"
#include "points/point_name.h"
#include "results/results.h"

namespace kal {

// The only writer of the point names: the table's own store, rename and closing up below.
struct NameWrites {
  // Point i's name to be written whole: the indexes are out of date from here.
  static Sjis& slot(PointNames& names, double i, std::source_location loc = std::source_location::current()) {
    NameTable& t = names;
    return t.at(i, loc);
  }
  // Names point i, keeping a current index current.
  static void set(PointNames& names, long i, const Sjis& name) {
    NameTable& t = names;
    t.set(i, name);
  }
  static void redim(PointNames& names, long bound) {
    NameTable& t = names;
    t.redim(bound);
  }
  // Every name, for the table's own walks (the digest of the job).
  static const std::vector<Sjis>& all(const PointNames& names) {
    const NameTable& t = names;
    return t.raw();
  }
};

bool CoordinateWrites::set(CoordinateTable& t, double i, double v, std::source_location loc) {
  return t.set(i, v, loc);
}
void CoordinateWrites::redim(CoordinateTable& t, long bound) { t.redim(bound); }
void CoordinateWrites::clear(CoordinateTable& t) { t.clear(); }

Table<Sjis>& TableWrites::codes(CodeTable& t) { return t.codes_; }
void TableWrites::count(PointCount& c, double n) { c.value_ = n; }
std::vector<bool>& TableWrites::marks(StoredMarks& m) { return m.marks_; }

namespace {

constexpr long kRouteSlots = 999;

// Every slot named by its number as default_point_name writes it (a blank and the digits),
// the digits counted up in place rather than converted for each slot.
void name_every_point(Kalvori& k) {
  PointTable& p = k.points;
  char name[24] = {' ', '0'};
  std::size_t len = 2;
  for (long i = 1; i <= p.point_capacity; ++i) {
    std::size_t j = len;
    while (j > 1 && name[j - 1] == '9') name[--j] = '0';
    if (j == 1) {
      name[1] = '1';
      name[len++] = '0';
    } else {
      ++name[j - 1];
    }
    NameWrites::slot(p.point_names, static_cast<double>(i)).assign(name, len);
  }
}

// A table emptied to `bound`: reused when already of that bound (its texts keep their
// storage), made anew otherwise.
template <class T>
void empty_table(Table<T>& t, long bound) {
  if (t.bound() != bound) {
    t.redim(bound);
    return;
  }
  for (T& x : t.raw()) {
    if constexpr (std::is_same_v<T, Sjis>) x.clear();
    else x = T{};
  }
}
void empty_table(CodeTable& t, long bound) { empty_table(TableWrites::codes(t), bound); }
void empty_table(CoordinateTable& t, long bound) {
  if (t.bound() != bound) CoordinateWrites::redim(t, bound);
  else CoordinateWrites::clear(t);
}

bool is_scan_digit(unsigned char c) { return c >= '0' && c <= ';'; }  // 0-9 and ":" ";"

}  // namespace

Sjis default_point_name(double i) { return number_to_string(i); }

void dimension_point_tables(Kalvori& k) {
  recreate_point_arrays(k);
  k.points.point_selection.redim(k.points.point_capacity);
}

void recreate_point_arrays(Kalvori& k) {
  PointTable& p = k.points;
  long cap = p.point_capacity;
  if (p.point_names.bound() == cap) NameWrites::slot(p.point_names, 0).clear();  // the others are named below
  else NameWrites::redim(p.point_names, cap);
  empty_table(p.point_x, cap);
  empty_table(p.point_y, cap);
  empty_table(p.point_z, cap);
  empty_table(p.point_codes, cap);
  TableWrites::marks(p.point_stored).assign(static_cast<std::size_t>(cap) + 1, false);
  name_every_point(k);
}

namespace {

// A point whose figures its job's file could not hold is refused as a computed point
// beyond any coordinate is: named with those figures, and the computation ends.
void refuse_figures_the_file_cannot_hold(Kalvori& k, double i, const Sjis* name, double x, double y, double z,
                                         bool with_xy, bool with_z) {
  const double xyz[] = {x, y, z};
  bool held = true;
  for (int a = 0; a < 3; ++a)
    if ((a == 2 ? with_z : with_xy) && !job_file_holds(k, a, xyz[a])) held = false;
  if (held) return;
  refuse_unsaveable_point(k, name ? *name : k.points.point_names.at(i), x, y, z, with_xy, with_z);
}

}  // namespace

void set_point_coordinates(Kalvori& k, double i, double x, double y) {
  PointTable& p = k.points;
  if (usable_coordinate(x) && usable_coordinate(y)) {
    refuse_figures_the_file_cannot_hold(k, i, nullptr, x, y, 0, true, false);
    CoordinateWrites::set(p.point_x, i, x);
    CoordinateWrites::set(p.point_y, i, y);
    return;
  }
  p.point_x.at(i);  // error 9 outside the table before any refusal
  refuse_unusable_point(k, x, y, p.point_z.at(i));
}

void set_point_height(Kalvori& k, double i, double z) {
  PointTable& p = k.points;
  if (usable_coordinate(z)) {
    p.point_z.at(i);
    refuse_figures_the_file_cannot_hold(k, i, nullptr, 0, 0, z, false, true);
  }
  if (CoordinateWrites::set(p.point_z, i, z)) return;
  refuse_unusable_point(k, p.point_x.at(i), p.point_y.at(i), z);
}

namespace {

void set_xyz(Kalvori& k, double i, const Sjis* name, double x, double y, double z) {
  PointTable& p = k.points;
  if (usable_coordinate(x) && usable_coordinate(y) && usable_coordinate(z)) {
    p.point_x.at(i);
    refuse_figures_the_file_cannot_hold(k, i, name, x, y, z, true, true);
    CoordinateWrites::set(p.point_x, i, x);
    CoordinateWrites::set(p.point_y, i, y);
    CoordinateWrites::set(p.point_z, i, z);
    return;
  }
  p.point_x.at(i);
  refuse_unusable_point(k, x, y, z);
}

}  // namespace

void set_point_xyz(Kalvori& k, double i, double x, double y, double z) { set_xyz(k, i, nullptr, x, y, z); }

namespace {
void name_point(Kalvori& k, double n, const Sjis& name, bool held);
}  // namespace

PointMoves::Move& PointMoves::move_of(double i) {
  const PointTable& p = k_.points;
  p.point_x.at(i);  // error 9 outside the table
  const long n = std::lround(i);
  const auto [at, added] = of_point_.try_emplace(n, moves_.size());
  if (added) {
    Move m;
    m.i = n;
    m.xyz[0] = p.point_x[n];
    m.xyz[1] = p.point_y[n];
    m.xyz[2] = p.point_z[n];
    moves_.push_back(std::move(m));
  }
  return moves_[at->second];
}

void PointMoves::give_name(double i, const Sjis& name) {
  Move& m = move_of(i);
  m.name = name;
  m.with_name = true;
}

const Sjis& PointMoves::name(double i) const {
  if (const auto at = of_point_.find(std::lround(i)); at != of_point_.end() && moves_[at->second].with_name)
    return moves_[at->second].name;
  return k_.points.point_names.at(i);
}

double PointMoves::value(double i, int axis) const {
  if (const auto at = of_point_.find(std::lround(i)); at != of_point_.end())
    return moves_[at->second].xyz[axis];
  const PointTable& p = k_.points;
  return (axis == 0 ? p.point_x : axis == 1 ? p.point_y : p.point_z).at(i);
}

void PointMoves::move_xy(double i, double x, double y) {
  Move& m = move_of(i);
  m.xyz[0] = x;
  m.xyz[1] = y;
  m.with_xy = true;
}

void PointMoves::move_z(double i, double z) {
  Move& m = move_of(i);
  m.xyz[2] = z;
  m.with_z = true;
}

void PointMoves::move_xyz(double i, double x, double y, double z) {
  move_xy(i, x, y);
  move_z(i, z);
}

void PointMoves::check() {
  const PointTable& p = k_.points;
  std::vector<Sjis> refused;
  bool no_number = false, figures_refused = false, names_refused = false;
  for (const Move& m : moves_) {
    Sjis figures;
    for (int a = 0; a < 3; ++a) {
      if (!(a == 2 ? m.with_z : m.with_xy)) continue;
      const double v = m.xyz[a];
      if (usable_coordinate(v) && job_file_holds(k_, a, v)) continue;
      no_number = no_number || std::isnan(v);
      figures +=
          Sjis("  ") + "XYZ"[a] + "=" + (usable_coordinate(v) ? picture_or_whole(v, 1, 4) : value_text(v));
    }
    const Sjis& name = m.with_name ? m.name : p.point_names[m.i];
    if (!figures.empty()) {
      figures_refused = true;
      refused.push_back(" " + sjis_trim(name) + figures);
    }
    // A point keeps the name it bears.
    if (!m.with_name || m.name == p.point_names[m.i]) continue;
    if (const auto misfit = job_file_name_misfit(k_, m.name)) {
      names_refused = true;
      refused.push_back(" " + misfit->message());
    }
  }
  if (refused.empty()) return;
  if (!names_refused) refuse_point_moves(k_, refused, no_number);
  refuse_point_changes(k_, figures_refused ? PointRefusal::FiguresAndNames : PointRefusal::Names, refused);
}

void PointMoves::store() {
  check();
  PointTable& p = k_.points;
  for (const Move& m : moves_) {
    const bool held = point_slot_used(k_, static_cast<double>(m.i));
    if (m.with_xy) {
      CoordinateWrites::set(p.point_x, static_cast<double>(m.i), m.xyz[0]);
      CoordinateWrites::set(p.point_y, static_cast<double>(m.i), m.xyz[1]);
    }
    if (m.with_z) CoordinateWrites::set(p.point_z, static_cast<double>(m.i), m.xyz[2]);
    if (m.with_name) name_point(k_, static_cast<double>(m.i), m.name, held);
  }
  moves_.clear();
  of_point_.clear();
}

void empty_point_slot(Kalvori& k, double i) {
  PointTable& p = k.points;
  Sjis name = default_point_name(i);
  NameWrites::slot(p.point_names, i) = name;
  set_point_xyz(k, i, 0, 0, 0);
  TableWrites::codes(p.point_codes).at(i).clear();
  const auto slot = static_cast<std::size_t>(std::nearbyint(i));
  if (slot < p.point_stored.size()) TableWrites::marks(p.point_stored)[slot] = false;
}

bool point_slot_used(const Kalvori& k, double i) {
  const PointTable& p = k.points;
  const auto slot = static_cast<std::size_t>(std::nearbyint(i));
  return p.point_x.at(i) != 0 || p.point_names.at(i) != default_point_name(i) ||
         (slot < p.point_stored.size() && p.point_stored[slot]);
}

void mark_point_stored(Kalvori& k, double i, bool stored) {
  PointTable& p = k.points;
  p.point_x.at(i);  // error 9 outside the table
  const auto slot = static_cast<std::size_t>(std::nearbyint(i));
  if (slot < p.point_stored.size()) TableWrites::marks(p.point_stored)[slot] = stored;
}

void set_point_code(Kalvori& k, double i, const Sjis& code) {
  TableWrites::codes(k.points.point_codes).at(i) = code;
}

void set_point_count(Kalvori& k, double n) { TableWrites::count(k.points.point_count, n); }

void raise_point_count(Kalvori& k, double n) {
  if (n > k.points.point_count) set_point_count(k, n);
}

void recount_points(Kalvori& k) {
  PointTable& p = k.points;
  set_point_count(k, 0);
  for (long i = p.point_capacity; i >= 1; --i) {
    if (point_slot_used(k, static_cast<double>(i))) {
      set_point_count(k, static_cast<double>(i));
      break;
    }
  }
  k.work.next_point_no = p.point_count + 1;
}

namespace {

// A digest of every field of the used points and of the connection-line vertices, taken
// eight bytes at a time: each word is mixed into one of four running states in turn (with
// a multiply and a rotation), so that the chains of multiplies overlap. The state mixed
// goes to the back of the four, so that the next in turn is always at the front.
std::uint64_t points_digest(const Kalvori& k) {
  std::uint64_t h0 = 14695981039346656037ull, h1 = 0x243F6A8885A308D3ull, h2 = 0x13198A2E03707344ull,
                h3 = 0xA4093822299F31D0ull;
  auto word = [&](std::uint64_t w) {
    const std::uint64_t mixed = (std::rotl(h0, 29) ^ w) * 0x9E3779B97F4A7C15ull;
    h0 = h1;
    h1 = h2;
    h2 = h3;
    h3 = mixed;
  };
  // Eight and four bytes read as little-endian numbers.
  auto load8 = [](const unsigned char* b) {
    std::uint64_t w;
    std::memcpy(&w, b, 8);
    if constexpr (std::endian::native == std::endian::big) w = __builtin_bswap64(w);
    return w;
  };
  auto load4 = [](const unsigned char* b) {
    std::uint32_t w;
    std::memcpy(&w, b, 4);
    if constexpr (std::endian::native == std::endian::big) w = __builtin_bswap32(w);
    return static_cast<std::uint64_t>(w);
  };
  // The first n (0..7) bytes from b as the low bytes of a word, read without a byte beyond
  // them: from two loads that overlap where there are four or more (a byte read twice
  // lands on the same place both times).
  auto short_bytes = [&load4](const unsigned char* b, std::size_t n) -> std::uint64_t {
    if (n >= 4) return load4(b) | load4(b + n - 4) << (8 * (n - 4));
    if (n == 0) return 0;
    return static_cast<std::uint64_t>(b[0]) | static_cast<std::uint64_t>(b[n / 2]) << (8 * (n / 2)) |
           static_cast<std::uint64_t>(b[n - 1]) << (8 * (n - 1));
  };
  // A text as its length and bytes: a short one (below eight bytes, as most names and
  // codes are) in one word with its length in the low byte; a longer one as a word of its
  // length (8 in the low byte), its bytes eight at a time and the last few read as the
  // top bytes of the eight that end it.
  auto text = [&](const Sjis& s) {
    const auto* b = reinterpret_cast<const unsigned char*>(s.data());
    const std::size_t n = s.size();
    if (n < 8) {
      word(short_bytes(b, n) << 8 | n);
      return;
    }
    word(static_cast<std::uint64_t>(n) << 8 | 8);
    std::size_t i = 0;
    for (; i + 8 <= n; i += 8) word(load8(b + i));
    if (i != n) word(load8(b + n - 8) >> (8 * (8 - (n - i))));
  };
  // The tables are walked directly: every index below is within their bounds.
  const PointTable& p = k.points;
  const long count = std::min(static_cast<long>(p.point_count), static_cast<long>(p.point_capacity));
  word(static_cast<std::uint64_t>(static_cast<long>(p.point_count)));
  const auto& names = NameWrites::all(p.point_names);
  const auto& codes = p.point_codes.raw();
  const auto& xs = p.point_x.raw();
  const auto& ys = p.point_y.raw();
  const auto& zs = p.point_z.raw();
  const long points = std::min<long>(
      count, static_cast<long>(std::min({names.size(), codes.size(), xs.size(), ys.size(), zs.size()})) - 1);
  for (long i = 1; i <= points; ++i) {
    const auto at = static_cast<std::size_t>(i);
    text(names[at]);
    text(codes[at]);
    for (double v : {xs[at], ys[at], zs[at]}) word(std::bit_cast<std::uint64_t>(v));
  }
  const LineStore& l = k.lines;
  word(static_cast<std::uint64_t>(static_cast<long>(l.line_vertex_count)));
  const auto& vertex_point = l.line_vertex_point.raw();
  const auto& vertex_type = l.line_vertex_type.raw();
  const auto& vertex_layer = l.line_vertex_layer.raw();
  const auto& vertex_name = l.line_vertex_name.raw();
  const auto& vertex_arc = l.line_vertex_arc.raw();
  const long vertices =
      std::min<long>(static_cast<long>(l.line_vertex_count),
                     static_cast<long>(std::min({vertex_point.size(), vertex_type.size(), vertex_layer.size(),
                                                 vertex_name.size(), vertex_arc.size()})) -
                         1);
  for (long v = 1; v <= vertices; ++v) {
    const auto at = static_cast<std::size_t>(v);
    word(static_cast<std::uint16_t>(vertex_point[at]) |
         static_cast<std::uint64_t>(static_cast<std::uint16_t>(vertex_type[at])) << 16 |
         static_cast<std::uint64_t>(static_cast<std::uint16_t>(vertex_layer[at])) << 32);
    text(vertex_name[at]);
    text(vertex_arc[at]);
  }
  return h0 ^ std::rotl(h1, 17) ^ std::rotl(h2, 34) ^ std::rotl(h3, 51);
}

}  // namespace

void mark_points_saved(Kalvori& k) {
  k.points.saved_digest = points_digest(k);
  k.points.job_file_partial = false;
}

bool points_unsaved(const Kalvori& k) {
  if (k.points.point_count < 1 && k.lines.line_vertex_count < 1) return false;
  return k.points.job_file_partial || points_digest(k) != k.points.saved_digest;
}

void clear_point_table(Kalvori& k) {
  recreate_point_arrays(k);
  ++k.points.jobs_read;
  k.points.saved_file.clear();
  k.points.figures_file.clear();
  k.points.job_file_partial = false;
  long cap = k.points.point_capacity;
  LineStore& l = k.lines;
  set_vertex_count(l, 0);
  empty_vertices(l, 2 * cap);
  empty_route_data(k.route, kRouteSlots);
  empty_vertical_alignment(k.route, kRouteSlots);
}

// ---- the one store and rename ----

namespace {

long slot_number(double n) { return static_cast<long>(std::nearbyint(n)); }

// Names point n; `held`: the slot held a point before, whose records then follow it.
void name_point(Kalvori& k, double n, const Sjis& name, bool held) {
  PointTable& p = k.points;
  if (p.point_names.at(n) == name) return;
  const long slot = slot_number(n);
  // Slot 0 is no point: nothing holds it.
  if (!held || slot < 1) {
    NameWrites::set(p.point_names, slot, name);
    return;
  }
  const PointLinks links = links_of_point(k, slot);
  NameWrites::set(p.point_names, slot, name);
  follow_rename(k, links);
}

// A name its job's file could not hold is refused as such a figure is: named with the
// room of the file's name field, and the computation ends, nothing of the point changed.
// A point keeps the name it bears.
void refuse_name_the_file_cannot_hold(Kalvori& k, double n, const Sjis& name) {
  if (k.points.point_names.at(n) == name) return;
  if (const auto misfit = job_file_name_misfit(k, name)) refuse_unsaveable_name(k, *misfit);
}

}  // namespace

void rename_point(Kalvori& k, double n, const Sjis& name) {
  refuse_name_the_file_cannot_hold(k, n, name);
  name_point(k, n, name, point_slot_used(k, n));
}

void hold_name_form(Kalvori& k, double n, const Sjis& held) {
  PointTable& p = k.points;
  if (sjis_trim(p.point_names.at(n)) != sjis_trim(held)) {
    rename_point(k, n, held);
    return;
  }
  NameWrites::slot(p.point_names, n) = held;
}

void check_point_store(Kalvori& k, double n, const Sjis& name, double x, double y, double z) {
  refuse_name_the_file_cannot_hold(k, n, name);
  k.points.point_x.at(n);  // error 9 outside the table before any refusal
  refuse_unusable_point(k, x, y, z);
  refuse_figures_the_file_cannot_hold(k, n, &name, x, y, z, true, true);
}

void store_point(Kalvori& k, double n, const Sjis& name, double x, double y, double z) {
  refuse_name_the_file_cannot_hold(k, n, name);
  const bool held = point_slot_used(k, n);
  set_xyz(k, n, &name, x, y, z);
  name_point(k, n, name, held);
}

namespace {

// Only Y replaces them; N and Enter keep them.
const Question kReplacePoints = yes_or_no_question(" 上書きしますか [Y,N] N", 17, Question::Enter::Leaves);

}  // namespace

bool may_replace_points(Kalvori& k, double first, double last) {
  const PointTable& p = k.points;
  const double count = p.point_count;
  const double end =
      std::min(last > 0 ? std::min(last, count) : count, static_cast<double>(p.point_capacity));
  std::vector<long> standing;
  for (double i = std::max(std::ceil(first), 1.0); i <= end; ++i)
    if (point_slot_used(k, i)) standing.push_back(std::lround(i));
  if (standing.empty()) return true;
  auto number = [](long i) { return sjis_trim(number_to_string(static_cast<double>(i))); };
  auto name = [&p](long i) { return sjis_trim(p.point_names[i]); };
  Platform& pf = k.pf;
  play_sound(k, "chord.wav");
  pf.color(6);
  if (standing.size() == 1)
    pf.print(" 点番 ", number(standing.front()), " には点 ", name(standing.front()), " があります", nl);
  else
    pf.print(" 点番 ", number(standing.front()), " から ", number(standing.back()), " までには点が ",
             number(static_cast<long>(standing.size())), " 点あります（", name(standing.front()), " … ",
             name(standing.back()), "）", nl);
  pf.color(7);
  return ask_yes_or_no(k, kReplacePoints);
}

PointRenames::PointRenames(Kalvori& k, long last) : k_(k), last_(std::max(last, 0L)) {}

PointRenames::~PointRenames() noexcept(false) {
  if (done_) return;
  // Left by a jump: the lines and the route follow; the parcel file is not written then.
  if (std::uncaught_exceptions() > 0) follow(false);
  else finish();
}

void PointRenames::take_links() {
  if (taken_) return;
  taken_ = true;
  links_ = links_of_points(k_, last_);
  kept_for_.assign(links_.size(), 0);
}

void PointRenames::give_name(double n, const Sjis& name) {
  const long slot = slot_number(n);
  if (slot < 1 || slot > last_) {
    rename_point(k_, n, name);
    return;
  }
  const Sjis& was = k_.points.point_names.at(n);
  if (was == name) return;
  take_links();
  named_before_.try_emplace(slot, was);
  NameWrites::set(k_.points.point_names, slot, name);
}

void PointRenames::keep_on(long copy, long kept) {
  if (copy < 1 || copy > last_) return;
  take_links();
  kept_for_[static_cast<std::size_t>(copy)] = kept;
}

void PointRenames::finish() {
  if (done_) return;
  done_ = true;
  // A copy that goes needs no name the file holds; every point that stays does.
  PointTable& p = k_.points;
  std::vector<std::pair<long, Sjis>> misfits;
  for (const auto& [slot, was] : named_before_) {
    if (kept_for_[static_cast<std::size_t>(slot)] != 0 || p.point_names[slot] == was) continue;
    if (const auto misfit = job_file_name_misfit(k_, p.point_names[slot]))
      misfits.emplace_back(slot, misfit->message());
  }
  if (!misfits.empty()) {
    std::sort(misfits.begin(), misfits.end());
    std::vector<Sjis> refused;
    for (const auto& [slot, words] : misfits) refused.push_back(" " + words);
    for (const auto& [slot, was] : named_before_) NameWrites::set(p.point_names, slot, was);
    refuse_point_changes(k_, PointRefusal::Renames, refused);
  }
  follow(true);
}

void PointRenames::follow(bool with_lots) {
  done_ = true;
  if (!taken_) return;
  const PointTable& p = k_.points;
  for (std::size_t j = 1; j < links_.size(); ++j) {
    long to = kept_for_[j];
    while (to != 0 && kept_for_[static_cast<std::size_t>(to)] != 0)
      to = kept_for_[static_cast<std::size_t>(to)];
    if (to != 0) move_links(k_, links_[j], to);
    else if (p.point_names[static_cast<long>(j)] != links_[j].name) follow_rename(k_, links_[j], with_lots);
  }
}

void close_up_points(Kalvori& k, const std::vector<double>& new_number) {
  PointTable& p = k.points;
  const long last = static_cast<long>(new_number.size()) - 1;
  bool moves = false;
  for (long d = 1; d <= last; ++d)
    if (new_number[static_cast<std::size_t>(d)] != static_cast<double>(d)) moves = true;
  // The connection vertices, the route's points and the parcel records follow their
  // points down the table.
  if (moves) {
    renumber_links(k, new_number);
    renumber_lot_records(k, followed_numbers(k, new_number));
  }
  double kept = 0;
  for (long d = 1; d <= last; ++d) {
    const double to = new_number[static_cast<std::size_t>(d)];
    if (to == 0) continue;
    kept = to;
    if (to == static_cast<double>(d)) continue;
    NameWrites::slot(p.point_names, to) = p.point_names.at(static_cast<double>(d));
    set_point_xyz(k, to, p.point_x.at(d), p.point_y.at(d), p.point_z.at(d));
    set_point_code(k, to, p.point_codes.at(d));
    if (static_cast<std::size_t>(d) < p.point_stored.size())
      TableWrites::marks(p.point_stored)[static_cast<std::size_t>(to)] =
          p.point_stored[static_cast<std::size_t>(d)];
  }
  for (double s = kept + 1; s <= static_cast<double>(last); ++s) empty_point_slot(k, s);
  set_point_count(k, kept);
}

namespace {

// The segments at a point whose row was deleted in the sheet go with it, on every layer,
// as a deletion takes them: its vertex and the one after it start new runs, so that no
// line joins its neighbours. (A copy removed beside a kept point of its name and place
// keeps its lines on that one.) The table is the one before the sheet.
void cut_lines_at_removed_points(Kalvori& k, const std::vector<double>& followed) {
  LineStore& l = k.lines;
  const long count = static_cast<long>(l.line_vertex_count);
  std::vector<long> at(static_cast<std::size_t>(std::max(count, 0L)) + 1, 0);
  for (long v = 1; v <= count; ++v) at[static_cast<std::size_t>(v)] = vertex_point(k, v);
  for (long v = 1; v <= count; ++v) {
    const long d = at[static_cast<std::size_t>(v)];
    if (d < 1 || d >= static_cast<long>(followed.size()) || followed[static_cast<std::size_t>(d)] != 0)
      continue;
    set_vertex_type(l, v, 9);
    if (v + 1 <= count) set_vertex_type(l, v + 1, 9);
  }
}

}  // namespace

PointTable begin_points_read_anew(Kalvori& k) {
  PointTable before = k.points;
  recreate_point_arrays(k);
  return before;
}

void delete_all_points(Kalvori& k) { clear_point_table(k); }

void delete_points_above(Kalvori& k, double kept) {
  const PointTable& p = k.points;
  const double last =
      std::min(std::max(static_cast<double>(p.point_count), kept + 1), static_cast<double>(p.point_capacity));
  std::vector<double> new_number(static_cast<std::size_t>(std::max(last, 0.0)) + 1, 0);
  // Only points in use are kept: a free slot below `kept` (the table has shrunk since) is
  // no point to keep.
  for (double d = 1; d <= kept && d <= last && d <= p.point_count; ++d)
    new_number[static_cast<std::size_t>(d)] = d;
  close_up_points(k, new_number);
}

void put_points_back(Kalvori& k, PointTable before) { k.points = std::move(before); }

void take_points_read_anew(Kalvori& k, PointTable before, const std::vector<double>& new_number,
                           const std::vector<long>& renamed) {
  PointTable now = std::move(k.points);
  k.points = std::move(before);
  cut_lines_at_removed_points(k, followed_numbers(k, new_number));
  std::vector<PointLinks> links;
  for (long i : renamed) links.push_back(links_of_point(k, i));
  renumber_links(k, new_number);
  renumber_lot_records(k, followed_numbers(k, new_number));
  k.points = std::move(now);
  for (const PointLinks& l : links) follow_rename(k, l);
}

void split_point_name(Kalvori& k) {
  Work& w = k.work;
  if (held_behind_blank(w.cur_name)) {
    w.name_prefix = " ";
    w.name_number = value_or_zero(w.cur_name);
    w.cur_name = held_name(w.cur_name);
  }
  split_trailing_number(k);
}

void split_trailing_number(Kalvori& k) {
  Work& w = k.work;
  w.cur_name = sjis_rtrim(w.cur_name);
  const Sjis& name = w.cur_name;
  if (name.empty() || name.back() < '0' || name.back() > '9') return;
  // The digits that end the whole name are its number, however long the name: the prefix
  // is everything before them, so it ends at a character (no trail byte is a digit).
  for (std::size_t pos = name.size(); pos >= 1; --pos) {
    if (!is_scan_digit(static_cast<unsigned char>(name[pos - 1]))) {
      w.name_prefix = name.substr(0, pos);
      // (Up to 16 of its digits are read: a number part past them goes on from their value.)
      w.name_number = value_or_zero(mid(name, static_cast<long>(pos) + 1, 16));
      return;
    }
  }
  // All digits (a name such as 0123): the series goes on as it was.
}

// ---- the name indexes ----

namespace {

using NameEntry = std::pair<Sjis, long>;

// A text's first eight bytes as one big-endian number, zeros past its end: one text
// below another never has the greater head.
std::uint64_t head_of(std::string_view t) {
  unsigned char b[8] = {};
  if (!t.empty()) std::memcpy(b, t.data(), std::min<std::size_t>(t.size(), 8));
  std::uint64_t head = 0;
  for (unsigned char c : b) head = head << 8 | c;
  return head;
}

std::vector<NameEntry> sorted_entries(const std::vector<Sjis>& names, bool held,
                                      std::vector<std::uint64_t>* heads = nullptr) {
  // The texts are compared once each way and only their places move while sorting.
  std::vector<Sjis> trimmed;
  if (held) {
    trimmed.reserve(names.size());
    for (const Sjis& n : names) trimmed.push_back(held_name(n));
  }
  const std::vector<Sjis>& text = held ? trimmed : names;
  // Each text's first eight bytes, read as one big-endian number (zeros past its end),
  // order two texts whenever they differ; only equal ones are compared whole.
  struct Place {
    std::uint64_t head;
    std::uint32_t i;
  };
  std::vector<Place> order;
  order.reserve(names.size());
  for (std::size_t i = 1; i < names.size(); ++i)
    order.push_back({head_of(text[i]), static_cast<std::uint32_t>(i)});
  std::sort(order.begin(), order.end(), [&text](const Place& a, const Place& b) {
    if (a.head != b.head) return a.head < b.head;
    const int c = text[a.i].compare(text[b.i]);
    return c < 0 || (c == 0 && a.i < b.i);
  });
  std::vector<NameEntry> out;
  out.reserve(order.size());
  for (const Place& p : order) out.emplace_back(text[p.i], static_cast<long>(p.i));
  if (heads) {
    heads->clear();
    heads->reserve(order.size());
    for (const Place& p : order) heads->push_back(p.head);
  }
  return out;
}

// The numbers of the entries [from, to) up to `last`, ascending.
std::vector<long> numbers_up_to(std::vector<NameEntry>::const_iterator from,
                                std::vector<NameEntry>::const_iterator to, long last) {
  std::vector<long> out;
  for (auto it = from; it != to; ++it)
    if (it->second <= last) out.push_back(it->second);
  std::sort(out.begin(), out.end());
  return out;
}

bool text_below(const NameEntry& e, std::string_view t) { return std::string_view(e.first) < t; }

// Whether an index built before still holds every name as it is: most accesses that
// could change a name (a save reading the table through a reference that is not const)
// change none, and checking each entry costs far less than sorting them all again.
bool still_holds(const std::vector<NameEntry>& entries, const std::vector<Sjis>& names, bool held) {
  if (names.empty() || entries.size() != names.size() - 1) return false;
  for (const NameEntry& e : entries) {
    const Sjis& name = names[static_cast<std::size_t>(e.second)];
    if (!held) {
      if (name != e.first) return false;
      continue;
    }
    if (is_held_form(name) ? name != e.first : held_name(name) != e.first) return false;
  }
  return true;
}

}  // namespace

// An index is built at the second lookup after a change; a first lookup scans.
const std::vector<NameEntry>* NameTable::exact() const {
  if (!exact_.current && ++exact_.lookups < 2) return nullptr;
  if (!exact_.current) {
    if (!still_holds(exact_.entries, names_.raw(), false))
      exact_.entries = sorted_entries(names_.raw(), false, &exact_.heads);
    exact_.current = true;
  }
  return &exact_.entries;
}

const std::vector<NameEntry>* NameTable::held() const {
  if (!held_.current && ++held_.lookups < 2) return nullptr;
  if (!held_.current) {
    if (!still_holds(held_.entries, names_.raw(), true)) held_.entries = sorted_entries(names_.raw(), true);
    held_.current = true;
  }
  return &held_.entries;
}

namespace {

// The keys of the written index (NameTable::written_index): a name as the point file writes it,
// and a name longer than `width` cut to it, each as the reader takes it (without blanks at
// either end).
Sjis written_key(std::string_view name) { return "W" + sjis_trim(point_file_name(sjis_trim_view(name))); }
Sjis cut_key(std::string_view cut) { return "C" + Sjis(cut); }

}  // namespace

const NameTable::WrittenIndex* NameTable::written_index(std::size_t width) const {
  if (written_.current && written_width_ != width) written_.current = false;
  if (!written_.current && ++written_.lookups < 2) return nullptr;
  if (!written_.current) {
    // Each name looked at once; a key found by hashing, so that neither the making nor a
    // lookup compares names with each other.
    const auto& names = names_.raw();
    WrittenIndex& e = written_numbers_;
    e.clear();
    e.reserve(names.size());
    for (std::size_t i = 1; i < names.size(); ++i) {
      const std::string_view name = sjis_trim_view(names[i]);
      e[written_key(name)].push_back(static_cast<long>(i));
      if (width > 0 && name.size() > width)
        e[cut_key(sjis_rtrim_view(left_whole_chars(name, width)))].push_back(static_cast<long>(i));
    }
    written_width_ = width;
    written_.current = true;
  }
  return &written_numbers_;
}

void NameTable::set(long i, const Sjis& name) {
  Sjis& slot = names_[i];
  auto move_entry = [i](Index& x, const Sjis& from, const Sjis& to, bool with_heads) {
    if (!x.current || i < 1) return;
    auto old = std::lower_bound(x.entries.begin(), x.entries.end(), NameEntry(from, i));
    if (old != x.entries.end() && *old == NameEntry(from, i)) {
      if (with_heads) x.heads.erase(x.heads.begin() + (old - x.entries.begin()));
      x.entries.erase(old);
    }
    NameEntry e(to, i);
    const auto at = x.entries.insert(std::lower_bound(x.entries.begin(), x.entries.end(), e), e);
    if (with_heads) x.heads.insert(x.heads.begin() + (at - x.entries.begin()), head_of(to));
  };
  move_entry(exact_, slot, name, true);
  if (held_.current) move_entry(held_, held_name(slot), held_name(name), false);
  written_.current = false;
  written_.lookups = 0;
  slot = name;
}

std::vector<long> NameTable::named(std::string_view name, long last) const {
  const auto* e = exact();
  if (!e) {
    std::vector<long> out;
    const auto& n = names_.raw();
    for (long i = 1; i <= last && i < static_cast<long>(n.size()); ++i)
      if (n[static_cast<std::size_t>(i)] == name) out.push_back(i);
    return out;
  }
  auto from = std::lower_bound(e->begin(), e->end(), name, text_below);
  auto to = from;
  while (to != e->end() && to->first == name) ++to;
  return numbers_up_to(from, to, last);
}

long NameTable::first_named(std::string_view name, long last) const {
  const auto* e = exact();
  if (!e) {
    const auto& n = names_.raw();
    for (long i = 1; i <= last && i < static_cast<long>(n.size()); ++i)
      if (n[static_cast<std::size_t>(i)] == name) return i;
    return 0;
  }
  // The heads narrow the search to the texts that begin as `name` does, by comparing
  // numbers; the texts among them are then searched whole.
  const std::uint64_t head = head_of(name);
  const auto& heads = exact_.heads;
  const auto lo = std::lower_bound(heads.begin(), heads.end(), head);
  if (lo == heads.end() || *lo != head) return 0;
  // Mostly a single text begins so.
  const auto hi = lo + 1 == heads.end() || lo[1] != head ? lo + 1 : std::upper_bound(lo, heads.end(), head);
  const auto from = e->begin() + (lo - heads.begin()), to = e->begin() + (hi - heads.begin());
  const auto it = std::lower_bound(from, to, name, text_below);
  // Entries of one text are sorted by number: the first is the lowest.
  if (it != to && it->first == name && it->second <= last) return it->second;
  return 0;
}

std::vector<long> NameTable::with_prefix(std::string_view prefix, long last) const {
  const auto* e = held();
  if (!e) {
    std::vector<long> out;
    const auto& n = names_.raw();
    for (long i = 1; i <= last && i < static_cast<long>(n.size()); ++i)
      if (held_name(n[static_cast<std::size_t>(i)]).starts_with(prefix)) out.push_back(i);
    return out;
  }
  auto from = std::lower_bound(e->begin(), e->end(), prefix, text_below);
  auto to = from;
  while (to != e->end() && to->first.starts_with(prefix)) ++to;
  return numbers_up_to(from, to, last);
}

std::vector<long> NameTable::held_named(std::string_view name, long last) const {
  const Sjis want = held_name(name);
  const auto* e = held();
  if (!e) {
    std::vector<long> out;
    const auto& n = names_.raw();
    for (long i = 1; i <= last && i < static_cast<long>(n.size()); ++i)
      if (held_name(n[static_cast<std::size_t>(i)]) == want) out.push_back(i);
    return out;
  }
  const auto from = std::lower_bound(e->begin(), e->end(), std::string_view(want), text_below);
  // The entries of one text run by number.
  std::vector<long> out;
  for (auto it = from; it != e->end() && it->first == want && it->second <= last; ++it)
    out.push_back(it->second);
  return out;
}

std::vector<long> NameTable::written_as(std::string_view written, std::size_t width, long last) const {
  std::vector<long> out;
  const auto* e = written_index(width);
  if (!e) {
    const auto& n = names_.raw();
    for (long i = 1; i <= last && i < static_cast<long>(n.size()); ++i)
      if (bears_written_name(n[static_cast<std::size_t>(i)], written, width)) out.push_back(i);
    return out;
  }
  const std::string_view file = sjis_trim_view(written);
  for (const Sjis& key : {written_key(file), cut_key(file)})
    if (const auto it = e->find(key); it != e->end())
      for (const long i : it->second)
        if (i <= last) out.push_back(i);
  std::sort(out.begin(), out.end());
  out.erase(std::unique(out.begin(), out.end()), out.end());
  return out;
}

}  // namespace kal
