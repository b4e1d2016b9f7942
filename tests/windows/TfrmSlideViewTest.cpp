#include "windows/TfrmSlideView.h"

#include "../support/Files.h"
#include "../support/Recorders.h"
#include "../support/Waits.h"
#include "common/Messages.h"
#include "windows/TPictureView.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPointer>
#include <QScreen>
#include <QSignalSpy>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QTest>
#include <QThreadPool>
#include <QTimer>
#include <QToolButton>
#include <gtest/gtest.h>

namespace od {

namespace {
// Each picture is one flat colour, so the picture on view tells which file it came from.
// The file's format follows its extension; other names get PNG.
void WritePicture(const QString& aPath, QColor aColor, QSize aSize = QSize(32, 24)) {
  QImage picture(aSize, QImage::Format_RGB32);
  picture.fill(aColor);
  const QString ext = aPath.section('.', -1).toLower();
  const char* format = ext == "jpg" ? "JPG" : ext == "bmp" ? "BMP" : "PNG";
  ASSERT_TRUE(picture.save(aPath, format)) << aPath.toStdString();
}

// Pictures are decoded off the UI thread; this waits until the latest load has landed.
void WaitForPicture(TfrmSlideView& aView) {
  ASSERT_TRUE(QTest::qWaitFor([&] { return !aView.isLoading(); }, 5000));
}

// Which of the flat colours the view shows (JPEG shifts colours a little).
QString Tone(const QImage& aPicture) {
  if (aPicture.isNull()) return "none";
  const QColor c = aPicture.pixelColor(aPicture.width() / 2, aPicture.height() / 2);
  const auto high = [](int v) { return v > 200; };
  const auto low = [](int v) { return v < 60; };
  if (high(c.red()) && low(c.green()) && low(c.blue())) return "red";
  if (low(c.red()) && high(c.green()) && low(c.blue())) return "green";
  if (low(c.red()) && low(c.green()) && high(c.blue())) return "blue";
  if (low(c.red()) && high(c.green()) && high(c.blue())) return "cyan";
  return c.name();
}

// The window's picture view, found by its name.
TPictureView* PictureView(TfrmSlideView& aView) {
  return aView.findChild<TPictureView*>("CXImgView");
}

QString Shown(const TfrmSlideView& aView) {
  return Tone(aView.Picture());
}

// The window's buttons, by their object names.
const char* const First = "jvImgFirst";
const char* const Prior = "jvImgPrior";
const char* const Play = "jvImgPlay";
const char* const Pause = "jvImgPause";
const char* const Next = "jvImgNext";
const char* const Last = "jvImgLast";

// Clicks button aName of the window, as the user does.
void Click(TfrmSlideView& aView, const char* aName) {
  auto* button = aView.findChild<QToolButton*>(aName);
  ASSERT_NE(nullptr, button) << aName;
  QTest::mouseClick(button, Qt::LeftButton);
}

// Types aSeconds into the field of the seconds between two pictures.
void TypeInterval(TfrmSlideView& aView, int aSeconds) {
  auto* field = aView.findChild<QSpinBox*>("jvSpinEdtPlay");
  ASSERT_NE(nullptr, field);
  field->setFocus();
  field->selectAll();
  QTest::keyClicks(field, QString::number(aSeconds));
  ASSERT_EQ(aSeconds, field->value());
}

class SlideView : public ::testing::Test {
protected:
  void SetUp() override { ASSERT_TRUE(FDir.isValid()); }

  QString Path(const QString& aName) const { return FDir.filePath(aName); }

  // The folder of the examples: three pictures, a text file, and what must not be listed.
  void MakeThree() {
    ASSERT_NO_FATAL_FAILURE(WritePicture(Path("c.png"), Qt::blue));
    ASSERT_NO_FATAL_FAILURE(WritePicture(Path("a.jpg"), Qt::red));
    ASSERT_NO_FATAL_FAILURE(WritePicture(Path("b.bmp"), Qt::green));
    WriteBytes(Path("notes.txt"), "not a picture");
  }

