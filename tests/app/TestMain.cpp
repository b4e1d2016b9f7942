// The window tests need a QApplication: the windows are widgets and the player's reports arrive
// through the UI thread's event loop. Without a platform chosen they run headless.
#include <QApplication>
#include <gtest/gtest.h>

int main(int aArgc, char** aArgv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(aArgc, aArgv);
  testing::InitGoogleTest(&aArgc, aArgv);
  return RUN_ALL_TESTS();
}
