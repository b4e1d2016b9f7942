/*
 * Lists, switches and remembers the audio and subtitle tracks of the media being played. A choice
 * made by key, menu line or file dialog goes to the player first; only when the player accepts it
 * is it shown, traced and saved under the project's path. Stop, track and time signals from the
 * player drive the rest: a stop clears the state of the opening, and later signals look for the
 * track of an added subtitle file and put the saved choice back once. An added file stays pending
 * in FAddedFile between the call that adds it and the signal at which its track is listed. Saved
 * choices hold the player's own track names, while the user sees names built from language, title
 * and place.
 */
#include "playback/TMediaTracks.h"

#include "playback/PlaybackLog.h"
#include "playback/TPasLibVlcPlayer.h"
#include "windows/PlainText.h"

#include <QAction>
#include <QCoreApplication>
#include <QFileDialog>
#include <QFileInfo>
#include <QLocale>
#include <QMenu>
#include <QRegularExpression>
#include <algorithm>

namespace od {

namespace {

using TTrack = TPasLibVlcPlayer::TTrack;

// A menu line shows a name as it is ("&" would otherwise mark a shortcut letter), cut to a line.
QString MenuText(const QString& aText) {
  // Ampersands are doubled after the name is shortened, so a cut cannot split a pair: "A & B"
  // becomes "A && B".
  QString text = ShownName(aText);
  return text.replace(u'&', QStringLiteral("&&"));
}

// The track of that id and name; else the first of that name (the ids of a media's tracks can
// change when the files beside it change); else -1. A track of no name matches by id alone.
int FindTrack(const QList<TTrack>& aTracks, int aId, const QString& aName) {
  // Id and name together are tried over the whole list before the name alone. With 3 and
  // "Commentary" saved, a list holding "Commentary" as 1 and 3 gives 3; if only 1 still has that
  // name, it gives 1.
  for (const TTrack& track : aTracks)
    if (track.FId == aId && (aName.isEmpty() || track.FName == aName)) return track.FId;
  // Without this test a saved track of no name would match the first nameless track, whatever its
  // id.
  if (!aName.isEmpty())
    for (const TTrack& track : aTracks)
      if (track.FName == aName) return track.FId;
  return -1;
}

// The languages a lesson's tracks are most likely in, by their names in Portuguese (the other
// interface's come from the translations); Qt knows each language by its code but names it in
// English or in its own language only. Any other language is named in its own language.
struct TLanguageName {
  QLocale::Language FLanguage;
  // Also the lookup key for the translation, so changing a text here detaches it from its
  // translated entries.
  const char* FName;
};
// QT_TRANSLATE_NOOP only marks the texts for extraction; LanguageName translates them when asked.
// The context given here must stay the same as the one it passes, or the lookup falls back to the
// Portuguese text.
constexpr TLanguageName kLanguageNames[] = {
    {QLocale::Portuguese, QT_TRANSLATE_NOOP("od::TMediaTracks", "Português")},
    {QLocale::English, QT_TRANSLATE_NOOP("od::TMediaTracks", "Inglês")},
    {QLocale::Spanish, QT_TRANSLATE_NOOP("od::TMediaTracks", "Espanhol")},
    {QLocale::French, QT_TRANSLATE_NOOP("od::TMediaTracks", "Francês")},
    {QLocale::German, QT_TRANSLATE_NOOP("od::TMediaTracks", "Alemão")},
    {QLocale::Italian, QT_TRANSLATE_NOOP("od::TMediaTracks", "Italiano")},
    {QLocale::Dutch, QT_TRANSLATE_NOOP("od::TMediaTracks", "Neerlandês")},
    {QLocale::Catalan, QT_TRANSLATE_NOOP("od::TMediaTracks", "Catalão")},
    {QLocale::Galician, QT_TRANSLATE_NOOP("od::TMediaTracks", "Galego")},
    {QLocale::Basque, QT_TRANSLATE_NOOP("od::TMediaTracks", "Basco")},
    {QLocale::Latin, QT_TRANSLATE_NOOP("od::TMediaTracks", "Latim")},
    {QLocale::Guarani, QT_TRANSLATE_NOOP("od::TMediaTracks", "Guarani")},
    {QLocale::Russian, QT_TRANSLATE_NOOP("od::TMediaTracks", "Russo")},
    {QLocale::Ukrainian, QT_TRANSLATE_NOOP("od::TMediaTracks", "Ucraniano")},
    {QLocale::Polish, QT_TRANSLATE_NOOP("od::TMediaTracks", "Polonês")},
    {QLocale::Czech, QT_TRANSLATE_NOOP("od::TMediaTracks", "Tcheco")},
    {QLocale::Hungarian, QT_TRANSLATE_NOOP("od::TMediaTracks", "Húngaro")},
    {QLocale::Romanian, QT_TRANSLATE_NOOP("od::TMediaTracks", "Romeno")},
    {QLocale::Greek, QT_TRANSLATE_NOOP("od::TMediaTracks", "Grego")},
    {QLocale::Turkish, QT_TRANSLATE_NOOP("od::TMediaTracks", "Turco")},
    {QLocale::Swedish, QT_TRANSLATE_NOOP("od::TMediaTracks", "Sueco")},
    {QLocale::Danish, QT_TRANSLATE_NOOP("od::TMediaTracks", "Dinamarquês")},
    {QLocale::NorwegianBokmal, QT_TRANSLATE_NOOP("od::TMediaTracks", "Norueguês")},
    {QLocale::Finnish, QT_TRANSLATE_NOOP("od::TMediaTracks", "Finlandês")},
    {QLocale::Arabic, QT_TRANSLATE_NOOP("od::TMediaTracks", "Árabe")},
    {QLocale::Hebrew, QT_TRANSLATE_NOOP("od::TMediaTracks", "Hebraico")},
    {QLocale::Hindi, QT_TRANSLATE_NOOP("od::TMediaTracks", "Hindi")},
    {QLocale::Chinese, QT_TRANSLATE_NOOP("od::TMediaTracks", "Chinês")},
    {QLocale::Japanese, QT_TRANSLATE_NOOP("od::TMediaTracks", "Japonês")},
    {QLocale::Korean, QT_TRANSLATE_NOOP("od::TMediaTracks", "Coreano")},
};

// The -1 for an id not listed is relied on by the callers: stepping adds one to it and lands on
// the first track, and QList::value(-1) gives a default track instead of failing.
int IndexOf(const QList<TTrack>& aTracks, int aId) {
  for (int i = 0; i < aTracks.size(); ++i)
    if (aTracks.at(i).FId == aId) return i;
  return -1;
}

} // namespace

QString LanguageName(const QString& aTag) {
  // The language part of a tag with a region or a script ("pt-BR", "pt_BR", "zh-Hans").
  const QString code = aTag.trimmed().section(QRegularExpression(QStringLiteral("[-_]")), 0, 0);
  // ISO 639-2's codes for no language, several, none that applies and one not coded.
  static const QStringList none = {QStringLiteral("und"), QStringLiteral("mul"),
                                   QStringLiteral("zxx"), QStringLiteral("mis")};
  // Codes of two or three letters go on, so "pt-BR" passes as "pt" and "eng" as it is; an empty
  // tag has size 0 and ends here.
  if (code.size() < 2 || code.size() > 3 || none.contains(code, Qt::CaseInsensitive)) return {};
  const QLocale::Language language = QLocale::codeToLanguage(code.toLower());
  if (language == QLocale::AnyLanguage || language == QLocale::C) return {};
  for (const TLanguageName& known : kLanguageNames)
    if (known.FLanguage == language)
      return QCoreApplication::translate("od::TMediaTracks", known.FName);
  // Reached only by languages outside the table. Many languages write their own name in lower
  // case, so the first letter is raised to match the table's names: "íslenska" becomes "Íslenska".
  QString name = QLocale(language).nativeLanguageName();
  if (name.isEmpty()) name = QLocale::languageToString(language);
  return name.left(1).toUpper() + name.mid(1);
}

// Works in two passes: first a name for each track by itself, then a number for those that came
// out alike. The result has one entry per track, so callers can index it by the track's place.
QStringList ShownTrackNames(const QList<TTrack>& aTracks) {
  QStringList names;
  for (int i = 0; i < aTracks.size(); ++i) {
    const TTrack& track = aTracks.at(i);
    QString name = LanguageName(track.FLanguage);
    if (name.isEmpty())
      name = track.FName.isEmpty() ? TMediaTracks::tr("Faixa %1").arg(i + 1) : track.FName;
    else if (!track.FTitle.isEmpty() && track.FTitle.compare(name, Qt::CaseInsensitive) != 0)
      name = TMediaTracks::tr("%1 (%2)").arg(name, track.FTitle);
    names << name;
  }
  // Two English tracks without titles: told apart by their place.
  QStringList shown = names;
  // Counted in names while shown is changed: two tracks "Inglês" become "Inglês — faixa 1" and
  // "Inglês — faixa 2". Counting in the changed list would leave the second one looking unique.
  for (int i = 0; i < names.size(); ++i)
    if (names.count(names.at(i)) > 1)
      shown[i] = TMediaTracks::tr("%1 — faixa %2").arg(names.at(i)).arg(i + 1);
  return shown;
}

// aPlayer is not owned and is used without a null check, so it must outlive this object's use of
// it. aProject and aFeedback are also called unchecked and must hold a function.
TMediaTracks::TMediaTracks(TPasLibVlcPlayer* aPlayer, QWidget* aDialogParent,
                           TProjectSource aProject, TFeedback aFeedback, QObject* aParent)
    : QObject(aParent), FPlayer(aPlayer), FDialogParent(aDialogParent),
      FProject(std::move(aProject)), FFeedback(std::move(aFeedback)) {
  // Each opening of a media starts with libvlc's own choice, then the project's is put back.
  connect(FPlayer, &TPasLibVlcPlayer::OnMediaPlayerStopped, this, [this] {
    FRestored = false;
    // Track ids mean something only within one opening. A kept id could equal that of an ordinary
    // track in the next media, and choosing that track would then be saved as coming from a file.
    FFileTrack = -1;
    FAddedFile.clear();
  });
  // libvlc lists a file added while the media plays without saying so: the time reports look
  // for its track too.
  connect(FPlayer, &TPasLibVlcPlayer::OnMediaPlayerTracksChanged, this, [this] {
    FindAddedTrack();
    RestoreWhenKnown();
  });
  connect(FPlayer, &TPasLibVlcPlayer::OnMediaPlayerTimeChanged, this, [this] {
    FindAddedTrack();
    RestoreWhenKnown();
  });
}

// Called at each time report, so it returns at once unless a file is pending. If no new track is
// listed yet, the file stays pending and the next signal tries again.
void TMediaTracks::FindAddedTrack() {
  if (FAddedFile.isEmpty()) return;
  // The track the added file brought: the one that was not there before.
  for (const TTrack& track : FPlayer->SubtitleTracks()) {
    if (FTracksBeforeFile.contains(track.FId)) continue;
    FFileTrack = track.FId;
    // Emptying FAddedFile ends the search; otherwise each later report would find the same track
    // and save it again.
    const QString file = std::exchange(FAddedFile, {});
    qCDebug(lcPlayback).noquote() << QStringLiteral("subtitles file=%1 track=%2")
                                         .arg(LogQuoted(file), QString::number(track.FId));
    // FAddedFor is empty when the file was added by RestoreWhenKnown, whose choice is already
    // saved. It differs from the current project if another was opened meanwhile, and the choice
    // must not land there.
    if (!FAddedFor.isEmpty() && FAddedFor == FProject())
      Remember([&](TTrackChoice& c) {
        c.FSubtitles = track.FId;
        c.FSubtitlesName = track.FName;
        c.FSubtitlesFromFile = true;
      });
    return;
  }
}

// The whole list is named even for one track, since the number added to equal names depends on the
// others. An id not listed gives an empty name.
QString TMediaTracks::TrackName(bool aAudio, int aId) const {
  const QList<TTrack> tracks = aAudio ? FPlayer->AudioTracks() : FPlayer->SubtitleTracks();
  const int i = IndexOf(tracks, aId);
  if (i < 0) return {};
  return ShownTrackNames(tracks).at(i);
}

// Reads the project's saved choice, lets aChange alter it and writes it back whole, so an audio
// change keeps the subtitle fields and the reverse. With no project open nothing is saved; a
// failed save is only logged, and the track stays in use.
void TMediaTracks::Remember(const std::function<void(TTrackChoice&)>& aChange) {
  const QString project = FProject();
  if (project.isEmpty()) return;
  TTrackChoice choice = FChoices.Find(project);
  aChange(choice);
  if (!FChoices.Remember(project, choice))
    qCWarning(lcPlayback).noquote()
        << QStringLiteral("tracks not saved file=%1").arg(LogQuoted(FChoices.FileName()));
}

bool TMediaTracks::ChooseAudioTrack(int aId) {
  if (!FPlayer->SetAudioTrack(aId)) return false;
  const QString name = TrackName(true, aId);
  qCDebug(lcPlayback).noquote()
      << QStringLiteral("audio track=%1 name=%2").arg(aId).arg(LogQuoted(name));
  FFeedback(tr("Áudio: %1").arg(name));
  Remember([&](TTrackChoice& c) {
    c.FAudio = aId;
    // The player's own name is saved, not the shown one: FindTrack compares with FName, and shown
    // names vary with the interface's language and the other tracks.
    c.FAudioName = FPlayer->AudioTracks().value(IndexOf(FPlayer->AudioTracks(), aId)).FName;
  });
  return true;
}

bool TMediaTracks::ChooseSubtitleTrack(int aId) {
  const QList<TTrack> tracks = FPlayer->SubtitleTracks();
  const QString name = aId < 0 ? QString() : TrackName(false, aId);
  if (!FPlayer->SetSubtitleTrack(aId)) return false;
  qCDebug(lcPlayback).noquote()
      << QStringLiteral("subtitles track=%1 name=%2").arg(aId).arg(LogQuoted(name));
  FFeedback(aId < 0 ? tr("Legendas: desligadas") : tr("Legendas: %1").arg(name));
  Remember([&](TTrackChoice& c) {
    c.FSubtitles = aId;
    c.FSubtitlesName = aId < 0 ? QString() : tracks.value(IndexOf(tracks, aId)).FName;
    // Tells RestoreWhenKnown whether to add the file again or look for a track of the media. The
    // test for aId >= 0 is needed because "off" and "no file track" are both -1 and would
    // otherwise compare equal.
    c.FSubtitlesFromFile = aId >= 0 && aId == FFileTrack;
  });
  return true;
}

void TMediaTracks::NextAudioTrack() {
  const QList<TTrack> tracks = FPlayer->AudioTracks();
  if (tracks.isEmpty()) {
    FFeedback(tr("Áudio: nenhuma faixa"));
    return;
  }
  // A current track that is not listed gives index -1, so the step lands on 0. With three tracks,
  // index 2 goes to 3 % 3 = 0, the first again.
  const int next = (IndexOf(tracks, FPlayer->AudioTrack()) + 1) % int(tracks.size());
  ChooseAudioTrack(tracks.at(next).FId);
}

void TMediaTracks::NextSubtitleTrack() {
  const QList<TTrack> tracks = FPlayer->SubtitleTracks();
  if (tracks.isEmpty()) {
    FFeedback(tr("Legendas: nenhuma"));
    return;
  }
  // Off stands after the last track.
  const int at = IndexOf(tracks, FPlayer->SubtitleTrack());
  // With two tracks the steps are 0, 1, then 2, which is past the end and becomes -1 (off). From
  // off, IndexOf gives -1 and the next step is 0.
  const int next = at < 0 ? 0 : at + 1;
  ChooseSubtitleTrack(next >= tracks.size() ? -1 : tracks.at(next).FId);
}

void TMediaTracks::AskSubtitleFile() {
  const QString project = FProject();
  auto* dialog =
      new QFileDialog(FDialogParent, tr("Abrir legendas"),
                      project.isEmpty() ? QString() : QFileInfo(project).absolutePath(),
                      tr("Legendas (*.srt *.vtt *.ass *.ssa *.sub);;Todos os arquivos (*)"));
  dialog->setObjectName(QStringLiteral("dlgSubtitleFile"));
  dialog->setAttribute(Qt::WA_DeleteOnClose);
  dialog->setFileMode(QFileDialog::ExistingFile);
  dialog->setAcceptMode(QFileDialog::AcceptOpen);
  connect(dialog, &QFileDialog::fileSelected, this,
          [this](const QString& aFile) { AddSubtitleFile(aFile); });
  // Returns at once; the choice arrives later through fileSelected, and a cancelled dialog changes
  // nothing. The dialog deletes itself on closing.
  dialog->open();
}

bool TMediaTracks::AddSubtitleFile(const QString& aPath) {
  const QFileInfo file(aPath);
  // Taken first: libvlc may list the file's track before the call returns.
  QList<int> before;
  for (const TTrack& track : FPlayer->SubtitleTracks())
    before << track.FId;
  if (!FPlayer->HasMedia() || !file.isFile() || !file.isReadable() ||
      !FPlayer->AddSubtitleFile(file.absoluteFilePath(), true)) {
    qCDebug(lcPlayback).noquote()
        << QStringLiteral("subtitles file=%1 track=-1").arg(LogQuoted(aPath));
    FFeedback(tr("Não foi possível abrir as legendas: %1").arg(file.fileName()));
    return false;
  }
  // Set only after the player took the file, so a failed attempt leaves an earlier pending file
  // and its track list as they were.
  FTracksBeforeFile = before;
  FAddedFile = file.absoluteFilePath();
  FAddedFor = FProject();
  FFeedback(tr("Legendas: %1").arg(file.fileName()));
  // The path is saved now, while the track's id and name follow from FindAddedTrack once it is
  // listed.
  Remember([&](TTrackChoice& c) {
    c.FSubtitleFile = file.absoluteFilePath();
    c.FSubtitlesFromFile = true;
  });
  return true;
}

void TMediaTracks::RestoreWhenKnown() {
  using S = TPasLibVlcPlayer::TPlayerState;
  const S state = FPlayer->State();
  // Before playing or paused the attempt is put off, not used up: FRestored stays false and the
  // next signal tries again.
  if (FRestored || (state != S::Playing && state != S::Paused)) return;
  // Set even when nothing is saved for the project, so the restoring is done once per opening and
  // later time reports do not undo what the user chooses meanwhile.
  FRestored = true;
  const QString project = FProject();
  const TTrackChoice choice = FChoices.Find(project);
  if (choice.isEmpty()) return;
  int audio = -1;
  if (choice.FAudio != TTrackChoice::kNotChosen) {
    audio = FindTrack(FPlayer->AudioTracks(), choice.FAudio, choice.FAudioName);
    if (audio >= 0) FPlayer->SetAudioTrack(audio);
  }
  int subtitles = -1;
  QString file;
  // If the saved file is gone, neither subtitle branch runs and the player's own subtitle choice
  // stays.
  if (choice.FSubtitlesFromFile && QFileInfo(choice.FSubtitleFile).isFile()) {
    // Added again when its track was the one chosen: libvlc forgets it with the media. (Not
    // otherwise: libvlc may put a file's track in use whatever it is asked.)
    FTracksBeforeFile.clear();
    for (const TTrack& track : FPlayer->SubtitleTracks())
      FTracksBeforeFile << track.FId;
    if (FPlayer->AddSubtitleFile(choice.FSubtitleFile, true)) {
      FAddedFile = choice.FSubtitleFile;
      FAddedFor.clear();
      file = choice.FSubtitleFile;
    }
  }
  if (!choice.FSubtitlesFromFile && choice.FSubtitles != TTrackChoice::kNotChosen) {
    subtitles = choice.FSubtitles < 0 ? -1
                                      : FindTrack(FPlayer->SubtitleTracks(), choice.FSubtitles,
                                                  choice.FSubtitlesName);
    // A saved "off" and a saved track that is no longer found both leave subtitles at -1; only the
    // first may switch subtitles off.
    if (subtitles >= 0 || choice.FSubtitles < 0) FPlayer->SetSubtitleTrack(subtitles);
  }
  qCDebug(lcPlayback).noquote() << QStringLiteral("tracks restored audio=%1 subtitles=%2 file=%3")
                                       .arg(audio)
                                       .arg(subtitles)
                                       .arg(LogQuoted(file));
}

void TMediaTracks::AddTrackLines(QMenu* aMenu, const QList<TTrack>& aTracks, int aCurrent,
                                 bool (TMediaTracks::*aChoose)(int)) {
  const QStringList names = ShownTrackNames(aTracks);
  for (int i = 0; i < aTracks.size(); ++i) {
    const TTrack& track = aTracks.at(i);
    QAction* action = aMenu->addAction(MenuText(names.at(i)));
    action->setCheckable(true);
    action->setChecked(track.FId == aCurrent);
    // Copied because the line is triggered after this call, when the list that track refers to may
    // be gone.
    const int id = track.FId;
    connect(action, &QAction::triggered, this, [this, id, aChoose] { (this->*aChoose)(id); });
  }
}

void TMediaTracks::FillAudioMenu(QMenu* aMenu) {
  aMenu->clear();
  const QList<TTrack> tracks = FPlayer->AudioTracks();
  AddTrackLines(aMenu, tracks, FPlayer->AudioTrack(), &TMediaTracks::ChooseAudioTrack);
  // A disabled line keeps the menu from opening empty.
  if (tracks.isEmpty()) aMenu->addAction(tr("Nenhuma faixa"))->setEnabled(false);
}

void TMediaTracks::FillSubtitleMenu(QMenu* aMenu) {
  aMenu->clear();
  const QList<TTrack> tracks = FPlayer->SubtitleTracks();
  const int current = FPlayer->SubtitleTrack();
  QAction* off = aMenu->addAction(tr("Desligadas"));
  off->setCheckable(true);
  off->setChecked(current < 0);
  // With no tracks the line stays, checked if no track is in use, but cannot be chosen.
  off->setEnabled(!tracks.isEmpty());
  connect(off, &QAction::triggered, this, [this] { ChooseSubtitleTrack(-1); });
  AddTrackLines(aMenu, tracks, current, &TMediaTracks::ChooseSubtitleTrack);
}

} // namespace od
