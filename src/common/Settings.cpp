/*
 * Maps each stored file to its folder and name through one constant table, and turns the text held
 * in the settings files into checked values. A getter or setter builds a path, and the first use
 * of that path loads its file into a cache that later calls share. Setters change only the cached
 * copy and note the path as changed. Save() writes the noted files and then empties both the cache
 * and the list, so a change not followed by Save() never reaches the disk.
 */
#include "common/Settings.h"

#include "common/AppPath.h"
#include "common/SettingsFile.h"

#include <QFileInfo>
#include <QSettings>
#include <QStandardPaths>
#include <algorithm>

namespace od {

namespace {

// Where a file lies.
enum class TFolder { Config, State, DesktopData };

// One row of the table. It has only constant-friendly members, and its name and description point
// at string literals, so a row owns nothing and stays valid for the whole run.
struct TFileRow {
  TStoredFile file;
  TFolder folder;
  QStringView name;
  const char* about;
};

// Constant data: the error log's path is taken while the program's globals are made.
constexpr TFileRow kFiles[] = {
    {TStoredFile::sfMainWindow, TFolder::Config, u"VoziRadavu.ini",
     "The rating and the interface language chosen in the main window"},
    {TStoredFile::sfViewer, TFolder::Config, u"ViewerPos.ini",
     "The viewer's place and size, its volume, whether it is muted, and its speed"},
    {TStoredFile::sfPanel, TFolder::Config, u"AcompanhaPos.ini",
     "The follow-along panel's place and size"},
    {TStoredFile::sfResume, TFolder::State, u"resume.json",
     "Where each lesson was left and which marks of its play list were seen"},
    {TStoredFile::sfTracks, TFolder::State, u"tracks.json",
     "The audio and subtitle tracks chosen for each project"},
    {TStoredFile::sfErrorLog, TFolder::State, u"errors.log",
     "The error log; at 1 MiB it becomes errors.log.1 and a new one starts"},
    {TStoredFile::sfUpdateLog, TFolder::State, u"WUPDATE.LOG",
     "The update log; at 1 MiB it becomes WUPDATE.LOG.1 and a new one starts"},
    {TStoredFile::sfRecent, TFolder::DesktopData, u"recently-used.xbel",
     "The desktop's list of recently used files, shared with other programs: each project the "
     "user opens is added to it"},
};

// The search result is dereferenced unchecked, so every TStoredFile value must have a row in
// kFiles; add the row together with the enumerator.
const TFileRow& RowOf(TStoredFile aFile) {
  return *std::find_if(std::begin(kFiles), std::end(kFiles),
                       [aFile](const TFileRow& aRow) { return aRow.file == aFile; });
}

// The keys, each with its section.
constexpr QStringView kRating = u"Nota/Nota";
constexpr QStringView kLanguage = u"Lang/Lang";
constexpr QStringView kVolume = u"Som/Volume";
constexpr QStringView kMute = u"Som/Mute";
constexpr QStringView kSpeed = u"Reproducao/Velocidade";
// A window's place, written in this order.
constexpr QStringView kTop = u"Posicao/Top";
constexpr QStringView kLeft = u"Posicao/Left";
constexpr QStringView kWidth = u"Posicao/Width";
constexpr QStringView kHeight = u"Posicao/Height";
constexpr QStringView kGeometry = u"Posicao/Geometry";

// The integer a value's text holds (spaces around it allowed); none for anything else.
std::optional<int> IntegerIn(const QVariant& aValue) {
  if (!aValue.isValid()) return std::nullopt;
  bool ok = false;
  // Going through text treats a number just set and one read from the file alike: " 42 " gives 42,
  // while "12.5" and an empty text give none.
  const int number = aValue.toString().trimmed().toInt(&ok);
  return ok ? std::optional<int>(number) : std::nullopt;
}

} // namespace

TSettings::TSettings() = default;
// Defined here, where TSettingsFile is a complete type, because destroying the map's unique_ptrs
// needs it. Nothing is saved on destruction.
TSettings::~TSettings() = default;

QString TSettings::FileName(TStoredFile aFile) {
  return RowOf(aFile).name.toString();
}

QString TSettings::Path(TStoredFile aFile) {
  const TFileRow& row = RowOf(aFile);
  switch (row.folder) {
  case TFolder::Config:
    return ConfigFilePath(row.name.toString());
  case TFolder::State:
    // No separator is added here, so the folder has to end with its own slash, unlike the
    // desktop's data folder below.
    return StateFolder() + row.name.toString();
  case TFolder::DesktopData:
    break;
  }
  return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) + u'/' +
         row.name.toString();
}

// Anything but swViewer gets the panel's file, so a further window needs a case of its own or it
// would share that place.
TStoredFile TSettings::FileOf(TSavedWindow aWindow) {
  return aWindow == TSavedWindow::swViewer ? TStoredFile::sfViewer : TStoredFile::sfPanel;
}

// Builds the paths from fixed default folders instead of calling Path(), so the text doesn't vary
// with the environment. The order is that of kFiles, whose rows must therefore follow TStoredFile.
QList<TStoredFileNote> TSettings::Files() {
  QList<TStoredFileNote> notes;
  for (const TFileRow& row : kFiles) {
    QString folder;
    switch (row.folder) {
    case TFolder::Config:
      folder = QStringLiteral("~/.config/ovrimo-dezire/");
      break;
    case TFolder::State:
      folder = QStringLiteral("~/.local/state/ovrimo-dezire/");
      break;
    case TFolder::DesktopData:
      folder = QStringLiteral("~/.local/share/");
      break;
    }
    notes.append({row.file, folder + row.name.toString(), QString::fromLatin1(row.about)});
  }
  return notes;
}

