// Starts the program's main window on the demo project, as a user does, under a real X server
// with a window manager, and saves pictures of the whole screen: the presentation as laid out,
// with the details window, with the slide viewer, and after the presentation has ended.
// scripts/screenshots.sh runs it under Xvfb and openbox. Not a test: nothing is compared.
//
//   layout_shots FOLDER LANGUAGE-INDEX
#include "../support/Demo.h"
#include "app/TPublicityView.h"
#include "app/TfrmOvrimoReader.h"
#include "common/Messages.h"
#include "playback/TPasLibVlcPlayer.h"
#include "playback/TfrmViewer.h"
#include "playback/VideoPlatform.h"
#include "presentation/TfrmManager.h"
#include "windows/TLanguages.h"
#include "windows/TfrmAcompanhamento.h"
#include "windows/TfrmAuxProject.h"
#include "windows/TfrmSlideView.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QPushButton>
#include <QScreen>
#include <QTemporaryDir>
#include <QTest>
#include <cstdio>

namespace od {

namespace {

// The whole screen, window frames included.
void Save(const QString& aFolder, const QString& aName) {
  QTest::qWait(700);
  const QString path = QDir(aFolder).filePath(aName + QStringLiteral(".png"));
  QGuiApplication::primaryScreen()->grabWindow(0).save(path);
  std::printf("%s\n", qPrintable(path));
}

} // namespace

} // namespace od

using namespace od;

int main(int argc, char** argv) {
  PrepareVideoPlatform();
  PrepareWebEngine();
  SetWebViewPluginFolder(OD_WEB_VIEW_DIR);
  QApplication app(argc, argv);
  QApplication::setQuitOnLastWindowClosed(false);
  if (argc < 3) {
    std::fprintf(stderr, "Usage: layout_shots FOLDER LANGUAGE-INDEX\n");
    return 64;
  }
  const QString out = QString::fromLocal8Bit(argv[1]);
  TLanguages::SetFolder(QStringLiteral(OD_LANGS_DIR));
  SetMessageHandler([](const TMessage& aMessage) {
    std::fprintf(stderr, "message: %s\n", qPrintable(aMessage.text));
  });
  QTemporaryDir folder;
  CopyDemo(folder.path());

  TfrmOvrimoReader window(folder.filePath(QStringLiteral("Aula 1@Resumo.mmrk")));
  window.findChild<QComboBox*>("cbbLanguage")
      ->setCurrentIndex(QString::fromLocal8Bit(argv[2]).toInt());
  window.show();
  const bool started = QTest::qWaitFor(
      [&] {
        TfrmManager* manager = window.frmManager();
        return manager && manager->Viewer() &&
               manager->Viewer()->Player()->GetVideoPosInMs() > 1500;
      },
      20000);
  if (!started) std::fprintf(stderr, "the presentation did not start\n");
  TfrmManager* manager = window.frmManager();
  if (manager && manager->Viewer()) manager->Viewer()->Player()->Pause();
  Save(out, QStringLiteral("layout-1-presentation"));

  QTest::mouseClick(window.findChild<QPushButton*>("btnProjectOptions"), Qt::LeftButton);
  Save(out, QStringLiteral("layout-2-details"));
  if (manager && manager->AuxProject()) manager->AuxProject()->close();

  if (manager && manager->Viewer()) {
    manager->Viewer()->DoJumpFolder(folder.filePath(QStringLiteral("Slides")));
    Save(out, QStringLiteral("layout-3-slides"));
    if (manager->Viewer()->SlideView()) manager->Viewer()->SlideView()->close();
  }

  // The presentation ends: the main window is back where it was.
  if (manager && manager->Acompanhamento()) manager->Acompanhamento()->close();
  Save(out, QStringLiteral("layout-4-ended"));
  window.close();
  return 0;
}
