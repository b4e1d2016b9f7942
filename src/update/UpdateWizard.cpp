#include "update/UpdateWizard.h"

#include "common/AppPath.h"
#include "common/Messages.h"
#include "common/Shell.h"
#include "common/Termination.h"
#include "common/TextFile.h"
#include "update/UpdateApplier.h"
#include "update/UpdateLog.h"
#include "update/UpdateTransport.h"
#include "windows/PlainText.h"
#include "windows/TTextView.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QDir>
#include <QEvent>
#include <QFileInfo>
#include <QHeaderView>
#include <QLabel>
#include <QLinearGradient>
#include <QMenu>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPointer>
#include <QProcess>
#include <QProgressBar>
#include <QRadioButton>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <QWizardPage>
#include <cerrno>
#include <condition_variable>
#include <mutex>
#include <thread>

namespace od {

namespace {
// Holds the replacement set by SetRestartHandler. While it is empty, accept uses DefaultRestart.
TRestartHandler& RestartHandler() {
  static TRestartHandler handler;
  return handler;
}

bool DefaultRestart(const QString& aProgram, QString* aError) {
  QProcess process;
  process.setProgram(aProgram);
  // The new program is to start as this one did, from the user's session: what this one set
  // for itself only would pass for the user's choice there.
  process.setProcessEnvironment(UserEnvironment());
  if (!process.startDetached()) {
    if (aError) *aError = process.errorString();
    return false;
  }
  // Windows close as if the user closed them, so that they save what they keep.
  QMetaObject::invokeMethod(
      qApp,
      [] {
        QApplication::closeAllWindows();
        QCoreApplication::quit();
      },
      Qt::QueuedConnection);
  return true;
}

QLabel* WrappedLabel(QWidget* aParent, const char* aName) {
  auto* label = new QLabel(aParent);
  label->setObjectName(QLatin1String(aName));
  label->setWordWrap(true);
  return label;
}

// The billboard beside the pages: our own picture, drawn rather than shipped.
QPixmap Billboard() {
  QPixmap picture(300, 360);
  QPainter painter(&picture);
  QLinearGradient gradient(0, 0, 0, picture.height());
  gradient.setColorAt(0, QColor(0x1f, 0x3b, 0x73));
  gradient.setColorAt(1, QColor(0x4f, 0x9d, 0xd8));
  painter.fillRect(picture.rect(), gradient);
  painter.setPen(Qt::white);
  QFont font(QStringLiteral("Verdana"));
  font.setPixelSize(28);
  font.setBold(true);
  painter.setFont(font);
  painter.drawText(picture.rect().adjusted(16, 40, -16, 0), Qt::AlignHCenter | Qt::AlignTop,
                   QStringLiteral("Ovrimo\nDezire"));
  painter.setPen(QPen(QColor(255, 255, 255, 160), 6));
  painter.drawEllipse(QPoint(150, 250), 50, 50);
  painter.setBrush(QColor(255, 255, 255, 200));
  painter.setPen(Qt::NoPen);
  const QPolygon play({QPoint(135, 225), QPoint(135, 275), QPoint(178, 250)});
  painter.drawPolygon(play);
  return picture;
}
} // namespace

// A check or a download under way on a thread of its own, shared by the thread and the wizard.
// The thread touches nothing of the wizard: what it has to tell goes through Post, delivered on
// the wizard's thread while the wizard holds the job. A wizard letting go (Release: a new step,
// a cancel, its end) cancels the transfer and never waits; the thread then ends by itself, its
// log lines still written and its staging folder still removed.
class TUpdateJob : public std::enable_shared_from_this<TUpdateJob> {
public:
  TUpdateJob(const TUpdateSettings& aSettings, TUpdateWizard* aWizard)
      : Transport(aSettings), FWizard(aWizard) {}
  // Each job has a transport of its own because a cancelled one stays cancelled: reusing it would
  // make the next step fail at once.
  TUpdateTransport Transport;

