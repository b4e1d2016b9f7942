// The Qt platform before the application starts: the program chooses none, so that the programs
// it opens inherit no choice of ours; the user's choice stays as it was.

#include "playback/VideoPlatform.h"

#include <QByteArray>
#include <gtest/gtest.h>
#include <ostream>

namespace od {

namespace {

struct TPlatformCase {
  const char* FLabel;
  const char* FPlatform; // QT_QPA_PLATFORM before and after, nullptr for none
  const char* FDisplay;  // DISPLAY, nullptr for none
};
void PrintTo(const TPlatformCase& aCase, std::ostream* aOut) {
  *aOut << aCase.FLabel;
}

class PrepareVideoPlatformTest : public testing::TestWithParam<TPlatformCase> {
protected:
  QByteArray FSavedPlatform = qgetenv("QT_QPA_PLATFORM");
  QByteArray FSavedDisplay = qgetenv("DISPLAY");
  static void Set(const char* aName, const char* aValue) {
    if (aValue)
      qputenv(aName, aValue);
    else
      qunsetenv(aName);
  }
  static void Restore(const char* aName, const QByteArray& aValue) {
    Set(aName, aValue.isEmpty() ? nullptr : aValue.constData());
  }
  void TearDown() override {
    Restore("QT_QPA_PLATFORM", FSavedPlatform);
    Restore("DISPLAY", FSavedDisplay);
  }
};

TEST_P(PrepareVideoPlatformTest, ChoosesNoPlatform) {
  const TPlatformCase& c = GetParam();
  Set("QT_QPA_PLATFORM", c.FPlatform);
  Set("DISPLAY", c.FDisplay);
  PrepareVideoPlatform();
  EXPECT_EQ(qEnvironmentVariableIsSet("QT_QPA_PLATFORM"), c.FPlatform != nullptr);
  EXPECT_EQ(qgetenv("QT_QPA_PLATFORM"), QByteArray(c.FPlatform));
}

INSTANTIATE_TEST_SUITE_P(Table, PrepareVideoPlatformTest,
                         testing::Values(TPlatformCase{"NoneChosenOnX11", nullptr, ":0"},
                                         TPlatformCase{"NoneChosenNoDisplay", nullptr, nullptr},
                                         TPlatformCase{"Offscreen", "offscreen", ":0"},
                                         TPlatformCase{"Wayland", "wayland", ":0"},
                                         TPlatformCase{"Xcb", "xcb", ":0"}),
                         [](const testing::TestParamInfo<TPlatformCase>& aInfo) {
                           return aInfo.param.FLabel;
                         });

} // namespace

} // namespace od
