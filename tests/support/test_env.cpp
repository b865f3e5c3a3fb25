// Linked into every test program: tells tests where the sources, the build tree and the
// generated installation data are, whether they run under CTest or by hand. Values already in
// the environment win.
#include <cstdlib>

namespace {
struct TestEnvironment {
  TestEnvironment() {
    setenv("QV_SOURCE_DIR", QV_TEST_SOURCE_DIR, 0);
    setenv("QV_BUILD_DIR", QV_TEST_BUILD_DIR, 0);
    setenv("QV_DATA_DIR", QV_TEST_DATA_DIR, 0);
    // The application object made in a test finds its installation data (fonts, bitmaps, the
    // built-in mesh libraries it cannot start without) in the build tree.
    setenv("QUORVANDEL_HOME", QV_TEST_DATA_DIR, 0);
    // Recovery files go under the home a test makes for itself, never the user's own state.
    unsetenv("XDG_STATE_HOME");
  }
};
const TestEnvironment testEnvironment;
}  // namespace
