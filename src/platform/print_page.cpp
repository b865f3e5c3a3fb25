#include "platform/print_page.h"

#include <cairo-pdf.h>
#include <cairo.h>
#include <cstring>
#include <new>

namespace {

constexpr double kPointsPerInch = 72.0;
constexpr double kMarginPixels = 100.0;
constexpr double kHundredthsMmPerInch = 2540.0;

double pointsFromHundredthsMm(int32_t v) { return v * kPointsPerInch / kHundredthsMmPerInch; }

cairo_status_t appendBytes(void* closure, const unsigned char* data, unsigned int length) {
  auto* out = static_cast<std::vector<uint8_t>*>(closure);
  try {
    out->insert(out->end(), data, data + length);
    return CAIRO_STATUS_SUCCESS;
  } catch (const std::bad_alloc&) {
    return CAIRO_STATUS_WRITE_ERROR;
  }
}

// The picture as a cairo image: one 32-bit word per pixel, rows at cairo's own stride.
cairo_surface_t* imageOf(const RgbPicture& p) {
  cairo_surface_t* img = cairo_image_surface_create(CAIRO_FORMAT_RGB24, p.width, p.height);
  if (cairo_surface_status(img) != CAIRO_STATUS_SUCCESS) return img;
  cairo_surface_flush(img);
  unsigned char* data = cairo_image_surface_get_data(img);
  const int stride = cairo_image_surface_get_stride(img);
  for (int32_t y = 0; y < p.height; ++y) {
    auto* row = reinterpret_cast<uint32_t*>(data + size_t(y) * size_t(stride));
    const uint8_t* src = p.rgb.data() + size_t(y) * size_t(p.width) * 3;
    for (int32_t x = 0; x < p.width; ++x, src += 3)
      row[x] = uint32_t(src[0]) << 16 | uint32_t(src[1]) << 8 | src[2];
  }
  cairo_surface_mark_dirty(img);
  return img;
}

}  // namespace

PageSetup defaultPageSetup() {
  return pageSetupFromHundredthsMm(21000, 29700, 0, 0, 0, 0, 300, "iso_a4_210x297mm");
}

PageSetup pageSetupFromHundredthsMm(int32_t width, int32_t length, int32_t left, int32_t right,
                                    int32_t top, int32_t bottom, int32_t dpi,
                                    const std::string& media) {
  PageSetup p;
  p.width = pointsFromHundredthsMm(width);
  p.height = pointsFromHundredthsMm(length);
  p.left = pointsFromHundredthsMm(left);
  p.right = pointsFromHundredthsMm(right);
  p.top = pointsFromHundredthsMm(top);
  p.bottom = pointsFromHundredthsMm(bottom);
  p.dpi = dpi > 0 ? dpi : 300;
  p.media = media;
  return p;
}

RgbPicture turnForPage(const RgbPicture& screen) {
  RgbPicture page;
  const int32_t w = screen.width, h = screen.height;
  if (w <= 0 || h <= 0 || screen.rgb.size() != size_t(w) * size_t(h) * 3) return page;
  page.width = h;
  page.height = w;
  page.rgb.resize(screen.rgb.size());
  for (int32_t y = 0; y < h; ++y)
    for (int32_t x = 0; x < w; ++x) {
      const uint8_t* s = &screen.rgb[(size_t(y) * size_t(w) + size_t(x)) * 3];
      uint8_t* d = &page.rgb[(size_t(w - 1 - x) * size_t(h) + size_t(y)) * 3];
      std::memcpy(d, s, 3);
    }
  return page;
}

bool pictureArea(const PageSetup& page, double& x, double& y, double& w, double& h) {
  const double margin = kMarginPixels * kPointsPerInch / (page.dpi > 0 ? page.dpi : 300);
  x = page.left + margin;
  y = page.top + margin;
  w = page.width - page.left - page.right - 2 * margin;
  h = page.height - page.top - page.bottom - 2 * margin;
  return w > 0 && h > 0;
}

std::vector<uint8_t> pagePdf(const RgbPicture& picture, const PageSetup& page, const char* title) {
  std::vector<uint8_t> out;
  double x, y, w, h;
  if (!pictureArea(page, x, y, w, h) || picture.width <= 0 || picture.height <= 0 ||
      picture.rgb.size() != size_t(picture.width) * size_t(picture.height) * 3)
    return out;
  cairo_surface_t* pdf =
      cairo_pdf_surface_create_for_stream(appendBytes, &out, page.width, page.height);
  cairo_surface_t* img = imageOf(picture);
  bool ok = cairo_surface_status(pdf) == CAIRO_STATUS_SUCCESS &&
            cairo_surface_status(img) == CAIRO_STATUS_SUCCESS;
  if (ok) {
    cairo_pdf_surface_set_metadata(pdf, CAIRO_PDF_METADATA_TITLE, title ? title : "");
    cairo_pdf_surface_set_metadata(pdf, CAIRO_PDF_METADATA_CREATOR, "Quorvandel");
    cairo_t* cr = cairo_create(pdf);
    cairo_translate(cr, x, y);
    cairo_scale(cr, w / picture.width, h / picture.height);
    cairo_set_source_surface(cr, img, 0, 0);
    cairo_rectangle(cr, 0, 0, picture.width, picture.height);
    cairo_fill(cr);
    cairo_show_page(cr);
    ok = cairo_status(cr) == CAIRO_STATUS_SUCCESS;
    cairo_destroy(cr);
  }
  cairo_surface_finish(pdf);
  ok = ok && cairo_surface_status(pdf) == CAIRO_STATUS_SUCCESS;
  cairo_surface_destroy(img);
  cairo_surface_destroy(pdf);
  if (!ok) out.clear();
  return out;
}
