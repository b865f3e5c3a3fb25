// The printing dialog. The picture is taken when "Print..." is chosen, before any window of the
// dialog is drawn, and kept until it is printed, written or the dialog is cancelled.
#include "app/dialogs/print_dialog.h"

#include "app/dialogs/file_dialog.h"
#include "app/quorvandel.h"
#include "common/byte_io.h"

namespace {

constexpr const char* kDocumentTitle = "Quorvandel";
enum PrintWidget : int16_t {
  PW_PRINTERS = 10,
  PW_PRINT = 11,
  PW_TO_PDF = 12,
  PW_CANCEL = 13,
  PW_NOTE = 14,
  PW_PDF_NOTE = 15,
};

constexpr const char* kNoPrinter = "No printer found.";

void buildPrintWindow(PrintState& p) {
  GuiWindow& w = p.window;
  w.clear();
  w.create("Print", kPrintWindowId, 300, 140, 700, 395);
  w.addLabel(5, 10, 5, 390, 20, "Printer");
  std::vector<uint8_t> items;
  int32_t chosen = p.destinations.empty() ? -1 : 0;
  for (size_t i = 0; i < p.destinations.size(); ++i) {
    listAppendItem(items, 0xFF, destinationLabel(p.destinations[i]).c_str());
    if (p.destinations[i].isDefault) chosen = int32_t(i);
  }
  w.addListBox(PW_PRINTERS, 10, 20, 390, 170, int32_t(p.destinations.size()), chosen,
               items.data(), items.size());
  const bool none = p.destinations.empty();
  w.addLabel(PW_NOTE, 10, 172, 390, 187, none ? kNoPrinter : "");
  w.addLabel(PW_PDF_NOTE, 10, 186, 390, 201, none ? "A PDF file can still be written." : "");
  w.addButton(PW_PRINT, 20, 205, 100, 225, "PRINT", "Print");
  w.addButton(PW_TO_PDF, 120, 205, 280, 225, "PRINTTOPDF", "Print to PDF file");
  w.addButton(PW_CANCEL, 300, 205, 380, 225, "CANCEL", "CANCEL");
}

void finish(Quorvandel& app) {
  app.gui->clearModal();
  app.dialogState = DS_NONE;
  dropPrint(app);
}

void failed(Quorvandel& app, const std::string& text) {
  dropPrint(app);
  app.showMessage("Error", text.c_str(), "OK", true);
  app.dialogState = DS_MESSAGE;
}

// A message over the "Print" window, which comes back when the message is closed.
void sayOverPrintWindow(Quorvandel& app, const char* text) {
  app.showMessage("Error", text, "OK", true);
  app.dialogState = DS_MESSAGE;
  app.print.backAfterMessage = true;
}

void printOnChosenPrinter(Quorvandel& app) {
  PrintState& p = app.print;
  const auto* list = widgetData<ListBoxData>(p.window, PW_PRINTERS);
  if (p.destinations.empty()) {
    sayOverPrintWindow(app, kNoPrinter);
    return;
  }
  if (!list || list->selected < 0 || size_t(list->selected) >= p.destinations.size()) {
    sayOverPrintWindow(app, "Choose a printer in the list.");
    return;
  }
  const PrintDestination dest = p.destinations[size_t(list->selected)];
  const PageSetup page = destinationPageSetup(dest);
  const std::vector<uint8_t> pdf = pagePdf(p.page, page, kDocumentTitle);
  std::string error;
  if (pdf.empty()) error = "The page could not be made for this printer's paper.";
  else if (!printPdfDocument(dest, page, pdf, kDocumentTitle, error) && error.empty())
    error = "The page could not be printed.";
  if (!error.empty()) {
    failed(app, error);
    return;
  }
  finish(app);
  const std::string sent = "The page was sent to " + destinationLabel(dest) + ".";
  app.showMessage("Info", sent.c_str(), "OK", false);
  app.dialogState = DS_MESSAGE;
}

bool hasExtension(const std::string& path) {
  const size_t slash = path.rfind('/');
  const size_t dot = path.rfind('.');
  return dot != std::string::npos && (slash == std::string::npos || dot > slash + 1);
}

}  // namespace

void printCommand(Quorvandel& app) {
  PrintState& p = app.print;
  dropPrint(app);
  RgbPicture screen;
  if (!captureScene(app.rc, screen)) {
    app.showMessage("Error", "This platform does not yet support printing.", "OK", true);
    app.dialogState = DS_MESSAGE;
    return;
  }
  p.page = turnForPage(screen);
  p.destinations = printDestinations();
  buildPrintWindow(p);
  app.gui->setModal(&p.window);
  app.dialogState = DS_PRINT;
  app.redraw = true;
}

void printWindowClick(Quorvandel& app, int widget) {
  switch (widget) {
    case PW_PRINT: printOnChosenPrinter(app); break;
    case PW_TO_PDF:
      app.gui->clearModal();
      openSaveDialog(app);
      app.dialogState = DS_PRINT_TO_PDF;
      break;
    case PW_CANCEL: finish(app); break;
    default: break;
  }
}

void printWindowClosed(Quorvandel& app) { finish(app); }

void printMessageClosed(Quorvandel& app) {
  PrintState& p = app.print;
  if (!p.backAfterMessage) return;
  p.backAfterMessage = false;
  if (!p.window.created) return;
  app.gui->setModal(&p.window);
  app.dialogState = DS_PRINT;
  app.redraw = true;
}

void dropPrint(Quorvandel& app) {
  PrintState& p = app.print;
  p.page = RgbPicture{};
  p.destinations.clear();
  p.backAfterMessage = false;
  if (app.gui && app.gui->modal == &p.window) app.gui->clearModal();
}

void printToPdfFile(Quorvandel& app, const std::string& chosen) {
  const std::string path = hasExtension(chosen) ? chosen : chosen + ".pdf";
  PrintState& p = app.print;
  // The sheet of the default printer, when there is one.
  PageSetup page = defaultPageSetup();
  for (const PrintDestination& d : p.destinations)
    if (d.isDefault) page = destinationPageSetup(d);
  const std::vector<uint8_t> pdf = pagePdf(p.page, page, kDocumentTitle);
  if (pdf.empty() || !writeFileAtomic(path, pdf)) {
    failed(app, "The PDF file could not be written.");
    return;
  }
  finish(app);
}
