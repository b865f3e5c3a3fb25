// The key test: Tab moves the focus between EditFields; other keys edit the focused EditField
// or TextArea or move through the focused ListBox.
#include <algorithm>
#include <cstdint>
#include <cstring>
#include <new>

#include "gui/input.h"
#include "gui/text_lines.h"
#include "gui/window_view.h"

namespace {

// Characters that are typed into a text. Control characters (those of Escape, Control+letter
// and the like) are keys, not text.
bool typable(uint8_t c) { return c >= 0x20 && c != 0x7F; }

// Editing a text held in a buffer of cap bytes; len is its length.
void eraseAt(char* text, int32_t& len, int32_t pos) {
  // Moves len - pos bytes, so pos must be below len. Erasing position 1 of "abc" moves 2 bytes,
  // the "c" and the zero.
  std::memmove(text + pos, text + pos + 1, size_t(len - pos));  // the zero moves too
  --len;
}

// The caller checks the room first: the zero ends up at len + 1, so the buffer needs at least len
// + 2 bytes.
void insertAt(char* text, int32_t& len, int32_t pos, char c) {
  std::memmove(text + pos + 1, text + pos, size_t(len - pos + 1));
  text[pos] = c;
  ++len;
}

// The cursor is edited in place through a reference and first brought into 0..len, because the
// stored value may not fit the text. The answer is true even for keys that change nothing, so the
// field swallows them.
bool editFieldKey(EditFieldData& d, int32_t key, uint8_t ch) {
  // Searching one byte less than the array keeps len inside it, so the zero written next fits even
  // when the stored text has none.
  int32_t len = int32_t(strnlen(d.text, sizeof d.text - 1));
  d.text[len] = 0;
  int32_t& cur = d.cursor;
  cur = std::clamp(cur, 0, len);
  switch (key) {
    case GKEY_BACK:
      // Backspace removes the character before the cursor: with the cursor at 3, position 2 goes
      // and the cursor ends at 2.
      if (cur > 0) eraseAt(d.text, len, --cur);
      break;
    case GKEY_DELETE:
      if (cur < len) eraseAt(d.text, len, cur);
      break;
    case GKEY_RETURN:
    case GKEY_UP:
    case GKEY_DOWN:
      break;
    case GKEY_END: cur = len; break;
    case GKEY_HOME: cur = 0; break;
    case GKEY_LEFT: cur = std::max(cur - 1, 0); break;
    case GKEY_RIGHT: cur = std::min(cur + 1, len); break;
    default:
      if (typable(ch) && len < kEditFieldMaxLength) insertAt(d.text, len, cur++, char(ch));
  }
  revalidate(d);
  return true;
}

// Makes room for one more character: the buffer always keeps space for the text and its zero.
bool textAreaRoom(TextAreaData& d, int32_t len) {
  // With capacity 256 a text of 254 passes, as 254 characters, a new one and the zero make 256; a
  // text of 255 does not. The buffer is measured too, since capacity is a separate number that may
  // claim more than is there.
  if (int64_t(len) + 2 <= d.capacity && d.buffer.size() >= size_t(d.capacity)) return true;
  try {
    // Growing past the current length by 256 keeps most keystrokes from allocating: a full
    // 255-character text goes to 511 bytes. A larger stored capacity is kept.
    int32_t cap = std::max(d.capacity, len + 256);
    d.buffer.resize(size_t(cap), 0);
    d.capacity = cap;
    return true;
  } catch (const std::bad_alloc&) {
    return false;
  }
}

bool textAreaKey(TextAreaData& d, int32_t key, uint8_t ch) {
  // An empty buffer must get its bytes first, or size() - 1 below would wrap around. When memory
  // is short the key is swallowed and nothing changes.
  if (d.buffer.empty()) {
    if (!textAreaRoom(d, 0)) return true;
  }
  char* t = d.buffer.data();
  int32_t len = int32_t(strnlen(t, d.buffer.size() - 1));
  t[len] = 0;
  int32_t& cur = d.cursor;
  cur = std::clamp(cur, 0, len);
  auto insert = [&](char c) {
    if (!textAreaRoom(d, len)) return;
    // Growing may have moved the bytes, so the old pointer must not be used after it.
    t = d.buffer.data();
    insertAt(t, len, cur++, c);
    // Full to the last byte: grow so the next character fits too.
    if (len >= d.capacity - 1) textAreaRoom(d, len);
  };
  switch (key) {
    case GKEY_BACK:
      if (cur > 0) eraseAt(t, len, --cur);
      break;
    case GKEY_DELETE:
      if (cur < len) eraseAt(t, len, cur);
      break;
    case GKEY_RETURN: insert('\r'); break;
    case GKEY_END: cur = lineEndOf(t, len, cur); break;
    case GKEY_HOME: cur = lineStartOf(t, cur); break;
    case GKEY_LEFT: cur = std::max(cur - 1, 0); break;
    case GKEY_RIGHT: cur = std::min(cur + 1, len); break;
    case GKEY_UP: {
      int32_t start = lineStartOf(t, cur);
      if (start == 0) break;  // first line
      // The column is carried to the line above and cut at that line's end. In "ab\rwxyz" with the
      // cursor at 7, start is 3 and the column 4, so the cursor goes to min(0 + 4, 2) = 2.
      int32_t column = cur - start;
      int32_t prevStart = lineStartOf(t, start - 1);
      cur = std::min(prevStart + column, start - 1);
      break;
    }
    case GKEY_DOWN: {
      int32_t end = lineEndOf(t, len, cur);
      if (end == len) break;  // last line
      int32_t column = cur - lineStartOf(t, cur);
      int32_t nextStart = end + 1;
      // In "abcd\rxy" with the cursor at 4, the next line starts at 5 and ends at 7, so the cursor
      // goes to min(5 + 4, 7) = 7.
      cur = std::min(nextStart + column, lineEndOf(t, len, nextStart));
      break;
    }
    default:
      if (typable(ch)) insert(char(ch));
  }
  return true;
}

bool listBoxKey(ListBoxData& d, const GuiWidget& wd, int32_t key) {
  if (d.count <= 0) return true;
  // A box lower than one row, or upside down, still counts as one row, which keeps the scrolling
  // sums below meaningful.
  const int64_t rows = std::clamp<int64_t>((int64_t(wd.y2) - wd.y1) / kRowHeight, 1, INT32_MAX);
  if (key == GKEY_UP) {
    // The first item and a selection out of range both give -1, which wraps to the last item. With
    // 10 items and 4 rows, that selects 9 and shows from 6.
    int32_t s = d.selected > 0 && d.selected <= d.count ? d.selected - 1 : -1;
    if (s < 0) {
      s = d.count - 1;
      d.firstVisible = int32_t(std::max<int64_t>(d.count - rows, 0));
    }
    if (s < d.firstVisible) d.firstVisible = s;
    d.selected = d.lastClicked = s;
  } else if (key == GKEY_DOWN) {
    const int32_t old = d.selected;
    // A selection of -1 steps to item 0. The last item, or a value out of range, gives count and
    // wraps to the top.
    int32_t s = old >= -1 && old < d.count - 1 ? old + 1 : d.count;
    if (s >= d.count) {
      s = 0;
      d.firstVisible = 0;
    } else if (old >= 0 && int64_t(old) - d.firstVisible == rows - 1) {
      d.firstVisible += 1;  // the selection was on the last visible row
    }
    d.selected = d.lastClicked = s;
  }
  return true;
}

}  // namespace

