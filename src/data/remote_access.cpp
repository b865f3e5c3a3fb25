/*
 * Edits a list of remote-access definitions in place: append, remove, swap with a neighbour, or
 * take over a copy of another list. A position is the index in display order and is checked before
 * it is used. When a call returns false, the list it was to change is as it was before.
 */
#include "data/remote_access.h"

#include <new>
#include <utility>

#include "common/fixed_text.h"

bool addRemoteAccess(RemoteAccessList& list, const char* name, uint8_t protocol,
                     uint8_t addressSource, int32_t dataFieldId, const char* interfaceName,
                     const char* addressText, uint16_t port, const char* path) {
  if (!name) return false;
  RemoteAccessDef d;
  copyFixed(d.name, kRaMaxText + 1, name);
  d.protocol = protocol;
  d.addressSource = addressSource;
  d.dataFieldId = dataFieldId;
  copyFixed(d.interfaceName, kRaMaxText + 1, interfaceName);
  copyFixed(d.addressText, kRaMaxText + 1, addressText);
  d.port = port;
  copyFixed(d.path, kRaMaxText + 1, path);
  try {
    list.defs.push_back(d);
  } catch (const std::bad_alloc&) {
    return false;
  }
  return true;
}

bool removeRemoteAccess(RemoteAccessList& list, int32_t pos) {
  if (pos < 0 || pos >= list.count()) return false;
  // Later definitions move down by one, so a position or window row taken before the call names a
  // different definition afterwards.
  list.defs.erase(list.defs.begin() + pos);
  return true;
}

bool moveRemoteAccessUp(RemoteAccessList& list, int32_t pos) {
  if (pos < 0 || pos >= list.count()) return false;
  if (pos > 0) std::swap(list.defs[pos], list.defs[pos - 1]);
  return true;
}

bool moveRemoteAccessDown(RemoteAccessList& list, int32_t pos) {
  if (pos < 0 || pos >= list.count()) return false;
  if (pos + 1 < list.count()) std::swap(list.defs[pos], list.defs[pos + 1]);
  return true;
}

bool copyRemoteAccessList(RemoteAccessList& dst, const RemoteAccessList& src) {
  if (&dst == &src) return true;
  try {
    // The copy is complete before dst is touched, so running out of memory leaves dst's old
    // definitions in place.
    std::vector<RemoteAccessDef> copy(src.defs);
    dst.defs.swap(copy);
  } catch (const std::bad_alloc&) {
    return false;
  }
  return true;
}
