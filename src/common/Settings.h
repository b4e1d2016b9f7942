#pragma once
// The files the program keeps for the user, and every value it keeps in its settings files: each
// file, section and key is named once, in Settings.cpp. The names are the ones the program has
// always written, so that the files users have keep working:
//
//   VoziRadavu.ini    "Nota/Nota" the rating (0..100), "Lang/Lang" the language's index
//   ViewerPos.ini     "Posicao/..." the viewer's place, "Som/Volume" (0..100), "Som/Mute" (1/0),
//                     "Reproducao/Velocidade" the speed
//   AcompanhaPos.ini  "Posicao/..." the follow-along panel's place
//
// A window's place is "Posicao/Top", "Left" (the frame's outer top left corner), "Width",
// "Height" (the client area) and "Geometry" (what QWidget::saveGeometry gives), all pixels.
//
// The settings files are read and written through TSettingsFile, which keeps QSettings' own
// INI format byte for byte and reads and writes only a regular file of its own. A TSettings
// reads each file once, when it is first asked for it, and is meant to live for one reading or
// one change (a window's start, its close), so that what it writes back is what the file held
// just before. A setter only changes what it read; Save() writes each file changed in one write
// (its other keys and sections kept), so that values set together are written together or not
// at all.
//
// Qt Core only: the windows, the lesson memory, the track choices and the logs all reach it.

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>
#include <QStringView>
#include <QVariant>
#include <map>
#include <memory>
#include <optional>

namespace od {

// Every file the program keeps for the user.
enum class TStoredFile {
  sfMainWindow, // VoziRadavu.ini, configuration folder
  sfViewer,     // ViewerPos.ini, configuration folder
  sfPanel,      // AcompanhaPos.ini, configuration folder
  sfResume,     // resume.json, state folder
  sfTracks,     // tracks.json, state folder
  sfErrorLog,   // errors.log, state folder
  sfUpdateLog,  // WUPDATE.LOG, state folder
  sfRecent,     // recently-used.xbel, the desktop's data folder (shared with other programs)
};

// The windows that keep their place, each in a file of its own.
enum class TSavedWindow { swViewer, swPanel };

// A window's place as its file holds it. What the file lacks, or holds as no integer, is empty.
struct TWindowPlace {
  std::optional<int> top, left, width, height;
  QByteArray geometry; // empty when none
  bool operator==(const TWindowPlace&) const = default;
};

// One file as the manual and --help list it.
struct TStoredFileNote {
  TStoredFile file;
  QString shownPath; // with "~" for the home folder, as the environment leaves it by default
  QString about;     // what it holds: one English sentence without its full stop
};

class TSettingsFile;

class TSettings {
public:
  TSettings();
  ~TSettings();
  TSettings(const TSettings&) = delete;
  TSettings& operator=(const TSettings&) = delete;

  // The rating until the user moves it.
  static constexpr int kDefaultRating = 100;
  static constexpr int kMaxRating = 100;
  // The viewer's volume, in percent.
  static constexpr int kDefaultVolume = 100;
  static constexpr int kMaxVolume = 100;

  // The file's name, without a folder ("VoziRadavu.ini").
  static QString FileName(TStoredFile aFile);
  // The file's full path, in the folder the environment names now: the configuration folder
  // ($XDG_CONFIG_HOME, else ~/.config, followed by "ovrimo-dezire/", made when missing, so that
  // the file can be written), the state folder (common/AppPath.h, StateFolder()) or the
  // desktop's data folder ($XDG_DATA_HOME, else ~/.local/share).
  static QString Path(TStoredFile aFile);
  // The file that keeps aWindow's place.
  static TStoredFile FileOf(TSavedWindow aWindow);
  static QString Path(TSavedWindow aWindow) { return Path(FileOf(aWindow)); }
  // Every file, in the order of TStoredFile.
  static QList<TStoredFileNote> Files();

  // ---- VoziRadavu.ini ----
  // 0..kMaxRating; kDefaultRating while the file holds no integer (a number beyond the ends
  // reads as the end).
  int Rating() const;
  void SetRating(int aRating);
  // The index of the interface language among aCount: aDefault while the file holds no integer,
  // 0 for an index outside 0..aCount - 1 (aDefault too).
  int Language(int aDefault, int aCount) const;
  void SetLanguage(int aIndex);

  // ---- ViewerPos.ini ----
  // 0..kMaxVolume; kDefaultVolume while the file holds no integer.
  int Volume() const;
  void SetVolume(int aVolume);
  // True only for "1" or "true" (in any letter case).
  bool Mute() const;
  void SetMute(bool aMute);
  // The playback rate (1 normal); 1 while the file holds no number above 0.
  double Speed() const;
  void SetSpeed(double aRate);

  // ---- A window's place ----
  // None when there is no file at all; a file that cannot be read (something else in its place)
  // holds no place.
  std::optional<TWindowPlace> WindowPlace(TSavedWindow aWindow) const;
  // Writes the keys aPlace holds (an empty one is left as the file has it); the file's other
  // keys and sections stay.
  void SetWindowPlace(TSavedWindow aWindow, const TWindowPlace& aPlace);
  // The same in a place file of another name (a window of a test's, say).
  std::optional<TWindowPlace> WindowPlaceIn(const QString& aIniPath) const;
  void SetWindowPlaceIn(const QString& aIniPath, const TWindowPlace& aPlace);

  // Writes what was set since the last Save, each file whole (TSettingsFile::Save). True when
  // every file was written (or nothing was set); a file that could not be written keeps its old
  // content, with a warning on "od.settings". Either way what was set is forgotten, and the
  // next getter reads the files anew.
  bool Save();

private:
  // The file at aPath as this object first read it, with what was set on it since.
  TSettingsFile& File(const QString& aPath) const;
  QVariant Value(const QString& aPath, QStringView aKey) const;
  void Set(const QString& aPath, QStringView aKey, const QVariant& aValue);

  mutable std::map<QString, std::unique_ptr<TSettingsFile>> FFiles;
  QStringList FChanged; // the paths of the files set since the last Save
};

} // namespace od
