// The windows' position files as files: written only where they are regular files of their own
// and never emptied by a full disk; read without waiting on a pipe in their place.

#include "../support/OwnFiles.h"
#include "windows/WindowPosition.h"

#include <QSettings>
#include <QWidget>
#include <gtest/gtest.h>

namespace od {

namespace {

TEST(WindowPositionFiles, OnlyARegularFileOfItsOwnIsWritten) {
  QWidget window;
  window.resize(420, 310);
  window.move(35, 45);
  ExpectOnlyOwnFilesWritten(
      "ViewerPos.ini", {[&](const QString& aPath) { return SaveWindowPosition(&window, aPath); },
                        [](const QString& aPath) {
                          const QSettings ini(aPath, QSettings::IniFormat);
                          return ini.value("Posicao/Width").toInt() == 420 &&
                                 ini.value("Posicao/Top").toInt() == 45;
                        }});
}

// A pipe in the file's place would hold the viewer's start forever; a link is not followed.
TEST(WindowPositionFiles, OnlyARegularFileOfItsOwnIsRead) {
  ExpectOnlyOwnFilesRead(
      "AcompanhaPos.ini",
      [](const QString& aPath) {
        QWidget window;
        window.resize(300, 200);
        window.move(10, 20);
        const bool placed = ReadWindowPosition(&window, aPath);
        EXPECT_EQ(window.size(), QSize(300, 200));
        return placed;
      },
      "[Posicao]\nTop=45\nLeft=35\nWidth=420\nHeight=310\n");
}

} // namespace

} // namespace od