  // Opens FDir as the caller does: caption, then folder.
  void Open(TfrmSlideView& aView) {
    aView.SetiCaption(FDir.path());
    QString error;
    ASSERT_TRUE(aView.SetiFolder(FDir.path(), &error)) << error.toStdString();
    ASSERT_NO_FATAL_FAILURE(WaitForPicture(aView));
  }

  void Ticks(TfrmSlideView& aView, int aCount) {
    for (int i = 0; i < aCount; ++i) {
      aView.TimerTick();
      ASSERT_NO_FATAL_FAILURE(WaitForPicture(aView));
    }
  }

  QTemporaryDir FDir;
  TMessageRecorder FRecorder;
  QStringList& FMessages = FRecorder.texts;
};
} // namespace

TEST_F(SlideView, StartsEmptyWithItsCaptionAndCounter) {
  TfrmSlideView view;
  EXPECT_EQ(sldNone, view.iSlidePlayStatus());
  EXPECT_EQ(-1, view.iImgIndex());
  EXPECT_EQ(0, view.iTime());
  EXPECT_EQ(QString("01 de N"), view.CountText());
  EXPECT_EQ(5, view.Interval());
  EXPECT_EQ(5, view.findChild<QSpinBox*>("jvSpinEdtPlay")->minimum());
  EXPECT_EQ(60, view.findChild<QSpinBox*>("jvSpinEdtPlay")->maximum());
  EXPECT_FALSE(view.isTimerActive());
  EXPECT_EQ(1000, view.findChild<QTimer*>("tmrPlayer")->interval());
  EXPECT_TRUE(view.findChild<QListWidget*>("FileListBoxOcult")->isHidden());

  view.SetiCaption("C:\\Aula\\Slides");
  EXPECT_EQ(QString("C:\\Aula\\Slides"), view.iCaption());
  EXPECT_EQ(QString("Slides - C:\\Aula\\Slides"), view.windowTitle());
}

TEST_F(SlideView, ListsPicturesByNameAndShowsTheFirst) {
  ASSERT_NO_FATAL_FAILURE(MakeThree());
  TfrmSlideView view;
  ASSERT_NO_FATAL_FAILURE(Open(view));
  ASSERT_EQ(3, view.iCount());
  EXPECT_EQ(QString("a.jpg"), view.iFileName(0));
  EXPECT_EQ(QString("b.bmp"), view.iFileName(1));
  EXPECT_EQ(QString("c.png"), view.iFileName(2));
  EXPECT_EQ(0, view.iImgIndex());
  EXPECT_EQ(QString("1 de 3"), view.CountText());
  EXPECT_EQ(Path("a.jpg"), view.FileNameText());
  EXPECT_EQ(QString("red"), Shown(view));
  EXPECT_EQ(FDir.path(), view.iFolder());
  EXPECT_TRUE(FMessages.isEmpty());
}

TEST_F(SlideView, MatchesExtensionsInAnyLetterCase) {
  for (const char* name :
       {"e.Jpg", "D.PNG", "f.BMP", "g.jpeg", "h.gif", "i.png.txt", ".hidden.png"})
    ASSERT_NO_FATAL_FAILURE(WritePicture(Path(name), Qt::gray));
  QDir(FDir.path()).mkdir("folder.jpg");
  TfrmSlideView view;
  ASSERT_NO_FATAL_FAILURE(Open(view));
  QStringList names;
  for (int i = 0; i < view.iCount(); ++i)
    names << view.iFileName(i);
  EXPECT_EQ((QStringList{"D.PNG", "e.Jpg", "f.BMP"}), names);
}

TEST_F(SlideView, FolderWithATrailingSlashGivesCleanPaths) {
  ASSERT_NO_FATAL_FAILURE(MakeThree());
  TfrmSlideView view;
  ASSERT_TRUE(view.SetiFolder(FDir.path() + "/"));
  ASSERT_NO_FATAL_FAILURE(WaitForPicture(view));
  EXPECT_EQ(Path("a.jpg"), view.FileNameText());
}

TEST_F(SlideView, MovesStopAtTheLimits) {
  ASSERT_NO_FATAL_FAILURE(MakeThree());
  TfrmSlideView view;
  ASSERT_NO_FATAL_FAILURE(Open(view));
  struct Step {
    const char* button;
    const char* name;
    int index;
    const char* count;
    const char* color;
  };
  const Step steps[] = {
      {Prior, "prior on the first", 0, "1 de 3", "red"},
      {Next, "next", 1, "2 de 3", "green"},
      {Last, "last", 2, "3 de 3", "blue"},
      {Next, "next on the last", 2, "3 de 3", "blue"},
      {Prior, "prior", 1, "2 de 3", "green"},
      {First, "first", 0, "1 de 3", "red"},
      {Prior, "prior on the first again", 0, "1 de 3", "red"},
  };
  for (const Step& step : steps) {
    SCOPED_TRACE(step.name);
    ASSERT_NO_FATAL_FAILURE(Click(view, step.button));
    ASSERT_NO_FATAL_FAILURE(WaitForPicture(view));
    EXPECT_EQ(step.index, view.iImgIndex());
    EXPECT_EQ(QString(step.count), view.CountText());
    EXPECT_EQ(QString(step.color), Shown(view));
    EXPECT_EQ(Path(view.iFileName(step.index)), view.FileNameText());
  }
  EXPECT_TRUE(FMessages.isEmpty());
}

TEST_F(SlideView, EmptyFolderShowsNothingAndTheShowStopsAfterOneInterval) {
  WriteBytes(Path("notes.txt"), "only text");
  TfrmSlideView view;
  ASSERT_NO_FATAL_FAILURE(Open(view));
  EXPECT_EQ(0, view.iCount());
  EXPECT_EQ(QString("01 de N"), view.CountText());
  EXPECT_TRUE(view.FileNameText().isEmpty());
  for (const char* button : {First, Last, Next, Prior}) {
    ASSERT_NO_FATAL_FAILURE(Click(view, button));
    EXPECT_EQ(QString("01 de N"), view.CountText());
    EXPECT_TRUE(view.Picture().isNull());
  }
  ASSERT_NO_FATAL_FAILURE(Click(view, Play));
  ASSERT_NO_FATAL_FAILURE(Ticks(view, 4));
  EXPECT_EQ(sldPlaying, view.iSlidePlayStatus());
  ASSERT_NO_FATAL_FAILURE(Ticks(view, 1));
  EXPECT_EQ(sldStoped, view.iSlidePlayStatus());
  EXPECT_TRUE(view.isTimerActive());
  ASSERT_NO_FATAL_FAILURE(Ticks(view, 1)); // the tick after the stop switches the timer off
  EXPECT_FALSE(view.isTimerActive());
  EXPECT_TRUE(FMessages.isEmpty());
}

TEST_F(SlideView, MissingFolderFailsWithAClearError) {
  TfrmSlideView view;
  QString error;
  const QString missing = Path("nowhere");
  EXPECT_FALSE(view.SetiFolder(missing, &error));
  EXPECT_TRUE(error.contains(missing)) << error.toStdString();
  EXPECT_EQ(0, view.iCount());
  EXPECT_EQ(missing, view.iFolder());

  // The same window serves the next folder.
  ASSERT_NO_FATAL_FAILURE(MakeThree());
  EXPECT_TRUE(view.SetiFolder(FDir.path(), &error));
  ASSERT_NO_FATAL_FAILURE(WaitForPicture(view));
  EXPECT_EQ(QString("1 de 3"), view.CountText());

  // A file is no folder either; and nothing of the earlier folder stays on view.
  EXPECT_FALSE(view.SetiFolder(Path("a.jpg"), &error));
  EXPECT_EQ(QString("01 de N"), view.CountText());
  EXPECT_TRUE(view.Picture().isNull());
  EXPECT_TRUE(view.FileNameText().isEmpty());
}

TEST_F(SlideView, NextPassesOverABrokenPictureInSilence) {
  ASSERT_NO_FATAL_FAILURE(WritePicture(Path("a.png"), Qt::red));
  WriteBytes(Path("b.jpg"), QByteArray("\xff\xd8\xff\xe0 this is not a picture"));
  ASSERT_NO_FATAL_FAILURE(WritePicture(Path("c.png"), Qt::blue));
  TfrmSlideView view;
  ASSERT_NO_FATAL_FAILURE(Open(view));

  ASSERT_NO_FATAL_FAILURE(Click(view, Next));
  ASSERT_NO_FATAL_FAILURE(WaitForPicture(view));
  EXPECT_TRUE(FMessages.isEmpty());
  EXPECT_EQ(QString("red"), Shown(view)); // the previous picture stays
  EXPECT_EQ(Path("b.jpg"), view.FileNameText());
  EXPECT_EQ(QString("2 de 3"), view.CountText());

  ASSERT_NO_FATAL_FAILURE(Click(view, Next));
  ASSERT_NO_FATAL_FAILURE(WaitForPicture(view));
  EXPECT_EQ(QString("blue"), Shown(view));
}

TEST_F(SlideView, OtherMovesReportABrokenPicture) {
  WriteBytes(Path("a.png"), "PNG? no");
  ASSERT_NO_FATAL_FAILURE(WritePicture(Path("b.png"), Qt::green));
  WriteBytes(Path("c.bmp"), "BM broken");
  struct Case {
    const char* name;
    const char* button;
    const char* broken;
  };
  const Case cases[] = {
      {"first", First, "a.png"},
      {"prior", Prior, "a.png"},
      {"last", Last, "c.bmp"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TfrmSlideView view;
    ASSERT_NO_FATAL_FAILURE(Open(view)); // a.png: passed over in silence as the opening is a Next
    EXPECT_TRUE(FMessages.isEmpty());
    ASSERT_NO_FATAL_FAILURE(Click(view, Next)); // b.png
    ASSERT_NO_FATAL_FAILURE(WaitForPicture(view));
    ASSERT_EQ(QString("green"), Shown(view));
    ASSERT_NO_FATAL_FAILURE(Click(view, c.button));
    ASSERT_NO_FATAL_FAILURE(WaitForPicture(view));
    ASSERT_EQ(1, FMessages.size());
    EXPECT_TRUE(FMessages[0].contains(Path(c.broken))) << FMessages[0].toStdString();
    EXPECT_EQ(QString("green"), Shown(view));
    EXPECT_EQ(Path(c.broken), view.FileNameText());
    FMessages.clear();
  }
}

TEST_F(SlideView, AFileGoneSinceTheListingIsPassedOverInSilence) {
  ASSERT_NO_FATAL_FAILURE(MakeThree());
  TfrmSlideView view;
  ASSERT_NO_FATAL_FAILURE(Open(view));
  ASSERT_TRUE(QFile::remove(Path("b.bmp")));
  ASSERT_NO_FATAL_FAILURE(Click(view, Next));
  ASSERT_NO_FATAL_FAILURE(WaitForPicture(view));
  EXPECT_EQ(QString("red"), Shown(view));
  EXPECT_EQ(Path("b.bmp"), view.FileNameText());
  EXPECT_EQ(QString("2 de 3"), view.CountText());
  ASSERT_NO_FATAL_FAILURE(Click(view, Next));
  ASSERT_NO_FATAL_FAILURE(Click(view, Prior));
  ASSERT_NO_FATAL_FAILURE(WaitForPicture(view));
  EXPECT_EQ(QString("blue"), Shown(view));
  EXPECT_EQ(QString("2 de 3"), view.CountText());
  EXPECT_TRUE(FMessages.isEmpty());
}

TEST_F(SlideView, TheShowAdvancesEveryIntervalAndStopsAfterTheLast) {
  ASSERT_NO_FATAL_FAILURE(MakeThree());
  TfrmSlideView view;
  ASSERT_NO_FATAL_FAILURE(Open(view));
  ASSERT_NO_FATAL_FAILURE(Click(view, Play));
  EXPECT_EQ(sldPlaying, view.iSlidePlayStatus());
  EXPECT_TRUE(view.isTimerActive());
  ASSERT_NO_FATAL_FAILURE(Ticks(view, 4));
  EXPECT_EQ(0, view.iImgIndex());
  EXPECT_EQ(4, view.iTime());
  ASSERT_NO_FATAL_FAILURE(Ticks(view, 1)); // 5 s
  EXPECT_EQ(1, view.iImgIndex());
  EXPECT_EQ(0, view.iTime());
  EXPECT_EQ(QString("green"), Shown(view));
  ASSERT_NO_FATAL_FAILURE(Ticks(view, 5)); // 10 s
  EXPECT_EQ(2, view.iImgIndex());
  EXPECT_EQ(QString("3 de 3"), view.CountText());
  ASSERT_NO_FATAL_FAILURE(Ticks(view, 4));
  EXPECT_EQ(sldPlaying, view.iSlidePlayStatus());
  ASSERT_NO_FATAL_FAILURE(Ticks(view, 1)); // 15 s: the last picture has had its time
  EXPECT_EQ(sldStoped, view.iSlidePlayStatus());
  EXPECT_EQ(2, view.iImgIndex());
  EXPECT_EQ(QString("blue"), Shown(view));
  ASSERT_NO_FATAL_FAILURE(Ticks(view, 1));
  EXPECT_FALSE(view.isTimerActive());
  EXPECT_EQ(2, view.iImgIndex());
  // The tick that switched the timer off was counted: Play again stops one second earlier.
  EXPECT_EQ(1, view.iTime());
  ASSERT_NO_FATAL_FAILURE(Click(view, Play));
  EXPECT_TRUE(view.isTimerActive());
  ASSERT_NO_FATAL_FAILURE(Ticks(view, 4));
  EXPECT_EQ(sldStoped, view.iSlidePlayStatus());
}

TEST_F(SlideView, ArrowKeysWalkThePictures) {
  ASSERT_NO_FATAL_FAILURE(MakeThree());
  TfrmSlideView view;
  ASSERT_NO_FATAL_FAILURE(Open(view));
  view.show();
  view.activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&view));
  PictureView(view)->setFocus();
  const struct {
    Qt::Key key;
    int index;
  } keys[] = {{Qt::Key_Right, 1}, {Qt::Key_End, 2}, {Qt::Key_Left, 1}, {Qt::Key_Home, 0}};
  for (const auto& k : keys) {
    QTest::keyClick(PictureView(view), k.key);
    EXPECT_EQ(k.index, view.iImgIndex()) << k.key;
  }
  ASSERT_NO_FATAL_FAILURE(WaitForPicture(view));
}

