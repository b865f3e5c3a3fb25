// The walk of several columns at once against recorded agents: sparse tables, tables that
// share an index, agents that cut GETBULK answers short or refuse them, the row limit, the
// rows kept waiting, and failures.
#include "discovery/snmp_table.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <memory>
#include <string>
#include <vector>

#include "discovery/fake_network.h"

namespace {

const char* const kA = ".1.3.6.1.4.1.99.1.1.2";  // columns of one table
const char* const kB = ".1.3.6.1.4.1.99.1.1.8";
const char* const kC = ".1.3.6.1.4.1.99.2.1.1";  // a second table with the same index

fake::Arcs at(const char* column, const fake::Arcs& index) {
  fake::Arcs a = fake::arcs(column);
  a.insert(a.end(), index.begin(), index.end());
  return a;
}

struct TableFixture : testing::Test {
  fake::Network net;
  std::shared_ptr<fake::Agent> agent = std::make_shared<fake::Agent>();
  std::unique_ptr<SnmpTableWalk> walk = std::make_unique<SnmpTableWalk>();
  const uint8_t address[4] = {10, 9, 0, 1};

  void SetUp() override {
    agent->community = "c";
    net.addAgent(agent, {"10.9.0.1"});
  }
  void put(const char* column, const fake::Arcs& index, int32_t value) {
    agent->mib[at(column, index)] = fake::integer(value);
  }
  SnmpSend send() {
    DiscoveryNet n = net.net();
    return [n, this](const SnmpRequest& req, SnmpResponse& resp) {
      return n.snmp(req, resp, address, 161, "c");
    };
  }
  // Walks the columns to the end; each row as "index: value value ..." ("-" where a column
  // has no cell).
  std::vector<std::string> rows(std::initializer_list<const char*> columns,
                                SnmpTableStep* last = nullptr) {
    EXPECT_TRUE(snmpTableStart(*walk, columns.begin(), int(columns.size())));
    std::vector<std::string> out;
    SnmpTableStep step;
    const SnmpSend s = send();
    while ((step = snmpTableNext(*walk, s)) == SnmpTableStep::Row) {
      std::string text;
      for (uint32_t arc : walk->row.index) text += (text.empty() ? "" : ".") + std::to_string(arc);
      text += ":";
      for (size_t c = 0; c < columns.size(); ++c)
        text += walk->row.has[c] ? " " + std::to_string(varBindInt(walk->row.cells[c])) : " -";
      out.push_back(text);
    }
    if (last) *last = step;
    return out;
  }
};

}  // namespace

TEST_F(TableFixture, SparseColumnsAndASecondTableComeOutAsWholeRowsInIndexOrder) {
  for (uint32_t i : {1, 2, 3, 4, 5}) put(kA, {i}, int32_t(i));
  for (uint32_t i : {1, 2, 3, 4, 5, 7}) put(kB, {i}, int32_t(10 * i));
  for (uint32_t i : {2, 4}) put(kC, {i}, int32_t(100 * i));
  // Arcs of one, two and three bytes: rows go by number, not by their encoded bytes.
  for (uint32_t i : {127u, 128u, 16383u, 16384u}) put(kA, {i}, 0);
  put(".1.3.6.1.4.1.99.1.1.9", {1}, 9);  // the next column: not walked
  SnmpTableStep last;
  EXPECT_EQ(rows({kA, kB, kC}, &last),
            (std::vector<std::string>{"1: 1 10 -", "2: 2 20 200", "3: 3 30 -", "4: 4 40 400",
                                      "5: 5 50 -", "7: - 70 -", "127: 0 - -", "128: 0 - -",
                                      "16383: 0 - -", "16384: 0 - -"}));
  EXPECT_EQ(last, SnmpTableStep::End);
  EXPECT_EQ(walk->requests, 1) << "one GETBULK reached every column's end";
  EXPECT_TRUE(walk->bulk);
}

