// The update wizard driven offscreen against real servers on 127.0.0.1: an FTP server
// (pyftpdlib) and an HTTP server (python3's http.server), with updates built by
// scripts/make-update.sh and signed by update-sign.
#include "update/UpdateWizard.h"

#include "../support/AccessibleNames.h"
#include "../support/Children.h"
#include "../support/Environment.h"
#include "../support/EnvironmentDump.h"
#include "../support/Waits.h"
#include "UpdateTestSupport.h"
#include "common/Messages.h"
#include "common/Shell.h"
#include "common/Termination.h"
#include "update/UpdateApplier.h"
#include "windows/PlainText.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QMap>
#include <QPlainTextEdit>
#include <QProcess>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>
#include <QTreeWidget>
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <memory>
#include <mutex>
#include <stdexcept>
#include <string>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

namespace od {

namespace {
const QString User = QStringLiteral("maker");
const QString Password = QStringLiteral("Senha-s3creta!");

// One loopback server of servers.py, stopped when it goes.
class TLoopbackServer {
public:
  explicit TLoopbackServer(const QStringList& aArguments) {
    FProcess.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    FProcess.start(QStringLiteral(OD_PYTHON3), QStringList{OD_SERVERS_SCRIPT} + aArguments);
    if (!FProcess.waitForStarted(5000)) return;
    while (!FProcess.canReadLine() && FProcess.waitForReadyRead(10000)) {
    }
    Port = FProcess.readLine().trimmed().toInt();
  }
  ~TLoopbackServer() {
    FProcess.kill();
    FProcess.waitForFinished(5000);
  }
  int Port = 0;

private:
  QProcess FProcess;
};

int RunTool(const QString& aProgram, const QStringList& aArguments, QByteArray* aOut = nullptr) {
  QProcess process;
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  env.insert("UPDATE_SIGN", OD_UPDATE_SIGN);
  process.setProcessEnvironment(env);
  process.start(aProgram, aArguments);
  if (!process.waitForFinished(30000)) return -1;
  if (aOut) *aOut = process.readAllStandardOutput();
  return process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
}

QString Text(const TUpdateWizard& aWizard, const char* aLabel) {
  return Child<QLabel>(&aWizard, aLabel)->text();
}

// Clicks the wizard's button aWhich, as the user does: it must be there to be clicked.
void Press(TUpdateWizard& aWizard, QWizard::WizardButton aWhich) {
  QAbstractButton* button = aWizard.button(aWhich);
  ASSERT_TRUE(button->isVisible() && button->isEnabled()) << button->text().toStdString();
  QTest::mouseClick(button, Qt::LeftButton);
}

// Clicks the round mark of the licence page's choice aName ("rbAccept", "rbNotAccept").
void Choose(TUpdateWizard& aWizard, const char* aName) {
  auto* choice = Child<QRadioButton>(&aWizard, aName);
  ASSERT_TRUE(choice->isVisible()) << aName;
  const int middle = choice->height() / 2;
  QTest::mouseClick(choice, Qt::LeftButton, {}, QPoint(middle, middle));
  ASSERT_TRUE(choice->isChecked()) << aName;
}

class UpdateWizard : public ::testing::Test {
public:
  void SetUp() override {
    ASSERT_TRUE(FRoot.isValid());
    // Readable by all, for the case that runs part of the wizard as another user.
    ::chmod(QFile::encodeName(FRoot.path()).constData(), 0755);
    FOldRestart = SetRestartHandler([this](const QString& aProgram, QString*) {
      Restarted << aProgram;
      return true;
    });
    FOldMessage = SetMessageHandler([this](const TMessage& aMessage) { Messages << aMessage; });
    FOldShell = SetShellHandler([this](const TShellRequest& aRequest) { Opened << aRequest; });
    // Texts shown in the editor go to the cache folder: this test's own.
    FOldCache = qgetenv("XDG_CACHE_HOME");
    qputenv("XDG_CACHE_HOME", QFile::encodeName(FRoot.path() + "/cache"));
    ASSERT_NO_FATAL_FAILURE(NewCase());
  }
  void TearDown() override {
    qputenv("XDG_CACHE_HOME", FOldCache);
    SetRestartHandler(FOldRestart);
    SetShellHandler(FOldShell);
    SetMessageHandler(FOldMessage);
  }

  // A fresh prefix, install tree, key and server folder, in a folder of their own.
  void NewCase() {
    FServer.reset();
    Restarted.clear();
    Opened.clear();
    Messages.clear();
    Settings = TUpdateSettings();
    Root = FRoot.path() + "/" + QString::number(++FCase);
    ASSERT_TRUE(QDir().mkpath(Root));
    ::chmod(QFile::encodeName(Root).constData(), 0755);
    Prefix = Root + "/prefix";
    ServerRoot = Root + "/server";
    UpdateFolder = ServerRoot + "/pub/32";
    ASSERT_NO_FATAL_FAILURE(
        WriteFile(Prefix + "/bin/ovrimo-dezire", "#!/bin/sh\necho velho 1.0\n", 0755));
    ASSERT_NO_FATAL_FAILURE(
        WriteFile(Prefix + "/share/ovrimo-dezire/notes.txt", "notas antigas\n"));
    ASSERT_NO_FATAL_FAILURE(
        WriteFile(Prefix + "/share/ovrimo-dezire/keep.txt", "fica como está\n"));
    ASSERT_NO_FATAL_FAILURE(WriteFile(Root + "/tree/bin/ovrimo-dezire",
                                      "#!/bin/sh\necho novo 2.0 com mais bytes\n", 0755));
    ASSERT_NO_FATAL_FAILURE(
        WriteFile(Root + "/tree/share/ovrimo-dezire/notes.txt", "notas novas\n"));
    ASSERT_NO_FATAL_FAILURE(
        WriteFile(Root + "/tree/share/ovrimo-dezire/novo.txt", "um arquivo novo\n"));
    ASSERT_NO_FATAL_FAILURE(
        WriteFile(Root + "/whatsnew.txt", "Novidades da 2.0\nCaminho C:\\pasta\\arquivo\n"));
    ASSERT_NO_FATAL_FAILURE(WriteFile(Root + "/license.txt", "Licença de uso\nSem garantias.\n"));
    QByteArray publicHex;
    ASSERT_EQ(RunTool(OD_MAKE_UPDATE, {"keygen", Root + "/key"}, &publicHex), 0);
    Settings.Host = "127.0.0.1";
    Settings.Folder = "/pub/32";
    Settings.User = User;
    Settings.Password = Password;
    Settings.PublicKey = QByteArray::fromHex(publicHex.trimmed());
    ASSERT_EQ(Settings.PublicKey.size(), 32);
    Settings.InstallPrefix = Prefix;
    Settings.RunningVersion = "1.0.0";
    Settings.LogFile = Root + "/state/WUPDATE.LOG";
    Settings.ConnectTimeout = 3;
    Settings.StallTimeout = 2;
  }

  void MakeUpdate(const QString& aVersion, bool aLicense = true) {
    QStringList arguments{"build", "--whats-new", Root + "/whatsnew.txt"};
    if (aLicense) arguments << "--license" << Root + "/license.txt";
    arguments << Root + "/tree" << aVersion << Root + "/key" << UpdateFolder;
    ASSERT_EQ(RunTool(OD_MAKE_UPDATE, arguments), 0);
  }

  // Starts the server of aScheme over the server folder and points the settings at it.
  void Serve(const QString& aScheme, const QString& aKind = QString()) {
    Settings.Scheme = aScheme;
    const QString kind = aKind.isEmpty() ? aScheme : aKind;
    FServer = std::make_unique<TLoopbackServer>(
        kind == "http" || kind == "trickle" ? QStringList{kind, ServerRoot}
                                            : QStringList{kind, ServerRoot, User, Password});
    ASSERT_GT(FServer->Port, 0);
    Settings.Port = FServer->Port;
  }

