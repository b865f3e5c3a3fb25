#pragma once
// Growing the per-element lists and the clipboard in fixed steps, before anything is changed,
// so that running out of memory leaves the records as they were.
#include <cstddef>
#include <new>
#include <vector>

template <typename T>
bool roomForOneMore(std::vector<T>& v, size_t step) {
  if (v.size() < v.capacity()) return true;
  try {
    v.reserve(v.capacity() + step);
  } catch (const std::bad_alloc&) {
    return false;
  } catch (const std::length_error&) {
    return false;
  }
  return true;
}
