#include "gui/window_store.h"

#include <cstring>
#include <new>

#include "common/fixed_text.h"
#include "gui/manager.h"
#include "gui/window.h"

namespace {

constexpr size_t kWidgetHeader = 2 + 2 + 16;

bool readPayload(ByteReader& in, int16_t kind, WidgetPayload& data) {
  switch (kind) {
    case WK_LABEL: {
      LabelData d;
      if (!in.text(d.text)) return false;
      data = std::move(d);
      return true;
    }
    case WK_EDITFIELD: {
      EditFieldData d;
      d.valueKind = in.u8();
      d.low = in.i32();
      d.high = in.i32();
      d.valid = in.u8();
      if (!in.text(d.text) || d.valueKind > EV_IPV6) return false;
      data = std::move(d);
      return true;
    }
    case WK_TEXTAREA: {
      TextAreaData d;
      d.is3DText = in.u8();
      for (float& v : d.values) v = in.f32();
      uint32_t n = in.u32();
      if (!in.ok() || n == 0 || n > in.remaining() || n > 0x7FFFFFFF) return false;
      d.buffer.resize(n);
      in.bytes(d.buffer.data(), n);
      if (!std::memchr(d.buffer.data(), 0, n)) return false;
      d.capacity = int32_t(n);
      data = std::move(d);
      return true;
    }
    case WK_BUTTON: {
      ButtonData d;
      if (!in.text(d.command) || !in.text(d.caption)) return false;
      data = std::move(d);
      return true;
    }
    case WK_IMAGE: {
      ImageData d;
      d.source = in.i32();
      d.index = in.i32();
      data = d;
      return in.ok();
    }
    case WK_GROUPBOX: {
      GroupBoxData d;
      if (!in.text(d.caption)) return false;
      data = std::move(d);
      return true;
    }
    case WK_COLORPICKER: {
      ColorPickerData d;
      d.r = in.u8();
      d.g = in.u8();
      d.b = in.u8();
      data = d;
      return in.ok();
    }
    case WK_OPTIONLIST: {
      OptionListData d;
      int32_t n = in.i32();
      d.selected = in.i32();
      if (!in.ok() || n < 0 || size_t(n) > in.remaining() / kOptionTextSize) return false;
      d.options.resize(size_t(n));
      for (OptionText& o : d.options)
        if (!in.text(o.data(), kOptionTextSize, kOptionTextSize)) return false;
      data = std::move(d);
      return true;
    }
    case WK_LISTBOX: {
      ListBoxData d;
      d.count = in.i32();
      d.selected = in.i32();
      uint32_t n = in.u32();
      if (!in.ok() || d.count < 0 || n > in.remaining()) return false;
      d.items.resize(n);
      in.bytes(d.items.data(), n);
      if (listCountItems(d.items.data(), n) != d.count) return false;
      if (d.selected < -1 || d.selected >= d.count) d.selected = -1;
      d.firstVisible = 0;
      d.lastClicked = -1;
      data = std::move(d);
      return true;
    }
    case WK_CHECKBOX: {
      CheckBoxData d;
      d.ticked = in.u8();
      if (!in.text(d.text)) return false;
      data = std::move(d);
      return true;
    }
    default:
      // TextureViews and unknown kinds carry nothing; a TextureView read from a file shows
      // nothing.
      data = TextureViewData{};
      return true;
  }
}

void writePayload(ByteWriter& out, const GuiWidget& w) {
  std::visit(
      [&out](const auto& d) {
        using T = std::decay_t<decltype(d)>;
        if constexpr (std::is_same_v<T, LabelData>) {
          out.text(d.text, kTextSize);
        } else if constexpr (std::is_same_v<T, EditFieldData>) {
          out.u8(d.valueKind);
          out.i32(d.low);
          out.i32(d.high);
          out.u8(d.valid);
          out.text(d.text, kTextSize);
        } else if constexpr (std::is_same_v<T, TextAreaData>) {
          out.u8(d.is3DText);
          for (float v : d.values) out.f32(v);
          out.u32(uint32_t(d.buffer.size()));
          out.bytes(d.buffer.data(), d.buffer.size());
        } else if constexpr (std::is_same_v<T, ButtonData>) {
          out.text(d.command, kCommandSize);
          out.text(d.caption, kTextSize);
        } else if constexpr (std::is_same_v<T, ImageData>) {
          out.i32(d.source);
          out.i32(d.index);
        } else if constexpr (std::is_same_v<T, GroupBoxData>) {
          out.text(d.caption, kTextSize);
        } else if constexpr (std::is_same_v<T, ColorPickerData>) {
          out.u8(d.r);
          out.u8(d.g);
          out.u8(d.b);
        } else if constexpr (std::is_same_v<T, OptionListData>) {
          out.i32(d.count());
          out.i32(d.selected);
          for (const OptionText& o : d.options) out.text(o.data(), kOptionTextSize);
        } else if constexpr (std::is_same_v<T, ListBoxData>) {
          out.i32(d.count);
          out.i32(d.selected);
          out.u32(uint32_t(d.items.size()));
          out.bytes(d.items.data(), d.items.size());
        } else if constexpr (std::is_same_v<T, CheckBoxData>) {
          out.u8(d.ticked);
          out.text(d.text, kTextSize);
        }
        // TextureView: nothing
      },
      w.data);
}

}  // namespace

bool readWindow(ByteReader& in, GuiWindow& w, Element* element) {
  if (w.manager) w.manager->forget(&w);
  w.widgets.clear();
  w.focused = -1;
  w.boundElement = element;
  char title[kTitleSize];
  bool titleOk = in.text(title);
  int32_t id = in.i32();
  int32_t r[4];
  for (int32_t& v : r) v = in.i32();
  int32_t count = in.i32();
  if (!titleOk || !in.ok() || count < 0 || size_t(count) > in.remaining() / kWidgetHeader ||
      !in.spend(uint64_t(count) * sizeof(GuiWidget)))
    return false;
  try {
    std::vector<GuiWidget> widgets;
    widgets.reserve(size_t(count));
    for (int32_t i = 0; i < count; ++i) {
      GuiWidget g;
      g.id = in.i16();
      g.kind = in.i16();
      g.x1 = in.i32();
      g.y1 = in.i32();
      g.x2 = in.i32();
      g.y2 = in.i32();
      if (!in.ok() || !readPayload(in, g.kind, g.data) || !in.ok()) return false;
      widgets.push_back(std::move(g));
    }
    copyFixed(w.title, title);
    w.id = id;
    w.x1 = r[0];
    w.y1 = r[1];
    w.x2 = r[2];
    w.y2 = r[3];
    w.widgets = std::move(widgets);
    w.created = 1;
    return true;
  } catch (const std::bad_alloc&) {
    return false;
  }
}

void writeWindow(ByteWriter& out, const GuiWindow& w) {
  out.text(w.title, kTitleSize);
  out.i32(w.id);
  out.i32(w.x1);
  out.i32(w.y1);
  out.i32(w.x2);
  out.i32(w.y2);
  out.i32(int32_t(w.widgets.size()));
  for (const GuiWidget& g : w.widgets) {
    out.i16(g.id);
    out.i16(g.kind);
    out.i32(g.x1);
    out.i32(g.y1);
    out.i32(g.x2);
    out.i32(g.y2);
    writePayload(out, g);
  }
}
