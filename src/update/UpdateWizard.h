// The update wizard: checks the maker's update server, downloads, verifies and applies an update
// and restarts the program.
#pragma once

#include "update/UpdateControl.h"
#include "update/UpdateSettings.h"

#include <QString>
#include <QWizard>
#include <functional>
#include <memory>

class QLabel;
class QProgressBar;
class QRadioButton;
class QTreeWidget;
class QWidget;

namespace od {

class TTextView;
class TUpdateJob;
class TUpdateLog;
struct TApplyFailure;
struct TTransferFailure;

// True when this build names an update server. Otherwise aWhyNot (when given) receives the
// user's explanation, for the tooltip of the disabled button.
bool UpdatesConfigured(QString* aWhyNot = nullptr);

// At the program's start: rolls back an update of the installed program that was cut short (the
// program killed while its files moved) and removes the staging folders left behind, each noted
// in WUPDATE.LOG. Nothing when the program runs from no install prefix.
void RecoverInterruptedUpdate();

// Shows the wizard modally over aParent, centred on it, without an event loop of its own, and
// returns it; it deletes itself once it has finished. A close asked for once its files have
// begun to move waits for them all to be in (or all back).
QDialog* OpenUpdateWizard(QWidget* aParent);

// The wizard's checks and downloads run on threads of their own, which a wizard never waits
// for: one it lets go of (a cancel, its end) has its transfer cancelled and ends by itself.
// The threads still running.
int UpdateWorkersRunning();
// Waits up to aTimeoutMs for every such thread to end (the program's end, after its windows);
// true when none runs.
bool WaitForUpdateWorkers(int aTimeoutMs);

// What "Reiniciar" does with the updated program's path. The default starts it detached and
// closes this one; tests install a recorder. False, with aError set (for the log), when the
// program could not be started: this one then goes on.
using TRestartHandler = std::function<bool(const QString& aProgram, QString* aError)>;
// Installs a handler and returns the one it replaces; an empty handler restores the default.
TRestartHandler SetRestartHandler(TRestartHandler aHandler);

// The wizard's pages, in order. A page that ends the wizard (nothing new, a refusal, the
// licence not accepted, a failure) offers only "Sair".
class TUpdateWizard : public QWizard {
  Q_OBJECT
public:
  enum { PageWelcome, PageNewVersion, PageLicense, PageComponents, PageDownload, PageComplete };
  // Where a check or a download stands.
  enum class TState {
    Idle,
    Checking,
    NewVersion,   // a newer version, signed, is on the server
    NoNewVersion, // the server's version is not newer than the running one
    Refused,      // the control file's signature or content is not valid
    NoConnection, // the server cannot be reached, refuses the login, or has no control file
    Downloading,
    ReadOnly, // the install prefix cannot be written
    Failed,   // a transfer failed, or a file did not match the control file
    Applied,
  };

  explicit TUpdateWizard(const TUpdateSettings& aSettings, QWidget* aParent = nullptr);
  ~TUpdateWizard() override;

  TState State() const { return FState; }
  const TUpdateControl& Control() const { return FControl; }
  // The text the current page shows about the outcome (empty while work is under way).
  QString Outcome() const;

  void accept() override;
  // Cancels the wizard, unless the update's files are moving into place: the wizard then stays
  // (Esc, the window's close, "Cancelar" alike) until they are all in, or all back. A
  // termination signal (common/Termination.h) ends it then, at once, without "Reiniciar".
  void reject() override;

signals:
  // The state changed (a check or a download ended, say).
  void StateChanged();

protected:
  void changeEvent(QEvent* aEvent) override;

private:
  friend class TUpdatePage;
  friend class TUpdateJob;
  void StartCheck();
  void StartDownload();
  void CheckDone(TState aState, const TUpdateControl& aControl, const QString& aDetail);
  void DownloadProgress(int aIndex, qint64 aFileDone, qint64 aTotalDone);
  void DownloadDone(TState aState, const QString& aDetail);
  // Starts aWork on a thread of its own as this wizard's job: what it posts reaches the wizard
  // while the job is the wizard's, and is dropped afterwards.
  void StartJob(std::function<void(const std::shared_ptr<TUpdateJob>& aJob)> aWork);
  void SetState(TState aState);
  void StopWorker();
  void RefreshButtons();
  void ShowInEditor(const QString& aText, const QString& aFileName);
  void RetranslateUi();
  QString VersionLine(const QString& aLabel, const QString& aVersion) const;
  // The user's sentence for a failed transfer of the file aName, or a failed apply.
  static QString FailureText(const TTransferFailure& aFailure, const QString& aName);
  static QString FailureText(const TApplyFailure& aFailure);

  TUpdateSettings FSettings;
  std::shared_ptr<TUpdateLog> FLog;
  // The check or download under way; null when none is.
  std::shared_ptr<TUpdateJob> FJob;
  TState FState = TState::Idle;
  TUpdateControl FControl;
  QString FDetail;
  qint64 FTotalSize = 0;
  // A termination signal came while the files moved: the wizard ends once they are whole.
  bool FEndOwed = false;

  // The pages' controls, each with an object name of its own.
  QLabel* FWelcome = nullptr;
  QLabel* FCheckResult = nullptr; // what the server answered
  QLabel* FCheckDetail = nullptr; // why it could not answer, or why its answer was refused
  QLabel* FCurrentVersion = nullptr;
  QLabel* FNewVersion = nullptr;
  QLabel* FWhatsNewCaption = nullptr;
  TTextView* FWhatsNew = nullptr;
  QAction* FWhatsNewInEditor = nullptr;
  TTextView* FLicense = nullptr;
  QAction* FLicenseInEditor = nullptr;
  QRadioButton* FAcceptLicense = nullptr;
  QRadioButton* FRefuseLicense = nullptr;
  QTreeWidget* FFileList = nullptr; // the update's files and their sizes
  QLabel* FNoFiles = nullptr;
  QLabel* FDownloadResult = nullptr;
  QLabel* FDownloadDetail = nullptr;
  QLabel* FCurrentFile = nullptr;
  QProgressBar* FFileProgress = nullptr;
  QProgressBar* FTotalProgress = nullptr;
  QLabel* FComplete = nullptr;
};

} // namespace od
