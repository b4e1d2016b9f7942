// Shows the demo project through the project manager under a real X server and saves pictures
// of the screen: the viewer with a video frame, with what a command did over the video (in and
// out of full screen), with its context menu, and with the stand-in animation, and the
// follow-along panel on both pages; then the lesson opened again, with the offer to go on where
// it was left and a mark seen. scripts/screenshots.sh runs it under Xvfb. Not a test.
//
// presentation_shots FOLDER [LANGUAGE]: LANGUAGE 0 (Portuguese, default) or 1 (English).
#include "../support/Demo.h"
#include "../support/Openings.h"
#include "playback/PlaybackLog.h"
#include "playback/TKeyHelp.h"
#include "playback/TPasLibVlcPlayer.h"
#include "playback/TVideoSurface.h"
#include "playback/TfrmViewer.h"
#include "playback/VideoPlatform.h"
#include "presentation/TfrmManager.h"
#include "projects/LessonMemory.h"
#include "windows/TLanguages.h"
#include "windows/TfrmSlideView.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QMenu>
#include <QScreen>
#include <QTemporaryDir>
#include <QTest>
#include <cstdio>

namespace od {

namespace {

// The screen where aWindow lies, as the user sees it (the video is drawn by libvlc into a
// window of its own, which grabbing the widget would miss).
// Each window is brought to the screen's top left corner, on top, for its picture.
void Save(QWidget* aWindow, const QString& aFolder, const QString& aName) {
  aWindow->move(0, 0);
  aWindow->raise();
  QTest::qWait(400);
  const QRect frame = aWindow->frameGeometry();
  const QPixmap shot = QGuiApplication::primaryScreen()->grabWindow(0, frame.x(), frame.y(),
                                                                    frame.width(), frame.height());
  const QString path = QDir(aFolder).filePath(aName + QStringLiteral(".png"));
  shot.save(path);
  std::printf("%s\n", qPrintable(path));
}

// The whole screen, for what stands over the viewer in windows of its own.
void SaveScreen(const QString& aFolder, const QString& aName, const QRect& aArea = QRect()) {
  QTest::qWait(400);
  const QRect area = aArea.isNull() ? QGuiApplication::primaryScreen()->geometry() : aArea;
  const QPixmap shot = QGuiApplication::primaryScreen()->grabWindow(0, area.x(), area.y(),
                                                                    area.width(), area.height());
  const QString path = QDir(aFolder).filePath(aName + QStringLiteral(".png"));
  shot.save(path);
  std::printf("%s\n", qPrintable(path));
}

} // namespace

} // namespace od

using namespace od;

