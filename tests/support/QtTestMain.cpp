// The main of the test programs whose cases need a QApplication: windows are widgets, and the
// player's reports arrive through the UI thread's event loop. Without a platform chosen they run
// on Qt's offscreen platform, also when CTest lists the cases (it runs the program without the
// test environment).
#include <QApplication>
#include <gtest/gtest.h>

int main(int aArgc, char** aArgv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(aArgc, aArgv);
  testing::InitGoogleTest(&aArgc, aArgv);
  return RUN_ALL_TESTS();
}
