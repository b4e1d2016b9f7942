#pragma once
// The project manager: the open projects (TProjectStack) and the windows that present them.
// It is never shown. It owns the project details window, the follow-along panel and the
// viewer, creates them on the first ProjectShow, lays out those that no position file placed
// (windows/WindowLayout.h), wires what they ask for in one place, and releases them when the
// presentation closes.
//
// The windows do not know this class: the viewer reaches it through TViewerHost, the panel
// through its signals. The links of the point notes the walk reaches are followed by its link
// follower (presentation/LinkFollower.h). A window released from inside its own close handling or a
// player report goes with deleteLater, once that handling has returned.
//
// Projects open without holding anything up: the list reads them on a reader thread and the
// manager hears of each opening from the event loop once it has been read (ProjectInc). One
// opening at a time: those asked for meanwhile wait their turn, in order. Closing abandons the
// opening under way and those waiting.
//
// Everything here runs on the UI thread.

#include "common/MomentLink.h"
#include "playback/TfrmViewer.h"
#include "presentation/LinkFollower.h"
#include "projects/LessonMemory.h"
#include "projects/ProjectStack.h"
#include "windows/TfrmAcompanhamento.h"
#include "windows/TfrmAuxProject.h"

#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

namespace od {

class TMark;
class TPlayListModel;
class TPointNote;

class TfrmManager : public QObject, public TViewerHost {
  Q_OBJECT
public:
  // aLanguageIndex: the language the windows are shown in (0 "pt-br", 1 "en-us").
  explicit TfrmManager(int aLanguageIndex = 0, QObject* aParent = nullptr);
  // Closes every open project (their working copies go) and releases the windows.
  ~TfrmManager() override;

  // Projects opened on top of one another by mark links, the first one included. Each holds a
  // working copy and a player state; a lesson linking deeper than this is refused.
  static constexpr int MaxLinkedProjects = 8;

  // What an opening came to, once the project has been pushed, or dropped and the user told
  // why (TProjectStack::TOpened). It may close the manager, but not destroy it.
  using TOpened = TProjectStack::TOpened;

  // The open projects: push, push with one mark, pop (TProjectStack). A push starts an opening
  // and returns; the project is pushed once read, when its turn has come (one opening at a
  // time, the others waiting in order), and aDone then told from the event loop; a failure is
  // told to the user first. A push with a mark (a mark link) is refused, and the user told, for
  // a project open already (looked at when its turn comes) and past MaxLinkedProjects (the
  // open projects, the one opening and those waiting, counted when it is asked for). Nothing is
  // told once the manager has closed.
  void ProjectInc(const QString& aProjectName, TOpened aDone = {});
  void ProjectInc(const QString& aProjectName, const QString& aMark, TOpened aDone = {});
  // A note's mark link: the push with the one mark aMark, and once it is on the list the entry
  // below hands over to it (it no longer counts as playing) and it is shown and played. A link
  // that cannot be followed changes nothing but what the user is told. aFrom: the project whose
  // note the link is in; popped before the linked project has been pushed, it takes the link
  // with it (the opening is abandoned, or dropped while it waits), so that the linked project
  // never lands on another. aLinked, when given, hears what came of it once it is known:
  // followed (the project is on top), refused (it is open already, or too many are) or failed
  // (it could not be opened), with the reason the user has been told (not when the manager
  // closes first).
  using TMarkLinked = std::function<void(const TJumpResult& aResult)>;
  void OpenMarkLink(const QString& aProjectName, const QString& aMark,
                    const TMarkProject* aFrom = nullptr, TMarkLinked aLinked = {});
  // An opening is under way, or waits its turn.
  bool isOpening() const { return FList.isOpening() || !FWaiting.isEmpty(); }
  void ProjectDec(int aProjectID) override;

