// The playback tests need a QApplication: the player is a widget and its reports arrive
// through the UI thread's event loop. Without a platform chosen they run headless.
#include <QApplication>
#include <gtest/gtest.h>

int main(int aArgc, char** aArgv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(aArgc, aArgv);
  testing::InitGoogleTest(&aArgc, aArgv);
  return RUN_ALL_TESTS();
}
