#pragma once
// Printing through the system's print service (CUPS): the printers it offers, the sheet a
// printer prints on by default, and a PDF document sent to it as one job.
#include <cstdint>
#include <string>
#include <vector>

#include "platform/print_page.h"

struct PrintDestination {
  std::string name;
  std::string instance;  // empty for the printer itself
  bool isDefault = false;
};

// The destinations as CUPS offers them to every program: the queues of the configured print
// service and, with a local service and a running Avahi daemon, printers announced on the
// local network. Empty when there is none or the service cannot be reached; a service that
// does not answer is given up after a few seconds.
std::vector<PrintDestination> printDestinations();
// How a destination is shown: "name" or "name/instance".
std::string destinationLabel(const PrintDestination& d);

// The destination's default sheet with its unprintable edges and its default resolution;
// a destination that reports only a media name gets that sheet printable to the edges;
// defaultPageSetup() when it reports nothing.
PageSetup destinationPageSetup(const PrintDestination& d);

// Sends a PDF document as one job titled title; on failure error says why and no job is left
// behind.
bool printPdfDocument(const PrintDestination& d, const PageSetup& page,
                      const std::vector<uint8_t>& pdf, const char* title, std::string& error);
