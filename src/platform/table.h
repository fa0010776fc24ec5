// A table dimensioned to a bound (indexes 0..bound) whose access outside it is error 9,
// and dimensioning twice is error 10.
#pragma once
#include <cstdint>
#include <source_location>
#include <vector>

#include "platform/errors.h"

namespace kal {

template <class T>
class Table {
 public:
  void dim(long bound, std::source_location at = std::source_location::current()) {
    if (dimensioned_) throw_error(10, at);
    redim(bound);
  }
  // Dimension anew (a cleared table): every element back to its zero value.
  void redim(long bound) {
    data_.assign(static_cast<std::size_t>(bound + 1), T{});
    dimensioned_ = true;
  }
  long bound() const { return static_cast<long>(data_.size()) - 1; }
  bool dimensioned() const { return dimensioned_; }

  T& at(double i, std::source_location loc = std::source_location::current()) { return data_[index(i, loc)]; }
  const T& at(double i, std::source_location loc = std::source_location::current()) const {
    return data_[index(i, loc)];
  }
  // A whole-number subscript needs no rounding.
  T& operator[](long i) { return data_[index(i)]; }
  const T& operator[](long i) const { return data_[index(i)]; }
  std::vector<T>& raw() { return data_; }
  const std::vector<T>& raw() const { return data_; }

 private:
  std::size_t index(double i, std::source_location loc) const {
    // A subscript is rounded to the nearest whole number, halves to even.
    double r = __builtin_nearbyint(i);
    if (!(r >= 0) || r >= static_cast<double>(data_.size())) throw_error(9, loc);
    return static_cast<std::size_t>(r);
  }
  std::size_t index(long i, std::source_location loc = std::source_location::current()) const {
    if (i < 0 || static_cast<std::size_t>(i) >= data_.size()) throw_error(9, loc);
    return static_cast<std::size_t>(i);
  }
  std::vector<T> data_;
  bool dimensioned_ = false;
};

}  // namespace kal
