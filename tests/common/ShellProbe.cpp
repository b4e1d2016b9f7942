// Starts as the player does: sets for itself what the player may set for itself only (a Qt
// platform of its own choosing, the web view's sandbox switched off as root), whatever the
// environment it was given holds, then asks the desktop's opener to open its one argument.
// Exits 0 when the opener reported success, 1 when it failed, 2 when no answer came.

#include "common/Shell.h"

#include <QCoreApplication>
#include <QTimer>

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  if (argc != 2) return 3;
  qputenv("QT_QPA_PLATFORM", "xcb");
  qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
  od::ShellOpen(nullptr, QString::fromLocal8Bit(argv[1]), QString(), QString(),
                [](bool aOk) { QCoreApplication::exit(aOk ? 0 : 1); });
  QTimer::singleShot(20000, &app, [] { QCoreApplication::exit(2); });
  return app.exec();
}
