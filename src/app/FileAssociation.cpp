#include "app/FileAssociation.h"

#include "common/ErrorLog.h"
#include "common/Shell.h"
#include "common/TextFile.h"

#include <QApplication>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QIcon>
#include <QPointer>
#include <QProcess>
#include <QStandardPaths>
#include <QTimer>
#include <algorithm>

#ifndef OD_APP_ID
#define OD_APP_ID "ovrimo-dezire"
#endif

namespace od {

namespace {

// Our own files are small; anything larger at their place is not ours and gets replaced.
constexpr qint64 kMaxOwnFileSize = 1024 * 1024;

void LogFailure(const QString& aWhat) {
  ExceptionLog.Log(QStringLiteral("FileAssociation - RegisterFileType - ") + aWhat);
}

QByteArray Resource(const QString& aName) {
  QFile file(QStringLiteral(":/desktop/") + aName);
  if (!file.open(QIODevice::ReadOnly)) return QByteArray();
  return file.readAll();
}

// The installed desktop entry with its Exec line naming this program.
QByteArray UserDesktopEntry(const QString& aExec) {
  const QString installed = QString::fromUtf8(Resource(QStringLiteral("entry.desktop")));
  QStringList lines = installed.split(u'\n');
  for (QString& line : lines) {
    if (line.startsWith(QLatin1String("Exec="))) line = QStringLiteral("Exec=") + aExec;
  }
  return lines.join(u'\n').toUtf8();
}

// The Exec value of the desktop entry at aPath; empty when there is none.
QString EntryExec(const QString& aPath) {
  QByteArray entry;
  if (ReadRegularFile(aPath, entry, kMaxOwnFileSize) != TFileCheck::fcOk) return QString();
  for (const QByteArray& line : entry.split('\n'))
    if (line.startsWith("Exec=")) return QString::fromUtf8(line.mid(5)).trimmed();
  return QString();
}

enum class TFileWrite { fwSame, fwWritten, fwFailed };

// Writes aData to aPath when the file is missing or holds something else. A pipe or a folder
// in its place is never waited on: it is simply not ours.
TFileWrite WriteIfDifferent(const QString& aPath, const QByteArray& aData) {
  QByteArray current;
  if (ReadRegularFile(aPath, current, kMaxOwnFileSize) == TFileCheck::fcOk && current == aData)
    return TFileWrite::fwSame;
  if (!QDir().mkpath(QFileInfo(aPath).absolutePath())) {
    LogFailure(QStringLiteral("cannot create the folder of ") + aPath);
    return TFileWrite::fwFailed;
  }
  if (!WriteFileAtomic(aPath, aData)) {
    LogFailure(QStringLiteral("cannot write ") + aPath);
    return TFileWrite::fwFailed;
  }
  return TFileWrite::fwWritten;
}

// True when the cache a tool makes from aSource is missing or older than aSource.
bool CacheIsStale(const QString& aCache, const QString& aSource) {
  const QFileInfo cache(aCache);
  if (!cache.exists()) return true;
  return cache.lastModified() < QFileInfo(aSource).lastModified();
}

// True when the user's mimeapps.list names some default application for project files. A
// choice the user made later (another program) is kept.
bool HasDefaultApplication(const QString& aConfigHome) {
  QByteArray list;
  if (ReadRegularFile(aConfigHome + QStringLiteral("/mimeapps.list"), list, kMaxOwnFileSize) !=
      TFileCheck::fcOk)
    return false;
  const QByteArray key = QByteArray(ProjectMimeType) + '=';
  bool inDefaults = false;
  for (const QByteArray& raw : list.split('\n')) {
    const QByteArray line = raw.trimmed();
    if (line.startsWith('['))
      inDefaults = line == "[Default Applications]";
    else if (inDefaults && line.startsWith(key) && line.size() > key.size())
      return true;
  }
  return false;
}

struct TToolCall {
  QString FProgram; // full path
  QStringList FArguments;
};

bool RunAndWait(const TToolCall& aCall, int aTimeoutMs) {
  QProcess process;
  process.setProcessEnvironment(UserEnvironment());
  process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
  process.setStandardOutputFile(QProcess::nullDevice());
  process.start(aCall.FProgram, aCall.FArguments);
  if (!process.waitForStarted(aTimeoutMs)) {
    LogFailure(QStringLiteral("cannot start ") + aCall.FProgram);
    return false;
  }
  if (!process.waitForFinished(aTimeoutMs)) {
    process.kill();
    process.waitForFinished(1000);
    LogFailure(aCall.FProgram + QStringLiteral(" did not finish in time"));
    return false;
  }
  if (process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0) {
    LogFailure(aCall.FProgram + QStringLiteral(" failed with exit code ") +
               QString::number(process.exitCode()));
    return false;
  }
  return true;
}

// Runs the tools one after the other on the event loop, each bounded in time, and deletes
// itself when the last one has ended. The processes are reaped as they end.
class TToolChain : public QObject {
public:
  TToolChain(QList<TToolCall> aCalls, int aTimeoutMs)
      : FCalls(std::move(aCalls)), FTimeoutMs(aTimeoutMs) {
    FTimer.setSingleShot(true);
    connect(&FTimer, &QTimer::timeout, this, [this] {
      LogFailure(FCalls.first().FProgram + QStringLiteral(" did not finish in time"));
      FProcess->kill();
    });
  }

