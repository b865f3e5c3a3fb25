/*
 * Builds data file paths and lends callers one engine device, created on first request and kept in
 * gDevice until a registered gtest environment drops it after the tests; callers must not drop it.
 */
#include "fonts_test_support.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace fonts_test {

namespace {
irr::IrrlichtDevice* gDevice = nullptr;

class DeviceEnvironment : public ::testing::Environment {
 public:
  void TearDown() override { dropNullDevice(); }
};
const auto* const kRegistered = ::testing::AddGlobalTestEnvironment(new DeviceEnvironment);
}  // namespace

std::string dataPath(const char* relative) {
  const char* dir = std::getenv("QV_DATA_DIR");
  // An empty variable counts as unset. The parts are joined unchanged, so relative needs its
  // leading slash.
  if (!dir || !*dir) dir = QV_FONTS_TEST_DATA_DIR;
  return std::string(dir) + relative;
}

irr::IrrlichtDevice* nullDevice() {
  if (!gDevice) {
    irr::SIrrlichtCreationParameters p;
    p.DriverType = irr::video::EDT_NULL;
    p.LoggingLevel = irr::ELL_ERROR;
    gDevice = irr::createDeviceEx(p);
  }
  return gDevice;
}

void dropNullDevice() {
  if (gDevice) gDevice->drop();
  gDevice = nullptr;
}

}  // namespace fonts_test
