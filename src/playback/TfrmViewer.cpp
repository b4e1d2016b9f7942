#include "playback/TfrmViewer.h"

#include "common/Messages.h"
#include "common/MomentLink.h"
#include "common/Settings.h"
#include "common/TimeFormat.h"
#include "marks/MarkProject.h"
#include "marks/ProjectFiles.h"
#include "playback/PlaybackLog.h"
#include "playback/SnapshotFile.h"
#include "playback/TFullScreenOverlay.h"
#include "playback/TKeyHelp.h"
#include "playback/TMarkCheck.h"
#include "playback/TMediaTrackBar.h"
#include "playback/TMediaTracks.h"
#include "playback/TOnScreenFeedback.h"
#include "playback/TPasLibVlcPlayer.h"
#include "playback/TResumeBar.h"
#include "playback/TVideoSurface.h"
#include "playback/ViewerCommands.h"
#include "projects/ProjectEntry.h"
#include "windows/DesignScale.h"
#include "windows/FileDrops.h"
#include "windows/MediaButton.h"
#include "windows/PlainText.h"
#include "windows/PlayListModel.h"
#include "windows/TLanguages.h"
#include "windows/TfrmAcompanhamento.h"
#include "windows/TfrmSlideView.h"
#include "windows/ThemeColors.h"
#include "windows/WindowLayout.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QCloseEvent>
#include <QContextMenuEvent>
#include <QDir>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFile>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeySequence>
#include <QLabel>
#include <QMenu>
#include <QMimeData>
#include <QMouseEvent>
#include <QMovie>
#include <QShortcut>
#include <QSlider>
#include <QStyle>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>
#include <QWheelEvent>
#include <algorithm>
#include <cmath>
#include <functional>