  void Start() {
    if (FCalls.isEmpty()) {
      deleteLater();
      return;
    }
    FProcess = new QProcess(this);
    FProcess->setProcessEnvironment(UserEnvironment());
    FProcess->setProcessChannelMode(QProcess::ForwardedErrorChannel);
    FProcess->setStandardOutputFile(QProcess::nullDevice());
    connect(FProcess, &QProcess::finished, this,
            [this](int aExitCode, QProcess::ExitStatus aStatus) {
              if (aStatus != QProcess::NormalExit || aExitCode != 0)
                LogFailure(FCalls.first().FProgram + QStringLiteral(" failed with exit code ") +
                           QString::number(aExitCode));
              Next();
            });
    connect(FProcess, &QProcess::errorOccurred, this, [this](QProcess::ProcessError aError) {
      if (aError != QProcess::FailedToStart) return; // the others end in finished()
      LogFailure(QStringLiteral("cannot start ") + FCalls.first().FProgram);
      Next();
    });
    FTimer.start(FTimeoutMs);
    FProcess->start(FCalls.first().FProgram, FCalls.first().FArguments);
  }

private:
  void Next() {
    FTimer.stop();
    FProcess->deleteLater();
    FProcess = nullptr;
    FCalls.removeFirst();
    Start();
  }

  QList<TToolCall> FCalls;
  int FTimeoutMs;
  QProcess* FProcess = nullptr;
  QTimer FTimer;
};

} // namespace

void SetDesktopIdentity() {
  QCoreApplication::setApplicationName(QStringLiteral("ovrimo-dezire"));
  QGuiApplication::setApplicationDisplayName(QStringLiteral("Ovrimo Dezire"));
  QGuiApplication::setDesktopFileName(QStringLiteral(OD_APP_ID));
  QApplication::setWindowIcon(QIcon(QStringLiteral(":/desktop/icon.svg")));
}

QString DesktopEntryName() {
  return QStringLiteral(OD_APP_ID ".desktop");
}

QString DesktopIconName() {
  return QStringLiteral(OD_APP_ID);
}

QString DesktopExec(const QString& aProgram) {
  QString quoted;
  for (const QChar c : aProgram) {
    if (c.unicode() < 0x20 || c.unicode() == 0x7f) return QString();
    // Inside a quoted argument these four take a backslash; the value's own escape rule then
    // doubles every backslash. A percent sign would start a field code.
    if (c == u'"' || c == u'`' || c == u'$')
      quoted += QStringLiteral("\\\\");
    else if (c == u'\\')
      quoted += QStringLiteral("\\\\\\");
    else if (c == u'%')
      quoted += u'%';
    quoted += c;
  }
  return u'"' + quoted + QStringLiteral("\" %f");
}

QString ProgramOfDesktopExec(const QString& aExec) {
  const QString tail = QStringLiteral("\" %f");
  if (!aExec.startsWith(u'"') || !aExec.endsWith(tail)) return QString();
  // Undo the value's escapes, then the quoted argument's.
  const QString value = aExec.mid(1, aExec.size() - 1 - tail.size());
  QString argument;
  for (qsizetype i = 0; i < value.size(); ++i) {
    if (value[i] == u'\\' && i + 1 < value.size() && value[i + 1] == u'\\') ++i;
    argument += value[i];
  }
  QString program;
  for (qsizetype i = 0; i < argument.size(); ++i) {
    if (argument[i] == u'\\') {
      if (++i == argument.size()) return QString();
    } else if (argument[i] == u'"') {
      return QString(); // an unescaped quote ends the argument early: not one of ours
    } else if (argument[i] == u'%' && (++i == argument.size() || argument[i] != u'%')) {
      return QString();
    }
    program += argument[i];
  }
  return program;
}

bool IsInstalledForEveryone(const QString& aProgram) {
  const QFileInfo program(aProgram);
  const QString share =
      QFileInfo(program.absolutePath() + QStringLiteral("/../share")).canonicalFilePath();
  if (share.isEmpty()) return false;
  QStringList system = QStandardPaths::standardLocations(QStandardPaths::GenericDataLocation);
  system.removeAll(QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation));
  const bool listed = std::any_of(system.cbegin(), system.cend(), [&share](const QString& aDir) {
    return QFileInfo(aDir).canonicalFilePath() == share;
  });
  return listed &&
         QFileInfo(share + QStringLiteral("/applications/") + DesktopEntryName()).isFile() &&
         QFileInfo(share + QStringLiteral("/mime/packages/ovrimo-dezire.xml")).isFile() &&
         QFileInfo(share + QStringLiteral("/icons/hicolor/scalable/apps/") + DesktopIconName() +
                   QStringLiteral(".svg"))
             .isFile();
}

