// The settings object: the files users already have are read and written back byte for byte, a
// value out of its range reads as its nearest end or its default, and a window's place is kept
// in the file of its name and nowhere else.

#include "common/Settings.h"

#include "../support/Environment.h"
#include "../support/Files.h"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace od {

namespace {

// The three settings files as the program wrote them before the settings had an object of their
// own: the viewer closed at 681x466 in (257, 0) with the volume at 40, muted, at 1.25x (its place,
// then its sound, then its speed, each a write of its own), the panel closed at the screen's top
// left, and the main window closed with the rating at 42 and English.
const QByteArray kViewerIni =
    "[Posicao]\n"
    "Geometry=@ByteArray(\\x1\\xd9\\xd0\\xcb\\0\\x3\\0\\0\\0\\0\\x1\\x1\\0\\0\\0\\0\\0\\0\\x3"
    "\\xad\\0\\0\\x1\\xd5\\0\\0\\x1\\x3\\0\\0\\0\\x2\\0\\0\\x3\\xab\\0\\0\\x1\\xd3\\0\\0\\0\\0\\0"
    "\\0\\0\\0\\x3 \\0\\0\\x1\\x3\\0\\0\\0\\x2\\0\\0\\x3\\xab\\0\\0\\x1\\xd3)\n"
    "Height=466\n"
    "Left=257\n"
    "Top=0\n"
    "Width=681\n"
    "\n"
    "[Reproducao]\n"
    "Velocidade=1.25\n"
    "\n"
    "[Som]\n"
    "Mute=1\n"
    "Volume=40\n";
const QByteArray kPanelIni =
    "[Posicao]\n"
    "Geometry=@ByteArray(\\x1\\xd9\\xd0\\xcb\\0\\x3\\0\\0\\0\\0\\0\\0\\0\\0\\0\\0\\0\\0\\0\\xf4"
    "\\0\\0\\x2G\\0\\0\\0\\x2\\0\\0\\0\\x2\\0\\0\\0\\xf2\\0\\0\\x2\\x45\\0\\0\\0\\0\\0\\0\\0\\0\\x3"
    " "
    "\\0\\0\\0\\x2\\0\\0\\0\\x2\\0\\0\\0\\xf2\\0\\0\\x2\\x45)\n"
    "Height=580\n"
    "Left=0\n"
    "Top=0\n"
    "Width=241\n";
const QByteArray kMainIni = "[Lang]\nLang=1\n\n[Nota]\nNota=42\n";

// What QWidget::saveGeometry's bytes begin with.
const QByteArray kGeometryMagic("\x01\xd9\xd0\xcb", 4);

// The user's folders in a temporary folder for as long as it lives.
class TUserFolders {
public:
  TUserFolders() {
    FEnvironment.Set("XDG_CONFIG_HOME", FDir.filePath("config").toUtf8());
    FEnvironment.Set("XDG_STATE_HOME", FDir.filePath("state").toUtf8());
    FEnvironment.Set("XDG_DATA_HOME", FDir.filePath("data").toUtf8());
  }
  QString Config(const QString& aName) const {
    return FDir.filePath("config/ovrimo-dezire/" + aName);
  }
  QString Path() const { return FDir.path(); }

private:
  QTemporaryDir FDir;
  TScopedEnvironment FEnvironment;
};

} // namespace

