#include "playback/TMediaTracks.h"

#include "playback/PlaybackLog.h"
#include "playback/TPasLibVlcPlayer.h"
#include "windows/PlainText.h"

#include <QAction>
#include <QFileDialog>
#include <QFileInfo>
#include <QMenu>
#include <algorithm>

namespace od {

namespace {

using TTrack = TPasLibVlcPlayer::TTrack;

// A menu line shows a name as it is ("&" would otherwise mark a shortcut letter), cut to a line.
QString MenuText(const QString& aText) {
  QString text = ShownName(aText);
  return text.replace(u'&', QStringLiteral("&&"));
}

// The track of that id and name; else the first of that name (the ids of a media's tracks can
// change when the files beside it change); else -1. A track of no name matches by id alone.
int FindTrack(const QList<TTrack>& aTracks, int aId, const QString& aName) {
  for (const TTrack& track : aTracks)
    if (track.FId == aId && (aName.isEmpty() || track.FName == aName)) return track.FId;
  if (!aName.isEmpty())
    for (const TTrack& track : aTracks)
      if (track.FName == aName) return track.FId;
  return -1;
}

int IndexOf(const QList<TTrack>& aTracks, int aId) {
  for (int i = 0; i < aTracks.size(); ++i)
    if (aTracks.at(i).FId == aId) return i;
  return -1;
}

} // namespace

TMediaTracks::TMediaTracks(TPasLibVlcPlayer* aPlayer, QWidget* aDialogParent,
                           TProjectSource aProject, TFeedback aFeedback, QObject* aParent)
    : QObject(aParent), FPlayer(aPlayer), FDialogParent(aDialogParent),
      FProject(std::move(aProject)), FFeedback(std::move(aFeedback)) {
  // Each opening of a media starts with libvlc's own choice, then the project's is put back.
  connect(FPlayer, &TPasLibVlcPlayer::OnMediaPlayerStopped, this, [this] {
    FRestored = false;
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

void TMediaTracks::FindAddedTrack() {
  if (FAddedFile.isEmpty()) return;
  // The track the added file brought: the one that was not there before.
  for (const TTrack& track : FPlayer->SubtitleTracks()) {
    if (FTracksBeforeFile.contains(track.FId)) continue;
    FFileTrack = track.FId;
    const QString file = std::exchange(FAddedFile, {});
    qCDebug(lcPlayback).noquote()
        << QStringLiteral("subtitles file=%1 track=%2").arg(LogQuoted(file)).arg(track.FId);
    if (!FAddedFor.isEmpty() && FAddedFor == FProject())
      Remember([&](TTrackChoice& c) {
        c.FSubtitles = track.FId;
        c.FSubtitlesName = track.FName;
        c.FSubtitlesFromFile = true;
      });
    return;
  }
}

QString TMediaTracks::TrackName(bool aAudio, int aId) const {
  const QList<TTrack> tracks = aAudio ? FPlayer->AudioTracks() : FPlayer->SubtitleTracks();
  const int i = IndexOf(tracks, aId);
  if (i < 0) return {};
  const QString name = tracks.at(i).FName;
  return name.isEmpty() ? tr("Faixa %1").arg(i + 1) : name;
}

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
  FTracksBeforeFile = before;
  FAddedFile = file.absoluteFilePath();
  FAddedFor = FProject();
  FFeedback(tr("Legendas: %1").arg(file.fileName()));
  Remember([&](TTrackChoice& c) {
    c.FSubtitleFile = file.absoluteFilePath();
    c.FSubtitlesFromFile = true;
  });
  return true;
}

void TMediaTracks::RestoreWhenKnown() {
  using S = TPasLibVlcPlayer::TPlayerState;
  const S state = FPlayer->State();
  if (FRestored || (state != S::Playing && state != S::Paused)) return;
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
    if (subtitles >= 0 || choice.FSubtitles < 0) FPlayer->SetSubtitleTrack(subtitles);
  }
  qCDebug(lcPlayback).noquote() << QStringLiteral("tracks restored audio=%1 subtitles=%2 file=%3")
                                       .arg(audio)
                                       .arg(subtitles)
                                       .arg(LogQuoted(file));
}

void TMediaTracks::AddTrackLines(QMenu* aMenu, const QList<TTrack>& aTracks, int aCurrent,
                                 bool (TMediaTracks::*aChoose)(int)) {
  for (int i = 0; i < aTracks.size(); ++i) {
    const TTrack& track = aTracks.at(i);
    QAction* action =
        aMenu->addAction(MenuText(track.FName.isEmpty() ? tr("Faixa %1").arg(i + 1) : track.FName));
    action->setCheckable(true);
    action->setChecked(track.FId == aCurrent);
    const int id = track.FId;
    connect(action, &QAction::triggered, this, [this, id, aChoose] { (this->*aChoose)(id); });
  }
}

void TMediaTracks::FillAudioMenu(QMenu* aMenu) {
  aMenu->clear();
  const QList<TTrack> tracks = FPlayer->AudioTracks();
  AddTrackLines(aMenu, tracks, FPlayer->AudioTrack(), &TMediaTracks::ChooseAudioTrack);
  if (tracks.isEmpty()) aMenu->addAction(tr("Nenhuma faixa"))->setEnabled(false);
}

void TMediaTracks::FillSubtitleMenu(QMenu* aMenu) {
  aMenu->clear();
  const QList<TTrack> tracks = FPlayer->SubtitleTracks();
  const int current = FPlayer->SubtitleTrack();
  QAction* off = aMenu->addAction(tr("Desligadas"));
  off->setCheckable(true);
  off->setChecked(current < 0);
  off->setEnabled(!tracks.isEmpty());
  connect(off, &QAction::triggered, this, [this] { ChooseSubtitleTrack(-1); });
  AddTrackLines(aMenu, tracks, current, &TMediaTracks::ChooseSubtitleTrack);
}

} // namespace od
