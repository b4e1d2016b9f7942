// The main of the test programs whose cases need the application object without windows: a
// project's opening is told from the event loop of the application's thread.
#include <QCoreApplication>
#include <gtest/gtest.h>

int main(int aArgc, char** aArgv) {
  QCoreApplication app(aArgc, aArgv);
  testing::InitGoogleTest(&aArgc, aArgv);
  return RUN_ALL_TESTS();
}
