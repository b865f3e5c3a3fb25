#include "files/xml_values.h"

#include <cfloat>
#include <cmath>

#include "common/address.h"
#include "files/xml_reader.h"

bool parseReal(const char* text, float& value) {
  if (!text) return false;
  const char* p = text;
  const bool negative = *p == '-';
  if (negative) ++p;
  // Digit by digit as written: value x 10 + d before the point, d / 10^k for the k-th digit
  // after it. A double carries enough digits that the float made from it is the nearest one.
  double v = 0;
  for (; *p >= '0' && *p <= '9'; ++p) v = v * 10 + (*p - '0');
  if (*p == '.') {
    double scale = 1;
    for (++p; *p >= '0' && *p <= '9'; ++p) {
      scale *= 10;  // reaches infinity after 308 digits; the digits then add nothing
      v += (*p - '0') / scale;
    }
  }
  // From halfway between the largest float and the next power of two a float would be
  // infinite; below it the number rounds to a finite float.
  const double limit = double(FLT_MAX) + std::ldexp(1.0, 103);
  if (*p != '\0' || !(v < limit)) return false;
  const float f = v > FLT_MAX ? FLT_MAX : static_cast<float>(v);
  value = negative ? -f : f;
  return true;
}

bool xmlInteger(const XmlNode& node, const char* name, int32_t& value) {
  return parseDecimal(xmlAttribute(node, name), value);
}

bool xmlReal(const XmlNode& node, const char* name, float& value) {
  return parseReal(xmlAttribute(node, name), value);
}