// The last byte is forced to zero before the check, so a text filling the whole array is still
// terminated.
void revalidate(EditFieldData& d) {
  d.text[sizeof d.text - 1] = 0;
  d.valid = editTextValid(d.valueKind, d.text, d.low, d.high) ? 1 : 0;
}

namespace {

bool movesCursor(int32_t key) {
  return key == GKEY_END || key == GKEY_HOME || key == GKEY_LEFT || key == GKEY_RIGHT ||
         key == GKEY_UP || key == GKEY_DOWN;
}

}  // namespace

bool widgetKey(GuiWidget& wd, int32_t key, uint8_t character) {
  // A key that edits a text or moves a list's selection changes the value a mark was about.
  if (auto* d = payloadAs<EditFieldData>(&wd)) {
    if (!movesCursor(key)) wd.marked = 0;
    return editFieldKey(*d, key, character);
  }
  if (auto* d = payloadAs<TextAreaData>(&wd)) {
    if (!movesCursor(key)) wd.marked = 0;
    return textAreaKey(*d, key, character);
  }
  if (auto* d = payloadAs<ListBoxData>(&wd)) {
    if (key == GKEY_UP || key == GKEY_DOWN) wd.marked = 0;
    return listBoxKey(*d, wd, key);
  }
  return false;
}

void focusNextEditField(GuiWindow& w, bool backwards) {
  const int32_t n = int32_t(w.widgets.size());
  if (n == 0) return;
  const int32_t from = std::clamp(w.focused, -1, n - 1);
  for (int32_t step = 1; step <= n; ++step) {
    // The remainder of a negative number is negative, so n is added before the second one:
    // backwards from 0 among 3 widgets, -1 becomes 2. The last step returns to the starting
    // widget, so a lone EditField keeps the focus and has its cursor put at the end.
    int32_t i = backwards ? ((from - step) % n + n) % n : (from + step + n) % n;
    if (auto* d = payloadAs<EditFieldData>(&w.widgets[size_t(i)])) {
      w.focused = i;
      d->cursor = int32_t(strnlen(d->text, sizeof d->text));
      return;
    }
  }
}

bool keyTest(GuiManager& gm, const GuiInputEnv& env, int32_t key, uint8_t character, bool shift) {
  GuiWindow* w = gm.modal ? gm.modal : gm.stack[0];
  if (!w || w->focused < 0 || w->focused >= int32_t(w->widgets.size())) return false;
  if (key == GKEY_TAB) {
    focusNextEditField(*w, shift);
    scrollIntoView(*w, envViewportHeight(env), w->widgets[size_t(w->focused)]);
    return true;
  }
  return widgetKey(w->widgets[size_t(w->focused)], key, character);
}
