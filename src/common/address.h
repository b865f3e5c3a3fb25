#pragma once
// Text forms of the values element data holds: signed decimal integers, IPv4 addresses with a
// mask ("a.b.c.d/m") and IPv6 addresses (eight hexadecimal groups). The data fields, the edit
// fields that validate typed addresses, the remote-access commands and discovery all use these,
// so every part of the program reads and writes the same forms.
#include <cstddef>
#include <cstdint>

// An optional leading "-", then decimal digits and nothing else. An empty text or a lone "-"
// reads as 0. A value outside the signed 32-bit range fails. On failure value is untouched.
bool parseDecimal(const char* text, int32_t& value);

// A decimal number with an optional fraction: an optional leading "-", at most 40 digits,
// optionally "." and more digits, nothing else. An empty text reads as 0. On failure value is
// untouched.
bool parseDecimalFraction(const char* text, double& value);

// Four decimal numbers 0..255 separated by ".", optionally "/" and a mask 0..32 (32 when no
// mask is written). No blanks or other characters. On failure addr and mask are untouched.
bool parseIPv4(const char* text, uint8_t addr[4], int32_t& mask);

// "a.b.c.d/m", or "a.b.c.d" when mask < 0. Always terminated within cap (cap >= 1).
void formatIPv4(const uint8_t addr[4], int32_t mask, char* out, size_t cap);

// Groups of one to four hexadecimal digits separated by ":", at most eight; one "::" stands for
// a run of zero groups (at the start, the end or between groups). Without "::" exactly eight
// groups. A lone "::", a prefix ("/64") or any other character fails. groups untouched on
// failure; on success they hold the numbers in text order.
bool parseIPv6(const char* text, uint16_t groups[8]);

// "%X:%X:%X:%X:%X:%X:%X:%X" (upper case, no leading zeros, never "::"), with "/prefix" appended
// when prefix >= 0. Always terminated within cap (cap >= 1).
void formatIPv6(const uint16_t groups[8], int32_t prefix, char* out, size_t cap);