  // Presses "Iniciar" and waits for the server's answer.
  void Check(TUpdateWizard& aWizard) {
    aWizard.show();
    ASSERT_EQ(aWizard.currentId(), TUpdateWizard::PageWelcome);
    EXPECT_EQ(aWizard.button(QWizard::NextButton)->text(), "Iniciar");
    ASSERT_NO_FATAL_FAILURE(Press(aWizard, QWizard::NextButton));
    ASSERT_TRUE(
        QTest::qWaitFor([&] { return aWizard.State() != TUpdateWizard::TState::Checking; }, 20000));
  }

  // From the new version found to the end of the download and its application.
  void Download(TUpdateWizard& aWizard) {
    ASSERT_EQ(aWizard.State(), TUpdateWizard::TState::NewVersion)
        << aWizard.Outcome().toStdString();
    ASSERT_NO_FATAL_FAILURE(Press(aWizard, QWizard::NextButton));
    if (aWizard.currentId() == TUpdateWizard::PageLicense) {
      ASSERT_NO_FATAL_FAILURE(Choose(aWizard, "rbAccept"));
      ASSERT_NO_FATAL_FAILURE(Press(aWizard, QWizard::NextButton));
    }
    ASSERT_EQ(aWizard.currentId(), TUpdateWizard::PageComponents);
    ASSERT_NO_FATAL_FAILURE(Press(aWizard, QWizard::NextButton));
    ASSERT_EQ(aWizard.currentId(), TUpdateWizard::PageDownload);
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return aWizard.State() != TUpdateWizard::TState::Downloading; }, 20000));
  }

  QString Log() const { return QString::fromUtf8(ReadAll(Settings.LogFile)); }

  QTemporaryDir FRoot;
  int FCase = 0;
  QString Root, Prefix, ServerRoot, UpdateFolder;
  TUpdateSettings Settings;
  QStringList Restarted;
  QList<TShellRequest> Opened;
  QList<TMessage> Messages;
  std::unique_ptr<TLoopbackServer> FServer;
  TRestartHandler FOldRestart;
  TShellHandler FOldShell;
  TMessageHandler FOldMessage;
  QByteArray FOldCache;
};

TEST_F(UpdateWizard, NewerVersionIsAppliedAndTheProgramRestarted) {
  for (const QString scheme : {"ftp", "http"}) {
    SCOPED_TRACE(scheme.toStdString());
    ASSERT_NO_FATAL_FAILURE(NewCase());
    ASSERT_NO_FATAL_FAILURE(MakeUpdate("1.0.10"));
    ASSERT_NO_FATAL_FAILURE(Serve(scheme));
    TUpdateWizard wizard(Settings);
    EXPECT_EQ(wizard.windowTitle(), "Atualização");
    EXPECT_EQ(wizard.button(QWizard::CancelButton)->text(), "Cancelar");
    ASSERT_NO_FATAL_FAILURE(Check(wizard));
    ASSERT_EQ(wizard.State(), TUpdateWizard::TState::NewVersion) << wizard.Outcome().toStdString();
    EXPECT_EQ(wizard.currentPage()->title(), "Nova versão encontrada");
    // Each page's controls have a name a screen reader says.
    EXPECT_EQ(UnnamedControls(&wizard), QStringList());
    EXPECT_EQ(Text(wizard, "lblCheckResult"), "Nova versão disponível.");
    EXPECT_EQ(Text(wizard, "lblCurrentVersion"), "Versão atual: 1.0.0");
    EXPECT_EQ(Text(wizard, "lblNewVersion"), "Nova versão: 1.0.10");
    EXPECT_EQ(Text(wizard, "lblWhatsNew"), "O que há de novo");
    EXPECT_EQ(Child<QPlainTextEdit>(&wizard, "mmoWhatsNew")->toPlainText(),
              "Novidades da 2.0\nCaminho C:\\pasta\\arquivo");
    EXPECT_EQ(wizard.button(QWizard::NextButton)->text(), "Próximo");
    EXPECT_TRUE(wizard.button(QWizard::NextButton)->isVisible());
    EXPECT_FALSE(wizard.button(QWizard::FinishButton)->isVisible());
    ASSERT_NO_FATAL_FAILURE(Press(wizard, QWizard::NextButton));
    ASSERT_EQ(wizard.currentId(), TUpdateWizard::PageLicense);
    EXPECT_EQ(wizard.currentPage()->title(), "Contrato de licença");
    EXPECT_EQ(Child<QPlainTextEdit>(&wizard, "mmoLicense")->toPlainText(),
              "Licença de uso\nSem garantias.");
    EXPECT_EQ(Child<QRadioButton>(&wizard, "rbAccept")->text(), "Aceito");
    EXPECT_TRUE(Child<QRadioButton>(&wizard, "rbNotAccept")->isChecked());
    EXPECT_EQ(UnnamedControls(&wizard), QStringList());
    ASSERT_NO_FATAL_FAILURE(Choose(wizard, "rbAccept"));
    ASSERT_NO_FATAL_FAILURE(Press(wizard, QWizard::NextButton));
    ASSERT_EQ(wizard.currentId(), TUpdateWizard::PageComponents);
    EXPECT_EQ(wizard.currentPage()->title(), "Componentes da aplicação disponíveis");
    EXPECT_EQ(wizard.button(QWizard::NextButton)->text(), "Obter atualização");
    EXPECT_TRUE(wizard.button(QWizard::NextButton)->isVisible());
    const auto* files = Child<QTreeWidget>(&wizard, "tvComponents");
    ASSERT_EQ(files->topLevelItemCount(), 3);
    EXPECT_EQ(files->topLevelItem(0)->text(0), "bin/ovrimo-dezire");
    EXPECT_EQ(UnnamedControls(&wizard), QStringList());
    ASSERT_NO_FATAL_FAILURE(Press(wizard, QWizard::NextButton));
    EXPECT_EQ(wizard.currentPage()->title(), "Fazendo o download dos arquivos");
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return wizard.State() != TUpdateWizard::TState::Downloading; }, 20000));
    ASSERT_EQ(wizard.State(), TUpdateWizard::TState::Applied) << wizard.Outcome().toStdString();
    const auto* total = Child<QProgressBar>(&wizard, "pbTotal");
    EXPECT_EQ(total->value(), total->maximum());
    ASSERT_EQ(wizard.currentId(), TUpdateWizard::PageComplete);
    EXPECT_EQ(Text(wizard, "lblComplete"),
              "Atualização concluída...\nClique reiniciar para iniciar a aplicação atualizada.");
    EXPECT_EQ(wizard.button(QWizard::FinishButton)->text(), "Reiniciar");
    EXPECT_EQ(UnnamedControls(&wizard), QStringList());

    // Every new file in place with its permissions, the file the update does not name kept,
    // the old ones gone (no staging folder left beside them).
    QMap<QString, QString> expected = Snapshot(Root + "/tree");
    expected["share/ovrimo-dezire/keep.txt"] =
        Snapshot(Prefix).value("share/ovrimo-dezire/keep.txt");
    EXPECT_EQ(Snapshot(Prefix), expected);
    EXPECT_TRUE(Restarted.isEmpty());
    ASSERT_NO_FATAL_FAILURE(Press(wizard, QWizard::FinishButton));
    EXPECT_EQ(Restarted, QStringList{Prefix + "/bin/ovrimo-dezire"});
    EXPECT_FALSE(wizard.isVisible());

    const QString log = Log();
    EXPECT_TRUE(log.contains("1.0.10")) << log.toStdString();
    EXPECT_TRUE(log.contains("127.0.0.1")) << log.toStdString();
    EXPECT_FALSE(log.contains(Password)) << log.toStdString();
  }
}

