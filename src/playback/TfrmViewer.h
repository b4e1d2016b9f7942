#pragma once
// The viewer window: the media of the current project plays here. It holds the player, an
// animation that stands in for the picture of media without video, the track bar with three
// time labels, the six image buttons and the volume. It shows the mark the playback monitor
// entered (MarkShow, in the follow-along panel too) and, in full screen, the point note whose
// links the panel lists; the links themselves are followed by the presentation.
//
// The viewer does not know the project manager: it reaches the open projects and asks for what
// the user wants through TViewerHost, which its owner implements. A project dropped on it is
// handed on by ProjectDropped to whoever opens projects (the main window). It remembers its place
// in ViewerPos.ini (user's configuration folder), with the volume and the mute.
//
// Everything here runs on the UI thread.

#include "marks/PointNoteLink.h"
#include "windows/WindowPosition.h"

#include <QKeySequence>
#include <QList>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QWidget>
#include <functional>
#include <memory>

class QAction;
class QLabel;
class QMenu;
class QMovie;
class QSlider;
class QTimer;
class QToolButton;

namespace od {

class TMarkInfo;
class TMarkMonitor;
class TMarkProject;
class TProjectEntry;
class TMediaTrackBar;
class TPasLibVlcPlayer;
class TVideoSurface;
class TPointNote;
class TfrmAcompanhamento;
class TfrmSlideView;
class TFullScreenOverlay;
class TKeyHelp;
class TMediaTracks;
class TOnScreenFeedback;
class TPlayListModel;
class TResumeBar;
struct TViewerCommand;

// A point note as the viewer shows it over the video: its name, the lines of its text and the
// display names of its links, in their order.
struct TNoteShown {
  QString FName;
  QStringList FLines;
  QStringList FLinks;
};

// What the viewer needs of its owner: the open projects and the follow-along panel, and the
// actions the user's requests lead to. Every call is on the UI thread, and returns without
// running an event loop.
class TViewerHost {
public:
  virtual ~TViewerHost() = default;
  // The current entry of the open-project list; none when no project is open.
  virtual TProjectEntry* iMarkProject() const = 0;
  virtual int iProjectIndex() const = 0;
  virtual int iProjectCount() const = 0;
  // The follow-along panel; none when it does not exist.
  virtual TfrmAcompanhamento* Acompanhamento() const = 0;
  // The point note whose links the panel lists, while its project is open; false when none.
  virtual bool ListedNote(TNoteShown& aNote) const = 0;
  virtual void ProjectShow(int aProjectID, bool aShow) = 0;
  virtual void ProjectDec(int aProjectID) = 0;
  // Plays play-list entry aIndex from its start, as a double click on its row in the panel.
  virtual void PlayEntry(int aIndex) = 0;
  // Starts the current project's media and play list from the first mark (Play with no media
  // under way: not started, or played to its end).
  virtual void StartPlayList() = 0;
  // The user closed the viewer: the presentation ends.
  virtual void ViewerClosed() = 0;
  // The window the viewer's dialogs (the slide viewer) open centred on: the program's main
  // window. None leaves them where Qt puts them, over the viewer.
  virtual const QWidget* MainWindow() const { return nullptr; }
};

class TfrmViewer : public TPlacedWindow {
  Q_OBJECT
public:
  // A top-level window, placed where ViewerPos.ini says (else right of the panel's default
  // place, at the screen's top; its owner lays it out then).
  explicit TfrmViewer(TViewerHost* aHost, QWidget* aParent = nullptr);
  ~TfrmViewer() override;

  // Shows entry aMark (0-based) of the current project's play list in the follow-along panel
  // and on the track bar as the one played.
  void MarkShow(int aMark);
  // A folder link's slide show: shows the slide viewer of aFolder over the main window
  // (SlideShowClosed once it has closed); nothing while one is shown, a warning when the
  // folder cannot be shown.
  void DoJumpFolder(const QString& aFolder);
  // A point note has been listed (the host's ListedNote): in full screen it shows over the
  // video.
  void ShowListedNote();

