#include "gui/widget.h"

#include <cstdlib>
#include <cstring>
#include <new>

#include "common/address.h"

void listAppendItem(std::vector<uint8_t>& items, uint8_t icon, const char* text) {
  items.push_back(icon);
  size_t len = text ? std::strlen(text) : 0;
  items.insert(items.end(), text, text + len);
  items.push_back(0);
}

const char* listItemText(const ListBoxData& list, int32_t i, uint8_t* icon) {
  if (i < 0 || i >= list.count) return nullptr;
  size_t pos = 0;
  const size_t n = list.items.size();
  for (int32_t k = 0; pos < n; ++k) {
    size_t start = pos + 1;
    const void* z = start < n ? std::memchr(list.items.data() + start, 0, n - start) : nullptr;
    if (!z) return nullptr;
    size_t end = size_t(static_cast<const uint8_t*>(z) - list.items.data());
    if (k == i) {
      if (icon) *icon = list.items[pos];
      return reinterpret_cast<const char*>(list.items.data() + start);
    }
    pos = end + 1;
  }
  return nullptr;
}

int32_t listCountItems(const uint8_t* items, size_t size) {
  int32_t count = 0;
  size_t pos = 0;
  while (pos < size) {
    size_t start = pos + 1;
    const void* z = start < size ? std::memchr(items + start, 0, size - start) : nullptr;
    if (!z) return -1;
    pos = size_t(static_cast<const uint8_t*>(z) - items) + 1;
    ++count;
  }
  return count;
}

const char* editFieldShownText(const EditFieldData& d, char (&buffer)[kTextSize]) {
  if (!d.masked) return d.text;
  const size_t n = strnlen(d.text, sizeof d.text);
  std::memset(buffer, '*', n < sizeof buffer ? n : sizeof buffer - 1);
  buffer[n < sizeof buffer ? n : sizeof buffer - 1] = 0;
  return buffer;
}

const char* textAreaShownText(const TextAreaData& d, std::vector<char>& buffer) {
  const char* text = d.text();
  if (!d.masked) return text;
  try {
    buffer.assign(text, text + std::strlen(text) + 1);
  } catch (const std::bad_alloc&) {
    return "";  // nothing shown rather than the secret
  }
  for (char& c : buffer)
    if (c && c != '\r' && c != '\n') c = '*';
  return buffer.data();
}

bool editTextValid(uint8_t valueKind, const char* text, int32_t low, int32_t high) {
  if (!text) text = "";
  switch (valueKind) {
    case EV_INTEGER: {
      int32_t v = 0;
      return parseDecimal(text, v) && low <= v && v <= high;
    }
    case EV_DECIMAL: {
      double v = 0;
      return parseDecimalFraction(text, v) && low / 100.0 <= v && v <= high / 100.0;
    }
    case EV_IPV4: {
      uint8_t a[4];
      int32_t m;
      return parseIPv4(text, a, m);
    }
    case EV_IPV6: {
      uint16_t g[8];
      return parseIPv6(text, g);
    }
    default:
      return true;
  }
}