TEST_F(SlideView, PauseKeepsTheCountForTheResume) {
  ASSERT_NO_FATAL_FAILURE(MakeThree());
  TfrmSlideView view;
  ASSERT_NO_FATAL_FAILURE(Open(view));
  ASSERT_NO_FATAL_FAILURE(Click(view, Play));
  ASSERT_NO_FATAL_FAILURE(Ticks(view, 3));
  ASSERT_NO_FATAL_FAILURE(Click(view, Pause));
  EXPECT_EQ(sldPaused, view.iSlidePlayStatus());
  EXPECT_TRUE(view.isTimerActive()); // the timer runs on; its ticks do nothing
  ASSERT_NO_FATAL_FAILURE(Ticks(view, 10));
  EXPECT_EQ(0, view.iImgIndex());
  EXPECT_EQ(3, view.iTime());
  ASSERT_NO_FATAL_FAILURE(Click(view, Play));
  ASSERT_NO_FATAL_FAILURE(Ticks(view, 1));
  EXPECT_EQ(0, view.iImgIndex());
  ASSERT_NO_FATAL_FAILURE(Ticks(view, 1)); // the second tick after Play
  EXPECT_EQ(1, view.iImgIndex());
}

TEST_F(SlideView, PauseBeforeAnyPlayAndNoneTicksDoNothing) {
  ASSERT_NO_FATAL_FAILURE(MakeThree());
  TfrmSlideView view;
  ASSERT_NO_FATAL_FAILURE(Open(view));
  ASSERT_NO_FATAL_FAILURE(Ticks(view, 6)); // sldNone
  EXPECT_EQ(0, view.iTime());
  ASSERT_NO_FATAL_FAILURE(Click(view, Pause));
  EXPECT_EQ(sldPaused, view.iSlidePlayStatus());
  EXPECT_FALSE(view.isTimerActive());
}