  // The caption names the lesson shown (the current project's base name) before the viewer's
  // own: "Aula 1 — Dezire - Visualizador"; the viewer's own alone without a project.
  void ShowLessonCaption();
  // The play list the viewer fills and the track bar follows (shared with the panel; not
  // owned); none: one of the viewer's own.
  void SetPlayList(TPlayListModel* aModel);
  TPlayListModel* PlayList() const;
  // Fills the play list with the current project's entries as the walk resolved them (MarkShow
  // makes one current), and puts the point notes on the track bar.
  void PutOnTrackBarMarks();
  // Whether the player is shown (media with video) or the stand-in animation.
  void SetPlayerVisible(bool aVisible);
  void ToggleFullScreen();
  // Full screen: the mouse moved, the controls show again for a while; they hide when idle.
  void ControlsWanted();
  void HideControlsWhenIdle();
  // What shows over the video in full screen.
  TFullScreenOverlay* NoteOverlay() const { return FNoteOverlay; }
  TFullScreenOverlay* MarkBanner() const { return FMarkBanner; }
  // The table of keys over the picture (F1, ?, the context menu; Esc closes it).
  TKeyHelp* KeyHelp() const { return FKeyHelp; }
  // Space, a click on the picture: pause or resume. Left/Right: seek by aDelta ms (SeekTo,
  // said over the video).
  void TogglePause();
  void SeekBy(int aDelta);
  // Where a seek may go without leaving the lesson: the stretch the walk plays
  // (TMarkMonitor::Span: the play list's marks), within the media, whose end counts kEndMargin
  // short (libvlc ends a media that plays into its last moment before a pause reaches it);
  // without a play list, the media. FLastIni is the start of the mark that ends at FLast;
  // FLast is -1 when no end is known (no play list, the media's length not known yet).
  struct TLessonSpan {
    qint64 FFirst = 0;
    qint64 FLastIni = 0;
    qint64 FLast = -1;
  };
  static constexpr qint64 kEndMargin = 200;
  TLessonSpan LessonSpan() const;
  // Moves the player to aMs within the lesson: a place before its start goes to its start,
  // one at or past its end to its end, where the player waits, paused, rather than the walk
  // ending the lesson; played on from there, it ends as at the end of its last mark. A player
  // that plays gets there by playing the last kHoldLead ms of the lesson (libvlc 3 keeps the
  // picture from before a seek that a pause follows at once, so the pause comes from the
  // monitor's hold). aSay: says where it went over the video, with the length, as Left/Right
  // do; a place kept at the end is said in any case. Which end kept aMs, if any.
  enum class TSeekEnd { Within, AtStart, AtEnd };
  static constexpr qint64 kHoldLead = 1000;
  TSeekEnd SeekTo(qint64 aMs, bool aSay);
  // Page Down / Page Up: the next and the previous entry of the play list, from its start;
  // nothing past either end.
  void NextMark();
  void PreviousMark();
  // Stops the media; Play then starts the play list again from its first mark.
  void Stop();
  // Repeat (L, the button at the right end): at the end of the mark being played it plays
  // again instead of the walk moving on. Off at first, never saved.
  bool Repeat() const;
  void SetRepeat(bool aOn);
  // The volume, 0 to 100 (the slider; Up/Down); kept within that range.
  int Volume() const;
  void SetVolume(int aVolume);
  // The playing speed, one for every project the viewer shows: [ and ] step it through
  // kSpeeds (staying at the ends), Backspace puts it back to 1. Said over the video, shown
  // beside the volume while not 1, and kept in ViewerPos.ini with the sound.
  static constexpr double kSpeeds[] = {0.5, 0.75, 1.0, 1.25, 1.5, 1.75, 2.0};
  double Speed() const;
  void SetSpeed(double aRate);
  void StepSpeed(int aSteps);
  // The media's audio and subtitle tracks (B, V, the context menu).
  TMediaTracks* Tracks() const { return FTracks; }
  // Says over the video, for a moment (aMs), what a command did (plain text); nothing while
  // the viewer is hidden or minimised.
  void ShowFeedback(const QString& aText, int aMs = kFeedbackMs);
  static constexpr int kFeedbackMs = 1500;
  // S, the context menu: saves the picture shown now as a PNG file in the user's pictures
  // folder (SnapshotFile.h), named after the project, the mark and the time, and says where
  // over the video and in the log ("od.playback", info); when there is no picture or it cannot
  // be written, says so. The file's path; empty when nothing was saved.
  QString SaveSnapshot();
  // Puts the link to the moment shown on the clipboard: the project's file (absolute) with
  // "#t=" and the time, as text and as a file:// URI, and says so over the video. The link;
  // empty when no project is shown.
  QString CopyMomentLink();

