#pragma once
// The main window: opens mark projects (the first command-line argument, the open dialog, a
// file dropped on it, the play button), shows the project just opened, keeps the rating and the
// interface language in VoziRadavu.ini, and hosts the maker's page, the donation tab and the
// about tab. Its top edge is the title-bar frame that moves it.
//
// It owns the project manager. The first, with nothing open, is made with the window; every
// opening (the command line, the dialog, a drop, the play button, the recent list, a project
// handed over) starts in a new one, which takes the place of the one before once its project has
// been read, so that each opening begins with an empty list of open projects and the lesson
// under way stays until then (for good when the new one cannot be opened). The presentation
// ending leaves the main window as it is; closing the main window closes the presentation and
// abandons an opening under way.
//
// Openings that overlap: the user's own (the dialog, a drop, the recent list) is the newest and
// wins: an opening still under way is abandoned, and a project handed over and waiting is
// dropped. A project handed over (a second start, the session bus, MPRIS) never cuts an opening
// short: it waits for the opening under way, for the command line's project, for the open
// dialog and for the update wizard, and then opens; of several handed over meanwhile, the last.
// The play button does nothing while a project opens (it would open that same project).
//
// Nothing here runs an event loop of its own: the open dialog and the update wizard are shown
// without one. Everything here runs on the UI thread.

#include "common/MomentLink.h"
#include "presentation/TfrmManager.h"

#include <QMargins>
#include <QPointer>
#include <QSize>
#include <QString>
#include <QWidget>
#include <memory>

class QCheckBox;
class QComboBox;
class QDialog;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QSlider;
class QTabWidget;
class QToolButton;

namespace od {

class TFrameTop;
class TMarqueeLabel;
class TPublicityView;
class TTextView;

class TfrmOvrimoReader : public QWidget {
  Q_OBJECT
public:
  // aProjectArgument: the first command-line argument, the project to open once the window is
  // shown (empty: none), a path or a file:// URI, with a moment to start at or not
  // (common/MomentLink.h).
  explicit TfrmOvrimoReader(const QString& aProjectArgument = QString(),
                            QWidget* aParent = nullptr);
  ~TfrmOvrimoReader() override;

  // Hands the language combo's index to the manager, which switches every open window.
  void SetLanguages();
  // Writes the rating and the language to VoziRadavu.ini atomically. False (and the failure in
  // the error log) when the file cannot be written.
  bool SaveSettings();
  // The settings file.
  QString iNotaIni() const { return FNotaIni; }
  // The path of the last project named (command line, dialog, drop), from the moment its
  // opening starts; back to the project presented when that opening fails.
  QString iFMMRKName() const { return FFMMRKName; }
  TfrmManager* frmManager() const { return FManager.get(); }
  // Gives the window its design size cut to its screen's available area, and its place at the
  // bottom right of that area, where the presentation's layout expects it (see
  // windows/WindowLayout.h). Done when the window is made and again once it is framed.
  void PlaceOnScreen();
  // Opens aLink (a path or a file:// URI, with a moment to start at or not) as the open dialog
  // opens a project (afresh: the projects open before are closed), then raises the
  // presentation. Never inside this call. A project handed over before the command line's has
  // opened, or while an opening, the open dialog or the update wizard is under way, opens once
  // that is done; of several handed over meanwhile, the last one opens.
  void OpenHandedProject(const QString& aLink);
  // An opening is under way: its project is being read.
  bool isOpening() const { return FOpening != nullptr; }
  // Brings the program to the user: the panel and the viewer while a presentation is open,
  // else this window; a minimised one is shown again.
  void Raise();

signals:
  // The window has closed (its settings written, the presentation closed): the program ends.
  void Closed();
  // aManager has shown a project it opened: a presentation is open (it ends with the
  // manager's Closed).
  void PresentationShown(TfrmManager* aManager);

protected:
  void showEvent(QShowEvent* aEvent) override;
  void closeEvent(QCloseEvent* aEvent) override;
  void changeEvent(QEvent* aEvent) override;
  bool eventFilter(QObject* aWatched, QEvent* aEvent) override;

private:
  void BuildProjeto();
  void BuildPropaganda();
  void BuildConfig();
  void BuildDoacao();
  void BuildSobre();
  void RetranslateUi();

