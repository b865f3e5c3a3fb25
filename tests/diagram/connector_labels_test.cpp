// The port names a connector shows at its ends, from its "A end" and "B end" Text fields:
// which fields count, and where each label stands on the first and last segment.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "data/data_def.h"
#include "diagram/connector_labels.h"
#include "diagram/diagram.h"
#include "model_env.h"

namespace {

struct Fields {
  int32_t kind;  // kDataText, or another kind under the same label
  const char* label;
  const char* value;
};

struct LabelCase {
  const char* what;
  std::vector<Fields> fields;
  std::vector<std::string> expected;  // "1:text" / "2:text" in order
};

std::vector<std::string> texts(const Diagram& d, const Connector& c) {
  ConnectorEndLabel out[2];
  std::vector<std::string> v;
  const int32_t n = connectorEndLabels(d, c, out);
  for (int32_t i = 0; i < n; ++i) v.push_back(std::to_string(out[i].end) + ":" + out[i].text);
  return v;
}

struct Boxes {
  ModelScene scene;
  SceneLink link;
  Diagram d;
  int32_t x, y;
  explicit Boxes(float apart = 10) {
    addStandardMeshes(scene);
    link = scene.link();
    x = addElement(d, &link, {0, 0, 0}, {}, {1, 1, 1}, kGrey, kBox);
    y = addElement(d, &link, {apart, 0, 0}, {}, {1, 1, 1}, kGrey, kBox);
  }
  int32_t join(std::vector<Vec3> bends = {}) {
    return newConnector(d, &link, kConnectorLine, x, -1, y, -1, bends.data(),
                        int32_t(bends.size()), kGrey, 0.5f);
  }
};

bool near(Vec3 a, Vec3 b) {
  return std::abs(a.x - b.x) < 1e-4f && std::abs(a.y - b.y) < 1e-4f && std::abs(a.z - b.z) < 1e-4f;
}

}  // namespace

TEST(ConnectorLabels, OnlyTextFieldsNamedAEndAndBEndWithAValueMakeLabels) {
  const LabelCase cases[] = {
      {"both", {{kDataText, "A end", "swp1"}, {kDataText, "B end", "eth0"}}, {"1:swp1", "2:eth0"}},
      {"the B end alone", {{kDataText, "B end", "Gi0/1"}}, {"2:Gi0/1"}},
      {"in any order among other fields",
       {{kDataText, "Note", "x"}, {kDataText, "B end", "b"}, {kDataText, "A end", "a"}},
       {"1:a", "2:b"}},
      {"an empty value", {{kDataText, "A end", ""}}, {}},
      {"another kind under the label", {{kDataInteger, "A end", "5"}}, {}},
      {"another spelling", {{kDataText, "a end", "x"}, {kDataText, "A-end", "y"}}, {}},
  };
  for (const LabelCase& c : cases) {
    Boxes b;
    const int32_t k = b.join();
    DataDef* data = connectorData(b.d, k);
    for (const Fields& f : c.fields) {
      if (f.kind == kDataText) ASSERT_TRUE(addTextField(*data, f.label, f.value, false, "1"));
      else ASSERT_TRUE(addIntegerField(*data, f.label, f.value, "0", "9"));
    }
    EXPECT_EQ(texts(b.d, *liveConnector(b.d, k)), c.expected) << c.what;
  }
}

TEST(ConnectorLabels, LabelsStandOverTheFirstAndLastSegmentClearOfTheElementsAtTheEnds) {
  struct PlaceCase {
    const char* what;
    float apart;
    std::vector<Vec3> bends;
    Vec3 a, b;
  } cases[] = {
      // A box reaches 0.5 from its centre; the label stands 0.35 beyond, 0.18 over the line.
      {"straight", 10, {}, {0.85f, 0.18f, 0}, {9.15f, 0.18f, 0}},
      {"bent: along the first and the last segment", 10, {{0, 0, 4}, {10, 0, 4}},
       {0, 0.18f, 0.85f}, {10, 0.18f, 0.85f}},
      // Close together: 0.4 of the segment at the most, so the two never cross.
      {"short", 1.5f, {}, {0.6f, 0.18f, 0}, {0.9f, 0.18f, 0}},
  };
  for (const PlaceCase& c : cases) {
    Boxes b(c.apart);
    const int32_t k = b.join(c.bends);
    ASSERT_GE(k, 0) << c.what;
    DataDef* data = connectorData(b.d, k);
    ASSERT_TRUE(addTextField(*data, "A end", "p1", false, "1"));
    ASSERT_TRUE(addTextField(*data, "B end", "p2", false, "1"));
    ConnectorEndLabel out[2];
    ASSERT_EQ(connectorEndLabels(b.d, *liveConnector(b.d, k), out), 2) << c.what;
    EXPECT_TRUE(near(out[0].position, c.a)) << c.what << " A " << out[0].position.x << ","
                                            << out[0].position.y << "," << out[0].position.z;
    EXPECT_TRUE(near(out[1].position, c.b)) << c.what << " B " << out[1].position.x << ","
                                            << out[1].position.y << "," << out[1].position.z;
  }
}
