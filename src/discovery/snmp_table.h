#pragma once
// A walk of several table columns at once: the columns' OIDs in, the rows out in index order,
// each with the cell of every column that holds that row.
//
// Each request asks for every column still being read: a GETBULK of a few rows per column, or,
// once the agent has answered a GETBULK with an error (or with nothing at all), a GETNEXT of
// one row per column. The columns may belong to tables that share their index (ifTable and
// ifXTable): a row's index is what follows each column's OID.
//
// A column ends at its first binding outside it, at one that does not come after the column's
// last (endOfMibView, an agent going in circles or backwards), or when the walk holds maxRows
// rows. A row is handed out once every column still read has gone past it, so sparse tables
// come out whole. A column that runs well ahead of the others rests until they catch up, which
// bounds the rows kept waiting to a few requests' worth.
//
// The walk is about 100 KB: make it on the heap (std::make_unique).
#include <atomic>
#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "discovery/snmp_message.h"

constexpr int kSnmpTableMaxColumns = kSnmpRequestMaxOids;
constexpr int32_t kSnmpBulkMaxRepetitions = 32;  // rows per column one GETBULK asks for
constexpr int32_t kSnmpTableBulkBindings = 64;   // bindings one GETBULK asks for in all
// The most rows one walk keeps: far above any real table (a /16 ARP table has 65534), it ends
// the walk of an agent that never stops answering.
constexpr int32_t kSnmpTableMaxRows = 100000;

// Sends one request to the agent the walk reads and waits for its reply, as snmpRequest does:
// true when a reply passed the checks (its error status may be set).
using SnmpSend = std::function<bool(const SnmpRequest& req, SnmpResponse& resp)>;

struct SnmpTableRow {
  std::vector<uint32_t> index;          // the arcs after each column's OID
  uint8_t has[kSnmpTableMaxColumns] = {};  // 1 when the column holds this row
  VarBind cells[kSnmpTableMaxColumns];     // cells[c] is column c's binding when has[c]
};

struct SnmpTableWalk {
  int32_t columnCount = 0;
  SnmpOid columns[kSnmpTableMaxColumns];
  bool bulk = true;  // GETBULK until the agent answers one with an error
  int32_t maxRows = kSnmpTableMaxRows;
  int32_t rows = 0;      // rows handed out
  int32_t requests = 0;  // requests sent
  SnmpTableRow row;      // the row handed out last

  // The walk's own state.
  struct Cell {
    uint8_t column;
    uint8_t type;
    std::string value;  // VarBind::value's bytes
  };
  SnmpOid cursors[kSnmpTableMaxColumns];                 // each column's last OID
  std::vector<uint32_t> cursorIndex[kSnmpTableMaxColumns];  // and its index
  uint8_t ended[kSnmpTableMaxColumns] = {};
  int32_t waiting[kSnmpTableMaxColumns] = {};  // rows kept that hold the column
  std::map<std::vector<uint32_t>, std::vector<Cell>> kept;  // rows not handed out yet
  SnmpRequest request;
  SnmpResponse response;
};

enum class SnmpTableStep : uint8_t {
  Row,        // walk.row holds the next row
  End,        // every column has ended: the walk is complete
  Failed,     // an exchange failed, or the agent answered a GETNEXT with an error
  Cancelled,  // *cancel was set before a request
};

// Starts a walk of the columns given as OID text (1..kSnmpTableMaxColumns); false for an
// invalid text or count. bulk and maxRows keep what the caller set.
bool snmpTableStart(SnmpTableWalk& walk, const char* const* columnOids, int count);

// The next row, sending requests through `send` as needed; *cancel, when given, is looked at
// before each request.
SnmpTableStep snmpTableNext(SnmpTableWalk& walk, const SnmpSend& send,
                            const std::atomic<uint8_t>* cancel = nullptr);
