#pragma once

#include <algorithm>
#include <vector>

namespace kv::pixels {

// Of the rows a drawing covered, counted from its first, those in which any
// page pixel took a new value. Presentation need not look again at rows a
// frame drew over with what they already held.
class ChangedRows {
 public:
  explicit ChangedRows(int rows = 0) : rows_(static_cast<std::size_t>(rows)) {}

  int size() const { return static_cast<int>(rows_.size()); }
  bool changed(int row) const { return rows_[static_cast<std::size_t>(row)]; }
  bool any() const { return std::find(rows_.begin(), rows_.end(), true) != rows_.end(); }
  void set(int row) { rows_[static_cast<std::size_t>(row)] = true; }
  bool operator==(const ChangedRows&) const = default;

 private:
  std::vector<bool> rows_;
};

}  // namespace kv::pixels