  // Makes entry aProjectID current (kept within the list) and, unless it is playing already,
  // fills and shows the panel and the viewer, and with aShow starts its media and play list:
  // at the moment aStart names (common/MomentLink.h; its project is not looked at) instead of
  // the play list's first entry, when it names one. That is the play-list entry of its mark (a
  // mark the play list does not hold plays alone, as a mark link plays it), else its time,
  // where the walk takes up the entry whose mark holds it. A mark the project does not have is
  // said in the viewer, and the project plays from its start. A moment named offers no resume.
  void ProjectShow(int aProjectID, bool aShow, const TMomentLink& aStart);
  void ProjectShow(int aProjectID, bool aShow) override { ProjectShow(aProjectID, aShow, {}); }
  // Starts play-list entry aIndex of the current project (from its start unless the player is
  // inside its mark already). An entry that names no mark is passed over for the next one.
  void PlayNextTrecho(int aIndex);
  // Plays play-list entry aIndex from its start (the panel's double click on row aIndex + 1;
  // Page Up/Down).
  void PlayEntry(int aIndex) override;
  // Makes aMarks the current project's play list (aWhat: one mark or a group's marks), shows
  // it on the panel and the track bar, and plays its first entry; the details window's double
  // click on a mark or a group. An empty list changes nothing.
  void PlayMarks(const QStringList& aMarks, TPlayerWhat aWhat);
  // PlayMarks with the marks of group aGroupIndex (in the project's order of groups).
  void PlayGroup(int aGroupIndex);
  // The media and the play list from the first mark (Play with no media under way).
  void StartPlayList() override;
  // Selects the interface language: 0 "pt-br", 1 "en-us"; any other index keeps the present
  // one. Every open window retranslates at once.
  void SetLanguages(int aIndex);

  // The grid fillers.
  void PutOnGridMarkAll(TMark* aMark, const QString& aOldName);
  static TfrmAuxProject::TMarkRow MarkRowOf(const TMark& aMark);
  static TfrmAuxProject::TPointNoteRow PointNoteRowOf(const TPointNote& aPointNote);
  void PutOnGridGroups();
  void PutOnGridPointNoteAll(TPointNote* aPointNote, const QString& aOldName);
  // The play list shown (the panel's and the track bar's, filled by the viewer); shared by
  // the windows of each presentation.
  TPlayListModel* PlayList() const { return FPlayList; }

  // Ends the presentation: the panel's and the viewer's places are written (AcompanhaPos.ini,
  // ViewerPos.ini), every open project is closed, the openings under way or waiting are
  // abandoned, the windows are released and a main window minimised for the presentation is
  // shown again. Closed follows. Nothing happens once closed.
  void FormClose();
  // Releases the three windows (the viewer's player stopped first).
  void FreeAll();

  // The lesson (the project at the bottom of the stack, the one the user opened) as it is
  // remembered (projects/LessonMemory.h): read at its first showing, when a resume is offered
  // in the viewer, and written when the presentation ends. A lesson whose play list played to its
  // end keeps its seen marks but no resume point.
  // The names of the lesson's marks played to their end.
  const QStringList& SeenMarks() const { return FSeen; }
  // Whether the viewer offers to resume, and from where.
  bool isResumeOffered() const { return FOfferStands; }
  // Goes on from the point offered: its play-list entry and position (the viewer's "Continuar
  // de ..."); nothing when no offer stands.
  void AcceptResume();
  // The lesson plays from its start, as it does already (the viewer's "Começar do início");
  // started when nothing plays. Nothing when no offer stands.
  void DeclineResume();
  // Forgets the lesson's seen marks and resume point, in memory and in the file (the viewer's
  // "Esquecer as marcas vistas"); what plays from now on is remembered again.
  void ForgetLesson();
  // Where the lesson is remembered; by default the user's state folder.
  void SetLessonMemory(const TLessonMemory& aMemory) { FMemory = aMemory; }

  int iProjectIndex() const override { return FList.iProjectIndex(); }
  int iProjectCount() const override { return FList.iProjectCount(); }
  TProjectEntry* iMarkProject() const override { return FList.iMarkProject(); }
  int iLanguageIndex() const { return FLanguageIndex; }
  bool FHasPlayList() const { return FList.FHasPlayList(); }
  TProjectStack& ProjectList() { return FList; }
  bool isClosed() const { return FClosed; }

  // Whether aProject belongs to an entry that is still open.
  bool HasProject(const TMarkProject* aProject) const;
  bool ListedNote(TNoteShown& aNote) const override { return FLinks->ListedNote(aNote); }
  // The follower of the point notes' links.
  TLinkFollower* Links() const { return FLinks; }
  TfrmAcompanhamento* Acompanhamento() const override { return FAcompanhamento; }
  void ViewerClosed() override;

  // The program's main window, which the presentation's windows are laid out around (see
  // windows/WindowLayout.h) and its dialogs centred on. When the screen cannot hold it beside
  // the panel and the viewer it is minimised while the presentation shows, and shown again
  // when the presentation ends. None (the default): the panel and the viewer are laid out
  // alone.
  void SetMainWindow(QWidget* aWindow) { FMainWindow = aWindow; }
  const QWidget* MainWindow() const override { return FMainWindow; }