TEST_F(SlideView, TheIntervalIsReadAtEveryTick) {
  ASSERT_NO_FATAL_FAILURE(MakeThree());
  TfrmSlideView view;
  ASSERT_NO_FATAL_FAILURE(Open(view));
  ASSERT_NO_FATAL_FAILURE(Click(view, Play));
  ASSERT_NO_FATAL_FAILURE(Ticks(view, 3));
  ASSERT_NO_FATAL_FAILURE(TypeInterval(view, 60));
  ASSERT_NO_FATAL_FAILURE(Ticks(view, 56));
  EXPECT_EQ(0, view.iImgIndex());
  EXPECT_EQ(59, view.iTime());
  ASSERT_NO_FATAL_FAILURE(Ticks(view, 1));
  EXPECT_EQ(1, view.iImgIndex());
  // Lowered below the count already reached: the next tick advances.
  ASSERT_NO_FATAL_FAILURE(Ticks(view, 7));
  ASSERT_NO_FATAL_FAILURE(TypeInterval(view, 5));
  ASSERT_NO_FATAL_FAILURE(Ticks(view, 1));
  EXPECT_EQ(2, view.iImgIndex());
}

TEST_F(SlideView, AMoveByHandDoesNotRestartTheCount) {
  ASSERT_NO_FATAL_FAILURE(MakeThree());
  TfrmSlideView view;
  ASSERT_NO_FATAL_FAILURE(Open(view));
  ASSERT_NO_FATAL_FAILURE(Click(view, Play));
  ASSERT_NO_FATAL_FAILURE(Ticks(view, 4));
  ASSERT_NO_FATAL_FAILURE(Click(view, Next));
  ASSERT_NO_FATAL_FAILURE(WaitForPicture(view));
  ASSERT_NO_FATAL_FAILURE(Ticks(view, 1));
  EXPECT_EQ(2, view.iImgIndex());
}

