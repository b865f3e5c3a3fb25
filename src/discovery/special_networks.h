#pragma once
// Address ranges discovery treats specially: networks that are local to every host (never
// matched between devices, never swept) and addresses that never name a real interface (not
// recorded at all).
#include <cstdint>

// An address with mask m lies inside a range N/n when m >= n and the address cut to its first
// n bits is N.
// Local IPv4: 127.0.0.0/8 and 169.254.0.0/16.
bool inLocalIPv4(const uint8_t addr[4], int32_t mask);
// Reserved IPv4: 0.0.0.0/8, 127.0.0.0/8, 128.0.0.0/16, 191.255.0.0/16, 192.0.0.0/24,
// 223.255.255.0/24 and 240.0.0.0/4.
bool inReservedIPv4(const uint8_t addr[4], int32_t mask);
// Local IPv6: FE80::/10 and ::1/128.
bool inLocalIPv6(const uint16_t groups[8], int32_t prefix);
// Excluded IPv6: ::1/128 and ::/128.
bool inExcludedIPv6(const uint16_t groups[8], int32_t prefix);

// The mask length of a netmask (four bytes, text order): 32 less its trailing zero bits, so
// 255.255.255.0 gives 24 and 0.0.0.0 gives 0.
int32_t maskLengthOf(const uint8_t netmask[4]);