  // Any thread: aCall runs on the wizard's thread, unless by then the wizard has let go of this
  // job or is gone (Qt drops the events of an object destroyed).
  void Post(std::function<void(TUpdateWizard&)> aCall) {
    // Held until the call is queued, not just for the test. The wizard's destructor goes through
    // Release, which needs the same mutex, so the wizard cannot disappear between the test and the
    // use of the pointer.
    const std::lock_guard lock(FMutex);
    if (!FWizard) return;
    QMetaObject::invokeMethod(
        FWizard,
        [wizard = FWizard, job = shared_from_this(), call = std::move(aCall)] {
          // A call queued before the wizard let go still arrives here; the comparison drops it,
          // since the wizard then holds another job or none. The captured pointer keeps the job
          // alive until then, so no new job can have the same address.
          if (wizard->FJob == job) call(*wizard);
        },
        Qt::QueuedConnection);
  }
  // The wizard's thread: nothing posted from now on reaches the wizard, and the transfer stops.
  void Release() {
    {
      const std::lock_guard lock(FMutex);
      FWizard = nullptr;
    }
    Transport.Cancel();
  }
  // The wizard's thread: releases the job, unless its files have begun to move (false): those
  // go on to the end, which the wizard then shows.
  bool ReleaseUnlessApplying() {
    {
      // This mutex decides the race with BeginApply. If the release comes first, BeginApply finds
      // no wizard and no file moves; if BeginApply comes first, the release is refused.
      const std::lock_guard lock(FMutex);
      if (FApplying) return false;
      FWizard = nullptr;
    }
    Transport.Cancel();
    return true;
  }
  // The job's thread, before the files move: false when the wizard let go first; otherwise
  // the wizard holds on to the job until it ends.
  bool BeginApply() {
    const std::lock_guard lock(FMutex);
    if (!FWizard) return false;
    FApplying = true;
    return true;
  }

private:
  std::mutex FMutex;
  TUpdateWizard* FWizard; // guarded by FMutex
  bool FApplying = false; // guarded by FMutex
};

namespace {
// The workers' threads still running.
struct TWorkers {
  std::mutex Mutex;
  std::condition_variable Ended;
  int Running = 0;
};

// Shared by StartWorker, which counts the threads, and the two functions that let a caller see or
// await them. The threads are detached, so this count is the only way to learn that they have
// ended.
TWorkers& Workers() {
  // Never destroyed: a worker may end while the program does.
  static auto* workers = new TWorkers;
  return *workers;
}

void StartWorker(std::function<void()> aWork) {
  TWorkers& workers = Workers();
  {
    const std::lock_guard lock(workers.Mutex);
    // Counted before the thread exists, so a wait that begins right after StartWorker cannot see 0
    // and return too early.
    ++workers.Running;
  }
  std::thread([aWork = std::move(aWork)]() mutable {
    {
      // What the work holds (the job, the settings) goes before the thread counts as ended.
      const std::function<void()> work = std::move(aWork);
      work();
    }
    TWorkers& all = Workers();
    // The notification is sent under the lock. A waiter that wakes therefore finds the count
    // already lowered when it tests it.
    const std::lock_guard lock(all.Mutex);
    --all.Running;
    all.Ended.notify_all();
  }).detach();
}
// Rolls back an update of aSettings' prefix that was cut short and removes the staging folders
// left there, each noted in aLog.
void Recover(const TUpdateSettings& aSettings, const TUpdateLog& aLog) {
  // An empty prefix means the program does not run from an installed bin folder, so there is
  // nothing to roll back.
  if (aSettings.InstallPrefix.isEmpty()) return;
  QStringList report;
  RecoverUpdates(aSettings.InstallPrefix, &report);
  for (const QString& line : report)
    aLog.Write(line);
}

} // namespace

int UpdateWorkersRunning() {
  TWorkers& workers = Workers();
  const std::lock_guard lock(workers.Mutex);
  return workers.Running;
}

// Returns true as soon as no worker runs, at once if there is none, and false if some still run
// after aTimeoutMs. The test function covers wake-ups where only one of several workers has ended.
bool WaitForUpdateWorkers(int aTimeoutMs) {
  TWorkers& workers = Workers();
  std::unique_lock lock(workers.Mutex);
  return workers.Ended.wait_for(lock, std::chrono::milliseconds(aTimeoutMs),
                                [&workers] { return workers.Running == 0; });
}

// Returns the handler that was set before, so the caller can put it back. Passing an empty handler
// brings DefaultRestart back.
TRestartHandler SetRestartHandler(TRestartHandler aHandler) {
  TRestartHandler old = std::move(RestartHandler());
  RestartHandler() = std::move(aHandler);
  return old;
}

// A page whose behaviour the wizard gives it.
class TUpdatePage : public QWizardPage {
public:
  explicit TUpdatePage(QWidget* aParent = nullptr) : QWizardPage(aParent) {
    Layout = new QVBoxLayout(this);
  }
  // The wizard fills in only the hooks a page needs. Without them a page does nothing when it
  // opens, leads to the page with the next id and counts as complete.
  std::function<void()> OnInitialize;
  std::function<int()> OnNextId;
  std::function<bool()> OnComplete;
  QVBoxLayout* Layout;

