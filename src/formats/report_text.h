// What the check reports share: a length's places in its unit, and a row of columns.
#pragma once

#include <cstddef>
#include <string>
#include <utility>

#include "measure/units.h"

namespace talvo {

// Three places of millimetres, four of inches or centimetres: a hundredth of a millimetre
// or better.
inline int PlacesOf(MeasureUnit unit) { return unit == MeasureUnit::Millimetres ? 3 : 4; }

// A row of right-aligned columns, each at least a blank from the one before it.
class ColumnRow {
 public:
  explicit ColumnRow(std::string start = {}) : row_(std::move(start)) {}
  void Add(const std::string& value, std::size_t width) {
    row_ += std::string(width > value.size() ? width - value.size() : 1, ' ') + value;
  }
  const std::string& Text() const { return row_; }

 private:
  std::string row_;
};

}  // namespace talvo
