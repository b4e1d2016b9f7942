#include "presentation/LinkFollower.h"

#include "common/Messages.h"
#include "marks/MarkProject.h"
#include "playback/PlaybackLog.h"
#include "playback/TPasLibVlcPlayer.h"
#include "playback/TfrmViewer.h"
#include "presentation/TfrmManager.h"
#include "projects/ProjectEntry.h"
#include "windows/TfrmAcompanhamento.h"
#include "windows/TfrmSlideView.h"

#include <QPointer>
#include <functional>
#include <utility>

namespace od {

namespace {

QString KindName(TPointNoteLinkType aType) {
  switch (aType) {
  case pnltURL:
    return QStringLiteral("web");
  case pnltFile:
    return QStringLiteral("file");
  case pnltMarca:
    return QStringLiteral("mark");
  case pnltFolder:
    return QStringLiteral("folder");
  case pnltNone:
    break;
  }
  return QStringLiteral("none");
}

QString OutcomeName(TJumpOutcome aOutcome) {
  switch (aOutcome) {
  case TJumpOutcome::joFollowed:
    return QStringLiteral("followed");
  case TJumpOutcome::joRefused:
    return QStringLiteral("refused");
  case TJumpOutcome::joFailed:
    return QStringLiteral("failed");
  case TJumpOutcome::joNothing:
    break;
  }
  return QStringLiteral("nothing");
}

} // namespace

TLinkFollower::TLinkFollower(TfrmManager& aManager, QObject* aParent)
    : QObject(aParent), FManager(aManager) {}

void TLinkFollower::NoteReached(int aNote) {
  // The monitor says so once until the player has left the note: reached again, shown again.
  TProjectEntry* entry = FManager.iMarkProject();
  TMarkProject* project = entry ? entry->iMarkInfo()->iProject() : nullptr;
  if (TPointNote* note = project ? project->PointNoteAt(aNote) : nullptr) note->SetisShowing(false);
  ShowNote(aNote);
}

void TLinkFollower::ShowNote(int aNote) {
  TProjectEntry* entry = FManager.iMarkProject();
  TMarkProject* project = entry ? entry->iMarkInfo()->iProject() : nullptr;
  TfrmViewer* viewer = FManager.Viewer();
  TPointNote* note = project ? project->PointNoteAt(aNote) : nullptr;
  if (!viewer || !note || note->isShowing()) return;
  note->SetisShowing(true);
  TPasLibVlcPlayer* player = viewer->Player();
  qCDebug(lcPlayback).noquote() << QStringLiteral("note index=%1 name=%2 at=%3")
                                       .arg(QString::number(aNote), LogQuoted(note->iName()),
                                            QString::number(int(player->GetVideoPosInMs())));
  TfrmAcompanhamento* panel = FManager.Acompanhamento();
  if (panel) panel->ShowPointNote(note->iName(), note->iText());
  if (!note->isDeleted()) {
    FListedProject = project;
    FListedNote = aNote;
    QList<TfrmAcompanhamento::TLinkRow> rows;
    for (int i = 0; i < note->iLinkCount(); ++i)
      rows.append({note->LinkAt(i)->iAutoOpen(), note->LinkAt(i)->iNomeExibicao()});
    if (panel) panel->SetLinks(rows);
  }
  if (player->IsPlay()) player->Pause();
  viewer->ShowListedNote();
  FAutoLinks = {project, aNote, 0, 0, 0, {}};
  OpenAutoLinks();
}

const TPointNote* TLinkFollower::Listed() const {
  if (!FListedProject || !FManager.HasProject(FListedProject)) return nullptr;
  return FListedProject->PointNotes().at(FListedNote);
}

bool TLinkFollower::ListedNote(TNoteShown& aNote) const {
  const TPointNote* note = Listed();
  if (!note) return false;
  aNote.FName = note->iName();
  aNote.FLines = note->iText();
  aNote.FLinks.clear();
  for (int i = 0; i < note->iLinkCount(); ++i)
    aNote.FLinks << note->LinkAt(i)->iNomeExibicao();
  return true;
}

void TLinkFollower::FollowListed(int aLink) {
  const TPointNote* note = Listed();
  if (!note || aLink < 0 || aLink >= note->iLinkCount()) return;
  const QString refusal = Follow(FListedProject, *note->LinkAt(aLink));
  if (!refusal.isEmpty()) ShowMessage(FManager.Viewer(), TMessageKind::Warning, refusal);
}

// Over the automatic links of the note shown last, whatever a link does to the current project:
// a mark link pushes another project (this one stays open below it); a folder link shows the
// slide viewer, and the links after it open once it has closed. At most kMaxAutoLinks open on
// their own, the rest stay listed in the panel; what was refused is told in one message.
void TLinkFollower::OpenAutoLinks() {
  TAutoLinks& run = FAutoLinks;
  const TPointNote* note = run.FProject && FManager.HasProject(run.FProject)
                               ? run.FProject->PointNotes().at(run.FNote)
                               : nullptr;
  if (!note) return;
  for (; run.FNext < note->iLinkCount(); ++run.FNext) {
    if (!note->LinkAt(run.FNext)->iAutoOpen()) continue;
    if (run.FOpened >= kMaxAutoLinks) {
      ++run.FLeft;
      continue;
    }
    ++run.FOpened;
    const QString refusal = Follow(run.FProject, *note->LinkAt(run.FNext));
    if (!refusal.isEmpty()) run.FRefusals << refusal;
    const TfrmViewer* viewer = FManager.Viewer();
    if (viewer && viewer->SlideView() && viewer->SlideView()->isVisible()) {
      // The slide show is on: the rest waits for it to close.
      ++run.FNext;
      return;
    }
  }
  if (run.FLeft > 0)
    qCDebug(lcPlayback).noquote() << QStringLiteral("links note=%1 opened=%2 left=%3")
                                         .arg(run.FNote)
                                         .arg(run.FOpened)
                                         .arg(run.FLeft);
  const QStringList refusals = std::exchange(run.FRefusals, {});
  run.FProject = nullptr;
  if (!refusals.isEmpty())
    ShowMessage(FManager.Viewer(), TMessageKind::Warning, refusals.join(u'\n'));
}

void TLinkFollower::SlideShowClosed() {
  OpenAutoLinks();
}

QString TLinkFollower::Follow(TMarkProject* aProject, const TPointNoteLink& aLink) {
  const TPointNoteLinkType type = aLink.iType();
  const QString target = type == pnltURL ? aLink.iLink() : aLink.TargetPath();
  const auto trace = [kind = KindName(type), target](const QString& aResult,
                                                     const QString& aReason = {}) {
    QString line =
        QStringLiteral("link kind=%1 result=%2 target=%3").arg(kind, aResult, LogQuoted(target));
    if (!aReason.isEmpty()) line += QStringLiteral(" reason=") + LogQuoted(aReason);
    qCDebug(lcPlayback).noquote() << line;
  };
  TJumpResult result;
  if (type == pnltURL || type == pnltFile) {
    // Followed once the desktop's opener has said how it went.
    result =
        aLink.Jump([viewer = QPointer<TfrmViewer>(FManager.Viewer()), trace, target](bool aOk) {
          trace(aOk ? QStringLiteral("followed") : QStringLiteral("failed"));
          if (!aOk && viewer)
            ShowMessage(viewer, TMessageKind::Warning,
                        tr("O sistema não conseguiu abrir o link:\n%1").arg(target));
        });
    if (result.iOutcome() != TJumpOutcome::joFollowed) trace(OutcomeName(result.iOutcome()));
    return result.isRefused() ? result.iMessage() : QString();
  }
  result = aLink.Judge();
  // A mark link that may be followed is traced once the stack has decided: followed, refused
  // (open already, or too many) or failed to open.
  if (type != pnltMarca || result.iOutcome() != TJumpOutcome::joFollowed)
    trace(OutcomeName(result.iOutcome()), result.iMessage());
  if (result.iOutcome() != TJumpOutcome::joFollowed) return result.iMessage();
  TfrmViewer* viewer = FManager.Viewer();
  if (type == pnltMarca) {
    // The project below stays where it is while the linked one opens and plays.
    if (viewer && viewer->Player()->IsPlay()) viewer->Player()->Pause();
    FManager.OpenMarkLink(target, aLink.iMarkName(), aProject, [trace](const TJumpResult& aDone) {
      trace(OutcomeName(aDone.iOutcome()), aDone.iMessage());
    });
  } else if (type == pnltFolder && viewer) {
    viewer->DoJumpFolder(target);
  }
  return {};
}

} // namespace od