int main(int argc, char** argv) {
  PrepareVideoPlatform();
  QApplication app(argc, argv);
  const QString out = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QDir::currentPath();
  const int language = argc > 2 ? QString::fromLocal8Bit(argv[2]).toInt() : 0;
  // The lessons remembered go to a state folder of their own, never the user's.
  QTemporaryDir state;
  qputenv("XDG_STATE_HOME", state.path().toLocal8Bit());
  TLanguages::SetFolder(QStringLiteral(OD_LANGS_DIR));
  QTemporaryDir folder;
  CopyDemo(folder.path());

  TfrmManager manager(language);
  Opened(manager, folder.filePath(QStringLiteral("Aula 1@Resumo.mmrk")));
  manager.ProjectShow(0, true);
  TfrmViewer* viewer = manager.Viewer();
  QWidget* panel = manager.Acompanhamento();
  TPasLibVlcPlayer* player = viewer->Player();
  (void)QTest::qWaitFor([&] { return player->GetVideoPosInMs() > 1500; }, 15000);
  Save(viewer, out, QStringLiteral("viewer-video"));

  // What a command did, over the video: a seek; a picture saved, which names its file.
  viewer->SeekBy(5000);
  Save(viewer, out, QStringLiteral("viewer-feedback-seek"));
  const QString pictures = folder.filePath(QStringLiteral("Imagens"));
  QFile dirs(QDir(qEnvironmentVariable("XDG_CONFIG_HOME", QDir::homePath() + "/.config"))
                 .filePath(QStringLiteral("user-dirs.dirs")));
  if (dirs.open(QIODevice::WriteOnly))
    dirs.write("XDG_PICTURES_DIR=\"" + pictures.toUtf8() + "\"\n");
  dirs.close();
  viewer->SaveSnapshot();
  Save(viewer, out, QStringLiteral("viewer-feedback-snapshot"));

  // The context menu, as a right click on the video opens it.
  QWidget* video = viewer->VideoSurface();
  const QPoint at = video->rect().center() - QPoint(video->width() / 4, video->height() / 4);
  QContextMenuEvent menuEvent(QContextMenuEvent::Mouse, at, video->mapToGlobal(at));
  QApplication::sendEvent(video, &menuEvent);
  QWidget* menu = QApplication::activePopupWidget();
  const QRect viewerFrame = viewer->frameGeometry();
  SaveScreen(out, QStringLiteral("viewer-menu"),
             menu ? viewerFrame.united(menu->frameGeometry()) : viewerFrame);
  if (menu) menu->close();

  // The speed, beside the volume and as the command says it; paused, so that the note ahead
  // (and its slide show) waits.
  player->Pause();
  viewer->SetSpeed(1.5);
  Save(viewer, out, QStringLiteral("viewer-speed"));
  // The key table over the picture, as F1 shows it; a slide show that a note opened meanwhile
  // would stand over it.
  if (QWidget* slides = viewer->SlideView()) slides->hide();
  viewer->KeyHelp()->Toggle();
  Save(viewer, out, QStringLiteral("viewer-keys"));
  viewer->KeyHelp()->Toggle();
  // The context menu with the media's audio tracks open beside it.
  QApplication::sendEvent(video, &menuEvent);
  if (auto* main = qobject_cast<QMenu*>(QApplication::activePopupWidget())) {
    if (auto* tracks = viewer->findChild<QMenu*>(QStringLiteral("mnuAudioTracks"))) {
      const QRect line = main->actionGeometry(tracks->menuAction());
      main->setActiveAction(tracks->menuAction());
      tracks->popup(main->mapToGlobal(line.topRight()));
      QTest::qWait(300);
      SaveScreen(out, QStringLiteral("viewer-menu-tracks"),
                 viewerFrame.united(main->frameGeometry()).united(tracks->frameGeometry()));
      tracks->close();
    }
    main->close();
  }
  viewer->SetSpeed(1.0);
  player->Resume();
  Save(panel, out, QStringLiteral("demo-panel-marks"));

  player->Pause();
  manager.Links()->ShowNote(0);
  Save(panel, out, QStringLiteral("demo-panel-notes"));

  // Full screen, paused at the note: the note over the video, the mark's banner, the controls.
  // Nothing else over it: the slide show the note opened, what S said.
  if (QWidget* slides = viewer->SlideView()) slides->hide();
  if (auto* said = viewer->findChild<QWidget*>(QStringLiteral("lblFeedback"))) said->hide();
  viewer->ToggleFullScreen();
  QTest::qWait(600);
  viewer->ControlsWanted();
  viewer->MarkShow(0);
  QTest::qWait(400);
  const QPixmap full = QGuiApplication::primaryScreen()->grabWindow(0);
  const QString fullPath = QDir(out).filePath(QStringLiteral("viewer-fullscreen-note.png"));
  full.save(fullPath);
  std::printf("%s\n", qPrintable(fullPath));
  // What a command did, in full screen.
  viewer->SeekBy(-5000);
  SaveScreen(out, QStringLiteral("viewer-fullscreen-feedback"));
  // The key table in full screen, where it has the room for every row.
  if (auto* said = viewer->findChild<QWidget*>(QStringLiteral("lblFeedback"))) said->hide();
  viewer->KeyHelp()->Toggle();
  SaveScreen(out, QStringLiteral("viewer-fullscreen-keys"));
  viewer->KeyHelp()->Toggle();
  viewer->ToggleFullScreen();
  QTest::qWait(300);

  viewer->SetPlayerVisible(false);
  Save(viewer, out, QStringLiteral("viewer-animation"));
  manager.FormClose();

  // The next opening of the lesson, left in its second entry with its first mark seen: the offer
  // to go on above the video, the seen mark in the panel and on the track bar.
  TfrmManager again(language);
  Opened(again, folder.filePath(QStringLiteral("Aula 1@Resumo.mmrk")));
  TLessonMemory().Store(TLessonMemory::KeyOf(*again.iMarkProject()),
                        {1, 14000, {QStringLiteral("Abertura")}});
  again.ProjectShow(0, true);
  TPasLibVlcPlayer* resumed = again.Viewer()->Player();
  (void)QTest::qWaitFor([&] { return resumed->GetVideoPosInMs() > 1500; }, 15000);
  Save(again.Viewer(), out, QStringLiteral("viewer-resume"));
  Save(again.Acompanhamento(), out, QStringLiteral("demo-panel-seen"));
  again.FormClose();
  return 0;
}
