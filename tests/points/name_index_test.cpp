// The name indexes of the point table: after names changed in every way the program
// changes them, or only reached through a reference that could change them, each lookup
// (the lowest point of a name among them, the points that bear a name as a file holds it)
// gives what a scan of the table gives.
#include <gtest/gtest.h>

#include <random>

#include "platform/sjis.h"
#include "points/point_name.h"
#include "points/point_table.h"

namespace kal {
namespace {

TEST(NameIndex, LookupsAgreeWithAScanWhateverChangedTheNames) {
  NameTable t;
  t.redim(60);
  std::mt19937 rng(11);
  const Sjis pool[] = {"A1", " A1", "A1 ", "A10", "A", "B", "", " 12", "12", "12 ", "007", " 7", "基準点1",
                       "基準点1　", "AB", "  ",
                       // Long names that agree in their first eight bytes or more.
                       "基準点10", "基準点100", "T1234567", "T12345678", "T12345670",
                       // Names a file holds in another form: written with "_" for the
                       // bytes the point file cuts at, or cut to a vertex's 16 bytes (one
                       // of them inside a double-byte character).
                       "P,1", "P_1", "P 1", " P 1", "ABCDEFGHIJKLMNOPQ", "ABCDEFGHIJKLMNOP",
                       "ABCDEFGHIJKLMNOPQR", "A基準点基準点基準点1", "A基準点基準点基準",
                       "ABCDEFG HIJKLMNO Q",
                       // A zero byte within, against the zeros that pad a short name.
                       Sjis("A\0", 2), Sjis("A\0B", 3), Sjis("T1234567\0", 9)};
  auto pick = [&] { return pool[rng() % std::size(pool)]; };
  const NameTable& c = t;
  for (int step = 0; step < 3000; ++step) {
    long i = 1 + static_cast<long>(rng() % 60);
    switch (rng() % 5) {
      case 0:
        t.set(i, pick());
        break;
      case 1:
        t[i] = pick();
        break;
      case 2:
        t.at(static_cast<double>(i)) += "*";
        break;
      case 3:
        // A reference that could change the name but changes nothing.
        static_cast<void>(t[i]);
        break;
      default:
        if (step % 500 == 0) t.redim(60);
        break;
    }
    Sjis want = pick();
    long last = static_cast<long>(rng() % 61);
    std::vector<long> named, prefixed, held;
    for (long j = 1; j <= last; ++j) {
      if (c[j] == want) named.push_back(j);
      if (held_name(c[j]).compare(0, want.size(), want) == 0) prefixed.push_back(j);
      if (held_name(c[j]) == held_name(want)) held.push_back(j);
    }
    // Every other step the lowest is asked first: the first lookup after a change scans.
    const long lowest = named.empty() ? 0 : named.front();
    if (step % 2 == 0) {
      ASSERT_EQ(c.first_named(want, last), lowest) << step;
    }
    ASSERT_EQ(c.named(want, last), named) << step;
    ASSERT_EQ(c.first_named(want, last), lowest) << step;
    ASSERT_EQ(c.with_prefix(want, last), prefixed) << step;
    ASSERT_EQ(c.held_named(want, last), held) << step;
    // The written lookup, asked twice at one width (the second from the index) and then
    // at another, which the index was not made for.
    for (std::size_t width : {std::size_t{16}, std::size_t{16}, static_cast<std::size_t>(rng() % 3 * 8)}) {
      std::vector<long> written;
      for (long j = 1; j <= last; ++j)
        if (bears_written_name(c[j], want, width)) written.push_back(j);
      ASSERT_EQ(c.written_as(want, width, last), written) << step << " width " << width;
    }
  }
}

}  // namespace
}  // namespace kal
