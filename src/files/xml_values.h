#pragma once
// Numbers in the attributes of diagram imports. Integers are the data fields' decimal form
// (data/address.h: parseDecimal, signed 32-bit); real numbers are plain decimals of their own.
#include <cstdint>

struct XmlNode;

// An optional "-", decimal digits, optionally "." and more digits; nothing else (no "+", no
// exponent, no blanks). An empty text, "-" or "." reads as 0. A number beyond the float range
// fails, so the result is always finite. value is untouched on failure.
bool parseReal(const char* text, float& value);

// The attribute named name, present and read by parseDecimal / parseReal. False (value
// untouched) when it is absent or does not read.
bool xmlInteger(const XmlNode& node, const char* name, int32_t& value);
bool xmlReal(const XmlNode& node, const char* name, float& value);
