#include <algorithm>

#include "app/quorvandel.h"
#include "gui/text_measure.h"

void Quorvandel::showMessage(const char* title, const char* text, const char* button,
                             bool isError) {
  GuiWindow& box = fixedWindows[FW_MESSAGE];
  const TextWidthFn width = [this](const char* t, int32_t n) {
    return textWidth(rc, FONT_SEGOE, t, n);
  };
  buildMessageBox(box, title, text, button, isError, width, lineHeight(rc, FONT_SEGOE));
  gui->setModal(&box);
  redraw = true;
}

int Quorvandel::createExtraWindow(int32_t id, const char* title, int32_t x2, int32_t y2) {
  deleteExtraWindow(id);
  auto w = std::make_unique<GuiWindow>();
  if (!w->create(title, id, 300, 100, x2, y2)) return -1;
  extraWindows.push_back(std::move(w));
  return int(extraWindows.size()) - 1;
}

void Quorvandel::deleteExtraWindow(int32_t id) {
  auto it = std::find_if(extraWindows.begin(), extraWindows.end(),
                         [id](const std::unique_ptr<GuiWindow>& w) { return w->id == id; });
  if (it == extraWindows.end()) return;
  (*it)->clear();
  extraWindows.erase(it);
}

GuiWindow* Quorvandel::extraWindow(int32_t id) {
  for (auto& w : extraWindows)
    if (w->id == id) return w.get();
  return nullptr;
}