  // The offer to resume the lesson, above the video; hidden until its owner offers.
  TResumeBar* ResumeBar() const { return FResumeBar; }

  // The player, for the project manager and the playback monitor.
  TPasLibVlcPlayer* Player() const { return FPlayer; }
  // Where the player's pictures are drawn ("vlcMP1").
  TVideoSurface* VideoSurface() const { return FSurface; }
  TViewerHost* Host() const { return FHost; }
  // The playback monitor: it walks the play list and says which mark and note are current.
  TMarkMonitor* MarkCheck() const { return FMarkCheck.get(); }
  // The current entry's play state; none when no project is open.
  TMarkInfo* CurrentPlayState() const;
  // Writes the place and size, then the sound and the speed, to ViewerPos.ini, as closing the
  // viewer does; false (nothing of the sound written) when the place cannot be written.
  bool SavePlace() override;
  // Whether the stand-in animation runs: while media without video plays.
  bool isAnimationRunning() const;
  // The slide viewer a folder link opened; none when none is open.
  TfrmSlideView* SlideView() const;
  // The designed size.
  QSize sizeHint() const override;

signals:
  // The volume has changed (the slider, a key, SetVolume).
  void VolumeChanged(int aVolume);
  // The speed has changed (a key, the menu, SetSpeed).
  void SpeedChanged(double aRate);
  // Repeat has been turned on or off (L, the button, the menu, SetRepeat).
  void RepeatChanged(bool aOn);
  // A file dropped on the viewer, to be opened as a project dropped on the main window is
  // (a media file is answered here and not handed on). Its receiver must not release the viewer
  // from inside the call: the drop is still being handled.
  void ProjectDropped(const QString& aPath);
  // The context menu's "Esquecer as marcas vistas": the seen marks and the resume point of the
  // lesson go.
  void ForgetSeenRequested();
  // Link aLink (0-based) of the note shown over the video was picked.
  void NoteLinkActivated(int aLink);
  // The slide viewer DoJumpFolder showed has closed (and is on its way out).
  void SlideShowClosed();

protected:
  void closeEvent(QCloseEvent* aEvent) override;
  void changeEvent(QEvent* aEvent) override;
  void resizeEvent(QResizeEvent* aEvent) override;
  void moveEvent(QMoveEvent* aEvent) override;
  void hideEvent(QHideEvent* aEvent) override;
  bool eventFilter(QObject* aWatched, QEvent* aEvent) override;
  void contextMenuEvent(QContextMenuEvent* aEvent) override;
  void dragEnterEvent(QDragEnterEvent* aEvent) override;
  void dragMoveEvent(QDragMoveEvent* aEvent) override;
  void dropEvent(QDropEvent* aEvent) override;

private:
  // The viewer's commands, named as in ViewerCommands() (playback/ViewerCommands.h), which gives
  // their texts and keys: each works by its key anywhere in the viewer and is a line of the
  // picture's context menu, which shows the key. aIsOn, for a command that turns something on
  // and off, says whether it is on (a check in the menu). A command added here is in the menu,
  // in this order.
  void AddCommand(const char* aName, const std::function<void()>& aDo,
                  std::function<bool()> aIsOn = {});
  // A key of ViewerCommands() without a line in the menu.
  void AddKey(const char* aName, const std::function<void()>& aDo);
  // The command's media keys (TViewerCommand::media), in every window of the program.
  void AddMediaKeys(const TViewerCommand& aCommand, const std::function<void()>& aDo);
  // Pops the context menu up at aGlobal, its checks showing what is on now.
  void ShowContextMenu(const QPoint& aGlobal);
  // Player reports: where the media is, how long it is.
  void PositionReported(qint64 aTime);
  void ShowMediaLength();
  // The play and pause buttons. A click on the picture and Space (TogglePause) click the one
  // the player's state calls for.
  void PlayClick();
  void PauseClick();
  // Runs the stand-in animation while media without video plays, and pauses it otherwise.
  void AnimateStandIn();
  // A click on the track bar, or a seek while dragging it.
  void TrackBarSeek();
  // The video area, in global coordinates.
  QRect VideoArea() const;
  void ShowNoteOverlay();
  void ReadSound();
  void SaveSound();
  void SetMuted(bool aMute);
  void ReadSpeed();
  void SaveSpeed();
  // The speed as the language writes it: "1,5" / "1.5".
  static QString SpeedText(double aRate);
  // The index in kSpeeds of the step nearest aRate.
  static int NearestSpeed(double aRate);
  // Puts the step nearest aRate in use and shows it beside the volume, saying nothing.
  void ApplySpeed(double aRate);
  // The name of the mark at aMs: the play list's mark being played when it holds aMs, else
  // the first of the project's marks that does; empty when none does.
  QString MarkAt(qint64 aMs) const;
  // Up/Down, the wheel over the picture: the volume by aDelta percent.
  void ChangeVolume(int aDelta);
  void RetranslateUi();
  // The navigation buttons: shows open project aIndex, the one left no longer playing.
  void NavigateTo(int aIndex);