TEST_F(SlideView, CounterReadsPlaceOfCount) {
  for (int i = 1; i <= 12; ++i)
    ASSERT_NO_FATAL_FAILURE(
        WritePicture(Path(QString("p%1.png").arg(i, 2, 10, QChar('0'))), Qt::gray));
  TfrmSlideView view;
  ASSERT_NO_FATAL_FAILURE(Open(view));
  for (int i = 0; i < 8; ++i)
    ASSERT_NO_FATAL_FAILURE(Click(view, Next));
  ASSERT_NO_FATAL_FAILURE(WaitForPicture(view));
  EXPECT_EQ(QString("9 de 12"), view.CountText());
  ASSERT_NO_FATAL_FAILURE(Click(view, Last));
  ASSERT_NO_FATAL_FAILURE(WaitForPicture(view));
  EXPECT_EQ(QString("12 de 12"), view.CountText());
}

TEST_F(SlideView, PicturesAreScaledToTheViewKeepingProportionsAndCentred) {
  TPictureView view;
  view.resize(400, 200);
  struct Case {
    QSize picture;
    QRect expected;
  };
  const Case cases[] = {
      {QSize(100, 100), QRect(100, 0, 200, 200)}, // scaled up
      {QSize(800, 100), QRect(0, 75, 400, 50)},   // scaled down, wide
      {QSize(40, 400), QRect(190, 0, 20, 200)},   // scaled down, tall
  };
  for (const Case& c : cases) {
    QImage picture(c.picture, QImage::Format_RGB32);
    picture.fill(Qt::white);
    view.SetPicture(picture);
    EXPECT_EQ(c.expected, view.PictureRect()) << c.picture.width() << "x" << c.picture.height();
  }
  view.ClearPicture();
  EXPECT_TRUE(view.PictureRect().isEmpty());
}