  // The windows; none while they do not exist (the panel's reader is Acompanhamento()).
  TfrmAuxProject* AuxProject() const { return FAuxProject; }
  TfrmViewer* Viewer() const { return FViewer; }

signals:
  // The presentation has closed: every project closed, the windows on their way out.
  void Closed();
  // A file was dropped on the viewer to be opened (TfrmViewer::ProjectDropped); the program's
  // main window opens it.
  void ProjectDropped(const QString& aPath);

private:
  // Shows why an opening failed; true when it did not.
  bool Told(const TOpenResult& aResult);
  void PutOnAuxProject();
  void CreateAuxProject();
  void CreateAcompanhamento();
  void CreateViewer();
  // Lays out the panel and the viewer that no position file placed, and minimises the main
  // window when the screen cannot hold the three apart.
  void PlaceWindows();
  // Writes the places of the panel and the viewer, but for the one the user closed (it has
  // written its own); a failure goes to the error log.
  void SavePlaces();
  void StartEntry(int aIndex, bool aRestart);
  // Starts the media just started at the moment aStart names; false when it names none.
  bool StartAtMoment(const TMomentLink& aStart);
  // After an entry is shown: the lesson is read at its first showing (a resume offered unless
  // aLinked: a link named where to start), and the seen marks are shown for it and for no other
  // entry.
  void ShowLesson(bool aLinked);
  // Starts the opening whose turn has come, if none is under way.
  void OpenNext();
  // Drops the opening under way and those waiting: none of them is told.
  void AbandonOpenings();
  // The same for the mark links of aProject's notes, which is about to be popped.
  void AbandonLinksFrom(const TMarkProject* aProject);
  // The push with a mark, for a mark link of aFrom's notes (none: asked for otherwise); a
  // refusal is told to aRefused instead of aDone (both after the user).
  void QueueMarkOpening(const QString& aProjectName, const QString& aMark,
                        const TMarkProject* aFrom, TOpened aDone, TOpened aRefused);
  void ShowSeen();
  // Play-list entry aIndex of the current entry played to its end.
  void MarkPlayedOut(int aIndex);
  // The offer goes unanswered (it expired, or another entry is shown).
  void OfferLapsed();
  // Writes what is remembered of the lesson, once the presentation ends.
  void RememberLesson();
  // Where the lesson stands now, into aRecord; nothing there to resume near its very start.
  void ResumePointOf(const TMarkInfo& aInfo, TLessonRecord& aRecord) const;

  // An opening asked for, waiting its turn: with a mark for a mark link.
  struct TWaiting {
    QString FProjectName;
    std::optional<QString> FMark;
    TOpened FDone;
    // The project whose note's mark link asked for it; none for any other opening.
    const TMarkProject* FFrom = nullptr;
    // Told of a refusal instead of FDone.
    TOpened FRefused;
  };

  // The project details window, the follow-along panel and the viewer.
  QPointer<TfrmAuxProject> FAuxProject;
  QPointer<TfrmAcompanhamento> FAcompanhamento;
  QPointer<TfrmViewer> FViewer;
  TProjectStack FList;
  TPlayListModel* FPlayList;
  TLinkFollower* FLinks;
  int FLanguageIndex = 0;
  bool FClosed = false;
  QList<TWaiting> FWaiting;
  // The project whose mark link the opening under way follows; none for any other opening.
  const TMarkProject* FOpeningFrom = nullptr;
  // Windows released with deleteLater, deleted at once should the manager go first.
  QList<QPointer<QWidget>> FReleased;
  QPointer<QWidget> FMainWindow;
  // The main window was minimised for the presentation.
  bool FMainMinimised = false;
  // The window whose close ends the presentation, which has written its place itself.
  QPointer<QWidget> FClosedBy;
  // The lesson: where it is remembered and under which key, whether it has been read, its play
  // list as opened (the one a resume point counts entries in), its seen marks, the resume point
  // offered while the offer stands, and whether its play list has played to its end.
  TLessonMemory FMemory;
  TLessonKey FLessonKey;
  bool FLessonRead = false;
  QStringList FLessonList;
  QStringList FSeen;
  TLessonRecord FOffer;
  bool FOfferStands = false;
  bool FLessonEnded = false;
};

} // namespace od
