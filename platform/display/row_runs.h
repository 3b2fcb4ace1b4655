#pragma once

#include <vector>

namespace kv {

// Calls `visit(first, end)` for each run of set rows, rows first to end − 1:
// a window system takes a run of rows in one request.
template <typename Visit>
void for_each_row_run(const std::vector<bool>& rows, Visit visit) {
  const int count = static_cast<int>(rows.size());
  for (int row = 0; row < count;) {
    if (!rows[row]) {
      ++row;
      continue;
    }
    const int first = row;
    while (row < count && rows[row]) ++row;
    visit(first, row);
  }
}

}  // namespace kv
