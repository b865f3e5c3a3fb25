#pragma once
// The data fields and remote-access buttons every mesh of a library receives by its mesh type
// when the library is loaded.
#include <cstdint>

struct DataDef;
struct RemoteAccessList;

// Empties data and refills it by meshType (ids 1, 2, 3... in order); appends the type's
// remote-access definitions to remote, each taking its address from the "MGMT IPv4" or
// "MGMT IPv6" field. Any other mesh type gets a lone "Description". False when memory runs
// out (data and remote may then hold part of the defaults).
bool applyMeshTypeDefaults(int32_t meshType, DataDef& data, RemoteAccessList& remote);