  TViewerHost* FHost;
  // The stand-in animation behind the player, shown for media without video.
  QLabel* FStandIn;
  TPasLibVlcPlayer* FPlayer;
  TVideoSurface* FSurface;
  // The bottom panel: the track bar, the times and the buttons; hidden in full screen when idle.
  QWidget* FControls;
  TMediaTrackBar* FTrackBar;
  QLabel* FStartTime;
  QLabel* FPositionTime;
  QLabel* FLengthTime;
  // The six buttons: the first and prior open project, play, pause, the next and last project.
  QToolButton* FFirstProjectButton;
  QToolButton* FPriorProjectButton;
  QToolButton* FPlayButton;
  QToolButton* FPauseButton;
  QToolButton* FNextProjectButton;
  QToolButton* FLastProjectButton;
  // Repeat mode of the monitor (key L): off at first, never saved.
  QToolButton* FRepeatButton;
  QToolButton* FMuteButton;
  QSlider* FVolumeSlider;
  // The speed, beside the volume while it is not 1.
  QLabel* FSpeedLabel;
  bool FSpeedChanged = false;
  TMediaTracks* FTracks;
  QMenu* FAudioMenu;
  QMenu* FSubtitleMenu;
  QPointer<TfrmSlideView> FSlideView;
  // Made when media without video first plays.
  QMovie* FMovie = nullptr;
  QTimer* FClickTimer;
  TPlayListModel* FOwnPlayList;
  QPointer<TPlayListModel> FPlayList;
  bool FSoundChanged = false;
  TFullScreenOverlay* FNoteOverlay;
  TFullScreenOverlay* FMarkBanner;
  TOnScreenFeedback* FFeedback;
  TKeyHelp* FKeyHelp;
  TResumeBar* FResumeBar;
  QTimer* FControlsIdle;
  struct TCommand {
    QAction* FAction;
    const char* FText;
    std::function<bool()> FIsOn;
  };
  QList<TCommand> FCommands;
  QMenu* FContextMenu;
  // Wheel turns over the picture not yet a whole notch, in eighths of a degree.
  int FWheelRest = 0;
  std::unique_ptr<TMarkMonitor> FMarkCheck;
};

} // namespace od