TEST_F(SlideView, PictureLargerThanTheScreenIsDecodedAtScreenSize) {
  const QSize screen = QGuiApplication::primaryScreen()->size();
  ASSERT_NO_FATAL_FAILURE(WritePicture(Path("wide.png"), Qt::red, QSize(screen.width() * 3, 64)));
  TfrmSlideView view;
  ASSERT_NO_FATAL_FAILURE(Open(view));
  const QImage shown = view.Picture();
  ASSERT_FALSE(shown.isNull());
  EXPECT_LE(shown.width(), std::max(screen.width(), 640) * 2);
  EXPECT_GE(shown.width(), 200);
}

TEST_F(SlideView, ContextMenuOffersOnlyLoadingAPicture) {
  TfrmSlideView view;
  EXPECT_EQ(Qt::ActionsContextMenu, PictureView(view)->contextMenuPolicy());
  ASSERT_EQ(1, PictureView(view)->actions().size());
  EXPECT_EQ(QString("actLoadPicture"), PictureView(view)->actions()[0]->objectName());

  // What the command does once a file is chosen: load it, reporting failures.
  ASSERT_NO_FATAL_FAILURE(WritePicture(Path("x.png"), Qt::cyan));
  WriteBytes(Path("y.png"), "broken");
  PictureView(view)->Load(Path("x.png"), true);
  ASSERT_NO_FATAL_FAILURE(WaitForPicture(view));
  EXPECT_EQ(QString("cyan"), Shown(view));
  PictureView(view)->Load(Path("y.png"), true);
  ASSERT_NO_FATAL_FAILURE(WaitForPicture(view));
  EXPECT_EQ(1, FMessages.size());
  EXPECT_EQ(QString("cyan"), Shown(view));
}

