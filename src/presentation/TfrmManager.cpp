#include "presentation/TfrmManager.h"

#include "common/ErrorLog.h"
#include "common/Messages.h"
#include "common/TextUtils.h"
#include "common/TimeFormat.h"
#include "marks/MarkProject.h"
#include "playback/MediaKind.h"
#include "playback/PlaybackLog.h"
#include "playback/TMarkCheck.h"
#include "playback/TPasLibVlcPlayer.h"
#include "playback/TResumeBar.h"
#include "windows/PlayListModel.h"
#include "windows/TLanguages.h"
#include "windows/TfrmAcompanhamento.h"
#include "windows/TfrmAuxProject.h"
#include "windows/WindowLayout.h"

#include <QFileInfo>
#include <QMetaObject>
#include <algorithm>

namespace od {

namespace {

// A project shown again resumes this much before its last position, in ms.
constexpr int kResumeMargin = 250;
// How long the viewer says that a link's mark is not in the project, in ms.
constexpr int kNoMarkMs = 6000;
// A lesson left this near the start of its first entry has nothing to resume (ms).
constexpr int kFreshStart = 5000;

// Releases aWindow once the event loop is back, hidden at once; aWindow is cleared first.
template <class TWindow> void Release(QPointer<TWindow>& aWindow, QList<QPointer<QWidget>>& aLate) {
  if (!aWindow) return;
  QWidget* window = aWindow.data();
  aWindow = nullptr;
  window->hide();
  window->deleteLater();
  aLate.append(window);
}

} // namespace

TfrmManager::TfrmManager(int aLanguageIndex, QObject* aParent)
    : QObject(aParent), FPlayList(new TPlayListModel(this)),
      FLinks(new TLinkFollower(*this, this)) {
  setObjectName(QStringLiteral("frmManager"));
  if (aLanguageIndex == 0 || aLanguageIndex == 1) FLanguageIndex = aLanguageIndex;
  FList.SetOnShow([this](int aIndex, bool aShow) { ProjectShow(aIndex, aShow); });
  FList.SetOnClose([this] { FormClose(); });
}

TfrmManager::~TfrmManager() {
  // Ended without FormClose (the program's last moments, or an opening dropped for a newer
  // one): the lesson is remembered all the same.
  if (!FClosed) RememberLesson();
  AbandonOpenings();
  FList.FormClose();
  // No event loop will run again for the windows released late: they go now, the viewer's
  // player stopped by its own destructor.
  delete FAcompanhamento.data();
  delete FViewer.data();
  delete FAuxProject.data();
  for (const QPointer<QWidget>& window : std::as_const(FReleased))
    delete window.data();
}

void TfrmManager::ProjectInc(const QString& aProjectName, TOpened aDone) {
  if (FClosed) return;
  FWaiting.append({aProjectName, std::nullopt, std::move(aDone), nullptr, {}});
  // From the event loop, so that nothing is told inside this call.
  QMetaObject::invokeMethod(this, &TfrmManager::OpenNext, Qt::QueuedConnection);
}

void TfrmManager::ProjectInc(const QString& aProjectName, const QString& aMark, TOpened aDone) {
  TOpened refused = aDone;
  QueueMarkOpening(aProjectName, aMark, nullptr, std::move(aDone), std::move(refused));
}

void TfrmManager::QueueMarkOpening(const QString& aProjectName, const QString& aMark,
                                   const TMarkProject* aFrom, TOpened aDone, TOpened aRefused) {
  if (FClosed) return;
  // The projects on the list, the one opening and those waiting: one more would pass the limit.
  const int count = iProjectCount() + int(FWaiting.size()) + (FList.isOpening() ? 1 : 0);
  if (count >= MaxLinkedProjects) {
    const TOpenResult refused(
        TMessageKind::Warning,
        tr("Já há %1 projetos abertos por links: feche algum para abrir outro.")
            .arg(MaxLinkedProjects));
    // Told from the event loop, as an opening's outcome is.
    QMetaObject::invokeMethod(
        this,
        [this, refused, done = std::move(aRefused)] {
          if (FClosed) return;
          Told(refused);
          if (done) done(refused);
        },
        Qt::QueuedConnection);
    return;
  }
  FWaiting.append({aProjectName, aMark, std::move(aDone), aFrom, std::move(aRefused)});
  QMetaObject::invokeMethod(this, &TfrmManager::OpenNext, Qt::QueuedConnection);
}

void TfrmManager::OpenMarkLink(const QString& aProjectName, const QString& aMark,
                               const TMarkProject* aFrom, TMarkLinked aLinked) {
  const auto refused = [aLinked](const TOpenResult& aResult) {
    if (aLinked) aLinked({TJumpOutcome::joRefused, aResult.iMessage()});
  };
  QueueMarkOpening(
      aProjectName, aMark, aFrom,
      [this, aLinked](const TOpenResult& aResult) {
        if (FClosed) return;
        if (aLinked)
          aLinked(aResult ? TJumpResult(TJumpOutcome::joFollowed)
                          : TJumpResult(TJumpOutcome::joFailed, aResult.iMessage()));
        if (!aResult || FClosed) return;
        // The entries below are handed back to when the linked mark has played: none may count
        // as still playing then (the one current before the push was), or it would not be shown
        // again.
        for (int i = 0; i < iProjectCount() - 1; ++i)
          FList.Entry(i)->iMarkInfo()->SetiPlaying(false);
        ProjectShow(iProjectCount() - 1, true);
      },
      refused);
}

void TfrmManager::OpenNext() {
  while (!FClosed && !FList.isOpening() && !FWaiting.isEmpty()) {
    TWaiting next = FWaiting.takeFirst();
    if (next.FMark) {
      // A linked project already open below would make a cycle of links (A to B to A...), each
      // turn adding a working copy beside the user's files.
      const QString canonical = QFileInfo(next.FProjectName).canonicalFilePath();
      bool open = false;
      for (int i = 0; i < iProjectCount() && !open; ++i)
        open = !canonical.isEmpty() &&
               QFileInfo(FList.Entry(i)->iFullName()).canonicalFilePath() == canonical;
      if (open) {
        const TOpenResult refused(TMessageKind::Warning,
                                  tr("O projeto \"%1\" já está aberto: um link não o abre de novo.")
                                      .arg(QFileInfo(next.FProjectName).fileName()));
        Told(refused);
        if (next.FRefused) next.FRefused(refused);
        continue;
      }
    }
    qCDebug(lcPlayback).noquote() << QStringLiteral("open project=%1")
                                         .arg(LogQuoted(QFileInfo(next.FProjectName).fileName()));
    FOpeningFrom = next.FFrom;
    const auto opened = [this, done = std::move(next.FDone)](const TOpenResult& aResult) {
      FOpeningFrom = nullptr;
      // The next one's turn comes once this call has returned: done may close the manager.
      QMetaObject::invokeMethod(this, &TfrmManager::OpenNext, Qt::QueuedConnection);
      Told(aResult);
      if (done) done(aResult);
    };
    if (next.FMark)
      FList.ProjectInc(next.FProjectName, *next.FMark, opened);
    else
      FList.ProjectInc(next.FProjectName, opened);
  }
}

// The list has dropped a project it could not open, with its files, before the user is told
// why; one it opened in part is told of as well. The box does not hold the caller up.
bool TfrmManager::Told(const TOpenResult& aResult) {
  if (!aResult.iMessage().isEmpty()) ShowMessage(nullptr, aResult.iKind(), aResult.iMessage());
  return aResult.isOk();
}

void TfrmManager::ProjectDec(int aProjectID) {
  if (FClosed) return;
  const TProjectEntry* entry = iMarkProject();
  if (entry && aProjectID >= 0 && aProjectID == iProjectCount() - 1 &&
      !entry->iMarkInfo()->iPlaying()) {
    qCDebug(lcPlayback).noquote() << QStringLiteral("pop id=%1").arg(entry->iID());
    // The lesson's own play list has played to its end: the next opening starts afresh.
    if (aProjectID == 0) FLessonEnded = true;
    AbandonLinksFrom(FList.Entry(aProjectID)->iMarkInfo()->iProject());
  }
  FList.ProjectDec(aProjectID);
}

bool TfrmManager::HasProject(const TMarkProject* aProject) const {
  for (int i = 0; i < iProjectCount(); ++i)
    if (FList.Entry(i)->iMarkInfo()->iProject() == aProject) return true;
  return false;
}

// ---- Showing a project --------------------------------------------------------------------

void TfrmManager::ProjectShow(int aProjectID, bool aShow, const TMomentLink& aStart) {
  if (FClosed || iProjectCount() == 0) return;
  FList.MakeCurrent(aProjectID);
  TProjectEntry* entry = iMarkProject();
  TMarkInfo* info = entry->iMarkInfo();
  if (info->iPlaying()) return;

  const bool fresh = !FAcompanhamento || !FViewer;
  if (!FAcompanhamento) CreateAcompanhamento();
  if (!FViewer) CreateViewer();
  if (fresh) PlaceWindows();
  FAcompanhamento->show();
  FViewer->show();

  // The media that opening found beside the project. The folder recorded inside the project
  // is the author's (often a Windows path such as C:\Aulas\) and is not looked at.
  const QString media = info->iMediaFullName();
  // The walk starts again from this entry's play state.
  FViewer->MarkCheck()->Reset();
  qCDebug(lcPlayback).noquote() << QStringLiteral("show entry=%1 play=%2 project=%3")
                                       .arg(iProjectIndex())
                                       .arg(aShow ? 1 : 0)
                                       .arg(LogQuoted(QFileInfo(entry->iFullName()).fileName()));
  // libvlc spends most of the time to its first picture waiting on its buffers: the media
  // starts opening before the details, the panel and the bar are filled. (It starts once the
  // viewer is shown: a video window made before that would leave the viewer unframed.)
  TPasLibVlcPlayer* player = FViewer->Player();
  if (aShow) {
    player->Play(media);
    FViewer->SetPlayerVisible(HasVideo(media));
  }
  if (!FAuxProject) CreateAuxProject();
  PutOnAuxProject();
  FViewer->PutOnTrackBarMarks();
  FViewer->ShowLessonCaption();

  if (aShow) {
    // (A media that could not start has been reported; starting it again would say so twice.)
    if (info->iLastPoint() != 0)
      FViewer->MarkCheck()->ResumeAt(info->iLastPoint() - kResumeMargin);
    else if (player->HasMedia() && !StartAtMoment(aStart) && FHasPlayList())
      PlayNextTrecho(0);
  }
  info->SetiPlaying(true);
  SetLanguages(FLanguageIndex);
  ShowLesson(aStart.hasMoment());
}

void TfrmManager::PlayNextTrecho(int aIndex) {
  StartEntry(aIndex, false);
}

void TfrmManager::PlayEntry(int aIndex) {
  StartEntry(aIndex, true);
}

void TfrmManager::StartEntry(int aIndex, bool aRestart) {
  TProjectEntry* entry = iMarkProject();
  if (FClosed || !entry || !FViewer) return;
  TMarkInfo* info = entry->iMarkInfo();
  if (!info->iProject() || aIndex < 0 || aIndex >= info->iPlayList().size()) return;
  TPasLibVlcPlayer* player = FViewer->Player();
  if (!player->IsPlay()) {
    using TState = TPasLibVlcPlayer::TPlayerState;
    if (player->State() == TState::Paused)
      // Paused: go on from here; starting the media anew would lose the place.
      player->Resume();
    else if (!player->HasMedia())
      player->Play(info->iMediaFullName());
    // Otherwise the media is opening: it plays already.
  }
  // An entry whose name matches no mark is passed over for the next one that names a mark.
  if (!FViewer->MarkCheck()->StartEntry(aIndex, aRestart))
    qCDebug(lcPlayback).noquote() << QStringLiteral("nothing to play from index=%1").arg(aIndex);
}

void TfrmManager::PlayMarks(const QStringList& aMarks, TPlayerWhat aWhat) {
  TProjectEntry* entry = iMarkProject();
  if (FClosed || !entry || !FViewer || aMarks.isEmpty()) return;
  TMarkInfo* info = entry->iMarkInfo();
  if (!info->iProject()) return;
  info->iPlayList() = aMarks;
  info->SetiPlayerWhat(aWhat);
  info->SetiPlaying(true);
  qCDebug(lcPlayback).noquote() << QStringLiteral("play list entries=%1 what=%2")
                                       .arg(aMarks.size())
                                       .arg(aWhat == pwGrupo ? "group" : "mark");
  // The walk, the panel and the track bar all start again from the new list.
  FViewer->MarkCheck()->Reset();
  FViewer->PutOnTrackBarMarks();
  PlayEntry(0);
}

void TfrmManager::PlayGroup(int aGroupIndex) {
  TProjectEntry* entry = iMarkProject();
  TMarkProject* project = entry ? entry->iMarkInfo()->iProject() : nullptr;
  const TMarkGroup* group = project ? project->MarkGroups().at(aGroupIndex) : nullptr;
  if (FClosed || !group) return;
  PlayMarks(group->iMarks(), pwGrupo);
}

void TfrmManager::StartPlayList() {
  TProjectEntry* entry = iMarkProject();
  if (FClosed || !entry || !FViewer) return;
  TMarkInfo* info = entry->iMarkInfo();
  info->SetiPlaying(true);
  info->SetiHeldNote(-1);
  FViewer->MarkCheck()->Reset();
  if (!info->iPlayList().isEmpty()) {
    StartEntry(0, true);
    return;
  }
  FViewer->Player()->Play(info->iMediaFullName());
}

bool TfrmManager::StartAtMoment(const TMomentLink& aStart) {
  const QString mark = aStart.mark;
  const std::optional<qint64> ms = aStart.startMs;
  TProjectEntry* entry = iMarkProject();
  TMarkProject* project = entry->iMarkInfo()->iProject();
  if (!project || (mark.isEmpty() && !ms)) return false;
  if (mark.isEmpty()) {
    // A moment past the lesson's end would end it as it opens: it waits at the end instead.
    const qint64 end = FViewer->LessonSpan().FLast;
    if (end >= 0 && *ms >= end) {
      qCDebug(lcPlayback).noquote() << QStringLiteral("start at=%1 end=%2").arg(*ms).arg(end);
      FViewer->SeekTo(*ms, false);
      FViewer->ShowFeedback(tr("O link passa do fim da aula: ela espera no fim, em %1.")
                                .arg(FormatTime(end, QStringLiteral("hh:mm:ss"))),
                            kNoMarkMs);
      return true;
    }
    qCDebug(lcPlayback).noquote() << QStringLiteral("start at=%1").arg(*ms);
    // As the user's seek: the walk takes up the entry whose mark holds it.
    FViewer->Player()->SetVideoPosInMs(*ms);
    return true;
  }
  qCDebug(lcPlayback).noquote() << QStringLiteral("start mark=%1").arg(LogQuoted(mark));
  const QStringList& list = entry->iMarkInfo()->iPlayList();
  const auto named = std::find_if(
      list.begin(), list.end(), [&](const QString& aEntry) { return SameTextAscii(aEntry, mark); });
  if (named != list.end()) {
    PlayNextTrecho(int(named - list.begin()));
    return true;
  }
  if (project->HasMark(mark)) {
    PlayMarks({mark}, pwTrecho);
    return true;
  }
  qCWarning(lcPlayback).noquote() << QStringLiteral("no mark name=%1").arg(LogQuoted(mark));
  FViewer->ShowFeedback(tr("A marca \"%1\" não está neste projeto.").arg(mark), kNoMarkMs);
  return false;
}

// ---- The lists ----------------------------------------------------------------------------

void TfrmManager::PutOnAuxProject() {
  TMarkInfo* info = iMarkProject()->iMarkInfo();
  TMarkProject* project = info->iProject();
  FAuxProject->ClearControls(QStringLiteral("ProjectALL"));
  FAuxProject->ClearControls(QStringLiteral("MarkAll"));
  FAuxProject->ClearControls(QStringLiteral("PointNoteAll"));
  if (!project) return;
  if (project->iHasContent()) {
    // The user's own file, not the working copy the project is read from.
    FAuxProject->ShowProject(iMarkProject()->iFullName(), project->iText(),
                             project->iMediaFileExt());
  }
  if (project->iCountMarks() > 0) {
    project->GetMarcas();
    QList<TfrmAuxProject::TMarkRow> rows;
    rows.reserve(project->iCountMarks());
    for (const TMark* mark : project->Marks())
      if (!mark->isDeleted()) rows.append(MarkRowOf(*mark));
    FAuxProject->SetMarks(rows);
    project->GetGroups();
    PutOnGridGroups();
  }
  if (project->iCountNotes() > 0) {
    project->GetPointNotes();
    QList<TfrmAuxProject::TPointNoteRow> rows;
    rows.reserve(project->iCountNotes());
    for (const TPointNote* note : project->PointNotes())
      if (!note->isDeleted()) rows.append(PointNoteRowOf(*note));
    FAuxProject->SetPointNotes(rows);
  }
}

TfrmAuxProject::TMarkRow TfrmManager::MarkRowOf(const TMark& aMark) {
  TfrmAuxProject::TMarkRow row;
  row.track = aMark.iTrack();
  row.name = aMark.iNome();
  row.pointIni = aMark.iPointIni();
  row.pointFim = aMark.iPointFim();
  row.timeIni = aMark.iTimeIni();
  row.timeFim = aMark.iTimeFim();
  row.duration = aMark.iDuration();
  return row;
}

void TfrmManager::PutOnGridMarkAll(TMark* aMark, const QString& aOldName) {
  if (!FAuxProject || !aMark || aMark->isDeleted()) return;
  FAuxProject->PutMark(MarkRowOf(*aMark), aOldName);
}

TfrmAuxProject::TPointNoteRow TfrmManager::PointNoteRowOf(const TPointNote& aPointNote) {
  TfrmAuxProject::TPointNoteRow row;
  row.name = aPointNote.iName();
  row.pointIni = aPointNote.iPointIni();
  row.pointFim = aPointNote.iPointFim();
  row.timeIni = aPointNote.iTimeIni();
  row.timeFim = aPointNote.iTimeFim();
  for (int i = 0; i < aPointNote.iLinkCount(); ++i) {
    const TPointNoteLink* link = aPointNote.LinkAt(i);
    if (link->isDeleted()) continue;
    using TKind = TfrmAuxProject::TLinkKind;
    TKind kind = TKind::lkNone;
    switch (link->iType()) {
    case pnltURL:
      kind = TKind::lkUrl;
      break;
    case pnltFile:
      kind = TKind::lkFile;
      break;
    case pnltMarca:
      kind = TKind::lkMark;
      break;
    case pnltFolder:
      kind = TKind::lkFolder;
      break;
    case pnltNone:
      break;
    }
    row.links.append(
        {kind, link->iAutoOpen(), link->iNomeExibicao(), link->iMarkName(), link->iLink()});
  }
  return row;
}

void TfrmManager::PutOnGridPointNoteAll(TPointNote* aPointNote, const QString& aOldName) {
  if (!FAuxProject || !aPointNote || aPointNote->isDeleted()) return;
  FAuxProject->PutPointNote(PointNoteRowOf(*aPointNote), aOldName);
}

void TfrmManager::PutOnGridGroups() {
  TProjectEntry* entry = iMarkProject();
  TMarkProject* project = entry ? entry->iMarkInfo()->iProject() : nullptr;
  if (!FAuxProject || !project || project->iCountGroups() == 0) return;
  QList<TfrmAuxProject::TGroupRow> groups;
  for (const TMarkGroup* group : project->MarkGroups())
    groups.append({group->iDefault(), group->iName(), group->iMarks()});
  FAuxProject->SetGroups(groups);
}

// ---- Languages ----------------------------------------------------------------------------

void TfrmManager::SetLanguages(int aIndex) {
  if (aIndex != 0 && aIndex != 1) return;
  // A language whose file cannot be loaded keeps the present one (and its index). Selecting
  // the language in use installs nothing again, but a first selection is never skipped.
  if (TLanguages::Select(aIndex)) FLanguageIndex = aIndex;
}

// ---- The windows --------------------------------------------------------------------------

void TfrmManager::CreateAuxProject() {
  FAuxProject = new TfrmAuxProject(nullptr);
  connect(FAuxProject, &TfrmAuxProject::MarkActivated, this,
          [this](const QString& aName) { PlayMarks({aName}, pwTrecho); });
  connect(FAuxProject, &TfrmAuxProject::GroupActivated, this, &TfrmManager::PlayGroup);
}

void TfrmManager::CreateAcompanhamento() {
  FAcompanhamento = new TfrmAcompanhamento(nullptr);
  FAcompanhamento->SetPlayListModel(FPlayList);
  connect(FAcompanhamento, &TfrmAcompanhamento::MarkRowActivated, this,
          [this](int aRow) { PlayEntry(aRow - 1); });
  connect(FAcompanhamento, &TfrmAcompanhamento::LinkActivated, FLinks,
          &TLinkFollower::FollowListed);
  connect(FAcompanhamento, &TfrmAcompanhamento::CloseRequested, this, [this] {
    FClosedBy = FAcompanhamento.data();
    FormClose();
  });
  connect(FAcompanhamento, &TfrmAcompanhamento::PauseRequested, this, [this] {
    if (FViewer) FViewer->TogglePause();
  });
}

void TfrmManager::CreateViewer() {
  FViewer = new TfrmViewer(this, nullptr);
  FViewer->SetPlayList(FPlayList);
  connect(FViewer, &TfrmViewer::ProjectDropped, this, &TfrmManager::ProjectDropped);
  connect(FViewer, &TfrmViewer::ForgetSeenRequested, this, &TfrmManager::ForgetLesson);
  connect(FViewer->MarkCheck(), &TMarkMonitor::MarkPlayedOut, this, &TfrmManager::MarkPlayedOut);
  connect(FViewer->MarkCheck(), &TMarkMonitor::NoteReached, FLinks, &TLinkFollower::NoteReached);
  connect(FViewer, &TfrmViewer::NoteLinkActivated, FLinks, &TLinkFollower::FollowListed);
  connect(FViewer, &TfrmViewer::SlideShowClosed, FLinks, &TLinkFollower::SlideShowClosed);
  TResumeBar* bar = FViewer->ResumeBar();
  connect(bar, &TResumeBar::Accepted, this, &TfrmManager::AcceptResume);
  connect(bar, &TResumeBar::Declined, this, &TfrmManager::DeclineResume);
  connect(bar, &TResumeBar::Expired, this, &TfrmManager::OfferLapsed);
}

void TfrmManager::ViewerClosed() {
  FClosedBy = FViewer.data();
  FormClose();
}

void TfrmManager::PlaceWindows() {
  QWidget* main = FMainWindow.data();
  QWidget* reference = main ? main : static_cast<QWidget*>(FAcompanhamento.data());
  const QRect area = AvailableArea(reference);
  if (area.isEmpty()) return;
  // The windows not shown yet will be framed as the main window is.
  const QMargins frame = FrameMargins(reference);
  TLayoutRequest request{area, frame, {}, WishOf(FAcompanhamento), WishOf(FViewer)};
  if (main) request.main = {main->size(), main->size()};
  const TWindowLayout layout = LayOutWindows(request);
  if (!FAcompanhamento->isPlaceSaved()) PlaceWindow(FAcompanhamento, layout.panel, frame);
  if (!FViewer->isPlaceSaved()) PlaceWindow(FViewer, layout.viewer, frame);
  if (main && layout.minimiseMain && main->isVisible() && !main->isMinimized()) {
    main->showMinimized();
    FMainMinimised = true;
  }
}

void TfrmManager::SavePlaces() {
  const auto failed = [](const QString& aFile) {
    ExceptionLog.Log(QStringLiteral("Manager - FormClose - erro ao gravar ") + aFile);
  };
  if (FAcompanhamento && FAcompanhamento != FClosedBy && !FAcompanhamento->SavePlace())
    failed(FAcompanhamento->IniName());
  if (FViewer && FViewer != FClosedBy && !FViewer->SavePlace()) failed(FViewer->IniName());
}

void TfrmManager::AbandonLinksFrom(const TMarkProject* aProject) {
  if (!aProject) return;
  // Their projects would be pushed on top of whichever project is below by then.
  for (qsizetype i = FWaiting.size() - 1; i >= 0; --i) {
    if (FWaiting.at(i).FFrom != aProject) continue;
    qCDebug(lcPlayback).noquote() << QStringLiteral("open abandoned project=%1")
                                         .arg(LogQuoted(
                                             QFileInfo(FWaiting.at(i).FProjectName).fileName()));
    FWaiting.removeAt(i);
  }
  if (!FList.isOpening() || FOpeningFrom != aProject) return;
  qCDebug(lcPlayback).noquote() << QStringLiteral("open abandoned project=%1")
                                       .arg(LogQuoted(QFileInfo(FList.iOpeningName()).fileName()));
  FList.AbandonOpening();
  FOpeningFrom = nullptr;
  // An abandoned opening is never told: the next one's turn comes from here.
  QMetaObject::invokeMethod(this, &TfrmManager::OpenNext, Qt::QueuedConnection);
}

void TfrmManager::AbandonOpenings() {
  FWaiting.clear();
  FOpeningFrom = nullptr;
  if (!FList.isOpening()) return;
  qCDebug(lcPlayback).noquote() << QStringLiteral("open abandoned project=%1")
                                       .arg(LogQuoted(QFileInfo(FList.iOpeningName()).fileName()));
  FList.AbandonOpening();
}

void TfrmManager::FormClose() {
  if (FClosed) return;
  FClosed = true;
  AbandonOpenings();
  // However the presentation ends, the windows keep their places for the next one, and the
  // lesson where it stands.
  SavePlaces();
  RememberLesson();
  FList.FormClose();
  FreeAll();
  if (FMainMinimised && FMainWindow && FMainWindow->isVisible()) FMainWindow->showNormal();
  FMainMinimised = false;
  qCDebug(lcPlayback).noquote() << QStringLiteral("closed");
  emit Closed();
}

void TfrmManager::FreeAll() {
  Release(FAcompanhamento, FReleased);
  if (FViewer) {
    TPasLibVlcPlayer* player = FViewer->Player();
    if (player->IsPlay()) player->Stop();
  }
  Release(FViewer, FReleased);
  Release(FAuxProject, FReleased);
}

} // namespace od

