// Shows the main window with the demo project open (not playing) and saves a picture of each of
// its tabs, to check the looks under a real X server (scripts/screenshots.sh runs it under
// Xvfb). Not a test: nothing is compared.
//
//   mainwin_shots FOLDER LANGUAGE-INDEX
#include "../support/Demo.h"
#include "app/TPublicityView.h"
#include "app/TfrmOvrimoReader.h"
#include "common/Messages.h"
#include "windows/TLanguages.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <cstdio>

namespace od {

namespace {
void Save(QWidget& aWindow, const QString& aFolder, const QString& aName) {
  QTest::qWait(300);
  const QString path = QDir(aFolder).filePath(aName + ".png");
  aWindow.grab().save(path);
  std::printf("%s\n", qPrintable(path));
}
} // namespace

} // namespace od

using namespace od;

int main(int argc, char** argv) {
  PrepareWebEngine();
  SetWebViewPluginFolder(OD_WEB_VIEW_DIR);
  QApplication app(argc, argv);
  if (argc < 3) {
    std::fprintf(stderr, "Usage: mainwin_shots FOLDER LANGUAGE-INDEX\n");
    return 64;
  }
  const QString out = QString::fromLocal8Bit(argv[1]);
  const int lang = QString::fromLocal8Bit(argv[2]).toInt();
  TLanguages::SetFolder(OD_LANGS_DIR);
  SetMessageHandler([](const TMessage& aMessage) {
    std::fprintf(stderr, "message: %s\n", qPrintable(aMessage.text));
  });
  QTemporaryDir folder;
  CopyDemo(folder.path());

  TfrmOvrimoReader window(folder.filePath("Aula 1@Resumo.mmrk"));
  window.findChild<QCheckBox*>("chkProjectAutoPlay")->setChecked(false);
  window.findChild<QComboBox*>("cbbLanguage")->setCurrentIndex(lang);
  window.show();
  if (!QTest::qWaitForWindowExposed(&window)) std::fprintf(stderr, "window not exposed\n");
  QTest::qWait(500);
  window.raise();
  window.activateWindow();
  const char* names[] = {"main-0-projeto", "main-1-publicidade", "main-2-config", "main-3-doacao",
                         "main-4-sobre"};
  auto* pages = window.findChild<QTabWidget*>("pgc1");
  for (int i = 0; i < pages->count(); ++i) {
    pages->setCurrentIndex(i);
    Save(window, out, QString::fromLatin1(names[i]));
  }
  pages->setCurrentIndex(3);
  QTest::mouseClick(window.findChild<QLabel*>("lbl3"), Qt::LeftButton);
  Save(window, out, QStringLiteral("main-3-doacao-texto"));
  window.close();
  return 0;
}
