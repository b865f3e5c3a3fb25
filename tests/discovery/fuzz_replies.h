#pragma once
// Fuzz input as an agent's replies: two length bytes (most significant first), then the
// datagram, for each request in turn; each is decoded as a reply to the request it answers
// (request id 7). False, as a silent agent, when the input has run out or the datagram is no
// reply to it.
#include <cstddef>
#include <cstdint>

#include "discovery/snmp_message.h"

inline bool nextFuzzedReply(const uint8_t* data, size_t size, size_t& pos, const SnmpRequest& req,
                            SnmpResponse& resp) {
  if (size - pos < 2) return false;
  size_t n = size_t(data[pos]) << 8 | data[pos + 1];
  pos += 2;
  if (n > size - pos) n = size - pos;
  const uint8_t* reply = data + pos;
  pos += n;
  const SnmpReply r = decodeSnmpResponseList(n ? reply : nullptr, n, 7, req, resp);
  return r == SnmpReply::Accepted || r == SnmpReply::Error;
}
