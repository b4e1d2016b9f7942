#include "windows/StudySheetExport.h"

#include "windows/TLanguages.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>

namespace od {

namespace {
QString& ToolOverride() {
  static QString path;
  return path;
}
} // namespace

TStudySheetExport::TStudySheetExport(QObject* aParent) : QObject(aParent) {}

QString TStudySheetExport::ToolPath() {
  if (!ToolOverride().isEmpty()) return ToolOverride();
  return QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("mmrk"));
}

void TStudySheetExport::SetToolPath(const QString& aPath) {
  ToolOverride() = aPath;
}

bool TStudySheetExport::isRunning() const {
  return FProcess != nullptr;
}

bool TStudySheetExport::Start(const QString& aProject, const QString& aOut) {
  if (FProcess) return false;
  FOut = aOut;
  FSaid.clear();
  FProcess = new QProcess(this);
  FProcess->setProgram(ToolPath());
  FProcess->setArguments(
      {QStringLiteral("export"), aProject, QStringLiteral("--to"), QStringLiteral("html"),
       QStringLiteral("--lang"),
       TLanguages::Current() == 1 ? QStringLiteral("en-US") : QStringLiteral("pt-BR"),
       QStringLiteral("-o"), aOut});
  FProcess->setStandardOutputFile(QProcess::nullDevice());
  FProcess->setStandardInputFile(QProcess::nullDevice());
  connect(FProcess, &QProcess::readyReadStandardError, this, &TStudySheetExport::Read);
  connect(FProcess, &QProcess::finished, this, [this](int aCode, QProcess::ExitStatus aStatus) {
    // Exit 1 is a sheet of no marks and no notes: written all the same.
    Done(aStatus == QProcess::NormalExit && (aCode == 0 || aCode == 1));
  });
  connect(FProcess, &QProcess::errorOccurred, this, [this](QProcess::ProcessError aError) {
    if (aError != QProcess::FailedToStart) return;
    FSaid = FProcess->errorString().toUtf8() + ": " + QFile::encodeName(FProcess->program());
    Done(false);
  });
  FProcess->start();
  return true;
}

void TStudySheetExport::Read() {
  const QByteArray said = FProcess->readAllStandardError();
  if (FSaid.size() < MostSaid) FSaid += said.left(MostSaid - FSaid.size());
}

void TStudySheetExport::Done(bool aWritten) {
  if (!FProcess) return;
  Read();
  FProcess->deleteLater();
  FProcess = nullptr;
  emit Finished(aWritten, FOut, QString::fromUtf8(FSaid).trimmed());
}

} // namespace od