TEST_F(TableFixture, ALongTableTakesAFewRequestsHoweverTheAgentAnswersGetBulk) {
  for (uint32_t i = 1; i <= 1000; ++i) {
    put(kA, {i}, int32_t(i));
    put(kB, {i}, int32_t(i));
    put(kC, {i}, int32_t(i));
  }
  struct Case {
    const char* what;
    bool bulkError;
    int32_t agentRounds;  // the most rounds the agent puts in one GETBULK answer
    int maxRequests, maxBulks;
  } cases[] = {
      // 21 rounds of three columns a request: 48 requests, and one that finds the end.
      {"full answers", false, 50, 49, 49},
      {"answers cut to 5 rounds", false, 5, 201, 201},
      // The refused GETBULK, then one GETNEXT of all three columns per row and the end.
      {"GETBULK refused", true, 50, 1002, 1},
  };
  for (const Case& c : cases) {
    agent->bulkError = c.bulkError;
    agent->maxRepetitions = c.agentRounds;
    net.getBulks = 0;
    net.getNexts = 0;
    walk = std::make_unique<SnmpTableWalk>();
    const std::vector<std::string> got = rows({kA, kB, kC});
    ASSERT_EQ(got.size(), 1000u) << c.what;
    EXPECT_EQ(got.back(), "1000: 1000 1000 1000") << c.what;
    EXPECT_LE(walk->requests, c.maxRequests) << c.what;
    EXPECT_LE(net.getBulks.load(), c.maxBulks) << c.what;
    EXPECT_EQ(walk->bulk, !c.bulkError) << c.what;
  }
}

TEST_F(TableFixture, AColumnFarAheadRestsSoThatFewRowsWaitAndTheLimitEndsAWalk) {
  // Column A has rows 1..600, column B rows 1000..1599: every row of B waits until A is done.
  for (uint32_t i = 1; i <= 600; ++i) {
    put(kA, {i}, 1);
    put(kB, {1000 + i}, 2);
  }
  ASSERT_TRUE(snmpTableStart(*walk, std::vector<const char*>{kA, kB}.data(), 2));
  const SnmpSend s = send();
  size_t mostKept = 0;
  int32_t n = 0;
  while (snmpTableNext(*walk, s) == SnmpTableStep::Row) {
    mostKept = std::max(mostKept, walk->kept.size());
    ++n;
  }
  EXPECT_EQ(n, 1200);
  EXPECT_LE(mostKept, size_t(2 * kSnmpTableBulkBindings));

  walk = std::make_unique<SnmpTableWalk>();
  walk->maxRows = 10;
  SnmpTableStep last;
  EXPECT_EQ(rows({kA, kB}, &last).size(), 10u);
  EXPECT_EQ(last, SnmpTableStep::End);
  EXPECT_EQ(walk->requests, 1) << "no request once the rows are enough";
}

TEST_F(TableFixture, CancelSilenceAndARefusedGetNextEndTheWalk) {
  put(kA, {1}, 1);
  ASSERT_TRUE(snmpTableStart(*walk, &kA, 1));
  std::atomic<uint8_t> cancel{1};
  EXPECT_EQ(snmpTableNext(*walk, send(), &cancel), SnmpTableStep::Cancelled);
  EXPECT_EQ(walk->requests, 0);

  ASSERT_TRUE(snmpTableStart(*walk, &kA, 1));
  const SnmpSend silent = [](const SnmpRequest&, SnmpResponse&) { return false; };
  EXPECT_EQ(snmpTableNext(*walk, silent), SnmpTableStep::Failed);

  // An agent that answers every request with an error: GETBULK falls back, GETNEXT fails.
  ASSERT_TRUE(snmpTableStart(*walk, &kA, 1));
  int requests = 0;
  const SnmpSend refusing = [&requests](const SnmpRequest&, SnmpResponse& resp) {
    ++requests;
    resp.bindings.clear();
    resp.errorStatus = 5;
    return true;
  };
  EXPECT_EQ(snmpTableNext(*walk, refusing), SnmpTableStep::Failed);
  EXPECT_EQ(requests, 2);
  EXPECT_FALSE(walk->bulk);

  // An agent that answers GETBULK with no binding at all is asked with GETNEXT.
  walk = std::make_unique<SnmpTableWalk>();
  ASSERT_TRUE(snmpTableStart(*walk, &kA, 1));
  const SnmpSend real = send();
  const SnmpSend empty = [&real](const SnmpRequest& req, SnmpResponse& resp) {
    if (req.pdu != SnmpPdu::GetBulk) return real(req, resp);
    resp.bindings.clear();
    resp.errorStatus = 0;
    return true;
  };
  EXPECT_EQ(snmpTableNext(*walk, empty), SnmpTableStep::Row);
  EXPECT_EQ(varBindInt(walk->row.cells[0]), 1);
  EXPECT_FALSE(walk->bulk);
  EXPECT_EQ(snmpTableNext(*walk, empty), SnmpTableStep::End);

  const char* bad = ".1.3.x";
  EXPECT_FALSE(snmpTableStart(*walk, &bad, 1));
  EXPECT_EQ(snmpTableNext(*walk, real), SnmpTableStep::Failed);
}