TFileTypeRegistration RegisterFileTypeFor(const QString& aProgram, TToolRun aRun,
                                          int aToolTimeoutMs) {
  TFileTypeRegistration result;
  const QString dataHome = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
  const QString configHome =
      QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation);
  if (dataHome.isEmpty()) {
    LogFailure(QStringLiteral("no data folder"));
    result.FOk = false;
    return result;
  }
  const QString exec = DesktopExec(aProgram);
  if (exec.isEmpty() || !QFileInfo(aProgram).isAbsolute()) {
    LogFailure(QStringLiteral("the program's path cannot stand in a desktop entry: ") + aProgram);
    result.FOk = false;
    return result;
  }

  const QString mimeFolder = dataHome + QStringLiteral("/mime");
  const QString mimePackage = mimeFolder + QStringLiteral("/packages/ovrimo-dezire.xml");
  const QString appsFolder = dataHome + QStringLiteral("/applications");
  const QString entry = appsFolder + u'/' + DesktopEntryName();
  const QString icon = dataHome + QStringLiteral("/icons/hicolor/scalable/apps/") +
                       DesktopIconName() + QStringLiteral(".svg");

  const auto write = [&result](const QString& aPath, const QByteArray& aData) {
    const TFileWrite outcome = WriteIfDifferent(aPath, aData);
    if (outcome == TFileWrite::fwWritten) result.FWritten << aPath;
    if (outcome == TFileWrite::fwFailed) result.FOk = false;
    return outcome;
  };
  // Installed for everyone, a per-user entry of ours that starts a program that is gone, or this
  // very program, only hides the installed entry. (Otherwise the entry is rewritten below to
  // start this program.)
  const bool installed = IsInstalledForEveryone(aProgram);
  const QString entryProgram = installed ? ProgramOfDesktopExec(EntryExec(entry)) : QString();
  if (!entryProgram.isEmpty() &&
      (!QFileInfo::exists(entryProgram) ||
       QFileInfo(entryProgram).canonicalFilePath() == QFileInfo(aProgram).canonicalFilePath())) {
    if (QFile::remove(entry))
      result.FRemoved << entry;
    else
      LogFailure(QStringLiteral("cannot remove ") + entry);
  }

  TFileWrite mimeWrite = TFileWrite::fwSame, entryWrite = TFileWrite::fwSame;
  if (!installed) {
    mimeWrite = write(mimePackage, Resource(QStringLiteral("mime.xml")));
    write(icon, Resource(QStringLiteral("icon.svg")));
    entryWrite = write(entry, UserDesktopEntry(exec));
  }

  // The tools run only when their work is not done yet: a start with nothing new runs none.
  QList<TToolCall> calls;
  const auto add = [&calls, &result](const QString& aName, const QStringList& aArguments) {
    const QString program = QStandardPaths::findExecutable(aName);
    if (program.isEmpty()) return;
    calls.append({program, aArguments});
    result.FTools << aName;
  };
  if (!installed && mimeWrite != TFileWrite::fwFailed &&
      (mimeWrite == TFileWrite::fwWritten ||
       CacheIsStale(mimeFolder + QStringLiteral("/mime.cache"), mimePackage)))
    add(QStringLiteral("update-mime-database"), {mimeFolder});
  if (installed) {
    if (!result.FRemoved.isEmpty()) add(QStringLiteral("update-desktop-database"), {appsFolder});
  } else if (entryWrite != TFileWrite::fwFailed) {
    if (entryWrite == TFileWrite::fwWritten ||
        CacheIsStale(appsFolder + QStringLiteral("/mimeinfo.cache"), entry))
      add(QStringLiteral("update-desktop-database"), {appsFolder});
    if (entryWrite == TFileWrite::fwWritten || !HasDefaultApplication(configHome))
      add(QStringLiteral("xdg-mime"),
          {QStringLiteral("default"), DesktopEntryName(), QString::fromLatin1(ProjectMimeType)});
  }
  if (calls.isEmpty()) return result;

  if (aRun == TToolRun::trBackground && QCoreApplication::instance()) {
    auto* chain = new TToolChain(calls, aToolTimeoutMs);
    QMetaObject::invokeMethod(
        chain, [chain] { chain->Start(); }, Qt::QueuedConnection);
    return result;
  }
  for (const TToolCall& call : calls) {
    if (!RunAndWait(call, aToolTimeoutMs)) result.FOk = false;
  }
  return result;
}

void RegisterFileType() {
  RegisterFileTypeFor(QCoreApplication::applicationFilePath(), TToolRun::trBackground);
}

} // namespace od
