#include "discovery/snmp_table.h"

#include <algorithm>
#include <cstring>
#include <new>

namespace {

// The index the walk has reached: the smallest cursor of the columns still read. Every row up
// to it is complete. False when every column has ended (every row is complete).
bool frontier(const SnmpTableWalk& w, const std::vector<uint32_t>*& out) {
  out = nullptr;
  for (int c = 0; c < w.columnCount; ++c) {
    if (w.ended[c]) continue;
    if (!out || w.cursorIndex[c] < *out) out = &w.cursorIndex[c];
  }
  return out != nullptr;
}

// Hands out the first kept row when it is complete.
bool handOut(SnmpTableWalk& w) {
  if (w.kept.empty() || w.rows >= w.maxRows) return false;
  auto first = w.kept.begin();
  const std::vector<uint32_t>* reached = nullptr;
  if (frontier(w, reached) && *reached < first->first) return false;
  SnmpTableRow& row = w.row;
  row.index = first->first;
  std::memset(row.has, 0, sizeof row.has);
  for (const SnmpTableWalk::Cell& cell : first->second) {
    VarBind& vb = row.cells[cell.column];
    const SnmpOid& column = w.columns[cell.column];
    std::memcpy(vb.oid, column.bytes, size_t(column.length));
    int length = column.length;
    for (uint32_t arc : row.index) oidAppendArc(vb.oid, length, kOidMaxBytes, arc);
    vb.oidLength = length;
    vb.valueType = cell.type;
    vb.valueLength = int32_t(cell.value.size());
    std::memcpy(vb.value, cell.value.data(), cell.value.size());
    vb.value[cell.value.size()] = 0;
    row.has[cell.column] = 1;
    --w.waiting[cell.column];
  }
  w.kept.erase(first);
  ++w.rows;
  return true;
}

void endAll(SnmpTableWalk& w) {
  for (int c = 0; c < w.columnCount; ++c) w.ended[c] = 1;
}

// Builds the next request: every column still read that is not already a request's worth
// ahead of the others (the columns at the frontier always go). Returns the columns asked.
int buildRequest(SnmpTableWalk& w, int asked[kSnmpTableMaxColumns]) {
  int active = 0;
  for (int c = 0; c < w.columnCount; ++c) active += w.ended[c] ? 0 : 1;
  const int32_t repetitions =
      w.bulk ? std::min(kSnmpBulkMaxRepetitions, std::max(1, kSnmpTableBulkBindings / active))
             : 1;
  const std::vector<uint32_t>* reached = nullptr;
  frontier(w, reached);
  int k = 0;
  for (int c = 0; c < w.columnCount; ++c) {
    if (w.ended[c]) continue;
    if (w.waiting[c] >= repetitions && w.cursorIndex[c] != *reached) continue;
    asked[k] = c;
    w.request.oids[k] = w.cursors[c];
    ++k;
  }
  w.request.count = k;
  w.request.pdu = w.bulk ? SnmpPdu::GetBulk : SnmpPdu::GetNext;
  w.request.maxRepetitions =
      w.bulk ? std::min(kSnmpBulkMaxRepetitions, std::max(1, kSnmpTableBulkBindings / k)) : 0;
  return k;
}

// Takes in a reply: each binding moves its column on, or ends it. False when the reply moved
// nothing (no binding at all).
bool takeReply(SnmpTableWalk& w, const int* asked, int k) {
  uint8_t endedHere[kSnmpTableMaxColumns] = {};
  bool moved = false;
  std::vector<uint32_t> index;
  for (size_t b = 0; b < w.response.bindings.size(); ++b) {
    const int c = asked[b % size_t(k)];
    if (w.ended[c] || endedHere[c]) continue;
    const VarBind& vb = w.response.bindings[b];
    const SnmpOid& column = w.columns[c];
    moved = true;
    if (oidCompareColumn(column.bytes, column.length, vb.oid, vb.oidLength) != 2 ||
        oidOrder(vb.oid, vb.oidLength, w.cursors[c].bytes, w.cursors[c].length) <= 0 ||
        !oidSubIdentifiers(vb.oid + column.length, vb.oidLength - column.length, index)) {
      endedHere[c] = 1;
      continue;
    }
    w.kept[index].push_back(SnmpTableWalk::Cell{
        uint8_t(c), vb.valueType,
        std::string(reinterpret_cast<const char*>(vb.value), size_t(vb.valueLength))});
    ++w.waiting[c];
    snmpOidSet(w.cursors[c], vb.oid, vb.oidLength);
    w.cursorIndex[c].swap(index);
  }
  for (int c = 0; c < w.columnCount; ++c) w.ended[c] |= endedHere[c];
  return moved;
}

// The step itself (snmpTableNext turns running out of memory into a failed walk).
SnmpTableStep nextStep(SnmpTableWalk& walk, const SnmpSend& send,
                       const std::atomic<uint8_t>* cancel) {
  for (;;) {
    if (handOut(walk)) return SnmpTableStep::Row;
    const std::vector<uint32_t>* reached = nullptr;
    if (!frontier(walk, reached) || walk.rows >= walk.maxRows) {
      if (walk.rows >= walk.maxRows || walk.kept.empty()) return SnmpTableStep::End;
      continue;  // every column has ended: the rows kept are complete
    }
    if (walk.rows + int32_t(walk.kept.size()) >= walk.maxRows) {
      endAll(walk);  // enough rows: no further request
      continue;
    }
    if (cancel && cancel->load()) return SnmpTableStep::Cancelled;
    int asked[kSnmpTableMaxColumns];
    const int k = buildRequest(walk, asked);
    ++walk.requests;
    if (!send(walk.request, walk.response)) return SnmpTableStep::Failed;
    if (walk.response.errorStatus != 0) {
      if (walk.request.pdu != SnmpPdu::GetBulk) return SnmpTableStep::Failed;
      walk.bulk = false;  // the agent does not do GETBULK: one row per column from here on
      continue;
    }
    if (!takeReply(walk, asked, k)) {
      if (walk.request.pdu != SnmpPdu::GetBulk) return SnmpTableStep::Failed;
      walk.bulk = false;  // an empty GETBULK answer: ask row by row instead
    }
  }
}

}  // namespace

bool snmpTableStart(SnmpTableWalk& walk, const char* const* columnOids, int count) {
  walk.columnCount = 0;
  walk.rows = 0;
  walk.requests = 0;
  walk.kept.clear();
  if (!columnOids || count < 1 || count > kSnmpTableMaxColumns) return false;
  for (int c = 0; c < count; ++c) {
    const int n = oidFromText(columnOids[c], walk.columns[c].bytes, kOidMaxBytes);
    if (n <= 0) return false;
    walk.columns[c].length = n;
    walk.cursors[c] = walk.columns[c];
    walk.cursorIndex[c].clear();
    walk.ended[c] = 0;
    walk.waiting[c] = 0;
  }
  walk.columnCount = count;
  return true;
}

SnmpTableStep snmpTableNext(SnmpTableWalk& walk, const SnmpSend& send,
                            const std::atomic<uint8_t>* cancel) {
  if (walk.columnCount <= 0) return SnmpTableStep::Failed;
  try {
    return nextStep(walk, send, cancel);
  } catch (const std::bad_alloc&) {
    return SnmpTableStep::Failed;  // no memory for the rows: the walk cannot go on
  }
}
