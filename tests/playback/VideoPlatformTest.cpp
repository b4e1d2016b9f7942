// The Qt platform chosen before the application starts: xcb when the user chose none and an X
// display is there, the user's choice otherwise.

#include "playback/VideoPlatform.h"

#include <QByteArray>
#include <gtest/gtest.h>
#include <ostream>
#include <vector>

namespace od {

namespace {

struct TPlatformCase {
  const char* FLabel;
  const char* FPlatform; // QT_QPA_PLATFORM before, nullptr for none
  const char* FDisplay;  // DISPLAY, nullptr for none
  std::vector<const char*> FArgs;
  const char* FChosen; // QT_QPA_PLATFORM after, "" for none
};
void PrintTo(const TPlatformCase& aCase, std::ostream* aOut) {
  *aOut << aCase.FLabel;
}

class PrepareVideoPlatformTest : public testing::TestWithParam<TPlatformCase> {
protected:
  QByteArray FSavedPlatform = qgetenv("QT_QPA_PLATFORM");
  QByteArray FSavedDisplay = qgetenv("DISPLAY");
  static void Restore(const char* aName, const QByteArray& aValue) {
    if (aValue.isEmpty())
      qunsetenv(aName);
    else
      qputenv(aName, aValue);
  }
  void TearDown() override {
    Restore("QT_QPA_PLATFORM", FSavedPlatform);
    Restore("DISPLAY", FSavedDisplay);
  }
};

TEST_P(PrepareVideoPlatformTest, ChoosesXcbOnlyWhenNothingWasChosen) {
  const TPlatformCase& c = GetParam();
  if (c.FPlatform)
    qputenv("QT_QPA_PLATFORM", c.FPlatform);
  else
    qunsetenv("QT_QPA_PLATFORM");
  if (c.FDisplay)
    qputenv("DISPLAY", c.FDisplay);
  else
    qunsetenv("DISPLAY");
  std::vector<char*> argv = {const_cast<char*>("dezire")};
  for (const char* arg : c.FArgs)
    argv.push_back(const_cast<char*>(arg));
  PrepareVideoPlatform(int(argv.size()), argv.data());
  EXPECT_EQ(qgetenv("QT_QPA_PLATFORM"), QByteArray(c.FChosen));
}

INSTANTIATE_TEST_SUITE_P(
    Table, PrepareVideoPlatformTest,
    testing::Values(TPlatformCase{"NoneChosen", nullptr, ":0", {}, "xcb"},
                    TPlatformCase{"NoDisplay", nullptr, nullptr, {}, ""},
                    TPlatformCase{"Offscreen", "offscreen", ":0", {}, "offscreen"},
                    TPlatformCase{"Wayland", "wayland", ":0", {"aula.mmrk"}, "wayland"},
                    TPlatformCase{"ArgPlatform", nullptr, ":0", {"-platform", "wayland"}, ""},
                    TPlatformCase{"ProjectArgOnly", nullptr, ":0", {"aula.mmrk"}, "xcb"}),
    [](const testing::TestParamInfo<TPlatformCase>& aInfo) { return aInfo.param.FLabel; });

} // namespace

} // namespace od