// Every file keeps the name and the folder it always had: a renamed file would leave the user's
// settings and records behind.
TEST(Settings, EachFileLiesWhereItAlwaysDid) {
  const TUserFolders folders;
  ASSERT_FALSE(QFileInfo::exists(folders.Path() + "/config"));
  const struct {
    TStoredFile file;
    QString path; // under the temporary folder
    QString shown;
  } files[] = {
      {TStoredFile::sfMainWindow, "config/ovrimo-dezire/VoziRadavu.ini",
       "~/.config/ovrimo-dezire/VoziRadavu.ini"},
      {TStoredFile::sfViewer, "config/ovrimo-dezire/ViewerPos.ini",
       "~/.config/ovrimo-dezire/ViewerPos.ini"},
      {TStoredFile::sfPanel, "config/ovrimo-dezire/AcompanhaPos.ini",
       "~/.config/ovrimo-dezire/AcompanhaPos.ini"},
      {TStoredFile::sfResume, "state/ovrimo-dezire/resume.json",
       "~/.local/state/ovrimo-dezire/resume.json"},
      {TStoredFile::sfTracks, "state/ovrimo-dezire/tracks.json",
       "~/.local/state/ovrimo-dezire/tracks.json"},
      {TStoredFile::sfErrorLog, "state/ovrimo-dezire/errors.log",
       "~/.local/state/ovrimo-dezire/errors.log"},
      {TStoredFile::sfUpdateLog, "state/ovrimo-dezire/WUPDATE.LOG",
       "~/.local/state/ovrimo-dezire/WUPDATE.LOG"},
      {TStoredFile::sfRecent, "data/recently-used.xbel", "~/.local/share/recently-used.xbel"},
  };
  const QList<TStoredFileNote> notes = TSettings::Files();
  ASSERT_EQ(notes.size(), qsizetype(std::size(files)));
  for (qsizetype i = 0; i < notes.size(); ++i) {
    SCOPED_TRACE(files[i].path.toStdString());
    EXPECT_EQ(TSettings::Path(files[i].file), folders.Path() + u'/' + files[i].path);
    EXPECT_EQ(TSettings::FileName(files[i].file), QFileInfo(files[i].path).fileName());
    EXPECT_EQ(notes[i].file, files[i].file);
    EXPECT_EQ(notes[i].shownPath, files[i].shown);
    EXPECT_FALSE(notes[i].about.isEmpty());
  }
  // The configuration folder is made as soon as a path in it is taken, so that its files can be
  // written; the others are made by whoever writes there.
  EXPECT_TRUE(QFileInfo(folders.Path() + "/config/ovrimo-dezire").isDir());
  EXPECT_EQ(TSettings::Path(TSavedWindow::swViewer), folders.Config("ViewerPos.ini"));
  EXPECT_EQ(TSettings::Path(TSavedWindow::swPanel), folders.Config("AcompanhaPos.ini"));
}