namespace od {

// ---- The lesson remembered ----------------------------------------------------------------

void TfrmManager::ShowLesson(bool aLinked) {
  TProjectEntry* bottom = FList.Entry(0);
  if (iProjectIndex() == 0 && bottom && !FLessonRead) {
    FLessonRead = true;
    FLessonKey = TLessonMemory::KeyOf(*bottom);
    FLessonList = bottom->iMarkInfo()->iPlayList();
    const TLessonRecord record = FMemory.Find(FLessonKey);
    FSeen = record.seen;
    // A link to a moment says where to start: no resume is offered then.
    if (record.HasResume() && record.entry < FLessonList.size() && FViewer && !aLinked) {
      FOffer = record;
      FOfferStands = true;
      FViewer->ResumeBar()->Offer(record.at);
      qCDebug(lcPlayback).noquote()
          << QStringLiteral("resume offered entry=%1 at=%2").arg(record.entry).arg(record.at);
    }
  } else if (iProjectIndex() != 0 && FOfferStands) {
    // A linked project plays now: the offer, which is the lesson's, goes.
    if (FViewer) FViewer->ResumeBar()->Withdraw();
    OfferLapsed();
  }
  ShowSeen();
}

void TfrmManager::ShowSeen() {
  const QStringList seen = iProjectIndex() == 0 ? FSeen : QStringList();
  FPlayList->SetSeenMarks(seen);
}

void TfrmManager::AcceptResume() {
  if (!FOfferStands || FClosed || !FViewer || iProjectIndex() != 0) return;
  FOfferStands = false;
  FViewer->ResumeBar()->Withdraw();
  TMarkInfo* info = iMarkProject()->iMarkInfo();
  qCDebug(lcPlayback).noquote()
      << QStringLiteral("resume accepted entry=%1 at=%2").arg(FOffer.entry).arg(FOffer.at);
  // The entry counts in the play list the lesson opened with.
  if (info->iPlayList() != FLessonList) {
    info->iPlayList() = FLessonList;
    info->SetiPlayerWhat(pwGrupo);
  }
  info->SetiPlaying(true);
  info->SetiHeldNote(-1);
  info->SetiPlayingIndex(FOffer.entry);
  TPasLibVlcPlayer* player = FViewer->Player();
  const QString media = info->iMediaFullName();
  if (!player->HasMedia()) {
    player->Play(media);
    FViewer->SetPlayerVisible(HasVideo(media));
  } else if (player->State() == TPasLibVlcPlayer::TPlayerState::Paused) {
    player->Resume();
  }
  // The walk starts again from the entry offered, at the position offered.
  FViewer->MarkCheck()->Reset();
  FViewer->PutOnTrackBarMarks();
  FViewer->MarkCheck()->ResumeAt(FOffer.at);
}

void TfrmManager::DeclineResume() {
  if (!FOfferStands || FClosed || !FViewer) return;
  FOfferStands = false;
  FViewer->ResumeBar()->Withdraw();
  qCDebug(lcPlayback).noquote() << QStringLiteral("resume declined");
  // It plays from the start already; with nothing under way ("Reprodução automática" off), it
  // starts now.
  if (!FViewer->Player()->HasMedia()) StartPlayList();
}

void TfrmManager::OfferLapsed() {
  if (!FOfferStands) return;
  FOfferStands = false;
  qCDebug(lcPlayback).noquote() << QStringLiteral("resume expired");
}

void TfrmManager::ForgetLesson() {
  if (FClosed || !FLessonRead) return;
  FSeen.clear();
  if (FOfferStands) {
    FOfferStands = false;
    if (FViewer) FViewer->ResumeBar()->Withdraw();
  }
  FMemory.Forget(FLessonKey);
  qCDebug(lcPlayback).noquote() << QStringLiteral("seen cleared");
  ShowSeen();
  if (FViewer) FViewer->ShowFeedback(tr("Marcas vistas e ponto de retomada esquecidos"));
}

void TfrmManager::MarkPlayedOut(int aIndex) {
  TProjectEntry* entry = iMarkProject();
  if (FClosed || !entry || iProjectIndex() != 0) return;
  // The mark's own name, as the walk resolved the entry (a play list may write it in other
  // case).
  const QString name = FPlayList->Entry(aIndex).FMarkName;
  if (name.isEmpty() || FSeen.contains(name, Qt::CaseInsensitive)) return;
  FSeen << name;
  qCDebug(lcPlayback).noquote()
      << QStringLiteral("seen index=%1 name=%2").arg(aIndex).arg(LogQuoted(name));
  ShowSeen();
}

void TfrmManager::ResumePointOf(const TMarkInfo& aInfo, TLessonRecord& aRecord) const {
  TMarkProject* project = aInfo.iProject();
  const int at = aInfo.iLastPoint();
  if (!project || at <= 0) return;
  int entry = -1;
  if (aInfo.iPlayList() == FLessonList) {
    entry = aInfo.iPlayingIndex();
  } else {
    // Another play list was playing (a group chosen in the details window): the entry of the
    // lesson's own list whose mark holds the position, if one does.
    for (int i = 0; i < FLessonList.size() && entry < 0; ++i)
      if (const TMark* mark = project->FindMark(FLessonList.at(i));
          mark && mark->iPointIni() <= at && at <= mark->iPointFim())
        entry = i;
  }
  if (entry < 0 || entry >= FLessonList.size()) return;
  if (const TMark* first = project->FindMark(FLessonList.at(0));
      entry == 0 && first && at < first->iPointIni() + kFreshStart)
    return;
  aRecord.entry = entry;
  aRecord.at = at;
}

void TfrmManager::RememberLesson() {
  TProjectEntry* bottom = FList.Entry(0);
  if (!FLessonRead || !FLessonKey.isValid() || !bottom) return;
  TLessonRecord record;
  record.seen = FSeen;
  if (FLessonEnded) {
    // Played to its end: the next opening starts afresh (the seen marks stay).
  } else if (FOfferStands) {
    // The offer went unanswered: it stands for the next opening.
    record.entry = FOffer.entry;
    record.at = FOffer.at;
  } else {
    ResumePointOf(*bottom->iMarkInfo(), record);
  }
  FMemory.Store(FLessonKey, record);
}

} // namespace od