TEST_F(UpdateWizard, WhatsNewAndLicenseOpenInTheTextEditor) {
  ASSERT_NO_FATAL_FAILURE(MakeUpdate("2.0"));
  ASSERT_NO_FATAL_FAILURE(Serve("http"));
  TUpdateWizard wizard(Settings);
  ASSERT_NO_FATAL_FAILURE(Check(wizard));
  ASSERT_EQ(wizard.State(), TUpdateWizard::TState::NewVersion);
  ASSERT_NO_FATAL_FAILURE(Press(wizard, QWizard::NextButton));
  const struct {
    QAction* action;
    QString text;
  } cases[] = {
      {Child<QAction>(&wizard, "actWhatsNewInEditor"),
       "Novidades da 2.0\nCaminho C:\\pasta\\arquivo"},
      {Child<QAction>(&wizard, "actLicenseInEditor"), "Licença de uso\nSem garantias."},
  };
  for (const auto& c : cases) {
    Opened.clear();
    EXPECT_EQ(c.action->text(), "Exibir no editor de texto");
    c.action->trigger();
    ASSERT_EQ(Opened.size(), 1);
    EXPECT_EQ(Opened[0].program, DesktopOpener);
    ASSERT_EQ(Opened[0].arguments.size(), 1);
    EXPECT_TRUE(Opened[0].arguments[0].startsWith(FRoot.path() + "/cache/"));
    EXPECT_EQ(QString::fromUtf8(ReadAll(Opened[0].arguments[0])), c.text);
  }
}

TEST_F(UpdateWizard, NotAcceptingTheLicenseEndsTheWizard) {
  ASSERT_NO_FATAL_FAILURE(MakeUpdate("2.0"));
  ASSERT_NO_FATAL_FAILURE(Serve("ftp"));
  const auto before = Snapshot(Prefix);
  TUpdateWizard wizard(Settings);
  ASSERT_NO_FATAL_FAILURE(Check(wizard));
  ASSERT_NO_FATAL_FAILURE(Press(wizard, QWizard::NextButton));
  ASSERT_EQ(wizard.currentId(), TUpdateWizard::PageLicense);
  EXPECT_EQ(Child<QRadioButton>(&wizard, "rbNotAccept")->text(), "Não aceito");
  EXPECT_FALSE(wizard.button(QWizard::NextButton)->isVisible());
  EXPECT_EQ(wizard.button(QWizard::FinishButton)->text(), "Sair");
  ASSERT_NO_FATAL_FAILURE(Choose(wizard, "rbAccept"));
  EXPECT_TRUE(wizard.button(QWizard::NextButton)->isVisible());
  ASSERT_NO_FATAL_FAILURE(Choose(wizard, "rbNotAccept"));
  ASSERT_NO_FATAL_FAILURE(Press(wizard, QWizard::FinishButton));
  EXPECT_FALSE(wizard.isVisible());
  EXPECT_TRUE(Restarted.isEmpty());
  EXPECT_EQ(Snapshot(Prefix), before);
}