namespace od {

namespace {

const QString kTimeFormat = QStringLiteral("hh:mm:ss");
const QString kZeroTime = QStringLiteral("00:00:00");
constexpr int kSeekStep = kSeekStepMs;
constexpr int kVolumeStep = kVolumeStepPercent;
// In full screen the controls hide after this long without the mouse moving.
constexpr int kControlsIdleMs = 2500;
// What a picture saved says stays longer than other feedback: it names a file, or why not.
constexpr int kSnapshotFeedbackMs = 4000;

} // namespace

TfrmViewer::TfrmViewer(TViewerHost* aHost, QWidget* aParent)
    : TPlacedWindow(TSavedWindow::swViewer, aParent), FHost(aHost) {
  setObjectName(QStringLiteral("frmViewer"));

  auto* root = new QVBoxLayout(this);
  root->setContentsMargins(0, 0, 0, 0);
  root->setSpacing(0);

  // Above the video, the offer to resume the lesson, when there is one.
  FResumeBar = new TResumeBar(this);
  root->addWidget(FResumeBar);

  // The video area: the stand-in animation behind, the player on top of it.
  auto* video = new QWidget(this);
  video->setObjectName(QStringLiteral("pnlVideo"));
  video->setAutoFillBackground(true);
  QPalette black = video->palette();
  black.setColor(QPalette::Window, Qt::black);
  video->setPalette(black);
  auto* stack = new QGridLayout(video);
  stack->setContentsMargins(0, 0, 0, 0);
  FStandIn = new QLabel(video);
  FStandIn->setObjectName(QStringLiteral("jvGifAnim1"));
  FStandIn->setAlignment(Qt::AlignCenter);
  FStandIn->setMinimumSize(1, 1);
  FStandIn->installEventFilter(this);
  FSurface = new TVideoSurface(video);
  FSurface->setObjectName(QStringLiteral("vlcMP1"));
  FPlayer = new TPasLibVlcPlayer(this);
  FPlayer->SetVideoSurface(FSurface);
  // Subtitles are drawn: the media's own and files beside it, as the user chooses (V).
  FPlayer->SetSpuShow(true);
  FPlayer->SetSnapShotFmt(QStringLiteral("png"));
  stack->addWidget(FStandIn, 0, 0);
  stack->addWidget(FSurface, 0, 0);
  FSurface->raise();
  // The least picture worth watching (16:9), small enough that the viewer still stands beside
  // the follow-along panel on a 1366x768 screen at twice the density.
  video->setMinimumSize(ScaledX(260, this), ScaledY(146, this));
  root->addWidget(video, 1);
  // Mouse movement over the picture brings the controls back in full screen.
  video->setMouseTracking(true);
  video->installEventFilter(this);
  for (QWidget* child : video->findChildren<QWidget*>()) {
    child->setMouseTracking(true);
    if (child != FStandIn) child->installEventFilter(this);
  }
  // Over the picture, and not part of it: its clicks and wheel stay its own.
  FKeyHelp = new TKeyHelp(video);

  // The bottom panel: track bar, times, then the sound and the six buttons.
  FControls = new QWidget(this);
  FControls->setObjectName(QStringLiteral("pnl1"));
  auto* panel = new QVBoxLayout(FControls);
  const int gap = ScaledX(6, this);
  panel->setContentsMargins(gap, ScaledY(2, this), gap, ScaledY(3, this));
  panel->setSpacing(0);
  FTrackBar = new TMediaTrackBar(FControls);
  FTrackBar->setObjectName(QStringLiteral("advTrckBrMediaTrack"));
  FTrackBar->setMinimumHeight(ScaledY(23, this));
  FTrackBar->SetTimeFormat(kTimeFormat);
  panel->addWidget(FTrackBar);

  auto makeTime = [this](const char* aName, Qt::Alignment aAlign) {
    auto* label = new QLabel(kZeroTime, FControls);
    label->setObjectName(QString::fromLatin1(aName));
    label->setAlignment(aAlign | Qt::AlignVCenter);
    return label;
  };
  FStartTime = makeTime("lblTrackBeginTime", Qt::AlignLeft);
  FPositionTime = makeTime("lblTrackPositionTime", Qt::AlignHCenter);
  FLengthTime = makeTime("lblTrackFinalTime", Qt::AlignRight);
  auto* times = new QHBoxLayout;
  times->setContentsMargins(0, 0, 0, 0);
  times->addWidget(FStartTime, 1);
  times->addWidget(FPositionTime, 1);
  times->addWidget(FLengthTime, 1);
  panel->addLayout(times);

  const int icon = ScaledY(24, this);
  auto makeButton = [this, icon](const char* aName, QStyle::StandardPixmap aIcon) {
    return NewMediaButton(FControls, aName, aIcon, icon, icon);
  };
  FMuteButton = makeButton("btnMute", QStyle::SP_MediaVolume);
  FMuteButton->setCheckable(true);
  FVolumeSlider = new QSlider(Qt::Horizontal, FControls);
  FVolumeSlider->setObjectName(QStringLiteral("trkVolume"));
  FVolumeSlider->setRange(0, 100);
  FVolumeSlider->setValue(100);
  // Reached with Tab, never by a click; its arrows are the window's (Up and Down set the volume).
  FVolumeSlider->setFocusPolicy(Qt::TabFocus);
  // The volume gives way first when the window is narrow: the buttons and the times stay whole.
  FVolumeSlider->setMinimumWidth(ScaledX(40, this));
  FVolumeSlider->setMaximumWidth(ScaledX(90, this));
  FVolumeSlider->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
  FSpeedLabel = new QLabel(FControls);
  FSpeedLabel->setObjectName(QStringLiteral("lblSpeed"));
  FSpeedLabel->setAlignment(Qt::AlignCenter);
  FSpeedLabel->setContentsMargins(ScaledX(4, this), 0, ScaledX(4, this), 0);
  FSpeedLabel->setStyleSheet(
      QStringLiteral("QLabel { background: #ffd54a; color: black; border: 1px solid #7a5c00; "
                     "border-radius: 3px; }"));
  FSpeedLabel->setTextFormat(Qt::PlainText);
  FSpeedLabel->hide();
  FFirstProjectButton = makeButton("jvImgFirst", QStyle::SP_MediaSkipBackward);
  FPriorProjectButton = makeButton("jvImgPrior", QStyle::SP_MediaSeekBackward);
  FPlayButton = makeButton("jvImgPlay", QStyle::SP_MediaPlay);
  FPauseButton = makeButton("jvImgPause", QStyle::SP_MediaPause);
  FNextProjectButton = makeButton("jvImgNext", QStyle::SP_MediaSeekForward);
  FLastProjectButton = makeButton("jvImgLast", QStyle::SP_MediaSkipForward);
  FRepeatButton = makeButton("btnRepeat", QStyle::SP_BrowserReload);
  FRepeatButton->setCheckable(true);
  // On, the repeat and mute buttons stand out at a glance.
  const QString checkedLook =
      QStringLiteral("QToolButton:checked { background: #ffd54a; border: 1px solid #7a5c00; "
                     "border-radius: 3px; }");
  FRepeatButton->setStyleSheet(checkedLook);
  FMuteButton->setStyleSheet(checkedLook);
  auto* buttons = new QHBoxLayout;
  buttons->setContentsMargins(0, 0, 0, 0);
  buttons->setSpacing(ScaledX(2, this));
  buttons->addWidget(FMuteButton);
  buttons->addWidget(FVolumeSlider, 1);
  buttons->addWidget(FSpeedLabel);
  buttons->addStretch(1);
  for (QToolButton* button : {FFirstProjectButton, FPriorProjectButton, FPlayButton, FPauseButton,
                              FNextProjectButton, FLastProjectButton, FRepeatButton})
    buttons->addWidget(button);
  panel->addLayout(buttons);
  FControls->setFixedHeight(qMax(ScaledY(66, this), FControls->sizeHint().height()));
  root->addWidget(FControls);

  FOwnPlayList = new TPlayListModel(this);
  SetPlayList(nullptr);

  // Wiring. The monitor takes the player's reports itself and says what is current.
  FMarkCheck = std::make_unique<TMarkMonitor>(FPlayer, [this] { return CurrentPlayState(); });
  FMarkCheck->Attach(FPlayer);
  connect(FMarkCheck.get(), &TMarkMonitor::MarkEntered, this, &TfrmViewer::MarkShow);
  connect(FMarkCheck.get(), &TMarkMonitor::WalkEnded, this, [this] {
    TProjectEntry* entry = FHost->iMarkProject();
    if (entry && !entry->iMarkInfo()->iPlaying()) FHost->ProjectDec(entry->iID());
  });
  connect(FPlayer, &TPasLibVlcPlayer::OnMediaPlayerPaused, this, [this] {
    // libvlc's time stands still between its reports, so a pause that the boundary timer
    // brought between two reports would leave the bar and the time behind the picture: they
    // show where the monitor knows the picture stopped.
    const qint64 at = std::max(FPlayer->GetVideoPosInMs(), FMarkCheck->KnownPosition());
    FTrackBar->SetPosition(Low32(at));
    FPositionTime->setText(FormatTime(at, kTimeFormat));
  });
  // Full screen: the note and the mark over the video, the controls out of the way when idle.
  FNoteOverlay = new TFullScreenOverlay(this, true);
  FMarkBanner = new TFullScreenOverlay(this, false);
  FFeedback = new TOnScreenFeedback(this);
  // The note and the mark stand over the video in windows of their own, which would cover the
  // table of keys: they give way while it shows, and the note comes back once it has gone.
  connect(FKeyHelp, &TKeyHelp::VisibilityChanged, this, [this](bool aShown) {
    if (aShown) {
      FNoteOverlay->hide();
      FMarkBanner->hide();
    } else if (isFullScreen() && !FPlayer->IsPlay()) {
      ShowNoteOverlay();
    }
  });
  connect(FNoteOverlay, &TFullScreenOverlay::LinkActivated, this, &TfrmViewer::NoteLinkActivated);
  connect(FNoteOverlay, &TFullScreenOverlay::PauseRequested, this, &TfrmViewer::TogglePause);
  connect(FPlayer, &TPasLibVlcPlayer::OnMediaPlayerResumed, FNoteOverlay, &QWidget::hide);
  for (auto report :
       {&TPasLibVlcPlayer::OnMediaPlayerPaused, &TPasLibVlcPlayer::OnMediaPlayerResumed,
        &TPasLibVlcPlayer::OnMediaPlayerStopped, &TPasLibVlcPlayer::OnMediaPlayerEndReached})
    connect(FPlayer, report, this, &TfrmViewer::AnimateStandIn);
  FControlsIdle = new QTimer(this);
  FControlsIdle->setSingleShot(true);
  connect(FControlsIdle, &QTimer::timeout, this, &TfrmViewer::HideControlsWhenIdle);
  connect(FRepeatButton, &QToolButton::toggled, this, [this](bool aOn) {
    FMarkCheck->SetiRepeat(aOn);
    ShowFeedback(aOn ? tr("Repetir a marca: ligado") : tr("Repetir a marca: desligado"));
    emit RepeatChanged(aOn);
  });
  connect(FPlayer, &TPasLibVlcPlayer::OnMediaPlayerTimeChanged, this,
          &TfrmViewer::PositionReported);
  connect(FPlayer, &TPasLibVlcPlayer::OnMediaPlayerLengthChanged, this,
          &TfrmViewer::ShowMediaLength);
  connect(FPlayer, &TPasLibVlcPlayer::OnMediaPlayerError, this,
          [this](const QString& aMessage) { ShowMessage(this, TMessageKind::Error, aMessage); });
  // A click waits for the double-click time, so that a double click (full screen) does not
  // also pause and resume.
  FClickTimer = new QTimer(this);
  FClickTimer->setSingleShot(true);
  connect(FClickTimer, &QTimer::timeout, this, &TfrmViewer::TogglePause);
  connect(FSurface, &TVideoSurface::OnClick, this,
          [this] { FClickTimer->start(QApplication::doubleClickInterval()); });
  connect(FSurface, &TVideoSurface::OnDblClick, this, [this] {
    FClickTimer->stop();
    ToggleFullScreen();
  });
  connect(FTrackBar, &TMediaTrackBar::SeekRequested, this, &TfrmViewer::TrackBarSeek);
  connect(FTrackBar, &TMediaTrackBar::StepRequested, this,
          [this](int aSteps) { SeekBy(aSteps * kSeekStep); });
  connect(FFirstProjectButton, &QToolButton::clicked, this, [this] { NavigateTo(0); });
  connect(FPriorProjectButton, &QToolButton::clicked, this,
          [this] { NavigateTo(FHost->iProjectIndex() - 1); });
  connect(FPlayButton, &QToolButton::clicked, this, &TfrmViewer::PlayClick);
  connect(FPauseButton, &QToolButton::clicked, this, &TfrmViewer::PauseClick);
  connect(FNextProjectButton, &QToolButton::clicked, this,
          [this] { NavigateTo(FHost->iProjectIndex() + 1); });
  connect(FLastProjectButton, &QToolButton::clicked, this,
          [this] { NavigateTo(FHost->iProjectCount() - 1); });
  connect(FVolumeSlider, &QSlider::valueChanged, this, [this](int aValue) {
    FPlayer->SetVolume(aValue);
    FSoundChanged = true;
    emit VolumeChanged(aValue);
  });
  connect(FMuteButton, &QToolButton::toggled, this, &TfrmViewer::SetMuted);

  // The commands of the context menu, with their keys.
  FContextMenu = new QMenu(this);
  FContextMenu->setObjectName(QStringLiteral("mnuViewer"));
  AddCommand("actPlayPause", [this] { TogglePause(); });
  AddKey("actPause", [this] {
    if (FPlayer->IsPlay()) TogglePause();
  });
  AddKey("actStop", [this] { Stop(); });
  AddCommand("actPriorMark", [this] { PreviousMark(); });
  AddCommand("actNextMark", [this] { NextMark(); });
  AddCommand(
      "actFullScreen", [this] { ToggleFullScreen(); }, [this] { return isFullScreen(); });
  AddCommand(
      "actRepeat", [this] { FRepeatButton->toggle(); },
      [this] { return FRepeatButton->isChecked(); });
  AddCommand(
      "actMute", [this] { FMuteButton->toggle(); }, [this] { return FMuteButton->isChecked(); });
  AddCommand("actSnapshot", [this] { SaveSnapshot(); });
  AddCommand("actCopyMoment", [this] { CopyMomentLink(); });
  AddCommand("actForgetSeen", [this] { emit ForgetSeenRequested(); });
  FResumeBar->SetPlayingProbe([this] { return FPlayer->IsPlay(); });
  // Speed and tracks.
  AddCommand("actSlower", [this] { StepSpeed(-1); });
  AddCommand("actFaster", [this] { StepSpeed(1); });
  AddCommand("actNormalSpeed", [this] { SetSpeed(1.0); });
  FTracks = new TMediaTracks(
      FPlayer, this,
      [this] {
        const TProjectEntry* entry = FHost->iMarkProject();
        return entry ? QFileInfo(entry->iFullName()).canonicalFilePath() : QString();
      },
      [this](const QString& aText) { ShowFeedback(aText); }, this);
  AddCommand("actAudioTrack", [this] { FTracks->NextAudioTrack(); });
  AddCommand("actSubtitleTrack", [this] { FTracks->NextSubtitleTrack(); });
  AddCommand("actSubtitleFile", [this] { FTracks->AskSubtitleFile(); });
  // The tracks themselves, listed when the menu opens.
  FAudioMenu = FContextMenu->addMenu(QString());
  FAudioMenu->setObjectName(QStringLiteral("mnuAudioTracks"));
  connect(FAudioMenu, &QMenu::aboutToShow, this, [this] { FTracks->FillAudioMenu(FAudioMenu); });
  FSubtitleMenu = FContextMenu->addMenu(QString());
  FSubtitleMenu->setObjectName(QStringLiteral("mnuSubtitleTracks"));
  connect(FSubtitleMenu, &QMenu::aboutToShow, this,
          [this] { FTracks->FillSubtitleMenu(FSubtitleMenu); });
  FContextMenu->addSeparator();
  AddCommand("actKeyHelp", [this] { FKeyHelp->Toggle(); });
  // Keys without a line in the menu.
  AddKey("keySeekBack", [this] { SeekBy(-kSeekStep); });
  AddKey("keySeekForward", [this] { SeekBy(kSeekStep); });
  AddKey("keyKeyHelp", [this] { FKeyHelp->Toggle(); });
  AddKey("keyLeaveFullScreen", [this] {
    if (FKeyHelp->isVisible())
      FKeyHelp->hide();
    else if (isFullScreen())
      ToggleFullScreen();
  });
  AddKey("keyVolumeUp", [this] { ChangeVolume(kVolumeStep); });
  AddKey("keyVolumeDown", [this] { ChangeVolume(-kVolumeStep); });

  // Files dropped anywhere on the viewer (its parts take none themselves).
  setAcceptDrops(true);

  RetranslateUi();

  // The designed size and place, then what the position file says.
  resize(sizeHint());
  // Without a position file the viewer stands to the right of the follow-along panel, which
  // then sits at the screen's top left corner, so that neither hides the other (its owner may
  // lay them out otherwise).
  move(ScaledX(241 + 16, this), 0);
  ReadPosition();
  ReadSound();
  FSoundChanged = false;
  ReadSpeed();
  FSpeedChanged = false;
}

TfrmViewer::~TfrmViewer() {
  // The sound is the user's choice, kept however the presentation ends.
  if (FSoundChanged) SaveSound();
  if (FSpeedChanged) SaveSpeed();
}

QSize TfrmViewer::sizeHint() const {
  return QSize(ScaledX(681, this), ScaledY(466, this));
}

void TfrmViewer::AddCommand(const char* aName, const std::function<void()>& aDo,
                            std::function<bool()> aIsOn) {
  const TViewerCommand& command = ViewerCommand(aName);
  auto* action = new QAction(this);
  action->setObjectName(QString::fromLatin1(command.name));
  action->setShortcut(command.sequence());
  action->setShortcutContext(Qt::WindowShortcut);
  action->setShortcutVisibleInContextMenu(true);
  action->setCheckable(bool(aIsOn));
  connect(action, &QAction::triggered, this, aDo);
  // On the viewer, for its key; in the menu, for its line.
  addAction(action);
  FContextMenu->addAction(action);
  FCommands.append({action, command.text, std::move(aIsOn)});
  AddMediaKeys(command, aDo);
}

void TfrmViewer::AddKey(const char* aName, const std::function<void()>& aDo) {
  const TViewerCommand& command = ViewerCommand(aName);
  if (command.hasKey()) {
    auto* shortcut = new QShortcut(command.sequence(), this);
    shortcut->setObjectName(QString::fromLatin1(command.name));
    connect(shortcut, &QShortcut::activated, this, aDo);
  }
  AddMediaKeys(command, aDo);
}

void TfrmViewer::AddMediaKeys(const TViewerCommand& aCommand, const std::function<void()>& aDo) {
  if (aCommand.media.isEmpty()) return;
  // An action of their own, as the command's key stays the viewer's. A hidden viewer's keys do
  // not count, so that the one shown has them.
  auto* media = new QAction(this);
  media->setObjectName(QString::fromLatin1(aCommand.name) + QStringLiteral("Media"));
  media->setShortcuts(aCommand.mediaSequences());
  media->setShortcutContext(Qt::ApplicationShortcut);
  connect(media, &QAction::triggered, this, aDo);
  addAction(media);
}

void TfrmViewer::ShowContextMenu(const QPoint& aGlobal) {
  for (const TCommand& command : std::as_const(FCommands))
    if (command.FIsOn) command.FAction->setChecked(command.FIsOn());
  FContextMenu->popup(aGlobal);
}

void TfrmViewer::contextMenuEvent(QContextMenuEvent* aEvent) {
  // The menu key: the menu over the middle of the picture. A right click on the controls opens
  // nothing.
  if (aEvent->reason() == QContextMenuEvent::Keyboard) {
    ShowContextMenu(VideoArea().center());
    aEvent->accept();
    return;
  }
  QWidget::contextMenuEvent(aEvent);
}

void TfrmViewer::dragEnterEvent(QDragEnterEvent* aEvent) {
  dragMoveEvent(aEvent);
}

void TfrmViewer::dragMoveEvent(QDragMoveEvent* aEvent) {
  const QMimeData* data = aEvent->mimeData();
  if (data->hasUrls() && !FirstLocalFile(data->urls()).isEmpty() && SetDropAction(aEvent))
    aEvent->accept();
  else
    aEvent->ignore();
}

void TfrmViewer::dropEvent(QDropEvent* aEvent) {
  const QMimeData* data = aEvent->mimeData();
  const QString file = data->hasUrls() ? FirstLocalFile(data->urls()) : QString();
  if (file.isEmpty() || !SetDropAction(aEvent)) {
    aEvent->ignore();
    return;
  }
  aEvent->accept();
  if (const QString refusal = DroppedMediaRefusal(file); !refusal.isEmpty())
    ShowMessage(this, TMessageKind::Information, refusal);
  else
    emit ProjectDropped(file);
}

void TfrmViewer::RetranslateUi() {
  ShowLessonCaption();
  for (const TCommand& command : std::as_const(FCommands))
    command.FAction->setText(tr(command.FText));
  FTrackBar->setToolTip(
      tr("Controle do ponto de execução\n←/→, a roda do mouse: 5 segundos; PgUp/PgDn: marca "
         "anterior/seguinte"));
  FSurface->setToolTip(
      tr("Clique: pausa ou continua (Espaço)\nDuplo clique: tela cheia (F; Esc para sair)\nRoda "
         "do mouse: volume (↑/↓)\nS: salvar a imagem\n[ / ]: velocidade (Backspace: normal)\nB / "
         "V: faixa de áudio / legendas\nBotão direito: os comandos, com as suas teclas"));
  FStandIn->setToolTip(FSurface->toolTip());
  FFirstProjectButton->setToolTip(tr("Primeiro projeto aberto"));
  FPriorProjectButton->setToolTip(tr("Projeto anterior"));
  FPlayButton->setToolTip(tr("Reproduzir (Espaço)"));
  FPauseButton->setToolTip(tr("Pausar (Espaço)"));
  FNextProjectButton->setToolTip(tr("Próximo projeto"));
  FLastProjectButton->setToolTip(tr("Último projeto aberto"));
  FRepeatButton->setToolTip(tr("Repetir a marca (L)"));
  FMuteButton->setToolTip(tr("Sem som (M)"));
  FVolumeSlider->setToolTip(tr("Volume (↑/↓)"));
  FSpeedLabel->setToolTip(tr("Velocidade ([ e ]; Backspace: normal)"));
  FAudioMenu->setTitle(tr("Faixa de áudio"));
  FSubtitleMenu->setTitle(tr("Legendas"));
  // What a screen reader says for each control: the tooltip's words without the keys.
  FTrackBar->setAccessibleName(tr("Ponto de execução"));
  FFirstProjectButton->setAccessibleName(FFirstProjectButton->toolTip());
  FPriorProjectButton->setAccessibleName(FPriorProjectButton->toolTip());
  FPlayButton->setAccessibleName(tr("Reproduzir"));
  FPauseButton->setAccessibleName(tr("Pausar"));
  FNextProjectButton->setAccessibleName(FNextProjectButton->toolTip());
  FLastProjectButton->setAccessibleName(FLastProjectButton->toolTip());
  FRepeatButton->setAccessibleName(tr("Repetir a marca"));
  FMuteButton->setAccessibleName(tr("Sem som"));
  FVolumeSlider->setAccessibleName(tr("Volume"));
  FSpeedLabel->setAccessibleName(tr("Velocidade"));
  if (!qFuzzyCompare(Speed(), 1.0)) FSpeedLabel->setText(SpeedText(Speed()) + u'×');
}

void TfrmViewer::ShowLessonCaption() {
  const TProjectEntry* entry = FHost ? FHost->iMarkProject() : nullptr;
  // The lesson is the project's base name, the part of its file name before the "@".
  const QString lesson = entry ? MarkProjectName(entry->iFullName()).trimmed() : QString();
  const QString caption = tr("Dezire - Visualizador");
  setWindowTitle(lesson.isEmpty() ? caption
                                  : PlainWindowTitle(lesson) + QStringLiteral(" — ") + caption);
}

void TfrmViewer::resizeEvent(QResizeEvent* aEvent) {
  QWidget::resizeEvent(aEvent);
  // Full screen comes a little after it is asked for: what stands over the video follows.
  FNoteOverlay->Follow(VideoArea());
  FMarkBanner->Follow(VideoArea());
  FFeedback->Follow(VideoArea());
}

void TfrmViewer::moveEvent(QMoveEvent* aEvent) {
  QWidget::moveEvent(aEvent);
  FFeedback->Follow(VideoArea());
}

void TfrmViewer::hideEvent(QHideEvent* aEvent) {
  QWidget::hideEvent(aEvent);
  // A window of its own: it would stay on the screen without the viewer.
  FFeedback->hide();
}

void TfrmViewer::changeEvent(QEvent* aEvent) {
  if (aEvent->type() == QEvent::LanguageChange) RetranslateUi();
  QWidget::changeEvent(aEvent);
}

bool TfrmViewer::eventFilter(QObject* aWatched, QEvent* aEvent) {
  // Every widget watched here is part of the picture.
  const QEvent::Type type = aEvent->type();
  if (type == QEvent::MouseMove) ControlsWanted();
  if (type == QEvent::ContextMenu) {
    ShowContextMenu(static_cast<QContextMenuEvent*>(aEvent)->globalPos());
    return true;
  }
  if (type == QEvent::Wheel) {
    // One notch (15 degrees, 120 eighths) is one volume step; finer wheels add up to it.
    FWheelRest += static_cast<QWheelEvent*>(aEvent)->angleDelta().y();
    const int steps = FWheelRest / 120;
    FWheelRest -= steps * 120;
    if (steps != 0) ChangeVolume(steps * kVolumeStep);
    return true;
  }
  if (aWatched == FStandIn &&
      (type == QEvent::MouseButtonRelease || type == QEvent::MouseButtonDblClick)) {
    // A mouse event only: any other event is not one.
    auto* mouse = static_cast<QMouseEvent*>(aEvent);
    if (type == QEvent::MouseButtonRelease && mouse->button() == Qt::LeftButton) {
      FClickTimer->start(QApplication::doubleClickInterval());
      return true;
    }
    if (type == QEvent::MouseButtonDblClick && mouse->button() == Qt::LeftButton) {
      FClickTimer->stop();
      ToggleFullScreen();
      return true;
    }
  }
  return QWidget::eventFilter(aWatched, aEvent);
}

TMarkInfo* TfrmViewer::CurrentPlayState() const {
  TProjectEntry* entry = FHost ? FHost->iMarkProject() : nullptr;
  return entry ? entry->iMarkInfo() : nullptr;
}

bool TfrmViewer::isAnimationRunning() const {
  return FMovie && FMovie->state() == QMovie::Running;
}

void TfrmViewer::AnimateStandIn() {
  // The stand-in is seen only where the player is hidden (media without video); behind the
  // video each of its pictures would still be decoded and painted.
  const bool run = !FPlayer->Visible() && FPlayer->HasMedia() &&
                   FPlayer->State() != TPasLibVlcPlayer::TPlayerState::Paused;
  if (!FMovie) {
    if (!run) return;
    FMovie = new QMovie(QStringLiteral(":/playback/standin.gif"), QByteArray(), this);
    FStandIn->setMovie(FMovie);
    FMovie->start();
  }
  FMovie->setPaused(!run);
}

TfrmSlideView* TfrmViewer::SlideView() const {
  return FSlideView;
}

// ---- What the monitor decides -----------------------------------------------------------

void TfrmViewer::MarkShow(int aMark) {
  TMarkInfo* info = CurrentPlayState();
  TMarkProject* project = info ? info->iProject() : nullptr;
  if (!project || aMark < 0 || aMark >= info->iPlayList().size()) return;
  TMark* mark = project->FindMark(info->iPlayList().at(aMark));
  if (!mark) return;
  mark->SetisShowing(true);
  qCDebug(lcPlayback).noquote() << QStringLiteral("mark index=%1 name=%2 at=%3")
                                       .arg(QString::number(aMark), LogQuoted(mark->iNome()),
                                            QString::number(Low32(FPlayer->GetVideoPosInMs())));
  if (TfrmAcompanhamento* panel = FHost->Acompanhamento())
    panel->ShowMark(mark->iNome(), mark->iText());
  // The panel's row and the track bar's span follow the entry, not its text.
  FPlayList->SetCurrent(aMark);
  if (isFullScreen()) FMarkBanner->ShowMark(mark->iNome(), VideoArea());
}

void TfrmViewer::ShowListedNote() {
  if (isFullScreen()) ShowNoteOverlay();
}

void TfrmViewer::DoJumpFolder(const QString& aFolder) {
  // One slide show at a time: a second folder link waits for the first to close.
  if (FSlideView && FSlideView->isVisible()) return;
  if (!FSlideView) FSlideView = new TfrmSlideView(this);
  FSlideView->SetiCaption(aFolder);
  QString error;
  if (!FSlideView->SetiFolder(aFolder, &error)) {
    ShowMessage(this, TMessageKind::Warning, error);
    return;
  }
  // Shown without an event loop of its own: nothing here waits for it, so the viewer may close
  // while it is open (it goes with the viewer). Once closed it is released, and the note's
  // automatic links go on (SlideShowClosed).
  TfrmSlideView* view = FSlideView;
  // Over the main window rather than over the video.
  if (!view->isVisible()) CentreOnWindow(view, FHost->MainWindow());
  connect(view, &QDialog::finished, this, [this, view] {
    if (FSlideView == view) FSlideView = nullptr;
    view->deleteLater();
    emit SlideShowClosed();
  });
  view->setWindowModality(Qt::WindowModal);
  view->show();
}

// ---- Player reports -----------------------------------------------------------------------

void TfrmViewer::PositionReported(qint64 aTime) {
  const int time = Low32(aTime);
  FTrackBar->SetPosition(time);
  FPositionTime->setText(FPlayer->GetVideoPosStr(kTimeFormat));
  if (TMarkInfo* info = CurrentPlayState()) info->SetiLastPoint(time);
}

void TfrmViewer::ShowMediaLength() {
  FTrackBar->SetLength(Low32(FPlayer->GetVideoLenInMs()));
  FLengthTime->setText(FPlayer->GetVideoLenStr(kTimeFormat));
}

void TfrmViewer::TrackBarSeek() {
  SeekTo(FTrackBar->Position(), false);
}

// ---- Play and pause -----------------------------------------------------------------------

void TfrmViewer::PlayClick() {
  if (FPlayer->IsPlay()) return;
  // With no media under way (not started yet, or played to its end) Play starts the play
  // list again from its first mark.
  if (!FPlayer->HasMedia())
    FHost->StartPlayList();
  else
    FPlayer->Resume();
  // A play list started anew reports no resume.
  AnimateStandIn();
}

void TfrmViewer::PauseClick() {
  if (FPlayer->IsPlay()) FPlayer->Pause();
}

void TfrmViewer::TogglePause() {
  if (FPlayer->IsPlay())
    PauseClick();
  else
    PlayClick();
}

void TfrmViewer::SeekBy(int aDelta) {
  SeekTo(FPlayer->GetVideoPosInMs() + aDelta, true);
}

TfrmViewer::TLessonSpan TfrmViewer::LessonSpan() const {
  const TMarkMonitor::TSpan walk = FMarkCheck->Span();
  TLessonSpan span;
  if (walk.FLast >= 0) span = {walk.FFirst, walk.FLastIni, walk.FLast};
  const qint64 length = FPlayer->GetVideoLenInMs();
  if (length > 0) {
    const qint64 end = std::max<qint64>(0, length - kEndMargin);
    if (span.FLast < 0 || span.FLast > end) span.FLast = end;
    span.FLastIni = std::min(span.FLastIni, span.FLast);
    span.FFirst = std::min(span.FFirst, span.FLast);
  }
  return span;
}

TfrmViewer::TSeekEnd TfrmViewer::SeekTo(qint64 aMs, bool aSay) {
  const qint64 from = FPlayer->GetVideoPosInMs();
  const TLessonSpan span = LessonSpan();
  TSeekEnd kept = TSeekEnd::Within;
  qint64 target = aMs;
  if (target < span.FFirst) {
    target = span.FFirst;
    kept = TSeekEnd::AtStart;
  }
  if (span.FLast >= 0 && target >= span.FLast) {
    target = span.FLast;
    kept = TSeekEnd::AtEnd;
  }
  if (kept == TSeekEnd::AtEnd && FPlayer->State() != TPasLibVlcPlayer::TPlayerState::Paused) {
    // Into the end by playing; from where it plays already when that is in the last stretch.
    const qint64 lead = std::max(span.FLastIni, target - kHoldLead);
    if (!FPlayer->IsPlay() || from < lead || from >= target) FPlayer->SetVideoPosInMs(lead);
    FMarkCheck->HoldAt(target);
  } else {
    FPlayer->SetVideoPosInMs(target);
  }
  if (!aSay && kept != TSeekEnd::AtEnd) return kept;
  // The way it went, and where it is now of how long.
  const qint64 length = FPlayer->GetVideoLenInMs();
  QString text =
      (aMs < from ? QStringLiteral("← ") : QStringLiteral("→ ")) + FormatTime(target, kTimeFormat);
  if (length > 0) text += QStringLiteral(" / ") + FormatTime(length, kTimeFormat);
  if (kept == TSeekEnd::AtEnd) text = tr("%1 — fim da aula").arg(text);
  if (kept == TSeekEnd::AtStart) text = tr("%1 — início da aula").arg(text);
  ShowFeedback(text);
  return kept;
}

void TfrmViewer::ChangeVolume(int aDelta) {
  FVolumeSlider->setValue(FVolumeSlider->value() + aDelta);
  // Said at the ends too, where the volume stays as it is.
  ShowFeedback(tr("Volume: %1%").arg(FVolumeSlider->value()));
}

void TfrmViewer::ShowFeedback(const QString& aText, int aMs) {
  if (!isVisible() || isMinimized()) return;
  FFeedback->ShowText(aText, VideoArea(), aMs);
}

QString TfrmViewer::MarkAt(qint64 aMs) const {
  TMarkInfo* info = CurrentPlayState();
  TMarkProject* project = info ? info->iProject() : nullptr;
  if (!project) return {};
  const auto holds = [aMs](const TMark* aMark) {
    return !aMark->isDeleted() && aMark->iPointIni() <= aMs && aMs <= aMark->iPointFim();
  };
  const int playing = info->iPlayingIndex();
  if (playing >= 0 && playing < info->iPlayList().size())
    if (const TMark* mark = project->FindMark(info->iPlayList().at(playing)); mark && holds(mark))
      return mark->iNome();
  for (const TMark* mark : project->Marks())
    if (holds(mark)) return mark->iNome();
  return {};
}

QString TfrmViewer::SaveSnapshot() {
  const auto failed = [this](const QString& aWhy, const QString& aFile) {
    qCWarning(lcPlayback).noquote()
        << QStringLiteral("snapshot failed file=%1").arg(LogQuoted(aFile));
    QString text = tr("Não foi possível salvar a imagem.");
    if (!aWhy.isEmpty()) text += u'\n' + aWhy;
    ShowFeedback(text, kSnapshotFeedbackMs);
    return QString();
  };
  // The stand-in animation is no picture of the media.
  if (!FPlayer->HasMedia() || !FPlayer->Visible())
    return failed(tr("A mídia não tem imagem."), QString());
  const qint64 at = FPlayer->GetVideoPosInMs();
  const TProjectEntry* entry = FHost->iMarkProject();
  const QString project = entry ? QFileInfo(entry->iFullName()).completeBaseName() : QString();
  QString error;
  const QString path =
      CreateSnapshotFile(PicturesFolder(), SnapshotBaseName(project, MarkAt(at), at), &error);
  if (path.isEmpty()) return failed(error, QString());
  if (!FPlayer->TakeSnapshot(path)) {
    // The empty file made for it goes.
    QFile::remove(path);
    return failed(QString(), path);
  }
  qCInfo(lcPlayback).noquote() << QStringLiteral("snapshot file=%1").arg(LogQuoted(path));
  ShowFeedback(tr("Imagem salva em %1").arg(QDir::toNativeSeparators(path)), kSnapshotFeedbackMs);
  return path;
}

QString TfrmViewer::CopyMomentLink() {
  const TProjectEntry* entry = FHost->iMarkProject();
  if (!entry) return {};
  const qint64 at = qMax<qint64>(0, FPlayer->GetVideoPosInMs());
  // The user's own file, never the working copy.
  const QString project = QFileInfo(entry->iFullName()).absoluteFilePath();
  const QString link = MomentLinkText(project, at);
  auto* data = new QMimeData;
  data->setText(link);
  data->setUrls({MomentLinkUrl({project, {}, at})});
  QGuiApplication::clipboard()->setMimeData(data);
  qCDebug(lcPlayback).noquote() << QStringLiteral("link copied at=%1").arg(at);
  ShowFeedback(tr("Link deste momento copiado (%1)").arg(FormatTime(at, kTimeFormat)));
  return link;
}

void TfrmViewer::Stop() {
  if (FPlayer->HasMedia()) FPlayer->Stop();
}

bool TfrmViewer::Repeat() const {
  return FRepeatButton->isChecked();
}

void TfrmViewer::SetRepeat(bool aOn) {
  FRepeatButton->setChecked(aOn);
}

int TfrmViewer::Volume() const {
  return FVolumeSlider->value();
}

void TfrmViewer::SetVolume(int aVolume) {
  FVolumeSlider->setValue(qBound(0, aVolume, 100));
}

// ---- Speed ---------------------------------------------------------------------------------

double TfrmViewer::Speed() const {
  return FPlayer->Rate();
}

QString TfrmViewer::SpeedText(double aRate) {
  QString text = QString::number(aRate, 'g', 3);
  return TLanguages::Current() == 1 ? text : text.replace(u'.', u',');
}

int TfrmViewer::NearestSpeed(double aRate) {
  int at = 0;
  for (int i = 0; i < int(std::size(kSpeeds)); ++i)
    if (std::abs(kSpeeds[i] - aRate) < std::abs(kSpeeds[at] - aRate)) at = i;
  return at;
}

void TfrmViewer::ApplySpeed(double aRate) {
  FPlayer->SetRate(kSpeeds[NearestSpeed(aRate)]);
  const bool normal = qFuzzyCompare(Speed(), 1.0);
  FSpeedLabel->setText(normal ? QString() : SpeedText(Speed()) + u'×');
  FSpeedLabel->setVisible(!normal);
}

void TfrmViewer::SetSpeed(double aRate) {
  const double before = Speed();
  ApplySpeed(aRate);
  if (!qFuzzyCompare(before, Speed())) {
    FSpeedChanged = true;
    qCDebug(lcPlayback).noquote() << QStringLiteral("speed rate=%1").arg(Speed());
    emit SpeedChanged(Speed());
  }
  // Said at the ends too, where the speed stays as it is.
  ShowFeedback(tr("Velocidade %1×").arg(SpeedText(Speed())));
}

void TfrmViewer::StepSpeed(int aSteps) {
  SetSpeed(kSpeeds[std::clamp(NearestSpeed(Speed()) + aSteps, 0, int(std::size(kSpeeds)) - 1)]);
}

// ---- Navigation ---------------------------------------------------------------------------

void TfrmViewer::NextMark() {
  if (TMarkInfo* info = CurrentPlayState()) FHost->PlayEntry(info->iPlayingIndex() + 1);
}

void TfrmViewer::PreviousMark() {
  if (TMarkInfo* info = CurrentPlayState()) FHost->PlayEntry(info->iPlayingIndex() - 1);
}

void TfrmViewer::NavigateTo(int aIndex) {
  if (TMarkInfo* info = CurrentPlayState()) info->SetiPlaying(false);
  FHost->ProjectShow(aIndex, true);
}

// ---- Looks --------------------------------------------------------------------------------

void TfrmViewer::SetPlayList(TPlayListModel* aModel) {
  FPlayList = aModel ? aModel : FOwnPlayList;
  FTrackBar->SetPlayList(FPlayList);
}

TPlayListModel* TfrmViewer::PlayList() const {
  return FPlayList;
}

void TfrmViewer::PutOnTrackBarMarks() {
  QList<TPlayListEntry> entries;
  QList<TMediaTrackBar::TTick> ticks;
  TMarkInfo* info = CurrentPlayState();
  if (TMarkProject* project = info ? info->iProject() : nullptr) {
    // Every entry, with the mark the walk plays for it (entries naming no mark have none).
    const QStringList& list = info->iPlayList();
    for (const QString& text : list)
      entries.append({text, {}, 0, 0, false});
    for (const int entry : FMarkCheck->ResolvedEntries()) {
      const TMark* mark = project->FindMark(list.at(entry));
      if (!mark) continue;
      entries[entry] = {list.at(entry), mark->iNome(), mark->iPointIni(), mark->iPointFim(), true};
    }
    for (const TPointNote* note : project->PointNotes())
      if (!note->isDeleted()) ticks.append({note->iPointIni(), note->iName()});
  }
  FPlayList->SetEntries(entries);
  FTrackBar->SetTicks(ticks);
}

void TfrmViewer::SetPlayerVisible(bool aVisible) {
  FPlayer->SetVisible(aVisible);
  AnimateStandIn();
}

void TfrmViewer::ToggleFullScreen() {
  if (isFullScreen()) {
    showNormal();
    FControlsIdle->stop();
    FControls->show();
    FNoteOverlay->hide();
    FMarkBanner->hide();
    return;
  }
  showFullScreen();
  FControlsIdle->start(kControlsIdleMs);
  // Paused at a note: it shows over the video.
  if (!FPlayer->IsPlay()) ShowNoteOverlay();
}

QRect TfrmViewer::VideoArea() const {
  const QWidget* video = FSurface->parentWidget();
  return QRect(video->mapToGlobal(QPoint(0, 0)), video->size());
}

void TfrmViewer::ShowNoteOverlay() {
  TNoteShown note;
  if (!FHost->ListedNote(note)) return;
  FNoteOverlay->ShowNote(note.FName, note.FLines, note.FLinks, VideoArea());
}

void TfrmViewer::HideControlsWhenIdle() {
  if (isFullScreen()) FControls->hide();
}

void TfrmViewer::ControlsWanted() {
  if (!isFullScreen()) return;
  FControls->show();
  FControlsIdle->start(kControlsIdleMs);
}

void TfrmViewer::SetMuted(bool aMute) {
  FPlayer->SetMute(aMute);
  SetTransportIcon(FMuteButton, aMute ? QStyle::SP_MediaVolumeMuted : QStyle::SP_MediaVolume);
  FSoundChanged = true;
  ShowFeedback(aMute ? tr("Sem som") : tr("Som ligado"));
}

// ---- Settings -----------------------------------------------------------------------------

bool TfrmViewer::SavePlace() {
  // The sound is written into the same file, beside the position.
  if (!TPlacedWindow::SavePlace()) return false;
  SaveSound();
  SaveSpeed();
  return true;
}

void TfrmViewer::ReadSound() {
  const TSettings settings;
  FVolumeSlider->setValue(settings.Volume());
  if (settings.Mute()) FMuteButton->setChecked(true);
}

// Written beside the window's position; the file is replaced through a temporary one, so a
// crash or a full disk never leaves half a file.
void TfrmViewer::SaveSound() {
  TSettings settings;
  settings.SetVolume(FVolumeSlider->value());
  settings.SetMute(FMuteButton->isChecked());
  if (settings.Save()) FSoundChanged = false;
}

void TfrmViewer::ReadSpeed() {
  // A value of no step is taken to the nearest one.
  ApplySpeed(TSettings().Speed());
}

// Beside the sound, the same way.
void TfrmViewer::SaveSpeed() {
  TSettings settings;
  settings.SetSpeed(Speed());
  if (settings.Save()) FSpeedChanged = false;
}

void TfrmViewer::closeEvent(QCloseEvent* aEvent) {
  if (FPlayer->IsPlay()) FPlayer->Stop();
  // A position that cannot be written is reported, and the window closes all the same: a
  // read-only configuration folder must not keep the user from closing it.
  if (!SavePlace())
    ShowMessage(this, TMessageKind::Error, tr("Unable to write to %1").arg(IniName()));
  aEvent->accept();
  // The host releases this window later, once this handling has returned.
  FHost->ViewerClosed();
}

} // namespace od