TEST_F(SlideView, ALaterLoadWinsOverOneStillRunning) {
  ASSERT_NO_FATAL_FAILURE(WritePicture(Path("a.png"), Qt::red));
  ASSERT_NO_FATAL_FAILURE(WritePicture(Path("b.png"), Qt::blue));
  TPictureView view;
  QSignalSpy finished(&view, &TPictureView::LoadFinished);
  view.Load(Path("a.png"), true);
  view.Load(Path("b.png"), true);
  ASSERT_TRUE(QTest::qWaitFor([&] { return !view.isLoading(); }, 5000));
  // The superseded load has ended and its result, queued, has arrived and been dropped.
  QThreadPool::globalInstance()->waitForDone();
  ASSERT_TRUE(RunQueued());
  EXPECT_EQ(QString("blue"), Tone(view.Picture()));
  EXPECT_EQ(1, finished.count());
  EXPECT_EQ(Path("b.png"), view.PictureFile());
}

TEST_F(SlideView, ClosingTheWindowWhileAPictureLoadsIsSafe) {
  // The last picture cannot be decoded, so a result that reached a live window would report it.
  // A window deleted while it loads drops the result: no report, nothing reaches a window
  // opened afterwards, which shows its own picture.
  ASSERT_NO_FATAL_FAILURE(MakeThree());
  WriteBytes(Path("z.png"), "broken");
  for (const bool deleteWhileLoading : {false, true}) {
    SCOPED_TRACE(deleteWhileLoading ? "deleted while loading" : "kept open");
    FMessages.clear();
    auto* view = new TfrmSlideView;
    ASSERT_TRUE(view->SetiFolder(FDir.path()));
    ASSERT_NO_FATAL_FAILURE(WaitForPicture(*view));
    ASSERT_NO_FATAL_FAILURE(Click(*view, Last));
    ASSERT_TRUE(view->isLoading());
    QPointer<TfrmSlideView> alive(view);
    if (deleteWhileLoading) delete view;
    QThreadPool::globalInstance()->waitForDone();
    QCoreApplication::processEvents();
    QCoreApplication::processEvents();
    EXPECT_EQ(deleteWhileLoading ? 0 : 1, FMessages.size());
    EXPECT_EQ(!deleteWhileLoading, !alive.isNull());
    delete alive.data();
  }

  TfrmSlideView next;
  QSignalSpy shown(&next, &TfrmSlideView::PictureShown);
  ASSERT_NO_FATAL_FAILURE(Open(next));
  EXPECT_EQ(QString("red"), Shown(next));
  ASSERT_EQ(1, shown.count());
  EXPECT_EQ(Path("a.jpg"), shown.at(0).at(0).toString());
  EXPECT_TRUE(FMessages.isEmpty());
}

} // namespace od