// ---- The files ----------------------------------------------------------------------------

TSettingsFile& TSettings::File(const QString& aPath) const {
  // A path not seen before gets an empty pointer here, filled on the next line. The map is mutable
  // so that const getters can load files, and the returned reference holds until Save() clears the
  // map.
  std::unique_ptr<TSettingsFile>& file = FFiles[aPath];
  if (!file) file = std::make_unique<TSettingsFile>(aPath);
  return *file;
}

QVariant TSettings::Value(const QString& aPath, QStringView aKey) const {
  return File(aPath).Settings().value(aKey);
}

void TSettings::Set(const QString& aPath, QStringView aKey, const QVariant& aValue) {
  File(aPath).Settings().setValue(aKey, aValue);
  // Each path is listed once however many keys are set, so Save() writes that file a single time.
  if (!FChanged.contains(aPath)) FChanged.append(aPath);
}

bool TSettings::Save() {
  bool saved = true;
  // Save() stands to the left of && so that a failure in one file doesn't keep the remaining ones
  // from being tried.
  for (const QString& path : std::as_const(FChanged))
    saved = File(path).Save() && saved;
  FChanged.clear();
  // Dropping the cached files makes the next access load them again, and discards values whose
  // write failed.
  FFiles.clear();
  return saved;
}

// ---- VoziRadavu.ini -----------------------------------------------------------------------

int TSettings::Rating() const {
  const std::optional<int> rating = IntegerIn(Value(Path(TStoredFile::sfMainWindow), kRating));
  return qBound(0, rating.value_or(kDefaultRating), kMaxRating);
}

void TSettings::SetRating(int aRating) {
  Set(Path(TStoredFile::sfMainWindow), kRating, qBound(0, aRating, kMaxRating));
}

int TSettings::Language(int aDefault, int aCount) const {
  // The range check comes after the default is applied, so it covers both: with aCount 3, a stored
  // 5 gives 0, and so does an aDefault of 5 when nothing is stored.
  const int index = IntegerIn(Value(Path(TStoredFile::sfMainWindow), kLanguage)).value_or(aDefault);
  return index < 0 || index >= aCount ? 0 : index;
}

void TSettings::SetLanguage(int aIndex) {
  Set(Path(TStoredFile::sfMainWindow), kLanguage, aIndex);
}

// ---- ViewerPos.ini ------------------------------------------------------------------------

int TSettings::Volume() const {
  bool ok = false;
  const int volume = Value(Path(TStoredFile::sfViewer), kVolume).toInt(&ok);
  return ok ? qBound(0, volume, kMaxVolume) : kDefaultVolume;
}

void TSettings::SetVolume(int aVolume) {
  Set(Path(TStoredFile::sfViewer), kVolume, qBound(0, aVolume, kMaxVolume));
}

bool TSettings::Mute() const {
  const QString mute = Value(Path(TStoredFile::sfViewer), kMute).toString();
  return mute == u'1' || mute.compare(QStringLiteral("true"), Qt::CaseInsensitive) == 0;
}

void TSettings::SetMute(bool aMute) {
  Set(Path(TStoredFile::sfViewer), kMute, aMute ? 1 : 0);
}

double TSettings::Speed() const {
  bool ok = false;
  const double rate = Value(Path(TStoredFile::sfViewer), kSpeed).toDouble(&ok);
  // The comparison also turns away a NaN, since NaN > 0 is false; zero and negative rates read as
  // 1.0 too.
  return ok && rate > 0 ? rate : 1.0;
}

void TSettings::SetSpeed(double aRate) {
  Set(Path(TStoredFile::sfViewer), kSpeed, aRate);
}

// ---- A window's place ---------------------------------------------------------------------

std::optional<TWindowPlace> TSettings::WindowPlace(TSavedWindow aWindow) const {
  return WindowPlaceIn(Path(aWindow));
}

void TSettings::SetWindowPlace(TSavedWindow aWindow, const TWindowPlace& aPlace) {
  SetWindowPlaceIn(Path(aWindow), aPlace);
}

// A path with unsaved changes counts as present even when no file exists yet, so a place just set
// can be read back before Save().
std::optional<TWindowPlace> TSettings::WindowPlaceIn(const QString& aIniPath) const {
  // A file that is not there is no reason to look at the screen; one that cannot be read still
  // has the window fitted.
  if (!FChanged.contains(aIniPath) && !QFileInfo::exists(aIniPath)) return std::nullopt;
  TWindowPlace place;
  place.top = IntegerIn(Value(aIniPath, kTop));
  place.left = IntegerIn(Value(aIniPath, kLeft));
  place.width = IntegerIn(Value(aIniPath, kWidth));
  place.height = IntegerIn(Value(aIniPath, kHeight));
  place.geometry = Value(aIniPath, kGeometry).toByteArray();
  return place;
}

void TSettings::SetWindowPlaceIn(const QString& aIniPath, const TWindowPlace& aPlace) {
  // The pairs refer to aPlace's own members without copying them, which holds because they are
  // used only within this call.
  const std::pair<QStringView, const std::optional<int>&> numbers[] = {
      {kTop, aPlace.top}, {kLeft, aPlace.left}, {kWidth, aPlace.width}, {kHeight, aPlace.height}};
  for (const auto& [key, number] : numbers)
    if (number) Set(aIniPath, key, *number);
  if (!aPlace.geometry.isEmpty()) Set(aIniPath, kGeometry, aPlace.geometry);
}

} // namespace od