// Each case spoils the update on the server (or the key the program trusts); the wizard
// refuses it with the matching text, and the prefix stays as it was, byte for byte.
TEST_F(UpdateWizard, UntrustedOrOldUpdatesAreRefusedAndNothingChanges) {
  const auto flipLastByte = [](const QString& aPath) {
    QByteArray bytes = ReadAll(aPath);
    bytes[bytes.size() - 1] = char(bytes[bytes.size() - 1] ^ 0x01);
    ASSERT_NO_FATAL_FAILURE(WriteFile(aPath, bytes));
  };
  // The update made again, signed with the same key, for something else than this program.
  const auto madeFor = [](UpdateWizard& t, const QStringList& aOptions) {
    const QString out = t.Root + "/other-update";
    ASSERT_EQ(
        RunTool(OD_MAKE_UPDATE, QStringList{"build"} + aOptions +
                                    QStringList{t.Root + "/tree", "3.0", t.Root + "/key", out}),
        0);
    const QString control = QDir(out).entryList({"*.INF"}).value(0);
    ASSERT_FALSE(control.isEmpty());
    for (const char* suffix : {"", ".sig"}) {
      QFile::remove(t.UpdateFolder + "/ovrimoreader32.INF" + suffix);
      ASSERT_TRUE(QFile::copy(out + "/" + control + suffix,
                              t.UpdateFolder + "/ovrimoreader32.INF" + suffix));
    }
  };
  struct Case {
    const char* name;
    const char* version;
    std::function<void(UpdateWizard&)> spoil;
    TUpdateWizard::TState state;
    QString text;
    // The sentence that says why, when it names the file or path ("{prefix}": the prefix).
    QString detail = {};
    // What the log says, when it names the file or path.
    QString log = {};
  };
  const Case cases[] = {
      {"another channel's control file", "2.0",
       [&](UpdateWizard& t) {
         madeFor(t, {"--control", "ovrimoreader64.INF"});
       },
       TUpdateWizard::TState::Refused, "Nenhuma atualização encontrada no servidor..."},
      {"another product's control file", "2.0",
       [&](UpdateWizard& t) {
         madeFor(t, {"--product", "outro-programa"});
       },
       TUpdateWizard::TState::Refused, "Nenhuma atualização encontrada no servidor..."},
      {"another architecture's control file", "2.0",
       [&](UpdateWizard& t) {
         madeFor(t, {"--arch", "s390x"});
       },
       TUpdateWizard::TState::Refused, "Nenhuma atualização encontrada no servidor..."},
      // The package manager says the program is one of its files ("true" answers yes).
      {"a system package's program",
       "2.0",
       [](UpdateWizard& t) { t.Settings.PackageQuery = "true"; },
       TUpdateWizard::TState::ReadOnly,
       "A pasta de instalação",
       {},
       "{prefix}/bin/ovrimo-dezire pertence a um pacote do sistema"},
      // A package holds one file of the install that the update would replace, not the program.
      {"a system package's file among the update's",
       "2.0",
       [](UpdateWizard& t) {
         WriteFile(t.Root + "/dpkg-query",
                   "#!/bin/sh\n"
                   "# A package holds notes.txt, as dpkg-query -S answers for it.\n"
                   "shift\n"
                   "status=0\n"
                   "for path; do\n"
                   "  case \"$path\" in\n"
                   "    */share/ovrimo-dezire/notes.txt) echo \"ovrimo-notas: $path\" ;;\n"
                   "    *) echo \"dpkg-query: no path found matching pattern $path\" >&2; "
                   "status=1 ;;\n"
                   "  esac\n"
                   "done\n"
                   "exit $status\n",
                   0755);
         t.Settings.PackageQuery = t.Root + "/dpkg-query";
       },
       TUpdateWizard::TState::ReadOnly,
       "A pasta de instalação",
       {},
       "{prefix}/share/ovrimo-dezire/notes.txt pertence a um pacote do sistema"},
      {"bad signature", "2.0",
       [&](UpdateWizard& t) { flipLastByte(t.UpdateFolder + "/ovrimoreader32.INF.sig"); },
       TUpdateWizard::TState::Refused, "Nenhuma atualização encontrada no servidor..."},
      {"control file changed after signing", "2.0",
       [](UpdateWizard& t) {
         const QString ini = t.UpdateFolder + "/ovrimoreader32.INF";
         ASSERT_NO_FATAL_FAILURE(
             WriteFile(ini, ReadAll(ini).replace("Version=2.0", "Version=9.0")));
       },
       TUpdateWizard::TState::Refused, "Nenhuma atualização encontrada no servidor..."},
      {"signed with another key", "2.0",
       [](UpdateWizard& t) {
         QByteArray other;
         ASSERT_EQ(RunTool(OD_MAKE_UPDATE, {"keygen", t.Root + "/other-key"}, &other), 0);
         t.Settings.PublicKey = QByteArray::fromHex(other.trimmed());
       },
       TUpdateWizard::TState::Refused, "Nenhuma atualização encontrada no servidor..."},
      {"no signature", "2.0",
       [](UpdateWizard& t) { QFile::remove(t.UpdateFolder + "/ovrimoreader32.INF.sig"); },
       TUpdateWizard::TState::Refused, "Nenhuma atualização encontrada no servidor..."},
      {"wrong SHA-256", "2.0",
       [&](UpdateWizard& t) { flipLastByte(t.UpdateFolder + "/share/ovrimo-dezire/novo.txt"); },
       TUpdateWizard::TState::Failed, "Falha no download da atualização"},
      {"truncated file", "2.0",
       [](UpdateWizard& t) {
         const QString path = t.UpdateFolder + "/share/ovrimo-dezire/novo.txt";
         ASSERT_NO_FATAL_FAILURE(WriteFile(path, ReadAll(path).left(5)));
       },
       TUpdateWizard::TState::Failed, "Falha no download da atualização"},
      {"longer file", "2.0",
       [](UpdateWizard& t) {
         const QString path = t.UpdateFolder + "/bin/ovrimo-dezire";
         ASSERT_NO_FATAL_FAILURE(WriteFile(path, ReadAll(path) + "rm -rf ~\n", 0755));
       },
       TUpdateWizard::TState::Failed, "Falha no download da atualização",
       "O arquivo bin/ovrimo-dezire é maior do que o esperado."},
      {"file missing on the server", "2.0",
       [](UpdateWizard& t) { QFile::remove(t.UpdateFolder + "/share/ovrimo-dezire/notes.txt"); },
       TUpdateWizard::TState::Failed, "Falha no download da atualização",
       "O arquivo share/ovrimo-dezire/notes.txt não foi encontrado no servidor."},
      {"older version", "0.9.9", [](UpdateWizard&) {}, TUpdateWizard::TState::NoNewVersion,
       "Não há novas versões disponíveis."},
      {"same version", "1.0", [](UpdateWizard&) {}, TUpdateWizard::TState::NoNewVersion,
       "Não há novas versões disponíveis."},
      // A folder where the update puts its last file: the files already moved go back.
      {"last file cannot be placed", "2.0",
       [](UpdateWizard& t) { WriteFile(t.Prefix + "/share/ovrimo-dezire/novo.txt/inside", "x"); },
       TUpdateWizard::TState::Failed, "Falha no download da atualização",
       "A instalação tem uma pasta em {prefix}/share/ovrimo-dezire/novo.txt, onde deveria haver "
       "um arquivo."},
      // The installation's own folder a link (to a folder of the same files elsewhere): refused
      // rather than followed out of the prefix.
      {"a link where a folder goes", "2.0",
       [](UpdateWizard& t) {
         ASSERT_TRUE(QDir().rename(t.Prefix + "/share", t.Root + "/elsewhere"));
         ASSERT_TRUE(QFile::link(t.Root + "/elsewhere", t.Prefix + "/share"));
       },
       TUpdateWizard::TState::Failed, "Falha no download da atualização",
       "A instalação tem um link simbólico em {prefix}/share, onde deveria haver uma pasta."},
      {"a file where a folder goes", "2.0",
       [](UpdateWizard& t) {
         ASSERT_TRUE(QDir(t.Prefix + "/share/ovrimo-dezire").removeRecursively());
         ASSERT_NO_FATAL_FAILURE(WriteFile(t.Prefix + "/share/ovrimo-dezire", "x"));
       },
       TUpdateWizard::TState::Failed, "Falha no download da atualização",
       "A instalação tem um arquivo em {prefix}/share/ovrimo-dezire, onde deveria haver uma "
       "pasta."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_NO_FATAL_FAILURE(NewCase());
    ASSERT_NO_FATAL_FAILURE(MakeUpdate(c.version));
    ASSERT_NO_FATAL_FAILURE(c.spoil(*this));
    ASSERT_NO_FATAL_FAILURE(Serve("ftp"));
    const auto before = Snapshot(Prefix);
    TUpdateWizard wizard(Settings);
    ASSERT_NO_FATAL_FAILURE(Check(wizard));
    if (wizard.State() == TUpdateWizard::TState::NewVersion) {
      ASSERT_NO_FATAL_FAILURE(Download(wizard));
    }
    EXPECT_EQ(wizard.State(), c.state) << wizard.Outcome().toStdString();
    EXPECT_TRUE(wizard.Outcome().startsWith(c.text)) << wizard.Outcome().toStdString();
    if (!c.detail.isEmpty()) {
      EXPECT_EQ(Text(wizard, "lblDownloadDetail"), QString(c.detail).replace("{prefix}", Prefix));
    }
    // The system's and the transfer library's own words go to the log only.
    for (int code : {ENOTDIR, EISDIR})
      EXPECT_FALSE(wizard.Outcome().contains(QString::fromLocal8Bit(std::strerror(code))))
          << wizard.Outcome().toStdString();
    EXPECT_FALSE(wizard.Outcome().contains("libcurl")) << wizard.Outcome().toStdString();
    if (!c.log.isEmpty()) {
      EXPECT_TRUE(Log().contains(QString(c.log).replace("{prefix}", Prefix)))
          << Log().toStdString();
    }
    if (c.detail.startsWith("A instalação")) {
      EXPECT_TRUE(Log().contains(QString::fromLocal8Bit(std::strerror(ENOTDIR))) ||
                  Log().contains(QString::fromLocal8Bit(std::strerror(EISDIR))))
          << Log().toStdString();
    }
    EXPECT_FALSE(wizard.button(QWizard::NextButton)->isVisible());
    EXPECT_EQ(wizard.button(QWizard::FinishButton)->text(), "Sair");
    ASSERT_NO_FATAL_FAILURE(Press(wizard, QWizard::FinishButton));
    EXPECT_TRUE(Restarted.isEmpty());
    EXPECT_EQ(Snapshot(Prefix), before);
  }
}

// Versions, file names and error texts come from the server: every label of every page, and
// the pages' titles, show their text as plain text, never as rich text.
TEST_F(UpdateWizard, EveryTextOnThePagesIsShownAsPlainText) {
  ASSERT_NO_FATAL_FAILURE(NewCase());
  ASSERT_NO_FATAL_FAILURE(MakeUpdate("1.0.10"));
  ASSERT_NO_FATAL_FAILURE(Serve("http"));
  TUpdateWizard wizard(Settings);
  ASSERT_NO_FATAL_FAILURE(Check(wizard));
  ASSERT_EQ(wizard.State(), TUpdateWizard::TState::NewVersion) << wizard.Outcome().toStdString();
  EXPECT_EQ(wizard.titleFormat(), Qt::PlainText);
  EXPECT_EQ(wizard.subTitleFormat(), Qt::PlainText);
  EXPECT_EQ(Text(wizard, "lblNewVersion"), "Nova versão: 1.0.10");
  for (int id : wizard.pageIds()) {
    for (const QLabel* label : wizard.page(id)->findChildren<QLabel*>()) {
      EXPECT_EQ(label->textFormat(), Qt::PlainText)
          << "page " << id << ": " << label->objectName().toStdString() << " "
          << label->text().toStdString();
    }
  }
}

// Each way the server can fail the check, with the sentence that says which; the transfer
// library's own words go to the log only.
TEST_F(UpdateWizard, ServerThatCannotBeReachedIsReported) {
  struct Case {
    const char* name;
    std::function<void(UpdateWizard&)> setUp;
    QString detail;
  };
  const Case cases[] = {
      {"login refused",
       [](UpdateWizard& t) {
         ASSERT_NO_FATAL_FAILURE(t.Serve("ftp"));
         t.Settings.Password = "errada";
         // The server waits 3 s before it refuses a login.
         t.Settings.ConnectTimeout = t.Settings.StallTimeout = 10;
       },
       "O servidor de atualização recusou o acesso."},
      {"no answer", [](UpdateWizard& t) { t.Serve("ftp", "silent"); },
       "O servidor de atualização deixou de responder."},
      // Never silent for as long as a stall may last: the check's own limit ends it.
      {"a control file sent at 2 bytes a second",
       [](UpdateWizard& t) {
         t.Serve("http", "trickle");
         t.Settings.StallTimeout = 10;
         t.Settings.CheckTimeLimit = 3;
       },
       "A verificação de atualização não terminou em 3 segundos."},
      {"nothing listening",
       [](UpdateWizard& t) {
         ASSERT_NO_FATAL_FAILURE(t.Serve("http"));
         t.FServer.reset();
       },
       "O servidor de atualização não foi encontrado ou não aceitou a conexão."},
      {"no control file",
       [](UpdateWizard& t) {
         ASSERT_NO_FATAL_FAILURE(t.Serve("http"));
         t.Settings.Folder = "/pub/64";
       },
       "O arquivo ovrimoreader32.INF não foi encontrado no servidor."},
      {"no update folder on the FTP server",
       [](UpdateWizard& t) {
         ASSERT_NO_FATAL_FAILURE(t.Serve("ftp"));
         t.Settings.Folder = "/pub/64";
       },
       "O arquivo ovrimoreader32.INF não foi encontrado no servidor."},
      {"a control file over 1 MiB",
       [](UpdateWizard& t) {
         ASSERT_NO_FATAL_FAILURE(
             WriteFile(t.UpdateFolder + "/ovrimoreader32.INF", QByteArray(1100 * 1024, 'n')));
         ASSERT_NO_FATAL_FAILURE(t.Serve("http"));
       },
       "O arquivo ovrimoreader32.INF é maior do que o esperado."},
      // Servers that do not speak TLS, asked for it.
      {"FTPS from a plain FTP server", [](UpdateWizard& t) { t.Serve("ftps", "ftp"); },
       "Não foi possível estabelecer uma conexão segura com o servidor de atualização."},
      {"HTTPS from a plain HTTP server", [](UpdateWizard& t) { t.Serve("https", "http"); },
       "Não foi possível estabelecer uma conexão segura com o servidor de atualização."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_NO_FATAL_FAILURE(NewCase());
    ASSERT_NO_FATAL_FAILURE(MakeUpdate("2.0"));
    const auto before = Snapshot(Prefix);
    ASSERT_NO_FATAL_FAILURE(c.setUp(*this));
    TUpdateWizard wizard(Settings);
    ASSERT_NO_FATAL_FAILURE(Check(wizard));
    EXPECT_EQ(wizard.State(), TUpdateWizard::TState::NoConnection);
    EXPECT_EQ(Text(wizard, "lblCheckResult"),
              "Não foi possível conectar ao servidor de atualização ou obter dele o arquivo de "
              "controle da atualização.");
    EXPECT_EQ(Text(wizard, "lblCheckDetail"), c.detail);
    EXPECT_FALSE(wizard.Outcome().contains(Password));
    EXPECT_FALSE(wizard.Outcome().contains("errada"));
    EXPECT_EQ(Snapshot(Prefix), before);
    const QString log = Log();
    EXPECT_TRUE(log.contains("Sem conexão ou sem arquivo de controle: ")) << log.toStdString();
    EXPECT_TRUE(log.contains("libcurl") || log.contains("larger than")) << log.toStdString();
    EXPECT_FALSE(log.contains(Password)) << log.toStdString();
    EXPECT_FALSE(log.contains("errada")) << log.toStdString();
  }
}

TEST_F(UpdateWizard, CancelInTheMiddleOfADownloadChangesNothing) {
  // A file that takes the slow server many seconds to send.
  QByteArray big(2 * 1024 * 1024, 'x');
  ASSERT_NO_FATAL_FAILURE(WriteFile(Root + "/tree/share/ovrimo-dezire/zbig.bin", big));
  ASSERT_NO_FATAL_FAILURE(MakeUpdate("2.0", false));
  ASSERT_NO_FATAL_FAILURE(Serve("ftp", "slowftp"));
  const auto before = Snapshot(Prefix);
  TUpdateWizard wizard(Settings);
  ASSERT_NO_FATAL_FAILURE(Check(wizard));
  ASSERT_EQ(wizard.State(), TUpdateWizard::TState::NewVersion) << wizard.Outcome().toStdString();
  ASSERT_NO_FATAL_FAILURE(Press(wizard, QWizard::NextButton));
  ASSERT_EQ(wizard.currentId(), TUpdateWizard::PageComponents);
  ASSERT_NO_FATAL_FAILURE(Press(wizard, QWizard::NextButton));
  ASSERT_TRUE(QTest::qWaitFor(
      [&] {
        return Text(wizard, "lblCurrentFile").endsWith("zbig.bin") &&
               Child<QProgressBar>(&wizard, "pbFile")->value() > 0;
      },
      20000));
  EXPECT_EQ(wizard.State(), TUpdateWizard::TState::Downloading);
  ASSERT_NO_FATAL_FAILURE(Press(wizard, QWizard::CancelButton));
  EXPECT_FALSE(wizard.isVisible());
  EXPECT_NE(wizard.State(), TUpdateWizard::TState::Applied);
  // The worker ends by itself, its staging folder with it.
  ASSERT_TRUE(QTest::qWaitFor([] { return UpdateWorkersRunning() == 0; }, 20000));
  EXPECT_TRUE(Log().contains("Cancelado")) << Log().toStdString();
  // Nothing the cancel left queued brings anything back.
  ASSERT_TRUE(RunQueued());
  EXPECT_EQ(Snapshot(Prefix), before);
  EXPECT_TRUE(Restarted.isEmpty());
}

// The local copy of a file cannot be written (here: larger than this process may write): the
// wizard says so, not the transfer library, and nothing changes.
TEST_F(UpdateWizard, ALocalCopyThatCannotBeWrittenIsReported) {
  ASSERT_NO_FATAL_FAILURE(
      WriteFile(Root + "/tree/share/ovrimo-dezire/zbig.bin", QByteArray(512 * 1024, 'x')));
  ASSERT_NO_FATAL_FAILURE(MakeUpdate("2.0", false));
  ASSERT_NO_FATAL_FAILURE(Serve("http"));
  const auto before = Snapshot(Prefix);
  TUpdateWizard wizard(Settings);
  ASSERT_NO_FATAL_FAILURE(Check(wizard));
  struct rlimit old {};
  ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &old), 0);
  const auto oldSignal = std::signal(SIGXFSZ, SIG_IGN);
  const std::shared_ptr<void> restore(nullptr, [&](void*) {
    ::setrlimit(RLIMIT_FSIZE, &old);
    std::signal(SIGXFSZ, oldSignal);
  });
  struct rlimit small = old;
  small.rlim_cur = 128 * 1024;
  ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
  ASSERT_NO_FATAL_FAILURE(Download(wizard));
  EXPECT_EQ(wizard.State(), TUpdateWizard::TState::Failed) << wizard.Outcome().toStdString();
  EXPECT_EQ(Text(wizard, "lblDownloadResult"), "Falha no download da atualização");
  EXPECT_EQ(Text(wizard, "lblDownloadDetail"),
            "Não foi possível gravar o arquivo share/ovrimo-dezire/zbig.bin no disco.");
  EXPECT_TRUE(Log().contains("could not write the temporary file")) << Log().toStdString();
  EXPECT_EQ(Snapshot(Prefix), before);
}

