#pragma once
// Tables of records reached by handle (their index), whose freed records are taken again: the
// batches' pieces, the pick index's items, the fixed labels.
#include <cstdint>
#include <vector>

// The handle of a record for new use: the one freed last, else a new one at the end.
template <typename T>
int32_t takeHandle(std::vector<T>& table, std::vector<int32_t>& freed) {
  if (!freed.empty()) {
    const int32_t h = freed.back();
    freed.pop_back();
    return h;
  }
  table.emplace_back();
  return int32_t(table.size() - 1);
}