  void initializePage() override {
    if (OnInitialize) OnInitialize();
  }
  // A hook returning -1 makes this the last page, which RefreshButtons shows as a Finish button in
  // place of Next.
  int nextId() const override { return OnNextId ? OnNextId() : QWizardPage::nextId(); }
  bool isComplete() const override { return OnComplete ? OnComplete() : true; }
  // The wizard tells its pages that their buttons may have changed.
  void Changed() { emit completeChanged(); }
};

TUpdateWizard::TUpdateWizard(const TUpdateSettings& aSettings, QWidget* aParent)
    : QWizard(aParent), FSettings(aSettings),
      FLog(std::make_shared<TUpdateLog>(aSettings.LogFile)) {
  setObjectName(QStringLiteral("tmsUpdateWizard1"));
  setWizardStyle(QWizard::ClassicStyle);
  setPixmap(QWizard::WatermarkPixmap, Billboard());
  QFont wizardFont(QStringLiteral("Verdana"));
  // In points (9 pt is the design's 12 pixels at 96 dpi): QWizard draws a page's title in the
  // wizard's point size plus 4, and a font given in pixels has no point size (-1 + 4: a title
  // 4 pixels high).
  wizardFont.setPointSize(9);
  wizardFont.setBold(true);
  setFont(wizardFont);
  RefreshButtons();
  setOption(QWizard::NoBackButtonOnStartPage);

  auto* welcome = new TUpdatePage;
  FWelcome = WrappedLabel(welcome, "lblWelcome");
  welcome->Layout->addWidget(FWelcome);
  welcome->Layout->addStretch();

  auto* found = new TUpdatePage;
  FCheckResult = WrappedLabel(found, "lblCheckResult");
  FCheckDetail = WrappedLabel(found, "lblCheckDetail");
  FCurrentVersion = new QLabel(found);
  FCurrentVersion->setObjectName(QStringLiteral("lblCurrentVersion"));
  FNewVersion = new QLabel(found);
  FNewVersion->setObjectName(QStringLiteral("lblNewVersion"));
  FWhatsNewCaption = new QLabel(found);
  FWhatsNewCaption->setObjectName(QStringLiteral("lblWhatsNew"));
  FWhatsNew = new TTextView(found);
  FWhatsNew->setObjectName(QStringLiteral("mmoWhatsNew"));
  FWhatsNew->setReadOnly(true);
  // The caption names the text for a screen reader.
  FWhatsNewCaption->setBuddy(FWhatsNew);
  FWhatsNewInEditor = new QAction(FWhatsNew);
  FWhatsNewInEditor->setObjectName(QStringLiteral("actWhatsNewInEditor"));
  found->Layout->addWidget(FCheckResult);
  found->Layout->addWidget(FCheckDetail);
  found->Layout->addWidget(FCurrentVersion);
  found->Layout->addWidget(FNewVersion);
  found->Layout->addWidget(FWhatsNewCaption);
  found->Layout->addWidget(FWhatsNew, 1);
  found->OnInitialize = [this] { StartCheck(); };
  found->OnComplete = [this] { return FState != TState::Checking; };
  found->OnNextId = [this] {
    if (FState != TState::NewVersion) return -1;
    return FControl.License.trimmed().isEmpty() ? int(PageComponents) : int(PageLicense);
  };

  auto* license = new TUpdatePage;
  FLicense = new TTextView(license);
  FLicense->setObjectName(QStringLiteral("mmoLicense"));
  FLicense->setReadOnly(true);
  FLicenseInEditor = new QAction(FLicense);
  FLicenseInEditor->setObjectName(QStringLiteral("actLicenseInEditor"));
  FAcceptLicense = new QRadioButton(license);
  FAcceptLicense->setObjectName(QStringLiteral("rbAccept"));
  FRefuseLicense = new QRadioButton(license);
  FRefuseLicense->setObjectName(QStringLiteral("rbNotAccept"));
  FRefuseLicense->setChecked(true);
  license->Layout->addWidget(FLicense, 1);
  license->Layout->addWidget(FAcceptLicense);
  license->Layout->addWidget(FRefuseLicense);
  license->OnNextId = [this] { return FAcceptLicense->isChecked() ? int(PageComponents) : -1; };
  connect(FAcceptLicense, &QRadioButton::toggled, license, [this, license] {
    license->Changed();
    RefreshButtons();
  });

  auto* components = new TUpdatePage;
  FFileList = new QTreeWidget(components);
  FFileList->setObjectName(QStringLiteral("tvComponents"));
  FFileList->setColumnCount(2);
  FFileList->setRootIsDecorated(false);
  FFileList->header()->setSectionResizeMode(0, QHeaderView::Stretch);
  FNoFiles = WrappedLabel(components, "lblNoFiles");
  components->Layout->addWidget(FFileList, 1);
  components->Layout->addWidget(FNoFiles);
  components->OnInitialize = [this] {
    FFileList->clear();
    for (const TUpdateFile& file : FControl.Files)
      FFileList->addTopLevelItem(new QTreeWidgetItem(
          {file.Path, QLocale().formattedDataSize(file.Size, 1, QLocale::DataSizeSIFormat)}));
    FNoFiles->setVisible(FControl.Files.isEmpty());
  };
  components->OnNextId = [this] { return FControl.Files.isEmpty() ? -1 : int(PageDownload); };

  auto* download = new TUpdatePage;
  FCurrentFile = WrappedLabel(download, "lblCurrentFile");
  FFileProgress = new QProgressBar(download);
  FFileProgress->setObjectName(QStringLiteral("pbFile"));
  FTotalProgress = new QProgressBar(download);
  FTotalProgress->setObjectName(QStringLiteral("pbTotal"));
  FDownloadResult = WrappedLabel(download, "lblDownloadResult");
  FDownloadDetail = WrappedLabel(download, "lblDownloadDetail");
  auto* fileCaption = new QLabel(download);
  fileCaption->setObjectName(QStringLiteral("lblFileProgress"));
  auto* totalCaption = new QLabel(download);
  totalCaption->setObjectName(QStringLiteral("lblTotalProgress"));
  download->Layout->addWidget(FCurrentFile);
  download->Layout->addWidget(fileCaption);
  download->Layout->addWidget(FFileProgress);
  download->Layout->addWidget(totalCaption);
  download->Layout->addWidget(FTotalProgress);
  download->Layout->addWidget(FDownloadResult);
  download->Layout->addWidget(FDownloadDetail);
  download->Layout->addStretch();
  download->OnInitialize = [this] { StartDownload(); };
  download->OnComplete = [this] { return FState != TState::Downloading; };
  download->OnNextId = [this] { return FState == TState::Applied ? int(PageComplete) : -1; };

  auto* complete = new TUpdatePage;
  FComplete = WrappedLabel(complete, "lblComplete");
  complete->Layout->addWidget(FComplete);
  complete->Layout->addStretch();

  setPage(PageWelcome, welcome);
  setPage(PageNewVersion, found);
  setPage(PageLicense, license);
  setPage(PageComponents, components);
  setPage(PageDownload, download);
  setPage(PageComplete, complete);
  setStartId(PageWelcome);

  for (QPlainTextEdit* memo : {FWhatsNew, FLicense}) {
    memo->setContextMenuPolicy(Qt::CustomContextMenu);
    QAction* action = memo == FWhatsNew ? FWhatsNewInEditor : FLicenseInEditor;
    connect(memo, &QWidget::customContextMenuRequested, this, [memo, action](const QPoint& aPos) {
      std::unique_ptr<QMenu> menu(memo->createStandardContextMenu());
      menu->addSeparator();
      menu->addAction(action);
      menu->exec(memo->mapToGlobal(aPos));
    });
  }
  connect(FWhatsNewInEditor, &QAction::triggered, this,
          [this] { ShowInEditor(FWhatsNew->FullText(), QStringLiteral("novidades.txt")); });
  connect(FLicenseInEditor, &QAction::triggered, this,
          [this] { ShowInEditor(FLicense->FullText(), QStringLiteral("licenca.txt")); });
  // Versions, file names and error texts come from the server: every text shows as it is.
  setTitleFormat(Qt::PlainText);
  setSubTitleFormat(Qt::PlainText);
  MakeLabelsPlain(this);
  RetranslateUi();
  // The program is ending: the wizard ends now, or once the files that have begun to move are
  // all in (or all back), never waiting for "Reiniciar".
  OnTerminationSignal(this, [this] {
    FEndOwed = true;
    if (isVisible()) reject();
  });
}

TUpdateWizard::~TUpdateWizard() {
  // Runs before the base class and the members go, so a worker that is still busy can no longer
  // post to this object. It does not wait for the thread.
  StopWorker();
}

void TUpdateWizard::changeEvent(QEvent* aEvent) {
  if (aEvent->type() == QEvent::LanguageChange) RetranslateUi();
  QWizard::changeEvent(aEvent);
}

QString TUpdateWizard::VersionLine(const QString& aLabel, const QString& aVersion) const {
  return aLabel + QStringLiteral(": ") + aVersion;
}

// Sets every text of the wizard again, at construction and after a change of language. It ends in
// SetState with the state unchanged, so StateChanged is also emitted then.
void TUpdateWizard::RetranslateUi() {
  setWindowTitle(tr("Atualização"));
  setButtonText(QWizard::NextButton, tr("Próximo"));
  setButtonText(QWizard::CancelButton, tr("Cancelar"));
  setButtonText(QWizard::FinishButton, tr("Sair"));
  page(PageWelcome)->setButtonText(QWizard::NextButton, tr("Iniciar"));
  page(PageComponents)->setButtonText(QWizard::NextButton, tr("Obter atualização"));
  page(PageComplete)->setButtonText(QWizard::FinishButton, tr("Reiniciar"));
  page(PageLicense)->setTitle(tr("Contrato de licença"));
  page(PageComponents)->setTitle(tr("Componentes da aplicação disponíveis"));
  // The page's title names its one list for a screen reader.
  FLicense->setAccessibleName(page(PageLicense)->title());
  FFileList->setAccessibleName(page(PageComponents)->title());
  page(PageDownload)->setTitle(tr("Fazendo o download dos arquivos"));
  FWelcome->setText(tr("Clique iniciar para verificar se há novas atualizações..."));
  FAcceptLicense->setText(tr("Aceito"));
  FRefuseLicense->setText(tr("Não aceito"));
  FFileList->setHeaderLabels({tr("Arquivo"), tr("Tamanho")});
  FNoFiles->setText(tr("Nenhum arquivo encontrado para a atualização"));
  // The two captions have no members and are looked up by the object names given in the
  // constructor. A name changed in one place only would give a null pointer here.
  findChild<QLabel*>(QStringLiteral("lblFileProgress"))->setText(tr("Progresso do arquivo atual"));
  findChild<QLabel*>(QStringLiteral("lblTotalProgress"))->setText(tr("Progresso total"));
  FComplete->setText(tr("Atualização concluída...") + u'\n' +
                     tr("Clique reiniciar para iniciar a aplicação atualizada."));
  const QString inEditor = tr("Exibir no editor de texto");
  FWhatsNewInEditor->setText(inEditor);
  FLicenseInEditor->setText(inEditor);
  FWhatsNewCaption->setText(tr("O que há de novo"));
  // The outcome texts follow the state.
  SetState(FState);
}

// Gathers what the result and detail labels of both working pages say, one text a line, leaving
// out the empty ones.
QString TUpdateWizard::Outcome() const {
  QStringList texts;
  for (const QLabel* label : {FCheckResult, FCheckDetail, FDownloadResult, FDownloadDetail})
    if (!label->text().isEmpty()) texts << label->text();
  return texts.join(u'\n');
}

void TUpdateWizard::SetState(TState aState) {
  FState = aState;
  const QString current = FSettings.RunningVersion;
  QString result, detail, download, downloadDetail;
  QString title;
  switch (FState) {
  case TState::Idle:
  case TState::Checking:
    break;
  case TState::NewVersion:
    title = tr("Nova versão encontrada");
    result = tr("Nova versão disponível.");
    break;
  case TState::NoNewVersion:
    result = tr("Não há novas versões disponíveis.");
    break;
  case TState::Refused:
    result = tr("Nenhuma atualização encontrada no servidor...");
    detail = FDetail == QLatin1String("signature")
                 ? tr("A assinatura do arquivo de controle da atualização não confere.")
                 : tr("O arquivo de controle da atualização não é válido.");
    break;
  case TState::NoConnection:
    // The check reached no server, or no control file on it: the sentence names both.
    result = tr("Não foi possível conectar ao servidor de atualização ou obter dele o arquivo de "
                "controle da atualização.");
    detail = FDetail;
    break;
  case TState::Downloading:
    break;
  case TState::ReadOnly:
    download = tr("A pasta de instalação %1 não pode ser alterada. Atualize o programa pelo "
                  "gerenciador de pacotes do sistema.")
                   .arg(QDir::toNativeSeparators(FSettings.InstallPrefix));
    break;
  case TState::Failed:
    download = tr("Falha no download da atualização");
    downloadDetail = FDetail;
    break;
  case TState::Applied:
    break;
  }
  page(PageNewVersion)->setTitle(title);
  FCheckResult->setText(result);
  FCheckDetail->setText(detail);
  FCheckDetail->setVisible(!detail.isEmpty());
  const bool versions = FState == TState::NewVersion || FState == TState::NoNewVersion;
  FCurrentVersion->setVisible(versions);
  FNewVersion->setVisible(versions);
  FWhatsNewCaption->setVisible(FState == TState::NewVersion);
  FWhatsNew->setVisible(FState == TState::NewVersion);
  FCurrentVersion->setText(VersionLine(tr("Versão atual"), current));
  FNewVersion->setText(VersionLine(tr("Nova versão"), FControl.Version));
  FDownloadResult->setText(download);
  FDownloadDetail->setText(downloadDetail);
  for (int id : pageIds())
    static_cast<TUpdatePage*>(page(id))->Changed();
  RefreshButtons();
  emit StateChanged();
}

void TUpdateWizard::RefreshButtons() {
  // No way back: each step acts on the server's answer to the one before.
  setButtonLayout(
      {QWizard::Stretch, QWizard::NextButton, QWizard::FinishButton, QWizard::CancelButton});
  // QWizard chooses between "Próximo" and "Sair" when a page opens; here a page's next step
  // changes while it is open (the server answered, the licence was accepted).
  if (const QWizardPage* current = currentPage()) {
    // A page is the last one when its nextId gives -1. Next and Finish are then exact opposites:
    // one of them shows, and it is enabled only if the page is complete.
    const bool last = current->isFinalPage();
    const bool complete = current->isComplete();
    button(QWizard::NextButton)->setVisible(!last);
    button(QWizard::NextButton)->setEnabled(!last && complete);
    button(QWizard::FinishButton)->setVisible(last);
    button(QWizard::FinishButton)->setEnabled(last && complete);
  }
}

void TUpdateWizard::StopWorker() {
  if (!FJob) return;
  // Release comes before the reset so that the worker learns of it. The worker has its own
  // reference, so the job itself lives on until the thread ends.
  FJob->Release();
  FJob.reset();
}

void TUpdateWizard::StartJob(std::function<void(const std::shared_ptr<TUpdateJob>&)> aWork) {
  // Lets go of a job still under way, so two jobs cannot report to the wizard side by side.
  StopWorker();
  const auto job = std::make_shared<TUpdateJob>(FSettings, this);
  FJob = job;
  // The work receives the job as an argument and the thread's function keeps a reference to it.
  // What the work needs of the wizard has to be captured as copies, since the wizard may be gone
  // before it ends.
  StartWorker([job, work = std::move(aWork)] { work(job); });
}

void TUpdateWizard::StartCheck() {
  StopWorker();
  FControl = {};
  FDetail.clear();
  SetState(TState::Checking);
  StartJob([settings = FSettings, log = FLog](const std::shared_ptr<TUpdateJob>& aJob) {
    TUpdateTransport* transport = &aJob->Transport;
    const auto done = [&aJob](TState aState, const TUpdateControl& aControl,
                              const QString& aDetail) {
      aJob->Post([aState, aControl, aDetail](TUpdateWizard& aWizard) {
        aWizard.CheckDone(aState, aControl, aDetail);
      });
    };
    log->Write(QStringLiteral("Verificando %1").arg(transport->UrlFor(settings.ControlFile)));
    transport->SetTimeLimit(settings.CheckTimeLimit);
    // What the check says when the server sends, however slowly, for longer than it may.
    const auto outOfTime = [&] {
      log->Write(QStringLiteral("Verificação interrompida: não terminou em %1 segundos")
                     .arg(settings.CheckTimeLimit));
      return done(TState::NoConnection, {},
                  tr("A verificação de atualização não terminou em %1 segundos.")
                      .arg(settings.CheckTimeLimit));
    };
    QByteArray bytes, signature;
    TTransferFailure failure;
    if (!transport->Fetch(settings.ControlFile, bytes, MaxControlFileSize, &failure)) {
      log->Write(QStringLiteral("Sem conexão ou sem arquivo de controle: %1").arg(failure.Text));
      if (failure.Kind == TTransferError::Cancelled) return done(TState::Idle, {}, {});
      if (failure.Kind == TTransferError::OutOfTime) return outOfTime();
      return done(TState::NoConnection, {}, FailureText(failure, settings.ControlFile));
    }
    const QString signatureName = settings.ControlFile + QStringLiteral(".sig");
    if (!transport->Fetch(signatureName, signature, 1024, &failure)) {
      if (failure.Kind == TTransferError::Cancelled) return done(TState::Idle, {}, {});
      log->Write(QStringLiteral("Assinatura não encontrada: %1").arg(failure.Text));
      if (failure.Kind == TTransferError::OutOfTime) return outOfTime();
      return done(TState::Refused, {}, QStringLiteral("signature"));
    }
    QString error;
    if (!VerifyControlSignature(bytes, signature, settings.PublicKey)) {
      log->Write(QStringLiteral("Assinatura do arquivo de controle inválida"));
      return done(TState::Refused, {}, QStringLiteral("signature"));
    }
    TUpdateControl control;
    if (!ParseUpdateControl(bytes, control, &error)) {
      log->Write(QStringLiteral("Arquivo de controle inválido: %1").arg(error));
      return done(TState::Refused, {}, QStringLiteral("control"));
    }
    if (!IsMeantFor(control, settings, &error)) {
      log->Write(QStringLiteral("Arquivo de controle de outra instalação: %1").arg(error));
      return done(TState::Refused, {}, QStringLiteral("control"));
    }
    log->Write(QStringLiteral("Versão atual %1, versão no servidor %2")
                   .arg(settings.RunningVersion, control.Version));
    if (CompareVersions(control.Version, settings.RunningVersion) <= 0)
      return done(TState::NoNewVersion, control, {});
    done(TState::NewVersion, control, {});
  });
}

void TUpdateWizard::CheckDone(TState aState, const TUpdateControl& aControl,
                              const QString& aDetail) {
  FJob.reset(); // its thread has nothing left to do
  FControl = aControl;
  FDetail = aDetail;
  // Cut where they are long (windows/TTextView.h); the text editor gets them whole.
  FWhatsNew->SetText(FControl.WhatsNew);
  FLicense->SetText(FControl.License);
  SetState(aState);
}

void TUpdateWizard::StartDownload() {
  StopWorker();
  FDetail.clear();
  FTotalSize = 0;
  for (const TUpdateFile& file : FControl.Files)
    FTotalSize += file.Size;
  FFileProgress->setRange(0, 1000);
  FFileProgress->setValue(0);
  FTotalProgress->setRange(0, 1000);
  FTotalProgress->setValue(0);
  SetState(TState::Downloading);
  StartJob([settings = FSettings, control = FControl,
            log = FLog](const std::shared_ptr<TUpdateJob>& aJob) {
    TUpdateTransport* transport = &aJob->Transport;
    TState outcome = TState::Idle;
    QString outcomeDetail;
    const auto done = [&](TState aState, const QString& aDetail) {
      outcome = aState;
      outcomeDetail = aDetail;
    };
    {
      TUpdateStaging staging;
      [&] {
        Recover(settings, *log);
        // The program and every file the update would replace: one of them a package's is
        // the package manager's to change, and so is the whole install.
        QStringList targets{settings.InstallPrefix + u'/' + settings.Program};
        for (const TUpdateFile& file : control.Files)
          targets << settings.InstallPrefix + u'/' + file.Path;
        if (const QString packaged = settings.InstallPrefix.isEmpty()
                                         ? QString()
                                         : PackagedFile(targets, settings.PackageQuery);
            !packaged.isEmpty()) {
          log->Write(QStringLiteral("%1 pertence a um pacote do sistema e não é atualizado aqui")
                         .arg(packaged));
          return done(TState::ReadOnly, {});
        }
        if (settings.InstallPrefix.isEmpty() || !staging.Create(settings.InstallPrefix)) {
          log->Write(QStringLiteral("A pasta de instalação %1 não pode ser alterada")
                         .arg(settings.InstallPrefix));
          return done(TState::ReadOnly, {});
        }
        qint64 before = 0;
        for (int i = 0; i < control.Files.size(); ++i) {
          const TUpdateFile& file = control.Files[i];
          log->Write(QStringLiteral("Download %1").arg(transport->UrlFor(file.Path)));
          int lastPosted = -1;
          const auto progress = [&](qint64 aDone) {
            // At most one report per thousandth of the file.
            const int step = file.Size > 0 ? int(aDone * 1000 / file.Size) : 1000;
            if (step == lastPosted) return;
            lastPosted = step;
            aJob->Post([i, aDone, total = before + aDone](TUpdateWizard& aWizard) {
              aWizard.DownloadProgress(i, aDone, total);
            });
          };
          TTransferFailure failure;
          if (!transport->FetchToFile(file.Path, staging.NewFile(i), file.Size, progress,
                                      &failure)) {
            if (failure.Kind == TTransferError::Cancelled) {
              log->Write(QStringLiteral("Cancelado; nada foi alterado"));
              return done(TState::Idle, {});
            }
            log->Write(QStringLiteral("Falha no download de %1: %2").arg(file.Path, failure.Text));
            return done(TState::Failed, FailureText(failure, file.Path));
          }
          if (!VerifyUpdateFile(staging.NewFile(i), file)) {
            log->Write(
                QStringLiteral("O arquivo %1 não confere (tamanho ou SHA-256)").arg(file.Path));
            return done(TState::Failed,
                        tr("O arquivo %1 não confere com a atualização.").arg(file.Path));
          }
          before += file.Size;
        }
        // From here on the files move into place: too late to cancel. A cancel that came first
        // wins; after this one the wizard stays until the apply ends.
        if (transport->Cancelled() || !aJob->BeginApply()) {
          log->Write(QStringLiteral("Cancelado; nada foi alterado"));
          return done(TState::Idle, {});
        }
        aJob->Post([](TUpdateWizard& aWizard) {
          aWizard.button(QWizard::CancelButton)->setEnabled(false);
        });
        TApplyFailure failure;
        if (!ApplyUpdate(settings.InstallPrefix, staging, control.Files, &failure)) {
          if (staging.HoldsOldFiles()) {
            // Something kept an old file from going back: it stays where it is, never deleted.
            const QString kept = staging.Path();
            log->Write(QStringLiteral(
                           "Falha ao aplicar a atualização: %1; os arquivos antigos ficam em %2")
                           .arg(failure.Text(), kept));
            staging.Keep();
            return done(
                TState::Failed,
                FailureText(failure) + u' ' +
                    tr("Os arquivos antigos ficaram em %1.").arg(QDir::toNativeSeparators(kept)));
          }
          log->Write(QStringLiteral("Falha ao aplicar a atualização, nada foi alterado: %1")
                         .arg(failure.Text()));
          if (failure.Code == EACCES || failure.Code == EROFS || failure.Code == EPERM)
            return done(TState::ReadOnly, {});
          return done(TState::Failed, FailureText(failure));
        }
        log->Write(QStringLiteral("Versão %1 instalada em %2")
                       .arg(control.Version, settings.InstallPrefix));
        done(TState::Applied, {});
      }();
    }
    // Told once the staging folder has gone (or been kept): the prefix is then as the outcome says.
    aJob->Post([outcome, outcomeDetail](TUpdateWizard& aWizard) {
      aWizard.DownloadDone(outcome, outcomeDetail);
    });
  });
}

void TUpdateWizard::DownloadProgress(int aIndex, qint64 aFileDone, qint64 aTotalDone) {
  // The state and the index are tested because the call was queued on another thread, and FControl
  // is read only after both hold.
  if (FState != TState::Downloading || aIndex >= FControl.Files.size()) return;
  const TUpdateFile& file = FControl.Files[aIndex];
  FCurrentFile->setText(file.Path);
  FFileProgress->setValue(file.Size > 0 ? int(aFileDone * 1000 / file.Size) : 1000);
  // With files of 300 and 700 bytes, 350 bytes into the second one the total is 650: the file's
  // bar shows 500 and this one 650. Empty files count as full, which also avoids a division by
  // zero.
  FTotalProgress->setValue(FTotalSize > 0 ? int(aTotalDone * 1000 / FTotalSize) : 1000);
}

void TUpdateWizard::DownloadDone(TState aState, const QString& aDetail) {
  FJob.reset(); // its thread has nothing left to do
  FDetail = aDetail;
  button(QWizard::CancelButton)->setEnabled(true);
  if (aState == TState::Applied) {
    FFileProgress->setValue(1000);
    FTotalProgress->setValue(1000);
  }
  SetState(aState);
  if (FEndOwed) {
    FLog->Write(QStringLiteral("O programa foi encerrado durante a atualização"));
    reject();
    return;
  }
  if (aState == TState::Applied) next();
}

void TUpdateWizard::ShowInEditor(const QString& aText, const QString& aFileName) {
  const QString folder = CacheFolder();
  QDir().mkpath(folder);
  // The name is joined without a separator, so the folder has to end in one. The file name is
  // fixed, so each use overwrites the text shown before.
  const QString path = folder + aFileName;
  // If the copy cannot be written, nothing opens, and an older copy is not shown by mistake.
  if (!WriteFileAtomic(path, aText.toUtf8())) return;
  ShellOpen(this, path, QString(), QString());
}

QString TUpdateWizard::FailureText(const TTransferFailure& aFailure, const QString& aName) {
  switch (aFailure.Kind) {
  case TTransferError::NoError:
  case TTransferError::Cancelled:
    return tr("A transferência foi cancelada.");
  case TTransferError::NoConnection:
    return tr("O servidor de atualização não foi encontrado ou não aceitou a conexão.");
  case TTransferError::LoginRefused:
    return tr("O servidor de atualização recusou o acesso.");
  case TTransferError::NotFound:
    return tr("O arquivo %1 não foi encontrado no servidor.").arg(aName);
  case TTransferError::TooLarge:
    return tr("O arquivo %1 é maior do que o esperado.").arg(aName);
  case TTransferError::LocalWrite:
    return tr("Não foi possível gravar o arquivo %1 no disco.").arg(aName);
  case TTransferError::TimedOut:
  case TTransferError::OutOfTime:
    return tr("O servidor de atualização deixou de responder.");
  case TTransferError::Tls:
    return tr("Não foi possível estabelecer uma conexão segura com o servidor de atualização.");
  case TTransferError::Other:
    break;
  }
  return tr("Não foi possível transferir o arquivo %1.").arg(aName);
}

// Names what stood in the way at the path, when ApplyUpdate found a link, file or folder of the
// wrong sort; other failures get the general sentence with the path.
QString TUpdateWizard::FailureText(const TApplyFailure& aFailure) {
  const QString path = QDir::toNativeSeparators(aFailure.Path);
  switch (aFailure.Obstacle) {
  case TApplyFailure::TObstacle::Link:
    return tr("A instalação tem um link simbólico em %1, onde deveria haver uma pasta.").arg(path);
  case TApplyFailure::TObstacle::File:
    return tr("A instalação tem um arquivo em %1, onde deveria haver uma pasta.").arg(path);
  case TApplyFailure::TObstacle::Folder:
    return tr("A instalação tem uma pasta em %1, onde deveria haver um arquivo.").arg(path);
  case TApplyFailure::TObstacle::Nothing:
    break;
  }
  return tr("Não foi possível instalar a atualização em %1.").arg(path);
}

void TUpdateWizard::accept() {
  // Finish ends the wizard on several pages, for example when there is no new version. Only after
  // an applied update does it also restart the program.
  if (currentId() != PageComplete || FState != TState::Applied) return QWizard::accept();
  // Built from the prefix and not from the running executable: "/usr" and "bin/ovrimo-dezire" give
  // "/usr/bin/ovrimo-dezire", the file just replaced.
  const QString program = QDir(FSettings.InstallPrefix).absoluteFilePath(FSettings.Program);
  FLog->Write(QStringLiteral("Reiniciando %1").arg(program));
  QString error;
  const bool started =
      RestartHandler() ? RestartHandler()(program, &error) : DefaultRestart(program, &error);
  if (!started) {
    // This program goes on, updated on the disk: the user starts the new one.
    FLog->Write(QStringLiteral("Não foi possível iniciar %1: %2").arg(program, error));
    ShowMessage(this, TMessageKind::Error,
                tr("Não foi possível iniciar a nova versão: %1. Inicie o programa de novo.")
                    .arg(QDir::toNativeSeparators(program)));
    // The wizard stays open, so the user can press the button again or cancel.
    return;
  }
  QWizard::accept();
}

void TUpdateWizard::reject() {
  // Cancelling stops a transfer without waiting for it; the staging folder goes with the
  // worker, and nothing of the install prefix has changed before every file is in. Once the
  // files move, the wizard waits for their end.
  if (FJob && !FJob->ReleaseUnlessApplying()) return;
  // The job has been released by now. Dropping it makes calls that are already queued fail the
  // comparison in Post.
  FJob.reset();
  QWizard::reject();
}

// Judges the deployed settings without contacting the server. A key that is not 64 hexadecimal
// digits arrives empty and counts as having no update server. aWhyNot, when given, is set in every
// case and is empty on success.
bool UpdatesConfigured(QString* aWhyNot) {
  const TUpdateSettings settings = DeployedUpdateSettings();
  QString why;
  if (settings.Host.isEmpty() || settings.PublicKey.isEmpty())
    why =
        QCoreApplication::translate("UpdateWizard", "Esta versão não tem servidor de atualização.");
  else if (settings.InstallPrefix.isEmpty())
    why = QCoreApplication::translate(
        "UpdateWizard", "Esta cópia do programa não está instalada; não há o que atualizar.");
  if (aWhyNot) *aWhyNot = why;
  return why.isEmpty();
}

void RecoverInterruptedUpdate() {
  const TUpdateSettings settings = DeployedUpdateSettings();
  // Runs on the calling thread and returns when the rollback is done. The temporary log lives
  // until the call ends, which is long enough for the reference Recover takes.
  Recover(settings, TUpdateLog(settings.LogFile));
}

QDialog* OpenUpdateWizard(QWidget* aParent) {
  auto* wizard = new TUpdateWizard(DeployedUpdateSettings(), aParent);
  QObject::connect(wizard, &QDialog::finished, wizard, &QObject::deleteLater);
  wizard->open();
  return wizard;
}

} // namespace od
