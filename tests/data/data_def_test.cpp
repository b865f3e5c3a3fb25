/*
 * Exercises the field list of a DataDef, the default fields and remote-access entries chosen by
 * mesh type, and the list operations on those entries. Fields are addressed by position in calls
 * but carry an id that stays with them when they move, and a remote-access entry refers to its
 * field by that id. The tests therefore follow ids and positions separately through adding,
 * moving, removing and copying. A refused call is expected to return false and leave the data as
 * it was, which the tests check by reading the values back.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "data/data_def.h"
#include "data/mesh_defaults.h"
#include "data/remote_access.h"

namespace {

// Returns the ids in position order, so one comparison checks both the order of the fields and
// which id each one kept.
std::vector<int32_t> ids(const DataDef& d) {
  std::vector<int32_t> out;
  for (const DataField& f : d.fields) out.push_back(f.id);
  return out;
}

// A failed read is reported with EXPECT_TRUE because an ASSERT macro needs a function that returns
// void; the caller then gets the string as the call left it.
std::string value(const DataDef& d, int32_t pos) {
  std::string s;
  EXPECT_TRUE(fieldValueText(d, pos, s));
  return s;
}

}  // namespace

// Ids are filled from the bottom up and not counted on from the largest, so an id freed by a
// removal is given out again.
TEST(DataDef, NewFieldsTakeTheSmallestFreeId) {
  DataDef d;
  EXPECT_EQ(nextFreeFieldId(d), 1);
  ASSERT_TRUE(addTextField(d, "a", "", false, "1"));
  ASSERT_TRUE(addTextField(d, "b", "", false, "1"));
  ASSERT_TRUE(addTextField(d, "c", "", false, "1"));
  EXPECT_EQ(ids(d), (std::vector<int32_t>{1, 2, 3}));
  ASSERT_TRUE(removeField(d, 1));  // id 2 goes
  ASSERT_TRUE(addIPv4Field(d, "d", "10.0.0.1"));
  // The new field goes to the end of the array yet takes the freed id 2, so ids needn't rise with
  // position.
  EXPECT_EQ(ids(d), (std::vector<int32_t>{1, 3, 2}));
  // Ids far apart, and large ones, never push the next id out of range.
  ASSERT_TRUE(setFieldId(d, 0, INT32_MAX));
  // The ids are now INT32_MAX, 3 and 2, so 1 is the smallest free one; taking the largest plus one
  // would overflow.
  EXPECT_EQ(nextFreeFieldId(d), 1);
  // Position 1 gives up id 3 for 1, which leaves INT32_MAX, 1 and 2 and makes 3 the next free id.
  ASSERT_TRUE(setFieldId(d, 1, 1));
  EXPECT_EQ(nextFreeFieldId(d), 3);
}

// An id must be above zero and unique within the DataDef, since lookups by id return a single
// position.
TEST(DataDef, SetFieldIdRefusesTakenAndNonPositiveIds) {
  DataDef d;
  ASSERT_TRUE(addTextField(d, "a", "", false, "1"));
  ASSERT_TRUE(addTextField(d, "b", "", false, "1"));
  EXPECT_FALSE(setFieldId(d, 0, 2));  // held by the other field
  // Setting the id a field already has also returns false, so a caller can't read false as "taken
  // by another field".
  EXPECT_FALSE(setFieldId(d, 0, 1));  // held by the field itself
  EXPECT_FALSE(setFieldId(d, 0, 0));
  EXPECT_FALSE(setFieldId(d, 0, -4));
  EXPECT_FALSE(setFieldId(d, 2, 9));  // no such position
  EXPECT_TRUE(setFieldId(d, 0, 9));
  // The result is a position and not an id: the field with id 9 stands at 0, which is a valid hit,
  // and -1 means not found.
  EXPECT_EQ(findFieldById(d, 9), 0);
  EXPECT_EQ(findFieldById(d, 1), -1);
}

// Each add reads its number or address texts strictly and appends a field only when they all
// parse, so a failing add leaves no half-filled entry behind.
TEST(DataDef, AddsParseTheirTextsOrAddNothing) {
  struct Case {
    const char* what;
    bool ok;
    // The lambdas capture nothing, so they convert to this plain function pointer and one loop can
    // run adds with different parameters.
    bool (*add)(DataDef&);
  } cases[] = {
      {"integer", true, [](DataDef& d) { return addIntegerField(d, "n", "300", "0", "256"); }},
      {"integer bad value", false, [](DataDef& d) { return addIntegerField(d, "n", "x", "0", "9"); }},
      {"integer bad low", false, [](DataDef& d) { return addIntegerField(d, "n", "1", "1.5", "9"); }},
      {"integer bad high", false, [](DataDef& d) { return addIntegerField(d, "n", "1", "0", "9a"); }},
      {"text", true, [](DataDef& d) { return addTextField(d, "t", "hello", true, "3"); }},
      {"text bad lines", false, [](DataDef& d) { return addTextField(d, "t", "x", true, "three"); }},
      {"ipv4", true, [](DataDef& d) { return addIPv4Field(d, "a", "10.0.0.1/24"); }},
      {"ipv4 bad", false, [](DataDef& d) { return addIPv4Field(d, "a", "10.0.0.1/33"); }},
      {"ipv6", true, [](DataDef& d) { return addIPv6Field(d, "a", "2001:db8::1"); }},
      {"ipv6 bad", false, [](DataDef& d) { return addIPv6Field(d, "a", "::1/64"); }},
      {"options none", false, [](DataDef& d) {
         const char o[1][kDataOptionSize] = {"x"};
         return addOptionsField(d, "o", o, 0);
       }},
      {"options nine", false, [](DataDef& d) {
         // An options field takes from one to eight options; nine is the first count above the
         // limit.
         const char o[9][kDataOptionSize] = {};
         return addOptionsField(d, "o", o, 9);
       }},
  };
  for (const Case& c : cases) {
    DataDef d;
    // A field is already present so that the checks below can tell "nothing added" from "list
    // emptied", and show that growing the array keeps the earlier text.
    ASSERT_TRUE(addTextField(d, "first", "keep", false, "1"));
    EXPECT_EQ(c.add(d), c.ok) << c.what;
    EXPECT_EQ(d.count(), c.ok ? 2 : 1) << c.what;
    EXPECT_STREQ(d.fields[0].text.text(), "keep") << c.what;
  }
  // Adding does not hold the value to the range; the text field's buffer fits its text.
  DataDef d;
  // 300 lies above the upper bound 256 and is stored all the same: only setIntegerValue holds a
  // value to the range, so code reading a field can't assume that low <= value <= high.
  ASSERT_TRUE(addIntegerField(d, "n", "300", "0", "256"));
  EXPECT_EQ(d.fields[0].integer.value, 300);
  ASSERT_TRUE(addTextField(d, "t", "hello", true, "3"));
  // Capacity counts the terminator: the five characters of "hello" need 6.
  EXPECT_EQ(d.fields[1].text.capacity(), 6);
  EXPECT_EQ(d.fields[1].text.lines, 3);
  ASSERT_TRUE(addIPv6Field(d, "v6", "fc00::1"));
  // The text can't carry a prefix, so a new IPv6 field gets 64.
  EXPECT_EQ(d.fields[2].ipv6.prefix, 64);
}

// A set call checks the position, the kind of the field and the new value before it stores, and on
// failure the old value has to stay. The trailing numbers below are the positions used by the
// calls that follow.
TEST(DataDef, SetsStoreOnlyValidValuesOfTheRightKind) {
  DataDef d;
  ASSERT_TRUE(addIntegerField(d, "n", "5", "0", "256"));  // 0
  ASSERT_TRUE(addTextField(d, "t", "abcdef", false, "1"));  // 1
  ASSERT_TRUE(addIPv4Field(d, "v4", "10.0.0.1/24"));  // 2
  ASSERT_TRUE(addIPv6Field(d, "v6", "::1"));  // 3
  const char opts[3][kDataOptionSize] = {"red", "green", "blue"};
  ASSERT_TRUE(addOptionsField(d, "o", opts, 3));  // 4

  EXPECT_FALSE(setIntegerValue(d, 0, "300"));
  EXPECT_FALSE(setIntegerValue(d, 0, "-5"));
  EXPECT_FALSE(setIntegerValue(d, 0, "1x"));
  EXPECT_FALSE(setIntegerValue(d, 1, "7"));  // not an Integer field
  EXPECT_EQ(value(d, 0), "5");
  // Both ends of the range belong to it, so 256 is accepted where 300 was not.
  EXPECT_TRUE(setIntegerValue(d, 0, "256"));
  EXPECT_EQ(value(d, 0), "256");

  // The text buffer grows but never shrinks.
  EXPECT_TRUE(setTextValue(d, 1, "ab"));
  // "abcdef" took 7 with its terminator, and the shorter "ab" reuses that buffer.
  EXPECT_EQ(d.fields[1].text.capacity(), 7);
  EXPECT_EQ(value(d, 1), "ab");
  EXPECT_TRUE(setTextValue(d, 1, "a much longer text"));
  // The new text has 18 characters, more than the 7 in place can hold, so the buffer grows to 19.
  EXPECT_EQ(d.fields[1].text.capacity(), 19);
  EXPECT_FALSE(setTextValue(d, 0, "x"));

  EXPECT_FALSE(setIPv4Value(d, 2, "10.0.0.300"));
  EXPECT_EQ(value(d, 2), "10.0.0.1/24");
  // A text without a mask replaces the old /24 by /32; the earlier mask isn't carried over.
  EXPECT_TRUE(setIPv4Value(d, 2, "192.168.1.9"));
  EXPECT_EQ(value(d, 2), "192.168.1.9/32");

  // Written straight into the field because the IPv6 set call takes no prefix; 48 differs from the
  // default 64, so the next checks can tell a kept prefix from a reset one.
  d.fields[3].ipv6.prefix = 48;  // as a diagram file may carry
  EXPECT_FALSE(setIPv6Value(d, 3, "1::2::3"));
  EXPECT_EQ(d.fields[3].ipv6.prefix, 48);
  EXPECT_TRUE(setIPv6Value(d, 3, "fc00:0:0:0:0:0:0:a"));
  EXPECT_EQ(value(d, 3), "FC00:0:0:0:0:0:0:A");
  // A successful set puts the prefix back to 64, while the refused one above left 48 alone.
  EXPECT_EQ(d.fields[3].ipv6.prefix, 64);
  // Shown and applied again, the value stays.
  EXPECT_TRUE(setIPv6Value(d, 3, value(d, 3).c_str()));
  EXPECT_EQ(value(d, 3), "FC00:0:0:0:0:0:0:A");

  // The argument is an index from 0, so with three options 3 is already one too far.
  EXPECT_FALSE(setOptionsValue(d, 4, 3));
  EXPECT_FALSE(setOptionsValue(d, 4, -1));
  EXPECT_TRUE(setOptionsValue(d, 4, 2));
  EXPECT_EQ(value(d, 4), "blue");

  EXPECT_EQ(fieldKind(d, 4), kDataOptions);
  // -1 is the answer for a position outside the list, in the same way that fieldLabel gives a null
  // pointer, which a caller has to check before using the label.
  EXPECT_EQ(fieldKind(d, 5), -1);
  EXPECT_EQ(fieldKind(d, -1), -1);
  std::string s;
  EXPECT_FALSE(fieldValueText(d, 5, s));
  EXPECT_EQ(fieldLabel(d, 5), nullptr);
  EXPECT_STREQ(fieldLabel(d, 4), "o");
}

TEST(DataDef, MovesAndRemovesKeepIdsWithTheirFields) {
  DataDef d;
  for (const char* l : {"a", "b", "c"}) ASSERT_TRUE(addTextField(d, l, l, false, "1"));
  // Moving past an end counts as success without change; false is kept for a position that doesn't
  // exist, as the calls further down show.
  EXPECT_TRUE(moveFieldUp(d, 0));  // no change at the top
  EXPECT_TRUE(moveFieldDown(d, 2));  // nor at the bottom
  EXPECT_EQ(ids(d), (std::vector<int32_t>{1, 2, 3}));
  EXPECT_TRUE(moveFieldUp(d, 2));
  EXPECT_EQ(ids(d), (std::vector<int32_t>{1, 3, 2}));
  EXPECT_STREQ(d.fields[1].label, "c");
  // Positions 0 and 1 swap whole fields, so the ids go from 1, 3, 2 to 3, 1, 2.
  EXPECT_TRUE(moveFieldDown(d, 0));
  EXPECT_EQ(ids(d), (std::vector<int32_t>{3, 1, 2}));
  EXPECT_FALSE(moveFieldUp(d, 3));
  EXPECT_FALSE(moveFieldDown(d, -1));
  EXPECT_FALSE(removeField(d, 3));
  // Removing shifts the later fields down, so position 0 is valid three times in a row.
  for (int i = 0; i < 3; ++i) EXPECT_TRUE(removeField(d, 0));
  EXPECT_EQ(d.count(), 0);
  EXPECT_EQ(d.fields.capacity(), 0u);  // the array is released with the last field
  EXPECT_FALSE(removeField(d, 0));
}

// The source gets ids that are neither sorted nor what adding in order would give, so a copy that
// rebuilt its fields through the add calls and kept the new ids would fail.
TEST(DataDef, CopyKeepsIdsOrderValuesAndSelection) {
  DataDef src;
  ASSERT_TRUE(addIntegerField(src, "n", "-7", "-10", "10"));
  ASSERT_TRUE(addTextField(src, "t", "multi", true, "4"));
  ASSERT_TRUE(addIPv4Field(src, "v4", "10.1.2.3/16"));
  ASSERT_TRUE(addIPv6Field(src, "v6", "2001:db8::1"));
  const char opts[2][kDataOptionSize] = {"on", "off"};
  ASSERT_TRUE(addOptionsField(src, "o", opts, 2));
  ASSERT_TRUE(setOptionsValue(src, 4, 1));
  // Ids 3, 1, 7 for the first three; the others 2 and 4.
  ASSERT_TRUE(setFieldId(src, 0, 30));
  // The order of these calls matters, as an id must be free before it can be given. The first
  // field stepped aside to 30, which freed 1; this call frees 3 for it. Later 1, 2 and 4 are each
  // taken right after their holder has let go.
  ASSERT_TRUE(setFieldId(src, 2, 7));
  ASSERT_TRUE(setFieldId(src, 0, 3));
  ASSERT_TRUE(setFieldId(src, 1, 1));
  ASSERT_TRUE(setFieldId(src, 3, 2));
  ASSERT_TRUE(setFieldId(src, 4, 4));

  DataDef dst;
  // The destination isn't empty, so the count check below also proves that copying replaces fields
  // and doesn't append them.
  ASSERT_TRUE(addTextField(dst, "old", "x", false, "1"));
  ASSERT_TRUE(copyDataDef(dst, src));
  ASSERT_EQ(dst.count(), src.count());
  EXPECT_EQ(ids(dst), ids(src));
  EXPECT_EQ(ids(dst), (std::vector<int32_t>{3, 1, 7, 2, 4}));
  for (int32_t i = 0; i < src.count(); ++i) {
    EXPECT_STREQ(dst.fields[i].label, src.fields[i].label);
    EXPECT_EQ(dst.fields[i].kind, src.fields[i].kind);
    EXPECT_EQ(value(dst, i), value(src, i));
  }
  EXPECT_EQ(dst.fields[0].integer.low, -10);
  EXPECT_EQ(dst.fields[0].integer.high, 10);
  EXPECT_EQ(dst.fields[1].text.multiline, 1);
  EXPECT_EQ(dst.fields[1].text.lines, 4);
  EXPECT_EQ(dst.fields[4].options.selected, 1);

  // Copying a DataDef onto itself leaves it as it was.
  ASSERT_TRUE(copyDataDef(dst, dst));
  // A copy that cleared the destination first would wipe its own source here.
  EXPECT_EQ(ids(dst), (std::vector<int32_t>{3, 1, 7, 2, 4}));

  // A source breaking the id rule (two fields with one id) is refused, destination untouched.
  DataDef bad = src;
  // setFieldId would refuse this, so the id is written directly: fields 0 and 1 now both hold 3.
  bad.fields[1].id = 3;
  EXPECT_FALSE(copyDataDef(dst, bad));
  EXPECT_EQ(ids(dst), (std::vector<int32_t>{3, 1, 7, 2, 4}));
}

namespace {

// Expected field of a default set; its id isn't listed because it follows from the position,
// starting at 1.
struct FieldSpec {
  const char* label;
  int32_t kind;
  const char* value;
};

// Expected remote-access entry; fieldId is the id of the address field it reads, which the test
// looks up in the DataDef filled by the same call.
struct RaSpec {
  const char* name;
  uint8_t protocol;
  uint16_t port;
  int32_t fieldId;
  const char* path;
};

// One mesh type with the full, ordered result expected for it.
struct DefaultsCase {
  int32_t meshType;
  std::vector<FieldSpec> fields;
  std::vector<RaSpec> remote;
};

}  // namespace

// Default fields replace what the DataDef held, whereas default remote-access entries are added
// behind those already in the list. Reordering the fields of a mesh type changes their ids, so the
// fieldId of its entries has to change too: type 4 puts two text fields first, and its address
// fields are 3 and 4 instead of 1 and 2.
TEST(MeshDefaults, FieldsAndRemoteAccessByMeshType) {
  const std::vector<FieldSpec> device = {{"MGMT IPv4", kDataIPv4, "127.0.0.1/32"},
                                         {"MGMT IPv6", kDataIPv6, "0:0:0:0:0:0:0:1"},
                                         {"Serial Number", kDataText, ""},
                                         {"Description", kDataText, ""}};
  const std::vector<FieldSpec> physical = {{"Vendor", kDataText, ""},
                                           {"Model", kDataText, ""},
                                           {"Serial Number", kDataText, ""},
                                           {"Description", kDataText, ""}};
  // Also the expected result for mesh types with no set of their own, such as 99 and -1, which
  // succeed instead of failing.
  const std::vector<FieldSpec> only = {{"Description", kDataText, ""}};
  const DefaultsCase cases[] = {
      {1, device,
       {{"SSH MGMT IPv4", kRaSSH, 22, 1, ""},
        {"TELNET MGMT IPv4", kRaTelnet, 23, 1, ""},
        {"HTTP MGMT IPv4", kRaHTTP, 80, 1, "/"},
        {"HTTPS MGMT IPv4", kRaHTTPS, 443, 1, "/"},
        {"SSH MGMT IPv6", kRaSSH, 22, 2, ""},
        {"TELNET MGMT IPv6", kRaTelnet, 23, 2, ""},
        {"HTTP MGMT IPv6", kRaHTTP, 80, 2, "/"},
        {"HTTPS MGMT IPv6", kRaHTTPS, 443, 2, "/"}}},
      {3, device,
       {{"SSH MGMT IPv4", kRaSSH, 22, 1, ""},
        {"RDP MGMT IPv4", kRaRDP, 3389, 1, ""},
        {"SSH MGMT IPv6", kRaSSH, 22, 2, ""},
        {"RDP MGMT IPv6", kRaRDP, 3389, 2, ""}}},
      {5, device,
       {{"SSH MGMT IPv4", kRaSSH, 22, 1, ""},
        {"RDP MGMT IPv4", kRaRDP, 3389, 1, ""},
        {"HTTP MGMT IPv4", kRaHTTP, 80, 1, "/"},
        {"SSH MGMT IPv6", kRaSSH, 22, 2, ""},
        {"RDP MGMT IPv6", kRaRDP, 3389, 2, ""},
        {"HTTP MGMT IPv6", kRaHTTP, 80, 2, "/"}}},
      {4,
       {{"Switch", kDataText, ""},
        {"VLAN", kDataText, ""},
        {"MGMT IPv4", kDataIPv4, "127.0.0.1/32"},
        {"MGMT IPv6", kDataIPv6, "0:0:0:0:0:0:0:1"},
        {"Description", kDataText, ""}},
       {{"SSH MGMT IPv4", kRaSSH, 22, 3, ""}, {"SSH MGMT IPv6", kRaSSH, 22, 4, ""}}},
      {2, physical, {}}, {7, physical, {}}, {8, physical, {}}, {9, physical, {}},
      {10, physical, {}},
      {6,
       {{"Vendor", kDataText, ""},
        {"Model", kDataText, ""},
        {"Serial Number", kDataText, ""},
        {"Number of Blades", kDataInteger, "0"},
        {"Description", kDataText, ""}},
       {}},
      {11,
       {{"Vendor", kDataText, ""},
        {"Serial Number", kDataText, ""},
        {"Size (GB)", kDataInteger, "0"},
        {"SPEED (RPM)", kDataInteger, "0"},
        {"Description", kDataText, ""}},
       {}},
      {12, {{"Location", kDataText, ""}, {"Description", kDataText, ""}}, {}},
      {0, only, {}}, {13, only, {}}, {14, only, {}}, {99, only, {}}, {-1, only, {}},
  };
  for (const DefaultsCase& c : cases) {
    DataDef d;
    // This field must be gone afterwards, and its id 1 must be free again for the first default
    // field.
    ASSERT_TRUE(addIntegerField(d, "stale", "1", "0", "9"));
    RemoteAccessList r;
    ASSERT_TRUE(addRemoteAccess(r, "kept", kRaPing, kRaFromHostName, -1, "", "h", 0, ""));
    ASSERT_TRUE(applyMeshTypeDefaults(c.meshType, d, r)) << c.meshType;
    // The counts are asserted because the loop below indexes the actual fields by the expected
    // ones.
    ASSERT_EQ(d.count(), static_cast<int32_t>(c.fields.size())) << c.meshType;
    for (size_t i = 0; i < c.fields.size(); ++i) {
      const DataField& f = d.fields[i];
      EXPECT_EQ(f.id, static_cast<int32_t>(i + 1));
      EXPECT_STREQ(f.label, c.fields[i].label) << c.meshType;
      EXPECT_EQ(f.kind, c.fields[i].kind) << c.meshType << " " << f.label;
      EXPECT_EQ(value(d, static_cast<int32_t>(i)), c.fields[i].value) << f.label;
      if (f.kind == kDataText) {
        const bool desc = std::strcmp(f.label, "Description") == 0;
        EXPECT_EQ(f.text.multiline, desc ? 1 : 0) << f.label;
        EXPECT_EQ(f.text.lines, desc ? 4 : 1) << f.label;
      }
      if (f.kind == kDataInteger) {
        EXPECT_EQ(f.integer.low, 0);
        // Number of Blades ends at 256 and the other integer defaults at 100000.
        EXPECT_EQ(f.integer.high, std::strcmp(f.label, "Number of Blades") == 0 ? 256 : 100000);
      }
    }
    // Appended after what the list held.
    ASSERT_EQ(r.count(), static_cast<int32_t>(c.remote.size() + 1)) << c.meshType;
    EXPECT_STREQ(r.defs[0].name, "kept");
    for (size_t i = 0; i < c.remote.size(); ++i) {
      // Shifted by one, since the entry named "kept" still stands at 0.
      const RemoteAccessDef& a = r.defs[i + 1];
      const RaSpec& e = c.remote[i];
      EXPECT_STREQ(a.name, e.name) << c.meshType;
      EXPECT_EQ(a.protocol, e.protocol) << e.name;
      EXPECT_EQ(a.port, e.port) << e.name;
      EXPECT_EQ(a.addressSource, kRaFromDataField) << e.name;
      EXPECT_EQ(a.dataFieldId, e.fieldId) << e.name;
      EXPECT_STREQ(a.path, e.path) << e.name;
      EXPECT_STREQ(a.interfaceName, "") << e.name;
      EXPECT_STREQ(a.addressText, "") << e.name;
      // The field it names is the management field of that family.
      const int32_t pos = findFieldById(d, a.dataFieldId);
      // A missing id gives -1, which must not be used as an index in the next check.
      ASSERT_GE(pos, 0);
      EXPECT_EQ(d.fields[pos].kind,
                std::string(e.name).ends_with("IPv6") ? kDataIPv6 : kDataIPv4);
    }
  }
}

// Texts that are too long are cut and not refused, and the copy of a list has to be independent of
// its source. Only the name is required: a null name fails the add, while a null interface name is
// stored as an empty text.
TEST(RemoteAccessList, AddCutsTextsAndListOperations) {
  RemoteAccessList r;
  EXPECT_FALSE(addRemoteAccess(r, nullptr, kRaSSH, 0, -1, "", "", 22, ""));
  // 400 characters exceed kRaMaxText, so each of the three texts below has to be cut.
  const std::string longText(400, 'x');
  ASSERT_TRUE(addRemoteAccess(r, longText.c_str(), kRaHTTP, kRaFromHostName, -1, nullptr,
                              longText.c_str(), 80, longText.c_str()));
  EXPECT_EQ(std::strlen(r.defs[0].name), kRaMaxText);
  EXPECT_EQ(std::strlen(r.defs[0].addressText), kRaMaxText);
  EXPECT_EQ(std::strlen(r.defs[0].path), kRaMaxText);
  EXPECT_STREQ(r.defs[0].interfaceName, "");
  ASSERT_TRUE(addRemoteAccess(r, "b", kRaPing, 0, -1, "", "", 0, ""));
  ASSERT_TRUE(addRemoteAccess(r, "c", kRaPing, 0, -1, "", "", 0, ""));
  // These two moves run into the ends and change nothing. The next pair acts: the order long, "b",
  // "c" becomes "b", long, "c" and then "b", "c", long.
  EXPECT_TRUE(moveRemoteAccessUp(r, 0));
  EXPECT_TRUE(moveRemoteAccessDown(r, 2));
  EXPECT_TRUE(moveRemoteAccessDown(r, 0));
  EXPECT_STREQ(r.defs[0].name, "b");
  EXPECT_TRUE(moveRemoteAccessUp(r, 2));
  EXPECT_STREQ(r.defs[1].name, "c");
  EXPECT_FALSE(moveRemoteAccessUp(r, 3));
  EXPECT_FALSE(removeRemoteAccess(r, -1));
  RemoteAccessList copy;
  ASSERT_TRUE(addRemoteAccess(copy, "old", kRaPing, 0, -1, "", "", 0, ""));
  ASSERT_TRUE(copyRemoteAccessList(copy, r));
  ASSERT_EQ(copy.count(), 3);
  EXPECT_STREQ(copy.defs[2].name, r.defs[2].name);
  // The copy was made before this removal and must keep its three entries.
  EXPECT_TRUE(removeRemoteAccess(r, 1));
  EXPECT_EQ(r.count(), 2);
  EXPECT_EQ(copy.count(), 3);
}