  // Sets the window up once it is built: the version, the file type, the first manager and the
  // settings.
  void StartUp();
  // Opens the command-line project once the window is on the screen.
  void OpenArgumentProject();
  // Writes the settings and closes the presentation with the window.
  void ShutDown();
  void ReadSettings();
  // Starts opening aLink's project (made absolute: FFMMRKName) in a new manager, to start at the
  // moment aLink names; an empty project shows "Publicidade". An opening under way is abandoned.
  // With aRaise, the program is brought to the user once the opening is done.
  void OpenLink(const TMomentLink& aLink, bool aRaise = false);
  // The user's own choice of a project (no moment in its name): the newest, it drops a project
  // handed over and waiting.
  void OpenChosen(const QString& aPath);
  // aManager's opening of aPath came to aResult: shown in the place of the lesson presented, at
  // aStart, its media started when aPlay; or dropped. aRaise as OpenLink's.
  void LessonReady(TfrmManager* aManager, const QString& aPath, const TMomentLink& aStart,
                   bool aPlay, bool aRaise, const TOpenResult& aResult);
  void ShowProject();
  void ClearProject();
  void WatchManager();
  void ReleaseManager();
  // "Opções do projeto" is enabled while a presentation shows a project, whose details it opens.
  void ShowProjectOptionsState();

  // The user's actions.
  void OpenProjectClick();
  // The local files among aUrls; the first of them opens. False when none was local.
  bool FilesDropped(const QList<QUrl>& aUrls);
  // Opens aPath, dropped on this window or on the viewer, as the dialog's choice opens; a media
  // file is answered with what to open instead.
  void OpenDroppedFile(const QString& aPath);
  void PlayClick();
  void ProjectOptionsClick();
  void DonateClick();
  void UpdateClick();
  void WhyDonateClick();
  void LanguageChosen(int aIndex);
  void RatingChange(int aPosition);
  void TitleDrag();
  void TitleDoubleClick();

  // Fills the menu of recent projects from the shared list.
  void FillRecentMenu();
  // Opens aPath, chosen among the recent projects, as the open dialog's choice opens.
  void OpenRecentProject(const QString& aPath);

  // Opens the project handed over last, unless something it waits for is under way.
  void OpenWaitingHandOver();

  // Above the pages, the title bar that moves the window; below it, the pages.
  TFrameTop* FTitleBar;
  QTabWidget* FPages;
  QWidget* FProjectPage;
  QWidget* FPublicityPage;
  QWidget* FSettingsPage;
  QWidget* FDonationPage;
  QWidget* FAboutPage;

  // "Projeto": the project's path and description, its media extension over the play button.
  QLabel* FProjectNameCaption;
  QLineEdit* FProjectName;
  QLabel* FProjectTextCaption;
  TTextView* FProjectText;
  QLabel* FMediaExtension;
  QToolButton* FPlayButton;
  QCheckBox* FAutoPlay;
  QPushButton* FProjectOptionsButton;
  QPushButton* FOpenProjectButton;
  // The projects opened last (RecentProjects.h), read from the shared list as the menu opens.
  QPushButton* FRecentButton;
  QMenu* FRecentMenu;

  // "Publicidade": the maker's page, its address kept in a hidden edit.
  TPublicityView* FPublicity;
  QLineEdit* FPublicityAddress;

  // "Configurações"
  QLabel* FLanguageCaption;
  QComboBox* FLanguage;

  // "Doação": the link that shows the reasons, and the rating read as one sentence.
  QLabel* FWhyDonate;
  QPlainTextEdit* FDonationText;
  QGroupBox* FRatingBox;
  QSlider* FRating;
  QLabel* FWillDonate;
  QLabel* FAmount;
  QLabel* FToTheDeveloper;
  QLabel* FOfThis;
  QLabel* FRatingWord;
  QLabel* FApplication;
  QPushButton* FDonateButton;

  // "Sobre": the news, the scrolling title, the version and the update.
  QPlainTextEdit* FNews;
  QLabel* FTitleCaption;
  TMarqueeLabel* FScrollingTitle;
  QLabel* FVersionCaption;
  QLabel* FVersion;
  QLabel* FUpdateCaption;
  QLabel* FUpdateAdvice;
  QPushButton* FUpdateButton;

  QString FNotaIni;
  QString FFMMRKName;
  // The project presented last (FFMMRKName goes back to it when a new one cannot be opened).
  QString FPresented;
  QString FProjectArgument;
  // The command line's project has been dealt with; a project handed over, waiting to open.
  bool FArgumentDone = false;
  QString FHandedOver;
  // The manager presented (or the first, empty one), and the one whose opening is under way.
  std::unique_ptr<TfrmManager> FManager;
  std::unique_ptr<TfrmManager> FOpening;
  // The open dialog and the update wizard while they are up.
  QPointer<QDialog> FOpenDialog;
  QPointer<QDialog> FUpdateWizard;
  bool FShown = false;
  bool FClosed = false;
  bool FPictureNoted = false;
  // The client size of the design, and the frame the window's place was worked out with.
  QSize FDesignSize;
  QMargins FPlacedFrame;
};

} // namespace od