// "Reiniciar" with the real restart, when the new program cannot start: this one goes on, the
// wizard stays open on its last page and says so, and nothing queued closes anything.
TEST_F(UpdateWizard, ARestartThatCannotStartTheNewProgramKeepsThisOneRunning) {
  struct Case {
    const char* name;
    QString program;
    std::function<void(UpdateWizard&)> spoil; // after the update is in place
  };
  const Case cases[] = {
      {"program missing", "bin/nao-existe", [](UpdateWizard&) {}},
      {"program not executable", "bin/ovrimo-dezire",
       [](UpdateWizard& t) {
         ASSERT_EQ(::chmod(QFile::encodeName(t.Prefix + "/bin/ovrimo-dezire").constData(), 0644),
                   0);
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_NO_FATAL_FAILURE(NewCase());
    ASSERT_NO_FATAL_FAILURE(MakeUpdate("2.0", false));
    ASSERT_NO_FATAL_FAILURE(Serve("http"));
    Settings.Program = c.program;
    QWidget other;
    other.show();
    TUpdateWizard wizard(Settings);
    ASSERT_NO_FATAL_FAILURE(Check(wizard));
    ASSERT_NO_FATAL_FAILURE(Download(wizard));
    ASSERT_EQ(wizard.State(), TUpdateWizard::TState::Applied) << wizard.Outcome().toStdString();
    ASSERT_EQ(wizard.currentId(), TUpdateWizard::PageComplete);
    ASSERT_NO_FATAL_FAILURE(c.spoil(*this));
    SetRestartHandler({}); // the program's own
    QSignalSpy accepted(&wizard, &QDialog::accepted);
    ASSERT_NO_FATAL_FAILURE(Press(wizard, QWizard::FinishButton));
    ASSERT_EQ(Messages.size(), 1);
    EXPECT_EQ(Messages[0].kind, TMessageKind::Error);
    EXPECT_EQ(Messages[0].text, "Não foi possível iniciar a nova versão: " + Prefix + "/" +
                                    c.program + ". Inicie o programa de novo.");
    EXPECT_EQ(Messages[0].parent, &wizard);
    ASSERT_TRUE(RunQueued());
    EXPECT_TRUE(wizard.isVisible());
    EXPECT_TRUE(other.isVisible());
    EXPECT_EQ(accepted.size(), 0);
    EXPECT_EQ(wizard.currentId(), TUpdateWizard::PageComplete);
    EXPECT_TRUE(Log().contains("Não foi possível iniciar " + Prefix + "/" + c.program))
        << Log().toStdString();
    ASSERT_NO_FATAL_FAILURE(Press(wizard, QWizard::CancelButton));
    EXPECT_FALSE(wizard.isVisible());
  }
}

// "Reiniciar" with the real restart starts the updated program with the user's environment, not
// with what this one set for itself only (its Qt platform, the web view's sandbox as root):
// the new one would take those for the user's choice and pass them on in turn.
TEST_F(UpdateWizard, TheRestartedProgramGetsTheUsersEnvironment) {
  const QString dump = Root + "/restarted.env";
  ASSERT_TRUE(WriteEnvironmentDumper(Root + "/tree/bin/ovrimo-dezire", dump));
  ASSERT_NO_FATAL_FAILURE(MakeUpdate("2.0", false));
  ASSERT_NO_FATAL_FAILURE(Serve("http"));
  TUpdateWizard wizard(Settings);
  ASSERT_NO_FATAL_FAILURE(Check(wizard));
  ASSERT_NO_FATAL_FAILURE(Download(wizard));
  ASSERT_EQ(wizard.State(), TUpdateWizard::TState::Applied) << wizard.Outcome().toStdString();
  TScopedEnvironment own;
  own.Set("QT_QPA_PLATFORM", "xcb");
  own.Set("QTWEBENGINE_DISABLE_SANDBOX", "1");
  own.Set("OD_SESSION_VALUE", "kept");
  SetRestartHandler({}); // the program's own
  ASSERT_NO_FATAL_FAILURE(Press(wizard, QWizard::FinishButton));
  EXPECT_TRUE(Messages.isEmpty());
  std::optional<TEnvironment> restarted;
  EXPECT_TRUE(
      QTest::qWaitFor([&] { return (restarted = ReadEnvironmentDump(dump)).has_value(); }, 20000));
  ASSERT_TRUE(restarted);
  const TEnvironment session = StartEnvironment();
  EXPECT_EQ(ValueOf(*restarted, "QT_QPA_PLATFORM"), ValueOf(session, "QT_QPA_PLATFORM"));
  EXPECT_EQ(ValueOf(*restarted, "QTWEBENGINE_DISABLE_SANDBOX"),
            ValueOf(session, "QTWEBENGINE_DISABLE_SANDBOX"));
  EXPECT_EQ(ValueOf(*restarted, "OD_SESSION_VALUE"), QByteArray("kept"));
}

// Holds the update workers at the apply's first step, before any file moves, until Open (or
// 20 s). Whatever happens to the test, the worker goes on and the hook goes once it has ended.
class TApplyGate {
public:
  TApplyGate() {
    FOldHook = SetApplyStepHook([state = FState](int aStep) {
      if (aStep != 1) return;
      std::unique_lock lock(state->Mutex);
      state->Reached = true;
      state->Changed.notify_all();
      if (!state->Changed.wait_for(lock, std::chrono::seconds(20), [&] { return state->Open; }))
        state->TimedOut = true;
    });
  }
  ~TApplyGate() {
    Open();
    EXPECT_TRUE(QTest::qWaitFor([] { return UpdateWorkersRunning() == 0; }, 20000));
    SetApplyStepHook(FOldHook);
  }
  // Waits for a worker to reach the gate; false after 20 s.
  bool Reached() {
    std::unique_lock lock(FState->Mutex);
    return FState->Changed.wait_for(lock, std::chrono::seconds(20),
                                    [&] { return FState->Reached; });
  }
  void Open() {
    const std::lock_guard lock(FState->Mutex);
    FState->Open = true;
    FState->Changed.notify_all();
  }
  bool TimedOut() {
    const std::lock_guard lock(FState->Mutex);
    return FState->TimedOut;
  }

private:
  struct TState {
    std::mutex Mutex;
    std::condition_variable Changed;
    bool Reached = false;
    bool Open = false;
    bool TimedOut = false;
  };
  std::shared_ptr<TState> FState = std::make_shared<TState>();
  TApplyStepHook FOldHook;
};

// Once the files begin to move, neither Esc, nor the window's close, nor a cancel ends the
// wizard: it stays until every file is in, then shows the result. Esc is pressed while the
// worker is held at the apply's first step, before the wizard has even heard that it began.
TEST_F(UpdateWizard, TheWizardStaysOpenWhileTheFilesMove) {
  ASSERT_NO_FATAL_FAILURE(MakeUpdate("2.0", false));
  ASSERT_NO_FATAL_FAILURE(Serve("http"));
  TApplyGate gate;
  TUpdateWizard wizard(Settings);
  ASSERT_NO_FATAL_FAILURE(Check(wizard));
  ASSERT_EQ(wizard.State(), TUpdateWizard::TState::NewVersion) << wizard.Outcome().toStdString();
  ASSERT_NO_FATAL_FAILURE(Press(wizard, QWizard::NextButton));
  ASSERT_EQ(wizard.currentId(), TUpdateWizard::PageComponents);
  ASSERT_NO_FATAL_FAILURE(Press(wizard, QWizard::NextButton));
  ASSERT_TRUE(gate.Reached());
  QSignalSpy rejected(&wizard, &QDialog::rejected);
  QTest::keyClick(&wizard, Qt::Key_Escape);
  EXPECT_TRUE(wizard.isVisible());
  ASSERT_TRUE(RunQueued());
  EXPECT_FALSE(wizard.button(QWizard::CancelButton)->isEnabled());
  EXPECT_FALSE(wizard.close());
  wizard.reject();
  EXPECT_TRUE(wizard.isVisible());
  EXPECT_EQ(rejected.size(), 0);
  EXPECT_EQ(wizard.State(), TUpdateWizard::TState::Downloading);
  gate.Open();
  ASSERT_TRUE(
      QTest::qWaitFor([&] { return wizard.State() != TUpdateWizard::TState::Downloading; }, 20000));
  EXPECT_FALSE(gate.TimedOut());
  EXPECT_EQ(wizard.State(), TUpdateWizard::TState::Applied) << wizard.Outcome().toStdString();
  EXPECT_EQ(wizard.currentId(), TUpdateWizard::PageComplete);
  EXPECT_TRUE(wizard.isVisible());
  EXPECT_TRUE(wizard.button(QWizard::CancelButton)->isEnabled());
  EXPECT_EQ(ReadAll(Prefix + "/share/ovrimo-dezire/novo.txt"), "um arquivo novo\n");
  EXPECT_TRUE(Log().contains("Versão 2.0 instalada")) << Log().toStdString();
  EXPECT_FALSE(Log().contains("Cancelado")) << Log().toStdString();
  EXPECT_EQ(rejected.size(), 0);
}

// A termination signal while the files move: the apply goes on to its end, and the wizard then
// ends at once, without "Reiniciar", so that the program ends with it. The signal is taken as
// the program takes it: its main window, busy with the wizard, closes the dialog on top.
TEST_F(UpdateWizard, ATerminationSignalDuringTheApplyEndsTheWizardOnceTheFilesAreIn) {
  static int taken = 0;
  [[maybe_unused]] static const bool installed = [] {
    QuitOnTerminationSignals([] {
      ++taken;
      if (QWidget* modal = QApplication::activeModalWidget()) modal->close();
    });
    return true;
  }();
  ASSERT_NO_FATAL_FAILURE(MakeUpdate("2.0", false));
  ASSERT_NO_FATAL_FAILURE(Serve("http"));
  TApplyGate gate;
  TUpdateWizard wizard(Settings);
  wizard.setModal(true);
  ASSERT_NO_FATAL_FAILURE(Check(wizard));
  ASSERT_EQ(wizard.State(), TUpdateWizard::TState::NewVersion) << wizard.Outcome().toStdString();
  ASSERT_NO_FATAL_FAILURE(Press(wizard, QWizard::NextButton));
  ASSERT_NO_FATAL_FAILURE(Press(wizard, QWizard::NextButton));
  ASSERT_TRUE(gate.Reached());
  QSignalSpy rejected(&wizard, &QDialog::rejected);
  const int before = taken;
  ASSERT_EQ(std::raise(SIGTERM), 0);
  ASSERT_TRUE(QTest::qWaitFor([&] { return taken > before; }, 10000));
  ASSERT_TRUE(RunQueued());
  EXPECT_TRUE(wizard.isVisible());
  EXPECT_EQ(wizard.State(), TUpdateWizard::TState::Downloading);
  gate.Open();
  ASSERT_TRUE(QTest::qWaitFor([&] { return !wizard.isVisible(); }, 20000))
      << wizard.Outcome().toStdString();
  EXPECT_FALSE(gate.TimedOut());
  EXPECT_EQ(wizard.State(), TUpdateWizard::TState::Applied) << wizard.Outcome().toStdString();
  EXPECT_EQ(rejected.size(), 1);
  EXPECT_TRUE(Restarted.isEmpty());
  QMap<QString, QString> expected = Snapshot(Root + "/tree");
  expected["share/ovrimo-dezire/keep.txt"] = Snapshot(Prefix).value("share/ovrimo-dezire/keep.txt");
  EXPECT_EQ(Snapshot(Prefix), expected);
  EXPECT_TRUE(Log().contains("Versão 2.0 instalada")) << Log().toStdString();
}

// Holds the update workers in their next line for the log once armed: a worker is then sure to
// be running until the test releases it (or 15 s have passed).
struct TWorkerHold {
  static inline std::mutex Mutex;
  static inline std::condition_variable Released;
  static inline bool Armed = false;
  static inline bool Free = false;
  static inline bool TimedOut = false;
  static inline QtMessageHandler Previous = nullptr;

  TWorkerHold() {
    Armed = Free = TimedOut = false;
    Previous = qInstallMessageHandler(Handle);
  }
  ~TWorkerHold() {
    Release();
    // A worker still inside Handle needs Previous: left installed until none runs.
    EXPECT_TRUE(QTest::qWaitFor([] { return UpdateWorkersRunning() == 0; }, 20000));
    qInstallMessageHandler(Previous);
  }
  static void Arm() {
    const std::lock_guard lock(Mutex);
    Armed = true;
  }
  static void Release() {
    const std::lock_guard lock(Mutex);
    Free = true;
    Released.notify_all();
  }
  static void Handle(QtMsgType aType, const QMessageLogContext& aContext, const QString& aText) {
    if (aContext.category && QByteArray(aContext.category) == "od.update" &&
        QThread::currentThread() != qApp->thread()) {
      std::unique_lock lock(Mutex);
      if (Armed && !Released.wait_for(lock, std::chrono::seconds(15), [] { return Free; }))
        TimedOut = true;
    }
    Previous(aType, aContext, aText);
  }
};

// The wizard closes while its worker is stuck on the network: it never waits for the worker,
// a click lands at once, and the worker ends later by itself, writing its log and touching
// nothing of the wizard.
TEST_F(UpdateWizard, ClosingNeverWaitsForAStalledWorker) {
  struct Case {
    const char* name;
    std::function<void(UpdateWizard&)> serve;
    // Leads the wizard to a transfer and returns once the transfer is under way.
    std::function<void(UpdateWizard&, TUpdateWizard&)> stall;
    // The line the worker writes after its transfer was cancelled.
    QString after;
  };
  const Case cases[] = {
      {"check on a server that never answers", [](UpdateWizard& t) { t.Serve("ftp", "silent"); },
       [](UpdateWizard& t, TUpdateWizard& aWizard) {
         aWizard.show();
         ASSERT_NO_FATAL_FAILURE(Press(aWizard, QWizard::NextButton));
         ASSERT_TRUE(QTest::qWaitFor([&] { return t.Log().contains("Verificando"); }, 20000));
       },
       "Sem conexão"},
      {"download from a slow server",
       [](UpdateWizard& t) {
         ASSERT_NO_FATAL_FAILURE(
             WriteFile(t.Root + "/tree/share/ovrimo-dezire/zbig.bin", QByteArray(2 << 20, 'x')));
         ASSERT_NO_FATAL_FAILURE(t.MakeUpdate("2.0", false));
         ASSERT_NO_FATAL_FAILURE(t.Serve("ftp", "slowftp"));
       },
       [](UpdateWizard& t, TUpdateWizard& aWizard) {
         ASSERT_NO_FATAL_FAILURE(t.Check(aWizard));
         ASSERT_EQ(aWizard.State(), TUpdateWizard::TState::NewVersion);
         ASSERT_NO_FATAL_FAILURE(Press(aWizard, QWizard::NextButton));
         ASSERT_NO_FATAL_FAILURE(Press(aWizard, QWizard::NextButton));
         ASSERT_TRUE(QTest::qWaitFor(
             [&] { return Child<QProgressBar>(&aWizard, "pbFile")->value() > 0; }, 20000));
       },
       "Cancelado"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_NO_FATAL_FAILURE(NewCase());
    Settings.StallTimeout = 60; // the transfer stays stuck until it is cancelled
    ASSERT_NO_FATAL_FAILURE(c.serve(*this));
    const auto before = Snapshot(Prefix);
    QPushButton other("Outro");
    other.show();
    int clicks = 0;
    int runningAtClick = -1;
    QObject::connect(&other, &QPushButton::clicked, [&] {
      ++clicks;
      runningAtClick = UpdateWorkersRunning();
    });
    TWorkerHold hold;
    auto wizard = std::make_unique<TUpdateWizard>(Settings);
    ASSERT_NO_FATAL_FAILURE(c.stall(*this, *wizard));
    ASSERT_EQ(UpdateWorkersRunning(), 1);
    TWorkerHold::Arm();
    QSignalSpy rejected(wizard.get(), &QDialog::rejected);
    ASSERT_NO_FATAL_FAILURE(Press(*wizard, QWizard::CancelButton));
    EXPECT_EQ(rejected.size(), 1);
    wizard.reset();
    QTest::mouseClick(&other, Qt::LeftButton);
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(runningAtClick, 1);
    TWorkerHold::Release();
    ASSERT_TRUE(QTest::qWaitFor([] { return UpdateWorkersRunning() == 0; }, 20000));
    EXPECT_FALSE(TWorkerHold::TimedOut);
    // Whatever the worker posted for the wizard is dropped.
    QCoreApplication::processEvents();
    EXPECT_TRUE(Log().contains(c.after)) << Log().toStdString();
    EXPECT_EQ(Snapshot(Prefix), before);
  }
}

// A prefix the user cannot write (a system package): the wizard says so and changes nothing.
TEST_F(UpdateWizard, ReadOnlyPrefixIsLeftToThePackageManager) {
  ASSERT_NO_FATAL_FAILURE(MakeUpdate("2.0"));
  ASSERT_NO_FATAL_FAILURE(Serve("http"));
  const auto before = Snapshot(Prefix);
  TUpdateWizard wizard(Settings);
  ASSERT_NO_FATAL_FAILURE(Check(wizard));
  ASSERT_EQ(wizard.State(), TUpdateWizard::TState::NewVersion);
  ASSERT_EQ(::chmod(QFile::encodeName(Prefix).constData(), 0555), 0);
  // The superuser writes anywhere; the download then runs as an ordinary user.
  const bool asRoot = ::geteuid() == 0;
  if (asRoot && ::seteuid(65534) != 0) GTEST_SKIP() << "cannot take another user's identity";
  ASSERT_NO_FATAL_FAILURE(Download(wizard));
  if (asRoot) {
    ASSERT_EQ(::seteuid(0), 0);
  }
  ::chmod(QFile::encodeName(Prefix).constData(), 0755);
  // A failure of the download stops the case once the identity and the folder are back.
  ASSERT_FALSE(HasFatalFailure());
  EXPECT_EQ(wizard.State(), TUpdateWizard::TState::ReadOnly) << wizard.Outcome().toStdString();
  EXPECT_TRUE(wizard.Outcome().contains("gerenciador de pacotes"))
      << wizard.Outcome().toStdString();
  EXPECT_EQ(wizard.button(QWizard::FinishButton)->text(), "Sair");
  EXPECT_EQ(Snapshot(Prefix), before);
}

TEST(UpdatesConfigured, ABuildWithoutServerExplainsWhy) {
  // Whatever server this build names, "Atualizar" is either offered or explained.
  QString why;
  const bool configured = UpdatesConfigured(&why);
  EXPECT_EQ(why.isEmpty(), configured);
  if (DeployedUpdateSettings().Host.isEmpty()) {
    EXPECT_FALSE(configured);
    EXPECT_EQ(why, "Esta versão não tem servidor de atualização.");
  }
}

// A password that is also a word of the address (the folder "pub"): the log shows the address as
// it is, so nothing in it points at the password.
TEST_F(UpdateWizard, APasswordThatIsAlsoAFolderNameLeavesTheAddressAlone) {
  ASSERT_NO_FATAL_FAILURE(MakeUpdate("2.0"));
  ASSERT_NO_FATAL_FAILURE(Serve("ftp"));
  Settings.Password = "pub"; // refused by the server
  TUpdateWizard wizard(Settings);
  ASSERT_NO_FATAL_FAILURE(Check(wizard));
  EXPECT_EQ(wizard.State(), TUpdateWizard::TState::NoConnection);
  const QString log = Log();
  EXPECT_TRUE(
      log.contains(QStringLiteral("Verificando ftp://127.0.0.1:%1/pub/32/").arg(Settings.Port)))
      << log.toStdString();
  EXPECT_FALSE(log.contains("*")) << log.toStdString();
  EXPECT_FALSE(wizard.Outcome().contains("*")) << wizard.Outcome().toStdString();
}

// What the program would refuse, the publishing script refuses too, with the reason, and leaves
// its output folder empty.
TEST_F(UpdateWizard, MakeUpdateRefusesWhatTheProgramWouldRefuse) {
  struct Case {
    const char* name;
    std::function<void(UpdateWizard&)> setUp;
    QString version;
    QByteArray reason;
  };
  // A file named by its bytes, which need not be text (and which the temporary folder could then
  // not remove by itself).
  std::vector<QByteArray> made;
  const auto addFile = [&made](UpdateWizard& t, const QByteArray& aName) {
    made.push_back(QFile::encodeName(t.Root + "/tree/share/") + aName);
    const int fd = ::open(made.back().constData(), O_WRONLY | O_CREAT | O_EXCL, 0644);
    ASSERT_GE(fd, 0);
    ::close(fd);
  };
  const Case cases[] = {
      {"a version part of 10 digits", [](UpdateWizard&) {}, "2.1234567890", "at most 9 digits"},
      {"a tab in a file name", [&](UpdateWizard& t) { addFile(t, "a\tb.txt"); }, "2.0",
       "control character"},
      {"a carriage return in a file name", [&](UpdateWizard& t) { addFile(t, "a\rb.txt"); }, "2.0",
       "control character"},
      {"a file name that is not UTF-8", [&](UpdateWizard& t) { addFile(t, "caf\xe9.txt"); }, "2.0",
       "not UTF-8"},
      {"a control file over 1 MiB",
       [](UpdateWizard& t) { WriteFile(t.Root + "/whatsnew.txt", QByteArray(1100 * 1024, 'n')); },
       "2.0", "larger than 1 MiB"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_NO_FATAL_FAILURE(NewCase());
    ASSERT_NO_FATAL_FAILURE(c.setUp(*this));
    QProcess tool;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("UPDATE_SIGN", OD_UPDATE_SIGN);
    tool.setProcessEnvironment(env);
    tool.start(OD_MAKE_UPDATE, {"build", "--whats-new", Root + "/whatsnew.txt", Root + "/tree",
                                c.version, Root + "/key", UpdateFolder});
    ASSERT_TRUE(tool.waitForFinished(30000));
    EXPECT_NE(tool.exitCode(), 0);
    const QByteArray errors = tool.readAllStandardError();
    EXPECT_TRUE(errors.contains(c.reason)) << errors.toStdString();
    EXPECT_EQ(QDir(UpdateFolder).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), QStringList());
  }
  for (const QByteArray& path : made)
    ::unlink(path.constData());
}

// What is new in an update is shown cut where it is long, saying so (a text without a space
// of a megabyte took minutes to lay out); the text editor gets it whole.
TEST_F(UpdateWizard, ALongWhatsNewIsShownCutAndWholeInTheEditor) {
  QByteArray whatsNew = "Novidades\n";
  while (whatsNew.size() < 100000)
    whatsNew += "palavra" + QByteArray::number(whatsNew.size()) + ' ';
  WriteFile(Root + "/whatsnew.txt", whatsNew);
  MakeUpdate("2.0");
  Serve("http");
  TUpdateWizard wizard(Settings);
  Check(wizard);
  ASSERT_EQ(wizard.State(), TUpdateWizard::TState::NewVersion) << wizard.Outcome().toStdString();
  const QString whole = QString::fromUtf8(whatsNew);
  const QString shown = Child<QPlainTextEdit>(&wizard, "mmoWhatsNew")->toPlainText();
  const QString note =
      QStringLiteral("[O texto continua: %L1 caracteres a mais não são mostrados.]")
          .arg(whole.size() - kShownTextLimit);
  EXPECT_TRUE(shown == whole.left(kShownTextLimit) + QChar(0x2026) + "\n" + note)
      << shown.right(100).toStdString();
  Child<QAction>(&wizard, "actWhatsNewInEditor")->trigger();
  ASSERT_EQ(Opened.size(), 1);
  ASSERT_EQ(Opened[0].arguments.size(), 1);
  EXPECT_TRUE(QString::fromUtf8(ReadAll(Opened[0].arguments[0])) == whole);
}

// A page's title stands above its page in letters larger than the page's own: the wizard's
// font is given in points, the size Qt adds the title's points to (a font in pixels has no
// point size, and the title came out at 3 points, 4 pixels high).
TEST_F(UpdateWizard, APageTitleIsLargerThanThePageText) {
  TUpdateWizard wizard(Settings);
  wizard.setStartId(TUpdateWizard::PageLicense);
  wizard.show();
  ASSERT_EQ(wizard.currentId(), TUpdateWizard::PageLicense);
  const QString title = wizard.currentPage()->title();
  ASSERT_FALSE(title.isEmpty());
  const QLabel* shown = nullptr;
  for (const QLabel* label : wizard.findChildren<QLabel*>())
    if (label->isVisible() && label->text() == title) shown = label;
  ASSERT_NE(shown, nullptr);
  const int body = QFontInfo(Child<QRadioButton>(&wizard, "rbAccept")->font()).pixelSize();
  EXPECT_GE(body, 10);
  EXPECT_GT(QFontInfo(shown->font()).pixelSize(), body);
  EXPECT_GT(shown->height(),
            QFontMetrics(Child<QRadioButton>(&wizard, "rbAccept")->font()).height());
}
} // namespace

} // namespace od