// The files the program wrote before read as they were meant, and every value set back as it
// was read writes the same bytes; from no files at all, the windows' and the main window's
// closes (each write as they make it) write those bytes again.
TEST(Settings, FilesWrittenTheOldWayReadAndWriteBackByteForByte) {
  const TUserFolders folders;
  WriteBytes(folders.Config("ViewerPos.ini"), kViewerIni);
  WriteBytes(folders.Config("AcompanhaPos.ini"), kPanelIni);
  WriteBytes(folders.Config("VoziRadavu.ini"), kMainIni);

  TSettings settings;
  EXPECT_EQ(settings.Rating(), 42);
  EXPECT_EQ(settings.Language(0, 2), 1);
  EXPECT_EQ(settings.Volume(), 40);
  EXPECT_TRUE(settings.Mute());
  EXPECT_EQ(settings.Speed(), 1.25);
  const std::optional<TWindowPlace> viewer = settings.WindowPlace(TSavedWindow::swViewer);
  const std::optional<TWindowPlace> panel = settings.WindowPlace(TSavedWindow::swPanel);
  ASSERT_TRUE(viewer && panel);
  EXPECT_EQ((std::tuple{viewer->top, viewer->left, viewer->width, viewer->height}),
            (std::tuple{0, 257, 681, 466}));
  EXPECT_EQ((std::tuple{panel->top, panel->left, panel->width, panel->height}),
            (std::tuple{0, 0, 241, 580}));
  EXPECT_TRUE(viewer->geometry.startsWith(kGeometryMagic));
  EXPECT_TRUE(panel->geometry.startsWith(kGeometryMagic));
  EXPECT_NE(viewer->geometry, panel->geometry);

  settings.SetRating(settings.Rating());
  settings.SetLanguage(settings.Language(0, 2));
  settings.SetVolume(settings.Volume());
  settings.SetMute(settings.Mute());
  settings.SetSpeed(settings.Speed());
  settings.SetWindowPlace(TSavedWindow::swViewer, *viewer);
  settings.SetWindowPlace(TSavedWindow::swPanel, *panel);
  ASSERT_TRUE(settings.Save());
  EXPECT_EQ(ReadBytes(folders.Config("ViewerPos.ini")), kViewerIni);
  EXPECT_EQ(ReadBytes(folders.Config("AcompanhaPos.ini")), kPanelIni);
  EXPECT_EQ(ReadBytes(folders.Config("VoziRadavu.ini")), kMainIni);

  for (const char* name : {"ViewerPos.ini", "AcompanhaPos.ini", "VoziRadavu.ini"})
    ASSERT_TRUE(QFile::remove(folders.Config(name)));
  {
    TSettings place;
    place.SetWindowPlace(TSavedWindow::swViewer, *viewer);
    ASSERT_TRUE(place.Save());
    TSettings sound;
    sound.SetVolume(40);
    sound.SetMute(true);
    ASSERT_TRUE(sound.Save());
    TSettings speed;
    speed.SetSpeed(1.25);
    ASSERT_TRUE(speed.Save());
  }
  {
    TSettings place;
    place.SetWindowPlace(TSavedWindow::swPanel, *panel);
    TSettings main;
    main.SetRating(42);
    main.SetLanguage(1);
    ASSERT_TRUE(place.Save() && main.Save());
  }
  EXPECT_EQ(ReadBytes(folders.Config("ViewerPos.ini")), kViewerIni);
  EXPECT_EQ(ReadBytes(folders.Config("AcompanhaPos.ini")), kPanelIni);
  EXPECT_EQ(ReadBytes(folders.Config("VoziRadavu.ini")), kMainIni);
  // Nothing but the files themselves is left in the folder.
  EXPECT_EQ(QDir(QFileInfo(folders.Config("x")).path()).entryList(QDir::Files | QDir::Hidden),
            QStringList({"AcompanhaPos.ini", "ViewerPos.ini", "VoziRadavu.ini"}));
}

// What a file holds beyond a value's range reads as the nearest end, and what is no value of
// its kind as the default; a value set beyond its range is written as its nearest end.
TEST(Settings, AValueIsKeptWithinItsRange) {
  const TUserFolders folders;
  const struct {
    QByteArray main;   // VoziRadavu.ini
    QByteArray viewer; // ViewerPos.ini
    int rating, language, volume;
    bool mute;
    double speed;
  } cases[] = {
      {"", "", 100, 1, 100, false, 1.0}, // no files: the defaults (the language's is 1 here)
      {"[Nota]\nNota=0\n[Lang]\nLang=0\n", "[Som]\nVolume=0\nMute=0\n", 0, 0, 0, false, 1.0},
      {"[Nota]\nNota=250\n[Lang]\nLang=2\n", "[Som]\nVolume=180\nMute=TRUE\n", 100, 0, 100, true,
       1.0},
      {"[Nota]\nNota=-5\n[Lang]\nLang=-1\n",
       "[Som]\nVolume=-3\nMute=yes\n[Reproducao]\n"
       "Velocidade=-1\n",
       0, 0, 0, false, 1.0},
      {"[Nota]\nNota= 37 \n[Lang]\nLang=abc\n",
       "[Som]\nVolume=x\nMute=2\n[Reproducao]\nVelocidade=0\n", 37, 1, 100, false, 1.0},
      {"not an ini file at all\n\x01\x02", "[Reproducao]\nVelocidade=0.8\n", 100, 1, 100, false,
       0.8},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE((c.main + " | " + c.viewer).toStdString());
    for (const auto& [name, text] :
         {std::pair{"VoziRadavu.ini", c.main}, std::pair{"ViewerPos.ini", c.viewer}}) {
      QFile::remove(folders.Config(name));
      if (!text.isEmpty()) WriteBytes(folders.Config(name), text);
    }
    const TSettings settings;
    EXPECT_EQ(settings.Rating(), c.rating);
    EXPECT_EQ(settings.Language(1, 2), c.language);
    EXPECT_EQ(settings.Volume(), c.volume);
    EXPECT_EQ(settings.Mute(), c.mute);
    EXPECT_EQ(settings.Speed(), c.speed);
  }

  const struct { int set, written; } sets[] = {{250, 100}, {-5, 0}, {63, 63}};
  for (const auto& c : sets) {
    SCOPED_TRACE(c.set);
    TSettings settings;
    settings.SetRating(c.set);
    settings.SetVolume(c.set);
    ASSERT_TRUE(settings.Save());
    EXPECT_TRUE(ReadBytes(folders.Config("VoziRadavu.ini"))
                    .contains("Nota=" + QByteArray::number(c.written) + '\n'));
    EXPECT_TRUE(ReadBytes(folders.Config("ViewerPos.ini"))
                    .contains("Volume=" + QByteArray::number(c.written) + '\n'));
  }
}

