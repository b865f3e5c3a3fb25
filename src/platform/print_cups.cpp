#include "platform/print_cups.h"

#include <algorithm>
#include <chrono>
#include <cups/cups.h>
#include <sys/socket.h>

namespace {

// The printers are listed while the "Print" window opens, on the GUI thread: a print service
// that accepts connections and never answers must not hold the program. The listing waits for
// the service at most this long, looking in every quarter second whether its time is up.
constexpr double kListingSeconds = 3.0;
constexpr double kListingWaitSeconds = 0.25;

using Clock = std::chrono::steady_clock;

int keepWaiting(http_t*, void* deadline) {
  return Clock::now() < *static_cast<const Clock::time_point*>(deadline) ? 1 : 0;
}

// A connection to the configured print service whose every wait ends at the deadline.
struct ListingConnection {
  Clock::time_point deadline;
  http_t* http = nullptr;
  ListingConnection() {
    deadline = Clock::now() + std::chrono::duration_cast<Clock::duration>(
                                  std::chrono::duration<double>(kListingSeconds));
    http = httpConnect2(cupsServer(), ippPort(), nullptr, AF_UNSPEC, cupsEncryption(), 1,
                        int(kListingSeconds * 1000), nullptr);
    if (http) httpSetTimeout(http, kListingWaitSeconds, keepWaiting, &deadline);
  }
  ~ListingConnection() {
    if (http) httpClose(http);
  }
  ListingConnection(const ListingConnection&) = delete;
  ListingConnection& operator=(const ListingConnection&) = delete;
};

// One destination looked up by name, released on leaving the scope.
struct NamedDest {
  cups_dest_t* dest = nullptr;
  cups_dinfo_t* info = nullptr;
  explicit NamedDest(const PrintDestination& d) {
    dest = cupsGetNamedDest(CUPS_HTTP_DEFAULT, d.name.c_str(),
                            d.instance.empty() ? nullptr : d.instance.c_str());
    if (dest) info = cupsCopyDestInfo(CUPS_HTTP_DEFAULT, dest);
  }
  ~NamedDest() {
    if (info) cupsFreeDestInfo(info);
    if (dest) cupsFreeDests(1, dest);
  }
  NamedDest(const NamedDest&) = delete;
  NamedDest& operator=(const NamedDest&) = delete;
};

int32_t defaultDpi(const NamedDest& d) {
  if (!d.info) return 300;
  ipp_attribute_t* a = cupsFindDestDefault(CUPS_HTTP_DEFAULT, d.dest, d.info, "printer-resolution");
  if (!a || ippGetValueTag(a) != IPP_TAG_RESOLUTION) return 300;
  ipp_res_t units;
  int yres = 0;
  int xres = ippGetResolution(a, 0, &yres, &units);
  if (units == IPP_RES_PER_CM) xres = int(xres * 2.54 + 0.5);
  return xres >= 72 && xres <= 9600 ? xres : 300;
}

std::string lastError(const char* what) {
  const char* why = cupsLastErrorString();
  return std::string(what) + (why && *why ? std::string(": ") + why : std::string());
}

}  // namespace

std::vector<PrintDestination> printDestinations() {
  std::vector<PrintDestination> list;
  ListingConnection service;
  if (!service.http) return list;
  cups_dest_t* dests = nullptr;
  const int n = cupsGetDests2(service.http, &dests);
  for (int i = 0; i < n; ++i)
    list.push_back({dests[i].name ? dests[i].name : "",
                    dests[i].instance ? dests[i].instance : "", dests[i].is_default != 0});
  cupsFreeDests(n, dests);
  list.erase(std::remove_if(list.begin(), list.end(),
                            [](const PrintDestination& d) { return d.name.empty(); }),
             list.end());
  return list;
}

std::string destinationLabel(const PrintDestination& d) {
  return d.instance.empty() ? d.name : d.name + "/" + d.instance;
}

PageSetup destinationPageSetup(const PrintDestination& d) {
  NamedDest nd(d);
  if (!nd.dest) return defaultPageSetup();
  const int32_t dpi = defaultDpi(nd);
  cups_size_t size;
  if (nd.info && cupsGetDestMediaDefault(CUPS_HTTP_DEFAULT, nd.dest, nd.info, 0, &size) &&
      size.width > 0 && size.length > 0)
    return pageSetupFromHundredthsMm(size.width, size.length, size.left, size.right, size.top,
                                     size.bottom, dpi, size.media);
  // Queues without a driver report only the name of their default media.
  if (const char* media = cupsGetOption("media", nd.dest->num_options, nd.dest->options)) {
    pwg_media_t* pwg = pwgMediaForPWG(media);
    if (!pwg) pwg = pwgMediaForLegacy(media);
    if (!pwg) pwg = pwgMediaForPPD(media);
    if (pwg && pwg->width > 0 && pwg->length > 0)
      return pageSetupFromHundredthsMm(pwg->width, pwg->length, 0, 0, 0, 0, dpi,
                                       pwg->pwg ? pwg->pwg : media);
  }
  PageSetup page = defaultPageSetup();
  page.dpi = dpi;
  return page;
}

bool printPdfDocument(const PrintDestination& d, const PageSetup& page,
                      const std::vector<uint8_t>& pdf, const char* title, std::string& error) {
  NamedDest nd(d);
  if (!nd.dest || !nd.info) {
    error = lastError("The printer is not available");
    return false;
  }
  cups_option_t* options = nullptr;
  int count = cupsAddOption(CUPS_COPIES, "1", 0, &options);
  if (!page.media.empty()) count = cupsAddOption(CUPS_MEDIA, page.media.c_str(), count, &options);
  int job = 0;
  ipp_status_t created =
      cupsCreateDestJob(CUPS_HTTP_DEFAULT, nd.dest, nd.info, &job, title, count, options);
  cupsFreeOptions(count, options);
  if (created > IPP_STATUS_OK_CONFLICTING || job <= 0) {
    error = lastError("The print job could not be created");
    return false;
  }
  bool sent = cupsStartDestDocument(CUPS_HTTP_DEFAULT, nd.dest, nd.info, job, title,
                                    CUPS_FORMAT_PDF, 0, nullptr, 1) == HTTP_STATUS_CONTINUE;
  constexpr size_t kChunk = 65536;
  for (size_t at = 0; sent && at < pdf.size(); at += kChunk) {
    const size_t n = std::min(kChunk, pdf.size() - at);
    sent = cupsWriteRequestData(CUPS_HTTP_DEFAULT, reinterpret_cast<const char*>(pdf.data() + at),
                                n) == HTTP_STATUS_CONTINUE;
  }
  // Finishing also ends a document whose writing failed, so the connection is left clean.
  const bool finished =
      cupsFinishDestDocument(CUPS_HTTP_DEFAULT, nd.dest, nd.info) <= IPP_STATUS_OK_CONFLICTING;
  if (sent && finished) return true;
  error = lastError("The page could not be sent to the printer");
  cupsCancelDestJob(CUPS_HTTP_DEFAULT, nd.dest, job);
  return false;
}
