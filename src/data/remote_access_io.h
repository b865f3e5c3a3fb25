#pragma once
// Stored form of a remote-access list: s32 count, then count fixed records of 1036 bytes
// (name char[256], u8 protocol, u8 address source, 2 reserved bytes, s32 data field id,
// interface name char[256], address text char[256], u16 port, path char[258]).
#include "common/byte_io.h"
#include "data/remote_access.h"

constexpr size_t kRemoteAccessRecordSize = 1036;

void writeRemoteAccessDef(ByteWriter& w, const RemoteAccessDef& d);
void writeRemoteAccessList(ByteWriter& w, const RemoteAccessList& list);

// One record; fails on a short read, an unterminated text, or a protocol or address source
// outside the known values.
bool readRemoteAccessDef(ByteReader& r, RemoteAccessDef& d);
// Replaces the list's definitions (its owner stays). On failure the list is empty and the
// reader failed: a count below 0 or beyond the rest of the input, or a bad record.
bool readRemoteAccessList(ByteReader& r, RemoteAccessList& list);