// A window's place goes to the file of its name, beside what that file holds, and comes back
// from it alone; a window without a file has no place, and one whose file holds no number for a
// key has none for that key.
TEST(Settings, AWindowsPlaceIsKeptByItsName) {
  const TUserFolders folders;
  WriteBytes(folders.Config("ViewerPos.ini"), "[Som]\nVolume=40\nMute=1\n");
  const TWindowPlace place{10, 20, 300, 200, QByteArray("\x01\xd9\xd0\xcb=;\"\n\\", 9)};
  {
    const TSettings settings;
    EXPECT_EQ(settings.WindowPlace(TSavedWindow::swPanel), std::nullopt);
    const std::optional<TWindowPlace> none = settings.WindowPlace(TSavedWindow::swViewer);
    ASSERT_TRUE(none);
    EXPECT_EQ(*none, TWindowPlace{});
  }
  {
    TSettings settings;
    settings.SetWindowPlace(TSavedWindow::swViewer, place);
    ASSERT_TRUE(settings.Save());
  }
  EXPECT_FALSE(QFile::exists(folders.Config("AcompanhaPos.ini")));
  const TSettings settings;
  EXPECT_EQ(settings.WindowPlace(TSavedWindow::swViewer), place);
  EXPECT_EQ(settings.WindowPlace(TSavedWindow::swPanel), std::nullopt);
  EXPECT_EQ(settings.Volume(), 40);
  EXPECT_TRUE(settings.Mute());
  EXPECT_EQ(settings.WindowPlaceIn(folders.Config("ViewerPos.ini")), place);

  WriteBytes(folders.Config("AcompanhaPos.ini"),
             "[Posicao]\nTop= 7 \nLeft=abc\nWidth=1.5\nHeight=\nGeometry=\n");
  const std::optional<TWindowPlace> odd = TSettings().WindowPlace(TSavedWindow::swPanel);
  ASSERT_TRUE(odd);
  EXPECT_EQ(*odd, (TWindowPlace{7, std::nullopt, std::nullopt, std::nullopt, {}}));
}

// Values set together are written together: one file written once, or, when it cannot be
// written, not at all and nothing set left over for a later write.
TEST(Settings, ValuesSetTogetherAreWrittenInOneWriteOrNotAtAll) {
  const TUserFolders folders;
  WriteBytes(folders.Config("VoziRadavu.ini"), kMainIni);
  ASSERT_TRUE(QDir().mkpath(folders.Config("ViewerPos.ini"))); // a folder in its place
  TSettings settings;
  settings.SetRating(7);
  settings.SetLanguage(0);
  settings.SetVolume(10);
  EXPECT_FALSE(settings.Save());
  EXPECT_EQ(ReadBytes(folders.Config("VoziRadavu.ini")), "[Lang]\nLang=0\n\n[Nota]\nNota=7\n");
  EXPECT_TRUE(QFileInfo(folders.Config("ViewerPos.ini")).isDir());
  ASSERT_TRUE(QDir().rmdir(folders.Config("ViewerPos.ini")));
  EXPECT_TRUE(settings.Save()); // nothing left to write
  EXPECT_FALSE(QFile::exists(folders.Config("ViewerPos.ini")));
}

} // namespace od
